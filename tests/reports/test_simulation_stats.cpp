// Statistics of simulated seats: the percentiles by linear interpolation, the
// ruling bloc's majority (more than half, odd and even totals), and the tidy
// table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/simulation_stats.h"
#include "support/test_support.h"

namespace quorix {
namespace {

struct StatsCase
{
    std::vector<int32_t> sample;
    SeatStats expected;
};

TEST(SeatStats, MeanMedianAndPercentilesOfKnownSamples)
{
    const StatsCase cases[] = {
        // h = 9 * 0.05 = 0.45 and 9 * 0.95 = 8.55.
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {5.5, 5.5, 1.45, 9.55}},
        // Unsorted; h = 0.1 and 1.9.
        {{3, 1, 2}, {2.0, 2.0, 1.1, 2.9}},
        {{7}, {7.0, 7.0, 7.0, 7.0}},
        {{4, 4, 4, 4}, {4.0, 4.0, 4.0, 4.0}},
        // A skewed sample: the mean moves, the median does not.
        {{0, 0, 0, 0, 100}, {20.0, 0.0, 0.0, 80.0}},
        {{}, {0.0, 0.0, 0.0, 0.0}},
    };
    for (const StatsCase& c : cases) {
        const SeatStats s = seat_stats(c.sample);
        const std::string label = testing::PrintToString(c.sample);
        EXPECT_NEAR(s.mean, c.expected.mean, 1e-12) << label;
        EXPECT_NEAR(s.median, c.expected.median, 1e-12) << label;
        EXPECT_NEAR(s.p5, c.expected.p5, 1e-12) << label;
        EXPECT_NEAR(s.p95, c.expected.p95, 1e-12) << label;
    }
    const std::vector<int32_t> sorted = {10, 20, 30};
    EXPECT_EQ(percentile_of_sorted(sorted, 0.0), 10.0);
    EXPECT_EQ(percentile_of_sorted(sorted, 1.0), 30.0);
    EXPECT_EQ(percentile_of_sorted(sorted, 0.25), 15.0);
}

DrawSeats draw_of(std::vector<std::vector<int32_t>> slots, std::vector<int32_t> totals)
{
    DrawSeats draw;
    for (size_t s = 0; s < slots.size(); ++s) {
        for (size_t p = 0; p < slots[s].size(); ++p)
            draw.seats[s][p] = slots[s][p];
        draw.total[s] = totals[s];
    }
    return draw;
}

// Two slots, four draws, the ruling bloc parties 0 and 1. Slot 0 fills 5
// seats (a majority is 3), slot 1 fills 4 (a majority is 3; 2 is only half).
std::vector<DrawSeats> four_draws()
{
    return {
        draw_of({{2, 1, 2}, {1, 1, 2}}, {5, 4}), // slot 0: 3 of 5, majority; slot 1: 2 of 4, none
        draw_of({{1, 1, 3}, {2, 1, 1}}, {5, 4}), // 2 of 5; 3 of 4
        draw_of({{3, 1, 1}, {3, 0, 1}}, {5, 4}), // 4 of 5; 3 of 4
        draw_of({{0, 2, 3}, {1, 0, 3}}, {5, 4}), // 2 of 5; 1 of 4
    };
}

TEST(SimulationStats, PerPartyStatisticsAndTheMajorityProbability)
{
    const std::vector<DrawSeats> draws = four_draws();
    const SimulationStats stats = simulation_stats(draws, 2, party_set_of(std::vector<int32_t>{0, 1}));
    EXPECT_EQ(stats.draws, 4u);
    ASSERT_EQ(stats.slots.size(), 2u);
    EXPECT_DOUBLE_EQ(stats.slots[0].majority_probability, 0.5);
    EXPECT_DOUBLE_EQ(stats.slots[1].majority_probability, 0.5);
    // Party 0 under slot 0: 2, 1, 3, 0 -> sorted 0 1 2 3.
    EXPECT_DOUBLE_EQ(stats.slots[0].party[0].mean, 1.5);
    EXPECT_DOUBLE_EQ(stats.slots[0].party[0].median, 1.5);
    EXPECT_NEAR(stats.slots[0].party[0].p5, 0.15, 1e-12);
    EXPECT_NEAR(stats.slots[0].party[0].p95, 2.85, 1e-12);
    // The bloc under slot 0: 3, 2, 4, 2.
    EXPECT_DOUBLE_EQ(stats.slots[0].bloc.mean, 2.75);
    EXPECT_DOUBLE_EQ(stats.slots[0].bloc.median, 2.5);
    // A party that never wins.
    EXPECT_EQ(stats.slots[1].party[10].mean, 0.0);

    // Another bloc, another probability: party 2 alone under slot 1 has 2, 1, 1, 3.
    const SimulationStats other = simulation_stats(draws, 2, party_set_of(std::vector<int32_t>{2}));
    EXPECT_DOUBLE_EQ(other.slots[1].majority_probability, 0.25);
    // No more slots than a draw holds.
    EXPECT_EQ(simulation_stats(draws, 99, PartySet{}).slots.size(), kSimulationSlots);
    EXPECT_EQ(simulation_stats({}, 2, PartySet{}).slots[0].majority_probability, 0.0);
}

TEST(SimulationStats, TidyTableWithOneBlocRowPerSlot)
{
    const std::vector<DrawSeats> draws = four_draws();
    const SimulationStats stats = simulation_stats(draws, 1, party_set_of(std::vector<int32_t>{0, 1}));
    const std::vector<std::string> slots = {"当選順位"};
    const std::vector<std::string> parties = {"自民", "公明", "民主"};
    const std::string text = simulation_csv_text(stats, slots, parties);
    std::string expected = "slot,slot_name,party_code,party,mean,median,p5,p95,majority_probability\n"
                           "0,当選順位,0,自民,1.50,1.50,0.15,2.85,\n"
                           "0,当選順位,1,公明,1.25,1.00,1.00,1.85,\n"
                           "0,当選順位,2,民主,2.25,2.50,1.15,3.00,\n";
    for (int p = 3; p < 11; ++p)
        expected += "0,当選順位," + std::to_string(p) + ",,0.00,0.00,0.00,0.00,\n";
    expected += "0,当選順位,,ruling_bloc,2.75,2.50,2.00,3.85,0.5000\n";
    EXPECT_EQ(text, expected);

    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(write_simulation_csv(stats, slots, parties, dir.file("sim.csv"), false, error)) << error;
    EXPECT_EQ(test::read_bytes(dir.file("sim.csv")), text);
    ASSERT_TRUE(write_simulation_csv(stats, slots, parties, dir.file("sim932.csv"), true, error)) << error;
    const std::string bytes = test::read_bytes(dir.file("sim932.csv"));
    EXPECT_EQ(bytes.find("\r\n"), bytes.find('\n') - 1);
    EXPECT_EQ(bytes.find("当選順位"), std::string::npos); // not UTF-8 any more
}

} // namespace
} // namespace quorix
