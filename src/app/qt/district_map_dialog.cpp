/*
 * Works out every slot of one run once, in the constructor, and then shows one slot at a time.
 * redraw() takes the slot from the combo box and passes it with the seats to the map and the
 * pendulum, and fills the flips table from the counts made at the start. The map widget turns
 * mouse positions into seat indices, which the dialog resolves for hover texts and clicks against
 * the data the map holds at that moment. The two CSV files cover all slots of the run, while the
 * saved charts show the chosen slot alone.
 */
#include "app/qt/district_map_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include "charts/file_chooser.h"
#include "charts/seat_chart.h"
#include "data/election_profile.h"
#include "data/text_format.h"
#include "reports/seat_summary.h"
#include "reports/tidy_csv.h"

namespace quorix::qt {

namespace {

// Reads up to the first NUL, since only c_str() is passed on.
QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.c_str());
}

// The locale is fixed to English so the grouping doesn't follow the machine's settings: 1234567
// gives "1,234,567".
QString grouped(int64_t value)
{
    return QLocale(QLocale::English).toString(static_cast<qlonglong>(value));
}

// "東京都1区"; a multi-member district with its seats: "東京都1区（定数3）".
QString district_name(const DistrictSeat& seat)
{
    QString name = QStringLiteral("%1%2区").arg(utf8(seat.prefecture)).arg(seat.district);
    if (seat.seats > 1)
        name += QStringLiteral("（定数%1）").arg(seat.seats);
    return name;
}

// The item has no owner until setItem() puts it into a table, which then deletes it. Leaving out
// Qt::ItemIsEditable keeps the cell read-only; numbers go to the right so their digits line up.
QTableWidgetItem* cell(const QString& text, bool number)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

} // namespace

// ---------------------------------------------------------------------------
// The map and the pendulum widgets

DistrictMapView::DistrictMapView(QWidget* parent) : QWidget(parent)
{
    // Without tracking, move events come only while a button is held, and the cursor would not
    // change on a plain hover.
    setMouseTracking(true);
    setMinimumSize(720, 510);
    // Qt fills the widget with the palette's Window colour before paintEvent(), so the ground is
    // white under a dark desktop theme too.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

// Replaces the seats that indices refer to: an index obtained before this call must not be used
// after it.
void DistrictMapView::set_data(charts::DistrictMapData data)
{
    data_ = std::move(data);
    update();
}

// Tests against the same rectangle and data that paintEvent() draws with. Change the two together,
// or the tiles hit will no longer be the tiles seen.
int DistrictMapView::seat_at(QPointF point) const
{
    return charts::district_map_seat_at(QRectF(rect()), data_, point);
}

void DistrictMapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    charts::draw_district_map(painter, QRectF(rect()), data_);
}

bool DistrictMapView::event(QEvent* event)
{
    // Every other event has to reach QWidget::event(), which dispatches painting and mouse input
    // to the handlers below.
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const int index = seat_at(help->pos());
    // Off the tiles, or with no tooltip function set, a text still showing from an earlier tile is
    // taken down.
    if (index >= 0 && tooltip_)
        QToolTip::showText(help->globalPos(), tooltip_(index), this);
    else
        QToolTip::hideText();
    return true;
}

void DistrictMapView::mouseMoveEvent(QMouseEvent* event)
{
    // A hand over a tile: it can be clicked.
    setCursor(seat_at(event->position()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void DistrictMapView::mouseReleaseEvent(QMouseEvent* event)
{
    // The tile is looked up where the button is released; where it was pressed plays no part.
    if (event->button() == Qt::LeftButton) {
        const int index = seat_at(event->position());
        if (index >= 0)
            emit seat_clicked(index);
    }
    QWidget::mouseReleaseEvent(event);
}

PendulumView::PendulumView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(720, 510);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void PendulumView::set_data(charts::PendulumData data)
{
    data_ = std::move(data);
    update();
}

void PendulumView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    charts::draw_pendulum(painter, QRectF(rect()), data_);
}

// ---------------------------------------------------------------------------
// The dialog

const QString DistrictMapDialog::kNoResults =
    QStringLiteral("集計結果がありません：選挙タイプを指定して集計してから開いてください");

// Holds for types 0 to 2 with at least one slot filled. Check it before window_settings(), which
// clamps the type but passes on the last filled slot as it is, even when negative.
bool DistrictMapDialog::can_open(const ElectionData& ed)
{
    return ed.TY >= 0 && ed.TY <= 2 && last_filled_slot(ed) >= 0;
}

RunSettings DistrictMapDialog::window_settings(const ElectionData& ed)
{
    // The clamp keeps the subscripts of Yr and Cv below within 0..2; a TY of 5, for example, is
    // read as 2.
    const int type = std::clamp(ed.TY, 0, 2);
    RunSettings settings = default_run_settings(ed, type, last_filled_slot(ed));
    // The window's current values replace the defaults, so that the record made from these
    // settings tells what the window ran with.
    settings.params.yr = ed.Yr[type];
    settings.params.cv = ed.Cv[type];
    settings.params.fdn = ed.Fdn;
    return settings;
}

RunRecord DistrictMapDialog::run_record_of(const LoadedTables& loaded, const RunSettings& settings)
{
    return record_of_run(profile_of_type(loaded, settings.type), settings);
}

DistrictMapDialog* DistrictMapDialog::of_run(const LoadedTables& loaded, const RunSettings& settings,
                                             QWidget* parent, QString& error)
{
    // Shared ownership, because the dialog goes on reading the worked election for its hover texts
    // after this function has returned.
    auto worked = std::make_shared<ElectionData>();
    const RunResult result = run_election(loaded, settings, *worked);
    if (!result.ok()) {
        error = utf8(result.status.reason);
        return nullptr;
    }
    // `error` is left untouched on success, so callers tell the outcome by the pointer. With a
    // null parent the caller has to delete the dialog.
    return new DistrictMapDialog(worked, loaded, run_record_of(loaded, settings), parent);
}

DistrictMapDialog::DistrictMapDialog(std::shared_ptr<const ElectionData> worked, const LoadedTables& loaded,
                                     const RunRecord& run, QWidget* parent)
    : QDialog(parent), worked_(std::move(worked)), run_(run)
{
    setWindowTitle(QStringLiteral("選挙区地図"));
    // The parameter `worked` was moved from in the initialiser list and is null here; the body
    // must read worked_.
    const ElectionProfile& profile = profile_of_type(*worked_, run_.type);
    year_ = profile.year;
    seats_ = district_seats(*worked_, run_.slot);
    // The actual result is needed only while the flips are marked, so its election data goes at
    // the end of the constructor. Marking comes before count_flips(), which is given the marked
    // seats.
    auto actual = std::make_unique<ElectionData>();
    mark_flips(seats_, actual_result_seats(loaded, run_.type, *actual));
    flips_ = count_flips(seats_, profile);

    auto* layout = new QVBoxLayout(this);
    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("集計・配分方法"), this));
    slot_choice_ = new QComboBox(this);
    // One entry per slot, in order from 0, so the combo box's index is the slot number; redraw()
    // relies on this. A run_.slot of 2 gives three entries, with indices 0 to 2.
    for (int slot = 0; slot <= run_.slot; ++slot)
        slot_choice_->addItem(utf8(slot_label(run_.type, slot, run_.fdn)));
    slot_choice_->setCurrentIndex(run_.slot);
    choices->addWidget(slot_choice_);
    choices->addStretch(1);
    layout->addLayout(choices);

    tabs_ = new QTabWidget(this);
    map_ = new DistrictMapView(tabs_);
    map_->set_tooltip([this](int index) { return tooltip_of(index); });
    tabs_->addTab(map_, QStringLiteral("地図"));
    tabs_->addTab(build_flips_tab(), QStringLiteral("交代した議席"));
    pendulum_ = new PendulumView(tabs_);
    tabs_->addTab(pendulum_, QStringLiteral("振り子"));
    layout->addWidget(tabs_, 1);
    layout->addLayout(build_buttons());

    // Connected only after the starting index is set and all the views exist, since redraw() uses
    // the map, the pendulum and the flips table. The first drawing is therefore asked for directly
    // below.
    connect(slot_choice_, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    connect(map_, &DistrictMapView::seat_clicked, this, &DistrictMapDialog::seat_clicked);
    redraw();
    resize(1240, 900);
}

// Needs tabs_ to exist, as the page is made its child, and must run before the first redraw(),
// which fills the label and table created here.
QWidget* DistrictMapDialog::build_flips_tab()
{
    auto* page = new QWidget(tabs_);
    auto* column = new QVBoxLayout(page);
    flips_label_ = new QLabel(page);
    flips_label_->setFont(charts::chart_font(14, true));
    column->addWidget(flips_label_);
    flips_table_ = new QTableWidget(0, 3, page);
    flips_table_->setHorizontalHeaderLabels(
        {QStringLiteral("交代前"), QStringLiteral("交代後"), QStringLiteral("議席")});
    flips_table_->verticalHeader()->hide();
    flips_table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flips_table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    column->addWidget(flips_table_, 1);
    return page;
}

// The buttons are children of the dialog itself; the returned layout has no parent until the
// constructor adds it to its own.
QLayout* DistrictMapDialog::build_buttons()
{
    auto* buttons = new QHBoxLayout;
    save_districts_ = new QPushButton(QStringLiteral("districts.csvを保存..."), this);
    save_flips_ = new QPushButton(QStringLiteral("flips.csvを保存..."), this);
    save_map_ = new QPushButton(QStringLiteral("地図を保存（PNG・SVG）..."), this);
    save_pendulum_ = new QPushButton(QStringLiteral("振り子を保存（PNG・SVG）..."), this);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    for (QPushButton* button : {save_districts_, save_flips_, save_map_, save_pendulum_})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(close);
    connect(save_districts_, &QPushButton::clicked, this,
            [this] { save_table(QStringLiteral("districts.csv"), true); });
    connect(save_flips_, &QPushButton::clicked, this,
            [this] { save_table(QStringLiteral("flips.csv"), false); });
    connect(save_map_, &QPushButton::clicked, this,
            [this] { save_chart(QStringLiteral("district_map"), true); });
    connect(save_pendulum_, &QPushButton::clicked, this,
            [this] { save_chart(QStringLiteral("pendulum"), false); });
    // Closes with the same result as the Esc key.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return buttons;
}

void DistrictMapDialog::redraw()
{
    // currentIndex() is -1 when the box has no entries; slot 0 is used then.
    const int slot = std::max(0, slot_choice_->currentIndex());
    const std::vector<RecordField> run = run_record_fields(run_);
    // The seats of all slots are handed over along with the slot number. Afterwards
    // map_->data().seats is the list that tooltip_of() and seat_clicked() index.
    map_->set_data(charts::district_map_data(DistrictsTable{year_, run_.type, seats_}, slot, run));
    pendulum_->set_data(charts::pendulum_data(seats_, slot, run));
    fill_flips(slot);
}

void DistrictMapDialog::fill_flips(int slot)
{
    // Drops the rows of the slot shown before; the loop below only appends.
    flips_table_->setRowCount(0);
    int total = 0;
    // flips_ mixes all slots, so the others are skipped. Two rows of 3 and 1 seats for this slot
    // make a total of 4 in the label; with no rows the total stays 0 and the label says that no
    // seat changed hands.
    for (const FlipCount& flip : flips_) {
        if (flip.slot != slot)
            continue;
        const int row = flips_table_->rowCount();
        flips_table_->insertRow(row);
        flips_table_->setItem(row, 0, cell(utf8(flip.from_party), false));
        flips_table_->setItem(row, 1, cell(utf8(flip.to_party), false));
        flips_table_->setItem(row, 2, cell(QString::number(flip.seats), true));
        total += flip.seats;
    }
    flips_label_->setText(total > 0 ? QStringLiteral("実際の結果から交代した議席：%1").arg(total)
                                    : QStringLiteral("実際の結果から交代した議席はありません"));
}

QString DistrictMapDialog::tooltip_of(int index) const
{
    // The index counts within the map's own seats. seats_ holds every slot, so the same index
    // there could mean another seat.
    const std::vector<DistrictSeat>& shown = map_->data().seats;
    if (index < 0 || index >= static_cast<int>(shown.size()))
        return QString();
    const DistrictSeat& seat = shown[static_cast<size_t>(index)];
    QStringList lines{district_name(seat)};
    for (const DistrictCandidate& candidate :
         district_candidates(*worked_, seat.pref_index, seat.district, seat.slot)) {
        // Passing all four texts to one arg() call fills the places in a single pass, so a percent
        // sign followed by a digit in a name is not taken for a place. Losers get two full-width
        // spaces, as wide as 当選, to keep the names aligned.
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(candidate.won ? QStringLiteral("当選") : QStringLiteral("　　"),
                          utf8(candidate.label), utf8(candidate.party), grouped(candidate.votes));
    }
    // A seat without a runner-up has no margin line. A margin of 12345 votes and 3.456 points
    // reads "差 12,345（3.46ポイント）".
    if (!seat.runner_up.empty())
        lines << QStringLiteral("差 %1（%2ポイント）")
                     .arg(grouped(seat.margin_votes), QString::number(seat.margin_points, 'f', 2));
    if (seat.flipped) {
        const ElectionProfile& profile = profile_of_type(*worked_, run_.type);
        // The range check below also guards the subscript into the profile's parties.
        const int code = seat.actual_party_code;
        // A method may give a district a seat it did not have in the actual result.
        if (code >= 0 && code < ElectionProfile::kPartyCodes)
            lines << QStringLiteral("実際の結果の%1から交代")
                         .arg(utf8(profile.parties[static_cast<size_t>(code)].short_name));
        else
            lines << QStringLiteral("実際の結果ではこの選挙区になかった議席");
    }
    return lines.join(QLatin1Char('\n'));
}

void DistrictMapDialog::seat_clicked(int index)
{
    const std::vector<DistrictSeat>& shown = map_->data().seats;
    // Clicks do nothing until a shower is set. The index is checked against the seats shown, as in
    // tooltip_of().
    if (!shower_ || index < 0 || index >= static_cast<int>(shown.size()))
        return;
    const DistrictSeat& seat = shown[static_cast<size_t>(index)];
    shower_(run_.type, seat.pref_index, seat.district);
}

// With no folder set the bare name is proposed. Folder "out" and name "flips.csv" give
// "out/flips.csv".
QString DistrictMapDialog::proposed_save_path(const QString& name) const
{
    return save_folder_.isEmpty() ? name : QDir(save_folder_).filePath(name);
}

// Writes seats_ whole, whichever slot is chosen, with the run record ahead of the table in the
// same text. `error` is overwritten on success too, so go by the return value.
bool DistrictMapDialog::save_districts_csv(const QString& path, QString& error) const
{
    std::string message;
    const bool written =
        write_tidy_csv(run_record_header(run_) + districts_csv_text(year_, run_.type, seats_),
                       path.toStdString(), false, message);
    error = utf8(message);
    return written;
}

bool DistrictMapDialog::save_flips_csv(const QString& path, QString& error) const
{
    std::string message;
    const bool written =
        write_tidy_csv(run_record_header(run_) + flips_csv_text(flips_), path.toStdString(), false, message);
    error = utf8(message);
    return written;
}

// Saves the data the map widget holds, hence the slot on screen. The list of written files is
// required by the call and not used here.
bool DistrictMapDialog::save_map(const QString& path, QString& error) const
{
    std::vector<std::string> written;
    std::string message;
    const bool ok = charts::write_district_map(map_->data(), path.toStdString(), written, message);
    error = utf8(message);
    return ok;
}

bool DistrictMapDialog::save_pendulum(const QString& path, QString& error) const
{
    std::vector<std::string> written;
    std::string message;
    const bool ok = charts::write_pendulum(pendulum_->data(), path.toStdString(), written, message);
    error = utf8(message);
    return ok;
}

// `districts` picks the table to write, and `name` only the file name proposed; the two must agree
// at the call. An empty path means that no file was chosen, and nothing is written or reported.
void DistrictMapDialog::save_table(const QString& name, bool districts)
{
    QString path = charts::choose_save_file(this, QStringLiteral("選挙区地図の保存"),
                                            proposed_save_path(name), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    // "flips" becomes "flips.csv" and "flips.txt" becomes "flips.txt.csv", while "FLIPS.CSV" stays
    // as typed.
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    QString error;
    if (!(districts ? save_districts_csv(path, error) : save_flips_csv(path, error)))
        QMessageBox::warning(this, QStringLiteral("選挙区地図"), error);
}

void DistrictMapDialog::save_chart(const QString& name, bool map)
{
    // Goes in as the filter selected at first and is read again after the call, to tell which
    // format was picked.
    QString filter = QStringLiteral("PNG (*.png)");
    QString path = charts::choose_save_file(this, QStringLiteral("選挙区地図の保存"),
                                            proposed_save_path(name + QStringLiteral(".png")),
                                            QStringLiteral("PNG (*.png);;SVG (*.svg)"), &filter);
    if (path.isEmpty())
        return;
    // Used only when the typed name has neither ending. "map" under the SVG filter becomes
    // "map.svg", but "map.svg" typed under the PNG filter keeps its ending, and with it its
    // format.
    const QString ending =
        filter.contains(QStringLiteral("svg")) ? QStringLiteral(".svg") : QStringLiteral(".png");
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) &&
        !path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        path += ending;
    QString error;
    if (!(map ? save_map(path, error) : save_pendulum(path, error)))
        QMessageBox::warning(this, QStringLiteral("選挙区地図"), error);
}

} // namespace quorix::qt
