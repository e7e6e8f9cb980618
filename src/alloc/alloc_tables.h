// Guarded access to the working election for the allocation engines and
// methods: every walk over districts and candidates goes through these, so a
// count or an index that does not fit the tables is cut to what exists
// instead of reaching outside an array.
#pragma once

#include <algorithm>
#include <cstdint>

#include "data/arith.h"
#include "data/election_data.h"

namespace quorix::alloc {

// The allocation methods work on the multi-member election types only.
inline bool is_multi_member(const ElectionData& ed)
{
    return ed.TY == 1 || ed.TY == 2;
}

// Integer part of a seat quota (truncated towards zero); quotas beyond the
// int32 range (only possible with nonsensical vote data) are clamped first.
inline int32_t whole_seats(double quota)
{
    if (!(quota == quota))
        return 0;
    return static_cast<int32_t>(std::clamp(quota, -2147483647.0, 2147483647.0));
}

// Candidates of working district (k, d), cut to the table's slots.
inline int candidates_of(const ElectionData& ed, int k, int d)
{
    return clamp_count(ed.work_districts[k][d].candidates, ed.work_candidates.candidates());
}

// The candidate record of working slot (k, d, c); nullptr when its index does
// not name a record of candidate_list.
inline CandidateRecord* record_at(ElectionData& ed, int k, int d, int c)
{
    const int32_t g = ed.work_candidates[k][d][c].global_index;
    if (g < 0 || static_cast<size_t>(g) >= ed.candidate_list.size())
        return nullptr;
    return &ed.candidate_list[static_cast<size_t>(g)];
}

// The candidate record of a candidate_list index; nullptr when out of range.
inline CandidateRecord* record_of(ElectionData& ed, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= ed.candidate_list.size())
        return nullptr;
    return &ed.candidate_list[static_cast<size_t>(index)];
}

// Whether a record's place lies inside the working tables.
inline bool place_ok(const ElectionData& ed, const CandidateRecord& rec)
{
    return rec.prefecture >= 0 && rec.prefecture < kPrefectures && rec.district >= 0 &&
           rec.district < ed.work_candidates.districts() && rec.position >= 0 &&
           rec.position < ed.work_candidates.candidates();
}

// The working candidate a record names, or nullptr.
inline const WorkCandidate* work_of(const ElectionData& ed, const CandidateRecord& rec)
{
    if (!place_ok(ed, rec))
        return nullptr;
    return &ed.work_candidates[rec.prefecture][rec.district][rec.position];
}

inline int32_t votes_of(const ElectionData& ed, const CandidateRecord& rec)
{
    const WorkCandidate* w = work_of(ed, rec);
    return w ? w->votes : 0;
}

// The district record of a candidate, or nullptr when the place has none.
inline StatsRecord* district_record_of(ElectionData& ed, const CandidateRecord& rec)
{
    if (!place_ok(ed, rec) || rec.district >= recorded_districts(ed, rec.prefecture))
        return nullptr;
    return &ed.district_stats[rec.prefecture][static_cast<size_t>(rec.district)];
}

} // namespace quorix::alloc
