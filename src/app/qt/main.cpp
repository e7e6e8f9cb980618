// quorix: the desktop window.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <clocale>
#include <cstdio>
#include <cstring>

#include "app/qt/about_dialog.h"
#include "app/qt/fonts.h"
#include "app/qt/house_dialog.h"
#include "app/qt/prompts.h"
#include "app/qt/quorix_app.h"
#include "app/qt/quorix_window.h"
#include "app/qt/scenario_dialog.h"
#include "app/qt/translations.h"
#include "app/quorix_dlg.h"
#include "charts/seat_chart_dialog.h"
#include "data/text_format.h"
#include "ui/controls.h"

namespace {

// Hidden options for the documentation: "--screenshot FILE" (and
// "--screenshot-table FILE", "--screenshot-chart FILE",
// "--screenshot-scenario FILE", "--screenshot-house FILE") opens the window on the
// tables of the current folder, answers every box, lets the paints settle,
// saves the picture and ends.
void settle(quorix::qt::QuorixWindow& window)
{
    QElapsedTimer waited;
    waited.start();
    int settled = -1;
    while (waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (window.paint_count() > 0 && window.paint_count() == settled)
            break;
        settled = window.paint_count();
    }
}

// What the window shows before the picture is taken: "window" right after
// start-up; "table" the 2014 votes of 東京都 第1区 after an update that is not
// saved yet (status line visible); "chart" the seat chart window of the 1993
// election after method 5; "scenario" the scenario dialog of the 2014 type 1
// election after method 5, at a swing of +5 points, after 500 draws around it;
// "election" the window with the 2024 single-member election chosen and
// type 0 set (its menu entry and party legend); "election-chart" the seat
// chart of that election after all five tallies; "house" the 衆議院全体 view
// of the 2026 single-member election, type 0, after tally 0 (並立制).
enum class Scene { Window, Table, Chart, Scenario, Election, ElectionChart, House };

void choose(quorix::qt::QuorixWindow& window, int id, int index)
{
    window.list(id)->setCurrentIndex(index);
    settle(window);
}

void press(quorix::qt::QuorixWindow& window, int id)
{
    window.button(id)->click();
    settle(window);
}

// Chooses the election of `year` ("2024年") in the single-member list.
void choose_election(quorix::qt::QuorixWindow& window, const QString& year)
{
    choose(window, quorix::ctl::SdElection, window.list(quorix::ctl::SdElection)->findText(year));
}

// Lets a window just shown lay itself out and paint.
void let_paint()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Chooses the two menus' entries and runs the command, as the user does.
void run_command(quorix::qt::QuorixWindow& window, int menu1, int menu2)
{
    choose(window, quorix::ctl::Menu1, menu1);
    choose(window, quorix::ctl::Menu2, menu2);
    press(window, quorix::ctl::Command);
}

// The seat chart window of the dialog's last run, drawn.
QImage seat_chart_picture(quorix::qt::CQuorixApp& app)
{
    quorix::charts::SeatChartDialog chart(quorix::charts::SeatChartDialog::last_run(app.dialog().ed),
                                          &app.window());
    chart.show();
    let_paint();
    return chart.grab().toImage();
}

int take_screenshot(const char* path, Scene scene)
{
    namespace ctl = quorix::ctl;
    quorix::qt::Prompts::setAutoAnswer(true);
    quorix::qt::CQuorixApp app;
    app.create();
    quorix::qt::QuorixWindow& window = app.window();
    window.show();
    settle(window);
    QImage image;
    if (scene == Scene::Election || scene == Scene::ElectionChart) {
        choose_election(window, QStringLiteral("2024年"));
        run_command(window, 0, 0);
        if (scene == Scene::Election) {
            image = window.screenshot();
        } else {
            run_command(window, 1, 4);
            image = seat_chart_picture(app);
        }
    } else if (scene == Scene::Table) {
        choose(window, ctl::Menu1, 3);
        choose(window, ctl::Prefecture, 7);
        press(window, ctl::Display);
        QLineEdit* votes = window.edit(ctl::GridVotes + 1);
        const int32_t typed = quorix::parse_grouped_int(votes->text().toStdString()) + 1000;
        votes->setText(QString::fromStdString(quorix::format_int_grouped(typed)));
        press(window, ctl::Command);
        image = window.screenshot();
    } else if (scene == Scene::Chart) {
        run_command(window, 0, 2);
        run_command(window, 1, 5);
        image = seat_chart_picture(app);
    } else if (scene == Scene::House) {
        choose_election(window, QStringLiteral("2026年"));
        run_command(window, 0, 0);
        run_command(window, 1, 0);
        quorix::qt::HouseDialog house(app.dialog().ed, app.dialog().sd_tier, &window);
        house.show();
        let_paint();
        image = house.grab().toImage();
    } else if (scene == Scene::Scenario) {
        run_command(window, 0, 1);
        run_command(window, 1, 5);
        quorix::qt::ScenarioDialog scenarios(app.dialog().ed, &window);
        scenarios.set_tier(app.dialog().sd_tier);
        scenarios.show();
        scenarios.set_swing(500);
        scenarios.draws_field()->setText(QStringLiteral("500"));
        bool finished = false;
        QObject::connect(&scenarios, &quorix::qt::ScenarioDialog::simulation_finished,
                         [&finished](bool) { finished = true; });
        scenarios.start_button()->click();
        QElapsedTimer waited;
        waited.start();
        while (!finished && waited.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        let_paint();
        image = scenarios.grab().toImage();
    } else {
        image = window.screenshot();
    }
    const bool saved = image.save(QString::fromLocal8Bit(path));
    window.attach(nullptr); // ends without the unsaved-edits question
    window.close();
    if (!saved) {
        std::fprintf(stderr, "quorix: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Qt takes the locale from the environment; the program's number texts
    // (printf, strtod) must use the C conventions whatever it is.
    std::setlocale(LC_NUMERIC, "C");
    // The application's registered name; no setting is ever read or written under it.
    QCoreApplication::setOrganizationName(
        QString::fromUtf8("アプリケーション ウィザードで生成されたローカル アプリケーション"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorix"));
    // The program speaks Japanese; so do Qt's own dialogs and buttons.
    quorix::qt::install_japanese_translations(application);
    quorix::qt::install_application_font();
    QApplication::setWindowIcon(quorix::qt::application_icon());

    if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0)
        return take_screenshot(argv[2], Scene::Window);
    if (argc == 3 && std::strcmp(argv[1], "--screenshot-table") == 0)
        return take_screenshot(argv[2], Scene::Table);
    if (argc == 3 && std::strcmp(argv[1], "--screenshot-chart") == 0)
        return take_screenshot(argv[2], Scene::Chart);
    if (argc == 3 && std::strcmp(argv[1], "--screenshot-scenario") == 0)
        return take_screenshot(argv[2], Scene::Scenario);
    if (argc == 3 && std::strcmp(argv[1], "--screenshot-house") == 0)
        return take_screenshot(argv[2], Scene::House);
    if (argc == 3 && std::strcmp(argv[1], "--screenshot-election") == 0)
        return take_screenshot(argv[2], Scene::Election);
    if (argc == 3 && std::strcmp(argv[1], "--screenshot-election-chart") == 0)
        return take_screenshot(argv[2], Scene::ElectionChart);

    quorix::qt::CQuorixApp app;
    return app.InitInstance();
}
