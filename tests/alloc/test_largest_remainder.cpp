#include <gtest/gtest.h>

#include <vector>

#include "alloc/engines.h"

namespace quorix::test {
namespace {

struct Case
{
    const char* name;
    std::vector<int64_t> votes;
    int32_t seats;
    LeftOver rule;
    std::vector<double> quota;
    std::vector<int32_t> shares; // integer part plus the left-over seat
    int32_t left;                // left-over seats handed out by remainder
};

TEST(LargestRemainder, SharesSeatsByVotesThenByRemainders)
{
    const Case cases[] = {
        {"quotas and the largest remainder",
         {600, 300, 100},
         7,
         LeftOver::seats_minus_parts,
         {4.2, 2.1, 0.7},
         {4, 2, 1},
         1},
        {"party rule on whole quotas",
         {500, 300, 200},
         10,
         LeftOver::rounded_remainders,
         {5.0, 3.0, 2.0},
         {5, 3, 2},
         0},
        {"party rule rounds the remainders",
         {500, 300, 0, 200},
         9,
         LeftOver::rounded_remainders,
         {4.5, 2.7, 0.0, 1.8},
         {4, 3, 0, 2},
         2},
        {"equal remainders: lower index first",
         {100, 100, 100},
         2,
         LeftOver::seats_minus_parts,
         {2.0 / 3, 2.0 / 3, 2.0 / 3},
         {1, 1, 0},
         2},
        {"equal remainders under the party rule",
         {100, 100, 100},
         1,
         LeftOver::rounded_remainders,
         {1.0 / 3, 1.0 / 3, 1.0 / 3},
         {1, 0, 0},
         1},
        {"no votes: nothing handed out", {0, 0}, 3, LeftOver::seats_minus_parts, {0.0, 0.0}, {0, 0}, 0},
        {"no votes under the party rule", {0, 0}, 3, LeftOver::rounded_remainders, {0.0, 0.0}, {0, 0}, 0},
        {"unit without votes (excluded members) gets nothing",
         {0, 500, 500},
         3,
         LeftOver::seats_minus_parts,
         {0.0, 1.5, 1.5},
         {0, 2, 1},
         1},
        {"no seats", {70, 30}, 0, LeftOver::seats_minus_parts, {0.0, 0.0}, {0, 0}, 0},
        {"no units", {}, 5, LeftOver::seats_minus_parts, {}, {}, 0},
    };
    for (const Case& c : cases) {
        const size_t n = c.votes.size();
        std::vector<double> quota(n), remainder(n);
        std::vector<int32_t> seats(n), order(n);
        const int32_t left =
            largest_remainder(c.votes.data(), static_cast<int>(n), c.seats, c.rule,
                              Shares{quota.data(), seats.data(), remainder.data(), order.data()});
        EXPECT_EQ(left, c.left) << c.name;
        EXPECT_EQ(seats, c.shares) << c.name;
        for (size_t i = 0; i < n; ++i) {
            EXPECT_DOUBLE_EQ(quota[i], c.quota[i]) << c.name << " unit " << i;
            // The remainder is the quota's fraction, before the left-over seat.
            EXPECT_DOUBLE_EQ(remainder[i], quota[i] - static_cast<int32_t>(quota[i]))
                << c.name << " unit " << i;
        }
    }
}

} // namespace
} // namespace quorix::test
