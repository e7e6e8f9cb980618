/*
 * Wraps std::from_chars and accepts a number only when it uses up the whole text.
 */
#include "data/whole_number.h"

#include <charconv>
#include <cmath>

namespace quorix {

std::optional<int32_t> whole_number(std::string_view text, int32_t low, int32_t high)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // A value beyond int32 comes back as an error, and "12x" stops at the x, short of end.
    if (text.empty() || error != std::errc() || at != end || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<double> decimal_number(std::string_view text)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // The fixed format stops "1e3" at the e; isfinite refuses "inf", which from_chars reads.
    if (text.empty() || error != std::errc() || at != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace quorix
