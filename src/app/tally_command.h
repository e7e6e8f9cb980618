// The command button 1007: chooses the election type, runs the single-member
// tally or an allocation method, or (table editing) writes edits back / restarts.
#pragma once

#include <cstdint>
#include <string>

namespace quorix {

class CQuorixDlg;

void tally_command(CQuorixDlg& dlg);

// Stores the parameters typed for election type e (0..2), sets TY and builds
// the working election of that type. Returns 0; -1 when the typed Borda rate
// or the data is refused (a message has been shown and nothing has changed).
int choose_election_type(CQuorixDlg& dlg, int e);

// The Borda parameters of a rate Yr (0..4): the independents' class Y (0..3)
// and the second-preference rate r (0..1). A whole Yr of 1..4 means the class
// below at the full rate (2 gives Y 1, r 1.0; 2.5 gives Y 2, r 0.5).
struct BordaParameters
{
    int32_t Y = 0;
    double r = 0.0;
};
BordaParameters derive_borda_parameters(double yr);

// True for a Borda rate the transform is defined for: a finite 0 <= Yr <= 4.
bool borda_rate_valid(double yr);

// The message shown when a typed Borda rate is refused.
extern const char* const kBordaRateRefused;

// The initial share Fdn of methods 4 and 5 as typed: true with `fdn` set for
// a whole number 0..100 (blanks around it allowed); false for anything else
// ("abc", "150", "-1", "50%", "5.5"), which is refused with the message below.
bool parse_initial_share(const std::string& text, int32_t& fdn);
extern const char* const kInitialShareRefused;
// The message shown when the typed consolidation limit is no whole number.
extern const char* const kConsolidationRefused;

// initial_seats of allocation methods 4 and 5: Fdn % of total_seats,
// truncated towards zero (50 % of 295 gives 147). Computed in 64 bits; a
// result beyond the int32 range (only from an absurd Fdn) is held to it.
int32_t compute_initial_seats(int32_t fdn, int32_t total_seats);

} // namespace quorix
