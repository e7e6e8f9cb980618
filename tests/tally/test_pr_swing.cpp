// Uniform swing on the proportional tier: list votes in thousandths move by
// the district swing's rule (one implementation for both), lists without a
// code move with the bloc they side with or not at all, and the 64-bit list
// votes of a whole bloc stay exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "data/election_data.h"
#include "support/pr_support.h"
#include "tally/pr_swing.h"
#include "tally/source_swing.h"

namespace quorix {
namespace {

PrList list(const char* name, int64_t votes_milli, int32_t code, std::optional<Bloc> side = std::nullopt)
{
    return PrList{name, name, votes_milli, code, std::nullopt, false, side, 0};
}

PrTier one_bloc(std::vector<PrList> lists)
{
    PrTier tier;
    tier.year = 2014;
    tier.blocs = {PrBloc{"全国", {}, 10, std::move(lists)}};
    return tier;
}

// 自民 600, 民主 400, a list siding with nobody 100.5, one siding with the
// opposition 50: T = 1150.5 votes. One point moves 11.505 votes (11505
// thousandths), all from 自民. The gaining side has 450 votes: 民主 gets
// 11505 * 400 / 450 = 10226 r 300000, the other 1278 r 150000; the
// thousandth left over goes to the larger remainder, 民主's.
TEST(PrSwing, MovesThousandthsByTheDistrictRule)
{
    const PrTier tier =
        one_bloc({list("自民", 600000, 0), list("民主", 400000, 2), list("中立", 100500, kNoPartyCode),
                  list("野党系", 50000, kNoPartyCode, Bloc::Opposition)});
    const SwingSides blocs = bloc_sides_of(profile_2014());
    EXPECT_EQ(apply_pr_swing(tier, profile_2014(), 100, blocs), (PrVotes{{588495, 410227, 100500, 51278}}));
    // Back the other way: 民主 and 野党系 give 11505 (10226 + 1 and 1278), 自民 takes them all.
    EXPECT_EQ(apply_pr_swing(tier, profile_2014(), -100, blocs), (PrVotes{{611505, 389773, 100500, 48722}}));
    EXPECT_EQ(apply_pr_swing(tier, profile_2014(), 0, blocs), (PrVotes{{600000, 400000, 100500, 50000}}));

    // The party form 0>2: the opposition's codes are not all on one side, so
    // the list siding with the opposition keeps its votes; 民主 gains all.
    std::string error;
    const SwingSides party = *parse_party_swing("0>2", error);
    EXPECT_EQ(apply_pr_swing(tier, profile_2014(), 100, party), (PrVotes{{588495, 411505, 100500, 50000}}));
}

TEST(PrSwing, AListWithoutACodeTakesTheSideOfItsBloc)
{
    const SwingSides blocs = bloc_sides_of(profile_2014());
    EXPECT_EQ(pr_list_side(list("a", 1, 0), blocs, profile_2014()), SwingSide::From);
    EXPECT_EQ(pr_list_side(list("a", 1, 5), blocs, profile_2014()), SwingSide::To);
    EXPECT_EQ(pr_list_side(list("a", 1, 10), blocs, profile_2014()), SwingSide::Neither);
    EXPECT_EQ(pr_list_side(list("a", 1, kNoPartyCode), blocs, profile_2014()), SwingSide::Neither);
    EXPECT_EQ(pr_list_side(list("a", 1, kNoPartyCode, Bloc::Ruling), blocs, profile_2014()), SwingSide::From);
    EXPECT_EQ(pr_list_side(list("a", 1, kNoPartyCode, Bloc::Opposition), blocs, profile_2014()),
              SwingSide::To);
    std::string error;
    const SwingSides party = *parse_party_swing("0>1", error);
    EXPECT_EQ(pr_list_side(list("a", 1, kNoPartyCode, Bloc::Ruling), party, profile_2014()),
              SwingSide::Neither)
        << "0 and 1 are on different sides";
}

// One implementation: a bloc whose thousandths fit 32 bits swings as a
// district of the same votes and codes.
TEST(PrSwing, AgreesWithTheDistrictSwing)
{
    const std::vector<int32_t> votes = {300123, 100007, 500311, 99999, 4000, 12345};
    const std::vector<int32_t> parties = {0, 1, 2, 3, 10, 9};
    std::vector<PrList> lists;
    for (size_t i = 0; i < votes.size(); ++i)
        lists.push_back(list("x", votes[i], parties[i]));
    const PrTier tier = one_bloc(lists);
    const SwingSides blocs = bloc_sides_of(profile_2014());
    for (const int32_t swing : {1, 37, 150, 333, -250, 10000, -10000}) {
        const std::vector<int32_t> district = apply_swing(votes, parties, swing, blocs);
        const PrVotes bloc = apply_pr_swing(tier, profile_2014(), swing, blocs);
        ASSERT_EQ(bloc.size(), 1u);
        EXPECT_EQ(bloc[0], std::vector<int64_t>(district.begin(), district.end())) << swing;
    }
}

// Votes of billions in thousandths: the products pass 64 bits and stay exact.
TEST(PrSwing, BeyondThirtyTwoBits)
{
    // T = 10^13: one point is 10^11, given by the ruling list alone and shared
    // 3:1 by the two others.
    const PrTier tier = one_bloc(
        {list("a", 6'000'000'000'000, 0), list("b", 3'000'000'000'000, 2), list("c", 1'000'000'000'000, 3)});
    EXPECT_EQ(apply_pr_swing(tier, profile_2014(), 100, bloc_sides_of(profile_2014())),
              (PrVotes{{5'900'000'000'000, 3'075'000'000'000, 1'025'000'000'000}}));
}

// The rule written out plainly: the moved votes, and each side's shares in
// proportion to the votes, floors first and the votes left over one each to
// the largest remainders (equal ones to the lower index).
std::vector<int64_t> swung_by_the_rule(const std::vector<int64_t>& votes, const std::vector<SwingSide>& sides,
                                       int32_t swing)
{
    __extension__ typedef __int128 Wide;
    std::vector<int64_t> out = votes;
    const SwingSide losing_side = swing > 0 ? SwingSide::From : SwingSide::To;
    Wide total = 0, losing = 0, gaining = 0;
    for (size_t i = 0; i < votes.size(); ++i) {
        total += votes[i];
        (sides[i] == losing_side ? losing : gaining) += sides[i] == SwingSide::Neither ? 0 : votes[i];
    }
    if (swing == 0 || losing == 0 || gaining == 0)
        return out;
    const Wide moved = std::min<Wide>(losing, Wide{std::abs(swing)} * total / 10000);
    for (const bool losers : {true, false}) {
        const Wide side_total = losers ? losing : gaining;
        std::vector<size_t> on;
        Wide given = 0;
        for (size_t i = 0; i < votes.size(); ++i) {
            if (sides[i] == SwingSide::Neither || (sides[i] == losing_side) != losers)
                continue;
            on.push_back(i);
            given += moved * votes[i] / side_total;
        }
        std::stable_sort(on.begin(), on.end(), [&](size_t a, size_t b) {
            return moved * votes[a] % side_total > moved * votes[b] % side_total;
        });
        for (size_t k = 0; k < on.size(); ++k) {
            const Wide share =
                moved * votes[on[k]] / side_total + (static_cast<Wide>(k) < moved - given ? 1 : 0);
            out[on[k]] += static_cast<int64_t>(losers ? -share : share);
        }
    }
    return out;
}

// Generated blocs of up to 24 lists, of votes that keep the products within
// 64 bits and of votes that do not: the swing gives the rule's votes.
TEST(PrSwing, SharesByTheLargestRemaindersOnGeneratedBlocs)
{
    std::mt19937_64 random(2024);
    const SwingSides blocs = bloc_sides_of(profile_2014());
    for (int round = 0; round < 3000; ++round) {
        const size_t n = 1 + random() % 24;
        const int64_t most = round % 2 == 0 ? 500'000'000 : 900'000'000'000'000;
        std::vector<PrList> lists;
        std::vector<int64_t> votes;
        std::vector<SwingSide> sides;
        for (size_t i = 0; i < n; ++i) {
            // Equal votes now and then, for equal remainders.
            const int64_t v =
                random() % 5 == 0 ? most / 7 : static_cast<int64_t>(random() % static_cast<uint64_t>(most));
            const auto code = static_cast<int32_t>(random() % 12) - 1; // -1: no code
            lists.push_back(list("x", v, code < 0 ? kNoPartyCode : code));
            votes.push_back(v);
            sides.push_back(code < 0 ? SwingSide::Neither : blocs.of(code));
        }
        const PrTier tier = one_bloc(lists);
        const auto swing = static_cast<int32_t>(random() % 4001) - 2000;
        const PrVotes swung = apply_pr_swing(tier, profile_2014(), swing, blocs);
        ASSERT_EQ(swung.size(), 1u);
        ASSERT_EQ(swung[0], swung_by_the_rule(votes, sides, swing)) << "round " << round;
    }
}

TEST(PrSwing, KeepsEveryBlocsVotesOf2024)
{
    const ElectionFolder election = test::pr_election(2024);
    const PrTier tier = test::shipped_pr_tier(2024);
    ASSERT_EQ(tier.blocs.size(), 11u);
    const SwingSides sides = bloc_sides_of(election.profile);
    PrVotes swung;
    apply_pr_swing(tier, election.profile, 250, sides, swung);
    ASSERT_EQ(swung.size(), 11u);
    for (size_t b = 0; b < tier.blocs.size(); ++b) {
        const std::vector<PrList>& lists = tier.blocs[b].lists;
        ASSERT_EQ(swung[b].size(), lists.size());
        int64_t before = 0, after = 0, ruling_before = 0, ruling_after = 0;
        for (size_t l = 0; l < lists.size(); ++l) {
            before += lists[l].votes_milli;
            after += swung[b][l];
            const SwingSide side = pr_list_side(lists[l], sides, election.profile);
            if (side == SwingSide::From) {
                ruling_before += lists[l].votes_milli;
                ruling_after += swung[b][l];
                EXPECT_LT(swung[b][l], lists[l].votes_milli);
            } else if (side == SwingSide::To) {
                EXPECT_GT(swung[b][l], lists[l].votes_milli) << lists[l].name;
            } else {
                EXPECT_EQ(swung[b][l], lists[l].votes_milli) << lists[l].name;
            }
        }
        EXPECT_EQ(after, before) << tier.blocs[b].name;
        // 2.5 points of the bloc's votes, floored to the thousandth.
        EXPECT_EQ(ruling_before - ruling_after, before * 250 / 10000) << tier.blocs[b].name;
    }
    // 安楽死制度を考える会 has no code and sides with nobody: untouched.
    EXPECT_EQ(swung[0][10], tier.blocs[0].lists[10].votes_milli);
}

} // namespace
} // namespace quorix
