#include "app/scenario_record.h"

#include <algorithm>

#include "app/sweep_scenario.h"
#include "data/election_data.h"

namespace quorix {

RunRecord scenario_record(const ScenarioSetup& setup, const std::optional<DrawSettings>& draws)
{
    const RunSettings& s = setup.settings;
    RunRecord record = record_of_run(profile_of_type(*setup.loaded, std::clamp(s.type, 0, kTypes - 1)), s);
    // The swing the scenario's runs are centred on.
    record.swing = setup.base_swing;
    record.draws = draws;
    return record;
}

} // namespace quorix
