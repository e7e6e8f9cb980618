// Parameter sweeps: the same election run once per value of one parameter
// (the Borda rate Yr, the consolidation limit Cv or the initial share Fdn),
// each run through the main dialog's own commands, the seats of every slot
// gathered into one table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reports/seat_summary.h"

namespace quorix {

class DialogScript;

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
// TO. STEP may be negative when TO is below FROM. Cv and Fdn take integers,
// Yr decimals; Yr stays within 0..4, Fdn within 0..100 and Cv within -1..99.
// nullopt with `error` set when the text is not such a range.
std::optional<SweepValues> parse_sweep(const std::string& text, std::string& error);

// "Yr", "Cv" or "Fdn".
const char* sweep_param_name(SweepParam param);

// What stays fixed over the sweep: the election type, the slot to run and the
// texts of the two parameters that are not swept (nothing: the window's own).
struct SweepSettings
{
    int type = 1;
    int slot = 5;
    std::optional<std::string> yr;
    std::optional<std::string> cv;
    std::optional<std::string> fdn;
};

// Runs the sweep on a dialog whose source tables are loaded: per value, the
// election-type choice with that Yr and Cv, then the tally or allocation with
// that Fdn, and gathers slots 0..slot. The loaded tables are reused by every
// run. False with `error` set when a run could not be started; `table` then
// holds the values done so far.
bool run_sweep(DialogScript& script, const SweepValues& sweep_range, const SweepSettings& settings,
               SweepTable& table, std::string& error);

} // namespace quorix
