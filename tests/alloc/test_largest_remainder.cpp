#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "alloc/engines.h"

namespace quorix::test {
namespace {

// One worked call. votes, quota and shares run parallel by unit index and need equal lengths,
// because the checks index quota by the size of votes.
struct Case
{
    const char* name;
    std::vector<int64_t> votes;
    int32_t seats;
    LeftOver rule;
    // Seats times votes over the vote total, e.g. 7 * 600 / 1000 = 4.2; 0 for each unit when there
    // are no votes.
    std::vector<double> quota;
    std::vector<int32_t> shares; // integer part plus the left-over seat
    int32_t left;                // left-over seats handed out by remainder
};

// One round of shares each, under the rule the case names.
const Case kCases[] = {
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

TEST(LargestRemainder, SharesSeatsByVotesThenByRemainders)
{
    for (const Case& c : kCases) {
        const size_t n = c.votes.size();
        Shares shares;
        const int32_t left = largest_remainder(c.votes, c.seats, c.rule, shares);
        EXPECT_EQ(left, c.left) << c.name;
        EXPECT_EQ(shares.seats, c.shares) << c.name;
        ASSERT_EQ(shares.quota.size(), n) << c.name;
        ASSERT_EQ(shares.remainder.size(), n) << c.name;
        for (size_t i = 0; i < n; ++i) {
            EXPECT_DOUBLE_EQ(shares.quota[i], c.quota[i]) << c.name << " unit " << i;
            // The remainder is the quota's fraction, before the left-over seat.
            EXPECT_DOUBLE_EQ(shares.remainder[i], shares.quota[i] - static_cast<int32_t>(shares.quota[i]))
                << c.name << " unit " << i;
        }
    }
}

// The left-over seats as the rule reads: the units whose remainder is above
// -1, ordered by remainder (larger first, equal ones by lower index), the
// first `left` of them one seat more.
std::vector<int32_t> seats_as_stated(const std::vector<double>& remainder, std::vector<int32_t> seats,
                                     int32_t left)
{
    std::vector<int32_t> units;
    for (size_t i = 0; i < remainder.size(); ++i)
        if (remainder[i] > -1.0)
            units.push_back(static_cast<int32_t>(i));
    // Only a stable sort keeps units of equal remainder in index order, which is the tie rule.
    std::stable_sort(units.begin(), units.end(),
                     [&](int32_t a, int32_t b) { return remainder[a] > remainder[b]; });
    // Each unit gains at most one seat, even if left exceeds the number of units.
    for (int32_t j = 0; j < left && j < static_cast<int32_t>(units.size()); ++j)
        ++seats[static_cast<size_t>(units[static_cast<size_t>(j)])];
    return seats;
}

TEST(LargestRemainder, HandsOutTheLeftOverSeatsAsTheRuleReadsOnGeneratedUnits)
{
    // 1 to 600 units, many with equal votes (equal remainders), some without
    // votes or with votes below 0 (remainders of 0 and below), both rules.
    std::mt19937 random(2014);
    for (int round = 0; round < 4000; ++round) {
        const size_t n = 1 + random() % (round % 10 == 0 ? 600 : 120);
        std::vector<int64_t> votes(n);
        for (int64_t& v : votes) {
            const uint32_t kind = random() % 10;
            v = kind == 0   ? 0
                : kind == 1 ? -static_cast<int64_t>(random() % 1000)
                : kind < 5  ? 1000 * (1 + random() % 4)
                            : static_cast<int64_t>(random() % 100000);
        }
        const auto seats_asked = static_cast<int32_t>(random() % (3 * n + 2));
        const LeftOver rule = round % 2 == 0 ? LeftOver::seats_minus_parts : LeftOver::rounded_remainders;
        Shares shares;
        const int32_t left = largest_remainder(votes, seats_asked, rule, shares);
        std::vector<int32_t> parts(n);
        for (size_t i = 0; i < n; ++i)
            parts[i] = static_cast<int32_t>(shares.quota[i]);
        ASSERT_EQ(shares.seats, seats_as_stated(shares.remainder, parts, left))
            << "round " << round << ", " << n << " units";
    }
}

} // namespace
} // namespace quorix::test
