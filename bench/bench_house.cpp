// The House of one run of the 2024 election: the proportional tier's 11 blocs
// by D'Hondt with the usable lengths of the run, added to the district seats;
// and the same after the uniform swing of the list votes and the statuses of
// the dual candidates after a district swing. Also the Houses of the six slots of
// a run of 2014 and of 2024, as a type-1 run works them out. Run by hand:
// build/bench/bench_house.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <iterator>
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

// nullptr with a reason when the shipped election of `year` cannot be loaded.
std::unique_ptr<Prepared> prepare(std::string& why, int year = 2024)
{
    auto p = std::make_unique<Prepared>();
    const ElectionLookup lookup = shipped_election(std::string(QUORIX_SOURCE_DIR) + "/data/", year);
    CollectingLog log;
    if (!lookup.election || !load_election(*lookup.election, *p->ed, log).ok() ||
        load_pr_tier(*lookup.election, p->tier, log) != PrTierStatus::Loaded) {
        why = "the shipped " + std::to_string(year) + " election cannot be loaded";
        return nullptr;
    }
    p->election = *lookup.election;
    p->statuses = official_dual_statuses(p->tier, *p->ed);
    for (size_t code = 0; code < p->districts.size(); ++code)
        p->districts[code] = p->election.profile.parties[code].official_seats;
    return p;
}

// The same, or nullptr with the benchmark told why.
std::unique_ptr<Prepared> prepared(benchmark::State& state, int year = 2024)
{
    std::string why;
    auto p = prepare(why, year);
    if (!p)
        state.SkipWithError(why.c_str());
    return p;
}

void BM_House2024(benchmark::State& state)
{
    const auto p = prepared(state);
    if (!p)
        return;
    NullLog log;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            house_of(p->election.profile, p->tier, p->districts, p->statuses, nullptr, log));
}
BENCHMARK(BM_House2024);

void BM_House2024AfterASwing(benchmark::State& state)
{
    const auto p = prepared(state);
    if (!p)
        return;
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

// The Houses of the six slots of one run (their district seats a little
// apart): what a run of type 1 adds for its House. Args: the year, and the
// swing of the list votes in hundredths of a point (0: the votes as loaded,
// as a run without a swing reads them; else swung first, as a draw does).
void BM_HousesOfSixSlots(benchmark::State& state)
{
    const auto p = prepared(state, static_cast<int>(state.range(0)));
    if (!p)
        return;
    std::vector<std::array<int32_t, 11>> slots(6, p->districts);
    for (size_t s = 1; s < slots.size(); ++s) {
        slots[s][0] -= static_cast<int32_t>(s);
        slots[s][1] += static_cast<int32_t>(s);
    }
    std::vector<DualStatus> statuses;
    for (size_t s = 0; s < slots.size(); ++s)
        statuses.insert(statuses.end(), p->statuses.begin(), p->statuses.end());
    const auto swing = static_cast<int32_t>(state.range(1));
    const SwingSides sides = bloc_sides_of(p->election.profile);
    NullLog log;
    for (auto _ : state) {
        PrVotes votes;
        if (swing != 0)
            apply_pr_swing(p->tier, p->election.profile, swing, sides, votes);
        benchmark::DoNotOptimize(houses_of_slots(p->election.profile, p->tier, slots, statuses,
                                                 swing != 0 ? &votes : nullptr, log));
    }
}
BENCHMARK(BM_HousesOfSixSlots)->Args({2014, 0})->Args({2014, 150})->Args({2024, 0})->Args({2024, 150});

// The statuses of the dual candidates in the six slots of a run after a
// district swing of 2.5 points: the swung tables and a record at every swung
// place (the first of each district elected) are made once, the statuses
// found in every round.
void BM_DualStatuses2024(benchmark::State& state)
{
    const auto p = prepared(state);
    if (!p)
        return;
    auto work = std::make_unique<ElectionData>(*p->ed);
    std::vector<int32_t> origins(p->ed->sd_votes.cells().size());
    apply_uniform_source_swing(*p->ed, 0, 250, bloc_sides_of(p->election.profile), *work, origins);
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < work->sd_profile.districts[static_cast<size_t>(k)]; ++d) {
            for (int c = 0; c < work->sd_candidates[k][d]; ++c) {
                CandidateRecord record;
                record.prefecture = k;
                record.district = d;
                record.position = c;
                std::fill(std::begin(record.elected), std::end(record.elected), c == 0 ? 1 : 0);
                work->candidate_list.push_back(record);
            }
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(dual_statuses_of_run(*work, p->tier, 0, origins, 6));
}
BENCHMARK(BM_DualStatuses2024);

} // namespace

BENCHMARK_MAIN();
