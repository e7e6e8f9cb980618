// Other ways to fill the House from the same votes: the House a run builds
// under today's law, and the Houses three list systems would give from the
// run's district seats and the proportional list votes. Pure functions of
// plain values; nothing here reads a file or touches an election record.
//
// Parties and lists. D'Hondt (alloc/dhondt.h, without list limits) works on
// lists; the seats are shown and measured by party:
// - a list carries the party code its district candidates have (0..10), or
//   none (-1) when none of its candidates stood in a district;
// - every list of one code is one party of that code, so the several lists
//   that share code 9 (諸派) are one party, code 9;
// - a list without a code is a party of its own, keyed and shown by its
//   short name (any code outside 0..10 is taken as none).
//
// The four systems, for a House of S seats (475 in 2014, 465 from 2017):
// - 並立制 (parallel, today's law): the district seats plus the list seats as
//   today's law fills them (D'Hondt per bloc with the list limits, computed
//   elsewhere and given here per list or party).
// - 併用制 (compensatory, mixed-member proportional): S' = S minus the
//   district seats of codes 9 and 10 (winners whose party has no list, or
//   whose list cannot be told from their code). D'Hondt over S' on the
//   national list votes entitles each list to a number of seats; E, the
//   entitlements of a code's lists added up. A code 0..8 with D district
//   seats gets max(E, D): its district winners first, the rest from its
//   lists; seats beyond E are overhang and are kept, so the House grows by
//   the overhang. Lists of code 9 (and a list of code 10, should one exist)
//   are lists like any other: their entitlement is filled from the list
//   alone, and the district winners of codes 9 and 10, being outside S', are
//   added on top. A list without a code takes its entitlement. The House is
//   S + overhang.
// - 全国比例 (national list PR): D'Hondt over all S seats on the national
//   list votes; no districts.
// - ブロック比例 (bloc list PR): each bloc fills its list seats plus the
//   district seats of its prefectures by D'Hondt on its own list votes; no
//   districts, no list limits. It needs the list votes of every bloc: where
//   only national totals exist (1996, 2000, 2003) it is not available and
//   says why.
//
// National list votes are a list's votes summed over the blocs, lists of the
// same registered name being one national list (national_lists).
//
// For each system: seats per party, the ruling bloc's seats against the
// majority of that system's House (more than half of its seats, so an
// overhang raises it), Gallagher's least-squares index over the parties'
// national list vote shares (without any list votes: their district vote
// shares) and seat shares, and the effective number of parties by seats. District winners of codes 9 and 10
// count with their seats and no list votes (any list votes of code 9 count for code 9).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/election_data.h"

namespace quorix {

enum class HouseSystem : int32_t {
    Parallel = 0,     // 並立制
    Compensatory = 1, // 併用制
    NationalList = 2, // 全国比例
    BlocList = 3,     // ブロック比例
};

constexpr std::array<HouseSystem, 4> kHouseSystems = {
    HouseSystem::Parallel,
    HouseSystem::Compensatory,
    HouseSystem::NationalList,
    HouseSystem::BlocList,
};

// "並立制", "併用制", "全国比例", "ブロック比例".
const char* system_name(HouseSystem system);

// The name of a system for the House of a run of election type `type`, as
// the tables and the House view show it: system_name, except that the
// multi-member type (2) has no list tier, so its House under the law of its
// time is its districts' alone: "中選挙区制".
const char* system_label(HouseSystem system, int type);

// The system a name chooses (the option --house-system NAME): its Japanese
// name, or the ASCII alias parallel, mmp, national or bloc (any case).
// nullopt with `error` set, naming the text, for anything else.
std::optional<HouseSystem> parse_house_system(std::string_view text, std::string& error);

// Gallagher's least-squares index sqrt(1/2 * sum (v_i - s_i)^2) of vote and
// seat shares given in percent, party by party (a party missing from the
// shorter list has share 0 there).
double gallagher_lsq(std::span<const double> vote_shares, std::span<const double> seat_shares);

// The effective number of parties 1 / sum s_i^2 of seat shares given as
// fractions of 1; 0 when no party has a share.
double effective_parties(std::span<const double> seat_shares);

// One list: its votes in one bloc, or nationally.
struct ListVotes
{
    std::string name;        // registered name: the key of a national list
    std::string short_name;  // shown for a list without a code
    int32_t code = -1;       // party code of its district candidates, -1 for none
    int64_t votes_milli = 0; // votes x 1000 (split ballots leave fractions of a vote)
};

struct BlocInput
{
    std::string name;
    int32_t pr_seats = 0;       // the bloc's list seats under today's law
    int32_t district_seats = 0; // the districts of its prefectures
    std::vector<ListVotes> lists;
};

// Seats of a party (or, as input, of a list): by code 0..10, or, for a list
// without a code (code -1), by its short name.
struct PartySeats
{
    int32_t code = -1;
    std::string name; // short name
    int32_t seats = 0;
};

struct HouseSystemsInput
{
    int32_t house_size = 0; // S
    // District seats won per party code under the run's slot (after any swing).
    std::array<int32_t, kParties> district_seats{};
    // Short names of the party codes, as shown ("自民").
    std::array<std::string, kParties> party_names;
    // The codes of the ruling bloc.
    std::array<bool, kParties> ruling{};
    // The national lists with their votes (national_lists of the blocs where
    // the blocs' votes exist; the published national totals otherwise).
    std::vector<ListVotes> national;
    // Whether `blocs` hold every bloc's list votes (not so for 1996-2003).
    bool per_bloc_votes = false;
    std::vector<BlocInput> blocs;
    // The list seats of today's House, per list or per party; the district
    // seats are added to them for 並立制.
    std::vector<PartySeats> parallel_pr;
    // The district votes of each party code in the run (after its swing).
    // A House without list votes (no proportional tier, as a multi-member
    // election's) measures its vote shares on them.
    std::array<int64_t, kParties> district_votes{};
};

struct SystemOutcome
{
    HouseSystem system = HouseSystem::Parallel;
    bool available = false;
    std::string unavailable_reason; // shown to the user when not available
    // Per party: codes 0..10 in order, then the parties without a code in the
    // order their lists first appear. Empty when not available.
    std::vector<PartySeats> seats;
    int32_t house_size = 0; // the seats filled: S, or S + overhang for 併用制
    int32_t overhang = 0;   // 併用制 only
    int32_t ruling_seats = 0;
    int32_t majority = 0; // more than half of house_size
    bool holds_majority = false;
    double lsq = 0.0; // Gallagher's least-squares index, in points of percent
    double enp = 0.0; // effective number of parties by seats
};

// The national lists of the blocs' lists: the votes of the lists of one
// registered name summed, in the order the names first appear (the code and
// short name from the first).
std::vector<ListVotes> national_lists(std::span<const BlocInput> blocs);

// The four systems in the order of kHouseSystems. A list system without any
// national list votes, and ブロック比例 without per-bloc votes, come back not
// available with the reason.
std::vector<SystemOutcome> fill_house_systems(const HouseSystemsInput& input);

} // namespace quorix
