// Seat charts drawn with Qt Charts: the seats of every party under each
// method (or tally type) side by side, and the seats of every party against a
// swept parameter. A party has the same colour in every chart and every
// election, and the texts use a Japanese font chosen explicitly.
#pragma once

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>
#include <QtCharts/QChart>

#include <array>
#include <functional>
#include <vector>

#include "reports/run_record.h"
#include "reports/seat_summary.h"

QT_BEGIN_NAMESPACE
class QAbstractAxis;
class QBarCategoryAxis;
class QBarSeries;
class QPainter;
class QRectF;
class QValueAxis;
QT_END_NAMESPACE

namespace quorix::charts {

// Size of the charts written to files, in pixels (and SVG user units).
inline constexpr QSize kChartFileSize{1280, 720};

// The colours of party codes 0..10 in the election of `seats`, by their
// short names (charts/party_colors.h): the same for a party in every chart.
std::array<QColor, kParties> election_party_colors(const SeatSummary& seats);

// The family of the chart texts: Noto Sans CJK JP or IPAGothic when
// installed, else any family with Japanese glyphs ("" when there is none).
QString japanese_font_family();
QFont chart_font(int pixel_size, bool bold = false);
// The look every chart shares: light theme, no animation, the chart fonts,
// the legend below.
void style_chart(QChart* chart);
void style_axis(QAbstractAxis* axis, const QString& title);
// Adds the x axis below and the y axis on the left, and attaches every series
// of the chart to both.
void add_axes(QChart* chart, QAbstractAxis* x, QAbstractAxis* y);

// Caption lines of a seat chart: the election type, the total seats and the
// parameters the slots were computed with.
QString seat_chart_title(const SeatSummary& seats);

// A chart title with the lines of the run it shows below it, in a smaller
// face (the title as it is when there is no run).
QString with_run_lines(const QString& title, const std::vector<RecordField>& run);

class BarValueLabels;

// The grouped bar chart of a run's seats: one category per slot, one bar set
// per party that won a seat under some slot, the seat count above each bar
// that is not 0 (the tallest bar's always). `note` adds lines below the title
// (none when ""; markup as in the title).
//
// set_seats shows another run in the same chart, keeping its series, axes,
// bar sets and count labels and changing only what differs, so that a run
// shown after another lays out and draws no more than it must (a slider that
// shows a run at each move). The chart then looks as one built for that run.
class SeatChart : public QChart
{
public:
    explicit SeatChart(const SeatSummary& seats, const QString& note = QString());
    void set_seats(const SeatSummary& seats, const QString& note = QString());

private:
    // Bar sets of `parties` made anew, and the values of the sets there are
    // put in them.
    void make_bar_sets(const SeatSummary& seats, const std::vector<int>& parties);
    void update_bar_sets(const SeatSummary& seats);
    // The slot captions under the bar groups and the axis's title.
    void set_categories(const SeatSummary& seats);

    QBarSeries* series_;
    QBarCategoryAxis* x_;
    QValueAxis* y_;
    BarValueLabels* labels_ = nullptr;
    std::vector<int> parties_; // the party of each bar set
    int slot_count_ = -1;      // the number of values in each bar set
};

// A seat chart of `seats` as a plain chart. The caller owns the chart.
QChart* make_seat_chart(const SeatSummary& seats);

// The line chart of a sweep: the seats of every party that won a seat at some
// value, under `slot`, against the swept value. The caller owns the chart.
QChart* make_sweep_chart(const SweepTable& table, int slot);

// Draws the chart at `size` into `path`, SVG or PNG by the name's ending (any
// case). Written through a temporary file and a rename. False with `error` set
// on failure.
bool save_chart(QChart* chart, const QString& path, QSize size, QString& error);

// Draws with `paint` over a white area of `size` into `path`, SVG (with
// `description`) or PNG by the name's ending, through a temporary file.
bool save_painting(const QString& path, QSize size, const QString& description,
                   const std::function<void(QPainter&, const QRectF&)>& paint, QString& error);

} // namespace quorix::charts
