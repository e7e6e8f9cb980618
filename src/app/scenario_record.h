// The record of a scenario analysis (reports/run_record.h) from its set-up:
// the window's scenario dialog and the batch runner name their runs alike.
#pragma once

#include <optional>

#include "reports/run_record.h"

namespace quorix {

struct ScenarioSetup;

// The election, type, slot and parameters every run of `setup` uses, the
// swing added to every district's, and the draws of a simulation.
RunRecord scenario_record(const ScenarioSetup& setup, const std::optional<DrawSettings>& draws);

} // namespace quorix
