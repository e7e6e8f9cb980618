// The scenario-analysis building blocks on a made-up election the size of the
// 2014 one (295 districts of 2 to 6 candidates, deterministic votes):
//  - one uniform swing of every district, with the re-ordering;
//  - 10,000 simulated draws (normal district and national swings, the swing,
//    the plurality winners counted), on one thread and on all threads: the
//    ratio of the two is the speed-up of the parallel run.
// Run by hand: build/bench/bench_scenario.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "data/election_profile.h"
#include "tally/simulation.h"
#include "tally/source_swing.h"
#include "tally/swing.h"

namespace {

struct District
{
    std::vector<int32_t> votes;
    std::vector<int32_t> parties;
};

std::vector<District> made_up_election()
{
    std::vector<District> districts(295);
    uint64_t state = 2014;
    auto next = [&state](uint32_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int32_t>((state >> 33) % bound);
    };
    for (District& d : districts) {
        const int n = 2 + next(5);
        for (int c = 0; c < n; ++c) {
            d.votes.push_back(5000 + next(120000));
            d.parties.push_back(c == 0 ? next(2) : next(11));
        }
    }
    return districts;
}

// The ruling bloc's plurality winners after one swing per district.
int32_t ruling_winners(const std::vector<District>& districts, std::span<const int32_t> swings,
                       const quorix::SwingSides& sides)
{
    int32_t winners = 0;
    int32_t swung[16];
    int32_t order[16];
    for (size_t i = 0; i < districts.size(); ++i) {
        const District& d = districts[i];
        const std::span<int32_t> out(swung, d.votes.size());
        quorix::apply_swing(d.votes, d.parties, swings[i], sides, out);
        quorix::stable_vote_order(out, std::span<int32_t>(order, d.votes.size()));
        winners += sides.of(d.parties[static_cast<size_t>(order[0])]) == quorix::SwingSide::From ? 1 : 0;
    }
    return winners;
}

void BM_SwingAllDistricts(benchmark::State& state)
{
    const std::vector<District> districts = made_up_election();
    const std::vector<int32_t> swings(districts.size(), 250);
    const quorix::SwingSides sides = quorix::bloc_sides_of(quorix::profile_2014());
    for (auto _ : state)
        benchmark::DoNotOptimize(ruling_winners(districts, swings, sides));
}
BENCHMARK(BM_SwingAllDistricts);

// Arg: threads (0 = all the machine has).
void BM_Simulate10000Draws(benchmark::State& state)
{
    const std::vector<District> districts = made_up_election();
    const quorix::SwingSides sides = quorix::bloc_sides_of(quorix::profile_2014());
    quorix::ParallelOptions options;
    options.threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        std::vector<int32_t> seats;
        quorix::parallel_map(
            10000,
            [&](size_t index, unsigned) {
                quorix::DrawRandom random(7, index);
                int32_t swings[295];
                quorix::draw_district_swings(random, 3.0, 1.0, swings);
                return ruling_winners(districts, swings, sides);
            },
            seats, options);
        benchmark::DoNotOptimize(seats.data());
    }
    state.counters["threads"] = quorix::worker_count(options.threads, 10000);
}
BENCHMARK(BM_Simulate10000Draws)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
