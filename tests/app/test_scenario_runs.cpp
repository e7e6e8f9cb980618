// The scenario runs spread over threads: a simulation and a swing sweep on the
// shipped 2014 tables give on four threads exactly what they give on one.
// Each thread has a work record of its own and reads the loaded tables
// only; these tests also run under ThreadSanitizer (scripts/sanitize.sh),
// which sees any write the threads share.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/sweep_scenario.h"
#include "support/test_support.h"
#include "tally/source_swing.h"

namespace quorix {
namespace {

// Type 1 with every method (slots 0..5), its default parameters and the
// ruling bloc of 2014, as the batch runner sets up --simulate and --sweep swing.
ScenarioSetup setup_2014()
{
    ScenarioSetup setup;
    setup.loaded = test::load_shipped_tables();
    setup.settings = default_run_settings(*setup.loaded, 1, 5);
    setup.ruling = ruling_bloc_of(profile_of_type(*setup.loaded, 1));
    return setup;
}

ParallelOptions on_threads(unsigned threads)
{
    ParallelOptions options;
    options.threads = threads;
    return options;
}

std::vector<std::vector<int>> seat_rows(const SeatSummary& seats)
{
    std::vector<std::vector<int>> rows;
    for (int s = 0; s < seats.slot_count; ++s)
        rows.emplace_back(seats.seats[s], seats.seats[s] + kParties);
    return rows;
}

class ScenarioRuns : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(test::require_shipped_tables()); }
    const ScenarioSetup setup_ = setup_2014();
};

TEST_F(ScenarioRuns, SimulationOnFourThreadsGivesTheDrawsOfOneThread)
{
    SimulationRequest request;
    request.draws = 40;
    request.noise = 3.0;
    request.national_noise = 1.0;
    request.seed = 2014;
    SimulationResult one, four;
    std::string error;
    ASSERT_TRUE(run_simulation(setup_, request, on_threads(1), one, error)) << error;
    ASSERT_TRUE(run_simulation(setup_, request, on_threads(4), four, error)) << error;

    ASSERT_EQ(one.draws.size(), 40u);
    EXPECT_EQ(one.slot_count, 6u);
    EXPECT_FALSE(one.cancelled);
    EXPECT_FALSE(four.cancelled);
    EXPECT_EQ(four.slot_count, one.slot_count);
    ASSERT_EQ(four.draws.size(), one.draws.size());
    for (size_t i = 0; i < one.draws.size(); ++i) {
        EXPECT_EQ(four.draws[i].seats, one.draws[i].seats) << "draw " << i;
        EXPECT_EQ(four.draws[i].total, one.draws[i].total) << "draw " << i;
        for (size_t s = 0; s < one.slot_count; ++s)
            EXPECT_EQ(one.draws[i].total[s], 295) << "draw " << i << ", slot " << s;
    }
    // The noise moves seats, so draws taken in the wrong order or from
    // another draw's swings would show above.
    bool draws_differ = false;
    for (const DrawSeats& draw : one.draws)
        draws_differ = draws_differ || draw.seats != one.draws.front().seats;
    EXPECT_TRUE(draws_differ);
}

TEST_F(ScenarioRuns, SwingSweepOnFourThreadsGivesTheRunsOfOneThread)
{
    const std::vector<int32_t> swings = {-500, -400, -300, -200, -100, 0,
                                         100,  200,  300,  400,  500}; // hundredths
    SwingSweepResult one, four;
    std::string error;
    ASSERT_TRUE(run_swing_sweep(setup_, swings, on_threads(1), one, error)) << error;
    ASSERT_TRUE(run_swing_sweep(setup_, swings, on_threads(4), four, error)) << error;

    ASSERT_EQ(one.runs.size(), swings.size());
    ASSERT_EQ(four.runs.size(), swings.size());
    for (size_t i = 0; i < swings.size(); ++i) {
        SCOPED_TRACE("swing " + std::to_string(swings[i]));
        EXPECT_EQ(seat_rows(four.runs[i].seats), seat_rows(one.runs[i].seats));
        EXPECT_EQ(four.runs[i].vote_share, one.runs[i].vote_share);
        ASSERT_EQ(one.runs[i].seats.slot_count, 6);
        EXPECT_EQ(one.runs[i].seats.slot_total(5), 295);
    }
    // A positive swing moves votes away from the ruling bloc.
    EXPECT_GT(one.runs.front().vote_share, one.runs.back().vote_share);
    EXPECT_NE(seat_rows(one.runs.front().seats), seat_rows(one.runs.back().seats));

    // The seat-vote table, with the runs at -1 and +1 point.
    EXPECT_EQ(swing_sweep_csv_text(swings, four.runs), swing_sweep_csv_text(swings, one.runs));
    ASSERT_EQ(four.curve.sweep.size(), one.curve.sweep.size());
    for (size_t i = 0; i < one.curve.sweep.size(); ++i) {
        EXPECT_EQ(four.curve.sweep[i].bloc_seats, one.curve.sweep[i].bloc_seats);
        EXPECT_EQ(four.curve.sweep[i].vote_share, one.curve.sweep[i].vote_share);
    }
    ASSERT_TRUE(one.curve.minus_one && four.curve.minus_one && one.curve.plus_one && four.curve.plus_one);
    EXPECT_EQ(four.curve.minus_one->bloc_seats, one.curve.minus_one->bloc_seats);
    EXPECT_EQ(four.curve.plus_one->bloc_seats, one.curve.plus_one->bloc_seats);
    EXPECT_EQ(four.curve.minus_one->vote_share, one.curve.minus_one->vote_share);
    EXPECT_EQ(four.curve.plus_one->vote_share, one.curve.plus_one->vote_share);
}

} // namespace
} // namespace quorix
