// The state the dialog's handlers work on: the election, the user-interface
// state and the window they reach it through. The main dialog is one; the
// menu and table-view handlers take it without knowing the dialog.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "data/election_data.h"
#include "data/log_sink.h"
#include "data/pr_tier.h"
#include "data/source_tables.h"
#include "tally/pacts.h"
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

struct Session
{
    explicit Session(WindowOps& window) : win(window) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The start-up load (also the restart of the table menu): resets the
    // selectors and the parameters and loads the four source tables from the
    // working folder. Returns 0, or the number (1..4) of the step whose file
    // could not be loaded; the failure is shown in message boxes.
    int startup_load();
    // Saves one source table into the folder of its election; a failure is
    // shown in a message box.
    TableStatus save_source_table(TableKind kind);
    // The folder of the source tables of one kind: the working folder for the
    // built-in elections (2014, 1993), its folder named by the year for any
    // other ("2024/" in the working folder).
    std::string tables_folder(ElectionKind kind) const;
    // The folder of an election's tables, by the same rule.
    std::string election_folder(const ElectionProfile& profile) const;
    // Reads the proportional tier of the single-member election in use from
    // the folder of its tables (pr_lists.csv beside the tables of 2014).
    // Without one, or when its file does not read (shown in a message box),
    // sd_tier is left empty: the House is then the district tier.
    void load_sd_tier();

    WindowOps& win;
    UiState ui;
    ElectionData ed;
    // The proportional tier of the single-member election in use (nullptr:
    // none, or its file did not read).
    std::shared_ptr<const PrTier> sd_tier;
    // Folder the source tables are read from and saved to: "" for the
    // current folder, else a path ending in '/'.
    std::string working_folder;
    // The program's shipped data folder ("" for none, else ending in '/'),
    // holding an election's folder named by its year: chosen for the first
    // time, the election is copied from there into the working folder.
    std::string shipped_folder;
    // The electoral pacts chosen in the window's editor, for the
    // single-member election of `pacts_year`: the window's runs of type 0
    // (its tally, the scenario dialog) take them while that election is in use.
    Pacts pacts;
    int32_t pacts_year = 0;
    // The pacts in force: those chosen for the single-member election in use,
    // nullptr when there are none (or they were chosen for another election).
    const Pacts* pacts_in_force() const
    {
        return !pacts.empty() && pacts_year == ed.sd_profile.year ? &pacts : nullptr;
    }
};

} // namespace quorix
