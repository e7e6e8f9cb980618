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
    for (const HouseMark mark : kHouseMarks)
        EXPECT_EQ(house_mark_seats(mark, 0), 0);
    EXPECT_STREQ(house_mark_name(HouseMark::AbsoluteStableMajority), "絶対安定多数");
}

// Five draws of a House of 465 and one slot, the government at each mark's
// edge: 232 (below the majority), 243, 260, 309 and 310.
TEST(SimulationHouseFigures, HowOftenEachMarkIsReached)
{
    const int32_t ruling[] = {232, 243, 260, 309, 310};
    std::vector<DrawHouse> draws(5);
    for (size_t d = 0; d < draws.size(); ++d)
        draws[d].slots[0] = HouseSeats{ruling[d], 465};
    const std::vector<SimulationHouseSlot> figures = simulation_house_figures(draws, 1);
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_DOUBLE_EQ(figures[0].house_seats, 465.0);
    EXPECT_DOUBLE_EQ(figures[0].ruling.mean, 270.8);
    EXPECT_DOUBLE_EQ(figures[0].ruling.median, 260.0);
    EXPECT_DOUBLE_EQ(figures[0].probability(HouseMark::Majority), 0.8);
    EXPECT_DOUBLE_EQ(figures[0].probability(HouseMark::StableMajority), 0.6);
    EXPECT_DOUBLE_EQ(figures[0].probability(HouseMark::AbsoluteStableMajority), 0.4);
    EXPECT_DOUBLE_EQ(figures[0].probability(HouseMark::TwoThirds), 0.2);

    const std::vector<std::string> names = {"0:単純集計"};
    EXPECT_EQ(
        simulation_house_figures_csv_text(figures, names, "並立制"),
        "slot,slot_name,system,house_seats,mean,median,p5,p95,majority_probability,two_thirds_probability,"
        "stable_majority_probability,absolute_stable_majority_probability\n"
        "0,0:単純集計,並立制,465.00,270.80,260.00,234.20,309.80,0.8000,0.2000,0.6000,0.4000\n");
}

// The columns simulation_house.csv has always had are the same in both tables.
TEST(SimulationHouseFigures, KeepTheColumnsOfTheHouseTable)
{
    std::vector<DrawHouse> draws(3);
    const int32_t sizes[] = {470, 480, 475};
    const int32_t ruling[] = {236, 240, 300};
    for (size_t d = 0; d < draws.size(); ++d) {
        draws[d].slots[0] = HouseSeats{ruling[d], sizes[d]};
        draws[d].slots[1] = HouseSeats{ruling[d] - 10, sizes[d]};
    }
    const std::vector<std::string> names = {"0:単純集計", "1:選挙区優先"};
    const std::string before = simulation_house_csv_text(simulation_house_stats(draws, 2), names, "併用制");
    const std::string now =
        simulation_house_figures_csv_text(simulation_house_figures(draws, 2), names, "併用制");
    size_t from_before = 0, from_now = 0;
    for (int line = 0; line < 3; ++line) {
        const size_t end_before = before.find('\n', from_before);
        const size_t end_now = now.find('\n', from_now);
        const std::string kept = before.substr(from_before, end_before - from_before);
        EXPECT_EQ(now.substr(from_now, kept.size() + 1), kept + ",") << line;
        from_before = end_before + 1;
        from_now = end_now + 1;
    }
    EXPECT_TRUE(simulation_house_figures({}, 2).size() == 2u);
    EXPECT_DOUBLE_EQ(simulation_house_figures({}, 2)[0].probability(HouseMark::Majority), 0.0);
}

} // namespace
} // namespace quorix
