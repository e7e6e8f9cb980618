/*
 * Turns the runs of a swing sweep into one curve per slot, two summary figures per slot and two
 * CSV texts. point_of cuts one slot out of a run, seat_vote_curve does so for the whole sweep, and
 * summarise_seat_vote feeds the curves to the bias and the two separate runs to the
 * responsiveness. Both CSV writers size their rows with slot_count_of, directly or through the
 * summary, so they list the same slots. No state is kept between calls.
 */
#include "reports/seat_vote.h"

#include <algorithm>

#include "reports/tidy_csv.h"

namespace quorix {

namespace {

constexpr int kShareDecimals = 4;

// An undefined figure becomes an empty cell, which keeps it apart from a real 0.0000.
std::string optional_cell(const std::optional<double>& value)
{
    return value ? format_fixed(*value, kShareDecimals) : "";
}

std::string slot_name_of(const SeatVoteTable& table, size_t slot)
{
    return slot < table.slot_names.size() ? tidy_csv_cell(table.slot_names[slot]) : "";
}

// The larger of the name count and the longest bloc_seats in the sweep: 5 names and a run with 6
// entries give 6 slots, the last one unnamed. The runs at -1 and +1 are not looked at.
size_t slot_count_of(const SeatVoteTable& table)
{
    size_t count = table.slot_names.size();
    for (const SeatVoteRun& run : table.sweep)
        count = std::max(count, run.bloc_seats.size());
    return count;
}

SeatVotePoint point_of(const SeatVoteRun& run, size_t slot)
{
    return SeatVotePoint{run.swing, run.vote_share, run.seat_share(slot)};
}

} // namespace

double SeatVoteRun::seat_share(size_t slot) const
{
    // The two vectors may differ in length, so both are checked before either is indexed.
    if (slot >= bloc_seats.size() || slot >= seats.size())
        return 0.0;
    return percent_of(bloc_seats[slot], seats[slot]);
}

std::vector<SeatVotePoint> seat_vote_curve(const SeatVoteTable& table, size_t slot)
{
    std::vector<SeatVotePoint> points;
    points.reserve(table.sweep.size());
    for (const SeatVoteRun& run : table.sweep)
        points.push_back(point_of(run, slot));
    return points;
}

std::optional<double> seat_vote_bias(std::span<const SeatVotePoint> points)
{
    // Sorting works on a copy because the span is read-only and may be in any order. The stable
    // sort keeps points of equal swing in sweep order, so the result does not vary.
    std::vector<SeatVotePoint> sorted(points.begin(), points.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SeatVotePoint& a, const SeatVotePoint& b) { return a.swing < b.swing; });
    for (size_t i = 0; i < sorted.size(); ++i) {
        const SeatVotePoint& a = sorted[i];
        if (a.vote_share == 50.0)
            return a.seat_share - 50.0;
        if (i + 1 == sorted.size())
            break;
        const SeatVotePoint& b = sorted[i + 1];
        // A point b at exactly 50 is left for the next round, which returns its own seat share.
        // Otherwise a (48, 44) and b (52, 54) give t = 0.5 and a bias of 44 + 5 - 50 = -1.
        // Opposite sides also mean the divisor is not 0.
        if (b.vote_share != 50.0 && (a.vote_share < 50.0) != (b.vote_share < 50.0)) {
            // Where between a and b the vote share is 50: the same fraction of
            // the way along the swing and along the seat share.
            const double t = (50.0 - a.vote_share) / (b.vote_share - a.vote_share);
            return a.seat_share + t * (b.seat_share - a.seat_share) - 50.0;
        }
    }
    return std::nullopt;
}

std::optional<double> seat_vote_responsiveness(const SeatVotePoint& minus_one, const SeatVotePoint& plus_one)
{
    // Votes going from 48 to 50 while seats go from 40 to 52 give 12 / 2 = 6 points of seats per
    // point of votes.
    const double vote_change = plus_one.vote_share - minus_one.vote_share;
    if (vote_change == 0.0)
        return std::nullopt;
    return (plus_one.seat_share - minus_one.seat_share) / vote_change;
}

std::vector<SeatVoteSummary> summarise_seat_vote(const SeatVoteTable& table)
{
    const size_t slots = slot_count_of(table);
    std::vector<SeatVoteSummary> summary(slots);
    for (size_t s = 0; s < slots; ++s) {
        summary[s].bias = seat_vote_bias(seat_vote_curve(table, s));
        // Both runs must be present before they are dereferenced; otherwise the figure stays
        // nullopt.
        if (table.minus_one && table.plus_one)
            summary[s].responsiveness =
                seat_vote_responsiveness(point_of(*table.minus_one, s), point_of(*table.plus_one, s));
    }
    return summary;
}

std::string seat_vote_csv_text(const SeatVoteTable& table)
{
    std::string text = "swing,vote_share,slot,slot_name,bloc_seats,seats,seat_share\n";
    const size_t slots = slot_count_of(table);
    for (const SeatVoteRun& run : table.sweep) {
        const std::string lead =
            format_swing(run.swing) + "," + format_fixed(run.vote_share, kShareDecimals) + ",";
        for (size_t s = 0; s < slots; ++s) {
            // A slot this run lacks still gets a row, with zeros, so the table stays rectangular.
            const int32_t bloc = s < run.bloc_seats.size() ? run.bloc_seats[s] : 0;
            const int32_t all = s < run.seats.size() ? run.seats[s] : 0;
            text += lead + std::to_string(s) + "," + slot_name_of(table, s) + "," + std::to_string(bloc) +
                    "," + std::to_string(all) + "," + format_fixed(run.seat_share(s), kShareDecimals) + "\n";
        }
    }
    return text;
}

std::string seat_vote_summary_csv_text(const SeatVoteTable& table)
{
    std::string text = "slot,slot_name,bias,responsiveness\n";
    const std::vector<SeatVoteSummary> summary = summarise_seat_vote(table);
    for (size_t s = 0; s < summary.size(); ++s) {
        text += std::to_string(s) + "," + slot_name_of(table, s) + "," + optional_cell(summary[s].bias) +
                "," + optional_cell(summary[s].responsiveness) + "\n";
    }
    return text;
}

} // namespace quorix
