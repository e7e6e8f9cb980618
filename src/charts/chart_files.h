// Charts written to files, for callers without Qt of their own (quorix-chart,
// which the batch runner runs). A Qt application is created for the drawing
// when none exists, on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise, so no display is needed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "reports/seat_summary.h"

class QApplication;
class QChart;

namespace quorix::charts {

// A Qt application for the drawing when the caller has none. Without a
// platform chosen in QT_QPA_PLATFORM the offscreen one is used: the charts go
// to files, so no display is needed. Qt sets the locale from the environment
// when it starts; the C locale of the caller's number formats is restored.
class DrawingApplication
{
public:
    DrawingApplication();
    ~DrawingApplication();
    DrawingApplication(const DrawingApplication&) = delete;
    DrawingApplication& operator=(const DrawingApplication&) = delete;

private:
    int argc_ = 1;
    char name_[8] = "quorix";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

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

// What the categories of a chart drawn from a house_systems.csv table are:
// the systems filling the House, or (the back-test's chart table) the swing
// models' district seats beside the seats as elected.
enum class SystemsChart { House, Backtest };

// The seats of every party under the ways to fill the House (one category a
// system, named in `systems`), for one slot of a run.
bool write_house_systems_chart(const SeatSummary& seats, const std::vector<std::string>& systems,
                               const std::string& slot_name, const std::string& file,
                               std::vector<std::string>& written, std::string& error,
                               SystemsChart kind = SystemsChart::House);

// Writes a chart to the files chart_file_names(file) gives and deletes it;
// the names written go to `written`. False with `error` at the first failure.
bool write_chart(QChart* chart, const std::string& file, std::vector<std::string>& written,
                 std::string& error);

} // namespace quorix::charts
