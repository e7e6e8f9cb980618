// The parameters of a run of an election and their one set of rules: the
// values every run starts from, the range each may take, and what the Borda
// rate and the initial share mean for the computations.
#pragma once

#include <cstdint>

namespace quorix {

// The Borda rate Yr (a number 0..4), the consolidation limit Cv (a whole
// number -1..99, types 1 and 2) and the initial share Fdn in percent (a whole
// number 0..100, methods 4 and 5 of types 1 and 2).
struct RunParameters
{
    double yr = 0.0;
    int32_t cv = -1;
    int32_t fdn = 50;
};

constexpr double kLowestYr = 0.0;
constexpr double kHighestYr = 4.0;
constexpr int32_t kLowestCv = -1;
constexpr int32_t kHighestCv = 99;
constexpr int32_t kLowestFdn = 0;
constexpr int32_t kHighestFdn = 100;

// What election type 0..2 starts from: Yr 2.5 for the single-member types and
// 0 (no transform) for the multi-member one, Cv 1 for the merged districts and
// -1 (no consolidation) for the multi-member ones, Fdn 50.
constexpr RunParameters default_parameters(int type)
{
    return type == 2 ? RunParameters{0.0, -1, 50} : RunParameters{2.5, 1, 50};
}

// A finite number 0..4: the Borda transform is defined for these only (above
// 4 there is no independents' weight, below 0 the rate would be negative).
bool yr_valid(double yr);
bool cv_valid(int64_t cv);   // -1..99
bool fdn_valid(int64_t fdn); // 0..100

// The Borda parameters of a rate Yr (0..4): the independents' class Y (0..3)
// and the second-preference rate r (0..1). A whole Yr of 1..4 means the class
// below at the full rate (2 gives Y 1, r 1.0; 2.5 gives Y 2, r 0.5).
struct BordaParameters
{
    int32_t Y = 0;
    double r = 0.0;
};
BordaParameters derive_borda_parameters(double yr);

// The seats of the first step of methods 4 and 5: Fdn % of total_seats,
// truncated towards zero (50 % of 295 gives 147). Computed in 64 bits; a
// result beyond the int32 range (only from an absurd Fdn) is held to it.
int32_t compute_initial_seats(int32_t fdn, int32_t total_seats);

} // namespace quorix
