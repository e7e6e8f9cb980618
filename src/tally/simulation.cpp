#include "tally/simulation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <numbers>
#include <thread>

#include "tally/swing.h"

namespace quorix {

namespace {

// Odd, so multiplying by it modulo 2^64 maps distinct indices to distinct values; with the
// bijective finaliser, two indices under one seed never share a draw seed.
constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;

std::string quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

// Digits only (no sign, no blanks), read as an unsigned 64-bit number;
// nullopt when empty, not digits, or too large.
std::optional<uint64_t> read_unsigned(std::string_view text)
{
    // Rejects "-1", "+1" and " 1" outright. Leading zeros pass, so "007" reads as 7.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    uint64_t value = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    // 18446744073709551616 is all digits but one too large for 64 bits: from_chars reports it
    // through status.
    if (status != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

uint64_t splitmix64(uint64_t x)
{
    // Each xor-shift and each multiplication by an odd constant can be undone modulo 2^64, which
    // keeps the whole mapping one-to-one. The wrap-around is intended, so x must stay unsigned.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

uint64_t draw_seed(uint64_t seed, uint64_t index)
{
    // Output index + 1 of the SplitMix64 generator whose state starts at
    // seed: one step of kGolden per index, then the finaliser.
    return splitmix64(seed + kGolden * (index + 1));
}

double DrawRandom::uniform()
{
    // The shift leaves 53 bits, which a double holds exactly; the largest result is (2^53 - 1) /
    // 2^53, still below 1.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

double DrawRandom::normal()
{
    // Box–Muller yields two values from two uniforms. The second is kept for the next call, so the
    // engine advances only on every other call.
    if (has_spare_) {
        has_spare_ = false;
        return spare_;
    }
    // 1 - uniform() lies in (0, 1]: the logarithm is finite.
    const double radius = std::sqrt(-2.0 * std::log(1.0 - uniform()));
    // Drawn in a statement of its own after the radius: the order of the two uniforms is part of
    // what makes a seed reproducible.
    const double angle = 2.0 * std::numbers::pi * uniform();
    spare_ = radius * std::sin(angle);
    has_spare_ = true;
    return radius * std::cos(angle);
}

void draw_district_swings(DrawRandom& random, double sd, double national_sd, std::span<int32_t> swings)
{
    // Consumes one normal, then one per district. National and district parts are added unrounded,
    // so rounding to hundredths happens once per swing.
    const double national = national_sd * random.normal();
    for (int32_t& swing : swings)
        swing = swing_from_points(national + sd * random.normal());
}

unsigned default_thread_count()
{
    // hardware_concurrency() may return 0 when the number is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned worker_count(unsigned requested, size_t count)
{
    const size_t wanted = requested == 0 ? default_thread_count() : requested;
    // 8 requested for 3 indices gives 3; a count of 0 still gives 1, so the run takes the
    // single-worker path and finishes at once.
    return static_cast<unsigned>(std::max<size_t>(1, std::min(wanted, count)));
}

namespace {

// One run of parallel_for: the indices, the body and what its workers share.
class ParallelRun
{
public:
    ParallelRun(size_t count, const std::function<void(size_t, unsigned)>& body,
                const ParallelOptions& options)
        : count_(count), body_(body), options_(options)
    {
    }

    // One worker on the calling thread, which also reports the progress
    // between indices.
    void run_here()
    {
        auto last = std::chrono::steady_clock::now();
        work(0, [&] {
            if (!options_.progress)
                return;
            const auto now = std::chrono::steady_clock::now();
            if (now - last >= options_.progress_interval) {
                last = now;
                options_.progress(done_.load(), count_);
            }
        });
    }

    // `workers` threads; the calling thread reports the progress until the
    // last of them has finished.
    void run_on_threads(unsigned workers)
    {
        std::mutex finish_mutex;
        std::condition_variable finished_cv;
        unsigned finished = 0;
        std::vector<std::jthread> threads;
        threads.reserve(workers);
        for (unsigned w = 0; w < workers; ++w) {
            threads.emplace_back([&, w] {
                work(w, {});
                const std::lock_guard<std::mutex> lock(finish_mutex);
                ++finished;
                finished_cv.notify_one();
            });
        }
        std::unique_lock<std::mutex> lock(finish_mutex);
        while (!finished_cv.wait_for(lock, options_.progress_interval, [&] { return finished == workers; })) {
            if (options_.progress) {
                lock.unlock();
                options_.progress(done_.load(), count_);
                lock.lock();
            }
        }
    } // the lock is released, then the threads are joined

    // The outcome once every worker has ended; the first exception of the
    // body, if any, is thrown again here.
    ParallelOutcome finish() const
    {
        if (failure_)
            std::rethrow_exception(failure_);
        ParallelOutcome outcome;
        outcome.done = done_.load();
        outcome.cancelled = outcome.done < count_;
        if (options_.progress)
            options_.progress(outcome.done, count_);
        return outcome;
    }

private:
    bool stopping() const
    {
        return failed_.load(std::memory_order_relaxed) ||
               (options_.cancel && options_.cancel->load(std::memory_order_relaxed));
    }

    // Takes the next index as long as nothing stops the run. An index once
    // taken is always run to its end, so the indices done are 0..done-1.
    void work(unsigned worker, const std::function<void()>& after_each)
    {
        while (!stopping()) {
            const size_t index = next_.fetch_add(1);
            if (index >= count_)
                return;
            try {
                body_(index, worker);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failure_mutex_);
                if (!failure_)
                    failure_ = std::current_exception();
                failed_ = true;
                return;
            }
            done_.fetch_add(1);
            if (after_each)
                after_each();
        }
    }

    const size_t count_;
    const std::function<void(size_t, unsigned)>& body_;
    const ParallelOptions& options_;
    std::atomic<size_t> next_{0};
    std::atomic<size_t> done_{0};
    std::atomic<bool> failed_{false};
    std::exception_ptr failure_;
    std::mutex failure_mutex_;
};

} // namespace

ParallelOutcome parallel_for(size_t count, const std::function<void(size_t index, unsigned worker)>& body,
                             const ParallelOptions& options)
{
    ParallelRun run(count, body, options);
    const unsigned workers = worker_count(options.threads, count);
    if (workers == 1)
        run.run_here();
    else
        run.run_on_threads(workers);
    return run.finish();
}

std::optional<int32_t> parse_draw_count(std::string_view text, std::string& error)
{
    const std::optional<uint64_t> value = read_unsigned(text);
    // The range is tested in 64 bits before the cast, so a huge number cannot wrap into a valid
    // int32_t.
    if (!value || *value < 1 || *value > static_cast<uint64_t>(kMaxDraws)) {
        error = "the number of draws is a whole number 1..1000000, not " + quoted(text);
        return std::nullopt;
    }
    return static_cast<int32_t>(*value);
}

std::optional<double> parse_noise(std::string_view text, std::string& error)
{
    const std::string message =
        "a noise is a standard deviation in points, a number 0 or more, not " + quoted(text);
    std::string_view digits = text;
    // from_chars accepts no leading plus, so one is dropped here. "++1" still fails, as the second
    // plus is not a digit.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    // Digits with at most one point and at least one digit: no exponent, no
    // "inf" or "nan", no sign but a leading '+'.
    const size_t point = digits.find('.');
    // Accepts "2", "2.5", ".5" and "5."; rejects ".", "1.2.3", "1e3" and "-1".
    const bool plain =
        !digits.empty() && digits.find_first_not_of("0123456789.") == std::string_view::npos &&
        (point == std::string_view::npos || digits.find('.', point + 1) == std::string_view::npos) &&
        digits.find_first_of("0123456789") != std::string_view::npos;
    double value = 0.0;
    if (!plain) {
        error = message;
        return std::nullopt;
    }
    const auto [end, status] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
    // A string of digits can pass the test above and still exceed the range of a double; it gets
    // the same message.
    if (status != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
        error = message;
        return std::nullopt;
    }
    return value;
}

std::optional<uint64_t> parse_seed(std::string_view text, std::string& error)
{
    const std::optional<uint64_t> value = read_unsigned(text);
    if (!value) {
        error = "the seed is a whole number 0..18446744073709551615, not " + quoted(text);
        return std::nullopt;
    }
    return value;
}

std::optional<unsigned> parse_thread_count(std::string_view text, std::string& error)
{
    const std::optional<uint64_t> value = read_unsigned(text);
    // 0 is refused here, although ParallelOptions reads 0 as all hardware threads: typed input has
    // to name a real number.
    if (!value || *value < 1 || *value > kMaxThreads) {
        error = "the number of threads is a whole number 1.." + std::to_string(kMaxThreads) + ", not " +
                quoted(text);
        return std::nullopt;
    }
    return static_cast<unsigned>(*value);
}

} // namespace quorix
