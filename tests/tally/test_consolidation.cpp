// Consolidation: weak candidates hand their votes to better-placed candidates
// of their own party.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "tally/multi_member.h"
#include "tally_fixture.h"

namespace quorix {
namespace {

using test::choose_type;
using test::Session;
using test::set_sd_district;

TEST(ConsolidateVotes, HandsVotesUpwardsWithinTheParty)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> votes;
        std::vector<int32_t> parties;
        int L;
        std::vector<int32_t> expected;
    };
    const std::vector<int32_t> v = {90, 80, 50, 40, 30, 20};
    const std::vector<int32_t> p = {0, 2, 0, 0, 10, 2};
    const Case cases[] = {
        // 3 seats, Cv 1: the last gives its 20 to position 1; the independent keeps its 30.
        {"Cv 1", v, p, 4, {90, 100, 50, 40, 30, 0}},
        // Cv 0: position 3 is also shared 90 : 50 between positions 0 and 2 (25.71 -> 26, 14.29 -> 14).
        {"Cv 0", v, p, 3, {116, 100, 64, 0, 30, 0}},
        {"limit beyond the candidates", v, p, 6, v},
        // The rounding remainder goes to the party's best-placed candidate: 10 in
        // thirds is 3.33 each, rounded to 3, and the 1 left over goes to position 0.
        {"remainder to the best placed", {40, 40, 40, 10}, {0, 0, 0, 0}, 3, {44, 43, 43, 0}},
        // A candidate passes on what it received together with its own.
        {"received votes are passed on", {50, 40, 30}, {0, 0, 0}, 1, {120, 0, 0}},
        // No better-placed colleague with votes: the candidate keeps its own.
        {"no colleague above", {50, 40, 30}, {0, 2, 3}, 0, {50, 40, 30}},
        {"colleague above without votes", {50, 0, 30}, {0, 2, 2}, 2, {50, 0, 30}},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.votes.size());
        std::vector<int32_t> out(c.votes.size(), -99);
        consolidate_votes(c.votes.data(), c.parties.data(), out.data(), c.L, n);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

// The rule as it reads: from the bottom up to position L, each party
// candidate shares what it holds among the better-placed candidates of its
// party that hold votes, in proportion to them, the rounding remainder to the
// best placed of them.
std::vector<int32_t> consolidated_as_stated(const std::vector<int32_t>& votes,
                                            const std::vector<int32_t>& parties, int L)
{
    std::vector<int64_t> acc(votes.begin(), votes.end());
    const int n = static_cast<int>(votes.size());
    for (int k = n - 1; k >= std::max(L, 0); --k) {
        if (parties[k] >= 10)
            continue;
        int64_t held = 0;
        int first = -1;
        for (int j = 0; j < k; ++j) {
            if (parties[j] == parties[k]) {
                held += acc[j];
                first = first < 0 ? j : first;
            }
        }
        if (held <= 0)
            continue;
        int64_t handed = 0;
        for (int j = 0; j < k; ++j) {
            if (parties[j] == parties[k] && acc[j] > 0) {
                const double x =
                    static_cast<double>(acc[k]) * static_cast<double>(acc[j]) / static_cast<double>(held);
                const int64_t share = static_cast<int64_t>(x < 0.0 ? x - 0.5 : x + 0.5); // halves away from 0
                acc[j] += share;
                handed += share;
            }
        }
        acc[first] += acc[k] - handed;
        acc[k] = 0;
    }
    return std::vector<int32_t>(acc.begin(), acc.end());
}

TEST(ConsolidateVotes, FollowsTheRuleOnGeneratedDistricts)
{
    // Lists of 1 to 40 candidates (beyond the room kept on the stack), codes
    // of parties, independents and a code below 0, votes with zeros and a
    // few below 0.
    std::mt19937 random(1993);
    for (int round = 0; round < 3000; ++round) {
        const int n = 1 + static_cast<int>(random() % 40);
        std::vector<int32_t> votes(static_cast<size_t>(n));
        std::vector<int32_t> parties(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const uint32_t kind = random() % 20;
            votes[static_cast<size_t>(i)] = kind == 0   ? 0
                                            : kind == 1 ? -static_cast<int32_t>(random() % 50)
                                                        : static_cast<int32_t>(random() % 200000);
            const uint32_t code = random() % 14;
            parties[static_cast<size_t>(i)] = code < 9    ? static_cast<int32_t>(code % 4)
                                              : code < 12 ? 10 + static_cast<int32_t>(code)
                                                          : -1;
        }
        const int L = static_cast<int>(random() % static_cast<uint32_t>(n + 1));
        std::vector<int32_t> out(static_cast<size_t>(n), -99);
        consolidate_votes(votes.data(), parties.data(), out.data(), L, n);
        ASSERT_EQ(out, consolidated_as_stated(votes, parties, L)) << "round " << round << ", L " << L;
    }
}

// The worked district merged from the three 2014 districts of prefecture 8
// (one merged district of 3 seats), converted with Yr 0 so the working votes
// are the consolidated votes.
struct MergedCase
{
    const char* name;
    bool out_of_order; // the 2014 districts list the candidates in another order
    const char* cv;
    std::vector<int32_t> votes;   // working votes, ordered
    std::vector<int32_t> parties; // their parties
    std::vector<CandidateSource> sources;
    int32_t candidates;
};

void PrintTo(const MergedCase& c, std::ostream* os)
{
    *os << c.name;
}

class MergedDistrict : public ::testing::TestWithParam<MergedCase>
{
};

TEST_P(MergedDistrict, IsConsolidatedOrderedAndTrimmed)
{
    const MergedCase& mc = GetParam();
    Session s;
    ElectionData& ed = s.ed();
    const int k = 8;
    if (!mc.out_of_order) {
        set_sd_district(ed, k, 0, {{90, 0}, {80, 2}});
        set_sd_district(ed, k, 1, {{50, 0}, {40, 0}});
        set_sd_district(ed, k, 2, {{30, 10}, {20, 2}});
    } else {
        set_sd_district(ed, k, 0, {{50, 0}, {20, 2}});
        set_sd_district(ed, k, 1, {{30, 10}, {40, 0}});
        set_sd_district(ed, k, 2, {{90, 0}, {80, 2}});
    }
    choose_type(s, 1, "0", mc.cv);
    EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{"中選挙区を作成しました"});

    ASSERT_EQ(ed.district_count[1][k], 1);
    const WorkDistrict& wd = ed.work_districts[k][0];
    EXPECT_EQ(wd.seats, 3);
    EXPECT_EQ(wd.candidates_before, 6);
    EXPECT_EQ(wd.candidates, mc.candidates);
    for (size_t c = 0; c < mc.votes.size(); ++c) {
        const WorkCandidate& candidate = ed.work_candidates[k][0][c];
        EXPECT_EQ(candidate.votes, mc.votes[c]) << c;
        EXPECT_EQ(candidate.votes_before, mc.votes[c]) << c;
        EXPECT_EQ(candidate.party, mc.parties[c]) << c;
        EXPECT_EQ(ed.work_sources[k][0][c].source_district, mc.sources[c].source_district) << c;
        EXPECT_EQ(ed.work_sources[k][0][c].source_position, mc.sources[c].source_position) << c;
    }
    EXPECT_EQ(ed.district_stats[k][0].base_votes, 310);
    EXPECT_EQ(ed.district_stats[k][0].candidates_before, 6);
    EXPECT_EQ(ed.total_candidates[1], mc.candidates);
    EXPECT_EQ(ed.candidate_list.size(), static_cast<size_t>(mc.candidates));
    EXPECT_EQ(ed.party_stats[2].base_votes, 100);
    EXPECT_EQ(ed.party_stats[2].candidate_count, 2);
}

INSTANTIATE_TEST_SUITE_P(Limits, MergedDistrict,
                         ::testing::Values(MergedCase{"Cv1",
                                                      false,
                                                      "1",
                                                      {100, 90, 50, 40, 30, 0},
                                                      {2, 0, 0, 0, 10, 2},
                                                      {{0, 1}, {0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}},
                                                      5},
                                           MergedCase{"Cv0",
                                                      false,
                                                      "0",
                                                      {116, 100, 64, 30, 0, 0},
                                                      {0, 2, 0, 10, 0, 2},
                                                      {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {1, 1}, {2, 1}},
                                                      4},
                                           MergedCase{"CvMinus1",
                                                      false,
                                                      "-1",
                                                      {90, 80, 50, 40, 30, 20},
                                                      {0, 2, 0, 0, 10, 2},
                                                      {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}},
                                                      6},
                                           MergedCase{"Cv0OutOfOrder",
                                                      true,
                                                      "0",
                                                      {116, 100, 64, 30, 0, 0},
                                                      {0, 2, 0, 10, 0, 2},
                                                      {{2, 0}, {2, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}},
                                                      4}),
                         [](const ::testing::TestParamInfo<MergedCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

TEST(ConsolidateDistrict, ReportsAChangedVoteTotal)
{
    // Votes so large that the consolidated sum no longer fits a vote field:
    // the stored total differs, and the check message gives both true totals.
    MergeWork work(kWorkMaxCandidates);
    const int32_t votes[] = {2'000'000'000, 1'000'000'000, 1'500'000'000};
    const int32_t parties[] = {0, 2, 0};
    for (int c = 0; c < 3; ++c) {
        work.merged.votes[c] = votes[c];
        work.merged.parties[c] = parties[c];
        work.merged.source_district[c] = 4;
        work.merged.source_position[c] = c;
    }
    std::vector<std::string> messages;
    consolidate_district(work, 3, 1, 0, 3, 1, messages);
    // Ranked by votes: the third candidate hands its votes to the first.
    const int32_t expected_votes[] = {INT32_MAX, 0, 1'000'000'000};
    const int32_t expected_parties[] = {0, 0, 2};
    const int32_t expected_positions[] = {0, 2, 1};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(work.ranked.votes[c], expected_votes[c]) << c;
        EXPECT_EQ(work.ranked.parties[c], expected_parties[c]) << c;
        EXPECT_EQ(work.ranked.source_district[c], 4) << c;
        EXPECT_EQ(work.ranked.source_position[c], expected_positions[c]) << c;
    }
    EXPECT_EQ(messages, std::vector<std::string>{"(t0,t1)=(4500000000,3147483647),(k,d)=(3,1)"});
}

// The single-member districts of a merged district usually come each in
// ranking order (every swing leaves them so): their candidates are then
// merged instead of ordered anew, which must give the same ranking, equal
// votes included, and the same consolidation.
TEST(ConsolidateDistrict, MergingOrderedRunsRanksAsOrderingDoes)
{
    std::mt19937 random(1993);
    for (int trial = 0; trial < 3000; ++trial) {
        const int runs = 1 + static_cast<int>(random() % MergeWork::kMostRuns);
        MergeWork by_merge(kWorkMaxCandidates);
        MergeWork by_order(kWorkMaxCandidates);
        int n = 0;
        for (int r = 0; r < runs; ++r) {
            // Few distinct values, so equal votes across and within runs are common.
            const int count = static_cast<int>(random() % 5) + (r == 0 ? 1 : 0);
            std::vector<int32_t> votes(static_cast<size_t>(count));
            for (int32_t& v : votes)
                v = static_cast<int32_t>(random() % 6) * 10;
            std::sort(votes.rbegin(), votes.rend());
            for (int c = 0; c < count; ++c, ++n) {
                const int32_t party = static_cast<int32_t>(random() % 3) * 5; // 0, 5 or an independent
                for (MergeWork* work : {&by_merge, &by_order}) {
                    work->merged.votes[n] = votes[static_cast<size_t>(c)];
                    work->merged.parties[n] = party;
                    work->merged.source_district[n] = r;
                    work->merged.source_position[n] = c;
                }
            }
            by_merge.run_ends[r] = n;
        }
        by_merge.runs = runs;
        by_order.runs = 0;
        const int32_t seats = 1 + static_cast<int32_t>(random() % 3);
        std::vector<std::string> merge_messages;
        std::vector<std::string> order_messages;
        consolidate_district(by_merge, n, seats, 0, 0, 0, merge_messages);
        consolidate_district(by_order, n, seats, 0, 0, 0, order_messages);
        for (int c = 0; c < n; ++c) {
            ASSERT_EQ(by_merge.ranked.source_district[c], by_order.ranked.source_district[c])
                << "trial " << trial << " place " << c;
            ASSERT_EQ(by_merge.ranked.source_position[c], by_order.ranked.source_position[c])
                << "trial " << trial << " place " << c;
            ASSERT_EQ(by_merge.ranked.votes[c], by_order.ranked.votes[c])
                << "trial " << trial << " place " << c;
        }
        EXPECT_EQ(merge_messages, order_messages);
    }
}

} // namespace
} // namespace quorix
