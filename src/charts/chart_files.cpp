/*
 * Turns seat tables into chart files. Each chart function first holds a DrawingApplication, builds
 * a QChart through seat_chart.h and passes it to write_chart, which saves it under every name
 * chart_file_names gives and deletes it. The application must come first and go last, since fonts
 * and charts need a running Qt application.
 */
#include "charts/chart_files.h"

#include <QApplication>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChart>

#include <clocale>
#include <memory>

#include "charts/seat_chart.h"

namespace quorix::charts {

// With a Qt application already there `app_` stays empty, so objects of this class may nest: only
// the one that created the application ends it.
DrawingApplication::DrawingApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Copied into a string before Qt starts, because a later setlocale call may overwrite the text
    // the pointer refers to.
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string locale = current ? current : "C";
    app_ = std::make_unique<QApplication>(argc_, argv_);
    std::setlocale(LC_ALL, locale.c_str());
}

// Defined here, where QApplication is a complete type; the header only declares it, and unique_ptr
// could not delete it there.
DrawingApplication::~DrawingApplication() = default;

namespace {

// Only `text` is lowered, and only A to Z, so `end` must be given in lower case: "map.SVG" ends
// with ".svg".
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
    // Owned from the start, so the chart is deleted on the failure return too. Names saved before
    // a failure stay in `written`.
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
    // "a.PNG" stays as it is; "a.pdf" gives "a.pdf.svg" and "a.pdf.png".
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

bool write_house_systems_chart(const SeatSummary& seats, const std::vector<std::string>& systems,
                               const std::string& slot_name, const std::string& file,
                               std::vector<std::string>& written, std::string& error, SystemsChart kind)
{
    const bool backtest = kind == SystemsChart::Backtest;
    DrawingApplication app;
    QChart* chart = make_seat_chart(seats);
    // The categories are the systems, each with the House it fills.
    QStringList categories;
    // Slot s of `seats` holds the House under systems[s], so both must be in the same order.
    for (size_t s = 0; s < systems.size(); ++s)
        categories << QStringLiteral("%1<br>計%2")
                          .arg(QString::fromStdString(systems[s]))
                          .arg(seats.slot_total(static_cast<int>(s)));
    for (QAbstractAxis* axis : chart->axes(Qt::Horizontal)) {
        if (auto* x = qobject_cast<QBarCategoryAxis*>(axis)) {
            x->setCategories(categories);
            style_axis(x, backtest ? QStringLiteral("モデル") : QStringLiteral("制度"));
        }
    }
    chart->setTitle((backtest ? QStringLiteral("%1年 小選挙区の議席：モデルごとと実際（%2）")
                              : QStringLiteral("%1年 衆議院の議席：制度ごと（%2）"))
                        .arg(seats.year)
                        .arg(QString::fromStdString(slot_name)));
    return write_chart(chart, file, written, error);
}

} // namespace quorix::charts
