// The long runs of a batch: the swing sweep and the simulation of one loaded
// election, spread over threads, with their progress on standard error and
// Ctrl+C to stop them, then their tables and charts.
#pragma once

#include <atomic>
#include <csignal>

#include "app/batch/batch_run.h"
#include "app/sweep_scenario.h"

namespace quorix::batch {

// Set by Ctrl+C (SIGINT) while an InterruptHandler is in place: the runs
// under way finish, no new one begins, and nothing is written.
const std::atomic<bool>& interrupted();

// Puts the handler of Ctrl+C in place, the flag cleared, for its lifetime;
// the one before it is put back after.
class InterruptHandler
{
public:
    InterruptHandler();
    ~InterruptHandler();
    InterruptHandler(const InterruptHandler&) = delete;
    InterruptHandler& operator=(const InterruptHandler&) = delete;

private:
    struct sigaction previous_ = {};
};

// The swing sweep of the options on `setup`: its tables (with `house` the
// House table too) and its chart. Returns an exit status.
int run_swing_sweep_batch(const Options& options, const ScenarioSetup& setup, bool house,
                          const ProgressObserver& observer);

// The simulation of the options on `setup`: its tables (with `house` the
// House table too) and its chart. Returns an exit status.
int run_simulation_batch(const Options& options, const ScenarioSetup& setup, bool house,
                         const ProgressObserver& observer);

// The simulation around the poll of `settings` (--simulate with --poll):
// poll_districts.csv, poll_seats.csv and poll_house.csv, each opening with
// `record`. Returns an exit status.
int run_poll_outlook_batch(const Options& options, const ElectionData& loaded, const RunSettings& settings,
                           const RunRecord& record, const ProgressObserver& observer);

} // namespace quorix::batch
