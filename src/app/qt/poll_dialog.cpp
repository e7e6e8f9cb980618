/*
 * Turns a national poll into a projected election of type 0 and shows the seats as soon as a share
 * changes. An edit of a box or slider marks that party's share as named. redraw then gathers the
 * named shares, has them checked, runs the election on a work copy and writes the shares the poll
 * derived back into the other boxes. The flag syncing_ separates the user's edits from such
 * writes, which must not mark a share or start another redraw. The simulation takes its own copy
 * of the last accepted poll to a worker and fills the tables from the CSV text of its result.
 */
#include "app/qt/poll_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "app/qt/line_breaks.h"
#include "app/qt/prompts.h"
#include "charts/file_chooser.h"
#include "charts/hemicycle.h"
#include "charts/seat_chart.h"
#include "data/text_file.h"
#include "reports/seat_summary.h"

namespace quorix::qt {

namespace {

QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.c_str());
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// The models in the order of the choice's entries.
const QString kModelLabels[] = {QStringLiteral("一律（加算）"), QStringLiteral("比例"),
                                QStringLiteral("移行")};

// A share in hundredths of a point from a box's value.
int32_t hundredths_of(double value)
{
    // Rounds instead of cutting off, since a decimal share is seldom exact in binary: 0.29 * 100.0
    // is slightly below 29 and a plain cast would give 28.
    return static_cast<int32_t>(std::lround(value * 100.0));
}

// A field's text as a number, the full-width digits of a Japanese input
// method read as ASCII.
template <typename T> std::optional<T> typed_number(const QLineEdit* field)
{
    const std::string text = typed_number_text(field);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text, so "12a" is refused although from_chars reads 12 from
    // it. A value too large for T comes back as an error, and an unsigned T takes no minus sign.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The cells of a line of a tidy table (its cells hold no commas).
QStringList cells_of(const std::string& line)
{
    return utf8(line).split(QLatin1Char(','));
}

// The data lines of a tidy table, its header left out.
std::vector<std::string> data_lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = text.find('\n');
    // Here from stands on the line break before the next line. With "h\na\nb\n" it goes from 1 to
    // 3 to 5, giving "a" and "b", and the size test then stops it before an empty last line. A
    // last line without a break is still taken, and a text without any break gives no lines.
    while (from != std::string::npos && from + 1 < text.size()) {
        const size_t to = text.find('\n', from + 1);
        lines.push_back(text.substr(from + 1, to == std::string::npos ? std::string::npos : to - from - 1));
        from = to;
    }
    return lines;
}

// The item has no owner until the caller hands it to a table with setItem, which takes it over.
QTableWidgetItem* table_cell(const QString& text, bool number)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(number ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
    return item;
}

} // namespace

// The boxes of one party: its base shares and its poll in each tier.
struct PollDialog::PartyRow
{
    // Also the key by which row_of finds the row. The widgets below belong to their Qt parent, so
    // the row only points at them.
    int32_t code = 0;
    QLabel* name = nullptr;
    QDoubleSpinBox* district = nullptr;
    QSlider* district_slider = nullptr;
    QDoubleSpinBox* list = nullptr; // nullptr without a list tier
    QSlider* list_slider = nullptr;
    // True when the share was entered by the user or given by a loaded poll. Only such shares go
    // into the poll input; the box of any other share shows what the poll works out for it.
    bool district_named = false;
    bool list_named = false;
};

const QString PollDialog::kNoElection =
    QStringLiteral("小選挙区の選挙タイプ0が指定されていません：選挙タイプ0を指定してから開いてください");

// The dialog reads the type 0 profile and base throughout, so data loaded for another type gives
// it nothing to project.
bool PollDialog::can_open(const ElectionData& ed)
{
    return ed.TY == 0;
}

// Keeps its own copy of the data, which the simulation can share. The order matters: base_ decides
// which parties get rows and which columns exist, and the widgets of all panes must be there
// before reset_to_base, whose redraw writes to them.
PollDialog::PollDialog(const ElectionData& ed, std::shared_ptr<const PrTier> tier, QWidget* parent)
    : QDialog(parent), loaded_(std::make_shared<const ElectionData>(ed)), tier_(std::move(tier)),
      work_(std::make_unique<ElectionData>()), outlook_(std::make_unique<OutlookResult>())
{
    setWindowTitle(QStringLiteral("予測"));
    base_ = poll_base(*loaded_, 0, tier_.get());
    const int last = last_filled_slot(ed);
    // A negative slot means that none is filled; slot 0 is used then.
    settings_ = default_run_settings(*loaded_, 0, last >= 0 ? last : 0);
    settings_.params = RunParameters{ed.Yr[0], ed.Cv[0], ed.Fdn};
    // A plain pointer: tier_ holds the shared ownership and has to stay as long as settings_ is
    // used.
    settings_.tier = tier_.get();
    settings_.keep_logs = false;
    for (int32_t code = 0; code < kPollParties; ++code) {
        // A party with only a list or only candidates still gets a row; its missing side is shown
        // disabled.
        if (base_.has_candidates[static_cast<size_t>(code)] || base_.has_list[static_cast<size_t>(code)])
            codes_.push_back(code);
    }
    poll_ = base_poll(base_);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* poll_box = new QGroupBox(QStringLiteral("世論調査（全国の得票率、%）"), this);
    build_poll_box(poll_box);
    top->addWidget(poll_box, 0);
    top->addWidget(build_results(this), 1);
    layout->addLayout(top, 3);
    layout->addWidget(build_simulation_box(), 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    reset_to_base();
    resize(1400, 1000);
}

// Stops the worker before the members go. Its settings hold plain pointers to base_ and to the
// tier, and its finish callback captures this dialog.
PollDialog::~PollDialog()
{
    run_.stop();
}

void PollDialog::build_poll_box(QGroupBox* box)
{
    auto* box_layout = new QVBoxLayout(box);
    auto* model_row = new QHBoxLayout;
    model_row->addWidget(new QLabel(QStringLiteral("モデル"), box));
    model_ = new QComboBox(box);
    for (const QString& label : kModelLabels)
        model_->addItem(label);
    model_row->addWidget(model_);
    same_list_ = new QCheckBox(QStringLiteral("比例も同じ"), box);
    // Set before toggled is connected, so it starts no redraw while the results pane is still
    // unbuilt.
    same_list_->setChecked(true);
    same_list_->setVisible(base_.list_tier);
    model_row->addWidget(same_list_);
    model_row->addStretch(1);
    box_layout->addLayout(model_row);

    auto* grid = new QGridLayout;
    const QStringList headings{QStringLiteral("政党"),
                               QStringLiteral("基準(小選挙区)"),
                               QStringLiteral("小選挙区"),
                               QString(),
                               QStringLiteral("基準(比例)"),
                               QStringLiteral("比例"),
                               QString()};
    // The party name and three columns for each tier: base share, box and slider. The slider
    // columns have empty headings.
    const int columns = base_.list_tier ? 7 : 4;
    for (int c = 0; c < columns; ++c)
        grid->addWidget(new QLabel(headings[c], box), 0, c);
    int row = 1;
    for (const int32_t code : codes_)
        add_party_row(grid, row++, code, box);
    box_layout->addLayout(grid);

    auto* file_row = new QHBoxLayout;
    reset_ = new QPushButton(QStringLiteral("基準に戻す"), box);
    load_ = new QPushButton(QStringLiteral("読込..."), box);
    save_ = new QPushButton(QStringLiteral("保存..."), box);
    file_row->addWidget(reset_);
    file_row->addStretch(1);
    file_row->addWidget(load_);
    file_row->addWidget(save_);
    box_layout->addLayout(file_row);
    refusal_ = new QLabel(box);
    refusal_->setWordWrap(true);
    refusal_->setStyleSheet(QStringLiteral("color: #b00020"));
    // Two lines are reserved even when the label is empty, so the rows above do not shift when a
    // refusal appears or goes.
    refusal_->setFixedHeight(refusal_->fontMetrics().lineSpacing() * 2 + 4);
    box_layout->addWidget(refusal_);
    box_layout->addStretch(1);

    // Connected only after the entries are added: the first one moves the current index from -1 to
    // 0, and the redraw this would start needs widgets that are built later.
    connect(model_, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    connect(same_list_, &QCheckBox::toggled, this, &PollDialog::same_list_toggled);
    connect(reset_, &QPushButton::clicked, this, &PollDialog::reset_to_base);
    connect(load_, &QPushButton::clicked, this, &PollDialog::load_poll);
    connect(save_, &QPushButton::clicked, this, &PollDialog::save_poll);
}

void PollDialog::add_party_row(QGridLayout* grid, int row, int32_t code, QWidget* box)
{
    const auto c = static_cast<size_t>(code);
    auto party = std::make_unique<PartyRow>();
    party->code = code;
    party->name = new QLabel(utf8(profile_of_type(*loaded_, 0).parties[c].short_name), box);
    grid->addWidget(party->name, row, 0);
    // Fills three grid cells from column on and hands the new box and slider back through the
    // reference parameters. Without a base share the label shows a dash and both controls are
    // disabled, but they exist, so later code needs no null test for them.
    auto make_pair = [&](int column, bool present, double base, QDoubleSpinBox*& spin, QSlider*& slider) {
        auto* base_label = new QLabel(present ? fixed(base, 2) : QStringLiteral("—"), box);
        base_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(base_label, row, column);
        spin = new QDoubleSpinBox(box);
        spin->setRange(0.0, 100.0);
        spin->setDecimals(2);
        spin->setSingleStep(0.5);
        spin->setEnabled(present);
        grid->addWidget(spin, row, column + 1);
        slider = new QSlider(Qt::Horizontal, box);
        slider->setRange(0, 10000); // hundredths of a point
        slider->setSingleStep(10);
        slider->setPageStep(100);
        slider->setMinimumWidth(140);
        slider->setEnabled(present);
        grid->addWidget(slider, row, column + 2);
    };
    // The district tier takes columns 1 to 3 and the list tier 4 to 6. Without a list tier the
    // row's list pointers stay null, which the other methods test.
    make_pair(1, base_.has_candidates[c], base_.district[c], party->district, party->district_slider);
    if (base_.list_tier)
        make_pair(4, base_.has_list[c], base_.list[c], party->list, party->list_slider);
    // Connected after the ranges are set, so building the row counts as no edit. The handlers keep
    // the party code and find the row by it at each change.
    connect_share(party->district, party->district_slider, false, code);
    if (party->list)
        connect_share(party->list, party->list_slider, true, code);
    rows_.push_back(std::move(party));
}

void PollDialog::connect_share(QDoubleSpinBox* spin, QSlider* slider, bool list, int32_t code)
{
    // The box and the slider show one value; the change of either is one
    // change of the poll.
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this, slider, list, code](double value) {
        // Set while the other control or set_box is writing this value. Going on would mark the
        // share as named by the user.
        if (syncing_)
            return;
        syncing_ = true;
        // 12.34 in the box puts the slider at 1234. The slider's own handler returns at once
        // because syncing_ is set, so the value does not bounce back.
        slider->setValue(hundredths_of(value));
        // Must be cleared before share_changed, because redraw does nothing while the flag is set.
        syncing_ = false;
        share_changed(list, code, value);
    });
    connect(slider, &QSlider::valueChanged, this, [this, spin, list, code](int value) {
        if (syncing_)
            return;
        syncing_ = true;
        spin->setValue(value / 100.0);
        syncing_ = false;
        share_changed(list, code, value / 100.0);
    });
}

QWidget* PollDialog::build_results(QWidget* parent)
{
    auto* results = new QWidget(parent);
    auto* layout = new QVBoxLayout(results);
    layout->setContentsMargins(0, 0, 0, 0);
    majority_ = new QLabel(results);
    majority_->setFont(charts::chart_font(13));
    majority_->setWordWrap(true);
    majority_->setFixedHeight(majority_->fontMetrics().lineSpacing() * 2 + 4);
    layout->addWidget(majority_);
    auto* charts_row = new QHBoxLayout;
    // The view starts with a chart of its own, which the first show_run replaces by the seat
    // chart.
    seat_view_ = new QChartView(results);
    seat_view_->setRenderHint(QPainter::Antialiasing);
    seat_view_->setMinimumSize(420, 320);
    charts_row->addWidget(seat_view_, 1);
    hemicycle_ = new charts::HemicycleView(results);
    hemicycle_->setMinimumSize(420, 320);
    charts_row->addWidget(hemicycle_, 1);
    layout->addLayout(charts_row, 1);
    return results;
}

QGroupBox* PollDialog::build_simulation_box()
{
    auto* box = new QGroupBox(QStringLiteral("シミュレーション（世論調査の誤差と選挙区のばらつき）"), this);
    auto* layout = new QVBoxLayout(box);
    auto* fields = new QHBoxLayout;
    auto add_field = [&](const QString& caption, const QString& value) {
        return add_setting_field(fields, box, caption, value, 100);
    };
    draws_ = add_field(QStringLiteral("試行回数"), QStringLiteral("1000"));
    poll_error_ = add_field(QStringLiteral("世論調査の誤差SD(ポイント)"), QStringLiteral("2"));
    noise_ = add_field(QStringLiteral("選挙区SD(ポイント)"), QStringLiteral("3"));
    seed_ = add_field(QStringLiteral("乱数シード"), QStringLiteral("1"));
    run_.build_controls(box, fields);
    layout->addLayout(fields);
    layout->addWidget(run_.progress_bar());
    // Adds to the layout of the box, so it runs after that layout exists and places the tables
    // below the fields and the progress bar.
    build_simulation_results(box);
    connect(run_.start_button(), &QPushButton::clicked, this, &PollDialog::start_simulation);
    return box;
}

void PollDialog::build_simulation_results(QGroupBox* box)
{
    // The cast holds because build_simulation_box gives the box a QVBoxLayout before it calls
    // this.
    auto* layout = static_cast<QVBoxLayout*>(box->layout());
    sim_label_ =
        new QLabel(QStringLiteral("「開始」で表示中の世論調査を中心にシミュレーションを実行します"), box);
    layout->addWidget(sim_label_);
    run_.set_status_label(sim_label_);
    house_probs_ = new QLabel(box);
    house_probs_->setFont(charts::chart_font(12));
    house_probs_->setWordWrap(true);
    house_probs_->setFixedHeight(house_probs_->fontMetrics().lineSpacing() * 2 + 4);
    layout->addWidget(house_probs_);
    districts_ = new QTableWidget(0, 6, box);
    districts_->setHorizontalHeaderLabels({QStringLiteral("都道府県"), QStringLiteral("区"),
                                           QStringLiteral("本命"), QStringLiteral("勝率"),
                                           QStringLiteral("評価"), QStringLiteral("次点")});
    districts_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    districts_->verticalHeader()->setVisible(false);
    districts_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    districts_->horizontalHeader()->setStretchLastSection(true);
    auto* tables = new QHBoxLayout;
    tables->addWidget(districts_, 3);
    seats_ = new QTableWidget(0, 6, box);
    seats_->setHorizontalHeaderLabels({QStringLiteral("政党"), QStringLiteral("期待議席"),
                                       QStringLiteral("本命の区"), QStringLiteral("衆院平均"),
                                       QStringLiteral("5%点"), QStringLiteral("95%点")});
    seats_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    seats_->verticalHeader()->setVisible(false);
    seats_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tables->addWidget(seats_, 2);
    layout->addLayout(tables, 1);
}

// ---------------------------------------------------------------------------
// The poll

PollDialog::PartyRow* PollDialog::row_of(int32_t code)
{
    // Searches the rows in turn. A code with neither candidates nor a list at the base election
    // has no row and gives nullptr, so callers have to test the result.
    for (const auto& row : rows_) {
        if (row->code == code)
            return row.get();
    }
    return nullptr;
}

const PollDialog::PartyRow* PollDialog::row_of(int32_t code) const
{
    // Reuses the search above, which changes nothing, so casting the const away is harmless here.
    return const_cast<PollDialog*>(this)->row_of(code);
}

QDoubleSpinBox* PollDialog::district_box(int32_t code) const
{
    const PartyRow* row = row_of(code);
    return row ? row->district : nullptr;
}

QSlider* PollDialog::district_slider(int32_t code) const
{
    const PartyRow* row = row_of(code);
    return row ? row->district_slider : nullptr;
}

QDoubleSpinBox* PollDialog::list_box(int32_t code) const
{
    const PartyRow* row = row_of(code);
    // Null in two cases: the party has no row, or the election has no list tier.
    return row ? row->list : nullptr;
}

// Goes through the box's signal, so it acts like an edit by the user: the slider follows, the
// share becomes named and the projection is redrawn. 1234 sets 12.34. A value equal to the one
// shown emits no signal and so changes nothing.
void PollDialog::set_district_share(int32_t code, int32_t hundredths)
{
    if (QDoubleSpinBox* spin = district_box(code))
        spin->setValue(hundredths / 100.0);
}

void PollDialog::set_list_share(int32_t code, int32_t hundredths)
{
    if (QDoubleSpinBox* spin = list_box(code))
        spin->setValue(hundredths / 100.0);
}

void PollDialog::set_model(SwingModel model)
{
    // The enum's value serves as the entry's index, so the entries, kModelLabels and kSwingModels
    // must keep the same order. The redraw comes from the index signal.
    model_->setCurrentIndex(static_cast<int>(model));
}

SwingModel PollDialog::model() const
{
    // The clamp keeps the index inside the table even when the choice has no current entry and
    // reports -1.
    return kSwingModels[std::clamp(model_->currentIndex(), 0, 2)];
}

void PollDialog::set_pacts(const Pacts& pacts)
{
    // run_settings copies settings_ for each run, so the pacts reach the next projection and the
    // next simulation alike.
    settings_.pacts = pacts;
    redraw();
}

// Writes a value that is not the user's: with syncing_ set neither handler marks the share or
// redraws. It leaves the flag cleared, so a caller cannot keep its own guard up across this call.
void PollDialog::set_box(QDoubleSpinBox* spin, QSlider* slider, double value)
{
    syncing_ = true;
    spin->setValue(value);
    slider->setValue(hundredths_of(value));
    syncing_ = false;
}

void PollDialog::reset_to_base()
{
    for (const auto& row : rows_) {
        const auto c = static_cast<size_t>(row->code);
        // With no share named, the redraw at the end takes base_poll instead of checking an empty
        // input. The model and the choice about the list poll stay as they are.
        row->district_named = false;
        row->list_named = false;
        set_box(row->district, row->district_slider, base_.district[c]);
        if (row->list)
            set_box(row->list, row->list_slider, base_.list[c]);
    }
    same_list_changed();
}

// The value is not needed here, as poll_input reads it from the box, which is already up to date
// when this is called.
void PollDialog::share_changed(bool list, int32_t code, double)
{
    PartyRow* row = row_of(code);
    if (!row)
        return;
    (list ? row->list_named : row->district_named) = true;
    redraw();
}

void PollDialog::same_list_toggled(bool same)
{
    // The list poll made the user's own starts as the one it followed: the
    // projection stays until a list share is changed.
    if (!same && !syncing_) {
        // Only the flags are copied, because the list boxes already hold the shares the common
        // poll gave them. Parties without a base list stay unnamed. Under syncing_ this is
        // skipped, since set_poll sets the flags itself.
        for (const auto& row : rows_)
            row->list_named =
                row->list && row->district_named && base_.has_list[static_cast<size_t>(row->code)];
    }
    same_list_changed();
}

void PollDialog::same_list_changed()
{
    // While the list poll is the district poll, its boxes only show what the
    // list tier gets.
    const bool own = !same_list_->isChecked();
    for (const auto& row : rows_) {
        if (!row->list)
            continue;
        const bool present = base_.has_list[static_cast<size_t>(row->code)];
        // Setting the state from both conditions keeps a party without a base list disabled when
        // the list poll becomes the user's own.
        row->list->setEnabled(own && present);
        row->list_slider->setEnabled(own && present);
    }
    redraw();
}

// Collects only the named shares, in hundredths of a point: a box at 12.34 gives 1234. Filled-in
// shares are left out, so they are worked out anew from the base and do not become fixed.
PollInput PollDialog::poll_input() const
{
    const ElectionProfile& profile = profile_of_type(*loaded_, 0);
    PollInput input;
    std::vector<PollEntry> list;
    for (const auto& row : rows_) {
        const std::string& name = profile.parties[static_cast<size_t>(row->code)].short_name;
        if (row->district_named)
            input.district.push_back(PollEntry{name, hundredths_of(row->district->value())});
        if (row->list && row->list_named)
            list.push_back(PollEntry{name, hundredths_of(row->list->value())});
    }
    // An unset list means that the list tier follows the district poll. A set but empty one is a
    // list poll of its own that names nobody, which redraw tells apart.
    if (base_.list_tier && !same_list_->isChecked())
        input.list = std::move(list);
    return input;
}

// The result points at base_ and at the caller's poll without copying them, so both must outlive
// the run that uses it.
RunSettings PollDialog::run_settings(const Poll& poll) const
{
    RunSettings settings = settings_;
    settings.poll = PollRun{&base_, &poll, model()};
    return settings;
}

void PollDialog::redraw()
{
    if (syncing_)
        return;
    const PollInput input = poll_input();
    std::string error;
    std::optional<Poll> checked;
    if (input.district.empty() && (!input.list || input.list->empty()))
        checked = base_poll(base_); // nothing named: the base election itself
    else
        checked = make_poll(input, base_, profile_of_type(*loaded_, 0), error);
    if (!checked) {
        // The last result stays; the refusal says why this poll gives none.
        refusal_->setText(QStringLiteral("この世論調査は使えません：") + utf8(error));
        return;
    }
    // From here the poll is accepted. It is stored in poll_ first, because the run settings point
    // at it and the display methods read it.
    refusal_->clear();
    poll_ = std::move(*checked);
    // The run works in work_, so loaded_ stays as loaded and each projection starts from the same
    // data.
    result_ = run_election(*loaded_, run_settings(poll_), *work_);
    // This may write to many boxes, but through set_box, so it does not lead back into redraw.
    show_filled_shares();
    show_run();
}

void PollDialog::show_filled_shares()
{
    const bool same = same_list_->isChecked();
    for (const auto& row : rows_) {
        const auto c = static_cast<size_t>(row->code);
        if (!row->district_named && base_.has_candidates[c])
            set_box(row->district, row->district_slider, poll_.district.share[c]);
        // While the list follows the district poll, its box is overwritten even if the share was
        // named before, since it then only displays the result.
        if (row->list && base_.has_list[c] && (same || !row->list_named))
            set_box(row->list, row->list_slider, poll_.list.share[c]);
        QFont font = row->name->font();
        // Bold marks the parties whose share is given. A list share counts only while the list
        // poll is separate.
        font.setBold(row->district_named || (!same && row->list_named));
        row->name->setFont(font);
    }
}

QString PollDialog::poll_note() const
{
    QString note = QStringLiteral("予測（%1）").arg(kModelLabels[static_cast<int>(model())]);
    if (!poll_.text.empty())
        note += QStringLiteral("：") + utf8(poll_.text);
    if (poll_.list_given)
        note += QStringLiteral("　比例：") + utf8(poll_.list_text);
    return note;
}

void PollDialog::show_run()
{
    if (!result_.ok()) {
        refusal_->setText(QStringLiteral("実行できませんでした"));
        return;
    }
    // The last slot of the result is the one shown. When the run gives no House for its slots, one
    // is made from the district seats alone.
    const int slot = result_.seats.slot_count - 1;
    const ElectionProfile& profile = profile_of_type(*loaded_, 0);
    house_ = result_.houses.empty() ? district_house(profile, result_.seats, slot)
                                    : result_.houses[static_cast<size_t>(slot)];
    majority_->setText(majority_text());

    // The chart shown stays: a change only puts the new seats in it.
    if (seat_chart_) {
        seat_chart_->set_seats(result_.seats, poll_note());
    } else {
        seat_chart_ = new charts::SeatChart(result_.seats, poll_note());
        // Beside the bars, one name a line: the names stay whole in the
        // view's narrow chart.
        seat_chart_->legend()->setAlignment(Qt::AlignRight);
        // setChart releases the previous chart to the caller, so it is deleted here, and only
        // after the view has let go of it.
        QChart* old = seat_view_->chart();
        seat_view_->setChart(seat_chart_);
        delete old;
    }

    charts::HemicycleData chart;
    chart.title = QStringLiteral("%1年 衆議院（予測）").arg(profile.year);
    chart.subtitle = poll_note();
    for (const HouseParty& party : house_.parties) {
        // Parties without a seat are left out of the half circle.
        if (party.total > 0)
            chart.parties.push_back(
                charts::HemicycleParty{utf8(party.short_name), QColor(), party.total, party.ruling});
    }
    chart.majority = house_.majority;
    chart.centre_text = QStringLiteral("与党 %1 / %2").arg(house_.ruling_total).arg(house_.size);
    // The parties were added with an empty colour, so this has to run on the complete list before
    // the view gets it.
    charts::color_by_party(chart);
    hemicycle_->set_data(chart);
}

QString PollDialog::majority_text() const
{
    // The marks depend on the size of the House shown. Reaching one exactly counts: with a mark at
    // 233, 233 ruling seats reach it and 232 do not.
    const MajorityLines lines = majority_lines(house_.size);
    const std::pair<const char*, int32_t> marks[] = {{"過半数", lines.majority},
                                                     {"安定多数", lines.stable},
                                                     {"絶対安定多数", lines.absolute_stable},
                                                     {"3分の2", lines.two_thirds}};
    QString text = QStringLiteral("与党 %1 / %2議席").arg(house_.ruling_total).arg(house_.size);
    for (const auto& [name, seats] : marks)
        text +=
            QStringLiteral("　%1 %2：%3")
                .arg(utf8(name))
                .arg(seats)
                .arg(house_.ruling_total >= seats ? QStringLiteral("達する") : QStringLiteral("届かない"));
    // The House of an election whose lists the poll cannot move says so.
    if (!tier_)
        text += QStringLiteral("\n比例代表なし：選挙区のみ");
    else if (!tier_->per_bloc())
        text += QStringLiteral("\n比例代表はブロック別の得票がないため公式の議席のまま");
    return text;
}

// ---------------------------------------------------------------------------
// The poll file

bool PollDialog::save_poll_to(const QString& path, QString& error) const
{
    // The batch runner reads its poll files as UTF-8.
    if (!write_file_atomically(QFile::encodeName(path).toStdString(), format_poll_file(poll_input()))) {
        error = QStringLiteral("%1 に書き込めません").arg(path);
        return false;
    }
    return true;
}

// Reading, parsing and the check in set_poll can each fail, and all three come before any control
// is changed, so a bad file leaves the projection as it was.
bool PollDialog::load_poll_from(const QString& path, QString& error)
{
    std::string bytes;
    if (!read_whole_file(QFile::encodeName(path).toStdString(), bytes)) {
        error = QStringLiteral("%1 を読み込めません").arg(path);
        return false;
    }
    std::string message;
    const std::optional<PollInput> input = parse_poll_file(bytes, message);
    if (!input) {
        error = utf8(message);
        return false;
    }
    return set_poll(*input, error);
}

bool PollDialog::set_poll(const PollInput& input, QString& error)
{
    std::string message;
    // Checked before any control is touched. The result also tells which parties were named, and
    // the flags are set from that below.
    const std::optional<Poll> poll = make_poll(input, base_, profile_of_type(*loaded_, 0), message);
    if (!poll) {
        error = utf8(message);
        return false;
    }
    // The named shares as the file gives them; the others follow the base.
    syncing_ = true;
    // Changed under syncing_, so that the toggle handler neither copies the district flags to the
    // list nor redraws with boxes that are only half updated.
    same_list_->setChecked(!poll->list_given);
    syncing_ = false;
    for (const auto& row : rows_) {
        const auto c = static_cast<size_t>(row->code);
        row->district_named = poll->district.named[c];
        row->list_named = poll->list_given && poll->list.named[c];
        // typed is in hundredths of a point, so 1234 shows as 12.34, while share, used for the
        // filled boxes, is in points already.
        if (row->district_named)
            set_box(row->district, row->district_slider, poll->district.typed[c] / 100.0);
        if (row->list_named)
            set_box(row->list, row->list_slider, poll->list.typed[c] / 100.0);
    }
    // Enables the list boxes to match and makes the one redraw of the whole load, which also fills
    // the boxes of the unnamed parties.
    same_list_changed();
    return true;
}

void PollDialog::load_poll()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("世論調査の読込"), save_folder_,
                                                      QStringLiteral("CSV (*.csv);;すべてのファイル (*)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!load_poll_from(path, error))
        Prompts::message(this, QStringLiteral("読み込めませんでした：") + error);
}

// The file holds the named shares only, so after loading the others are derived from the base
// again. An empty path means the choice was cancelled.
void PollDialog::save_poll()
{
    const QString name = QStringLiteral("poll.csv");
    QString path = charts::choose_save_file(this, QStringLiteral("世論調査の保存"),
                                            save_folder_.isEmpty() ? name : QDir(save_folder_).filePath(name),
                                            QStringLiteral("CSV UTF-8 (*.csv)"));
    if (path.isEmpty())
        return;
    // The name "poll" becomes "poll.csv", and "POLL.CSV" stays as it is.
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        path += QLatin1String(".csv");
    QString error;
    if (!save_poll_to(path, error))
        Prompts::message(this, QStringLiteral("保存できませんでした：") + error);
}

// ---------------------------------------------------------------------------
// The simulation

void PollDialog::start_simulation()
{
    if (simulation_running())
        return;
    OutlookDraws request;
    const std::optional<int32_t> draws = typed_number<int32_t>(draws_);
    const std::optional<double> poll_error = typed_number<double>(poll_error_);
    const std::optional<double> noise = typed_number<double>(noise_);
    const std::optional<uint64_t> seed = typed_number<uint64_t>(seed_);
    // Each value is tested for presence before it is read. 0 draws are refused, whereas an SD of 0
    // is accepted and leaves that source of variation out.
    if (!draws || *draws < 1 || !poll_error || *poll_error < 0.0 || !noise || *noise < 0.0 || !seed) {
        Prompts::message(this, QStringLiteral("試行回数は 1 以上の整数、SD は 0 以上の数、乱数シードは 0 "
                                              "以上の整数で入力してください"));
        return;
    }
    request.draws = *draws;
    request.poll_error = *poll_error;
    request.noise = *noise;
    request.seed = *seed;

    *outlook_ = OutlookResult{};
    // The earlier result goes before the run starts, so a cancelled or failed run leaves empty
    // tables and no old numbers.
    districts_->setRowCount(0);
    seats_->setRowCount(0);
    house_probs_->clear();

    // The worker's poll and election are its own: the boxes may change while
    // it runs.
    auto poll = std::make_shared<const Poll>(poll_);
    // These settings point into *poll. The work function captures the shared pointer along with
    // them, which keeps that poll alive while the worker runs.
    RunSettings settings = run_settings(*poll);
    run_.start<OutlookResult>(
        request.draws, QStringLiteral("実行中...（%1）").arg(poll_note()),
        [loaded = loaded_, poll, settings, request](const ParallelOptions& options, OutlookResult& result,
                                                    std::string& error) {
            return run_poll_outlook(*loaded, settings, request, options, result, error);
        },
        [this](std::shared_ptr<OutlookResult> result, bool ok, const QString& error) {
            // The widgets are filled only from this second callback; the work function touches
            // none of them.
            finish_simulation(result, ok, error);
        });
}

void PollDialog::finish_simulation(std::shared_ptr<OutlookResult> result, bool ok, const QString& error)
{
    // Tested before ok, so a run the user stopped is reported as cancelled and not as an error.
    // Each way out emits simulation_finished once, with true only after the tables are filled.
    if (result->cancelled) {
        sim_label_->setText(QStringLiteral("中止しました（結果は表示しません）"));
        emit simulation_finished(false);
        return;
    }
    if (!ok) {
        sim_label_->setText(QStringLiteral("実行できませんでした：") + error);
        emit simulation_finished(false);
        return;
    }
    *outlook_ = std::move(*result);
    progress_bar()->setValue(progress_bar()->maximum());
    sim_label_->setText(QStringLiteral("完了しました（%1 回、%2）").arg(outlook_->draws).arg(poll_note()));
    fill_district_table();
    fill_seats_table();
    show_house_probabilities();
    emit simulation_finished(true);
}

void PollDialog::fill_district_table()
{
    // The rows of poll_districts.csv, district by district: the favourite
    // and the party that won the most draws after it.
    struct Shown
    {
        QStringList favourite;
        QStringList runner_up;
    };
    std::map<std::pair<int, int>, Shown> shown;
    std::vector<std::pair<int, int>> order;
    for (const std::string& line :
         data_lines(poll_districts_csv_text(*outlook_, profile_of_type(*loaded_, 0)))) {
        const QStringList cells = cells_of(line);
        if (cells.size() < 10)
            continue;
        // Two numbers identify a district. The map gathers its lines under them, and order keeps
        // the sequence of the text, which the sorted map would lose.
        const std::pair<int, int> key{cells[1].toInt(), cells[3].toInt()};
        auto [at, added] = shown.try_emplace(key);
        if (added)
            order.push_back(key);
        Shown& district = at->second;
        // The line flagged 1 is the favourite; of the others the one with the most wins is kept.
        // Wins of 700 (flagged), 250 and 50 give the runner-up with 250. On a tie the earlier line
        // stays, and a party without a win is never runner-up.
        if (cells[9] == QLatin1String("1"))
            district.favourite = cells;
        else if (cells[6].toInt() > 0 &&
                 (district.runner_up.isEmpty() || cells[6].toInt() > district.runner_up[6].toInt()))
            district.runner_up = cells;
    }
    districts_->setUpdatesEnabled(false);
    districts_->setRowCount(static_cast<int>(order.size()));
    int row = 0;
    for (const auto& key : order) {
        const Shown& district = shown[key];
        const QStringList& f = district.favourite;
        // A district without a flagged line takes no table row. row advances only after a row is
        // written, so no gap is left.
        if (f.isEmpty())
            continue;
        const double p = f[7].toDouble();
        districts_->setItem(row, 0, table_cell(f[2], false));
        districts_->setItem(row, 1, table_cell(f[3], true));
        districts_->setItem(row, 2, table_cell(f[5], false));
        districts_->setItem(row, 3, table_cell(fixed(100.0 * p, 1) + QStringLiteral("%"), true));
        districts_->setItem(row, 4, table_cell(f[8], false));
        const QStringList& r = district.runner_up;
        // A favourite that won every draw has no runner-up, and the cell stays empty.
        districts_->setItem(
            row, 5,
            table_cell(r.isEmpty() ? QString()
                                   : QStringLiteral("%1 %2%").arg(r[5], fixed(100.0 * r[7].toDouble(), 1)),
                       false));
        ++row;
    }
    // Cuts off the rows reserved for districts that were skipped.
    districts_->setRowCount(row);
    districts_->setUpdatesEnabled(true);
}

void PollDialog::fill_seats_table()
{
    // The rows of poll_seats.csv: party_code,party,expected_seats,
    // favourite_seats,district_mean,district_p5,district_p95,house_mean,
    // house_p5,house_p95; the parties that won no seat in any draw left out.
    seats_->setRowCount(0);
    for (const std::string& line : data_lines(poll_seats_csv_text(*outlook_, profile_of_type(*loaded_, 0)))) {
        const QStringList cells = cells_of(line);
        // Both means have to be zero for a party to be left out: one with 0 expected district
        // seats but a House mean of 1.4 from its lists is still shown.
        if (cells.size() < 10 || (cells[2].toDouble() <= 0.0 && cells[7].toDouble() <= 0.0))
            continue;
        const int row = seats_->rowCount();
        seats_->insertRow(row);
        seats_->setItem(row, 0, table_cell(cells[1], false));
        // The CSV columns behind the second to sixth headings. The district mean and its
        // percentiles, columns 4 to 6, are not shown.
        const int shown[] = {2, 3, 7, 8, 9};
        for (int c = 0; c < 5; ++c)
            seats_->setItem(row, c + 1, table_cell(cells[shown[c]], true));
    }
}

void PollDialog::show_house_probabilities()
{
    const std::vector<std::string> lines = data_lines(poll_house_csv_text(*outlook_));
    if (lines.empty()) {
        house_probs_->clear();
        return;
    }
    // house_seats,ruling_mean,ruling_p5,ruling_p95, then per line its seats and probability.
    const QStringList cells = cells_of(lines.front());
    // Four leading cells and four pairs of seats and probability make 12. Pair i starts at cell 4
    // + 2 * i, so the third mark, i = 2, reads cells 8 and 9, and a probability of 0.853 is shown
    // as 85.3%.
    if (cells.size() < 12)
        return;
    QString text = QStringLiteral("与党の衆議院議席：平均 %1（5〜95%点 %2〜%3）/ %4")
                       .arg(cells[1], cells[2], cells[3], cells[0]);
    const char* names[] = {"過半数", "安定多数", "絶対安定多数", "3分の2"};
    for (int i = 0; i < 4; ++i)
        text += QStringLiteral("　%1 %2：%3%")
                    .arg(utf8(names[i]), cells[4 + 2 * i], fixed(100.0 * cells[5 + 2 * i].toDouble(), 1));
    house_probs_->setText(text);
}

// The close button and the Escape key both end up here, so either one stops the run. The
// destructor does the same for a dialog destroyed without being closed.
void PollDialog::reject()
{
    // Closing stops a simulation under way; nothing of it is kept.
    run_.stop();
    QDialog::reject();
}

} // namespace quorix::qt
