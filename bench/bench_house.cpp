// The House of one run of the 2024 election: the proportional tier's 11 blocs
// by D'Hondt with the usable lengths of the run, added to the district seats;
// and the same after the uniform swing of the list votes and the places of the
// dual candidates after a district swing. Run by hand: build/bench/bench_house.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "alloc/house.h"
#include "data/election_data.h"
#include "data/log_sink.h"
#include "data/pr_tier.h"
#include "data/shipped_elections.h"
#include "tally/pr_swing.h"
#include "tally/source_swing.h"

namespace {

using namespace quorix;

struct Prepared
{
    ElectionFolder election;
    PrTier tier;
    std::unique_ptr<ElectionData> ed = std::make_unique<ElectionData>();
    std::vector<DualStatus> statuses;
    std::array<int32_t, 11> districts{};
};

// nullptr with a reason when the shipped 2024 election cannot be loaded.
std::unique_ptr<Prepared> prepare(std::string& why)
{
    auto p = std::make_unique<Prepared>();
    const ElectionLookup lookup = shipped_election(std::string(QUORIX_SOURCE_DIR) + "/data/", 2024);
    CollectingLog log;
    if (!lookup.election || !load_election(*lookup.election, *p->ed, log).ok() ||
        load_pr_tier(*lookup.election, p->tier, log) != PrTierStatus::Loaded) {
        why = "the shipped 2024 election cannot be loaded";
        return nullptr;
    }
    p->election = *lookup.election;
    p->statuses = official_dual_statuses(p->tier, *p->ed);
    for (size_t code = 0; code < p->districts.size(); ++code)
        p->districts[code] = p->election.profile.parties[code].official_seats;
    return p;
}

void BM_House2024(benchmark::State& state)
{
    std::string why;
    const auto p = prepare(why);
    if (!p) {
        state.SkipWithError(why.c_str());
        return;
    }
    NullLog log;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            house_of(p->election.profile, p->tier, p->districts, p->statuses, nullptr, log));
}
BENCHMARK(BM_House2024);

void BM_House2024AfterASwing(benchmark::State& state)
{
    std::string why;
    const auto p = prepare(why);
    if (!p) {
        state.SkipWithError(why.c_str());
        return;
    }
    NullLog log;
    const SwingSides sides = bloc_sides_of(p->election.profile);
    PrVotes votes;
    for (auto _ : state) {
        apply_pr_swing(p->tier, p->election.profile, 250, sides, votes);
        benchmark::DoNotOptimize(
            house_of(p->election.profile, p->tier, p->districts, p->statuses, &votes, log));
    }
}
BENCHMARK(BM_House2024AfterASwing);

void BM_DualPlaces2024(benchmark::State& state)
{
    std::string why;
    const auto p = prepare(why);
    if (!p) {
        state.SkipWithError(why.c_str());
        return;
    }
    const SwingSides sides = bloc_sides_of(p->election.profile);
    const std::vector<int32_t> swings(static_cast<size_t>(source_district_count(*p->ed, 0)), 250);
    for (auto _ : state)
        benchmark::DoNotOptimize(dual_places(p->tier, *p->ed, swings, sides));
}
BENCHMARK(BM_DualPlaces2024);

} // namespace

BENCHMARK_MAIN();
