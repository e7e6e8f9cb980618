// Wall time of a whole quorix-batch run on the shipped source tables: start-up
// load, election type, tally or allocation in fast mode, and all 62 reports,
// synced to the disk once. BM_BatchAgainstCopy sets it beside the floor of
// writing that folder at all: copying the same output folder and syncing it
// once (cp -r, then sync -f), in the same run, and reports the ratio.
// Run by hand: build/bench/bench_batch (needs build/quorix-batch and data/tables).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

const std::string kBinary = std::string(QUORIX_BINARY_DIR) + "/quorix-batch";
const std::string kTables = std::string(QUORIX_SOURCE_DIR) + "/data/tables";

void run_batch(benchmark::State& state, const std::string& arguments)
{
    if (!std::filesystem::exists(kTables + "/SDC-1.csv") || !std::filesystem::exists(kBinary)) {
        state.SkipWithError("needs build/quorix-batch and data/tables");
        return;
    }
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "quorix-bench-batch";
    const std::string command = "'" + kBinary + "' --data '" + kTables + "' " + arguments + " --out '" +
                                out.string() + "' >/dev/null 2>&1";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const auto stop = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("quorix-batch failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    std::error_code ec;
    std::filesystem::remove_all(out, ec);
}

void BM_BatchType1Method5(benchmark::State& state)
{
    run_batch(state, "--type 1 --method 5");
}
void BM_BatchType0Tally4(benchmark::State& state)
{
    run_batch(state, "--type 0 --tally 4");
}
void BM_BatchType2Method5(benchmark::State& state)
{
    run_batch(state, "--type 2 --method 5");
}

double seconds_of(const std::string& command, bool& ok)
{
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const auto stop = std::chrono::steady_clock::now();
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return std::chrono::duration<double>(stop - start).count();
}

// Each iteration: the batch of type 1, method 5 into a fresh folder, then a
// copy of that folder synced once. The iteration time is the batch's;
// counters give both means in milliseconds and their ratio.
void BM_BatchAgainstCopy(benchmark::State& state)
{
    if (!std::filesystem::exists(kTables + "/SDC-1.csv") || !std::filesystem::exists(kBinary)) {
        state.SkipWithError("needs build/quorix-batch and data/tables");
        return;
    }
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "quorix-bench-copy";
    const std::string out = (root / "out").string();
    const std::string copy = (root / "copy").string();
    const std::string batch =
        "'" + kBinary + "' --data '" + kTables + "' --type 1 --method 5 --out '" + out + "' >/dev/null 2>&1";
    const std::string copy_and_sync = "cp -r '" + out + "' '" + copy + "' && sync -f '" + copy + "'";
    double batch_total = 0.0;
    double copy_total = 0.0;
    for (auto _ : state) {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        std::filesystem::create_directories(root, ec);
        bool ok = false;
        const double batch_seconds = seconds_of(batch, ok);
        if (ok) {
            const double copy_seconds = seconds_of(copy_and_sync, ok);
            copy_total += copy_seconds;
        }
        if (!ok) {
            state.SkipWithError("the batch or the copy failed");
            break;
        }
        batch_total += batch_seconds;
        state.SetIterationTime(batch_seconds);
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0 && copy_total > 0) {
        state.counters["batch_ms"] = batch_total / n * 1e3;
        state.counters["copy_sync_ms"] = copy_total / n * 1e3;
        state.counters["ratio"] = batch_total / copy_total;
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

BENCHMARK(BM_BatchAgainstCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BatchType1Method5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchType0Tally4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchType2Method5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
