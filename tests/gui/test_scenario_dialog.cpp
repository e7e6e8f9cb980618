// The window's scenario dialog on the shipped tables: opened by its menu item
// and Ctrl+J (a message before any election type), the slider at 0 giving the
// window's own result, moves of the slider redrawing the chart and the
// labels (one chart kept over the moves, showing what a chart built for the
// swing shows), a simulation run to its end (the same table as the batch runner's
// runs), cancelled, refused on bad values, saved; and the window's election
// untouched by all of it.
//
// The scenario headers come before the Qt headers: they name a member
// "slots", which is a keyword macro of Qt.
#include "app/sweep_scenario.h"
#include "data/log_sink.h"
#include "data/pr_tier.h"
#include "drivers/dialog_script.h"
#include "reports/seat_summary.h"
#include "reports/simulation_house_figures.h"
#include "reports/simulation_stats.h"
#include "tally/source_swing.h"

namespace {
// Before the Qt headers, whose keyword macro would swallow the member's name.
double bloc_mean(const quorix::SimulationStats& stats, size_t slot)
{
    return stats.slots[slot].bloc.mean;
}
} // namespace

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <memory>

#include "app/qt/quorix_app.h"
#include "app/qt/scenario_dialog.h"
#include "app/quorix_dlg.h"
#include "charts/seat_chart.h"
#include "data/shipped_elections.h"
#include "gui_support.h"
#include "support/test_support.h"
#include "ui/controls.h"

using namespace quorix;
using quorix::qt::Prompts;
using quorix::qt::ScenarioDialog;

namespace {

// A dialog on the shipped tables with a type chosen and a slot run.
struct Run
{
    int type;
    int slot;
    const char* yr;
    const char* cv;
    const char* fdn;
    int year = 0; // another shipped election than 2014/1993 of the type's kind
};

std::unique_ptr<DialogScript> run_election(const Run& run)
{
    auto script = std::make_unique<DialogScript>();
    if (script->open(test::shipped_tables_dir()) != 0)
        return nullptr;
    if (run.year != 0) {
        const std::string data = test::shipped_tables_dir() + "../";
        const ElectionLookup lookup = shipped_election(data, run.year);
        NullLog log;
        if (!lookup.election || !load_election(*lookup.election, script->data(), log).ok())
            return nullptr;
    }
    std::string error;
    if (!script->choose_election_type(run.type, std::string(run.yr), std::string(run.cv), error) ||
        !script->run_tally(run.slot, std::string(run.fdn), error))
        return nullptr;
    return script;
}

bool same_seats(const SeatSummary& a, const SeatSummary& b)
{
    if (a.type != b.type || a.slot_count != b.slot_count || a.total_seats != b.total_seats)
        return false;
    for (int s = 0; s < a.slot_count; ++s) {
        for (int p = 0; p < kParties; ++p) {
            if (a.seats[s][p] != b.seats[s][p])
                return false;
        }
    }
    return true;
}

// The election record as the window keeps it: source tables, parameters and results.
void expect_same_election(const ElectionData& now, const ElectionData& before)
{
    QVERIFY(now.sd_votes.cells() == before.sd_votes.cells());
    QVERIFY(now.md_votes.cells() == before.md_votes.cells());
    QCOMPARE(now.TY, before.TY);
    QCOMPARE(now.Fdn, before.Fdn);
    for (int t = 0; t < kTypes; ++t) {
        QCOMPARE(now.Yr[t], before.Yr[t]);
        QCOMPARE(now.Cv[t], before.Cv[t]);
        QCOMPARE(now.total_votes[t], before.total_votes[t]);
    }
    QCOMPARE(now.candidate_list.size(), before.candidate_list.size());
    QVERIFY(same_seats(collect_seats(now, kSlots - 1), collect_seats(before, kSlots - 1)));
}

// Seats of the ruling bloc drawn in the bar chart for one category.
int drawn_ruling_seats(QChart* chart, int category, const PartySet& ruling, const ElectionProfile& profile)
{
    int seats = 0;
    for (QAbstractSeries* series : chart->series()) {
        auto* bars = qobject_cast<QBarSeries*>(series);
        if (!bars)
            continue;
        for (QBarSet* set : bars->barSets()) {
            for (int p = 0; p < kParties; ++p) {
                if (ruling.contains(p) &&
                    set->label() ==
                        QString::fromUtf8(profile.parties[static_cast<size_t>(p)].short_name.c_str()))
                    seats += static_cast<int>(set->at(category));
            }
        }
    }
    return seats;
}

QBarSeries* bar_series(QChart* chart)
{
    return chart->series().isEmpty() ? nullptr : qobject_cast<QBarSeries*>(chart->series().front());
}

// What a seat chart shows, as texts and numbers: its title, one line a bar
// set (label, colour, values), the legend, the categories and the value
// axis.
QStringList chart_contents(QChart* chart)
{
    QStringList lines{chart->title()};
    if (QBarSeries* series = bar_series(chart)) {
        for (QBarSet* set : series->barSets()) {
            QStringList values;
            for (int i = 0; i < set->count(); ++i)
                values << QString::number(set->at(i));
            lines << set->label() + QLatin1Char(' ') + set->color().name() + QLatin1Char(' ') +
                         values.join(QLatin1Char(','));
        }
    }
    for (QLegendMarker* marker : chart->legend()->markers())
        lines << QStringLiteral("legend ") + marker->label();
    if (auto* x = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0)))
        lines << x->titleText() + QLatin1Char(' ') + x->categories().join(QLatin1Char('|'));
    if (auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0)))
        lines << QStringLiteral("%1 %2..%3 ticks %4")
                     .arg(y->titleText())
                     .arg(y->min())
                     .arg(y->max())
                     .arg(y->tickCount());
    return lines;
}

QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One bar set a party with seats, in the order of the party codes, named
// as the election names it and holding its seats under each slot.
void check_bars_show(QChart* chart, const SeatSummary& seats)
{
    QBarSeries* series = bar_series(chart);
    QVERIFY(series);
    const QList<QBarSet*> sets = series->barSets();
    qsizetype next = 0;
    for (int p = 0; p < kParties; ++p) {
        if (!seats.party_has_seats(p))
            continue;
        QVERIFY(next < sets.size());
        QBarSet* set = sets[next++];
        QCOMPARE(set->label(), QString::fromUtf8(seats.party_name(p).c_str()));
        QCOMPARE(set->count(), seats.slot_count);
        for (int s = 0; s < seats.slot_count; ++s)
            QCOMPARE(set->at(s), qreal(seats.seats[s][p]));
    }
    QCOMPARE(next, sets.size());
}

// Starts a run of a million draws and cancels it while it runs: the run
// ends as cancelled, its results nowhere.
void start_and_cancel(ScenarioDialog& dialog, QSignalSpy& finished)
{
    dialog.draws_field()->setText(QStringLiteral("1000000"));
    finished.clear();
    QTest::mouseClick(dialog.start_button(), Qt::LeftButton);
    QVERIFY(dialog.simulation_running());
    QVERIFY(!dialog.start_button()->isEnabled());
    QVERIFY(dialog.cancel_button()->isEnabled());
    QCOMPARE(dialog.progress_bar()->maximum(), 1000000);
    QCOMPARE(dialog.table()->rowCount(), 0);
    // The window thread is free while the draws run: the slider still redraws.
    dialog.set_swing(500);
    QCOMPARE(dialog.swing(), 500);
    QTest::mouseClick(dialog.cancel_button(), Qt::LeftButton);
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().at(0).toBool(), false);
    QVERIFY(!dialog.simulation_running());
    QVERIFY(dialog.simulation_label()->text().contains(QStringLiteral("中止しました")));
    QCOMPARE(dialog.simulation().draws, size_t{0});
    QCOMPARE(dialog.table()->rowCount(), 0);
    QVERIFY(dialog.start_button()->isEnabled());
}

// quorix-batch --simulate of the run the simulation test makes in the
// dialog: type 1 up to method 5, 20 draws around a swing of 3 points.
void batch_simulation_table(const std::string& out, QByteArray& table)
{
    QStringList arguments{QStringLiteral("--data"), QString::fromStdString(test::shipped_tables_dir())};
    arguments << QStringLiteral("--type 1 --method 5 --yr 2.5 --cv 1 --fdn 50 --simulate 20 --noise 3 "
                                "--national-noise 1.5 --seed 7 --swing 3 --threads 1")
                     .split(QLatin1Char(' '));
    arguments << QStringLiteral("--out") << QString::fromStdString(out + "batch");
    QProcess batch;
    batch.start(QStringLiteral(QUORIX_BINARY_DIR "/quorix-batch"), arguments);
    QVERIFY(batch.waitForFinished(120000));
    QCOMPARE(batch.exitCode(), 0);
    table = read_all(QString::fromStdString(out + "batch/simulation.csv"));
}

// The proportional tier of 2014, as the window loads it at start-up.
std::shared_ptr<const PrTier> tier_2014()
{
    auto tier = std::make_shared<PrTier>();
    NullLog log;
    if (load_pr_tier(ElectionFolder{test::shipped_tables_dir(), profile_2014()}, *tier, log) !=
        PrTierStatus::Loaded)
        return nullptr;
    return tier;
}

// The House table the dialog saves is the batch runner's simulation_house.csv,
// byte for byte.
void check_house_table_as_the_batch(const QString& saved, const std::string& batch_out)
{
    const QList<QByteArray> dialog = read_all(saved).split('\n');
    const QList<QByteArray> batch =
        read_all(QString::fromStdString(batch_out + "batch/simulation_house.csv")).split('\n');
    QVERIFY(batch.size() > 14);
    QCOMPARE(dialog, batch);
}

// Around swing 0 the ruling bloc fares better than around the dialog's
// swing (+3): the swing is not ignored.
void check_swing_counts(const ScenarioDialog& dialog)
{
    ScenarioSetup at_zero = dialog.setup();
    QCOMPARE(at_zero.base_swing, 0);
    const DrawSettings request{20, 3.0, 1.5, 7}; // draws, SDs, seed
    ParallelOptions one;
    one.threads = 1;
    SimulationResult zero;
    std::string error;
    QVERIFY(run_simulation(at_zero, request, one, zero, error));
    const SimulationStats zero_stats = simulation_stats(zero.draws, zero.slot_count, at_zero.ruling);
    for (size_t slot = 0; slot < 6; ++slot)
        QVERIFY(bloc_mean(zero_stats, slot) > bloc_mean(dialog.simulation(), slot) + 5.0);
}

// The window's action that opens the dialog: its text and key, which no
// other action has, and its place in the context menu, right after the seat
// chart.
void check_scenario_action(quorix::qt::QuorixWindow& w)
{
    QAction* action = w.scenario_action();
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("シナリオ分析(&J)..."));
    QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));
    QVERIFY(w.actions().contains(action));
    for (QAction* other : w.actions())
        QVERIFY(other == action || other->shortcut() != action->shortcut());
    const QList<QAction*> menu_actions = gui_test::open_context_menu(w).actions;
    const qsizetype chart_at = menu_actions.indexOf(w.chart_action());
    QVERIFY(chart_at >= 0);
    QCOMPARE(menu_actions.value(chart_at + 1), action);
}

} // namespace

class TestScenarioDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shortcut_is_no_standard_key();
    void window_opens_the_dialog_after_a_type_is_chosen();
    void slider_at_zero_gives_the_current_result_data();
    void slider_at_zero_gives_the_current_result();
    void moving_the_slider_redraws_the_chart_and_labels();
    void chart_after_moves_is_the_chart_of_the_swing_shown();
    void simulation_runs_to_its_end_as_the_batch_runs_do();
    void simulation_can_be_cancelled();
    void simulation_gives_the_houses_majority_odds();
    void simulation_of_1996_keeps_the_list_seats();
    void bad_simulation_values_are_refused_data();
    void bad_simulation_values_are_refused();
    void table_and_charts_are_saved();
    void tab_goes_down_the_dialog();
    void dialog_stays_in_place_while_it_runs();
};

void TestScenarioDialog::initTestCase()
{
    QUORIX_FAIL_IF_MISSING(test::missing_shipped_tables());
}

void TestScenarioDialog::shortcut_is_no_standard_key()
{
    // A standard key (Ctrl+K deletes to the end of a line in X11 and macOS
    // fields) would be taken by the field with the focus instead.
    const QKeySequence shortcut(Qt::CTRL | Qt::Key_J);
    for (int key = QKeySequence::UnknownKey + 1; key <= QKeySequence::Cancel; ++key) {
        const QList<QKeySequence> bindings =
            QKeySequence::keyBindings(static_cast<QKeySequence::StandardKey>(key));
        QVERIFY2(!bindings.contains(shortcut), qPrintable(QStringLiteral("standard key %1").arg(key)));
    }
}

void TestScenarioDialog::window_opens_the_dialog_after_a_type_is_chosen()
{
    Prompts::reset();
    Prompts::setAutoAnswer(true);
    gui_test::ShippedWindow program;
    QVERIFY(program.open());
    quorix::qt::QuorixWindow& w = program.window();

    check_scenario_action(w);
    if (QTest::currentTestFailed())
        return;
    QAction* action = w.scenario_action();

    // Before any election type: a message, no dialog.
    action->trigger();
    QCOMPARE(Prompts::texts(Prompts::Kind::Ok), QStringList{ScenarioDialog::kNoElection});
    QVERIFY(!QApplication::activeModalWidget());

    // Election type 1, then method 5 with Fdn 30, as the user does it.
    QVERIFY(gui_test::choose(w, ctl::Menu1, 0));
    QVERIFY(gui_test::choose(w, ctl::Menu2, 1));
    QVERIFY(gui_test::press(w, ctl::Command));
    QVERIFY(gui_test::choose(w, ctl::Menu1, 1));
    QVERIFY(gui_test::choose(w, ctl::Menu2, 5));
    w.edit(ctl::Param)->setText(QStringLiteral("30"));
    QVERIFY(gui_test::press(w, ctl::Command));
    ElectionData& ed = program.app->dialog().ed;
    const auto before = std::make_unique<ElectionData>(ed);
    const SeatSummary result = collect_seats(ed, 5);

    // Ctrl+J with the focus in a field opens the dialog on that result;
    // the slider is moved and the dialog closed.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.edit(ctl::Param)->setFocus();
    bool same_at_zero = false;
    bool moved = false;
    int slot = -1;
    const bool opened = gui_test::with_dialog_opened_by<ScenarioDialog>(
        w.edit(ctl::Param), Qt::Key_J, [&](ScenarioDialog& dialog) {
            slot = dialog.setup().settings.slot;
            same_at_zero = same_seats(dialog.current().seats, result);
            dialog.set_swing(800);
            moved = !same_seats(dialog.current().seats, result);
        });
    QVERIFY(opened);
    QCOMPARE(slot, 5);
    QVERIFY(same_at_zero);
    QVERIFY(moved);
    QCOMPARE(w.edit(ctl::Param)->text(), QStringLiteral("30")); // the key did not reach the field
    expect_same_election(ed, *before);
    Prompts::reset();
}

void TestScenarioDialog::slider_at_zero_gives_the_current_result_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("yr");
    QTest::addColumn<QString>("cv");
    QTest::addColumn<QString>("fdn");
    QTest::addColumn<int>("year");
    QTest::newRow("type 0, Borda then cooperation") << 0 << 4 << "2.5"
                                                    << "1"
                                                    << "50" << 0;
    QTest::newRow("type 0, plain tally, Yr 1.25") << 0 << 0 << "1.25"
                                                  << "1"
                                                  << "50" << 0;
    QTest::newRow("type 1, method 5, Fdn 30") << 1 << 5 << "2.5"
                                              << "1"
                                              << "30" << 0;
    QTest::newRow("type 1, method 2, Yr 0.5 Cv 2") << 1 << 2 << "0.5"
                                                   << "2"
                                                   << "50" << 0;
    QTest::newRow("type 2, method 4, Fdn 70") << 2 << 4 << "0"
                                              << "-1"
                                              << "70" << 0;
    // Another election: its runs start from its own tables and blocs.
    QTest::newRow("2024, type 0, cooperation") << 0 << 1 << "0"
                                               << "1"
                                               << "50" << 2024;
    QTest::newRow("1986, type 2, method 5") << 2 << 5 << "2.5"
                                            << "1"
                                            << "50" << 1986;
}

void TestScenarioDialog::slider_at_zero_gives_the_current_result()
{
    QFETCH(int, type);
    QFETCH(int, slot);
    QFETCH(QString, yr);
    QFETCH(QString, cv);
    QFETCH(QString, fdn);
    QFETCH(int, year);
    const std::string y = yr.toStdString(), c = cv.toStdString(), f = fdn.toStdString();
    auto script = run_election(Run{type, slot, y.c_str(), c.c_str(), f.c_str(), year});
    QVERIFY(script);
    const ElectionData& ed = script->data();
    ScenarioDialog dialog(ed);
    QCOMPARE(dialog.swing(), 0);
    QCOMPARE(dialog.swing_slider()->value(), 0);
    QCOMPARE(dialog.current().seats.slot_count, slot + 1);
    QVERIFY(same_seats(dialog.current().seats, collect_seats(ed, slot)));
    const PartySet ruling = ruling_bloc_of(profile_of_type(ed, type));
    QCOMPARE(dialog.current().vote_share, source_bloc_votes(ed, type, ruling).share());
    // Back at 0 after a move: the same result again.
    dialog.set_swing(-1500);
    dialog.set_swing(0);
    QVERIFY(same_seats(dialog.current().seats, collect_seats(ed, slot)));
}

void TestScenarioDialog::moving_the_slider_redraws_the_chart_and_labels()
{
    auto script = run_election(Run{1, 5, "2.5", "1", "50"});
    QVERIFY(script);
    const auto before = std::make_unique<ElectionData>(script->data());
    ScenarioDialog dialog(script->data());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const PartySet ruling = dialog.setup().ruling;

    struct Seen
    {
        double share;
        int seats0;
        QString swing_text, bloc_text, title;
    };
    auto seen = [&] {
        return Seen{dialog.current().vote_share, dialog.ruling_seats(0), dialog.swing_label()->text(),
                    gui_test::shown(dialog.bloc_label()), dialog.seat_view()->chart()->title()};
    };
    const Seen zero = seen();

    // The arrow key: half a point towards the opposition.
    dialog.swing_slider()->setFocus();
    QTest::keyClick(dialog.swing_slider(), Qt::Key_Right);
    QCOMPARE(dialog.swing(), 50);
    QVERIFY(dialog.swing_label()->text().contains(QStringLiteral("+0.5")));

    dialog.set_swing(1000);
    const Seen plus = seen();
    dialog.set_swing(-1000);
    const Seen minus = seen();
    QCOMPARE(dialog.swing_slider()->value(), -100);

    // The ruling bloc loses votes and seats to the opposition with a positive
    // swing, and gains with a negative one.
    QVERIFY(plus.share < zero.share - 5.0);
    QVERIFY(minus.share > zero.share + 5.0);
    QVERIFY(plus.seats0 < zero.seats0);
    QVERIFY(minus.seats0 > zero.seats0);
    QVERIFY(plus.swing_text.contains(QStringLiteral("+10")));
    QVERIFY(minus.swing_text.contains(QStringLiteral("−10")));
    QVERIFY(plus.bloc_text != zero.bloc_text);
    QVERIFY(plus.bloc_text.contains(QString::number(plus.share, 'f', 2)));
    QVERIFY(plus.title.contains(QStringLiteral("+10")));
    QVERIFY(plus.title != zero.title);
    // The chart shows the seats of the swing now shown, slot by slot.
    for (int s = 0; s < 6; ++s)
        QCOMPARE(drawn_ruling_seats(dialog.seat_view()->chart(), s, ruling, profile_2014()),
                 dialog.ruling_seats(s));
    expect_same_election(script->data(), *before);
}

// The dialog keeps one chart and puts each move's seats in it: after moves
// to and fro (the ruling bloc far ahead, far behind, the highest bar and so
// the value axis changing) the chart holds the seats of the swing shown,
// party by party, and reads and draws as a chart built for that swing alone.
void TestScenarioDialog::chart_after_moves_is_the_chart_of_the_swing_shown()
{
    auto script = run_election(Run{1, 5, "2.5", "1", "50"});
    QVERIFY(script);
    ScenarioDialog dialog(script->data());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QChart* const chart = dialog.seat_view()->chart();
    for (const int32_t swing : {-1500, 1500, 350, -820, 0, 1230}) {
        dialog.set_swing(swing);
        QCoreApplication::processEvents();
        QCOMPARE(dialog.seat_view()->chart(), chart);
        const SeatSummary& seats = dialog.current().seats;
        QCOMPARE(seats.slot_count, 6);
        check_bars_show(chart, seats);
        if (QTest::currentTestFailed())
            return;
        // The labels above the chart show their whole texts.
        for (const QLabel* label : {dialog.swing_label(), dialog.bloc_label(), dialog.house_label()})
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
    }

    // A chart built for the last swing alone, shown the way a first move
    // shows it: put into a view of the same size that is already on screen.
    QChartView fresh;
    fresh.setRenderHint(QPainter::Antialiasing);
    fresh.resize(dialog.seat_view()->size());
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    auto* built = new charts::SeatChart(dialog.current().seats);
    built->setTitle(chart->title());
    QChart* const placeholder = fresh.chart();
    fresh.setChart(built);
    delete placeholder;
    QCoreApplication::processEvents();
    QCOMPARE(chart_contents(chart), chart_contents(built));
    auto drawn = [](QWidget* view) { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    QVERIFY(drawn(dialog.seat_view()) == drawn(&fresh));

    // A text that takes more lines gets them: the lines below it and the
    // chart move down.
    QLabel* bloc = dialog.bloc_label();
    const int house_top = dialog.house_label()->y();
    const int chart_top = dialog.seat_view()->y();
    bloc->setText(QStringList(4, bloc->text()).join(QStringLiteral("　")));
    QTRY_VERIFY(bloc->height() >= bloc->heightForWidth(bloc->width()));
    QTRY_VERIFY(dialog.seat_view()->y() > chart_top);
    QVERIFY(dialog.house_label()->y() > house_top);
    QVERIFY(dialog.house_label()->y() > bloc->geometry().bottom());
}

void TestScenarioDialog::simulation_runs_to_its_end_as_the_batch_runs_do()
{
    Prompts::reset();
    Prompts::setAutoAnswer(true);
    auto script = run_election(Run{1, 5, "2.5", "1", "50"});
    QVERIFY(script);
    const auto before = std::make_unique<ElectionData>(script->data());
    ScenarioDialog dialog(script->data());
    dialog.set_threads(2);
    dialog.set_tier(tier_2014()); // as the batch runner finds it beside the tables
    dialog.show();
    // Before any run the bar shows no count.
    QVERIFY(!dialog.progress_bar()->isTextVisible());
    dialog.set_swing(300);                                 // the draws are taken around the slider's swing
    dialog.draws_field()->setText(QStringLiteral("２０")); // as a Japanese input method types it
    dialog.noise_field()->setText(QStringLiteral("3"));
    dialog.national_field()->setText(QStringLiteral("1.5"));
    dialog.seed_field()->setText(QStringLiteral("7"));
    QSignalSpy finished(&dialog, &ScenarioDialog::simulation_finished);
    QTest::mouseClick(dialog.start_button(), Qt::LeftButton);
    QVERIFY(dialog.simulation_running() || finished.count() == 1);
    QVERIFY(finished.count() == 1 || finished.wait(60000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toBool(), true);
    QVERIFY(!dialog.simulation_running());
    QVERIFY(dialog.start_button()->isEnabled());
    QVERIFY(!dialog.cancel_button()->isEnabled());
    QCOMPARE(dialog.progress_bar()->value(), 20);
    QCOMPARE(dialog.simulation().draws, size_t{20});
    QVERIFY(dialog.table()->rowCount() >= 6 * 3);
    QCOMPARE(dialog.table()->item(0, 1)->text(), QStringLiteral("与党計"));
    QVERIFY(dialog.simulation_view()->chart()->series().size() == 6);
    QVERIFY(Prompts::texts(Prompts::Kind::Ok).isEmpty());
    // The dialog says which swing it used, and records it.
    QCOMPARE(dialog.simulation_record().swing, 300);
    QVERIFY2(dialog.simulation_label()->text().contains(QStringLiteral("+3")),
             qPrintable(dialog.simulation_label()->text()));

    // The same table, byte for byte, as quorix-batch --simulate with --swing 3.
    test::TempDir out;
    const QString path = QString::fromStdString(out.path() + "dialog.csv");
    QString save_error;
    QVERIFY2(dialog.save_table_to(path, false, save_error), qPrintable(save_error));
    QByteArray from_batch;
    batch_simulation_table(out.path(), from_batch);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(from_batch.startsWith("# election: 2014年小→中変換\n"));
    QVERIFY(from_batch.contains("\n# swing: +3\n"));
    QCOMPARE(read_all(path), from_batch);
    QVERIFY(test::file_exists(out.path() + "dialog_house.csv"));
    check_house_table_as_the_batch(QString::fromStdString(out.path() + "dialog_house.csv"), out.path());
    if (QTest::currentTestFailed())
        return;

    check_swing_counts(dialog);
    expect_same_election(script->data(), *before);
    Prompts::reset();
}

void TestScenarioDialog::simulation_gives_the_houses_majority_odds()
{
    Prompts::reset();
    Prompts::setAutoAnswer(true);
    auto script = run_election(Run{0, 0, "2.5", "", ""});
    QVERIFY(script);
    ScenarioDialog dialog(script->data());
    dialog.set_threads(2);
    dialog.set_tier(tier_2014());
    dialog.draws_field()->setText(QStringLiteral("10"));
    dialog.noise_field()->setText(QStringLiteral("1"));
    dialog.national_field()->setText(QStringLiteral("0"));
    dialog.seed_field()->setText(QStringLiteral("3"));
    QSignalSpy finished(&dialog, &ScenarioDialog::simulation_finished);
    QTest::mouseClick(dialog.start_button(), Qt::LeftButton);
    QVERIFY(finished.count() == 1 || finished.wait(60000));
    QCOMPARE(finished.first().at(0).toBool(), true);
    // 2014: the coalition's 325 of 475 seats hold the majority and both
    // committee marks of the House in every draw.
    const QStringList lines = dialog.house_figures_lines();
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(QStringLiteral("衆議院全体（並立制）の与党：")), qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(QStringLiteral("0:単純集計　")), qPrintable(lines[1]));
    for (const char* mark :
         {"過半数 238：100.0%", "安定多数 249：100.0%", "絶対安定多数 267：100.0%", "3分の2 317："})
        QVERIFY2(lines[1].contains(QString::fromUtf8(mark)), qPrintable(lines[1]));
    QVERIFY2(lines[1].contains(QStringLiteral("/ 475")), qPrintable(lines[1]));
    QCOMPARE(dialog.simulation_house().size(), size_t{1});
    QCOMPARE(dialog.simulation_house()[0].probability(HouseMark::Majority), 1.0);
    QVERIFY(!dialog.simulation_label()->text().contains(QStringLiteral("衆議院")));

    // A new run clears them until it completes.
    dialog.draws_field()->setText(QStringLiteral("1000000"));
    QTest::mouseClick(dialog.start_button(), Qt::LeftButton);
    QVERIFY(dialog.house_figures_lines().isEmpty());
    QVERIFY(dialog.simulation_house().empty());
    dialog.reject();
}

// 1996: the list seats are the official ones, whatever the swing; the
// dialog says so beside the House.
void TestScenarioDialog::simulation_of_1996_keeps_the_list_seats()
{
    Prompts::reset();
    Prompts::setAutoAnswer(true);
    auto script = run_election(Run{0, 0, "2.5", "", "", 1996});
    QVERIFY(script);
    auto tier = std::make_shared<PrTier>();
    NullLog log;
    const ElectionLookup lookup = shipped_election(test::shipped_tables_dir() + "../", 1996);
    QVERIFY(lookup.election);
    QCOMPARE(load_pr_tier(*lookup.election, *tier, log), PrTierStatus::Loaded);
    QVERIFY(!tier->per_bloc());
    ScenarioDialog dialog(script->data());
    dialog.set_threads(2);
    dialog.set_tier(tier);
    dialog.draws_field()->setText(QStringLiteral("5"));
    QSignalSpy finished(&dialog, &ScenarioDialog::simulation_finished);
    QTest::mouseClick(dialog.start_button(), Qt::LeftButton);
    QVERIFY(finished.count() == 1 || finished.wait(60000));
    QCOMPARE(finished.first().at(0).toBool(), true);
    const QString heading = dialog.house_figures_lines().value(0);
    QVERIFY2(heading.contains(QStringLiteral("比例代表はブロック別の得票がないため公式の議席のまま")),
             qPrintable(heading));
    // The slider's House says so too.
    QVERIFY2(gui_test::shown(dialog.house_label())
                 .startsWith(QStringLiteral(
                     "衆議院全体（並立制、比例代表はブロック別の得票がないため公式の議席のまま）の与党 ")),
             qPrintable(gui_test::shown(dialog.house_label())));
    Prompts::reset();
}

void TestScenarioDialog::simulation_can_be_cancelled()
{
    Prompts::reset();
    Prompts::setAutoAnswer(true);
    auto script = run_election(Run{0, 4, "2.5", "1", "50"});
    QVERIFY(script);
    ScenarioDialog dialog(script->data());
    dialog.show();
    QSignalSpy finished(&dialog, &ScenarioDialog::simulation_finished);
    start_and_cancel(dialog, finished);
    if (QTest::currentTestFailed())
        return;

    // A new run after the cancel goes to its end; Enter in a field starts
    // it and leaves the dialog open.
    dialog.draws_field()->setText(QStringLiteral("5"));
    finished.clear();
    dialog.draws_field()->setFocus();
    QTest::keyClick(dialog.draws_field(), Qt::Key_Return);
    QVERIFY(finished.count() == 1 || finished.wait(60000));
    QCOMPARE(finished.first().at(0).toBool(), true);
    QCOMPARE(dialog.simulation().draws, size_t{5});
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.table()->rowCount() > 0);

    // A run cancelled after a completed one: the completed run's results go
    // with its start, so nothing shown or saved belongs to another run.
    start_and_cancel(dialog, finished);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(dialog.simulation_view()->chart()->series().isEmpty());
    test::TempDir out;
    QString error;
    QVERIFY(!dialog.save_table_to(QString::fromStdString(out.file("none.csv")), false, error));
    QVERIFY(!dialog.save_simulation_chart_to(QString::fromStdString(out.file("none.png")), error));

    // Closing while a run is under way stops it.
    dialog.draws_field()->setText(QStringLiteral("1000000"));
    QTest::mouseClick(dialog.start_button(), Qt::LeftButton);
    QVERIFY(dialog.simulation_running());
    dialog.reject();
    QVERIFY(!dialog.simulation_running());
    Prompts::reset();
}

void TestScenarioDialog::bad_simulation_values_are_refused_data()
{
    QTest::addColumn<int>("field"); // 0 N, 1 district SD, 2 national SD, 3 seed
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named");
    QTest::newRow("N 0") << 0 << "0"
                         << "試行回数";
    QTest::newRow("N beyond a million") << 0 << "1000001"
                                        << "試行回数";
    QTest::newRow("N not a number") << 0 << "abc"
                                    << "試行回数";
    QTest::newRow("N empty") << 0 << ""
                             << "試行回数";
    QTest::newRow("negative district SD") << 1 << "-1"
                                          << "選挙区SD";
    QTest::newRow("negative national SD") << 2 << "-0.5"
                                          << "全国SD";
    QTest::newRow("national SD not a number") << 2 << "x"
                                              << "全国SD";
    QTest::newRow("negative seed") << 3 << "-3"
                                   << "乱数シード";
}

void TestScenarioDialog::bad_simulation_values_are_refused()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, named);
    Prompts::reset();
    Prompts::setAutoAnswer(true);
    auto script = run_election(Run{1, 5, "2.5", "1", "50"});
    QVERIFY(script);
    ScenarioDialog dialog(script->data());
    QLineEdit* fields[] = {dialog.draws_field(), dialog.noise_field(), dialog.national_field(),
                           dialog.seed_field()};
    fields[field]->setText(typed);
    QSignalSpy finished(&dialog, &ScenarioDialog::simulation_finished);
    QTest::mouseClick(dialog.start_button(), Qt::LeftButton);
    QVERIFY(!dialog.simulation_running());
    const QStringList messages = Prompts::texts(Prompts::Kind::Ok);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith(named), qPrintable(messages[0]));
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
    QVERIFY(dialog.start_button()->isEnabled());
    Prompts::reset();
}

void TestScenarioDialog::table_and_charts_are_saved()
{
    Prompts::reset();
    Prompts::setAutoAnswer(true);
    auto script = run_election(Run{2, 5, "0", "-1", "50"});
    QVERIFY(script);
    ScenarioDialog dialog(script->data());
    QCOMPARE(dialog.proposed_save_path(QStringLiteral("simulation.csv")), QStringLiteral("simulation.csv"));
    dialog.set_save_folder(QStringLiteral("/tmp/レポート/"));
    QCOMPARE(dialog.proposed_save_path(QStringLiteral("simulation.csv")),
             QStringLiteral("/tmp/レポート/simulation.csv"));

    test::TempDir out;
    const QString dir = QString::fromStdString(out.path()) + QLatin1Char('/');
    QString error;
    // Nothing to save before a simulation has run.
    QVERIFY(!dialog.save_table_to(dir + QStringLiteral("none.csv"), false, error));
    QVERIFY(!QFile::exists(dir + QStringLiteral("none.csv")));

    dialog.draws_field()->setText(QStringLiteral("10"));
    QSignalSpy finished(&dialog, &ScenarioDialog::simulation_finished);
    QTest::mouseClick(dialog.start_button(), Qt::LeftButton);
    QVERIFY(finished.count() == 1 || finished.wait(60000));

    QVERIFY2(dialog.save_table_to(dir + QStringLiteral("utf8.csv"), false, error), qPrintable(error));
    QVERIFY2(dialog.save_table_to(dir + QStringLiteral("sjis.csv"), true, error), qPrintable(error));
    const QByteArray utf8 = read_all(dir + QStringLiteral("utf8.csv"));
    const QByteArray sjis = read_all(dir + QStringLiteral("sjis.csv"));
    // The table opens with its run: election, type, method, parameters,
    // swing and draws; then the table itself.
    QVERIFY(utf8.startsWith(QStringLiteral("# election: 1993年中選挙区直接\n# type: 2\n"
                                           "# method: 5:政党(50%)→選挙区\n# yr: 0\n# cv: -1\n# fdn: 50\n"
                                           "# swing: 0\n# draws: 10\n# noise: 3\n# national_noise: 1\n"
                                           "# seed: 1\nslot,")
                                .toUtf8()));
    QVERIFY(utf8.contains(QStringLiteral("自民").toUtf8())); // the 1993 ruling party's short name
    QVERIFY(!utf8.contains('\r'));
    QVERIFY(sjis.contains("\r\n"));
    QVERIFY(sjis != utf8);
    for (const QString& name : {QStringLiteral("intervals.svg"), QStringLiteral("intervals.png")}) {
        QVERIFY2(dialog.save_simulation_chart_to(dir + name, error), qPrintable(error));
        QVERIFY(read_all(dir + name).size() > 1000);
    }
    // The chart names its run in its title (the SVG's description).
    const QByteArray svg = read_all(dir + QStringLiteral("intervals.svg"));
    for (const QString& part :
         {QStringLiteral("1993年中選挙区直接"), QStringLiteral("方式0～5:政党(50%)→選挙区"),
          QStringLiteral("スイング0ポイント"), QStringLiteral("N=10"), QStringLiteral("選挙区SD=3"),
          QStringLiteral("全国SD=1"), QStringLiteral("シード=1")})
        QVERIFY2(svg.contains(part.toUtf8()), qPrintable(part));
    dialog.set_swing(-500);
    QVERIFY2(dialog.save_seat_chart_to(dir + QStringLiteral("swing.svg"), error), qPrintable(error));
    QVERIFY(read_all(dir + QStringLiteral("swing.svg")).contains(QStringLiteral("−5").toUtf8()));
    Prompts::reset();
}

// Tab goes down the dialog as it is laid out: the slider, the seat chart and
// its button, the simulation's fields and buttons, its table, its chart and
// their buttons.
void TestScenarioDialog::tab_goes_down_the_dialog()
{
    auto script = run_election(Run{1, 5, "2.5", "1", "50"});
    QVERIFY(script);
    ScenarioDialog dialog(script->data());
    auto button = [&dialog](const QString& text) -> QWidget* {
        for (QPushButton* found : dialog.findChildren<QPushButton*>()) {
            if (found->text() == text)
                return found;
        }
        return nullptr;
    };
    const QList<QWidget*> widgets = {dialog.swing_slider(),
                                     dialog.seat_view(),
                                     button(QStringLiteral("議席グラフを保存...")),
                                     dialog.draws_field(),
                                     dialog.noise_field(),
                                     dialog.national_field(),
                                     dialog.seed_field(),
                                     dialog.start_button(),
                                     dialog.cancel_button(),
                                     dialog.table(),
                                     dialog.simulation_view(),
                                     button(QStringLiteral("表を保存...")),
                                     button(QStringLiteral("区間グラフを保存..."))};
    QVERIFY(!widgets.contains(nullptr));
    QCOMPARE(gui_test::tab_positions(&dialog, widgets), gui_test::in_order(widgets.size()));
}

// Starting, running, cancelling and completing a simulation moves none of
// the dialog's parts: the cancel button is where it was when the run began.
void TestScenarioDialog::dialog_stays_in_place_while_it_runs()
{
    Prompts::reset();
    Prompts::setAutoAnswer(true);
    auto script = run_election(Run{0, 0, "2.5", "", ""});
    QVERIFY(script);
    auto tier = std::make_shared<PrTier>();
    NullLog log;
    QCOMPARE(load_pr_tier(ElectionFolder{test::shipped_tables_dir(), profile_2014()}, *tier, log),
             PrTierStatus::Loaded);
    ScenarioDialog dialog(script->data());
    dialog.set_threads(2);
    dialog.set_tier(tier);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QApplication::processEvents();
    const auto place = [&dialog](QWidget* widget) {
        return QRect(widget->mapTo(&dialog, QPoint()), widget->size());
    };
    const QList<QWidget*> parts = {dialog.start_button(),     dialog.cancel_button(), dialog.progress_bar(),
                                   dialog.simulation_label(), dialog.table(),         dialog.swing_slider()};
    QList<QRect> before;
    for (QWidget* part : parts)
        before << place(part);
    const auto check = [&](const char* when) {
        QApplication::processEvents();
        for (int i = 0; i < parts.size(); ++i)
            QVERIFY2(place(parts[i]) == before[i],
                     qPrintable(QStringLiteral("%1: part %2 moved from %3,%4 %5x%6 to %7,%8 %9x%10")
                                    .arg(when)
                                    .arg(i)
                                    .arg(before[i].x())
                                    .arg(before[i].y())
                                    .arg(before[i].width())
                                    .arg(before[i].height())
                                    .arg(place(parts[i]).x())
                                    .arg(place(parts[i]).y())
                                    .arg(place(parts[i]).width())
                                    .arg(place(parts[i]).height())));
    };
    QSignalSpy finished(&dialog, &ScenarioDialog::simulation_finished);
    dialog.draws_field()->setText(QStringLiteral("1000000"));
    QTest::mouseClick(dialog.start_button(), Qt::LeftButton);
    QVERIFY(dialog.simulation_running());
    check("running");
    QTest::mouseClick(dialog.cancel_button(), Qt::LeftButton);
    QVERIFY(finished.wait(60000));
    check("cancelled");
    dialog.draws_field()->setText(QStringLiteral("10"));
    QTest::mouseClick(dialog.start_button(), Qt::LeftButton);
    QVERIFY(finished.count() == 2 || finished.wait(60000));
    check("completed");
    Prompts::reset();
}

QUORIX_GUI_TEST_MAIN(TestScenarioDialog)
#include "test_scenario_dialog.moc"
