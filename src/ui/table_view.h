// Showing one district of a source table in the edit grid, paging through the
// 1993 candidates, and writing edits back.
#pragma once

namespace quorix {

class CQuorixDlg;

void display_table(CQuorixDlg& dlg); // 1009 "表示"
void show_md_page(CQuorixDlg& dlg);
void page_left(CQuorixDlg& dlg);    // 1038 "←"
void page_right(CQuorixDlg& dlg);   // 1037 "→"
void update_table(CQuorixDlg& dlg); // 1007 under M1 = 3

} // namespace quorix
