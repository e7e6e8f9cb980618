/*
 * Paints two charts of district seats with QPainter: a map with one square tile per seat, grouped
 * by prefecture, and a pendulum with one bar per seat for the government side's margin.
 * district_map_data and pendulum_data gather the seats of one slot and the title; the draw
 * functions paint that data into whatever rectangle they get, deriving their sizes from it; the
 * write functions repeat the drawing for each file name. Nothing is kept between calls: the map's
 * geometry is worked out anew from area and data, so district_map_seat_at finds the tiles
 * draw_district_map painted only when given the same two.
 */
#include "charts/district_charts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>

#include "charts/chart_files.h"
#include "charts/district_chart_files.h"
#include "charts/party_colors.h"
#include "charts/seat_chart.h"
#include "reports/seat_summary.h"

namespace quorix::charts {

namespace {

QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString points_text(double points)
{
    return QString::number(points, 'f', 2);
}

// The title's first line and the run's two lines under it; the height used.
double draw_title(QPainter& painter, const QRectF& area, const QString& title,
                  const std::vector<RecordField>& run, double unit, Qt::Alignment align)
{
    // Font sizes are cut to whole numbers: a unit of 10 gives 16 for the title and 10 for the
    // run's lines.
    const QFont title_font = chart_font(static_cast<int>(unit * 1.6), true);
    const QFont run_font = chart_font(static_cast<int>(unit * 1.05));
    double y = area.top();
    painter.setPen(Qt::black);
    painter.setFont(title_font);
    const double title_height = QFontMetricsF(title_font).height() * 1.25;
    painter.drawText(QRectF(area.left(), y, area.width(), title_height), align | Qt::AlignVCenter, title);
    y += title_height;
    painter.setFont(run_font);
    // Row heights come from the font's own metrics, not from `unit`, so the height returned
    // depends on the font and on the number of lines; callers place what follows by it.
    const double line_height = QFontMetricsF(run_font).height() * 1.2;
    for (const std::string& line : run_record_title_lines(run)) {
        painter.drawText(QRectF(area.left(), y, area.width(), line_height), align | Qt::AlignVCenter,
                         utf8(line));
        y += line_height;
    }
    return y - area.top();
}

// Black text on a light colour, white on a dark one.
QColor text_on(const QColor& fill)
{
    // lightness() is the mean of the largest and smallest colour component, 0 to 255: (200, 120,
    // 100) gives 150 and so black text.
    return fill.lightness() > 140 ? Qt::black : Qt::white;
}

// The parties of the seats with their counts, most seats first.
std::vector<std::pair<DistrictSeat, int>> parties_of(const std::vector<DistrictSeat>& seats)
{
    // Keyed by party code; the first seat met of a party stands for it and supplies its name.
    std::map<int32_t, std::pair<DistrictSeat, int>> by_code;
    for (const DistrictSeat& seat : seats) {
        // A new party starts at 0 and a known one is left as it is, so the increment below counts
        // the seat in both cases.
        auto [it, added] = by_code.try_emplace(seat.party_code, seat, 0);
        ++it->second.second;
    }
    std::vector<std::pair<DistrictSeat, int>> parties;
    for (const auto& [code, party] : by_code)
        parties.push_back(party);
    // The map hands the parties over in code order and the stable sort keeps that order among
    // equals: codes 3 and 7 with 10 seats each stay 3, then 7. Legend and colours therefore come
    // out the same on every drawing.
    std::stable_sort(parties.begin(), parties.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return parties;
}

// The colour of each party of the seats, by code: the parties in the
// legend's order (most seats first), so that where two would share a colour
// the larger keeps its own.
std::map<int32_t, QColor> colors_of(const std::vector<DistrictSeat>& seats)
{
    // `names` and `codes` run in parallel, so that colour i of party_colors can be put back under
    // the code of party i.
    std::vector<std::string> names;
    std::vector<int32_t> codes;
    for (const auto& [seat, count] : parties_of(seats)) {
        names.push_back(seat.party);
        codes.push_back(seat.party_code);
    }
    const std::vector<QColor> colors = party_colors(names);
    std::map<int32_t, QColor> by_code;
    for (size_t i = 0; i < codes.size(); ++i)
        by_code[codes[i]] = colors[i];
    return by_code;
}

// A legend of coloured squares with their party and seats, in rows across
// `width` from `top_left`; returns the height used.
double draw_party_legend(QPainter& painter, QPointF top_left, double width,
                         const std::vector<DistrictSeat>& seats, double unit)
{
    const QFont font = chart_font(static_cast<int>(unit * 1.15));
    painter.setFont(font);
    const double row = unit * 2.0, box = unit * 1.2, entry = unit * 9.5;
    // At least one entry a row, however narrow the area, since the divisions below need a divisor
    // above zero. With a unit of 10 an entry is 95 wide, so a width of 620 holds 6.
    const int per_row = std::max(1, static_cast<int>(width / entry));
    const std::map<int32_t, QColor> colors = colors_of(seats);
    int i = 0;
    // Colours and entries come from the same seats, so each code looked up with at() has its
    // colour.
    for (const auto& [seat, count] : parties_of(seats)) {
        const QPointF at(top_left.x() + (i % per_row) * entry, top_left.y() + (i / per_row) * row);
        painter.setPen(QPen(Qt::black, 0.5));
        painter.setBrush(colors.at(seat.party_code));
        painter.drawRect(QRectF(at.x(), at.y() + (row - box) / 2, box, box));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(at.x() + box * 1.4, at.y(), entry - box * 1.4, row),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1 %2").arg(utf8(seat.party)).arg(count));
        ++i;
    }
    // Rows rounded up: 7 parties at 6 a row give (7 + 5) / 6 = 2 rows, and no parties give 0, so
    // an empty legend takes no height.
    return row * ((i + per_row - 1) / per_row);
}

// --- The map

// Where the map's tiles lie in an area: its layout, the side of a tile and
// the map's top-left corner.
struct MapGeometry
{
    // The layout counts in tiles. A position times `tile`, plus `origin`, gives painter
    // coordinates.
    MapLayout layout;
    double tile = 0.0;
    QPointF origin;
};

MapGeometry map_geometry(const QRectF& area, const DistrictMapData& data)
{
    MapGeometry geometry;
    // The seats are those of one slot, as district_map_data leaves them, so the first one tells
    // the slot. Without seats the slot does not matter.
    const int slot = data.seats.empty() ? 0 : data.seats.front().slot;
    geometry.layout = district_map_layout(map_tiles(data.seats, slot));
    const double margin = std::min(area.width(), area.height()) * 0.02;
    const QRectF inner = area.adjusted(margin, margin, -margin, -margin);
    // An empty layout counts as one tile, which keeps the divisions below from dividing by zero.
    const double width = std::max(1, geometry.layout.width), height = std::max(1, geometry.layout.height);
    // The smaller ratio is taken so that tiles stay square and the whole map fits. A layout of 40
    // by 30 tiles in 800 by 900 gives min(20, 30) = 20; the map is then 600 high, and the origin
    // moves down by half of the 300 left over.
    geometry.tile = std::min(inner.width() / width, inner.height() / height);
    geometry.origin = QPointF(inner.left() + (inner.width() - geometry.tile * width) / 2,
                              inner.top() + (inner.height() - geometry.tile * height) / 2);
    return geometry;
}

// The rectangle of each seat's tile, in the order of data.seats.
std::vector<QRectF> tile_rects(const MapGeometry& geometry, const DistrictMapData& data)
{
    // Seats already placed in each prefecture. The nth seat of a prefecture in data.seats takes
    // the nth position of its block, so the order of the seats decides which tile is whose.
    std::array<int32_t, kPrefectures> taken{};
    std::vector<QRectF> rects;
    for (const DistrictSeat& seat : data.seats) {
        // Used as an index without a check: pref_index must lie in 0 to kPrefectures - 1.
        const size_t k = static_cast<size_t>(seat.pref_index);
        const TilePosition at = tile_position(geometry.layout.blocks[k], taken[k]++);
        rects.emplace_back(geometry.origin.x() + at.x * geometry.tile,
                           geometry.origin.y() + at.y * geometry.tile, geometry.tile, geometry.tile);
    }
    return rects;
}

// "東京都" → "東京": the suffix 都, 府 or 県 leaves room on a small block.
QString prefecture_label(const std::string& name)
{
    QString label = utf8(name);
    // Only names longer than two characters are cut, so at least two remain. 北海道 ends in none of
    // the three suffixes and stays whole.
    if (label.size() > 2 && (label.endsWith(QStringLiteral("県")) || label.endsWith(QStringLiteral("府")) ||
                             label.endsWith(QStringLiteral("都"))))
        label.chop(1);
    return label;
}

void draw_prefecture_names(QPainter& painter, const MapGeometry& geometry, const DistrictMapData& data)
{
    // The names come from the seats themselves, so a prefecture without seats has an empty entry
    // here; the loop below passes over blocks without tiles.
    std::array<QString, kPrefectures> names;
    for (const DistrictSeat& seat : data.seats)
        names[static_cast<size_t>(seat.pref_index)] = prefecture_label(seat.prefecture);
    painter.setFont(chart_font(std::max(8, static_cast<int>(geometry.tile * 0.56))));
    painter.setPen(QColor(0x30, 0x30, 0x30));
    const double t = geometry.tile;
    for (int k = 0; k < kPrefectures; ++k) {
        const PrefectureBlock& block = geometry.layout.blocks[static_cast<size_t>(k)];
        if (block.tiles == 0)
            continue;
        // One tile wider than the block, half a tile on each side, so that a name over a narrow
        // block has more room and is still centred on it.
        const QRectF rect(geometry.origin.x() + (block.x - 0.5) * t, geometry.origin.y() + block.label_y * t,
                          (block.width + 1) * t, t);
        painter.drawText(rect, Qt::AlignHCenter | Qt::AlignBottom, names[static_cast<size_t>(k)]);
    }
}

void draw_tiles(QPainter& painter, const MapGeometry& geometry, const DistrictMapData& data)
{
    // rects[i] belongs to data.seats[i]; both loops go through the seats in the same order.
    const std::vector<QRectF> rects = tile_rects(geometry, data);
    const double t = geometry.tile;
    const QFont number_font = chart_font(std::max(6, static_cast<int>(t * 0.42)));
    const std::map<int32_t, QColor> colors = colors_of(data.seats);
    for (size_t i = 0; i < data.seats.size(); ++i) {
        const DistrictSeat& seat = data.seats[i];
        // A twentieth of the tile is left free on each side, which separates neighbours of the
        // same colour: a tile of 20 is painted 18 wide.
        const QRectF rect = rects[i].adjusted(t * 0.05, t * 0.05, -t * 0.05, -t * 0.05);
        const QColor fill = colors.at(seat.party_code);
        // Needed for every seat, because the number of the seat before left its text pen set, and
        // that pen would draw a border round this tile.
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRect(rect);
        if (seat.flipped) {
            // Outlined inside the tile, so neighbours keep their colour.
            const double pen = t * 0.14;
            painter.setPen(QPen(Qt::black, pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            // A pen is centred on the line it follows, so the rectangle is drawn in by half the
            // pen's width. With a tile of 20 the pen is 2.8 and the inset 1.4, and the outline
            // ends at the edge of the coloured square.
            painter.drawRect(rect.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
        }
        painter.setFont(number_font);
        painter.setPen(text_on(fill));
        painter.drawText(rect, Qt::AlignCenter, QString::number(seat.district));
    }
}

// The legend's entry for the outline of a seat that changed hands.
double draw_flip_key(QPainter& painter, QPointF at, int flipped, double unit)
{
    // The same box, row and font proportions as in draw_party_legend, so this entry lines up with
    // the party entries above it. It is drawn with a count of 0 as well.
    const double box = unit * 1.2, row = unit * 2.0;
    painter.setPen(QPen(Qt::black, unit * 0.25));
    painter.setBrush(QColor(0xdd, 0xdd, 0xdd));
    painter.drawRect(QRectF(at.x(), at.y() + (row - box) / 2, box, box));
    painter.setPen(Qt::black);
    painter.setFont(chart_font(static_cast<int>(unit * 1.15)));
    painter.drawText(QRectF(at.x() + box * 1.4, at.y(), unit * 60, row), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("太枠: 実際の結果（スイングなし）から入れ替わった議席 %1").arg(flipped));
    return row;
}

// The seats that changed hands, by the party that took them, in the empty
// sea at the bottom right (flips.csv says from whom).
void draw_flip_list(QPainter& painter, const QRectF& area, const DistrictMapData& data, double unit)
{
    // Counted by party name, not by code; parties with equal gains are then listed in the order of
    // their names, since the sort below is stable.
    std::map<std::string, int> flips;
    for (const DistrictSeat& seat : data.seats) {
        if (seat.flipped)
            ++flips[seat.party];
    }
    if (flips.empty())
        return;
    std::vector<std::pair<int, QString>> lines;
    for (const auto& [party, count] : flips)
        lines.emplace_back(count, QStringLiteral("%1　+%2").arg(utf8(party)).arg(count));
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    const QFont font = chart_font(static_cast<int>(unit * 1.15));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const double row = QFontMetricsF(font).height() * 1.25;
    // At most 12 parties are listed, those with the largest gains.
    const size_t shown = std::min<size_t>(lines.size(), 12);
    // Placed from the bottom upwards: one heading row and `shown` party rows, with half a row free
    // below. For 12 parties the box starts 13.5 rows above the bottom and is 13 rows high.
    const QRectF box(area.left() + area.width() * 0.62,
                     area.bottom() - row * (static_cast<double>(shown) + 1.5), area.width() * 0.36,
                     row * (static_cast<double>(shown) + 1));
    painter.drawText(QRectF(box.left(), box.top(), box.width(), row), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("入れ替わった議席を得た政党"));
    for (size_t i = 0; i < shown; ++i)
        painter.drawText(
            QRectF(box.left() + unit, box.top() + row * static_cast<double>(i + 1), box.width(), row),
            Qt::AlignLeft | Qt::AlignVCenter, lines[i].second);
}

// --- The pendulum

struct PlotScale
{
    QRectF plot;
    double limit = 50.0; // points at the top and bottom of the plot
    // Zero lies at the middle of the plot and painter coordinates grow downwards, so positive
    // points are subtracted. With a limit of 50 and a plot 400 high, 25 points lie 100 above the
    // middle. Points beyond the limit are drawn at the edge instead of outside the plot.
    double y(double points) const
    {
        const double clipped = std::clamp(points, -limit, limit);
        return plot.center().y() - clipped / limit * plot.height() / 2;
    }
};

void draw_pendulum_grid(QPainter& painter, const PlotScale& scale, double unit)
{
    painter.setFont(chart_font(static_cast<int>(unit * 1.0)));
    // draw_pendulum passes a limit that is a multiple of 10, so steps of 10 meet zero and both
    // edges: a limit of 40 gives nine lines from -40 to 40.
    for (int p = -static_cast<int>(scale.limit); p <= static_cast<int>(scale.limit); p += 10) {
        const double y = scale.y(p);
        painter.setPen(QPen(p == 0 ? QColor(Qt::black) : QColor(0xcc, 0xcc, 0xcc), p == 0 ? 1.5 : 0.8));
        painter.drawLine(QPointF(scale.plot.left(), y), QPointF(scale.plot.right(), y));
        painter.setPen(Qt::black);
        // The labels take the 5 units left of the plot, inside the 6 that draw_pendulum keeps free
        // there.
        painter.drawText(QRectF(scale.plot.left() - unit * 5, y - unit, unit * 4.5, unit * 2),
                         Qt::AlignRight | Qt::AlignVCenter,
                         (p > 0 ? QStringLiteral("+") : QString()) + QString::number(p));
    }
}

QString government_names(const std::vector<DistrictSeat>& seats)
{
    // Keyed by code, so each party is named once however many seats it has, in code order.
    std::map<int32_t, QString> names;
    for (const DistrictSeat& seat : seats) {
        if (seat.government)
            names[seat.party_code] = utf8(seat.party);
    }
    QStringList list;
    for (const auto& [code, name] : names)
        list << name;
    return list.join(QStringLiteral("・"));
}

// The majority line's texts: the seats of each side and the swing each
// needs to reach it.
QStringList pendulum_notes(const PendulumData& data)
{
    const PendulumLine& line = data.line;
    // Everything that is not a government seat counts for the other side, so the two always add up
    // to line.seats.
    const int32_t opposition = line.seats - line.government_seats;
    QStringList notes;
    notes << QStringLiteral("政権（%1）%2議席・その他 %3議席／%4議席、過半数 %5")
                 .arg(government_names(data.ordered))
                 .arg(line.government_seats)
                 .arg(opposition)
                 .arg(line.seats)
                 .arg(line.majority);
    // The swings are optional: one without a value means that no uniform swing gets there, and the
    // note then says so instead of giving a number.
    if (line.government_seats >= line.majority)
        notes << (line.opposition_swing
                      ? QStringLiteral("政権は過半数を保つ：その他の側へ %1 ポイントの一律スイングで失う")
                            .arg(points_text(*line.opposition_swing))
                      : QStringLiteral("政権は過半数を保つ：どの一律スイングでも失わない"));
    else
        notes << (line.government_swing
                      ? QStringLiteral("政権は過半数に届かない：政権へ %1 ポイントの一律スイングで届く")
                            .arg(points_text(*line.government_swing))
                      : QStringLiteral("政権は過半数に届かない：どの一律スイングでも届かない"));
    // Not simply the opposite of the test above, since both sides can fall short: 5 seats each of
    // 10 with a majority of 6. When the other side is short and has no swing either, this third
    // note is left out, so callers must take the number of notes as it comes.
    if (opposition >= line.majority)
        notes << QStringLiteral("その他の側はすでに過半数（%1議席）").arg(opposition);
    else if (line.opposition_swing)
        notes << QStringLiteral("その他の側が過半数に届くには：その他の側へ %1 ポイント")
                     .arg(points_text(*line.opposition_swing));
    return notes;
}

void draw_pendulum_bars(QPainter& painter, const PlotScale& scale, const PendulumData& data, double unit)
{
    // Counts as one bar when there are no seats, so that the division below stays defined.
    const double n = std::max<double>(1.0, static_cast<double>(data.ordered.size()));
    const double bar = scale.plot.width() / n;
    const std::map<int32_t, QColor> colors = colors_of(data.ordered);
    painter.setPen(Qt::NoPen);
    for (size_t i = 0; i < data.ordered.size(); ++i) {
        const DistrictSeat& seat = data.ordered[i];
        const double x = scale.plot.left() + bar * static_cast<double>(i);
        // Each bar reaches from the zero line to the margin: a margin of 12 gives a bar standing
        // from 0 up to 12, one of -7 a bar hanging from 0 down to -7.
        const double top = scale.y(std::max(seat.government_margin, 0.0));
        const double bottom = scale.y(std::min(seat.government_margin, 0.0));
        painter.setBrush(colors.at(seat.party_code));
        // At least 1 high, so that a seat with a margin of zero still shows its party's colour.
        painter.drawRect(QRectF(x + bar * 0.08, top, bar * 0.84, std::max(bottom - top, 1.0)));
    }
    // The majority line: the seats to its left give the government its majority.
    const double x = scale.plot.left() + bar * data.line.majority;
    // Drawn after the bars so that they do not cover it. It falls on the boundary between two
    // bars: with a majority of 151, between the 151st and the 152nd.
    painter.setPen(QPen(QColor(0xc0, 0x00, 0x00), unit * 0.2, Qt::DashLine));
    painter.drawLine(QPointF(x, scale.plot.top()), QPointF(x, scale.plot.bottom()));
    painter.setFont(chart_font(static_cast<int>(unit * 1.15), true));
    painter.setPen(QColor(0xc0, 0x00, 0x00));
    painter.drawText(QRectF(x + unit * 0.5, scale.plot.top(), unit * 20, unit * 2),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("過半数 %1議席").arg(data.line.majority));
}

} // namespace

DistrictMapData district_map_data(const DistrictsTable& table, int slot, const std::vector<RecordField>& run)
{
    DistrictMapData data;
    data.run = run;
    // Keeps the table's order, which decides the tiles within each prefecture. A slot without
    // seats gives an empty map and a title without a slot name, which the drawing accepts.
    for (const DistrictSeat& seat : table.seats) {
        if (seat.slot == slot)
            data.seats.push_back(seat);
    }
    const int year = table.year;
    const QString slot_name = data.seats.empty() ? QString() : utf8(data.seats.front().slot_name);
    data.title =
        QStringLiteral("選挙区地図　%1　%2").arg(utf8(election_type_name(table.type, year)), slot_name);
    return data;
}

void draw_district_map(QPainter& painter, const QRectF& area, const DistrictMapData& data)
{
    // Pens, brushes and fonts are changed throughout; the save and the restore at the end give the
    // caller its painter back as it was.
    painter.save();
    const MapGeometry geometry = map_geometry(area, data);
    // The measure of all text and legend sizes: a seventieth of the shorter side, but at least 8.
    // An area of 1400 by 1050 gives 15; one of 400 by 400 gives 8 and not 5.7.
    const double unit = std::max(8.0, std::min(area.width(), area.height()) / 70.0);
    // The same 2 % as in map_geometry, so the title, the legend and the flip list keep to the
    // rectangle the tiles are fitted into.
    const double margin = std::min(area.width(), area.height()) * 0.02;
    const QRectF inner = area.adjusted(margin, margin, -margin, -margin);
    // The title and the legend in the empty sea at the top left.
    const QRectF corner(inner.left(), inner.top(), inner.width() * 0.62, inner.height() * 0.3);
    // The title, the party legend and the outline's entry are stacked by the heights returned, so
    // a longer legend pushes down what follows. The tiles do not depend on `y`: the map is fitted
    // to the whole area, not to the space below the title.
    double y = corner.top() + draw_title(painter, corner, data.title, data.run, unit, Qt::AlignLeft);
    y += unit * 0.6;
    y += draw_party_legend(painter, QPointF(corner.left(), y), corner.width(), data.seats, unit);
    const int flipped = static_cast<int>(
        std::count_if(data.seats.begin(), data.seats.end(), [](const auto& s) { return s.flipped; }));
    draw_flip_key(painter, QPointF(corner.left(), y), flipped, unit);
    draw_prefecture_names(painter, geometry, data);
    draw_tiles(painter, geometry, data);
    draw_flip_list(painter, inner, data, unit);
    painter.restore();
}

int district_map_seat_at(const QRectF& area, const DistrictMapData& data, QPointF point)
{
    // These are the full tiles without the inset draw_tiles leaves, so a point in the thin gap
    // between two squares still finds a seat. A point on a shared edge goes to the seat that comes
    // first in data.seats, whose index is returned.
    const std::vector<QRectF> rects = tile_rects(map_geometry(area, data), data);
    for (size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(point))
            return static_cast<int>(i);
    }
    return -1;
}

PendulumData pendulum_data(const std::vector<DistrictSeat>& seats, int slot,
                           const std::vector<RecordField>& run)
{
    PendulumData data;
    data.run = run;
    // Ordered first, because the majority line is worked out from the ordered seats and the bars
    // are drawn in this same order.
    data.ordered = pendulum_order(seats, slot);
    const std::string slot_name = data.ordered.empty() ? std::string() : data.ordered.front().slot_name;
    data.line = pendulum_line(data.ordered, slot, slot_name);
    std::string election;
    // Without an "election" field in the record the name stays empty; should there be several, the
    // last one counts.
    for (const RecordField& field : run) {
        if (field.first == "election")
            election = field.second;
    }
    data.title = QStringLiteral("振り子（政権側の得票差順）　%1　%2").arg(utf8(election), utf8(slot_name));
    return data;
}

void draw_pendulum(QPainter& painter, const QRectF& area, const PendulumData& data)
{
    painter.save();
    const double unit = std::max(8.0, std::min(area.width(), area.height()) / 70.0);
    const double margin = std::min(area.width(), area.height()) * 0.03;
    const QRectF inner = area.adjusted(margin, margin, -margin, -margin);
    // The page is filled from both ends: title and notes from the top, by the height they take,
    // and the legend from the bottom. The plot gets what remains between them.
    double y = inner.top() + draw_title(painter, inner, data.title, data.run, unit, Qt::AlignHCenter);
    painter.setFont(chart_font(static_cast<int>(unit * 1.2)));
    const QStringList notes = pendulum_notes(data);
    const double note_row = unit * 2.0;
    for (const QString& note : notes) {
        painter.setPen(Qt::black);
        painter.drawText(QRectF(inner.left(), y, inner.width(), note_row),
                         Qt::AlignHCenter | Qt::AlignVCenter, note);
        y += note_row;
    }
    const double legend_height = unit * 4.5;
    PlotScale scale;
    // Six units on the left hold the percentages and the turned axis title. The three units
    // between plot and legend hold the caption, which starts 0.3 below the plot and is 2 high.
    scale.plot = QRectF(inner.left() + unit * 6, y + unit, inner.width() - unit * 6,
                        inner.bottom() - legend_height - unit * 3 - (y + unit));
    // Starting at 10 keeps the limit above zero, which PlotScale::y divides by, even with no seats
    // or with margins of zero.
    double largest = 10.0;
    for (const DistrictSeat& seat : data.ordered)
        largest = std::max(largest, std::abs(seat.government_margin));
    // Rounded up to the next ten so that the grid ends on a line, and held at 60 so that a few
    // very large margins do not flatten the rest: 23.4 gives 30, while 72 gives 60 and its bar is
    // cut at the edge.
    scale.limit = std::min(60.0, std::ceil(largest / 10.0) * 10.0);
    draw_pendulum_grid(painter, scale, unit);
    draw_pendulum_bars(painter, scale, data, unit);
    painter.setFont(chart_font(static_cast<int>(unit * 1.1)));
    painter.setPen(Qt::black);
    painter.drawText(
        QRectF(scale.plot.left(), scale.plot.bottom() + unit * 0.3, scale.plot.width(), unit * 2),
        Qt::AlignHCenter | Qt::AlignVCenter,
        QStringLiteral("← "
                       "政権側の安全な議席　　議席（政権側の得票差順、%"
                       "1ポイントを超える差は端で切る）　　その他の側の安全な議席 →")
            .arg(scale.limit));
    // A save of its own, so that the move and the turn below end before the legend is drawn in
    // page coordinates.
    painter.save();
    painter.translate(inner.left() + unit * 0.8, scale.plot.center().y());
    painter.rotate(-90);
    // After the turn by -90 degrees x runs up the page, so the text's width is the plot's height,
    // centred on the plot's middle.
    painter.drawText(QRectF(-scale.plot.height() / 2, -unit, scale.plot.height(), unit * 2), Qt::AlignCenter,
                     QStringLiteral("政権側の得票差（ポイント）"));
    painter.restore();
    draw_party_legend(painter, QPointF(scale.plot.left(), inner.bottom() - legend_height), scale.plot.width(),
                      data.ordered, unit);
    painter.restore();
}

bool write_district_map(const DistrictMapData& data, const std::string& file,
                        std::vector<std::string>& written, std::string& error)
{
    // Needed before any drawing, since measuring and painting text calls for a running Qt
    // application; it does nothing when the caller already has one.
    DrawingApplication app;
    for (const std::string& name : chart_file_names(file)) {
        QString message;
        if (!save_painting(
                QString::fromStdString(name), kDistrictChartSize, data.title,
                [&](QPainter& painter, const QRectF& area) { draw_district_map(painter, area, data); },
                message)) {
            error = message.toStdString();
            return false;
        }
        written.push_back(name);
    }
    return true;
}

bool write_pendulum(const PendulumData& data, const std::string& file, std::vector<std::string>& written,
                    std::string& error)
{
    DrawingApplication app;
    // Stops at the first name that fails; files saved before it stay in place and in `written`, so
    // on false the list may hold one name.
    for (const std::string& name : chart_file_names(file)) {
        QString message;
        if (!save_painting(
                QString::fromStdString(name), kDistrictChartSize, data.title,
                [&](QPainter& painter, const QRectF& area) { draw_pendulum(painter, area, data); },
                message)) {
            error = message.toStdString();
            return false;
        }
        written.push_back(name);
    }
    return true;
}

bool write_district_map_chart(const DistrictsTable& table, int slot, const std::vector<RecordField>& run,
                              const std::string& file, std::vector<std::string>& written, std::string& error)
{
    // Created before the data and kept until the files are written; the DrawingApplication inside
    // write_district_map then finds this one and creates none.
    DrawingApplication app;
    return write_district_map(district_map_data(table, slot, run), file, written, error);
}

bool write_pendulum_chart(const std::vector<DistrictSeat>& seats, int slot,
                          const std::vector<RecordField>& run, const std::string& file,
                          std::vector<std::string>& written, std::string& error)
{
    // As for the map, this application spans both steps, and the one in write_pendulum stays
    // empty.
    DrawingApplication app;
    return write_pendulum(pendulum_data(seats, slot, run), file, written, error);
}

} // namespace quorix::charts
