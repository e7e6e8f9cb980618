/*
 * Reduces the seats of many simulated draws to a few figures per slot and writes them as CSV.
 * simulation_stats collects one number per draw into a sample, first for a party and then for the
 * bloc, and hands it to seat_stats, which sorts a copy and reads the percentiles from it. The CSV
 * functions work from the finished statistics and need no draws.
 */
#include "reports/simulation_stats.h"

#include <algorithm>
#include <cmath>

#include "reports/tidy_csv.h"

namespace quorix {

namespace {

constexpr int kSeatDecimals = 2;
constexpr int kProbabilityDecimals = 4;

std::string name_at(std::span<const std::string> names, size_t index)
{
    return index < names.size() ? tidy_csv_cell(names[index]) : "";
}

// Four cells in the order of the header, without a closing comma; the callers add what follows.
std::string stats_cells(const SeatStats& s)
{
    return format_fixed(s.mean, kSeatDecimals) + "," + format_fixed(s.median, kSeatDecimals) + "," +
           format_fixed(s.p5, kSeatDecimals) + "," + format_fixed(s.p95, kSeatDecimals);
}

} // namespace

double percentile_of_sorted(std::span<const int32_t> sorted, double fraction)
{
    if (sorted.empty())
        return 0.0;
    // The empty case has to be gone by now, since size() - 1 would wrap around. Clamping the
    // fraction keeps h within 0..n-1.
    const double h = static_cast<double>(sorted.size() - 1) * std::clamp(fraction, 0.0, 1.0);
    const size_t k = static_cast<size_t>(std::floor(h));
    // The last rank has no upper neighbour; this also covers a single value. Otherwise {2, 4, 8,
    // 10} at 0.95 gives h = 2.85, k = 2 and 8 + 0.85 * 2 = 9.7.
    if (k + 1 >= sorted.size())
        return sorted.back();
    return sorted[k] + (h - static_cast<double>(k)) * (sorted[k + 1] - sorted[k]);
}

SeatStats seat_stats(std::span<const int32_t> sample)
{
    SeatStats stats;
    if (sample.empty())
        return stats;
    std::vector<int32_t> sorted(sample.begin(), sample.end());
    std::sort(sorted.begin(), sorted.end());
    // Summed in 64 bits so that many draws do not overflow the 32-bit element type.
    int64_t sum = 0;
    for (const int32_t value : sorted)
        sum += value;
    stats.mean = static_cast<double>(sum) / static_cast<double>(sorted.size());
    stats.median = percentile_of_sorted(sorted, 0.5);
    stats.p5 = percentile_of_sorted(sorted, 0.05);
    stats.p95 = percentile_of_sorted(sorted, 0.95);
    return stats;
}

SimulationStats simulation_stats(std::span<const DrawSeats> draws, size_t slot_count, const PartySet& bloc)
{
    SimulationStats result;
    result.draws = draws.size();
    // The arrays in DrawSeats have kSimulationSlots entries, so a larger request is cut before it
    // is used as an index.
    slot_count = std::min(slot_count, kSimulationSlots);
    result.slots.resize(slot_count);
    // One buffer serves every party and the bloc. Its elements are all overwritten before each
    // use, and seat_stats leaves it unsorted.
    std::vector<int32_t> sample(draws.size());
    for (size_t s = 0; s < slot_count; ++s) {
        SlotSimulationStats& slot = result.slots[s];
        for (size_t p = 0; p < static_cast<size_t>(kSwingPartyCodes); ++p) {
            for (size_t d = 0; d < draws.size(); ++d)
                sample[d] = draws[d].seats[s][p];
            slot.party[p] = seat_stats(sample);
        }
        // Of 465 seats, 233 count as a majority (466 > 465) and 232 do not (464). Exactly half is
        // no majority.
        size_t majorities = 0;
        for (size_t d = 0; d < draws.size(); ++d) {
            int32_t seats = 0;
            for (int32_t p = 0; p < kSwingPartyCodes; ++p) {
                if (bloc.contains(p))
                    seats += draws[d].seats[s][static_cast<size_t>(p)];
            }
            // The bloc is added up within each draw before the statistics are taken, because
            // medians and percentiles of single parties cannot be added.
            sample[d] = seats;
            // More than half: 2 * seats > total, exact for odd totals too.
            if (2 * int64_t{seats} > int64_t{draws[d].total[s]})
                ++majorities;
        }
        slot.bloc = seat_stats(sample);
        slot.majority_probability =
            draws.empty() ? 0.0 : static_cast<double>(majorities) / static_cast<double>(draws.size());
    }
    return result;
}

std::string simulation_csv_text(const SimulationStats& stats, std::span<const std::string> slot_names,
                                std::span<const std::string> party_names)
{
    std::string text = "slot,slot_name,party_code,party,mean,median,p5,p95,majority_probability\n";
    for (size_t s = 0; s < stats.slots.size(); ++s) {
        const SlotSimulationStats& slot = stats.slots[s];
        const std::string lead = std::to_string(s) + "," + name_at(slot_names, s) + ",";
        // The comma closing a party row leaves the majority_probability cell empty, so these rows
        // have nine columns like the bloc row.
        for (size_t p = 0; p < slot.party.size(); ++p) {
            text += lead + std::to_string(p) + "," + name_at(party_names, p) + "," +
                    stats_cells(slot.party[p]) + ",\n";
        }
        text += lead + ",ruling_bloc," + stats_cells(slot.bloc) + "," +
                format_fixed(slot.majority_probability, kProbabilityDecimals) + "\n";
    }
    return text;
}

bool write_simulation_csv(const SimulationStats& stats, std::span<const std::string> slot_names,
                          std::span<const std::string> party_names, const std::string& path, bool cp932,
                          std::string& error)
{
    return write_tidy_csv(simulation_csv_text(stats, slot_names, party_names), path, cp932, error);
}

} // namespace quorix
