#include "ui/menus.h"

#include "app/quorix_dlg.h"

namespace quorix {

// Placeholders.
void fill_menu1(CQuorixDlg&) {}
void fill_menu2(CQuorixDlg&) {}
void fill_prefectures(CQuorixDlg&) {}
void menu1_selection_changed(CQuorixDlg&) {}
void menu2_selection_changed(CQuorixDlg&) {}
void prefecture_selection_changed(CQuorixDlg&) {}
void refresh_menu_state(CQuorixDlg&, int, int) {}
void refresh_district_counter(CQuorixDlg&, int, int) {}
void show_party_legend(CQuorixDlg&, int) {}
bool split_guidance(const std::string&, std::vector<GuidanceSegment>&) { return true; }
void paint_guidance(CQuorixDlg&, const std::string&) {}

} // namespace quorix
