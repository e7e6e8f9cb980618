// Uniform swing on the proportional tier: in every bloc the votes of the
// lists move between the two sides of the swing by the rule of the district
// swing (the losing side gives |swing| points of the bloc's list votes, in
// proportion to each list's votes; each side's shares made whole by largest
// remainder, here on thousandths of a vote), so that one swing moves both
// tiers. A list takes the side of its party code; a list without a code takes
// the side of the bloc it sides with (when its profile names one, and every
// party code of that bloc is on the same side of the swing), else it keeps its
// votes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "data/election_data.h"
#include "data/election_profile.h"
#include "data/pr_tier.h"
#include "tally/swing.h"

namespace quorix {

// The side a list takes in a swing with the given sides.
SwingSide pr_list_side(const PrList& list, const SwingSides& sides, const ElectionProfile& profile);

// The tier's list votes after the swing (thousandths, bloc by bloc). A tier
// without blocs (national votes only) gives no votes.
PrVotes apply_pr_swing(const PrTier& tier, const ElectionProfile& profile, int32_t swing_hundredths,
                       const SwingSides& sides);

// The same into `out`, whose rows are resized to the tier's blocs and lists
// (a caller swinging many times keeps its storage).
void apply_pr_swing(const PrTier& tier, const ElectionProfile& profile, int32_t swing_hundredths,
                    const SwingSides& sides, PrVotes& out);

} // namespace quorix
