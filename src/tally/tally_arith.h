// Guards shared by the tally code: the arithmetic of every layer
// (data/arith.h) and a complete ordering permutation.
#pragma once

#include <cstdint>

#include "data/arith.h"
#include "tally/ordering.h"

namespace quorix::tally {

// order_by_votes, completed to a permutation of 0..n-1: entries left out of the
// ordering (values of -1 or less) follow in their own order, so the caller can
// always rewrite n slots from it. Returns the count of ordered (eligible)
// entries through eligible, and order_by_votes's result.
inline int32_t order_all_by_votes(const int32_t* values, int32_t* order, int n, int& eligible)
{
    const int32_t zero_place = order_by_votes(values, order, n, eligible);
    if (eligible < n) {
        int next = eligible;
        for (int i = 0; i < n; ++i) {
            if (values[i] <= -1)
                order[next++] = i;
        }
    }
    return zero_place;
}

} // namespace quorix::tally
