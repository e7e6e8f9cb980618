// The window's "選挙区地図" view: a tile per seat of the election worked in the
// window, the hover text of a district, a click that shows the district in
// the table view, the flips of a swing and the tables saved as quorix-batch
// writes them.
#include <QAction>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/qt/district_map_dialog.h"
#include "app/qt/house_dialog.h"
#include "app/quorix_dlg.h"
#include "data/election_profile.h"
#include "gui_support.h"
#include "support/batch_support.h"
#include "support/test_support.h"
#include "ui/controls.h"

using namespace quorix;
using quorix::qt::DistrictMapDialog;
using quorix::qt::Prompts;

namespace {

// A point inside each seat's tile of the map as drawn now, by the index of
// the seat: the widget scanned in steps smaller than a tile.
std::map<int, QPoint> tile_points(const qt::DistrictMapView& map)
{
    std::map<int, QPoint> points;
    // Scans row by row from the top left. A tile's first hit lies on or near its edge, so the
    // stored point is moved one pixel right and down: with a left edge at x = 9 the scan hits at
    // 10 and keeps 11.
    for (int y = 1; y < map.height(); y += 3) {
        for (int x = 1; x < map.width(); x += 3) {
            const int index = map.seat_at(QPointF(x, y));
            // A negative index means no tile under the point. The count check keeps the first hit,
            // so later points of the same tile do not move it.
            if (index >= 0 && !points.count(index))
                points[index] = QPoint(x + 1, y + 1);
        }
    }
    return points;
}

// The window with a single-member election chosen ("" keeps the built-in
// one), type `type` set up and tally or method `slot` run.
bool work_election(gui_test::ShippedWindow& program, const QString& year, int slot, int type = 0)
{
    qt::QuorixWindow& w = program.window();
    if (!year.isEmpty()) {
        // findText gives -1 for a year that is not in the list. This is caught here, since
        // setCurrentIndex(-1) would clear the choice and not fail.
        const int entry = w.list(ctl::SdElection)->findText(year);
        if (entry < 0 || !gui_test::choose(w, ctl::SdElection, entry))
            return false;
    }
    // The order matters: Menu2 offers the types under entry 0 of Menu1 and the tallies or methods
    // under entry 1, so Menu1 has to be chosen first each time. The chain stops at the first step
    // after which the window does not settle.
    return gui_test::choose(w, ctl::Menu1, 0) && gui_test::choose(w, ctl::Menu2, type) &&
           gui_test::press(w, ctl::Command) && gui_test::choose(w, ctl::Menu1, 1) &&
           gui_test::choose(w, ctl::Menu2, slot) && gui_test::press(w, ctl::Command);
}

// The view of the window's election run again with a uniform swing of
// `swing` hundredths of a point.
DistrictMapDialog* swung_view(gui_test::ShippedWindow& program, int32_t swing, QString& error)
{
    const ElectionData& ed = program.app->dialog().ed;
    // Starts from the settings the window itself worked with, so that the swing is the only
    // difference between the two runs. 300 stands for 3 points.
    RunSettings settings = DistrictMapDialog::window_settings(ed);
    settings.swing = swing;
    return DistrictMapDialog::of_run(ed, settings, &program.window(), error);
}

} // namespace

// Each test opens a program of its own on a fresh copy of the tables, so no election or tally
// carries over. Only the state of Prompts is shared between them, and init and cleanup reset it.
class TestDistrictMapDialog : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function. With automatic answers a prompt does not wait
    // for a user, which would hang the test.
    void init()
    {
        Prompts::reset();
        Prompts::setAutoAnswer(true);
    }
    // Runs after a failed test too, so its recorded prompts do not reach the next one.
    void cleanup() { Prompts::reset(); }

    // Checks the shortcut on the action but opens the map by a direct call. With no results the
    // call gives null and says why in a prompt.
    void ctrl_m_opens_nothing_before_a_tally()
    {
        gui_test::ShippedWindow program;
        QVERIFY(program.open());
        qt::QuorixWindow& w = program.window();
        QAction* action = w.district_map_action();
        QVERIFY(action);
        QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
        QVERIFY(w.open_district_map() == nullptr);
        // The prompt was answered automatically and its text recorded, so it can still be read
        // after the call.
        QVERIFY(Prompts::texts(Prompts::Kind::Ok).contains(DistrictMapDialog::kNoResults));
    }

    // 2024: 289 districts, each a tile of its own on the map.
    void the_map_has_a_tile_per_seat()
    {
        gui_test::ShippedWindow program;
        QVERIFY(program.open());
        QVERIFY(work_election(program, QStringLiteral("2024年"), 0));
        DistrictMapDialog* view = program.window().open_district_map();
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QCOMPARE(view->map()->data().seats.size(), size_t{289});
        // The first count is of the data, this one of what can be hit on the screen. A tile
        // covered by another or missing from the drawing would lower only this one.
        QCOMPARE(tile_points(*view->map()).size(), size_t{289});
        // The actual result flips nothing.
        QCOMPARE(view->flips_table()->rowCount(), 0);
        view->close();
    }

    // Every type: a tile per seat, and a click on 東京都2区 shows it in the
    // source table that holds it (M2: 2 SDP, 1 MDC, 3 MDP).
    void every_type_has_its_seats_and_its_table()
    {
        // An empty year keeps the election the program starts with. slot is the highest tally or
        // method to run, and table is the entry of Menu2 that a click on the map must lead to.
        struct Case
        {
            const char* year;
            int type;
            int slot;
            size_t seats;
            int table;
        };
        const Case cases[] = {
            {"2024年", 0, 4, 289, 2},
            {"", 1, 0, 295, 1},
            {"", 2, 0, 511, 3},
        };
        for (const Case& c : cases) {
            // The cases run in a plain loop and not as QtTest data rows, so the type number serves
            // as the message that tells which one failed.
            const QByteArray name = QByteArray::number(c.type);
            // A new program for each case: the 2024 election chosen for type 0 would otherwise
            // still be set for the cases that count on the built-in one.
            gui_test::ShippedWindow program;
            QVERIFY(program.open());
            QVERIFY2(work_election(program, QString::fromUtf8(c.year), c.slot, c.type), name);
            qt::QuorixWindow& w = program.window();
            DistrictMapDialog* view = w.open_district_map();
            QVERIFY2(view, name);
            QVERIFY(QTest::qWaitForWindowExposed(view));
            // A run up to slot n fills slots 0 to n, so slot 4 gives five entries and slot 0 gives
            // one.
            QCOMPARE(view->slot_choice()->count(), c.slot + 1);
            QCOMPARE(view->map()->data().seats.size(), c.seats);
            const std::map<int, QPoint> points = tile_points(*view->map());
            QCOMPARE(points.size(), c.seats);
            const std::vector<DistrictSeat>& seats = view->map()->data().seats;
            int index = -1;
            // The test on index ends the search at the first match.
            for (size_t i = 0; i < seats.size() && index < 0; ++i) {
                if (seats[i].prefecture == "東京都" && seats[i].district == 2)
                    index = static_cast<int>(i);
            }
            QVERIFY2(index >= 0, name);
            // points.at throws for an index without a point, but the count above has shown that
            // there is one for each seat.
            QTest::mouseClick(view->map(), Qt::LeftButton, {}, points.at(index));
            QVERIFY(gui_test::settle(w));
            QCOMPARE(w.list(ctl::Menu2)->currentIndex(), c.table);
            QCOMPARE(w.list(ctl::Prefecture)->currentIndex(), seats[static_cast<size_t>(index)].pref_index);
            QCOMPARE(program.app->dialog().ui.shown.table, c.table);
            // Districts are counted from 0 in the table view, so 東京都2区 is shown as 1.
            QCOMPARE(program.app->dialog().ui.shown.district, 1);
            view->close();
        }
    }

    // Hovering 東京都1区 names it, every candidate with party and votes, the
    // winner, and the margin of districts.csv.
    void hovering_a_tile_shows_its_district()
    {
        gui_test::ShippedWindow program;
        QVERIFY(program.open());
        QVERIFY(work_election(program, QStringLiteral("2024年"), 0));
        DistrictMapDialog* view = program.window().open_district_map();
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowExposed(view));
        const std::vector<DistrictSeat>& seats = view->map()->data().seats;
        const std::map<int, QPoint> points = tile_points(*view->map());
        int tokyo1 = -1;
        for (size_t i = 0; i < seats.size(); ++i) {
            if (seats[i].prefecture == "東京都" && seats[i].district == 1)
                tokyo1 = static_cast<int>(i);
        }
        QVERIFY(tokyo1 >= 0 && points.count(tokyo1));
        const QPoint at = points.at(tokyo1);
        // Sent straight to the map, so the test need not move the pointer or wait for the tooltip
        // delay. The event carries the point in both widget and screen coordinates.
        QHelpEvent hover(QEvent::ToolTip, at, view->map()->mapToGlobal(at));
        QApplication::sendEvent(view->map(), &hover);
        const QString text = QToolTip::text();
        // First that the tooltip on screen is the view's own text. The checks below then look at
        // what that text says.
        QCOMPARE(text, view->tooltip_of(tokyo1));
        const DistrictSeat& seat = seats[static_cast<size_t>(tokyo1)];
        QVERIFY2(text.startsWith(QStringLiteral("東京都1区\n")), qPrintable(text));
        // Asked from the window's election data and not from the view, so the hover text is held
        // against a second source.
        const std::vector<DistrictCandidate> candidates =
            district_candidates(program.app->dialog().ed, seat.pref_index, seat.district, 0);
        // A margin needs a runner-up, and an empty list would let the loop below pass without
        // checking anything.
        QVERIFY(candidates.size() >= 2);
        for (const DistrictCandidate& candidate : candidates) {
            // The English locale groups digits with commas on any system, so 12345 votes read
            // 12,345. The arg call with several strings fills all places at once, so a percent
            // sign in a name is not taken for a place.
            QVERIFY2(text.contains(QStringLiteral("%1 %2 %3")
                                       .arg(QString::fromStdString(candidate.label),
                                            QString::fromStdString(candidate.party),
                                            QLocale(QLocale::English).toString(qlonglong(candidate.votes)))),
                     qPrintable(text));
        }
        QVERIFY(text.contains(QStringLiteral("当選 ") + QString::fromStdString(seat.winner)));
        // The points are rounded to two decimals, as in 3.456 to 3.46.
        QVERIFY(text.contains(QStringLiteral("差 %1（%2ポイント）")
                                  .arg(QLocale(QLocale::English).toString(qlonglong(seat.margin_votes)))
                                  .arg(QString::number(seat.margin_points, 'f', 2))));
        view->close();
    }

    // A click on a tile shows its district in the table view: the table
    // activity, the votes table and the prefecture chosen, the district's
    // grid displayed.
    void a_click_shows_the_district_in_the_table_view()
    {
        gui_test::ShippedWindow program;
        QVERIFY(program.open());
        QVERIFY(work_election(program, QStringLiteral("2024年"), 0));
        qt::QuorixWindow& w = program.window();
        DistrictMapDialog* view = w.open_district_map();
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowExposed(view));
        const std::vector<DistrictSeat>& seats = view->map()->data().seats;
        const std::map<int, QPoint> points = tile_points(*view->map());
        // Both clicks go to the same open view, so the second also shows that the table view moves
        // on from a district already displayed.
        for (const char* prefecture : {"大阪府", "沖縄県"}) {
            int index = -1;
            for (size_t i = 0; i < seats.size() && index < 0; ++i) {
                if (seats[i].prefecture == prefecture && seats[i].district == 2)
                    index = static_cast<int>(i);
            }
            QVERIFY2(index >= 0 && points.count(index), prefecture);
            // A copy, so the expected values do not depend on the view's list after the click.
            const DistrictSeat seat = seats[static_cast<size_t>(index)];
            QTest::mouseClick(view->map(), Qt::LeftButton, {}, points.at(index));
            QVERIFY(gui_test::settle(w));
            QCOMPARE(w.list(ctl::Menu1)->currentIndex(), 3);
            QCOMPARE(w.list(ctl::Menu2)->currentIndex(), 2);
            QCOMPARE(w.list(ctl::Prefecture)->currentIndex(), seat.pref_index);
            // The whole of what is displayed is compared at once: table 2, the seat's prefecture
            // and the district numbered 2, which is 1 when counted from 0.
            QCOMPARE(program.app->dialog().ui.shown, (ShownTable{2, seat.pref_index, 1, 0}));
        }
        view->close();
    }

    // After a swing of 3 points to the opposition, each slot's flips tab
    // lists count_flips of its seats.
    void the_flips_tab_after_a_swing_counts_the_flips()
    {
        gui_test::ShippedWindow program;
        QVERIFY(program.open());
        QVERIFY(work_election(program, QStringLiteral("2024年"), 4));
        QString error;
        // Declared after program and so destroyed before it, while the window and the election
        // data it was made from still exist.
        std::unique_ptr<DistrictMapDialog> view(swung_view(program, 300, error));
        QVERIFY2(view, qPrintable(error));
        // One list for all slots. The loop below picks out each slot's entries.
        const std::vector<FlipCount> expected =
            count_flips(view->seats(), profile_of_type(program.app->dialog().ed, 0));
        QVERIFY(!expected.empty());
        QCOMPARE(view->slot_choice()->count(), 5);
        for (int slot = 0; slot < 5; ++slot) {
            // The table is read right after this without processing events, so it has to be
            // refilled within the change of index itself.
            view->slot_choice()->setCurrentIndex(slot);
            QStringList wanted;
            // Each flip becomes one string of the form from>to:seats, such as 自民>立憲:12. The list
            // keeps the order of count_flips, so the rows of the table must come in that order
            // too.
            for (const FlipCount& flip : expected) {
                if (flip.slot == slot)
                    wanted << QStringLiteral("%1>%2:%3")
                                  .arg(QString::fromStdString(flip.from_party),
                                       QString::fromStdString(flip.to_party))
                                  .arg(flip.seats);
            }
            QStringList shown;
            const QTableWidget* table = view->flips_table();
            for (int row = 0; row < table->rowCount(); ++row)
                shown << QStringLiteral("%1>%2:%3")
                             .arg(table->item(row, 0)->text(), table->item(row, 1)->text(),
                                  table->item(row, 2)->text());
            QCOMPARE(shown, wanted);
            // Two empty lists would compare equal, so each slot must also show at least one flip.
            QVERIFY(!shown.isEmpty());
        }
    }

    // districts.csv and flips.csv saved from the view are the bytes
    // quorix-batch writes for the same run; the map and the
    // pendulum are saved as PNG and SVG.
    void saving_writes_the_batch_tables()
    {
        gui_test::ShippedWindow program;
        QVERIFY(program.open());
        QVERIFY(work_election(program, QStringLiteral("2024年"), 0));
        QString error;
        std::unique_ptr<DistrictMapDialog> view(swung_view(program, 300, error));
        QVERIFY2(view, qPrintable(error));
        test::TempDir dir;
        // The trailing slash is needed because file names are appended to this string directly.
        const std::string batch = dir.path() + "batch/";
        // The same run in the program's own options: --swing takes points, so 3 here matches the
        // 300 hundredths given to swung_view, and --tally 0 matches the slot worked in the window.
        QCOMPARE(test::run_batch("--election 2024 --type 0 --tally 0 --swing 3 --out '" + batch + "'"), 0);
        const QString saved = QString::fromStdString(dir.path());
        QVERIFY2(view->save_districts_csv(saved + "districts.csv", error), qPrintable(error));
        QVERIFY2(view->save_flips_csv(saved + "flips.csv", error), qPrintable(error));
        for (const char* name : {"districts.csv", "flips.csv"}) {
            const std::string bytes = test::read_bytes(dir.path() + name);
            // Shows that the swing reached the saved table. Equal bytes alone would not tell
            // whether both files had left it out.
            QVERIFY(bytes.find("# swing: +3\n") != std::string::npos);
            QCOMPARE(bytes, test::read_bytes(batch + name));
        }
        // The two calls differ only in the extension of the file name, which is what selects PNG
        // or SVG.
        for (const char* name : {"map.png", "map.svg"})
            QVERIFY2(view->save_map(saved + name, error), qPrintable(error));
        for (const char* name : {"pendulum.png", "pendulum.svg"})
            QVERIFY2(view->save_pendulum(saved + name, error), qPrintable(error));
        // Only a rough lower limit on the size: the pictures are neither decoded nor compared.
        for (const char* name : {"map.png", "map.svg", "pendulum.png", "pendulum.svg"})
            QVERIFY2(test::read_bytes(dir.path() + name).size() > 1000, name);
    }

    // The House view's 選挙区地図 button opens the map beside it.
    void the_house_view_opens_the_map()
    {
        gui_test::ShippedWindow program;
        QVERIFY(program.open());
        QVERIFY(work_election(program, QStringLiteral("2024年"), 0));
        const ElectionData& ed = program.app->dialog().ed;
        qt::HouseDialog house(ed, program.app->dialog().sd_tier, &program.window());
        // isHidden and not isVisible, because no child is visible before its window is shown. The
        // button stays hidden until an opener is set.
        QVERIFY(house.district_map_button()->isHidden());
        DistrictMapDialog* opened = nullptr;
        // The opener passes the House view as the parent, so the map belongs to that dialog and
        // not to the main window.
        house.set_district_map_opener([&] { opened = program.window().open_district_map(&house); });
        house.show();
        QVERIFY(QTest::qWaitForWindowExposed(&house));
        QVERIFY(house.district_map_button()->isVisible());
        QCOMPARE(house.district_map_button()->text(), QStringLiteral("選挙区地図..."));
        // click() runs the opener before it returns, so opened can be checked on the next line.
        house.district_map_button()->click();
        QVERIFY(opened);
        QCOMPARE(opened->parentWidget(), &house);
        QCOMPARE(opened->map()->data().seats.size(), size_t{289});
        opened->close();
    }
};

// The macro's main makes the QApplication before the test object, as no widget may exist without
// one, and sets the translations and the font before the tests run.
QUORIX_GUI_TEST_MAIN(TestDistrictMapDialog)
#include "test_district_map_dialog.moc"
