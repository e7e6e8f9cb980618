// quorix-chart: draws the seat chart of a run or the sweep chart of a
// parameter sweep from the table quorix-batch wrote (OUTDIR/seats.csv with
// --chart, or the sweep table), or from any table of the same layout. It is
// the only program besides the window that needs Qt: quorix-batch runs it
// for its --chart option.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "charts/chart_files.h"
#include "charts/district_chart_files.h"
#include "charts/scenario_charts.h"
#include "data/text_file.h"
#include "reports/backtest.h"
#include "reports/chart_tables.h"
#include "reports/district_results.h"
#include "reports/house_systems_tables.h"
#include "reports/run_record.h"
#include "reports/scenario_tables.h"
#include "reports/tidy_csv.h"

namespace {

using namespace quorix;

// Unscoped and based on int, so that a value passes straight into the int that main returns.
// Scripts see these numbers; kFooter lists them too and has to be changed with them.
enum Status : int { kOk = 0, kBadArgument = 2, kTableUnreadable = 4, kChartFailed = 5 };

// Shown above the options by --help. A kind of table added to the choice in main needs its
// sentence here as well.
const char* const kDescription =
    "Draws a chart from a table that quorix-batch writes: the seat table of a run\n"
    "(OUTDIR/seats.csv, written with --chart) gives the seats of every party under\n"
    "each method (type 0: tally type) side by side; the sweep table of a parameter\n"
    "sweep (OUTDIR/sweep.csv or --sweep-out) gives the seats of every party against\n"
    "the swept value, one line a party, for one method. The seat-vote table of a\n"
    "swing sweep (OUTDIR/seat_vote.csv) gives the ruling bloc's seat share against\n"
    "its vote share, one line a method; the simulation table (OUTDIR/simulation.csv)\n"
    "the 5th to 95th percentile of every party's seats under each method; the\n"
    "series summary of --elections (OUTDIR/seat_vote_series_summary.csv) the bias\n"
    "and responsiveness by election year, one colour a method (--house: those of\n"
    "the House). The district table of a single run (OUTDIR/districts.csv) gives\n"
    "the district map, every seat a tile in its winner's colour, laid out like\n"
    "Japan; the pendulum table (OUTDIR/pendulum.csv) the seats ordered by the\n"
    "government's margin with the majority line (--slot N: the tally type or\n"
    "method, default the last). The kind of table is read\n"
    "from its first line. No display is needed: without QT_QPA_PLATFORM the charts\n"
    "are drawn on Qt's offscreen platform.";

const char* const kFooter = "A sweep table holds the swept parameter only; --yr, --cv and --fdn give the\n"
                            "others for the chart's caption (default: the election type's start values).\n"
                            "\n"
                            "Exit status: 0 success; 2 a bad argument; 4 the table cannot be read;\n"
                            "5 the chart was not written.\n"
                            "\n"
                            "Examples:\n"
                            "  quorix-chart --table out/type1/seats.csv --chart out/type1-seats\n"
                            "  quorix-chart --table out/sweep/sweep.csv --slot 4 --chart out/fdn.svg\n"
                            "  quorix-chart --table out/sv/seat_vote.csv --slots 0,2 --chart out/sv.png\n"
                            "  quorix-chart --table out/2024/districts.csv --slot 0 --chart out/map.png";

// Gives back the status it was handed, so a caller can print its message and leave in one `return
// fail(...)`.
int fail(int status, const std::string& text)
{
    std::fprintf(stderr, "quorix-chart: %s\n", text.c_str());
    return status;
}

// The options as given; the *_given flags say which were typed.
struct Options
{
    std::string table_path;
    std::string chart_path;
    // Kept as typed: set_caption_parameters turns it into a number, and draw_sweep can quote the
    // text when that fails.
    std::string yr_text;
    // The value has a meaning only with slot_given; a typed -1 would otherwise look the same as no
    // --slot at all.
    int slot = -1;
    int cv = 0;
    int fdn = 0;
    std::vector<int> slots;
    bool house = false;
    // Set from the parser's counts, since a value cannot tell whether it was typed: --cv 0 equals
    // the default of cv and must still count as given.
    bool slot_given = false;
    bool yr_given = false;
    bool cv_given = false;
    bool fdn_given = false;
    bool slots_given = false;
    bool house_given = false;

    // The options only a sweep table's chart takes.
    bool caption_given() const { return yr_given || cv_given || fdn_given; }
};

// Reads the command line into `options`. An exit status when the program
// ends here (the help shown, or a bad argument); nothing when a chart is to
// be drawn.
std::optional<int> parse_options(int argc, char** argv, Options& options)
{
    CLI::App app(kDescription, "quorix-chart");
    app.footer(kFooter);
    // New options copy these defaults when they are added, so this comes before the first
    // add_option. With TakeLast, --slot 1 --slot 4 gives 4 and no error.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--table", options.table_path, "the seat table or sweep table (CSV)")->required();
    app.add_option("--chart", options.chart_path,
                   "the chart: FILE.svg and FILE.png; a FILE ending in .svg or .png gives that file alone")
        ->required();
    CLI::Option* slot_option = app.add_option(
        "--slot", options.slot, "sweep tables: the method (type 0: tally type) drawn (default: the last)");
    CLI::Option* yr_option =
        app.add_option("--yr", options.yr_text, "sweep tables: the Borda rate of the caption");
    CLI::Option* cv_option =
        app.add_option("--cv", options.cv, "sweep tables: the consolidation limit of the caption");
    CLI::Option* fdn_option =
        app.add_option("--fdn", options.fdn, "sweep tables: the initial share of the caption");
    // A list, so it overrides the TakeLast set above: 0,2 is split at the comma into two values,
    // and repeating the option adds to them.
    CLI::Option* slots_option =
        app.add_option(
               "--slots", options.slots,
               "seat-vote, series and simulation tables: the methods (type 0: tally types) drawn, e.g. 0,2 "
               "(default: all)")
            ->delimiter(',')
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    CLI::Option* house_option = app.add_flag(
        "--house", options.house, "seat-vote series summaries: the House's bias and responsiveness");
    // CallForHelp derives from ParseError, so it is caught first; the other way round --help would
    // end as a bad argument.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        // Zero, but still a value inside the optional, which is what tells main to end here.
        return kOk;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "quorix-chart: %s\nRun 'quorix-chart --help' for the usage.\n", e.what());
        return kBadArgument;
    }
    options.slot_given = slot_option->count() > 0;
    options.yr_given = yr_option->count() > 0;
    options.cv_given = cv_option->count() > 0;
    options.fdn_given = fdn_option->count() > 0;
    options.slots_given = slots_option->count() > 0;
    options.house_given = house_option->count() > 0;
    return std::nullopt;
}

// A table that is not of the kind its first line says.
int unreadable(const Options& options, const std::string& error)
{
    return fail(kTableUnreadable, options.table_path + ": " + error);
}

// The end of a chart's drawing: the files written, or why there are none.
int finish(bool drawn, const std::vector<std::string>& written, const std::string& error)
{
    // `error` is read only for a failed drawing and `written` only for a successful one.
    if (!drawn)
        return fail(kChartFailed, "the chart was not written: " + error);
    for (const std::string& file : written)
        std::printf("quorix-chart: chart written into %s\n", file.c_str());
    return kOk;
}

// Whether --slots draws slot `s` (every slot without it).
bool slot_drawn(const Options& options, size_t s)
{
    // With --slots 0,2 slots 0 and 2 are drawn and 1 is not; without the option the list is empty
    // and not looked at.
    return !options.slots_given ||
           std::find(options.slots.begin(), options.slots.end(), static_cast<int>(s)) != options.slots.end();
}

// Whether every slot --slots names is one of the `count` the table holds.
bool slots_known(const Options& options, size_t count)
{
    // An empty list passes whatever the count is, so callers need not ask first whether --slots
    // was typed. The sign is tested before the cast, which would turn -1 into a huge number.
    return std::all_of(options.slots.begin(), options.slots.end(),
                       [count](int s) { return s >= 0 && static_cast<size_t>(s) < count; });
}

int unknown_slots(size_t count)
{
    // The highest slot is one below the count: a table of 3 slots gives "methods 0 to 2".
    return fail(kBadArgument, "--slots: the table holds methods 0 to " + std::to_string(count - 1));
}

// Empties the slots --slots leaves out of a table held slot by slot; false
// when it names a slot the table does not hold.
template <typename Points> bool keep_drawn_slots(const Options& options, std::vector<Points>& by_slot)
{
    // Checked before anything is emptied, so on false the table is as it was read.
    if (!slots_known(options, by_slot.size()))
        return false;
    // Slots are emptied and not erased, because a slot's place in the vector is its number: with 4
    // slots and --slots 0,2 the vector still has 4 entries, and 1 and 3 hold no points.
    for (size_t s = 0; s < by_slot.size(); ++s) {
        if (!slot_drawn(options, s))
            by_slot[s].clear();
    }
    return true;
}

// The House under the ways to fill it: one slot, every system.
int draw_house_systems(const Options& options, const std::string& text)
{
    // One slot is drawn here, so --slot is allowed and --slots is not.
    if (options.slots_given || options.caption_given())
        return fail(kBadArgument, "--slots, --yr, --cv and --fdn do not apply to a House systems table");
    SeatSummary seats;
    std::vector<std::string> systems;
    std::string slot_name;
    std::string error;
    // Without --slot the reader is given -1; the name of the slot it settles on comes back in
    // `slot_name` for the chart.
    if (!read_house_systems_seats(text, options.slot_given ? options.slot : -1, seats, systems, slot_name,
                                  error))
        return unreadable(options, error);
    // The back-test's chart table says what it is in its opening line.
    const std::vector<std::string> comments = tidy_csv_comment_lines(text);
    // Both kinds of table have the same columns, so the comment lines are all there is to tell
    // them apart; the answer changes the kind of chart, not the reading.
    const bool backtest = std::find(comments.begin(), comments.end(), kBacktestChartLine) != comments.end();
    std::vector<std::string> written;
    const bool drawn = charts::write_house_systems_chart(
        seats, systems, slot_name, options.chart_path, written, error,
        backtest ? charts::SystemsChart::Backtest : charts::SystemsChart::House);
    return finish(drawn, written, error);
}

int draw_seat_vote_series(const Options& options, const std::string& text)
{
    SeatVoteSeries series;
    std::string error;
    if (!read_seat_vote_series_table(text, series, error))
        return unreadable(options, error);
    // Works on the table just read, so the chart gets empty slots for those left out and needs no
    // list of its own.
    if (!keep_drawn_slots(options, series.by_slot))
        return unknown_slots(series.by_slot.size());
    std::vector<std::string> written;
    const bool drawn =
        charts::write_seat_vote_series_chart(series, options.house, options.chart_path, written, error);
    return finish(drawn, written, error);
}

int draw_seat_vote(const Options& options, const std::string& text)
{
    SeatVoteCurves curves;
    std::string error;
    if (!read_seat_vote_table(text, curves, error))
        return unreadable(options, error);
    if (!keep_drawn_slots(options, curves.curves))
        return unknown_slots(curves.curves.size());
    std::vector<std::string> written;
    const bool drawn = charts::write_seat_vote_chart(curves, options.chart_path, written, error);
    return finish(drawn, written, error);
}

int draw_simulation(const Options& options, const std::string& text)
{
    SimulationTable table;
    std::string error;
    if (!read_simulation_table(text, table, error))
        return unreadable(options, error);
    // The rows lie in one flat list and carry their slot, so keep_drawn_slots does not fit: the
    // names give the count of slots, and the rows are filtered below.
    if (!slots_known(options, table.slot_names.size()))
        return unknown_slots(table.slot_names.size());
    // Only rows go; slot_names keeps its full length, so the slot number in a remaining row still
    // finds its name.
    std::erase_if(table.rows, [&](const SimulationRow& row) { return !slot_drawn(options, row.slot); });
    std::vector<std::string> written;
    const bool drawn = charts::write_simulation_chart(table, options.chart_path, written, error);
    return finish(drawn, written, error);
}

// The tables of the scenario analyses: every slot in one chart.
int draw_scenario(const Options& options, ScenarioTable kind, const std::string& text)
{
    // Options that do not fit the table are refused before it is read, so a wrong option is
    // reported even when the table is also bad.
    if (options.slot_given || options.caption_given())
        return fail(kBadArgument, "--slot, --yr, --cv and --fdn apply to sweep tables");
    if (options.house_given && kind != ScenarioTable::SeatVoteSeries)
        return fail(kBadArgument, "--house applies to seat-vote series summaries");
    if (kind == ScenarioTable::SeatVoteSeries)
        return draw_seat_vote_series(options, text);
    if (kind == ScenarioTable::SeatVote)
        return draw_seat_vote(options, text);
    // Whatever kind is left is taken for a simulation; main has ruled out ScenarioTable::None, and
    // a new kind needs its own branch above this line.
    return draw_simulation(options, text);
}

int draw_seats(const Options& options, const std::string& text)
{
    if (options.house_given)
        return fail(kBadArgument, "--house applies to seat-vote series summaries");
    // The seat chart shows all methods side by side, so none of the options that pick or caption
    // one is taken.
    if (options.slot_given || options.caption_given() || options.slots_given)
        return fail(kBadArgument, "--slot, --slots, --yr, --cv and --fdn apply to sweep tables");
    SeatSummary seats;
    std::string error;
    if (!read_seat_table(text, seats, error))
        return unreadable(options, error);
    std::vector<std::string> written;
    const bool drawn = charts::write_seat_chart(seats, options.chart_path, written, error);
    return finish(drawn, written, error);
}

// The last slot of the seats, or the one --slot names; -1 when it names one
// the table does not hold.
int district_slot(const Options& options, const std::vector<DistrictSeat>& seats)
{
    // Stays -1 when there are no seats, which the callers then treat like a slot that is not
    // there.
    int last = -1;
    for (const DistrictSeat& seat : seats)
        last = std::max(last, seat.slot);
    if (!options.slot_given)
        return last;
    // With slots up to 4, --slot 4 gives 4, while --slot 5 and --slot -1 both give -1. The test is
    // against the highest slot, so the slots are taken to run from 0 without gaps.
    return options.slot >= 0 && options.slot <= last ? options.slot : -1;
}

int bad_district_slot(const std::vector<DistrictSeat>& seats)
{
    // Starts at 0 where district_slot starts at -1, so the message does not name a negative slot.
    int last = 0;
    for (const DistrictSeat& seat : seats)
        last = std::max(last, seat.slot);
    return fail(kBadArgument, "--slot must be 0 to " + std::to_string(last) + " (the slots the table holds)");
}

// The district map (districts.csv) or the pendulum (pendulum.csv) of one slot.
int draw_districts(const Options& options, const std::string& text, bool pendulum)
{
    if (options.house_given || options.slots_given || options.caption_given())
        return fail(kBadArgument, "--house, --slots, --yr, --cv and --fdn do not apply to a district table");
    // The run is read from the comment lines before the table and goes to either chart along with
    // the seats.
    const std::vector<RecordField> run = read_run_record(tidy_csv_comment_lines(text));
    std::string error;
    std::vector<std::string> written;
    // The pendulum table is read into bare seats and the district table into a DistrictsTable, so
    // each has its own reader and chart, with the choice of slot done alike.
    if (pendulum) {
        std::vector<DistrictSeat> seats;
        if (!read_pendulum_table(text, seats, error))
            return unreadable(options, error);
        const int slot = district_slot(options, seats);
        if (slot < 0)
            return bad_district_slot(seats);
        const bool drawn = charts::write_pendulum_chart(seats, slot, run, options.chart_path, written, error);
        return finish(drawn, written, error);
    }
    DistrictsTable table;
    if (!read_districts_table(text, table, error))
        return unreadable(options, error);
    const int slot = district_slot(options, table.seats);
    if (slot < 0)
        return bad_district_slot(table.seats);
    const bool drawn = charts::write_district_map_chart(table, slot, run, options.chart_path, written, error);
    return finish(drawn, written, error);
}

// Gives every point of a sweep the parameters that were not swept, for the
// caption: those typed, else the election type's start values. False when
// --yr is not a number.
bool set_caption_parameters(const Options& options, SweepTable& table)
{
    // Needs at least one point, since the type is taken from the first and holds for the whole
    // table.
    const int type = table.points.front().seats.type;
    char* end = nullptr;
    // Without --yr, type 2 starts from 0.0 and the other types from 2.5. `end` stays null in that
    // case, so the check below must ask for yr_given before it looks at *end.
    const double yr = options.yr_given ? std::strtod(options.yr_text.c_str(), &end) : (type == 2 ? 0.0 : 2.5);
    // strtod leaves `end` at the start when it finds no number and at the first character it could
    // not use otherwise: "2.5" passes, "2.5x" and "abc" do not.
    if (options.yr_given && (end == options.yr_text.c_str() || *end != '\0'))
        return false;
    // The swept parameter keeps the values read from the table, even if it was typed as well: in a
    // sweep of Fdn each point gets yr and cv, and its fdn is left alone.
    for (SweepPoint& point : table.points) {
        if (table.param != "Yr")
            point.seats.yr = yr;
        if (table.param != "Cv")
            point.seats.cv = options.cv_given ? options.cv : (type == 2 ? -1 : 1);
        if (table.param != "Fdn")
            point.seats.fdn = options.fdn_given ? options.fdn : 50;
    }
    return true;
}

int draw_sweep(const Options& options, const std::string& text)
{
    if (options.house_given)
        return fail(kBadArgument, "--house applies to seat-vote series summaries");
    if (options.slots_given)
        return fail(kBadArgument, "--slots applies to seat-vote, series and simulation tables; use --slot");
    SweepTable table;
    std::string error;
    if (!read_sweep_table(text, table, error))
        return unreadable(options, error);
    // Slots count from 0, so a slot_count of 5 makes 4 the last one; it is also the slot drawn
    // when --slot is not typed.
    const int last = table.points.front().seats.slot_count - 1;
    if (options.slot_given && (options.slot < 0 || options.slot > last))
        return fail(kBadArgument, "--slot must be 0 to " + std::to_string(last) +
                                      " (the slots the table holds), not " + std::to_string(options.slot));
    // Comes after the table is read, because the start values depend on its type. The one way to
    // fail is a --yr that is not a number, hence the message.
    if (!set_caption_parameters(options, table))
        return fail(kBadArgument, "--yr must be a number, not '" + options.yr_text + "'");
    std::vector<std::string> written;
    const bool drawn = charts::write_sweep_chart(table, options.slot_given ? options.slot : last,
                                                 options.chart_path, written, error);
    return finish(drawn, written, error);
}

} // namespace

int main(int argc, char** argv)
{
    // Keeps the decimal point a dot for strtod and printf, whatever the user's locale is.
    std::setlocale(LC_ALL, "C");

    Options options;
    // Asks whether there is a status, not whether it is zero: after --help it is kOk, and the
    // program must still end here.
    if (const std::optional<int> status = parse_options(argc, argv, options))
        return *status;
    // required() asks that --chart be typed, while an empty name can still come through.
    if (options.chart_path.empty())
        return fail(kBadArgument, "--chart needs a file name");

    // The file is read once, and both the choice of chart and the reader work on this text.
    std::string text;
    if (!read_whole_file(options.table_path, text))
        return fail(kTableUnreadable, "cannot read " + options.table_path);

    // The tests run in order and the first that fits decides. Here the whole first line must equal
    // a header; the check for an empty list comes first because front() needs a line.
    if (const std::vector<std::string> lines = tidy_csv_lines(text);
        !lines.empty() && (lines.front() == kDistrictsHeader || lines.front() == kPendulumHeader))
        return draw_districts(options, text, lines.front() == kPendulumHeader);
    // Looks for the column names anywhere in the text, so comment lines before them do not matter;
    // draw_house_systems reads those comments later to spot a back-test.
    if (text.find("year,type,slot,slot_name,system,party_code,party,seats,share") != std::string::npos)
        return draw_house_systems(options, text);
    // None means that the text is not a scenario table, and the choice goes on to the seat and
    // sweep tables.
    if (const ScenarioTable scenario = scenario_table_kind(text); scenario != ScenarioTable::None)
        return draw_scenario(options, scenario, text);
    // Has no default, so a compiler can warn when a new ChartTable value is left out; Unknown
    // leaves the switch for the message below.
    switch (chart_table_kind(text)) {
    case ChartTable::Seats:
        return draw_seats(options, text);
    case ChartTable::Sweep:
        return draw_sweep(options, text);
    case ChartTable::Unknown:
        break;
    }
    return fail(kTableUnreadable,
                options.table_path + " is none of the seat, sweep, seat-vote, series and simulation tables");
}
