// Election types 1 and 2: merging the single-member districts of each
// prefecture (2014 unless another election is chosen) into multi-member
// districts, the multi-member districts (1993 unless another) as they were,
// and the consolidation of weak candidates' votes onto stronger candidates of
// the same party.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tally/scratch.h"

namespace quorix {

struct ElectionData;

// The outcome of a set-up: 0, or -1 when it refused the data and changed
// nothing; and the messages for the user (refusals and vote-total checks), in
// the order they arose.
struct SetupResult
{
    int status = 0;
    std::vector<std::string> messages;
};

// Seats of the merged districts of a prefecture with n single-member
// districts, in order: 1..3 one group of n; 3q three each; 3q+1 threes and a
// final 4; 3q+2 threes and a final 2. Writes them into sizes (room for n) and
// returns their number (0 for n < 1); never more than n.
int merged_group_sizes(int n, int32_t* sizes);

// The most candidates a merged district may hold: max_merged_candidates of
// the single-member election's profile (15 for 2014), or no limit when it
// sets none (the working tables are sized from the data).
int merge_limit(const ElectionData& ed);

// Finds the first merged district that would hold more candidates than
// merge_limit. Returns false when every one fits.
bool find_oversized_merge(const ElectionData& ed, int& k, int& d, int& candidates);
// The message shown when such a district refuses the conversion.
std::string oversized_merge_message(int limit, int k, int d, int candidates);

// Builds election type 1 (TY = 1 already set): the merged districts (100 of
// 2 to 4 seats for 2014), each merged (merge_districts), consolidated with Cv[1]
// (consolidate_district), turned into Borda points and ordered by them; then
// the candidate list. Status -1 when a merged district would not fit, in
// which case nothing has been changed.
SetupResult convert_to_multi_member(ElectionData& ed);

// One district's candidates as parallel columns.
struct CandidateColumns
{
    int32_t* votes = nullptr;
    int32_t* parties = nullptr;
    int32_t* source_district = nullptr; // single-member district, 0-based in the prefecture
    int32_t* source_position = nullptr; // position in that district's vote table
};

// The work arrays a merged district is built in, each with room for `width`
// candidates (the working tables' width): allocated once for a conversion,
// so building a district allocates nothing.
class MergeWork
{
public:
    explicit MergeWork(int width);
    MergeWork(const MergeWork&) = delete;
    MergeWork& operator=(const MergeWork&) = delete;

    CandidateColumns merged;   // as merge_districts gathers them
    CandidateColumns ranked;   // in ranking order, with the consolidated votes
    int32_t* points = nullptr; // Borda points
    int32_t* order = nullptr;  // an ordering permutation

    // Where merge_districts found each single-member district's candidates
    // already in ranking order (most votes first, none below 0, as every
    // swing leaves them): the end of each one's candidates in `merged`, so
    // consolidate_district merges them instead of ordering them anew.
    // runs 0: not known to be in order.
    static constexpr int kMostRuns = 4;
    int runs = 0;
    int32_t run_ends[kMostRuns] = {};
    int32_t* merge_buffer = nullptr; // room for the merges

private:
    tally::Scratch<int32_t, 224> block_;
};

// Gathers the candidates of single-member districts first .. first+size-1 of
// prefecture k into work.merged, as working district d of `size` seats:
// writes its district record (seats, candidates before consolidation) and
// counts the candidates and their votes into the type's totals and the
// parties' candidate counts. Returns their number (merge_limit is checked
// before: they fit the working tables).
int merge_districts(ElectionData& ed, int k, int first, int size, int d, MergeWork& work);

// Puts the n candidates of work.merged into ranking order (most votes first,
// equal votes in their earlier order; by merging when work.runs says they
// come in ordered runs) in work.ranked, and consolidates them
// with the limit seats + Cv. When that changes the vote total (only possible
// when a sum saturates) adds "(t0,t1)=..." for working district (k, d) to
// messages.
void consolidate_district(MergeWork& work, int n, int32_t seats, int32_t Cv, int k, int d,
                          std::vector<std::string>& messages);

// Consolidation of one district's n candidates given in ranking order: those
// at positions L and below give their votes to better-placed candidates of
// their own party (independents neither give nor receive). out gets n values
// (it may be votes itself).
void consolidate_votes(const int32_t* votes, const int32_t* parties, int32_t* out, int L, int n);

// Builds election type 2 (TY = 2 already set) from the multi-member tables
// of the election of md_profile (1993 unless another is chosen).
SetupResult setup_multi_member(ElectionData& ed);

} // namespace quorix
