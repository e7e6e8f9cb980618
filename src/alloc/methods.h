// The six allocation methods of the multi-member election types.
#pragma once

namespace quorix {

class CQuorixDlg;

void actual_winners(CQuorixDlg& dlg);      // 0
void district_priority(CQuorixDlg& dlg);   // 1
void party_priority(CQuorixDlg& dlg);      // 2
void equal_priority(CQuorixDlg& dlg);      // 3
void district_then_party(CQuorixDlg& dlg); // 4
void party_then_district(CQuorixDlg& dlg); // 5
// Runs method m (0..5); other values do nothing.
void run_allocation_method(CQuorixDlg& dlg, int m);

} // namespace quorix
