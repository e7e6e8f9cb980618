/*
 * Checks the functions that rank a list by writing its indices, largest value first, into an array
 * of the caller. Values of -1 or less take no part, and the places they leave at the end are set
 * to -1. The return value is the first place that holds a 0, or -1 if there is none. Small fixed
 * lists pin these rules, and seeded random lists compare both forms of order_by_votes with
 * std::stable_sort.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "tally/ordering.h"

namespace quorix {
namespace {

TEST(OrderByVotes, OrdersLargestFirstWithTiesToLowerIndex)
{
    const int32_t values[] = {5, 9, 5, -1, 0, 9};
    int32_t order[6];
    EXPECT_EQ(order_by_votes(values, order, 6), 4); // place 4 holds the value 0
    // The 9s at 1 and 5 come first, then the 5s at 0 and 2, then the 0 at 4. Index 3 holds -1 and
    // drops out, which leaves the last place at -1.
    const int32_t expected[] = {1, 5, 0, 2, 4, -1};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(order[k], expected[k]) << k;
}

TEST(OrderByVotes, NoZeroGivesMinusOne)
{
    const int32_t values[] = {3, 1};
    int32_t order[2];
    EXPECT_EQ(order_by_votes(values, order, 2), -1);
}

// Short lists and long ones take different sorts: both must give the order of
// a stable sort by value, largest first, with the places after the eligible
// entries at -1 and the first place of a 0.
TEST(OrderByVotes, MatchesAStableSortOnShortAndLongLists)
{
    std::mt19937 rng(14);
    const int32_t big = std::numeric_limits<int32_t>::max();
    // Length 0 passes the data() of empty vectors, which may be null.
    for (int n : {0, 1, 2, 5, 15, 31, 32, 33, 64}) {
        for (int round = 0; round < 50; ++round) {
            // Few distinct values, so ties are common; negatives, 0 and the extremes appear.
            std::uniform_int_distribution<int> pick(0, 9);
            std::vector<int32_t> values(static_cast<size_t>(n));
            for (int32_t& v : values) {
                const int r = pick(rng);
                // Draws 5 to 9 give 500 to 900. The two largest values differ by 1 and would tie
                // if compared as float.
                v = r == 0 ? -1 : r == 1 ? -5 : r == 2 ? 0 : r == 3 ? big : r == 4 ? big - 1 : r * 100;
            }
            std::vector<int32_t> expected;
            for (int i = 0; i < n; ++i) {
                if (values[static_cast<size_t>(i)] > -1)
                    expected.push_back(i);
            }
            // The indices go in ascending, so a stable sort leaves equal values with the lower
            // index first.
            std::stable_sort(expected.begin(), expected.end(), [&values](int32_t a, int32_t b) {
                return values[static_cast<size_t>(a)] > values[static_cast<size_t>(b)];
            });
            int32_t zero_place = -1;
            for (size_t k = 0; k < expected.size(); ++k) {
                if (zero_place < 0 && values[static_cast<size_t>(expected[k])] == 0)
                    zero_place = static_cast<int32_t>(k);
            }
            // Taken before the resize, which pads the list with -1 to length n.
            const int taking_part = static_cast<int>(expected.size());
            expected.resize(static_cast<size_t>(n), -1);

            // 99 is no valid index for these lengths, so a place left unwritten shows up in the
            // comparison.
            std::vector<int32_t> order(static_cast<size_t>(n), 99);
            EXPECT_EQ(order_by_votes(values.data(), order.data(), n), zero_place) << n << "/" << round;
            EXPECT_EQ(order, expected) << n << "/" << round;
            std::vector<int32_t> counted(static_cast<size_t>(n), 99);
            // Starts at a count that cannot occur, so the call must set it, also for an empty
            // list.
            int eligible = -1;
            EXPECT_EQ(order_by_votes(values.data(), counted.data(), n, eligible), zero_place)
                << n << "/" << round;
            EXPECT_EQ(counted, expected) << n << "/" << round;
            EXPECT_EQ(eligible, taking_part) << n << "/" << round;
        }
    }
}

TEST(OrderByValue, ExcludesValuesAtOrBelowMinusOne)
{
    const double values[] = {0.5, -1.0, 0.7, 0.0};
    int32_t order[4];
    // 0.7, 0.5 and 0.0 take places 0 to 2, so the zero is at place 2; exactly -1.0 is already left
    // out.
    EXPECT_EQ(order_by_value(values, order, 4), 2);
    EXPECT_EQ(order[0], 2);
    EXPECT_EQ(order[1], 0);
    EXPECT_EQ(order[2], 3);
    EXPECT_EQ(order[3], -1);
}

} // namespace
} // namespace quorix
