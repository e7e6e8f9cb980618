/*
 * Recognises the scenario tables by their header line and reads them back into per-slot data for
 * charts. The three readers share one course: clear the result, take the run from the opening
 * comments, check the header, then parse row by row and stop at the first bad one. Slots may turn
 * up in any order, since the lists grow to fit the slot number in the row. When a reader returns
 * false its result may already hold the run and the rows before the bad one, so it should be used
 * only after true.
 */
#include "reports/scenario_tables.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "data/election_import.h"
#include "reports/tidy_csv.h"

namespace quorix {

namespace {

// The headers are compared as whole lines, so a column added, renamed or moved makes a table
// unrecognised. The readers below address cells by these positions and must change along with
// them.
const char* const kSeatVoteHeader = "swing,vote_share,slot,slot_name,bloc_seats,seats,seat_share";
const char* const kSimulationHeader =
    "slot,slot_name,party_code,party,mean,median,p5,p95,majority_probability";
const char* const kSeriesSummaryHeader =
    "year,type,slot,slot_name,bias,responsiveness,house_bias,house_responsiveness";

// Cells of a line: split at commas, a cell between double quotes taken whole.
std::vector<std::string> cells_of(const std::string& line)
{
    return split_csv_line(line);
}

bool to_real(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    // strtod reports a range error through errno but does not clear it on success, so an old error
    // has to be reset first. The test of *end then demands that the whole cell was used: "2.5"
    // passes, "2.5x" does not.
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0';
}

bool to_index(const std::string& text, size_t& value)
{
    // At most two digits, so a slot lies in 0..99 and a damaged cell cannot make the slot lists
    // grow without bound.
    if (text.empty() || text.size() > 2)
        return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<size_t>(c - '0');
    }
    return true;
}

// `index` counts the lines after the opening comments, `comments` of them.
std::string line_error(size_t index, size_t comments, const char* what)
{
    return "line " + std::to_string(index + comments + 1) + ": " + what;
}

// Remembers the name of a slot, growing the list as slots appear.
void name_slot(std::vector<std::string>& names, size_t slot, const std::string& name)
{
    // Slots skipped on the way get empty names: slot 2 arriving first makes a list of three. Each
    // later row of a slot sets its name again, so the last one stays.
    if (names.size() <= slot)
        names.resize(slot + 1);
    names[slot] = name;
}

} // namespace

ScenarioTable scenario_table_kind(const std::string& text)
{
    const std::vector<std::string> lines = tidy_csv_lines(text);
    if (lines.empty())
        return ScenarioTable::None;
    if (lines.front() == kSeatVoteHeader)
        return ScenarioTable::SeatVote;
    if (lines.front() == kSimulationHeader)
        return ScenarioTable::Simulation;
    if (lines.front() == kSeriesSummaryHeader)
        return ScenarioTable::SeatVoteSeries;
    return ScenarioTable::None;
}

bool read_seat_vote_table(const std::string& text, SeatVoteCurves& curves, std::string& error)
{
    curves = SeatVoteCurves{};
    const std::vector<std::string> lines = tidy_csv_lines(text);
    const std::vector<std::string> comments = tidy_csv_comment_lines(text);
    // Read before the header check, so the run is filled in even when the text is then refused.
    curves.run = read_run_record(comments);
    if (lines.empty() || lines.front() != kSeatVoteHeader) {
        error = "not a seat-vote table (its first line is not " + std::string(kSeatVoteHeader) + ")";
        return false;
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        // A blank line is passed over but still counted by `i`, which keeps the line numbers in
        // error messages right.
        if (lines[i].empty())
            continue;
        const std::vector<std::string> cells = cells_of(lines[i]);
        SeatVotePoint point;
        double swing = 0.0;
        size_t slot = 0;
        // The cell count is tested first, as the tests after it index into `cells`. Cells 4 and 5,
        // the seat counts, are not parsed: a point keeps just the two shares and the swing.
        if (cells.size() != 7 || !to_real(cells[0], swing) || !to_real(cells[1], point.vote_share) ||
            !to_index(cells[2], slot) || !to_real(cells[6], point.seat_share)) {
            error = line_error(i, comments.size(), "not a row of a seat-vote table");
            return false;
        }
        point.swing = swing_from_points(swing);
        name_slot(curves.slot_names, slot, cells[3]);
        // Grown together with slot_names, so both lists have the same length and one slot number
        // serves for both.
        if (curves.curves.size() <= slot)
            curves.curves.resize(slot + 1);
        curves.curves[slot].push_back(point);
    }
    // A header without rows is refused, so a successful read has at least one point.
    if (curves.curves.empty()) {
        error = "the table has no rows";
        return false;
    }
    return true;
}

bool read_simulation_table(const std::string& text, SimulationTable& table, std::string& error)
{
    table = SimulationTable{};
    const std::vector<std::string> lines = tidy_csv_lines(text);
    const std::vector<std::string> comments = tidy_csv_comment_lines(text);
    table.run = read_run_record(comments);
    if (lines.empty() || lines.front() != kSimulationHeader) {
        error = "not a simulation table (its first line is not " + std::string(kSimulationHeader) + ")";
        return false;
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        const std::vector<std::string> cells = cells_of(lines[i]);
        SimulationRow row;
        size_t party = 0;
        // An empty party code marks the ruling bloc's row. It has to be told apart before
        // to_index, which refuses empty text; the row then gets party -1. The last cell, the
        // majority probability, is counted but not read.
        const bool bloc_row = cells.size() == 9 && cells[2].empty();
        if (cells.size() != 9 || !to_index(cells[0], row.slot) || (!bloc_row && !to_index(cells[2], party)) ||
            !to_real(cells[4], row.mean) || !to_real(cells[5], row.median) || !to_real(cells[6], row.p5) ||
            !to_real(cells[7], row.p95)) {
            error = line_error(i, comments.size(), "not a row of a simulation table");
            return false;
        }
        row.party = bloc_row ? -1 : static_cast<int>(party);
        row.party_name = cells[3];
        name_slot(table.slot_names, row.slot, cells[1]);
        table.rows.push_back(row);
    }
    if (table.rows.empty()) {
        error = "the table has no rows";
        return false;
    }
    return true;
}

bool read_seat_vote_series_table(const std::string& text, SeatVoteSeries& series, std::string& error)
{
    series = SeatVoteSeries{};
    const std::vector<std::string> lines = tidy_csv_lines(text);
    const std::vector<std::string> comments = tidy_csv_comment_lines(text);
    series.run = read_run_record(comments);
    if (lines.empty() || lines.front() != kSeriesSummaryHeader) {
        error = "not a seat-vote series summary (its first line is not " + std::string(kSeriesSummaryHeader) +
                ")";
        return false;
    }
    // An empty cell is a measure without a value; anything else must be a number.
    auto measure = [](const std::string& cell, std::optional<double>& value) {
        double number = 0.0;
        // Leaves `value` unset and still succeeds. The point is made anew for each row, so no
        // measure of an earlier row shows through.
        if (cell.empty())
            return true;
        if (!to_real(cell, number))
            return false;
        value = number;
        return true;
    };
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        const std::vector<std::string> cells = cells_of(lines[i]);
        SeriesPoint point;
        double year = 0.0;
        size_t slot = 0;
        // The type in cell 1 is not read. The year goes through to_real because to_index takes two
        // digits at most.
        if (cells.size() != 8 || !to_real(cells[0], year) || !to_index(cells[2], slot) ||
            !measure(cells[4], point.bias) || !measure(cells[5], point.responsiveness) ||
            !measure(cells[6], point.house_bias) || !measure(cells[7], point.house_responsiveness)) {
            error = line_error(i, comments.size(), "not a row of a seat-vote series summary");
            return false;
        }
        point.year = static_cast<int32_t>(year);
        name_slot(series.slot_names, slot, cells[3]);
        if (series.by_slot.size() <= slot)
            series.by_slot.resize(slot + 1);
        series.by_slot[slot].push_back(point);
    }
    if (series.by_slot.empty()) {
        error = "the table has no rows";
        return false;
    }
    return true;
}

} // namespace quorix
