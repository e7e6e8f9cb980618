// The pact editor (選挙協力): the parties of the single-member election in up
// to two pacts, a transfer rate for each, the prefectures where each holds
// and the rates of single pairs. What it accepts has passed check_pacts; it
// saves and loads the pacts file the batch reads (--pacts FILE).
#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/election_profile.h"
#include "tally/pacts.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace quorix::qt {

class PactDialog : public QDialog
{
    Q_OBJECT
public:
    // Pacts of the window: at most two.
    static constexpr int kEditorPacts = 2;

    // The editor for the election of `profile`, showing `pacts`. Pacts
    // apply to election type 0 only: for `election_type` 1 or 2 the editor
    // says so and its controls are disabled.
    PactDialog(const ElectionProfile& profile, int election_type, const Pacts& pacts,
               QWidget* parent = nullptr);

    // The note shown for election types 1 and 2.
    static const QString kTypeNote;

    // The pacts accepted by OK (what the dialog was opened with before).
    const Pacts& pacts() const { return pacts_; }
    // The pacts as the controls show them, checked by check_pacts; nullopt
    // with `error` naming the value otherwise.
    std::optional<Pacts> typed_pacts(std::string& error) const;
    // Shows `pacts` in the controls (their first two pacts).
    void show_pacts(const Pacts& pacts);

    // The pacts file: the typed pacts written as the batch reads them, or a
    // file read and shown. False with `error` otherwise (nothing changes).
    bool save_file(const QString& path, QString& error) const;
    bool load_file(const QString& path, QString& error);

    // The party codes shown, in order (codes 0..9 with candidates).
    const std::vector<int32_t>& parties() const { return parties_; }
    // The check box of party code `party` in pact 0 or 1 (nullptr: not shown).
    QCheckBox* member_box(int pact, int32_t party) const;
    QDoubleSpinBox* rate_box(int pact) const { return rates_[static_cast<size_t>(pact)]; }
    // 全都道府県, the regions of pact_regions(), then 指定 (the list typed).
    QComboBox* region_box(int pact) const { return regions_[static_cast<size_t>(pact)]; }
    QLineEdit* prefecture_edit(int pact) const { return prefectures_[static_cast<size_t>(pact)]; }
    QTableWidget* pair_table() const { return pairs_; }
    // Adds a row to the pair table.
    void add_pair(int32_t from, int32_t to, int32_t rate);
    // The refusal of the last OK, load or save ("" when none).
    QLabel* message_label() const { return message_; }

    void accept() override;

private:
    QWidget* build_member_grid();
    QWidget* build_pair_box();
    QWidget* build_file_buttons();
    void member_toggled(int pact, int row, bool checked);
    std::optional<std::vector<int32_t>> typed_prefectures(int pact, std::string& error) const;
    void show_prefectures(int pact, const std::vector<int32_t>& prefectures);
    void show_message(const QString& text);
    void choose_load_file();
    void choose_save_file();

    ElectionProfile profile_;
    Pacts pacts_;
    std::vector<int32_t> parties_;
    // [pact][row of parties_]
    std::array<std::vector<QCheckBox*>, kEditorPacts> members_;
    std::array<QDoubleSpinBox*, kEditorPacts> rates_{};
    std::array<QComboBox*, kEditorPacts> regions_{};
    std::array<QLineEdit*, kEditorPacts> prefectures_{};
    QTableWidget* pairs_ = nullptr;
    QLabel* message_ = nullptr;
};

// 「選挙協力: 立憲・共産・社民」 for the window while pacts are in force: the
// parties of each pact by their short names, a rate other than 100 % after
// them; "" without pacts.
QString pacts_label_text(const Pacts& pacts, const ElectionProfile& profile);

} // namespace quorix::qt
