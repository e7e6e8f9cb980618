#include "tally/ordering.h"

#include <algorithm>
#include <cstdint>

namespace quorix {

namespace {

constexpr int kInsertionLimit = 32;

template <typename T>
int32_t order_values(const T* values, int32_t* order, int n, T excluded_at_or_below, T zero, int& eligible)
{
    eligible = 0;
    for (int i = 0; i < n; ++i) {
        if (values[i] > excluded_at_or_below)
            order[eligible++] = i;
    }
    // Equal values keep the lower index first. The short lists of one
    // district (at most 15) are sorted by insertion, longer ones by a sort
    // whose ties go to the lower index: neither needs a buffer.
    if (eligible <= kInsertionLimit) {
        for (int i = 1; i < eligible; ++i) {
            const int32_t index = order[i];
            int j = i;
            while (j > 0 && values[order[j - 1]] < values[index]) {
                order[j] = order[j - 1];
                --j;
            }
            order[j] = index;
        }
    } else {
        // The index breaks ties, which gives the order a stable sort would,
        // without its buffer.
        std::sort(order, order + eligible, [values](int32_t a, int32_t b) {
            return values[a] > values[b] || (!(values[b] > values[a]) && a < b);
        });
    }
    for (int k = eligible; k < n; ++k)
        order[k] = -1;
    for (int k = 0; k < eligible; ++k) {
        if (values[order[k]] == zero)
            return k;
    }
    return -1;
}

} // namespace

int32_t order_by_votes(const int32_t* values, int32_t* order, int n)
{
    int eligible = 0;
    return order_by_votes(values, order, n, eligible);
}

int32_t order_by_votes(const int32_t* values, int32_t* order, int n, int& eligible)
{
    if (n > kInsertionLimit)
        return order_values<int32_t>(values, order, n, -1, 0, eligible);
    // A short list sorted as keys that hold the value (0 and above), inverted
    // so the largest comes first, above the index, which breaks ties: the
    // same order as above, without reading the values through the indices
    // while sorting.
    constexpr uint64_t kLargest = 0x7fffffffu;
    uint64_t keys[kInsertionLimit];
    // Every value is written and only the eligible ones are kept (the next
    // key overwrites one that is not), so the walk has no branch.
    int kept = 0;
    int zeros = 0;
    for (int i = 0; i < n; ++i) {
        const int32_t value = values[i];
        keys[kept] = ((kLargest - static_cast<uint64_t>(static_cast<uint32_t>(value))) << 32) |
                     static_cast<uint32_t>(i);
        kept += value > -1 ? 1 : 0;
        zeros += value == 0 ? 1 : 0;
    }
    eligible = kept;
    // Lists often come in order already (a district's candidates stored by
    // their points): then the keys stay where they are.
    bool ordered = true;
    for (int i = 1; i < kept; ++i)
        ordered &= keys[i - 1] < keys[i];
    // Otherwise, the keys being distinct (the index is part of each), a key's
    // place is the number of keys below it: counted without a branch on the
    // values, which a sort of a few keys would mispredict.
    for (int i = 0; i < kept && ordered; ++i)
        order[i] = static_cast<int32_t>(keys[i] & 0xffffffffu);
    for (int i = 0; i < kept && !ordered; ++i) {
        const uint64_t key = keys[i];
        int place = 0;
        for (int j = 0; j < kept; ++j)
            place += keys[j] < key ? 1 : 0;
        order[place] = static_cast<int32_t>(key & 0xffffffffu);
    }
    for (int k = kept; k < n; ++k)
        order[k] = -1;
    // The values of 0 sort last among the eligible ones.
    return zeros > 0 ? kept - zeros : -1;
}

int32_t order_by_value(const double* values, int32_t* order, int n)
{
    int eligible = 0;
    return order_values<double>(values, order, n, -1.0, 0.0, eligible);
}

} // namespace quorix
