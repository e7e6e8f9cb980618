#include "ui/table_view.h"

#include "app/quorix_dlg.h"

namespace quorix {

// Placeholders.
void display_table(CQuorixDlg&) {}
void show_md_page(CQuorixDlg&) {}
void page_left(CQuorixDlg&) {}
void page_right(CQuorixDlg&) {}
void update_table(CQuorixDlg&) {}

} // namespace quorix
