#include "reports/output_command.h"

#include "app/quorix_dlg.h"

namespace quorix {

// Placeholder.
void output_command(CQuorixDlg&) {}

} // namespace quorix
