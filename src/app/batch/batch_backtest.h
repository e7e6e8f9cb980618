// quorix-batch --backtest FROM:TO: the swing models against the next real
// election for every pair of the lineage table within the span, with its
// tables and charts.
#pragma once

#include "app/batch/batch_options.h"

namespace quorix::batch {

// Runs the back-test of the options; returns an exit status.
int run_backtest(const Options& options);

} // namespace quorix::batch
