// The Borda parameters and the five tally types on one worked district.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "app/tally_command.h"
#include "data/arith.h"
#include "data/election_data.h"
#include "tally/blocs.h"
#include "tally/single_member.h"
#include "tally_fixture.h"

namespace quorix {
namespace {

using test::choose_type;
using test::press_command;
using test::Session;

// A whole rate belongs to the step below it with r = 1, not to the next step with r = 0: 2.0 gives
// Y = 1, r = 1.0, while 2.5 gives Y = 2, r = 0.5. For rates above 0, Y + r is the rate itself; 0
// gives 0 for both.
TEST(DeriveBordaParameters, FollowsTheRateTable)
{
    struct Case
    {
        double yr;
        int32_t Y;
        double r;
    };
    const Case cases[] = {
        {0.0, 0, 0.0}, {0.4, 0, 0.4}, {1.0, 0, 1.0},   {1.5, 1, 0.5},
        {2.0, 1, 1.0}, {2.5, 2, 0.5}, {3.25, 3, 0.25}, {4.0, 3, 1.0},
    };
    for (const Case& c : cases) {
        const BordaParameters p = derive_borda_parameters(c.yr);
        EXPECT_EQ(p.Y, c.Y) << c.yr;
        EXPECT_DOUBLE_EQ(p.r, c.r) << c.yr;
    }
}

// One 2014 district: (votes, party) = (100, 0), (80, 2), (30, 5), (10, 10).
// Every other district is empty and has no winner.
struct BordaCase
{
    const char* tag; // test name
    // Text as typed into the rate field, so each case also runs the parsing of the rate.
    const char* yr;
    // Indexed by tally type, then by candidate position. Types 3 and 4 differ in the order of
    // their steps: at rate 2.5, type 3 pools 80 + 30 first and then gives points (220), while type
    // 4 pools the finished points, 175 + 98 = 273.
    std::array<std::array<int32_t, 4>, kTallyTypes> scores; // per tally type
    std::array<int32_t, kTallyTypes> winner;
    // The winner's score brought back to the scale of votes: the Borda types divide by 2 and drop
    // the fraction, so 273 gives 136 and 275 gives 137.
    std::array<int32_t, kTallyTypes> elected_votes;
};

// GoogleTest finds this by argument-dependent lookup and prints the tag on a failure instead of
// the bytes of the struct.
void PrintTo(const BordaCase& c, std::ostream* os)
{
    *os << c.tag;
}

class WorkedDistrict : public ::testing::TestWithParam<BordaCase>
{
};

TEST_P(WorkedDistrict, GivesThePointsWinnersAndElectedVotesOfEveryTallyType)
{
    const BordaCase& bc = GetParam();
    Session s;
    // The candidates stand in descending order of votes, so a position in the source table is also
    // the position in the candidate list; the checks below index both with the same number.
    test::set_sd_district(s.ed(), 0, 0, {{100, 0}, {80, 2}, {30, 5}, {10, 10}});
    choose_type(s, 0, bc.yr);
    // One run with entry 4 fills the results of all the tally types, so a single press is enough
    // for the loop below.
    press_command(s, 1, 4);
    const std::vector<std::string> messages = s.win.message_texts();
    // Fatal on a mismatch, because the next lines index the messages.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "指定しました");
    EXPECT_TRUE(test::is_unfilled_notice(messages[1])) << messages[1];
    EXPECT_EQ(messages[2], "集計は終了しました");

    const ElectionData& ed = s.ed();
    ASSERT_EQ(ed.candidate_list.size(), 4u);
    const StatsRecord& district = ed.district_stats[0][0];
    for (int t = 0; t < kTallyTypes; ++t) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(ed.candidate_list[c].score[t], bc.scores[t][c]) << "type " << t << " position " << c;
            EXPECT_EQ(ed.candidate_list[c].elected[t], c == bc.winner[t] ? 1 : 0) << "type " << t;
        }
        EXPECT_EQ(district.elected[t], bc.winner[t]) << "type " << t;
        EXPECT_EQ(district.elected_votes[t], bc.elected_votes[t]) << "type " << t;
        const int32_t winner_party = ed.sd_votes[0][0][bc.winner[t]].party;
        int32_t seats = 0;
        // Only one district has candidates, so the seats of all parties together must be 1; a seat
        // booked to a second party would show here.
        for (const StatsRecord& party : ed.party_stats)
            seats += party.elected[t];
        EXPECT_EQ(seats, 1) << "type " << t;
        EXPECT_EQ(ed.party_stats[winner_party].elected[t], 1) << "type " << t;
        EXPECT_EQ(ed.party_stats[winner_party].elected_votes[t], bc.elected_votes[t]) << "type " << t;
        int32_t total = 0;
        for (int c = 0; c < 4; ++c)
            total += bc.scores[t][c];
        EXPECT_EQ(district.tally_total[t], total) << "type " << t;
    }
    // The empty districts elect nobody.
    EXPECT_EQ(ed.district_stats[0][1].elected[2], kNoWinner);
}

// The tag becomes part of the test name, which may hold only letters, digits and underscores,
// hence Yr_2_5 for rate 2.5.
INSTANTIATE_TEST_SUITE_P(
    Rates, WorkedDistrict,
    ::testing::Values(
        // W = 2, r = 0.5: 37.5 rounds to 38; the independent's 50 from the ruling
        // voters is scaled twice by 2/8 (no other ruling candidate) to 3.
        BordaCase{"Yr_2_5",
                  "2.5",
                  {{{100, 80, 30, 10},
                    {100, 110, 0, 10},
                    {200, 175, 98, 23},
                    {200, 220, 0, 26},
                    {200, 273, 0, 23}}},
                  {0, 1, 0, 1, 1},
                  {100, 110, 100, 110, 136}},
        // W = 0, r = 0.5: the independent weighs nothing and gives no second preferences.
        BordaCase{"Yr_0_5",
                  "0.5",
                  {{{100, 80, 30, 10},
                    {100, 110, 0, 10},
                    {200, 175, 100, 20},
                    {200, 220, 0, 20},
                    {200, 275, 0, 20}}},
                  {0, 1, 0, 1, 1},
                  {100, 110, 100, 110, 137}},
        // Yr 0: the Borda types return the votes and the divisor is 1.
        BordaCase{
            "Yr_0",
            "0",
            {{{100, 80, 30, 10}, {100, 110, 0, 10}, {100, 80, 30, 10}, {100, 110, 0, 10}, {100, 110, 0, 10}}},
            {0, 1, 0, 1, 1},
            {100, 110, 100, 110, 110}}),
    [](const ::testing::TestParamInfo<BordaCase>& param_info) { return std::string(param_info.param.tag); });

TEST(BordaNote, DescribesTheIndependentsAndTheRate)
{
    Session s;
    // Choosing the type stores the rate that the direct call of borda_transform below works with.
    choose_type(s, 0, "2.5");
    int32_t out[1];
    const int32_t votes[] = {1};
    const int32_t parties[] = {0};
    borda_transform(s.ed(), votes, parties, out, 1);
    EXPECT_EQ(s.ed().borda_note[0],
              "Yr(2.5)(Y=2)=,,無所属扱い=,,ボルダ投票に於いて[無所属候補の2/8は各々与党系又は野党系]"
              "だと仮定します");
    EXPECT_EQ(s.ed().borda_note[1],
              "Yr(2.5)(r=0.5)=,,２位投票率=,,２位ボルダ投票に於いて２投票率=0.5を仮定します");

    choose_type(s, 0, "0.5");
    borda_transform(s.ed(), votes, parties, out, 1);
    EXPECT_EQ(
        s.ed().borda_note[0],
        "Yr(0.5)(Y=0)=,,無所属扱い=,,ボルダ投票に於いて[無所属候補は与党系でも野党系でもない]と仮定します");
}

// A tally run up to entry 1 needs no points and leaves the notes empty. Types 1 and 2 transform
// while their districts are being made, so there the choice alone writes the notes.
TEST(BordaNote, IsWrittenByTheRunsThatTransform)
{
    Session s;
    test::set_sd_district(s.ed(), 0, 0, {{100, 0}, {80, 2}});
    choose_type(s, 0, "2.5");
    press_command(s, 1, 1);
    EXPECT_TRUE(s.ed().borda_note[1].empty());
    press_command(s, 1, 2);
    EXPECT_EQ(s.ed().borda_note[1],
              "Yr(2.5)(r=0.5)=,,２位投票率=,,２位ボルダ投票に於いて２投票率=0.5を仮定します");

    choose_type(s, 2, "1.5", "-1");
    EXPECT_EQ(s.ed().borda_note[1],
              "Yr(1.5)(r=0.5)=,,２位投票率=,,２位ボルダ投票に於いて２投票率=0.5を仮定します");
    // A rate of 3 is a whole number and falls to Y = 2, so the note speaks of 2/8.
    choose_type(s, 1, "3", "1");
    EXPECT_EQ(s.ed().borda_note[0],
              "Yr(3)(Y=2)=,,無所属扱い=,,ボルダ投票に於いて[無所属候補の2/8は各々与党系又は野党系]"
              "だと仮定します");
}

// Doubling the first choices alone passes the 32-bit limit of 2147483647 for each candidate: even
// the smallest gives 3000000000. The sums therefore have to be wider than the output.
TEST(BordaTransform, HugeVotesSaturateInsteadOfOverflowing)
{
    Session s;
    choose_type(s, 0, "4"); // W = 4, r = 1.0
    const int32_t votes[] = {2'000'000'000, 2'000'000'000, 1'500'000'000};
    const int32_t parties[] = {0, 1, 10};
    int32_t out[3];
    borda_transform(s.ed(), votes, parties, out, 3);
    EXPECT_EQ(out[0], INT32_MAX);
    EXPECT_EQ(out[1], INT32_MAX);
    EXPECT_EQ(out[2], INT32_MAX);
}

// The points by their definition: each first choice j in turn hands its
// second preferences to every other candidate i of its bloc and to the
// independents (or, for an independent, to everyone), each share rounded on
// its own.
std::vector<int64_t> reference_points(const PartyBlocs& blocs, int64_t W, double r,
                                      const std::vector<int32_t>& votes, const std::vector<int32_t>& parties)
{
    const size_t n = votes.size();
    std::vector<int64_t> weight(n), points(n);
    int64_t ruling = 0, opposition = 0, independents = 0, party = 0;
    for (size_t i = 0; i < n; ++i) {
        // Independents count with W eighths of their votes, rounded down: 10 votes at W = 2 weigh
        // 2.
        weight[i] = is_independent(parties[i]) ? static_cast<int64_t>(votes[i]) * W / 8 : votes[i];
        ruling += blocs.ruling(parties[i]) ? weight[i] : 0;
        // The party sum also takes in parties that belong to no bloc, since independents give to
        // those as well.
        opposition += blocs.opposition(parties[i]) ? weight[i] : 0;
        (is_independent(parties[i]) ? independents : party) += weight[i];
    }
    for (size_t j = 0; j < n; ++j) {
        // The doubled first choices are due even to a candidate that hands on nothing, so this
        // comes before the exits below.
        points[j] += 2 * static_cast<int64_t>(votes[j]);
        if (votes[j] == 0)
            continue;
        const double share = static_cast<double>(votes[j]) * r;
        const bool in_bloc = blocs.ruling(parties[j]) || blocs.opposition(parties[j]);
        // A party in no bloc gives no second preferences, nor does an independent when W is 0.
        if (!in_bloc && !(is_independent(parties[j]) && W >= 1))
            continue;
        // The giver's own weight is taken out, as it cannot be its own second choice. For an
        // independent giver, A is the weight of all parties, which does not contain its own.
        const int64_t A = in_bloc ? (blocs.ruling(parties[j]) ? ruling : opposition) - weight[j] : party;
        const int64_t I = in_bloc ? independents : independents - weight[j];
        // Guards the division below when nobody is left to receive, and when votes below 0 make
        // the sum negative.
        if (A + I <= 0)
            continue;
        for (size_t i = 0; i < n; ++i) {
            if (i == j || weight[i] == 0)
                continue;
            // Rounding each share alone means the shares need not add up to what is handed out: 40
            // split by weights 30 and 2 gives 37.5 and 2.5, rounded to 38 and 3.
            const int64_t t =
                round_half_away(share * static_cast<double>(weight[i]) / static_cast<double>(A + I));
            if (in_bloc) {
                const bool same =
                    blocs.ruling(parties[j]) ? blocs.ruling(parties[i]) : blocs.opposition(parties[i]);
                // A bloc colleague gets the full share, an independent a scaled one, and the other
                // bloc or a party in no bloc gets nothing. Each scaling step drops its fraction
                // before the next: 50 at W = 2 becomes 12, then 3.
                if (same)
                    points[i] += t;
                else if (is_independent(parties[i]))
                    points[i] += A <= 0 ? (t * W / 8) * W / 8 : t * W / 8;
            } else if (parties[i] < kIndependent) {
                points[i] += t * W / 8;
            } else {
                // Between independents the share is scaled twice, and a third time if no party has
                // weight: 100 at W = 4 becomes 50, 25 and then 12.
                const int64_t u = (t * W / 8) * W / 8;
                points[i] += A <= 0 ? u * W / 8 : u;
            }
        }
    }
    return points;
}

// Random districts with every kind of code (a party in no bloc, negative and
// hand-edited codes, independents), votes of 0 and below, every weight W and
// several rates: the points are those of the definition.
TEST(BordaPoints, MatchTheSharesOfEveryFirstChoice)
{
    // The fixed seed gives the same districts on every run, so a failing round can be repeated.
    std::mt19937 rng(2014);
    ElectionData ed;
    ed.TY = 1;
    // Party 4 in no bloc: it neither gives to nor receives from a bloc.
    ed.sd_profile.parties[4].bloc = Bloc::Independent;
    // Built after party 4's bloc is changed, so that the reference goes by the changed profile.
    const PartyBlocs blocs = working_blocs(ed);
    for (int round = 0; round < 2000; ++round) {
        // Sizes run from 0 to 15; the empty district must pass too.
        const int n = static_cast<int>(rng() % 16);
        std::vector<int32_t> votes(static_cast<size_t>(n)), parties(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const int kind = static_cast<int>(rng() % 10);
            votes[static_cast<size_t>(i)] = kind == 0   ? 0
                                            : kind == 1 ? -static_cast<int32_t>(rng() % 3)
                                                        : static_cast<int32_t>(rng() % 200000);
            // The cast comes before the subtraction, so that 0 becomes -1 rather than wrapping
            // around as an unsigned number.
            parties[static_cast<size_t>(i)] = static_cast<int32_t>(rng() % 14) - 1; // -1 .. 12
        }
        ed.borda_Y = static_cast<int32_t>(rng() % 4);
        // Rate 0 is left out: the reference always doubles the votes, while the Borda types keep
        // them as they are at that rate.
        const double rates[] = {0.25, 0.5, 0.75, 1.0};
        ed.borda_r = rates[rng() % 4];
        const std::vector<int64_t> expected =
            reference_points(blocs, independent_weight(ed.borda_Y), ed.borda_r, votes, parties);
        // Filled with -7 so that an entry left unwritten does not pass for a result of 0.
        std::vector<int32_t> out(static_cast<size_t>(n), -7);
        borda_points(ed, votes.data(), parties.data(), out.data(), n);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(out[static_cast<size_t>(i)], saturate_int32(expected[static_cast<size_t>(i)]))
                << round << " " << i;
    }
}

} // namespace
} // namespace quorix
