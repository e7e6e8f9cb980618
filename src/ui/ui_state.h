// User-interface state held by the main dialog beside ElectionData.
#pragma once

#include <cstdint>

#include "ui/window_ops.h"

namespace quorix {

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
