/*
 * Connects the window's events to the code that carries them out. Most handlers pass the whole
 * session, which holds the election data and the control state, to one function that does the
 * work. The remaining few read the fast-mode box, show the about box, run the start-up load or
 * decide whether the window may close.
 */
#include "app/quorix_dlg.h"

#include "app/output_command.h"
#include "app/tally_command.h"
#include "data/startup.h"
#include "data/text_format.h"
#include "ui/controls.h"
#include "ui/election_choice.h"
#include "ui/menus.h"
#include "ui/table_view.h"

namespace quorix {

CQuorixDlg::CQuorixDlg(WindowOps& window) : Session(window) {}

int CQuorixDlg::OnInitDialog()
{
    // The window opens whatever the load gives: after a failure every control
    // still works, with the tables loaded up to the failing file.
    return startup_load();
}

void CQuorixDlg::on_paint(bool minimized)
{
    if (minimized)
        return; // the window draws the icon itself
    // The choices come from ui, where the session keeps them, so a repaint does not ask the window
    // for them here.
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
    // Reads the box instead of flipping the old flag, so the flag follows what the window shows.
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

void CQuorixDlg::on_sd_election_changed()
{
    election_selection_changed(*this, ElectionKind::SingleMember);
}

void CQuorixDlg::on_md_election_changed()
{
    election_selection_changed(*this, ElectionKind::MultiMember);
}

bool CQuorixDlg::can_end()
{
    const std::string unsaved = unsaved_table_names(*this);
    if (unsaved.empty())
        return true;
    // The question names the unsaved tables, and the answer is returned as it is: No keeps the
    // window open.
    return win.ask_yes_no_default_no("保存されていない更新があります：" + unsaved +
                                     "\n終了すると更新は失われます。終了しますか");
}

} // namespace quorix
