// The district map and the pendulum as drawn: each seat's tile in its
// winner's colour where the hit test finds it, a flipped seat outlined in
// black, every tile inside the picture, and the pendulum's data in order.
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <vector>

#include "app/qt/quorix_app.h"
#include "charts/district_charts.h"
#include "charts/party_colors.h"
#include "charts/seat_chart.h"
#include "gui_support.h"

using namespace quorix;
using namespace quorix::charts;

namespace {

DistrictSeat seat_of(int pref, int district, int party, bool flipped, double government_margin = 0.0)
{
    DistrictSeat seat;
    seat.pref_index = pref;
    seat.prefecture = "北海道";
    seat.district = district;
    seat.party_code = party;
    // Parties the colour table knows, each with a colour of its own.
    const char* const names[] = {"自民", "公明", "立憲", "国民", "維新", "共産"};
    seat.party = party >= 0 && party < 6 ? names[party] : "党" + std::to_string(party);
    seat.flipped = flipped;
    seat.government_margin = government_margin;
    seat.government = government_margin > 0;
    seat.slot_name = "0:単純集計";
    return seat;
}

// The bounding box of each seat's tile, found by the hit test on a grid of
// points two pixels apart.
std::vector<QRect> tile_boxes(const QRectF& area, const DistrictMapData& data)
{
    std::vector<QRect> boxes(data.seats.size());
    for (int y = 0; y < static_cast<int>(area.height()); y += 2) {
        for (int x = 0; x < static_cast<int>(area.width()); x += 2) {
            const int i = district_map_seat_at(area, data, QPointF(x, y));
            if (i >= 0)
                boxes[static_cast<size_t>(i)] |= QRect(x, y, 1, 1);
        }
    }
    return boxes;
}

QColor pixel_at(const QImage& image, const QRect& box, double fx, double fy)
{
    return image.pixelColor(box.left() + static_cast<int>(box.width() * fx),
                            box.top() + static_cast<int>(box.height() * fy));
}

} // namespace

class TestDistrictCharts : public QObject
{
    Q_OBJECT

private slots:
    void tilesTakeTheWinnersColourAndFlipsAreOutlined()
    {
        DistrictMapData data;
        data.title = QStringLiteral("選挙区地図");
        data.seats = {seat_of(0, 1, 0, false), seat_of(0, 2, 2, true), seat_of(46, 1, 5, false)};
        data.seats[2].prefecture = "沖縄県";
        QImage image(kDistrictChartSize, QImage::Format_ARGB32);
        image.fill(Qt::white);
        const QRectF area(QPointF(0, 0), QSizeF(kDistrictChartSize));
        {
            QPainter painter(&image);
            draw_district_map(painter, area, data);
        }
        const std::vector<QRect> boxes = tile_boxes(area, data);
        for (size_t i = 0; i < data.seats.size(); ++i) {
            const QRect& box = boxes[i];
            QVERIFY2(!box.isEmpty(), "every seat has a tile");
            QVERIFY(area.contains(box));
            // Away from the outline and the district's number.
            QCOMPARE(pixel_at(image, box, 0.3, 0.25), *known_party_color(data.seats[i].party));
            const QColor edge = pixel_at(image, box, 0.12, 0.5);
            if (data.seats[i].flipped)
                QCOMPARE(edge, QColor(Qt::black));
            else
                QCOMPARE(edge, *known_party_color(data.seats[i].party));
        }
        // 北海道's two tiles side by side at the top right, 沖縄's bottom left.
        QCOMPARE(boxes[0].top(), boxes[1].top());
        QVERIFY(boxes[0].right() < boxes[1].left());
        QVERIFY(boxes[2].left() < boxes[0].left());
        QVERIFY(boxes[2].top() > boxes[0].bottom());
        QCOMPARE(district_map_seat_at(area, data, QPointF(1, 1)), -1);
    }

    void pendulumOrdersTheSlotsSeatsAndFindsTheMajorityLine()
    {
        std::vector<DistrictSeat> seats = {seat_of(0, 1, 2, false, -8), seat_of(0, 2, 0, false, 12),
                                           seat_of(0, 3, 0, false, 3)};
        seats.push_back(seat_of(0, 4, 0, false, 40));
        seats.back().slot = 1; // another slot's seat is left out
        const PendulumData data = pendulum_data(seats, 0, {{"election", "2024年小選挙区直接"}});
        QCOMPARE(data.ordered.size(), size_t{3});
        QCOMPARE(data.ordered[0].district, 2);
        QCOMPARE(data.ordered[2].district, 1);
        QCOMPARE(data.line.majority, 2);
        QCOMPARE(data.line.government_seats, 2);
        QVERIFY(data.line.opposition_swing);
        QCOMPARE(*data.line.opposition_swing, 1.5);
        QVERIFY(data.title.contains(QStringLiteral("2024年小選挙区直接")));
        QImage image(kDistrictChartSize, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        draw_pendulum(painter, QRectF(QPointF(0, 0), QSizeF(kDistrictChartSize)), data);
        QVERIFY(painter.end());
    }
};

QUORIX_GUI_TEST_MAIN(TestDistrictCharts)
#include "test_district_charts.moc"
