// 10,000 simulated elections of type 1 (the 2014 districts merged, all six
// allocation methods) on the shipped tables, in process: district swings of
// 3 points and a national swing of 1 point, each draw run on its
// thread's own work record. Once on one thread and once on all threads;
// the second reports the speed-up over the first (speedup), which is close
// to the number of cores when nothing else runs on the machine. One
// iteration each: a run takes seconds.
// Also one swing sweep (-15 to +15 by 0.5 point, 61 runs and two more) on
// all threads, the work behind one seat-vote chart. And one draw on one
// thread, the unit of the simulations' cost, and one scenario without a swing,
// each with and without the House.
// Run by hand: build/bench/bench_simulation (needs data/tables).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/sweep_scenario.h"
#include "data/election_data.h"
#include "data/log_sink.h"
#include "data/pr_tier.h"
#include "data/shipped_elections.h"
#include "data/startup.h"
#include "tally/source_swing.h"

namespace {

const std::string kTables = std::string(QUORIX_SOURCE_DIR) + "/data/tables";

// The loaded tables and the settings of type 1 with methods 0 to 5.
std::unique_ptr<quorix::ScenarioSetup> type1_setup()
{
    if (!std::filesystem::exists(kTables + "/SDC-1.csv"))
        return nullptr;
    auto loaded = std::make_shared<quorix::ElectionData>();
    quorix::NullLog log;
    if (!quorix::load_default_election(kTables + "/", *loaded, log).ok())
        return nullptr;
    auto setup = std::make_unique<quorix::ScenarioSetup>();
    setup->loaded = loaded;
    setup->settings = quorix::default_run_settings(*loaded, 1, 5);
    setup->ruling = quorix::ruling_bloc_of(quorix::profile_2014());
    return setup;
}

// What one run on one thread needs: the loaded tables and settings of type 1
// without logs, a work record, and the shipped 2014 tier when asked for.
struct OneRun
{
    std::unique_ptr<quorix::ScenarioSetup> setup;
    std::unique_ptr<quorix::ElectionData> work = std::make_unique<quorix::ElectionData>();
    quorix::RunSettings settings;
    quorix::PrTier tier;
};

// False (the benchmark told why) when the tables or the tier do not load.
// `run` stays where it is: its settings point to its tier.
bool prepare(benchmark::State& state, bool with_tier, OneRun& run)
{
    run.setup = type1_setup();
    if (!run.setup) {
        state.SkipWithError("needs data/tables");
        return false;
    }
    run.settings = run.setup->settings;
    run.settings.keep_logs = false;
    // As a simulation runs its draws: only the seats are read.
    run.settings.counts = quorix::Counts::seats;
    if (!with_tier)
        return true;
    quorix::NullLog log;
    if (quorix::load_pr_tier(quorix::ElectionFolder{kTables + "/", quorix::profile_2014()}, run.tier, log) !=
        quorix::PrTierStatus::Loaded) {
        state.SkipWithError("needs data/tables/pr_lists.csv");
        return false;
    }
    run.settings.tier = &run.tier;
    return true;
}

// The run once; false (the benchmark told why) when it fails.
bool run_once(benchmark::State& state, OneRun& run)
{
    const quorix::RunResult result = quorix::run_election(*run.setup->loaded, run.settings, *run.work);
    if (!result.ok()) {
        state.SkipWithError(result.status.reason.c_str());
        return false;
    }
    benchmark::DoNotOptimize(result.seats.seats[5][0]);
    return true;
}

// One draw as every simulation runs it, on one thread: its district swings
// drawn, the election run on them (conversion and all six methods), the seats
// gathered.
// Arg: 1 to give the run the proportional tier (the House of every slot too).
void BM_OneType1Draw(benchmark::State& state)
{
    OneRun run;
    if (!prepare(state, state.range(0) != 0, run))
        return;
    std::vector<int32_t> swings(static_cast<size_t>(quorix::source_district_count(*run.setup->loaded, 1)));
    uint64_t index = 0;
    for (auto _ : state) {
        quorix::DrawRandom random(2014, index++);
        quorix::draw_district_swings(random, 3.0, 1.0, swings);
        run.settings.district_swings = swings;
        if (!run_once(state, run))
            return;
    }
}
BENCHMARK(BM_OneType1Draw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One type-1 scenario as a sweep point runs it: the 2014 votes as they are,
// converted, all six methods, the seats gathered.
// Arg: 1 to give the run the proportional tier (the House of every slot too).
void BM_OneType1Scenario(benchmark::State& state)
{
    OneRun run;
    if (!prepare(state, state.range(0) != 0, run))
        return;
    for (auto _ : state) {
        if (!run_once(state, run))
            return;
    }
}
BENCHMARK(BM_OneType1Scenario)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

double one_thread_seconds = 0.0;

// Arg: threads (0 = all the machine has).
void BM_Simulate10000Type1Elections(benchmark::State& state)
{
    const auto setup = type1_setup();
    if (!setup) {
        state.SkipWithError("needs data/tables");
        return;
    }
    quorix::DrawSettings request;
    request.draws = 10000;
    request.noise = 3.0;
    request.national_noise = 1.0;
    request.seed = 2014;
    quorix::ParallelOptions options;
    options.threads = static_cast<unsigned>(state.range(0));
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        quorix::SimulationResult result;
        std::string error;
        if (!quorix::run_simulation(*setup, request, options, result, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(result.draws.data());
    }
    const unsigned threads = quorix::worker_count(options.threads, 10000);
    state.counters["threads"] = threads;
    state.counters["draws_per_s"] = 10000.0 / seconds;
    if (threads == 1)
        one_thread_seconds = seconds;
    else if (one_thread_seconds > 0.0)
        state.counters["speedup"] = one_thread_seconds / seconds;
}
BENCHMARK(BM_Simulate10000Type1Elections)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_SwingSweepType1AllThreads(benchmark::State& state)
{
    const auto setup = type1_setup();
    std::string error;
    const auto swings = quorix::parse_swing_sweep("swing=-15:15:0.5", error);
    if (!setup || !swings) {
        state.SkipWithError("needs data/tables");
        return;
    }
    for (auto _ : state) {
        quorix::SwingSweepResult result;
        if (!quorix::run_swing_sweep(*setup, *swings, {}, result, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(result.curve.sweep.data());
    }
}
BENCHMARK(BM_SwingSweepType1AllThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
