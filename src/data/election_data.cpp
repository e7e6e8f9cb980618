#include "data/election_data.h"

#include <algorithm>

namespace quorix {

// Every member of the record belongs to one of its groups, which a run copies
// or resets whole (or leaves to the set-up): a member declared in ElectionData
// itself would make it larger than its groups.
static_assert(sizeof(ElectionData) == sizeof(LoadedTables) + sizeof(RunValues) + sizeof(WorkingElection));

int32_t source_table_districts(const ElectionProfile& profile)
{
    // A single-member profile whose largest prefecture has 30 districts gets 30; one with 20 still
    // gets 25.
    return std::max(profile.most_districts(), profile.multi_member() ? kMdMaxDistricts : kSdMaxDistricts);
}

int32_t source_table_candidates(const ElectionProfile& profile)
{
    return std::max(profile.max_candidates, profile.multi_member() ? kMdMaxCandidates : kSdMaxCandidates);
}

void use_election(ElectionData& ed, const ElectionProfile& profile)
{
    const int32_t districts = source_table_districts(profile);
    const int32_t candidates = source_table_candidates(profile);
    // Index of the per-type entries reset below. A single-member profile resets entry 0 only,
    // while a working election of type 0 or 1 is dropped at the end.
    const int type = profile.multi_member() ? 2 : 0;
    if (profile.multi_member()) {
        ed.md_profile = profile;
        ed.md_districts = DistrictTable<MdDistrict>(districts);
        ed.md_votes = CandidateTable<MdVote>(districts, candidates);
    } else {
        ed.sd_profile = profile;
        ed.sd_candidates = DistrictTable<int32_t>(districts);
        ed.sd_votes = CandidateTable<SdVote>(districts, candidates);
    }
    for (int k = 0; k < kPrefectures; ++k)
        ed.district_count[type][k] = profile.districts[static_cast<size_t>(k)];
    ed.total_districts[type] = 0;
    ed.total_candidates[type] = 0;
    ed.total_seats[type] = 0;
    ed.total_votes[type] = 0;
    // A working election built on the replaced tables is gone with them.
    if (profile.multi_member() ? ed.TY == 2 : (ed.TY == 0 || ed.TY == 1))
        ed.TY = -1;
}

void assign_for_run(const LoadedTables& loaded, ElectionData& work, int type)
{
    if (type != 2)
        static_cast<SingleMemberTables&>(work) = loaded;
    if (type != 0 && type != 1)
        static_cast<MultiMemberTables&>(work) = loaded;
    static_cast<ElectionCounts&>(work) = loaded;
    // Assigned from a kept record, not a new one, so that the party records'
    // lists keep their storage.
    static const RunValues fresh;
    static_cast<RunValues&>(work) = fresh;
}

void size_working_tables(ElectionData& ed, int32_t districts, int32_t candidates)
{
    // The floors come before the comparison: a request for 20 districts and 18 candidates becomes
    // 25 by 18, which replaces both candidate tables but leaves a 25-district work_districts with
    // its contents.
    districts = std::max(districts, static_cast<int32_t>(kWorkMaxDistricts));
    candidates = std::max(candidates, static_cast<int32_t>(kWorkMaxCandidates));
    if (ed.work_districts.districts() != districts)
        ed.work_districts = DistrictTable<WorkDistrict>(districts);
    if (ed.work_candidates.districts() != districts || ed.work_candidates.candidates() != candidates) {
        ed.work_candidates = CandidateTable<WorkCandidate>(districts, candidates);
        ed.work_sources = CandidateTable<CandidateSource>(districts, candidates);
    }
}

const ElectionProfile& profile_of_type(const LoadedTables& ed, int type)
{
    return type == 2 ? ed.md_profile : ed.sd_profile;
}

bool same_election(const ElectionProfile& a, const ElectionProfile& b)
{
    // Districts and parties are not compared, so a 2014 profile with edited districts still counts
    // as the 2014 election and its reports get no year.
    return a.year == b.year && a.ordinal == b.ordinal && a.kind == b.kind;
}

std::string report_file_name(const ElectionData& ed, const std::string& name)
{
    // Tested first because profile_of_type answers -1 with the single-member profile.
    if (ed.TY < 0 || ed.TY >= kTypes)
        return name;
    const ElectionProfile& profile = profile_of_type(ed, ed.TY);
    if (same_election(profile, ed.TY == 2 ? profile_1993() : profile_2014()))
        return name;
    const size_t dot = name.rfind('.');
    // Without a dot the year goes to the end: "notes" becomes "notes-2024".
    const size_t at = dot == std::string::npos ? name.size() : dot;
    return name.substr(0, at) + "-" + std::to_string(profile.year) + name.substr(at);
}

} // namespace quorix
