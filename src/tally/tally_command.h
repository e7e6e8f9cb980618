// The command button 1007: chooses the election type, runs the single-member
// tally or an allocation method, or (table editing) writes edits back / restarts.
#pragma once

namespace quorix {

class CQuorixDlg;

void tally_command(CQuorixDlg& dlg);

} // namespace quorix
