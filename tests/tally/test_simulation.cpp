// The simulation's building blocks: random streams that depend on the seed
// and the draw alone, the normal swings of a draw, the parallel run whose
// results do not depend on the number of threads (also when cancelled), and
// the checks of the typed values.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "data/election_profile.h"
#include "tally/simulation.h"
#include "tally/source_swing.h"
#include "tally/swing.h"

namespace quorix {
namespace {

TEST(DrawSeed, IsTheSplitMix64StreamOfTheSeed)
{
    // The first outputs of SplitMix64 started at 0, as published with the
    // generator: a change here would change every simulation ever saved.
    EXPECT_EQ(draw_seed(0, 0), 0xE220A8397B1DCDAFull);
    // The index picks an output of the stream directly, without drawing the ones before it, so
    // draws can be computed in any order.
    EXPECT_EQ(draw_seed(0, 1), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(draw_seed(0, 2), 0x06C45D188009454Full);
    std::set<uint64_t> seeds;
    for (uint64_t seed = 0; seed < 20; ++seed) {
        for (uint64_t index = 0; index < 50; ++index)
            seeds.insert(draw_seed(seed, index));
    }
    // Seeds 0..19 and indices 0..49 must give 1000 different values. Merely adding the two would
    // give only 69 (0..68), and neighbouring seeds would share most of their draws.
    EXPECT_EQ(seeds.size(), 20u * 50u);
}

TEST(DrawRandom, SameSeedAndIndexSameStreamAndStandardNormalMoments)
{
    // Two generators with equal seed and index must agree number by number; the third differs in
    // the index alone.
    DrawRandom a(42, 7), b(42, 7), c(42, 8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const double x = a.normal();
        ASSERT_EQ(x, b.normal());
        // Once a difference is found the short circuit stops drawing from c. That is harmless,
        // because one difference is enough.
        differs = differs || x != c.normal();
    }
    EXPECT_TRUE(differs);

    // The seed is fixed, so the moments below come out the same on each run and the tolerances
    // cannot fail by chance. They only matter when the generator changes.
    DrawRandom random(1, 0);
    const int n = 200000;
    double sum = 0.0, squares = 0.0;
    int beyond_1_96 = 0;
    for (int i = 0; i < n; ++i) {
        const double x = random.normal();
        sum += x;
        squares += x * x;
        // For a standard normal, 5 % of the values lie beyond 1.959964 on either side: about 10000
        // of the 200000, with 600 allowed either way. This catches a wrong shape that still has
        // mean 0 and SD 1.
        beyond_1_96 += std::abs(x) > 1.959964 ? 1 : 0;
    }
    const double mean = sum / n;
    EXPECT_NEAR(mean, 0.0, 0.01);
    EXPECT_NEAR(std::sqrt(squares / n - mean * mean), 1.0, 0.01);
    EXPECT_NEAR(static_cast<double>(beyond_1_96) / n, 0.05, 0.003);
    for (int i = 0; i < 1000; ++i) {
        // The range is half open: 0 may occur, 1 may not.
        const double u = random.uniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

TEST(DrawDistrictSwings, NationalSwingSharedDistrictSwingsOwn)
{
    std::vector<int32_t> swings(300);
    DrawRandom quiet(5, 0);
    // The first number is the SD of each district's own swing, the second that of the swing shared
    // by the nation, both in points. With both at 0 no noise may remain.
    draw_district_swings(quiet, 0.0, 0.0, swings);
    EXPECT_TRUE(std::all_of(swings.begin(), swings.end(), [](int32_t s) { return s == 0; }));

    DrawRandom national_only(5, 1);
    draw_district_swings(national_only, 0.0, 3.0, swings);
    EXPECT_TRUE(std::all_of(swings.begin(), swings.end(), [&](int32_t s) { return s == swings[0]; }));
    // Without this check a swing that stayed at 0 everywhere would pass as shared.
    EXPECT_NE(swings[0], 0);

    // SD 2 points: the swings in hundredths spread with SD about 200.
    std::vector<int32_t> wide(20000);
    DrawRandom district_only(5, 2);
    draw_district_swings(district_only, 2.0, 0.0, wide);
    double squares = 0.0;
    for (const int32_t s : wide)
        squares += static_cast<double>(s) * s;
    // The root mean square stands for the SD because the mean is 0. With 20000 values its standard
    // error is about 200 / sqrt(40000) = 1, so 5 leaves ample room.
    EXPECT_NEAR(std::sqrt(squares / static_cast<double>(wide.size())), 200.0, 5.0);

    // Adding national noise shifts every district by the same amount.
    std::vector<int32_t> with_national(50), without(50);
    // Both generators start at the same point, so the district noise cancels in the differences.
    // This requires that the normals taken before the district ones do not depend on the national
    // SD being 0.
    DrawRandom r1(9, 3), r2(9, 3);
    draw_district_swings(r1, 1.0, 0.0, without);
    draw_district_swings(r2, 1.0, 2.0, with_national);
    std::set<int32_t> shifts;
    for (size_t i = 0; i < without.size(); ++i)
        shifts.insert(with_national[i] - without[i]);
    EXPECT_LE(shifts.size(), 3u); // one shift, give or take the rounding to hundredths
    // Rounding before and after the shift can move a difference by one hundredth. With a shift of
    // 1.3, 10.0 goes from 10 to 11 (difference 1), but 10.4 goes from 10 to 12 (difference 2).
    EXPECT_LE(*shifts.rbegin() - *shifts.begin(), 1);
}

// A small election: 40 two-party districts around 50 %, the seats the ruling
// bloc wins in one draw of normal swings.
int32_t ruling_seats_of_draw(uint64_t seed, size_t index)
{
    // The generator is built here from seed and index, so the result depends on no earlier draw
    // and on no worker. The comparison across thread counts rests on this.
    DrawRandom random(seed, index);
    std::vector<int32_t> swings(40);
    draw_district_swings(random, 3.0, 1.5, swings);
    const SwingSides sides = bloc_sides_of(profile_2014());
    int32_t seats = 0;
    for (size_t d = 0; d < swings.size(); ++d) {
        // The ruling votes run from 48000 to 51900 and draw level at d = 20. With no swing,
        // districts 21..39 are won, 19 seats. A swing of 100 moves 1030 of the 103000 votes, so
        // only districts from d = 31 stay won (50070 against 49930).
        const int32_t ruling = 48000 + static_cast<int32_t>(d) * 100;
        const std::vector<int32_t> votes = {ruling, 100000 - ruling, 3000};
        const std::vector<int32_t> swung =
            apply_swing(votes, std::vector<int32_t>{0, 2, 10}, swings[d], sides);
        // apply_swing keeps the candidates in their places, so 0 is still the ruling one and 1 the
        // opposition. A tie gives the ruling bloc no seat.
        seats += swung[0] > swung[1] ? 1 : 0;
    }
    return seats;
}

TEST(ParallelFor, SameResultsForOneAndFourThreads)
{
    const size_t draws = 2000;
    std::vector<std::vector<int32_t>> results;
    // One thread gives the reference result. Three threads do not divide the 2000 draws evenly,
    // which tests the uneven case as well.
    for (const unsigned threads : {1u, 4u, 3u}) {
        std::vector<int32_t> seats;
        // The workers increment this at the same time, so it has to be atomic.
        std::atomic<int> runs{0};
        ParallelOptions options;
        options.threads = threads;
        const ParallelOutcome outcome = parallel_map(
            draws,
            [&](size_t index, unsigned worker) {
                // Worker numbers run from 0 to threads - 1, so a caller can use them to index
                // per-worker storage.
                EXPECT_LT(worker, threads);
                ++runs;
                return ruling_seats_of_draw(2024, index);
            },
            seats, options);
        EXPECT_EQ(outcome.done, draws);
        EXPECT_FALSE(outcome.cancelled);
        EXPECT_EQ(runs.load(), static_cast<int>(draws)); // every index once
        results.push_back(seats);
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
    // The draws do differ: a simulation, not one result repeated.
    EXPECT_GT(std::set<int32_t>(results[0].begin(), results[0].end()).size(), 3u);
}

TEST(ParallelFor, CancelLeavesExactlyAPrefixDone)
{
    for (const unsigned threads : {1u, 4u}) {
        std::atomic<bool> cancel{false};
        std::vector<std::atomic<int>> ran(1000);
        ParallelOptions options;
        options.threads = threads;
        options.cancel = &cancel;
        const ParallelOutcome outcome = parallel_for(
            ran.size(),
            [&](size_t index, unsigned) {
                ++ran[index];
                // Index 100 raises the flag and does not wait itself, so the indices waiting below
                // are released.
                if (index == 100)
                    cancel = true;
                // Indices taken after 100 wait for the flag, so that however
                // the threads are scheduled the run cannot end before it is seen.
                while (index > 100 && !cancel)
                    std::this_thread::yield();
            },
            options);
        EXPECT_TRUE(outcome.cancelled) << threads;
        // Index 100 has run and the finished indices form a prefix, so 0..100 at least must be
        // counted: 101.
        EXPECT_GE(outcome.done, 101u) << threads;
        EXPECT_LT(outcome.done, ran.size()) << threads;
        // Below done each index ran exactly once and from done on none started. Work that had
        // begun when the flag was raised is therefore finished and counted.
        for (size_t i = 0; i < ran.size(); ++i)
            ASSERT_EQ(ran[i].load(), i < outcome.done ? 1 : 0) << threads << " index " << i;
    }

    std::atomic<bool> cancelled_before{true};
    std::vector<int> values;
    ParallelOptions options;
    options.cancel = &cancelled_before;
    const ParallelOutcome outcome = parallel_map(
        50, [](size_t index, unsigned) { return static_cast<int>(index); }, values, options);
    EXPECT_EQ(outcome.done, 0u);
    EXPECT_TRUE(outcome.cancelled);
    // No entries are left behind for indices that did not run, so unfinished draws cannot be
    // mistaken for results of 0.
    EXPECT_TRUE(values.empty());
}

TEST(ParallelFor, ProgressOnTheCallingThreadEndingWithTheCount)
{
    for (const unsigned threads : {1u, 4u}) {
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<std::pair<size_t, size_t>> calls;
        ParallelOptions options;
        options.threads = threads;
        // A zero interval lifts the throttling, so that a short run can report more than once.
        options.progress_interval = std::chrono::milliseconds(0);
        options.progress = [&](size_t done, size_t count) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            // No lock is needed, because the callback runs on the calling thread only.
            calls.emplace_back(done, count);
        };
        parallel_for(
            300, [](size_t, unsigned) {}, options);
        ASSERT_FALSE(calls.empty());
        // The last report must show the full count, whatever the interval held back before.
        // Repeated counts are allowed, falling ones are not.
        EXPECT_EQ(calls.back(), std::make_pair(size_t{300}, size_t{300}));
        for (size_t i = 1; i < calls.size(); ++i)
            EXPECT_LE(calls[i - 1].first, calls[i].first);
    }
}

TEST(ParallelFor, AnExceptionStopsTheRunAndReachesTheCaller)
{
    for (const unsigned threads : {1u, 4u}) {
        ParallelOptions options;
        options.threads = threads;
        // An exception that leaves a std::thread function ends the program, so a worker's
        // exception has to be caught there and thrown again on the calling thread with its type
        // kept.
        EXPECT_THROW(parallel_for(
                         10000,
                         [](size_t index, unsigned) {
                             if (index == 17)
                                 throw std::runtime_error("draw 17");
                         },
                         options),
                     std::runtime_error);
    }
}

TEST(ParallelFor, WorkerCountNeverAboveTheIndices)
{
    // The arguments are the wanted threads and the number of indices. Even with no indices the
    // count is 1, and 0 wanted threads means the default; the million indices keep the cap from
    // hiding it.
    EXPECT_EQ(worker_count(4, 2), 2u);
    EXPECT_EQ(worker_count(4, 0), 1u);
    EXPECT_EQ(worker_count(1, 100), 1u);
    EXPECT_EQ(worker_count(0, 1000000), default_thread_count());
    EXPECT_GE(default_thread_count(), 1u);
    size_t calls = 0;
    EXPECT_EQ(parallel_for(0, [&](size_t, unsigned) { ++calls; }).done, 0u);
    EXPECT_EQ(calls, 0u);
}

TEST(SimulationValues, DrawCountsNoisesSeedsAndThreadsWithTheirRanges)
{
    std::string error;
    struct IntCase
    {
        const char* text;
        std::optional<int64_t> value;
    };
    // Only plain digits are accepted: signs, exponents and trailing spaces are refused, and a
    // number too long for 64 bits must be refused rather than wrap into the range.
    const IntCase draws[] = {{"1", 1},
                             {"1000000", 1000000},
                             {"250", 250},
                             {"0", std::nullopt},
                             {"1000001", std::nullopt},
                             {"-5", std::nullopt},
                             {"+5", std::nullopt},
                             {"1e3", std::nullopt},
                             {"", std::nullopt},
                             {"10 ", std::nullopt},
                             {"99999999999999999999999", std::nullopt}};
    for (const IntCase& c : draws) {
        // Cleared for each case, so that the text found below comes from this refusal and not from
        // an earlier one.
        error.clear();
        const auto n = parse_draw_count(c.text, error);
        EXPECT_EQ(n ? std::optional<int64_t>(*n) : std::nullopt, c.value) << c.text;
        if (!c.value) {
            EXPECT_NE(error.find("1..1000000"), std::string::npos) << error;
        }
    }
    // A typed 0 is refused, although worker_count takes 0 as the default.
    const IntCase threads[] = {
        {"1", 1}, {"1024", 1024}, {"0", std::nullopt}, {"1025", std::nullopt}, {"x", std::nullopt}};
    for (const IntCase& c : threads) {
        const auto t = parse_thread_count(c.text, error);
        EXPECT_EQ(t ? std::optional<int64_t>(*t) : std::nullopt, c.value) << c.text;
    }

    struct NoiseCase
    {
        const char* text;
        std::optional<double> value;
    };
    // The accepted values are exact in binary, so they can be compared with ==. C library parsing
    // would also take "inf", "nan" and "1e2", which are refused here.
    const NoiseCase noises[] = {{"0", 0.0},
                                {"2.5", 2.5},
                                {"+1", 1.0},
                                {".5", 0.5},
                                {"3.", 3.0},
                                {"-1", std::nullopt},
                                {"-0.1", std::nullopt},
                                {"", std::nullopt},
                                {"1e2", std::nullopt},
                                {"inf", std::nullopt},
                                {"nan", std::nullopt},
                                {"1.2.3", std::nullopt},
                                {".", std::nullopt},
                                {"2 ", std::nullopt}};
    for (const NoiseCase& c : noises) {
        error.clear();
        EXPECT_EQ(parse_noise(c.text, error), c.value) << c.text;
        if (!c.value) {
            EXPECT_NE(error.find("0 or more"), std::string::npos) << error;
        }
    }

    // The largest 64-bit value is accepted and one more is refused instead of wrapping to 0. A
    // seed of 0 is a real value, distinct from the empty result of a refusal.
    EXPECT_EQ(parse_seed("18446744073709551615", error), UINT64_MAX);
    EXPECT_EQ(parse_seed("0", error), 0u);
    EXPECT_FALSE(parse_seed("18446744073709551616", error));
    EXPECT_FALSE(parse_seed("-1", error));
    EXPECT_FALSE(parse_seed("", error));
}

} // namespace
} // namespace quorix
