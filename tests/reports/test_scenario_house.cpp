// The House tables of the scenario analyses, on fixtures worked by hand, and
// the series summary read back for its chart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/scenario_house.h"
#include "reports/scenario_tables.h"

namespace quorix {
namespace {

TEST(SeatVoteHouse, OneRowPerSwingAndSlot)
{
    SeatVoteTable house;
    house.slot_names = {"0:単純集計", "1:野党協力集計"};
    // One run at swing 0: its ruling seats and House sizes are parallel lists, one entry per slot,
    // so it gives two rows.
    house.sweep.push_back(SeatVoteRun{0, 39.8036, {215, 233}, {465, 465}});
    // 215 of 465 is 46.2366 percent. The majority is 465 / 2 + 1 = 233, so slot 0 misses it and
    // slot 1, with exactly 233, holds it.
    EXPECT_EQ(
        seat_vote_house_csv_text(house, "並立制"),
        "swing,vote_share,slot,slot_name,system,ruling_seats,house_seats,seat_share,majority,holds_majority\n"
        "0,39.8036,0,0:単純集計,並立制,215,465,46.2366,233,0\n"
        "0,39.8036,1,1:野党協力集計,並立制,233,465,50.1075,233,1\n");
}

TEST(SeatVoteSeriesTable, IsReadWithItsGaps)
{
    // The 2024 row leaves bias and house_bias empty, and the record line in front has to be
    // skipped before the header is recognised.
    const std::string text = "# election: 2021-2024年小選挙区直接\n"
                             "year,type,slot,slot_name,bias,responsiveness,house_bias,house_responsiveness\n"
                             "2021,0,0,0:単純集計,13.4138,1.9452,10.1933,1.8684\n"
                             "2024,0,0,0:単純集計,,1.6309,,1.4641\n";
    EXPECT_EQ(scenario_table_kind(text), ScenarioTable::SeatVoteSeries);
    SeatVoteSeries series;
    std::string error;
    ASSERT_TRUE(read_seat_vote_series_table(text, series, error)) << error;
    ASSERT_EQ(series.by_slot.size(), 1u);
    ASSERT_EQ(series.by_slot[0].size(), 2u);
    EXPECT_EQ(series.slot_names, std::vector<std::string>{"0:単純集計"});
    EXPECT_EQ(series.by_slot[0][0].year, 2021);
    EXPECT_EQ(series.by_slot[0][0].bias, 13.4138);
    EXPECT_EQ(series.by_slot[0][0].house_responsiveness, 1.8684);
    EXPECT_EQ(series.by_slot[0][1].year, 2024);
    // An empty cell gives no value, yet the row is kept and its other figures are read.
    EXPECT_FALSE(series.by_slot[0][1].bias);
    EXPECT_EQ(series.by_slot[0][1].responsiveness, 1.6309);
    ASSERT_FALSE(series.run.empty());
    EXPECT_EQ(series.run.front().second, "2021-2024年小選挙区直接");

    EXPECT_FALSE(read_seat_vote_series_table("year,type,slot,slot_name,bias,responsiveness,house_bias,house_"
                                             "responsiveness\n2021,0,0,x,abc,1,1,1\n",
                                             series, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

} // namespace
} // namespace quorix
