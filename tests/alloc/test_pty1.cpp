/*
 * Checks the party engine by itself, without the dialog's question or the other methods.
 * Preparation comes first: it rebuilds the member lists, vote sums and independents' ranks from
 * the working tables. The engine then shares the seats among the parties by votes and picks each
 * party's best members. When a party or an independent is due more seats than it can fill, its
 * winners become definitive and another pass shares the remaining seats among the others. The
 * helper run_pty1 chains both steps, and the tests read the quotas, winners and log texts left in
 * the session.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "alloc/engines.h"
#include "app/dialog_runs.h"
#include "data/arith.h"
#include "engine_on_own_tables.h"
#include "support/alloc_fixture.h"

namespace quorix::test {
namespace {

// Runs the party engine for `seats`, its logs shown in the session's message
// boxes as the dialog shows them (when party priority was chosen).
EngineResult run_pty1(AllocSession& s, int32_t seats, Stage stage = Stage::party_priority)
{
    // The engine picks from the member lists, so they must be rebuilt before it runs; a test that
    // changes records does so before calling this helper.
    prepare_party_lists(s.ed());
    MessageBoxLog log(s.dlg->win);
    return run_on_own_tables(&Pty1, s.ed(), seats, stage, s.dlg->ui.menu2_choice == 2, log);
}

// Follows each member's global index to its record and from there to the working votes, keeping
// the list's order. A bad index throws from at() instead of reading outside the list.
std::vector<int32_t> member_votes(AllocSession& s, int q)
{
    std::vector<int32_t> out;
    for (int32_t g : s.ed().party_stats[q].members) {
        const CandidateRecord& rec = s.ed().candidate_list.at(static_cast<size_t>(g));
        out.push_back(s.ed().work_candidates[rec.prefecture][rec.district][rec.position].votes);
    }
    return out;
}

TEST(PreparePartyLists, OrdersMembersByVotesAcrossDistrictsAndRanksIndependents)
{
    AllocElection e;
    e.district(0, 2, {{90, 0}, {70, 10}, {60, 2}})
        .district(0, 2, {{120, 0}, {70, 10}, {40, 0}})
        .district(2, 1, {{90, 10}, {90, 0}});
    AllocSession s(e);
    // Party 0 has 90 + 120 + 40 + 90 = 340 votes; adding to the old value instead of replacing it
    // would give 1339.
    s.ed().party_stats[0].votes = 999; // stale values are replaced
    prepare_party_lists(s.ed());

    const ElectionData& ed = s.ed();
    EXPECT_EQ(member_votes(s, 0), (std::vector<int32_t>{120, 90, 90, 40})); // equal votes keep list order
    // Two members have 90 votes. Index 0 was entered first, so it stays ahead of index 7.
    EXPECT_EQ(ed.party_stats[0].members[1], 0);
    EXPECT_EQ(ed.party_stats[0].member_count, 4);
    EXPECT_EQ(ed.party_stats[0].votes, 340);
    EXPECT_EQ(member_votes(s, 10), (std::vector<int32_t>{90, 70, 70}));
    EXPECT_EQ(ed.party_stats[10].votes, 230);
    // Regular members carry their code, independents 10 + their rank.
    EXPECT_EQ(s.cand(0, 0, 0).alloc_party, 0);
    EXPECT_EQ(s.cand(0, 0, 2).alloc_party, 2);
    EXPECT_EQ(s.cand(2, 0, 0).alloc_party, 10);
    // Among independents the 90 ranks first and gets 10. The two with 70 follow in list order as
    // 11 and 12, although they were entered earlier.
    EXPECT_EQ(s.cand(0, 0, 1).alloc_party, 11);
    EXPECT_EQ(s.cand(0, 1, 1).alloc_party, 12);
    // One entry for each independent, so their seats can be followed person by person.
    EXPECT_EQ(ed.indep_seats.size(), 3u);
    EXPECT_EQ(ed.indep_expected.size(), 3u);
}

// Votes across several digits of the ordering, below 0 and at the ends of
// the range, with many equal: each party's list is its members in list order
// sorted stably by votes, most first.
TEST(PreparePartyLists, OrdersEachPartyAsAStableSortByVotesOnGeneratedLists)
{
    // The fixed seed gives the same lists on each run, so a reported round can be reproduced.
    std::mt19937 random(7);
    // The smallest int32_t has no positive counterpart, so an ordering that negates or subtracts
    // votes would overflow on these values.
    const int32_t extremes[] = {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), -1,
                                0};
    for (int round = 0; round < 40; ++round) {
        AllocElection e;
        for (int d = 0; d < 12; ++d) {
            std::vector<Cand> candidates;
            // The limit is drawn again before each candidate, which leaves between one and six per
            // district. Moving the draw out of the condition would change all the lists that
            // follow.
            for (int c = 0; c < 1 + static_cast<int>(random() % 6); ++c) {
                // Of eight kinds, one is an extreme, two are multiples of 1000 up to 4000 to force
                // ties, one is zero or negative, and the other four spread up to 299999.
                const uint32_t kind = random() % 8;
                const int32_t votes = kind == 0   ? extremes[random() % 4]
                                      : kind < 3  ? static_cast<int32_t>(random() % 5) * 1000
                                      : kind == 3 ? -static_cast<int32_t>(random() % 5000)
                                                  : static_cast<int32_t>(random() % 300000);
                candidates.push_back(
                    {votes, random() % 5 == 0 ? kIndependent : static_cast<int32_t>(random() % 4)});
            }
            // Twelve districts over five prefectures put two or three in each, so a party's
            // members have to be merged across both levels.
            e.district(d % 5, 2, candidates);
        }
        AllocSession s(e);
        prepare_party_lists(s.ed());
        const ElectionData& ed = s.ed();
        // Filled in candidate list order, which is what makes the stable sort below a valid
        // reference for equal votes.
        std::vector<std::vector<int32_t>> expected(kParties);
        for (size_t g = 0; g < ed.candidate_list.size(); ++g) {
            const CandidateRecord& rec = ed.candidate_list[g];
            const WorkCandidate& work = ed.work_candidates[rec.prefecture][rec.district][rec.position];
            expected[static_cast<size_t>(party_slot(work.party))].push_back(static_cast<int32_t>(g));
        }
        for (int q = 0; q < kParties; ++q) {
            std::vector<int32_t>& list = expected[static_cast<size_t>(q)];
            // The comparison must stay strict: with >= two equal members would each come before
            // the other, which std::stable_sort does not allow.
            std::stable_sort(list.begin(), list.end(), [&](int32_t a, int32_t b) {
                const CandidateRecord& x = ed.candidate_list[static_cast<size_t>(a)];
                const CandidateRecord& y = ed.candidate_list[static_cast<size_t>(b)];
                return ed.work_candidates[x.prefecture][x.district][x.position].votes >
                       ed.work_candidates[y.prefecture][y.district][y.position].votes;
            });
            ASSERT_EQ(ed.party_stats[q].members, list) << "round " << round << ", party " << q;
        }
    }
}

// Party A (code 0) 500, party B (code 2) 300, one independent 200.
AllocElection parties_and_independent()
{
    AllocElection e;
    e.district(0, 3, {{200, 10}, {150, 0}, {120, 2}})
        .district(0, 3, {{100, 0}, {90, 0}, {90, 2}})
        .district(1, 4, {{80, 0}, {60, 2}, {50, 0}, {30, 0}, {30, 2}});
    return e;
}

// With 1000 votes for 10 seats, the independent's 200 are worth 2 seats, but one person can fill
// only one. That seat becomes definitive and the other 9 are shared over the remaining 800 votes.
TEST(Pty1, DefinitiveIndependentThenTheRestSharedAgain)
{
    AllocSession s(parties_and_independent(), 2);
    run_pty1(s, 10);

    const ElectionData& ed = s.ed();
    EXPECT_EQ(s.cand(0, 0, 0).definitive, 1);
    // First-pass quotas 5 and 3; the independent's 2.
    EXPECT_DOUBLE_EQ(ed.party_stats[0].expected_seats, 5.0);
    // The expected seats keep the values of the first pass, while the quota fields checked further
    // down hold those of the second.
    EXPECT_DOUBLE_EQ(ed.party_stats[2].expected_seats, 3.0);
    EXPECT_DOUBLE_EQ(ed.indep_expected[0], 2.0);
    EXPECT_DOUBLE_EQ(ed.party_stats[10].expected_seats, 2.0);
    // Second pass: 9 seats shared 500 : 300.
    EXPECT_DOUBLE_EQ(ed.party_stats[0].quota, 5.625);
    EXPECT_DOUBLE_EQ(ed.party_stats[2].quota, 3.375);
    // The whole parts 5 and 3 use 8 of the 9 seats; the last goes to the larger remainder, 0.625
    // against 0.375.
    EXPECT_EQ(ed.party_stats[0].allocated, 6); // the remainder seat
    EXPECT_EQ(ed.party_stats[2].allocated, 3);
    // Party 0 has exactly six members and all win, even the one with 30 votes. Party 2 gets three
    // seats for four members, so its own 30 is the only loser.
    EXPECT_EQ(s.engine_winners(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(s.texts(), (std::vector<std::string>{
                             "Pty1-1,adn=0,Scn=10",
                             "Pty1-2,(Rpc,nov,mov,Tov)(0,0,1,1)",
                             "WST=10,Ck(10)=Nov(1)+Nok(8)+Tov(1)",
                             "Pty1-1,adn=1,Scn=9",
                             "Pty1-2,(Rpc,nov,mov,Tov)(1,0,0,1)",
                             "WST=10,Ck(10)=Nov(0)+Nok(9)+Tov(1)",
                         }));
}

TEST(Pty1, LogsAreShownOnlyWhenPartyPriorityWasChosen)
{
    AllocSession s(parties_and_independent(), 3);
    run_pty1(s, 10, Stage::party_side);
    EXPECT_TRUE(s.texts().empty());
    RecordingLog log;
    // A direct call with the log flag set shows that the engine still produces its texts at this
    // stage. The member lists prepared by the call above are used again.
    const EngineResult result = run_on_own_tables(&Pty1, s.ed(), 10, Stage::party_side, true, log);
    EXPECT_EQ(log.texts.back(), "WST=10,Ck(10)=Nov(0)+Nok(9)+Tov(1)");
    EXPECT_EQ(result.passes, 2);
    // Expected seats belong to the party-priority stage only.
    EXPECT_EQ(s.ed().party_stats[0].expected_seats, 0.0);
}

// Party 1 has 300 of 1000 votes, a share of 3 seats, but only two members. Both become definitive
// and the remaining 8 seats all go to party 0.
TEST(Pty1, PartyWithFewerMembersThanItsShareIsClosed)
{
    AllocElection e;
    e.district(0, 5, {{200, 1}, {200, 0}, {150, 0}, {120, 0}, {80, 0}})
        .district(1, 5, {{100, 1}, {50, 0}, {40, 0}, {30, 0}, {20, 0}, {10, 0}});
    AllocSession s(e, 2);
    run_pty1(s, 10);

    const ElectionData& ed = s.ed();
    EXPECT_EQ(ed.party_stats[1].closed, 1);
    EXPECT_EQ(s.cand(0, 0, 0).definitive, 1);
    EXPECT_EQ(s.cand(1, 0, 0).definitive, 1);
    EXPECT_EQ(ed.party_stats[0].allocated, 8);
    EXPECT_EQ(s.texts()[1], "Pty1-2,(Rpc,nov,mov,Tov)(0,1,0,2)");
    // Each pass logs three texts, so index 3 opens the second pass, now with 8 seats.
    EXPECT_EQ(s.texts()[3], "Pty1-1,adn=0,Scn=8");
    // Party 0's 8 best of 9: its 10-vote member loses.
    EXPECT_EQ(s.engine_winners(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
}

// The quotas are 240 * 3 / 405 = 1.78 and 165 * 3 / 405 = 1.22, so the remainder seat goes to
// party 0. Party 2's single seat goes to its 85 in the second district, ahead of the 80 in the
// first.
TEST(Pty1, PicksThePartysBestMembersWhateverTheirDistrict)
{
    AllocElection e;
    e.district(0, 2, {{100, 0}, {90, 0}, {80, 2}}).district(0, 2, {{85, 2}, {50, 0}});
    AllocSession s(e);
    run_pty1(s, 3);
    // Party 0 (240 of 405) gets 2 seats, both in the first district.
    EXPECT_EQ(s.engine_winners(), (std::vector<int>{1, 1, 0, 1, 0}));
}

// Each of the three has a quota of one third. Party 1 wins although party 3 is listed first, so
// the tie is not settled by list order.
TEST(Pty1, EqualRemaindersGoToTheLowerPartyNumber)
{
    AllocElection e;
    e.district(0, 1, {{50, 3}, {50, 1}, {50, 10}});
    AllocSession s(e);
    run_pty1(s, 1);
    EXPECT_EQ(s.engine_winners(), (std::vector<int>{0, 1, 0}));
}

// The excluded 500 and 300 must drop out of the vote total as well as the choice. The member with
// 0 votes still wins, so an excluded member must not be treated merely as one without votes: it
// would tie with that member and come earlier in the list.
TEST(Pty1, ExcludedMembersAreNeverPickedEvenBesideMembersWithoutVotes)
{
    AllocElection e;
    e.district(0, 2, {{500, 0}, {200, 0}, {0, 0}}).district(1, 1, {{300, 10}});
    AllocSession s(e);
    s.cand(0, 0, 0).excluded = 1;
    s.cand(1, 0, 0).excluded = 1;
    run_pty1(s, 2);
    // Party 0 has both open votes (200 of 200) and both seats.
    EXPECT_EQ(s.engine_winners(), (std::vector<int>{0, 1, 1, 0}));
}

// With everyone excluded there are no open votes, and a plain division would be 0 / 0. The quotas
// must come out as 0, and the three texts of a single pass show that the engine doesn't go on
// trying to fill the 3 seats.
TEST(Pty1, NothingToShareElectsNobodyAndStops)
{
    AllocElection e;
    e.district(0, 2, {{100, 0}, {80, 2}}).district(1, 1, {{50, 10}});
    AllocSession s(e, 2);
    for (CandidateRecord& rec : s.ed().candidate_list)
        rec.excluded = 1;
    run_pty1(s, 3);
    EXPECT_EQ(s.engine_winners(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(s.ed().party_stats[0].quota, 0.0);
    EXPECT_EQ(s.ed().indep_quota[0], 0.0);
    EXPECT_FALSE(std::isnan(s.ed().party_stats[10].expected_seats));
    EXPECT_EQ(s.texts(), (std::vector<std::string>{"Pty1-1,adn=0,Scn=3", "Pty1-2,(Rpc,nov,mov,Tov)(0,0,0,0)",
                                                   "WST=3,Ck(0)=Nov(0)+Nok(0)+Tov(0)"}));
}

} // namespace
} // namespace quorix::test
