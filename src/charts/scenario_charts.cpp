#include "charts/scenario_charts.h"

#include <QApplication>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBoxPlotSeries>
#include <QtCharts/QBoxSet>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <memory>
#include <utility>

#include "charts/chart_files.h"
#include "charts/seat_chart.h"

namespace quorix::charts {

namespace {

// Colours of the slots (methods or tally types), apart from the party colours.
const QRgb kSlotColors[] = {0x1f77b4, 0xd62728, 0x2ca02c, 0x9467bd, 0xff7f0e, 0x8c564b};

QColor slot_color(size_t slot)
{
    // Wraps after six slots, so slot 6 has the colour of slot 0. QColor ignores the alpha bits of
    // a QRgb, so table entries without alpha still come out opaque.
    return QColor(kSlotColors[slot % std::size(kSlotColors)]);
}

QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The name of slot `s` in a legend: the table's, or its number.
QString slot_legend_name(const std::vector<std::string>& names, size_t s)
{
    return s < names.size() ? utf8(names[s]) : QString::number(s);
}

// A chart in the look every chart shares, titled with the run it shows.
QChart* new_run_chart(const QString& title, const std::vector<RecordField>& run)
{
    auto* chart = new QChart;
    style_chart(chart);
    chart->setTitle(with_run_lines(title, run));
    return chart;
}

// A value axis over min..max with ticks every `interval` from `anchor`, its
// labels in `format` and its title.
void set_value_axis(QValueAxis* axis, double min, double max, double anchor, double interval,
                    const QString& format, const QString& title)
{
    axis->setRange(min, max);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(anchor);
    axis->setTickInterval(interval);
    axis->setLabelFormat(format);
    style_axis(axis, title);
}

// The vote shares the seat-vote curves span, widened to whole multiples of
// 5 points (0..100 when there is no point).
std::pair<double, double> vote_share_range(const SeatVoteCurves& curves)
{
    double low_vote = 100.0, high_vote = 0.0;
    for (const auto& curve : curves.curves) {
        for (const SeatVotePoint& point : curve) {
            low_vote = std::min(low_vote, point.vote_share);
            high_vote = std::max(high_vote, point.vote_share);
        }
    }
    if (low_vote > high_vote) {
        low_vote = 0.0;
        high_vote = 100.0;
    }
    low_vote = std::floor(low_vote / 5.0) * 5.0;
    high_vote = std::max(low_vote + 5.0, std::ceil(high_vote / 5.0) * 5.0);
    return {low_vote, high_vote};
}

// Seat share equal to vote share: where a proportional rule would lie.
void add_equal_shares_line(QChart* chart, double low_vote, double high_vote)
{
    auto* equal = new QLineSeries;
    equal->setName(QStringLiteral("議席率＝得票率"));
    QPen equal_pen(QColor(0x99, 0x99, 0x99));
    equal_pen.setStyle(Qt::DashLine);
    equal_pen.setWidthF(1.5);
    equal->setPen(equal_pen);
    equal->append(low_vote, low_vote);
    equal->append(high_vote, high_vote);
    chart->addSeries(equal);
}

// One line a slot drawn, and the points at swing 0 (the observed result)
// marked over them.
void add_seat_vote_curves(QChart* chart, const SeatVoteCurves& curves)
{
    auto* observed = new QScatterSeries;
    observed->setName(QStringLiteral("実績（スイング0）"));
    observed->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    observed->setMarkerSize(11.0);
    observed->setColor(Qt::black);
    observed->setBorderColor(Qt::black);
    for (size_t s = 0; s < curves.curves.size(); ++s) {
        if (curves.curves[s].empty())
            continue;
        auto* line = new QLineSeries;
        line->setName(slot_legend_name(curves.slot_names, s));
        QPen pen(slot_color(s));
        pen.setWidthF(2.5);
        line->setPen(pen);
        line->setPointsVisible(true);
        for (const SeatVotePoint& point : curves.curves[s]) {
            line->append(point.vote_share, point.seat_share);
            if (point.swing == 0)
                observed->append(point.vote_share, point.seat_share);
        }
        chart->addSeries(line);
    }
    chart->addSeries(observed);
}

} // namespace

QChart* make_seat_vote_chart(const SeatVoteCurves& curves)
{
    QChart* chart = new_run_chart(QStringLiteral("与党の議席率と得票率（一律スイング）"), curves.run);
    const auto [low_vote, high_vote] = vote_share_range(curves);
    add_equal_shares_line(chart, low_vote, high_vote);
    add_seat_vote_curves(chart, curves);

    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    add_axes(chart, x, y);
    set_value_axis(x, low_vote, high_vote, 0, high_vote - low_vote > 30 ? 10 : 5, QStringLiteral("%d"),
                   QStringLiteral("与党の得票率 (%)"));
    set_value_axis(y, 0, 100, 0, 10, QStringLiteral("%d"), QStringLiteral("与党の議席率 (%)"));
    return chart;
}

namespace {

// The categories of a simulation chart: the parties that win a seat in some
// draw, in the order of their codes, then the ruling bloc (party -1);
// `categories` receives their names.
std::vector<int> simulation_parties(const SimulationTable& table, QStringList& categories)
{
    std::vector<int> parties;
    for (const SimulationRow& row : table.rows) {
        if (row.party >= 0 && row.p95 > 0.0 &&
            std::find(parties.begin(), parties.end(), row.party) == parties.end())
            parties.push_back(row.party);
    }
    std::sort(parties.begin(), parties.end());
    for (const int party : parties) {
        for (const SimulationRow& row : table.rows) {
            if (row.party == party) {
                categories << utf8(row.party_name);
                break;
            }
        }
    }
    parties.push_back(-1);
    categories << QStringLiteral("与党計");
    return parties;
}

// The boxes of slot `s`, one a party of `parties`; raises `highest` to the
// highest 95th percentile drawn.
void add_slot_boxes(QChart* chart, const SimulationTable& table, size_t s, const std::vector<int>& parties,
                    double& highest)
{
    auto* series = new QBoxPlotSeries;
    series->setName(utf8(table.slot_names[s]));
    series->setBrush(slot_color(s));
    QPen pen(slot_color(s).darker(160));
    pen.setWidthF(1.2);
    series->setPen(pen);
    for (const int party : parties) {
        auto* box = new QBoxSet;
        for (const SimulationRow& row : table.rows) {
            if (row.slot == s && row.party == party) {
                box->setValue(QBoxSet::LowerExtreme, row.p5);
                box->setValue(QBoxSet::LowerQuartile, row.p5);
                box->setValue(QBoxSet::Median, row.median);
                box->setValue(QBoxSet::UpperQuartile, row.p95);
                box->setValue(QBoxSet::UpperExtreme, row.p95);
                highest = std::max(highest, row.p95);
            }
        }
        series->append(box);
    }
    chart->addSeries(series);
}

} // namespace

QChart* make_simulation_chart(const SimulationTable& table)
{
    QChart* chart = new_run_chart(QStringLiteral("議席数の分布（5〜95パーセンタイル、中央値）"), table.run);
    QStringList categories;
    const std::vector<int> parties = simulation_parties(table, categories);
    double highest = 1.0;
    for (size_t s = 0; s < table.slot_names.size(); ++s) {
        if (std::none_of(table.rows.begin(), table.rows.end(),
                         [s](const SimulationRow& row) { return row.slot == s; }))
            continue; // a slot left out of the chart
        add_slot_boxes(chart, table, s, parties, highest);
    }
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    auto* y = new QValueAxis;
    add_axes(chart, x, y);
    style_axis(x, QStringLiteral("政党"));
    y->setRange(0, highest * 1.05);
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%d"));
    style_axis(y, QStringLiteral("議席数"));
    return chart;
}

namespace {

// One measure of a slot as lines: a new line after each gap, the first one
// alone named in the legend.
void add_measure_lines(QChart* chart, const std::vector<SeriesPoint>& points,
                       std::optional<double> SeriesPoint::*measure, const QString& name, const QPen& pen,
                       std::vector<QLineSeries*>& lines)
{
    // Null means that the next value starts a new line. Values in 2005 and 2012 with an empty 2009
    // between them give two lines, not one drawn across the gap.
    QLineSeries* line = nullptr;
    bool named = false;
    for (const SeriesPoint& point : points) {
        const std::optional<double>& value = point.*measure;
        if (!value) {
            line = nullptr;
            continue;
        }
        if (!line) {
            line = new QLineSeries;
            line->setName(name);
            line->setPen(pen);
            // A value with gaps on both sides is a line of one point, which would be invisible
            // without its marker.
            line->setPointsVisible(true);
            // The legend makes a series' markers when it joins the chart, so this has to come
            // before the markers are looked up.
            chart->addSeries(line);
            if (named) {
                const auto markers = chart->legend()->markers(line);
                for (QLegendMarker* marker : markers)
                    marker->setVisible(false);
            }
            named = true;
            // Kept for the caller, which attaches the axes once they exist.
            lines.push_back(line);
        }
        line->append(point.year, *value);
    }
}

using Measure = std::optional<double> SeriesPoint::*;

// The lines of a series chart: per slot its bias and its responsiveness.
struct SeriesLines
{
    Measure bias_of;
    Measure response_of;
    std::vector<QLineSeries*> bias;
    std::vector<QLineSeries*> response;
};

// What a series chart's axes span: the election years, the bias (0
// included) and the highest responsiveness (1 at least).
struct SeriesExtent
{
    int first_year = 9999;
    int last_year = 0;
    double low_bias = 0.0;
    double high_bias = 0.0;
    double high_response = 1.0;
};

SeriesExtent series_extent(const SeatVoteSeries& series, const SeriesLines& lines)
{
    SeriesExtent extent;
    for (const auto& points : series.by_slot) {
        for (const SeriesPoint& point : points) {
            extent.first_year = std::min(extent.first_year, point.year);
            extent.last_year = std::max(extent.last_year, point.year);
            if (const std::optional<double>& b = point.*lines.bias_of) {
                extent.low_bias = std::min(extent.low_bias, *b);
                extent.high_bias = std::max(extent.high_bias, *b);
            }
            if (const std::optional<double>& r = point.*lines.response_of)
                extent.high_response = std::max(extent.high_response, *r);
        }
    }
    if (extent.first_year > extent.last_year)
        extent.first_year = extent.last_year = 2000;
    return extent;
}

// Per slot drawn, its bias as solid lines and its responsiveness as dashed
// ones, in the slot's colour.
void add_series_lines(QChart* chart, const SeatVoteSeries& series, SeriesLines& lines)
{
    for (size_t s = 0; s < series.by_slot.size(); ++s) {
        if (series.by_slot[s].empty())
            continue;
        const QString name = slot_legend_name(series.slot_names, s);
        QPen bias_pen(slot_color(s));
        bias_pen.setWidthF(2.5);
        add_measure_lines(chart, series.by_slot[s], lines.bias_of, name + QStringLiteral(" バイアス"),
                          bias_pen, lines.bias);
        QPen response_pen(slot_color(s));
        response_pen.setWidthF(2.0);
        response_pen.setStyle(Qt::DashLine);
        add_measure_lines(chart, series.by_slot[s], lines.response_of, name + QStringLiteral(" 応答性"),
                          response_pen, lines.response);
    }
}

// The years below, the bias on the left and the responsiveness on the right,
// each line attached to the years and its own measure's axis.
void add_series_axes(QChart* chart, const SeriesExtent& extent, const SeriesLines& lines)
{
    auto* x = new QValueAxis;
    set_value_axis(x, extent.first_year - 1, extent.last_year + 1, 2000, 5, QStringLiteral("%d"),
                   QStringLiteral("選挙年"));
    auto* bias_axis = new QValueAxis;
    set_value_axis(bias_axis, std::floor(extent.low_bias / 5.0) * 5.0,
                   std::max(5.0, std::ceil(extent.high_bias / 5.0) * 5.0), 0, 5, QStringLiteral("%d"),
                   QStringLiteral("バイアス（実線、得票率50%での議席率−50、ポイント）"));
    auto* response_axis = new QValueAxis;
    set_value_axis(response_axis, 0, std::ceil(extent.high_response), 0, 0.5, QStringLiteral("%.1f"),
                   QStringLiteral("応答性（破線、議席率の変化÷得票率の変化）"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(bias_axis, Qt::AlignLeft);
    chart->addAxis(response_axis, Qt::AlignRight);
    for (QLineSeries* line : lines.bias) {
        line->attachAxis(x);
        line->attachAxis(bias_axis);
    }
    for (QLineSeries* line : lines.response) {
        line->attachAxis(x);
        line->attachAxis(response_axis);
    }
}

} // namespace

QChart* make_seat_vote_series_chart(const SeatVoteSeries& series, bool house)
{
    QChart* chart = new_run_chart(house ? QStringLiteral("議院全体のバイアスと応答性（選挙年別）")
                                        : QStringLiteral("選挙区議席のバイアスと応答性（選挙年別）"),
                                  series.run);
    SeriesLines lines;
    lines.bias_of = house ? &SeriesPoint::house_bias : &SeriesPoint::bias;
    lines.response_of = house ? &SeriesPoint::house_responsiveness : &SeriesPoint::responsiveness;
    const SeriesExtent extent = series_extent(series, lines);
    add_series_lines(chart, series, lines);
    add_series_axes(chart, extent, lines);
    return chart;
}

bool write_seat_vote_series_chart(const SeatVoteSeries& series, bool house, const std::string& file,
                                  std::vector<std::string>& written, std::string& error)
{
    // Qt needs an application object for fonts and chart items, so this is declared before the
    // chart is made and lasts until write_chart has returned.
    DrawingApplication app;
    return write_chart(make_seat_vote_series_chart(series, house), file, written, error);
}

bool write_seat_vote_chart(const SeatVoteCurves& curves, const std::string& file,
                           std::vector<std::string>& written, std::string& error)
{
    DrawingApplication app;
    return write_chart(make_seat_vote_chart(curves), file, written, error);
}

bool write_simulation_chart(const SimulationTable& table, const std::string& file,
                            std::vector<std::string>& written, std::string& error)
{
    DrawingApplication app;
    // The result, the list of files and the error text are passed on from write_chart as they are.
    return write_chart(make_simulation_chart(table), file, written, error);
}

} // namespace quorix::charts
