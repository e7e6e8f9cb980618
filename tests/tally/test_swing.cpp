// Uniform swing on single districts: the moved votes, the proportional shares
// and their largest-remainder rounding, the districts where nothing moves, the
// stable re-ordering, and the parsers of typed swings, party swings and sweeps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "data/election_profile.h"
#include "tally/source_swing.h"
#include "tally/swing.h"

namespace quorix {
namespace {

struct SwingCase
{
    const char* name;
    std::vector<int32_t> votes;
    std::vector<int32_t> parties;
    int32_t swing;          // hundredths of a point
    const char* party_form; // nullptr: the blocs of 2014, 0 and 1 against 2..9
    std::vector<int32_t> expected;
};

const SwingCase kSwingCases[] = {
    // T = 1000, s = 1: M = 10, all from the one ruling candidate to the one opposition candidate.
    {"one_against_one", {600, 400}, {0, 2}, 100, nullptr, {590, 410}},
    // M = 20. Losing: 20*300/400 = 15, 20*100/400 = 5. Gaining: 20*500/600 = 16 r 400,
    // 20*100/600 = 3 r 200; the one vote left goes to the larger remainder.
    {"proportional_shares", {300, 100, 500, 100}, {0, 1, 2, 3}, 200, nullptr, {285, 95, 517, 103}},
    // M = 30. Gaining: 30*700/900 = 23 r 300, 30*200/900 = 6 r 600: the later candidate
    // has the larger remainder and takes the vote left over.
    {"larger_remainder_at_higher_index", {100, 700, 200}, {1, 2, 3}, 300, nullptr, {70, 723, 207}},
    // M = 10, three gaining candidates of 100 votes: 3 each, remainders equal, the
    // vote left over to the lowest index.
    {"equal_remainders_to_lower_index",
     {700, 100, 100, 100},
     {0, 2, 3, 4},
     100,
     nullptr,
     {690, 104, 103, 103}},
    // The same on the losing side, the losing candidates not at the front.
    {"equal_remainders_losing_side", {700, 100, 100, 100}, {5, 0, 1, 0}, 100, nullptr, {710, 96, 97, 97}},
    // Only independents against the ruling bloc: no gaining bloc, nothing moves.
    {"no_gaining_bloc", {600, 400}, {0, 10}, 500, nullptr, {600, 400}},
    {"no_losing_bloc", {500, 300, 200}, {2, 3, 10}, 500, nullptr, {500, 300, 200}},
    // A gaining bloc whose candidates have no votes: G = 0, nothing moves.
    {"gaining_bloc_without_votes", {600, 0}, {0, 2}, 500, nullptr, {600, 0}},
    // s < 0: from the opposition to the ruling bloc.
    {"negative_swing", {600, 400}, {0, 2}, -100, nullptr, {610, 390}},
    {"negative_swing_shares", {300, 100, 500, 100}, {0, 1, 2, 3}, -200, nullptr, {315, 105, 483, 97}},
    // 10 points of 1000 is 100, more than the 50 the ruling bloc has: all of it moves.
    {"capped_by_losing_votes", {50, 950}, {0, 2}, 1000, nullptr, {0, 1000}},
    // Independents count in T (M = 10) and keep their votes.
    {"independents_keep_votes", {500, 300, 200}, {0, 2, 10}, 100, nullptr, {490, 310, 200}},
    // T = 999, s = 1: 9.99 votes, of which 9 whole votes move.
    {"moved_votes_floored", {599, 400}, {0, 2}, 100, nullptr, {590, 409}},
    // s = 0.01 of 1000 votes is 0.1 vote: nothing.
    {"too_small_to_move_a_vote", {600, 400}, {0, 2}, 1, nullptr, {600, 400}},
    {"zero_swing", {300, 100, 500, 100}, {0, 1, 2, 3}, 0, nullptr, {300, 100, 500, 100}},
    // Party form 0>3: only parties 0 and 3 take part; M = 15 of T = 1000.
    {"party_form", {400, 300, 200, 100}, {0, 1, 3, 2}, 150, "0>3", {385, 300, 215, 100}},
    {"party_form_negative", {400, 300, 200, 100}, {0, 1, 3, 2}, -150, "0>3", {415, 300, 185, 100}},
    // Party form between an independent and a party: code 10 moves when named.
    {"party_form_independent", {500, 500}, {10, 4}, 200, "10>4", {480, 520}},
    // A stray code outside 0..10 keeps its votes and counts in T.
    {"stray_code_keeps_votes", {500, 300, 200}, {0, 2, 42}, 100, nullptr, {490, 310, 200}},
};

void PrintTo(const SwingCase& c, std::ostream* os)
{
    *os << c.name;
}

class SwingTransform : public testing::TestWithParam<SwingCase>
{
};

TEST_P(SwingTransform, MovesTheVotesOfTheCase)
{
    const SwingCase& c = GetParam();
    SwingSides sides = bloc_sides_of(profile_2014());
    if (c.party_form) {
        std::string error;
        const auto parsed = parse_party_swing(c.party_form, error);
        ASSERT_TRUE(parsed) << error;
        sides = *parsed;
    }
    const std::vector<int32_t> swung = apply_swing(c.votes, c.parties, c.swing, sides);
    EXPECT_EQ(swung, c.expected);
    EXPECT_EQ(std::accumulate(swung.begin(), swung.end(), int64_t{0}),
              std::accumulate(c.votes.begin(), c.votes.end(), int64_t{0}));
}

INSTANTIATE_TEST_SUITE_P(Districts, SwingTransform, testing::ValuesIn(kSwingCases),
                         [](const testing::TestParamInfo<SwingCase>& param) { return param.param.name; });

// Many generated districts: the total stays, nobody goes below zero, each side
// changes by exactly M, and independents never change.
TEST(SwingTransform, KeepsTotalsAndMovesExactlyMOnGeneratedDistricts)
{
    uint64_t state = 12345;
    auto next = [&state](uint32_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int32_t>((state >> 33) % bound);
    };
    const SwingSides sides = bloc_sides_of(profile_2014());
    for (int round = 0; round < 5000; ++round) {
        const size_t n = 1 + static_cast<size_t>(next(15));
        std::vector<int32_t> votes(n), parties(n);
        for (size_t i = 0; i < n; ++i) {
            votes[i] = next(4) == 0 ? 0 : next(200000);
            parties[i] = next(11);
        }
        const int32_t swing = next(20001) - 10000;
        const std::vector<int32_t> swung = apply_swing(votes, parties, swing, sides);
        int64_t total = 0, from = 0, to = 0, from_after = 0, to_after = 0;
        for (size_t i = 0; i < n; ++i) {
            ASSERT_GE(swung[i], 0);
            total += votes[i];
            const SwingSide side = sides.of(parties[i]);
            if (side == SwingSide::From) {
                from += votes[i];
                from_after += swung[i];
            } else if (side == SwingSide::To) {
                to += votes[i];
                to_after += swung[i];
            } else {
                ASSERT_EQ(swung[i], votes[i]);
            }
        }
        const int64_t losing = swing > 0 ? from : to;
        const int64_t gaining = swing > 0 ? to : from;
        const int64_t moved = losing == 0 || gaining == 0 ? 0 : swing_moved_votes(total, losing, swing);
        ASSERT_EQ(from_after, from - (swing > 0 ? moved : -moved)) << "round " << round;
        ASSERT_EQ(to_after, to + (swing > 0 ? moved : -moved)) << "round " << round;
    }
}

TEST(SwingTransform, MovedVotesAreExactForTypedSwings)
{
    // 0.07 points of 1,000,000 votes is 700; a product through binary
    // fractions (0.07 * 1e6 / 100) would give 699.
    EXPECT_EQ(swing_moved_votes(1000000, 1000000, 7), 700);
    EXPECT_EQ(swing_moved_votes(1000000, 500, 7), 500);
    EXPECT_EQ(swing_moved_votes(1000000, 1000000, -7), 700);
    EXPECT_EQ(swing_moved_votes(0, 0, 100), 0);
    EXPECT_EQ(swing_moved_votes(2147483647, 2147483647, 10000), 2147483647);
}

TEST(SwingTransform, LeavesADistrictTooLargeFor32BitsAsItIs)
{
    const int32_t big = std::numeric_limits<int32_t>::max();
    const std::vector<int32_t> votes = {big, big};
    EXPECT_EQ(apply_swing(votes, std::vector<int32_t>{0, 2}, 5000, bloc_sides_of(profile_2014())), votes);
}

struct OrderCase
{
    std::vector<int32_t> votes;
    std::vector<int32_t> order;
};

TEST(StableVoteOrder, MostVotesFirstEqualVotesKeepTheirOrder)
{
    const OrderCase cases[] = {
        {{5, 7, 5, 9, 7}, {3, 1, 4, 0, 2}}, {{1, 1, 1}, {0, 1, 2}}, {{0, 3}, {1, 0}}, {{}, {}},
        {{590, 610, 0}, {1, 0, 2}},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(stable_vote_order(c.votes), c.order) << testing::PrintToString(c.votes);
}

TEST(StableVoteOrder, ReordersParallelDataAfterASwing)
{
    // The swing turns the opposition candidate into the plurality winner.
    const std::vector<int32_t> votes = {510, 490};
    const std::vector<int32_t> parties = {0, 2};
    const std::vector<int32_t> swung = apply_swing(votes, parties, 300, bloc_sides_of(profile_2014()));
    EXPECT_EQ(swung, (std::vector<int32_t>{480, 520}));
    const std::vector<int32_t> order = stable_vote_order(swung);
    EXPECT_EQ(reordered<int32_t>(swung, order), (std::vector<int32_t>{520, 480}));
    EXPECT_EQ(reordered<int32_t>(parties, order), (std::vector<int32_t>{2, 0}));
}

struct SwingTextCase
{
    const char* text;
    std::optional<int32_t> hundredths; // nullopt: refused
};

TEST(ParseSwing, ReadsUpToTwoDecimalsWithinAHundredPoints)
{
    const SwingTextCase cases[] = {
        {"0", 0},
        {"1", 100},
        {"1.5", 150},
        {"-0.25", -25},
        {"+3", 300},
        {"100", 10000},
        {"-100", -10000},
        {"100.00", 10000},
        {".5", 50},
        {"1.", 100},
        {"007.1", 710},
        {"-0", 0},
        {"0.01", 1},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.234", std::nullopt},
        {"0.001", std::nullopt},
        {"100.01", std::nullopt},
        {"-100.5", std::nullopt},
        {"101", std::nullopt},
        {"abc", std::nullopt},
        {"1e2", std::nullopt},
        {"--1", std::nullopt},
        {"+", std::nullopt},
        {".", std::nullopt},
        {"-.", std::nullopt},
        {"1,5", std::nullopt},
        {"0x10", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
    };
    for (const SwingTextCase& c : cases) {
        std::string error;
        const std::optional<int32_t> value = parse_swing(c.text, error);
        EXPECT_EQ(value, c.hundredths) << "'" << c.text << "'";
        EXPECT_EQ(error.empty(), value.has_value()) << "'" << c.text << "'";
    }
}

TEST(ParseSwing, NamesTheRangeWhenTooLarge)
{
    std::string error;
    EXPECT_FALSE(parse_swing("150", error));
    EXPECT_NE(error.find("-100..100"), std::string::npos) << error;
    EXPECT_FALSE(parse_swing("1.555", error));
    EXPECT_NE(error.find("two decimals"), std::string::npos) << error;
}

TEST(FormatSwing, WritesWhatParseSwingReadsBack)
{
    EXPECT_EQ(format_swing(150), "1.5");
    EXPECT_EQ(format_swing(-25), "-0.25");
    EXPECT_EQ(format_swing(-5), "-0.05");
    EXPECT_EQ(format_swing(0), "0");
    EXPECT_EQ(format_swing(300), "3");
    EXPECT_EQ(format_swing(10000), "100");
    for (int32_t h = -kMaxSwingHundredths; h <= kMaxSwingHundredths; ++h) {
        std::string error;
        ASSERT_EQ(parse_swing(format_swing(h), error), h) << format_swing(h);
    }
}

TEST(SwingFromPoints, RoundsToHundredthsHalvesAwayFromZeroWithinRange)
{
    EXPECT_EQ(swing_from_points(0.125), 13);
    EXPECT_EQ(swing_from_points(-0.125), -13);
    EXPECT_EQ(swing_from_points(1.5), 150);
    EXPECT_EQ(swing_from_points(-2.0), -200);
    EXPECT_EQ(swing_from_points(0.004), 0);
    EXPECT_EQ(swing_from_points(150.0), 10000);
    EXPECT_EQ(swing_from_points(-1e300), -10000);
    EXPECT_EQ(swing_from_points(std::numeric_limits<double>::infinity()), 10000);
    EXPECT_EQ(swing_from_points(std::nan("")), 0);
}

TEST(ParsePartySwing, TakesTwoDistinctCodesZeroToTen)
{
    struct Case
    {
        const char* text;
        int from; // -1: refused
        int to;
    };
    const Case cases[] = {
        {"0>3", 0, 3},   {"10>0", 10, 0}, {"2>9", 2, 9}, {"1>1", -1, 0},   {"11>2", -1, 0},  {"0>11", -1, 0},
        {"a>b", -1, 0},  {"1>", -1, 0},   {">2", -1, 0}, {"1-2", -1, 0},   {"-1>2", -1, 0},  {"0>3>4", -1, 0},
        {" 0>3", -1, 0}, {"0 >3", -1, 0}, {"", -1, 0},   {"1.0>2", -1, 0}, {"100>2", -1, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<SwingSides> sides = parse_party_swing(c.text, error);
        if (c.from < 0) {
            EXPECT_FALSE(sides) << c.text;
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        ASSERT_TRUE(sides) << c.text << ": " << error;
        for (int32_t code = 0; code < kSwingPartyCodes; ++code) {
            const SwingSide expected = code == c.from ? SwingSide::From
                                       : code == c.to ? SwingSide::To
                                                      : SwingSide::Neither;
            EXPECT_EQ(sides->of(code), expected) << c.text << " code " << code;
        }
    }
}

TEST(BlocSwingSides, RefusesIndependentsUnknownCodesAndCodesOnBothSides)
{
    const std::vector<int32_t> ruling = {0, 1};
    std::string error;
    const auto sides = bloc_swing_sides(ruling, std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8, 9}, error);
    ASSERT_TRUE(sides) << error;
    // The blocs of 2014.
    const SwingSides expected = bloc_sides_of(profile_2014());
    EXPECT_EQ(sides->side, expected.side);
    EXPECT_EQ(expected.of(10), SwingSide::Neither);

    const std::vector<std::vector<int32_t>> refused_opposition = {{2, 10}, {11}, {-1}, {1, 2}};
    for (const auto& opposition : refused_opposition) {
        error.clear();
        EXPECT_FALSE(bloc_swing_sides(ruling, opposition, error)) << testing::PrintToString(opposition);
        EXPECT_FALSE(error.empty());
    }
}

struct SweepCase
{
    const char* text;
    std::vector<int32_t> values; // empty: refused
};

TEST(ParseSwingSweep, ExactStepsInHundredthsAndRefusals)
{
    const SweepCase cases[] = {
        {"swing=-2:2:1", {-200, -100, 0, 100, 200}},
        {"SWING=0:1:0.25", {0, 25, 50, 75, 100}},
        {"swing=1:-1:-0.5", {100, 50, 0, -50, -100}},
        // 0.01 steps: exact, no value lost to binary fractions at the end.
        {"swing=0:0.05:0.01", {0, 1, 2, 3, 4, 5}},
        {"swing=0:1:0.3", {0, 30, 60, 90}},
        {"swing=3:3:1", {300}},
        {"swing=0:1:0", {}},
        {"swing=1:0:1", {}},
        {"swing=0:101:1", {}},
        {"swing=0:1", {}},
        {"swing=0:1:1:2", {}},
        {"swing=0:1:0.001", {}},
        {"swing=a:1:1", {}},
        {"yr=0:1:1", {}},
        {"swing0:1:1", {}},
        {"swing=", {}},
        // 2001 values: more than a sweep may have.
        {"swing=-100:100:0.1", {}},
    };
    for (const SweepCase& c : cases) {
        std::string error;
        const auto values = parse_swing_sweep(c.text, error);
        if (c.values.empty()) {
            EXPECT_FALSE(values) << c.text;
            EXPECT_FALSE(error.empty()) << c.text;
        } else {
            ASSERT_TRUE(values) << c.text << ": " << error;
            EXPECT_EQ(*values, c.values) << c.text;
        }
    }
    std::string error;
    EXPECT_TRUE(parse_swing_sweep("swing=-10:9.98:0.02", error)) << error; // 1000 values
    EXPECT_FALSE(parse_swing_sweep("swing=-10:10:0.02", error));           // 1001 values
    EXPECT_TRUE(parse_swing_sweep("swing=-4.99:5:0.01", error)) << error;  // 1000 values
}

} // namespace
} // namespace quorix
