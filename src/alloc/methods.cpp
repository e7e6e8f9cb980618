#include "alloc/methods.h"

#include "app/quorix_dlg.h"

namespace quorix {

// Placeholders.
void actual_winners(CQuorixDlg&) {}
void district_priority(CQuorixDlg&) {}
void party_priority(CQuorixDlg&) {}
void equal_priority(CQuorixDlg&) {}
void district_then_party(CQuorixDlg&) {}
void party_then_district(CQuorixDlg&) {}
void run_allocation_method(CQuorixDlg&, int) {}

} // namespace quorix
