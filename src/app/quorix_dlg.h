// The main dialog: owns all election data and the user-interface state, and
// dispatches every user action to its handler. It reaches the window only
// through WindowOps, so the same code runs in the Qt window, in tests and in
// the batch runner.
#pragma once

#include <string>
#include <string_view>

#include "data/election_data.h"
#include "data/log_sink.h"
#include "data/source_tables.h"
#include "data/text_file.h"
#include "ui/ui_state.h"
#include "ui/window_ops.h"

namespace quorix {

// The core's messages shown as they come, one message box each.
class MessageBoxLog : public LogSink
{
public:
    explicit MessageBoxLog(WindowOps& window) : window_(window) {}
    void message(std::string_view text) override { window_.message_box(std::string(text)); }

private:
    WindowOps& window_;
};

class CQuorixDlg
{
public:
    explicit CQuorixDlg(WindowOps& window);

    CQuorixDlg(const CQuorixDlg&) = delete;
    CQuorixDlg& operator=(const CQuorixDlg&) = delete;

    // Window initialisation: runs the start-up load; returns its step result.
    int OnInitDialog();

    // The start-up load (also the restart of the table menu): resets the
    // selectors and the parameters and loads the four source tables from the
    // working folder. Returns 0, or the number (1..4) of the step whose file
    // could not be loaded; the failure is shown in message boxes.
    int startup_load();
    // Saves one source table into the working folder; a failure is shown in
    // a message box.
    TableStatus save_source_table(TableKind kind);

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

    // Asked before the window ends ("処理終了", Escape, close box): true to
    // end. With source tables updated but not saved, the user is asked first
    // (default No); otherwise it ends without a question.
    bool can_end();

    WindowOps& win;
    UiState ui;
    ElectionData ed;
    // Folder the source tables are read from and saved to: "" for the
    // current folder, else a path ending in '/'.
    std::string working_folder;
    // When a report reaches the disk: the window syncs every report it saves;
    // the batch runner writes all of them unsynced and syncs the folder once.
    Durability report_durability = Durability::SyncEachFile;
};

} // namespace quorix
