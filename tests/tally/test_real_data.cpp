// The three election types on the shipped source tables of 2014 and 1993.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tally/single_member.h"
#include "tally_fixture.h"

namespace quorix {
namespace {

using test::choose_type;
using test::press_command;

class ShippedTables : public ::testing::Test
{
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test runs on tables that are
    // absent or did not open.
    void SetUp() override
    {
        ASSERT_TRUE(test::require_shipped_tables());
        ASSERT_EQ(s.open(test::shipped_tables_dir()), 0);
        // The tests compare the whole message list, so it has to be empty before their first
        // command.
        s.win.clear_boxes();
    }

    test::Session s;
};

TEST_F(ShippedTables, PlainTallyElectsTheActualWinners)
{
    choose_type(s, 0, "2.5");
    // The last number is the highest tally type to run, so 0 runs the plain tally alone.
    press_command(s, 1, 0);
    EXPECT_EQ(s.win.message_texts(), (std::vector<std::string>{"指定しました", "集計は終了しました"}));
    const ElectionData& ed = s.ed();
    //                      自民 公明 民主 維新 次世 共産 生活 社民 改革 諸派 無所
    const int32_t seats[] = {222, 9, 38, 11, 2, 1, 2, 1, 0, 0, 9};
    for (int p = 0; p < kParties; ++p)
        EXPECT_EQ(ed.party_stats[p].elected[0], seats[p]) << profile_2014().party_display_name(p);
    // A district's elected slot is not a seat count: 0 is a valid winner, and a district that
    // nobody won holds kNoWinner instead.
    for (int k = 0; k < kPrefectures; ++k)
        for (int d = 0; d < profile_2014().districts[static_cast<size_t>(k)]; ++d)
            EXPECT_EQ(ed.district_stats[k][d].elected[0], 0) << k << " " << d;
}

TEST_F(ShippedTables, EveryTallyTypeFillsEverySeat)
{
    choose_type(s, 0, "2.5");
    press_command(s, 1, 4);
    const ElectionData& ed = s.ed();
    // Each type hands out the same 295 seats, so a district left without a winner or counted twice
    // under one type shows up with that type's number.
    for (int t = 0; t < kTallyTypes; ++t) {
        int32_t seats = 0;
        for (const StatsRecord& party : ed.party_stats)
            seats += party.elected[t];
        EXPECT_EQ(seats, 295) << t;
    }
    EXPECT_EQ(ed.candidate_list.size(), static_cast<size_t>(ed.total_candidates[0]));
}

TEST_F(ShippedTables, MergingGivesOneHundredDistrictsWithoutCheckMessages)
{
    // The expected districts, seats and largest candidate count are the same for the three cv
    // values.
    for (const char* cv : {"1", "0", "-1"}) {
        s.win.clear_boxes();
        choose_type(s, 1, "2.5", cv);
        EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{"中選挙区を作成しました"}) << cv;
        const ElectionData& ed = s.ed();
        EXPECT_EQ(ed.total_districts[1], 100);
        EXPECT_EQ(ed.total_seats[1], 295);
        std::map<int, int> by_seats;
        int most_candidates = 0;
        for (int k = 0; k < kPrefectures; ++k) {
            for (int d = 0; d < ed.district_count[1][k]; ++d) {
                ++by_seats[ed.work_districts[k][d].seats];
                most_candidates = std::max(most_candidates, ed.work_districts[k][d].candidates_before);
            }
        }
        // Seats per district mapped to the number of such districts: 18 + 69 + 13 = 100 districts,
        // and 18*2 + 69*3 + 13*4 = 295 seats.
        EXPECT_EQ(by_seats, (std::map<int, int>{{2, 18}, {3, 69}, {4, 13}}));
        EXPECT_EQ(most_candidates, 15);
        EXPECT_EQ(ed.candidate_list.size(), static_cast<size_t>(ed.total_candidates[1]));
    }
    // Without the transform and consolidation the working votes are the loaded votes.
    s.win.clear_boxes();
    choose_type(s, 1, "0", "-1");
    EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{"中選挙区を作成しました"});
    // Index 0 still holds the single-member totals after the merge has filled index 1, so one
    // set-up gives both sides of the comparison.
    EXPECT_EQ(s.ed().total_candidates[1], s.ed().total_candidates[0]);
    EXPECT_EQ(s.ed().total_votes[1], s.ed().total_votes[0]);
}

TEST_F(ShippedTables, The1993DistrictsGive511Seats)
{
    choose_type(s, 2, "0", "-1");
    EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{"初期設定をしました"});
    const ElectionData& ed = s.ed();
    EXPECT_EQ(ed.total_districts[2], 129);
    EXPECT_EQ(ed.total_seats[2], 511);
    EXPECT_EQ(ed.candidate_list.size(), static_cast<size_t>(ed.total_candidates[2]));
}

TEST_F(ShippedTables, RestartFromTheTableMenuForgetsTheElectionType)
{
    choose_type(s, 0, "2.5");
    press_command(s, 3, 4);
    EXPECT_EQ(s.ed().TY, -1);
    s.win.clear_boxes();
    press_command(s, 1, 4);
    EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{"集計タイプが未設定です"});
}

} // namespace
} // namespace quorix
