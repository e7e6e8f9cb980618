// The start-up load: resets the selectors, loads the four source tables and
// sets the default parameters. Returns 0, or the number (1..4) of the step whose
// file could not be loaded.
#pragma once

namespace quorix {

class CQuorixDlg;

int startup_load(CQuorixDlg& dlg);

} // namespace quorix
