// The tidy tables of the whole House of a run: house.csv, the district and
// proportional seats of every party under every slot (tally type or
// allocation method), and house_summary.csv, per slot the ruling bloc's seats
// against the majority and two thirds of the House.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "alloc/house.h"
#include "alloc/house_systems.h"
#include "data/election_data.h"
#include "data/pr_tier.h"

namespace quorix {

// How the proportional seats of a House were found.
enum class HouseTier {
    Recomputed, // allocated bloc by bloc from the run's lists
    Official,   // the official seats as they were (national list votes only)
    None,       // no proportional tier: the House is the district tier
};

HouseTier house_tier_of(const std::vector<House>& houses, bool has_tier);
// The comment line that says so: "# proportional_tier: ...".
std::string house_tier_line(HouseTier tier);

struct HouseTable
{
    int32_t year = 0;
    int32_t type = 0;
    std::vector<std::string> slot_names; // per slot ("0:単純集計")
    std::vector<House> houses;           // per slot
};

// house.csv as UTF-8 text with "\n" line ends: the header
// year,type,slot,slot_name,party_code,party,district_seats,pr_seats,seats,share,
// then per slot one row per party code the election names or that holds a
// seat, and one per list without a code that won a seat (party_code empty,
// party its short name); share is the seat share of the House in percent,
// 4 decimals.
std::string house_csv_text(const HouseTable& table);

// house_summary.csv: the header
// slot,slot_name,ruling_seats,house_seats,majority,holds_majority,two_thirds,holds_two_thirds
// then one row per slot; majority and two_thirds are the seats they take,
// holds_majority and holds_two_thirds 1 or 0.
std::string house_summary_csv_text(const HouseTable& table);

// The votes of each party code (0..10) in the source votes a run of election
// type `type` decided on: those of `worked`, the work record of the run, so
// after a swing the swung votes (summed as source_bloc_votes sums them).
using PartyVotes = std::array<int64_t, kParties>;
PartyVotes district_party_votes(const ElectionData& worked, int type);

// What the other ways to fill the House take from one slot of a run: its
// district seats (those of `house`, today's House of the slot), the tier's
// list votes (`votes`: those of the run, nullptr as loaded) and its seats,
// and the run's district votes (district_party_votes; nullptr: none), on
// which a House without list votes is measured (a multi-member election's).
// House size S = the districts of the election plus the tier's seats.
HouseSystemsInput house_systems_input(const ElectionProfile& profile, const PrTier& tier, const House& house,
                                      const PrVotes* votes, const PartyVotes* district_votes = nullptr);

} // namespace quorix
