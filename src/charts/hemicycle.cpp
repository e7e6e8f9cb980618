#include "charts/hemicycle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "charts/party_colors.h"
#include "charts/seat_chart.h"

namespace quorix::charts {

namespace {

// The inner row's radius, as a part of the outer one: the space inside holds
// the ruling bloc's total.
constexpr double kInnerRadius = 0.4;

} // namespace

int hemicycle_rows(int seats)
{
    // Zero and negative counts end here too, so the root below has a positive argument and the
    // clamp a valid range.
    if (seats <= 1)
        return 1;
    // With n rows from kInnerRadius to 1, the rows are (1 - r0) / (n - 1)
    // apart and the seats of a row pi * mean radius * n / seats apart; equal
    // spacing gives n (n - 1) = (1 - r0) seats / (pi (1 + r0) / 2).
    const double product = (1.0 - kInnerRadius) * seats / (std::numbers::pi * (1.0 + kInnerRadius) / 2.0);
    // The positive root of n (n - 1) = product, rounded. For 465 seats the product is about 126.9
    // and the root 11.8, giving 12 rows; for 10 seats it is 2.2, giving 2.
    const int rows = static_cast<int>(std::lround((1.0 + std::sqrt(1.0 + 4.0 * product)) / 2.0));
    return std::clamp(rows, 1, seats);
}

std::vector<QPointF> hemicycle_seats(int seats)
{
    if (seats <= 0)
        return {};
    const int rows = hemicycle_rows(seats);
    // A single row keeps radius 1; the loop skips it, as rows - 1 would be a zero divisor.
    std::vector<double> radii(static_cast<size_t>(rows), 1.0);
    for (int row = 0; row < rows && rows > 1; ++row)
        radii[static_cast<size_t>(row)] = kInnerRadius + (1.0 - kInnerRadius) * row / (rows - 1);
    // Seats per row in proportion to the row's length, the remainders by
    // largest remainder (outer rows first on equal remainders).
    double sum = 0.0;
    for (const double radius : radii)
        sum += radius;
    std::vector<int> counts(radii.size());
    std::vector<std::pair<double, int>> remainders;
    int given = 0;
    for (int row = 0; row < rows; ++row) {
        // With 10 seats the radii are 0.4 and 1, so the exact shares are 2.86 and 7.14. The floors
        // give 2 and 7, and the seat left over goes to the inner row with the larger remainder: 3
        // and 7.
        const double exact = seats * radii[static_cast<size_t>(row)] / sum;
        counts[static_cast<size_t>(row)] = static_cast<int>(std::floor(exact));
        given += counts[static_cast<size_t>(row)];
        remainders.emplace_back(exact - std::floor(exact), row);
    }
    std::stable_sort(remainders.begin(), remainders.end(), [](const auto& a, const auto& b) {
        return a.first > b.first || (a.first == b.first && a.second > b.second);
    });
    // Rounding down leaves seats over, and they are dealt out one at a time until the counts add
    // up to `seats`, so one point comes out per seat.
    for (size_t i = 0; given < seats; ++i, ++given)
        ++counts[static_cast<size_t>(remainders[i % remainders.size()].second)];

    struct Seat
    {
        double angle;
        double radius;
    };
    std::vector<Seat> placed;
    placed.reserve(static_cast<size_t>(seats));
    for (int row = 0; row < rows; ++row) {
        const int n = counts[static_cast<size_t>(row)];
        const double radius = radii[static_cast<size_t>(row)];
        // Angles run from pi (left) to 0 (right), with a seat at both ends of the row. A row of
        // one seat has no step to divide by, so it sits at the top.
        for (int j = 0; j < n; ++j)
            placed.push_back(
                Seat{n == 1 ? std::numbers::pi / 2 : std::numbers::pi * (1.0 - double(j) / (n - 1)), radius});
    }
    // Sorting across the rows by angle is what makes consecutive seats a wedge instead of a
    // stretch of one row. The tolerance treats angles that differ only by rounding as equal, inner
    // row first: 10 seats start with (-0.4, 0), then (-1, 0).
    std::stable_sort(placed.begin(), placed.end(), [](const Seat& a, const Seat& b) {
        return a.angle > b.angle + 1e-12 || (std::abs(a.angle - b.angle) <= 1e-12 && a.radius < b.radius);
    });
    std::vector<QPointF> points;
    points.reserve(placed.size());
    for (const Seat& seat : placed)
        points.emplace_back(seat.radius * std::cos(seat.angle), seat.radius * std::sin(seat.angle));
    return points;
}

void color_by_party(HemicycleData& data)
{
    std::vector<std::string> names;
    for (const HemicycleParty& party : data.parties)
        names.push_back(party.name.toStdString());
    const std::vector<QColor> colors = party_colors(names);
    for (size_t i = 0; i < data.parties.size(); ++i)
        data.parties[i].color = colors[i];
}

// Within each group the given order stays. Parties without seats drop out, and so get no legend
// entry either.
std::vector<HemicycleParty> hemicycle_order(const std::vector<HemicycleParty>& parties)
{
    std::vector<HemicycleParty> ordered;
    for (const bool ruling : {true, false}) {
        for (const HemicycleParty& party : parties) {
            if (party.ruling == ruling && party.seats > 0)
                ordered.push_back(party);
        }
    }
    return ordered;
}

namespace {

// A legend entry's text: the party and its seats.
QString legend_text(const HemicycleParty& party)
{
    return QStringLiteral("%1 %2").arg(party.name).arg(party.seats);
}

// One line of the legend: its parties, each with the width its entry takes.
using LegendLine = std::vector<std::pair<const HemicycleParty*, double>>;

// The legend's entries, in the order drawn, on as many lines of `width` as
// they take (one line at least).
std::vector<LegendLine> legend_lines(const std::vector<HemicycleParty>& ordered, const QFontMetricsF& metrics,
                                     double box, double width)
{
    std::vector<LegendLine> lines(1);
    double x = 0.0;
    for (const HemicycleParty& party : ordered) {
        const double entry = box * 1.4 + metrics.horizontalAdvance(legend_text(party)) + box * 1.5;
        if (x > 0 && x + entry > width) {
            lines.emplace_back();
            x = 0.0;
        }
        lines.back().emplace_back(&party, entry);
        x += entry;
    }
    return lines;
}

// Draws the legend's lines, each centred, from `top` down, `line` apart:
// a square of the party's colour and its text.
void draw_legend(QPainter& painter, const QRectF& area, const std::vector<LegendLine>& lines, double top,
                 double line, double box)
{
    double y = top;
    for (const LegendLine& entries : lines) {
        double width = 0.0;
        for (const auto& entry : entries)
            width += entry.second;
        double x = area.left() + (area.width() - width) / 2.0;
        for (const auto& [party, entry_width] : entries) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(party->color);
            painter.drawRect(QRectF(x, y + (line - box) / 2.0, box, box));
            painter.setPen(Qt::black);
            painter.drawText(QRectF(x + box * 1.4, y, entry_width, line), Qt::AlignLeft | Qt::AlignVCenter,
                             legend_text(*party));
            x += entry_width;
        }
        y += line;
    }
}

// Where the half circle goes: its centre (the middle of its base), its
// radius, the gap between its rows and the radius of a seat's dot, all in
// the area's units.
struct HalfCircle
{
    QPointF centre;
    double radius = 0.0;
    double gap = 0.0;
    double dot = 0.0;
};

// The half circle of `total` seats as large as `space` allows.
HalfCircle place_half_circle(const QRectF& space, int total)
{
    HalfCircle circle;
    circle.radius = std::max(1.0, std::min(space.width() * 0.46, space.height() * 0.92));
    circle.centre = QPointF(space.center().x(), space.bottom());
    const int rows = hemicycle_rows(total);
    circle.gap = rows > 1 ? (1.0 - kInnerRadius) / (rows - 1) : 0.5;
    // Seats of a row are about pi * mean radius * rows / seats apart.
    const double along = std::numbers::pi * (1.0 + kInnerRadius) / 2.0 * rows / std::max(1, total);
    circle.dot = circle.radius * std::min(circle.gap, along) * 0.42;
    return circle;
}

// One dot a seat, the parties in the order drawn.
void draw_seats(QPainter& painter, const HalfCircle& circle, const std::vector<HemicycleParty>& ordered,
                int total)
{
    const std::vector<QPointF> seats = hemicycle_seats(total);
    size_t seat = 0;
    painter.setPen(Qt::NoPen);
    for (const HemicycleParty& party : ordered) {
        painter.setBrush(party.color);
        for (int i = 0; i < party.seats && seat < seats.size(); ++i, ++seat) {
            const QPointF at(circle.centre.x() + seats[seat].x() * circle.radius,
                             circle.centre.y() - seats[seat].y() * circle.radius);
            painter.drawEllipse(at, circle.dot, circle.dot);
        }
    }
}

// The majority: the centre line halves the seats; its count above it.
void draw_majority(QPainter& painter, const HalfCircle& circle, int majority, double unit, double line)
{
    const QPointF& centre = circle.centre;
    const double radius = circle.radius;
    QPen pen(QColor(0x20, 0x20, 0x20));
    pen.setStyle(Qt::DashLine);
    pen.setWidthF(std::max(1.0, unit / 6.0));
    painter.setPen(pen);
    painter.drawLine(QPointF(centre.x(), centre.y() - radius * (kInnerRadius - circle.gap)),
                     QPointF(centre.x(), centre.y() - radius - circle.dot * 2.0));
    painter.setPen(Qt::black);
    painter.drawText(
        QRectF(centre.x() - radius, centre.y() - radius - circle.dot * 2.0 - line, radius * 2.0, line),
        Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("過半数 %1").arg(majority));
}

// The text in the space inside the inner row.
void draw_centre_text(QPainter& painter, const HalfCircle& circle, const QString& text, const QFont& font)
{
    painter.setFont(font);
    painter.setPen(Qt::black);
    const double inner = circle.radius * (kInnerRadius - circle.gap);
    painter.drawText(
        QRectF(circle.centre.x() - inner, circle.centre.y() - inner * 0.7, inner * 2.0, inner * 0.7),
        Qt::AlignCenter, text);
}

} // namespace

void draw_hemicycle(QPainter& painter, const QRectF& area, const HemicycleData& data)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(area, Qt::white);

    // Every size in proportion to the area's smaller side.
    const double unit = std::max(8.0, std::min(area.width(), area.height()) / 40.0);
    const QFont title_font = chart_font(static_cast<int>(unit * 1.5), true);
    const QFont text_font = chart_font(static_cast<int>(unit * 1.1));

    painter.setPen(Qt::black);
    painter.setFont(title_font);
    double title_height = QFontMetricsF(title_font).height() * 1.6;
    painter.drawText(QRectF(area.left(), area.top(), area.width(), title_height), Qt::AlignCenter,
                     data.title);
    if (!data.subtitle.isEmpty()) {
        const QFont subtitle_font = chart_font(static_cast<int>(unit * 0.95));
        const double height = QFontMetricsF(subtitle_font).height() * 1.3;
        painter.setFont(subtitle_font);
        painter.drawText(QRectF(area.left(), area.top() + title_height - height * 0.2, area.width(), height),
                         Qt::AlignCenter, data.subtitle);
        title_height += height;
    }

    // The legend at the bottom: one entry per party with seats.
    const std::vector<HemicycleParty> ordered = hemicycle_order(data.parties);
    const QFontMetricsF metrics(text_font);
    const double line = metrics.height() * 1.4;
    const double box = metrics.height() * 0.8;
    const std::vector<LegendLine> lines = legend_lines(ordered, metrics, box, area.width() * 0.94);
    const double legend_height = line * static_cast<double>(lines.size()) + line * 0.5;
    painter.setFont(text_font);
    draw_legend(painter, area, lines, area.bottom() - legend_height + line * 0.25, line, box);

    // The half circle in the space between title and legend.
    int total = 0;
    for (const HemicycleParty& party : ordered)
        total += party.seats;
    const QRectF space(area.left(), area.top() + title_height + line, area.width(),
                       area.height() - title_height - legend_height - line * 1.5);
    const HalfCircle circle = place_half_circle(space, total);
    draw_seats(painter, circle, ordered, total);
    if (data.majority > 0)
        draw_majority(painter, circle, data.majority, unit, line);
    if (!data.centre_text.isEmpty())
        draw_centre_text(painter, circle, data.centre_text, chart_font(static_cast<int>(unit * 1.6), true));
    painter.restore();
}

bool save_hemicycle(const HemicycleData& data, const QString& path, QSize size, QString& error)
{
    return save_painting(
        path, size, data.title,
        [&](QPainter& painter, const QRectF& area) { draw_hemicycle(painter, area, data); }, error);
}

HemicycleView::HemicycleView(QWidget* parent) : QWidget(parent)
{
    // At a height of 320 the drawing's unit is 320 / 40 = 8, just its floor, so the text never
    // outgrows its share of the height.
    setMinimumSize(480, 320);
}

void HemicycleView::set_data(const HemicycleData& data)
{
    data_ = data;
    // Only schedules a repaint; the drawing itself happens in paintEvent, from the copy in data_.
    update();
}

void HemicycleView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The layout is worked out anew from the widget's current size at each paint, so resizing
    // needs no code of its own.
    draw_hemicycle(painter, QRectF(rect()), data_);
}

} // namespace quorix::charts
