// The window's "予測" dialog: national poll shares turned into seats for the
// single-member election the window holds (election type 0). Each party of
// the election has its base shares of the district and list votes and a spin
// box and slider for its poll share in each tier; the list poll follows the
// district poll while "比例も同じ" is checked. Every change checks the poll
// (a refusal is shown in the dialog, the last result staying) and runs the
// election on the projected votes at once: the seat chart, the House as a
// parliament chart and the ruling bloc against the four majority lines. A
// simulation draws poll errors and district noise around the poll on worker
// threads, with a progress bar and a cancel button, and shows each
// district's favourite with its probability and rating and the House's
// probabilities. Polls load and save as the batch runner's poll file.
//
// A party is named in the poll once its share has been set (by the user or
// a loaded file); the others share the rest in proportion to their base
// shares, and their boxes show the share they get.
//
// The window's election is copied when the dialog opens and never changed.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "alloc/house.h"
#include "app/qt/background_run.h"
#include "data/election_data.h"
#include "data/pr_tier.h"
#include "reports/election_runs.h"
#include "reports/poll_outlook.h"
#include "tally/pacts.h"
#include "tally/poll.h"

QT_BEGIN_NAMESPACE
class QCheckBox;
class QChartView;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTableWidget;
QT_END_NAMESPACE

namespace quorix::charts {
class HemicycleView;
class SeatChart;
} // namespace quorix::charts

namespace quorix::qt {

class PollDialog : public QDialog
{
    Q_OBJECT

public:
    // The projection of `ed`'s single-member election as election type 0;
    // `tier` is its proportional tier (nullptr: none, the House is the
    // districts alone). The runs repeat the window's last tally (tally 0
    // before any) with its parameters.
    PollDialog(const ElectionData& ed, std::shared_ptr<const PrTier> tier, QWidget* parent = nullptr);
    ~PollDialog() override;

    // Shown instead of the dialog while election type 0 is not set up.
    static const QString kNoElection;
    static bool can_open(const ElectionData& ed);

    // The party codes with a row, in code order.
    const std::vector<int32_t>& party_codes() const { return codes_; }
    QDoubleSpinBox* district_box(int32_t code) const;
    QSlider* district_slider(int32_t code) const;
    QDoubleSpinBox* list_box(int32_t code) const;
    QCheckBox* same_list_box() const { return same_list_; }
    QComboBox* model_choice() const { return model_; }
    QPushButton* reset_button() const { return reset_; }

    // Sets a party's poll share (hundredths) as the user's typing does.
    void set_district_share(int32_t code, int32_t hundredths);
    void set_list_share(int32_t code, int32_t hundredths);
    void set_model(SwingModel model);
    // Every party back to its base share, none named.
    void reset_to_base();
    // The pacts every run applies (checked where they were made).
    void set_pacts(const Pacts& pacts);

    // The poll as the boxes give it (the named parties only).
    PollInput poll_input() const;
    const PollBase& base() const { return base_; }
    // The last poll that passed its check, and the run on it.
    const Poll& poll() const { return poll_; }
    SwingModel model() const;
    const RunResult& result() const { return result_; }
    // The House of the last run's slot shown (the districts alone without a tier).
    const House& house() const { return house_; }
    // The settings of a run on `poll` as the dialog runs it.
    RunSettings run_settings(const Poll& poll) const;

    // Why the poll typed was refused ("" when it was not).
    QLabel* refusal_label() const { return refusal_; }
    QLabel* majority_label() const { return majority_; }
    QChartView* seat_view() const { return seat_view_; }
    charts::HemicycleView* hemicycle() const { return hemicycle_; }

    // The poll file (UTF-8 CSV party,share[,list_share]). Loading refuses a
    // poll that does not hold for the election and keeps the boxes.
    bool save_poll_to(const QString& path, QString& error) const;
    bool load_poll_from(const QString& path, QString& error);
    // The boxes at `input`'s shares (its parties named, the others at the
    // shares they get), as a loaded file sets them; a poll that does not
    // hold for the election is refused and the boxes stay.
    bool set_poll(const PollInput& input, QString& error);
    // The file choosers open in the report folder once one has been chosen
    // ("" for the current folder).
    void set_save_folder(const QString& folder) { save_folder_ = folder; }

    // The simulation.
    QLineEdit* draws_field() const { return draws_; }
    QLineEdit* poll_error_field() const { return poll_error_; }
    QLineEdit* noise_field() const { return noise_; }
    QLineEdit* seed_field() const { return seed_; }
    QPushButton* start_button() const { return run_.start_button(); }
    QPushButton* cancel_button() const { return run_.cancel_button(); }
    QProgressBar* progress_bar() const { return run_.progress_bar(); }
    QLabel* simulation_label() const { return sim_label_; }
    // Per district: 都道府県, 区, 本命, 勝率, 評価, 次点.
    QTableWidget* district_table() const { return districts_; }
    // Per party: 政党, 期待議席 (the sum of its probabilities), 本命の区, and
    // its House seats' mean and 5-95 %.
    QTableWidget* seats_table() const { return seats_; }
    // The ruling bloc's House seats over the draws and the probability of each line.
    QLabel* house_probabilities_label() const { return house_probs_; }
    bool simulation_running() const { return run_.running(); }
    // The last completed simulation (draws 0 before one).
    const OutlookResult& outlook() const { return *outlook_; }
    void set_threads(unsigned threads) { run_.set_threads(threads); }

    void reject() override;

signals:
    void simulation_finished(bool completed);

private:
    struct PartyRow;

    void build_poll_box(QGroupBox* box);
    void add_party_row(QGridLayout* grid, int row, int32_t code, QWidget* box);
    QWidget* build_results(QWidget* parent);
    QGroupBox* build_simulation_box();
    void build_simulation_results(QGroupBox* box);
    void connect_share(QDoubleSpinBox* spin, QSlider* slider, bool list, int32_t code);

    // A share changed (by the user when not syncing): the party named, then
    // a new run.
    void share_changed(bool list, int32_t code, double value);
    void same_list_toggled(bool same);
    void same_list_changed();
    // Checks the poll typed and, when it holds, runs and draws it.
    void redraw();
    // The unnamed parties' boxes at the shares the poll gives them.
    void show_filled_shares();
    void show_run();
    QString majority_text() const;
    QString poll_note() const;
    void set_box(QDoubleSpinBox* spin, QSlider* slider, double value);
    PartyRow* row_of(int32_t code);
    const PartyRow* row_of(int32_t code) const;

    void start_simulation();
    void finish_simulation(std::shared_ptr<OutlookResult> result, bool ok, const QString& error);
    void fill_district_table();
    void fill_seats_table();
    void show_house_probabilities();
    void load_poll();
    void save_poll();

    std::shared_ptr<const ElectionData> loaded_;
    std::shared_ptr<const PrTier> tier_;
    PollBase base_;
    RunSettings settings_; // type 0, the slot and parameters of every run (no poll)
    std::vector<int32_t> codes_;
    std::vector<std::unique_ptr<PartyRow>> rows_;
    bool syncing_ = false; // the program itself sets boxes: no run, nobody named

    Poll poll_;
    std::unique_ptr<ElectionData> work_;
    RunResult result_;
    House house_;

    QComboBox* model_ = nullptr;
    QCheckBox* same_list_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* load_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* refusal_ = nullptr;
    QLabel* majority_ = nullptr;
    QChartView* seat_view_ = nullptr;
    charts::SeatChart* seat_chart_ = nullptr;
    charts::HemicycleView* hemicycle_ = nullptr;

    QLineEdit* draws_ = nullptr;
    QLineEdit* poll_error_ = nullptr;
    QLineEdit* noise_ = nullptr;
    QLineEdit* seed_ = nullptr;
    QLabel* sim_label_ = nullptr;
    QTableWidget* districts_ = nullptr;
    QTableWidget* seats_ = nullptr;
    QLabel* house_probs_ = nullptr;
    std::unique_ptr<OutlookResult> outlook_;
    QString save_folder_;
    BackgroundRun run_; // the simulation under way, if any
};

} // namespace quorix::qt
