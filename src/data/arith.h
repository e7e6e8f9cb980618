// The arithmetic and index guards every layer shares: storing 64-bit sums in
// int32 fields, rounding half away from zero, party codes and the
// independents, and counts read from the (editable) tables cut to the width
// of the table they index. One version of each, so that the layers cannot
// disagree.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "data/election_data.h"

namespace quorix {

// Sums are taken in 64 bits; a result that does not fit an int32 field is
// stored as the nearest int32 instead of wrapping around.
constexpr int32_t saturate_int32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

inline void add_saturating(int32_t& field, int64_t amount)
{
    field = saturate_int32(static_cast<int64_t>(field) + amount);
}

// Rounded half away from zero: x + 0.5 (x - 0.5 when negative), fraction cut
// off. The result is held to +-1e15 (and NaN gives 0): far beyond any vote
// count, exact in a double, and small enough that sums of such values cannot
// overflow int64, so the conversion and the sums are always defined.
inline int64_t round_half_away(double x)
{
    constexpr double kLimit = 1.0e15;
    if (std::isnan(x))
        return 0;
    x = std::clamp(x, -kLimit, kLimit);
    return static_cast<int64_t>(x < 0.0 ? x - 0.5 : x + 0.5);
}

// A count read from a table, clamped to 0..limit (the width of the table it indexes).
constexpr int clamp_count(int32_t value, int limit)
{
    return value < 0 ? 0 : (value > limit ? limit : value);
}

// Index into party_stats for a party code: a code outside 0..10 (only possible
// in a hand-edited table) is counted with the independents.
constexpr int party_slot(int32_t party)
{
    return (party >= 0 && party < kParties) ? party : kIndependent;
}

// Independents: party code 10 and any larger code (only possible in a
// hand-edited table), whatever the election. Which parties are ruling and
// which opposition is the election profile's to say (tally/blocs.h).
constexpr bool is_independent(int32_t party)
{
    return party >= kIndependent;
}

// Districts of prefecture k listed for the current election type, cut to the
// width of the working tables (0 for no valid type or prefecture).
inline int listed_districts(const ElectionData& ed, int k)
{
    if (ed.TY < 0 || ed.TY >= kTypes || k < 0 || k >= kPrefectures)
        return 0;
    return clamp_count(ed.district_count[ed.TY][k], ed.work_districts.districts());
}

// Listed districts of prefecture k that also have a district record: the
// districts a walk over the working tables and district_stats may visit.
inline int recorded_districts(const ElectionData& ed, int k)
{
    const int listed = listed_districts(ed, k);
    return listed == 0 ? 0 : std::min(listed, static_cast<int>(ed.district_stats[k].size()));
}

} // namespace quorix
