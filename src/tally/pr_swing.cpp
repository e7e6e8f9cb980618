/*
 * Applies one uniform swing to the proportional tier's list votes and works out where dual
 * candidates then stand in their own districts. List votes go bloc by bloc through
 * swing_core::apply, each list first being given a side from its party code or, lacking one, from
 * its bloc. Dual candidates instead use the loaded single-member votes, swung with apply_swing and
 * ranked. The two paths share the SwingSides but no state, so they can run in either order.
 */
#include "tally/pr_swing.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "tally/proportional_move.h"

namespace quorix {

SwingSide pr_list_side(const PrList& list, const SwingSides& sides, const ElectionProfile& profile)
{
    if (list.code != kNoPartyCode)
        return sides.of(list.code);
    if (!list.side)
        return SwingSide::Neither;
    // The side every party code of its bloc takes, when they agree.
    std::optional<SwingSide> common;
    // A single party code on another side makes the whole bloc Neither; a bloc that no code
    // belongs to also ends as Neither, through value_or below.
    for (int32_t code = 0; code < ElectionProfile::kPartyCodes; ++code) {
        if (profile.bloc_of(code) != *list.side)
            continue;
        if (common && *common != sides.of(code))
            return SwingSide::Neither;
        common = sides.of(code);
    }
    return common.value_or(SwingSide::Neither);
}

void apply_pr_swing(const PrTier& tier, const ElectionProfile& profile, int32_t swing_hundredths,
                    const SwingSides& sides, PrVotes& out)
{
    out.resize(tier.blocs.size());
    size_t most_lists = 0;
    for (const PrBloc& bloc : tier.blocs)
        most_lists = std::max(most_lists, bloc.lists.size());
    std::vector<int64_t> votes;
    std::vector<SwingSide> side;
    votes.reserve(most_lists);
    side.reserve(most_lists);
    for (size_t b = 0; b < tier.blocs.size(); ++b) {
        const std::vector<PrList>& lists = tier.blocs[b].lists;
        votes.clear();
        side.clear();
        for (const PrList& list : lists) {
            votes.push_back(list.votes_milli);
            // Sides are stored once per list because apply asks for them repeatedly, and a list
            // without a code costs a walk over all party codes.
            side.push_back(list.code != kNoPartyCode ? sides.of(list.code)
                                                     : pr_list_side(list, sides, profile));
        }
        // Must come before apply, which handles only as many items as the shorter of its two
        // spans.
        out[b].resize(lists.size());
        // For example, a swing of 500 on lists of 600000 (losing side) and 400000 (gaining side)
        // moves 50000, giving 550000 and 450000.
        swing_core::apply<int64_t>(
            std::span<const int64_t>(votes), [&](size_t i) { return side[i]; }, swing_hundredths,
            std::span<int64_t>(out[b]));
    }
}

std::vector<DualPlace> dual_places(const PrTier& tier, const ElectionData& loaded,
                                   std::span<const int32_t> swings, const SwingSides& sides)
{
    // The index of each prefecture's first district among the swings, as
    // apply_source_swing counts them (type 0's districts, within the table).
    std::array<size_t, kPrefectures> first{};
    size_t count = 0;
    for (int k = 0; k < kPrefectures; ++k) {
        // Running sum: district counts 3, 5, 2 give first = 0, 3, 8, so district 1 of the third
        // prefecture reads swings[9].
        first[static_cast<size_t>(k)] = count;
        count += static_cast<size_t>(
            std::clamp(loaded.sd_profile.districts[static_cast<size_t>(k)], 0, loaded.sd_votes.districts()));
    }
    std::vector<DualPlace> places(tier.duals.size());
    std::vector<int32_t> votes, parties, swung, order;
    // The dual candidates of a district follow each other (the file's order):
    // its swing is worked out once for all of them.
    int swung_k = -1, swung_d = -1;
    int64_t total = 0;
    for (size_t i = 0; i < tier.duals.size(); ++i) {
        const DualCandidate& dual = tier.duals[i];
        const int k = dual.prefecture;
        const int d = dual.district;
        // The range of k is tested before k indexes the profile; a skipped entry keeps position -1
        // and below_tenth false.
        if (k < 0 || k >= kPrefectures || d < 0 ||
            d >= std::min(loaded.sd_profile.districts[static_cast<size_t>(k)], loaded.sd_votes.districts()))
            continue;
        const int32_t n = std::clamp(loaded.sd_candidates[k][d], 0, loaded.sd_votes.candidates());
        if (dual.position < 0 || dual.position >= n)
            continue;
        // Entries out of district order would only repeat this work, not change the result.
        if (k != swung_k || d != swung_d) {
            votes.resize(static_cast<size_t>(n));
            parties.resize(static_cast<size_t>(n));
            for (int32_t c = 0; c < n; ++c) {
                votes[static_cast<size_t>(c)] = loaded.sd_votes[k][d][c].votes;
                parties[static_cast<size_t>(c)] = loaded.sd_votes[k][d][c].party;
            }
            const size_t index = first[static_cast<size_t>(k)] + static_cast<size_t>(d);
            swung = apply_swing(votes, parties, index < swings.size() ? swings[index] : 0, sides);
            order = stable_vote_order(swung);
            total = 0;
            for (const int32_t v : swung)
                total += v;
            swung_k = k;
            swung_d = d;
        }
        // order holds loaded positions by rank: swung votes 50, 80, 20 give 1, 0, 2, so loaded
        // position 0 gets place 1.
        const auto at = std::find(order.begin(), order.end(), dual.position);
        places[i].position = static_cast<int32_t>(at - order.begin());
        // swung is still in loaded order, hence the index by dual.position and not by the new
        // place.
        places[i].below_tenth = below_one_tenth(swung[static_cast<size_t>(dual.position)], total);
    }
    return places;
}

PrVotes apply_pr_swing(const PrTier& tier, const ElectionProfile& profile, int32_t swing_hundredths,
                       const SwingSides& sides)
{
    PrVotes out;
    apply_pr_swing(tier, profile, swing_hundredths, sides, out);
    return out;
}

} // namespace quorix
