// User-interface state held by the main dialog beside ElectionData.
#pragma once

#include <cstdint>

#include "ui/window_ops.h"

namespace quorix {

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
};

} // namespace quorix
