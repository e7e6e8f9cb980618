/*
 * Shows a dialog that applies a uniform swing to one election and redraws the seats at each slider
 * move, and that simulates many random draws around the same swing. A move sets swing_ and goes
 * through redraw_swing, which reruns the election into current_ and houses_ before the texts and
 * the chart read them. A simulation goes from start_simulation through a worker to
 * finish_simulation, whose stored statistics, run record and House figures feed its table, chart
 * and saved files. Both paths start from setup_, so the constructor fills it before it builds the
 * widgets. Starting a simulation clears the earlier results, and a cancelled or failed one leaves
 * none shown.
 */
#include "app/qt/scenario_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

// After the Qt headers: the scenario headers below name a member "slots".
#undef slots

#include <charconv>
#include <stdexcept>

#include "app/qt/line_breaks.h"
#include "app/qt/prompts.h"
#include "app/scenario_record.h"
#include "app/sweep_scenario.h"
#include "charts/file_chooser.h"
#include "charts/scenario_charts.h"
#include "charts/seat_chart.h"
#include "reports/election_runs.h"
#include "reports/house_tables.h"
#include "reports/scenario_house.h"
#include "reports/scenario_tables.h"
#include "reports/simulation_house_figures.h"
#include "reports/tidy_csv.h"
#include "tally/source_swing.h"

namespace quorix::qt {

namespace {

// Reads up to the first NUL, as the text passes through c_str().
QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.c_str());
}

// A swing in points with its sign ("+1.5", "−0.5", "0").
QString signed_points(int32_t hundredths)
{
    // The magnitude is formatted without its sign, so that a negative swing can be given a true
    // minus sign rather than a hyphen: −50 is formatted as 50 and comes out as "−0.5".
    const QString text = utf8(format_swing(hundredths < 0 ? -hundredths : hundredths));
    if (hundredths > 0)
        return QStringLiteral("+") + text;
    if (hundredths < 0)
        return QStringLiteral("−") + text;
    return text;
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Replaces the chart a view shows; the view does not delete the old one.
void replace_chart(QChartView* view, QChart* chart)
{
    QChart* old = view->chart();
    // The view takes over the new chart and lets go of the old one here, so the old one may be
    // deleted only after this call. Deleting null does nothing, so a view without a chart is no
    // special case.
    view->setChart(chart);
    delete old;
}

// The lines of text under the slider, which every move changes. A label in a
// layout has the whole dialog laid out again on each new text; here the labels
// sit in a box that places them itself, one under the other, and asks for a
// new layout only when its height changes (a text wrapping onto one line more
// or less).
class TextLines : public QWidget
{
public:
    TextLines(int spacing, QWidget* parent) : QWidget(parent), spacing_(spacing)
    {
        // Without the height-for-width flag the surrounding layout would go by the size hint alone
        // and ignore the extra line a wrapped text needs.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Adds a label below the earlier ones. The label is a child of this widget and is deleted with
    // it, so lines_ holds plain pointers; the caller may keep the pointer for setting texts.
    QLabel* add_line(const QFont& font, bool wrap)
    {
        auto* label = new QLabel(this);
        label->setFont(font);
        label->setWordWrap(wrap);
        lines_.push_back(label);
        return label;
    }

    bool hasHeightForWidth() const override { return true; }
    // The height the lines need at this width, with spacing between them but not after the last.
    // Three labels of 20, 16 and 16 pixels with a spacing of 6 give 52 + 2 * 6 = 64. This sum has
    // to agree with place(), which compares its own total with the height the layout granted.
    int heightForWidth(int width) const override
    {
        int height = 0;
        for (const QLabel* label : lines_)
            height += label->heightForWidth(width);
        // The max keeps an empty box at height 0 instead of a negative spacing.
        return height + spacing_ * std::max(0, static_cast<int>(lines_.size()) - 1);
    }
    QSize sizeHint() const override { return stacked(&QLabel::sizeHint); }
    QSize minimumSizeHint() const override { return stacked(&QLabel::minimumSizeHint); }

protected:
    // With no layout set on this widget, Qt posts a LayoutRequest to it when a child label's size
    // hint changes, and only while the widget is visible. That is why showing it has to place the
    // labels as well.
    bool event(QEvent* event) override
    {
        // A label's new text; on showing, the texts set while hidden.
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            place();
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

private:
    // Stacks one kind of size hint over all labels: the widest line gives the width, the heights
    // and the spacing add up. Hints of 100x20 and 140x16 with a spacing of 6 give 140x42. The
    // member pointer lets sizeHint and minimumSizeHint share the loop.
    QSize stacked(QSize (QLabel::*hint)() const) const
    {
        QSize size(0, spacing_ * std::max(0, static_cast<int>(lines_.size()) - 1));
        for (const QLabel* label : lines_) {
            const QSize line = (label->*hint)();
            size.setWidth(std::max(size.width(), line.width()));
            size.rheight() += line.height();
        }
        return size;
    }

    // Gives each label the full width and the height its text needs there, from the top down.
    // Labels keep their order in lines_.
    void place()
    {
        int top = 0;
        for (QLabel* label : lines_) {
            const int height = label->heightForWidth(width());
            label->setGeometry(0, top, width(), height);
            top += height + spacing_;
        }
        // After the loop, top holds one spacing too many: heights 20, 16 and 16 with a spacing of
        // 6 end at 70 for a text 64 high. A new layout is requested only on a difference. Once the
        // layout has granted the needed height, the resize comes back through place() and stops
        // here, so the two do not chase each other.
        if (!lines_.empty() && top - spacing_ != height())
            updateGeometry();
    }

    int spacing_;
    std::vector<QLabel*> lines_;
};

// A label kept at the height of `lines` lines of its font, whatever text it
// shows: a new text never moves what lies below it.
void keep_lines(QLabel* label, int lines)
{
    // The height is measured from the label's font at this moment, so the font has to be set
    // before the call. A line spacing of 18 with no margin gives 18 + 2 = 20 pixels for one line.
    label->setFixedHeight(label->fontMetrics().lineSpacing() * lines + 2 * label->margin() + 2);
}

// Takes ownership of the chart, which belongs to no view, and deletes it whether or not the file
// could be written. Passing a chart that is on show would delete it under its view.
bool save_built_chart(QChart* chart, const QString& path, QString& error)
{
    std::unique_ptr<QChart> owned(chart);
    return charts::save_chart(owned.get(), path, charts::kChartFileSize, error);
}

} // namespace

const QString ScenarioDialog::kNoElection =
    QStringLiteral("選挙タイプが指定されていません：選挙タイプを指定してから開いてください");

// The type is used as an index into the per-type arrays of the election, so a value outside 0 to 2
// must not get as far as the dialog.
bool ScenarioDialog::can_open(const ElectionData& ed)
{
    return ed.TY >= 0 && ed.TY <= 2;
}

ScenarioDialog::ScenarioDialog(const ElectionData& ed, QWidget* parent)
    : QDialog(parent), setup_(std::make_unique<ScenarioSetup>()), current_(std::make_unique<ScenarioRun>()),
      stats_(std::make_unique<SimulationStats>())
{
    setWindowTitle(QStringLiteral("シナリオ分析"));
    // Comes before the boxes are built: build_house_figures reads the slot number from the
    // settings to know how many lines to make.
    set_up_runs(ed);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(build_swing_box(), 3);
    layout->addWidget(build_simulation_box(), 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The first run at swing 0 needs the labels and the seat view, so it follows the building of
    // the boxes. It also creates the seat chart that later moves update.
    redraw_swing();
    resize(1200, 960);
}

void ScenarioDialog::set_up_runs(const ElectionData& ed)
{
    // What every run repeats: the window's type, its last run (all slots
    // when nothing has run yet) and the parameters it was computed with.
    const int type = std::clamp(ed.TY, 0, 2);
    // Negative when no slot has been filled; the last slot of the type is then taken, which is the
    // slot count minus one because slots count from 0.
    const int last = last_filled_slot(ed);
    // One const copy serves all runs of this dialog. Later edits in the window do not reach it,
    // and a copy of the setup given to a worker shares this election through the pointer.
    setup_->loaded = std::make_shared<const ElectionData>(ed);
    setup_->settings = default_run_settings(ed, type, last >= 0 ? last : slot_count_of_type(type) - 1);
    setup_->settings.params = RunParameters{ed.Yr[type], ed.Cv[type], ed.Fdn};
    setup_->ruling = ruling_bloc_of(profile_of_type(ed, type));

    // The slider's runs: a work record of their own, their messages dropped
    // (a failed run says so in the dialog).
    preview_ = std::make_unique<ElectionData>();
}

QGroupBox* ScenarioDialog::build_swing_box()
{
    auto* swing_box = new QGroupBox(QStringLiteral("一律スイング"), this);
    auto* swing_layout = new QVBoxLayout(swing_box);
    swing_layout->addLayout(build_slider_row(swing_box));
    // The labels a move changes, spaced as the layout spaces its rows.
    int spacing = swing_layout->spacing();
    // A layout reports a negative spacing when its style decides the gaps by the kinds of
    // neighbouring widgets. TextLines needs a real number, so the style is asked for the gap
    // between two labels.
    if (spacing < 0)
        spacing = style()->combinedLayoutSpacing(QSizePolicy::Label, QSizePolicy::Label, Qt::Vertical);
    auto* lines = new TextLines(spacing, swing_box);
    swing_label_ = lines->add_line(charts::chart_font(14, true), false);
    bloc_label_ = lines->add_line(charts::chart_font(13), true);
    house_label_ = lines->add_line(charts::chart_font(13), true);
    swing_layout->addWidget(lines);
    seat_view_ = new QChartView(swing_box);
    seat_view_->setRenderHint(QPainter::Antialiasing);
    seat_view_->setMinimumSize(640, 320);
    swing_layout->addWidget(seat_view_, 1);
    auto* seat_buttons = new QHBoxLayout;
    seat_buttons->addStretch(1);
    save_seats_ = new QPushButton(QStringLiteral("議席グラフを保存..."), swing_box);
    seat_buttons->addWidget(save_seats_);
    swing_layout->addLayout(seat_buttons);
    connect(save_seats_, &QPushButton::clicked, this, &ScenarioDialog::save_seat_chart);
    return swing_box;
}

QHBoxLayout* ScenarioDialog::build_slider_row(QWidget* box)
{
    auto* slider_row = new QHBoxLayout;
    slider_row->addWidget(new QLabel(QStringLiteral("与党へ −15"), box));
    slider_ = new QSlider(Qt::Horizontal, box);
    // One slider step is a tenth of a point, as the key steps below show, so the ticks at
    // intervals of 50 stand 5 points apart.
    slider_->setRange(-kSliderLimit, kSliderLimit);
    slider_->setSingleStep(5); // 0.5 points by the arrow keys
    slider_->setPageStep(10);  // 1 point
    slider_->setTickInterval(50);
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setValue(0);
    slider_row->addWidget(slider_, 1);
    slider_row->addWidget(new QLabel(QStringLiteral("+15 野党へ"), box));
    // Connected after the slider has its range and value, so setting those up cannot call
    // redraw_swing before the labels and the seat view exist.
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        // Turns slider steps into hundredths of a point. With tenths on the slider the factor is
        // 10: step 15 becomes a swing of 150, shown as "+1.5".
        swing_ = value * (kSwingScale / kSliderScale);
        redraw_swing();
    });
    return slider_row;
}

QGroupBox* ScenarioDialog::build_simulation_box()
{
    auto* sim_box = new QGroupBox(QStringLiteral("不確実性シミュレーション"), this);
    auto* sim_layout = new QVBoxLayout(sim_box);
    // These fields have run_ build its controls, and that happens before its progress bar is asked
    // for and the status label is handed to it.
    sim_layout->addLayout(build_simulation_fields(sim_box));
    sim_layout->addWidget(run_.progress_bar());
    sim_label_ =
        new QLabel(QStringLiteral("「開始」で一律スイングの値を中心にシミュレーションを実行します"), sim_box);
    sim_label_->setWordWrap(true);
    keep_lines(sim_label_, 1);
    sim_layout->addWidget(sim_label_);
    run_.set_status_label(sim_label_);
    sim_layout->addWidget(build_house_figures(sim_box));
    sim_layout->addLayout(build_simulation_results(sim_box), 1);
    auto* sim_buttons = new QHBoxLayout;
    sim_buttons->addStretch(1);
    save_table_ = new QPushButton(QStringLiteral("表を保存..."), sim_box);
    save_sim_chart_ = new QPushButton(QStringLiteral("区間グラフを保存..."), sim_box);
    // Saving stays off until finish_simulation has a complete result; clear_results turns it off
    // again.
    save_table_->setEnabled(false);
    save_sim_chart_->setEnabled(false);
    sim_buttons->addWidget(save_table_);
    sim_buttons->addWidget(save_sim_chart_);
    sim_layout->addLayout(sim_buttons);
    connect(save_table_, &QPushButton::clicked, this, &ScenarioDialog::save_table);
    connect(save_sim_chart_, &QPushButton::clicked, this, &ScenarioDialog::save_simulation_chart);
    return sim_box;
}

QWidget* ScenarioDialog::build_house_figures(QWidget* box)
{
    // The House over the draws: a heading and a line per slot. Every line
    // has its room from the start, so no result moves the parts below.
    auto* figures = new QWidget(box);
    auto* lines = new QVBoxLayout(figures);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    // The slot in the settings is the index of the last slot, so there are slot + 1 slots and one
    // heading. Slot 3 gives 5 lines.
    for (int line = 0; line < setup_->settings.slot + 2; ++line) {
        auto* label = new QLabel(figures);
        label->setFont(charts::chart_font(12));
        keep_lines(label, 1);
        // A long line is cut at the dialog's edge rather than widening it.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        lines->addWidget(label);
        house_lines_.push_back(label);
    }
    return figures;
}

QHBoxLayout* ScenarioDialog::build_simulation_fields(QWidget* box)
{
    auto* fields = new QHBoxLayout;
    auto add_field = [&](const QString& caption, const QString& value) {
        return add_setting_field(fields, box, caption, value, 110);
    };
    draws_ = add_field(QStringLiteral("試行回数 N"), QStringLiteral("1000"));
    noise_ = add_field(QStringLiteral("選挙区SD(ポイント)"), QStringLiteral("3"));
    national_ = add_field(QStringLiteral("全国SD(ポイント)"), QStringLiteral("1"));
    seed_ = add_field(QStringLiteral("乱数シード"), QStringLiteral("1"));
    run_.build_controls(box, fields);
    // The typed fields are read at the click, in typed_draw_settings. Editing them during a run
    // does not touch that run.
    connect(run_.start_button(), &QPushButton::clicked, this, &ScenarioDialog::start_simulation);
    return fields;
}

QHBoxLayout* ScenarioDialog::build_simulation_results(QWidget* box)
{
    auto* results = new QHBoxLayout;
    // The seven columns are filled by position in fill_table, so a change of headings has to be
    // matched by its list of cells.
    table_ = new QTableWidget(0, 7, box);
    table_->setHorizontalHeaderLabels({QStringLiteral("方式"), QStringLiteral("政党"), QStringLiteral("平均"),
                                       QStringLiteral("中央値"), QStringLiteral("5%点"),
                                       QStringLiteral("95%点"), QStringLiteral("過半数確率")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setMinimumWidth(470);
    results->addWidget(table_, 1);
    sim_view_ = new QChartView(box);
    sim_view_->setRenderHint(QPainter::Antialiasing);
    sim_view_->setMinimumSize(480, 270);
    results->addWidget(sim_view_, 2);
    return results;
}

ScenarioDialog::~ScenarioDialog()
{
    // Comes before the members are destroyed, because the handler given to the worker captures
    // this dialog and writes to its members.
    run_.stop();
    // The charts shown belong to their views, which delete them.
}

// Goes through the slider, so its signal updates swing_ and redraws. The division drops what is
// finer than a slider step: 155 becomes step 15 and thus a swing of 150. Values beyond the range
// are held at its end by the slider, and a value equal to the present one emits no signal and so
// redraws nothing.
void ScenarioDialog::set_swing(int32_t hundredths)
{
    slider_->setValue(hundredths / (kSwingScale / kSliderScale));
}

// Counted from the last run at the slider, not from the simulation. Parties are matched by index
// between the ruling bloc and the seat table.
int ScenarioDialog::ruling_seats(int slot) const
{
    int seats = 0;
    for (int p = 0; p < kParties; ++p) {
        if (setup_->ruling.contains(p))
            seats += current_->seats.seats[slot][p];
    }
    return seats;
}

std::string ScenarioDialog::slot_label_of(int slot) const
{
    return slot_label(setup_->settings.type, slot, current_->seats.fdn);
}

void ScenarioDialog::set_tier(std::shared_ptr<const PrTier> tier)
{
    // The dialog holds the tier twice: tier_ is handed as a plain pointer to the slider's runs and
    // must outlive them, while the shared pointer in the setup goes along with each copy made for
    // a worker. A worker already started therefore keeps the tier it began with.
    tier_ = std::move(tier);
    // The simulation's draws give the House too.
    setup_->tier = tier_;
    redraw_swing();
}

void ScenarioDialog::set_pacts(const Pacts* pacts)
{
    // Pacts are kept for type 0 alone; for the other types, or a null pointer, an empty set
    // replaces whatever was there. The contents are copied, so the pointer is not needed after the
    // call.
    setup_->settings.pacts = pacts && setup_->settings.type == 0 ? *pacts : Pacts{};
    redraw_swing();
}

// Runs the election and brings the texts and the chart in line with it. run_at_swing has to be
// first, as the texts below read current_, houses_ and preview_error_, which it renews.
void ScenarioDialog::redraw_swing()
{
    run_at_swing();
    set_wrapped_text(house_label_, house_text());
    swing_label_->setText(
        swing_ == 0 ? QStringLiteral("スイング 0ポイント（実際の得票）")
        : swing_ > 0 ? QStringLiteral("スイング %1ポイント（与党から野党へ）").arg(signed_points(swing_))
                     : QStringLiteral("スイング %1ポイント（野党から与党へ）").arg(signed_points(swing_)));
    // A failed run shows its message in place of the bloc's seats.
    set_wrapped_text(bloc_label_, !preview_error_.isEmpty() ? preview_error_ : bloc_text());

    // The chart shown stays: a move only puts the new seats in it.
    if (seat_chart_) {
        seat_chart_->set_seats(current_->seats, seat_chart_note());
    } else {
        // The view owns the chart from here on, and seat_chart_ stays as a pointer for later
        // updates. Replacing the chart in seat_view_ elsewhere would leave that pointer dangling.
        seat_chart_ = new charts::SeatChart(current_->seats, seat_chart_note());
        replace_chart(seat_view_, seat_chart_);
    }
}

// Computes the election at swing_ and stores seats, vote share and House for the texts. It runs to
// its end before returning, so a slider move waits for it.
void ScenarioDialog::run_at_swing()
{
    // The election at this swing, on a fresh copy of the window's election.
    preview_error_.clear();
    // The swing goes into a local copy of the settings. The setup keeps none, since the simulation
    // receives the swing separately as base_swing and would otherwise carry it in both places.
    RunSettings settings = setup_->settings;
    settings.swing = swing_;
    settings.keep_logs = false;
    // The slider's runs alone fill the House: the simulation's draws keep
    // the settings of the setup.
    settings.tier = tier_.get();
    // The loaded election is the source and preview_ the work record, which is reused from move to
    // move.
    const RunResult result = run_election(*setup_->loaded, settings, *preview_);
    houses_.clear();
    if (result.ok()) {
        current_->seats = result.seats;
        // Reads the votes from preview_, so it has to follow the run, and it means something only
        // when the run succeeded.
        current_->vote_share = source_bloc_votes(*preview_, settings.type, setup_->ruling).share();
        // Falls back on Houses made from the district seats when the run returned none.
        houses_ = !result.houses.empty()
                      ? result.houses
                      : district_houses(profile_of_type(*setup_->loaded, settings.type), result.seats);
    } else {
        *current_ = ScenarioRun{};
        preview_error_ = QStringLiteral("この値では集計できませんでした");
    }
}

// Gives a line with ruling seats, House size and majority for each slot, or an empty text when
// there is no House, which is the state after a failed run.
QString ScenarioDialog::house_text() const
{
    if (houses_.empty())
        return QString();
    QStringList house;
    for (size_t slot = 0; slot < houses_.size(); ++slot) {
        const House& h = houses_[slot];
        house << QStringLiteral("%1 %2/%3 過半数%4")
                     .arg(utf8(slot_label_of(static_cast<int>(slot))))
                     .arg(h.ruling_total)
                     .arg(h.size)
                     .arg(h.holds_majority ? QStringLiteral("あり") : QStringLiteral("なし"));
    }
    // The system and how the list seats are found, as under the simulation.
    const bool whole = houses_.front().pr_seats > 0;
    const QString system = whole ? house_system_text(HouseSystem::Parallel) : house_system_text(std::nullopt);
    return QStringLiteral("衆議院全体（%1）の与党 ").arg(system) + house.join(QStringLiteral("　"));
}

// Shows the bloc's share to two decimals and its seats in each slot as won/total, such as 120/289.
QString ScenarioDialog::bloc_text() const
{
    QStringList seats;
    for (int slot = 0; slot < current_->seats.slot_count; ++slot)
        seats << QStringLiteral("%1 %2/%3")
                     .arg(utf8(slot_label_of(slot)))
                     .arg(ruling_seats(slot))
                     .arg(current_->seats.slot_total(slot));
    return QStringLiteral("与党の得票率 %1%　与党の議席 ").arg(fixed(current_->vote_share, 2)) +
           seats.join(QStringLiteral("　"));
}

QString ScenarioDialog::seat_chart_note() const
{
    return QStringLiteral("スイング %1ポイント　与党の得票率 %2%")
        .arg(signed_points(swing_), fixed(current_->vote_share, 2));
}

// ---------------------------------------------------------------------------
// Simulation

namespace {

// The value of a field as `parse` reads it; with the message shown when it
// cannot.
template <typename T>
std::optional<T> field_value(QWidget* parent, const QLineEdit* field,
                             std::optional<T> (*parse)(std::string_view, std::string&),
                             const QString& message)
{
    // The parser's own message is dropped in favour of the dialog's wording, which names the field
    // and its range.
    std::string ignored;
    const std::optional<T> value = parse(typed_number_text(field), ignored);
    if (!value)
        Prompts::message(parent, message);
    return value;
}

} // namespace

// Reads the four fields in the order they stand and stops at the first that cannot be read. The
// user gets one message at a time, and an empty result means that a message has already been
// shown.
std::optional<DrawSettings> ScenarioDialog::typed_draw_settings()
{
    const std::optional<int32_t> draws =
        field_value(this, draws_, parse_draw_count,
                    QStringLiteral("試行回数は 1 から 1,000,000 までの整数で入力してください"));
    if (!draws)
        return std::nullopt;
    const std::optional<double> noise =
        field_value(this, noise_, parse_noise, QStringLiteral("選挙区SDは 0 以上の数で入力してください"));
    if (!noise)
        return std::nullopt;
    const std::optional<double> national =
        field_value(this, national_, parse_noise, QStringLiteral("全国SDは 0 以上の数で入力してください"));
    if (!national)
        return std::nullopt;
    const std::optional<uint64_t> seed =
        field_value(this, seed_, parse_seed, QStringLiteral("乱数シードは 0 以上の整数で入力してください"));
    if (!seed)
        return std::nullopt;
    DrawSettings request;
    request.draws = *draws;
    request.noise = *noise;
    request.national_noise = *national;
    request.seed = *seed;
    return request;
}

void ScenarioDialog::start_simulation()
{
    // A second start would clear the results and compete for the same progress bar and label, so a
    // call during a run is ignored.
    if (simulation_running())
        return;
    // The typed values are checked before anything runs.
    const std::optional<DrawSettings> request = typed_draw_settings();
    if (!request)
        return;
    // The draws are taken around the swing the slider shows, as the batch
    // runner adds its --swing to every draw.
    ScenarioSetup setup = *setup_;
    setup.base_swing = swing_;
    const RunRecord record = scenario_record(setup, *request);

    // The results of an earlier run go: what is shown is always the last
    // completed run's, or nothing.
    clear_results();
    start_worker(setup, record, *request);
}

// Hands the run to run_ with a computing function and a completion handler. The first works on
// captured values and does not touch the dialog; the second captures the dialog and the record,
// and so depends on the dialog being alive, which the stop in the destructor provides for.
void ScenarioDialog::start_worker(const ScenarioSetup& setup, const RunRecord& record,
                                  const DrawSettings& request)
{
    // The worker's setup and request are its own copies.
    run_.start<SimulationResult>(
        request.draws, QStringLiteral("実行中...（スイング %1ポイントを中心に）").arg(signed_points(swing_)),
        [setup, request](const ParallelOptions& options, SimulationResult& result, std::string& error) {
            return run_simulation(setup, request, options, result, error);
        },
        [this, record](std::shared_ptr<SimulationResult> result, bool ok, const QString& error) {
            finish_simulation(result, record, ok, error);
        });
}

// Ends a run in one of three ways: cancelled, failed or complete. Each emits simulation_finished
// once, as its last step, and passes true only for a complete run. The first two leave the table,
// chart and House lines empty, as clear_results left them at the start.
void ScenarioDialog::finish_simulation(std::shared_ptr<SimulationResult> result, const RunRecord& record,
                                       bool ok, const QString& error)
{
    // Tested before ok, so that a stopped run gets its own text and no error box, whatever ok
    // says.
    if (result->cancelled) {
        progress_bar()->setValue(static_cast<int>(result->draws.size()));
        sim_label_->setText(
            QStringLiteral("中止しました（%1 回で中止、結果は表示しません）").arg(result->draws.size()));
        emit simulation_finished(false);
        return;
    }
    if (!ok) {
        sim_label_->setText(QStringLiteral("実行できませんでした"));
        Prompts::message(this, QStringLiteral("シミュレーションを実行できませんでした：") + error);
        emit simulation_finished(false);
        return;
    }
    *stats_ = simulation_stats(result->draws, result->slot_count, setup_->ruling);
    sim_record_ = record;
    sim_slot_names_ = scenario_slot_names(setup_->settings.type, static_cast<int>(result->slot_count),
                                          setup_->settings.params.fdn);
    progress_bar()->setValue(progress_bar()->maximum());
    house_figures_ = simulation_house_figures(result->houses, result->slot_count);
    house_system_ = result->house_system;
    sim_label_->setText(completed_text());
    show_house_figures();
    fill_table();
    show_simulation_chart();
    save_table_->setEnabled(true);
    save_sim_chart_->setEnabled(true);
    emit simulation_finished(true);
}

QString ScenarioDialog::completed_text() const
{
    // Takes the swing from the run's record, since the slider may have moved while the draws were
    // under way.
    return QStringLiteral("完了しました（%1 回、スイング %2ポイントを中心に）")
        .arg(stats_->draws)
        .arg(signed_points(sim_record_.swing));
}

// How the House's proportional seats are found, in words for the dialog.
QString ScenarioDialog::house_system_text(const std::optional<HouseSystem>& system) const
{
    const std::string name = house_system_cell(system);
    if (name.empty())
        return QStringLiteral("比例代表なし：選挙区のみ");
    if (setup_->tier && !setup_->tier->per_bloc())
        return utf8(name) + QStringLiteral("、比例代表はブロック別の得票がないため公式の議席のまま");
    return utf8(name);
}

// A heading and then one line per slot with the mean, the 5 to 95% range and the chance of
// reaching each mark. An empty result means there are no House figures. The loop ends at the
// shorter of figures and names, so neither is read past its end.
QStringList ScenarioDialog::house_figures_text() const
{
    if (house_figures_.empty())
        return {};
    QStringList lines;
    lines << QStringLiteral("衆議院全体（%1）の与党：議席の平均（5〜95%点）/ 総定数、各ラインに達する確率")
                 .arg(house_system_text(house_system_));
    for (size_t slot = 0; slot < house_figures_.size() && slot < sim_slot_names_.size(); ++slot) {
        const SimulationHouseSlot& figures = house_figures_[slot];
        QString line =
            QStringLiteral("%1　%2（%3〜%4）/ %5")
                .arg(utf8(sim_slot_names_[slot]), fixed(figures.ruling.mean, 1), fixed(figures.ruling.p5, 1),
                     fixed(figures.ruling.p95, 1), fixed(figures.house_seats, 0));
        // Each mark of the slot's own House (併用制's overhang seats make it larger).
        const auto size = static_cast<int32_t>(std::lround(figures.house_seats));
        for (const HouseMark mark : kHouseMarks)
            line += QStringLiteral("　%1 %2：%3%")
                        .arg(utf8(house_mark_name(mark)))
                        .arg(house_mark_seats(mark, size))
                        .arg(fixed(100.0 * figures.probability(mark), 1));
        lines << line;
    }
    return lines;
}

// Lines without a text are blanked, so an empty set of figures clears the whole block. This is how
// clear_results empties it; the labels keep their height.
void ScenarioDialog::show_house_figures()
{
    const QStringList lines = house_figures_text();
    for (size_t i = 0; i < house_lines_.size(); ++i)
        house_lines_[i]->setText(static_cast<qsizetype>(i) < lines.size() ? lines[static_cast<qsizetype>(i)]
                                                                          : QString());
}

// Returns what the labels show at the moment, leaving out the blank ones, rather than building the
// texts again.
QStringList ScenarioDialog::house_figures_lines() const
{
    QStringList lines;
    for (const QLabel* line : house_lines_) {
        if (!line->text().isEmpty())
            lines << line->text();
    }
    return lines;
}

void ScenarioDialog::show_simulation_chart()
{
    SimulationTable chart_table;
    std::string read_error;
    // The chart is drawn from the table's own text, read back, so it shows the same figures as a
    // saved table. If that text cannot be read, the blank chart from clear_results remains.
    if (!read_simulation_table(simulation_table_text(), chart_table, read_error))
        return;
    QChart* chart = charts::make_simulation_chart(chart_table);
    // Beside the boxes, one name a line: the names stay whole in the
    // dialog's narrower view.
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setFont(charts::chart_font(12));
    // The party names under the boxes whole ("与党計", not "与...").
    for (QAbstractAxis* axis : chart->axes(Qt::Horizontal)) {
        axis->setLabelsFont(charts::chart_font(11));
        axis->setTruncateLabels(false);
    }
    replace_chart(sim_view_, chart);
}

void ScenarioDialog::clear_results()
{
    *stats_ = SimulationStats{};
    sim_record_ = RunRecord{};
    sim_slot_names_.clear();
    // Emptied before show_house_figures, which builds its lines from this member.
    house_figures_.clear();
    show_house_figures();
    table_->setRowCount(0);
    // The view receives a blank chart in place of the old one, which replace_chart deletes.
    replace_chart(sim_view_, new QChart);
    save_table_->setEnabled(false);
    save_sim_chart_->setEnabled(false);
}

// The one text behind the chart shown, the saved chart and the saved table, which is why these
// agree. It joins the run's header with the statistics, using the slot names stored when the run
// finished.
std::string ScenarioDialog::simulation_table_text() const
{
    return run_record_header(sim_record_) +
           simulation_csv_text(*stats_, sim_slot_names_,
                               scenario_party_names(*setup_->loaded, setup_->settings.type));
}

// For each slot, adds a row for the ruling bloc with its majority chance and then a row per party,
// whose last cell stays empty. A probability of 0.625 is shown as "62.5%".
void ScenarioDialog::fill_table()
{
    const std::vector<std::string> parties = scenario_party_names(*setup_->loaded, setup_->settings.type);
    table_->setRowCount(0);
    auto add_row = [this](const QString& slot, const QString& party, const SeatStats& seats,
                          const QString& majority) {
        const int row = table_->rowCount();
        table_->insertRow(row);
        const QStringList cells{slot,
                                party,
                                fixed(seats.mean, 2),
                                fixed(seats.median, 1),
                                fixed(seats.p5, 1),
                                fixed(seats.p95, 1),
                                majority};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(c < 2 ? (Qt::AlignLeft | Qt::AlignVCenter)
                                         : (Qt::AlignRight | Qt::AlignVCenter));
            // The table takes ownership of the item.
            table_->setItem(row, c, item);
        }
    };
    for (size_t s = 0; s < stats_->slots.size(); ++s) {
        const SlotSimulationStats& slot = stats_->slots[s];
        const QString name = s < sim_slot_names_.size() ? utf8(sim_slot_names_[s]) : QString::number(s);
        add_row(name, QStringLiteral("与党計"), slot.bloc, fixed(slot.majority_probability * 100.0, 1) + "%");
        for (size_t p = 0; p < slot.party.size(); ++p) {
            // Both figures are needed: a party that wins one seat in 1 of 1000 draws has a 95%
            // point of 0 but a mean of 0.001, so it keeps its row.
            if (slot.party[p].p95 <= 0.0 && slot.party[p].mean <= 0.0)
                continue; // no seat in any draw
            add_row(name, p < parties.size() ? utf8(parties[p]) : QString::number(p), slot.party[p],
                    QString());
        }
    }
}

// The Close button arrives here through the button box, and so do the Escape key and the window's
// close button, as QDialog routes them to reject.
void ScenarioDialog::reject()
{
    // Closing stops a simulation under way; nothing of it is kept.
    run_.stop();
    QDialog::reject();
}

// ---------------------------------------------------------------------------
// Files

QString ScenarioDialog::proposed_save_path(const QString& name) const
{
    return save_folder_.isEmpty() ? name : QDir(save_folder_).filePath(name);
}

// Writes the simulation table and, when there are House figures, a second file beside it in the
// same encoding. With no completed simulation nothing is written. On failure the result is false
// and error holds the message; a failure at the second file leaves the first one in place.
bool ScenarioDialog::save_table_to(const QString& path, bool cp932, QString& error) const
{
    if (stats_->draws == 0) {
        error = QStringLiteral("シミュレーションの結果がありません");
        return false;
    }
    std::string message;
    if (!write_tidy_csv(simulation_table_text(), QFile::encodeName(path).toStdString(), cp932, message)) {
        error = utf8(message);
        return false;
    }
    // The House over the draws goes beside it, as the batch runner writes
    // simulation_house.csv beside simulation.csv.
    if (house_figures_.empty())
        return true;
    if (!write_tidy_csv(house_table_text(), QFile::encodeName(house_table_path(path)).toStdString(), cp932,
                        message)) {
        error = utf8(message);
        return false;
    }
    return true;
}

// Puts "_house" before the ending and accepts that ending in any case: "run.csv" and "run" both
// give "run_house.csv", and "RUN.CSV" gives "RUN_house.csv".
QString ScenarioDialog::house_table_path(const QString& path)
{
    const QString stem =
        path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? path.left(path.size() - 4) : path;
    return stem + QStringLiteral("_house.csv");
}

std::string ScenarioDialog::house_table_text() const
{
    // Tells the reader of the file where the list seats come from: no tier at all, seats computed
    // again from votes by bloc, or the official seats where such votes are lacking.
    const HouseTier tier = !setup_->tier              ? HouseTier::None
                           : setup_->tier->per_bloc() ? HouseTier::Recomputed
                                                      : HouseTier::Official;
    return run_record_header(sim_record_) + house_tier_line(tier) +
           simulation_house_figures_csv_text(house_figures_, sim_slot_names_,
                                             house_system_cell(house_system_));
}

// Builds a chart of its own from the table text instead of using the one on show, whose legend and
// fonts were adjusted for the narrower view.
bool ScenarioDialog::save_simulation_chart_to(const QString& path, QString& error) const
{
    if (stats_->draws == 0) {
        error = QStringLiteral("シミュレーションの結果がありません");
        return false;
    }
    SimulationTable table;
    std::string message;
    if (!read_simulation_table(simulation_table_text(), table, message)) {
        error = utf8(message);
        return false;
    }
    return save_built_chart(charts::make_simulation_chart(table), path, error);
}

// After a failed run there are no slots to draw, and the message of that run is passed on as the
// error. Otherwise it saves the seats at the present swing.
bool ScenarioDialog::save_seat_chart_to(const QString& path, QString& error) const
{
    if (current_->seats.slot_count <= 0) {
        error = preview_error_;
        return false;
    }
    // The chart shown, drawn anew at the size of the files.
    return save_built_chart(new charts::SeatChart(current_->seats, seat_chart_note()), path, error);
}

// The cast is needed because the chooser takes a non-const parent widget while this method is
// const. An empty path comes back when nothing was chosen, which the save methods treat as a quiet
// end.
QString ScenarioDialog::choose_file(const QString& title, const QString& name, const QString& filters,
                                    QString* selected_filter) const
{
    return charts::choose_save_file(const_cast<ScenarioDialog*>(this), title, proposed_save_path(name),
                                    filters, selected_filter);
}

namespace {

// Adds ".png" unless the name already ends in one of the two formats: "seats" becomes "seats.png",
// "seats.SVG" stays, and "seats.jpg" becomes "seats.jpg.png".
QString with_image_ending(QString path)
{
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) &&
        !path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        path += QLatin1String(".png");
    return path;
}

} // namespace

void ScenarioDialog::save_seat_chart()
{
    const QString name = QStringLiteral("swing_%1.png").arg(utf8(format_swing(swing_)));
    const QString path = choose_file(QStringLiteral("議席グラフの保存"), name,
                                     QStringLiteral("PNG (*.png);;SVG (*.svg)"), nullptr);
    if (path.isEmpty())
        return;
    QString error;
    if (!save_seat_chart_to(with_image_ending(path), error))
        Prompts::message(this, QStringLiteral("保存できませんでした：") + error);
}

void ScenarioDialog::save_simulation_chart()
{
    const QString path = choose_file(QStringLiteral("区間グラフの保存"), QStringLiteral("simulation.png"),
                                     QStringLiteral("PNG (*.png);;SVG (*.svg)"), nullptr);
    if (path.isEmpty())
        return;
    QString error;
    if (!save_simulation_chart_to(with_image_ending(path), error))
        Prompts::message(this, QStringLiteral("保存できませんでした：") + error);
}

void ScenarioDialog::save_table()
{
    const QString sjis = QStringLiteral("CSV Shift-JIS (*.csv)");
    const QString utf = QStringLiteral("CSV UTF-8 (*.csv)");
    // Set beforehand so that Shift-JIS is the filter offered first; the chooser writes the user's
    // choice back into it.
    QString selected = sjis;
    QString path = choose_file(QStringLiteral("シミュレーション表の保存"), QStringLiteral("simulation.csv"),
                               sjis + QStringLiteral(";;") + utf, &selected);
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        path += QLatin1String(".csv");
    QString error;
    // Anything other than the UTF-8 filter means Shift-JIS, so a filter text that comes back empty
    // also falls to the default encoding.
    if (!save_table_to(path, selected != utf, error))
        Prompts::message(this, QStringLiteral("保存できませんでした：") + error);
}

} // namespace quorix::qt
