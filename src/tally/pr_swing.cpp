/*
 * Swings list votes bloc by bloc, no bloc affecting another. Each list first gets a side, then
 * votes and sides go, matched by index, to swing_core::apply, which does the arithmetic.
 */
#include "tally/pr_swing.h"

#include <algorithm>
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
    for (int32_t code = 0; code < ElectionProfile::kPartyCodes; ++code) {
        if (profile.bloc_of(code) != *list.side)
            continue;
        // One differing code settles it: codes on From, From and To leave the list on Neither.
        if (common && *common != sides.of(code))
            return SwingSide::Neither;
        common = sides.of(code);
    }
    // Still empty when no party code belongs to the list's bloc.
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
            side.push_back(list.code != kNoPartyCode ? sides.of(list.code)
                                                     : pr_list_side(list, sides, profile));
        }
        // Must come before the swing: apply handles only as many items as the shorter span holds.
        out[b].resize(lists.size());
        // With 600 and 300 on From, 100 on To and a swing of 500 hundredths, 50 move: the floors
        // 33 and 16 leave one vote, which the second list gives, so 567, 283 and 150 result.
        swing_core::apply<int64_t>(
            std::span<const int64_t>(votes), [&](size_t i) { return side[i]; }, swing_hundredths,
            std::span<int64_t>(out[b]));
    }
}

PrVotes apply_pr_swing(const PrTier& tier, const ElectionProfile& profile, int32_t swing_hundredths,
                       const SwingSides& sides)
{
    PrVotes out;
    apply_pr_swing(tier, profile, swing_hundredths, sides, out);
    return out;
}

} // namespace quorix
