/*
 * Runs the allocation methods the way the dialog does and compares the outcome with hand-worked
 * results. A test builds an election district by district, opens a session on it with a chosen
 * method and optional fast mode, calls run_allocation_method, then reads the result records and
 * the recorded message texts. Results are kept per method slot, and a higher method also fills the
 * lower slots: method 2 fills 0 to 2, method 5 all of them. Changes to the working tables, and a
 * queued answer, must be in place before the call that should see them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "alloc/methods.h"
#include "app/dialog_runs.h"
#include "support/alloc_fixture.h"

namespace quorix::test {
namespace {

// rfind with start position 0 can match only at the very beginning, so this is a starts-with test
// that doesn't search the rest of the text. An empty list gives false.
bool has_text_starting(const std::vector<std::string>& texts, const std::string& prefix)
{
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
}

// A seat is definitive, score 1, only when there are strictly fewer candidates than seats. With
// exactly as many candidates as seats, all are elected but the score stays 0.
TEST(ActualWinners, DistrictWithTooFewCandidatesHoldsDefinitiveSeats)
{
    struct Case
    {
        std::vector<Cand> candidates;
        std::vector<int> elected;
        std::vector<int> score;
        int32_t district_total;
        bool count_alarm;
    };
    // The third case lists its candidates out of vote order: 20 comes first and is the one that
    // loses against 50, 30 and 40, so winners must follow votes and not position.
    const Case cases[] = {
        {{{50, 0}, {40, 2}}, {1, 1}, {1, 1}, 2, true},
        {{{50, 0}, {40, 2}, {30, 0}}, {1, 1, 1}, {0, 0, 0}, 0, false},
        {{{20, 0}, {50, 2}, {30, 0}, {40, 5}}, {0, 1, 1, 1}, {0, 0, 0, 0}, 0, false},
    };
    for (const Case& c : cases) {
        AllocElection e;
        e.district(4, 3, c.candidates);
        AllocSession s(e, 0);
        run_allocation_method(*s.dlg, 0);
        std::vector<int> elected, score;
        for (const CandidateRecord& rec : s.ed().candidate_list) {
            elected.push_back(rec.elected[0]);
            score.push_back(rec.score[0]);
        }
        // The candidate count differs in each case (2, 3 and 4), so it is enough to name the
        // failing one.
        const size_t n = c.candidates.size();
        EXPECT_EQ(elected, c.elected) << n;
        EXPECT_EQ(score, c.score) << n;
        const StatsRecord& st = s.ed().district_stats[4][0];
        EXPECT_EQ(st.tally_total[0], c.district_total) << n;
        EXPECT_EQ(st.elected[0], std::min<int>(3, static_cast<int>(n))) << n;
        EXPECT_EQ(st.candidates, static_cast<int>(n)) << n;
        // Two winners for three seats is reported.
        EXPECT_EQ(has_text_starting(s.texts(), "EditCAN=NG:(Scn,GST.Scn)=(2,3)@Sta=0"), c.count_alarm) << n;
        EXPECT_EQ(s.texts().back(), "Step0終了") << n;
    }
}

// Seats 2 + 3 give 5. Votes are 50 + 40 + 30 = 120 in the first district and 70 + 60 + 10 + 5 =
// 145 in the second, 265 together.
TEST(ActualWinners, RecomputesTheTotalsFromTheWorkingTables)
{
    AllocElection e;
    e.district(0, 2, {{50, 0}, {40, 2}, {30, 0}}).district(5, 3, {{70, 1}, {60, 0}, {10, 10}, {5, 2}});
    AllocSession s(e, 0, true);
    // Wrong totals are planted after the session is set up, so the checks below pass only if the
    // run itself overwrites them.
    s.ed().total_seats[1] = 999;
    s.ed().total_votes[1] = 1;
    run_allocation_method(*s.dlg, 0);
    EXPECT_EQ(s.ed().total_seats[1], 5);
    EXPECT_EQ(s.ed().total_votes[1], 265);
    EXPECT_EQ(s.ed().district_stats[5][0].votes, 145);
    EXPECT_TRUE(s.texts().empty()); // fast mode, all seats filled
    // Party records: members and seats.
    EXPECT_EQ(s.ed().party_stats[0].elected[0], 2);
    // Party 0 wins with 50 in one district and 60 in the other; its losing 30 is not counted.
    EXPECT_EQ(s.ed().party_stats[0].elected_votes[0], 110);
    EXPECT_EQ(s.ed().party_stats[1].elected[0], 1);
    EXPECT_EQ(s.ed().party_stats[10].elected[0], 1);
}

// The winner has an odd 101 votes, so the halving shows its rounding: 101 / 2 gives 50. The ratio
// acts as a switch here, since 0.5 and 1.0 give the same result and only 0.0 leaves the votes
// whole.
TEST(ResultCounts, BordaPointsAreHalvedInElectedVotes)
{
    const struct
    {
        double borda_r;
        int32_t elected_votes;
    } cases[] = {{0.0, 101}, {0.5, 50}, {1.0, 50}};
    for (const auto& c : cases) {
        AllocElection e;
        e.district(0, 1, {{101, 2}, {60, 0}});
        AllocSession s(e, 0, true);
        s.ed().borda_r = c.borda_r;
        run_allocation_method(*s.dlg, 0);
        EXPECT_EQ(s.ed().district_stats[0][0].elected_votes[0], c.elected_votes) << c.borda_r;
        EXPECT_EQ(s.ed().party_stats[2].elected_votes[0], c.elected_votes) << c.borda_r;
        // Party 0's only candidate loses with 60 votes, so nothing may be added to its elected
        // votes.
        EXPECT_EQ(s.ed().party_stats[0].elected_votes[0], 0) << c.borda_r;
    }
}

// Two districts of 2 seats: every method fills all 4 seats.
AllocElection four_seats()
{
    AllocElection e;
    e.district(0, 2, {{40, 0}, {30, 2}, {20, 0}}).district(1, 2, {{35, 0}, {25, 2}, {10, 5}});
    return e;
}

// Party 0 has 95 of 160 votes and party 2 has 55, so 4 seats give quotas of 2.375 and 1.375. Their
// remainders tie at 0.375, which is why the last seat needs the rule of the lower number.
TEST(PartyPriority, MessagesInOrderWithFastModeOff)
{
    AllocSession s(four_seats(), 2);
    run_allocation_method(*s.dlg, 2);
    // An assertion that ends the test is needed here because the next line indexes the first box.
    ASSERT_FALSE(s.win.boxes.empty());
    EXPECT_EQ(s.win.boxes[0].kind, ScriptedWindow::BoxKind::YesNo);
    // The party engine's logs belong to the chosen method 2; the district
    // engine's do not show.
    EXPECT_EQ(s.texts(), (std::vector<std::string>{
                             "政党100%'Step2)での集計をします。OK?(y/n)",
                             "Step0終了",
                             "Step1終了",
                             "Pty1-1,adn=1,Scn=4",
                             "Pty1-2,(Rpc,nov,mov,Tov)(0,0,0,0)",
                             "WST=4,Ck(4)=Nov(0)+Nok(4)+Tov(0)",
                             "Step2終了,tcn=4",
                         }));
    for (int m = 0; m < 3; ++m)
        EXPECT_EQ(s.elected_count(m), 4) << m;
    // Party 0 takes 3 seats (2.375 + the remainder seat by the lower number).
    EXPECT_EQ(s.seats_by_party(2), (std::vector<int>{3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    // By district the winners are 40 and 30, then 35 and 25: two seats for each party, unlike the
    // party result above.
    EXPECT_EQ(s.seats_by_party(1), (std::vector<int>{2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(DistrictPriority, AnsweringNoComputesNothing)
{
    // No answer is queued for the first run, and it computes as if the question had been answered
    // with yes. Its results are the baseline for the second run.
    AllocSession s(four_seats(), 1);
    run_allocation_method(*s.dlg, 1);
    ASSERT_EQ(s.texts().front(), "選挙区100%(Step1)までの集計をします。OK?(y/n)");
    // This has to be a copy: a reference would follow the second run and the comparison could
    // never fail.
    const std::vector<CandidateRecord> before = s.ed().candidate_list;
    const int32_t district_elected = s.ed().district_stats[0][0].elected[1];

    // Data that would change every result, then "No".
    for (int c = 0; c < 3; ++c)
        s.ed().work_candidates[0][0][c].votes = 1000 * (c + 1);
    // Method 0 recomputes this total at the start of a run, so 77 surviving shows that not even
    // that step was taken.
    s.ed().total_seats[1] = 77;
    // Drops the boxes of the first run, so that the count of one below covers the second run
    // alone.
    s.win.clear_boxes();
    s.win.queue_answer(false);
    run_allocation_method(*s.dlg, 1);

    ASSERT_EQ(s.win.boxes.size(), 1u);
    EXPECT_EQ(s.win.boxes[0].kind, ScriptedWindow::BoxKind::YesNo);
    EXPECT_EQ(s.ed().total_seats[1], 77);
    EXPECT_EQ(s.ed().district_stats[0][0].elected[1], district_elected);
    for (size_t g = 0; g < before.size(); ++g) {
        for (int m = 0; m < 2; ++m) {
            EXPECT_EQ(s.ed().candidate_list[g].elected[m], before[g].elected[m]);
            EXPECT_EQ(s.ed().candidate_list[g].score[m], before[g].score[m]);
        }
    }
}

// Six districts of 3 seats, five parties and independents.
AllocElection eighteen_seats()
{
    AllocElection e;
    // Naming the same prefecture again adds a further district to it, so prefectures 0 and 2 have
    // two districts each.
    e.district(0, 3, {{900, 0}, {700, 2}, {500, 0}, {300, 5}, {200, 10}})
        .district(0, 3, {{800, 2}, {750, 0}, {400, 1}, {350, 0}, {100, 5}})
        .district(1, 3, {{1200, 0}, {600, 10}, {550, 2}, {150, 5}})
        .district(2, 3, {{650, 1}, {640, 0}, {600, 2}, {300, 0}, {120, 5}, {80, 10}})
        .district(2, 3, {{500, 0}, {480, 2}, {470, 0}, {460, 3}, {90, 5}})
        .district(3, 3, {{1000, 2}, {520, 0}, {510, 3}, {200, 1}, {60, 5}});
    return e;
}

TEST(PartyThenDistrict, FastModeShowsOnlyTheConfirmationAndTheEnd)
{
    AllocSession s(eighteen_seats(), 5, true);
    // Half of the 18 seats go to the first step, which leaves 9 for the second.
    s.ed().initial_seats = 9;
    run_allocation_method(*s.dlg, 5);
    EXPECT_EQ(s.texts(), (std::vector<std::string>{"政党(指定%)→選挙区ベースまでの集計をします。OK?(y/n)",
                                                   "全て完了しました"}));
    EXPECT_EQ(s.win.boxes[0].kind, ScriptedWindow::BoxKind::YesNo);
    for (int m = 0; m < kSlots; ++m)
        EXPECT_EQ(s.elected_count(m), 18) << m;
}

TEST(PartyThenDistrict, AnsweringNoComputesNothing)
{
    // Nothing has run in this session yet, so a count of zero in each slot means that the refusal
    // came before any computing.
    AllocSession s(eighteen_seats(), 5, true);
    s.win.queue_answer(false);
    run_allocation_method(*s.dlg, 5);
    EXPECT_EQ(s.win.boxes.size(), 1u);
    for (int m = 0; m < kSlots; ++m)
        EXPECT_EQ(s.elected_count(m), 0) << m;
}

TEST(OneSidedMethods, StepLogsWithFastModeOff)
{
    AllocSession s(eighteen_seats(), 4);
    s.ed().initial_seats = 9;
    run_allocation_method(*s.dlg, 4);
    const std::vector<std::string> texts = s.texts();
    EXPECT_EQ(texts.front(), "選挙区(指定%)→政党ベースまでの集計をします。OK?(y/n)");
    ASSERT_GE(texts.size(), 3u);
    // Method 4 logs last, after the methods it builds on: first the district step with 9 of 9
    // seats, then the party step with the other 9.
    EXPECT_EQ(texts[texts.size() - 2], "4:選挙区→政党：選挙区当選分/割当定員=9/9");
    EXPECT_EQ(texts.back(), "4:選挙区→政党：政党当選分=9,割当定員=9,sd=0");
    EXPECT_TRUE(has_text_starting(texts, "Step2終了,tcn=18"));
    // Only the start is compared, because the number after the slash is the trial seat count that
    // the search happened to end on.
    EXPECT_TRUE(has_text_starting(texts, "2:集計最終結果,共通当選/仮定数=18/"));
    EXPECT_FALSE(has_text_starting(texts, "EditCAN=NG"));
}

TEST(MethodsOnInvalidType, DoNothing)
{
    for (int ty : {-1, 0}) {
        AllocSession s(four_seats(), 5);
        s.ed().TY = ty;
        for (int m = 0; m < kSlots; ++m)
            run_allocation_method(*s.dlg, m);
        // No box at all means the type is checked before the confirmation question is asked.
        EXPECT_TRUE(s.win.boxes.empty()) << ty;
        EXPECT_EQ(s.elected_count(0), 0) << ty;
    }
}

} // namespace
} // namespace quorix::test

namespace quorix::test {
namespace {

TEST(MethodsOnMalformedTables, ReadOnlyWhatExistsAndFinish)
{
    AllocSession s(eighteen_seats(), 5, true);
    ElectionData& ed = s.ed();
    ed.work_districts[0][0].candidates = 40;         // more than the table holds
    ed.work_candidates[0][1][2].global_index = 9999; // names no record
    ed.work_candidates[1][0][3].global_index = -5;
    ed.work_candidates[2][0][1].party = 42; // no such party
    ed.work_candidates[2][1][0].votes = -300;
    ed.district_count[1][3] = 30;         // more than its records
    ed.candidate_list[5].prefecture = 99; // a place outside the tables
    ed.Fdn = 2778;                        // 500 of the 18 seats, far above 100 %: refused
    run_allocation_method(*s.dlg, 5);
    EXPECT_EQ(s.texts().back(), kInitialShareRefused);
    // The test repairs none of the broken entries between the runs, so this second run has to get
    // through the same tables to its closing message.
    ed.Fdn = 100; // every seat filled by the first step
    run_allocation_method(*s.dlg, 5);
    EXPECT_EQ(s.texts().back(), "全て完了しました");
}

} // namespace
} // namespace quorix::test
