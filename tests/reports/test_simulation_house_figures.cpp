// The House over a simulation's draws with its four marks, on draws worked
// by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/simulation_house_figures.h"

namespace quorix {
namespace {

TEST(HouseMarks, SeatsOfEachMarkScaleWithTheHouse)
{
    struct Case
    {
        int32_t house;
        int32_t majority, stable, absolute_stable, two_thirds;
    };
    // Majority is half rounded down plus one, and two thirds is rounded up: 475 gives 238 and 317.
    // The two middle marks agree with 244 and 261 of 465 scaled to the House and rounded to the
    // nearest seat: for 475, 249.2 gives 249 and 266.6 gives 267.
    const Case cases[] = {
        {465, 233, 244, 261, 310}, {475, 238, 249, 267, 317}, {480, 241, 252, 269, 320},
        {500, 251, 262, 281, 334}, {511, 256, 268, 287, 341}, {1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.house);
        EXPECT_EQ(house_mark_seats(HouseMark::Majority, c.house), c.majority);
        EXPECT_EQ(house_mark_seats(HouseMark::StableMajority, c.house), c.stable);
        EXPECT_EQ(house_mark_seats(HouseMark::AbsoluteStableMajority, c.house), c.absolute_stable);
        EXPECT_EQ(house_mark_seats(HouseMark::TwoThirds, c.house), c.two_thirds);
    }
    // An empty House is a case of its own: half plus one would give 1, but every mark is expected
    // to be 0.
    for (const HouseMark mark : kHouseMarks)
        EXPECT_EQ(house_mark_seats(mark, 0), 0);
    EXPECT_STREQ(house_mark_name(HouseMark::AbsoluteStableMajority), "絶対安定多数");
}

// Five draws of a House of 465 and one slot, the government at each mark's
// edge: 232 (below the majority), 243, 260, 309 and 310.
TEST(SimulationHouseFigures, HowOftenEachMarkIsReached)
{
    // Reaching a mark means having at least its seats. 243, 260 and 309 each fall one short of the
    // next mark (244, 261, 310), so the counts drop by one draw per mark: 4, 3, 2 and 1 of 5.
    const int32_t ruling[] = {232, 243, 260, 309, 310};
    std::vector<DrawHouse> draws(5);
    for (size_t d = 0; d < draws.size(); ++d)
        draws[d].slots[0] = HouseSeats{ruling[d], 465};
    const std::vector<SimulationHouseSlot> figures = simulation_house_figures(draws, 1);
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_DOUBLE_EQ(figures[0].house_seats, 465.0);
    // The five draws add up to 1354, and 1354 / 5 = 270.8.
    EXPECT_DOUBLE_EQ(figures[0].ruling.mean, 270.8);
    EXPECT_DOUBLE_EQ(figures[0].ruling.median, 260.0);
    EXPECT_DOUBLE_EQ(figures[0].probability(HouseMark::Majority), 0.8);
    EXPECT_DOUBLE_EQ(figures[0].probability(HouseMark::StableMajority), 0.6);
    EXPECT_DOUBLE_EQ(figures[0].probability(HouseMark::AbsoluteStableMajority), 0.4);
    EXPECT_DOUBLE_EQ(figures[0].probability(HouseMark::TwoThirds), 0.2);

    const std::vector<std::string> names = {"0:単純集計"};
    // The percentiles interpolate between sorted draws: p5 is 232 + 0.2 x 11 = 234.2 and p95 is
    // 309 + 0.8 x 1 = 309.8. The two thirds column stands before the two stable ones, so the
    // probabilities read 0.8, 0.2, 0.6, 0.4 rather than falling steadily.
    EXPECT_EQ(
        simulation_house_figures_csv_text(figures, names, "並立制"),
        "slot,slot_name,system,house_seats,mean,median,p5,p95,majority_probability,two_thirds_probability,"
        "stable_majority_probability,absolute_stable_majority_probability\n"
        "0,0:単純集計,並立制,465.00,270.80,260.00,234.20,309.80,0.8000,0.2000,0.6000,0.4000\n");
}

// Four draws, two slots. Slot 0: a House of 465 (majority 233, two thirds
// 310), the government with 230, 233, 240 and 310. Slot 1: 併用制's House of
// 470 or 480 seats (majority 236 or 241), the government with 236 or 240.
std::vector<DrawHouse> four_draws()
{
    const int32_t ruling0[] = {230, 233, 240, 310};
    const int32_t size1[] = {470, 480, 470, 480};
    const int32_t ruling1[] = {236, 240, 236, 240};
    std::vector<DrawHouse> draws(4);
    for (size_t d = 0; d < draws.size(); ++d) {
        draws[d].slots[0] = HouseSeats{ruling0[d], 465};
        draws[d].slots[1] = HouseSeats{ruling1[d], size1[d]};
    }
    return draws;
}

TEST(SimulationHouseFigures, StatisticsOfTheGovernmentsHouseSeats)
{
    const std::vector<SimulationHouseSlot> figures = simulation_house_figures(four_draws(), 2);
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_DOUBLE_EQ(figures[0].house_seats, 465.0);
    EXPECT_DOUBLE_EQ(figures[0].ruling.mean, 253.25);  // 1013 / 4
    EXPECT_DOUBLE_EQ(figures[0].ruling.median, 236.5); // (233 + 240) / 2
    EXPECT_DOUBLE_EQ(figures[0].ruling.p5, 230.45);    // 230 + 0.15 x 3
    EXPECT_DOUBLE_EQ(figures[0].ruling.p95, 299.5);    // 240 + 0.85 x 70
    // 233 counts as a majority, so three of the four draws reach it; 230 does not.
    EXPECT_DOUBLE_EQ(figures[0].probability(HouseMark::Majority), 0.75);
    EXPECT_DOUBLE_EQ(figures[0].probability(HouseMark::TwoThirds), 0.25);
    // Each draw's marks are of its own House: 236 of 470 holds a majority,
    // 240 of 480 does not; neither reaches 247 or 252, the stable majorities.
    EXPECT_DOUBLE_EQ(figures[1].house_seats, 475.0);
    EXPECT_DOUBLE_EQ(figures[1].probability(HouseMark::Majority), 0.5);
    EXPECT_DOUBLE_EQ(figures[1].probability(HouseMark::StableMajority), 0.0);
    EXPECT_DOUBLE_EQ(figures[1].probability(HouseMark::TwoThirds), 0.0);

    const std::vector<std::string> names = {"0:単純集計", "1:選挙区優先"};
    // For slot 0 both stable marks come to 0.25, as 240 is below 244 and only 310 passes them. For
    // slot 1 the sorted draws are 236, 236, 240, 240, so p5 and p95 fall between equal neighbours
    // and need no fraction.
    EXPECT_EQ(simulation_house_figures_csv_text(figures, names, "併用制"),
              "slot,slot_name,system,house_seats,mean,median,p5,p95,majority_probability,"
              "two_thirds_probability,stable_majority_probability,absolute_stable_majority_probability\n"
              "0,0:単純集計,併用制,465.00,253.25,236.50,230.45,299.50,0.7500,0.2500,0.2500,0.2500\n"
              "1,1:選挙区優先,併用制,475.00,238.00,238.00,236.00,240.00,0.5000,0.0000,0.0000,0.0000\n");

    // No draws still gives one entry per slot asked for, with probability 0 instead of the result
    // of dividing by zero.
    ASSERT_EQ(simulation_house_figures({}, 2).size(), 2u);
    EXPECT_DOUBLE_EQ(simulation_house_figures({}, 2)[0].probability(HouseMark::Majority), 0.0);
}

} // namespace
} // namespace quorix
