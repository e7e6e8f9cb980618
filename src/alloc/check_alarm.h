// The checks a tally or an allocation run makes of its own counts. A check
// that fails raises an alarm: its message goes to the log as it always has,
// the run carries on and its results stand, and the alarm itself (which
// check, its numbers) is kept in the run's status, so a caller can warn of it
// or refuse the results without reading the messages.
#pragma once

#include <cstdint>

namespace quorix {

// Each check, with what its alarm's numbers hold.
enum class Check : int32_t {
    // An engine picked candidates twice: "ABC=" (district engine), "AGC="
    // (party engine). found: how many.
    district_engine_twice,
    party_engine_twice,
    // The winners counted differ from the seats ("EditCAN=NG"). found: the
    // winners (Scn), expected: the seats (GST.Scn).
    winner_count,
    // Method 3: a trial's engines left seats open ("(c0,c1,WST.Scn)").
    // found: the district side's winners, other: the party side's,
    // expected: the trial's seats.
    trial_short,
    // Method 3: common winners beyond the seats after the drop ("異常結果").
    // found: the common winners, expected: the seats.
    common_overshoot,
    // The single-member tally left districts without a winner. found: the
    // seats filled, expected: the districts.
    unfilled_seats,
};

struct CheckAlarm
{
    Check check = Check::winner_count;
    int slot = 0;         // the method (Sta) or the tally type whose step raised it
    int32_t found = 0;    // what the check counted
    int32_t expected = 0; // what it should have been
    int32_t other = 0;    // a second count (the party side of a trial)

    bool operator==(const CheckAlarm&) const = default;
};

} // namespace quorix
