#include "reports/chart_tables.h"
#include "reports/tidy_csv.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "data/election_import.h"
#include "data/text_file.h"
#include "data/whole_number.h"

namespace quorix {

namespace {

// The writer and the header check use this same constant, so a change of columns here also needs
// the order of cells in seat_csv_text and the cell indexes in read_seat_table changed.
constexpr std::string_view kSeatHeader = "type,yr,cv,fdn,total_seats,slot,slot_name,party_code,party,seats";
constexpr std::string_view kSweepHeader = "param,value,type,slot,slot_name,party_code,party,seats";
constexpr std::string_view kYearColumn = ",year";

// Reads the year cell a row of a table with a year column ends in: the row
// then has one cell more than `cells_without_year`. False for a row of
// another width or a year that is not a number.
bool read_year(std::vector<std::string>& cells, size_t cells_without_year, int& year)
{
    if (cells.size() == cells_without_year)
        return true;
    if (cells.size() != cells_without_year + 1)
        return false;
    const std::optional<int32_t> value = whole_number(cells.back(), 1);
    cells.pop_back();
    if (!value || (year != 0 && *value != year))
        return false;
    year = *value;
    return true;
}

// "%g" of the C library, whatever the process locale.
std::string real_text(double value)
{
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The cells of a CSV line; a quoted cell may hold commas and doubled quotes.
std::vector<std::string> cells_of(const std::string& line)
{
    return split_csv_line(line);
}

// A whole number low..high into `value`; false for any other text.
bool to_int(const std::string& text, int& value, int low = std::numeric_limits<int>::min(),
            int high = std::numeric_limits<int>::max())
{
    const std::optional<int32_t> number = whole_number(text, low, high);
    if (number)
        value = *number;
    return number.has_value();
}

bool to_real(const std::string& text, double& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::string line_error(size_t index, const std::string& what)
{
    return "line " + std::to_string(index + 1) + ": " + what;
}

// Slot, party code and seats of a row; false for the "total" rows (no party
// code), which are sums of the others and read nothing.
bool party_row(const std::vector<std::string>& cells, size_t first, int& slot, int& party, int& seats,
               bool& ok)
{
    ok = true;
    if (cells[first + 2].empty())
        return false;
    ok = to_int(cells[first], slot, 0, kSlots - 1) && to_int(cells[first + 2], party, 0, kParties - 1) &&
         to_int(cells[first + 4], seats, 0);
    return ok;
}

// A party row's seats and the party's name: the table names the parties of
// the election it was written for.
void read_party(const std::vector<std::string>& cells, size_t first, int slot, int party, int count,
                SeatSummary& seats)
{
    seats.seats[slot][party] = count;
    seats.party_names[static_cast<size_t>(party)] = cells[first + 3];
    seats.slot_count = std::max(seats.slot_count, slot + 1);
}

void finish_point(SeatSummary& seats)
{
    // The largest slot total wins: slots of 180 and 295 seats give 295.
    for (int s = 0; s < seats.slot_count; ++s)
        seats.total_seats = std::max(seats.total_seats, seats.slot_total(s));
}

// The point a row of a sweep table adds to: a new value begins a new point;
// a value may come back later in the table (a sweep over the same values
// twice) and then is a new point too.
SeatSummary& point_of_row(SweepTable& table, const std::string& value_text, double value, int type, int year)
{
    if (table.points.empty() || table.points.back().value_text != value_text) {
        SweepPoint point;
        point.value_text = value_text;
        point.value = value;
        point.seats.type = type;
        point.seats.year = year;
        if (table.param == "Yr")
            point.seats.yr = value;
        else if (table.param == "Cv")
            point.seats.cv = static_cast<int>(value);
        else
            point.seats.fdn = static_cast<int>(value);
        table.points.push_back(point);
    }
    return table.points.back().seats;
}

} // namespace

std::string seat_csv_text(const SeatSummary& seats)
{
    std::string text(kSeatHeader);
    text += seats.names_year() ? ",year\n" : "\n";
    // The first five cells describe the run and are the same in each row, so they are built once.
    const std::string lead = std::to_string(seats.type) + "," + real_text(seats.yr) + "," +
                             std::to_string(seats.cv) + "," + std::to_string(seats.fdn) + "," +
                             std::to_string(seats.total_seats) + ",";
    for (int s = 0; s < seats.slot_count; ++s) {
        const std::string slot =
            lead + std::to_string(s) + "," + tidy_csv_cell(slot_name(seats.type, s)) + ",";
        for (int p = 0; p < kParties; ++p) {
            text += slot + std::to_string(p) + "," + tidy_csv_cell(seats.party_name(p)) + "," +
                    std::to_string(seats.seats[s][p]) + seats.year_cell() + "\n";
        }
        // slot ends in a comma, so the leading one here makes the empty party code by which
        // party_row knows a total row.
        text += slot + ",total," + std::to_string(seats.slot_total(s)) + seats.year_cell() + "\n";
    }
    return text;
}

bool write_seat_csv(const SeatSummary& seats, const std::string& path, std::string& error)
{
    if (!write_file_atomically(path, seat_csv_text(seats))) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

ChartTable chart_table_kind(const std::string& text)
{
    std::string_view first(text);
    if (first.substr(0, 3) == "\xEF\xBB\xBF")
        first.remove_prefix(3);
    first = first.substr(0, first.find('\n'));
    // The carriage return has to go before the year column is looked for; as the last character it
    // would hide that suffix.
    if (!first.empty() && first.back() == '\r')
        first.remove_suffix(1);
    // A table of an election other than 2014 and 1993 ends in a year column.
    if (first.ends_with(kYearColumn))
        first.remove_suffix(kYearColumn.size());
    if (first == kSeatHeader)
        return ChartTable::Seats;
    if (first == kSweepHeader)
        return ChartTable::Sweep;
    return ChartTable::Unknown;
}

bool read_seat_table(const std::string& text, SeatSummary& seats, std::string& error)
{
    if (chart_table_kind(text) != ChartTable::Seats) {
        error = "not a seat table (its first line is not " + std::string(kSeatHeader) + ")";
        return false;
    }
    const std::vector<std::string> lines = tidy_csv_lines(text);
    seats = SeatSummary{};
    bool any = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        std::vector<std::string> cells = cells_of(lines[i]);
        if (!read_year(cells, 10, seats.year)) {
            error = line_error(i, "10 cells expected (11 with a year)");
            return false;
        }
        int type = 0, cv = 0, fdn = 0, total = 0, slot = 0, party = 0, count = 0;
        double yr = 0.0;
        bool ok = to_int(cells[0], type, 0, kTypes - 1) && to_real(cells[1], yr) && to_int(cells[2], cv) &&
                  to_int(cells[3], fdn) && to_int(cells[4], total);
        if (ok && (any && type != seats.type))
            ok = false;
        const bool is_party = ok && party_row(cells, 5, slot, party, count, ok);
        if (!ok) {
            error = line_error(i, "not a row of a seat table");
            return false;
        }
        seats.type = type;
        seats.yr = yr;
        seats.cv = cv;
        seats.fdn = fdn;
        seats.total_seats = total;
        any = true;
        if (is_party)
            read_party(cells, 5, slot, party, count, seats);
    }
    if (!any) {
        error = "the seat table has no rows";
        return false;
    }
    return true;
}

bool read_sweep_table(const std::string& text, SweepTable& table, std::string& error)
{
    if (chart_table_kind(text) != ChartTable::Sweep) {
        error = "not a sweep table (its first line is not " + std::string(kSweepHeader) + ")";
        return false;
    }
    const std::vector<std::string> lines = tidy_csv_lines(text);
    table = SweepTable{};
    int year = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        std::vector<std::string> cells = cells_of(lines[i]);
        if (!read_year(cells, 8, year)) {
            error = line_error(i, "8 cells expected (9 with a year)");
            return false;
        }
        int type = 0, slot = 0, party = 0, count = 0;
        double value = 0.0;
        bool ok = (cells[0] == "Yr" || cells[0] == "Cv" || cells[0] == "Fdn") &&
                  (table.param.empty() || cells[0] == table.param) && to_real(cells[1], value) &&
                  to_int(cells[2], type, 0, kTypes - 1);
        const bool is_party = ok && party_row(cells, 3, slot, party, count, ok);
        if (!ok) {
            error = line_error(i, "not a row of a sweep table");
            return false;
        }
        table.param = cells[0];
        SeatSummary& seats = point_of_row(table, cells[1], value, type, year);
        if (seats.type != type) {
            error = line_error(i, "a second election type within one value");
            return false;
        }
        if (is_party)
            read_party(cells, 3, slot, party, count, seats);
    }
    if (table.points.empty()) {
        error = "the sweep table has no rows";
        return false;
    }
    for (SweepPoint& point : table.points)
        finish_point(point.seats);
    return true;
}

} // namespace quorix
