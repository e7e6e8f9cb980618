/*
 * Turns the outcomes of the systems for filling the House into two CSV texts, hands them to
 * write_tidy_csv, and reads the seats table back for a chart. Writer and reader share no column
 * list: the reader compares the header as a whole and then takes cells by position, so a change to
 * the columns has to be made in both. Reading back turns the table round, with the systems of one
 * slot becoming the slots of a SeatSummary.
 */
#include "reports/house_systems_tables.h"

#include <algorithm>
#include <cstdlib>

#include "data/election_import.h"
#include "data/text_format.h"
#include "reports/tidy_csv.h"

namespace quorix {

namespace {

constexpr int kShareDecimals = 4;
constexpr int kMeasureDecimals = 4;

double seat_share(int32_t seats, int32_t house)
{
    // The 100.0 comes first so that the division is not done in integers: 233 seats of 465 give
    // 50.1075 after rounding to 4 decimals. An empty House gives 0 instead of a division by zero.
    return house > 0 ? 100.0 * seats / house : 0.0;
}

} // namespace

std::string house_systems_csv_text(const HouseSystemsTable& table)
{
    std::string text = "year,type,slot,slot_name,system,party_code,party,seats,share\n";
    const std::string election = format_int(table.year) + "," + format_int(table.type) + ",";
    for (const HouseSystemsSlot& slot : table.slots) {
        // The cells that repeat within a slot are joined once here, and the system name is added
        // below, so a party's row only appends its own five cells.
        const std::string lead = election + format_int(slot.slot) + "," + tidy_csv_cell(slot.slot_name) + ",";
        for (const SystemOutcome& outcome : slot.systems) {
            if (!outcome.available)
                continue;
            const std::string system = lead + system_name(outcome.system) + ",";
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

std::string house_systems_summary_csv_text(const HouseSystemsTable& table)
{
    std::string text = "slot,system,house_seats,ruling_seats,majority,holds_majority,lsq,enp\n";
    for (const HouseSystemsSlot& slot : table.slots) {
        for (const SystemOutcome& outcome : slot.systems) {
            text += format_int(slot.slot) + "," + system_name(outcome.system) + ",";
            if (!outcome.available) {
                // The slot and system are already written, with a comma after each. Five more
                // commas make the six number cells empty, and the row keeps the header's 8
                // columns.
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

// Works in two passes: the first checks the shape of the lines and finds the highest slot, the
// second adds up the rows of the chosen slot. A failure in the first pass leaves the caller's
// seats and systems untouched; after that they have been reset and may be partly filled.
bool read_house_systems_seats(const std::string& text, int slot, SeatSummary& seats,
                              std::vector<std::string>& systems, std::string& slot_name, std::string& error)
{
    const std::vector<std::string> lines = tidy_csv_lines(text);
    if (lines.empty() || lines.front() != "year,type,slot,slot_name,system,party_code,party,seats,share") {
        error = "not a house_systems.csv table";
        return false;
    }
    std::vector<std::vector<std::string>> rows;
    int last = -1;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> cells = split_csv_line(lines[i]);
        if (cells.size() != 9) {
            error = "line " + std::to_string(i + 1) + ": 9 cells expected";
            return false;
        }
        last = std::max(last, std::atoi(cells[2].c_str()));
        rows.push_back(std::move(cells));
    }
    // With a negative slot the highest slot number read is taken, wherever its rows stand. A table
    // with a header alone leaves it at -1, and the missing rows are reported at the end.
    if (slot < 0)
        slot = last;
    seats = SeatSummary{};
    systems.clear();
    for (const std::vector<std::string>& row : rows) {
        if (std::atoi(row[2].c_str()) != slot)
            continue;
        seats.type = std::atoi(row[1].c_str());
        seats.year = std::atoi(row[0].c_str());
        slot_name = row[3];
        // Only the system before is compared, so the rows of one system must stand together: A, A,
        // B makes two systems, while A, B, A would make three.
        if (systems.empty() || systems.back() != row[4]) {
            // Checked before the system is added, since its place becomes the first index into
            // seats.seats below.
            if (static_cast<int>(systems.size()) == kSlots) {
                error = "more systems than a chart holds";
                return false;
            }
            systems.push_back(row[4]);
        }
        // The clamp keeps the code within the party arrays, whatever number the cell holds.
        const int code = row[5].empty() ? 9 : std::clamp(std::atoi(row[5].c_str()), 0, kParties - 1);
        std::string& name = seats.party_names[static_cast<size_t>(code)];
        if (name.empty())
            name = row[6];
        else if (row[5].empty() && name.find(row[6]) == std::string::npos)
            name += "・" + row[6];
        // Added, not set, because several parties can share code 9: lists with 2 and 3 seats show
        // as 5.
        seats.seats[systems.size() - 1][code] += std::atoi(row[7].c_str());
    }
    if (systems.empty()) {
        error = "the table holds no row of slot " + std::to_string(slot);
        return false;
    }
    seats.slot_count = static_cast<int>(systems.size());
    // Systems may fill different numbers of seats, so the largest total is kept: 465 and 460 give
    // 465.
    for (int s = 0; s < seats.slot_count; ++s)
        seats.total_seats = std::max(seats.total_seats, seats.slot_total(s));
    return true;
}

} // namespace quorix
