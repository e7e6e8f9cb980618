// Seat–vote curves: the ruling bloc's national vote share and seat share at
// each value of a uniform-swing sweep, and their summary per allocation
// method (or tally type): the partisan bias at half the vote and the
// responsiveness of seats to votes around the observed result.
//
// Plain values in, plain values out; nothing here touches an election record.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tally/swing.h"

namespace quorix {

// One run of the election at one swing, all slots.
struct SeatVoteRun
{
    int32_t swing = 0;               // hundredths of a point
    double vote_share = 0.0;         // the ruling bloc's national vote share, %
    std::vector<int32_t> bloc_seats; // per slot: seats of the ruling bloc
    std::vector<int32_t> seats;      // per slot: all seats filled

    // The ruling bloc's seat share under the slot in %, 0 when no seat is filled.
    double seat_share(size_t slot) const;
};

// A swing sweep and the two runs at -1 and +1 point the responsiveness is
// measured from (whatever the sweep's grid).
struct SeatVoteTable
{
    std::vector<std::string> slot_names;  // per slot, as the table shows them
    std::vector<SeatVoteRun> sweep;       // in sweep order
    std::optional<SeatVoteRun> minus_one; // the run at s = -1
    std::optional<SeatVoteRun> plus_one;  // the run at s = +1
};

// One point of one slot's curve.
struct SeatVotePoint
{
    int32_t swing = 0; // hundredths of a point
    double vote_share = 0.0;
    double seat_share = 0.0;
};

// The points of one slot's curve, in sweep order.
std::vector<SeatVotePoint> seat_vote_curve(const SeatVoteTable& table, size_t slot);

// Partisan bias: the seat share, minus 50, at the swing where the vote share
// is 50 %. The points are taken in order of swing; the first point whose vote
// share is exactly 50 gives its seat share, otherwise the first two
// neighbouring points whose vote shares lie on either side of 50 give the
// seat share interpolated linearly between them (the swing where the vote
// share crosses 50, interpolated between the two, and the seat share at that
// swing). nullopt when the curve does not reach 50 %.
std::optional<double> seat_vote_bias(std::span<const SeatVotePoint> points);

// Responsiveness: (seat share at +1 - seat share at -1) / (vote share at +1 -
// vote share at -1). nullopt when the two vote shares are equal (nothing
// moved, e.g. no district has both blocs).
std::optional<double> seat_vote_responsiveness(const SeatVotePoint& minus_one, const SeatVotePoint& plus_one);

struct SeatVoteSummary
{
    std::optional<double> bias;
    std::optional<double> responsiveness;
};

// Bias from the sweep and responsiveness from the runs at -1 and +1 (nullopt
// while they are missing), one per slot.
std::vector<SeatVoteSummary> summarise_seat_vote(const SeatVoteTable& table);

// The tidy table of the curves as UTF-8 text with "\n" line ends: a header,
// then per swing value, per slot, one row: swing, vote_share, slot,
// slot_name, bloc_seats, seats, seat_share. Shares with 4 decimals.
std::string seat_vote_csv_text(const SeatVoteTable& table);

// The summary: per slot, one row: slot, slot_name, bias, responsiveness
// (empty cells where nullopt), 4 decimals.
std::string seat_vote_summary_csv_text(const SeatVoteTable& table);

} // namespace quorix
