// The window's "選挙区地図" view: every district seat of the election the
// window has worked, slot by slot, as a map of Japan's districts coloured by
// winner (hovering a tile names its candidates and margin, a click shows the
// district in the main window's table view), the seats that changed hands
// against the actual result, and the pendulum of the government's margins.
// Its tables are saved as quorix-batch writes them.
#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/district_charts.h"
#include "data/election_data.h"
#include "reports/district_results.h"
#include "reports/election_runs.h"
#include "reports/run_record.h"

QT_BEGIN_NAMESPACE
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
QT_END_NAMESPACE

namespace quorix::qt {

// The district map of one slot, drawn to the widget's size. Hovering a tile
// shows the text `tooltip` gives for its seat; clicking one emits
// seat_clicked with its index into data().seats.
class DistrictMapView : public QWidget
{
    Q_OBJECT
public:
    explicit DistrictMapView(QWidget* parent = nullptr);
    void set_data(charts::DistrictMapData data);
    const charts::DistrictMapData& data() const { return data_; }
    void set_tooltip(std::function<QString(int)> tooltip) { tooltip_ = std::move(tooltip); }
    // The seat whose tile lies under `point` (widget coordinates), -1 for none.
    int seat_at(QPointF point) const;

signals:
    void seat_clicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    charts::DistrictMapData data_;
    std::function<QString(int)> tooltip_;
};

// The pendulum of one slot, drawn to the widget's size.
class PendulumView : public QWidget
{
    Q_OBJECT
public:
    explicit PendulumView(QWidget* parent = nullptr);
    void set_data(charts::PendulumData data);
    const charts::PendulumData& data() const { return data_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    charts::PendulumData data_;
};

class DistrictMapDialog : public QDialog
{
    Q_OBJECT

public:
    // Shows a district of the election in the main window's table view:
    // election type, prefecture (0 北海道 .. 46 沖縄) and district (from 1).
    using DistrictShower = std::function<void(int type, int pref_index, int district)>;

    // The seats of `worked` (its type set up and run as `run` records, slots
    // 0..run.slot), their flips against the actual result of the type run
    // from `loaded` with its default settings.
    DistrictMapDialog(std::shared_ptr<const ElectionData> worked, const LoadedTables& loaded,
                      const RunRecord& run, QWidget* parent = nullptr);

    // Shown instead of the view while nothing has been tallied.
    static const QString kNoResults;
    static bool can_open(const ElectionData& ed);
    // The settings the window's election was worked with: its type, the
    // last slot run, Yr, Cv and Fdn. The window runs without a swing and
    // holds no electoral pacts; its settings are built here alone, so those
    // the window comes to hold enter the view's tables in one place.
    static RunSettings window_settings(const ElectionData& ed);
    // The record of a run, as quorix-batch writes it into its tables.
    static RunRecord run_record_of(const LoadedTables& loaded, const RunSettings& settings);
    // The view of a run of `loaded` with settings the window does not take
    // (a swing, pacts), worked here. nullptr with `error` set when the run
    // fails.
    static DistrictMapDialog* of_run(const LoadedTables& loaded, const RunSettings& settings, QWidget* parent,
                                     QString& error);

    void set_district_shower(DistrictShower shower) { shower_ = std::move(shower); }

    QComboBox* slot_choice() const { return slot_choice_; }
    QTabWidget* tabs() const { return tabs_; }
    DistrictMapView* map() const { return map_; }
    // The chosen slot's flips: 交代前, 交代後, 議席.
    QTableWidget* flips_table() const { return flips_table_; }
    QLabel* flips_label() const { return flips_label_; }
    PendulumView* pendulum() const { return pendulum_; }
    QPushButton* save_districts_button() const { return save_districts_; }
    QPushButton* save_flips_button() const { return save_flips_; }
    QPushButton* save_map_button() const { return save_map_; }
    QPushButton* save_pendulum_button() const { return save_pendulum_; }

    // Every seat of every slot, flips marked.
    const std::vector<DistrictSeat>& seats() const { return seats_; }
    const std::vector<FlipCount>& flips() const { return flips_; }
    // The hover text of seat `index` of the map shown.
    QString tooltip_of(int index) const;

    void set_save_folder(const QString& folder) { save_folder_ = folder; }
    QString proposed_save_path(const QString& name) const;
    // districts.csv and flips.csv of every slot, opening with the run record.
    bool save_districts_csv(const QString& path, QString& error) const;
    bool save_flips_csv(const QString& path, QString& error) const;
    // The map or the pendulum shown, as PNG or SVG (by the file's ending).
    bool save_map(const QString& path, QString& error) const;
    bool save_pendulum(const QString& path, QString& error) const;

private:
    QWidget* build_flips_tab();
    QLayout* build_buttons();
    void redraw();
    void fill_flips(int slot);
    void seat_clicked(int index);
    void save_table(const QString& name, bool districts);
    void save_chart(const QString& name, bool map);

    std::shared_ptr<const ElectionData> worked_;
    RunRecord run_;
    int year_ = 0;
    std::vector<DistrictSeat> seats_;
    std::vector<FlipCount> flips_;
    DistrictShower shower_;
    QString save_folder_;

    QComboBox* slot_choice_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    DistrictMapView* map_ = nullptr;
    QTableWidget* flips_table_ = nullptr;
    QLabel* flips_label_ = nullptr;
    PendulumView* pendulum_ = nullptr;
    QPushButton* save_districts_ = nullptr;
    QPushButton* save_flips_ = nullptr;
    QPushButton* save_map_ = nullptr;
    QPushButton* save_pendulum_ = nullptr;
};

} // namespace quorix::qt
