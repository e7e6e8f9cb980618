// The whole program through its window: start-up on the shipped tables, the
// menus as the user drives them, the guidance panel, and a typical session
// from the election type to a written report.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include <functional>
#include <memory>

#include "app/qt/quorix_app.h"
#include "app/qt/updown_control.h"
#include "app/quorix_dlg.h"
#include "gui_support.h"
#include "support/test_support.h"
#include "ui/controls.h"

using quorix::qt::CQuorixApp;
using quorix::qt::Prompts;
using quorix::qt::QuorixWindow;
namespace ctl = quorix::ctl;
using quorix::gui_test::settle;

namespace {

// The type menu's caption under the status line, its apostrophes (the marks
// of red terms in the guidance) left out.
const QString kCvCaption = QStringLiteral("集約限界(Cv)では、選挙区の定数+Cv(-1,0,1･･･)"
                                          "値以下の得票順位の候補者の得票を同じ政党の上位得票者(無所属は除く)"
                                          "に献上して候補者から除外します:Cv=-1では本処理は行いません");
// The window's title names the program and the elections worked on.
const QString kBuiltInTitle = QStringLiteral("Quorix：2014年小選挙区・1993年中選挙区");
const QString kFastHint = QStringLiteral("高速モードにすると経過表示をスキップします：");

} // namespace

class TestSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<quorix::test::TempDir> tables;
    // Declared after the folder and so destroyed before it: the program goes first, then the
    // tables it was opened on. cleanup() keeps the same order.
    std::unique_ptr<CQuorixApp> app;

    // Opens the program on a copy of the shipped tables (or on `folder`).
    QuorixWindow& open(const std::string& folder = std::string())
    {
        // Made even when a folder is passed in; it then stays empty, and the caller looks after
        // its own folder.
        tables = std::make_unique<quorix::test::TempDir>();
        std::string dir = folder;
        if (dir.empty()) {
            quorix::test::copy_shipped_tables(tables->path());
            dir = tables->path();
        }
        // Assigning ends a program that was still open from an earlier call before the new one is
        // loaded.
        app = std::make_unique<CQuorixApp>();
        // 0 when all tables were loaded. With another value the window exists as well, and
        // missing_table_still_opens() relies on that.
        load_result = app->create(dir);
        QuorixWindow& w = app->window();
        w.show();
        // QVERIFY returns without a value on failure, which a function that returns a reference
        // cannot do. Going on without a visible window would make no sense, so the test program
        // stops.
        if (!QTest::qWaitForWindowExposed(&w))
            qFatal("window not exposed");
        if (!settle(w))
            qFatal("the window keeps painting");
        return w;
    }
    int load_result = -1;

    QuorixWindow& window() { return app->window(); }
    quorix::CQuorixDlg& dialog() { return app->dialog(); }

    // What the user does.
    void choose(int id, int index)
    {
        // QComboBox reports a change of index, not a call: choosing the entry that is already
        // current sends no signal.
        window().list(id)->setCurrentIndex(index);
        settle(window());
    }
    // Another name for type(), for tests with a local variable called type, which hides the
    // function.
    void type_text(int id, const QString& text) { type(id, text); }
    // The present content is selected, so the first key replaces it. The text goes in key by key
    // and the field reacts to each one; nothing here waits for the window to settle.
    void type(int id, const QString& text)
    {
        QLineEdit* edit = window().edit(id);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void press(int id)
    {
        // A real click rather than a call of the handler, so a disabled button would do nothing,
        // as for the user.
        QTest::mouseClick(window().button(id), Qt::LeftButton);
        settle(window());
    }
    QString text(int id) { return QString::fromStdString(window().text(id)); }
    QString current(int id) { return window().list(id)->currentText(); }
    // The guidance panel's text in the order it was drawn, run together without colours or
    // positions. guidance_segments() looks at the single pieces.
    QString drawn()
    {
        QString all;
        for (const QuorixWindow::DrawnText& piece : window().drawn_texts())
            all += piece.text;
        return all;
    }

private slots:
    void initTestCase() { QUORIX_FAIL_IF_MISSING(quorix::test::missing_shipped_tables()); }
    // Runs before each test. The prompts are shared by the whole program, so earlier history and
    // answers are cleared; the automatic answer keeps a message box from waiting for a user.
    void init()
    {
        Prompts::reset();
        Prompts::setAutoAnswer(true);
    }
    // Runs after each test, a failed one too. The program is ended before its folder is removed,
    // and windows a failed test left open are closed so that the next one does not meet them.
    void cleanup()
    {
        app.reset();
        tables.reset();
        Prompts::reset();
        for (QWidget* top : QApplication::topLevelWidgets())
            top->close();
    }

    void startup_state()
    {
        QuorixWindow& w = open();
        QCOMPARE(load_result, 0);
        QVERIFY(Prompts::history().empty());
        QCOMPARE(current(ctl::Menu1), QStringLiteral("0:選挙タイプ指定"));
        QCOMPARE(current(ctl::Menu2), QStringLiteral("2:1993年中選挙区直接"));
        QCOMPARE(w.list(ctl::Prefecture)->count(), 47);
        QCOMPARE(current(ctl::Prefecture), QStringLiteral(" 0:北海道"));
        QCOMPARE(text(ctl::ParamLabel), QStringLiteral("集約限界Cv"));
        QCOMPARE(text(ctl::Param), QStringLiteral("-1"));
        QCOMPARE(text(ctl::YrField), QStringLiteral("0"));
        QVERIFY(!w.edit(ctl::YrField)->isReadOnly());
        QCOMPARE(text(ctl::YrLabel), QStringLiteral("ボルダ率Yr"));
        QCOMPARE(text(ctl::Command), QStringLiteral("指定"));
        QCOMPARE(text(ctl::Output), QString());
        // Fast mode is labelled from the start, greyed until a form offers it.
        QCOMPARE(w.check_box(ctl::FastMode)->text(), QStringLiteral("高速モード"));
        QVERIFY(!w.check_box(ctl::FastMode)->isEnabled());
        QCOMPARE(w.text(ctl::FastMode), std::string());
        QVERIFY(!w.check_box(ctl::FastMode)->isChecked());
        QCOMPARE(w.windowTitle(), kBuiltInTitle);
        QCOMPARE(w.caption_line()->text(), kCvCaption);

        // The guidance panel: red terms and black text on white, below line 1028.
        const quorix::UiState& ui = dialog().ui;
        QVERIFY(ui.panel_top >= w.control_rect(ctl::MessageLine).bottom);
        QVERIFY(ui.panel_top + ui.panel_height <= w.height());
        QCOMPARE(
            drawn(),
            QStringLiteral(
                "1993年衆議院選挙での中選挙区をそのまま集計します:集約限界(Cv)↑/ボルダ率(Yr)を指定します"));
        const QImage image = w.screenshot();
        int red = 0, dark = 0, white = 0;
        for (int y = ui.panel_top; y < ui.panel_top + ui.panel_height; ++y) {
            for (int x = ui.panel_left; x < ui.panel_left + ui.panel_width; ++x) {
                const QColor c =
                    image.pixelColor(x * image.width() / w.width(), y * image.height() / w.height());
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    ++red;
                else if (c.red() < 80 && c.green() < 80 && c.blue() < 80)
                    ++dark;
                else if (c == Qt::white)
                    ++white;
            }
        }
        QVERIFY(red > 0);
        QVERIFY(dark > 0);
        QVERIFY(white > red + dark);
    }

    void guidance_segments()
    {
        open();
        // The entry for type 0 has two highlighted terms, which splits its guidance into four
        // pieces.
        choose(ctl::Menu2, 0);
        const QList<QuorixWindow::DrawnText>& pieces = window().drawn_texts();
        QCOMPARE(pieces.size(), 4);
        const QStringList texts = {QStringLiteral("2014年衆議院選挙"), QStringLiteral("での小選挙区を集計:"),
                                   QStringLiteral("ボルダ率(Yr)↑"), QStringLiteral("を指定します")};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(pieces[i].text, texts[i]);
            // Pieces 0 and 2 are the red terms, 1 and 3 the black text between them. The same y
            // and a growing x show that they form one line from left to right.
            QCOMPARE(pieces[i].color, i % 2 == 0 ? QColor(255, 0, 0) : QColor(0, 0, 0));
            QCOMPARE(pieces[i].at.y(), pieces[0].at.y());
            if (i > 0)
                QVERIFY(pieces[i].at.x() > pieces[i - 1].at.x());
        }
    }

    void tally_menu_before_and_after_type0()
    {
        QuorixWindow& w = open();
        choose(ctl::Menu1, 1);
        QCOMPARE(w.list(ctl::Menu2)->count(), 6);
        QCOMPARE(current(ctl::Menu2), QStringLiteral("5:政党(?%)→選挙区↑"));

        choose(ctl::Menu1, 0);
        choose(ctl::Menu2, 0);
        press(ctl::Command);
        QCOMPARE(dialog().ed.TY, 0);
        choose(ctl::Menu1, 1);
        QCOMPARE(w.list(ctl::Menu2)->count(), 5);
        QCOMPARE(current(ctl::Menu2), QStringLiteral("4:ボルダ→協力↑"));
        QVERIFY(w.check_box(ctl::FastMode)->isChecked());
        QCOMPARE(w.check_box(ctl::FastMode)->text(), QStringLiteral("高速モード"));
        QVERIFY(w.check_box(ctl::FastMode)->isEnabled());
        QCOMPARE(w.windowTitle(), kBuiltInTitle + QStringLiteral("（選挙タイプ0 2014年小選挙区直接）"));
        QCOMPARE(w.caption_line()->text(),
                 kFastHint +
                     QStringLiteral(
                         "本処理を指定すると、0から4の全ての処理を一括して実行し結果を個別に出力します"));
        QCOMPARE(text(ctl::Command), QStringLiteral("集計"));
        // The user clears fast mode; the handler takes it in.
        QTest::mouseClick(w.check_box(ctl::FastMode), Qt::LeftButton, {},
                          QPoint(5, w.check_box(ctl::FastMode)->height() / 2));
        QVERIFY(!w.check_box(ctl::FastMode)->isChecked());
        QCOMPARE(dialog().ui.fast_mode, 0);
    }

    void parameter_field_read_only_switch()
    {
        QuorixWindow& w = open();
        // Type 0 takes no Cv: the field is emptied and locked, and its label goes with it. Type 1
        // below brings all three back.
        choose(ctl::Menu2, 0);
        QVERIFY(w.edit(ctl::Param)->isReadOnly());
        QCOMPARE(text(ctl::Param), QString());
        QCOMPARE(text(ctl::ParamLabel), QString());
        choose(ctl::Menu2, 1);
        QVERIFY(!w.edit(ctl::Param)->isReadOnly());
        // The starting value goes with the election type: 1 here, and -1 for the 1993 entry shown
        // at start-up.
        QCOMPARE(text(ctl::Param), QStringLiteral("1"));
        QCOMPARE(text(ctl::ParamLabel), QStringLiteral("集約限界Cv"));
    }

    void report_hint_until_a_folder_is_chosen()
    {
        open();
        const QString hint = QStringLiteral("出力ボタン押下で出力先Folderの指定画面が開きます");
        choose(ctl::Menu2, 2);
        // A report needs an election type to have been chosen, so one is carried out before the
        // report menu is opened.
        press(ctl::Command); // the 1993 election as it was
        choose(ctl::Menu1, 2);
        QCOMPARE(current(ctl::Menu2), QStringLiteral("2:全選挙区統計"));
        QVERIFY2(drawn().endsWith(hint), qPrintable(drawn()));
        quorix::test::TempDir out;
        // The name picked in the save dialog serves to find the folder. The report gets a name of
        // its own, here with the 2 of the election type.
        Prompts::setNextFileName(QString::fromStdString(out.file("dummy.csv")));
        press(ctl::Output);
        QVERIFY(Prompts::texts(Prompts::Kind::Ok).contains(QStringLiteral("正常に保存しました")));
        QVERIFY(quorix::test::file_exists(out.file("DstStat-2.csv")));
        // The panel changes when it is painted, so a repaint is asked for before its text is read
        // again. With a folder known, the hint is gone from the end.
        window().update();
        settle(window());
        QCOMPARE(drawn(), QStringLiteral("集計結果の選挙区要約情報をファイル出力します"));
    }

    void prefecture_change_in_table_menu()
    {
        QuorixWindow& w = open();
        choose(ctl::Menu1, 3);
        QCOMPARE(current(ctl::Menu2), QStringLiteral("2:小選挙区得票(SDP)"));
        // Prefecture 7 has 25 districts in the small-district table and 11 in the medium one, so
        // the expected numbers depend on the entry chosen.
        choose(ctl::Prefecture, 7);
        QCOMPARE(text(ctl::DistrictCount), QStringLiteral("25"));
        QCOMPARE(text(ctl::District), QStringLiteral("1"));
        // The spinner runs over the prefecture's districts and wraps.
        QTest::keyClick(w.edit(ctl::District), Qt::Key_Down);
        // One step down from 1 wraps to 25, and one step up from 25 wraps to 1.
        QCOMPARE(text(ctl::District), QStringLiteral("25"));
        QTest::keyClick(w.edit(ctl::District), Qt::Key_Up);
        QCOMPARE(text(ctl::District), QStringLiteral("1"));
        choose(ctl::Menu2, 3);
        // Changing the table alone, with the same prefecture, has to renew the count, the district
        // number and the spinner's upper limit. An old limit of 25 would let the user step to
        // districts this table does not have.
        QCOMPARE(text(ctl::DistrictCount), QStringLiteral("11"));
        QCOMPARE(text(ctl::District), QStringLiteral("1"));
        QCOMPARE(w.spinner(ctl::Spinner)->highest(), 11);
    }

    // The table menu's buttons: show a district, change a vote, show it again,
    // then restart, after which the window shows the start-up form again.
    void table_view_and_restart()
    {
        QuorixWindow& w = open();
        choose(ctl::Menu1, 3); // 2:小選挙区得票(SDP)
        press(ctl::Display);
        const int candidates = text(ctl::Candidates).toInt();
        QVERIFY(candidates >= 1 && candidates <= ctl::kGridColumns);
        QCOMPARE(text(ctl::GridSlot), QStringLiteral("0"));
        QVERIFY(text(ctl::MessageLine).startsWith(QStringLiteral(" 0:自民")));
        for (int i = 0; i < ctl::kGridColumns; ++i)
            QCOMPARE(w.edit(ctl::GridVotes + i)->isReadOnly(), i >= candidates);
        type(ctl::GridVotes, QStringLiteral("1,234"));
        QCOMPARE(text(ctl::Command), QStringLiteral("更新"));
        press(ctl::Command);
        QCOMPARE(dialog().ed.sd_votes[0][0][0].votes, 1234);
        press(ctl::Display);
        QCOMPARE(text(ctl::GridVotes), QStringLiteral("1,234"));

        choose(ctl::Menu2, 4);
        QCOMPARE(text(ctl::Command), QStringLiteral("実行"));
        press(ctl::Command);
        QCOMPARE(current(ctl::Menu1), QStringLiteral("0:選挙タイプ指定"));
        QCOMPARE(current(ctl::Menu2), QStringLiteral("2:1993年中選挙区直接"));
        QCOMPARE(text(ctl::Command), QStringLiteral("指定"));
        QCOMPARE(text(ctl::YrField), QStringLiteral("0"));
        QCOMPARE(w.windowTitle(), kBuiltInTitle);
        QCOMPARE(w.caption_line()->text(), kCvCaption);
        QVERIFY(dialog().ed.sd_votes[0][0][0].votes != 1234);
    }

    // Type 1 with Yr 2.5 and Cv 1, method 5 with Fdn 50, the district summary to a folder.
    void typical_use()
    {
        open();
        choose(ctl::Menu2, 1);
        type(ctl::YrField, QStringLiteral("2.5"));
        type(ctl::Param, QStringLiteral("1"));
        press(ctl::Command);
        QCOMPARE(dialog().ed.TY, 1);
        QVERIFY(Prompts::texts(Prompts::Kind::Ok).contains(QStringLiteral("中選挙区を作成しました")));

        choose(ctl::Menu1, 1);
        QCOMPARE(current(ctl::Menu2), QStringLiteral("5:政党(?%)→選挙区↑"));
        QCOMPARE(text(ctl::ParamLabel), QStringLiteral("初期定数(%)"));
        type(ctl::Param, QStringLiteral("50"));
        press(ctl::Command);
        QVERIFY(Prompts::texts(Prompts::Kind::Ok).contains(QStringLiteral("全て完了しました")));

        choose(ctl::Menu1, 2);
        QCOMPARE(current(ctl::Menu2), QStringLiteral("2:全選挙区統計"));
        quorix::test::TempDir out;
        Prompts::setNextFileName(QString::fromStdString(out.file("dummy.csv")));
        press(ctl::Output);
        QCOMPARE(Prompts::texts(Prompts::Kind::SaveAs), QStringList{QStringLiteral("Any(*.csv)")});
        QCOMPARE(Prompts::texts(Prompts::Kind::Ok).last(), QStringLiteral("正常に保存しました"));
        QVERIFY(quorix::test::file_exists(out.file("DstStat-1.csv")));
        QVERIFY(!quorix::test::file_exists(out.file("dummy.csv")));
    }

    void choosing_an_election_in_the_window()
    {
        QuorixWindow& w = open();
        QComboBox* elections = w.list(ctl::SdElection);
        QCOMPARE(elections->currentText(), QStringLiteral("2014年"));
        const int index = elections->findText(QStringLiteral("2024年"));
        QVERIFY(index > 0);
        choose(ctl::SdElection, index);
        QCOMPARE(dialog().ed.sd_profile.year, 2024);
        QVERIFY(quorix::test::file_exists(tables->file("2024/SDP-1.csv")));
        choose(ctl::Menu2, 0);
        QCOMPARE(current(ctl::Menu2), QStringLiteral("0:2024年小選挙区直接"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Quorix：2024年小選挙区・1993年中選挙区"));
        // The caption under the status line is the form's alone.
        QVERIFY(!w.caption_line()->text().contains(QStringLiteral("2024年小選挙区・")));
        QVERIFY(!w.caption_line()->text().isEmpty());
        press(ctl::Command);
        QVERIFY(text(ctl::MessageLine).startsWith(QStringLiteral(" 0:自民, 1:公明, 2:立憲")));
        QVERIFY(drawn().startsWith(QStringLiteral("2024年衆議院選挙")));
    }

    // "指定" and then Enter in the Yr field (which now shows the type): the
    // second choice keeps the Yr typed first, on each type.
    void second_choice_keeps_yr()
    {
        QuorixWindow& w = open();
        for (int type = 0; type < 3; ++type) {
            choose(ctl::Menu1, 0);
            choose(ctl::Menu2, type);
            type_text(ctl::YrField, QStringLiteral("0"));
            press(ctl::Command);
            QCOMPARE(text(ctl::YrLabel), QStringLiteral("選挙タイプ"));
            QCOMPARE(text(ctl::YrField), QString::number(type));
            QTest::keyClick(w.edit(ctl::YrField), Qt::Key_Return);
            settle(w);
            QCOMPARE(dialog().ed.TY, type);
            QCOMPARE(dialog().ed.Yr[type], 0.0);
            QCOMPARE(dialog().ed.borda_r, 0.0);
        }
    }

    // A vote typed with a Japanese input method is stored and shown grouped;
    // letters after digits are refused, naming the slot.
    void typed_votes_in_the_grid()
    {
        QuorixWindow& w = open();
        choose(ctl::Menu1, 3);
        press(ctl::Display);
        // An input method commits its text at once, not key by key.
        w.edit(ctl::GridVotes + 1)->setText(QStringLiteral("３２，０３２"));
        press(ctl::Command);
        QCOMPARE(dialog().ed.sd_votes[0][0][1].votes, 32032);
        QCOMPARE(text(ctl::GridVotes + 1), QStringLiteral("32,032"));
        type_text(ctl::GridVotes + 1, QStringLiteral("12abc"));
        press(ctl::Command);
        QCOMPARE(dialog().ed.sd_votes[0][0][1].votes, 32032);
        QCOMPARE(
            Prompts::texts(Prompts::Kind::Ok).value(0),
            QStringLiteral("スロット1の得票数「12abc」は整数ではありません：0以上の整数を指定してください"));
        QVERIFY(w.isVisible());
    }

    // "4:再起動" with an update not saved asks first (default No); No keeps
    // the update, Yes reloads and keeps the report folder.
    void restart_with_unsaved_edits_asks()
    {
        open();
        choose(ctl::Menu1, 3);
        press(ctl::Display);
        const int32_t original = dialog().ed.sd_votes[0][0][0].votes;
        type_text(ctl::GridVotes, QStringLiteral("32032"));
        press(ctl::Command);
        dialog().ed.output_folder = "/tmp/レポート/";
        choose(ctl::Menu2, 4);
        for (const bool yes : {false, true}) {
            Prompts::reset();
            Prompts::setAutoAnswer(true);
            Prompts::setNextAnswer(yes);
            press(ctl::Command);
            QCOMPARE(Prompts::history().size(), size_t(1));
            QCOMPARE(Prompts::history()[0].kind, Prompts::Kind::YesNo);
            QVERIFY(Prompts::history()[0].default_no);
            QVERIFY(Prompts::history()[0].text.startsWith(
                QStringLiteral("保存されていない更新があります：SDP-1.csv")));
            QCOMPARE(dialog().ed.sd_votes[0][0][0].votes, yes ? original : 32032);
        }
        QCOMPARE(dialog().ed.output_folder, std::string("/tmp/レポート/"));
    }

    // The legend follows the election chosen at once, and a long one (2026)
    // fits its line whole.
    void legend_follows_the_election_and_fits()
    {
        QuorixWindow& w = open();
        const int index = w.list(ctl::SdElection)->findText(QStringLiteral("2026年"));
        QVERIFY(index > 0);
        choose(ctl::SdElection, index);
        // Read right after the choice, with no button pressed in between. The last party code
        // closing the text shows that the legend is not cut off in the data; the width is measured
        // next.
        const QString legend = text(ctl::MessageLine);
        QVERIFY2(legend.endsWith(QStringLiteral("10:無所属")), qPrintable(legend));
        QLineEdit* line = w.edit(ctl::MessageLine);
        // The 4 pixels are the margin QLineEdit keeps beside its text, two on either side.
        QVERIFY(QFontMetrics(line->font()).horizontalAdvance(legend) <= line->contentsRect().width() - 4);
        choose(ctl::SdElection, w.list(ctl::SdElection)->findText(QStringLiteral("2014年")));
        QVERIFY(text(ctl::MessageLine).startsWith(QStringLiteral(" 0:自民, 1:公明, 2:民主")));
    }

    // Method 0 of type 1 in fast mode opens no box: the status line says
    // what was computed. The share field is not shown for it.
    void method_0_reports_in_the_status_line()
    {
        QuorixWindow& w = open();
        choose(ctl::Menu1, 0);
        choose(ctl::Menu2, 1);
        press(ctl::Command);
        choose(ctl::Menu1, 1);
        choose(ctl::Menu2, 0);
        QCOMPARE(text(ctl::ParamLabel), QString());
        QCOMPARE(text(ctl::Param), QString());
        // Choosing the type opened a box of its own. Clearing the history here leaves just what
        // the tally does.
        Prompts::reset();
        Prompts::setAutoAnswer(true);
        press(ctl::Command);
        QVERIFY(Prompts::history().empty());
        QVERIFY2(
            w.status_line()->text().startsWith(QStringLiteral("2014年小→中変換：0:単純集計まで集計しました")),
            qPrintable(w.status_line()->text()));
        // Method 5 does use the share, so label and field return, with 50 as the starting value.
        choose(ctl::Menu2, 5);
        QCOMPARE(text(ctl::ParamLabel), QStringLiteral("初期定数(%)"));
        QCOMPARE(text(ctl::Param), QStringLiteral("50"));
    }

    // A box's long line breaks after "：", never in the middle of a word.
    void box_text_breaks_after_a_colon()
    {
        const QString text =
            QStringLiteral("スロット1の得票数「12abc」は整数ではありません：0以上の整数を指定してください");
        const QFont font = QApplication::font();
        // With ample room the text has to come back unchanged, without a break.
        QCOMPARE(Prompts::laidOut(text, font, 10000), text);
        // 0xFF1A is the full-width colon. The 1 added to its position takes the colon into the
        // first part, so head is the width of the text up to and including it.
        const int head = QFontMetrics(font).horizontalAdvance(text.left(text.indexOf(QChar(0xFF1A)) + 1));
        // Two pixels more than the first part needs leave no room for the next word, so the break
        // has to fall right after the colon.
        QCOMPARE(Prompts::laidOut(text, font, head + 2),
                 QStringLiteral(
                     "スロット1の得票数「12abc」は整数ではありません：\n0以上の整数を指定してください"));
    }

    void painting_settles_and_restores_texts()
    {
        QuorixWindow& w = open();
        const int before = w.paint_count();
        // Two requests in a row can be merged into one paint. The upper limit of four guards
        // against painting that sets off further painting, which would keep the window from coming
        // to rest.
        w.update();
        w.update();
        QVERIFY(settle(w));
        QVERIFY(w.paint_count() > before);
        QVERIFY(w.paint_count() <= before + 4);
        // A value typed but not taken in comes back after the window is restored.
        type(ctl::YrField, QStringLiteral("9"));
        QVERIFY(settle(w));
        QCOMPARE(text(ctl::YrField), QStringLiteral("9"));
        // Restoring the window fills the fields from the stored values. The 9 was typed but not
        // confirmed with the command button, so the 0 returns.
        w.showMinimized();
        QVERIFY(settle(w));
        w.showNormal();
        QVERIFY(settle(w));
        QCOMPARE(text(ctl::YrField), QStringLiteral("0"));
    }

    void missing_table_still_opens()
    {
        quorix::test::TempDir partial;
        // Two of the tables are copied and the rest are absent. The program is then opened on this
        // folder instead of the full copy.
        for (const char* name : {"SDC-1.csv", "SDP-1.csv"})
            quorix::test::copy_file(quorix::test::shipped_tables_dir() + name, partial.file(name));
        QuorixWindow& w = open(partial.path());
        // The loading result reports the failure, yet the window is open and its menus work, as
        // the last lines check.
        QCOMPARE(load_result, 3);
        const QStringList boxes = Prompts::texts(Prompts::Kind::Ok);
        QCOMPARE(boxes.size(), 2);
        // The second of the two boxes names the table that could not be read.
        QVERIFY(boxes[1].startsWith(QStringLiteral("FileMDC-1.csv")));
        QVERIFY(w.isVisible());
        choose(ctl::Menu1, 3);
        QCOMPARE(text(ctl::Display), QStringLiteral("表示"));
    }

    // Enter in any field or list never ends the program. Under the table menu
    // it does nothing; under the election-type menu it runs "指定".
    void enter_in_each_field()
    {
        QuorixWindow& w = open();
        choose(ctl::Menu1, 3);
        press(ctl::Display);
        const int32_t votes = dialog().ed.sd_votes[0][0][0].votes;
        type(ctl::GridVotes, QStringLiteral("7"));
        Prompts::reset();
        Prompts::setAutoAnswer(true);
        for (int id = ctl::Menu1; id <= ctl::YrLabel; ++id) {
            QWidget* target = w.edit(id) ? static_cast<QWidget*>(w.edit(id)) : w.list(id);
            if (!target)
                continue;
            QTest::keyClick(target, Qt::Key_Return);
            QTest::keyClick(target, Qt::Key_Enter);
            QVERIFY2(w.isVisible(), qPrintable(target->objectName()));
        }
        QVERIFY(Prompts::history().empty());
        QCOMPARE(dialog().ed.sd_votes[0][0][0].votes, votes); // no update either

        // "2.5" and Enter in the Yr field: the election type is chosen.
        choose(ctl::Menu1, 0);
        choose(ctl::Menu2, 2);
        type(ctl::YrField, QStringLiteral("2.5"));
        QTest::keyClick(w.edit(ctl::YrField), Qt::Key_Return);
        settle(w);
        QVERIFY(w.isVisible());
        QCOMPARE(dialog().ed.TY, 2);
        QCOMPARE(dialog().ed.Yr[2], 2.5);
        QCOMPARE(Prompts::texts(Prompts::Kind::Ok), QStringList{QStringLiteral("初期設定をしました")});
        // Under the tally menu Enter in the share field runs "集計".
        choose(ctl::Menu1, 1);
        choose(ctl::Menu2, 0);
        QTest::keyClick(w.edit(ctl::Param), Qt::Key_Enter);
        settle(w);
        QVERIFY(w.isVisible());
        QVERIFY(dialog().ed.party_stats[0].elected[0] > 0);
    }

    // After an update and before a save, every way of ending asks first
    // (default No) and No keeps the window open; Yes ends it.
    void ending_with_unsaved_edits_asks()
    {
        QuorixWindow& w = open();
        choose(ctl::Menu1, 3);
        press(ctl::Display);
        type(ctl::GridVotes, QStringLiteral("1,234"));
        press(ctl::Command);
        QCOMPARE(
            w.status_line()->text(),
            QStringLiteral("SDP 北海道 第1区 を更新しました：未保存です（「出力」で SDP-1.csv に保存）"));
        QVERIFY(w.status_line()->isVisible());
        QVERIFY(Prompts::texts(Prompts::Kind::Ok).isEmpty()); // no message box for it

        const QString question = QStringLiteral(
            "保存されていない更新があります：SDP-1.csv\n終了すると更新は失われます。終了しますか");
        const std::vector<std::function<void()>> ways = {
            [&] { QTest::mouseClick(w.button(ctl::EndButton), Qt::LeftButton); },
            [&] { QTest::keyClick(w.edit(ctl::GridVotes), Qt::Key_Escape); },
            [&] { w.close(); },
        };
        for (const auto& end : ways) {
            Prompts::reset();
            Prompts::setNextAnswer(false);
            end();
            QVERIFY(w.isVisible());
            QCOMPARE(Prompts::history().size(), size_t(1));
            QCOMPARE(Prompts::history()[0].kind, Prompts::Kind::YesNo);
            QCOMPARE(Prompts::history()[0].text, question);
            QVERIFY(Prompts::history()[0].default_no);
        }
        Prompts::setNextAnswer(true);
        QTest::mouseClick(w.button(ctl::EndButton), Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    // Saved edits, or none: ending asks nothing, by any way.
    void ending_without_unsaved_edits_asks_nothing()
    {
        QuorixWindow& w = open();
        choose(ctl::Menu1, 3);
        press(ctl::Display);
        type(ctl::GridVotes, QStringLiteral("4,321"));
        press(ctl::Command);
        press(ctl::Output); // "SDP ... を保存します" answered Yes
        // The status names the file and the folder it went to.
        QCOMPARE(
            w.status_line()->text(),
            QStringLiteral("SDP-1.csv を %1 に保存しました").arg(QString::fromStdString(tables->path())));
        // Drops the boxes of the update and the save, so that an empty history at the end speaks
        // for the ending alone.
        Prompts::reset();
        QTest::keyClick(w.edit(ctl::GridVotes), Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        // Escape leaves the window with Rejected, while the end button gives Accepted, as
        // end_button_ends_without_question() checks.
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(Prompts::history().empty());
    }

    void status_line_after_restart()
    {
        QuorixWindow& w = open();
        choose(ctl::Menu1, 3);
        choose(ctl::Menu2, 4);
        press(ctl::Command);
        QCOMPARE(w.status_line()->text(),
                 QStringLiteral("元テーブルを再読み込みしました：選挙タイプの指定から始めます"));
        // Under the guidance panel, inside the window.
        const quorix::UiState& ui = dialog().ui;
        QVERIFY(w.status_line()->geometry().top() >= ui.panel_top + ui.panel_height);
        QVERIFY(w.rect().contains(w.status_line()->geometry()));
    }

    // The largest vote a table accepts is shown whole in every votes cell.
    void votes_cells_show_the_largest_vote_whole()
    {
        QuorixWindow& w = open();
        for (int i = 0; i < ctl::kGridColumns; ++i) {
            QLineEdit* cell = w.edit(ctl::GridVotes + i);
            // QLineEdit's own function for filling this option is protected, so the parts that
            // matter are set by hand. The frame width has to be among them, as the style takes it
            // off the space left for text.
            QStyleOptionFrame option;
            option.initFrom(cell);
            option.rect = cell->rect();
            option.lineWidth = cell->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, cell);
            const QRect room = cell->style()->subElementRect(QStyle::SE_LineEditContents, &option, cell);
            // QLineEdit keeps two pixels free on either side of its text.
            QVERIFY(QFontMetrics(cell->font()).horizontalAdvance(QStringLiteral("500,000,000")) <=
                    room.width() - 4);
            // A lower limit on the font size, so that the number does not fit merely because the
            // letters became too small to read.
            QVERIFY(cell->font().pointSize() >= 8);
        }
    }

    // Under the restart entry no district label or counter is left from a table.
    void restart_entry_labels()
    {
        open();
        choose(ctl::Menu1, 3);
        choose(ctl::Menu2, 3);
        // A prefecture is chosen first, so that label and counter hold something the restart entry
        // has to clear.
        choose(ctl::Prefecture, 7);
        QCOMPARE(text(ctl::DistrictLabel), QStringLiteral("中選挙区"));
        choose(ctl::Menu2, 4);
        QCOMPARE(text(ctl::DistrictLabel), QString());
        QCOMPARE(text(ctl::DistrictCount), QString());
    }

    // The reported path: MDP of Tokyo 1 shown, M1 to 0 and back, "更新": the
    // grid is gone and the update is refused; a typed or stepped district
    // number and a prefecture change clear the grid too.
    void stale_grid_is_cleared_and_refused()
    {
        QuorixWindow& w = open();
        choose(ctl::Menu1, 3);
        choose(ctl::Menu2, 3);
        choose(ctl::Prefecture, 7);
        press(ctl::Display);
        QVERIFY(!text(ctl::GridVotes).isEmpty());
        const int32_t votes = dialog().ed.sd_votes[7][0][0].votes;
        choose(ctl::Menu1, 0);
        choose(ctl::Menu1, 3);
        QCOMPARE(text(ctl::GridVotes), QString());
        QCOMPARE(text(ctl::GridName), QString());
        press(ctl::Command);
        QCOMPARE(Prompts::texts(Prompts::Kind::Ok),
                 QStringList{QStringLiteral(
                     "更新できません：表示中のデータがありません。「表示」してから更新してください")});
        QCOMPARE(dialog().ed.sd_votes[7][0][0].votes, votes);

        const std::vector<std::function<void()>> changes = {
            [&] { type(ctl::District, QStringLiteral("2")); },
            [&] { QTest::keyClick(w.edit(ctl::District), Qt::Key_Up); },
            [&] { choose(ctl::Prefecture, 8); },
        };
        for (const auto& change : changes) {
            choose(ctl::Prefecture, 7);
            w.edit(ctl::District)->setText(QStringLiteral("1"));
            press(ctl::Display);
            QVERIFY(!text(ctl::GridVotes).isEmpty());
            change();
            settle(w);
            QCOMPARE(text(ctl::GridVotes), QString());
            QCOMPARE(text(ctl::GridSlot), QString());
            QVERIFY(w.edit(ctl::GridVotes)->isReadOnly());
        }
    }

    void end_button_ends_without_question()
    {
        QuorixWindow& w = open();
        // Nothing was edited, so the window closes at once. This is the counterpart of
        // ending_with_unsaved_edits_asks().
        press(ctl::EndButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(Prompts::history().empty());
    }
};

QUORIX_GUI_TEST_MAIN(TestSession)
#include "test_session.moc"
