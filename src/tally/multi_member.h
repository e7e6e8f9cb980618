// Election types 1 and 2: merging the 2014 single-member districts of each
// prefecture into multi-member districts, the 1993 multi-member districts as
// they were, and the consolidation of weak candidates' votes onto stronger
// candidates of the same party.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// Builds election type 1 (TY = 1 already set): 100 merged districts of 2 to 4
// seats, consolidation with Cv[1], the Borda transform, ordering and the
// candidate list. Status -1 when a merged district would not fit, in which
// case nothing has been changed.
SetupResult convert_to_multi_member(ElectionData& ed);

// Copies the candidates of 2014 districts first .. first+size-1 of prefecture
// k into working district d, then consolidates it when Cv[TY] >= 0. Returns
// 0, or -1 (with a message, nothing written) when they would not fit.
int merge_districts(ElectionData& ed, int k, int first, int size, int d, std::vector<std::string>& messages);

// Orders working district (k, d) by votes and consolidates it with the limit
// seats + Cv; adds "(t0,t1)=..." to messages if the vote total changed.
void consolidate_district(ElectionData& ed, int k, int d, int32_t Cv, std::vector<std::string>& messages);

// Consolidation of one district's n candidates given in ranking order: those
// at positions L and below give their votes to better-placed candidates of
// their own party (independents neither give nor receive). out gets n values.
void consolidate_votes(const int32_t* votes, const int32_t* parties, int32_t* out, int L, int n);

// Builds election type 2 (TY = 2 already set) from the multi-member tables
// of the election of md_profile (1993 unless another is chosen).
SetupResult setup_multi_member(ElectionData& ed);

} // namespace quorix
