/*
 * Turns scenario tables into Qt charts and writes them to files. Each make function styles an
 * empty chart, scans the table for the ranges it has to show, adds the series and only then the
 * axes, because an axis is attached to series that are already in the chart. Slots are told apart
 * by their index in the table: it picks the colour and the name, so slots without data are skipped
 * without renumbering the rest. The write functions set up a DrawingApplication, build a chart and
 * pass it to write_chart.
 */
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

} // namespace

QChart* make_seat_vote_chart(const SeatVoteCurves& curves)
{
    auto* chart = new QChart;
    style_chart(chart);
    chart->setTitle(with_run_lines(QStringLiteral("与党の議席率と得票率（一律スイング）"), curves.run));
    // Starts the wrong way round so that the first point sets both ends; it is still so after the
    // loop when no curve has a point, and then the whole 0 to 100 is shown.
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
    // Rounds outwards to multiples of 5: shares of 41.2 to 58.7 give 40 to 60. If all points lie
    // at exactly 50, both roundings give 50 and the upper end becomes 55, so the range never has
    // zero width.
    low_vote = std::floor(low_vote / 5.0) * 5.0;
    high_vote = std::max(low_vote + 5.0, std::ceil(high_vote / 5.0) * 5.0);

    // Seat share equal to vote share: where a proportional rule would lie.
    auto* equal = new QLineSeries;
    equal->setName(QStringLiteral("議席率＝得票率"));
    QPen equal_pen(QColor(0x99, 0x99, 0x99));
    equal_pen.setStyle(Qt::DashLine);
    equal_pen.setWidthF(1.5);
    equal->setPen(equal_pen);
    // Uses the rounded range, so the two points carry the line across the full width of the plot.
    equal->append(low_vote, low_vote);
    equal->append(high_vote, high_vote);
    chart->addSeries(equal);

    // One series collects the marked points of all slots, which gives them a single legend entry.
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
        line->setName(s < curves.slot_names.size() ? utf8(curves.slot_names[s]) : QString::number(s));
        QPen pen(slot_color(s));
        pen.setWidthF(2.5);
        line->setPen(pen);
        line->setPointsVisible(true);
        for (const SeatVotePoint& point : curves.curves[s]) {
            line->append(point.vote_share, point.seat_share);
            // Compared exactly: a curve with no point at swing 0 gets no mark, not the nearest
            // point.
            if (point.swing == 0)
                observed->append(point.vote_share, point.seat_share);
        }
        chart->addSeries(line);
    }
    // Added after the curves so that the squares are drawn over the lines.
    chart->addSeries(observed);

    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    // Attaches both axes to the series the chart holds at this moment; a series added later would
    // not follow them.
    add_axes(chart, x, y);
    x->setRange(low_vote, high_vote);
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(0);
    // Ticks count from the anchor 0, not from the left end: a range of 35 to 70 is wider than 30,
    // so it has ticks at 40, 50, 60 and 70.
    x->setTickInterval(high_vote - low_vote > 30 ? 10 : 5);
    x->setLabelFormat(QStringLiteral("%d"));
    style_axis(x, QStringLiteral("与党の得票率 (%)"));
    y->setRange(0, 100);
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    y->setTickInterval(10);
    y->setLabelFormat(QStringLiteral("%d"));
    style_axis(y, QStringLiteral("与党の議席率 (%)"));
    return chart;
}

QChart* make_simulation_chart(const SimulationTable& table)
{
    auto* chart = new QChart;
    style_chart(chart);
    chart->setTitle(with_run_lines(QStringLiteral("議席数の分布（5〜95パーセンタイル、中央値）"), table.run));
    // The categories: parties that win a seat in some draw, then the ruling bloc.
    std::vector<int> parties;
    std::vector<QString> names;
    for (const SimulationRow& row : table.rows) {
        // A p95 above 0 in one slot is enough to give the party a category in all slots. Negative
        // codes are kept out here, as the bloc's -1 is added separately.
        if (row.party >= 0 && row.p95 > 0.0 &&
            std::find(parties.begin(), parties.end(), row.party) == parties.end())
            parties.push_back(row.party);
    }
    std::sort(parties.begin(), parties.end());
    QStringList categories;
    for (const int party : parties) {
        for (const SimulationRow& row : table.rows) {
            if (row.party == party) {
                categories << utf8(row.party_name);
                break;
            }
        }
    }
    // Added after the sort, which would have put -1 first. parties and categories must stay in
    // step, since boxes are matched to captions by position.
    parties.push_back(-1);
    categories << QStringLiteral("与党計");

    // Starts at 1 so that the axis has some height even without rows.
    double highest = 1.0;
    for (size_t s = 0; s < table.slot_names.size(); ++s) {
        if (std::none_of(table.rows.begin(), table.rows.end(),
                         [s](const SimulationRow& row) { return row.slot == s; }))
            continue; // a slot left out of the chart
        auto* series = new QBoxPlotSeries;
        series->setName(utf8(table.slot_names[s]));
        series->setBrush(slot_color(s));
        QPen pen(slot_color(s).darker(160));
        pen.setWidthF(1.2);
        series->setPen(pen);
        for (const int party : parties) {
            // A box is added even when no row matches, because boxes take their category from
            // their position; leaving one out would move the following ones to the wrong party.
            auto* box = new QBoxSet;
            for (const SimulationRow& row : table.rows) {
                if (row.slot == s && row.party == party) {
                    box->setValue(QBoxSet::LowerExtreme, row.p5);
                    // The quartiles repeat the extremes, so the box itself spans the interval and
                    // the whiskers have no length: p5 210, median 225 and p95 240 draw a box from
                    // 210 to 240 with its line at 225.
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
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    auto* y = new QValueAxis;
    add_axes(chart, x, y);
    style_axis(x, QStringLiteral("政党"));
    y->setRange(0, highest * 1.05);
    // Must follow setRange, as it rounds the range set there: a highest value of 240 asks for 252,
    // which is then widened to a round number.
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

} // namespace

QChart* make_seat_vote_series_chart(const SeatVoteSeries& series, bool house)
{
    auto* chart = new QChart;
    style_chart(chart);
    chart->setTitle(with_run_lines(house ? QStringLiteral("議院全体のバイアスと応答性（選挙年別）")
                                         : QStringLiteral("選挙区議席のバイアスと応答性（選挙年別）"),
                                   series.run));
    // Chosen once and used for both the ranges and the lines, so the axes fit the measure that is
    // drawn.
    const auto bias_of = house ? &SeriesPoint::house_bias : &SeriesPoint::bias;
    const auto response_of = house ? &SeriesPoint::house_responsiveness : &SeriesPoint::responsiveness;
    int first_year = 9999, last_year = 0;
    double low_bias = 0.0, high_bias = 0.0, high_response = 1.0;
    for (const auto& points : series.by_slot) {
        for (const SeriesPoint& point : points) {
            // Years count even when they have no value, so gaps at either end still show on the
            // axis.
            first_year = std::min(first_year, point.year);
            last_year = std::max(last_year, point.year);
            if (const std::optional<double>& b = point.*bias_of) {
                low_bias = std::min(low_bias, *b);
                high_bias = std::max(high_bias, *b);
            }
            if (const std::optional<double>& r = point.*response_of)
                high_response = std::max(high_response, *r);
        }
    }
    // Without any points the axis runs from 1999 to 2001.
    if (first_year > last_year)
        first_year = last_year = 2000;

    std::vector<QLineSeries*> bias_lines, response_lines;
    for (size_t s = 0; s < series.by_slot.size(); ++s) {
        if (series.by_slot[s].empty())
            continue;
        const QString name = s < series.slot_names.size() ? utf8(series.slot_names[s]) : QString::number(s);
        QPen bias_pen(slot_color(s));
        bias_pen.setWidthF(2.5);
        add_measure_lines(chart, series.by_slot[s], bias_of, name + QStringLiteral(" バイアス"), bias_pen,
                          bias_lines);
        QPen response_pen(slot_color(s));
        response_pen.setWidthF(2.0);
        response_pen.setStyle(Qt::DashLine);
        add_measure_lines(chart, series.by_slot[s], response_of, name + QStringLiteral(" 応答性"),
                          response_pen, response_lines);
    }

    auto* x = new QValueAxis;
    x->setRange(first_year - 1, last_year + 1);
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(2000);
    x->setTickInterval(5);
    x->setLabelFormat(QStringLiteral("%d"));
    style_axis(x, QStringLiteral("選挙年"));
    auto* bias_axis = new QValueAxis;
    // Always includes 0 and reaches at least 5: a bias of -3.2 to 7.1 gives -5 to 10.
    bias_axis->setRange(std::floor(low_bias / 5.0) * 5.0, std::max(5.0, std::ceil(high_bias / 5.0) * 5.0));
    bias_axis->setTickType(QValueAxis::TicksDynamic);
    bias_axis->setTickAnchor(0);
    bias_axis->setTickInterval(5);
    bias_axis->setLabelFormat(QStringLiteral("%d"));
    style_axis(bias_axis, QStringLiteral("バイアス（実線、得票率50%での議席率−50、ポイント）"));
    auto* response_axis = new QValueAxis;
    response_axis->setRange(0, std::ceil(high_response));
    response_axis->setTickType(QValueAxis::TicksDynamic);
    response_axis->setTickAnchor(0);
    response_axis->setTickInterval(0.5);
    response_axis->setLabelFormat(QStringLiteral("%.1f"));
    style_axis(response_axis, QStringLiteral("応答性（破線、議席率の変化÷得票率の変化）"));
    // add_axes is not used here, as it would attach every series to the same vertical axis. The
    // axes must be in the chart before attachAxis is called on the lines.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(bias_axis, Qt::AlignLeft);
    chart->addAxis(response_axis, Qt::AlignRight);
    for (QLineSeries* line : bias_lines) {
        line->attachAxis(x);
        line->attachAxis(bias_axis);
    }
    for (QLineSeries* line : response_lines) {
        line->attachAxis(x);
        line->attachAxis(response_axis);
    }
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
