// Ordering of values without moving them.
#pragma once

#include <cstdint>

namespace quorix {

// Orders n values from largest to smallest: order[k] receives the index of the
// k-th largest (equal values: lower index first). Only values greater than -1
// take part; places after the last eligible entry get -1. Returns the first
// place whose value is 0, or -1 when no taken value is 0.
int32_t order_by_votes(const int32_t* values, int32_t* order, int n);
// The same, telling through `eligible` how many values took part.
int32_t order_by_votes(const int32_t* values, int32_t* order, int n, int& eligible);
// The same on doubles: values greater than -1.0 take part.
int32_t order_by_value(const double* values, int32_t* order, int n);

} // namespace quorix
