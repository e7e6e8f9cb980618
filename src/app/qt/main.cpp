// quorix: the desktop window.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "app/qt/about_dialog.h"
#include "app/qt/district_map_dialog.h"
#include "app/qt/fonts.h"
#include "app/qt/house_dialog.h"
#include "app/qt/pact_dialog.h"
#include "app/qt/poll_dialog.h"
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
// "--screenshot-scenario FILE", "--screenshot-house FILE",
// "--screenshot-poll FILE") opens the window on the tables of the current
// folder, answers every box, lets the paints settle, saves the picture and
// ends.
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
// of the 2026 single-member election, type 0, after tally 0 (並立制), or of
// the election and system named after the file.
// "district-map" the 選挙区地図 view of the 2017 single-member election,
// type 0, tally 1 under the pact 希望・共産・立憲・社民 (codes 2, 3, 4, 6).
// "report-number" the window with type 0 set and the prefecture detail
// chosen under 集計結果出力, "abc" typed as its number and 出力 pressed: the
// refusal's message box over the window.
// "pacts" the pact editor on the 2017 election, type 0, with 希望・共産・立憲・
// 社民 (codes 2, 3, 4, 6) in one pact; "pacts-window" the window after that
// pact is accepted and tally 1 has run (the pacts shown right of the menu bar).
// "poll" the 予測 view of the 2026 single-member election, type 0, after
// tally 0, with 自民=30,中道=20,国民=12,参政=10 under the transition model,
// after 1000 draws around it.
enum class Scene {
    Window,
    Table,
    Chart,
    Scenario,
    Election,
    ElectionChart,
    House,
    DistrictMap,
    ReportNumber,
    Pacts,
    PactsWindow,
    Poll
};

struct SceneOption
{
    const char* name;
    Scene scene;
};

// The hidden options and the scene each one shows.
constexpr SceneOption kSceneOptions[] = {
    {"--screenshot", Scene::Window},
    {"--screenshot-table", Scene::Table},
    {"--screenshot-chart", Scene::Chart},
    {"--screenshot-scenario", Scene::Scenario},
    {"--screenshot-house", Scene::House},
    {"--screenshot-district-map", Scene::DistrictMap},
    {"--screenshot-election", Scene::Election},
    {"--screenshot-election-chart", Scene::ElectionChart},
    {"--screenshot-report-number", Scene::ReportNumber},
    {"--screenshot-pacts", Scene::Pacts},
    {"--screenshot-pacts-window", Scene::PactsWindow},
    {"--screenshot-poll", Scene::Poll},
};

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

// The 2024 single-member election chosen and type 0 set: the window, or
// the seat chart after all five tallies.
QImage election_picture(quorix::qt::CQuorixApp& app, bool chart)
{
    quorix::qt::QuorixWindow& window = app.window();
    choose_election(window, QStringLiteral("2024年"));
    run_command(window, 0, 0);
    if (!chart)
        return window.screenshot();
    run_command(window, 1, 4);
    return seat_chart_picture(app);
}

// 東京都 第1区 of 2014 shown, its first vote raised by 1,000 and updated.
QImage table_picture(quorix::qt::QuorixWindow& window)
{
    namespace ctl = quorix::ctl;
    choose(window, ctl::Menu1, 3);
    choose(window, ctl::Prefecture, 7);
    press(window, ctl::Display);
    QLineEdit* votes = window.edit(ctl::GridVotes + 1);
    const int32_t typed = quorix::parse_grouped_int(votes->text().toStdString()) + 1000;
    votes->setText(QString::fromStdString(quorix::format_int_grouped(typed)));
    press(window, ctl::Command);
    return window.screenshot();
}

// Extra words after the file of "--screenshot-house": the election's year
// ("1993年": a multi-member one is set up as type 2) and the system shown
// (0..3, as listed in the view).
struct HouseScene
{
    QString year = QStringLiteral("2026年");
    int system = 0;
};

QImage house_picture(quorix::qt::CQuorixApp& app, const HouseScene& scene)
{
    namespace ctl = quorix::ctl;
    quorix::qt::QuorixWindow& window = app.window();
    int type = 0;
    if (const int md = window.list(ctl::MdElection)->findText(scene.year); md >= 0) {
        choose(window, ctl::MdElection, md);
        type = 2;
    } else {
        choose_election(window, scene.year);
    }
    run_command(window, 0, type);
    run_command(window, 1, 0);
    quorix::qt::HouseDialog house(app.dialog().ed, app.dialog().sd_tier, &window);
    house.system_choice()->setCurrentIndex(scene.system);
    house.show();
    let_paint();
    return house.grab().toImage();
}

QImage district_map_picture(quorix::qt::CQuorixApp& app)
{
    quorix::qt::QuorixWindow& window = app.window();
    choose_election(window, QStringLiteral("2017年"));
    run_command(window, 0, 0);
    run_command(window, 1, 1);
    const quorix::ElectionData& ed = app.dialog().ed;
    quorix::RunSettings settings = quorix::qt::DistrictMapDialog::window_settings(ed);
    std::string refused;
    const std::optional<quorix::Pacts> pacts =
        quorix::resolve_pacts(quorix::PactTexts{{"2,3,4,6"}, {}}, quorix::profile_of_type(ed, 0), refused);
    if (pacts)
        settings.pacts = *pacts;
    QString error;
    std::unique_ptr<quorix::qt::DistrictMapDialog> view(
        quorix::qt::DistrictMapDialog::of_run(ed, settings, &window, error));
    if (!view) {
        std::fprintf(stderr, "quorix: the district map was not drawn: %s\n", error.toLocal8Bit().constData());
        return QImage();
    }
    view->show();
    let_paint();
    return view->grab().toImage();
}

QImage scenario_picture(quorix::qt::CQuorixApp& app)
{
    quorix::qt::QuorixWindow& window = app.window();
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
    return scenarios.grab().toImage();
}

QImage poll_picture(quorix::qt::CQuorixApp& app)
{
    quorix::qt::QuorixWindow& window = app.window();
    choose_election(window, QStringLiteral("2026年"));
    run_command(window, 0, 0);
    run_command(window, 1, 0);
    quorix::qt::PollDialog poll(app.dialog().ed, app.dialog().sd_tier, &window);
    poll.show();
    poll.set_model(quorix::SwingModel::Transition);
    std::string error;
    QString refused;
    const auto shares = quorix::parse_poll_shares("自民=30,中道=20,国民=12,参政=10", error);
    if (shares)
        poll.set_poll(quorix::PollInput{*shares, std::nullopt}, refused);
    bool finished = false;
    QObject::connect(&poll, &quorix::qt::PollDialog::simulation_finished,
                     [&finished](bool) { finished = true; });
    poll.start_button()->click();
    QElapsedTimer waited;
    waited.start();
    while (!finished && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    let_paint();
    return poll.grab().toImage();
}

QImage refused_number_picture(quorix::qt::QuorixWindow& window)
{
    namespace ctl = quorix::ctl;
    run_command(window, 0, 0);
    choose(window, ctl::Menu1, 2);
    choose(window, ctl::Menu2, 4);
    window.edit(ctl::Param)->setText(QStringLiteral("abc"));
    settle(window);
    // The box really opens: it is drawn over the window's picture, then closed.
    QImage picture;
    quorix::qt::Prompts::setAutoAnswer(false);
    QTimer::singleShot(500, [&window, &picture] {
        QWidget* box = QApplication::activeModalWidget();
        picture = window.screenshot();
        if (!box)
            return;
        const QImage shown = box->grab().toImage();
        QPainter painter(&picture);
        painter.drawImage((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2,
                          shown);
        painter.end();
        box->close();
    });
    window.button(ctl::Output)->click();
    quorix::qt::Prompts::setAutoAnswer(true);
    return picture;
}

// The 2017 election, type 0, with the pact of 希望・共産・立憲・社民: its
// editor, or the window after tally 1 with the pact in force.
QImage pacts_picture(quorix::qt::CQuorixApp& app, bool editor)
{
    quorix::qt::QuorixWindow& window = app.window();
    choose_election(window, QStringLiteral("2017年"));
    run_command(window, 0, 0);
    quorix::Pacts pacts;
    pacts.pacts.push_back(quorix::Pact{{2, 3, 4, 6}, quorix::kFullTransfer, {}, {}});
    quorix::CQuorixDlg& dialog = app.dialog();
    if (editor) {
        quorix::qt::PactDialog pact_editor(dialog.ed.sd_profile, dialog.ed.TY, pacts, &window);
        pact_editor.show();
        let_paint();
        return pact_editor.grab().toImage();
    }
    dialog.pacts = pacts;
    dialog.pacts_year = dialog.ed.sd_profile.year;
    run_command(window, 1, 1);
    return window.screenshot();
}

QImage scene_picture(quorix::qt::CQuorixApp& app, Scene scene, const HouseScene& house)
{
    quorix::qt::QuorixWindow& window = app.window();
    switch (scene) {
    case Scene::Election:
    case Scene::ElectionChart:
        return election_picture(app, scene == Scene::ElectionChart);
    case Scene::Table:
        return table_picture(window);
    case Scene::Chart:
        run_command(window, 0, 2);
        run_command(window, 1, 5);
        return seat_chart_picture(app);
    case Scene::House:
        return house_picture(app, house);
    case Scene::DistrictMap:
        return district_map_picture(app);
    case Scene::Scenario:
        return scenario_picture(app);
    case Scene::ReportNumber:
        return refused_number_picture(window);
    case Scene::Pacts:
    case Scene::PactsWindow:
        return pacts_picture(app, scene == Scene::Pacts);
    case Scene::Poll:
        return poll_picture(app);
    case Scene::Window:
        break;
    }
    return window.screenshot();
}

int take_screenshot(const char* path, Scene scene, const HouseScene& house)
{
    quorix::qt::Prompts::setAutoAnswer(true);
    quorix::qt::CQuorixApp app;
    app.create();
    quorix::qt::QuorixWindow& window = app.window();
    window.show();
    settle(window);
    const QImage image = scene_picture(app, scene, house);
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

    for (const SceneOption& option : kSceneOptions) {
        if (argc < 3 || std::strcmp(argv[1], option.name) != 0)
            continue;
        HouseScene house;
        if (option.scene == Scene::House && argc >= 4)
            house.year = QString::fromLocal8Bit(argv[3]);
        if (option.scene == Scene::House && argc >= 5)
            house.system = std::atoi(argv[4]);
        return take_screenshot(argv[2], option.scene, house);
    }

    quorix::qt::CQuorixApp app;
    return app.InitInstance();
}
