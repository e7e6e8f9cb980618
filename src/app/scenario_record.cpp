#include "app/scenario_record.h"

#include <algorithm>

#include "app/sweep_scenario.h"
#include "data/election_data.h"

namespace quorix {

RunRecord scenario_record(const ScenarioSetup& setup, const std::optional<DrawSettings>& draws)
{
    const RunSettings& s = setup.settings;
    RunRecord record;
    record.type = s.type;
    record.year = profile_of_type(*setup.loaded, std::clamp(s.type, 0, kTypes - 1)).year;
    record.slot = s.slot;
    record.yr = s.params.yr;
    record.cv = s.params.cv;
    record.fdn = s.params.fdn;
    record.swing = setup.base_swing;
    record.draws = draws;
    record.pacts = pacts_record_text(s.pacts);
    if (s.poll.poll) {
        record.poll = s.poll.poll->text;
        record.poll_list = s.poll.poll->list_text;
        record.swing_model = swing_model_name(s.poll.model);
    }
    return record;
}

} // namespace quorix
