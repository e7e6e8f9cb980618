/*
 * Writes the ruling bloc's standing in the House as CSV, for a swing sweep and for a simulation.
 * The sweep goes straight from its table to text, one row per run and slot. A simulation takes two
 * steps: simulation_house_stats condenses the draws into one record per slot, and
 * simulation_house_csv_text prints those records. Thresholds are worked out from the House size of
 * the run or draw at hand, not from one fixed size.
 */
#include "reports/scenario_house.h"

#include <algorithm>

#include "alloc/house.h"
#include "reports/tidy_csv.h"

namespace quorix {

namespace {

// A slot beyond the list gets an empty cell, so the row keeps its number of columns.
std::string name_of(std::span<const std::string> names, size_t slot)
{
    return slot < names.size() ? tidy_csv_cell(names[slot]) : "";
}

} // namespace

std::string seat_vote_house_csv_text(const SeatVoteTable& house, std::string_view system)
{
    std::string text = "swing,vote_share,slot,slot_name,system,ruling_seats,house_seats,seat_share,majority,"
                       "holds_majority\n";
    const std::string system_cell = tidy_csv_cell(system);
    for (const SeatVoteRun& run : house.sweep) {
        const std::string lead = format_swing(run.swing) + "," + format_fixed(run.vote_share, 4) + ",";
        for (size_t s = 0; s < run.seats.size(); ++s) {
            // The rows follow run.seats; a slot that bloc_seats does not reach counts as 0 ruling
            // seats.
            const int32_t ruling = s < run.bloc_seats.size() ? run.bloc_seats[s] : 0;
            const int32_t majority = majority_of(run.seats[s]);
            text += lead + std::to_string(s) + "," + name_of(house.slot_names, s) + "," + system_cell + "," +
                    std::to_string(ruling) + "," + std::to_string(run.seats[s]) + "," +
                    format_fixed(run.seat_share(s), 4) + "," + std::to_string(majority) + "," +
                    (ruling >= majority ? "1" : "0") + "\n";
        }
    }
    return text;
}

std::vector<SlotHouseStats> simulation_house_stats(std::span<const DrawHouse> draws, size_t slot_count)
{
    // Capped at kSimulationSlots, the length of the slots array in DrawHouse, so that a larger
    // slot_count cannot index past it.
    std::vector<SlotHouseStats> stats(std::min(slot_count, kSimulationSlots));
    // One buffer serves all slots: the loop over the draws overwrites each element before
    // seat_stats reads it, so nothing carries over from the slot before.
    std::vector<int32_t> ruling(draws.size());
    for (size_t s = 0; s < stats.size(); ++s) {
        double size_sum = 0.0;
        size_t majorities = 0, two_thirds = 0;
        for (size_t d = 0; d < draws.size(); ++d) {
            const HouseSeats& house = draws[d].slots[s];
            ruling[d] = house.ruling;
            size_sum += house.size;
            // A House with no seats filled counts as neither a majority nor two thirds, whatever
            // threshold a size of 0 would give.
            majorities += house.size > 0 && house.ruling >= majority_of(house.size) ? 1 : 0;
            two_thirds += house.size > 0 && house.ruling >= two_thirds_of(house.size) ? 1 : 0;
        }
        SlotHouseStats& slot = stats[s];
        slot.ruling = seat_stats(ruling);
        // Without draws the mean size and the probabilities keep their 0.0 instead of dividing by
        // zero. Otherwise they are shares of the draws: 3 majorities in 4 draws give 0.75.
        if (!draws.empty()) {
            const double n = static_cast<double>(draws.size());
            slot.house_seats = size_sum / n;
            slot.majority_probability = static_cast<double>(majorities) / n;
            slot.two_thirds_probability = static_cast<double>(two_thirds) / n;
        }
    }
    return stats;
}

std::string simulation_house_csv_text(std::span<const SlotHouseStats> stats,
                                      std::span<const std::string> slot_names, std::string_view system)
{
    std::string text =
        "slot,slot_name,system,house_seats,mean,median,p5,p95,majority_probability,two_thirds_probability\n";
    const std::string system_cell = tidy_csv_cell(system);
    for (size_t s = 0; s < stats.size(); ++s) {
        const SlotHouseStats& slot = stats[s];
        text += std::to_string(s) + "," + name_of(slot_names, s) + "," + system_cell + "," +
                format_fixed(slot.house_seats, 2) + "," + format_fixed(slot.ruling.mean, 2) + "," +
                format_fixed(slot.ruling.median, 2) + "," + format_fixed(slot.ruling.p5, 2) + "," +
                format_fixed(slot.ruling.p95, 2) + "," + format_fixed(slot.majority_probability, 4) + "," +
                format_fixed(slot.two_thirds_probability, 4) + "\n";
    }
    return text;
}

} // namespace quorix
