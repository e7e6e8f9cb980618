/*
 * Formats cells and numbers for CSV tables, writes a finished table in one step, and splits a
 * stored one back into lines. Reading brings the bytes to UTF-8 first and cuts them into lines
 * after; the leading run of comment lines then divides the result between the two readers, so
 * together they return each line once.
 */
#include "reports/tidy_csv.h"

#include <charconv>
#include <cmath>

#include "data/text_codec.h"
#include "data/text_file.h"

namespace quorix {

std::string tidy_csv_cell(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    // An inner quote is written twice: a"b becomes "a""b".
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
    // The largest double has 309 digits before the point, so with sign and point up to 89 decimals
    // fit; a value too long for the buffer gives an empty string.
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

bool write_tidy_csv(const std::string& utf8_text, const std::string& path, bool cp932, std::string& error,
                    Durability durability)
{
    std::string bytes;
    // Encoding comes before the write, so text that fails it leaves the file at path alone.
    if (cp932) {
        if (!encode_for_disk(utf8_text, bytes)) {
            error = "the table cannot be written in code page 932";
            return false;
        }
    } else {
        bytes = utf8_text;
    }
    if (!write_file_atomically(path, bytes, durability)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

namespace {

// Whether the bytes are well-formed UTF-8 (ASCII is).
bool is_utf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length: 0xE3 >> 4 is 0xE, so 3 bytes. 0
        // marks a byte that cannot lead, such as 0x80.
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        // Checked before the loop below reads ahead, so a sequence cut off at the end is rejected
        // without reading past the text.
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

} // namespace

namespace {

// Every line of a table, comments included.
std::vector<std::string> all_lines(const std::string& bytes)
{
    std::string utf8 = bytes;
    // When decoding fails too, the bytes are split as they stand.
    if (!is_utf8(bytes)) {
        std::string decoded;
        if (cp932_to_utf8(bytes, decoded))
            utf8 = std::move(decoded);
    }
    if (utf8.compare(0, 3, "\xEF\xBB\xBF") == 0)
        utf8.erase(0, 3);
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\n\nb\n" gives "a", "" and "b": after the last break start equals the size, so no empty
    // line follows.
    while (start < utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string::npos)
            end = utf8.size();
        std::string line = utf8.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The number of comment lines the table opens with.
size_t comment_count(const std::vector<std::string>& lines)
{
    size_t count = 0;
    // The run ends at the first line without '#', so a later '#' line counts as data; the empty
    // test must precede front().
    while (count < lines.size() && !lines[count].empty() && lines[count].front() == '#')
        ++count;
    return count;
}

} // namespace

std::vector<std::string> tidy_csv_lines(const std::string& bytes)
{
    std::vector<std::string> lines = all_lines(bytes);
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(comment_count(lines)));
    return lines;
}

std::vector<std::string> tidy_csv_comment_lines(const std::string& bytes)
{
    std::vector<std::string> lines = all_lines(bytes);
    lines.resize(comment_count(lines));
    return lines;
}

} // namespace quorix
