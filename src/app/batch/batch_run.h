// The batch runner: the runs of one election without the window, through the
// same run of an election as every other caller, and the reports, tables and
// charts they give. Every value of the command line is checked before
// anything is written (batch_options.h).
#pragma once

#include <cstddef>
#include <functional>

#include "app/batch/batch_options.h"

namespace quorix::batch {

// Watches a swing sweep or a simulation from inside the process: called with
// the runs or draws done and their count after each one done on a single
// thread (--threads 1), continually while several threads run them. Without
// one, progress is reported on standard error once a run has taken a second.
using ProgressObserver = std::function<void(size_t done, size_t count)>;

// Runs what the options ask for; returns an exit status. Ctrl+C (SIGINT)
// stops a swing sweep, a simulation or a series while it runs.
int run(const Options& options, const ProgressObserver& observer = {});

} // namespace quorix::batch
