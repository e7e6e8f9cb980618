#include "app/quorix_dlg.h"

#include "app/output_command.h"
#include "data/startup.h"
#include "data/text_format.h"
#include "tally/tally_command.h"
#include "ui/controls.h"
#include "ui/menus.h"
#include "ui/table_view.h"

namespace quorix {

CQuorixDlg::CQuorixDlg(WindowOps& window) : win(window) {}

int CQuorixDlg::OnInitDialog()
{
    // The window opens whatever the load gives: after a failure every control
    // still works, with the tables loaded up to the failing file.
    return startup_load();
}

int CQuorixDlg::startup_load()
{
    // The parameters and window state every run starts from. They are set
    // before any file is read, so a start that fails on a file still leaves
    // them defined.
    set_default_parameters(ed);

    // Fast mode off; the tally menu gives the check box its caption.
    win.set_checked(ctl::FastMode, false);
    ui.fast_mode = 0;
    win.set_text(ctl::FastMode, "");

    // The guidance panel: from the left edge of menu M1 to the right edge of
    // the message line, 4 pixels below the message line, 30 pixels high (in
    // window coordinates, where the panel is painted).
    ui.menu1_rect = win.control_rect(ctl::Menu1);
    ui.message_line_rect = win.control_rect(ctl::MessageLine);
    ui.panel_left = ui.menu1_rect.left;
    ui.panel_top = ui.message_line_rect.bottom + 4;
    ui.panel_width = ui.message_line_rect.right - ui.menu1_rect.left;
    ui.panel_height = 30;

    ui.menu1_choice = 0;
    ui.menu2_choice = 2;
    ui.prefecture_choice = 0;
    fill_menu1(*this);
    fill_menu2(*this);
    fill_prefectures(*this);

    MessageBoxLog log(win);
    const StartupResult result = load_source_tables(working_folder, ed, log);
    if (result.failed != TableKind::SDC) {
        // No election type yet: 1039 shows the type, read-only, until the
        // election-type menu makes it the Borda rate field again.
        win.set_read_only(ctl::YrField, true);
        win.set_text(ctl::YrField, format_int(ed.TY));
    }
    return result.step();
}

TableStatus CQuorixDlg::save_source_table(TableKind kind)
{
    MessageBoxLog log(win);
    return save_table(kind, working_folder, ed, log);
}

void CQuorixDlg::on_paint(bool minimized)
{
    if (minimized)
        return; // the window draws the icon itself
    refresh_menu_state(*this, ui.menu1_choice, ui.menu2_choice);
}

void CQuorixDlg::on_menu1_changed()
{
    menu1_selection_changed(*this);
}

void CQuorixDlg::on_menu2_changed()
{
    menu2_selection_changed(*this);
}

void CQuorixDlg::on_prefecture_changed()
{
    prefecture_selection_changed(*this);
}

void CQuorixDlg::on_command()
{
    tally_command(*this);
}

void CQuorixDlg::on_output()
{
    output_command(*this);
}

void CQuorixDlg::on_display()
{
    display_table(*this);
}

void CQuorixDlg::on_page_left()
{
    page_left(*this);
}

void CQuorixDlg::on_page_right()
{
    page_right(*this);
}

void CQuorixDlg::on_fast_mode_clicked()
{
    ui.fast_mode = win.checked(ctl::FastMode) ? 1 : 0;
}

void CQuorixDlg::on_about()
{
    win.show_about();
}

void CQuorixDlg::on_district_edited()
{
    district_number_changed(*this);
}

bool CQuorixDlg::can_end()
{
    const std::string unsaved = unsaved_table_names(*this);
    if (unsaved.empty())
        return true;
    return win.ask_yes_no_default_no("保存されていない更新があります：" + unsaved +
                                     "\n終了すると更新は失われます。終了しますか(y/n)");
}

} // namespace quorix
