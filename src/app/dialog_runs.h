// The main dialog's side of the allocation methods: it asks the question of
// the method the user chose and shows what the run logs in message boxes, one
// box per message, in order.
#pragma once

#include <optional>

#include "alloc/election_run.h"

namespace quorix {

class CQuorixDlg;

// Runs allocation method `method` (0..5) for the user: the confirmation of the
// method chosen in menu M2 first ("No" runs nothing), then the methods with
// the dialog's initial share, menu choice and fast mode, their log shown.
// Nothing when the methods did not run; their status when they did.
std::optional<StepStatus> run_allocation_method(CQuorixDlg& dialog, int method);

} // namespace quorix
