#include "tally/ordering.h"

#include <algorithm>

namespace quorix {

namespace {

constexpr int kInsertionLimit = 32;

template <typename T>
int32_t order_values(const T* values, int32_t* order, int n, T excluded_at_or_below, T zero)
{
    int eligible = 0;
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
    return order_values<int32_t>(values, order, n, -1, 0);
}

int32_t order_by_value(const double* values, int32_t* order, int n)
{
    return order_values<double>(values, order, n, -1.0, 0.0);
}

} // namespace quorix
