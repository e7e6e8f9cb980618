#include "tally/tally_command.h"

#include "app/quorix_dlg.h"

namespace quorix {

// Placeholder.
void tally_command(CQuorixDlg&) {}

} // namespace quorix
