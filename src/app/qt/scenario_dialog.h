// The window's "シナリオ分析" dialog: the election the window holds (its type,
// the last tally or allocation run and its Yr, Cv and Fdn) run again on swung
// copies of its source votes. A slider moves a uniform swing and redraws the
// seat chart at once; a simulation draws random swings around the slider's
// swing on worker threads, with a progress bar and a cancel button, and shows
// the seat intervals as a chart and a table that can be saved, each naming
// the run it comes from.
//
// The window's election is copied when the dialog opens and never changed:
// every run works on election records of its own.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "alloc/house.h"
#include "alloc/house_systems.h"
#include "app/qt/background_run.h"
#include "data/election_data.h"
#include "data/pr_tier.h"
#include "reports/run_record.h"

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTableWidget;
QT_END_NAMESPACE

// The scenario headers name a member "slots", which Qt's keyword macro would
// swallow: they are included by the .cpp alone, after undefining it.
namespace quorix {
struct Pacts;
struct ScenarioRun;
struct ScenarioSetup;
struct SimulationResult;
struct SimulationStats;
struct SimulationHouseSlot;
} // namespace quorix

namespace quorix::charts {
class SeatChart;
} // namespace quorix::charts

namespace quorix::qt {

class ScenarioDialog : public QDialog
{
    Q_OBJECT

public:
    // The analysis of `ed` (an election type must be chosen: see can_open).
    // The runs start from a copy of its tables, so edits not yet saved count.
    explicit ScenarioDialog(const ElectionData& ed, QWidget* parent = nullptr);
    ~ScenarioDialog() override;

    // Shown instead of the dialog while no election type has been chosen.
    static const QString kNoElection;
    static bool can_open(const ElectionData& ed);

    // Slider positions are tenths of a point.
    static constexpr int kSliderScale = 10;
    static constexpr int kSliderLimit = 15 * kSliderScale;

    // The swing shown, in hundredths of a point.
    int32_t swing() const { return swing_; }
    // Moves the slider to the swing (hundredths, a multiple of 10 within
    // ±15 points) and redraws, as the user's move does.
    void set_swing(int32_t hundredths);
    // The run at the swing shown: seats of slots 0..slot and the ruling
    // bloc's vote share after the swing.
    const ScenarioRun& current() const { return *current_; }
    // Seats of the ruling bloc under a slot of the current run.
    int ruling_seats(int slot) const;
    const ScenarioSetup& setup() const { return *setup_; }

    QSlider* swing_slider() const { return slider_; }
    QLabel* swing_label() const { return swing_label_; }
    QLabel* bloc_label() const { return bloc_label_; }
    // The whole House at the swing shown: the ruling bloc's total against the
    // majority, slot by slot (today's system).
    QLabel* house_label() const { return house_label_; }
    // The proportional tier of the election's single-member election
    // (nullptr: none). With it the slider's runs of types 0 and 1 also fill
    // the tier; type 2 and an election without one show the district tier as
    // the House. Redraws at the swing shown.
    void set_tier(std::shared_ptr<const PrTier> tier);
    // The electoral pacts of the window (nullptr: none): the runs of type 0
    // take them, those of types 1 and 2 never. Redraws at the swing shown.
    void set_pacts(const Pacts* pacts);
    // The House of each slot at the swing shown.
    const std::vector<House>& houses() const { return houses_; }
    QChartView* seat_view() const { return seat_view_; }

    // The simulation.
    QLineEdit* draws_field() const { return draws_; }
    QLineEdit* noise_field() const { return noise_; }
    QLineEdit* national_field() const { return national_; }
    QLineEdit* seed_field() const { return seed_; }
    QPushButton* start_button() const { return run_.start_button(); }
    QPushButton* cancel_button() const { return run_.cancel_button(); }
    QProgressBar* progress_bar() const { return run_.progress_bar(); }
    QLabel* simulation_label() const { return sim_label_; }
    // The House over the draws of the last completed simulation, as shown: a
    // heading, then per slot the government's seats and how often they reach
    // each mark (過半数, 安定多数, 絶対安定多数, 3分の2); empty without a House.
    QStringList house_figures_lines() const;
    const std::vector<SimulationHouseSlot>& simulation_house() const { return house_figures_; }
    QTableWidget* table() const { return table_; }
    QChartView* simulation_view() const { return sim_view_; }
    bool simulation_running() const { return run_.running(); }
    // Statistics of the last completed simulation (draws 0 before one, and
    // while a new one runs or after it was cancelled).
    const SimulationStats& simulation() const { return *stats_; }
    // The run whose results are shown: type, slot, parameters, the swing the
    // draws were taken around and the draws (valid while simulation() holds
    // draws).
    const RunRecord& simulation_record() const { return sim_record_; }
    // Threads of a simulation (0 = all the machine has).
    void set_threads(unsigned threads) { run_.set_threads(threads); }

    // Files. The save dialogs open in the report folder once one has been
    // chosen ("" for the current folder).
    void set_save_folder(const QString& folder) { save_folder_ = folder; }
    QString proposed_save_path(const QString& name) const;
    // The simulation table (UTF-8 with LF, or code page 932 with CR LF), and
    // beside it, when the draws gave the House, the House table
    // (house_table_path: "simulation.csv" → "simulation_house.csv").
    bool save_table_to(const QString& path, bool cp932, QString& error) const;
    static QString house_table_path(const QString& path);
    // The interval chart of the simulation, and the seat chart at the
    // current swing; SVG or PNG by the name's ending.
    bool save_simulation_chart_to(const QString& path, QString& error) const;
    bool save_seat_chart_to(const QString& path, QString& error) const;

    void reject() override;

signals:
    // A simulation ended: completed, cancelled, or stopped by an error.
    void simulation_finished(bool completed);

private:
    // The dialog's parts, built in the order of their tab stops.
    void set_up_runs(const ElectionData& ed);
    QGroupBox* build_swing_box();
    QHBoxLayout* build_slider_row(QWidget* box);
    QGroupBox* build_simulation_box();
    QHBoxLayout* build_simulation_fields(QWidget* box);
    QWidget* build_house_figures(QWidget* box);
    QHBoxLayout* build_simulation_results(QWidget* box);

    void redraw_swing();
    // The election at the swing shown, into current_ and houses_.
    void run_at_swing();
    // The lines under the slider: the House slot by slot, and the ruling
    // bloc's vote share and seats.
    QString house_text() const;
    QString bloc_text() const;
    // The seat chart's lines below its title: the swing and the ruling
    // bloc's vote share.
    QString seat_chart_note() const;
    void start_simulation();
    // The simulation's typed settings; nothing (after saying why) when a
    // field does not hold a valid value.
    std::optional<DrawSettings> typed_draw_settings();
    void start_worker(const ScenarioSetup& setup, const RunRecord& record, const DrawSettings& request);
    void finish_simulation(std::shared_ptr<SimulationResult> result, const RunRecord& record, bool ok,
                           const QString& error);
    // The status line of a completed simulation.
    QString completed_text() const;
    // The system of the House and how its proportional seats are found.
    QString house_system_text(const std::optional<HouseSystem>& system) const;
    QStringList house_figures_text() const;
    void show_house_figures();
    std::string house_table_text() const;
    void show_simulation_chart();
    void fill_table();
    void clear_results();
    std::string simulation_table_text() const;
    std::string slot_label_of(int slot) const;
    void save_seat_chart();
    void save_simulation_chart();
    void save_table();
    QString choose_file(const QString& title, const QString& name, const QString& filters,
                        QString* selected_filter) const;

    std::unique_ptr<ScenarioSetup> setup_;
    std::unique_ptr<ElectionData> preview_; // the slider's runs work here
    int32_t swing_ = 0;
    std::unique_ptr<ScenarioRun> current_;
    QString preview_error_;

    QSlider* slider_ = nullptr;
    QLabel* swing_label_ = nullptr;
    QLabel* bloc_label_ = nullptr;
    QLabel* house_label_ = nullptr;
    std::shared_ptr<const PrTier> tier_;
    std::vector<House> houses_;
    QChartView* seat_view_ = nullptr;
    charts::SeatChart* seat_chart_ = nullptr; // the chart seat_view_ shows
    QPushButton* save_seats_ = nullptr;

    QLineEdit* draws_ = nullptr;
    QLineEdit* noise_ = nullptr;
    QLineEdit* national_ = nullptr;
    QLineEdit* seed_ = nullptr;
    QLabel* sim_label_ = nullptr;
    std::vector<QLabel*> house_lines_; // the heading, then one a slot
    QTableWidget* table_ = nullptr;
    QChartView* sim_view_ = nullptr;
    QPushButton* save_table_ = nullptr;
    QPushButton* save_sim_chart_ = nullptr;

    std::unique_ptr<SimulationStats> stats_;
    RunRecord sim_record_;
    std::vector<std::string> sim_slot_names_;
    std::vector<SimulationHouseSlot> house_figures_;
    std::optional<HouseSystem> house_system_;
    QString save_folder_;
    BackgroundRun run_; // the simulation under way, if any
};

} // namespace quorix::qt
