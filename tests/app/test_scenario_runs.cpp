// The scenario runs spread over threads: a simulation and a swing sweep on the
// shipped 2014 tables give on four threads exactly what they give on one.
// Each thread has a work record of its own and reads the loaded tables
// only; these tests also run under ThreadSanitizer (scripts/sanitize.sh),
// which sees any write the threads share.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/loaded_election.h"
#include "app/sweep_scenario.h"
#include "data/arith.h"
#include "data/log_sink.h"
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

// A shipped election with its proportional tier, as the batch runner sets
// up a swing sweep or a simulation of it: slots 0..slot of the type, the
// House filled under `system`.
ScenarioSetup setup_with_tier(int32_t year, int type, int slot, HouseSystem system)
{
    CollectingLog log;
    const ElectionLoad load =
        load_election_for_runs(std::string(QUORIX_SOURCE_DIR) + "/data/", "", year, type, log);
    EXPECT_EQ(load.outcome, ElectionLoad::Outcome::Loaded) << load.error;
    ScenarioSetup setup;
    setup.loaded = load.election.data;
    setup.settings = default_run_settings(*setup.loaded, type, slot);
    setup.ruling = ruling_bloc_of(profile_of_type(*setup.loaded, type));
    setup.tier = load.election.tier;
    setup.house_system = system;
    EXPECT_TRUE(setup.tier) << year << " has no proportional tier";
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
    const DrawSettings request{40, 3.0, 1.0, 2014}; // draws, SDs, seed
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

// --- the House of the runs ---------------------------------------------------

// The House at swing 0 under plain plurality (type 0, tally 0) is the
// official House: 2024 gave the ruling bloc (自民 191, 公明 24) 215 of 465;
// 2003 (自民 237, 公明 34, 保守新 4) 275 of 480, its list seats as they were,
// since 2003 has no per-bloc list votes: ブロック比例 cannot be filled there
// and the House falls back to 並立制.
struct OfficialHouse
{
    int32_t year;
    HouseSystem asked;
    HouseSystem used;
    HouseSeats house;
};

class OfficialHouseAtSwingZero : public ::testing::TestWithParam<OfficialHouse>
{
};

TEST_P(OfficialHouseAtSwingZero, IsThePublishedHouse)
{
    ASSERT_TRUE(test::require_shipped_tables());
    const OfficialHouse& c = GetParam();
    const ScenarioSetup setup = setup_with_tier(c.year, 0, 0, c.asked);
    SwingSweepResult result;
    std::string error;
    ASSERT_TRUE(run_swing_sweep(setup, {0}, on_threads(2), result, error)) << error;
    ASSERT_EQ(result.runs.size(), 1u);
    ASSERT_EQ(result.runs[0].house.size(), 1u);
    EXPECT_EQ(result.runs[0].house[0], c.house);
    EXPECT_EQ(result.runs[0].house_system, c.used);
    ASSERT_EQ(result.house_curve.sweep.size(), 1u);
    EXPECT_EQ(result.house_curve.sweep[0].bloc_seats, std::vector<int32_t>{c.house.ruling});
    EXPECT_EQ(result.house_curve.sweep[0].seats, std::vector<int32_t>{c.house.size});
}

INSTANTIATE_TEST_SUITE_P(
    ShippedElections, OfficialHouseAtSwingZero,
    ::testing::Values(OfficialHouse{2024, HouseSystem::Parallel, HouseSystem::Parallel, {215, 465}},
                      OfficialHouse{2003, HouseSystem::Parallel, HouseSystem::Parallel, {275, 480}},
                      OfficialHouse{2003, HouseSystem::BlocList, HouseSystem::Parallel, {275, 480}}));

TEST_F(ScenarioRuns, WithoutATierTheHouseIsTheDistrictTier)
{
    SwingSweepResult result;
    std::string error;
    ASSERT_TRUE(run_swing_sweep(setup_, {-300, 0, 300}, on_threads(2), result, error)) << error;
    for (size_t i = 0; i < result.curve.sweep.size(); ++i) {
        EXPECT_EQ(result.runs[i].house_system, std::nullopt);
        EXPECT_EQ(result.house_curve.sweep[i].bloc_seats, result.curve.sweep[i].bloc_seats);
        EXPECT_EQ(result.house_curve.sweep[i].seats, result.curve.sweep[i].seats);
    }
}

// The House of every run and draw, under today's system and under one filled
// anew from the run's list votes, does not depend on the threads.
class HouseOnThreads : public ::testing::TestWithParam<HouseSystem>
{
};

TEST_P(HouseOnThreads, FourThreadsGiveTheHousesOfOne)
{
    ASSERT_TRUE(test::require_shipped_tables());
    const ScenarioSetup setup = setup_with_tier(2024, 1, 5, GetParam());
    const std::vector<int32_t> swings = {-400, -200, 0, 200, 400};
    SwingSweepResult one, four;
    std::string error;
    ASSERT_TRUE(run_swing_sweep(setup, swings, on_threads(1), one, error)) << error;
    ASSERT_TRUE(run_swing_sweep(setup, swings, on_threads(4), four, error)) << error;
    for (size_t i = 0; i < swings.size(); ++i) {
        ASSERT_EQ(one.runs[i].house.size(), 6u);
        EXPECT_EQ(four.runs[i].house, one.runs[i].house) << "swing " << swings[i];
        EXPECT_EQ(one.runs[i].house_system, GetParam());
    }
    EXPECT_EQ(seat_vote_house_csv_text(four.house_curve, "x"),
              seat_vote_house_csv_text(one.house_curve, "x"));
    // The swing moves the House: the ruling bloc holds more of it at -4 than at +4.
    EXPECT_GT(one.runs.front().house[0].ruling, one.runs.back().house[0].ruling);

    const DrawSettings request{24, 3.0, 1.0, 2024}; // draws, SDs, seed
    SimulationResult sim_one, sim_four;
    ASSERT_TRUE(run_simulation(setup, request, on_threads(1), sim_one, error)) << error;
    ASSERT_TRUE(run_simulation(setup, request, on_threads(4), sim_four, error)) << error;
    ASSERT_EQ(sim_one.houses.size(), 24u);
    ASSERT_EQ(sim_four.houses.size(), 24u);
    for (size_t i = 0; i < sim_one.houses.size(); ++i)
        EXPECT_EQ(sim_four.houses[i].slots, sim_one.houses[i].slots) << "draw " << i;
    EXPECT_EQ(sim_one.house_system, GetParam());
    EXPECT_EQ(sim_four.house_system, GetParam());
    bool draws_differ = false;
    for (const DrawHouse& draw : sim_one.houses)
        draws_differ = draws_differ || draw.slots[0].ruling != sim_one.houses.front().slots[0].ruling;
    EXPECT_TRUE(draws_differ);
}

INSTANTIATE_TEST_SUITE_P(Systems, HouseOnThreads,
                         ::testing::Values(HouseSystem::Parallel, HouseSystem::Compensatory));

// One group of a record's members, as the record's base.
template <class Group> const Group& group(const ElectionData& ed)
{
    return ed;
}

// The first index at which two lists differ, or their common length when one
// begins the other.
template <class T> size_t first_difference(const std::vector<T>& a, const std::vector<T>& b)
{
    return static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

// The cells of the working tables the set-up of the record's type wrote:
// every working district of each prefecture and its candidates (the working
// sources of types 1 and 2 too), in order.
struct BuiltCells
{
    std::vector<WorkDistrict> districts;
    std::vector<WorkCandidate> candidates;
    std::vector<CandidateSource> sources;
};

BuiltCells built_cells(const ElectionData& ed)
{
    BuiltCells cells;
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < listed_districts(ed, k); ++d) {
            const WorkDistrict& district = ed.work_districts[k][d];
            cells.districts.push_back(district);
            for (int c = 0; c < clamp_count(district.candidates, ed.work_candidates.candidates()); ++c) {
                cells.candidates.push_back(ed.work_candidates[k][d][c]);
                if (ed.TY != 0)
                    cells.sources.push_back(ed.work_sources[k][d][c]);
            }
        }
    }
    return cells;
}

// Two work records after a run of `type` hold the same election in every
// group: the source tables the type reads, the counts, the run values (the
// party records among them) and the working election the type built.
void expect_same_work(const ElectionData& a, const ElectionData& b, int type)
{
    if (type == 2)
        EXPECT_TRUE(group<MultiMemberTables>(a) == group<MultiMemberTables>(b));
    else
        EXPECT_TRUE(group<SingleMemberTables>(a) == group<SingleMemberTables>(b));
    EXPECT_TRUE(group<ElectionCounts>(a) == group<ElectionCounts>(b));
    EXPECT_TRUE(group<RunValues>(a) == group<RunValues>(b));
    EXPECT_EQ(a.work_districts.districts(), b.work_districts.districts());
    EXPECT_EQ(a.work_candidates.candidates(), b.work_candidates.candidates());
    const BuiltCells cells_a = built_cells(a);
    const BuiltCells cells_b = built_cells(b);
    EXPECT_EQ(first_difference(cells_a.districts, cells_b.districts), cells_b.districts.size());
    EXPECT_EQ(first_difference(cells_a.candidates, cells_b.candidates), cells_b.candidates.size());
    EXPECT_EQ(first_difference(cells_a.sources, cells_b.sources), cells_b.sources.size());
    for (int k = 0; k < kPrefectures; ++k)
        EXPECT_TRUE(a.district_stats[k] == b.district_stats[k]) << "prefecture " << k;
    // The independents' lists are the party engine's: types 1 and 2 only.
    if (type != 0) {
        EXPECT_TRUE(a.indep_seats == b.indep_seats && a.indep_quota == b.indep_quota &&
                    a.indep_remainder == b.indep_remainder && a.indep_expected == b.indep_expected);
    }
    ASSERT_EQ(a.candidate_list.size(), b.candidate_list.size());
    EXPECT_EQ(first_difference(a.candidate_list, b.candidate_list), b.candidate_list.size());
}

// A work record is copied only the source tables its run's type reads and
// keeps the storage of its working election: one record serving runs of
// every type in turn holds after each run what a fresh record holds, and
// the loaded election is as it was loaded.
TEST_F(ScenarioRuns, OneWorkRecordServesRunsOfEveryTypeInTurn)
{
    const ElectionData& loaded = *setup_.loaded;
    const auto as_loaded = std::make_unique<ElectionData>(loaded);
    auto shared = std::make_unique<ElectionData>();
    const int types[] = {2, 1, 0, 2, 1, 2, 0, 1};
    int32_t swing = 150;
    for (const int type : types) {
        SCOPED_TRACE("type " + std::to_string(type));
        RunSettings settings = default_run_settings(loaded, type, type == 0 ? 4 : 5);
        settings.swing = swing;
        swing = -swing / 2;
        auto fresh = std::make_unique<ElectionData>();
        const RunResult in_turn = run_election(loaded, settings, *shared);
        const RunResult alone = run_election(loaded, settings, *fresh);
        ASSERT_TRUE(in_turn.ok()) << in_turn.status.reason;
        ASSERT_TRUE(alone.ok()) << alone.status.reason;
        EXPECT_EQ(seat_rows(in_turn.seats), seat_rows(alone.seats));
        expect_same_work(*shared, *fresh, type);
    }
    EXPECT_TRUE(loaded == *as_loaded);
}

// A run that counts only the seats gives the seats and winners of a run
// that counts everything the reports read.
TEST_F(ScenarioRuns, CountingOnlyTheSeatsGivesTheSameSeats)
{
    const ElectionData& loaded = *setup_.loaded;
    for (const int type : {1, 2}) {
        for (const int32_t swing : {0, 250, -400}) {
            SCOPED_TRACE("type " + std::to_string(type) + ", swing " + std::to_string(swing));
            RunSettings settings = default_run_settings(loaded, type, 5);
            settings.swing = swing;
            auto all = std::make_unique<ElectionData>();
            auto seats = std::make_unique<ElectionData>();
            const RunResult counted = run_election(loaded, settings, *all);
            settings.counts = Counts::seats;
            const RunResult seats_only = run_election(loaded, settings, *seats);
            ASSERT_TRUE(counted.ok()) << counted.status.reason;
            ASSERT_TRUE(seats_only.ok()) << seats_only.status.reason;
            EXPECT_EQ(seat_rows(seats_only.seats), seat_rows(counted.seats));
            EXPECT_EQ(seats_only.tally_log, counted.tally_log);
            ASSERT_EQ(seats->candidate_list.size(), all->candidate_list.size());
            for (size_t g = 0; g < all->candidate_list.size(); ++g) {
                for (int m = 0; m < kSlots; ++m)
                    ASSERT_EQ(seats->candidate_list[g].elected[m], all->candidate_list[g].elected[m]) << g;
            }
        }
    }
}

} // namespace
} // namespace quorix
