// The main dialog's side of the computations: it asks the questions, runs the
// set-ups and allocation methods on its election, and shows what they log in
// message boxes, one box per message, in order.
#pragma once

#include <string>
#include <vector>

namespace quorix {

class CQuorixDlg;

// Shows each message in a message box.
void show_messages(CQuorixDlg& dlg, const std::vector<std::string>& messages);

// Runs allocation method m (0..5) for the user: the confirmation of the
// method chosen in menu M2 first ("No" runs nothing), then the method with
// the dialog's initial seats, menu choice and fast mode, its log shown.
// True when the method ran.
bool run_allocation_method(CQuorixDlg& dlg, int m);

} // namespace quorix
