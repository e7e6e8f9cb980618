// The one record of all election data of a run: source tables, the working
// election, per-type totals, parameters, statistics records and tally results.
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
};

// Room of the source tables of an election: its most districts of a
// prefecture and its most candidates of a district, never less than the
// built-in election of its kind has.
int32_t source_table_districts(const ElectionProfile& profile);
int32_t source_table_candidates(const ElectionProfile& profile);

struct ElectionData
{
    std::string output_folder;
    std::string borda_note[2];
    std::string bloc_total_labels[3];
    int32_t rank_winners[3][5] = {};

    // The elections of the source tables: the single-member one (types 0
    // and 1) and the multi-member one (type 2). use_election changes them.
    ElectionProfile sd_profile = profile_2014();
    ElectionProfile md_profile = profile_1993();

    // Source tables, sized from the profiles (see source_table_districts).
    DistrictTable<int32_t> sd_candidates{source_table_districts(sd_profile)};
    DistrictTable<MdDistrict> md_districts{source_table_districts(md_profile)};
    CandidateTable<SdVote> sd_votes{source_table_districts(sd_profile), source_table_candidates(sd_profile)};
    CandidateTable<MdVote> md_votes{source_table_districts(md_profile), source_table_candidates(md_profile)};

    int32_t district_count[kTypes][kPrefectures] = {};

    // The working election, sized by size_working_tables when a type is chosen.
    DistrictTable<WorkDistrict> work_districts{kWorkMaxDistricts};
    CandidateTable<WorkCandidate> work_candidates{kWorkMaxDistricts, kWorkMaxCandidates};
    CandidateTable<CandidateSource> work_sources{kWorkMaxDistricts, kWorkMaxCandidates};

    int32_t TY = -1;
    int32_t total_districts[kTypes] = {};
    int32_t total_candidates[kTypes] = {};
    int32_t total_seats[kTypes] = {};
    int32_t total_votes[kTypes] = {};
    int32_t initial_seats = 0;
    int32_t Fdn = default_parameters(1).fdn;
    int32_t Cv[kTypes] = {default_parameters(0).cv, default_parameters(1).cv, default_parameters(2).cv};
    int32_t independent_candidates[kTypes] = {};
    double Yr[kTypes] = {default_parameters(0).yr, default_parameters(1).yr, default_parameters(2).yr};
    int32_t borda_Y = 0;
    double borda_r = 0.0;

    // Statistics records and the candidate list of the working election.
    std::vector<StatsRecord> district_stats[kPrefectures];
    StatsRecord party_stats[kParties];
    std::vector<int32_t> indep_seats;
    std::vector<double> indep_quota;
    std::vector<double> indep_remainder;
    std::vector<double> indep_expected;
    std::vector<CandidateRecord> candidate_list;
};

// Makes `profile` the election of the source tables of its kind: the
// single-member tables (SDC, SDP) or the multi-member ones (MDC, MDP) are
// sized from it and emptied, the district counts of the election types built
// on them (0, or 2) are its districts, and the totals of those types are zero
// until the tables are loaded again. A working election of those types is
// dropped (TY -1).
void use_election(ElectionData& ed, const ElectionProfile& profile);

// Makes `work` the record a run of election type `type` starts from: a copy
// of `loaded` in all but what the set-up of an election type builds anew
// (the working tables, the district records, the candidate list and the
// independents' lists), which keep their storage from the record's previous
// run, and the source tables of the other kind, which no run of the type
// reads (the multi-member ones for types 0 and 1, the single-member ones for
// type 2) and which stay as the previous run left them; working tables of
// another size are taken from `loaded`. Any other type copies both kinds.
// `loaded` and `work` must be different records.
void assign_for_run(const ElectionData& loaded, ElectionData& work, int type);

// Gives the working tables room for `districts` districts a prefecture and
// `candidates` candidates a district, never less than kWorkMaxDistricts and
// kWorkMaxCandidates. Tables already of that size are kept as they are; a
// table of another size is replaced by an empty one.
void size_working_tables(ElectionData& ed, int32_t districts, int32_t candidates);

// The election a working election of type `type` is built from: the
// multi-member one for type 2, the single-member one otherwise.
const ElectionProfile& profile_of_type(const ElectionData& ed, int type);

// Whether two profiles name the same election (year, ordinal and kind).
bool same_election(const ElectionProfile& a, const ElectionProfile& b);

// The file name of a report of the working election: `name` as it is for the
// built-in elections (2014 for types 0 and 1, 1993 for type 2, and while no
// type is chosen); for any other election the year goes before the
// extension ("PtyStat-0.csv" becomes "PtyStat-0-2024.csv"), so the reports
// of different elections never replace each other.
std::string report_file_name(const ElectionData& ed, const std::string& name);

} // namespace quorix
