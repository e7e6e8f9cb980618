// Uniform swing applied to an election's loaded source votes: the votes of
// the kind the election type is built from (the single-member votes for types
// 0 and 1, the multi-member votes for type 2) move between two sides in every
// district, and each district's candidates are put back in order of votes,
// before the type's set-up reads them. Merging, consolidation, Borda and
// cooperation then all see the swung votes.
//
// The loaded data are never changed: the swung tables are written into
// another election record (a copy), so any number of threads may swing the
// same loaded data at once, each into its own record.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>

#include "data/election_data.h"
#include "data/election_profile.h"
#include "tally/swing.h"

namespace quorix {

// Whether the type is built from the multi-member (1993) votes.
bool type_uses_multi_member_votes(int type);

// Calls fn(k, d) for every source district the type uses, in prefecture
// order, then district order (the order of source_district_count).
template <class Fn> void for_each_source_district(const LoadedTables& ed, int type, Fn&& fn)
{
    const ElectionProfile& profile = profile_of_type(ed, type);
    const int most = type_uses_multi_member_votes(type) ? ed.md_votes.districts() : ed.sd_votes.districts();
    for (int k = 0; k < kPrefectures; ++k) {
        const int districts = std::min(profile.districts[static_cast<size_t>(k)], most);
        for (int d = 0; d < districts; ++d)
            fn(k, d);
    }
}

// The candidates of source district (k, d) of the multi-member tables or the
// single-member ones: their votes and party codes into the spans (room for
// a district of the table), and their count.
size_t read_source_district(const LoadedTables& ed, bool multi, int k, int d, std::span<int32_t> votes,
                            std::span<int32_t> parties);

// A change of one district's votes made before its swing (a poll's
// projection): from the votes and party codes to the new votes.
using DistrictVotesStep = std::function<void(std::span<const int32_t> votes, std::span<const int32_t> parties,
                                             std::span<int32_t> out)>;

// The sides of a swing between government and opposition: the parties that
// governed (ElectionProfile::governs) lose votes to every other party with a
// positive swing; the independents never move.
SwingSides bloc_sides_of(const ElectionProfile& profile);

// The party codes that governed going into an election.
PartySet ruling_bloc_of(const ElectionProfile& profile);

// Districts of the type's source votes in `ed` (those of the election of its
// profile), in prefecture order, then district order: the length of the
// swings given to apply_source_swing.
int32_t source_district_count(const LoadedTables& ed, int type);

// Writes the source votes of `loaded` that `type` uses, swung, into `out`:
// district i (in the order above) gets swings[i] hundredths of a point (a
// missing value counts as 0), with the given sides, and then its candidates
// (votes and party codes together) are ordered by votes, most first, equal
// votes in their loaded order. Only the swung source table of `out` is
// written: everything else in it stays as it is (`out` is normally a copy of
// `loaded`). `loaded` and `out` must be different records.
//
// `origins`, when given (room for every cell of the single-member votes, in
// the table's own order: prefecture, district, candidate), gets for each
// swung single-member cell the loaded place of the candidate now there, so
// that a candidate of the loaded tables can be found after the swing.
//
// `before`, when given, changes each district's votes first (a poll's
// projection), and the swing then moves the changed votes.
void apply_source_swing(const LoadedTables& loaded, int type, std::span<const int32_t> swings,
                        const SwingSides& sides, ElectionData& out, std::span<int32_t> origins = {},
                        const DistrictVotesStep& before = {});

// The same swing in every district.
void apply_uniform_source_swing(const LoadedTables& loaded, int type, int32_t swing, const SwingSides& sides,
                                ElectionData& out, std::span<int32_t> origins = {});

// Votes of a party set and of all candidates in the source votes the type
// uses (after a swing when `ed` holds swung votes).
BlocVoteCount source_bloc_votes(const ElectionData& ed, int type, const PartySet& set);

} // namespace quorix
