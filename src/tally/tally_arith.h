// Small arithmetic and indexing guards shared by the tally code: saturating
// int32 storage of 64-bit sums, rounding half away from zero, bloc tests on
// party codes, clamping of counts read from the (editable) source tables, and
// a complete ordering permutation.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "data/election_data.h"
#include "tally/ordering.h"

namespace quorix::tally {

// Sums are taken in 64 bits; a result that does not fit an int32 field is
// stored as the nearest int32 instead of wrapping around.
inline int32_t saturate(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

inline void add_saturating(int32_t& field, int64_t amount)
{
    field = saturate(static_cast<int64_t>(field) + amount);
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
    if (x > kLimit)
        x = kLimit;
    if (x < -kLimit)
        x = -kLimit;
    return static_cast<int64_t>(x < 0.0 ? x - 0.5 : x + 0.5);
}

// Blocs by party code: 0 and 1 ruling, 2..9 opposition, 10 (and any larger
// code) independent. A negative code belongs to no bloc.
inline bool is_ruling(int32_t party)
{
    return party == 0 || party == 1;
}
inline bool is_opposition(int32_t party)
{
    return party >= 2 && party <= 9;
}
inline bool is_independent(int32_t party)
{
    return party >= kIndependent;
}

// Index into party_stats for a party code: a code outside 0..10 (only possible
// in a hand-edited table) is counted with the independents.
inline int party_slot(int32_t party)
{
    return (party >= 0 && party < kParties) ? party : kIndependent;
}

// A count read from a table, clamped to 0..limit (the width of the table it indexes).
inline int clamp_count(int32_t value, int limit)
{
    if (value < 0)
        return 0;
    return value > limit ? limit : value;
}

// order_by_votes, completed to a permutation of 0..n-1: entries left out of the
// ordering (values of -1 or less) follow in their own order, so the caller can
// always rewrite n slots from it. Returns the count of ordered (eligible)
// entries through eligible, and order_by_votes's result.
inline int32_t order_all_by_votes(const int32_t* values, int32_t* order, int n, int& eligible)
{
    const int32_t zero_place = order_by_votes(values, order, n);
    eligible = 0;
    while (eligible < n && order[eligible] >= 0)
        ++eligible;
    int next = eligible;
    for (int i = 0; i < n; ++i) {
        if (values[i] <= -1)
            order[next++] = i;
    }
    return zero_place;
}

} // namespace quorix::tally
