// The six allocation methods of the multi-member election types (1 and 2).
// Each method first runs every lower-numbered method, so one run fills the
// result slots 0..m of candidate_list, district_stats and party_stats.
//
// The methods ask nothing: the confirmation of the method the user chose
// (confirmation_question) is the caller's to ask before the run. Everything
// meant for the user goes to the log in the order it arises: the step logs
// (not in fast mode), the pass logs of the engine of the chosen method, the
// count checks and the alarms.
#pragma once

#include <cstdint>
#include <vector>

#include "alloc/check_alarm.h"
#include "data/log_sink.h"

namespace quorix {

struct ElectionData;

constexpr int kMethods = 6;

// Side codes of the slots of methods 3..5 (elected[m]; score[m] holds the
// code again, times the engine's definitive, for a definitive seat).
enum class Side : int32_t {
    none = 0,
    both = 1,     // method 3: elected by both engines
    district = 2, // elected on the district side (Med1)
    party = 3,    // elected on the party side (Pty1)
};

constexpr int32_t side_code(Side side)
{
    return static_cast<int32_t>(side);
}

// What the methods count of each slot: everything the reports read (the
// district and party records' winners, their votes, the definitive seats and
// the one-sided winners), or only each party's winners, which the seats need
// (for runs whose records nothing else reads, as the draws of a simulation).
enum class Counts : bool { all, seats };

struct MethodParams
{
    int32_t initial_seats = 0;   // seats of the first step of methods 4 and 5
    int chosen_method = -1;      // the method the user chose: the pass logs of its engine are shown
    bool fast_mode = false;      // no step logs
    Counts counts = Counts::all; // what the counts of each slot fill
};

// What a run reports besides its results in the election.
struct MethodStatus
{
    bool ran = false;              // false when the election is not multi-member or m is not a method
    int32_t engine_alarms = 0;     // candidates an engine picked twice ("ABC=", "AGC=")
    int32_t count_mismatch = 0;    // counts of winners that differ from the seats ("EditCAN=NG")
    bool trial_failed = false;     // method 3: an engine did not fill a trial seat count
    bool common_overshoot = false; // method 3: common winners beyond the seats left after the drop
    // Each alarm above as it was raised, with its method and numbers.
    std::vector<CheckAlarm> alarms;
};

// The yes/no question of method m (1..5) that the user confirms before it
// runs when chosen in the menu; nullptr for method 0 and other values.
const char* confirmation_question(int m);

MethodStatus actual_winners(ElectionData& ed, const MethodParams& params, LogSink& log);      // 0
MethodStatus district_priority(ElectionData& ed, const MethodParams& params, LogSink& log);   // 1
MethodStatus party_priority(ElectionData& ed, const MethodParams& params, LogSink& log);      // 2
MethodStatus equal_priority(ElectionData& ed, const MethodParams& params, LogSink& log);      // 3
MethodStatus district_then_party(ElectionData& ed, const MethodParams& params, LogSink& log); // 4
MethodStatus party_then_district(ElectionData& ed, const MethodParams& params, LogSink& log); // 5
// Runs method m (0..5); other values do nothing.
MethodStatus run_allocation_method(ElectionData& ed, int m, const MethodParams& params, LogSink& log);

} // namespace quorix
