// The window's "衆議院全体" view: the whole House of the election the window
// has worked (its type set up and tallied), slot by slot: the district seats
// of the tally or method and the seats of the proportional tier, under
// today's system or one of three others, as a table, a parliament chart and
// the ruling bloc's total against the majority and two thirds, with the
// four systems side by side.
//
// Types 0 and 1 with a proportional tier add its seats (allocated again from
// the lists, or, for 1996-2003 with national list votes only, the official
// seats as they were); type 2 and an election without a tier show the
// district tier alone. The note under the table says which.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "alloc/house.h"
#include "alloc/house_systems.h"
#include "charts/hemicycle.h"
#include "data/election_data.h"
#include "data/pr_tier.h"
#include "reports/house_tables.h"

QT_BEGIN_NAMESPACE
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QPushButton;
class QTableWidget;
QT_END_NAMESPACE

namespace quorix::qt {

struct RulingCount;

class HouseDialog : public QDialog
{
    Q_OBJECT

public:
    // The House of `ed` as worked now; `tier` is the proportional tier of its
    // single-member election (nullptr: none).
    HouseDialog(const ElectionData& ed, std::shared_ptr<const PrTier> tier, QWidget* parent = nullptr);

    // Shown instead of the dialog while nothing has been tallied.
    static const QString kNoResults;
    static bool can_open(const ElectionData& ed);

    QComboBox* slot_choice() const { return slot_choice_; }
    QComboBox* system_choice() const { return system_choice_; }
    // The chosen system's seats by party (並立制: 政党, 小選挙区, 比例, 合計;
    // the others: 政党, 議席), with a last row of the totals.
    QTableWidget* table() const { return table_; }
    // The ruling bloc's total against the majority and two thirds (or why the
    // chosen system is not available).
    QLabel* ruling_label() const { return ruling_label_; }
    QLabel* measures_label() const { return measures_label_; }
    // How the proportional tier was found (allocated again, official, none).
    QLabel* tier_label() const { return tier_label_; }
    // Why the chosen system cannot be computed, shown instead of the table
    // and the chart (hidden while it can).
    QLabel* unavailable_label() const { return unavailable_label_; }
    QPushButton* save_png_button() const { return save_png_; }
    QPushButton* save_svg_button() const { return save_svg_; }
    // "選挙区地図...": opens the district map of the same election beside the
    // view (the window gives how; without it the button is hidden).
    QPushButton* district_map_button() const { return district_map_; }
    void set_district_map_opener(std::function<void()> opener);
    // The four systems of the chosen slot: ruling seats, House size,
    // majority held, LSq and ENP.
    QTableWidget* systems_table() const { return systems_table_; }
    charts::HemicycleView* hemicycle() const { return hemicycle_; }

    // The House of each slot run, today's system.
    const std::vector<House>& houses() const { return houses_; }
    // The four systems of the slot shown.
    const std::vector<SystemOutcome>& outcomes() const;

    void set_save_folder(const QString& folder) { save_folder_ = folder; }
    QString proposed_save_path(const QString& name) const;
    // Draws the parliament chart shown into a PNG or SVG file (by its ending).
    bool save_to(const QString& path, QString& error) const;

private:
    // The Houses of the slots run; whether they hold a proportional tier.
    bool set_up_houses(const ElectionData& ed, const PrTier* tier);
    // The dialog's parts, built in the order of their tab stops.
    QHBoxLayout* build_choices();
    QVBoxLayout* build_table_column();
    QGroupBox* build_systems_box();
    QDialogButtonBox* build_buttons();
    // How the proportional tier was found, for the note under the table
    // under today's system; what another system does, under that one.
    QString tier_note(HouseTier tier) const;
    QString system_note(HouseSystem system) const;
    // The run the chart shows: type, slot, Yr, Cv, Fdn, swing and system.
    QString run_text(int slot, HouseSystem system) const;

    void redraw();
    // The ruling bloc's total against the majority and two thirds, and the
    // measures of the system shown.
    void show_ruling(const RulingCount& count, const SystemOutcome& outcome, charts::HemicycleData& chart);
    // The table and the chart, or why the chosen system cannot be computed.
    void show_available(bool shown, HouseSystem system, const SystemOutcome& outcome);
    void fill_systems_table();
    void save(const QString& ending);

    int type_ = 0;
    int fdn_ = 0;
    double yr_ = 0.0;
    int cv_ = 0;
    HouseTier tier_ = HouseTier::None;
    // A tier allocated bloc by bloc without its dual candidates: the lists
    // keep their official lengths.
    bool official_lengths_ = false;
    int32_t year_ = 0;
    bool multi_member_ = false;
    std::vector<House> houses_;
    std::vector<std::vector<SystemOutcome>> outcomes_; // per slot
    std::vector<std::string> slot_names_;

    QComboBox* slot_choice_ = nullptr;
    QComboBox* system_choice_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* ruling_label_ = nullptr;
    QLabel* measures_label_ = nullptr;
    QLabel* tier_label_ = nullptr;
    QLabel* unavailable_label_ = nullptr;
    QTableWidget* systems_table_ = nullptr;
    charts::HemicycleView* hemicycle_ = nullptr;
    QPushButton* save_png_ = nullptr;
    QPushButton* save_svg_ = nullptr;
    QPushButton* district_map_ = nullptr;
    std::function<void()> district_map_opener_;
    QString save_folder_;
    bool chart_shown_ = true; // false while the chosen system cannot be computed
};

} // namespace quorix::qt
