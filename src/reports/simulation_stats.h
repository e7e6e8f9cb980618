// Statistics of a simulation over its draws: per slot (allocation method or
// tally type) and party, the mean, median, 5th and 95th percentile of seats,
// and the probability that the ruling bloc holds a majority; and their tidy
// table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "reports/seat_vote.h"

namespace quorix {

// Slots a draw can hold: the 5 tally types of the single-member election, or
// the 6 allocation methods.
constexpr size_t kSimulationSlots = 6;

// The seats of one draw.
struct DrawSeats
{
    // seats[slot][party code]
    std::array<std::array<int32_t, kSwingPartyCodes>, kSimulationSlots> seats{};
    // Seats the election fills under each slot; a majority is more than half of it.
    std::array<int32_t, kSimulationSlots> total{};
};

struct SeatStats
{
    double mean = 0.0;
    double median = 0.0;
    double p5 = 0.0;  // 5th percentile
    double p95 = 0.0; // 95th percentile
};

// Percentiles are taken by linear interpolation between the closest ranks
// (the default of R and NumPy): of n values sorted ascending x[0..n-1], the
// p-th fraction (0 <= p <= 1) is x[k] + (h - k) * (x[k+1] - x[k]) with
// h = (n - 1) * p and k = floor(h). The median is the 0.5 fraction, so it is
// the middle value, or the mean of the two middle ones. 0 for no values.
double percentile_of_sorted(std::span<const int32_t> sorted, double fraction);

// Mean, median and the 5th and 95th percentiles of a sample (in any order).
SeatStats seat_stats(std::span<const int32_t> sample);

struct SlotSimulationStats
{
    std::array<SeatStats, kSwingPartyCodes> party;
    SeatStats bloc; // the ruling bloc's seats
    // Share of draws (0..1) in which the ruling bloc holds more than half of
    // the seats filled.
    double majority_probability = 0.0;
};

struct SimulationStats
{
    size_t draws = 0;
    std::vector<SlotSimulationStats> slots; // slots 0..slot_count-1
};

// The statistics of slots 0..slot_count-1 (at most kSimulationSlots) over the
// draws, with `bloc` the ruling bloc's party codes.
SimulationStats simulation_stats(std::span<const DrawSeats> draws, size_t slot_count, const PartySet& bloc);

// The tidy table as UTF-8 text with "\n" line ends: a header, then per slot
// one row per party code 0..10 and one row "ruling_bloc" (its party_code
// empty) that alone has the majority probability: slot, slot_name,
// party_code, party, mean, median, p5, p95, majority_probability. Seats with
// 2 decimals, the probability with 4. slot_names and party_names give the
// names (missing ones are left empty).
std::string simulation_csv_text(const SimulationStats& stats, std::span<const std::string> slot_names,
                                std::span<const std::string> party_names);

// The table written to path (see write_tidy_csv for the encodings).
bool write_simulation_csv(const SimulationStats& stats, std::span<const std::string> slot_names,
                          std::span<const std::string> party_names, const std::string& path, bool cp932,
                          std::string& error);

} // namespace quorix
