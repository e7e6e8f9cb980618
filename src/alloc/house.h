// The whole House of a run: the district seats of a tally or method, and the
// seats of the proportional tier, by party, against the majority and two
// thirds of the House.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "alloc/dhondt.h"
#include "data/election_profile.h"
#include "data/pr_tier.h"

namespace quorix {

struct ElectionData;
class LogSink;

// One row of the House: a party code, or a list without a code shown under
// its own short name (its seats of every bloc together).
struct HouseParty
{
    int32_t code = kNoPartyCode; // 0..10, or kNoPartyCode for a list without a code
    std::string short_name;      // the profile's short name of the code, or the list's
    bool ruling = false;         // in the ruling bloc
    int32_t district_seats = 0;
    int32_t pr_seats = 0;
    int32_t total = 0;
    double share = 0.0; // % of the House

    bool operator==(const HouseParty&) const = default;
};

struct House
{
    // Codes 0..10 in order, then the lists without a code that won a seat,
    // in the order they first come in the tier.
    std::vector<HouseParty> parties;
    // The outcome of each bloc (none when the tier has no blocs). The Houses
    // of the slots of one run share the outcomes they have in common: a bloc's
    // outcome, or the whole list of them when every bloc's is the same.
    using BlocOutcomes = std::vector<std::shared_ptr<const PrBlocSeats>>;
    std::shared_ptr<const BlocOutcomes> blocs;

    size_t bloc_count() const { return blocs ? blocs->size() : 0; }
    const PrBlocSeats& bloc(size_t b) const { return *(*blocs)[b]; }
    // A tier with national votes only: its official seats as they were.
    bool official_pr = false;
    int32_t district_seats = 0;
    int32_t pr_seats = 0;
    int32_t size = 0; // district seats + the tier's seats
    int32_t ruling_total = 0;
    int32_t majority = 0;   // more than half of the House
    int32_t two_thirds = 0; // two thirds of the House, rounded up
    bool holds_majority = false;
    bool holds_two_thirds = false;

    // The row of a party code (0..10).
    const HouseParty& of_code(int32_t code) const { return parties[static_cast<size_t>(code)]; }
};

// More than half of a House of `size` seats: 233 of 465.
constexpr int32_t majority_of(int32_t size)
{
    return size / 2 + 1;
}
// Two thirds of a House of `size` seats, rounded up: 310 of 465, 317 of 475.
constexpr int32_t two_thirds_of(int32_t size)
{
    return (2 * size + 2) / 3;
}

// The House of one run of an election with a proportional tier.
// `district_seats` are the district seats of each party code in the run;
// `statuses` those of the tier's dual candidates in the run (see
// usable_lengths); `votes` the lists' votes of the run (nullptr: as loaded).
// The ruling bloc is that of the profile, with the lists without a code that
// side with it. A tie of quotients that decided a seat is logged.
House house_of(const ElectionProfile& profile, const PrTier& tier,
               const std::array<int32_t, ElectionProfile::kPartyCodes>& district_seats,
               std::span<const DualStatus> statuses, const PrVotes* votes, LogSink& log);

// The Houses of the slots of one run, all with the run's list votes `votes`
// (nullptr: as loaded): slot s has district_seats[s], and the statuses of the
// tier's dual candidates statuses[s * tier.duals.size() + i] (empty: every
// dual candidate is neither). Each is the House house_of gives for its slot,
// with its ties logged slot by slot. D'Hondt runs once for the run, with the
// lists' lengths less the dual candidates who are off their list in every
// slot; a slot's outcome of a bloc is that one, as long as no list of the bloc
// won more seats than it can fill in the slot, and is worked out again
// otherwise. Slots with the same outcome of a bloc share it.
std::vector<House>
houses_of_slots(const ElectionProfile& profile, const PrTier& tier,
                std::span<const std::array<int32_t, ElectionProfile::kPartyCodes>> district_seats,
                std::span<const DualStatus> statuses, const PrVotes* votes, LogSink& log);

// The statuses of the dual candidates in the official outcome: the winner of
// each district is the first candidate of its loaded source table, the votes
// are those of the table. `ed` holds the election's single-member tables as
// loaded (no swing); a candidate outside his district's table is neither.
std::vector<DualStatus> official_dual_statuses(const PrTier& tier, const ElectionData& ed);

// The statuses of the tier's dual candidates in each slot 0..slots-1 of a
// completed run of type 0 or 1, slot after slot as houses_of_slots reads them
// (statuses[slot * tier.duals.size() + i]; empty for a tier without dual
// candidates). `work` is the run's worked record: its single-member tables as
// the run swung them, its candidate records with their seats per slot, and
// for type 1 the sources of its merged districts. `origins` gives the loaded
// place of the candidate in each cell of the swung tables (as
// apply_source_swing writes it; empty: the tables were not swung). A dual
// candidate won his district in a slot when the candidate record at his swung
// place was elected in it, and is under one tenth by his district's swung
// votes; one not found in the tables is neither.
std::vector<DualStatus> dual_statuses_of_run(const ElectionData& work, const PrTier& tier, int type,
                                             std::span<const int32_t> origins, int slots);

} // namespace quorix
