#include "charts/party_colors.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quorix::charts {
namespace {

struct KnownParty
{
    const char* short_name;
    QRgb color;
};

// The parties of the shipped elections. Two names of one party (社民連 and
// 社連 of the 社会民主連合) share a colour; parties that stand in the same
// election are told apart.
constexpr KnownParty kKnownParties[] = {
    {"自民", 0x1f4e9c},     // navy
    {"公明", 0xf5d000},     // yellow
    {"民主", 0xd62728},     // red
    {"共産", 0x8b0000},     // dark red
    {"社民", 0x17becf},     // cyan
    {"社会", 0xe377c2},     // pink
    {"立憲", 0x3d8fe0},     // light blue
    {"維新", 0x2ca02c},     // green
    {"希望", 0x006400},     // dark green
    {"国民", 0xff7f0e},     // orange
    {"国民新", 0xb15928},   // rust
    {"参政", 0x6d3f1f},     // dark brown
    {"れいわ", 0xc2185b},   // magenta
    {"みんな", 0xbcbd22},   // olive
    {"未来", 0x9467bd},     // purple
    {"次世", 0x6b8e23},     // olive drab
    {"生活", 0xff9896},     // salmon
    {"改革", 0x5d4037},     // brown
    {"日本", 0xe377c2},     // pink
    {"大地", 0x8fbc8f},     // sea green
    {"中道", 0x9467bd},     // purple
    {"みらい", 0x00bfa5},   // teal
    {"減ゆ", 0xff9896},     // salmon
    {"N党", 0xf4a6c1},      // light pink
    {"保守", 0x00838f},     // dark cyan
    {"保守新", 0x00838f},   // dark cyan
    {"自由", 0xff7f0e},     // orange
    {"自連", 0xc2185b},     // magenta
    {"無会", 0x9467bd},     // purple
    {"民改連", 0xbcbd22},   // olive
    {"新進", 0xff7f0e},     // orange
    {"新生", 0xff7f0e},     // orange
    {"日新", 0xbcbd22},     // olive
    {"さきがけ", 0x2ca02c}, // green
    {"さき", 0x2ca02c},     // green
    {"民社", 0x3d8fe0},     // light blue
    {"新自ク", 0x8c564b},   // brown
    {"社民連", 0x6b8e23},   // olive drab
    {"社連", 0x6b8e23},     // olive drab
    {"諸派", 0xa89f91},     // warm grey
    {"無所属", 0x7f7f7f},   // grey
    {"無所", 0x7f7f7f},     // grey
};

// For the parties the table does not know, in this order; then colours
// spread round the hue circle, should a chart hold more parties still.
constexpr QRgb kFallbackColors[] = {
    0x66c2a5, 0xfc8d62, 0x8da0cb, 0xa6d854, 0xe5c494, 0x1b9e77,
    0xd95f02, 0x7570b3, 0xe7298a, 0x66a61e, 0xe6ab02, 0xa6761d,
};

QColor fallback_color(size_t index)
{
    if (index < std::size(kFallbackColors))
        return QColor(kFallbackColors[index]);
    // The golden angle keeps each new hue far from those before it.
    const int hue = static_cast<int>((index * 137) % 360);
    return QColor::fromHsv(hue, 160, 200);
}

} // namespace

std::optional<QColor> known_party_color(std::string_view short_name)
{
    for (const KnownParty& party : kKnownParties) {
        if (short_name == party.short_name)
            return QColor(party.color);
    }
    return std::nullopt;
}

std::vector<QColor> party_colors(const std::vector<std::string>& short_names)
{
    std::vector<std::optional<QColor>> chosen(short_names.size());
    std::vector<QRgb> used;
    const auto taken = [&](const QColor& color) {
        return std::find(used.begin(), used.end(), color.rgb()) != used.end();
    };
    const auto same_name_before = [&](size_t i) -> std::optional<QColor> {
        for (size_t j = 0; j < i; ++j) {
            if (!short_names[i].empty() && short_names[j] == short_names[i] && chosen[j])
                return chosen[j];
        }
        return std::nullopt;
    };
    // The known parties first, so a party the table knows keeps its colour
    // even when an unknown one stands before it.
    for (size_t i = 0; i < short_names.size(); ++i) {
        if (const std::optional<QColor> same = same_name_before(i)) {
            chosen[i] = same;
        } else if (const std::optional<QColor> known = known_party_color(short_names[i]);
                   known && !taken(*known)) {
            chosen[i] = known;
            used.push_back(known->rgb());
        }
    }
    size_t next = 0;
    for (size_t i = 0; i < short_names.size(); ++i) {
        if (chosen[i])
            continue;
        if (const std::optional<QColor> same = same_name_before(i)) {
            chosen[i] = same;
            continue;
        }
        while (taken(fallback_color(next)))
            ++next;
        chosen[i] = fallback_color(next);
        used.push_back(chosen[i]->rgb());
    }
    std::vector<QColor> colors;
    colors.reserve(chosen.size());
    for (const std::optional<QColor>& color : chosen)
        colors.push_back(*color);
    return colors;
}

} // namespace quorix::charts
