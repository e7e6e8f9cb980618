#include "tally/source_swing.h"

#include <algorithm>
#include <vector>

namespace quorix {

namespace {

// Candidates of one district, gathered from either source table.
struct DistrictView
{
    std::vector<int32_t> votes;
    std::vector<int32_t> parties;
    size_t count = 0;
};

size_t candidate_count(int32_t stored, int32_t most)
{
    return static_cast<size_t>(std::clamp(stored, 0, most));
}

// Calls fn(k, d) for every source district the type uses, in order.
template <class Fn> void for_each_district(const LoadedTables& ed, int type, Fn&& fn)
{
    const ElectionProfile& profile = profile_of_type(ed, type);
    const int most = type_uses_multi_member_votes(type) ? ed.md_votes.districts() : ed.sd_votes.districts();
    for (int k = 0; k < kPrefectures; ++k) {
        const int districts = std::min(profile.districts[static_cast<size_t>(k)], most);
        for (int d = 0; d < districts; ++d)
            fn(k, d);
    }
}

} // namespace

bool type_uses_multi_member_votes(int type)
{
    return type == 2;
}

SwingSides bloc_sides_of(const ElectionProfile& profile)
{
    SwingSides sides;
    for (int32_t code = 0; code < kSwingPartyCodes; ++code) {
        SwingSide& side = sides.side[static_cast<size_t>(code)];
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
    for_each_district(ed, type, [&count](int, int) { ++count; });
    return count;
}

void apply_source_swing(const LoadedTables& loaded, int type, std::span<const int32_t> swings,
                        const SwingSides& sides, ElectionData& out, std::span<int32_t> origins)
{
    const bool multi = type_uses_multi_member_votes(type);
    size_t index = 0;
    const size_t width =
        static_cast<size_t>(multi ? loaded.md_votes.candidates() : loaded.sd_votes.candidates());
    DistrictView view;
    view.votes.resize(width);
    view.parties.resize(width);
    std::vector<int32_t> swung(width);
    std::vector<int32_t> order(width);
    for_each_district(loaded, type, [&](int k, int d) {
        const int32_t swing = index < swings.size() ? swings[index] : 0;
        ++index;
        if (multi) {
            view.count = candidate_count(loaded.md_districts[k][d].candidates, loaded.md_votes.candidates());
            for (size_t c = 0; c < view.count; ++c) {
                view.votes[c] = loaded.md_votes[k][d][c].votes;
                view.parties[c] = loaded.md_votes[k][d][c].party;
            }
        } else {
            view.count = candidate_count(loaded.sd_candidates[k][d], loaded.sd_votes.candidates());
            for (size_t c = 0; c < view.count; ++c) {
                view.votes[c] = loaded.sd_votes[k][d][c].votes;
                view.parties[c] = loaded.sd_votes[k][d][c].party;
            }
        }
        const std::span<const int32_t> votes(view.votes.data(), view.count);
        const std::span<const int32_t> parties(view.parties.data(), view.count);
        apply_swing(votes, parties, swing, sides, std::span<int32_t>(swung.data(), view.count));
        stable_vote_order(std::span<const int32_t>(swung.data(), view.count),
                          std::span<int32_t>(order.data(), view.count));
        // Whole records move with their votes (the multi-member records carry
        // a field of their own besides votes and party).
        for (size_t c = 0; c < view.count; ++c) {
            const size_t from = static_cast<size_t>(order[c]);
            if (multi) {
                out.md_votes[k][d][c] = loaded.md_votes[k][d][from];
                out.md_votes[k][d][c].votes = swung[from];
            } else {
                out.sd_votes[k][d][c] = loaded.sd_votes[k][d][from];
                out.sd_votes[k][d][c].votes = swung[from];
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
    const std::vector<int32_t> swings(static_cast<size_t>(source_district_count(loaded, type)), swing);
    apply_source_swing(loaded, type, swings, sides, out, origins);
}

BlocVoteCount source_bloc_votes(const ElectionData& ed, int type, const PartySet& set)
{
    BlocVoteCount count;
    const bool multi = type_uses_multi_member_votes(type);
    const size_t width = static_cast<size_t>(multi ? ed.md_votes.candidates() : ed.sd_votes.candidates());
    std::vector<int32_t> votes(width);
    std::vector<int32_t> parties(width);
    for_each_district(ed, type, [&](int k, int d) {
        size_t n = 0;
        if (multi) {
            n = candidate_count(ed.md_districts[k][d].candidates, ed.md_votes.candidates());
            for (size_t c = 0; c < n; ++c) {
                votes[c] = ed.md_votes[k][d][c].votes;
                parties[c] = ed.md_votes[k][d][c].party;
            }
        } else {
            n = candidate_count(ed.sd_candidates[k][d], ed.sd_votes.candidates());
            for (size_t c = 0; c < n; ++c) {
                votes[c] = ed.sd_votes[k][d][c].votes;
                parties[c] = ed.sd_votes[k][d][c].party;
            }
        }
        count.add(std::span<const int32_t>(votes.data(), n), std::span<const int32_t>(parties.data(), n),
                  set);
    });
    return count;
}

} // namespace quorix
