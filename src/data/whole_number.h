// The one strict reader of numbers in the program's own tables and in typed
// options: the whole text is the number, nothing else.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace quorix {

// A whole number low..high written as decimal digits with an optional leading
// minus: no blanks, no plus sign, no grouping, nothing after the digits
// ("12x", " 12", "+12" and "" are refused). nullopt outside low..high.
std::optional<int32_t> whole_number(std::string_view text, int32_t low = std::numeric_limits<int32_t>::min(),
                                    int32_t high = std::numeric_limits<int32_t>::max());

// A finite decimal number in fixed notation ("2.5", "-1", "0.25"), the whole
// text; nullopt for anything else ("1e3", "2.5x", "", "inf").
std::optional<double> decimal_number(std::string_view text);

} // namespace quorix
