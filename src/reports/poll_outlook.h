// How sure a projection is: a poll run many times, each draw with a poll
// error on every named party's national share (the other parties share the
// rest in proportion to their base, as in the poll itself) and a normal
// district swing between the government and the opposition, then the run as
// asked. Per district and party the probability of winning and a rating, per
// party the expected seats beside those of the most likely winners, and the
// House: the ruling bloc's mean seats, its 5-95 % range and the
// probabilities of its majority lines.
//
// Draw i depends on the seed and i alone (DrawRandom), and the counts are
// sums: the same seed gives the same tables with any number of threads. With
// both standard deviations 0 every draw is the projection itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "reports/election_runs.h"
#include "tally/poll.h"
#include "tally/simulation.h"

namespace quorix {

struct OutlookDraws
{
    int32_t draws = 0;
    double poll_error = 0.0; // SD of each named party's national share, points
    double noise = 0.0;      // SD of each district's swing, points
    uint64_t seed = 0;
    // Whether a draw's check alarm stops the simulation (the batch's
    // --strict); otherwise an alarm is a warning and the draw counts.
    bool alarms_fail = false;
};

// The poll of one draw: each named party's share of either tier moved by
// the same error (one normal value per party named in either tier, in code
// order, times `sd`), held at 0, the named shares cut back in proportion
// when they pass 100, the others filled from the base.
Poll drawn_poll(const Poll& poll, const PollBase& base, double sd, DrawRandom& random);

// The ratings of a probability of winning (0..1): 確実 from 95 %, 優勢 from
// 80 %, やや優勢 from 60 %, 接戦 below.
const char* seat_rating(double probability);

// The majority lines of a House of `size` seats: 過半数 (233 of 465), 安定多数
// (244), 絶対安定多数 (261) and 3分の2 (310), the middle two scaled to the size
// (rounded half away from zero).
struct MajorityLines
{
    int32_t majority = 0;
    int32_t stable = 0;
    int32_t absolute_stable = 0;
    int32_t two_thirds = 0;
};
MajorityLines majority_lines(int32_t size);

struct DistrictOutlook
{
    int32_t prefecture = 0; // 0..46
    int32_t district = 0;   // from 0
    std::array<int32_t, kPollParties> wins{};
    std::array<bool, kPollParties> standing{}; // a candidate of the code stands there
};

struct OutlookResult
{
    int32_t draws = 0;
    // Per source district (type 0 only: its districts are the seats), in
    // source order; empty for types 1 and 2.
    std::vector<DistrictOutlook> districts;
    std::vector<std::array<int32_t, kPollParties>> district_seats; // per draw, the run's slot
    std::vector<std::array<int32_t, kPollParties>> house_seats;    // per draw (empty without a House)
    std::vector<int32_t> ruling_house;                             // per draw
    int32_t house_size = 0;
    bool cancelled = false;
};

// Runs the draws of `settings` (its poll given) at its slot. False with
// `error` set when a run failed or the draws were cancelled.
bool run_poll_outlook(const LoadedTables& loaded, const RunSettings& settings, const OutlookDraws& request,
                      const ParallelOptions& options, OutlookResult& result, std::string& error);

// poll_districts.csv: year,prefecture,pref_name,district,party_code,party,
// wins,probability,rating,favourite; one row per district and party with a
// candidate there; probability 4 decimals; rating empty for a party that
// never won; favourite 1 for the district's most likely winner (equal
// counts: the lower code).
std::string poll_districts_csv_text(const OutlookResult& result, const ElectionProfile& profile);

// poll_seats.csv: party_code,party,expected_seats,favourite_seats,
// district_mean,district_p5,district_p95,house_mean,house_p5,house_p95; one
// row per code the election names. expected_seats = the sum of the party's
// probabilities (type 0; for types 1 and 2 the mean district seats); favourite_seats =
// the districts where it is the most likely winner.
std::string poll_seats_csv_text(const OutlookResult& result, const ElectionProfile& profile);

// poll_house.csv: one row house_seats,ruling_mean,ruling_p5,ruling_p95,
// majority,p_majority,stable,p_stable,absolute_stable,p_absolute_stable,
// two_thirds,p_two_thirds (the ruling bloc's seats against each line).
std::string poll_house_csv_text(const OutlookResult& result);

} // namespace quorix
