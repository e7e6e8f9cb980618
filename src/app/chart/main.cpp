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
#include "charts/scenario_charts.h"
#include "data/text_file.h"
#include "reports/chart_tables.h"
#include "reports/house_systems_tables.h"
#include "reports/scenario_tables.h"

namespace {

using namespace quorix;

// Turns one CSV table into one or two chart files, in a single pass from arguments to exit status.
// main parses the options, reads the whole table into memory and picks a branch from the text:
// House systems first, then the scenario analyses, then seats or sweep. The branches follow the
// same order: refuse options that don't fit the kind, have the matching reader fill a struct,
// narrow or complete that struct, and pass it to a chart writer. Readers and writers report
// through a shared error string, and writers list their files in a shared vector that is printed
// on success.
enum Status : int { kOk = 0, kBadArgument = 2, kTableUnreadable = 4, kChartFailed = 5 };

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
    "the House). The kind of table is read\n"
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
                            "  quorix-chart --table out/sv/seat_vote.csv --slots 0,2 --chart out/sv.png";

// Returns the status it was given, so a caller can print the message and leave main in one
// statement. Messages go to stderr, which leaves stdout to the help text and the list of written
// charts.
int fail(int status, const std::string& text)
{
    std::fprintf(stderr, "quorix-chart: %s\n", text.c_str());
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // The strtod call for --yr follows this locale: with "C" the decimal mark is a period, so
    // "2.5" is read whole.
    std::setlocale(LC_ALL, "C");

    CLI::App app(kDescription, "quorix-chart");
    app.footer(kFooter);
    // Applies to the options added after it, so it has to stand before them. A repeated option
    // then takes its last value instead of being an error: --slot 1 --slot 3 gives 3.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    std::string table_path, chart_path, yr_text;
    // These start values don't show whether an option was given, since -1 and 0 can also be typed.
    // The code below asks count() of the option for that.
    int slot = -1, cv = 0, fdn = 0;
    app.add_option("--table", table_path, "the seat table or sweep table (CSV)")->required();
    app.add_option("--chart", chart_path,
                   "the chart: FILE.svg and FILE.png; a FILE ending in .svg or .png gives that file alone")
        ->required();
    CLI::Option* slot_option = app.add_option(
        "--slot", slot, "sweep tables: the method (type 0: tally type) drawn (default: the last)");
    // Kept as text here and converted only in the sweep branch, which refuses anything that is not
    // wholly a number.
    CLI::Option* yr_option = app.add_option("--yr", yr_text, "sweep tables: the Borda rate of the caption");
    CLI::Option* cv_option =
        app.add_option("--cv", cv, "sweep tables: the consolidation limit of the caption");
    CLI::Option* fdn_option = app.add_option("--fdn", fdn, "sweep tables: the initial share of the caption");
    std::vector<int> slots;
    // TakeAll replaces the TakeLast default set above, so the whole list is kept: --slots 0,2 and
    // --slots 0 --slots 2 both give 0 and 2.
    CLI::Option* slots_option =
        app.add_option(
               "--slots", slots,
               "seat-vote, series and simulation tables: the methods (type 0: tally types) drawn, e.g. 0,2 "
               "(default: all)")
            ->delimiter(',')
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    bool house = false;
    CLI::Option* house_option =
        app.add_flag("--house", house, "seat-vote series summaries: the House's bias and responsiveness");
    try {
        // CallForHelp derives from ParseError in CLI11, so its handler must come first. In the
        // other order --help would end as a bad argument with status 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return kOk;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "quorix-chart: %s\nRun 'quorix-chart --help' for the usage.\n", e.what());
        return kBadArgument;
    }
    // required() only asks that the option is present; an empty name still gets through the parser
    // and is stopped here, before the table is read.
    if (chart_path.empty())
        return fail(kBadArgument, "--chart needs a file name");

    std::string text;
    if (!read_whole_file(table_path, text))
        return fail(kTableUnreadable, "cannot read " + table_path);

    std::string error;
    std::vector<std::string> written;
    // The House under the ways to fill it: one slot, every system.
    if (text.find("year,type,slot,slot_name,system,party_code,party,seats,share") != std::string::npos) {
        // Tests whether the options were given, not their values, so even a value equal to a
        // default is refused rather than silently ignored.
        if (slots_option->count() || yr_option->count() || cv_option->count() || fdn_option->count())
            return fail(kBadArgument, "--slots, --yr, --cv and --fdn do not apply to a House systems table");
        SeatSummary seats;
        std::vector<std::string> systems;
        std::string slot_name;
        // An absent --slot is passed as -1. The number is not checked here, so a slot the reader
        // refuses ends with status 4, not with 2 as in the sweep branch.
        if (!read_house_systems_seats(text, slot_option->count() ? slot : -1, seats, systems, slot_name,
                                      error))
            return fail(kTableUnreadable, table_path + ": " + error);
        if (!charts::write_house_systems_chart(seats, systems, slot_name, chart_path, written, error))
            return fail(kChartFailed, "the chart was not written: " + error);
        for (const std::string& file : written)
            std::printf("quorix-chart: chart written into %s\n", file.c_str());
        return kOk;
    }
    // The tables of the scenario analyses: every slot in one chart.
    if (const ScenarioTable scenario = scenario_table_kind(text); scenario != ScenarioTable::None) {
        if (slot_option->count() || yr_option->count() || cv_option->count() || fdn_option->count())
            return fail(kBadArgument, "--slot, --yr, --cv and --fdn apply to sweep tables");
        // Whether a slot of `count` is drawn; an unknown one is refused.
        auto check_slots = [&](size_t count) {
            // Valid numbers run from 0 to count - 1: with a count of 6, the list 0,5 passes and
            // 0,6 fails. An empty list passes, which is the case without --slots.
            for (const int s : slots) {
                if (s < 0 || static_cast<size_t>(s) >= count)
                    return false;
            }
            return true;
        };
        // Without --slots every slot counts as drawn. With it, only listed numbers do, and naming
        // one twice changes nothing.
        auto drawn_slot = [&](size_t s) {
            return !slots_option->count() ||
                   std::find(slots.begin(), slots.end(), static_cast<int>(s)) != slots.end();
        };
        bool drawn = false;
        if (house_option->count() && scenario != ScenarioTable::SeatVoteSeries)
            return fail(kBadArgument, "--house applies to seat-vote series summaries");
        if (scenario == ScenarioTable::SeatVoteSeries) {
            SeatVoteSeries series;
            if (!read_seat_vote_series_table(text, series, error))
                return fail(kTableUnreadable, table_path + ": " + error);
            if (!check_slots(series.by_slot.size()))
                return fail(kBadArgument, "--slots: the table holds methods 0 to " +
                                              std::to_string(series.by_slot.size() - 1));
            // Unwanted slots are emptied, not erased, because the index is the slot number. With
            // --slots 0,2, slot 1 stays as an empty entry; erasing it would move slot 2 to index
            // 1.
            for (size_t s = 0; s < series.by_slot.size(); ++s) {
                if (!drawn_slot(s))
                    series.by_slot[s].clear();
            }
            drawn = charts::write_seat_vote_series_chart(series, house, chart_path, written, error);
        } else if (scenario == ScenarioTable::SeatVote) {
            SeatVoteCurves curves;
            if (!read_seat_vote_table(text, curves, error))
                return fail(kTableUnreadable, table_path + ": " + error);
            if (!check_slots(curves.curves.size()))
                return fail(kBadArgument, "--slots: the table holds methods 0 to " +
                                              std::to_string(curves.curves.size() - 1));
            // Emptied in place for the same reason as the series: the curves after a dropped one
            // must keep their index.
            for (size_t s = 0; s < curves.curves.size(); ++s) {
                if (!drawn_slot(s))
                    curves.curves[s].clear();
            }
            drawn = charts::write_seat_vote_chart(curves, chart_path, written, error);
        } else {
            SimulationTable table;
            if (!read_simulation_table(text, table, error))
                return fail(kTableUnreadable, table_path + ": " + error);
            if (!check_slots(table.slot_names.size()))
                return fail(kBadArgument, "--slots: the table holds methods 0 to " +
                                              std::to_string(table.slot_names.size() - 1));
            // Rows can be removed outright here because each carries its own slot number.
            // slot_names stays whole, so the numbers in the remaining rows still match it.
            std::erase_if(table.rows, [&](const SimulationRow& row) { return !drawn_slot(row.slot); });
            drawn = charts::write_simulation_chart(table, chart_path, written, error);
        }
        // One test serves the three scenario writers, as each branch leaves its result in drawn
        // and its message in error.
        if (!drawn)
            return fail(kChartFailed, "the chart was not written: " + error);
        for (const std::string& file : written)
            std::printf("quorix-chart: chart written into %s\n", file.c_str());
        return kOk;
    }
    // Reached only by tables that neither test above claimed. Both successful cases break out to
    // the shared printing at the end.
    switch (chart_table_kind(text)) {
    case ChartTable::Seats: {
        if (house_option->count())
            return fail(kBadArgument, "--house applies to seat-vote series summaries");
        // A seat table is drawn as it stands, with all its slots, so no choice of slot or caption
        // value is accepted.
        if (slot_option->count() || yr_option->count() || cv_option->count() || fdn_option->count() ||
            slots_option->count())
            return fail(kBadArgument, "--slot, --slots, --yr, --cv and --fdn apply to sweep tables");
        SeatSummary seats;
        if (!read_seat_table(text, seats, error))
            return fail(kTableUnreadable, table_path + ": " + error);
        if (!charts::write_seat_chart(seats, chart_path, written, error))
            return fail(kChartFailed, "the chart was not written: " + error);
        break;
    }
    case ChartTable::Sweep: {
        if (house_option->count())
            return fail(kBadArgument, "--house applies to seat-vote series summaries");
        if (slots_option->count())
            return fail(kBadArgument,
                        "--slots applies to seat-vote, series and simulation tables; use --slot");
        SweepTable table;
        if (!read_sweep_table(text, table, error))
            return fail(kTableUnreadable, table_path + ": " + error);
        // The first point stands for the whole table: its slot count and type are used for every
        // point. front() needs at least one point in a table the reader accepted.
        const SeatSummary& first = table.points.front().seats;
        const int last = first.slot_count - 1;
        // Only a typed --slot is range-checked, so an explicit -1 is refused while an absent one
        // becomes the last slot below. With a slot_count of 5, 0 to 4 are accepted.
        if (slot_option->count() && (slot < 0 || slot > last))
            return fail(kBadArgument, "--slot must be 0 to " + std::to_string(last) +
                                          " (the slots the table holds), not " + std::to_string(slot));
        if (!slot_option->count())
            slot = last;
        // The parameters that were not swept, for the caption.
        const int type = first.type;
        char* end = nullptr;
        // Without --yr, strtod is not called and end stays null; the next test checks count()
        // first, so it never dereferences that null. A typed value must be used up to its end:
        // "2.5x" stops at the x and is refused, as is an empty text.
        const double yr = yr_option->count() ? std::strtod(yr_text.c_str(), &end) : (type == 2 ? 0.0 : 2.5);
        if (yr_option->count() && (end == yr_text.c_str() || *end != '\0'))
            return fail(kBadArgument, "--yr must be a number, not '" + yr_text + "'");
        // The swept parameter keeps the value each point got from the table; the other two get one
        // value for all points. In a sweep of "Fdn", yr and cv are overwritten here, and a --fdn
        // on the command line has no effect.
        for (SweepPoint& point : table.points) {
            if (table.param != "Yr")
                point.seats.yr = yr;
            // The start value depends on the type: without --cv, type 2 gets -1 and the others get
            // 1.
            if (table.param != "Cv")
                point.seats.cv = cv_option->count() ? cv : (type == 2 ? -1 : 1);
            if (table.param != "Fdn")
                point.seats.fdn = fdn_option->count() ? fdn : 50;
        }
        if (!charts::write_sweep_chart(table, slot, chart_path, written, error))
            return fail(kChartFailed, "the chart was not written: " + error);
        break;
    }
    // A readable file of an unknown layout ends with the same status as one that cannot be opened.
    case ChartTable::Unknown:
        return fail(kTableUnreadable,
                    table_path + " is none of the seat, sweep, seat-vote, series and simulation tables");
    }
    // Only the seat and sweep cases arrive here; the branches above print their own files and
    // return.
    for (const std::string& file : written)
        std::printf("quorix-chart: chart written into %s\n", file.c_str());
    return kOk;
}
