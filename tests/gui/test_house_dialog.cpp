// The window's "衆議院全体" view: the whole House of the election worked in
// the window, under the four systems, and its parliament chart.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "app/qt/house_dialog.h"
#include "app/qt/line_breaks.h"
#include "app/qt/scenario_dialog.h"
#include "app/quorix_dlg.h"
#include "charts/party_colors.h"
#include "charts/seat_chart.h"
#include "data/log_sink.h"
#include "data/shipped_elections.h"
#include "gui_support.h"
#include "ui/controls.h"

using namespace quorix;
using quorix::qt::HouseDialog;
using quorix::qt::Prompts;

namespace {

// The row of a party in the view's table, -1 when it is not there.
int row_of(const QTableWidget* table, const QString& party)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0) && table->item(row, 0)->text() == party)
            return row;
    }
    return -1;
}

QStringList row_texts(const QTableWidget* table, int row)
{
    QStringList texts;
    for (int column = 1; column < table->columnCount(); ++column)
        texts << table->item(row, column)->text();
    return texts;
}

} // namespace

class TestHouseDialog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Prompts::reset();
        Prompts::setAutoAnswer(true);
    }
    void cleanup() { Prompts::reset(); }

    void context_menu_and_ctrl_h_open_the_view()
    {
        gui_test::ShippedWindow program;
        QVERIFY(program.open());
        qt::QuorixWindow& w = program.window();
        QAction* action = w.house_action();
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("衆議院全体(&H)..."));
        QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
        QVERIFY(gui_test::open_context_menu(w).actions.contains(action));

        // Nothing tallied yet: a message instead of the view.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(Prompts::texts(Prompts::Kind::Ok), QStringList{HouseDialog::kNoResults});
        QVERIFY(!QApplication::activeModalWidget());
    }

    void house_of_2024_after_tally_0()
    {
        gui_test::ShippedWindow program;
        QVERIFY(program.open());
        tally(program, QStringLiteral("2024年"));
        QVERIFY(program.app->dialog().sd_tier);

        HouseDialog view(program.app->dialog().ed, program.app->dialog().sd_tier);
        QCOMPARE(view.system_choice()->count(), 4);
        QCOMPARE(view.system_choice()->currentText(), QStringLiteral("並立制"));
        QCOMPARE(view.slot_choice()->count(), 1);
        const int ldp = row_of(view.table(), QStringLiteral("自民"));
        QVERIFY(ldp >= 0);
        QCOMPARE(row_texts(view.table(), ldp), (QStringList{"132", "59", "191"}));
        QCOMPARE(view.houses().at(0).size, 465);
        QCOMPARE(view.houses().at(0).ruling_total, 215);
        QVERIFY(gui_test::shown(view.ruling_label())
                    .startsWith(QStringLiteral("与党 215 / 465議席　過半数 233に届かない")));
        QVERIFY(view.measures_label()->text().startsWith(QStringLiteral("LSq（得票と議席のずれ）")));
        QVERIFY(view.measures_label()->text().contains(QStringLiteral("ENP（有効政党数）")));
        QVERIFY(!view.systems_table()->horizontalHeaderItem(4)->toolTip().isEmpty());
        // The chart records the run it shows.
        QCOMPARE(
            view.hemicycle()->data().subtitle,
            QStringLiteral(
                "TY=0 2024年小選挙区直接　0:単純集計　Yr=2.5　スイング 0ポイント（実際の得票）　並立制"));
        QVERIFY(gui_test::shown(view.tier_label()).contains(QStringLiteral("ブロックごと")));
        QCOMPARE(view.hemicycle()->data().majority, 233);
        int drawn = 0;
        for (const charts::HemicycleParty& party : view.hemicycle()->data().parties)
            drawn += party.seats;
        QCOMPARE(drawn, 465);
        QCOMPARE(view.systems_table()->rowCount(), 4);
        QCOMPARE(view.systems_table()->item(0, 1)->text(), QStringLiteral("215"));

        // 2024's dual candidates are known: its lists lose the names the
        // districts elect, so nothing is said of their lengths.
        QVERIFY(!gui_test::shown(view.tier_label()).contains(QStringLiteral("名簿の長さ")));

        // 併用制: one seats column, and a House grown by the overhang.
        view.system_choice()->setCurrentIndex(1);
        QVERIFY(view.hemicycle()->data().subtitle.endsWith(QStringLiteral("　併用制")));
        QCOMPARE(view.table()->columnCount(), 2);
        QCOMPARE(view.outcomes().at(1).house_size, 482);
        QCOMPARE(view.table()->item(view.table()->rowCount() - 1, 1)->text(), QStringLiteral("482"));
        QVERIFY(gui_test::shown(view.ruling_label()).contains(QStringLiteral(" / 482議席")));
        QCOMPARE(view.systems_table()->item(1, 2)->text(), QStringLiteral("482"));

        // The chart goes to both kinds of file.
        test::TempDir out;
        for (const char* name : {"house.png", "house.svg"}) {
            QString error;
            const QString path = QString::fromStdString(out.file(name));
            QVERIFY2(view.save_to(path, error), qPrintable(error));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            if (path.endsWith(QLatin1String(".png")))
                QVERIFY(bytes.startsWith("\x89PNG"));
            else
                QVERIFY(bytes.contains("<svg"));
        }
    }

    // A party has its colour in every election, whatever its code there
    // (自民 is code 2 in 2012), and no two parties of a chart share one.
    void parties_keep_their_colours_and_are_told_apart()
    {
        for (const QString& election : {QStringLiteral("2012年"), QStringLiteral("2014年")}) {
            gui_test::ShippedWindow program;
            QVERIFY(program.open());
            tally(program, election);
            HouseDialog view(program.app->dialog().ed, program.app->dialog().sd_tier);
            for (int system = 0; system < view.system_choice()->count(); ++system) {
                view.system_choice()->setCurrentIndex(system);
                const std::vector<charts::HemicycleParty>& parties = view.hemicycle()->data().parties;
                std::set<QRgb> colours;
                for (const charts::HemicycleParty& party : parties) {
                    colours.insert(party.color.rgb());
                    for (const char* known : {"自民", "公明"}) {
                        if (party.name == QString::fromUtf8(known))
                            QCOMPARE(party.color, *charts::known_party_color(known));
                    }
                }
                QVERIFY2(colours.size() == parties.size(),
                         qPrintable(election + view.system_choice()->currentText()));
            }
        }
    }

    // The note under the table describes the system chosen; under today's
    // system it says how the proportional tier was found.
    void note_follows_the_chosen_system()
    {
        struct Case
        {
            QString election;
            int system;
            const char* note;
        };
        const Case cases[] = {
            {QStringLiteral("2014年"), 0, "名簿の長さは公式の結果のまま"},
            {QStringLiteral("2017年"), 0, "名簿の長さは公式の結果のまま"},
            {QStringLiteral("2005年"), 0, "名簿の長さは公式の結果のまま"},
            {QStringLiteral("2009年"), 0, "名簿の長さは公式の結果のまま"},
            {QStringLiteral("2014年"), 1, "併用制："},
            {QStringLiteral("2014年"), 2, "全国比例："},
            {QStringLiteral("2014年"), 3, "ブロック比例："},
            {QStringLiteral("1996年"), 0, "公式の比例議席"},
            {QStringLiteral("1996年"), 2, "全国比例："},
        };
        for (const Case& c : cases) {
            gui_test::ShippedWindow program;
            QVERIFY(program.open());
            tally(program, c.election);
            // The working folder holds 2014's four tables alone: its lists
            // are read from the shipped tables, as the program reads them.
            std::shared_ptr<const PrTier> tier = program.app->dialog().sd_tier;
            if (!tier) {
                auto loaded = std::make_shared<PrTier>();
                NullLog log;
                QCOMPARE(
                    load_pr_tier(ElectionFolder{test::shipped_tables_dir(), profile_2014()}, *loaded, log),
                    PrTierStatus::Loaded);
                tier = loaded;
            }
            HouseDialog view(program.app->dialog().ed, tier);
            view.system_choice()->setCurrentIndex(c.system);
            const QString note = gui_test::shown(view.tier_label());
            QVERIFY2(note.contains(QString::fromUtf8(c.note)),
                     qPrintable(c.election + QStringLiteral(": ") + note));
            if (c.system != 0)
                QVERIFY2(!note.contains(QStringLiteral("ブロックごとに各党の名簿")), qPrintable(note));
        }
    }

    // Tab goes from the two choices to the table, the chart and the
    // systems' table, as the view places them.
    void tab_goes_from_the_choices_to_the_tables()
    {
        gui_test::ShippedWindow program;
        QVERIFY(program.open());
        tally(program, QStringLiteral("2024年"));
        HouseDialog view(program.app->dialog().ed, program.app->dialog().sd_tier);
        const QList<QWidget*> widgets = {view.slot_choice(), view.system_choice(), view.table(),
                                         view.hemicycle(), view.systems_table()};
        QCOMPARE(gui_test::tab_positions(&view, widgets), gui_test::in_order(widgets.size()));
    }

    void bloc_list_of_1996_shows_why_it_is_not_there()
    {
        gui_test::ShippedWindow program;
        QVERIFY(program.open());
        tally(program, QStringLiteral("1996年"));
        HouseDialog view(program.app->dialog().ed, program.app->dialog().sd_tier);
        QVERIFY(gui_test::shown(view.tier_label()).contains(QStringLiteral("公式の比例議席")));
        view.system_choice()->setCurrentIndex(3);
        const SystemOutcome& bloc = view.outcomes().at(3);
        QVERIFY(!bloc.available);
        QVERIFY(!bloc.unavailable_reason.empty());
        // Why, in the place of the table and the chart, which are hidden;
        // nothing can be saved.
        const QString reason = QString::fromStdString(bloc.unavailable_reason);
        QVERIFY(gui_test::shown(view.unavailable_label())
                    .startsWith(QStringLiteral("ブロック比例は示せません：") + reason));
        QVERIFY(view.unavailable_label()->isVisibleTo(&view));
        QVERIFY(!view.table()->isVisibleTo(&view));
        QVERIFY(!view.hemicycle()->isVisibleTo(&view));
        QVERIFY(gui_test::shown(view.ruling_label()).isEmpty());
        QVERIFY(!view.save_png_button()->isEnabled());
        QVERIFY(!view.save_svg_button()->isEnabled());
        test::TempDir out;
        QString error;
        QVERIFY(!view.save_to(QString::fromStdString(out.file("house.png")), error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!test::file_exists(out.file("house.png")));
        QVERIFY(view.systems_table()->item(3, 1)->text().contains(reason));

        // A system that can be computed shows its table and chart again.
        view.system_choice()->setCurrentIndex(2);
        QVERIFY(view.table()->isVisibleTo(&view));
        QVERIFY(view.hemicycle()->isVisibleTo(&view));
        QVERIFY(!view.unavailable_label()->isVisibleTo(&view));
        QVERIFY(view.save_png_button()->isEnabled());
        QVERIFY(view.save_to(QString::fromStdString(out.file("house.png")), error));
    }

    // A proportional tier that does not read is told at start-up; the House
    // is then the district tier, and the view says so.
    void unreadable_tier_is_told_and_the_house_is_the_district_tier()
    {
        test::TempDir tables;
        test::copy_shipped_tables(tables.path());
        test::write_bytes(tables.file("pr_lists.csv"), "not a list file\n");
        qt::CQuorixApp app;
        QCOMPARE(app.create(tables.path()), 0);
        QVERIFY(!app.dialog().sd_tier);
        const QStringList told = Prompts::texts(Prompts::Kind::Ok);
        QVERIFY(std::any_of(told.begin(), told.end(), [](const QString& text) {
            return text.startsWith(QStringLiteral("2014年の比例代表の表を読めませんでした"));
        }));
        app.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&app.window()) && gui_test::settle(app.window()));
        qt::QuorixWindow& w = app.window();
        w.list(ctl::Menu1)->setCurrentIndex(0);
        w.list(ctl::Menu2)->setCurrentIndex(0);
        QVERIFY(gui_test::settle(w));
        QTest::mouseClick(w.button(ctl::Command), Qt::LeftButton);
        w.list(ctl::Menu1)->setCurrentIndex(1);
        w.list(ctl::Menu2)->setCurrentIndex(0);
        QVERIFY(gui_test::settle(w));
        QTest::mouseClick(w.button(ctl::Command), Qt::LeftButton);
        QVERIFY(gui_test::settle(w));
        HouseDialog view(app.dialog().ed, app.dialog().sd_tier);
        QCOMPARE(view.houses().at(0).size, 295); // 2014's districts alone
        QCOMPARE(view.houses().at(0).pr_seats, 0);
        QVERIFY(gui_test::shown(view.tier_label()).contains(QStringLiteral("小選挙区の議席だけ")));
        app.window().attach(nullptr);
        app.window().close();
    }

    void scenario_slider_shows_the_house()
    {
        gui_test::ShippedWindow program;
        QVERIFY(program.open());
        tally(program, QStringLiteral("2024年"));
        qt::ScenarioDialog scenarios(program.app->dialog().ed);
        scenarios.set_tier(program.app->dialog().sd_tier);
        QCOMPARE(scenarios.houses().size(), size_t{1});
        QCOMPARE(scenarios.houses()[0].size, 465);
        QCOMPARE(scenarios.houses()[0].ruling_total, 215);
        QVERIFY(gui_test::shown(scenarios.house_label()).contains(QStringLiteral("215/465 過半数なし")));
        // Ten points from the opposition to the ruling bloc: more ruling seats.
        scenarios.set_swing(-1000);
        QVERIFY(scenarios.houses()[0].ruling_total > 215);
        QCOMPARE(scenarios.houses()[0].size, 465);
        QVERIFY(gui_test::shown(scenarios.house_label())
                    .contains(QStringLiteral("%1/465").arg(scenarios.houses()[0].ruling_total)));
    }

    // A wrapped line breaks after "、", "：" and the blank between items,
    // never inside a word: laid out narrower than the text (but wider than
    // its longest item), every line starts where the text allows a break.
    void lines_break_only_between_items()
    {
        const QString text = QStringLiteral("与党 215 / 465議席　過半数 233に届かない　3分の2 310に届かない、"
                                            "比例代表：ブロックごとに配分");
        QCOMPARE(qt::without_joiners(qt::joined_words(text)), text);
        QLabel label;
        label.setWordWrap(true);
        label.setFont(charts::chart_font(14));
        qt::set_wrapped_text(&label, text);
        const QStringList allowed = {QStringLiteral("与党"), QStringLiteral("過半数"),
                                     QStringLiteral("3分の2"), QStringLiteral("比例代表"),
                                     QStringLiteral("ブロック")};
        for (const int width : {200, 260, 330}) {
            QTextLayout layout(label.text(), label.font());
            layout.beginLayout();
            QStringList starts;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                starts << qt::without_joiners(label.text().mid(line.textStart(), line.textLength()));
            }
            layout.endLayout();
            QVERIFY(starts.size() > 1);
            for (const QString& start : starts) {
                const bool at_item = std::any_of(allowed.begin(), allowed.end(),
                                                 [&](const QString& word) { return start.startsWith(word); });
                QVERIFY2(at_item,
                         qPrintable(QStringLiteral("%1: a line starts with %2").arg(width).arg(start)));
            }
        }
    }

    // Every seat has a place; the centre line halves them, so the seat
    // that makes a majority of 465 (the 233rd from the left) is on it.
    void hemicycle_places_every_seat_from_the_left()
    {
        for (const int seats : {1, 2, 10, 465, 482}) {
            const std::vector<QPointF> points = charts::hemicycle_seats(seats);
            QCOMPARE(static_cast<int>(points.size()), seats);
            for (size_t i = 1; i < points.size(); ++i)
                QVERIFY(std::atan2(points[i].y(), points[i].x()) <=
                        std::atan2(points[i - 1].y(), points[i - 1].x()) + 1e-9);
        }
        const std::vector<QPointF> house = charts::hemicycle_seats(465);
        QVERIFY(std::abs(house[232].x()) < 1e-9);
        const auto left = std::count_if(house.begin(), house.end(), [](QPointF p) { return p.x() < -1e-9; });
        const auto right = std::count_if(house.begin(), house.end(), [](QPointF p) { return p.x() > 1e-9; });
        QCOMPARE(left, right);
    }

private:
    // Chooses the single-member election, sets up type 0 and runs tally 0.
    void tally(gui_test::ShippedWindow& program, const QString& election)
    {
        qt::QuorixWindow& w = program.window();
        const int index = w.list(ctl::SdElection)->findText(election);
        QVERIFY(index >= 0);
        QVERIFY(gui_test::choose(w, ctl::SdElection, index));
        QVERIFY(gui_test::choose(w, ctl::Menu1, 0));
        QVERIFY(gui_test::choose(w, ctl::Menu2, 0));
        QVERIFY(gui_test::press(w, ctl::Command));
        QVERIFY(gui_test::choose(w, ctl::Menu1, 1));
        QVERIFY(gui_test::choose(w, ctl::Menu2, 0));
        QVERIFY(gui_test::press(w, ctl::Command));
    }
};

QUORIX_GUI_TEST_MAIN(TestHouseDialog)
#include "test_house_dialog.moc"
