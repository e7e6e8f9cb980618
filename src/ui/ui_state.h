// User-interface state held by the main dialog beside ElectionData.
#pragma once

#include <cstdint>

#include "ui/window_ops.h"

namespace quorix {

// Menu M1: the activity whose form the dialog's controls show, by its entry.
enum class Activity : int32_t {
    None = -1, // no entry selected
    ElectionType = 0,
    Tally = 1,
    Output = 2,
    Tables = 3,
};

// The activity of an M1 entry (None for no entry or one beyond the menu).
constexpr Activity activity_of(int32_t m1)
{
    return m1 >= 0 && m1 <= static_cast<int32_t>(Activity::Tables) ? static_cast<Activity>(m1)
                                                                   : Activity::None;
}

// Menu M2 under the table activity: the four source tables, then the restart.
enum class TableEntry : int32_t {
    None = -1,
    Sdc = 0, // districts of the single-member election
    Mdc = 1, // districts and seats of the multi-member election
    Sdp = 2, // votes of the single-member election
    Mdp = 3, // votes of the multi-member election
    Restart = 4,
};

constexpr TableEntry table_entry_of(int32_t m2)
{
    return m2 >= 0 && m2 <= static_cast<int32_t>(TableEntry::Restart) ? static_cast<TableEntry>(m2)
                                                                      : TableEntry::None;
}
// One of the four source tables (not the restart).
constexpr bool is_source_table(TableEntry entry)
{
    return entry >= TableEntry::Sdc && entry <= TableEntry::Mdp;
}
// A table of the multi-member election.
constexpr bool is_md_table(TableEntry entry)
{
    return entry == TableEntry::Mdc || entry == TableEntry::Mdp;
}
// A votes table (edited in the grid, saved with the output button).
constexpr bool is_vote_table(TableEntry entry)
{
    return entry == TableEntry::Sdp || entry == TableEntry::Mdp;
}

// What the table view shows: the source table (0 SDC, 1 MDC, 2 SDP, 3 MDP;
// -1 while nothing is shown), the prefecture, the district index (from 0) and,
// for MDP, the first slot on screen. The command button writes a table back
// only when the menus still select exactly this.
struct ShownTable
{
    int32_t table = -1;
    int32_t prefecture = 0;
    int32_t district = 0;
    int32_t page = 0;
    bool operator==(const ShownTable&) const = default;
};

// Source tables changed in memory by the table view and not saved since
// (indexed like ShownTable::table).
constexpr int kSourceTables = 4;

struct UiState
{
    int32_t menu1_choice = 0;
    int32_t menu2_choice = 2;
    int32_t prefecture_choice = 0;
    int32_t fast_mode = 0;
    int32_t page_index = 0;
    Rect menu1_rect;
    Rect message_line_rect;
    int32_t panel_left = 0;
    int32_t panel_top = 0;
    int32_t panel_width = 0;
    int32_t panel_height = 30;
    ShownTable shown;
    bool unsaved[kSourceTables] = {};
};

} // namespace quorix
