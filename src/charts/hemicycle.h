// The parliament chart of a House: one dot per seat in rows of a half circle,
// coloured by party, with the majority marked. Drawn with QPainter, so the
// same picture goes to the screen, to PNG and to SVG.
//
// Order of the seats: the ruling parties first, from the left, then the
// others, each group in the order the parties are given (party codes 0..10,
// then the lists without a code). The seats are taken in order of their angle
// from the left end of the half circle, so the ruling bloc fills a wedge from
// the left and the vertical line through the centre, which halves the seats,
// marks the majority: the ruling bloc holds one when its wedge crosses it.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>

#include <vector>

class QPainter;

namespace quorix::charts {

struct HemicycleParty
{
    QString name;
    QColor color;
    int seats = 0;
    bool ruling = false;
};

struct HemicycleData
{
    QString title;
    QString subtitle; // under the title, smaller: the run the seats come from
    std::vector<HemicycleParty> parties;
    int majority = 0;    // seats of a majority, shown with the centre line
    QString centre_text; // under the centre of the half circle ("与党 215 / 465")
};

// Rows of a half circle of `seats` seats: as many rows as keep the dots of
// the inner and outer rows about as far apart as the rows are.
int hemicycle_rows(int seats);

// The centres of `seats` seats in a half circle of radius 1 around (0, 0)
// (y up), in the order they are coloured: by angle from the left end, inner
// rows first at equal angles.
std::vector<QPointF> hemicycle_seats(int seats);

// Gives each party of the chart its colour by its name (a short name, as
// charts/party_colors.h knows them), no two parties the same.
void color_by_party(HemicycleData& data);

// The parties in the order they are drawn (see above).
std::vector<HemicycleParty> hemicycle_order(const std::vector<HemicycleParty>& parties);

// Draws the chart, its title and a legend into `area`.
void draw_hemicycle(QPainter& painter, const QRectF& area, const HemicycleData& data);

// Writes the chart to a PNG or SVG file (by the ending of `path`) of
// `size`; false with `error` set on failure.
bool save_hemicycle(const HemicycleData& data, const QString& path, QSize size, QString& error);

// The chart on screen.
class HemicycleView : public QWidget
{
    Q_OBJECT

public:
    explicit HemicycleView(QWidget* parent = nullptr);
    void set_data(const HemicycleData& data);
    const HemicycleData& data() const { return data_; }
    QSize sizeHint() const override { return QSize(640, 420); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HemicycleData data_;
};

} // namespace quorix::charts
