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
#include "alloc/house.h"
#include "data/election_data.h"
#include "data/pr_tier.h"
#include "reports/seat_summary.h"
#include "tally/pacts.h"
#include "tally/poll.h"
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
    // What the methods count of each slot in the work record: all the
    // reports read, or only the parties' winners the seats need (runs whose
    // work record nothing else reads: a simulation's draws, a sweep's points).
    Counts counts = Counts::all;
    // The proportional tier of the single-member election (nullptr: none):
    // with it, a run of type 0 or 1 also gives the whole House of each slot.
    const PrTier* tier = nullptr;
    // A poll (poll.poll == nullptr: none): the source votes and the tier's
    // list votes are projected by its model before any swing.
    PollRun poll;
    // Electoral pacts replacing the opposition's cooperation in tally types
    // 1, 3 and 4 (type 0 only), checked where they entered; empty: none.
    Pacts pacts;
};

// Settings for a type with its default parameters and the sides of its
// election's blocs.
RunSettings default_run_settings(const LoadedTables& loaded, int type, int slot);

struct RunResult
{
    // Which step failed, if one did; a run that completed keeps the check
    // alarms of its tally or methods there (status.alarms): its seats, Houses
    // and work record stand all the same.
    StepStatus status;
    // What the run told the user, as the window shows it: the set-up's
    // messages ending with its closing message, and the tally's or the
    // methods' messages (the method's confirmation is the caller's to ask
    // between the two).
    std::vector<std::string> setup_log;
    std::vector<std::string> tally_log;
    SeatSummary seats; // slots 0..slot, when the run completed
    // The whole House of each slot 0..slot (types 0 and 1 with a tier): the
    // district seats of the slot and the proportional tier of the run, whose
    // lists lose the dual candidates who win their district in that slot or
    // keep under one tenth of its votes, and whose votes move with the swing
    // (with a swing per district, by their mean). Empty otherwise.
    std::vector<House> houses;
    PrVotes pr_votes; // the tier's list votes in the run after its swing; empty without a swing (as loaded)

    bool ok() const { return status.ok(); }
};

// Runs the election: copies the loaded tables into `work` (assign_for_run:
// the storage of a former run is reused), swings their source votes when
// asked, sets up the type and runs the tally or the methods. `work` then
// holds the worked election the reports read.
RunResult run_election(const LoadedTables& loaded, const RunSettings& settings, ElectionData& work);

// The swing of the proportional tier in a run: the uniform swing, or the
// mean of the districts' swings (rounded to whole hundredths, halves away
// from zero) when each district has its own.
int32_t tier_swing(const RunSettings& settings);

// The House of a run of a type without a proportional tier (type 2), or of
// an election without one: the district seats of the slot alone.
House district_house(const ElectionProfile& profile, const SeatSummary& seats, int slot);
// The same for every slot the seats hold.
std::vector<House> district_houses(const ElectionProfile& profile, const SeatSummary& seats);

// The Houses of slots 0..last_slot of an election worked in the window (its
// type set up and tallied, without a swing): with the proportional tier of
// its single-member election for types 0 and 1, the district tier alone for
// type 2 or without a tier (nullptr). Empty while nothing has been tallied.
std::vector<House> houses_of_election(const ElectionData& worked, const PrTier* tier, int last_slot,
                                      LogSink& log);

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
