// The four source table files of the working folder: "SDC-1.csv", "SDP-1.csv",
// "MDC-1.csv" and "MDP-1.csv". mode 0 loads the file into ElectionData,
// mode 1 saves the table back. Result: 0 success, -1 the file cannot be opened
// (or, on save, written), -2 the content is refused: a row label that does not
// match (SDC, MDC load), a count, party code or vote that the tables cannot
// hold (a negative vote, or votes adding up beyond 500,000,000, which the
// Borda points could not hold), a file that ends before its last value (load),
// or a value that a save could not write so that it reads back.
// Every failure shows its own message box first.
#pragma once

#include <cstdint>

namespace quorix {

// Largest vote total of a vote table. The Borda conversion counts a vote up
// to three times (twice as a first preference, once more as someone's second
// preference) and keeps its points in 32-bit counts like the votes, so a
// table may hold a third of the int32 range at most; 500,000,000 keeps a
// margin for the rounding and is some eight times either election's votes.
// The loaders, the savers and the table view's update all hold to it.
constexpr int64_t kMaxVoteTotal = 500000000;

class CQuorixDlg;

int sdc_file_io(CQuorixDlg& dlg, int mode);
int sdp_file_io(CQuorixDlg& dlg, int mode);
int mdc_file_io(CQuorixDlg& dlg, int mode);
int mdp_file_io(CQuorixDlg& dlg, int mode);

} // namespace quorix
