#include "tally/ordering.h"

#include <algorithm>

namespace quorix {

namespace {

template <typename T>
int32_t order_values(const T* values, int32_t* order, int n, T excluded_at_or_below, T zero)
{
    int eligible = 0;
    for (int i = 0; i < n; ++i) {
        if (values[i] > excluded_at_or_below)
            order[eligible++] = i;
    }
    // A stable sort keeps the lower index first among equal values.
    std::stable_sort(order, order + eligible,
                     [values](int32_t a, int32_t b) { return values[a] > values[b]; });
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
