#include <gtest/gtest.h>

#include "tally/ordering.h"

namespace quorix {
namespace {

TEST(OrderByVotes, OrdersLargestFirstWithTiesToLowerIndex)
{
    const int32_t values[] = {5, 9, 5, -1, 0, 9};
    int32_t order[6];
    EXPECT_EQ(order_by_votes(values, order, 6), 4); // place 4 holds the value 0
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

TEST(OrderByValue, ExcludesValuesAtOrBelowMinusOne)
{
    const double values[] = {0.5, -1.0, 0.7, 0.0};
    int32_t order[4];
    EXPECT_EQ(order_by_value(values, order, 4), 2);
    EXPECT_EQ(order[0], 2);
    EXPECT_EQ(order[1], 0);
    EXPECT_EQ(order[2], 3);
    EXPECT_EQ(order[3], -1);
}

} // namespace
} // namespace quorix
