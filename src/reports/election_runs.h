// One run of an election as a value: from the loaded source tables (read,
// never changed) and the settings of the run to its seats, its log and a
// status that says which step failed. The batch runner, the sweeps, the
// simulations and the scenario dialog all run an election through it; the
// window takes the same two steps (set-up, tally) one button at a time.
//
// A run writes only into the work record it is given, so any number of
// threads may run the same loaded election at once, each with its own record.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "alloc/election_run.h"
#include "data/election_data.h"
#include "reports/seat_summary.h"
#include "tally/swing.h"

namespace quorix {

struct RunSettings
{
    int type = 0;         // election type 0..2
    int slot = 0;         // tally type 0..4 (type 0) or allocation method 0..5; the lower ones run too
    RunParameters params; // Yr, Cv and Fdn, checked by the caller
    int32_t swing = 0;    // a uniform swing of the source votes, hundredths of a point
    // The swing of each source district (in the order of source_district_count);
    // when given, it replaces `swing`.
    std::span<const int32_t> district_swings;
    SwingSides sides;       // who loses votes to whom with a positive swing
    bool keep_logs = true;  // false: nothing is logged (runs whose messages nobody reads)
    bool step_logs = false; // the methods' step logs (the window outside fast mode)
};

// Settings for a type with its default parameters and the sides of its
// election's blocs.
RunSettings default_run_settings(const ElectionData& loaded, int type, int slot);

struct RunResult
{
    StepStatus status;
    // What the run told the user, as the window shows it: the set-up's
    // messages ending with its closing message, and the tally's or the
    // methods' messages (the method's confirmation is the caller's to ask
    // between the two).
    std::vector<std::string> setup_log;
    std::vector<std::string> tally_log;
    SeatSummary seats; // slots 0..slot, when the run completed

    bool ok() const { return status.ok(); }
};

// Runs the election: copies the loaded tables into `work` (assign_for_run:
// the storage of a former run is reused), swings their source votes when
// asked, sets up the type and runs the tally or the methods. `work` then
// holds the worked election the reports read.
RunResult run_election(const ElectionData& loaded, const RunSettings& settings, ElectionData& work);

// The question a run of `slot` asks before it starts in the window (methods
// 1..5 of types 1 and 2), nullptr when it asks none.
const char* run_question(int type, int slot);

// Sends what the run told the user to `log` in the order the window shows
// it: the set-up's messages, the method's question (answered Yes), the
// tally's messages.
void replay_run_log(const RunResult& result, const RunSettings& settings, LogSink& log);

// "the set-up", "the tally", ... for messages that name the failed step.
const char* run_step_name(RunStep step);

} // namespace quorix
