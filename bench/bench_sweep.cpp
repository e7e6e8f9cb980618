// A 21-value sweep of the initial share Fdn (0 to 100 by 5) on election type 1
// with method 5, so every value runs the type choice (merging the 2014
// districts) and all six methods:
//  - in process, on tables loaded once (the sweep loop alone);
//  - as a whole quorix-batch run writing the table, with and without the
//    sweep chart (start-up load, Qt start-up, SVG and PNG included).
// Run by hand: build/bench/bench_sweep (needs data/tables; the batch cases
// also build/quorix-batch, the chart case a build with the Qt window).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>

#include "app/sweep.h"
#include "data/log_sink.h"
#include "data/startup.h"

namespace {

const std::string kBinary = std::string(QUORIX_BINARY_DIR) + "/quorix-batch";
const std::string kTables = std::string(QUORIX_SOURCE_DIR) + "/data/tables";
const char* const kRange = "fdn=0:100:5";

void BM_SweepFdnType1InProcess(benchmark::State& state)
{
    if (!std::filesystem::exists(kTables + "/SDC-1.csv")) {
        state.SkipWithError("needs data/tables");
        return;
    }
    auto loaded = std::make_unique<quorix::ElectionData>();
    quorix::NullLog log;
    std::string error;
    const std::optional<quorix::SweepValues> sweep_range = quorix::parse_sweep(kRange, error);
    if (!quorix::load_default_election(kTables + "/", *loaded, log).ok() || !sweep_range) {
        state.SkipWithError("cannot load the tables");
        return;
    }
    const quorix::RunSettings settings = quorix::default_run_settings(*loaded, 1, 5);
    for (auto _ : state) {
        quorix::SweepTable table;
        if (!quorix::run_sweep(*loaded, *sweep_range, settings, log, table, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(table.points.back().seats.seats[5][0]);
    }
    state.counters["values"] = static_cast<double>(sweep_range->values.size());
}

void run_batch(benchmark::State& state, const std::string& extra)
{
    if (!std::filesystem::exists(kTables + "/SDC-1.csv") || !std::filesystem::exists(kBinary)) {
        state.SkipWithError("needs build/quorix-batch and data/tables");
        return;
    }
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "quorix-bench-sweep";
    const std::string command = "'" + kBinary + "' --data '" + kTables + "' --type 1 --method 5 --sweep " +
                                kRange + " --out '" + out.string() + "' " + extra + " >/dev/null 2>&1";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const auto stop = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("quorix-batch failed (a chart needs a build with the Qt window)");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    std::error_code ec;
    std::filesystem::remove_all(out, ec);
}

void BM_SweepFdnType1Batch(benchmark::State& state)
{
    run_batch(state, "");
}

void BM_SweepFdnType1BatchWithChart(benchmark::State& state)
{
    const std::filesystem::path chart = std::filesystem::temp_directory_path() / "quorix-bench-sweep-chart";
    run_batch(state, "--chart '" + chart.string() + "'");
    std::error_code ec;
    std::filesystem::remove(chart.string() + ".svg", ec);
    std::filesystem::remove(chart.string() + ".png", ec);
}

BENCHMARK(BM_SweepFdnType1InProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepFdnType1Batch)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepFdnType1BatchWithChart)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
