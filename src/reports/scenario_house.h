// The whole House in the scenario analyses: per run of a swing sweep, and
// over the draws of a simulation, the ruling bloc's seats in the House under
// one way to fill it, beside the district figures of seat_vote.csv and
// simulation.csv (whose tables stay as they are).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reports/seat_vote.h"
#include "reports/simulation_stats.h"

namespace quorix {

// The House of one run, per slot: the ruling bloc's seats and the seats filled.
struct HouseSeats
{
    int32_t ruling = 0;
    int32_t size = 0;

    bool operator==(const HouseSeats&) const = default;
};

// The House of one draw of a simulation.
struct DrawHouse
{
    std::array<HouseSeats, kSimulationSlots> slots{};
};

// seat_vote_house.csv as UTF-8 text with "\n" line ends: the header
// swing,vote_share,slot,slot_name,system,ruling_seats,house_seats,seat_share,majority,holds_majority
// then per swing value, per slot one row; `house` holds the House seats in
// place of the district seats (bloc_seats: the ruling bloc's, seats: the
// House). seat_share in %, 4 decimals; majority the seats it takes,
// holds_majority 1 or 0.
std::string seat_vote_house_csv_text(const SeatVoteTable& house, std::string_view system);

} // namespace quorix
