// Building blocks of the simulation of the vote's uncertainty: a random
// stream per draw that depends only on the seed and the draw's index, the
// normal swings of one draw, a "parallel for" over the draws whose results do
// not depend on the number of threads, and the checks of the typed values.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorix {

// Most draws one simulation may have.
constexpr int32_t kMaxDraws = 1000000;
// Most threads one may ask for.
constexpr unsigned kMaxThreads = 1024;

// The SplitMix64 finaliser: a bijection of 64-bit values that spreads
// neighbouring inputs over the whole range.
uint64_t splitmix64(uint64_t x);

// The seed of draw `index` of a simulation seeded with `seed`: distinct
// indices give unrelated streams, and a stream does not depend on which
// thread runs it or when.
uint64_t draw_seed(uint64_t seed, uint64_t index);

// The random stream of one draw. Normal values come from the engine's bits
// through the Box–Muller transform written out here, not from
// std::normal_distribution, whose algorithm differs between standard
// libraries: the same seed gives the same draws with every library.
class DrawRandom
{
public:
    DrawRandom(uint64_t seed, uint64_t index) : engine_(draw_seed(seed, index)) {}

    // Uniform in [0, 1), 53 random bits.
    double uniform();
    // Standard normal (mean 0, standard deviation 1).
    double normal();

private:
    std::mt19937_64 engine_;
    double spare_ = 0.0;
    bool has_spare_ = false;
};

// The swings of one draw, in hundredths of a point, one per district in the
// caller's district order: one national swing N(0, national_sd) is drawn
// first, then for each district in order its own N(0, sd); a district's swing
// is their sum in points, rounded to hundredths and kept within -100..100
// (swing_from_points). The national value is drawn even when national_sd is
// 0, so adding national noise never shifts the district draws.
void draw_district_swings(DrawRandom& random, double sd, double national_sd, std::span<int32_t> swings);

// How a parallel run goes.
struct ParallelOptions
{
    // Threads to use; 0 = all the machine has (default_thread_count()).
    unsigned threads = 0;
    // Checked before each index is taken: once it is true no index is begun,
    // and the ones under way are finished.
    const std::atomic<bool>* cancel = nullptr;
    // Called on the calling thread, never two at once, with the indices done
    // so far and the count: about every progress_interval and once at the end.
    std::function<void(size_t done, size_t count)> progress;
    std::chrono::milliseconds progress_interval{200};
};

struct ParallelOutcome
{
    size_t done = 0;        // indices 0..done-1 are done, the others not begun
    bool cancelled = false; // stopped by the cancel flag before the end
};

// The machine's hardware threads, at least 1.
unsigned default_thread_count();
// The threads a run of `count` indices uses: the requested number (0 = all
// the machine has), never more than count, at least 1.
unsigned worker_count(unsigned requested, size_t count);

// Runs body(index, worker) for index 0..count-1 on worker threads 0..w-1
// (w = worker_count(options.threads, count); with one worker on the calling
// thread). Indices are handed out in increasing order, so the indices done
// are always 0..done-1, also after a cancel. `worker` lets the body keep
// scratch state per thread. Whatever body computes should depend on index
// alone (e.g. through DrawRandom(seed, index)): the results are then the same
// for any number of threads. An exception from body stops the handing out;
// the first one is thrown again on the calling thread once all have stopped.
ParallelOutcome parallel_for(size_t count, const std::function<void(size_t index, unsigned worker)>& body,
                             const ParallelOptions& options = {});

// parallel_for writing fn(index, worker) into results[index] of a vector
// sized to count beforehand; after a cancel, results is cut to the indices
// done.
template <class R, class Fn>
ParallelOutcome parallel_map(size_t count, Fn&& fn, std::vector<R>& results,
                             const ParallelOptions& options = {})
{
    results.assign(count, R{});
    const ParallelOutcome outcome = parallel_for(
        count, [&](size_t index, unsigned worker) { results[index] = fn(index, worker); }, options);
    results.resize(outcome.done);
    return outcome;
}

// Checks of the values typed for a simulation. Each returns nullopt with
// `error` set to a message naming the value and its range.

// The number of draws N: a whole number 1..1,000,000.
std::optional<int32_t> parse_draw_count(std::string_view text, std::string& error);
// A standard deviation in points (district or national noise): a plain
// decimal number, 0 or more.
std::optional<double> parse_noise(std::string_view text, std::string& error);
// The seed: a whole number 0..18446744073709551615.
std::optional<uint64_t> parse_seed(std::string_view text, std::string& error);
// The number of threads: a whole number 1..1024.
std::optional<unsigned> parse_thread_count(std::string_view text, std::string& error);

} // namespace quorix
