// The charts of the batch runner: drawn by quorix-chart, a program of its own
// beside quorix-batch, so that the batch runner links no Qt.
#pragma once

#include <string>
#include <vector>

namespace quorix::batch {

// Runs quorix-chart from the folder of this program with `arguments`; true
// when it drew the chart. Its own messages go to standard output and standard
// error; a chart not drawn is said on standard error.
bool draw_chart(const std::vector<std::string>& arguments);

} // namespace quorix::batch
