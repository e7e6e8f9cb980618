// The window's "予測" view on the shipped 2026 single-member election, type 0
// after tally 0: a poll at the base shares giving the window's own result
// under every model, a poll typed into the boxes (or moved on a slider)
// giving the seats and the House of the batch runner's run on the same poll,
// a refused poll saying why in the view while the last result stays, poll
// files saved and loaded back, the simulation (its draws without errors are
// the projection itself) and the message before type 0 is set up.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/loaded_election.h"
#include "app/qt/poll_dialog.h"
#include "app/quorix_dlg.h"
#include "charts/hemicycle.h"
#include "charts/seat_chart_dialog.h"
#include "data/log_sink.h"
#include "data/text_file.h"
#include "gui_support.h"
#include "reports/election_runs.h"
#include "reports/poll_outlook.h"
#include "tally/pacts.h"
#include "tally/poll.h"
#include "ui/controls.h"

using namespace quorix;
using quorix::qt::PollDialog;
using quorix::qt::Prompts;

namespace {

// The code of a party of the dialog's election by its short name (-1: none).
int32_t code_of(const ElectionData& ed, const std::string& short_name)
{
    // A party's code is its index in the type 0 profile's party list, and the search stops at the
    // first short name that matches exactly.
    const ElectionProfile& profile = profile_of_type(ed, 0);
    for (int32_t code = 0; code < kPollParties; ++code) {
        if (profile.parties[static_cast<size_t>(code)].short_name == short_name)
            return code;
    }
    // A name that is absent gives -1 instead of failing here, so a caller has to check the code,
    // or the widget it looks up with it, before relying on it.
    return -1;
}

// The poll the batch runner takes from `--poll TEXT [--poll-list LIST]`,
// held to the dialog's election.
Poll batch_poll(const PollDialog& view, const ElectionData& ed, const std::string& text,
                const std::string& list = {})
{
    std::string error;
    // The text has to be one the parser accepts, because the result is dereferenced at once. The
    // list part starts as nullopt, which stands for a list poll that follows the district poll.
    PollInput input{*parse_poll_shares(text, error), std::nullopt};
    if (!list.empty())
        input.list = *parse_poll_shares(list, error);
    // The shares are completed and checked against the view's own base shares, so the result can
    // be compared directly with view.poll(). A refused poll comes back as a default Poll, which
    // leaves the failure to the caller's comparison.
    const std::optional<Poll> poll = make_poll(input, view.base(), profile_of_type(ed, 0), error);
    return poll ? *poll : Poll{};
}

// The seats of each party under slot 0.
std::vector<int> seats_of(const SeatSummary& seats)
{
    // The row is copied into a vector so that a comparison goes party by party over the values.
    return std::vector<int>(std::begin(seats.seats[0]), std::end(seats.seats[0]));
}

// The ruling bloc's House seats of a run's last slot.
int32_t ruling_house(const RunResult& result)
{
    // The value -1 stands for a run without any House, since no real seat count can be negative.
    return result.houses.empty() ? -1 : result.houses.back().ruling_total;
}

// A share to be typed into a district box, in hundredths of a percent: 3000 is 30.00%.
struct TypedShare
{
    const char* party;
    int32_t hundredths;
};

} // namespace

// All tests share one program window, set up once with type 0 and tally 0, and each test builds
// its own PollDialog on that window's election record. Qt Test runs the slots in the order they
// are declared, which matters here: pacts_reach_the_runs adds a second tally to the shared record,
// and a test after it would no longer find the single slot that
// base_poll_gives_the_windows_result_under_every_model expects.
class TestPollDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        program_ = std::make_unique<gui_test::ShippedWindow>();
        QVERIFY(program_->open());
        qt::QuorixWindow& w = program_->window();
        // Before type 0 is set up, a message instead of the view.
        Prompts::reset();
        // Messages are answered without a user and kept in the history, so opening the view too
        // early returns here and its text can be compared.
        Prompts::setAutoAnswer(true);
        w.open_poll_dialog();
        QCOMPARE(Prompts::texts(Prompts::Kind::Ok), QStringList{PollDialog::kNoElection});
        QVERIFY(!PollDialog::can_open(ed()));

        // findText gives -1 when the list has no such entry, hence the check before the index is
        // used.
        const int index = w.list(ctl::SdElection)->findText(QStringLiteral("2026年"));
        QVERIFY(index >= 0);
        QVERIFY(gui_test::choose(w, ctl::SdElection, index));
        // Entry 0 of the first menu sets up an election type and entry 1 runs a tally. The second
        // menu picks which one, so this block sets up type 0 and the next block runs tally 0.
        QVERIFY(gui_test::choose(w, ctl::Menu1, 0));
        QVERIFY(gui_test::choose(w, ctl::Menu2, 0));
        QVERIFY(gui_test::press(w, ctl::Command));
        QVERIFY(gui_test::choose(w, ctl::Menu1, 1));
        QVERIFY(gui_test::choose(w, ctl::Menu2, 0));
        QVERIFY(gui_test::press(w, ctl::Command));
        QVERIFY(PollDialog::can_open(ed()));
        QVERIFY(program_->app->dialog().sd_tier);

        // Now the window opens the view, on its election.
        bool opened = false;
        // open_poll_dialog does not return while the modal view is up, so the checks have to run
        // from a timer inside the view's own event loop.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* view = qobject_cast<PollDialog*>(QApplication::activeModalWidget())) {
                // The outcome is stored in a flag and verified after the view has closed, because
                // a QVERIFY inside the lambda would return from the lambda only and not from the
                // test.
                opened = view->base().has_candidates[0] && view->house().size == 465;
                view->reject();
                poll.stop();
            }
        });
        poll.start(10);
        // If some other modal widget comes up, or the view never closes, this ends the wait after
        // 20 seconds and the test fails on the flag instead of hanging.
        QTimer::singleShot(20000, [] {
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
        });
        w.open_poll_dialog();
        poll.stop();
        QVERIFY(opened);
    }
    void cleanupTestCase() { program_.reset(); }
    void init()
    {
        // Clearing the history before each test, and before each data row, lets a test count its
        // own messages only.
        Prompts::reset();
        Prompts::setAutoAnswer(true);
    }
    void cleanup() { Prompts::reset(); }

    void base_poll_gives_the_windows_result_under_every_model()
    {
        PollDialog view(ed(), tier());
        const SeatSummary window_seats = charts::SeatChartDialog::last_run(ed());
        // Only tally 0 has been run, so the whole result is in slot 0, the one slot seats_of
        // reads.
        QCOMPARE(window_seats.slot_count, 1);
        // A poll equal to the base shares moves no votes, so the models, however they spread a
        // change, have to agree with the window and with one another.
        for (const SwingModel model : kSwingModels) {
            view.set_model(model);
            QVERIFY(view.result().ok());
            QCOMPARE(seats_of(view.result().seats), seats_of(window_seats));
            QVERIFY(view.refusal_label()->text().isEmpty());
            // The House of a plain run.
            ElectionData work;
            RunSettings plain = view.run_settings(view.poll());
            // Emptying the poll leaves the view's other settings in place, so the two runs differ
            // in nothing but the poll.
            plain.poll = PollRun{};
            const RunResult base = run_election(ed(), plain, work);
            QCOMPARE(view.house().ruling_total, ruling_house(base));
            QCOMPARE(view.house().size, 465);
        }
        // Every box shows its party's base share.
        for (const int32_t code : view.party_codes()) {
            // The box holds two decimals, so the base share is rounded the same way before
            // comparing: 33.456 becomes 3345.6, then 3346, then 33.46. Parties without candidates
            // are left out.
            if (view.base().has_candidates[static_cast<size_t>(code)])
                QCOMPARE(view.district_box(code)->value(),
                         std::round(view.base().district[static_cast<size_t>(code)] * 100.0) / 100.0);
        }
    }

    void typed_poll_gives_the_batch_runs_seats_data()
    {
        // The model travels as an int and is cast back in the test. The row's name tells in a
        // failure which model it was.
        QTest::addColumn<int>("model");
        QTest::addRow("uniform") << static_cast<int>(SwingModel::Uniform);
        QTest::addRow("proportional") << static_cast<int>(SwingModel::Proportional);
        QTest::addRow("transition") << static_cast<int>(SwingModel::Transition);
    }
    void typed_poll_gives_the_batch_runs_seats()
    {
        QFETCH(int, model);
        PollDialog view(ed(), tier());
        view.set_model(static_cast<SwingModel>(model));
        const TypedShare typed[] = {{"自民", 3000}, {"中道", 2000}, {"国民", 1200}, {"参政", 1000}};
        for (const TypedShare& share : typed) {
            // An unknown party name would give code -1, so the box is checked before any key is
            // sent to it.
            QDoubleSpinBox* box = view.district_box(code_of(ed(), share.party));
            QVERIFY(box);
            // Typed as the user types: the box's text replaced, key by key.
            box->selectAll();
            // The division is between integers, so the shares in the table have to be whole
            // percents: 3000 types "30", but 3050 would type "30" as well.
            QTest::keyClicks(box, QString::number(share.hundredths / 100));
        }
        QVERIFY(view.refusal_label()->text().isEmpty());
        // The same four shares, this time through the text parser, so the expected poll does not
        // come from the view's boxes.
        const Poll poll = batch_poll(view, ed(), "自民=30,中道=20,国民=12,参政=10");
        QCOMPARE(view.poll(), poll);
        ElectionData work;
        const RunResult batch = run_election(ed(), view.run_settings(poll), work);
        QVERIFY(batch.ok());
        QCOMPARE(seats_of(view.result().seats), seats_of(batch.seats));
        QCOMPARE(view.house().ruling_total, ruling_house(batch));
        // The House chart and the lines show that House.
        QCOMPARE(view.hemicycle()->data().centre_text,
                 QStringLiteral("与党 %1 / 465").arg(ruling_house(batch)));
        // A majority of 465 seats is 465 / 2 + 1 = 232 + 1 = 233, and exactly 233 counts as
        // reached.
        const bool majority = ruling_house(batch) >= 233;
        QVERIFY(view.majority_label()->text().contains(majority ? QStringLiteral("過半数 233：達する")
                                                                : QStringLiteral("過半数 233：届かない")));
        // The other checks compare two runs and would miss a change that shifts both alike. These
        // fixed totals catch it: 224 is below 233, so in this row the label has to say the
        // majority is not reached.
        if (static_cast<SwingModel>(model) == SwingModel::Transition) {
            // The README's House of this poll.
            QCOMPARE(view.house().of_code(code_of(ed(), "自民")).total, 170);
            QCOMPARE(view.house().ruling_total, 224);
        }
    }

    void slider_and_list_poll_give_the_batch_runs_seats()
    {
        PollDialog view(ed(), tier());
        view.set_model(SwingModel::Proportional);
        const int32_t ldp = code_of(ed(), "自民");
        // The slider counts in hundredths of a percent, so 3150 shows as 31.5 in the box.
        view.district_slider(ldp)->setValue(3150);
        QCOMPARE(view.district_box(ldp)->value(), 31.5);
        // The list poll follows the district poll until it has its own shares.
        QVERIFY(!view.list_box(ldp)->isEnabled());
        QCOMPARE(view.poll(), batch_poll(view, ed(), "自民=31.5"));
        const SeatSummary followed = view.result().seats;
        const int32_t ruling_followed = view.house().ruling_total;
        // Its own list poll starts as the one it followed: nothing moves.
        view.same_list_box()->setChecked(false);
        QVERIFY(view.list_box(ldp)->isEnabled());
        // The list shares are now given explicitly instead of followed, yet the resulting poll has
        // to equal one made from two identical texts.
        QCOMPARE(view.poll(), batch_poll(view, ed(), "自民=31.5", "自民=31.5"));
        QCOMPARE(seats_of(view.result().seats), seats_of(followed));
        QCOMPARE(view.house().ruling_total, ruling_followed);
        // Only the list share moves, to 25%. The district share stays at 31.5%, which shows that
        // the two polls are now independent.
        view.set_list_share(ldp, 2500);
        const Poll poll = batch_poll(view, ed(), "自民=31.5", "自民=25");
        QCOMPARE(view.poll(), poll);
        ElectionData work;
        const RunResult batch = run_election(ed(), view.run_settings(poll), work);
        QCOMPARE(seats_of(view.result().seats), seats_of(batch.seats));
        QCOMPARE(view.house().ruling_total, ruling_house(batch));
    }

    void refused_poll_says_why_and_keeps_the_last_result()
    {
        PollDialog view(ed(), tier());
        view.set_district_share(code_of(ed(), "自民"), 6000);
        const Poll shown = view.poll();
        const SeatSummary seats = view.result().seats;
        // Together with the 60% above this makes 110%, which no poll can hold, so the view has to
        // refuse it.
        view.set_district_share(code_of(ed(), "中道"), 5000);
        std::string error;
        // poll_input() gives what the boxes hold now, refused or not, while poll() gives the last
        // poll that held. Running the input through make_poll yields the very reason the label has
        // to show.
        PollInput input = view.poll_input();
        QVERIFY(!make_poll(input, view.base(), profile_of_type(ed(), 0), error));
        QCOMPARE(view.refusal_label()->text(),
                 QStringLiteral("この世論調査は使えません：") + QString::fromStdString(error));
        QVERIFY(Prompts::history().empty()); // no box per keystroke
        QCOMPARE(view.poll(), shown);
        QCOMPARE(seats_of(view.result().seats), seats_of(seats));
        // A share that makes it hold again clears the refusal.
        view.set_district_share(code_of(ed(), "中道"), 2000);
        QVERIFY(view.refusal_label()->text().isEmpty());
        QCOMPARE(view.poll(), batch_poll(view, ed(), "自民=60,中道=20"));
    }

    void poll_file_round_trip()
    {
        test::TempDir folder;
        const QString path = QString::fromStdString(folder.file("poll.csv"));
        PollDialog view(ed(), tier());
        view.set_model(SwingModel::Transition);
        // A share with a fraction, 30.25%, shows that the file keeps the hundredths.
        view.set_district_share(code_of(ed(), "自民"), 3025);
        view.set_district_share(code_of(ed(), "国民"), 1200);
        view.same_list_box()->setChecked(false);
        view.set_list_share(code_of(ed(), "自民"), 2800);
        QString error;
        QVERIFY2(view.save_poll_to(path, error), qPrintable(error));
        std::string bytes;
        QVERIFY(read_whole_file(path.toStdString(), bytes));
        QCOMPARE(bytes, format_poll_file(view.poll_input()));
        std::string parse_error;
        QCOMPARE(parse_poll_file(bytes, parse_error), std::optional<PollInput>(view.poll_input()));

        PollDialog loaded(ed(), tier());
        // The file is written from the poll input alone, so the model is set again here. Without
        // it the seats compared below could differ although the polls are equal.
        loaded.set_model(SwingModel::Transition);
        QVERIFY2(loaded.load_poll_from(path, error), qPrintable(error));
        QCOMPARE(loaded.poll_input(), view.poll_input());
        QCOMPARE(loaded.poll(), view.poll());
        QVERIFY(!loaded.same_list_box()->isChecked());
        QCOMPARE(seats_of(loaded.result().seats), seats_of(view.result().seats));

        // A file whose poll does not hold for the election leaves the boxes.
        const std::string refused = folder.file("refused.csv");
        // This file is well formed, but its shares add up to 110%, so it is refused as a poll and
        // not as a file.
        QVERIFY(write_file_atomically(refused, "party,share\n自民,70\n中道,40\n"));
        QVERIFY(!loaded.load_poll_from(QString::fromStdString(refused), error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(loaded.poll_input(), view.poll_input());
    }

    void simulation_without_errors_is_the_projection()
    {
        PollDialog view(ed(), tier());
        view.set_threads(2);
        view.set_district_share(code_of(ed(), "自民"), 3000);
        view.draws_field()->setText(QStringLiteral("12"));
        view.poll_error_field()->setText(QStringLiteral("0"));
        view.noise_field()->setText(QStringLiteral("0"));
        // The spy is connected before the click so that the end of the run cannot be missed.
        // wait() needs a signal that arrives after it is called, and gives up after two minutes.
        QSignalSpy finished(&view, &PollDialog::simulation_finished);
        view.start_button()->click();
        QVERIFY(finished.wait(120000));
        QCOMPARE(finished.takeFirst().at(0).toBool(), true);
        QCOMPARE(view.outlook().draws, 12);
        QCOMPARE(view.progress_bar()->value(), view.progress_bar()->maximum());
        QTableWidget* table = view.district_table();
        // One row for each of the 289 single-member districts.
        QCOMPARE(table->rowCount(), 289);
        for (int row = 0; row < table->rowCount(); ++row) {
            QCOMPARE(table->item(row, 3)->text(), QStringLiteral("100.0%"));
            QCOMPARE(table->item(row, 4)->text(), QString::fromUtf8(seat_rating(1.0)));
        }
        // Every district goes to its projected winner: the expected seats
        // are the projection's district seats, and so are the favourites'.
        QTableWidget* seats = view.seats_table();
        // With an empty table the loop below would check nothing and still pass.
        QVERIFY(seats->rowCount() > 0);
        for (int row = 0; row < seats->rowCount(); ++row) {
            const int32_t code = code_of(ed(), seats->item(row, 0)->text().toStdString());
            QVERIFY(code >= 0);
            const int projected = view.result().seats.seats[0][code];
            // All 12 draws give the same seats, so their mean is a whole number: 150 seats in each
            // draw would show as "150.00".
            QCOMPARE(seats->item(row, 1)->text(), QString::number(projected) + QStringLiteral(".00"));
            QCOMPARE(seats->item(row, 2)->text(), QString::number(projected));
            QCOMPARE(seats->item(row, 3)->text(),
                     QString::number(view.house().of_code(code).total) + QStringLiteral(".00"));
        }
        // The House of every draw is the projection's.
        const QString house = view.house_probabilities_label()->text();
        QVERIFY2(house.contains(QStringLiteral("平均 %1.00").arg(view.house().ruling_total)),
                 qPrintable(house));
        // With identical draws the chance of a majority can only be 100% or 0%, depending on which
        // side of 233 the projection falls.
        QVERIFY(house.contains(view.house().ruling_total >= 233 ? QStringLiteral("過半数 233：100.0%")
                                                                : QStringLiteral("過半数 233：0.0%")));
    }

    void simulation_cancelled_shows_nothing()
    {
        PollDialog view(ed(), tier());
        view.set_threads(1);
        // Many draws on a single thread keep the run going long enough to be cancelled while it is
        // still under way.
        view.draws_field()->setText(QStringLiteral("100000"));
        QSignalSpy finished(&view, &PollDialog::simulation_finished);
        view.start_button()->click();
        QVERIFY(view.simulation_running());
        view.cancel_button()->click();
        QVERIFY(finished.wait(120000));
        QCOMPARE(finished.takeFirst().at(0).toBool(), false);
        // A cancelled run leaves no partial result: no draws counted and no district rows.
        QCOMPARE(view.outlook().draws, 0);
        QCOMPARE(view.district_table()->rowCount(), 0);
        QVERIFY(view.start_button()->isEnabled());
    }

    void bad_simulation_fields_are_refused()
    {
        PollDialog view(ed(), tier());
        // The columns are draws, poll error, noise and seed. Each row spoils one field and keeps
        // the others valid, so a refusal can only come from that field.
        const char* fields[][4] = {{"abc", "2", "3", "1"},
                                   {"0", "2", "3", "1"},
                                   {"100", "-1", "3", "1"},
                                   {"100", "2", "x", "1"},
                                   {"100", "2", "3", "-5"}};
        for (const auto& typed : fields) {
            // init() clears the history only once per test, so it is cleared again for each row.
            // Otherwise the second row would count two messages.
            Prompts::reset();
            Prompts::setAutoAnswer(true);
            view.draws_field()->setText(QString::fromUtf8(typed[0]));
            view.poll_error_field()->setText(QString::fromUtf8(typed[1]));
            view.noise_field()->setText(QString::fromUtf8(typed[2]));
            view.seed_field()->setText(QString::fromUtf8(typed[3]));
            view.start_button()->click();
            QVERIFY(!view.simulation_running());
            QCOMPARE(Prompts::texts(Prompts::Kind::Ok).size(), 1);
        }
    }

    void election_without_per_bloc_votes_keeps_its_official_list_seats()
    {
        NullLog log;
        const ElectionLoad load =
            load_election_for_runs(test::shipped_tables_dir() + "../", "", 2000, 0, log);
        QCOMPARE(load.outcome, ElectionLoad::Outcome::Loaded);
        PollDialog view(*load.election.data, load.election.tier);
        const House base = view.house();
        view.set_district_share(code_of(*load.election.data, "自民"), 2000);
        QVERIFY(view.refusal_label()->text().isEmpty());
        QVERIFY(view.house().ruling_total < base.ruling_total);
        // The list seats stay the same in total, so the whole fall of the ruling bloc checked
        // above comes from the districts.
        QCOMPARE(view.house().pr_seats, base.pr_seats);
        // An equal total could still hide seats passing from one party to another, so each party's
        // list seats are compared too.
        for (size_t c = 0; c < base.parties.size() && c < view.house().parties.size(); ++c)
            QCOMPARE(view.house().parties[c].pr_seats, base.parties[c].pr_seats);
        QVERIFY(view.majority_label()->text().contains(
            QStringLiteral("比例代表はブロック別の得票がないため公式の議席のまま")));
    }

    // Last: it runs tally 1 in the window, whose cooperation the pacts replace.
    void pacts_reach_the_runs()
    {
        qt::QuorixWindow& w = program_->window();
        // This runs tally 1 on the window's shared record, so views built from here on have two
        // slots, 0 and 1.
        QVERIFY(gui_test::choose(w, ctl::Menu1, 1));
        QVERIFY(gui_test::choose(w, ctl::Menu2, 1));
        QVERIFY(gui_test::press(w, ctl::Command));
        PollDialog view(ed(), tier());
        view.set_district_share(code_of(ed(), "自民"), 3000);
        QCOMPARE(view.result().seats.slot_count, 2);
        // A copy by value, taken before set_pacts makes the view compute its result anew.
        const SeatSummary without = view.result().seats;

        Pacts pacts;
        pacts.pacts.push_back(Pact{{code_of(ed(), "中道"), code_of(ed(), "国民")}, kFullTransfer, {}, {}});
        // The codes are put in ascending order whatever they turn out to be, before the pact is
        // checked and compared.
        std::sort(pacts.pacts[0].parties.begin(), pacts.pacts[0].parties.end());
        std::string error;
        QVERIFY2(check_pacts(pacts, profile_of_type(ed(), 0), error), error.c_str());
        view.set_pacts(pacts);
        ElectionData work;
        // The settings are read after set_pacts, so the batch run carries the same pact. The check
        // of run_settings below confirms it, since two runs that both lacked the pact would agree
        // as well.
        const RunResult batch =
            run_election(ed(), view.run_settings(batch_poll(view, ed(), "自民=30")), work);
        QVERIFY(batch.ok());
        QCOMPARE(view.run_settings(view.poll()).pacts, pacts);
        auto slot_seats = [](const SeatSummary& seats, int slot) {
            return std::vector<int>(std::begin(seats.seats[slot]), std::end(seats.seats[slot]));
        };
        QCOMPARE(slot_seats(view.result().seats, 1), slot_seats(batch.seats, 1));
        // The pact moves seats under tally 1, not under tally 0.
        QVERIFY(slot_seats(view.result().seats, 1) != slot_seats(without, 1));
        QCOMPARE(slot_seats(view.result().seats, 0), slot_seats(without, 0));
    }

private:
    // This is the window's live record and not a copy, so a tally run in the window shows up in
    // views built later. It may be used only between initTestCase and cleanupTestCase, while
    // program_ is set.
    ElectionData& ed() { return program_->app->dialog().ed; }
    std::shared_ptr<const PrTier> tier() { return program_->app->dialog().sd_tier; }

    std::unique_ptr<gui_test::ShippedWindow> program_;
};

// The .moc include below is needed because the Q_OBJECT class is defined in a source file, and it
// has to come after the class.
QUORIX_GUI_TEST_MAIN(TestPollDialog)
#include "test_poll_dialog.moc"
