// D'Hondt with list limits, worked by hand: the quotients compared exactly, a
// list that runs out passing its seat to the next quotient, the ties that
// decide a seat; the one-tenth rule at its boundary; the usable lengths of a
// run; and the official seats of every list of every bloc of the shipped
// elections, reproduced from the official outcome of their districts.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "alloc/dhondt.h"
#include "alloc/house.h"
#include "data/election_data.h"
#include "data/log_sink.h"
#include "support/pr_support.h"

namespace quorix {
namespace {

struct DhondtCase
{
    const char* name;
    std::vector<int64_t> votes; // thousandths
    int32_t seats;
    std::vector<int32_t> limits;
    std::vector<int32_t> expected;
    std::vector<DhondtTie> ties;
};

void PrintTo(const DhondtCase& c, std::ostream* os)
{
    *os << c.name;
}

const DhondtCase kDhondtCases[] = {
    // Quotients A 1000 500 333 250, B 800 400 267, C 300: A B A B A.
    {"plain", {1000000, 800000, 300000}, 5, {}, {3, 2, 0}, {}},
    // A stops at 2 after A B A B: C's 300 beats B's 267 for the fifth seat.
    {"a limit passes the seat on", {1000000, 800000, 300000}, 5, {2, kUnlimited, kUnlimited}, {2, 2, 1}, {}},
    // A can fill none: B 800, B 400, C 300, B 267.
    {"a list that ran out", {1000000, 800000, 300000}, 4, {0, kUnlimited, kUnlimited}, {0, 3, 1}, {}},
    // After A's one seat no list can take another: two seats stay vacant.
    {"vacant seats", {100000, 50000}, 3, {1, 0}, {1, 0}, {}},
    {"no seat without votes", {100000, 0}, 2, {}, {2, 0}, {}},
    // Seat 2: A's 300 and B's 300 are equal; the lower index takes it, and B has no other.
    {"a tie decides the last seat", {600000, 300000}, 2, {}, {2, 0}, {{2, 0, 1}}},
    // Seats 2 and 3 both go at 300: the tie of seat 2 decides nothing.
    {"a tie that decides nothing", {600000, 300000, 200000}, 3, {}, {2, 1, 0}, {}},
    {"three equal lists", {300000, 300000, 300000}, 2, {}, {1, 1, 0}, {{2, 1, 2}}},
    // Seat 2: B's 2000.001 / 2 = 1000.0005 beats A's 1000 by half a thousandth.
    {"a thousandth decides", {1000000, 2000001}, 2, {}, {0, 2}, {}},
    {"the same without the thousandth", {1000000, 2000000}, 2, {}, {1, 1}, {{2, 0, 1}}},
    // A's limit leaves B the seat its equal quotient would have lost.
    {"a limited list is not tied", {600000, 300000}, 2, {1, kUnlimited}, {1, 1}, {}},
    // Seat 3: A 9e18 / 2 against B (4.5e18 + 1) / 2: the cross products pass 64 bits.
    {"quotients beyond 64 bits", {9'000'000'000'000'000'000, 4'500'000'000'000'000'001}, 3, {}, {2, 1}, {}},
    {"no seats", {100000, 50000}, 0, {}, {0, 0}, {}},
    {"a negative count of seats fills none", {100000, 50000}, -2, {}, {0, 0}, {}},
};

class Dhondt : public testing::TestWithParam<DhondtCase>
{
};

TEST_P(Dhondt, FillsTheSeatsByTheLargestQuotient)
{
    const DhondtCase& c = GetParam();
    std::vector<DhondtTie> ties;
    EXPECT_EQ(dhondt(c.votes, c.seats, c.limits, &ties), c.expected);
    EXPECT_EQ(ties, c.ties);
    EXPECT_EQ(dhondt(c.votes, c.seats, c.limits, nullptr), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Dhondt, testing::ValuesIn(kDhondtCases),
                         [](const testing::TestParamInfo<DhondtCase>& case_info) {
                             std::string name = case_info.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

// The seat-by-seat count as it reads: each seat to the largest quotient of a
// list that can still take one, the lower index on equal quotients (compared
// as exact fractions), and a tie wherever another list could have taken the
// last seat at its quotient.
std::vector<int32_t> seat_by_seat(const std::vector<int64_t>& votes, int32_t seats,
                                  const std::vector<int32_t>& limits, std::vector<DhondtTie>& ties)
{
    std::vector<int32_t> won(votes.size(), 0);
    const auto open = [&](size_t i) {
        return votes[i] > 0 && (i >= limits.size() || limits[i] == kUnlimited || won[i] < limits[i]);
    };
    // a / b against c / d for positive b and d.
    __extension__ typedef __int128 Wide;
    const auto above = [](int64_t a, int64_t b, int64_t c, int64_t d) { return Wide{a} * d > Wide{c} * b; };
    int32_t last = -1, last_seat = 0;
    for (int32_t seat = 1; seat <= seats; ++seat) {
        int32_t best = -1;
        for (size_t i = 0; i < votes.size(); ++i) {
            const auto b = static_cast<size_t>(best);
            if (open(i) && (best < 0 || above(votes[i], won[i] + 1, votes[b], won[b] + 1)))
                best = static_cast<int32_t>(i);
        }
        if (best < 0)
            break;
        ++won[static_cast<size_t>(best)];
        last = best;
        last_seat = seat;
    }
    for (size_t j = 0; last >= 0 && j < votes.size(); ++j) {
        const auto l = static_cast<size_t>(last);
        if (j != l && open(j) && Wide{votes[j]} * won[l] == Wide{votes[l]} * (won[j] + 1))
            ties.push_back(DhondtTie{last_seat, last, static_cast<int32_t>(j)});
    }
    return won;
}

// Many small blocs whose votes are multiples of each other, so that quotients
// are often equal, some lists short or without votes, a few with one list far
// ahead and some with votes whose cross products pass 64 bits: every seat,
// vacancy and tie as the seat-by-seat count gives them.
TEST(DhondtCount, GivesTheSeatsAndTiesOfTheSeatBySeatCount)
{
    std::mt19937 random(2014);
    const int64_t kinds[] = {0, 60000, 120000, 180000, 240000, 360000, 600000, 720000, 1200000};
    int32_t tied = 0, vacant = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        const size_t n = 1 + random() % 8;
        std::vector<int64_t> votes(n);
        std::vector<int32_t> limits;
        for (int64_t& v : votes)
            v = trial % 3 == 0 ? static_cast<int64_t>(random() % 2000001)
                               : kinds[random() % std::size(kinds)];
        if (trial % 5 == 1) {
            for (int64_t& v : votes)
                v *= 4'000'000'000'000; // cross products beyond 64 bits
        } else if (trial % 7 == 0) {
            votes[random() % n] = 50000000; // one list with nearly every vote
        }
        if (trial % 2 == 0) {
            for (size_t i = 0; i < n; ++i)
                limits.push_back(random() % 4 == 0 ? kUnlimited : static_cast<int32_t>(random() % 6));
        }
        const auto seats = static_cast<int32_t>(random() % 30);
        std::vector<DhondtTie> expected_ties, ties;
        const std::vector<int32_t> expected = seat_by_seat(votes, seats, limits, expected_ties);
        ASSERT_EQ(dhondt(votes, seats, limits, &ties), expected) << "trial " << trial;
        ASSERT_EQ(ties, expected_ties) << "trial " << trial;
        tied += expected_ties.empty() ? 0 : 1;
        vacant += std::accumulate(expected.begin(), expected.end(), 0) < seats ? 1 : 0;
    }
    // The cases reach what they are there for.
    EXPECT_GT(tied, 1000);
    EXPECT_GT(vacant, 1000);
}

TEST(OneTenth, IsLessThanATenthExactly)
{
    const struct
    {
        int64_t candidate, district;
        bool below;
    } cases[] = {
        {100, 1000, false}, // exactly a tenth is not less
        {99, 1000, true},   {100, 1001, true}, {101, 1001, false}, {1, 10, false},
        {1, 11, true},      {0, 1, true},      {0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(below_one_tenth(c.candidate, c.district), c.below) << c.candidate << " of " << c.district;
}

TEST(OneTenth, StatusOfACandidateOfADistrict)
{
    const std::vector<int32_t> district = {500, 300, 150, 50}; // 1000 votes
    EXPECT_EQ(dual_status(district, 0, true), (DualStatus{true, false}));
    EXPECT_EQ(dual_status(district, 2, false), (DualStatus{false, false}));
    EXPECT_EQ(dual_status(district, 3, false), (DualStatus{false, true}));
    EXPECT_EQ(dual_status(district, 4, false), (DualStatus{false, false})) << "no such candidate";
    // 100 of 1000 after a swing is a tenth: not under it.
    EXPECT_EQ(dual_status(std::vector<int32_t>{500, 300, 100, 100}, 3, false), (DualStatus{false, false}));
}

// Two blocs: bloc 0 with a list of each kind of length, bloc 1 with one list.
PrTier length_tier()
{
    PrTier tier;
    tier.year = 2030;
    PrBloc north{"北", {0}, 6, {}};
    north.lists = {
        PrList{"甲党", "甲", 500000, 0, 5, false, std::nullopt, 0},
        PrList{"乙党", "乙", 300000, 2, 3, true, std::nullopt, 0},
        PrList{"丙党", "丙", 200000, 3, std::nullopt, false, std::nullopt, 0},
        PrList{"丁党", "丁", 100000, 4, 1, false, std::nullopt, 0},
    };
    PrBloc south{"南", {1}, 3, {PrList{"甲党", "甲", 500000, 0, 2, false, std::nullopt, 0}}};
    tier.blocs = {north, south};
    const auto dual = [](int32_t bloc, int32_t list) { return DualCandidate{bloc, 0, 1, bloc, list, ""}; };
    tier.duals = {dual(0, 0), dual(0, 0), dual(0, 0), dual(0, 1),
                  dual(0, 2), dual(0, 3), dual(0, 3), dual(1, 0)};
    return tier;
}

const DualStatus kWon{true, false};
const DualStatus kBelow{false, true};
const DualStatus kNeither{false, false};

TEST(UsableLengths, TakeOffTheDualCandidatesWhoCannotBeElected)
{
    const PrTier tier = length_tier();
    const std::vector<DualStatus> statuses = {kWon, kBelow, kNeither, kWon, kWon, kWon, kBelow, kWon};
    // 甲 5 - 2; 乙 fixed; 丙 of unknown length; 丁 1 - 2 held at 0.
    EXPECT_EQ(usable_lengths(tier, 0, statuses), (std::vector<int32_t>{3, 3, kUnlimited, 0}));
    EXPECT_EQ(usable_lengths(tier, 1, statuses), (std::vector<int32_t>{1}));
    // Candidates without a status count as neither.
    EXPECT_EQ(usable_lengths(tier, 0, std::span<const DualStatus>(statuses).first(1)),
              (std::vector<int32_t>{4, 3, kUnlimited, 1}));
    EXPECT_EQ(usable_lengths(tier, 0, {}), (std::vector<int32_t>{5, 3, kUnlimited, 1}));
}

TEST(AllocatePr, UsesTheLimitsAndTheVotesOfTheRun)
{
    const PrTier tier = length_tier();
    const std::vector<DualStatus> statuses = {kWon, kBelow, kNeither, kWon, kWon, kWon, kBelow, kWon};
    // 北, 6 seats: 甲 500 250 167 125, 乙 300 150, 丙 200 100, 丁 100:
    // 甲 乙 甲 丙 甲 (167) and 乙 (150); 甲 stops at 3 and 丁 at 0.
    std::vector<PrBlocSeats> outcome = allocate_pr(tier, statuses);
    ASSERT_EQ(outcome.size(), 2u);
    EXPECT_EQ(outcome[0].seats, (std::vector<int32_t>{3, 2, 1, 0}));
    EXPECT_EQ(outcome[0].limits, (std::vector<int32_t>{3, 3, kUnlimited, 0}));
    EXPECT_EQ(outcome[0].vacant, 0);
    // 南, 3 seats, 甲 alone with 1 usable: two seats vacant.
    EXPECT_EQ(outcome[1].seats, (std::vector<int32_t>{1}));
    EXPECT_EQ(outcome[1].vacant, 2);

    // 甲 with two usable candidates: 乙 takes the fifth seat (150) and ties
    // 丙 at 100 for the sixth; the lower list takes it.
    const std::vector<DualStatus> three_gone = {kWon, kBelow, kWon, kWon, kWon, kWon, kBelow, kWon};
    outcome = allocate_pr(tier, three_gone);
    EXPECT_EQ(outcome[0].seats, (std::vector<int32_t>{2, 3, 1, 0}));
    EXPECT_EQ(outcome[0].ties, (std::vector<DhondtTie>{{6, 1, 2}}));
    CollectingLog log;
    log_ties(tier, outcome, log);
    EXPECT_EQ(log.messages, std::vector<std::string>{
                                "比例代表 北ブロック 第6議席: 乙党と丙党の商が等しく、順位が上の乙党に"});

    // The votes of the run: 丙 500 250 167, 乙 300 150, 甲 200.
    const PrVotes votes = {{200000, 300000, 500000, 0}, {500000}};
    outcome = allocate_pr(tier, statuses, &votes);
    EXPECT_EQ(outcome[0].seats, (std::vector<int32_t>{1, 2, 3, 0}));
}

// ---------------------------------------------------------------------------
// The shipped elections.

// The statuses of the dual candidates in the official outcome, from the
// election's shipped source tables.
std::vector<DualStatus> official_statuses(int32_t year, const PrTier& tier)
{
    if (tier.duals.empty())
        return {};
    auto ed = std::make_unique<ElectionData>();
    CollectingLog log;
    EXPECT_TRUE(load_election(test::pr_election(year), *ed, log).ok()) << year;
    return official_dual_statuses(tier, *ed);
}

// A list entitled to more seats than it could fill (newspapers; the shared
// data's notes).
struct RanOut
{
    int32_t year;
    int32_t bloc;
    const char* list;
    int32_t entitled; // plain D'Hondt without limits
    int32_t seats;    // what it filled
};

const RanOut kRanOut[] = {
    {2005, 4, "自由民主党", 8, 7}, {2009, 6, "みんなの党", 1, 0}, {2009, 7, "みんなの党", 1, 0},
    {2009, 7, "民主党", 13, 11},   {2017, 6, "立憲民主党", 5, 4}, {2021, 6, "れいわ新選組", 1, 0},
    {2024, 2, "国民民主党", 2, 1}, {2024, 6, "国民民主党", 3, 1}, {2026, 3, "自由民主党", 10, 4},
    {2026, 4, "自由民主党", 8, 3}, {2026, 5, "自由民主党", 5, 3}, {2026, 7, "チームみらい", 2, 0},
    {2026, 8, "自由民主党", 6, 5},
};

class ShippedPrSeats : public testing::TestWithParam<int32_t>
{
};

TEST_P(ShippedPrSeats, ReproduceTheOfficialSeatsOfEveryList)
{
    const int32_t year = GetParam();
    const PrTier tier = test::shipped_pr_tier(year);
    ASSERT_EQ(tier.blocs.size(), 11u) << year;
    const std::vector<DualStatus> statuses = official_statuses(year, tier);
    EXPECT_EQ(statuses.size(), tier.duals.size());
    const std::vector<PrBlocSeats> outcome = allocate_pr(tier, statuses);
    std::vector<const RanOut*> found;
    for (size_t b = 0; b < tier.blocs.size(); ++b) {
        const PrBloc& bloc = tier.blocs[b];
        EXPECT_TRUE(outcome[b].ties.empty()) << year << " " << bloc.name;
        EXPECT_EQ(outcome[b].vacant, 0) << year << " " << bloc.name;
        std::vector<int64_t> votes;
        for (const PrList& list : bloc.lists)
            votes.push_back(list.votes_milli);
        const std::vector<int32_t> entitled = dhondt(votes, bloc.seats, {}, nullptr);
        for (size_t l = 0; l < bloc.lists.size(); ++l) {
            const PrList& list = bloc.lists[l];
            EXPECT_EQ(outcome[b].seats[l], list.official_seats)
                << year << " " << bloc.name << " " << list.name;
            // The lists that ran out; the others may take the seats they passed on.
            if (outcome[b].seats[l] >= entitled[l])
                continue;
            const auto ran_out = std::find_if(std::begin(kRanOut), std::end(kRanOut), [&](const RanOut& r) {
                return r.year == year && r.bloc == static_cast<int32_t>(b) && list.name == r.list;
            });
            ASSERT_NE(ran_out, std::end(kRanOut)) << year << " " << bloc.name << " " << list.name;
            found.push_back(ran_out);
            EXPECT_EQ(entitled[l], ran_out->entitled) << year << " " << bloc.name << " " << list.name;
            EXPECT_EQ(outcome[b].seats[l], ran_out->seats) << year << " " << bloc.name << " " << list.name;
        }
    }
    // Every list that ran out, and no other.
    const auto expected = std::count_if(std::begin(kRanOut), std::end(kRanOut),
                                        [&](const RanOut& r) { return r.year == year; });
    EXPECT_EQ(static_cast<int64_t>(found.size()), expected) << year;
}

INSTANTIATE_TEST_SUITE_P(Years, ShippedPrSeats,
                         testing::Values(2005, 2009, 2012, 2014, 2017, 2021, 2024, 2026));

// 2026: 自民 gets 4, 3, 3 and 5 seats in 南関東, 東京都, 北陸信越 and 中国
// instead of the 10, 8, 5 and 6 of plain D'Hondt.
TEST(ShippedPrSeats, LiberalDemocratsOf2026RanOutInFourBlocs)
{
    const PrTier tier = test::shipped_pr_tier(2026);
    ASSERT_EQ(tier.blocs.size(), 11u);
    const std::vector<PrBlocSeats> outcome = allocate_pr(tier, official_statuses(2026, tier));
    const struct
    {
        int32_t bloc;
        int32_t seats, entitled, limit;
    } cases[] = {{3, 4, 10, 4}, {4, 3, 8, 3}, {5, 3, 5, 3}, {8, 5, 6, 5}};
    for (const auto& c : cases) {
        const PrBloc& bloc = tier.blocs[static_cast<size_t>(c.bloc)];
        ASSERT_EQ(bloc.lists[0].name, "自由民主党");
        EXPECT_EQ(outcome[static_cast<size_t>(c.bloc)].seats[0], c.seats) << bloc.name;
        EXPECT_EQ(outcome[static_cast<size_t>(c.bloc)].limits[0], c.limit) << bloc.name;
        std::vector<int64_t> votes;
        for (const PrList& list : bloc.lists)
            votes.push_back(list.votes_milli);
        EXPECT_EQ(dhondt(votes, bloc.seats, {}, nullptr)[0], c.entitled) << bloc.name;
    }
}

// The lists follow the run: in 2024 東海 国民民主党 (6 dual candidates, 5 of
// whom won their district) fills the 3 seats it is entitled to when only 3 win.
TEST(ShippedPrSeats, AListThatRanOutNeedNotInAnotherRun)
{
    const PrTier tier = test::shipped_pr_tier(2024);
    ASSERT_EQ(tier.blocs.size(), 11u);
    std::vector<DualStatus> statuses = official_statuses(2024, tier);
    const PrBloc& tokai = tier.blocs[6];
    const auto dpfp =
        static_cast<int32_t>(std::find_if(tokai.lists.begin(), tokai.lists.end(),
                                          [](const PrList& l) { return l.name == "国民民主党"; }) -
                             tokai.lists.begin());
    ASSERT_LT(dpfp, static_cast<int32_t>(tokai.lists.size()));
    const std::vector<int32_t> official = allocate_pr(tier, statuses)[6].seats;
    int32_t lost = 0;
    for (size_t i = 0; i < tier.duals.size() && lost < 2; ++i) {
        if (tier.duals[i].bloc == 6 && tier.duals[i].list == dpfp && statuses[i].won_district) {
            statuses[i].won_district = false;
            ++lost;
        }
    }
    ASSERT_EQ(lost, 2);
    const std::vector<int32_t> seats = allocate_pr(tier, statuses)[6].seats;
    EXPECT_EQ(seats[static_cast<size_t>(dpfp)], 3);
    int32_t others_lost = 0;
    for (size_t l = 0; l < seats.size(); ++l)
        if (static_cast<int32_t>(l) != dpfp)
            others_lost += official[l] - seats[l];
    EXPECT_EQ(others_lost, 2);
    EXPECT_EQ(std::accumulate(seats.begin(), seats.end(), 0), tokai.seats);
}

} // namespace
} // namespace quorix
