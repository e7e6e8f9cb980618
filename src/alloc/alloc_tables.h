// Guarded access to the working election for the allocation engines and
// methods: every walk over districts and candidates goes through these, so a
// count or an index that does not fit the tables is cut to what exists
// instead of reaching outside an array.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/election_data.h"

namespace quorix::alloc {

// The allocation methods work on the multi-member election types only.
inline bool is_multi_member(const ElectionData& ed)
{
    return ed.TY == 1 || ed.TY == 2;
}

inline int32_t saturate(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Integer part of a seat quota (truncated towards zero); quotas beyond the
// int32 range (only possible with nonsensical vote data) are clamped first.
inline int32_t whole_seats(double quota)
{
    if (!(quota == quota))
        return 0;
    return static_cast<int32_t>(std::clamp(quota, -2147483647.0, 2147483647.0));
}

// Rounded half away from zero.
inline int32_t round_half_away(double value)
{
    return whole_seats(value < 0.0 ? value - 0.5 : value + 0.5);
}

// Working districts of prefecture k that exist in every table.
inline int districts_of(const ElectionData& ed, int k)
{
    if (ed.TY < 0 || ed.TY >= kTypes)
        return 0;
    const int64_t listed = ed.district_count[ed.TY][k];
    const int64_t n = std::min<int64_t>(listed, static_cast<int64_t>(ed.district_stats[k].size()));
    return static_cast<int>(std::clamp<int64_t>(n, 0, ed.work_districts.districts()));
}

// Candidates of working district (k, d), cut to the table's slots.
inline int candidates_of(const ElectionData& ed, int k, int d)
{
    return std::clamp<int32_t>(ed.work_districts[k][d].candidates, 0, ed.work_candidates.candidates());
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

// Party code 0..10 of a candidate; a code outside the party table counts as
// independent, so that it never indexes past party_stats.
inline int party_of(const ElectionData& ed, const CandidateRecord& rec)
{
    const WorkCandidate* w = work_of(ed, rec);
    const int32_t p = w ? w->party : kIndependent;
    return (p >= 0 && p < kParties) ? p : kIndependent;
}

// The district record of a candidate, or nullptr when the place has none.
inline StatsRecord* district_record_of(ElectionData& ed, const CandidateRecord& rec)
{
    if (!place_ok(ed, rec) || rec.district >= districts_of(ed, rec.prefecture))
        return nullptr;
    return &ed.district_stats[rec.prefecture][static_cast<size_t>(rec.district)];
}

} // namespace quorix::alloc
