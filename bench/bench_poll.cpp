// A projection of the 2026 election from a poll with its House, beside a
// plain run with its House: the poll moves the district votes and every
// bloc's list votes before the type is set up, and should cost at most as
// much again as the run itself. Also the projection of the source votes alone.
// Run by hand: build/bench/bench_poll.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/election_data.h"
#include "data/log_sink.h"
#include "data/pr_tier.h"
#include "data/shipped_elections.h"
#include "reports/election_runs.h"
#include "tally/poll.h"
#include "tally/source_swing.h"

namespace {

using namespace quorix;

struct Prepared
{
    std::unique_ptr<ElectionData> loaded = std::make_unique<ElectionData>();
    std::unique_ptr<ElectionData> work = std::make_unique<ElectionData>();
    PrTier tier;
    PollBase base;
    Poll poll;
};

std::unique_ptr<Prepared> prepared(benchmark::State& state)
{
    auto p = std::make_unique<Prepared>();
    const ElectionLookup lookup = shipped_election(std::string(QUORIX_SOURCE_DIR) + "/data/", 2026);
    CollectingLog log;
    if (!lookup.election || !load_election(*lookup.election, *p->loaded, log).ok() ||
        load_pr_tier(*lookup.election, p->tier, log) != PrTierStatus::Loaded) {
        state.SkipWithError("the shipped 2026 election cannot be loaded");
        return nullptr;
    }
    p->base = poll_base(*p->loaded, 0, &p->tier);
    std::string error;
    PollInput input;
    input.district = *parse_poll_shares("自民=30,中道=20,国民=12,参政=10", error);
    p->poll = *make_poll(input, p->base, p->loaded->sd_profile, error);
    return p;
}

RunSettings settings_of(const Prepared& p)
{
    RunSettings settings = default_run_settings(*p.loaded, 0, 0);
    settings.tier = &p.tier;
    settings.keep_logs = false;
    return settings;
}

void BM_PlainRunWithHouse2026(benchmark::State& state)
{
    const auto p = prepared(state);
    if (!p)
        return;
    const RunSettings settings = settings_of(*p);
    for (auto _ : state)
        benchmark::DoNotOptimize(run_election(*p->loaded, settings, *p->work));
}
BENCHMARK(BM_PlainRunWithHouse2026);

void BM_PollRunWithHouse2026(benchmark::State& state)
{
    const auto p = prepared(state);
    if (!p)
        return;
    RunSettings settings = settings_of(*p);
    settings.poll = PollRun{&p->base, &p->poll, static_cast<SwingModel>(state.range(0))};
    for (auto _ : state)
        benchmark::DoNotOptimize(run_election(*p->loaded, settings, *p->work));
}
BENCHMARK(BM_PollRunWithHouse2026)->DenseRange(0, 2)->ArgName("model");

void BM_ProjectSourceVotes2026(benchmark::State& state)
{
    const auto p = prepared(state);
    if (!p)
        return;
    const std::vector<int32_t> swings(static_cast<size_t>(source_district_count(*p->loaded, 0)), 0);
    const SwingSides sides = bloc_sides_of(p->loaded->sd_profile);
    for (auto _ : state) {
        apply_source_poll(*p->loaded, 0, p->base, p->poll, SwingModel::Transition, swings, sides, *p->work);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ProjectSourceVotes2026);

} // namespace

BENCHMARK_MAIN();
