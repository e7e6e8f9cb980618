// The main dialog: owns all election data and the user-interface state, and
// dispatches every user action to its handler. It reaches the window only
// through WindowOps, so the same code runs in the Qt window and in the tests,
// which drive it on a window without a screen.
#pragma once

#include "ui/session.h"

namespace quorix {

class CQuorixDlg : public Session
{
public:
    explicit CQuorixDlg(WindowOps& window);

    CQuorixDlg(const CQuorixDlg&) = delete;
    CQuorixDlg& operator=(const CQuorixDlg&) = delete;

    // Window initialisation: runs the start-up load; returns its step result.
    int OnInitDialog();

    // Event table.
    void on_paint(bool minimized); // repaint: re-applies the menu state
    void on_menu1_changed();       // 1000
    void on_menu2_changed();       // 1002
    void on_prefecture_changed();  // 1001
    void on_command();             // 1007
    void on_output();              // 1008
    void on_display();             // 1009
    void on_page_left();           // 1038
    void on_page_right();          // 1037
    void on_fast_mode_clicked();   // 1041
    void on_about();               // about item
    void on_district_edited();     // 1003 typed or stepped by the user
    void on_sd_election_changed(); // 1046
    void on_md_election_changed(); // 1047

    // Asked before the window ends ("処理終了", Escape, close box): true to
    // end. With source tables updated but not saved, the user is asked first
    // (default No); otherwise it ends without a question.
    bool can_end();
};

} // namespace quorix
