#include "charts/scenario_charts.h"

#include <QApplication>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBoxPlotSeries>
#include <QtCharts/QBoxSet>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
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

    // Seat share equal to vote share: where a proportional rule would lie.
    auto* equal = new QLineSeries;
    equal->setName(QStringLiteral("議席率＝得票率"));
    QPen equal_pen(QColor(0x99, 0x99, 0x99));
    equal_pen.setStyle(Qt::DashLine);
    equal_pen.setWidthF(1.5);
    equal->setPen(equal_pen);
    equal->append(low_vote, low_vote);
    equal->append(high_vote, high_vote);
    chart->addSeries(equal);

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
            if (point.swing == 0)
                observed->append(point.vote_share, point.seat_share);
        }
        chart->addSeries(line);
    }
    chart->addSeries(observed);

    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    add_axes(chart, x, y);
    x->setRange(low_vote, high_vote);
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(0);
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
    parties.push_back(-1);
    categories << QStringLiteral("与党計");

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
    return write_chart(make_simulation_chart(table), file, written, error);
}

} // namespace quorix::charts
