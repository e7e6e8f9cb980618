// A user at the main dialog, scripted: selects menu entries, types into the
// fields and presses the buttons, in fast mode and answering every question
// with Yes. Tests and benchmarks of the window's commands drive the dialog
// through it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/quorix_dlg.h"
#include "drivers/scripted_window.h"

namespace quorix {

class DialogScript
{
public:
    DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    ScriptedWindow& window() { return win_; }
    CQuorixDlg& dialog() { return *dlg_; }
    ElectionData& data() { return dlg_->ed; }

    // Window initialisation on the source tables in data_dir, then the first
    // repaint. Returns the start-up load's result (0 = loaded).
    int open(const std::string& data_dir);

    // Selects entry menu1 of M1 and entry menu2 of M2, running their handlers.
    // False with `error` set when a menu has no such entry.
    bool select(int menu1, int menu2, std::string& error);

    // M1 "0", M2 = type, the texts typed into the Borda rate and the
    // consolidation limit fields (nothing typed: what the window shows), then
    // the command button. False when the type was not chosen.
    bool choose_election_type(int type, const std::optional<std::string>& yr,
                              const std::optional<std::string>& cv, std::string& error);

    // M1 "1", M2 = slot (tally type for type 0, method for types 1 and 2), fast
    // mode on, then the command button. Types 1 and 2 read the initial share
    // from the parameter field for every method, while the window may still
    // show the consolidation limit there: the share is always typed, "50"
    // unless given.
    bool run_tally(int slot, const std::optional<std::string>& fdn, std::string& error);

private:
    ScriptedWindow win_;
    std::unique_ptr<CQuorixDlg> dlg_; // on the heap: ElectionData is large
};

} // namespace quorix
