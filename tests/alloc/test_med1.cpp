#include <gtest/gtest.h>

#include <cmath>

#include "alloc/engines.h"
#include "app/dialog_runs.h"
#include "engine_on_own_tables.h"
#include "support/alloc_fixture.h"

namespace quorix::test {
namespace {

// Runs the district engine for `seats` in stage 1.
// Runs the district engine for `seats`, its logs shown in the session's
// message boxes as the dialog shows them (when district priority was chosen).
EngineResult run_med1(AllocSession& s, int32_t seats, Stage stage = Stage::district_priority)
{
    MessageBoxLog log(s.dlg->win);
    return run_on_own_tables(&Med1, s.ed(), seats, stage, s.dlg->ui.menu2_choice == 1, log);
}

StatsRecord& dstat(AllocSession& s, int k, int d)
{
    return s.ed().district_stats[k].at(static_cast<size_t>(d));
}

// Open votes 600, 300, 100 and 7 seats: quotas 4.2, 2.1, 0.7.
AllocElection three_districts(std::vector<Cand> first)
{
    AllocElection e;
    e.district(0, 3, std::move(first))
        .district(0, 2, {{150, 2}, {100, 0}, {50, 5}})
        .district(1, 2, {{60, 0}, {40, 2}});
    return e;
}

TEST(Med1, RemainderSeatGoesToTheLargestRemainder)
{
    AllocSession s(three_districts({{200, 0}, {150, 2}, {120, 0}, {80, 5}, {50, 10}}), 1);
    run_med1(s, 7);

    EXPECT_DOUBLE_EQ(dstat(s, 0, 0).expected_seats, 4.2);
    EXPECT_DOUBLE_EQ(dstat(s, 0, 1).expected_seats, 2.1);
    EXPECT_DOUBLE_EQ(dstat(s, 1, 0).expected_seats, 0.7);
    EXPECT_EQ(dstat(s, 0, 0).allocated, 4);
    EXPECT_EQ(dstat(s, 0, 1).allocated, 2);
    EXPECT_EQ(dstat(s, 1, 0).allocated, 1); // the remainder seat
    // The best-placed candidates of each district take its share.
    EXPECT_EQ(s.engine_winners(), (std::vector<int>{1, 1, 1, 1, 0, 1, 1, 0, 1, 0}));
    EXPECT_EQ(s.texts(), (std::vector<std::string>{"Med1-0,(Scn,Tov)=(7,0),Rpc=0,Dcn=3,Tad=1",
                                                   "Med1終了, Rpc=0,nov=0/Sta=1"}));
}

TEST(Med1, OverServedDistrictIsElectedDefinitivelyAndTheRestSharedAgain)
{
    AllocSession s(three_districts({{300, 0}, {200, 2}, {100, 0}}), 1);
    run_med1(s, 7);

    // First pass: the first district's 4 seats exceed its 3 candidates.
    EXPECT_DOUBLE_EQ(dstat(s, 0, 0).expected_seats, 4.2);
    EXPECT_EQ(dstat(s, 0, 0).closed, 1);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(s.cand(0, 0, c).definitive, 1);
        EXPECT_EQ(s.cand(0, 0, c).provisional, 0);
    }
    // Second pass: 4 seats shared 300 : 100.
    EXPECT_DOUBLE_EQ(dstat(s, 0, 1).quota, 3.0);
    EXPECT_EQ(dstat(s, 0, 1).allocated, 3);
    EXPECT_EQ(dstat(s, 1, 0).allocated, 1);
    EXPECT_EQ(dstat(s, 0, 0).allocated, 0);
    EXPECT_EQ(s.engine_winners(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(s.texts(), (std::vector<std::string>{
                             "Med1-0,(Scn,Tov)=(7,0),Rpc=0,Dcn=3,Tad=1",
                             "Med1終了, Rpc=0,nov=3/Sta=1",
                             "Med1-0,(Scn,Tov)=(4,3),Rpc=1,Dcn=3,Tad=0",
                             "Med1終了, Rpc=1,nov=0/Sta=1",
                         }));
}

TEST(Med1, LogsAreShownOnlyWhenDistrictPriorityWasChosen)
{
    AllocSession s(three_districts({{300, 0}, {200, 2}, {100, 0}}), 5);
    run_med1(s, 7, Stage::party_side);
    EXPECT_TRUE(s.texts().empty());
    RecordingLog log;
    const EngineResult result = run_on_own_tables(&Med1, s.ed(), 7, Stage::party_side, true, log);
    EXPECT_EQ(log.texts.back(), "Med1終了, Rpc=1,nov=0/Sta=5");
    EXPECT_EQ(result.passes, 2);
    EXPECT_EQ(result.alarms, 0);
    // Expected seats belong to the district-priority stage only.
    EXPECT_EQ(dstat(s, 0, 0).expected_seats, 0.0);
}

TEST(Med1, EqualRemaindersGoToTheEarlierDistrict)
{
    AllocElection e;
    e.district(3, 1, {{60, 0}, {40, 2}})
        .district(0, 1, {{70, 0}, {30, 2}})
        .district(0, 1, {{55, 2}, {45, 0}});
    for (int seats : {1, 2}) {
        AllocSession s(e);
        run_med1(s, seats);
        // Prefecture 0 comes before prefecture 3, district 0 before district 1.
        EXPECT_EQ(dstat(s, 0, 0).allocated, 1) << seats;
        EXPECT_EQ(dstat(s, 0, 1).allocated, seats == 2 ? 1 : 0) << seats;
        EXPECT_EQ(dstat(s, 3, 0).allocated, 0) << seats;
    }
}

TEST(Med1, ExcludedCandidatesBringNoVotesAndAreNeverPicked)
{
    AllocElection e;
    e.district(0, 2, {{500, 0}, {400, 2}})              // all excluded
        .district(0, 2, {{500, 0}, {300, 2}, {200, 5}}) // top one excluded
        .district(1, 2, {{500, 0}, {100, 2}});
    AllocSession s(e);
    s.cand(0, 0, 0).excluded = 1;
    s.cand(0, 0, 1).excluded = 1;
    s.cand(0, 1, 0).excluded = 1;
    run_med1(s, 2);

    EXPECT_EQ(dstat(s, 0, 0).open_votes, 0);
    EXPECT_EQ(dstat(s, 0, 0).quota, 0.0);
    EXPECT_EQ(dstat(s, 0, 0).allocated, 0);
    EXPECT_EQ(dstat(s, 0, 1).open_votes, 500);
    EXPECT_EQ(dstat(s, 0, 1).open_candidates, 2);
    // 2 seats shared 500 : 600 -> 0.91 and 1.09: one each.
    EXPECT_EQ(s.engine_winners(), (std::vector<int>{0, 0, 0, 1, 0, 1, 0}));
}

// Votes of -1 or less (hand-edited tables) count in a district's votes and
// candidates but are never ranked, wherever they stand in the list.
TEST(Med1, CandidatesWithoutRankableVotesCountButAreNeverPicked)
{
    AllocElection e;
    e.district(0, 3, {{-1, 2}, {300, 0}, {-4, 0}, {200, 5}}).district(1, 1, {{100, 0}, {-2, 2}});
    AllocSession s(e);
    run_med1(s, 4);

    EXPECT_EQ(dstat(s, 0, 0).open_votes, 495);
    EXPECT_EQ(dstat(s, 0, 0).open_candidates, 4);
    EXPECT_EQ(dstat(s, 1, 0).open_votes, 98);
    EXPECT_EQ(dstat(s, 1, 0).open_candidates, 2);
    // 4 seats shared 495 : 98 -> 3.34 and 0.66: 3 and 1, but only the
    // ranked candidates take them.
    EXPECT_EQ(dstat(s, 0, 0).allocated, 3);
    EXPECT_EQ(dstat(s, 1, 0).allocated, 1);
    EXPECT_EQ(s.engine_winners(), (std::vector<int>{0, 1, 0, 1, 1, 0}));
}

TEST(Med1, NothingToShareElectsNobodyAndStops)
{
    struct Case
    {
        const char* name;
        int32_t seats;
        bool exclude_all;
        int32_t votes;
    };
    const Case cases[] = {
        {"target 0", 0, false, 100},
        {"all excluded", 3, true, 100},
        {"no votes", 3, false, 0},
    };
    for (const Case& c : cases) {
        AllocElection e;
        e.district(0, 2, {{c.votes, 0}, {c.votes, 2}}).district(1, 1, {{c.votes, 0}});
        AllocSession s(e, 1);
        if (c.exclude_all) {
            for (CandidateRecord& rec : s.ed().candidate_list)
                rec.excluded = 1;
        }
        run_med1(s, c.seats);
        EXPECT_EQ(s.engine_winners(), (std::vector<int>{0, 0, 0})) << c.name;
        for (int k : {0, 1}) {
            const StatsRecord& st = dstat(s, k, 0);
            EXPECT_EQ(st.quota, 0.0) << c.name;
            EXPECT_FALSE(std::isnan(st.expected_seats)) << c.name;
            EXPECT_EQ(st.allocated, 0) << c.name;
        }
        // One pass, and no seat handed out by remainder.
        ASSERT_EQ(s.texts().size(), 2u) << c.name;
        EXPECT_EQ(s.texts()[0], "Med1-0,(Scn,Tov)=(" + std::to_string(c.seats) + ",0),Rpc=0,Dcn=2,Tad=0")
            << c.name;
    }
}

TEST(Med1, FewerCandidatesThanSeatsElectsEveryoneAndStops)
{
    AllocElection e;
    e.district(0, 3, {{10, 0}}).district(0, 2, {{20, 0}, {5, 2}});
    AllocSession s(e, 1);
    run_med1(s, 5);
    for (const CandidateRecord& rec : s.ed().candidate_list)
        EXPECT_EQ(rec.definitive, 1);
    // Last pass: nothing left to share.
    EXPECT_EQ(s.texts().back(), "Med1終了, Rpc=2,nov=0/Sta=1");
    EXPECT_EQ(s.texts()[s.texts().size() - 2], "Med1-0,(Scn,Tov)=(2,3),Rpc=2,Dcn=2,Tad=0");
}

} // namespace
} // namespace quorix::test
