#include "charts/chart_files.h"

#include <QApplication>
#include <QtCharts/QChart>

#include <clocale>
#include <memory>

#include "charts/seat_chart.h"

namespace quorix::charts {

DrawingApplication::DrawingApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string locale = current ? current : "C";
    app_ = std::make_unique<QApplication>(argc_, argv_);
    std::setlocale(LC_ALL, locale.c_str());
}

DrawingApplication::~DrawingApplication() = default;

namespace {

bool ends_with(const std::string& text, const char* end)
{
    const std::string tail = end;
    if (text.size() < tail.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        char c = text[text.size() - tail.size() + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[i])
            return false;
    }
    return true;
}

} // namespace

bool write_chart(QChart* chart, const std::string& file, std::vector<std::string>& written,
                 std::string& error)
{
    std::unique_ptr<QChart> owned(chart);
    for (const std::string& name : chart_file_names(file)) {
        QString message;
        if (!save_chart(chart, QString::fromStdString(name), kChartFileSize, message)) {
            error = message.toStdString();
            return false;
        }
        written.push_back(name);
    }
    return true;
}

std::vector<std::string> chart_file_names(const std::string& file)
{
    if (ends_with(file, ".svg") || ends_with(file, ".png"))
        return {file};
    return {file + ".svg", file + ".png"};
}

bool write_seat_chart(const SeatSummary& seats, const std::string& file, std::vector<std::string>& written,
                      std::string& error)
{
    DrawingApplication app;
    return write_chart(make_seat_chart(seats), file, written, error);
}

bool write_sweep_chart(const SweepTable& table, int slot, const std::string& file,
                       std::vector<std::string>& written, std::string& error)
{
    DrawingApplication app;
    return write_chart(make_sweep_chart(table, slot), file, written, error);
}

} // namespace quorix::charts
