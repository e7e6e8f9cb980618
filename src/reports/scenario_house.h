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

struct SlotHouseStats
{
    double house_seats = 0.0; // the mean size of the House
    SeatStats ruling;         // the ruling bloc's House seats
    double majority_probability = 0.0;
    double two_thirds_probability = 0.0;
};

// Per slot 0..slot_count-1, over the draws.
std::vector<SlotHouseStats> simulation_house_stats(std::span<const DrawHouse> draws, size_t slot_count);

// simulation_house.csv: the header
// slot,slot_name,system,house_seats,mean,median,p5,p95,majority_probability,two_thirds_probability
// then one row per slot; seats with 2 decimals, probabilities with 4.
std::string simulation_house_csv_text(std::span<const SlotHouseStats> stats,
                                      std::span<const std::string> slot_names, std::string_view system);

} // namespace quorix
