#include "data/source_tables.h"

#include "app/quorix_dlg.h"

namespace quorix {

// Placeholder: the loaders and savers are being written.
int sdc_file_io(CQuorixDlg&, int) { return -1; }
int sdp_file_io(CQuorixDlg&, int) { return -1; }
int mdc_file_io(CQuorixDlg&, int) { return -1; }
int mdp_file_io(CQuorixDlg&, int) { return -1; }

} // namespace quorix
