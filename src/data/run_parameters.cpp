/*
 * Holds the checks that keep Yr, Cv and Fdn in range, and turns a checked Yr or Fdn into the
 * figures a run computes with.
 */
#include "data/run_parameters.h"

#include <cmath>

#include "data/arith.h"

namespace quorix {

bool yr_valid(double yr)
{
    return std::isfinite(yr) && yr >= kLowestYr && yr <= kHighestYr;
}

bool cv_valid(int64_t cv)
{
    return cv >= kLowestCv && cv <= kHighestCv;
}

bool fdn_valid(int64_t fdn)
{
    return fdn >= kLowestFdn && fdn <= kHighestFdn;
}

BordaParameters derive_borda_parameters(double yr)
{
    const double f = std::trunc(yr);
    const double g = yr - f;
    BordaParameters p;
    // Yr 4.0 gives Y 3 and r 1.0, so Y stays within 0..3; Yr 0.0 takes the other branch to Y 0, r
    // 0.0.
    if ((f == 1.0 || f == 2.0 || f == 3.0 || f == 4.0) && g == 0.0) {
        p.Y = static_cast<int32_t>(f) - 1;
        p.r = 1.0;
    } else {
        p.Y = static_cast<int32_t>(f);
        p.r = g;
    }
    return p;
}

int32_t compute_initial_seats(int32_t fdn, int32_t total_seats)
{
    return saturate_int32(static_cast<int64_t>(fdn) * total_seats / 100);
}

} // namespace quorix
