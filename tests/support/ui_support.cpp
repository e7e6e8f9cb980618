/*
 * Drives the main dialog through its scripted window and reads back what it shows. The choose
 * functions set the selection in the window first and then call the dialog's handler, which stands
 * in for the user's action. Recorded drawings are cleared before a repaint or a menu choice, so
 * drawn_guidance then sees only what that step drew.
 */
#include "support/ui_support.h"

#include "ui/controls.h"
#include "ui/menus.h"

namespace quorix::test {

void reproduce_startup_state(Session& s)
{
    CQuorixDlg& dlg = *s.dlg;
    dlg.ui.menu1_choice = 0;
    dlg.ui.menu2_choice = 2;
    dlg.ui.prefecture_choice = 0;
    // With no election type chosen, TY and the Yr field both show -1, while Yr and Cv are still
    // set for each of the types 0 to 2.
    dlg.ed.TY = -1;
    fill_menu1(dlg);
    fill_menu2(dlg);
    fill_prefectures(dlg);
    s.win.set_read_only(ctl::YrField, true);
    s.win.set_text(ctl::YrField, "-1");
    dlg.ed.Yr[0] = 2.5;
    dlg.ed.Yr[1] = 2.5;
    dlg.ed.Yr[2] = 0.0;
    dlg.ed.Cv[0] = 1;
    dlg.ed.Cv[1] = 1;
    dlg.ed.Cv[2] = -1;
    dlg.ed.Fdn = 50;
    dlg.ed.output_folder.clear();
    s.win.set_checked(ctl::FastMode, false);
    dlg.ui.fast_mode = 0;
    s.win.set_text(ctl::FastMode, "");
    const Rect menu1 = s.win.control_rect(ctl::Menu1);
    const Rect line = s.win.control_rect(ctl::MessageLine);
    // The panel spans from the left edge of menu 1 to the right edge of the message line: edges at
    // 10 and 410 would give a width of 400.
    dlg.ui.panel_left = menu1.left;
    dlg.ui.panel_top = line.bottom + 4;
    dlg.ui.panel_width = line.right - menu1.left;
    dlg.ui.panel_height = 30;
    repaint(s);
}

void choose_menu1(Session& s, int index)
{
    s.win.drawn_texts.clear();
    s.win.user_select(ctl::Menu1, index);
    s.dlg->on_menu1_changed();
}

void choose_menu2(Session& s, int index)
{
    s.win.drawn_texts.clear();
    s.win.user_select(ctl::Menu2, index);
    s.dlg->on_menu2_changed();
}

void choose_prefecture(Session& s, int index)
{
    // Unlike the menu choices, this leaves the texts recorded so far in place.
    s.win.user_select(ctl::Prefecture, index);
    s.dlg->on_prefecture_changed();
}

void repaint(Session& s)
{
    s.win.drawn_texts.clear();
    s.win.filled_rects.clear();
    s.dlg->on_paint(false);
}

std::string drawn_guidance(const ScriptedWindow& win)
{
    std::string text;
    for (const ScriptedWindow::DrawnText& drawn : win.drawn_texts) {
        // Red text is put in quotes, so a plain string comparison also checks the highlighting:
        // black A then red B gives A'B'.
        if (drawn.color == Rgb{255, 0, 0})
            text += "'" + drawn.text + "'";
        else
            text += drawn.text;
    }
    return text;
}

GridColumn grid_column(const ScriptedWindow& win, int column)
{
    GridColumn c;
    // The control ids of a row run on from its base id, so adding the column reaches the cell.
    c.slot = win.text(ctl::GridSlot + column);
    c.votes = win.text(ctl::GridVotes + column);
    c.party = win.text(ctl::GridParty + column);
    c.name = win.text(ctl::GridName + column);
    c.votes_read_only = win.read_only(ctl::GridVotes + column);
    c.party_read_only = win.read_only(ctl::GridParty + column);
    return c;
}

} // namespace quorix::test
