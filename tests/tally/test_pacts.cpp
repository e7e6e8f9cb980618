// Electoral pacts on hand-worked districts: who stands, how many of the
// withdrawn candidates' voters follow at each rate and how the halves round,
// pair rates, two pacts in one district, pacts limited to some prefectures,
// and a pact on the Borda points of tally type 4; then the texts a pact is
// typed and saved in, and every refusal naming its value.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/election_profile.h"
#include "tally/blocs.h"
#include "tally/pacts.h"
#include "tally/single_member.h"
#include "tally_fixture.h"

namespace quorix {
namespace {

// Runs the pact arithmetic on small arrays of votes and party codes, then the same pacts through
// the single-member tally, then the texts that pacts are read from and written to. The arithmetic
// tests call PactRule directly, while the PactTally tests build a session district and read
// candidate scores and winners after tally_single_member. The text tests go from typed strings to
// PactTexts, from there to resolved Pacts against a party profile, and back to text. Rates are
// held throughout in hundredths of a percent, so 8225 is 82.25 % and 10000 is a full transfer.
Pact pact_of(std::vector<int32_t> parties, int32_t rate = kFullTransfer,
             std::vector<int32_t> prefectures = {}, std::vector<PairRate> pairs = {})
{
    return Pact{std::move(parties), rate, std::move(prefectures), std::move(pairs)};
}

// One district and the pacts in force there. votes, parties and expected run in parallel, one
// entry for each candidate position, and must have the same length because the test passes a
// single count for them.
struct DistrictCase
{
    const char* name;
    std::vector<Pact> pacts;
    // Counted from 0, which is 北海道. It matters only to a pact that lists prefectures; a pact with
    // an empty list applies everywhere.
    int prefecture;
    std::vector<int32_t> votes;
    std::vector<int32_t> parties;
    // The votes after the pacts: a withdrawn candidate keeps his position with 0, so positions
    // never shift.
    std::vector<int32_t> expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of DistrictCase. Without it a failing case would be shown as raw bytes instead
// of its name.
void PrintTo(const DistrictCase& c, std::ostream* os)
{
    *os << c.name;
}

class PactDistricts : public ::testing::TestWithParam<DistrictCase>
{
};

TEST_P(PactDistricts, StandTheStrongestMemberAndPassOnTheRateOfTheOthers)
{
    const DistrictCase& c = GetParam();
    const PactRule rule(Pacts{c.pacts});
    // No case expects -99, so a position that apply leaves unwritten fails the comparison instead
    // of passing as a plausible 0.
    std::vector<int32_t> out(c.votes.size(), -99);
    rule.apply(c.prefecture, c.votes.data(), c.parties.data(), out.data(), static_cast<int>(c.votes.size()));
    EXPECT_EQ(out, c.expected);
}

// In each case the strongest pact member receives the rounded share of every other member, and
// parties outside the pacts keep their votes. In "two pacts in one district" the ruling pair gives
// 100 + 50 = 150, the second pact gives 80 + 15 + 10 = 105 at 50 %, and code 10 keeps its 7.
INSTANTIATE_TEST_SUITE_P(
    HandWorked, PactDistricts,
    ::testing::Values(
        // 2 and 5 unified at 100 %: the pooled 80 + 30 stands against the ruling 100.
        DistrictCase{"rate 100", {pact_of({2, 5})}, 0, {100, 80, 30, 10}, {0, 2, 5, 10}, {100, 110, 0, 10}},
        // At 0 % the withdrawn candidate's voters all stay home.
        DistrictCase{"rate 0", {pact_of({2, 5}, 0)}, 0, {100, 80, 30, 10}, {0, 2, 5, 10}, {100, 80, 0, 10}},
        // 50 % of 31 is 15.5: the half goes up (away from zero).
        DistrictCase{"rate 50, a half", {pact_of({2, 5}, 5000)}, 0, {100, 80, 31}, {0, 2, 5}, {100, 96, 0}},
        // 82.25 % of 30 is 24.675 (25); 1 % of 49 is 0.49 (0).
        DistrictCase{"rate 82.25", {pact_of({2, 5}, 8225)}, 0, {100, 80, 30}, {0, 2, 5}, {100, 105, 0}},
        DistrictCase{"rate 1 rounds down", {pact_of({2, 5}, 100)}, 0, {100, 80, 49}, {0, 2, 5}, {100, 80, 0}},
        // The strongest member stands wherever he stands in the district.
        DistrictCase{"the standing member is the strongest",
                     {pact_of({2, 5}, 5000)},
                     0,
                     {100, 30, 80},
                     {0, 2, 5},
                     {100, 0, 95}},
        // Equal top votes: the lower position stands.
        DistrictCase{"tie to the lower position", {pact_of({2, 3})}, 0, {50, 40, 40}, {0, 3, 2}, {50, 80, 0}},
        // A member without votes before the strongest neither stands nor passes anything on.
        DistrictCase{"a member with 0 votes",
                     {pact_of({2, 3, 5}, 5000)},
                     0,
                     {100, 0, 80, 31},
                     {0, 2, 3, 5},
                     {100, 0, 96, 0}},
        // Nobody without votes stands, so nothing moves.
        DistrictCase{"no member with votes", {pact_of({2, 5})}, 0, {100, 0, 0}, {0, 2, 5}, {100, 0, 0}},
        // Several withdrawn members: each one's share is rounded on its own
        // (50 % of 3 and of 5: 2 + 3).
        DistrictCase{"each withdrawal rounds on its own",
                     {pact_of({2, 3, 4}, 5000)},
                     0,
                     {100, 80, 3, 5},
                     {0, 2, 3, 4},
                     {100, 85, 0, 0}},
        // 共産 (3) withdrawing for 立憲 (4) at the pair's 82 %: 82 % of 40 is 32.8 (33).
        DistrictCase{"pair rate from 3 to 4",
                     {pact_of({3, 4}, 4600, {}, {{3, 4, 8200}})},
                     0,
                     {100, 60, 40},
                     {0, 4, 3},
                     {100, 93, 0}},
        // The other way the pact's own 46 %: 46 % of 40 is 18.4 (18).
        DistrictCase{"pact rate from 4 to 3",
                     {pact_of({3, 4}, 4600, {}, {{3, 4, 8200}})},
                     0,
                     {100, 60, 40},
                     {0, 3, 4},
                     {100, 78, 0}},
        // The ruling pair and an opposition pact in one district, each on its own members.
        DistrictCase{"two pacts in one district",
                     {pact_of({0, 1}), pact_of({2, 3, 4}, 5000)},
                     0,
                     {100, 50, 80, 30, 20, 7},
                     {0, 1, 2, 3, 4, 10},
                     {150, 0, 105, 0, 0, 7}},
        // A pact of Tokyo (7) and Osaka (27) only: Hokkaido keeps its candidates.
        DistrictCase{"outside the pact's prefectures",
                     {pact_of({2, 5}, kFullTransfer, {7, 27})},
                     0,
                     {100, 80, 30},
                     {0, 2, 5},
                     {100, 80, 30}},
        DistrictCase{"inside the pact's prefectures",
                     {pact_of({2, 5}, kFullTransfer, {7, 27})},
                     27,
                     {100, 80, 30},
                     {0, 2, 5},
                     {100, 110, 0}},
        // Independents never join: they keep their votes.
        DistrictCase{
            "independents keep their votes", {pact_of({2, 9})}, 0, {40, 30, 20}, {10, 9, 2}, {40, 50, 0}}));

TEST(PactTransfer, RoundsHalvesAwayFromZeroExactly)
{
    EXPECT_EQ(transferred_votes(31, 5000), 16);
    EXPECT_EQ(transferred_votes(30, 5000), 15);
    EXPECT_EQ(transferred_votes(1, 4999), 0);
    EXPECT_EQ(transferred_votes(1, 5000), 1);
    // The product 2,000,000,000 x 10000 is 2 x 10^13, far beyond 32 bits, so the multiplication
    // needs a wider type even though the result fits in int32_t.
    EXPECT_EQ(transferred_votes(2'000'000'000, kFullTransfer), 2'000'000'000);
    // -15.5 must become -16. Adding a half and rounding down would give -15, so this line tells
    // "away from zero" from "up".
    EXPECT_EQ(transferred_votes(-31, 5000), -16);
}

// Compares two separate routes to the same numbers: a pact of codes 2 to 9 at the full rate, and
// opposition_cooperation working from the blocs of the 2014 profile. No expected values are
// written down; the two outputs only have to agree.
TEST(PactTransfer, OneOppositionPactAtFullRateIsTheOppositionCooperation)
{
    const PartyBlocs blocs(profile_2014());
    const PactRule rule(Pacts{{pact_of({2, 3, 4, 5, 6, 7, 8, 9})}});
    // The districts cover a plain case, a tie at 40, a member with 0 votes, a pooled sum of
    // 4,000,000,000 that is past the int32_t range, and members scattered between ruling
    // candidates. In the last one codes 9, 8, 7 and 3 pool 9 + 7 + 5 + 4 = 25 at position 0.
    const std::vector<std::vector<int32_t>> votes = {
        {100, 80, 30, 10}, {50, 40, 40, 5}, {70, 0, 20}, {2'000'000'000, 2'000'000'000}, {9, 8, 7, 6, 5, 4}};
    const std::vector<std::vector<int32_t>> parties = {
        {0, 2, 5, 10}, {0, 3, 2, 6}, {0, 2, 10}, {2, 4}, {9, 1, 8, 0, 7, 3}};
    for (size_t i = 0; i < votes.size(); ++i) {
        const int n = static_cast<int>(votes[i].size());
        std::vector<int32_t> pacted(votes[i].size()), cooperated(votes[i].size());
        // Prefecture 5 is arbitrary, since the pact names no prefectures.
        rule.apply(5, votes[i].data(), parties[i].data(), pacted.data(), n);
        opposition_cooperation(blocs, votes[i].data(), parties[i].data(), cooperated.data(), n);
        EXPECT_EQ(pacted, cooperated) << i;
    }
}

// The worked district of the Borda transform, (100, 0), (80, 2), (30, 5),
// (10, 10) with Yr 2.5: its points are (200, 175, 98, 23).
class PactTally : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture and calls this before each test, so every test tallies its
    // own session and no scores carry over from another one.
    void SetUp() override
    {
        test::set_sd_district(s_.ed(), 0, 0, {{100, 0}, {80, 2}, {30, 5}, {10, 10}});
        test::choose_type(s_, 0, "2.5");
    }
    // The index goes into the whole candidate list. The tests use 0 to 3, which are this
    // district's candidates in the order SetUp gives them.
    const CandidateRecord& candidate(int c) { return s_.ed().candidate_list[static_cast<size_t>(c)]; }
    test::Session s_;
};

// The order of the two steps is what separates tally 3 from tally 4. Tally 3 applies the pact to
// the votes and then takes Borda points; tally 4 takes Borda points first and applies the pact to
// those.
TEST_F(PactTally, PactOnBordaPointsUnderTallyFour)
{
    // 2 and 5 at 50 %: tally 4 passes on half of the 98 points (49).
    tally_single_member(s_.ed(), 4, Pacts{{pact_of({2, 5}, 5000)}});
    const StatsRecord& district = s_.ed().district_stats[0][0];
    EXPECT_EQ(candidate(1).score[4], 175 + 49);
    EXPECT_EQ(candidate(2).score[4], 0);
    EXPECT_EQ(candidate(3).score[4], 23);
    // 175 + 49 = 224 points beat the 200 of candidate 0, so the pact turns the seat here although
    // it does not under tally 1.
    EXPECT_EQ(district.elected[4], 1);
    EXPECT_EQ(district.elected_votes[4], 112); // points back to votes: / 2
    // Tally 1 on the votes: 80 + 15 = 95 loses to 100.
    EXPECT_EQ(candidate(1).score[1], 95);
    EXPECT_EQ(district.elected[1], 0);
    // Tally 3 is the Borda transform of the pacted votes (100, 95, 0, 10).
    const int32_t pacted[] = {100, 95, 0, 10};
    const int32_t parties[] = {0, 2, 5, 10};
    int32_t points[4];
    // The expected points come from calling the transform directly on the pacted votes, so this
    // checks that tally 3 is fed those votes, not the transform itself.
    borda_points(s_.ed(), pacted, parties, points, 4);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(candidate(c).score[3], points[c]) << c;
    // Tallies 0 and 2 do not cooperate: the same as without pacts.
    EXPECT_EQ(candidate(1).score[2], 175);
    EXPECT_EQ(district.elected[0], 0);
}

// An empty Pacts does not switch cooperation off: tallies 1, 3 and 4 then pool the opposition in
// full.
TEST_F(PactTally, NoPactsIsTheOppositionCooperation)
{
    tally_single_member(s_.ed(), 4, Pacts{});
    // 80 + 30 = 110; the 10 votes of code 10 stay out.
    EXPECT_EQ(candidate(1).score[1], 110);
    // The pooled 110 now leads the district, and the leader's points are twice his votes, just as
    // 100 votes gave 200 points.
    EXPECT_EQ(candidate(1).score[3], 220);
    // 175 + 98 = 273, the full Borda points of both opposition candidates.
    EXPECT_EQ(candidate(1).score[4], 273);
}

// --- The texts of pacts -----------------------------------------------------

ElectionProfile profile_2017()
{
    // Starts from a copy of the 2014 profile, so whatever is not overwritten below keeps its 2014
    // value.
    ElectionProfile profile = profile_2014();
    profile.year = 2017;
    // The row number is the party code, and each row holds the name and the short name. The loop
    // below reads a row for every code under kParties, so the table must have at least that many.
    // Codes 7 and 8 are left empty, and the refusal tests rely on 7 being unknown.
    const char* const names[][2] = {{"自由民主党", "自民"},
                                    {"公明党", "公明"},
                                    {"希望の党", "希望"},
                                    {"日本共産党", "共産"},
                                    {"立憲民主党", "立憲"},
                                    {"日本維新の会", "維新"},
                                    {"社会民主党", "社民"},
                                    {"", ""},
                                    {"", ""},
                                    {"諸派", "諸派"},
                                    {"無所属", "無所属"}};
    for (int p = 0; p < kParties; ++p)
        profile.parties[static_cast<size_t>(p)] = PartyProfile{names[p][0], names[p][1],
                                                               p < 2     ? Bloc::Ruling
                                                               : p == 10 ? Bloc::Independent
                                                                         : Bloc::Opposition,
                                                               0};
    return profile;
}

// Codes, short names and prefecture names are mixed on purpose, and the prefectures are typed out
// of order: 東京, 27, 北海道 must come out sorted as 0, 7, 27. The transfers carry no pact of their
// own; 3 and 4 are both members of the first pact, so their pair rates land there.
TEST(PactTexts, ResolveCodesNamesRatesPrefecturesAndPairs)
{
    std::string error;
    const std::optional<Pacts> pacts = resolve_pacts(
        PactTexts{{"希望,3,立憲,社民:90.5@東京,27,北海道", "自民,1"}, {"共産>立憲:82", "4>3:46"}},
        profile_2017(), error);
    ASSERT_TRUE(pacts) << error;
    const Pacts expected{
        {pact_of({2, 3, 4, 6}, 9050, {0, 7, 27}, {{3, 4, 8200}, {4, 3, 4600}}), pact_of({0, 1})}};
    EXPECT_EQ(*pacts, expected);
    EXPECT_EQ(pacts_record_text(*pacts), "2,3,4,6:90.5@0,7,27; 0,1; 3>4:82; 4>3:46");
    // The file reads back to the same pacts.
    const std::string file = pacts_file_text(*pacts, profile_2017());
    // The transfer line has to follow the pact it belongs to, and the comment line above spells
    // out the codes in short names.
    EXPECT_NE(file.find("# 希望・共産・立憲・社民\n--pact 2,3,4,6:90.5@0,7,27\n--transfer 3>4:82\n"),
              std::string::npos)
        << file;
    const std::optional<PactTexts> read = read_pacts_file_text(file, error);
    ASSERT_TRUE(read) << error;
    // Compares resolved pacts rather than texts, so the written file may differ in form from what
    // was typed as long as it means the same.
    EXPECT_EQ(resolve_pacts(*read, profile_2017(), error), pacts);
}

// The result is an optional, so 北海道 as 0 is a valid answer, distinct from a refusal.
TEST(PactTexts, PrefecturesByNumberNameOrRegion)
{
    std::string error;
    EXPECT_EQ(parse_prefecture("北海道", error), 0);
    EXPECT_EQ(parse_prefecture("東京", error), 7);
    EXPECT_EQ(parse_prefecture("神奈川県", error), 14);
    EXPECT_EQ(parse_prefecture("神奈川", error), 14);
    EXPECT_EQ(parse_prefecture("46", error), 46);
    // An ending such as 県 may be left off, as with 神奈川, but the 道 of 北海道 belongs to the name, and
    // no second ending may be added to it.
    EXPECT_FALSE(parse_prefecture("北海", error));
    EXPECT_FALSE(parse_prefecture("北海道県", error));
    // One flag for each prefecture. The check for repeats in the loop and the count of 47 after it
    // together show that the regions divide the country with no overlap and no gap.
    std::vector<bool> seen(47, false);
    for (const PactRegion& region : pact_regions()) {
        for (const int32_t k : region.prefectures) {
            EXPECT_FALSE(seen[static_cast<size_t>(k)]) << region.name << " " << k;
            seen[static_cast<size_t>(k)] = true;
        }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 47);
    const std::optional<Pacts> pacts = resolve_pacts(PactTexts{{"2,3@近畿,東京"}, {}}, profile_2017(), error);
    ASSERT_TRUE(pacts) << error;
    // 近畿 expands to 23 to 29, and 東京 (7), though typed last, is sorted in before them.
    EXPECT_EQ(pacts->pacts.front().prefectures, (std::vector<int32_t>{7, 23, 24, 25, 26, 27, 28, 29}));
}

TEST(PactTexts, RatesTakeAtMostTwoDecimals)
{
    std::string error;
    EXPECT_EQ(parse_transfer_rate("100", error), 10000);
    EXPECT_EQ(parse_transfer_rate("0", error), 0);
    EXPECT_EQ(parse_transfer_rate("82.25", error), 8225);
    EXPECT_EQ(parse_transfer_rate("82.5", error), 8250);
    EXPECT_EQ(transfer_rate_text(8250), "82.5");
    // The zero inside the decimals must stay: 8205 written as "82.5" would read back as 8250. Only
    // trailing zeros are dropped.
    EXPECT_EQ(transfer_rate_text(8205), "82.05");
    EXPECT_EQ(transfer_rate_text(10000), "100");
    // A general number parser such as strtod would accept "1e2", "82.", ".5" and "+5", so the
    // format has to be checked digit by digit and not just by value.
    for (const char* bad : {"100.01", "82.255", "-1", "", "1e2", "82.", ".5", "+5", "1000"})
        EXPECT_FALSE(parse_transfer_rate(bad, error)) << bad;
    // The comma operator runs the parse first and then yields error, so the message compared is
    // the one from this call.
    EXPECT_EQ((parse_transfer_rate("82.255", error), error),
              "the rate takes at most two decimals, not '82.255'");
}

struct RefusedPacts
{
    PactTexts texts;
    // Compared in full, so any change to the wording, the quoted option or the party list must be
    // made here too.
    const char* error;
};

class PactRefusals : public ::testing::TestWithParam<RefusedPacts>
{
};

TEST_P(PactRefusals, NameTheValue)
{
    std::string error;
    EXPECT_FALSE(resolve_pacts(GetParam().texts, profile_2017(), error));
    EXPECT_EQ(error, GetParam().error);
}

// Each message opens with the option as it was typed. A code within the table but without a party
// in 2017, such as 7, gets the list of that year's parties, while a number beyond the codes, such
// as 11, gets only the range 0..9. When two pacts share a party, the later one is named.
INSTANTIATE_TEST_SUITE_P(
    Texts, PactRefusals,
    ::testing::Values(
        RefusedPacts{
            {{"2,3,民主"}, {}},
            "--pact 2,3,民主: unknown party '民主' (the parties of 2017: 0 自民, 1 公明, 2 希望, 3 共産, 4 "
            "立憲, 5 維新, 6 社民, 9 諸派)"},
        // Code 7 has no candidates in 2017.
        RefusedPacts{
            {{"2,7"}, {}},
            "--pact 2,7: unknown party '7' (the parties of 2017: 0 自民, 1 公明, 2 希望, 3 共産, 4 立憲, 5 "
            "維新, 6 社民, 9 諸派)"},
        RefusedPacts{{{"2,10"}, {}}, "--pact 2,10: code 10 (independents) cannot join a pact"},
        RefusedPacts{{{"2,無所属"}, {}}, "--pact 2,無所属: code 10 (independents) cannot join a pact"},
        RefusedPacts{{{"2,11"}, {}}, "--pact 2,11: unknown party '11' (codes 0..9)"},
        RefusedPacts{{{"2,3", "3,4"}, {}}, "--pact 3,4: party 3 (共産) is in two pacts"},
        RefusedPacts{{{"2,希望"}, {}}, "--pact 2,希望: party '希望' is given twice"},
        RefusedPacts{{{"2"}, {}}, "--pact 2: a pact needs at least two parties"},
        RefusedPacts{{{"2,3:101"}, {}}, "--pact 2,3:101: the rate must be a percentage 0..100, not '101'"},
        RefusedPacts{{{"2,3:50.125"}, {}},
                     "--pact 2,3:50.125: the rate takes at most two decimals, not '50.125'"},
        RefusedPacts{{{"2,3@48"}, {}},
                     "--pact 2,3@48: unknown prefecture '48' (0..46, a name such as 東京都, or a region such "
                     "as 近畿)"},
        RefusedPacts{{{"2,3@東京府"}, {}},
                     "--pact 2,3@東京府: unknown prefecture '東京府' (0..46, a name such as 東京都, or a "
                     "region such as 近畿)"},
        RefusedPacts{{{"2,3", "4,6"}, {"3>4:50"}},
                     "--transfer 3>4:50: '3' and '4' are not two parties of one pact"},
        RefusedPacts{{{"2,3"}, {"3>3:50"}}, "--transfer 3>3:50: '3' and '3' are not two parties of one pact"},
        RefusedPacts{{{"2,3"}, {"3>2:100.5"}},
                     "--transfer 3>2:100.5: the rate must be a percentage 0..100, not '100.5'"},
        RefusedPacts{{{"2,3"}, {"3-2:50"}}, "--transfer 3-2:50: the form is FROM>TO:RATE, e.g. 4>3:46"}));

// These pacts are built directly as values and never pass through the text parser, so check_pacts
// has to catch by itself what the parser would have refused.
TEST(PactChecks, RefuseWhatTheWindowCouldHandOver)
{
    std::string error;
    EXPECT_TRUE(check_pacts(Pacts{{pact_of({2, 3, 4, 6})}}, profile_2017(), error)) << error;
    EXPECT_FALSE(check_pacts(Pacts{{pact_of({2, 3}, 10001)}}, profile_2017(), error));
    EXPECT_EQ(error, "--pact 2,3:100.01: the rate must be 0..100");
    EXPECT_FALSE(check_pacts(Pacts{{pact_of({2, 3}, kFullTransfer, {47})}}, profile_2017(), error));
    EXPECT_EQ(error, "--pact 2,3@47: unknown prefecture '47' (0..46)");
    // The pair's rate of 50 is in hundredths of a percent, which is why the message shows 0.5.
    // Party 4 is the one outside the pact.
    EXPECT_FALSE(
        check_pacts(Pacts{{pact_of({2, 3}, kFullTransfer, {}, {{2, 4, 50}})}}, profile_2017(), error));
    EXPECT_EQ(error, "--transfer 2>4:0.5: both parties must be two parties of one pact (--pact 2,3)");
    // The pact itself is well formed; it is the 1993 profile that makes any pact inapplicable.
    EXPECT_FALSE(check_pacts(Pacts{{pact_of({2, 3})}}, profile_1993(), error));
    EXPECT_EQ(error, "pacts apply to the single-member districts of election type 0");
}

TEST(PactFiles, RefuseALineThatIsNoPactOption)
{
    std::string error;
    // Comments and blank lines count towards the line number, so the fourth line is reported as an
    // editor would show it.
    EXPECT_FALSE(read_pacts_file_text("# pacts\n\n--pact 2,3\n--swing 2\n", error));
    EXPECT_EQ(error,
              "line 4: expected --pact CODES[:RATE][@PREFS] or --transfer FROM>TO:RATE, not '--swing 2'");
    // Code 10 is refused already while reading, where no party profile is at hand. The message
    // writes the option with a space although the file used "=".
    EXPECT_FALSE(read_pacts_file_text("--pact=2,10\r\n", error));
    EXPECT_EQ(error, "line 1: --pact 2,10: code 10 (independents) cannot join a pact");
    const std::optional<PactTexts> texts =
        read_pacts_file_text("  --pact=2,3 \r\n--transfer 3>2:50\n", error);
    ASSERT_TRUE(texts) << error;
    EXPECT_EQ(*texts, (PactTexts{{"2,3"}, {"3>2:50"}}));
}

// A file as an editor saves it: a byte order mark, CRLF line ends, comments,
// indented comments and blank lines; each reads to the same pacts.
TEST(PactFiles, ReadWhatEditorsSave)
{
    // The texts hold only the values: option names, separators and surrounding white space are
    // gone.
    const PactTexts expected{{"2,3,4,6:82"}, {"4>3:46"}};
    // The byte order mark sits directly before the first option in one file and before a comment
    // in another; left in place, it would keep that first line from being recognised. A hex escape
    // takes in every hex digit after it, so the literals rely on "-" and "#" to end \xBF.
    for (const char* file :
         {"--pact 2,3,4,6:82\n--transfer 4>3:46\n", "\xEF\xBB\xBF--pact 2,3,4,6:82\n--transfer 4>3:46",
          "\xEF\xBB\xBF# 2021\r\n\r\n--pact 2,3,4,6:82\r\n  # 立憲>共産\r\n--transfer=4>3:46\r\n",
          "# 2021\n\t\n--pact\t2,3,4,6:82\n--transfer 4>3:46 \n\n"}) {
        std::string error;
        const std::optional<PactTexts> texts = read_pacts_file_text(file, error);
        ASSERT_TRUE(texts) << file << ": " << error;
        EXPECT_EQ(*texts, expected) << file;
    }
}

} // namespace
} // namespace quorix
