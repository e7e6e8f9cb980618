#include "app/scenario_record.h"

#include <algorithm>
#include <climits>

#include "app/sweep_scenario.h"
#include "data/election_data.h"
#include "data/text_format.h"

namespace quorix {

RunRecord scenario_record(const ScenarioSetup& setup, const std::optional<DrawSettings>& draws)
{
    const SweepSettings& s = setup.settings;
    const ElectionData& ed = *setup.loaded;
    const int type = std::clamp(s.type, 0, kTypes - 1);
    RunRecord record;
    record.type = s.type;
    record.year = profile_of_type(ed, type).year;
    record.slot = s.slot;
    record.yr = s.yr ? parse_typed_real(*s.yr).value_or(0.0) : ed.Yr[type];
    const int32_t untyped_cv = type == 2 ? -1 : ed.Cv[type];
    record.cv = s.cv ? static_cast<int32_t>(
                           std::clamp<int64_t>(parse_typed_int(*s.cv).value_or(0), INT32_MIN, INT32_MAX))
                     : untyped_cv;
    record.fdn = s.fdn ? static_cast<int32_t>(parse_typed_int(*s.fdn).value_or(0)) : 50;
    record.swing = setup.base_swing;
    record.draws = draws;
    return record;
}

} // namespace quorix
