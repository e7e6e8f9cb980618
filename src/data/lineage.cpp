/*
 * Reads, writes and checks the table that maps each party code of a later election to the codes of
 * an earlier one. parse_lineage cuts the text into lines and has read_row turn each into a
 * LineageRow, checking only what a row shows by itself: ranges, years in order, a short name
 * present. check_lineage_pair then holds the rows of one pair against both profiles and fills in
 * the earlier short names, which format_lineage writes out. It indexes by the rows' codes without
 * checking them, so they must already be 0..10. lineage_of_pair picks out the rows of one pair.
 */
#include "data/lineage.h"

#include <algorithm>

#include "data/whole_number.h"

namespace quorix {

namespace {

constexpr const char* kRawHeader = "from_year,to_year,to_code,to_short,from_codes,note";
constexpr const char* kShippedHeader = "from_year,to_year,to_code,to_short,from_codes,from_shorts,note";

// Runs of blanks and blanks at either end yield no empty words, so "1  4" gives "1" and "4", and
// an empty cell gives no words at all: a new party.
std::vector<std::string_view> split_words(std::string_view text)
{
    std::vector<std::string_view> words;
    size_t from = 0;
    while (from < text.size()) {
        const size_t at = text.find(' ', from);
        const size_t end = at == std::string_view::npos ? text.size() : at;
        if (end > from)
            words.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return words;
}

// An empty list gives an empty cell, which split_words reads back as no words.
std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// The first `count` cells of a line and the rest of it.
std::vector<std::string_view> leading_cells(std::string_view line, size_t count)
{
    std::vector<std::string_view> cells;
    size_t from = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = line.find(',', from);
        // Success gives count + 1 cells, so an empty vector can stand for a line with too few
        // commas.
        if (at == std::string_view::npos)
            return {};
        cells.push_back(line.substr(from, at - from));
        from = at + 1;
    }
    // Commas past the first `count` stay in the last cell: with a count of 1, "a,b,c" gives "a"
    // and "b,c".
    cells.push_back(line.substr(from));
    return cells;
}

bool read_row(std::string_view line, bool shipped, LineageRow& row, std::string& what)
{
    const std::vector<std::string_view> cells = leading_cells(line, shipped ? 6 : 5);
    if (cells.empty()) {
        what = "too few cells";
        return false;
    }
    const std::optional<int32_t> from = whole_number(cells[0], 1000, 9999);
    const std::optional<int32_t> to = whole_number(cells[1], 1000, 9999);
    const std::optional<int32_t> code = whole_number(cells[2], 0, ElectionProfile::kPartyCodes - 1);
    if (!from || !to || !code || *to <= *from || cells[3].empty()) {
        what = "years, a code 0..10 and a short name are needed";
        return false;
    }
    // The note is the cell after the leading ones, at index 6 or 5; from_codes and from_shorts
    // start empty and are filled below.
    row = LineageRow{*from, *to, *code, std::string(cells[3]), {}, {}, std::string(cells[shipped ? 6 : 5])};
    for (std::string_view word : split_words(cells[4])) {
        const std::optional<int32_t> earlier = whole_number(word, 0, ElectionProfile::kPartyCodes - 1);
        if (!earlier) {
            what = "an earlier code is 0..10, not '" + std::string(word) + "'";
            return false;
        }
        row.from_codes.push_back(*earlier);
    }
    if (shipped) {
        for (std::string_view word : split_words(cells[5]))
            row.from_shorts.emplace_back(word);
    }
    return true;
}

} // namespace

LineageParse parse_lineage(std::string_view text, bool shipped)
{
    LineageParse parse;
    std::vector<LineageRow> rows;
    size_t from = 0;
    int line_no = 0;
    while (from < text.size()) {
        const size_t at = text.find('\n', from);
        std::string_view line =
            text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        // Without a final newline the last line runs to the end of the text, and this ends the
        // loop.
        from = at == std::string_view::npos ? text.size() : at + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line_no == 1) {
            // The two headers differ, so a table in the other format is refused here and not
            // misread cell by cell.
            if (line != (shipped ? kShippedHeader : kRawHeader)) {
                parse.error = "line 1: the header is " + std::string(shipped ? kShippedHeader : kRawHeader);
                return parse;
            }
            continue;
        }
        if (line.empty())
            continue;
        LineageRow row;
        std::string what;
        if (!read_row(line, shipped, row, what)) {
            parse.error = "line " + std::to_string(line_no) + ": " + what;
            return parse;
        }
        rows.push_back(std::move(row));
    }
    // Reached only when no line was refused, so rows stay unset in the result whenever error is
    // set.
    parse.rows = std::move(rows);
    return parse;
}

std::string format_lineage(const std::vector<LineageRow>& rows)
{
    std::string text = std::string(kShippedHeader) + "\n";
    for (const LineageRow& row : rows) {
        std::vector<std::string> codes;
        for (int32_t code : row.from_codes)
            codes.push_back(std::to_string(code));
        text += std::to_string(row.from_year) + "," + std::to_string(row.to_year) + "," +
                std::to_string(row.to_code) + "," + row.to_short + "," + joined(codes) + "," +
                joined(row.from_shorts) + "," + row.note + "\n";
    }
    return text;
}

std::string check_lineage_pair(std::vector<LineageRow>& rows, const ElectionProfile& from,
                               const ElectionProfile& to)
{
    const std::string pair = std::to_string(from.year) + "->" + std::to_string(to.year) + ": ";
    std::vector<bool> later(ElectionProfile::kPartyCodes, false),
        earlier(ElectionProfile::kPartyCodes, false);
    for (LineageRow& row : rows) {
        const PartyProfile& party = to.parties[static_cast<size_t>(row.to_code)];
        if (later[static_cast<size_t>(row.to_code)])
            return pair + "code " + std::to_string(row.to_code) + " is named twice";
        later[static_cast<size_t>(row.to_code)] = true;
        if (party.short_name != row.to_short)
            return pair + "code " + std::to_string(row.to_code) + " is " + party.short_name + ", not " +
                   row.to_short;
        // Names already there, as in rows read from the shipped table, would otherwise appear
        // twice.
        row.from_shorts.clear();
        for (int32_t code : row.from_codes) {
            const PartyProfile& before = from.parties[static_cast<size_t>(code)];
            if (before.name.empty())
                return pair + "the earlier code " + std::to_string(code) + " names no party";
            if (earlier[static_cast<size_t>(code)])
                return pair + "the earlier code " + std::to_string(code) + " is continued twice";
            earlier[static_cast<size_t>(code)] = true;
            row.from_shorts.push_back(before.short_name);
        }
    }
    // The loop above covers codes that have rows; this one finds named codes of the later election
    // that have none.
    for (int32_t code = 0; code < ElectionProfile::kPartyCodes; ++code) {
        if (!to.parties[static_cast<size_t>(code)].name.empty() && !later[static_cast<size_t>(code)])
            return pair + "code " + std::to_string(code) + " (" +
                   to.parties[static_cast<size_t>(code)].short_name + ") has no row";
    }
    return "";
}

std::vector<LineageRow> lineage_of_pair(const std::vector<LineageRow>& rows, int32_t from_year,
                                        int32_t to_year)
{
    // The rows are copied, so check_lineage_pair can fill from_shorts in the result without
    // touching the table.
    std::vector<LineageRow> pair;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(pair),
                 [&](const LineageRow& row) { return row.from_year == from_year && row.to_year == to_year; });
    return pair;
}

} // namespace quorix
