/*
 * Turns a table of alternative House outcomes into two CSV texts, seats per party and a summary
 * per system, and reads the first of them back as chart data. The text builders only format; the
 * two write functions hand their text to write_tidy_csv. The reader first parses and range-checks
 * all rows, then sums those of one slot, giving each system the place a slot has in an ordinary
 * SeatSummary. Writer and reader share the header text, the order of the nine columns and the rule
 * that the rows of one system stand together, so a change to one needs the same change in the
 * other.
 */
#include "reports/house_systems_tables.h"

#include <algorithm>
#include <optional>

#include "data/election_import.h"
#include "data/text_format.h"
#include "data/whole_number.h"
#include "reports/tidy_csv.h"

namespace quorix {

namespace {

constexpr int kShareDecimals = 4;
constexpr int kMeasureDecimals = 4;

// Percent of the House, computed in floating point because of the 100.0: 233 seats of 465 give
// 50.1075. A House of zero seats gives 0 instead of a division by zero.
double seat_share(int32_t seats, int32_t house)
{
    return house > 0 ? 100.0 * seats / house : 0.0;
}

// The bounds of a year and of a party's seats in a table this program wrote:
// they keep the sums of a chart within range, not any one election's figures.
constexpr int32_t kMostYear = 9999;
constexpr int32_t kMostSeats = 9999;

// One row of house_systems.csv: its cells, and its numbers read.
struct SeatsRow
{
    // The cells stay as text because the slot name, the system and the party (cells 3, 4 and 6)
    // are taken from here after the numbers are checked.
    std::vector<std::string> cells;
    int32_t year = 0;
    int32_t type = 0;
    int32_t slot = 0;
    int32_t code = -1; // -1: a party without a code (an empty cell)
    int32_t seats = 0;
};

// Reads the cell of `column` as a whole number low..high into `value`; false
// with `error` naming the line, the column and the cell otherwise.
bool read_number(const std::string& cell, const char* column, int32_t low, int32_t high, size_t line,
                 int32_t& value, std::string& error)
{
    // An empty result means no whole number in the range; `value` then keeps what it held before.
    const std::optional<int32_t> number = whole_number(cell, low, high);
    if (!number) {
        error = "line " + std::to_string(line) + ": " + column + " must be a whole number from " +
                std::to_string(low) + " to " + std::to_string(high) + ", not '" + cell + "'";
        return false;
    }
    value = *number;
    return true;
}

// Line `line` of the table: nine cells whose numbers are whole numbers in
// their ranges (the party code empty for a party without one). False with
// `error` naming the line otherwise.
bool read_seats_row(const std::string& text, size_t line, SeatsRow& row, std::string& error)
{
    row.cells = split_csv_line(text);
    const std::vector<std::string>& cells = row.cells;
    if (cells.size() != 9) {
        error = "line " + std::to_string(line) + ": 9 cells expected";
        return false;
    }
    // The chain stops at the first bad cell, so `error` names the leftmost one. An empty party
    // code is passed over and leaves row.code at -1. The share in cell 8 is not read, since it
    // follows from the seats.
    return read_number(cells[0], "year", 0, kMostYear, line, row.year, error) &&
           read_number(cells[1], "type", 0, kTypes - 1, line, row.type, error) &&
           read_number(cells[2], "slot", 0, kSlots - 1, line, row.slot, error) &&
           (cells[5].empty() ||
            read_number(cells[5], "party_code", 0, kParties - 1, line, row.code, error)) &&
           read_number(cells[7], "seats", 0, kMostSeats, line, row.seats, error);
}

} // namespace

// Builds each row from the outside in: year and type once, slot and its name per slot, the system
// label per outcome, then the party's own cells. Names go through tidy_csv_cell before they join
// the row.
std::string house_systems_csv_text(const HouseSystemsTable& table)
{
    std::string text = "year,type,slot,slot_name,system,party_code,party,seats,share\n";
    const std::string election = format_int(table.year) + "," + format_int(table.type) + ",";
    for (const HouseSystemsSlot& slot : table.slots) {
        const std::string lead = election + format_int(slot.slot) + "," + tidy_csv_cell(slot.slot_name) + ",";
        for (const SystemOutcome& outcome : slot.systems) {
            if (!outcome.available)
                continue;
            const std::string system = lead + system_label(outcome.system, table.type) + ",";
            for (const PartySeats& party : outcome.seats) {
                // A party without a code has no number to show: the cell stays empty.
                const std::string code = party.code >= 0 ? format_int(party.code) : "";
                text += system + code + "," + tidy_csv_cell(party.name) + "," + format_int(party.seats) +
                        "," + format_fixed(seat_share(party.seats, outcome.house_size), kShareDecimals) +
                        "\n";
            }
        }
    }
    return text;
}

// Unlike the seats table, this one gives an unavailable system a row too, so a slot has as many
// rows as it has outcomes.
std::string house_systems_summary_csv_text(const HouseSystemsTable& table)
{
    std::string text = "slot,system,house_seats,ruling_seats,majority,holds_majority,lsq,enp\n";
    for (const HouseSystemsSlot& slot : table.slots) {
        for (const SystemOutcome& outcome : slot.systems) {
            text += format_int(slot.slot) + "," + system_label(outcome.system, table.type) + ",";
            if (!outcome.available) {
                // These five commas, after the one that closes the system's cell, make six empty
                // cells and so the same eight columns as a full row.
                text += ",,,,,\n";
                continue;
            }
            text += format_int(outcome.house_size) + "," + format_int(outcome.ruling_seats) + "," +
                    format_int(outcome.majority) + "," + (outcome.holds_majority ? "1" : "0") + "," +
                    format_fixed(outcome.lsq, kMeasureDecimals) + "," +
                    format_fixed(outcome.enp, kMeasureDecimals) + "\n";
        }
    }
    return text;
}

bool write_house_systems_csv(const HouseSystemsTable& table, const std::string& path, bool cp932,
                             std::string& error)
{
    return write_tidy_csv(house_systems_csv_text(table), path, cp932, error);
}

bool write_house_systems_summary_csv(const HouseSystemsTable& table, const std::string& path, bool cp932,
                                     std::string& error)
{
    return write_tidy_csv(house_systems_summary_csv_text(table), path, cp932, error);
}

// Works in two passes, so a malformed row anywhere in the table is refused before `seats` and
// `systems` are touched. After that point they are reset and filled step by step, and a false
// result can leave them partly filled.
bool read_house_systems_seats(const std::string& text, int slot, SeatSummary& seats,
                              std::vector<std::string>& systems, std::string& slot_name, std::string& error)
{
    const std::vector<std::string> lines = tidy_csv_lines(text);
    if (lines.empty() || lines.front() != "year,type,slot,slot_name,system,party_code,party,seats,share") {
        error = "not a house_systems.csv table";
        return false;
    }
    std::vector<SeatsRow> rows;
    // Highest slot number seen, wherever its rows stand in the table. It stays -1 for a table with
    // a header alone, which then ends in the "no row of slot" error below.
    int last = -1;
    for (size_t i = 1; i < lines.size(); ++i) {
        SeatsRow row;
        if (!read_seats_row(lines[i], i + 1, row, error))
            return false;
        last = std::max(last, row.slot);
        rows.push_back(std::move(row));
    }
    if (slot < 0)
        slot = last;
    seats = SeatSummary{};
    systems.clear();
    for (const SeatsRow& row : rows) {
        if (row.slot != slot)
            continue;
        seats.type = row.type;
        seats.year = row.year;
        slot_name = row.cells[3];
        // A new system begins when the name differs from that of the row before in this slot. Rows
        // of one system must therefore be adjacent; a name that came back later would open a
        // second column.
        if (systems.empty() || systems.back() != row.cells[4]) {
            // Checked before the push, so that systems.size() - 1 stays below kSlots when it
            // indexes the seats.
            if (static_cast<int>(systems.size()) == kSlots) {
                error = "more systems than a chart holds";
                return false;
            }
            systems.push_back(row.cells[4]);
        }
        const bool coded = row.code >= 0;
        // Parties without a code share index 9 with the party that has that code, which is why
        // names are joined and seats added below.
        const int code = coded ? row.code : 9;
        std::string& name = seats.party_names[static_cast<size_t>(code)];
        // The first row of a code names it. A party without a code is appended unless its name is
        // already contained: "A" followed by "B" gives "A・B", and the "B" of the next system adds
        // nothing.
        if (name.empty())
            name = row.cells[6];
        else if (!coded && name.find(row.cells[6]) == std::string::npos)
            name += "・" + row.cells[6];
        // Added, not assigned, because several parties without a code can fall on index 9 within
        // one system.
        seats.seats[systems.size() - 1][code] += row.seats;
    }
    if (systems.empty()) {
        error = "the table holds no row of slot " + std::to_string(slot);
        return false;
    }
    seats.slot_count = static_cast<int>(systems.size());
    // The total is the largest of the systems' sums, found after all rows are in, as slot_total
    // adds up the finished columns.
    for (int s = 0; s < seats.slot_count; ++s)
        seats.total_seats = std::max(seats.total_seats, seats.slot_total(s));
    return true;
}

} // namespace quorix
