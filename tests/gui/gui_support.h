// Shared pieces of the widget test programs (header only: every .cpp in this
// folder is a test program of its own).
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <clocale>
#include <memory>
#include <string>

#include "app/qt/fonts.h"
#include "app/qt/line_breaks.h"
#include "app/qt/prompts.h"
#include "app/qt/quorix_app.h"
#include "app/qt/quorix_window.h"
#include "app/qt/translations.h"
#include "support/test_support.h"

namespace quorix::gui_test {

// The text a label shows, without the word joiners that keep its words whole.
inline QString shown(const QLabel* label)
{
    return qt::without_joiners(label->text());
}

// Processes events until the window has painted and stopped painting.
// Returns false when paints never stop coming (a repaint loop).
inline bool settle(qt::QuorixWindow& window, int rounds = 200)
{
    int last = -1;
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QTest::qWait(5);
        const int now = window.paint_count();
        if (now > 0 && now == last)
            return true;
        last = now;
    }
    return false;
}

// Chooses entry `index` of the window's list `id`, as the user does; false
// when the window does not settle.
inline bool choose(qt::QuorixWindow& window, int id, int index)
{
    window.list(id)->setCurrentIndex(index);
    return settle(window);
}

// Clicks the window's button `id`; false when the window does not settle.
inline bool press(qt::QuorixWindow& window, int id)
{
    QTest::mouseClick(window.button(id), Qt::LeftButton);
    return settle(window);
}

// What a widget's context menu holds while it is open: its items and which
// of them are separators (both are gone once the menu closes).
struct ContextMenu
{
    QList<QAction*> actions;
    QList<bool> separators;
};

// Opens the widget's context menu as a right click does, notes what it holds
// and closes it.
inline ContextMenu open_context_menu(QWidget& widget)
{
    ContextMenu held;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            held.actions = menu->actions();
            for (QAction* item : held.actions)
                held.separators << item->isSeparator();
            menu->close();
        }
    });
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(20, 20), widget.mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(&widget, &context);
    return held;
}

// Presses Ctrl+`key` in `target` and, once the modal dialog of type Dialog
// it opens is up, hands it to `with` and rejects it; false when none opened.
// Any other modal window that holds the key press is closed, so that the
// test fails instead of waiting for ever.
template <typename Dialog, typename With> bool with_dialog_opened_by(QWidget* target, Qt::Key key, With with)
{
    bool opened = false;
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            opened = true;
            with(*dialog);
            dialog->reject();
        }
        if (opened) {
            poll.stop();
        } else if (++tries > 500) {
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            poll.stop();
        }
    });
    poll.start(10);
    QTest::keyClick(target, key, Qt::ControlModifier);
    poll.stop();
    return opened;
}

// Where each of `widgets` comes in the order Tab visits the children of
// `root` (its focus chain, the order the widgets were made in): their
// indices in `widgets`, in the chain's order. Widgets in their tab order
// give 0, 1, 2, ...
inline QList<int> tab_positions(QWidget* root, const QList<QWidget*>& widgets)
{
    QList<int> positions;
    for (QWidget* widget = root->nextInFocusChain(); widget && widget != root;
         widget = widget->nextInFocusChain()) {
        if (const qsizetype index = widgets.indexOf(widget); index >= 0)
            positions << static_cast<int>(index);
    }
    return positions;
}

// 0, 1, ..., count - 1: the positions of widgets in their tab order.
inline QList<int> in_order(qsizetype count)
{
    QList<int> positions;
    for (int i = 0; i < count; ++i)
        positions << i;
    return positions;
}

// The program opened on a copy of the shipped tables, its window shown and
// settled. open() is false when the tables did not load or the window did not
// settle.
struct ShippedWindow
{
    test::TempDir tables;
    std::unique_ptr<qt::CQuorixApp> app;

    bool open()
    {
        test::copy_shipped_tables(tables.path());
        app = std::make_unique<qt::CQuorixApp>();
        if (app->create(tables.path()) != 0)
            return false;
        window().show();
        return QTest::qWaitForWindowExposed(&window()) && settle(window());
    }
    qt::QuorixWindow& window() { return app->window(); }
};

} // namespace quorix::gui_test

// Fails the test function with the message of test::missing_file or
// test::missing_shipped_tables when it is not empty: committed data and built
// programs are never a reason to skip. In initTestCase it fails the program.
#define QUORIX_FAIL_IF_MISSING(missing_message)                                                              \
    do {                                                                                                     \
        const std::string quorix_missing_ = (missing_message);                                               \
        QVERIFY2(quorix_missing_.empty(), quorix_missing_.c_str());                                          \
    } while (false)

// The test program's main: the application set up as quorix sets it up.
#define QUORIX_GUI_TEST_MAIN(TestClass)                                                                      \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        QApplication app(argc, argv);                                                                        \
        std::setlocale(LC_NUMERIC, "C");                                                                     \
        quorix::qt::install_japanese_translations(app);                                                      \
        quorix::qt::install_application_font();                                                              \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
