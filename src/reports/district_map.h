// The district map's layout: every seat a square tile, the tiles of a
// prefecture a compact block, the blocks laid out like Japan on a grid of
// our own (北海道 top right, 沖縄 bottom left). Positions are in tiles, so
// the window and quorix-chart draw the same map at any size.
#pragma once

#include <array>
#include <cstdint>

#include "data/election_data.h"
#include "reports/district_results.h"

namespace quorix {

// The place of a prefecture on the coarse grid of the map: its column from
// the left and its row from the top.
struct MapCell
{
    int32_t column = 0;
    int32_t row = 0;
};

// The cell of each prefecture, in the program's prefecture order.
extern const std::array<MapCell, kPrefectures> prefecture_map_cells;

// A prefecture's block: its top-left tile and its size in tiles; its name
// goes on the row of tiles above it (label_y). A prefecture without tiles
// has an empty block.
struct PrefectureBlock
{
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;
    int32_t tiles = 0;
    int32_t label_y = 0;
};

struct MapLayout
{
    int32_t width = 0, height = 0; // of the whole map, in tiles
    std::array<PrefectureBlock, kPrefectures> blocks{};
};

// The layout for `tiles` tiles of each prefecture (its districts, or its
// seats for types 1 and 2). Each grid column is as wide as its widest block
// (one tile apart) and each row as high as its highest plus the name row,
// so no two blocks or names overlap whatever the counts.
MapLayout district_map_layout(const std::array<int32_t, kPrefectures>& tiles);

// The position of tile `i` (from 0) of a block: row by row from the top
// left.
struct TilePosition
{
    int32_t x = 0, y = 0;
};
TilePosition tile_position(const PrefectureBlock& block, int32_t i);

// The tiles of one slot's seats: per prefecture the seats it has in the
// slot. The seats of a prefecture take its tiles in their order
// (district_seats gives them district by district).
std::array<int32_t, kPrefectures> map_tiles(const std::vector<DistrictSeat>& seats, int slot);

} // namespace quorix
