// The tables charts are drawn from, as CSV text: the seat table of one run
// (quorix-batch --chart writes it beside its reports) and the sweep table of
// a parameter sweep (sweep_csv_text). quorix-chart reads either back, so it
// draws from what a run wrote, the user's own runs included.
#pragma once

#include <string>

#include "reports/seat_summary.h"

namespace quorix {

// The seat table of a run, UTF-8 with "\n" line ends: the header
//   type,yr,cv,fdn,total_seats,slot,slot_name,party_code,party,seats
// then per slot one row per party code 0..10 and a "total" row with an empty
// party code.
std::string seat_csv_text(const SeatSummary& seats);

// Writes the seat table to path through a temporary file and a rename. False
// with `error` set on failure.
bool write_seat_csv(const SeatSummary& seats, const std::string& path, std::string& error);

enum class ChartTable { Seats, Sweep, Unknown };

// Which table the text is, by its header line.
ChartTable chart_table_kind(const std::string& text);

// Reads a seat table back: UTF-8 or code page 932, LF or CR LF. The party
// names are those of the table, so a table of any election
// is drawn with its own parties. False with `error` set (naming the line)
// when the text is not such a table.
bool read_seat_table(const std::string& text, SeatSummary& seats, std::string& error);

// Reads a sweep table back: the points in the order of the table, each with
// the seats of its slots. A sweep table does not hold the parameters that
// were not swept nor the seats the election fills: yr, cv and fdn of the
// points are the swept value for the swept parameter and 0 otherwise, and
// total_seats is the largest slot total of the point.
bool read_sweep_table(const std::string& text, SweepTable& table, std::string& error);

} // namespace quorix
