#include "reports/tidy_csv.h"

#include <charconv>
#include <cmath>

#include "data/text_file.h"

namespace quorix {

std::string tidy_csv_cell(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string format_fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
    char buffer[400];
    const auto [end, status] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (status != std::errc())
        return "";
    std::string text(buffer, end);
    // "-0.0000" is zero: no sign.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

bool write_tidy_csv(const std::string& utf8_text, const std::string& path, bool cp932, std::string& error)
{
    std::string bytes;
    if (cp932) {
        if (!encode_for_disk(utf8_text, bytes)) {
            error = "the table cannot be written in code page 932";
            return false;
        }
    } else {
        bytes = utf8_text;
    }
    if (!write_file_atomically(path, bytes)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace quorix
