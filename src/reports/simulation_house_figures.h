// The House over the draws of a simulation, as the window's scenario dialog
// shows it and simulation_house.csv records it: per slot the mean House, the
// government's House seats (mean, median, 5 and 95 % points) and how often
// they reach each of the four marks a government is measured against.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reports/scenario_house.h"

namespace quorix {

// The marks, in rising order. For a House of 465: 過半数 233 (more than
// half), 安定多数 244 (the chair and a majority of every standing committee),
// 絶対安定多数 261 (a majority of every committee besides its chair) and
// 3分の2 310 (a bill passed again over the upper house). Other Houses scale
// the two committee marks by their size.
enum class HouseMark { Majority, StableMajority, AbsoluteStableMajority, TwoThirds };
inline constexpr std::array<HouseMark, 4> kHouseMarks = {
    HouseMark::Majority, HouseMark::StableMajority, HouseMark::AbsoluteStableMajority, HouseMark::TwoThirds};

// "過半数", "安定多数", "絶対安定多数", "3分の2".
const char* house_mark_name(HouseMark mark);
// The seats that reach the mark in a House of `house_size` seats (0 for an
// empty House): 233, 244, 261 and 310 of 465; 238, 249, 267 and 317 of 475
// (the committee marks rounded to the nearest seat).
int32_t house_mark_seats(HouseMark mark, int32_t house_size);

struct SimulationHouseSlot
{
    double house_seats = 0.0; // the mean size of the House
    SeatStats ruling;         // the government's House seats
    // How often the government reaches each mark of its draw's House, by
    // the order of kHouseMarks.
    std::array<double, kHouseMarks.size()> mark_probability{};

    double probability(HouseMark mark) const { return mark_probability[static_cast<size_t>(mark)]; }
};

// Per slot 0..slot_count-1, over the draws.
std::vector<SimulationHouseSlot> simulation_house_figures(std::span<const DrawHouse> draws,
                                                          size_t slot_count);

// simulation_house.csv with every mark: the columns of
// simulation_house_csv_text, then stable_majority_probability and
// absolute_stable_majority_probability (4 decimals).
std::string simulation_house_figures_csv_text(std::span<const SimulationHouseSlot> figures,
                                              std::span<const std::string> slot_names,
                                              std::string_view system);

} // namespace quorix
