/*
 * Runs the swing sweep, the simulation and the poll outlook, and turns the outcome of each into an
 * exit status. Each one fills its request from the options, hands its runner the ParallelOptions
 * of a local Progress, looks first for a cancel, then for an error, and after that writes its
 * tables; the sweep and the simulation can go on to a chart. They share one flag: on_interrupt
 * sets it, InterruptHandler clears it and each run is given its address. An InterruptHandler
 * therefore has to be alive around these calls for Ctrl+C to cancel them.
 */
#include "app/batch/batch_scenarios.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "app/batch/batch_chart.h"
#include "app/batch/batch_tables.h"

namespace quorix::batch {

namespace {

// Atomic because the signal handler sets it while the threads of a run read it; a plain store is
// about all a handler may do.
std::atomic<bool> interrupt_flag{false};

extern "C" void on_interrupt(int)
{
    interrupt_flag.store(true);
}

// The progress of a long run: a line on standard error once it has taken a
// second, and the observer, when given, at every step.
class Progress
{
public:
    Progress(const Options& options, const ProgressObserver& observer)
        : options_(options), observer_(observer)
    {
    }
    // Ends the line that \r keeps rewriting. The callers close the Progress's scope before they
    // print anything, so their messages start on a fresh line.
    ~Progress()
    {
        if (shown_)
            std::fputc('\n', stderr);
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Threads, the cancel flag of Ctrl+C, and the progress of `what` ("runs", "draws").
    ParallelOptions parallel_options(const char* what)
    {
        ParallelOptions parallel;
        parallel.threads = options_.threads;
        parallel.cancel = &interrupt_flag;
        // An interval of zero asks for no wait between two calls, so that the observer hears of
        // each step.
        if (observer_)
            parallel.progress_interval = std::chrono::milliseconds(0);
        const auto start = std::chrono::steady_clock::now();
        // The callback keeps `this`, so the Progress must outlive the run it is given to.
        parallel.progress = [this, start, what](size_t done, size_t count) {
            if (observer_)
                observer_(done, count);
            // Holds back the printed line alone: the observer has been called by now, even in the
            // first second.
            if (std::chrono::steady_clock::now() - start < std::chrono::seconds(1))
                return;
            std::fprintf(stderr, "\rquorix-batch: %zu of %zu %s", done, count, what);
            std::fflush(stderr);
            shown_ = true;
        };
        return parallel;
    }

private:
    const Options& options_;
    const ProgressObserver& observer_;
    bool shown_ = false;
};

int interrupted_status(size_t done, size_t count, const char* what)
{
    std::fprintf(stderr, "quorix-batch: interrupted (Ctrl+C) after %zu of %zu %s; no table was written\n",
                 done, count, what);
    return kInterrupted;
}

} // namespace

const std::atomic<bool>& interrupted()
{
    return interrupt_flag;
}

InterruptHandler::InterruptHandler()
{
    // Cleared before the handler is in place: a Ctrl+C left from an earlier run does not stop this
    // one, and one that comes right after sigaction is kept.
    interrupt_flag.store(false);
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previous_);
}

// The flag keeps its value, so interrupted() can still be asked once the handler is gone.
InterruptHandler::~InterruptHandler()
{
    ::sigaction(SIGINT, &previous_, nullptr);
}

int run_swing_sweep_batch(const Options& options, const ScenarioSetup& setup, bool house,
                          const ProgressObserver& observer)
{
    const std::vector<int32_t>& swings = *options.swing_sweep;
    SwingSweepResult result;
    std::string error;
    bool ok = false;
    {
        Progress progress(options, observer);
        ok = run_swing_sweep(setup, swings, progress.parallel_options("runs"), result, error);
    }
    // Tested before `ok`, so that a cancel is reported as one and not as a failed run. The total
    // is two above the number of swings: 5 swings give "of 7 runs".
    if (result.cancelled)
        return interrupted_status(result.done, swings.size() + 2, "runs");
    if (!ok) {
        std::fprintf(stderr, "quorix-batch: the swing sweep stopped: %s; no table was written\n",
                     error.c_str());
        return kRunFailed;
    }
    std::string curve;
    if (!write_swing_sweep_tables(options, setup, result, house, curve))
        return kRunFailed;
    // The chart is drawn from the file just written, so the tables come first; when the drawing
    // fails they stay, and the status is kRunFailed all the same.
    if (options.chart && !draw_chart({"--table", curve, "--chart", *options.chart}))
        return kRunFailed;
    return kOk;
}

int run_simulation_batch(const Options& options, const ScenarioSetup& setup, bool house,
                         const ProgressObserver& observer)
{
    DrawSettings request;
    request.draws = *options.draws;
    request.noise = options.noise;
    request.national_noise = options.national_noise;
    request.seed = options.seed;
    SimulationResult result;
    std::string error;
    bool ok = false;
    {
        Progress progress(options, observer);
        ok = run_simulation(setup, request, progress.parallel_options("draws"), result, error);
    }
    if (result.cancelled)
        return interrupted_status(result.draws.size(), static_cast<size_t>(request.draws), "draws");
    if (!ok) {
        std::fprintf(stderr, "quorix-batch: the simulation stopped: %s; no table was written\n",
                     error.c_str());
        return kRunFailed;
    }
    std::string table;
    if (!write_simulation_tables(options, setup, request, result, house, table))
        return kRunFailed;
    if (options.chart && !draw_chart({"--table", table, "--chart", *options.chart}))
        return kRunFailed;
    return kOk;
}

int run_poll_outlook_batch(const Options& options, const ElectionData& loaded, const RunSettings& settings,
                           const RunRecord& record, const ProgressObserver& observer)
{
    // The national noise of the options is not passed on here; run_record_of puts 0.0 in its place
    // in the record.
    OutlookDraws request;
    request.draws = *options.draws;
    request.poll_error = options.poll_error;
    request.noise = options.noise;
    request.seed = options.seed;
    request.alarms_fail = options.strict;
    OutlookResult result;
    std::string error;
    bool ok = false;
    {
        Progress progress(options, observer);
        ok = run_poll_outlook(loaded, settings, request, progress.parallel_options("draws"), result, error);
    }
    if (result.cancelled)
        return interrupted_status(0, static_cast<size_t>(request.draws), "draws");
    if (!ok) {
        std::fprintf(stderr, "quorix-batch: the simulation stopped: %s; no table was written\n",
                     error.c_str());
        return kRunFailed;
    }
    return write_poll_outlook_tables(options, profile_of_type(loaded, settings.type), record, result)
               ? kOk
               : kRunFailed;
}

} // namespace quorix::batch
