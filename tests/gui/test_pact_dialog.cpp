// The pact editor (選挙協力) and the menu bar 分析 that opens it: what the
// editor accepts and refuses, its pacts file as the batch reads it, and a
// tally of the window with a pact against the same run outside the window.

// Before Qt's headers, whose "slots" the scenario records' members would meet.
#include "app/sweep_scenario.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "app/loaded_election.h"
#include "app/qt/house_dialog.h"
#include "app/qt/pact_dialog.h"
#include "app/qt/scenario_dialog.h"
#include "app/quorix_dlg.h"
#include "gui_support.h"
#include "reports/election_runs.h"
#include "reports/seat_summary.h"
#include "ui/controls.h"

using namespace quorix;
using quorix::qt::PactDialog;
using quorix::qt::Prompts;

// What a case of the refusals types into the editor.
using Typing = std::function<void(PactDialog&)>;
// Lets QVariant hold a Typing, which addColumn() and QFETCH need to carry each row's function from
// the data function to the test. It stands outside the unnamed namespace because the macro
// specialises a template of Qt's and must be used at global scope.
Q_DECLARE_METATYPE(Typing)

namespace {

// Loads a year from the source tree's own data folder, apart from whatever a window has open, so
// that a run on it can be set against the window's. The log is dropped and just the election is
// handed back.
LoadedElection shipped_election(int32_t year)
{
    NullLog log;
    return load_election_for_runs(std::string(QUORIX_SOURCE_DIR) + "/data/", "", year, 0, log).election;
}

const ElectionProfile& profile_2017()
{
    // Loaded on the first call and kept until the program ends, so the reference stays good for
    // every editor built on it and the cases share one load.
    static const LoadedElection election = shipped_election(2017);
    return election.data->sd_profile;
}

// 2017's pact of 希望・共産・立憲・社民 at 100 % everywhere.
Pacts opposition_2017()
{
    Pacts pacts;
    // The fields are the member codes, the rate, the prefectures and the pair rates. An empty
    // prefecture list means the whole country, and an empty pair list leaves the pact's one rate
    // for all its members.
    pacts.pacts.push_back(Pact{{2, 3, 4, 6}, kFullTransfer, {}, {}});
    return pacts;
}

// Two pacts with every kind of value the editor holds: a rate with
// decimals, a region, a chosen list of prefectures and pair rates.
Pacts two_pacts()
{
    Pacts pacts;
    // Rates are whole hundredths of a percent: 8250 is the 82.5 typed into the rate box, and 5025
    // is 50.25. A pair rate has a direction, so 3 to 4 at 8200 and 4 to 3 at 4600 are two entries
    // that may differ.
    pacts.pacts.push_back(Pact{{3, 4, 6}, 8250, {}, {PairRate{3, 4, 8200}, PairRate{4, 3, 4600}}});
    pacts.pacts.push_back(Pact{{0, 5}, 5025, {7, 13, 14}, {}});
    // 関東 as pact_regions() gives it, for the first pact.
    for (const PactRegion& region : pact_regions()) {
        if (std::string(region.name) == "関東")
            pacts.pacts[0].prefectures = region.prefectures;
    }
    return pacts;
}

// Checks the boxes through the widgets, so the editor's own rule of one pact per party applies as
// it would to a click. The codes must be ones the editor shows: member_box() gives null for a
// party without candidates, such as 7 in 2017.
void check_parties(PactDialog& editor, int pact, const std::vector<int32_t>& parties)
{
    for (const int32_t p : parties)
        editor.member_box(pact, p)->setChecked(true);
}

// Chooses the single-member election and sets up type 0; false when the
// window does not settle.
bool set_up_type_0(qt::QuorixWindow& w, const QString& election)
{
    // The order matters: the election first, then the two menus, then the command button. The &&
    // chain stops at the first step that fails, so no later control is worked in a window that has
    // not settled.
    return gui_test::choose(w, ctl::SdElection, w.list(ctl::SdElection)->findText(election)) &&
           gui_test::choose(w, ctl::Menu1, 0) && gui_test::choose(w, ctl::Menu2, 0) &&
           gui_test::press(w, ctl::Command);
}

// Opens the pact editor from the window's menu, checks `parties` in pact 1
// and presses OK; false when no editor opened.
bool accept_in_editor(qt::QuorixWindow& w, const std::vector<int32_t>& parties)
{
    bool opened = false;
    // Queued before the action is triggered, because trigger() does not return until the modal
    // editor is closed. The timer fires inside the editor's own event loop, while this function is
    // still waiting, which is also why the lambda may capture its locals by reference.
    QTimer::singleShot(0, [&] {
        if (auto* editor = qobject_cast<PactDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            check_parties(*editor, 0, parties);
            editor->accept();
        }
    });
    w.pact_action()->trigger();
    return opened;
}

// The seats of each party code under tally type `slot`.
std::vector<int> slot_seats(const SeatSummary& seats, int slot)
{
    // Copies one row of the seats table, kParties long, so that two tallies can be compared whole
    // with a single QCOMPARE.
    return std::vector<int>(seats.seats[slot], seats.seats[slot] + kParties);
}

} // namespace

// The cases down to the pacts file build the editor directly on 2017's profile, with no main
// window. The last two open the shipped program: one looks at the menu bar, the other takes a pact
// through the menu, a tally and the dialogs that follow from it.
class TestPactDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, and cleanup() after it, so
    // prompts recorded by one case are not seen by the next. With automatic answers a message box
    // does not hold up the run waiting for a user.
    void init()
    {
        Prompts::reset();
        Prompts::setAutoAnswer(true);
    }
    void cleanup() { Prompts::reset(); }

    void shows_the_parties_with_candidates()
    {
        const ElectionProfile& profile = profile_2017();
        PactDialog editor(profile, 0, Pacts{});
        std::vector<int32_t> named;
        for (int32_t p = 0; p < kPactCodes; ++p) {
            // The expected list is made from the profile: a code with no name has no candidates
            // that year. It is built in rising code order, and the comparison with parties()
            // depends on that order too.
            if (!profile.parties[static_cast<size_t>(p)].name.empty())
                named.push_back(p);
        }
        QCOMPARE(editor.parties(), named);
        QVERIFY(!editor.member_box(0, 10)); // the independents never join
        QVERIFY(!editor.member_box(0, 7));  // no candidates in 2017
        for (int k = 0; k < PactDialog::kEditorPacts; ++k) {
            QCOMPARE(editor.rate_box(k)->value(), 100.0);
            QCOMPARE(editor.rate_box(k)->decimals(), 2);
            QCOMPARE(editor.rate_box(k)->maximum(), 100.0);
            QCOMPARE(editor.region_box(k)->currentIndex(), 0);
        }
        std::string error;
        // An editor with nothing checked gives an empty Pacts, which is a valid answer. A refusal
        // would be an optional without a value, so the expected side is wrapped to tell the two
        // apart.
        QCOMPARE(editor.typed_pacts(error), std::optional<Pacts>(Pacts{}));
    }

    void a_party_joins_one_pact_at_most()
    {
        PactDialog editor(profile_2017(), 0, Pacts{});
        editor.member_box(0, 3)->setChecked(true);
        editor.member_box(1, 3)->setChecked(true);
        QVERIFY(!editor.member_box(0, 3)->isChecked());
        QVERIFY(editor.member_box(1, 3)->isChecked());
        // Checked again in the first pact, the party leaves the second: the latest check wins in
        // both directions, not just from the first pact to the second.
        editor.member_box(0, 3)->setChecked(true);
        QVERIFY(!editor.member_box(1, 3)->isChecked());
    }

    void accepts_what_it_shows()
    {
        PactDialog editor(profile_2017(), 0, Pacts{});
        check_parties(editor, 0, {3, 4, 6});
        editor.rate_box(0)->setValue(82.5);
        editor.region_box(0)->setCurrentIndex(editor.region_box(0)->findText(QStringLiteral("関東")));
        // A pair is added without naming its pact. Both 3 and 4 are members of the first one, so
        // both pairs must come back under it in pacts().
        editor.add_pair(3, 4, 8200);
        editor.add_pair(4, 3, 4600);
        check_parties(editor, 1, {0, 5});
        editor.rate_box(1)->setValue(50.25);
        QComboBox* regions = editor.region_box(1);
        // The last entry of the box is the free list, and choosing it is what enables the
        // prefecture field below.
        regions->setCurrentIndex(regions->count() - 1); // 指定
        QVERIFY(editor.prefecture_edit(1)->isEnabled());
        // Three ways of writing a prefecture and both separators in one text: the full name, the
        // name without its suffix, and a number. They are read as the codes 7, 13 and 14 of
        // two_pacts().
        editor.prefecture_edit(1)->setText(QStringLiteral("東京都、埼玉,14"));
        editor.accept();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(editor.pacts(), two_pacts());
        QVERIFY(editor.message_label()->text().isEmpty());

        // Shown again, the same pacts come back.
        PactDialog again(profile_2017(), 0, two_pacts());
        std::string error;
        QCOMPARE(again.typed_pacts(error), std::optional<Pacts>(two_pacts()));
        // The field is written afresh from the codes, not from what was typed: the 14 comes back
        // as 神奈川 and the separators are all plain commas.
        QCOMPARE(again.prefecture_edit(1)->text(), QStringLiteral("東京都,埼玉県,神奈川"));
    }

    void refusals_stay_in_the_dialog_data()
    {
        QTest::addColumn<Typing>("typed");
        QTest::addColumn<QString>("message");
        // Asks the core for the expected words, so the rows test that the editor passes on the
        // same message as check_pacts(). If the core accepts the pacts the result is empty, and
        // the test's check for an empty message then fails the row.
        const auto refusal = [](const Pacts& pacts) {
            std::string error;
            if (check_pacts(pacts, profile_2017(), error))
                return QString();
            return QString::fromStdString(error);
        };
        QTest::newRow("one party") << Typing([](PactDialog& e) { check_parties(e, 0, {4}); })
                                   << refusal(Pacts{{Pact{{4}, kFullTransfer, {}, {}}}});
        // Each of the two parties is in a pact, but not in the same one. The expected pacts hold
        // the pair under the first, where the giving party 3 is a member.
        QTest::newRow("a pair across two pacts")
            << Typing([](PactDialog& e) {
                   check_parties(e, 0, {2, 3});
                   check_parties(e, 1, {4, 6});
                   e.add_pair(3, 4, 5000);
               })
            << refusal(Pacts{{Pact{{2, 3}, kFullTransfer, {}, {PairRate{3, 4, 5000}}},
                              Pact{{4, 6}, kFullTransfer, {}, {}}}});
        QTest::newRow("a pair of one party") << Typing([](PactDialog& e) {
            check_parties(e, 0, {2, 3});
            e.add_pair(3, 3, 5000);
        }) << refusal(Pacts{{Pact{{2, 3}, kFullTransfer, {}, {PairRate{3, 3, 5000}}}}});
        // Party 4 is in neither pact, so there is no pact to hold the pair and refusal() cannot be
        // given one. The message is therefore written out, in the form of the batch's option.
        QTest::newRow("a pair outside every pact") << Typing([](PactDialog& e) {
            check_parties(e, 0, {2, 3});
            e.add_pair(4, 3, 5000);
        }) << QStringLiteral("--transfer 4>3: party 4 is in no pact");
        QTest::newRow("an unknown prefecture") << Typing([](PactDialog& e) {
            check_parties(e, 0, {2, 3});
            e.region_box(0)->setCurrentIndex(e.region_box(0)->count() - 1);
            e.prefecture_edit(0)->setText(QStringLiteral("東京,火星"));
        })
                                               << [] {
                                                      // 東京 is read without trouble, so the message must be
                                                      // the one for 火星 alone.
                                                      std::string error;
                                                      parse_prefectures("火星", error);
                                                      return QString::fromStdString(error);
                                                  }();
        // 指定 with no prefecture typed is no list, not every prefecture.
        QTest::newRow("a chosen list left empty") << Typing([](PactDialog& e) {
            check_parties(e, 0, {2, 3});
            e.region_box(0)->setCurrentIndex(e.region_box(0)->count() - 1);
            e.prefecture_edit(0)->setText(QStringLiteral(",、"));
        })
                                                  << [] {
                                                         std::string error;
                                                         parse_prefectures("", error);
                                                         return QString::fromStdString(error);
                                                     }();
    }

    void refusals_stay_in_the_dialog()
    {
        QFETCH(Typing, typed);
        QFETCH(QString, message);
        QVERIFY(!message.isEmpty());
        PactDialog editor(profile_2017(), 0, opposition_2017());
        // Clears what the editor shows but not the pacts it was opened with. Each row thus types
        // into an empty editor, and the last check can still tell a refused accept() from one that
        // stored something.
        editor.show_pacts(Pacts{});
        typed(editor);
        editor.accept();
        // Rejected is also the result of a QDialog that has never been closed, so this shows that
        // accept() did not go through.
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(editor.message_label()->text(), message);
        QCOMPARE(editor.pacts(), opposition_2017()); // what it was opened with
    }

    void types_one_and_two_take_no_pacts()
    {
        for (const int type : {1, 2}) {
            PactDialog editor(profile_2017(), type, Pacts{});
            // isVisible() is false for a child of a window that is not shown, so the editor has to
            // be shown before the note is looked for. Type 0 at the end is the counterpart: no
            // note, and the boxes can be used.
            editor.show();
            QVERIFY(editor.findChild<QLabel*>(QStringLiteral("type_note"))->isVisible());
            QVERIFY(!editor.member_box(0, 2)->isEnabled());
            auto* buttons = editor.findChild<QDialogButtonBox*>();
            QVERIFY(!buttons->button(QDialogButtonBox::Ok)->isEnabled());
        }
        PactDialog editor(profile_2017(), 0, Pacts{});
        editor.show();
        QVERIFY(!editor.findChild<QLabel*>(QStringLiteral("type_note"))->isVisible());
        QVERIFY(editor.member_box(0, 2)->isEnabled());
    }

    void saves_and_loads_the_pacts_file()
    {
        test::TempDir folder;
        const QString path = QString::fromStdString(folder.file("pacts.txt"));
        PactDialog editor(profile_2017(), 0, two_pacts());
        QString error;
        QVERIFY2(editor.save_file(path, error), qPrintable(error));
        // The file the batch reads: the core's text, read back to the same pacts.
        const std::string bytes = test::read_bytes(path.toStdString());
        QCOMPARE(bytes, pacts_file_text(two_pacts(), profile_2017()));
        std::string why;
        // Reading takes two steps: the text is split into its options, then these are resolved
        // against the profile into codes. Equal bytes alone would not show that the batch gets the
        // same pacts back.
        const std::optional<PactTexts> texts = read_pacts_file_text(bytes, why);
        QVERIFY2(texts, why.c_str());
        QCOMPARE(resolve_pacts(*texts, profile_2017(), why), std::optional<Pacts>(two_pacts()));

        PactDialog loaded(profile_2017(), 0, Pacts{});
        QVERIFY2(loaded.load_file(path, error), qPrintable(error));
        QCOMPARE(loaded.typed_pacts(why), std::optional<Pacts>(two_pacts()));

        // A file the batch would refuse is refused, naming its line; the
        // editor keeps what it showed.
        test::write_bytes(folder.file("bad.txt"), "--pact 2,3\n--pact 3,4\n");
        // Party 3 stands in both lines, which breaks the rule of one pact per party.
        QVERIFY(!loaded.load_file(QString::fromStdString(folder.file("bad.txt")), error));
        QVERIFY2(error.contains(QStringLiteral("two pacts")), qPrintable(error));
        QCOMPARE(loaded.typed_pacts(why), std::optional<Pacts>(two_pacts()));
        QVERIFY(!loaded.load_file(QString::fromStdString(folder.file("none.txt")), error));
    }

    void the_menu_bar_holds_the_analyses()
    {
        gui_test::ShippedWindow program;
        QVERIFY(program.open());
        qt::QuorixWindow& w = program.window();
        QMenuBar* bar = w.menu_bar();
        QVERIFY(bar);
        QCOMPARE(bar->actions().size(), 1);
        QCOMPARE(bar->actions().front()->text(), QStringLiteral("分析(&A)"));
        QList<QAction*> items;
        for (QAction* item : bar->actions().front()->menu()->actions()) {
            if (!item->isSeparator())
                items << item;
        }
        const QList<QAction*> expected{w.chart_action(),        w.scenario_action(), w.house_action(),
                                       w.district_map_action(), w.pact_action(),     w.forecast_action()};
        // Compares the action objects themselves, in menu order, so a separate item with the same
        // text would not pass.
        QCOMPARE(items, expected);
        QVERIFY(w.district_map_action()->isEnabled());
        QVERIFY(w.forecast_action()->isEnabled());
        QVERIFY(w.pact_action()->isEnabled());
        // The controls keep their places under the bar.
        for (QWidget* child : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // The bar itself and children that are windows of their own, such as dialogs, have no
            // place in the layout and are passed over.
            if (child != bar && !child->isWindow()) {
                QVERIFY(child->y() >= bar->height());
                QVERIFY(w.rect().contains(child->geometry()));
            }
        }
        // The button's rectangle is given in dialog units and turned into pixels by units(). The
        // window's controls are moved down by exactly the height of the bar, and not sideways.
        QCOMPARE(w.control(ctl::EndButton)->geometry().topLeft(),
                 w.units().rect(523, 7, 42, 14).topLeft() + QPoint(0, bar->height()));
        QVERIFY(w.pact_label()->text().isEmpty());
    }

    // The same pact goes two ways: through the window's menu, editor and tally, and through
    // run_election() on a separately loaded election. The seats must agree slot by slot, and the
    // dialogs opened afterwards must carry the same pact and Houses.
    void the_window_tallies_with_its_pacts_as_the_batch_does()
    {
        gui_test::ShippedWindow program;
        QVERIFY(program.open());
        qt::QuorixWindow& w = program.window();
        CQuorixDlg& dialog = *w.dialog();
        // The election is chosen before the editor is opened, because the pacts belong to the
        // election they were made for and changing it would put them out of force.
        QVERIFY(set_up_type_0(w, QStringLiteral("2017年")));
        // The editor from the menu: 希望・共産・立憲・社民, OK.
        QVERIFY(accept_in_editor(w, {2, 3, 4, 6}));
        QCOMPARE(dialog.pacts, opposition_2017());
        QVERIFY(dialog.pacts_in_force());
        QCOMPARE(w.pact_label()->text(), QStringLiteral("選挙協力: 希望・共産・立憲・社民"));
        QCOMPARE(w.status_line()->text(),
                 QStringLiteral("選挙協力を変更しました：集計をやり直すと結果に反映されます"));

        QVERIFY(gui_test::choose(w, ctl::Menu1, 1));
        QVERIFY(gui_test::choose(w, ctl::Menu2, 4));
        QVERIFY(gui_test::press(w, ctl::Command));
        const SeatSummary window_seats = collect_seats(dialog.ed, 4);

        const LoadedElection election = shipped_election(2017);
        RunSettings settings = default_run_settings(*election.data, 0, 4);
        // The parameters are taken from the window, so that the pact's handling is all the
        // comparison can find different. The tier is a plain pointer into `election`, which must
        // outlive both runs.
        settings.params = RunParameters{dialog.ed.Yr[0], dialog.ed.Cv[0], dialog.ed.Fdn};
        settings.tier = election.tier.get();
        ElectionData work;
        // Run before the pacts are put into the settings; both runs then share everything else,
        // including the work data.
        const RunResult plain = run_election(*election.data, settings, work);
        settings.pacts = opposition_2017();
        const RunResult pact = run_election(*election.data, settings, work);
        QVERIFY(pact.ok() && plain.ok());
        // All five slots must match the batch. Below, only slots 1, 3 and 4 are required to differ
        // from the run without a pact; nothing is claimed of 0 and 2.
        for (int slot = 0; slot <= 4; ++slot)
            QCOMPARE(slot_seats(window_seats, slot), slot_seats(pact.seats, slot));
        // The pact is not the opposition's cooperation: the comparison has teeth.
        for (const int slot : {1, 3, 4})
            QVERIFY(slot_seats(pact.seats, slot) != slot_seats(plain.seats, slot));

        // The scenario dialog runs with the window's pacts.
        w.activateWindow();
        // The key goes to the active window, so the shortcut is sent only once the main window is
        // active again. The same is done before the House view, since a dialog was open in
        // between.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(gui_test::with_dialog_opened_by<qt::ScenarioDialog>(&w, Qt::Key_J, [](qt::ScenarioDialog& s) {
            // A failing QCOMPARE returns from this lambda alone, but Qt Test has recorded it and
            // the test function still fails.
            QCOMPARE(s.setup().settings.pacts, opposition_2017());
        }));

        // The House view follows the new district winners as the batch's House does.
        QCOMPARE(pact.houses.at(1).ruling_total, 250);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(gui_test::with_dialog_opened_by<qt::HouseDialog>(&w, Qt::Key_H, [&](qt::HouseDialog& house) {
            // Checked before the loop, which indexes the view's Houses by the batch's count; on a
            // difference the macro leaves the lambda and the loop is not reached.
            QCOMPARE(house.houses().size(), pact.houses.size());
            for (size_t slot = 0; slot < pact.houses.size(); ++slot) {
                QCOMPARE(house.houses()[slot].parties, pact.houses[slot].parties);
                QCOMPARE(house.houses()[slot].ruling_total, pact.houses[slot].ruling_total);
            }
        }));

        // Another election: the pacts were chosen for 2017 and leave with it.
        QVERIFY(gui_test::choose(w, ctl::SdElection,
                                 w.list(ctl::SdElection)->findText(QStringLiteral("2021年"))));
        // Only the election was changed, with no new tally and no visit to the editor, and that is
        // enough to put the pacts out of force and empty the label.
        QVERIFY(!dialog.pacts_in_force());
        QVERIFY(w.pact_label()->text().isEmpty());
    }
};

// The .moc file is included after this because the Q_OBJECT class is defined in a .cpp file, and
// its generated code needs the full class before it.
QUORIX_GUI_TEST_MAIN(TestPactDialog)
#include "test_pact_dialog.moc"
