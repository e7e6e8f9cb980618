// The district map's layout on every shipped election: every district (or
// seat) has a tile, each prefecture is a compact block, no two blocks or
// their names overlap, and the map keeps Japan's shape at its corners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/election_profile.h"
#include "data/shipped_elections.h"
#include "data/text_file.h"
#include "reports/district_map.h"
#include "support/test_support.h"

namespace quorix {
namespace {

struct MapCase
{
    std::string name;
    std::array<int32_t, kPrefectures> tiles;
};

// The tiles of every shipped election: its districts for types 0 and 1
// (a merged district has as many seats as the districts it merges), its
// seats for type 2.
std::vector<MapCase> shipped_maps()
{
    std::vector<ElectionProfile> profiles = {profile_2014(), profile_1993()};
    for (const ShippedElection& election : shipped_election_list()) {
        std::string text;
        if (!read_whole_file(test::election_dir(election.year) + "/profile.txt", text))
            continue;
        if (const ProfileParse parsed = parse_profile(text); parsed.profile)
            profiles.push_back(*parsed.profile);
    }
    std::vector<MapCase> maps;
    for (const ElectionProfile& profile : profiles) {
        MapCase map{std::to_string(profile.year), {}};
        for (int k = 0; k < kPrefectures; ++k) {
            int32_t tiles = profile.districts[static_cast<size_t>(k)];
            if (profile.multi_member()) {
                tiles = 0;
                for (int32_t seats : profile.seats[static_cast<size_t>(k)])
                    tiles += seats;
            }
            map.tiles[static_cast<size_t>(k)] = tiles;
        }
        maps.push_back(map);
    }
    return maps;
}

// A block with its name's row above it.
bool overlap(const PrefectureBlock& a, const PrefectureBlock& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.label_y < b.y + b.height &&
           b.label_y < a.y + a.height;
}

TEST(DistrictMap, EveryShippedElectionHasATileForEachSeatAndNoOverlap)
{
    const std::vector<MapCase> maps = shipped_maps();
    ASSERT_EQ(maps.size(), 2 + shipped_election_list().size()) << "a shipped profile did not read";
    for (const MapCase& map : maps) {
        SCOPED_TRACE(map.name);
        const MapLayout layout = district_map_layout(map.tiles);
        for (int k = 0; k < kPrefectures; ++k) {
            const PrefectureBlock& block = layout.blocks[static_cast<size_t>(k)];
            SCOPED_TRACE(k);
            EXPECT_EQ(block.tiles, map.tiles[static_cast<size_t>(k)]);
            // Compact: room for every tile, and no empty row or column.
            EXPECT_GE(block.width * block.height, block.tiles);
            EXPECT_LT((block.height - 1) * block.width, block.tiles);
            EXPECT_LE(block.height, block.width);
            EXPECT_GE(block.label_y, 0);
            EXPECT_LE(block.x + block.width, layout.width);
            EXPECT_LE(block.y + block.height, layout.height);
            const TilePosition last = tile_position(block, block.tiles - 1);
            EXPECT_LT(last.x, block.x + block.width);
            EXPECT_LT(last.y, block.y + block.height);
            for (int other = 0; other < k; ++other)
                EXPECT_FALSE(overlap(block, layout.blocks[static_cast<size_t>(other)])) << "with " << other;
        }
        // 北海道 (0) is the block furthest right and at the top, 沖縄 (46) the
        // one furthest left and at the bottom.
        const PrefectureBlock& hokkaido = layout.blocks[0];
        const PrefectureBlock& okinawa = layout.blocks[46];
        for (const PrefectureBlock& block : layout.blocks) {
            EXPECT_LE(block.x + block.width, hokkaido.x + hokkaido.width + 1);
            EXPECT_GE(block.label_y, hokkaido.label_y);
            EXPECT_GE(block.x, okinawa.x - 1);
            EXPECT_LE(block.y + block.height, okinawa.y + okinawa.height);
        }
    }
}

TEST(DistrictMap, TokyoOf2024IsOneBlockOfThirtyTiles)
{
    std::array<int32_t, kPrefectures> tiles{};
    tiles.fill(2);
    tiles[7] = 30;
    const MapLayout layout = district_map_layout(tiles);
    const PrefectureBlock& tokyo = layout.blocks[7];
    EXPECT_EQ(tokyo.tiles, 30);
    EXPECT_EQ(tokyo.width, 6);
    EXPECT_EQ(tokyo.height, 5);
    const TilePosition first = tile_position(tokyo, 0), seventh = tile_position(tokyo, 6);
    EXPECT_EQ(first.x, tokyo.x);
    EXPECT_EQ(first.y, tokyo.y);
    EXPECT_EQ(seventh.x, tokyo.x);
    EXPECT_EQ(seventh.y, tokyo.y + 1);
}

TEST(DistrictMap, TilesOfASlotCountItsSeatsPerPrefecture)
{
    std::vector<DistrictSeat> seats(5);
    const int prefecture[] = {0, 0, 7, 7, 7};
    const int slot[] = {0, 0, 0, 1, 0};
    for (size_t i = 0; i < seats.size(); ++i) {
        seats[i].pref_index = prefecture[i];
        seats[i].slot = slot[i];
    }
    const std::array<int32_t, kPrefectures> tiles = map_tiles(seats, 0);
    EXPECT_EQ(tiles[0], 2);
    EXPECT_EQ(tiles[7], 2);
    EXPECT_EQ(tiles[1], 0);
}

} // namespace
} // namespace quorix
