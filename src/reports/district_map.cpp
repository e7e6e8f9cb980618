#include "reports/district_map.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorix {

// Columns run west to east, rows north to south; neighbours on the grid
// are neighbours on the ground where the grid allows.
const std::array<MapCell, kPrefectures> prefecture_map_cells = {{
    {12, 0}, // 北海道
    {12, 1}, // 青森
    {12, 2}, // 岩手
    {12, 3}, // 宮城
    {11, 4}, // 栃木
    {11, 5}, // 茨城
    {11, 6}, // 千葉
    {10, 6}, // 東京
    {11, 2}, // 秋田
    {11, 3}, // 山形
    {12, 4}, // 福島
    {10, 4}, // 群馬
    {9, 5},  // 山梨
    {10, 5}, // 埼玉
    {9, 6},  // 神奈川
    {10, 3}, // 新潟
    {9, 4},  // 長野
    {8, 4},  // 岐阜
    {8, 5},  // 愛知
    {8, 6},  // 静岡
    {8, 3},  // 石川
    {9, 3},  // 富山
    {7, 4},  // 福井
    {7, 5},  // 滋賀
    {6, 6},  // 奈良
    {7, 6},  // 三重
    {6, 5},  // 京都
    {5, 6},  // 大阪
    {5, 5},  // 兵庫
    {5, 7},  // 和歌山
    {4, 7},  // 香川
    {4, 8},  // 徳島
    {4, 5},  // 鳥取
    {3, 5},  // 島根
    {4, 6},  // 岡山
    {3, 6},  // 広島
    {2, 6},  // 山口
    {3, 7},  // 愛媛
    {3, 8},  // 高知
    {1, 6},  // 福岡
    {0, 7},  // 佐賀
    {0, 8},  // 長崎
    {1, 8},  // 熊本
    {2, 7},  // 大分
    {2, 8},  // 宮崎
    {1, 9},  // 鹿児島
    {0, 10}, // 沖縄
}};

namespace {

// Tiles between grid columns; rows need none, the names' row above each
// block keeps them apart.
constexpr int32_t kColumnGap = 1;

// A block as near a square as its tiles allow, never taller than wide.
PrefectureBlock block_of(int32_t tiles)
{
    PrefectureBlock block;
    block.tiles = std::max(tiles, 0);
    if (block.tiles == 0)
        return block;
    block.width = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(block.tiles))));
    block.height = (block.tiles + block.width - 1) / block.width;
    return block;
}

} // namespace

MapLayout district_map_layout(const std::array<int32_t, kPrefectures>& tiles)
{
    int32_t columns = 0, rows = 0;
    for (const MapCell& cell : prefecture_map_cells) {
        columns = std::max(columns, cell.column + 1);
        rows = std::max(rows, cell.row + 1);
    }
    std::vector<int32_t> column_width(static_cast<size_t>(columns), 1);
    std::vector<int32_t> row_height(static_cast<size_t>(rows), 1);
    MapLayout layout;
    for (int k = 0; k < kPrefectures; ++k) {
        PrefectureBlock& block = layout.blocks[static_cast<size_t>(k)];
        block = block_of(tiles[static_cast<size_t>(k)]);
        const MapCell& cell = prefecture_map_cells[static_cast<size_t>(k)];
        int32_t& width = column_width[static_cast<size_t>(cell.column)];
        int32_t& height = row_height[static_cast<size_t>(cell.row)];
        width = std::max(width, block.width);
        height = std::max(height, block.height + 1); // the name's row above the block
    }
    std::vector<int32_t> column_x(static_cast<size_t>(columns) + 1, 0);
    std::vector<int32_t> row_y(static_cast<size_t>(rows) + 1, 0);
    for (size_t c = 0; c < column_width.size(); ++c)
        column_x[c + 1] = column_x[c] + column_width[c] + kColumnGap;
    for (size_t r = 0; r < row_height.size(); ++r)
        row_y[r + 1] = row_y[r] + row_height[r];
    for (int k = 0; k < kPrefectures; ++k) {
        PrefectureBlock& block = layout.blocks[static_cast<size_t>(k)];
        const MapCell& cell = prefecture_map_cells[static_cast<size_t>(k)];
        const size_t c = static_cast<size_t>(cell.column), r = static_cast<size_t>(cell.row);
        // Centred in its cell, the name right above it.
        block.x = column_x[c] + (column_width[c] - block.width) / 2;
        block.y = row_y[r] + 1 + (row_height[r] - 1 - block.height) / 2;
        block.label_y = block.y - 1;
    }
    layout.width = column_x.back() - kColumnGap;
    layout.height = row_y.back();
    return layout;
}

TilePosition tile_position(const PrefectureBlock& block, int32_t i)
{
    if (block.width <= 0)
        return {block.x, block.y};
    return {block.x + i % block.width, block.y + i / block.width};
}

std::array<int32_t, kPrefectures> map_tiles(const std::vector<DistrictSeat>& seats, int slot)
{
    std::array<int32_t, kPrefectures> tiles{};
    for (const DistrictSeat& seat : seats) {
        if (seat.slot == slot && seat.pref_index >= 0 && seat.pref_index < kPrefectures)
            ++tiles[static_cast<size_t>(seat.pref_index)];
    }
    return tiles;
}

} // namespace quorix
