/*
 * Lets the user edit electoral pacts for one election: which parties cooperate, what share of
 * votes moves between them, and in which prefectures. The widgets hold the working state:
 * show_pacts fills them from a Pacts value, and typed_pacts reads them back and checks the result.
 * OK and saving both go through typed_pacts, while loading a file goes through show_pacts, so
 * pacts_ changes only when OK succeeds. The parties_ list fixes the row order that the check
 * boxes, the pair rows and the reading code share. At the end, a separate function makes the
 * one-line summary of the pacts in force.
 */
#include "app/qt/pact_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "data/election_data.h"
#include "data/text_file.h"

namespace quorix::qt {

// Shown at the top of the dialog for election types 1 and 2, where the editing widgets are
// disabled.
const QString PactDialog::kTypeNote =
    QStringLiteral("選挙協力は選挙タイプ0（小選挙区）の集計1・3・4にだけ適用されます");

namespace {

QString qstr(const std::string& text)
{
    return QString::fromStdString(text);
}

// Spin box values are percent; pacts keep hundredths of a percent.
int32_t hundredths(double percent)
{
    // Rounded, not truncated: 0.29 * 100.0 is slightly below 29 in binary, and a plain cast would
    // give 28.
    return static_cast<int32_t>(std::lround(percent * 100.0));
}

// Shared by the pact columns and the pair rows, so both accept the same range. Two decimals match
// the hundredths of a percent that hundredths() produces: 0 to 10000.
QDoubleSpinBox* rate_spin_box(QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(0.0, 100.0);
    box->setDecimals(2);
    box->setSingleStep(1.0);
    box->setValue(100.0);
    box->setSuffix(QStringLiteral(" %"));
    return box;
}

// A prefecture's name without its number (" 7:東京都" -> "東京都").
QString prefecture_name(int32_t prefecture)
{
    const std::string& name = prefecture_names[static_cast<size_t>(prefecture)];
    // With no colon, find gives npos, and npos + 1 wraps to 0, so the whole name is returned.
    return qstr(name.substr(name.find(':') + 1));
}

// The item of the region list that stands for a typed list of prefectures.
constexpr int kChosenPrefectures = -1;

} // namespace

// The order matters: parties_ must be filled before the grid is built from it, and show_pacts
// comes last because it writes to widgets that the build methods create.
PactDialog::PactDialog(const ElectionProfile& profile, int election_type, const Pacts& pacts, QWidget* parent)
    : QDialog(parent), profile_(profile), pacts_(pacts)
{
    setWindowTitle(QStringLiteral("選挙協力"));
    // Codes with an empty name do not exist in this election and get no row. A party's position in
    // parties_ can therefore differ from its code.
    for (int32_t p = 0; p < kPactCodes; ++p) {
        if (!profile_.parties[static_cast<size_t>(p)].name.empty())
            parties_.push_back(p);
    }

    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(kTypeNote, this);
    note->setObjectName(QStringLiteral("type_note"));
    note->setVisible(election_type == 1 || election_type == 2);
    layout->addWidget(note);

    auto* body = new QWidget(this);
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(0, 0, 0, 0);
    body_layout->addWidget(build_member_grid());
    body_layout->addWidget(build_pair_box());
    body_layout->addWidget(build_file_buttons());
    // Disabling the container disables every editing widget inside it. The note, the message and
    // the buttons lie outside, so Cancel still works.
    body->setEnabled(election_type != 1 && election_type != 2);
    layout->addWidget(body);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    message_->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(message_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    // OK follows the editing widgets: for types 1 and 2 the dialog can only be cancelled, which
    // leaves pacts_ as it was given.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(body->isEnabled());
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PactDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    show_pacts(pacts_);
}

// Row 0 holds the headings, each party takes one row, and the last three rows hold the rate, the
// region and the typed prefectures of each column.
QWidget* PactDialog::build_member_grid()
{
    auto* box = new QGroupBox(QStringLiteral("協力する政党"), this);
    auto* grid = new QGridLayout(box);
    // These two headings are written out, while the columns below count up to kEditorPacts; a
    // change of that constant needs headings to match.
    grid->addWidget(new QLabel(QStringLiteral("協力1"), box), 0, 1, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("協力2"), box), 0, 2, Qt::AlignHCenter);
    int row = 1;
    for (const int32_t p : parties_) {
        grid->addWidget(new QLabel(qstr(profile_.party_display_name(p)), box), row, 0);
        for (int k = 0; k < kEditorPacts; ++k) {
            auto* check = new QCheckBox(box);
            check->setObjectName(QStringLiteral("pact%1_party%2").arg(k).arg(p));
            // The party's index in parties_, one less than its grid row because of the heading.
            // The lambda copies it, since row keeps counting.
            const int index = row - 1;
            connect(check, &QCheckBox::toggled, this,
                    [this, k, index](bool checked) { member_toggled(k, index, checked); });
            // Added in the order of parties_, so members_[k][i] is the box of parties_[i].
            // member_box and typed_pacts depend on this.
            members_[static_cast<size_t>(k)].push_back(check);
            grid->addWidget(check, row, 1 + k, Qt::AlignHCenter);
        }
        ++row;
    }
    grid->addWidget(new QLabel(QStringLiteral("移行率"), box), row, 0);
    grid->addWidget(new QLabel(QStringLiteral("都道府県"), box), row + 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("（指定）"), box), row + 2, 0);
    for (int k = 0; k < kEditorPacts; ++k) {
        const auto at = static_cast<size_t>(k);
        rates_[at] = rate_spin_box(box);
        grid->addWidget(rates_[at], row, 1 + k);
        regions_[at] = new QComboBox(box);
        regions_[at]->addItem(QStringLiteral("全都道府県"));
        for (const PactRegion& region : pact_regions())
            regions_[at]->addItem(QString::fromUtf8(region.name));
        // Must stay the last item: show_prefectures selects it by count() - 1. It alone carries
        // data; the other items read as 0 through toInt, which differs from kChosenPrefectures.
        regions_[at]->addItem(QStringLiteral("指定"), kChosenPrefectures);
        grid->addWidget(regions_[at], row + 1, 1 + k);
        prefectures_[at] = new QLineEdit(box);
        prefectures_[at]->setPlaceholderText(QStringLiteral("例: 東京,神奈川,13"));
        // Set by hand because the first item became current before the signal below is connected.
        prefectures_[at]->setEnabled(false);
        grid->addWidget(prefectures_[at], row + 2, 1 + k);
        connect(regions_[at], &QComboBox::currentIndexChanged, this, [this, at] {
            prefectures_[at]->setEnabled(regions_[at]->currentData().toInt() == kChosenPrefectures &&
                                         regions_[at]->currentIndex() > 0);
        });
    }
    return box;
}

// The table starts without rows. Each one is made by add_pair, with two party lists and a rate box
// as cell widgets.
QWidget* PactDialog::build_pair_box()
{
    auto* box = new QGroupBox(QStringLiteral("政党ごとの移行率（同じ協力の政党どうし）"), this);
    auto* layout = new QVBoxLayout(box);
    pairs_ = new QTableWidget(0, 3, box);
    pairs_->setHorizontalHeaderLabels(
        {QStringLiteral("降りる政党"), QStringLiteral("立つ政党"), QStringLiteral("移行率")});
    pairs_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    pairs_->verticalHeader()->setVisible(false);
    pairs_->setSelectionBehavior(QAbstractItemView::SelectRows);
    pairs_->setMinimumHeight(110);
    layout->addWidget(pairs_);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("追加"), box);
    auto* remove = new QPushButton(QStringLiteral("削除"), box);
    connect(add, &QPushButton::clicked, this, [this] {
        // A pair needs two parties; the new row starts with the first two listed, at the full
        // rate, for the user to change.
        if (parties_.size() >= 2)
            add_pair(parties_[0], parties_[1], kFullTransfer);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        const int current = pairs_->currentRow();
        // Without a current row the last one goes. In an empty table the index is -1, which
        // removes nothing.
        pairs_->removeRow(current >= 0 ? current : pairs_->rowCount() - 1);
    });
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    layout->addLayout(row);
    return box;
}

QWidget* PactDialog::build_file_buttons()
{
    auto* files = new QWidget(this);
    auto* row = new QHBoxLayout(files);
    row->setContentsMargins(0, 0, 0, 0);
    auto* load = new QPushButton(QStringLiteral("読み込み..."), files);
    auto* save = new QPushButton(QStringLiteral("保存..."), files);
    auto* clear = new QPushButton(QStringLiteral("すべて解除"), files);
    connect(load, &QPushButton::clicked, this, &PactDialog::choose_load_file);
    connect(save, &QPushButton::clicked, this, &PactDialog::choose_save_file);
    // Empties only the widgets; pacts_ keeps its value until OK.
    connect(clear, &QPushButton::clicked, this, [this] { show_pacts(Pacts{}); });
    row->addWidget(load);
    row->addWidget(save);
    row->addStretch();
    row->addWidget(clear);
    return files;
}

void PactDialog::member_toggled(int pact, int row, bool checked)
{
    // A party belongs to one pact at most: joining one leaves the other.
    if (!checked)
        return;
    for (int k = 0; k < kEditorPacts; ++k) {
        // Unchecking emits toggled again, but with checked false, so the nested call returns at
        // once and the signals end there.
        if (k != pact)
            members_[static_cast<size_t>(k)][static_cast<size_t>(row)]->setChecked(false);
    }
}

// Returns null for a column out of range or a party without a row, so show_pacts can pass over
// codes this election does not have.
QCheckBox* PactDialog::member_box(int pact, int32_t party) const
{
    const auto found = std::find(parties_.begin(), parties_.end(), party);
    if (pact < 0 || pact >= kEditorPacts || found == parties_.end())
        return nullptr;
    return members_[static_cast<size_t>(pact)][static_cast<size_t>(found - parties_.begin())];
}

// The rate is in hundredths of a percent: 7550 shows as 75.50 %. Each list item carries its party
// code as data, which typed_pacts reads back instead of the name.
void PactDialog::add_pair(int32_t from, int32_t to, int32_t rate)
{
    const int row = pairs_->rowCount();
    pairs_->insertRow(row);
    for (int column = 0; column < 2; ++column) {
        auto* party = new QComboBox(pairs_);
        for (const int32_t p : parties_)
            party->addItem(qstr(profile_.party_display_name(p)), p);
        party->setCurrentIndex(party->findData(column == 0 ? from : to));
        pairs_->setCellWidget(row, column, party);
    }
    auto* box = rate_spin_box(pairs_);
    box->setValue(rate / 100.0);
    pairs_->setCellWidget(row, 2, box);
}

// An empty list means every prefecture, and nullopt means the input was refused, with the reason
// in error. Callers must keep the two apart.
std::optional<std::vector<int32_t>> PactDialog::typed_prefectures(int pact, std::string& error) const
{
    const QComboBox* regions = regions_[static_cast<size_t>(pact)];
    const int index = regions->currentIndex();
    if (index <= 0)
        return std::vector<int32_t>{};
    // Item 0 is the nationwide entry, so region r of pact_regions() sits at item r + 1.
    if (regions->currentData().toInt() != kChosenPrefectures)
        return pact_regions()[static_cast<size_t>(index - 1)].prefectures;
    std::vector<int32_t> chosen;
    QString typed = prefecture_edit(pact)->text();
    // The Japanese comma is accepted as a separator too. Empty parts are skipped, so "東京,,神奈川"
    // gives two items.
    typed.replace(QStringLiteral("、"), QStringLiteral(","));
    for (const QString& item : typed.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const std::optional<std::vector<int32_t>> some =
            parse_prefectures(item.trimmed().toStdString(), error);
        if (!some)
            return std::nullopt;
        chosen.insert(chosen.end(), some->begin(), some->end());
    }
    // An empty list would hold everywhere: refused, with the message of
    // --pact CODES@ (a prefecture missing).
    if (chosen.empty()) {
        parse_prefectures("", error);
        return std::nullopt;
    }
    // Sorted first because unique drops only neighbouring duplicates; a prefecture typed twice
    // then counts once.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

// Builds a new value from the widgets and leaves pacts_ alone. Columns without parties are
// skipped, so a pact entered only in the second column becomes pacts[0] and appears in the first
// column when shown again.
std::optional<Pacts> PactDialog::typed_pacts(std::string& error) const
{
    Pacts pacts;
    for (int k = 0; k < kEditorPacts; ++k) {
        Pact pact;
        for (size_t row = 0; row < parties_.size(); ++row) {
            if (members_[static_cast<size_t>(k)][row]->isChecked())
                pact.parties.push_back(parties_[row]);
        }
        if (pact.parties.empty())
            continue; // a column without parties is no pact
        pact.rate = hundredths(rate_box(k)->value());
        const std::optional<std::vector<int32_t>> prefectures = typed_prefectures(k, error);
        if (!prefectures)
            return std::nullopt;
        pact.prefectures = *prefectures;
        pacts.pacts.push_back(std::move(pact));
    }
    for (int row = 0; row < pairs_->rowCount(); ++row) {
        PairRate pair;
        // The casts rely on the widget types add_pair puts in columns 0, 1 and 2; a change there
        // must be made here too.
        pair.from = static_cast<QComboBox*>(pairs_->cellWidget(row, 0))->currentData().toInt();
        pair.to = static_cast<QComboBox*>(pairs_->cellWidget(row, 1))->currentData().toInt();
        pair.rate = hundredths(static_cast<QDoubleSpinBox*>(pairs_->cellWidget(row, 2))->value());
        // The pair belongs to the pact of its withdrawing party; check_pacts
        // refuses it there when the standing party is not of that pact.
        const auto holds = [&pair](const Pact& pact) {
            return std::find(pact.parties.begin(), pact.parties.end(), pair.from) != pact.parties.end();
        };
        // At most one pact can match, because member_toggled keeps a party in a single column.
        const auto pact = std::find_if(pacts.pacts.begin(), pacts.pacts.end(), holds);
        if (pact == pacts.pacts.end()) {
            // Worded like the batch options: a pair from 2 to 3 with party 2 unchecked gives
            // "--transfer 2>3: party 2 is in no pact".
            error = "--transfer " + std::to_string(pair.from) + ">" + std::to_string(pair.to) + ": party " +
                    std::to_string(pair.from) + " is in no pact";
            return std::nullopt;
        }
        pact->pairs.push_back(pair);
    }
    if (!check_pacts(pacts, profile_, error))
        return std::nullopt;
    return pacts;
}

// The reverse of typed_prefectures: nothing for everywhere, a named region when the list equals
// it, otherwise the names typed out.
void PactDialog::show_prefectures(int pact, const std::vector<int32_t>& prefectures)
{
    QComboBox* regions = regions_[static_cast<size_t>(pact)];
    QLineEdit* edit = prefecture_edit(pact);
    // Cleared first so that text from an earlier pact does not remain when a region is chosen.
    edit->clear();
    if (prefectures.empty()) {
        regions->setCurrentIndex(0);
        return;
    }
    const std::vector<PactRegion>& all = pact_regions();
    for (size_t r = 0; r < all.size(); ++r) {
        // The vectors must match in order as well as in content; a list in another order is shown
        // as typed names.
        if (all[r].prefectures == prefectures) {
            regions->setCurrentIndex(static_cast<int>(r) + 1);
            return;
        }
    }
    QStringList names;
    for (const int32_t p : prefectures)
        names.append(prefecture_name(p));
    // Choosing the last item also enables the edit field, through the signal connected in
    // build_member_grid.
    regions->setCurrentIndex(regions->count() - 1);
    edit->setText(names.join(QLatin1Char(',')));
}

// Replaces everything on screen and shows kEditorPacts pacts at most, which is why load_file
// refuses a larger set beforehand.
void PactDialog::show_pacts(const Pacts& pacts)
{
    pairs_->setRowCount(0);
    for (int k = 0; k < kEditorPacts; ++k) {
        const auto at = static_cast<size_t>(k);
        const Pact* pact = at < pacts.pacts.size() ? &pacts.pacts[at] : nullptr;
        for (QCheckBox* check : members_[at])
            check->setChecked(false);
        rates_[at]->setValue(pact ? pact->rate / 100.0 : 100.0);
        show_prefectures(k, pact ? pact->prefectures : std::vector<int32_t>{});
    }
    // Checked after every box is clear, so no pact takes a party from another.
    for (int k = 0; k < kEditorPacts && static_cast<size_t>(k) < pacts.pacts.size(); ++k) {
        const Pact& pact = pacts.pacts[static_cast<size_t>(k)];
        for (const int32_t p : pact.parties) {
            if (QCheckBox* check = member_box(k, p))
                check->setChecked(true);
        }
        // The pairs of all pacts share one table; typed_pacts hands each back to its pact by the
        // withdrawing party.
        for (const PairRate& pair : pact.pairs)
            add_pair(pair.from, pair.to, pair.rate);
    }
}

void PactDialog::show_message(const QString& text)
{
    message_->setText(text);
}

void PactDialog::accept()
{
    std::string error;
    const std::optional<Pacts> typed = typed_pacts(error);
    if (!typed) {
        // The refusal stays in the dialog: the user corrects and tries again.
        show_message(qstr(error));
        return;
    }
    // Reached only with checked input, so a caller never finds half-edited pacts here after a
    // refusal.
    pacts_ = *typed;
    show_message(QString());
    QDialog::accept();
}

// Saves what the widgets show now, not pacts_, so edits can be saved before OK. Input that
// typed_pacts refuses is not written.
bool PactDialog::save_file(const QString& path, QString& error) const
{
    std::string why;
    const std::optional<Pacts> typed = typed_pacts(why);
    if (!typed) {
        error = qstr(why);
        return false;
    }
    // UTF-8 as the batch reads --pacts FILE, through a temporary file and a
    // rename: a failed save leaves the former file whole.
    if (!write_file_atomically(QFile::encodeName(path).toStdString(), pacts_file_text(*typed, profile_))) {
        error = QStringLiteral("ファイルを保存できません: ") + path;
        return false;
    }
    return true;
}

// Every check comes before show_pacts, so a failed load leaves the widgets as they were. A
// successful one still needs OK to take effect.
bool PactDialog::load_file(const QString& path, QString& error)
{
    std::string bytes;
    if (!read_whole_file(QFile::encodeName(path).toStdString(), bytes)) {
        error = QStringLiteral("ファイルを読み込めません: ") + path;
        return false;
    }
    std::string why;
    const std::optional<PactTexts> texts = read_pacts_file_text(bytes, why);
    // Resolving is skipped when the text could not be read, so why keeps the message of the first
    // failure.
    const std::optional<Pacts> pacts = texts ? resolve_pacts(*texts, profile_, why) : std::nullopt;
    if (!pacts) {
        error = qstr(why);
        return false;
    }
    if (pacts->pacts.size() > static_cast<size_t>(kEditorPacts)) {
        error = QStringLiteral("この画面で扱える選挙協力は2つまでです");
        return false;
    }
    show_pacts(*pacts);
    return true;
}

void PactDialog::choose_load_file()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("選挙協力の読み込み"), QString(),
                                                      QStringLiteral("選挙協力 (*.txt);;すべて (*)"));
    // An empty path means the file dialog was cancelled; the message already shown stays.
    if (path.isEmpty())
        return;
    QString error;
    show_message(load_file(path, error) ? QString() : error);
}

void PactDialog::choose_save_file()
{
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("選挙協力の保存"), QStringLiteral("pacts.txt"),
                                     QStringLiteral("選挙協力 (*.txt);;すべて (*)"));
    if (path.isEmpty())
        return;
    QString error;
    // Success passes an empty text, which clears an earlier refusal.
    show_message(save_file(path, error) ? QString() : error);
}

// Without pacts the text is empty, with no heading. Pacts are separated by " / "; a rate appears
// only when it is not the full one, and the prefecture count only when the pact is limited, such
// as "（3都道府県）" for three. Rates of single pairs are not shown.
QString pacts_label_text(const Pacts& pacts, const ElectionProfile& profile)
{
    if (pacts.empty())
        return QString();
    QStringList groups;
    for (const Pact& pact : pacts.pacts) {
        QStringList names;
        for (const int32_t p : pact.parties)
            names.append(qstr(profile.parties[static_cast<size_t>(p)].short_name));
        QString group = names.join(QStringLiteral("・"));
        if (pact.rate != kFullTransfer)
            group += QStringLiteral(" %1%").arg(qstr(transfer_rate_text(pact.rate)));
        if (!pact.prefectures.empty())
            group += QStringLiteral("（%1都道府県）").arg(pact.prefectures.size());
        groups.append(group);
    }
    return QStringLiteral("選挙協力: ") + groups.join(QStringLiteral(" / "));
}

} // namespace quorix::qt
