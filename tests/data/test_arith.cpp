// The shared arithmetic at its edges: every layer relies on these giving the
// same answer, so each case pins the value at and just beyond a boundary.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "data/arith.h"

namespace {

using namespace quorix;

constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();

TEST(Arith, SaturateKeepsInt32AndHoldsTheRest)
{
    struct Case
    {
        int64_t value;
        int32_t expected;
    };
    // Each int32 limit appears with the value one step past it, so a bound that is off by one
    // fails here. The int64 extremes show that the distance past the limit makes no difference.
    const Case cases[] = {
        {0, 0},
        {-1, -1},
        {kMax32, kMax32},
        {int64_t{kMax32} + 1, kMax32},
        {kMin32, kMin32},
        {int64_t{kMin32} - 1, kMin32},
        {std::numeric_limits<int64_t>::max(), kMax32},
        {std::numeric_limits<int64_t>::min(), kMin32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(saturate_int32(c.value), c.expected) << c.value;

    // 2147483646 + 5 would be 2147483651, so the field stops at 2147483647.
    int32_t field = kMax32 - 1;
    add_saturating(field, 5);
    EXPECT_EQ(field, kMax32);
    // The addend, -6442450941, does not itself fit in int32. Cut to 32 bits it would become
    // -2147483645 and leave 2 in the field, so it has to stay 64-bit until the sum is held to the
    // range.
    add_saturating(field, -int64_t{kMax32} * 3);
    EXPECT_EQ(field, kMin32);
}

TEST(Arith, RoundHalfAwayFromZeroHeldToTheLimit)
{
    struct Case
    {
        double value;
        int64_t expected;
    };
    // Halves tell this rounding from round-half-to-even, which would turn 2.5 into 2. Results stop
    // at 10^15 in either direction, infinity included, and NaN gives 0.
    const Case cases[] = {
        {0.0, 0},
        {0.49999, 0},
        {0.5, 1},
        {-0.5, -1},
        {-0.49999, 0},
        {2.5, 3},
        {-2.5, -3},
        {1.0e15, 1'000'000'000'000'000},
        {1.0e300, 1'000'000'000'000'000},
        {-1.0e300, -1'000'000'000'000'000},
        {std::numeric_limits<double>::infinity(), 1'000'000'000'000'000},
        {std::nan(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(round_half_away(c.value), c.expected) << c.value;
}

TEST(Arith, CountsAndPartyCodesCutToTheirTables)
{
    struct Case
    {
        int32_t value;
        int limit;
        int expected;
    };
    const Case counts[] = {{-1, 15, 0},  {0, 15, 0},      {15, 15, 15},
                           {16, 15, 15}, {kMin32, 25, 0}, {kMax32, 25, 25}};
    for (const Case& c : counts)
        EXPECT_EQ(clamp_count(c.value, c.limit), c.expected) << c.value;

    // Slot and independence are checked separately because one does not follow from the other: -1
    // and 11 share a slot, yet only 11 is an independent.
    struct Party
    {
        int32_t code;
        int slot;
        bool independent;
    };
    // A negative code is counted with the independents' record but is no
    // independent; codes above 10 are independents in both.
    const Party parties[] = {
        {kMin32, kIndependent, false},
        {-1, kIndependent, false},
        {0, 0, false},
        {1, 1, false},
        {2, 2, false},
        {9, 9, false},
        {10, 10, true},
        {11, kIndependent, true},
        {kMax32, kIndependent, true},
    };
    for (const Party& p : parties) {
        EXPECT_EQ(party_slot(p.code), p.slot) << p.code;
        EXPECT_EQ(is_independent(p.code), p.independent) << p.code;
    }
}

TEST(Arith, DistrictsListedAndRecorded)
{
    auto ed = std::make_unique<ElectionData>();
    ed->TY = 1;
    // Indexed by election type, then prefecture; the records in district_stats are indexed by
    // prefecture alone and may be fewer than the count.
    ed->district_count[1][0] = 4;
    ed->district_stats[0].resize(3);
    ed->district_count[1][1] = 30; // beyond the working tables
    ed->district_stats[1].resize(30);
    ed->district_count[1][2] = -2;

    struct Case
    {
        int type;
        int k;
        int listed;
        int recorded;
    };
    // The last four cases put the prefecture or the type just outside its table, where both
    // functions must answer 0 instead of reading a count.
    const Case cases[] = {
        {1, 0, 4, 3},   // fewer district records than listed districts
        {1, 1, 25, 25}, // cut to the working tables
        {1, 2, 0, 0},   // a negative count
        {1, -1, 0, 0},  {1, kPrefectures, 0, 0}, {-1, 0, 0, 0}, {kTypes, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Both functions take the type from the record, so it is set anew for each case. A
        // start-up load also leaves TY at -1, so that value occurs outside this test.
        ed->TY = c.type;
        EXPECT_EQ(listed_districts(*ed, c.k), c.listed) << c.type << "," << c.k;
        EXPECT_EQ(recorded_districts(*ed, c.k), c.recorded) << c.type << "," << c.k;
    }
}

} // namespace
