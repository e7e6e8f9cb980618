/*
 * Moves votes between two sides in each source district and writes the re-sorted candidates into a
 * second election record. One district walk, for_each_source_district, drives the counting, the
 * swinging and the adding up, so a district has the same position in all three. In each step of
 * that walk read_source_district copies a district into flat vote and party buffers, which the
 * swing and ordering functions then work on. The election type alone decides whether the
 * single-member or the multi-member table is read and written.
 */
#include "tally/source_swing.h"

#include <algorithm>
#include <vector>

namespace quorix {

bool type_uses_multi_member_votes(int type)
{
    return type == 2;
}

size_t read_source_district(const LoadedTables& ed, bool multi, int k, int d, std::span<int32_t> votes,
                            std::span<int32_t> parties)
{
    if (multi) {
        // The stored count is held to the table's row width, which is also the size of the
        // callers' buffers. A negative count becomes 0 before the cast, where it would otherwise
        // turn into a huge size_t.
        const auto n =
            static_cast<size_t>(std::clamp(ed.md_districts[k][d].candidates, 0, ed.md_votes.candidates()));
        for (size_t c = 0; c < n; ++c) {
            votes[c] = ed.md_votes[k][d][c].votes;
            parties[c] = ed.md_votes[k][d][c].party;
        }
        return n;
    }
    const auto n = static_cast<size_t>(std::clamp(ed.sd_candidates[k][d], 0, ed.sd_votes.candidates()));
    for (size_t c = 0; c < n; ++c) {
        votes[c] = ed.sd_votes[k][d][c].votes;
        parties[c] = ed.sd_votes[k][d][c].party;
    }
    return n;
}

SwingSides bloc_sides_of(const ElectionProfile& profile)
{
    SwingSides sides;
    for (int32_t code = 0; code < kSwingPartyCodes; ++code) {
        SwingSide& side = sides.side[static_cast<size_t>(code)];
        // Independents are tested first, so they stay out of the swing whatever governs says of
        // their code.
        if (profile.bloc_of(code) == Bloc::Independent)
            side = SwingSide::Neither;
        else
            side = profile.governs(code) ? SwingSide::From : SwingSide::To;
    }
    return sides;
}

PartySet ruling_bloc_of(const ElectionProfile& profile)
{
    // The government is the side a swing takes votes from.
    return from_side_of(bloc_sides_of(profile));
}

int32_t source_district_count(const LoadedTables& ed, int type)
{
    int32_t count = 0;
    for_each_source_district(ed, type, [&count](int, int) { ++count; });
    return count;
}

void apply_source_swing(const LoadedTables& loaded, int type, std::span<const int32_t> swings,
                        const SwingSides& sides, ElectionData& out, std::span<int32_t> origins,
                        const DistrictVotesStep& before)
{
    const bool multi = type_uses_multi_member_votes(type);
    size_t index = 0;
    const size_t width =
        static_cast<size_t>(multi ? loaded.md_votes.candidates() : loaded.sd_votes.candidates());
    // Shared by all districts and never cleared, so cells from n on may hold an earlier district's
    // values; every span below is therefore cut to n.
    std::vector<int32_t> votes(width), parties(width), moved(width), swung(width), order(width);
    for_each_source_district(loaded, type, [&](int k, int d) {
        const int32_t swing = index < swings.size() ? swings[index] : 0;
        // Advances for a district without candidates too, which keeps swings[i] matched to the
        // i-th district visited.
        ++index;
        const size_t n = read_source_district(loaded, multi, k, d, votes, parties);
        const std::span<const int32_t> party_span(parties.data(), n);
        std::span<const int32_t> to_swing(votes.data(), n);
        if (before) {
            before(to_swing, party_span, std::span<int32_t>(moved.data(), n));
            to_swing = std::span<const int32_t>(moved.data(), n);
        }
        apply_swing(to_swing, party_span, swing, sides, std::span<int32_t>(swung.data(), n));
        stable_vote_order(std::span<const int32_t>(swung.data(), n), std::span<int32_t>(order.data(), n));
        // Whole records move with their votes (the multi-member records carry
        // a field of their own besides votes and party).
        for (size_t c = 0; c < n; ++c) {
            // Swung votes of 300, 500, 500 give the order 1, 2, 0, so slot 0 takes loaded record
            // 1. Records are read from loaded because slots of out are overwritten as the loop
            // runs.
            const size_t from = static_cast<size_t>(order[c]);
            if (multi) {
                out.md_votes[k][d][c] = loaded.md_votes[k][d][from];
                out.md_votes[k][d][c].votes = swung[from];
            } else {
                out.sd_votes[k][d][c] = loaded.sd_votes[k][d][from];
                out.sd_votes[k][d][c].votes = swung[from];
                // With 5 districts to a prefecture and a width of 4, cell (1, 2, 3) lies at (1 * 5
                // + 2) * 4 + 3 = 31. Cells past a district's candidates are not written.
                if (!origins.empty())
                    origins[(static_cast<size_t>(k) * static_cast<size_t>(loaded.sd_votes.districts()) +
                             static_cast<size_t>(d)) *
                                width +
                            c] = order[c];
            }
        }
    });
}

void apply_uniform_source_swing(const LoadedTables& loaded, int type, int32_t swing, const SwingSides& sides,
                                ElectionData& out, std::span<int32_t> origins)
{
    // Sized by the same walk that reads it, so no district falls back to the missing value of 0.
    const std::vector<int32_t> swings(static_cast<size_t>(source_district_count(loaded, type)), swing);
    apply_source_swing(loaded, type, swings, sides, out, origins);
}

BlocVoteCount source_bloc_votes(const ElectionData& ed, int type, const PartySet& set)
{
    BlocVoteCount count;
    const bool multi = type_uses_multi_member_votes(type);
    const size_t width = static_cast<size_t>(multi ? ed.md_votes.candidates() : ed.sd_votes.candidates());
    std::vector<int32_t> votes(width), parties(width);
    for_each_source_district(ed, type, [&](int k, int d) {
        const size_t n = read_source_district(ed, multi, k, d, votes, parties);
        count.add(std::span<const int32_t>(votes.data(), n), std::span<const int32_t>(parties.data(), n),
                  set);
    });
    return count;
}

} // namespace quorix
