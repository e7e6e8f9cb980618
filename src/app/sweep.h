// Parameter sweeps: the same election run once per value of one parameter
// (the Borda rate Yr, the consolidation limit Cv or the initial share Fdn),
// the seats of every slot gathered into one table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reports/election_runs.h"
#include "reports/seat_summary.h"

namespace quorix {

enum class SweepParam { Yr, Cv, Fdn };

struct SweepValues
{
    SweepParam param = SweepParam::Fdn;
    // The values as they are typed into the field, in sweep order.
    std::vector<std::string> values;
};

// Most values one sweep may have.
constexpr int kMaxSweepValues = 1000;

// Parses "fdn=0:100:5" (also "yr=" and "cv="): FROM, FROM + STEP, ... up to
// TO. STEP may be negative when TO is below FROM. Cv and Fdn take whole
// numbers, Yr decimals, each read by the strict reader (whole_number.h: no
// sign but a leading minus, no exponent, no blanks); FROM and TO stay within
// the parameter's range (run_parameters.h: Yr 0..4, Cv -1..99, Fdn 0..100).
// nullopt with `error` set when the text is not such a range.
std::optional<SweepValues> parse_sweep(const std::string& text, std::string& error);

// "Yr", "Cv" or "Fdn".
const char* sweep_param_name(SweepParam param);

// A check alarm of one run of a sweep: the value it ran with and the alarm.
struct SweepAlarm
{
    std::string value;
    CheckAlarm alarm;
};

// Runs the sweep on the loaded election: per value, the run of `settings`
// with that value of the swept parameter, its log sent to `log` as the window
// would show it; gathers slots 0..slot of each run. Each value is read again
// by the strict reader and held to its parameter's range (values made by hand
// are checked as those of parse_sweep). False with `error` set when a value
// is refused or a run failed; `table` then holds the values done before it.
// A run's check alarms do not stop the sweep: they are logged as the window
// shows them and, when `alarms` is given, kept there with their values.
bool run_sweep(const ElectionData& loaded, const SweepValues& sweep_range, const RunSettings& settings,
               LogSink& log, SweepTable& table, std::string& error,
               std::vector<SweepAlarm>* alarms = nullptr);

} // namespace quorix
