// Election type 0: the working election of the 2014 single-member districts,
// the five tally types (plain, opposition cooperation, Borda, cooperation then
// Borda, Borda then cooperation), and the two vote transforms and the
// candidate list that the multi-member set-ups reuse.
#pragma once

#include <cstdint>

namespace quorix {

struct ElectionData;
class PartyBlocs;
struct Pacts;

// Winner position recorded for a district that has no winner under a tally
// type: it has no candidates, or every result of that type is 0 or less.
// Readers of district_stats[k][d].elected[t] must test for it before using the
// position as an index.
constexpr int32_t kNoWinner = -1;

// Number of tally types of election type 0 (slots 0..4).
constexpr int kTallyTypes = 5;

// Builds the working election of type 0 from sd_candidates and sd_votes:
// working tables, district and party statistics, party member lists ordered by
// vote share, expected seats, and the candidate list.
void setup_single_member(ElectionData& ed);

// (Re)creates candidate_list for election type e (0..2) over the working
// districts, in prefecture, district, position order, and sets every working
// candidate's global_index. total_candidates[e] is set to the number of
// records made, so the list and the count always agree.
void build_candidate_list(ElectionData& ed, int e);

// Runs tally types 0..T (T = 0..4) over all 2014 districts; every district
// and party slot starts from zero. A T outside 0..4 does nothing.
void tally_single_member(ElectionData& ed, int T);
// The same with electoral pacts: they replace the cooperation of the
// opposition in tally types 1, 3 and 4 (none given: the same as above).
// The pacts are checked where they enter (check_pacts).
void tally_single_member(ElectionData& ed, int T, const Pacts& pacts);

// Stores the outcome of tally type t of district (k, d): winner position w
// (kNoWinner for none), the divisor converting results back to votes, and the
// results of the district's candidates in position order.
void record_tally_result(ElectionData& ed, int t, int w, int k, int d, int divisor, const int32_t* results);

// Opposition candidates pool their votes on the strongest of them (ties to
// the lower position; one with no votes is never chosen). out gets n values;
// the inputs are not changed. The opposition is the bloc of `blocs` (the
// election's profile).
void opposition_cooperation(const PartyBlocs& blocs, const int32_t* votes, const int32_t* parties,
                            int32_t* out, int n);

// Borda points of the n candidates of one district: 2 per first preference,
// plus the share borda_r of second preferences inside the own bloc (the blocs
// of the working election's profile), with
// independents weighted W/8 (W from borda_Y). With borda_r = 0 the points are
// the votes. Rewrites borda_note.
void borda_transform(ElectionData& ed, const int32_t* votes, const int32_t* parties, int32_t* out, int n);

// The same points without touching borda_note: for loops over many districts
// that write the note once (the parameters do not change within a run).
void borda_points(const ElectionData& ed, const int32_t* votes, const int32_t* parties, int32_t* out, int n);
// The same with the blocs of the working election looked up once by the caller
// (working_blocs(ed)).
void borda_points(const PartyBlocs& blocs, const ElectionData& ed, const int32_t* votes,
                  const int32_t* parties, int32_t* out, int n);

// The independents' weight W in eighths for borda_Y 0..3 (0, 1, 2, 4).
int32_t independent_weight(int32_t borda_Y);

// Formats the two borda_note texts for weight W.
void write_borda_note(ElectionData& ed, int32_t W);

// Divisor that turns a Borda-type result back into votes: 2 when borda_r > 0, else 1.
int32_t borda_divisor(const ElectionData& ed);

} // namespace quorix
