/*
 * Drives the main dialog as a user would: each step changes a control in the scripted window, then
 * calls the dialog's handler for it. Tables are loaded by open, an election type is chosen next,
 * and run_tally reads that type back from the dialog's data to decide whether to type a share.
 */
#include "drivers/dialog_script.h"

#include "data/text_file.h"
#include "ui/controls.h"

namespace quorix {

DialogScript::DialogScript()
{
    win_.default_answer = true; // every question answered Yes
    // The dialog works on win_, which is declared before dlg_ and so is destroyed after it.
    dlg_ = std::make_unique<CQuorixDlg>(win_);
}

int DialogScript::open(const std::string& data_dir)
{
    dlg_->working_folder = with_separator(data_dir);
    const int load = dlg_->OnInitDialog();
    if (load == 0)
        dlg_->on_paint(false); // the window's first repaint
    return load;
}

bool DialogScript::select(int menu1, int menu2, std::string& error)
{
    win_.user_select(ctl::Menu1, menu1);
    dlg_->on_menu1_changed();
    // The window stores -1 for an index outside the list, so reading the selection back reveals a
    // missing entry.
    if (win_.list_selected(ctl::Menu1) != menu1) {
        error = "menu M1 has no entry " + std::to_string(menu1);
        return false;
    }
    win_.user_select(ctl::Menu2, menu2);
    dlg_->on_menu2_changed();
    if (win_.list_selected(ctl::Menu2) != menu2) {
        error = "menu M2 has no entry " + std::to_string(menu2) + " under M1 = " + std::to_string(menu1);
        return false;
    }
    return true;
}

bool DialogScript::choose_election_type(int type, const std::optional<std::string>& yr,
                                        const std::optional<std::string>& cv, std::string& error)
{
    if (!select(0, type, error))
        return false;
    if (yr)
        win_.user_type(ctl::YrField, *yr);
    if (cv)
        win_.user_type(ctl::Param, *cv);
    dlg_->on_command();
    // The type is read back from the dialog's data.
    if (dlg_->ed.TY != type) {
        error = "election type " + std::to_string(type) + " was not chosen";
        return false;
    }
    return true;
}

bool DialogScript::run_tally(int slot, const std::optional<std::string>& fdn, std::string& error)
{
    if (!select(1, slot, error))
        return false;
    if (dlg_->ed.TY != 0)
        win_.user_type(ctl::Param, fdn.value_or("50"));
    win_.set_checked(ctl::FastMode, true);
    dlg_->on_fast_mode_clicked();
    dlg_->on_command();
    return true;
}

} // namespace quorix
