/*
 * Reduces the draws of a simulation to one record per slot and prints those records as CSV. The
 * counting pass asks house_mark_seats for the thresholds of each draw's own House, while
 * seat_stats summarises the ruling seats. The text function only formats finished records, so the
 * figures must be computed first.
 */
#include "reports/simulation_house_figures.h"

#include <algorithm>
#include <cmath>

#include "alloc/house.h"
#include "reports/tidy_csv.h"

namespace quorix {

namespace {

// The committee marks of the House of 465 seats the others are scaled from.
constexpr int32_t kReferenceHouse = 465;
constexpr int32_t kStableMajority = 244;
constexpr int32_t kAbsoluteStableMajority = 261;

// Works in double, so the product cannot overflow int32_t and the fraction survives until lround.
// For 475 seats, 244 * 475 / 465 is about 249.25 and gives 249; 261 gives about 266.61, so 267.
int32_t scaled_mark(int32_t seats_of_reference, int32_t house_size)
{
    return static_cast<int32_t>(
        std::lround(static_cast<double>(seats_of_reference) * house_size / kReferenceHouse));
}

} // namespace

const char* house_mark_name(HouseMark mark)
{
    switch (mark) {
    case HouseMark::Majority:
        return "過半数";
    case HouseMark::StableMajority:
        return "安定多数";
    case HouseMark::AbsoluteStableMajority:
        return "絶対安定多数";
    case HouseMark::TwoThirds:
        return "3分の2";
    }
    return "";
}

int32_t house_mark_seats(HouseMark mark, int32_t house_size)
{
    // A mark of 0 would be met by a ruling count of 0, so a caller that counts successes has to
    // test the size itself.
    if (house_size <= 0)
        return 0;
    switch (mark) {
    case HouseMark::Majority:
        return majority_of(house_size);
    case HouseMark::StableMajority:
        return scaled_mark(kStableMajority, house_size);
    case HouseMark::AbsoluteStableMajority:
        return scaled_mark(kAbsoluteStableMajority, house_size);
    case HouseMark::TwoThirds:
        return two_thirds_of(house_size);
    }
    return 0;
}

std::vector<SimulationHouseSlot> simulation_house_figures(std::span<const DrawHouse> draws, size_t slot_count)
{
    // The cap keeps s inside the fixed slots array of each draw.
    std::vector<SimulationHouseSlot> figures(std::min(slot_count, kSimulationSlots));
    // Shared by all slots: each pass overwrites every entry before seat_stats reads it.
    std::vector<int32_t> ruling(draws.size());
    for (size_t s = 0; s < figures.size(); ++s) {
        SimulationHouseSlot& slot = figures[s];
        double size_sum = 0.0;
        std::array<size_t, kHouseMarks.size()> reached{};
        for (size_t d = 0; d < draws.size(); ++d) {
            // Each draw's marks are of its own House.
            const HouseSeats& house = draws[d].slots[s];
            ruling[d] = house.ruling;
            size_sum += house.size;
            // An empty House reaches no mark but still counts as a draw: three successes and one
            // empty House give 0.75.
            for (size_t m = 0; m < kHouseMarks.size(); ++m)
                if (house.size > 0 && house.ruling >= house_mark_seats(kHouseMarks[m], house.size))
                    ++reached[m];
        }
        slot.ruling = seat_stats(ruling);
        // Without draws the mean size and probabilities keep their 0 defaults instead of becoming
        // 0/0.
        if (draws.empty())
            continue;
        const double n = static_cast<double>(draws.size());
        slot.house_seats = size_sum / n;
        // Stored by position in kHouseMarks but read by enum value in probability(), so both
        // orders must agree.
        for (size_t m = 0; m < kHouseMarks.size(); ++m)
            slot.mark_probability[m] = static_cast<double>(reached[m]) / n;
    }
    return figures;
}

std::string simulation_house_figures_csv_text(std::span<const SimulationHouseSlot> figures,
                                              std::span<const std::string> slot_names,
                                              std::string_view system)
{
    std::string text =
        "slot,slot_name,system,house_seats,mean,median,p5,p95,majority_probability,two_thirds_probability,"
        "stable_majority_probability,absolute_stable_majority_probability\n";
    const std::string system_cell = tidy_csv_cell(system);
    for (size_t s = 0; s < figures.size(); ++s) {
        const SimulationHouseSlot& slot = figures[s];
        const std::string name = s < slot_names.size() ? tidy_csv_cell(slot_names[s]) : "";
        // Two thirds comes before the committee marks, unlike in kHouseMarks; cells are fetched by
        // mark and must follow the header's order.
        text += std::to_string(s) + "," + name + "," + system_cell + "," + format_fixed(slot.house_seats, 2) +
                "," + format_fixed(slot.ruling.mean, 2) + "," + format_fixed(slot.ruling.median, 2) + "," +
                format_fixed(slot.ruling.p5, 2) + "," + format_fixed(slot.ruling.p95, 2) + "," +
                format_fixed(slot.probability(HouseMark::Majority), 4) + "," +
                format_fixed(slot.probability(HouseMark::TwoThirds), 4) + "," +
                format_fixed(slot.probability(HouseMark::StableMajority), 4) + "," +
                format_fixed(slot.probability(HouseMark::AbsoluteStableMajority), 4) + "\n";
    }
    return text;
}

} // namespace quorix
