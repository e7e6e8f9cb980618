// Seat charts and sweep charts on the shipped tables: what the charts hold,
// the SVG and PNG files drawn from them, the batch runner's --chart without a
// display, and the chart dialog opened from the window.
#include <QAbstractButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <array>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "app/qt/quorix_app.h"
#include "app/quorix_dlg.h"
#include "app/sweep.h"
#include "charts/chart_files.h"
#include "charts/party_colors.h"
#include "charts/seat_chart.h"
#include "charts/seat_chart_dialog.h"
#include "data/log_sink.h"
#include "data/shipped_elections.h"
#include "drivers/dialog_script.h"
#include "gui_support.h"
#include "support/test_support.h"
#include "ui/controls.h"

using namespace quorix;
using namespace quorix::charts;

namespace {

QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.c_str());
}

// The texts of an SVG file in document order, or an error.
struct SvgTexts
{
    // Stays empty on success, so callers test it before they trust the texts.
    QString error;
    // Name of the first element met, which is the document's outermost one.
    QString root;
    QStringList texts;
    // Joins without a separator, so a caption that was wrapped into several text elements can
    // still be found as one string.
    QString joined() const { return texts.join(QString()); }
};

// Streams through the file once, noting the first element's name and the content of each text
// element. A file that cannot be opened returns at once. A malformed one still returns the texts
// read up to the fault, with error set.
SvgTexts read_svg(const QString& path)
{
    SvgTexts result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("cannot open ") + path;
        return result;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        // Only opening tags matter here; character data is taken by readElementText below, which
        // also consumes the matching end tag.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (result.root.isEmpty())
            result.root = xml.name().toString();
        if (xml.name() == QLatin1String("text"))
            result.texts << xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    // atEnd() is also true after a parse error, so the loop ends the same way for a broken file as
    // for a complete one. Only this check tells them apart.
    if (xml.hasError())
        result.error = xml.errorString();
    return result;
}

// Returns null unless the chart holds exactly one series and that one is a bar series, so callers
// must verify the result before using it. The chart keeps ownership.
QBarSeries* bar_series(QChart* chart)
{
    const QList<QAbstractSeries*> all = chart->series();
    return all.size() == 1 ? qobject_cast<QBarSeries*>(all.front()) : nullptr;
}

} // namespace

// QtTest runs the private slots in the order they are declared, with initTestCase before all of
// them. It fills the two result members once, and the tests then only read them. A failure there
// keeps the tests from running, so they need not check that the members are filled.
class TestSeatChart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void party_colours_follow_the_party_and_are_told_apart();
    void party_colours_of_one_chart_differ();
    void texts_use_a_japanese_font();
    void seat_chart_has_a_bar_set_per_party_with_seats();
    void svg_file_is_well_formed_and_names_every_party_with_seats();
    void png_file_shows_every_party_colour();
    void sweep_chart_has_a_line_per_party_with_seats();
    void charts_name_the_parties_of_their_election();
    void batch_runner_draws_without_a_display();
    void dialog_shows_the_last_run();
    void window_opens_the_chart_from_its_menu_and_ctrl_g();
    // QtTest pairs this with the test of the same name through the _data suffix and calls it first
    // to build the rows.
    void captions_and_counts_are_readable_data();
    void captions_and_counts_are_readable();
    void ctrl_g_before_a_tally_shows_a_message();
    void save_dialog_opens_in_the_report_folder();

private:
    SeatSummary seats2014_; // type 1, method 5, Yr 2.5, Cv 1, Fdn 50
    SweepTable sweep1993_;  // type 2, method 5, Fdn 0..100 by 25
    // Shared by all tests that write files, so each one uses file names of its own.
    test::TempDir dir_;
};

// Produces the two results by different routes: the 2014 seats by driving the dialog through a
// script, the 1993 table by calling the sweep directly on separately loaded tables.
void TestSeatChart::initTestCase()
{
    QUORIX_FAIL_IF_MISSING(test::missing_shipped_tables());
    std::string error;
    auto script = std::make_unique<DialogScript>();
    QCOMPARE(script->open(test::shipped_tables_dir()), 0);
    QVERIFY(script->choose_election_type(1, std::string("2.5"), std::string("1"), error));
    QVERIFY(script->run_tally(5, std::string("50"), error));
    // The script ends with this function, so the later tests work from the summary taken here.
    seats2014_ = collect_seats(script->data(), 5);

    const std::shared_ptr<const ElectionData> loaded = test::load_shipped_tables();
    // From 0 to 100 in steps of 25 gives five points: 0, 25, 50, 75 and 100. The sweep test relies
    // on that count and on both end values.
    const std::optional<SweepValues> sweep_range = parse_sweep("fdn=0:100:25", error);
    QVERIFY(sweep_range);
    NullLog log;
    QVERIFY2(run_sweep(*loaded, *sweep_range, default_run_settings(*loaded, 2, 5), log, sweep1993_, error),
             error.c_str());
}

// The short names of the parties an election's charts can show: its
// profile's and those of its proportional lists (column short_name).
std::vector<std::string> party_names_of(const ElectionProfile& profile, const std::string& lists_file)
{
    // The profile's names come first, in profile order, followed by list names not seen yet. The
    // order matters to callers, since party_colors returns its colours by position.
    std::vector<std::string> names;
    for (const PartyProfile& party : profile.parties) {
        // A code without a name is left out, because a nameless entry counts as a party of its own
        // when colours are given out.
        if (!party.short_name.empty())
            names.push_back(party.short_name);
    }
    // An election without a list file is not an error; the profile's names are then the whole
    // answer.
    if (!test::file_exists(lists_file))
        return names;
    std::istringstream lines(test::read_bytes(lists_file));
    std::string line;
    std::getline(lines, line); // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        // A plain split at commas: a quoted cell that contains a comma would shift the columns
        // after it.
        for (std::string cell; std::getline(row, cell, ',');)
            cells.push_back(cell);
        // Index 7 is the eighth column, so a row needs at least eight cells; shorter rows, blank
        // lines included, are skipped. Many rows share a party, hence the search before adding.
        if (cells.size() > 7 && std::find(names.begin(), names.end(), cells[7]) == names.end())
            names.push_back(cells[7]);
    }
    return names;
}

// Sum of the absolute differences in red, green and blue, from 0 for equal colours to 765 for
// black against white. For example (255,0,0) and (230,20,0) are 25 + 20 + 0 = 45 apart. Alpha is
// ignored.
int colour_distance(const QColor& x, const QColor& y)
{
    return std::abs(x.red() - y.red()) + std::abs(x.green() - y.green()) + std::abs(x.blue() - y.blue());
}

// Gives party_colors the full name list of each shipped election and compares every pair of the
// colours it returns, so a new election or party name is covered as soon as its folder is there.
void TestSeatChart::party_colours_follow_the_party_and_are_told_apart()
{
    struct Election
    {
        int year;
        std::vector<std::string> names;
    };
    const std::string tables = test::shipped_tables_dir();
    std::vector<Election> elections = {{2014, party_names_of(profile_2014(), tables + "pr_lists.csv")},
                                       {1993, party_names_of(profile_1993(), std::string())}};
    // Cuts the trailing "tables/" to get the parent folder, under which the other elections lie.
    // This holds only while the shipped path ends in exactly that text, slash included.
    const std::string root = tables.substr(0, tables.size() - std::string("tables/").size());
    for (const ElectionFolder& election : elections_under(root))
        elections.push_back(
            {election.profile.year, party_names_of(election.profile, election.folder + "pr_lists.csv")});
    // Two entries are fixed above, so at least eight must come from the folders. Without this a
    // wrong root would leave the loop below with little to check and the test would still pass.
    QVERIFY(elections.size() >= 10);

    for (const Election& election : elections) {
        const std::vector<QColor> colors = party_colors(election.names);
        // Must come before the loop, which uses one index for both lists.
        QCOMPARE(colors.size(), election.names.size());
        for (size_t a = 0; a < colors.size(); ++a) {
            QVERIFY(colors[a].isValid());
            // A party the table knows has its colour in every election.
            if (const std::optional<QColor> known = known_party_color(election.names[a]))
                QCOMPARE(colors[a], *known);
            // Starting at a + 1 visits each pair once and never compares a colour with itself.
            for (size_t b = a + 1; b < colors.size(); ++b) {
                // Being unequal is not enough for a reader of the chart: the channel differences
                // must add up to at least 40. The message names the year and both parties.
                QVERIFY2(colour_distance(colors[a], colors[b]) >= 40,
                         qPrintable(QStringLiteral("%1: %2 and %3 look alike")
                                        .arg(election.year)
                                        .arg(utf8(election.names[a]), utf8(election.names[b]))));
            }
        }
    }
    // The parties every election has are all known.
    for (const char* name :
         {"自民", "公明", "共産", "民主", "立憲", "維新", "社民", "諸派", "無所属", "無所"})
        QVERIFY2(known_party_color(name), name);
}

// Covers the inputs where a simple lookup would give two parties one colour: unknown names,
// aliases, known parties that share a colour, missing names, and more names than the palette has
// entries.
void TestSeatChart::party_colours_of_one_chart_differ()
{
    struct Case
    {
        std::vector<std::string> names;
        // Shown when the case fails, to tell which one it was.
        const char* what;
    };
    const Case cases[] = {
        {{"幸福", "無所", "支持無", "安楽死"}, "unknown parties beside a known one"},
        {{"社民連", "社連"}, "two names of one party in one chart"},
        {{"新進", "新生", "自由", "国民"}, "known parties of one colour"},
        {{"", "", "自民"}, "parties without a name"},
        {std::vector<std::string>(30, std::string()), "more parties than the fallback palette"},
    };
    for (const Case& c : cases) {
        const std::vector<QColor> colors = party_colors(c.names);
        // A set drops repeated values, so its size equals the number of names only if no two
        // colours are the same. With 30 empty names it must hold 30 entries: unnamed parties are
        // told apart, unlike a real name given twice.
        std::set<QRgb> distinct;
        for (const QColor& color : colors)
            distinct.insert(color.rgb());
        QVERIFY2(distinct.size() == c.names.size(), c.what);
    }
    // A name given twice is one party: the same colour.
    const std::vector<QColor> twice = party_colors({"幸福", "自民", "幸福"});
    QCOMPARE(twice[0], twice[2]);
    QCOMPARE(twice[1], *known_party_color("自民"));
    // An unknown party standing first does not take a known party's colour.
    QCOMPARE(party_colors({"幸福", "公明"})[1], *known_party_color("公明"));
    // The cases above use this name as their unknown party, so they would lose their point if it
    // were added to the table.
    QVERIFY(!known_party_color("幸福"));
    QVERIFY(!known_party_color(""));
}

void TestSeatChart::texts_use_a_japanese_font()
{
    const QString family = japanese_font_family();
    // An empty family means that no suitable font was found. That depends on the machine and not
    // on the code, so the test is skipped and does not fail.
    if (family.isEmpty())
        QSKIP("no font with Japanese glyphs is installed");
    QVERIFY(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese));
    // value(0) yields an empty string when the list is empty, so a missing family fails the
    // comparison and does not read out of range.
    QCOMPARE(chart_font(14).families().value(0), family);
}

// Walks the party codes and the bar sets side by side. The sets hold only parties with seats, in
// code order, so the two indexes drift apart after the first party without any.
void TestSeatChart::seat_chart_has_a_bar_set_per_party_with_seats()
{
    std::unique_ptr<QChart> chart(make_seat_chart(seats2014_));
    QBarSeries* series = bar_series(chart.get());
    QVERIFY(series);

    int nonzero = 0;
    QList<QBarSet*> sets = series->barSets();
    // Index of the next bar set expected. If only codes 0 and 2 had seats, code 2 would be matched
    // with set 1.
    int next = 0;
    for (int p = 0; p < kParties; ++p) {
        if (!seats2014_.party_has_seats(p))
            continue;
        QVERIFY(next < sets.size());
        QBarSet* set = sets[next++];
        QCOMPARE(set->label(), utf8(profile_2014().parties[static_cast<size_t>(p)].short_name));
        // The colours are indexed by party code, not by the position of the bar set.
        QCOMPARE(set->color(), election_party_colors(seats2014_)[static_cast<size_t>(p)]);
        // Method 5 was run, which fills slots 0 to 5, so each set has six values, zeros included.
        QCOMPARE(set->count(), 6);
        for (int m = 0; m < 6; ++m) {
            QCOMPARE(set->at(m), qreal(seats2014_.seats[m][p]));
            nonzero += seats2014_.seats[m][p] > 0 ? 1 : 0;
        }
    }
    // The loop proved that no party with seats is missing; this proves that there is no set beyond
    // those.
    QCOMPARE(next, static_cast<int>(sets.size()));
    QVERIFY(!seats2014_.party_has_seats(8)); // 改革 stood in no district

    // value(0) gives null when there is no horizontal axis, and the cast passes null on, so the
    // next check catches both a missing axis and one of another kind.
    auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    QVERIFY(axis);
    QCOMPARE(axis->count(), 6);
    // The caption is wrapped before its arrow; read as one line it is whole.
    QVERIFY(axis->at(4).remove(QStringLiteral("<br>")).startsWith(QStringLiteral("4:選挙区(50%)→政党")));
    QVERIFY(axis->at(5).contains(QStringLiteral("計295")));

    const QString title = chart->title();
    for (const char* part : {"TY=1", "2014年小→中変換", "総議席 295", "Yr=2.5", "Cv=1", "Fdn=50%"})
        QVERIFY2(title.contains(QString::fromUtf8(part)), part);

    // A count over every bar with seats, none over an empty one.
    int labels = 0;
    // The counts are plain text items placed directly under the chart. They are not QObjects, so
    // they have to be found with dynamic_cast.
    for (QGraphicsItem* item : chart->childItems()) {
        if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item)) {
            ++labels;
            // toInt() gives 0 for text that is not a number, so this rejects stray texts as well
            // as zero counts.
            QVERIFY(text->text().toInt() > 0);
        }
    }
    // Labels hidden for lack of room are still child items and are counted here;
    // check_counts_apart is where visibility matters.
    QCOMPARE(labels, nonzero);
}

void TestSeatChart::svg_file_is_well_formed_and_names_every_party_with_seats()
{
    std::vector<std::string> written;
    std::string error;
    const std::string file = dir_.file("seats.svg");
    QVERIFY2(write_seat_chart(seats2014_, file, written, error), error.c_str());
    // A path that already ends in .svg is taken as it stands and gives that one file, with no PNG
    // beside it.
    QCOMPARE(written, std::vector<std::string>{file});
    QVERIFY(!test::file_exists(dir_.file("seats.svg.png")));

    const SvgTexts svg = read_svg(QString::fromStdString(file));
    QVERIFY2(svg.error.isEmpty(), qPrintable(svg.error));
    QCOMPARE(svg.root, QStringLiteral("svg"));
    const QString all = svg.joined();
    for (int p = 0; p < kParties; ++p) {
        const QString name = utf8(profile_2014().parties[static_cast<size_t>(p)].short_name);
        // Compares both ways: a party with seats must be named, and one without any must not
        // appear anywhere in the drawing.
        QVERIFY2(all.contains(name) == seats2014_.party_has_seats(p), qPrintable(name));
    }
    for (int m = 0; m < 6; ++m)
        QVERIFY(all.contains(utf8(slot_label(1, m, 50))));
    QVERIFY(all.contains(QStringLiteral("議席数")));
}

void TestSeatChart::png_file_shows_every_party_colour()
{
    std::vector<std::string> written;
    std::string error;
    // A path without an extension asks for both formats. The list of written files then has the
    // SVG first.
    QVERIFY2(write_seat_chart(seats2014_, dir_.file("both"), written, error), error.c_str());
    QCOMPARE(written, (std::vector<std::string>{dir_.file("both.svg"), dir_.file("both.png")}));

    QImage image;
    QVERIFY(image.load(QString::fromStdString(dir_.file("both.png"))));
    QCOMPARE(image.size(), kChartFileSize);
    // In this format each pixel is one 32-bit QRgb, which is what allows the scan line to be read
    // as an array below.
    image = image.convertToFormat(QImage::Format_RGB32);
    // Every distinct colour of the picture, gathered in one pass so that each party needs just a
    // lookup. The mask drops the alpha byte on both sides of the comparison.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            colours.insert(line[x] & 0xffffff);
    }
    for (int p = 0; p < kParties; ++p) {
        const bool shown =
            colours.count(election_party_colors(seats2014_)[static_cast<size_t>(p)].rgb() & 0xffffff) > 0;
        // One pixel of the exact colour is enough to count as shown. The test works both ways, so
        // the colour of a party without seats must not turn up either.
        QVERIFY2(shown == seats2014_.party_has_seats(p), qPrintable(QStringLiteral("party %1").arg(p)));
    }
}

void TestSeatChart::sweep_chart_has_a_line_per_party_with_seats()
{
    std::unique_ptr<QChart> chart(make_sweep_chart(sweep1993_, 4));
    QStringList names;
    // A line carries a name but no party code, so the inner loop finds the code again through the
    // short name before it compares colours.
    for (QAbstractSeries* series : chart->series()) {
        auto* line = qobject_cast<QLineSeries*>(series);
        QVERIFY(line);
        names << line->name();
        QCOMPARE(line->count(), 5);
        // The swept share is on the x axis, so the first and last points lie at the ends of the
        // range set in initTestCase.
        QCOMPARE(line->at(0).x(), 0.0);
        QCOMPARE(line->at(4).x(), 100.0);
        for (int p = 0; p < kParties; ++p) {
            if (line->name() == utf8(profile_1993().parties[static_cast<size_t>(p)].short_name))
                QCOMPARE(line->pen().color(),
                         election_party_colors(sweep1993_.points.front().seats)[static_cast<size_t>(p)]);
        }
    }
    // A party is due a line if it wins a seat in slot 4 at one or more of the five values. Seats
    // in other slots do not count, unlike in the seat chart, where any slot gives a party its
    // bars.
    int expected = 0;
    for (int p = 0; p < kParties; ++p) {
        bool any = false;
        for (const SweepPoint& point : sweep1993_.points)
            any = any || point.seats.seats[4][p] > 0;
        if (any) {
            QVERIFY(names.contains(utf8(profile_1993().parties[static_cast<size_t>(p)].short_name)));
            ++expected;
        }
    }
    // Together with the contains check above this rules out extra lines as well as missing ones.
    QCOMPARE(static_cast<int>(names.size()), expected);
    QVERIFY(chart->title().contains(QStringLiteral("4:選挙区(Fdn%)→政党")));
    QVERIFY(chart->title().contains(QStringLiteral("総議席 511")));

    // The seats of each line add up to the total at every value.
    for (int i = 0; i < 5; ++i) {
        // Adding up the lines at one value would fall short of 511 if a party with seats had been
        // left out. Seat counts are whole numbers, so the sum is exact in floating point.
        qreal sum = 0;
        for (QAbstractSeries* series : chart->series())
            sum += qobject_cast<QLineSeries*>(series)->at(i).y();
        QCOMPARE(sum, 511.0);
    }
}

// Starts the real program as a separate process, since this test process already has a Qt
// application with a platform of its own.
void TestSeatChart::batch_runner_draws_without_a_display()
{
    const QString batch = QStringLiteral(QUORIX_BINARY_DIR "/quorix-batch");
    QUORIX_FAIL_IF_MISSING(test::missing_file(batch.toStdString()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child would otherwise inherit the platform chosen for the tests, or a display server of
    // the desktop, and the run would not show that it can do without them.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const QString tables = QString::fromStdString(test::shipped_tables_dir());
    const QString out = QString::fromStdString(dir_.path());

    struct Run
    {
        QStringList arguments;
        QString svg;
        QString png; // "" when none is to be written
        QString expected_text;
    };
    // The first run gives --chart without an extension and expects both files; the second names an
    // .svg and expects only that. In the second caption the share reads "Fdn%" and not a number,
    // because it is the value that varies.
    const Run runs[] = {
        {{"--type", "1", "--method", "5", "--out", out + "reports", "--chart", out + "batch-seats"},
         out + "batch-seats.svg",
         out + "batch-seats.png",
         QStringLiteral("5:政党(50%)→選挙区")},
        {{"--type", "2", "--sweep", "fdn=0:100:25", "--chart-slot", "4", "--out", out + "sweep", "--chart",
          out + "batch-sweep.svg"},
         out + "batch-sweep.svg",
         QString(),
         QStringLiteral("4:選挙区(Fdn%)→政党")},
    };
    for (const Run& run : runs) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(batch, QStringList{"--data", tables} + run.arguments);
        // Also false when the program could not be started, so that case ends here as well. The
        // limit is 60 seconds.
        QVERIFY(process.waitForFinished(60000));
        // The exit code means something only after a normal exit, so both are checked; the
        // program's error output becomes the failure message.
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 process.readAllStandardError().constData());
        const SvgTexts svg = read_svg(run.svg);
        QVERIFY2(svg.error.isEmpty(), qPrintable(svg.error));
        QVERIFY2(svg.joined().contains(run.expected_text), qPrintable(run.svg));
        QVERIFY(svg.joined().contains(QStringLiteral("自民")));
        if (!run.png.isEmpty()) {
            QImage image;
            QVERIFY(image.load(run.png));
            QCOMPARE(image.size(), kChartFileSize);
        }
    }
    // Looked at after both runs, as it is the second that must not have drawn a PNG.
    QVERIFY(!QFileInfo::exists(out + "batch-sweep.png"));
}

void TestSeatChart::dialog_shows_the_last_run()
{
    std::string error;
    auto script = std::make_unique<DialogScript>();
    QCOMPARE(script->open(test::shipped_tables_dir()), 0);

    // Nothing run yet: a note instead of a chart.
    {
        // Without a run there is no chart view, and saving must report failure instead of writing
        // an empty picture.
        SeatChartDialog empty(SeatChartDialog::last_run(script->data()));
        QVERIFY(!empty.chart_view());
        QString message;
        QVERIFY(!empty.save_to(QString::fromStdString(dir_.file("none.png")), message));
    }

    QVERIFY(script->choose_election_type(2, std::nullopt, std::nullopt, error));
    QVERIFY(script->run_tally(3, std::nullopt, error));
    SeatChartDialog dialog(SeatChartDialog::last_run(script->data()));
    // Method 3 fills slots 0 to 3, so four are shown, and the axis below must have as many
    // categories.
    QCOMPARE(dialog.seats().slot_count, 4);
    QVERIFY(dialog.chart_view());
    auto* axis = qobject_cast<QBarCategoryAxis*>(dialog.chart_view()->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(axis);
    QCOMPARE(axis->count(), 4);
    // Methods 0..3 do not read the share: the caption leaves it out.
    const QString title = dialog.chart_view()->chart()->title();
    QVERIFY(title.contains(QStringLiteral("Cv=-1")));
    QVERIFY2(!title.contains(QStringLiteral("Fdn")), qPrintable(title));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QString message;
    const QString png = QString::fromStdString(dir_.file("dialog.png"));
    QVERIFY2(dialog.save_to(png, message), qPrintable(message));
    QImage image;
    QVERIFY(image.load(png));
    // The saved picture has the fixed file size, whatever size the dialog has on the screen.
    QCOMPARE(image.size(), kChartFileSize);
    // An extension other than the supported ones is refused.
    QVERIFY(!dialog.save_to(QString::fromStdString(dir_.file("dialog.jpg")), message));
}

namespace {

// The context menu: the about item as before, then the chart, the scenario
// analysis and the House. The menu and its separator are gone once it
// closes: what it held is noted while open.
void check_context_menu(quorix::qt::QuorixWindow& w)
{
    const auto [menu_actions, separators] = gui_test::open_context_menu(w);
    // The size is checked first because the fixed indexes below would read past the end of a
    // shorter list.
    QCOMPARE(menu_actions.size(), 5);
    QCOMPARE(menu_actions[0], w.about_action());
    // One flag per entry, in menu order: the second entry is the separator, which is why the chart
    // action is looked for at index 2.
    QCOMPARE(separators, (QList<bool>{false, true, false, false, false}));
    QCOMPARE(menu_actions[2], w.chart_action());
    QCOMPARE(menu_actions[3], w.scenario_action());
    QCOMPARE(menu_actions[4], w.house_action());
}

} // namespace

void TestSeatChart::window_opens_the_chart_from_its_menu_and_ctrl_g()
{
    using quorix::qt::Prompts;
    // This state is shared by the whole process, so it is reset at both ends of the test and does
    // not carry over into others.
    Prompts::reset();
    Prompts::setAutoAnswer(true);
    gui_test::ShippedWindow program;
    QVERIFY(program.open());
    quorix::qt::QuorixWindow& w = program.window();

    QAction* action = w.chart_action();
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("議席グラフ(&G)..."));
    QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    // Qt triggers a shortcut only for an action that has been added to a widget; being listed in a
    // context menu that is built on demand would not make Ctrl+G work.
    QVERIFY(w.actions().contains(action));
    check_context_menu(w);
    // A failed check inside a helper returns only from the helper, so the test has to ask and stop
    // by itself.
    if (QTest::currentTestFailed())
        return;

    // Election type 2, then method 4, as the user does it in the window.
    QVERIFY(gui_test::choose(w, ctl::Menu1, 0));
    QVERIFY(gui_test::choose(w, ctl::Menu2, 2));
    QVERIFY(gui_test::press(w, ctl::Command));
    QVERIFY(gui_test::choose(w, ctl::Menu1, 1));
    QVERIFY(gui_test::choose(w, ctl::Menu2, 4));
    // The share typed here must come back as fdn 30 in the summary that the chart shows.
    w.edit(ctl::Param)->setText(QStringLiteral("30"));
    QVERIFY(gui_test::press(w, ctl::Command));

    // Ctrl+G opens the chart of that run over the window; the window's own
    // texts stay as they were.
    const QString title = w.windowTitle();
    const QString param = QString::fromStdString(w.text(ctl::Param));
    // Key presses go to the active window, so the test waits for activation before sending Ctrl+G.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Filled inside the callback and checked after it, because a failing check in the lambda would
    // leave only the lambda.
    SeatSummary shown;
    QVERIFY(gui_test::with_dialog_opened_by<SeatChartDialog>(
        &w, Qt::Key_G, [&](SeatChartDialog& chart) { shown = chart.seats(); }));
    QCOMPARE(shown.type, 2);
    // Method 4 fills slots 0 to 4, so five slots are expected, each adding up to all 511 seats.
    QCOMPARE(shown.slot_count, 5);
    QCOMPARE(shown.fdn, 30);
    for (int m = 0; m < 5; ++m)
        QCOMPARE(shown.slot_total(m), 511);
    QVERIFY(gui_test::settle(w));
    QCOMPARE(w.windowTitle(), title);
    QCOMPARE(QString::fromStdString(w.text(ctl::Param)), param);
    Prompts::reset();
}

void TestSeatChart::captions_and_counts_are_readable_data()
{
    QTest::addColumn<int>("type");
    // The last slot to run, which is also the method number: the chart then has slot + 1
    // categories.
    QTest::addColumn<int>("slot");
    QTest::addColumn<QSize>("size");
    // Zero keeps the election that the shipped tables load for the type.
    QTest::addColumn<int>("year");
    // An extra title line takes height from the plot, which leaves the counts less room.
    QTest::addColumn<bool>("third_title_line");
    for (const QSize size : {QSize(720, 420), QSize(1100, 620), kChartFileSize}) {
        const QByteArray at = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
        QTest::newRow("type0 " + at) << 0 << 4 << size << 0 << false;
        QTest::newRow("type1 " + at) << 1 << 5 << size << 0 << false;
        QTest::newRow("type2 " + at) << 2 << 5 << size << 0 << false;
    }
    // The scenario dialog's seat chart: smaller, a third title line.
    QTest::newRow("type1 scenario dialog") << 1 << 5 << QSize(660, 330) << 0 << true;
    QTest::newRow("type2 scenario dialog") << 2 << 5 << QSize(660, 330) << 0 << true;
    QTest::newRow("2026 type0 scenario dialog") << 0 << 4 << QSize(660, 330) << 2026 << true;
    QTest::newRow("2026 type0 720x420") << 0 << 4 << QSize(720, 420) << 2026 << false;
}

// Every caption line fits its category and no two seat counts overlap, for
// the three election types (the 1993 chart has the most parties per group),
// at the chart window's smallest size, a usual one, the file size and the
// scenario dialog's. The tallest bar of every category shows its count, and
// no count floats more than a line above its bar.
namespace {

// The seats of slots 0..slot of `type` on the shipped tables (another
// shipped election than 2014/1993 with `year`), Yr 2.5 for type 0.
void run_shipped(int type, int slot, int year, SeatSummary& seats)
{
    // The checks in this function return only from it, so the caller must test for failure before
    // it uses seats.
    std::string error;
    auto script = std::make_unique<DialogScript>();
    QCOMPARE(script->open(test::shipped_tables_dir()), 0);
    if (year != 0) {
        const ElectionLookup lookup = shipped_election(test::shipped_tables_dir() + "../", year);
        NullLog log;
        // Loads the other election into the script's own data, so the choice of type and the tally
        // that follow work on it. It therefore has to come after open() and before both.
        QVERIFY(lookup.election && load_election(*lookup.election, script->data(), log).ok());
    }
    QVERIFY(script->choose_election_type(type, type == 0 ? std::optional<std::string>("2.5") : std::nullopt,
                                         std::nullopt, error));
    QVERIFY(script->run_tally(slot, std::nullopt, error));
    seats = collect_seats(script->data(), slot);
    QCOMPARE(seats.slot_count, slot + 1);
}

// Every line of every category caption is as narrow as its category.
void check_captions_fit(QChart& chart, int slot_count)
{
    auto* axis = qobject_cast<QBarCategoryAxis*>(chart.axes(Qt::Horizontal).value(0));
    QVERIFY(axis);
    // With truncation on, Qt could shorten a caption when drawing it, and the width measured below
    // would not be that of the text shown.
    QVERIFY(!axis->truncateLabels());
    // The categories share the plot width equally: a plot 600 wide with six slots leaves 100 for
    // each caption line.
    const qreal category = chart.plotArea().width() / slot_count;
    const QFontMetricsF metrics(axis->labelsFont());
    for (int s = 0; s < axis->count(); ++s) {
        for (const QString& line : axis->at(s).split(QStringLiteral("<br>")))
            QVERIFY2(metrics.horizontalAdvance(line) <= category, qPrintable(line));
    }
}

// The counts shown: none overlaps another or rises above the plot, and most
// are shown.
void check_counts_apart(QChart& chart, QList<QGraphicsSimpleTextItem*>& shown_items)
{
    QList<QRectF> shown;
    // Hidden labels may not outnumber the shown ones: 20 shown with 20 hidden passes, 21 hidden
    // does not.
    int hidden = 0;
    for (QGraphicsItem* item : chart.childItems()) {
        auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
        if (!text)
            continue;
        if (!text->isVisible()) {
            ++hidden;
            continue;
        }
        // In scene coordinates, while plotArea() is in those of the chart. The two agree because
        // the caller places the chart at the scene's origin.
        const QRectF rect = text->sceneBoundingRect();
        // Comparing each label with all those accepted before it covers every pair once.
        for (const QRectF& other : shown)
            QVERIFY2(!other.intersects(rect), qPrintable(text->text()));
        QVERIFY(rect.top() >= chart.plotArea().top() - 2);
        shown << rect;
        // Passed on to check_counts_over_bars, which looks only at visible labels.
        shown_items << text;
    }
    // With no labels at all the comparison below would be 0 <= 0 and pass.
    QVERIFY(!shown.isEmpty());
    // Left out only where there is no room: most counts are shown.
    QVERIFY2(hidden <= shown.size(), qPrintable(QStringLiteral("%1 hidden").arg(hidden)));
}

// Each category's tallest bar has its count, and every count shown sits
// within a line above its bar.
void check_counts_over_bars(QChart& chart, const QList<QGraphicsSimpleTextItem*>& shown_items, int slot_count)
{
    QBarSeries* series = bar_series(&chart);
    QVERIFY(series);
    const QList<QBarSet*> sets = series->barSets();
    // The width of a whole group of bars as a fraction of its category, shared equally by the
    // sets.
    const qreal width = series->barWidth();
    // Where each bar's top is drawn.
    auto bar_top = [&](qsizetype set, int cat) {
        // A group is centred on its category number. With a width of 0.5 and two sets, category 1
        // has its bars centred at 1 - 0.25 + 0.125 = 0.875 and at 1.125.
        const qreal x = cat - width / 2 + (set + 0.5) * width / sets.size();
        return chart.mapToPosition(QPointF(x, sets[set]->at(cat)), series);
    };
    // Labels have no link to their bars, so one is recognised by its number together with its
    // horizontal centre, within one pixel. The number alone would not do, as several bars can have
    // the same count.
    auto label_over = [&](qsizetype set, int cat) -> QGraphicsSimpleTextItem* {
        const QPointF top = bar_top(set, cat);
        for (QGraphicsSimpleTextItem* item : shown_items) {
            const QRectF rect = item->sceneBoundingRect();
            if (item->text() == QString::number(static_cast<int>(sets[set]->at(cat))) &&
                std::abs(rect.center().x() - top.x()) < 1.0)
                return item;
        }
        return nullptr;
    };
    for (int cat = 0; cat < slot_count; ++cat) {
        qsizetype tallest = 0;
        for (qsizetype set = 1; set < sets.size(); ++set) {
            // Strictly greater, so on a tie the first of the tallest bars is the one that must
            // show its count.
            if (sets[set]->at(cat) > sets[tallest]->at(cat))
                tallest = set;
        }
        QVERIFY2(label_over(tallest, cat),
                 qPrintable(QStringLiteral("the count %1 of slot %2").arg(sets[tallest]->at(cat)).arg(cat)));
        for (qsizetype set = 0; set < sets.size(); ++set) {
            // Empty bars have no count, and a count hidden for lack of room is not found; both are
            // passed over here.
            if (QGraphicsSimpleTextItem* item = sets[set]->at(cat) > 0 ? label_over(set, cat) : nullptr) {
                const QRectF rect = item->sceneBoundingRect();
                // The y axis points down, so these two checks bound the label's lower edge from
                // both sides. For a bar top at 200 and a label 14 high, the edge must lie between
                // 183 and 201.
                QVERIFY2(rect.bottom() <= bar_top(set, cat).y() + 1, qPrintable(item->text()));
                QVERIFY2(rect.bottom() >= bar_top(set, cat).y() - rect.height() - 3,
                         qPrintable(item->text()));
            }
        }
    }
}

} // namespace

void TestSeatChart::captions_and_counts_are_readable()
{
    QFETCH(int, type);
    QFETCH(int, slot);
    QFETCH(QSize, size);
    QFETCH(int, year);
    QFETCH(bool, third_title_line);
    SeatSummary seats;
    run_shipped(type, slot, year, seats);
    if (QTest::currentTestFailed())
        return;

    QGraphicsScene scene; // outlives the chart, which leaves it when deleted
    std::unique_ptr<QChart> chart(make_seat_chart(seats));
    if (third_title_line)
        chart->setTitle(chart->title() + QStringLiteral("<br>スイング +5ポイント　与党の得票率 40.00%"));
    scene.addItem(chart.get());
    // No view shows this chart, so it gets its size here directly. Activating the layout and
    // handling the pending events then brings the plot area and the labels up to date before they
    // are measured.
    chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    chart->layout()->activate();
    QCoreApplication::processEvents();

    check_captions_fit(*chart, seats.slot_count);
    QList<QGraphicsSimpleTextItem*> shown;
    check_counts_apart(*chart, shown);
    // Covers both checks above. The list of shown labels may be incomplete after a failure, which
    // would make the next check report misleading errors.
    if (QTest::currentTestFailed())
        return;
    check_counts_over_bars(*chart, shown, seats.slot_count);
}

void TestSeatChart::ctrl_g_before_a_tally_shows_a_message()
{
    using quorix::qt::Prompts;
    Prompts::reset();
    Prompts::setAutoAnswer(true);
    gui_test::ShippedWindow program;
    QVERIFY(program.open());
    quorix::qt::QuorixWindow& w = program.window();
    // Triggers the action itself and not the key, so the window need not be active.
    w.chart_action()->trigger();
    // Comparing the whole list also proves that the message came exactly once.
    QCOMPARE(Prompts::texts(Prompts::Kind::Ok), QStringList{SeatChartDialog::kNoResults});
    QVERIFY(!QApplication::activeModalWidget());
    Prompts::reset();
}

void TestSeatChart::save_dialog_opens_in_the_report_folder()
{
    SeatChartDialog dialog{SeatSummary{}};
    // Until a folder is set the proposal is the bare file name; after that the folder is put in
    // front of it.
    QCOMPARE(dialog.proposed_save_path(), QStringLiteral("seats.png"));
    dialog.set_save_folder(QStringLiteral("/tmp/レポート/"));
    QCOMPARE(dialog.proposed_save_path(), QStringLiteral("/tmp/レポート/seats.png"));
}

// Seats of an election other than 2014: the names the run carries label the
// bars and lines. Code 7 has no candidates (no name, no seats): no entry.
// Code 8 has no name but seats (only hand-edited tables give it any): its
// entry is labelled with its code rather than left blank.
void TestSeatChart::charts_name_the_parties_of_their_election()
{
    // The position in the array is the party code.
    const std::array<std::string, kParties> names = {"自民", "維新", "中道", "国民", "参政",  "共産",
                                                     "減ゆ", "",     "",     "諸派", "無所属"};
    SeatSummary seats;
    seats.type = 0;
    seats.party_names = names;
    seats.slot_count = 2;
    const int won[kParties] = {248, 20, 7, 8, 0, 0, 1, 0, 2, 0, 5};
    // Slot 1 gets one seat more than slot 0 for every code, so codes 5 and 9 go from 0 to 1 and
    // still earn an entry. The same step would give codes 4 and 7 a seat, which is why both are
    // set back to zero below.
    for (int s = 0; s < 2; ++s)
        for (int p = 0; p < kParties; ++p)
            seats.seats[s][p] = won[p] + s;
    seats.seats[0][7] = seats.seats[1][7] = 0;
    seats.seats[0][4] = seats.seats[1][4] = 0;
    SweepTable table;
    table.param = "Yr";
    // Both points carry the same seats, as only the labels are tested.
    for (const double value : {0.0, 2.5}) {
        SweepPoint point;
        point.value = value;
        point.value_text = value == 0.0 ? "0" : "2.5";
        point.seats = seats;
        table.points.push_back(point);
    }
    // The labels each chart shows, in code order.
    const QStringList expected = {QStringLiteral("自民"), QStringLiteral("維新"), QStringLiteral("中道"),
                                  QStringLiteral("国民"), QStringLiteral("共産"), QStringLiteral("減ゆ"),
                                  QStringLiteral("8"),    QStringLiteral("諸派"), QStringLiteral("無所属")};

    std::unique_ptr<QChart> bars(make_seat_chart(seats));
    QBarSeries* series = bar_series(bars.get());
    QVERIFY(series);
    QStringList bar_labels;
    for (QBarSet* set : series->barSets())
        bar_labels << set->label();
    // Comparing the lists as a whole checks the order too, and that codes 4 and 7 are absent.
    QCOMPARE(bar_labels, expected);

    // Slot 1 is the one where codes 5 and 9 have a seat, so the lines match the same list as the
    // bars.
    std::unique_ptr<QChart> lines(make_sweep_chart(table, 1));
    QStringList line_names;
    for (QAbstractSeries* line : lines->series())
        line_names << line->name();
    QCOMPARE(line_names, expected);
}

// The include after this brings in the moc output, which has to be compiled here because the
// Q_OBJECT class is defined in a source file and not in a header.
QUORIX_GUI_TEST_MAIN(TestSeatChart)
#include "test_seat_chart.moc"
