// The main window on its own: its controls, the up-down control, the
// read-only switch, painting without loops, keys that end the program, and
// the scriptable boxes.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "app/qt/about_dialog.h"
#include "app/qt/updown_control.h"
#include "gui_support.h"
#include "ui/controls.h"

using quorix::Rgb;
using quorix::qt::Prompts;
using quorix::qt::QuorixWindow;
namespace ctl = quorix::ctl;
using quorix::gui_test::settle;

// Counts the paints of the controls of a window.
class PaintCounter : public QObject
{
public:
    // The filter goes on the widgets that exist now, so build the counter after the window is
    // complete. A control created later would go uncounted.
    explicit PaintCounter(QWidget& window)
    {
        // findChildren goes down the whole tree but leaves out the window itself, whose paints the
        // tests read from paint_count().
        for (QWidget* child : window.findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // The base class returns false, so the paint still reaches the control; counting must not
        // change what is drawn.
        return QObject::eventFilter(watched, event);
    }
};

// Qt Test runs each private slot as a test, with init() and cleanup() around it, and
// controls_data() supplies the rows of controls(). Tests that need a window on screen take it from
// shown(); the others build their own on the stack and never show it.
class TestWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QuorixWindow> window;

    // Each call replaces the window of the call before and destroys it, so a reference from an
    // earlier call dangles afterwards.
    QuorixWindow& shown()
    {
        window = std::make_unique<QuorixWindow>();
        window->show();
        // QVERIFY leaves its function with a plain return, which a function returning a reference
        // cannot do, so a window that never appears ends the whole run here.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("window not exposed");
        settle(*window);
        return *window;
    }

private slots:
    // The prompt answers and recorded texts are static and outlive a window, so they are cleared
    // on both sides of a test. Otherwise an unused answer would go to the next test's question.
    void init() { Prompts::reset(); }
    void cleanup()
    {
        Prompts::reset();
        // The window goes before the sweep below, which then meets only top-level widgets that
        // something else left open, such as after a check that returned early.
        window.reset();
        for (QWidget* top : QApplication::topLevelWidgets())
            top->close();
    }

    // Each row becomes one run of controls(). The column names and types here must match the
    // QFETCH lines there.
    void controls_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("read_only");
        QTest::addColumn<bool>("centred");
        // The defaults describe the commonest case, a centred and writable control without a
        // caption. The id serves as the row's tag, so a failure names the control.
        auto row = [](int id, const char* kind, const QString& caption = QString(), bool read_only = false,
                      bool centred = true) {
            QTest::addRow("%d", id) << id << QString::fromLatin1(kind) << caption << read_only << centred;
        };
        row(ctl::EndButton, "QPushButton", QStringLiteral("処理終了"));
        row(ctl::Menu1, "QComboBox");
        row(ctl::Prefecture, "QComboBox");
        row(ctl::Menu2, "QComboBox");
        row(ctl::District, "QLineEdit");
        row(ctl::DistrictCount, "QLineEdit", QString(), true);
        row(ctl::Candidates, "QLineEdit");
        // The meta-object gives the class name with its namespaces, so the qualified name is
        // needed here.
        row(ctl::Spinner, "quorix::qt::UpDownControl");
        row(ctl::Command, "QPushButton", QStringLiteral("集計"));
        row(ctl::Output, "QPushButton", QStringLiteral("保存"));
        row(ctl::Display, "QPushButton", QStringLiteral("表示"));
        row(ctl::PageRight, "QPushButton", QStringLiteral("→"));
        row(ctl::PageLeft, "QPushButton", QStringLiteral("←"));
        // This is the one row that is not centred.
        row(ctl::MessageLine, "QLineEdit", QString(), true, false);
        row(ctl::Seats, "QLineEdit");
        row(ctl::Param, "QLineEdit");
        row(ctl::YrField, "QLineEdit");
        row(ctl::ParamLabel, "QLineEdit", QString(), true);
        row(ctl::FastMode, "QCheckBox", QStringLiteral("高速モード"));
        row(ctl::DistrictLabel, "QLineEdit", QString(), true);
        row(ctl::CandidatesLabel, "QLineEdit", QString(), true);
        row(ctl::SeatsLabel, "QLineEdit", QString(), true);
        row(ctl::YrLabel, "QLineEdit", QString(), true);
        // A grid cell's id is the base id of its row plus the column. Votes and party can be typed
        // into, while name and slot are read-only.
        for (int i = 0; i < ctl::kGridColumns; ++i) {
            row(ctl::GridVotes + i, "QLineEdit");
            row(ctl::GridParty + i, "QLineEdit");
            row(ctl::GridName + i, "QLineEdit", QString(), true);
            row(ctl::GridSlot + i, "QLineEdit", QString(), true);
        }
    }

    void controls()
    {
        QFETCH(int, id);
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(bool, read_only);
        QFETCH(bool, centred);
        QuorixWindow w;
        QWidget* control = w.control(id);
        QVERIFY(control);
        // Comparing the class name demands the exact class; a cast would also accept a subclass.
        QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
        // An empty caption means "no expectation" for a button, list or check box, but for an edit
        // it is a real one: the field must start empty.
        if (!caption.isEmpty() || kind == QLatin1String("QLineEdit"))
            QCOMPARE(QString::fromStdString(w.text(id)), caption);
        // edit() yields null for a control of another kind, so the read_only and centred columns
        // have no effect on those rows.
        if (QLineEdit* edit = w.edit(id)) {
            QCOMPARE(edit->isReadOnly(), read_only);
            QCOMPARE(bool(edit->alignment() & Qt::AlignHCenter), centred);
        }
        // Every control lies inside the window.
        QVERIFY(w.rect().contains(control->geometry()));
    }

    // Tab goes along the rows as the template places them: the end button,
    // the election and menu lists, the district fields, the command buttons,
    // then the grid row by row and the message line.
    void tab_order()
    {
        QList<int> ids = {ctl::EndButton,  ctl::SdElection,    ctl::MdElection,      ctl::Menu1,
                          ctl::Menu2,      ctl::Prefecture,    ctl::DistrictLabel,   ctl::District,
                          ctl::Spinner,    ctl::DistrictCount, ctl::CandidatesLabel, ctl::Candidates,
                          ctl::SeatsLabel, ctl::Seats,         ctl::ParamLabel,      ctl::Param,
                          ctl::YrLabel,    ctl::YrField,       ctl::FastMode,        ctl::Display,
                          ctl::Command,    ctl::Output};
        // The slot cells come before the page arrows and the other three grid rows after them, so
        // the grid's four rows cannot share one loop.
        for (int i = 0; i < ctl::kGridColumns; ++i)
            ids << ctl::GridSlot + i;
        ids << ctl::PageLeft << ctl::PageRight;
        for (const int row : {ctl::GridVotes, ctl::GridParty, ctl::GridName}) {
            for (int i = 0; i < ctl::kGridColumns; ++i)
                ids << row + i;
        }
        ids << ctl::MessageLine;
        QuorixWindow w;
        QList<QWidget*> controls;
        for (const int id : ids) {
            // Checked before the control is added, so that a null never enters the list; the
            // message gives the id that failed.
            QVERIFY2(w.control(id), qPrintable(QString::number(id)));
            controls << w.control(id);
        }
        QCOMPARE(quorix::gui_test::tab_positions(&w, controls), quorix::gui_test::in_order(controls.size()));
    }

    void static_labels()
    {
        QuorixWindow w;
        QStringList captions;
        // The labels are found by their text alone, so their order and any further labels do not
        // matter.
        for (QLabel* label : w.findChildren<QLabel*>())
            captions << label->text();
        for (const char* text :
             {"メニュー(M1)", "メニュー(M2)", "都道府県", "/", "得票数", "政党入力", "政党名"})
            QVERIFY2(captions.contains(QString::fromUtf8(text)), text);
        QCOMPARE(w.windowTitle(), QStringLiteral("Quorix"));
        QVERIFY(!w.windowIcon().isNull());
        // isDefault() belongs to QPushButton, hence the cast; controls() checks that this control
        // has that class. Being the default is what makes Enter in a field a danger, which
        // enter_and_escape() covers.
        QVERIFY(static_cast<QPushButton*>(w.button(ctl::EndButton))->isDefault());
    }

    void layout()
    {
        QuorixWindow w;
        // The guidance panel (30 pixels, 4 below line 1028) fits in the window.
        const quorix::Rect line = w.control_rect(ctl::MessageLine);
        const quorix::Rect menu = w.control_rect(ctl::Menu1);
        // With the line's bottom at 600, for example, the window must be at least 634 pixels high.
        QVERIFY(line.bottom + 4 + 30 <= w.height());
        QVERIFY(menu.left < line.left && line.right <= w.width());
        // Grid columns in order without overlap, arrows and row labels to their right.
        for (int i = 0; i + 1 < ctl::kGridColumns; ++i)
            QVERIFY(w.control_rect(ctl::GridVotes + i).right <= w.control_rect(ctl::GridVotes + i + 1).left);
        QVERIFY(w.control_rect(ctl::GridSlot + 5).right <= w.control_rect(ctl::PageLeft).left);
        QVERIFY(w.control_rect(ctl::PageLeft).right <= w.control_rect(ctl::PageRight).left);
        // Dialog units follow the font: a wider font makes a wider window.
        const quorix::qt::DialogUnits small(quorix::qt::japanese_font(9));
        // The window's own font has 12 points, as japanese_font() checks, so the same 575 units
        // must give fewer pixels at 9 points.
        QVERIFY(small.x(575) < w.units().x(575));
    }

    void japanese_font()
    {
        const QStringList families = quorix::qt::japanese_gothic_families();
        QVERIFY(!families.isEmpty());
        // The suffixes mark the Simplified and Traditional Chinese variants of a family, which
        // draw some characters differently. The leading blank keeps the test from matching letters
        // inside a word.
        for (const QString& family : families)
            QVERIFY2(!family.contains(QLatin1String(" SC")) && !family.contains(QLatin1String(" TC")),
                     qPrintable(family));
        QuorixWindow w;
        // QFontInfo reports the family that was really found on the system, whereas the font
        // itself would only repeat the one asked for.
        QVERIFY(families.contains(QFontInfo(w.font()).family(), Qt::CaseInsensitive));
        QCOMPARE(w.font().pointSize(), 12);
    }

    void spinner()
    {
        QuorixWindow& w = shown();
        auto* spin = w.spinner(ctl::Spinner);
        QLineEdit* district = w.edit(ctl::District);
        // The buddy is the field the control writes its number to, so every check below reads the
        // district field and not the control.
        QCOMPARE(spin->buddy(), district);
        w.set_spinner_range(ctl::Spinner, 1, 3);
        w.set_spinner_pos(ctl::Spinner, 1);
        QCOMPARE(district->text(), QStringLiteral("1"));
        spin->step_down(); // wraps below the lowest
        QCOMPARE(district->text(), QStringLiteral("3"));
        spin->step_up(); // wraps above the highest
        QCOMPARE(district->text(), QStringLiteral("1"));
        // The arrow keys in the district field step it.
        QTest::keyClick(district, Qt::Key_Up);
        // One key press takes 1 to 2.
        QCOMPARE(district->text(), QStringLiteral("2"));
        QTest::keyClick(district, Qt::Key_Down);
        QTest::keyClick(district, Qt::Key_Down);
        // Two presses go from 2 to 1 and then round to 3, so the keys wrap just as the steps do.
        QCOMPARE(district->text(), QStringLiteral("3"));
        // A clicked arrow starts from a number typed into the field.
        district->setText(QStringLiteral("2"));
        // Two pixels from the top lies on the up arrow. The control last stood at 3, from where a
        // step up would wrap to 1; getting 3 shows that it started from the typed 2.
        QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, 2));
        QCOMPARE(district->text(), QStringLiteral("3"));
        // Two pixels from the bottom lies on the down arrow, which takes 3 back to 2.
        QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, spin->height() - 2));
        QCOMPARE(district->text(), QStringLiteral("2"));
        // A one-entry range stays put.
        w.set_spinner_range(ctl::Spinner, 1, 1);
        w.set_spinner_pos(ctl::Spinner, 1);
        // Going above the highest wraps to the lowest, and here both are 1.
        spin->step_up();
        QCOMPARE(district->text(), QStringLiteral("1"));
    }

    void read_only_switch()
    {
        QuorixWindow w;
        QLineEdit* param = w.edit(ctl::Param);
        // The colour is taken from the field itself and not written down as a constant, so the
        // test holds under any desktop theme.
        const QColor writable = param->palette().color(QPalette::Base);
        w.set_read_only(ctl::Param, true);
        QVERIFY(param->isReadOnly());
        QVERIFY(param->palette().color(QPalette::Base) != writable);
        w.set_read_only(ctl::Param, false);
        QVERIFY(!param->isReadOnly());
        QCOMPARE(param->palette().color(QPalette::Base), writable);
        // Only edits switch; other controls ignore the request.
        w.set_read_only(ctl::Command, true);
        // A button has no read-only state; staying enabled shows that the request was not turned
        // into greying it.
        QVERIFY(w.button(ctl::Command)->isEnabled());
    }

    void texts_and_states()
    {
        QuorixWindow w;
        w.set_text(ctl::Command, "指定");
        QCOMPARE(w.button(ctl::Command)->text(), QStringLiteral("指定"));
        // The fast-mode box keeps its label; an empty caption greys it.
        w.set_text(ctl::FastMode, "");
        QCOMPARE(w.check_box(ctl::FastMode)->text(), QStringLiteral("高速モード"));
        QVERIFY(!w.check_box(ctl::FastMode)->isEnabled());
        // text() gives back the empty caption that was set, not the label still on the screen, so
        // the two differ while the box is grey.
        QCOMPARE(w.text(ctl::FastMode), std::string());
        w.set_text(ctl::FastMode, "高速モード");
        QVERIFY(w.check_box(ctl::FastMode)->isEnabled());
        QCOMPARE(w.text(ctl::FastMode), std::string("高速モード"));
        w.set_checked(ctl::FastMode, true);
        QVERIFY(w.checked(ctl::FastMode));
        w.set_text(ctl::MessageLine, " 0:自民, 1:公明,10:無所");
        // The leading blank must survive, because the text is taken as it is and not trimmed.
        QCOMPARE(w.text(ctl::MessageLine), std::string(" 0:自民, 1:公明,10:無所"));
        // QLineEdit puts the cursor at the end of a new text and would scroll a long line to its
        // tail. Position 0 keeps the beginning in view.
        QCOMPARE(w.edit(ctl::MessageLine)->cursorPosition(), 0);
        w.list_append(ctl::Menu1, "0:選挙タイプ指定");
        w.list_append(ctl::Menu1, "1:集計:当選者決定");
        // A QComboBox selects the first entry added to it by itself, so -1 shows that appending
        // leaves nothing selected.
        QCOMPARE(w.list_selected(ctl::Menu1), -1);
        w.list_select(ctl::Menu1, 1);
        QCOMPARE(w.list_selected(ctl::Menu1), 1);
        // With two entries, index 7 is out of range: it clears the selection and does not keep the
        // old one.
        w.list_select(ctl::Menu1, 7);
        QCOMPARE(w.list_selected(ctl::Menu1), -1);
        w.list_clear(ctl::Menu1);
        QCOMPARE(w.list(ctl::Menu1)->count(), 0);
        // The caption goes under the status line, without the apostrophes
        // that mark red terms; the title names the program.
        w.set_title("'集計'します");
        QCOMPARE(w.caption_line()->text(), QStringLiteral("集計します"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Quorix"));
        // An id that no control has gives an empty rectangle.
        QCOMPARE(w.control_rect(9999).width(), 0);
    }

    // Painting re-applies every text; a text set to what it already is must
    // not cause another paint, nor may the user's typing and stepping.
    void unchanged_values_do_not_repaint()
    {
        QuorixWindow& w = shown();
        w.set_text(ctl::Param, "-1");
        w.set_title("タイトル");
        w.set_checked(ctl::FastMode, true);
        w.set_read_only(ctl::Param, true);
        w.set_spinner_range(ctl::Spinner, 1, 5);
        w.set_spinner_pos(ctl::Spinner, 1);
        // The first round of values does cause paints. They must be over before the count is
        // taken, or they would be blamed on the loop below.
        QVERIFY(settle(w));
        const int painted = w.paint_count();
        PaintCounter controls(w);
        for (int round = 0; round < 3; ++round) {
            w.set_text(ctl::Param, "-1");
            // Feeding a control its own text back is the plainest case of an unchanged value.
            w.set_text(ctl::Command, w.text(ctl::Command));
            w.set_title("タイトル");
            w.set_checked(ctl::FastMode, true);
            w.set_read_only(ctl::Param, true);
            w.set_spinner_pos(ctl::Spinner, 1);
        }
        QVERIFY(settle(w));
        QCOMPARE(w.paint_count(), painted);
        QCOMPARE(controls.count, 0);
        // Stepping and typing do repaint the controls concerned, so from here on only the window's
        // own count is compared.
        w.spinner(ctl::Spinner)->step_up();
        QTest::keyClicks(w.edit(ctl::Candidates), QStringLiteral("12"));
        QVERIFY(settle(w));
        QCOMPARE(w.paint_count(), painted);
        // Drawing outside a paint asks for one paint, which then settles.
        w.fill_rect(quorix::Rect{0, 0, 10, 10}, Rgb{255, 255, 255});
        w.draw_text(0, 0, "x");
        QVERIFY(settle(w));
        // The two drawing calls must lead to a further paint, and settle() returning true shows
        // that this paint does not ask for yet another.
        QVERIFY(w.paint_count() > painted);
    }

    void text_width()
    {
        QuorixWindow w;
        w.select_font("ＭＳ ゴシック", 20, 400);
        const int one = w.text_width("集計");
        // The widths in pixels depend on the installed fonts, so only their order is checked, and
        // 0 for an empty text.
        QVERIFY(one > 0);
        QVERIFY(w.text_width("集計集計") > one);
        QCOMPARE(w.text_width(""), 0);
    }

    void enter_and_escape()
    {
        QuorixWindow& w = shown();
        // Enter in any field or list, and on the check box, never ends the
        // program (the default button "処理終了" is not pressed by it).
        QList<QWidget*> targets;
        // The range of ids also takes in other controls. Only edits and lists are kept, because
        // Enter on a focused button may rightly press it.
        for (int id = ctl::Menu1; id <= ctl::YrLabel; ++id) {
            if (w.edit(id) || w.list(id))
                targets << w.control(id);
        }
        // These two are neither edits nor lists, so the loop above has passed them over.
        targets << w.check_box(ctl::FastMode) << w.spinner(ctl::Spinner);
        for (QWidget* target : targets) {
            QTest::keyClick(target, Qt::Key_Return);
            // Key_Return is the main key and Key_Enter the one on the number pad; Qt reports them
            // as different keys.
            QTest::keyClick(target, Qt::Key_Enter);
            QVERIFY2(w.isVisible(), qPrintable(target->objectName()));
        }

        // "処理終了" itself still ends it, by a click or Enter while focused.
        QuorixWindow& second = shown();
        // The first window is gone by now, so neither w nor the pointers in targets may be used
        // below this point.
        second.button(ctl::EndButton)->setFocus();
        QTest::keyClick(second.button(ctl::EndButton), Qt::Key_Return);
        QVERIFY(!second.isVisible());
        // The result tells the two ways out apart: the end button accepts the dialog, Escape
        // rejects it.
        QCOMPARE(second.result(), int(QDialog::Accepted));

        QuorixWindow& third = shown();
        QTest::keyClick(third.edit(ctl::Param), Qt::Key_Escape);
        QVERIFY(!third.isVisible());
        QCOMPARE(third.result(), int(QDialog::Rejected));

        QuorixWindow& fourth = shown();
        QTest::mouseClick(fourth.button(ctl::EndButton), Qt::LeftButton);
        QVERIFY(!fourth.isVisible());
        QCOMPARE(fourth.result(), int(QDialog::Accepted));
    }

    void scripted_boxes()
    {
        QuorixWindow w;
        // The answers form a queue: the first question takes false and the second true.
        Prompts::setNextAnswer(false);
        Prompts::setNextAnswer(true);
        QVERIFY(!w.ask_yes_no("SDC(2014小選挙区)更新情報を保存します\n宜しいですか(y/n)"));
        QVERIFY(w.ask_yes_no("二問目"));
        // The first text is that of the older question, and its line break is recorded too.
        QCOMPARE(Prompts::texts(Prompts::Kind::YesNo).first(),
                 QStringLiteral("SDC(2014小選挙区)更新情報を保存します\n宜しいですか(y/n)"));

        Prompts::setNextFileName(QStringLiteral("/tmp/out/dummy"));
        std::optional<std::string> path = w.choose_save_path(" Any(*.csv) ", " *.csv", "csv");
        QVERIFY(path);
        // The chosen name has no extension, so the default one is added: "dummy" becomes
        // "dummy.csv".
        QCOMPARE(*path, std::string("/tmp/out/dummy.csv"));
        // The filter's name is passed with blanks around it and shown without them.
        QCOMPARE(Prompts::texts(Prompts::Kind::SaveAs).first(), QStringLiteral("Any(*.csv)"));
        Prompts::setNextFileName(QStringLiteral("/tmp/出力/x.csv"));
        // A name that already ends in .csv gets no second extension, and the Japanese folder name
        // comes back intact.
        QCOMPARE(*w.choose_save_path(" Any(*.csv) ", " *.csv", "csv"), std::string("/tmp/出力/x.csv"));
        // An empty name stands for a cancelled dialog, which gives no path.
        Prompts::setNextFileName(QString());
        QVERIFY(!w.choose_save_path(" Any(*.csv) ", " *.csv", "csv"));

        Prompts::setAutoAnswer(true);
        w.message_box("正常に保存しました");
        QVERIFY(w.ask_yes_no("質問"));
        // Automatic answering agrees to questions but has no file name to offer, so saving counts
        // as cancelled.
        QVERIFY(!w.choose_save_path(" Any(*.csv) ", " *.csv", "csv"));
        QCOMPARE(Prompts::texts(Prompts::Kind::Ok), QStringList{QStringLiteral("正常に保存しました")});
    }

    void about_box()
    {
        QuorixWindow& w = shown();
        // Without this the box opened by F1 would wait for a user and block the test.
        Prompts::setAutoAnswer(true);
        QCOMPARE(w.about_action()->text(), QStringLiteral("バージョン情報 Quorix(&A)..."));
        // A shortcut works only if its action belongs to a widget of the window.
        QVERIFY(w.actions().contains(w.about_action()));
        w.activateWindow();
        // Qt delivers shortcuts to the active window only, so the key must wait until activation
        // has taken effect.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F1);
        QCOMPARE(Prompts::texts(Prompts::Kind::About), QStringList{QStringLiteral("バージョン情報 Quorix")});
        QVERIFY(w.isVisible());

        // F1 above was answered by the prompts, so the dialog class itself is built and checked
        // here.
        quorix::qt::CAboutDlg about;
        QCOMPARE(about.windowTitle(), QStringLiteral("バージョン情報 Quorix"));
        QCOMPARE(about.text_label()->text(), QStringLiteral("Quorix, Version 1.0"));
        QCOMPARE(about.ok_button()->text(), QStringLiteral("OK"));
        QVERIFY(about.ok_button()->isDefault());
        // show() returns at once, while exec() would hold the test before the click.
        about.show();
        QTest::mouseClick(about.ok_button(), Qt::LeftButton);
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc file has to be included here,
// after the class.
QUORIX_GUI_TEST_MAIN(TestWindow)
#include "test_window.moc"
