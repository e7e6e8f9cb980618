#include "app/qt/quorix_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>

#include "app/qt/about_dialog.h"
#include "app/qt/district_map_dialog.h"
#include "app/qt/fonts.h"
#include "app/qt/house_dialog.h"
#include "app/qt/pact_dialog.h"
#include "app/qt/poll_dialog.h"
#include "app/qt/prompts.h"
#include "app/qt/scenario_dialog.h"
#include "app/qt/updown_control.h"
#include "app/quorix_dlg.h"
#include "charts/seat_chart_dialog.h"
#include "reports/seat_summary.h"
#include "ui/controls.h"
#include "ui/election_choice.h"
#include "ui/table_view.h"

namespace quorix::qt {

namespace {

// The dialog's size in dialog units.
constexpr int kWidthUnits = 575;
constexpr int kHeightUnits = 206;
constexpr int kDialogPointSize = 12;

QString qstr(const std::string& text)
{
    return QString::fromStdString(text);
}

// Largest vote a votes cell must show whole: a vote table's total may not
// pass 500,000,000, so no accepted vote is longer than this.
const QString kWidestVote = QStringLiteral("500,000,000");

// The height of a list on the control rows, in dialog units.
constexpr int kFieldHeight = 12;

} // namespace

QuorixWindow::QuorixWindow(QWidget* parent)
    : QDialog(parent), dialog_font_(japanese_font(kDialogPointSize)), units_(dialog_font_)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(dialog_font_);
    setWindowTitle(QStringLiteral("Quorix"));
    setWindowIcon(application_icon());
    setFixedSize(units_.x(kWidthUnits), units_.y(kHeightUnits));
    draw_font_ = japanese_pixel_font(20);

    build_controls();

    about_action_ = new QAction(QStringLiteral("バージョン情報 Quorix(&A)..."), this);
    about_action_->setShortcut(QKeySequence(Qt::Key_F1));
    about_action_->setShortcutContext(Qt::WindowShortcut);
    addAction(about_action_);
    connect(about_action_, &QAction::triggered, this, [this] {
        if (dialog_)
            dialog_->on_about();
        else
            show_about();
    });

    chart_action_ = new QAction(QStringLiteral("議席グラフ(&G)..."), this);
    chart_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    chart_action_->setShortcutContext(Qt::WindowShortcut);
    addAction(chart_action_);
    connect(chart_action_, &QAction::triggered, this, &QuorixWindow::show_seat_chart);

    // Ctrl+J: no standard key of any platform, so no field takes it first
    // (Ctrl+K deletes to the end of a line in a field).
    scenario_action_ = new QAction(QStringLiteral("シナリオ分析(&J)..."), this);
    scenario_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    scenario_action_->setShortcutContext(Qt::WindowShortcut);
    addAction(scenario_action_);
    connect(scenario_action_, &QAction::triggered, this, &QuorixWindow::show_scenarios);

    // Ctrl+H: the fields take it for no editing key on this platform.
    house_action_ = new QAction(QStringLiteral("衆議院全体(&H)..."), this);
    house_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    house_action_->setShortcutContext(Qt::WindowShortcut);
    addAction(house_action_);
    connect(house_action_, &QAction::triggered, this, &QuorixWindow::show_house);

    // Ctrl+M: the fields take it for no editing key on this platform.
    district_map_action_ = new QAction(QStringLiteral("選挙区地図(&M)..."), this);
    district_map_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    district_map_action_->setShortcutContext(Qt::WindowShortcut);
    addAction(district_map_action_);
    connect(district_map_action_, &QAction::triggered, this, [this] { open_district_map(); });

    build_menu_bar();
}

void QuorixWindow::build_menu_bar()
{
    pact_action_ = new QAction(QStringLiteral("選挙協力(&P)..."), this);
    connect(pact_action_, &QAction::triggered, this, &QuorixWindow::show_pact_editor);
    forecast_action_ = new QAction(QStringLiteral("予測(&F)..."), this);
    connect(forecast_action_, &QAction::triggered, this, &QuorixWindow::open_poll_dialog);

    menu_bar_ = new QMenuBar(this);
    menu_bar_->setObjectName(QStringLiteral("menu_bar"));
    QMenu* analysis = menu_bar_->addMenu(QStringLiteral("分析(&A)"));
    analysis->setToolTipsVisible(true);
    analysis->addAction(chart_action_);
    analysis->addAction(scenario_action_);
    analysis->addAction(house_action_);
    analysis->addAction(district_map_action_);
    analysis->addSeparator();
    analysis->addAction(pact_action_);
    analysis->addAction(forecast_action_);
    // The pacts in force on the bar's right, clear of its menu; a label of
    // fixed place, so a new text needs no new layout of the bar.
    pact_label_ = new QLabel(menu_bar_);
    pact_label_->setObjectName(QStringLiteral("pact_label"));
    pact_label_->setTextFormat(Qt::PlainText);
    pact_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The bar goes above the controls: they move down by its height, the
    // guidance panel with them (it is placed by the controls), and the
    // window grows by as much.
    const int bar = menu_bar_->sizeHint().height();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != menu_bar_)
            child->move(child->x(), child->y() + bar);
    }
    menu_bar_->setGeometry(0, 0, width(), bar);
    pact_label_->setGeometry(units_.x(100), 0, width() - units_.x(107), bar);
    setFixedSize(width(), height() + bar);
}

QuorixWindow::~QuorixWindow() = default;

// ---------------------------------------------------------------------------
// Controls

void QuorixWindow::prepare(QWidget* widget, int id, const QRect& geometry)
{
    widget->setGeometry(geometry);
    // Opaque controls: a control that redraws itself does not make the
    // window repaint (and re-apply the menu state) under it.
    widget->setBackgroundRole(QPalette::Window);
    widget->setAutoFillBackground(true);
    if (id != 0) {
        widget->setObjectName(QStringLiteral("ctl%1").arg(id));
        controls_[id] = widget;
    }
}

QLineEdit* QuorixWindow::add_edit(int id, const QRect& geometry, bool read_only, bool centred)
{
    auto* edit = new QLineEdit(this);
    prepare(edit, id, geometry);
    edit->setAlignment(centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    edit->setReadOnly(read_only);
    apply_read_only_look(edit);
    // Enter in a field never reaches the default button "処理終了".
    edit->installEventFilter(this);
    return edit;
}

QAbstractButton* QuorixWindow::add_button(int id, const QString& caption, const QRect& geometry)
{
    auto* button = new QPushButton(caption, this);
    prepare(button, id, geometry);
    return button;
}

void QuorixWindow::add_label(const QString& caption, const QRect& geometry, Qt::Alignment alignment)
{
    auto* label = new QLabel(caption, this);
    prepare(label, 0, geometry);
    label->setAlignment(alignment | Qt::AlignTop);
}

QComboBox* QuorixWindow::add_list(int id, const QRect& geometry, int dropped_height)
{
    auto* list = new QComboBox(this);
    prepare(list, id, geometry);
    list->installEventFilter(this);
    // The list drops down to the height the layout gives it.
    const int row = QFontMetrics(dialog_font_).height() + 2;
    list->setMaxVisibleItems(std::max(1, (dropped_height - geometry.height()) / row));
    connect(list, &QComboBox::currentIndexChanged, this, [this, id] {
        if (filling_lists_)
            return;
        if (id == ctl::Menu1)
            run(&CQuorixDlg::on_menu1_changed);
        else if (id == ctl::Menu2)
            run(&CQuorixDlg::on_menu2_changed);
        else if (id == ctl::Prefecture)
            run(&CQuorixDlg::on_prefecture_changed);
        else if (id == ctl::SdElection)
            run(&CQuorixDlg::on_sd_election_changed);
        else if (id == ctl::MdElection)
            run(&CQuorixDlg::on_md_election_changed);
    });
    return list;
}

void QuorixWindow::build_controls()
{
    // Creation order is the tab order.
    auto* end_button = static_cast<QPushButton*>(
        add_button(ctl::EndButton, QStringLiteral("処理終了"), units_.rect(523, 7, 42, 14)));
    end_button->setDefault(true);
    connect(end_button, &QPushButton::clicked, this, &QDialog::accept);
    build_lists();
    build_district_fields();
    build_command_buttons();
    build_grid();
    build_status_line();
    // The separator "/" overlaps the spinner's right edge; keep the arrows clickable.
    control(ctl::Spinner)->raise();
}

void QuorixWindow::build_lists()
{
    const DialogUnits& du = units_;
    // The elections worked on, above the menus: always in sight.
    add_label(QStringLiteral("小選挙区選挙"), du.rect(7, 10, 52, 10), Qt::AlignLeft);
    add_list(ctl::SdElection, du.rect(60, 8, 50, kFieldHeight), du.y(99));
    add_label(QStringLiteral("中選挙区選挙"), du.rect(122, 10, 52, 10), Qt::AlignLeft);
    add_list(ctl::MdElection, du.rect(175, 8, 50, kFieldHeight), du.y(99));

    add_list(ctl::Menu1, du.rect(7, 47, 82, kFieldHeight), du.y(99));
    add_label(QStringLiteral("メニュー(M1)"), du.rect(7, 33, 83, 9), Qt::AlignHCenter);
    add_list(ctl::Menu2, du.rect(93, 47, 96, kFieldHeight), du.y(99));
    add_label(QStringLiteral("メニュー(M2)"), du.rect(89, 33, 99, 9), Qt::AlignHCenter);
    add_list(ctl::Prefecture, du.rect(193, 47, 49, kFieldHeight), du.y(99));
    add_label(QStringLiteral("都道府県"), du.rect(194, 33, 49, 12), Qt::AlignHCenter);
}

void QuorixWindow::build_district_fields()
{
    const DialogUnits& du = units_;
    add_edit(ctl::DistrictLabel, du.rect(247, 33, 59, 12), true);
    QLineEdit* district = add_edit(ctl::District, du.rect(249, 47, 21, 12), false);
    auto* spin = new UpDownControl(this);
    prepare(spin, ctl::Spinner, du.rect(269, 47, 9, 12));
    spin->set_buddy(district);
    // A district number the user types or steps to: a grid of another
    // district is cleared. (The program's own writes are not edits.)
    connect(district, &QLineEdit::textEdited, this, [this] { run(&CQuorixDlg::on_district_edited); });
    connect(spin, &UpDownControl::position_changed, this, [this] { run(&CQuorixDlg::on_district_edited); });
    add_label(QStringLiteral("/"), du.rect(276, 47, 8, 12), Qt::AlignHCenter);
    add_edit(ctl::DistrictCount, du.rect(285, 47, 21, 12), true);
    add_edit(ctl::CandidatesLabel, du.rect(311, 33, 21, 12), true);
    add_edit(ctl::Candidates, du.rect(311, 47, 21, 12), false);
    add_edit(ctl::SeatsLabel, du.rect(335, 33, 21, 12), true);
    add_edit(ctl::Seats, du.rect(335, 47, 21, 12), false);
    add_edit(ctl::ParamLabel, du.rect(362, 33, 50, 12), true);
    add_edit(ctl::Param, du.rect(362, 47, 50, 12), false);
    add_edit(ctl::YrLabel, du.rect(417, 33, 50, 12), true);
    add_edit(ctl::YrField, du.rect(417, 47, 50, 12), false);
}

void QuorixWindow::build_command_buttons()
{
    const DialogUnits& du = units_;
    auto* fast = new QCheckBox(QStringLiteral("高速モード"), this);
    prepare(fast, ctl::FastMode, du.rect(515, 33, 50, 12));
    connect(fast, &QCheckBox::clicked, this, [this] { run(&CQuorixDlg::on_fast_mode_clicked); });

    connect(add_button(ctl::Display, QStringLiteral("表示"), du.rect(476, 47, 26, 12)),
            &QAbstractButton::clicked, this, [this] { run(&CQuorixDlg::on_display); });
    connect(add_button(ctl::Command, QStringLiteral("集計"), du.rect(507, 47, 26, 12)),
            &QAbstractButton::clicked, this, [this] { run(&CQuorixDlg::on_command); });
    connect(add_button(ctl::Output, QStringLiteral("保存"), du.rect(538, 47, 26, 12)),
            &QAbstractButton::clicked, this, [this] { run(&CQuorixDlg::on_output); });
}

void QuorixWindow::build_grid()
{
    const DialogUnits& du = units_;
    for (int i = 0; i < ctl::kGridColumns; ++i)
        add_edit(ctl::GridSlot + i, du.rect(194 + 55 * i, 73, 50, 12), true);
    connect(add_button(ctl::PageLeft, QStringLiteral("←"), du.rect(527, 73, 15, 12)),
            &QAbstractButton::clicked, this, [this] { run(&CQuorixDlg::on_page_left); });
    connect(add_button(ctl::PageRight, QStringLiteral("→"), du.rect(550, 73, 15, 12)),
            &QAbstractButton::clicked, this, [this] { run(&CQuorixDlg::on_page_right); });
    for (int i = 0; i < ctl::kGridColumns; ++i)
        fit_vote_cell(add_edit(ctl::GridVotes + i, du.rect(194 + 55 * i, 92, 50, 12), false));
    add_label(QStringLiteral("得票数"), du.rect(527, 92, 38, 11), Qt::AlignLeft);
    for (int i = 0; i < ctl::kGridColumns; ++i)
        add_edit(ctl::GridParty + i, du.rect(194 + 55 * i, 109, 50, 12), false);
    add_label(QStringLiteral("政党入力"), du.rect(527, 109, 36, 10), Qt::AlignLeft);
    for (int i = 0; i < ctl::kGridColumns; ++i)
        add_edit(ctl::GridName + i, du.rect(194 + 55 * i, 126, 50, 12), true);
    add_label(QStringLiteral("政党名"), du.rect(527, 126, 32, 12), Qt::AlignLeft);
    add_edit(ctl::MessageLine, du.rect(194, 156, 369, 12), true, false);
}

void QuorixWindow::fit_vote_cell(QLineEdit* votes)
{
    // The cell keeps its place in the layout; the largest vote it can hold
    // is shown whole, in a smaller face where the dialog font is too wide
    // for it.
    votes->setTextMargins(0, 0, 0, 0);
    QFont font = votes->font();
    while (font.pointSize() > 6 &&
           QFontMetrics(font).horizontalAdvance(kWidestVote) + 8 > votes->contentsRect().width())
        font.setPointSize(font.pointSize() - 1);
    votes->setFont(font);
}

void QuorixWindow::build_status_line()
{
    // The status line: under the guidance panel (30 pixels, 4 below line
    // 1028), across the window; the form's caption under it, in a smaller
    // grey face on up to two lines. The window grows to hold them.
    const int status_top = control(ctl::MessageLine)->geometry().bottom() + 1 + 4 + 30 + 2;
    const int status_height = QFontMetrics(dialog_font_).height() + 4;
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setGeometry(units_.x(7), status_top, units_.x(558), status_height);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    status_->setTextFormat(Qt::PlainText);
    status_->setAutoFillBackground(true);
    status_->setBackgroundRole(QPalette::Window);

    QFont caption_font = dialog_font_;
    caption_font.setPointSize(kDialogPointSize - 2);
    const int caption_top = status_top + status_height + 2;
    const int caption_height = 2 * QFontMetrics(caption_font).lineSpacing() + 4;
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("caption"));
    caption_->setFont(caption_font);
    caption_->setGeometry(units_.x(7), caption_top, units_.x(558), caption_height);
    caption_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    caption_->setTextFormat(Qt::PlainText);
    caption_->setWordWrap(true);
    caption_->setForegroundRole(QPalette::PlaceholderText);
    setFixedSize(units_.x(kWidthUnits), std::max(units_.y(kHeightUnits), caption_top + caption_height + 6));
}

void QuorixWindow::fit_font(QLineEdit* line, const QString& text)
{
    // The dialog's face, made smaller until the whole text fits the field
    // (the legend of an election with long party names).
    QFont font = dialog_font_;
    const int room = line->contentsRect().width() - 8;
    while (font.pointSize() > 6 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPointSize(font.pointSize() - 1);
    if (line->font() != font)
        line->setFont(font);
}

void QuorixWindow::apply_read_only_look(QLineEdit* edit)
{
    // A read-only field shows the window's colour instead of the field colour.
    QPalette palette = edit->palette();
    const QPalette standard = this->palette();
    palette.setColor(QPalette::Base,
                     edit->isReadOnly() ? standard.color(QPalette::Window) : standard.color(QPalette::Base));
    edit->setPalette(palette);
}

QWidget* QuorixWindow::control(int id) const
{
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

QLineEdit* QuorixWindow::edit(int id) const
{
    return qobject_cast<QLineEdit*>(control(id));
}

QComboBox* QuorixWindow::list(int id) const
{
    return qobject_cast<QComboBox*>(control(id));
}

QAbstractButton* QuorixWindow::button(int id) const
{
    return qobject_cast<QAbstractButton*>(control(id));
}

QCheckBox* QuorixWindow::check_box(int id) const
{
    return qobject_cast<QCheckBox*>(control(id));
}

UpDownControl* QuorixWindow::spinner(int id) const
{
    return qobject_cast<UpDownControl*>(control(id));
}

void QuorixWindow::run(void (CQuorixDlg::*handler)())
{
    if (dialog_)
        (dialog_->*handler)();
    refresh_pact_label();
}

// ---------------------------------------------------------------------------
// Events

bool QuorixWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (qobject_cast<QLineEdit*>(watched) || qobject_cast<QComboBox*>(watched))) {
            // Enter in a field or a closed list acts as in a form; it never
            // ends the program.
            enter_pressed();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void QuorixWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter elsewhere (the check box, the spinner) does nothing: only a click
    // on "処理終了" (or Enter on it while it has the focus) ends the program.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void QuorixWindow::enter_pressed()
{
    // The form's command: "指定" of the election-type menu and "集計" of the
    // tally menu (both only compute from the tables). Under the report and
    // table menus Enter does nothing: their buttons write files or tables
    // or restart, which takes a deliberate click.
    const Activity activity = activity_of(list_selected(ctl::Menu1));
    if (activity == Activity::ElectionType || activity == Activity::Tally) {
        if (QAbstractButton* command = button(ctl::Command))
            command->click();
    }
}

void QuorixWindow::done(int result)
{
    if (dialog_ && isVisible() && !dialog_->can_end())
        return; // stays open; the close box's event is ignored by QDialog
    QDialog::done(result);
}

void QuorixWindow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(about_action_);
    menu.addSeparator();
    menu.addAction(chart_action_);
    menu.addAction(scenario_action_);
    menu.addAction(house_action_);
    menu.exec(event->globalPos());
}

void QuorixWindow::show_seat_chart()
{
    if (!dialog_)
        return;
    const SeatSummary seats = charts::SeatChartDialog::last_run(dialog_->ed);
    if (seats.slot_count <= 0) {
        // Nothing to draw yet: a message instead of an empty chart window.
        message_box(charts::SeatChartDialog::kNoResults.toStdString());
        return;
    }
    charts::SeatChartDialog chart(seats, this);
    // Charts are saved beside the reports once their folder is chosen.
    chart.set_save_folder(QFile::decodeName(QByteArray::fromStdString(dialog_->ed.output_folder)));
    chart.exec();
}

void QuorixWindow::show_scenarios()
{
    if (!dialog_)
        return;
    if (!ScenarioDialog::can_open(dialog_->ed)) {
        message_box(ScenarioDialog::kNoElection.toStdString());
        return;
    }
    ScenarioDialog scenarios(dialog_->ed, this);
    scenarios.set_pacts(dialog_->pacts_in_force());
    scenarios.set_tier(dialog_->sd_tier);
    scenarios.set_save_folder(QFile::decodeName(QByteArray::fromStdString(dialog_->ed.output_folder)));
    scenarios.exec();
}

void QuorixWindow::show_house()
{
    if (!dialog_)
        return;
    if (!HouseDialog::can_open(dialog_->ed)) {
        message_box(HouseDialog::kNoResults.toStdString());
        return;
    }
    HouseDialog house(dialog_->ed, dialog_->sd_tier, this);
    house.set_save_folder(QFile::decodeName(QByteArray::fromStdString(dialog_->ed.output_folder)));
    house.set_district_map_opener([this, &house] { open_district_map(&house); });
    house.exec();
}

void QuorixWindow::show_pact_editor()
{
    if (!dialog_)
        return;
    const Pacts* in_force = dialog_->pacts_in_force();
    PactDialog editor(dialog_->ed.sd_profile, dialog_->ed.TY, in_force ? *in_force : Pacts{}, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    const bool changed = editor.pacts() != (in_force ? *in_force : Pacts{});
    dialog_->pacts = editor.pacts();
    dialog_->pacts_year = dialog_->ed.sd_profile.year;
    refresh_pact_label();
    // The results shown were tallied under the former pacts until the next tally.
    if (changed && dialog_->ed.TY == 0)
        set_status("選挙協力を変更しました：集計をやり直すと結果に反映されます");
}

void QuorixWindow::refresh_pact_label()
{
    const Pacts* in_force = dialog_ ? dialog_->pacts_in_force() : nullptr;
    const QString text = in_force ? pacts_label_text(*in_force, dialog_->ed.sd_profile) : QString();
    if (pact_label_ && pact_label_->text() != text)
        pact_label_->setText(text);
}

DistrictMapDialog* QuorixWindow::open_district_map(QWidget* parent)
{
    if (!dialog_)
        return nullptr;
    if (!DistrictMapDialog::can_open(dialog_->ed)) {
        message_box(DistrictMapDialog::kNoResults.toStdString());
        return nullptr;
    }
    if (district_map_)
        district_map_->close();
    // The view keeps its own copy of the worked election: the window may run
    // another tally while it is open.
    auto worked = std::make_shared<const ElectionData>(dialog_->ed);
    RunSettings settings = DistrictMapDialog::window_settings(*worked);
    // The window's tally took the pacts in force: the view's record names them.
    if (const Pacts* pacts = dialog_->pacts_in_force(); pacts && worked->TY == 0)
        settings.pacts = *pacts;
    const RunRecord run = DistrictMapDialog::run_record_of(*worked, settings);
    auto* view = new DistrictMapDialog(worked, *worked, run, parent ? parent : this);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->set_save_folder(QFile::decodeName(QByteArray::fromStdString(dialog_->ed.output_folder)));
    view->set_district_shower([this](int type, int pref_index, int district) {
        if (!dialog_)
            return;
        quorix::show_district(*dialog_, type, pref_index, district);
        request_paint();
    });
    district_map_ = view;
    view->show();
    return view;
}

void QuorixWindow::open_poll_dialog()
{
    if (!dialog_)
        return;
    if (!PollDialog::can_open(dialog_->ed)) {
        message_box(PollDialog::kNoElection.toStdString());
        return;
    }
    PollDialog poll(dialog_->ed, dialog_->sd_tier, this);
    // The pacts of the pact editor hold for the projection too.
    if (const Pacts* pacts = dialog_->pacts_in_force())
        poll.set_pacts(*pacts);
    poll.set_save_folder(QFile::decodeName(QByteArray::fromStdString(dialog_->ed.output_folder)));
    poll.exec();
}

void QuorixWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Back from the taskbar: the next paint puts the menu state's texts back.
        if ((change->oldState() & Qt::WindowMinimized) && !isMinimized())
            update();
    }
}

void QuorixWindow::paintEvent(QPaintEvent*)
{
    ++paint_count_;
    QPainter painter(this);
    if (isMinimized()) {
        const QSize size(32, 32);
        const QPixmap icon = windowIcon().pixmap(size);
        painter.drawPixmap((width() - icon.width() + 1) / 2, (height() - icon.height() + 1) / 2, icon);
        return;
    }
    if (!dialog_)
        return;
    // The menu state is re-applied at every paint. Controls whose text is
    // already right are left alone, so this does not schedule another paint.
    painter_ = &painter;
    painter.setFont(draw_font_);
    drawn_texts_.clear();
    dialog_->on_paint(false);
    painter_ = nullptr;
}

QImage QuorixWindow::screenshot()
{
    return grab().toImage();
}

void QuorixWindow::request_paint()
{
    // Drawing outside a paint is redone by the next paint, which runs the
    // whole menu state again; never asked for from inside a paint.
    if (!painter_)
        update();
}

// ---------------------------------------------------------------------------
// WindowOps: lists

void QuorixWindow::list_clear(int id)
{
    if (QComboBox* combo = list(id)) {
        const QScopedValueRollback<bool> guard(filling_lists_, true);
        combo->clear();
    }
}

void QuorixWindow::list_append(int id, const std::string& text)
{
    if (QComboBox* combo = list(id)) {
        const QScopedValueRollback<bool> guard(filling_lists_, true);
        const bool was_empty = combo->count() == 0;
        combo->addItem(qstr(text));
        // A list that gets its first entry shows no selection until one is chosen.
        if (was_empty)
            combo->setCurrentIndex(-1);
    }
}

void QuorixWindow::list_select(int id, int index)
{
    if (QComboBox* combo = list(id)) {
        const QScopedValueRollback<bool> guard(filling_lists_, true);
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    }
}

int QuorixWindow::list_selected(int id) const
{
    const QComboBox* combo = list(id);
    return combo ? combo->currentIndex() : -1;
}

// ---------------------------------------------------------------------------
// WindowOps: texts and states. Each leaves a control alone when it already
// shows what is asked: a paint sets them all, and a change would paint again.

void QuorixWindow::set_text(int id, const std::string& text)
{
    const QString value = qstr(text);
    if (QLineEdit* line = edit(id)) {
        if (line->text() != value) {
            if (id == ctl::MessageLine)
                fit_font(line, value);
            line->setText(value);
            line->setCursorPosition(0); // show the beginning of a long text
        }
    } else if (id == ctl::FastMode) {
        // The box keeps its label, so it reads the same from start-up on; a
        // form that offers no fast mode (an empty caption) greys it.
        if (QAbstractButton* box = button(id))
            box->setEnabled(!value.isEmpty());
    } else if (QAbstractButton* button_control = button(id)) {
        if (button_control->text() != value)
            button_control->setText(value);
    }
}

std::string QuorixWindow::text(int id) const
{
    if (const QLineEdit* line = edit(id))
        return line->text().toStdString();
    if (const QAbstractButton* button_control = button(id)) {
        if (id == ctl::FastMode && !button_control->isEnabled())
            return std::string(); // the caption the form set: none
        return button_control->text().toStdString();
    }
    if (const QComboBox* combo = list(id))
        return combo->currentText().toStdString();
    if (const UpDownControl* spin = spinner(id))
        return std::to_string(spin->pos());
    return std::string();
}

void QuorixWindow::set_read_only(int id, bool read_only)
{
    QLineEdit* line = edit(id);
    if (!line || line->isReadOnly() == read_only)
        return;
    line->setReadOnly(read_only);
    apply_read_only_look(line);
}

bool QuorixWindow::read_only(int id) const
{
    const QLineEdit* line = edit(id);
    return line && line->isReadOnly();
}

void QuorixWindow::set_checked(int id, bool checked)
{
    if (QAbstractButton* box = check_box(id)) {
        if (box->isChecked() != checked)
            box->setChecked(checked);
    }
}

bool QuorixWindow::checked(int id) const
{
    const QCheckBox* box = check_box(id);
    return box && box->isChecked();
}

void QuorixWindow::set_spinner_range(int id, int lowest, int highest)
{
    if (UpDownControl* spin = spinner(id))
        spin->set_range(lowest, highest);
}

void QuorixWindow::set_spinner_pos(int id, int pos)
{
    if (UpDownControl* spin = spinner(id))
        spin->set_pos(pos); // writes the buddy only when its text differs
}

void QuorixWindow::set_title(const std::string& text)
{
    // The text is the form's caption after the names of elections other
    // than the built-in ones, which the title gives. The caption marks its
    // terms with apostrophes, as the guidance does; here they are plain text.
    QString caption = qstr(text);
    if (dialog_) {
        const QString elections = qstr(elections_in_title(*dialog_));
        if (!elections.isEmpty() && caption.startsWith(elections))
            caption.remove(0, elections.size());
    }
    caption.remove(QLatin1Char('\''));
    if (caption_->text() != caption) {
        caption_->setText(caption);
        caption_->setToolTip(caption);
    }
    const QString title = program_title();
    if (windowTitle() != title)
        setWindowTitle(title);
}

QString QuorixWindow::program_title() const
{
    if (!dialog_)
        return QStringLiteral("Quorix");
    const ElectionData& ed = dialog_->ed;
    QString title =
        QStringLiteral("Quorix：%1年小選挙区・%2年中選挙区").arg(ed.sd_profile.year).arg(ed.md_profile.year);
    if (ed.TY >= 0 && ed.TY < kTypes)
        title += QStringLiteral("（選挙タイプ%1 %2）")
                     .arg(ed.TY)
                     .arg(qstr(election_type_name(ed.TY, profile_of_type(ed, ed.TY).year)));
    return title;
}

void QuorixWindow::repaint()
{
    request_paint();
}

Rect QuorixWindow::control_rect(int id) const
{
    const QWidget* widget = control(id);
    if (!widget)
        return Rect{};
    const QRect r = widget->geometry();
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// ---------------------------------------------------------------------------
// WindowOps: drawing (only during a paint; otherwise a paint is requested)

void QuorixWindow::fill_rect(const Rect& rect, Rgb color)
{
    if (!painter_) {
        request_paint();
        return;
    }
    painter_->fillRect(QRect(rect.left, rect.top, rect.width(), rect.height()),
                       QColor(color.red, color.green, color.blue));
}

void QuorixWindow::select_font(const std::string& face, int height, int weight)
{
    QFont font;
    const QStringList families = families_for_face(qstr(face));
    if (!families.isEmpty()) {
        font.setFamily(families.first());
        font.setFamilies(families);
    }
    // A height of 0 asks for the default size; the sign only tells cell
    // height from character height, which are the same for a gothic face.
    font.setPixelSize(height == 0 ? 16 : std::min(std::abs(height), 1000));
    font.setWeight(weight <= 0 ? QFont::Normal : static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    draw_font_ = font;
    if (painter_)
        painter_->setFont(draw_font_);
}

void QuorixWindow::set_text_color(Rgb color)
{
    text_color_ = QColor(color.red, color.green, color.blue);
}

void QuorixWindow::draw_text(int x, int y, const std::string& text)
{
    if (!painter_) {
        request_paint();
        return;
    }
    painter_->setFont(draw_font_);
    painter_->setPen(text_color_);
    // (x, y) is the top-left corner of the text's cell.
    const QString value = qstr(text);
    painter_->drawText(QPoint(x, y + painter_->fontMetrics().ascent()), value);
    drawn_texts_.append(DrawnText{QPoint(x, y), text_color_, value});
}

int QuorixWindow::text_width(const std::string& text)
{
    return QFontMetrics(draw_font_).horizontalAdvance(qstr(text));
}

// ---------------------------------------------------------------------------
// WindowOps: boxes

void QuorixWindow::message_box(const std::string& text)
{
    const QString message = qstr(text);
    if (painter_) {
        // No modal loop inside a paint: the box opens right after it, and a
        // later paint that runs into the same message does not open it again.
        if (messages_from_paint_.contains(message))
            return;
        messages_from_paint_.insert(message);
        QTimer::singleShot(0, this, [this, message] { Prompts::message(this, message); });
        return;
    }
    Prompts::message(this, message);
}

bool QuorixWindow::ask_yes_no(const std::string& text)
{
    return Prompts::question(this, qstr(text));
}

bool QuorixWindow::ask_yes_no_default_no(const std::string& text)
{
    return Prompts::question(this, qstr(text), false);
}

void QuorixWindow::set_status(const std::string& text)
{
    if (status_)
        status_->setText(qstr(text));
}

std::optional<std::string> QuorixWindow::choose_save_path(const std::string& filter_text,
                                                          const std::string& pattern,
                                                          const std::string& default_ext)
{
    // " Any(*.csv) " with pattern " *.csv" becomes "Any(*.csv)": Qt reads the
    // patterns from the parentheses.
    QString filter = qstr(filter_text).trimmed();
    const QString patterns = qstr(pattern).trimmed();
    if (!patterns.isEmpty() && !filter.contains(QLatin1Char('(') + patterns + QLatin1Char(')')))
        filter += QStringLiteral(" (") + patterns + QLatin1Char(')');
    const std::optional<QString> path = Prompts::saveFileName(this, filter, qstr(default_ext));
    if (!path)
        return std::nullopt;
    return QFile::encodeName(*path).toStdString();
}

void QuorixWindow::show_about()
{
    Prompts::about(this);
}

} // namespace quorix::qt
