// The election data: the loaded tables of an election (read, never changed
// once loaded) and the record a run works on, which holds a copy of them,
// the values of its run and its working election.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/cell_tables.h"
#include "data/election_profile.h"
#include "data/run_parameters.h"

namespace quorix {

constexpr int kPrefectures = 47;
constexpr int kParties = 11;     // party codes 0..10, 10 = independents
constexpr int kIndependent = 10; // party code of the independents
// The source tables of the built-in 2014 and 1993 elections. The tables of
// any election are at least this wide (so code sized for those two stays
// inside them) and wider where its profile needs more.
constexpr int kSdMaxDistricts = 25;  // 2014 districts of one prefecture
constexpr int kMdMaxDistricts = 11;  // 1993 districts of one prefecture
constexpr int kSdMaxCandidates = 6;  // candidates of a 2014 district
constexpr int kMdMaxCandidates = 12; // candidates of a 1993 district
// The working tables are at least this wide (the 2014 and 1993 elections
// fit), and wider when the chosen election type needs more.
constexpr int kWorkMaxDistricts = 25; // working districts of one prefecture
constexpr int kWorkMaxCandidates = 15;
constexpr int kSlots = 6; // result slots: tally type or allocation method
constexpr int kTypes = 3; // election types 0..2

// The prefectures' display names, in the program's prefecture order (UTF-8).
// The districts and parties of an election are its profile's.
extern const std::array<std::string, kPrefectures> prefecture_names;

// A display name from its fourth character on (" 0:自民" gives "自民").
std::string short_name(const std::string& display_name);

struct MdDistrict
{
    int32_t seats = 0;
    int32_t candidates = 0;
    bool operator==(const MdDistrict&) const = default;
};

struct SdVote
{
    int32_t votes = 0;
    int32_t party = 0;
    bool operator==(const SdVote&) const = default;
};

struct MdVote
{
    int32_t votes = 0;
    int32_t party = 0;
    int32_t spare = 0;
    bool operator==(const MdVote&) const = default;
};

struct WorkDistrict
{
    int32_t seats = 0;
    int32_t candidates = 0;
    int32_t candidates_before = 0;
    bool operator==(const WorkDistrict&) const = default;
};

struct WorkCandidate
{
    int32_t votes = 0;
    int32_t party = 0;
    int32_t global_index = 0;
    int32_t votes_before = 0;
    bool operator==(const WorkCandidate&) const = default;
};

struct CandidateSource
{
    int32_t source_district = 0;
    int32_t source_position = 0;
    bool operator==(const CandidateSource&) const = default;
};

// One per working district (district_stats) and one per party code (party_stats).
// Where the two uses give a position different meanings both names are members.
struct StatsRecord
{
    int32_t votes = 0;
    int32_t base_votes = 0;
    int32_t open_votes = 0;
    int32_t elected_votes[kSlots] = {};
    int32_t closed = 0;            // district engine (districts) / party engine (parties)
    std::vector<int32_t> members;  // parties: candidate_list indices
    int32_t candidates = 0;        // districts
    int32_t open_candidates = 0;   // open candidates of the engine round (both)
    int32_t member_count = 0;      // parties: entries in members
    int32_t candidates_before = 0; // districts
    int32_t candidate_count = 0;   // parties
    double expected_seats = 0.0;
    double quota = 0.0;
    double remainder = 0.0;
    int32_t allocated = 0;
    int32_t elected[kSlots] = {};
    int32_t tally_total[kSlots] = {};
    int32_t one_side[3] = {};
    int32_t one_side_capped[3] = {};
    bool operator==(const StatsRecord&) const = default;
};

struct CandidateRecord
{
    int32_t prefecture = 0;
    int32_t district = 0;
    int32_t position = 0;
    int32_t alloc_party = 0;
    int32_t excluded = 0;
    int32_t elected[kSlots] = {};
    int32_t score[kSlots] = {};
    int32_t provisional = 0;
    int32_t definitive = 0;
    int32_t common_before = 0;
    bool operator==(const CandidateRecord&) const = default;
};

// Room of the source tables of an election: its most districts of a
// prefecture and its most candidates of a district, never less than the
// built-in election of its kind has.
int32_t source_table_districts(const ElectionProfile& profile);
int32_t source_table_candidates(const ElectionProfile& profile);

// Winners of each tally type of election type 0 by their place in their
// district's raw votes: [0] first, [1] second, [2] third or lower.
struct WinnerPlaceCounts
{
    int32_t count[3][5] = {};
    int32_t* operator[](int r) { return count[r]; }
    const int32_t* operator[](int r) const { return count[r]; }
    bool operator==(const WinnerPlaceCounts&) const = default;
};

// The source tables of the single-member election (election types 0 and 1),
// sized from its profile (see source_table_districts). use_election changes it.
struct SingleMemberTables
{
    ElectionProfile sd_profile = profile_2014();
    DistrictTable<int32_t> sd_candidates{source_table_districts(sd_profile)};
    CandidateTable<SdVote> sd_votes{source_table_districts(sd_profile), source_table_candidates(sd_profile)};
    bool operator==(const SingleMemberTables&) const = default;
};

// The source tables of the multi-member election (election type 2).
struct MultiMemberTables
{
    ElectionProfile md_profile = profile_1993();
    DistrictTable<MdDistrict> md_districts{source_table_districts(md_profile)};
    CandidateTable<MdVote> md_votes{source_table_districts(md_profile), source_table_candidates(md_profile)};
    bool operator==(const MultiMemberTables&) const = default;
};

// The districts of each election type and the totals of each type's election,
// as loading the tables counts them (the set-up of a type counts its own again).
struct ElectionCounts
{
    int32_t district_count[kTypes][kPrefectures] = {};
    int32_t total_districts[kTypes] = {};
    int32_t total_candidates[kTypes] = {};
    int32_t total_seats[kTypes] = {};
    int32_t total_votes[kTypes] = {};
    bool operator==(const ElectionCounts&) const = default;
};

// The election as loading fills it: the source tables of both kinds and what
// they count. Once loaded it is read, never changed, by every run and thread;
// each run works on a copy in its own ElectionData. Every member belongs to
// one of the three groups, which a run copies whole (assign_for_run), so a
// member added to a group is copied with it.
struct LoadedTables : SingleMemberTables, MultiMemberTables, ElectionCounts
{
    bool operator==(const LoadedTables&) const = default;
};

// The values a run of an election type sets and its reports read, besides
// the working election: the chosen type, its parameters, the Borda values
// and notes, the party records and what the record's reports counted. Every
// run starts from the values a new record has.
struct RunValues
{
    int32_t TY = -1;
    int32_t initial_seats = 0;
    int32_t Fdn = default_parameters(1).fdn;
    int32_t Cv[kTypes] = {default_parameters(0).cv, default_parameters(1).cv, default_parameters(2).cv};
    int32_t independent_candidates[kTypes] = {};
    double Yr[kTypes] = {default_parameters(0).yr, default_parameters(1).yr, default_parameters(2).yr};
    int32_t borda_Y = 0;
    double borda_r = 0.0;
    std::string borda_note[2];
    std::string bloc_total_labels[3] = {"与党合計", "野党合計", "無所属計"};
    std::string output_folder;
    // The winner places of the last type-0 report written (the window keeps them).
    WinnerPlaceCounts rank_winners;
    StatsRecord party_stats[kParties];
    bool operator==(const RunValues&) const = default;
};

// The working election the set-up of a type builds from the source tables:
// the working tables (sized by size_working_tables), the district records,
// the independents' lists and the candidate list. A run never copies it: the
// set-up writes every part it builds, so the storage of a former run serves
// the next one.
struct WorkingElection
{
    DistrictTable<WorkDistrict> work_districts{kWorkMaxDistricts};
    CandidateTable<WorkCandidate> work_candidates{kWorkMaxDistricts, kWorkMaxCandidates};
    CandidateTable<CandidateSource> work_sources{kWorkMaxDistricts, kWorkMaxCandidates};
    std::vector<StatsRecord> district_stats[kPrefectures];
    std::vector<int32_t> indep_seats;
    std::vector<double> indep_quota;
    std::vector<double> indep_remainder;
    std::vector<double> indep_expected;
    std::vector<CandidateRecord> candidate_list;
    bool operator==(const WorkingElection&) const = default;
};

// The record the program works on: the window's election, and the work
// record of a run (a copy of the loaded tables, its run values and its
// working election). It has no members of its own; each belongs to a group.
struct ElectionData : LoadedTables, RunValues, WorkingElection
{
    bool operator==(const ElectionData&) const = default;
};

// Makes `profile` the election of the source tables of its kind: the
// single-member tables (SDC, SDP) or the multi-member ones (MDC, MDP) are
// sized from it and emptied, the district counts of the election types built
// on them (0, or 2) are its districts, and the totals of those types are zero
// until the tables are loaded again. A working election of those types is
// dropped (TY -1).
void use_election(ElectionData& ed, const ElectionProfile& profile);

// Makes `work` the record a run of election type `type` starts from: the
// loaded tables of `loaded`, the values of a new record (RunValues), and the
// working election of the record's previous run, which the set-up builds
// anew in storage it keeps. Of the source tables only the kind the type reads
// is copied (the single-member ones for types 0 and 1, the multi-member ones
// for type 2); the other kind stays as the previous run left it. Any other
// type copies both kinds. `loaded` and `work` must be different records.
void assign_for_run(const LoadedTables& loaded, ElectionData& work, int type);

// Gives the working tables room for `districts` districts a prefecture and
// `candidates` candidates a district, never less than kWorkMaxDistricts and
// kWorkMaxCandidates. Tables already of that size are kept as they are; a
// table of another size is replaced by an empty one.
void size_working_tables(ElectionData& ed, int32_t districts, int32_t candidates);

// The election a working election of type `type` is built from: the
// multi-member one for type 2, the single-member one otherwise.
const ElectionProfile& profile_of_type(const LoadedTables& ed, int type);

// Whether two profiles name the same election (year, ordinal and kind).
bool same_election(const ElectionProfile& a, const ElectionProfile& b);

// The file name of a report of the working election: `name` as it is for the
// built-in elections (2014 for types 0 and 1, 1993 for type 2, and while no
// type is chosen); for any other election the year goes before the
// extension ("PtyStat-0.csv" becomes "PtyStat-0-2024.csv"), so the reports
// of different elections never replace each other.
std::string report_file_name(const ElectionData& ed, const std::string& name);

} // namespace quorix
