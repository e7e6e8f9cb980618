// The checks a tally or an allocation run makes of its own counts. A check
// that fails raises an alarm: its message goes to the log as it always has,
// the run carries on and its results stand, and the alarm itself (which
// check, its numbers) is kept in the run's status, so a caller can warn of it
// or refuse the results without reading the messages.
#pragma once

#include <cstdint>

namespace quorix {

enum class Check : int32_t {
    district_engine_twice, // the district engine picked candidates twice ("ABC="): found = how many
    party_engine_twice,    // the party engine picked candidates twice ("AGC="): found = how many
    winner_count, // winners counted differ from the seats ("EditCAN=NG"): found = Scn, expected = GST.Scn
    trial_short,  // method 3: a trial left seats open ("(c0,c1,WST.Scn)"): found = c0, other = c1, expected =
                  // its seats
    common_overshoot, // method 3: common winners beyond the seats after the drop ("異常結果"): found,
                      // expected
    unfilled_seats, // the single-member tally left districts without a winner: found = seats filled, expected
                    // = districts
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
