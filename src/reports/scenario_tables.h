// The tables of the scenario analyses read back for their charts: the
// seat-vote table of a swing sweep (seat_vote_csv_text) and the simulation
// table (simulation_csv_text). quorix-chart reads either, as written (UTF-8
// with LF breaks, or code page 932 with CR LF breaks).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "reports/run_record.h"
#include "reports/seat_vote.h"

namespace quorix {

enum class ScenarioTable { SeatVote, Simulation, SeatVoteSeries, None };

// Which table the text is, by its header line (after the comment lines that
// record its run).
ScenarioTable scenario_table_kind(const std::string& text);

// The curves of a seat-vote table: per slot, its points in the table's order.
struct SeatVoteCurves
{
    std::vector<std::string> slot_names;
    std::vector<std::vector<SeatVotePoint>> curves;
    std::vector<RecordField> run; // the run the table records (none: empty)
};

// One row of a simulation table; party -1 is the ruling bloc's row.
struct SimulationRow
{
    size_t slot = 0;
    int party = -1;
    std::string party_name;
    double mean = 0.0, median = 0.0, p5 = 0.0, p95 = 0.0;
};

struct SimulationTable
{
    std::vector<std::string> slot_names;
    std::vector<SimulationRow> rows;
    std::vector<RecordField> run; // the run the table records (none: empty)
};

// One election of a seat-vote series summary (seat_vote_series_summary.csv):
// the measures of one slot, each missing where its cell is empty.
struct SeriesPoint
{
    int32_t year = 0;
    std::optional<double> bias, responsiveness;
    std::optional<double> house_bias, house_responsiveness;
};

struct SeatVoteSeries
{
    std::vector<std::string> slot_names;
    std::vector<std::vector<SeriesPoint>> by_slot; // per slot, in the table's order
    std::vector<RecordField> run;                  // the run the table records (none: empty)
};

// False with `error` set (naming the line) when the text is not such a table.
// The run a table records in its opening comment lines goes to `run`.
bool read_seat_vote_table(const std::string& text, SeatVoteCurves& curves, std::string& error);
bool read_simulation_table(const std::string& text, SimulationTable& table, std::string& error);
bool read_seat_vote_series_table(const std::string& text, SeatVoteSeries& series, std::string& error);

} // namespace quorix
