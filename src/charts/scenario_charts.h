// Charts of the scenario analyses, written to files: the seat-vote curves of
// a swing sweep and the seat intervals of a simulation, drawn from the tables
// quorix-batch writes (see reports/scenario_tables.h).
#pragma once

#include <QtGlobal>

#include <string>
#include <vector>

#include "reports/scenario_tables.h"

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace quorix::charts {

// The ruling bloc's seat share against its vote share, one line a slot, the
// points at swing 0 (the observed result) marked, and the line of equal
// shares for reference. The caller owns the chart.
QChart* make_seat_vote_chart(const SeatVoteCurves& curves);

// Per party that wins a seat in some draw (and the ruling bloc), one box a
// slot from the 5th to the 95th percentile of seats, the median marked. The
// caller owns the chart.
QChart* make_simulation_chart(const SimulationTable& table);

// Bias (solid lines, left axis, points) and responsiveness (dashed lines,
// right axis) of a seat-vote series by election year, one colour a slot; the
// House measures instead of the district ones with `house`. A year without
// a value leaves a gap. The caller owns the chart.
QChart* make_seat_vote_series_chart(const SeatVoteSeries& series, bool house);

// The charts written to `file` as chart_file_names says; `written` receives
// the files. False with `error` set on failure.
bool write_seat_vote_chart(const SeatVoteCurves& curves, const std::string& file,
                           std::vector<std::string>& written, std::string& error);
bool write_simulation_chart(const SimulationTable& table, const std::string& file,
                            std::vector<std::string>& written, std::string& error);
bool write_seat_vote_series_chart(const SeatVoteSeries& series, bool house, const std::string& file,
                                  std::vector<std::string>& written, std::string& error);

} // namespace quorix::charts
