// The two steps of a run of an election, as the window takes them one button
// at a time and every other caller takes them in one go: the set-up of an
// election type from the source tables (its working election), then the
// tally or the allocation methods that fill its result slots. Each step works
// on the election record it is given, sends what the user is to read to the
// log, and says whether it did its work: a caller never has to guess it from
// the messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "alloc/check_alarm.h"
#include "alloc/methods.h"
#include "data/log_sink.h"
#include "data/run_parameters.h"

namespace quorix {

struct ElectionData;
struct Pacts;

// The refusals of a parameter outside its range (run_parameters.h): the
// Borda rate Yr, the consolidation limit Cv and the initial share Fdn.
extern const char* const kBordaRateRefused;
extern const char* const kConsolidationRangeRefused;
extern const char* const kInitialShareRefused;
// The refusal of electoral pacts on a multi-member type (1 or 2).
extern const char* const kPactsRefused;

// Which step of a run failed.
enum class RunStep {
    None,       // the run did all of its work
    Parameters, // a parameter outside its range: nothing ran
    Setup,      // the election type could not be built from the tables
    Tally,      // the tally or an allocation method did not run
};

// A step did its work (ok) or failed; a tally that did its work may still
// have raised check alarms, which are warnings: its results stand, as the
// window shows them, and the caller decides whether to refuse them.
struct StepStatus
{
    RunStep failed = RunStep::None;
    std::string reason;             // what failed, for the caller to show ("" when nothing did)
    std::vector<CheckAlarm> alarms; // the checks that failed in a step that did its work

    bool ok() const { return failed == RunStep::None; }
    // Did its work and raised no alarm.
    bool clean() const { return ok() && alarms.empty(); }
};

// What an alarm found, for a warning: the method or tally type, the check and
// its numbers, e.g. "method 0: 450 winners counted for 463 seats (EditCAN=NG)".
std::string check_alarm_text(const CheckAlarm& alarm);

// Builds the working election of type 0..2 from the source tables of `ed`
// with Yr and Cv of `params` (Fdn is read by the tally): stores the
// parameters, sets TY and runs the set-up of the type. Its messages, ending
// with the set-up's closing message ("指定しました", "中選挙区を作成しました",
// "初期設定をしました"), go to `log`. A refused step changes nothing and
// sends only its refusal to the log: a Yr outside 0..4, or (types 1 and 2,
// which read it) a Cv outside -1..99, is refused as RunStep::Parameters.
StepStatus set_up_election(ElectionData& ed, int type, const RunParameters& params, LogSink& log);

struct TallySettings
{
    int slot = 0;                // tally type 0..4 (type 0) or allocation method 0..5
    int32_t fdn = 50;            // initial share of methods 4 and 5 (stored for every method)
    int chosen_method = -1;      // the engine pass logs of this method are logged (the method chosen)
    bool step_logs = false;      // the methods' step logs (the window outside fast mode)
    Counts counts = Counts::all; // what the methods count of each slot
    // Electoral pacts replacing the opposition's cooperation (type 0 only;
    // nullptr or empty: none). Read during the call only.
    const Pacts* pacts = nullptr;
};

// Runs the tally (type 0: tally types 0..slot) or the allocation methods
// 0..slot (types 1 and 2) on the working election built by set_up_election,
// ending with its closing message. Methods 4 and 5, which fill Fdn % of the
// seats first, refuse an Fdn outside 0..100 before anything runs
// (RunStep::Parameters, its refusal logged). A single-member district left
// without a winner, or a method whose engines or counts report an
// inconsistency, logs its message as before and completes: the status keeps
// each such check as an alarm (StepStatus::alarms), not as a failure.
StepStatus tally_election(ElectionData& ed, const TallySettings& settings, LogSink& log);

} // namespace quorix
