// Charts written to files, for callers without Qt of their own (the batch
// runner). A Qt application is created for the drawing when none exists, on
// the offscreen platform unless QT_QPA_PLATFORM says otherwise, so no display
// is needed.
#pragma once

#include <string>
#include <vector>

#include "reports/seat_summary.h"

namespace quorix::charts {

// The files a chart named `file` goes to: `file` alone when it ends in ".svg"
// or ".png" (any case), else file + ".svg" and file + ".png".
std::vector<std::string> chart_file_names(const std::string& file);

// The seat chart of a run: seats per party under every slot side by side.
// `written` receives the files written. False with `error` set on failure.
bool write_seat_chart(const SeatSummary& seats, const std::string& file, std::vector<std::string>& written,
                      std::string& error);

// The sweep chart: the seats of every party under one slot against the swept
// value.
bool write_sweep_chart(const SweepTable& table, int slot, const std::string& file,
                       std::vector<std::string>& written, std::string& error);

} // namespace quorix::charts
