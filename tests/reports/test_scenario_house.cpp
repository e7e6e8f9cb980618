// The House tables of the scenario analyses, on fixtures worked by hand, and
// the series summary read back for its chart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/scenario_house.h"
#include "reports/scenario_tables.h"

namespace quorix {
namespace {

// Four draws, two slots. Slot 0: a House of 465 (majority 233, two thirds
// 310), the ruling bloc with 230, 233, 240 and 310. Slot 1: 併用制's House of
// 470 or 480 seats (majority 236 or 241), the bloc with 236 or 240.
std::vector<DrawHouse> four_draws()
{
    const int32_t ruling0[] = {230, 233, 240, 310};
    const int32_t size1[] = {470, 480, 470, 480};
    const int32_t ruling1[] = {236, 240, 236, 240};
    std::vector<DrawHouse> draws(4);
    for (size_t d = 0; d < draws.size(); ++d) {
        // The bloc's seats come first, then the size of the House they are counted in.
        draws[d].slots[0] = HouseSeats{ruling0[d], 465};
        draws[d].slots[1] = HouseSeats{ruling1[d], size1[d]};
    }
    return draws;
}

TEST(SimulationHouse, StatisticsOfTheRulingBlocsHouseSeats)
{
    // The second argument is the number of slots to summarise, here both that four_draws fills.
    const std::vector<SlotHouseStats> stats = simulation_house_stats(four_draws(), 2);
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_DOUBLE_EQ(stats[0].house_seats, 465.0);
    EXPECT_DOUBLE_EQ(stats[0].ruling.mean, 253.25);  // 1013 / 4
    EXPECT_DOUBLE_EQ(stats[0].ruling.median, 236.5); // (233 + 240) / 2
    // Percentiles interpolate between the sorted draws at position p x (n - 1). For p5 that is
    // 0.05 x 3 = 0.15, between 230 and 233; for p95 it is 2.85, between 240 and 310.
    EXPECT_DOUBLE_EQ(stats[0].ruling.p5, 230.45);    // 230 + 0.15 x 3
    EXPECT_DOUBLE_EQ(stats[0].ruling.p95, 299.5);    // 240 + 0.85 x 70
    // Three of the four draws reach the majority of 233, and the draw with exactly 233 counts.
    EXPECT_DOUBLE_EQ(stats[0].majority_probability, 0.75);
    // Only the draw with 310 counts: 310 is exactly two thirds of 465, so reaching the limit is
    // enough.
    EXPECT_DOUBLE_EQ(stats[0].two_thirds_probability, 0.25);
    // Each draw's majority is of its own House: 236 of 470 holds, 240 of 480 does not.
    EXPECT_DOUBLE_EQ(stats[1].house_seats, 475.0);
    // Two of the four draws hold. Judging by the average House of 475, with its majority of 238,
    // would give the same 0.5 here, but from a different rule.
    EXPECT_DOUBLE_EQ(stats[1].majority_probability, 0.5);
    EXPECT_DOUBLE_EQ(stats[1].two_thirds_probability, 0.0);

    const std::vector<std::string> names = {"0:単純集計", "1:選挙区優先"};
    // Seats are written with two decimals and probabilities with four. In slot 1 the sorted draws
    // are 236, 236, 240, 240, so the mean and the median are both 238.
    EXPECT_EQ(
        simulation_house_csv_text(stats, names, "併用制"),
        "slot,slot_name,system,house_seats,mean,median,p5,p95,majority_probability,two_thirds_probability\n"
        "0,0:単純集計,併用制,465.00,253.25,236.50,230.45,299.50,0.7500,0.2500\n"
        "1,1:選挙区優先,併用制,475.00,238.00,238.00,236.00,240.00,0.5000,0.0000\n");
}

TEST(SeatVoteHouse, OneRowPerSwingAndSlot)
{
    SeatVoteTable house;
    house.slot_names = {"0:単純集計", "1:野党協力集計"};
    // One run at swing 0 with a vote share of 39.8036, then the bloc's seats and the House size,
    // each listed per slot. Its two slots become two rows.
    house.sweep.push_back(SeatVoteRun{0, 39.8036, {215, 233}, {465, 465}});
    // The share is 100 x 215 / 465 = 46.2366 and the majority 465 / 2 rounded down plus one, 233.
    // Slot 0 falls short with 215; slot 1 has exactly 233 and holds it.
    EXPECT_EQ(
        seat_vote_house_csv_text(house, "並立制"),
        "swing,vote_share,slot,slot_name,system,ruling_seats,house_seats,seat_share,majority,holds_majority\n"
        "0,39.8036,0,0:単純集計,並立制,215,465,46.2366,233,0\n"
        "0,39.8036,1,1:野党協力集計,並立制,233,465,50.1075,233,1\n");
}

TEST(SeatVoteSeriesTable, IsReadWithItsGaps)
{
    // The 2024 row leaves both bias cells empty but keeps both responsiveness cells.
    const std::string text = "# election: 2021-2024年小選挙区直接\n"
                             "year,type,slot,slot_name,bias,responsiveness,house_bias,house_responsiveness\n"
                             "2021,0,0,0:単純集計,13.4138,1.9452,10.1933,1.8684\n"
                             "2024,0,0,0:単純集計,,1.6309,,1.4641\n";
    EXPECT_EQ(scenario_table_kind(text), ScenarioTable::SeatVoteSeries);
    SeatVoteSeries series;
    std::string error;
    ASSERT_TRUE(read_seat_vote_series_table(text, series, error)) << error;
    // Grouped first by slot, then by year: one slot with two points, in the order of the rows.
    ASSERT_EQ(series.by_slot.size(), 1u);
    ASSERT_EQ(series.by_slot[0].size(), 2u);
    EXPECT_EQ(series.slot_names, std::vector<std::string>{"0:単純集計"});
    EXPECT_EQ(series.by_slot[0][0].year, 2021);
    EXPECT_EQ(series.by_slot[0][0].bias, 13.4138);
    EXPECT_EQ(series.by_slot[0][0].house_responsiveness, 1.8684);
    EXPECT_EQ(series.by_slot[0][1].year, 2024);
    // An empty cell is a gap, not an error, and the next cell of the same row is still read.
    EXPECT_FALSE(series.by_slot[0][1].bias);
    EXPECT_EQ(series.by_slot[0][1].responsiveness, 1.6309);
    ASSERT_FALSE(series.run.empty());
    // The first comment line comes back as the first field of the run, here with its value.
    EXPECT_EQ(series.run.front().second, "2021-2024年小選挙区直接");

    EXPECT_FALSE(read_seat_vote_series_table("year,type,slot,slot_name,bias,responsiveness,house_bias,house_"
                                             "responsiveness\n2021,0,0,x,abc,1,1,1\n",
                                             series, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

} // namespace
} // namespace quorix
