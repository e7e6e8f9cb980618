// Districts at a glance, drawn with QPainter (the same picture on screen,
// in PNG and in SVG): the district map, every seat a tile in its winner's
// colour with the seats that changed hands outlined, laid out like Japan
// (reports/district_map.h); and the pendulum, the seats ordered by the
// government's margin with the majority line.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <string>
#include <vector>

#include "reports/district_map.h"
#include "reports/district_results.h"
#include "reports/run_record.h"

class QPainter;

namespace quorix::charts {

// Size of the map and pendulum files: the proportions of A4 landscape.
inline constexpr QSize kDistrictChartSize{1684, 1191};

// One slot's map: its seats in district_seats order (those of other slots
// are left out), the title's first line and the run it records.
struct DistrictMapData
{
    QString title; // "2024年小選挙区直接　0:単純集計"
    std::vector<RecordField> run;
    std::vector<DistrictSeat> seats;
};

// The map of `slot` of a districts table, titled by its election, type and
// slot; `run` is the record its comment lines hold.
DistrictMapData district_map_data(const DistrictsTable& table, int slot, const std::vector<RecordField>& run);

// Draws the map, its title, its legend (the parties with their seats, the
// outline of a seat that changed hands) and the flips into `area`.
void draw_district_map(QPainter& painter, const QRectF& area, const DistrictMapData& data);

// The seat (an index into data.seats) whose tile lies under `point` of a map
// drawn into `area`; -1 for none. For the window's hover and click.
int district_map_seat_at(const QRectF& area, const DistrictMapData& data, QPointF point);

// One slot's pendulum: its seats in pendulum order and its majority line.
struct PendulumData
{
    QString title;
    std::vector<RecordField> run;
    std::vector<DistrictSeat> ordered; // safest government seat first
    PendulumLine line;
};

// The pendulum of `slot` of the seats given (pendulum.csv read back, or
// district_seats): ordered and its majority line found here.
PendulumData pendulum_data(const std::vector<DistrictSeat>& seats, int slot,
                           const std::vector<RecordField>& run);

// Draws the pendulum into `area`: a bar a seat, from the government's safest
// seat on the left to the opposition's on the right, its height the
// government's margin in points, its colour the winner's; the majority line
// and the swing each side needs to reach it.
void draw_pendulum(QPainter& painter, const QRectF& area, const PendulumData& data);

// The files of quorix-chart (chart_file_names: FILE.svg and FILE.png, or the
// one named). False with `error` set on failure.
bool write_district_map(const DistrictMapData& data, const std::string& file,
                        std::vector<std::string>& written, std::string& error);
bool write_pendulum(const PendulumData& data, const std::string& file, std::vector<std::string>& written,
                    std::string& error);

} // namespace quorix::charts
