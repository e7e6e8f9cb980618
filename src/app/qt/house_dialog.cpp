/*
 * Works out the Houses of an election once, when the dialog is built, and afterwards only shows
 * the one chosen. The constructor fills houses_, outcomes_ and slot_names_, which share one index
 * per slot, and then builds the widgets that read them. Each change of either combo box runs
 * redraw(), which looks up the slot and system by combo index and refills the party table, the
 * chart, the notes and the comparison table. A system that cannot be computed swaps table and
 * chart for a reason and blocks saving. Saving draws the data the chart view currently holds, so
 * it follows the last redraw.
 */
#include "app/qt/house_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/qt/line_breaks.h"
#include "charts/file_chooser.h"
#include "charts/seat_chart.h"
#include "data/election_profile.h"
#include "data/log_sink.h"
#include "reports/election_runs.h"
#include "reports/house_tables.h"
#include "reports/seat_summary.h"

namespace quorix::qt {

namespace {

// The size of a saved parliament chart.
const QSize kHouseFileSize(1200, 800);

// Reads up to the first NUL, since only c_str() is passed on.
QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.c_str());
}

// The item is returned without an owner; the table it is set into takes it over. The flags leave
// out Qt::ItemIsEditable, so a cell can be selected but not changed.
QTableWidgetItem* cell(const QString& text, bool number, bool bold = false)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    if (bold) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    return item;
}

// Completes a phrase in show_ruling() that begins with the number of seats needed, which is why
// the particle is part of the text.
QString reached(bool held)
{
    return held ? QStringLiteral("に達する") : QStringLiteral("に届かない");
}

// Whether a party of a system's outcome is in the ruling bloc: that of its
// code, or of the list of that short name, in today's House.
bool ruling_in(const House& house, const PartySeats& party)
{
    // A code of 0 or more is matched by code alone, whatever the names say. A negative code is
    // matched by short name, and only against rows that have no party code either, so a list
    // cannot be taken for a coded party of the same name. The first match decides, and a party
    // with no match counts as outside the bloc.
    for (const HouseParty& row : house.parties) {
        if (party.code >= 0 ? row.code == party.code
                            : row.code == kNoPartyCode && row.short_name == party.name)
            return row.ruling;
    }
    return false;
}

} // namespace

const QString HouseDialog::kNoResults =
    QStringLiteral("集計結果がありません：選挙タイプを指定して集計してから開いてください");

// To be asked before constructing the dialog. The constructor does not repeat the test: it clamps
// TY and hands the last filled slot on as it is.
bool HouseDialog::can_open(const ElectionData& ed)
{
    return ed.TY >= 0 && ed.TY <= 2 && last_filled_slot(ed) >= 0;
}

// The order of the steps matters: the Houses come first because the combo boxes list them, and all
// widgets and tier fields must be set before the first redraw() uses them. The tier is read only
// during construction and is not kept.
HouseDialog::HouseDialog(const ElectionData& ed, std::shared_ptr<const PrTier> tier, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("衆議院全体"));
    const bool tier_used = set_up_houses(ed, tier.get());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(build_choices());
    auto* body = new QHBoxLayout;
    body->addLayout(build_table_column(), 2);
    hemicycle_ = new charts::HemicycleView(this);
    body->addWidget(hemicycle_, 3);
    layout->addLayout(body, 1);
    layout->addWidget(build_systems_box(), 0);
    // How the tier was found is the same for every slot; the note under the
    // table tells it under today's system and describes the others.
    tier_ = house_tier_of(houses_, tier_used);
    // tier_used is false when no tier was given, so the test in front keeps the null pointer from
    // being followed.
    official_lengths_ = tier_used && tier->per_bloc() && tier->duals.empty();
    layout->addWidget(build_buttons());

    // Connected only after the boxes have been filled and preselected, since those steps change
    // the index too and would call redraw() while widgets it needs are still null.
    connect(slot_choice_, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    connect(system_choice_, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    // No signal announces the initial choice, so the first drawing is asked for here.
    redraw();
    resize(1180, 820);
}

// Appends to outcomes_ and slot_names_ without clearing them, so it is meant to run once per
// dialog. The result is true only if a tier was given and the type can use one.
bool HouseDialog::set_up_houses(const ElectionData& ed, const PrTier* tier)
{
    // type_ indexes Yr and Cv below, so it is kept within 0 to 2 first.
    type_ = std::clamp(ed.TY, 0, 2);
    fdn_ = ed.Fdn;
    yr_ = ed.Yr[type_];
    cv_ = ed.Cv[type_];
    const ElectionProfile& profile = profile_of_type(ed, type_);
    year_ = profile.year;
    multi_member_ = profile.multi_member();
    // A type 2 election drops the tier even when the caller passes one; every later step looks at
    // used, not tier.
    const PrTier* used = type_ != 2 ? tier : nullptr;
    // A tie of quotients that decided a seat is logged by the allocation; the
    // view shows seats only.
    NullLog log;
    houses_ = houses_of_election(ed, used, last_filled_slot(ed), log);
    // Stands in where no tier is used, because the systems' input takes a tier by reference and
    // not by pointer.
    const PrTier none;
    // Without list votes (a multi-member election) the measures are of the district votes.
    const PartyVotes district_votes = district_party_votes(ed, type_);
    // One entry goes into each vector per House, which lets a single slot number address all
    // three.
    for (size_t slot = 0; slot < houses_.size(); ++slot) {
        outcomes_.push_back(fill_house_systems(
            house_systems_input(profile, used ? *used : none, houses_[slot], nullptr, &district_votes)));
        slot_names_.push_back(slot_label(type_, static_cast<int>(slot), fdn_));
    }
    return used != nullptr;
}

QHBoxLayout* HouseDialog::build_choices()
{
    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("集計・配分方法"), this));
    slot_choice_ = new QComboBox(this);
    for (const std::string& name : slot_names_)
        slot_choice_->addItem(utf8(name));
    // Opens on the last slot: with five Houses the index is 4. With no House it is -1, no
    // selection, which redraw() and outcomes() both handle.
    slot_choice_->setCurrentIndex(static_cast<int>(houses_.size()) - 1);
    choices->addWidget(slot_choice_);
    choices->addSpacing(16);
    choices->addWidget(new QLabel(QStringLiteral("選挙制度"), this));
    system_choice_ = new QComboBox(this);
    // The items must stay in the order of kHouseSystems, because redraw() uses the combo index to
    // pick both the system and its outcome.
    for (const HouseSystem system : kHouseSystems)
        system_choice_->addItem(utf8(system_label(system, type_)));
    choices->addWidget(system_choice_);
    choices->addStretch(1);
    return choices;
}

// The party table and the unavailable label have the same stretch and are never visible together
// after a redraw, so whichever is shown gets the same room.
QVBoxLayout* HouseDialog::build_table_column()
{
    auto* left = new QVBoxLayout;
    table_ = new QTableWidget(this);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setMinimumWidth(330);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    left->addWidget(table_, 1);
    // In the place of the table and the chart while the chosen system cannot
    // be computed for this election.
    unavailable_label_ = new QLabel(this);
    unavailable_label_->setFont(charts::chart_font(15));
    unavailable_label_->setWordWrap(true);
    unavailable_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    unavailable_label_->setMargin(12);
    unavailable_label_->hide();
    left->addWidget(unavailable_label_, 1);
    ruling_label_ = new QLabel(this);
    ruling_label_->setFont(charts::chart_font(14, true));
    ruling_label_->setWordWrap(true);
    left->addWidget(ruling_label_);
    measures_label_ = new QLabel(this);
    measures_label_->setFont(charts::chart_font(13));
    left->addWidget(measures_label_);
    tier_label_ = new QLabel(this);
    tier_label_->setFont(charts::chart_font(13));
    tier_label_->setWordWrap(true);
    left->addWidget(tier_label_);
    return left;
}

QGroupBox* HouseDialog::build_systems_box()
{
    auto* systems_box = new QGroupBox(QStringLiteral("4つの選挙制度の比較"), this);
    auto* systems_layout = new QVBoxLayout(systems_box);
    // The rows are fixed here, one per system; fill_systems_table() only replaces their cells.
    systems_table_ = new QTableWidget(static_cast<int>(kHouseSystems.size()), 6, systems_box);
    systems_table_->setHorizontalHeaderLabels({QStringLiteral("選挙制度"), QStringLiteral("与党の議席"),
                                               QStringLiteral("総定数"), QStringLiteral("過半数"),
                                               QStringLiteral("LSq"), QStringLiteral("ENP")});
    // What the two measures are, on their headers.
    systems_table_->horizontalHeaderItem(4)->setToolTip(
        QStringLiteral("LSq（ギャラガー指数）：各党の得票率と議席率のずれ。0で完全に比例"));
    systems_table_->horizontalHeaderItem(5)->setToolTip(
        QStringLiteral("ENP（有効政党数）：議席の分かれ方から見た実質的な政党の数"));
    systems_table_->verticalHeader()->hide();
    systems_table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    systems_table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    systems_table_->verticalHeader()->setDefaultSectionSize(systems_table_->fontMetrics().height() + 8);
    // Makes room for the header, four rows and 8 spare pixels, so the table needs no scrolling: a
    // 24-pixel header and 20-pixel rows give 24 + 80 + 8 = 112. The 4 is written out and has to
    // agree with the number of systems.
    systems_table_->setFixedHeight(systems_table_->horizontalHeader()->sizeHint().height() +
                                   4 * systems_table_->verticalHeader()->defaultSectionSize() + 8);
    systems_layout->addWidget(systems_table_);
    return systems_box;
}

QString HouseDialog::system_note(HouseSystem system) const
{
    // Only today's system leaves the switch, to be described by how its tier was found; the other
    // three return a text of their own.
    switch (system) {
    case HouseSystem::Parallel:
        break;
    case HouseSystem::Compensatory:
        return QStringLiteral(
            "併用制：諸派・無所属の小選挙区当選者を除く総定数を全国の比例得票でドント式により"
            "各党に配分し、各党の小選挙区当選者をその中に数えます。配分を超える小選挙区当選者は、"
            "超過議席として定数に加えます。");
    case HouseSystem::NationalList:
        return QStringLiteral(
            "全国比例：総定数を全国の比例得票でドント式により各党に配分します（小選挙区はありません）。");
    case HouseSystem::BlocList:
        return QStringLiteral(
            "ブロック比例：ブロックごとに、その小選挙区と比例代表を合わせた定数をブロックの比例得票で"
            "ドント式により各党に配分します（小選挙区はありません）。");
    }
    return tier_note(tier_);
}

// The Recomputed text depends on official_lengths_ and the None text on type_, so both must be set
// before the first call.
QString HouseDialog::tier_note(HouseTier tier) const
{
    switch (tier) {
    case HouseTier::Recomputed:
        // Without the dual candidates a list cannot lose the names its
        // district winners take: it keeps the length it had officially.
        return official_lengths_
                   ? QStringLiteral("比例代表：ブロックごとに各党の名簿と得票から配分しています。"
                                    "重複立候補者が分からないため、名簿の長さは公式の結果のままです"
                                    "（選挙区の結果が変わっても名簿は伸び縮みしません）。")
                   : QStringLiteral("比例代表：ブロックごとに各党の名簿と得票から配分しています。");
    case HouseTier::Official:
        return QStringLiteral("比例代表：ブロック別の得票がないため、公式の比例議席を"
                              "そのまま示しています。");
    case HouseTier::None:
        break;
    }
    // Two reasons for having no tier are told apart: type 2 has none by its nature, while for the
    // other types the table for this election is absent.
    return type_ == 2 ? QStringLiteral("比例代表：中選挙区の選挙には比例代表がないため、"
                                       "衆議院全体は選挙区の議席だけです。")
                      : QStringLiteral("比例代表：この選挙の比例代表の表がないため、"
                                       "衆議院全体は小選挙区の議席だけです。");
}

// The save and map buttons have the action role, so pressing them leaves the dialog open. Close
// has the reject role and reaches reject() through the box's rejected signal.
QDialogButtonBox* HouseDialog::build_buttons()
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    save_png_ = buttons->addButton(QStringLiteral("PNGで保存..."), QDialogButtonBox::ActionRole);
    save_svg_ = buttons->addButton(QStringLiteral("SVGで保存..."), QDialogButtonBox::ActionRole);
    // The ending is passed with its dot; save() compares it, and appends it to the path, in that
    // form.
    connect(save_png_, &QPushButton::clicked, this, [this] { save(QStringLiteral(".png")); });
    connect(save_svg_, &QPushButton::clicked, this, [this] { save(QStringLiteral(".svg")); });
    district_map_ = buttons->addButton(QStringLiteral("選挙区地図..."), QDialogButtonBox::ActionRole);
    // Stays hidden until set_district_map_opener() supplies something to call.
    district_map_->hide();
    connect(district_map_, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, hence the test.
        if (district_map_opener_)
            district_map_opener_();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return buttons;
}

// An empty function hides the button again. The member is tested, not the parameter, which has
// been moved from by then.
void HouseDialog::set_district_map_opener(std::function<void()> opener)
{
    district_map_opener_ = std::move(opener);
    district_map_->setVisible(static_cast<bool>(district_map_opener_));
}

const std::vector<SystemOutcome>& HouseDialog::outcomes() const
{
    // Static, so that the reference returned when no slot is chosen stays valid after the call.
    static const std::vector<SystemOutcome> none;
    const int slot = slot_choice_->currentIndex();
    if (slot < 0 || slot >= static_cast<int>(outcomes_.size()))
        return none;
    return outcomes_[static_cast<size_t>(slot)];
}

// The ruling bloc's seats in a House and the marks it is measured against.
struct RulingCount
{
    // The zeros stay only when the chosen system is not shown, and redraw() then skips
    // show_ruling(). The struct is outside the unnamed namespace because the header declares it
    // for show_ruling().
    int ruling = 0;
    int size = 0;
    int majority = 0;
    int two_thirds = 0;
};

namespace {

// Appends at the bottom: on an empty table the first call makes row 0. The cells fill the columns
// from the left, so the caller sets the column count beforehand.
void add_row(QTableWidget* table, std::initializer_list<QTableWidgetItem*> cells)
{
    const int row = table->rowCount();
    table->insertRow(row);
    int column = 0;
    for (QTableWidgetItem* item : cells)
        table->setItem(row, column++, item);
}

// Today's system: per party its district seats, its list seats and their
// total, then the House's totals.
RulingCount fill_parallel_rows(QTableWidget* table, const House& house, bool multi_member,
                               charts::HemicycleData& chart)
{
    const QString district = multi_member ? QStringLiteral("中選挙区") : QStringLiteral("小選挙区");
    table->setColumnCount(4);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("政党"), district, QStringLiteral("比例"), QStringLiteral("合計")});
    for (const HouseParty& party : house.parties) {
        // Parties without seats are left out of both the table and the chart.
        if (party.total <= 0)
            continue;
        add_row(table, {cell(utf8(party.short_name), false, party.ruling),
                        cell(QString::number(party.district_seats), true, party.ruling),
                        cell(QString::number(party.pr_seats), true, party.ruling),
                        cell(QString::number(party.total), true, party.ruling)});
        // The colour is left invalid here; redraw() has color_by_party() set the colours once all
        // parties are in.
        chart.parties.push_back(
            charts::HemicycleParty{utf8(party.short_name), QColor(), party.total, party.ruling});
    }
    // The totals come from the House itself and are not summed from the rows above.
    add_row(table, {cell(QStringLiteral("合計"), false), cell(QString::number(house.district_seats), true),
                    cell(QString::number(house.pr_seats), true), cell(QString::number(house.size), true)});
    return {house.ruling_total, house.size, house.majority, house.two_thirds};
}

// Another system: per party its seats, then the House's size.
RulingCount fill_outcome_rows(QTableWidget* table, const House& house, const SystemOutcome& outcome,
                              charts::HemicycleData& chart)
{
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({QStringLiteral("政党"), QStringLiteral("議席")});
    for (const PartySeats& party : outcome.seats) {
        if (party.seats <= 0)
            continue;
        // An outcome's parties carry no ruling flag, so it is looked up in today's House of the
        // same slot.
        const bool in_bloc = ruling_in(house, party);
        add_row(table,
                {cell(utf8(party.name), false, in_bloc), cell(QString::number(party.seats), true, in_bloc)});
        chart.parties.push_back(charts::HemicycleParty{utf8(party.name), QColor(), party.seats, in_bloc});
    }
    add_row(table, {cell(QStringLiteral("合計"), false), cell(QString::number(outcome.house_size), true)});
    // Two thirds are taken of this outcome's own size, which overhang seats can make larger than
    // today's House.
    return {outcome.ruling_seats, outcome.house_size, outcome.majority, two_thirds_of(outcome.house_size)};
}

} // namespace

void HouseDialog::redraw()
{
    const int slot = slot_choice_->currentIndex();
    // No selection, -1, counts as the first system.
    const int chosen = std::max(0, system_choice_->currentIndex());
    // clear() removes items and headers but keeps the dimensions, so the rows are dropped
    // separately. The column count is set again by whichever fill function runs.
    table_->clear();
    table_->setRowCount(0);
    charts::HemicycleData chart;
    if (slot < 0 || slot >= static_cast<int>(houses_.size())) {
        hemicycle_->set_data(chart);
        return;
    }
    const House& house = houses_[static_cast<size_t>(slot)];
    const SystemOutcome& outcome = outcomes_[static_cast<size_t>(slot)][static_cast<size_t>(chosen)];
    const HouseSystem system = kHouseSystems[static_cast<size_t>(chosen)];
    // The last two texts go in with a single arg() call, so a percent sign inside one of them is
    // not taken for a placeholder.
    chart.title = QStringLiteral("%1年 衆議院 %2（%3）")
                      .arg(year_)
                      .arg(utf8(system_label(system, type_)), utf8(slot_names_[static_cast<size_t>(slot)]));
    chart.subtitle = run_text(slot, system);
    set_wrapped_text(tier_label_, system_note(system));
    fill_systems_table();

    // Today's system is drawn from the House and is shown even if its outcome is not available;
    // only its measures are then missing.
    const bool shown = system == HouseSystem::Parallel || outcome.available;
    RulingCount count;
    if (system == HouseSystem::Parallel)
        count = fill_parallel_rows(table_, house, multi_member_, chart);
    else if (outcome.available)
        count = fill_outcome_rows(table_, house, outcome, chart);
    charts::color_by_party(chart);
    table_->resizeColumnsToContents();
    // Comes before show_ruling(), which runs only for a system that is shown; otherwise the two
    // labels stay blank as cleared there.
    show_available(shown, system, outcome);
    if (shown)
        show_ruling(count, outcome, chart);
    // Handed over last, because show_ruling() still adds the majority mark and the centre text to
    // the chart.
    hemicycle_->set_data(chart);
}

// Every redraw with a valid slot passes through here, so each state is set in both directions and
// nothing remains from the system chosen before. chart_shown_ is also what save_to() checks.
void HouseDialog::show_available(bool shown, HouseSystem system, const SystemOutcome& outcome)
{
    // Why the system cannot be computed stands where its table and chart
    // would be; with nothing drawn there is nothing to save either.
    chart_shown_ = shown;
    table_->setVisible(shown);
    hemicycle_->setVisible(shown);
    unavailable_label_->setVisible(!shown);
    save_png_->setEnabled(shown);
    save_svg_->setEnabled(shown);
    if (shown) {
        unavailable_label_->clear();
        return;
    }
    set_wrapped_text(unavailable_label_,
                     QStringLiteral("%1は示せません：%2\n\n"
                                    "ほかの選挙制度を選ぶと、その議席を表と図で示します。")
                         .arg(utf8(system_label(system, type_)), utf8(outcome.unavailable_reason)));
    ruling_label_->clear();
    measures_label_->clear();
}

QString HouseDialog::run_text(int slot, HouseSystem system) const
{
    // The parameters the seats depend on, as the seat charts give them: the
    // single-member election has neither Cv nor Fdn, and only methods 4
    // and 5 fill an initial share. The window's runs take no swing.
    QString text =
        QStringLiteral("TY=%1 %2　%3　Yr=%4")
            .arg(type_)
            .arg(utf8(election_type_name(type_, year_)), utf8(slot_names_[static_cast<size_t>(slot)]))
            .arg(QString::number(yr_, 'g', 6));
    // Each optional part starts with its own full-width space, so leaving one out leaves no gap.
    if (type_ != 0)
        text += QStringLiteral("　Cv=%1").arg(cv_);
    // Slots count from 0: slot 3 gets no Fdn, slot 4 does. The second percent sign has no digit
    // after it and stays as text, so 30 gives "Fdn=30%".
    if (type_ != 0 && slot >= 4)
        text += QStringLiteral("　Fdn=%1%").arg(fdn_);
    return text +
           QStringLiteral("　スイング 0ポイント（実際の得票）　%1").arg(utf8(system_label(system, type_)));
}

void HouseDialog::show_ruling(const RulingCount& count, const SystemOutcome& outcome,
                              charts::HemicycleData& chart)
{
    // Reaching a mark exactly counts: 310 ruling seats against a majority of 233 and two thirds of
    // 310 read に達する both times.
    set_wrapped_text(ruling_label_, QStringLiteral("与党 %1 / %2議席　過半数 %3%4　3分の2 %5%6")
                                        .arg(count.ruling)
                                        .arg(count.size)
                                        .arg(count.majority)
                                        .arg(reached(count.ruling >= count.majority))
                                        .arg(count.two_thirds)
                                        .arg(reached(count.ruling >= count.two_thirds)));
    // Empty when today's system is shown without an available outcome, so that unset measures do
    // not appear as figures. Two decimals are kept: 3.456 reads 3.46.
    QString measures = outcome.available ? QStringLiteral("LSq（得票と議席のずれ）%1　ENP（有効政党数）%2")
                                               .arg(QString::number(outcome.lsq, 'f', 2),
                                                    QString::number(outcome.enp, 'f', 2))
                                         : QString();
    if (outcome.overhang > 0)
        measures += QStringLiteral("　超過議席 %1").arg(outcome.overhang);
    measures_label_->setText(measures);
    // Written into the caller's chart, which redraw() passes to the view afterwards.
    chart.majority = count.majority;
    chart.centre_text = QStringLiteral("与党 %1 / %2").arg(count.ruling).arg(count.size);
}

// Shows all systems of the chosen slot, so its content changes with the slot and not with the
// system. With no valid slot, outcomes() is empty and the rows stay blank.
void HouseDialog::fill_systems_table()
{
    const std::vector<SystemOutcome>& all = outcomes();
    // Keeps the headers and their tool tips, but also the spans, which are therefore undone row by
    // row below.
    systems_table_->clearContents();
    for (size_t i = 0; i < all.size() && i < kHouseSystems.size(); ++i) {
        const SystemOutcome& outcome = all[i];
        const int row = static_cast<int>(i);
        systems_table_->setItem(row, 0, cell(utf8(system_label(kHouseSystems[i], type_)), false));
        if (!outcome.available) {
            QTableWidgetItem* reason =
                cell(QStringLiteral("示せません：") + utf8(outcome.unavailable_reason), false);
            reason->setToolTip(utf8(outcome.unavailable_reason));
            systems_table_->setItem(row, 1, reason);
            // Joins columns 1 to 5 so the reason has the whole row beside the name; the tool tip
            // repeats it in case it is cut off.
            systems_table_->setSpan(row, 1, 1, 5);
            continue;
        }
        // A row that held a reason for another slot still has its wide cell, which would cover the
        // figures in columns 2 to 5. The test comes first because Qt warns about a one-cell span
        // where there is none to undo.
        if (systems_table_->columnSpan(row, 1) > 1)
            systems_table_->setSpan(row, 1, 1, 1);
        systems_table_->setItem(row, 1, cell(QString::number(outcome.ruling_seats), true));
        systems_table_->setItem(row, 2, cell(QString::number(outcome.house_size), true));
        // The number is the seats needed, not those held: with a majority of 233 the cell reads
        // あり（233以上） or なし（233以上）.
        systems_table_->setItem(row, 3,
                                cell(outcome.holds_majority
                                         ? QStringLiteral("あり（%1以上）").arg(outcome.majority)
                                         : QStringLiteral("なし（%1以上）").arg(outcome.majority),
                                     false));
        systems_table_->setItem(row, 4, cell(QString::number(outcome.lsq, 'f', 2), true));
        systems_table_->setItem(row, 5, cell(QString::number(outcome.enp, 'f', 2), true));
    }
}

// Without a save folder the bare name is proposed, and the chooser decides where it starts.
QString HouseDialog::proposed_save_path(const QString& name) const
{
    return save_folder_.isEmpty() ? name : QDir(save_folder_).filePath(name);
}

bool HouseDialog::save_to(const QString& path, QString& error) const
{
    // Tested here as well as by disabling the buttons, since this method is public and can be
    // called without them. On this path error is set and no file is written.
    if (!chart_shown_) {
        error = QStringLiteral("この選挙制度は示せないため、保存できません");
        return false;
    }
    // Drawn at the fixed file size, however large the view is on screen.
    return charts::save_hemicycle(hemicycle_->data(), path, kHouseFileSize, error);
}

void HouseDialog::save(const QString& ending)
{
    const bool svg = ending == QLatin1String(".svg");
    QString path = charts::choose_save_file(
        this, QStringLiteral("衆議院全体の保存"), proposed_save_path(QStringLiteral("house") + ending),
        svg ? QStringLiteral("SVG (*.svg)") : QStringLiteral("PNG (*.png)"));
    // An empty path ends the save without a message.
    if (path.isEmpty())
        return;
    // The chosen format wins over what was typed: for PNG, "a" becomes "a.png", "a.PNG" stays as
    // it is and "a.svg" becomes "a.svg.png". This has to precede save_to(), which goes by the
    // ending.
    if (!path.endsWith(ending, Qt::CaseInsensitive))
        path += ending;
    QString error;
    if (!save_to(path, error))
        QMessageBox::warning(this, QStringLiteral("衆議院全体"), error);
}

} // namespace quorix::qt
