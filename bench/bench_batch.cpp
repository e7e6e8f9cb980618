// Wall time of a whole quorix-batch run on the shipped source tables: start-up
// load, election type, tally or allocation in fast mode, and all 62 reports.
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

BENCHMARK(BM_BatchType1Method5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchType0Tally4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchType2Method5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
