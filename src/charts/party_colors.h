// Party colours of the charts. A party keeps its colour in every election,
// whatever code the election gives it: the colour belongs to its short name
// as the profiles and the proportional lists give it ("自民"). A party the
// table does not know takes a colour of a fallback palette, and no two
// parties of one chart share a colour.
#pragma once

#include <QColor>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::charts {

// The colour of a party known by its short name; nullopt for a name the
// table does not know ("" included).
std::optional<QColor> known_party_color(std::string_view short_name);

// The colours of the parties of one chart, in the order of their short
// names: each known party its own colour, unless a party before it in the
// list already has that colour; every other party the first colour of the
// fallback palette no party of the chart has. Names that are equal share a
// colour (but "", a party without a name, never does).
std::vector<QColor> party_colors(const std::vector<std::string>& short_names);

} // namespace quorix::charts
