/*
 * Flattens a sweep into CSV text, run by run and slot by slot, with the row count set by each
 * run's seats vector; a slot beyond bloc_seats prints 0 ruling seats, and one beyond slot_names
 * prints an empty name.
 */
#include "reports/scenario_house.h"

#include <algorithm>

#include "alloc/house.h"
#include "reports/tidy_csv.h"

namespace quorix {

namespace {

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
            const int32_t ruling = s < run.bloc_seats.size() ? run.bloc_seats[s] : 0;
            // Taken from this run's own House under this slot, so the threshold can differ between
            // rows. A bloc exactly on it counts as holding the majority.
            const int32_t majority = majority_of(run.seats[s]);
            text += lead + std::to_string(s) + "," + name_of(house.slot_names, s) + "," + system_cell + "," +
                    std::to_string(ruling) + "," + std::to_string(run.seats[s]) + "," +
                    format_fixed(run.seat_share(s), 4) + "," + std::to_string(majority) + "," +
                    (ruling >= majority ? "1" : "0") + "\n";
        }
    }
    return text;
}

} // namespace quorix
