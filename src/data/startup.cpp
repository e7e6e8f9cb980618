#include "data/startup.h"

#include "app/quorix_dlg.h"

namespace quorix {

// Placeholder.
int startup_load(CQuorixDlg&) { return 1; }

} // namespace quorix
