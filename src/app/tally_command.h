// The command button 1007: chooses the election type, runs the single-member
// tally or an allocation method, or (table editing) writes edits back / restarts.
#pragma once

#include <cstdint>
#include <string>

#include "alloc/election_run.h"
#include "data/run_parameters.h"

namespace quorix {

class CQuorixDlg;

void tally_command(CQuorixDlg& dialog);

// Stores the parameters typed for election type e (0..2), sets TY and builds
// the working election of that type. Returns 0; -1 when the typed Borda rate
// or consolidation limit or the data is refused (a message has been shown and
// nothing has changed). A Yr outside 0..4 shows kBordaRateRefused, a Cv
// outside -1..99 kConsolidationRangeRefused (election_run.h).
int choose_election_type(CQuorixDlg& dialog, int e);

// The initial share Fdn of methods 4 and 5 as typed: true with `fdn` set for
// a whole number 0..100 (blanks around it allowed); false for anything else
// ("abc", "150", "-1", "50%", "5.5"), which is refused with
// kInitialShareRefused (election_run.h).
bool parse_initial_share(const std::string& text, int32_t& fdn);
// The message shown when the typed consolidation limit is no whole number.
extern const char* const kConsolidationRefused;

} // namespace quorix
