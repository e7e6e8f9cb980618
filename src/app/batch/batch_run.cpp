#include "app/batch/batch_run.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "app/election_series.h"
#include "app/loaded_election.h"
#include "app/scenario_record.h"
#include "app/sweep_scenario.h"
#include "data/election_data.h"
#include "data/pr_tier.h"
#include "data/shipped_elections.h"
#include "data/startup.h"
#include "data/text_file.h"
#include "reports/chart_tables.h"
#include "reports/election_runs.h"
#include "reports/house_systems_tables.h"
#include "reports/house_tables.h"
#include "reports/report_writers.h"
#include "reports/run_record.h"
#include "reports/seat_summary.h"
#include "reports/tidy_csv.h"
#include "tally/simulation.h"
#include "tally/source_swing.h"

namespace quorix::batch {

namespace {

// The shipped elections by the kind the election types need, from the data
// layer's list: "types 0, 1  1996, 2000, ...".
std::string shipped_years_lines()
{
    return "  types 0, 1  " + shipped_years(ElectionKind::SingleMember) + "\n" + "  type 2      " +
           shipped_years(ElectionKind::MultiMember) + "\n";
}

std::string description()
{
    return "Runs Quorix without its window, through the same computations as the window:\n"
           "loads the four source tables (SDC-1.csv, SDP-1.csv, MDC-1.csv, MDP-1.csv) from\n"
           "DIR (default: the shipped 2014 and 1993 tables), builds the election type, runs\n"
           "the tally or the allocation methods as in fast mode, and writes every\n"
           "report into OUTDIR: TDC, TDP, the district summary, the party summary, the\n"
           "detail of each of the 47 prefectures and of each party the election names (a\n"
           "code without candidates, such as codes 7 and 8 of 2017, has none).\n"
           "\n"
           "--election YEAR chooses a shipped election of the type's kind, single-member\n"
           "for types 0 and 1, multi-member for type 2:\n" +
           shipped_years_lines() +
           "Without --data its shipped tables are used; with --data DIR, DIR holds its\n"
           "profile.txt and its two tables (for 2014 and 1993: the four tables). The\n"
           "reports of an election other than 2014 and 1993 carry its year in their names\n"
           "(PtyStat-0-2024.csv) and name its parties (中道Stat-0-2026.csv).";
}

const char* const kFooter =
    "Parameter sweeps:\n"
    "  --sweep PARAM=FROM:TO:STEP\n"
    "                 runs the election once for each value FROM, FROM+STEP, ... up to TO\n"
    "                 of one parameter: yr (0..4, decimals), cv (-1..99) or fdn (0..100),\n"
    "                 cv and fdn for types 1 and 2 only; the other parameters stay as\n"
    "                 given. Each run chooses the election type with that Yr and Cv and\n"
    "                 runs the tally or method with that Fdn, on the tables loaded once.\n"
    "                 Writes no reports, but one table: per value, per method (type 0:\n"
    "                 per tally type) 0 to M, per party code 0..10, the seats won, and a\n"
    "                 row with party \"total\"; columns\n"
    "                 param,value,type,slot,slot_name,party_code,party,seats\n"
    "  --sweep-out FILE  the table's file (default OUTDIR/sweep.csv); UTF-8, LF breaks\n"
    "  --cp932        write the table in code page 932 with CR LF breaks (Excel)\n"
    "\n"
    "Charts (drawn by quorix-chart, which must be beside quorix-batch):\n"
    "  --chart FILE   draws a chart into FILE.svg and FILE.png; a FILE ending in .svg\n"
    "                 or .png gives that file alone. Without --sweep: the seats of every\n"
    "                 party under each method (type 0: tally type) 0 to M side by side,\n"
    "                 besides the reports, from the seat table OUTDIR/seats.csv written\n"
    "                 for it. With --sweep: the seats of every party against the swept\n"
    "                 value, one line a party, for one method, from the sweep table.\n"
    "  --chart-slot N the method (type 0: tally type) of the sweep chart, 0 to M\n"
    "                 (default M). No display is needed: without QT_QPA_PLATFORM the\n"
    "                 charts are drawn on Qt's offscreen platform.\n"
    "\n"
    "Scenario analyses (uniform swing of the source votes the type is built from:\n"
    "the single-member votes for types 0 and 1, the multi-member votes for type 2):\n"
    "  --swing S      moves S points (-100..100, at most two decimals) of each\n"
    "                 district's votes from the ruling bloc of the election's profile\n"
    "                 (2024: codes 0, 1; 1996: 0..2) to its opposition, or back when\n"
    "                 S < 0; independents keep\n"
    "                 theirs. Each side gives or takes in proportion to its\n"
    "                 candidates' votes; the candidates are then ordered by votes.\n"
    "                 Applied before the type is set up, for the reports or a sweep;\n"
    "                 with --simulate it is added to every draw's swings.\n"
    "  --swing FROM>TO:S  the same between two party codes 0..10, e.g. 0>3:2.5\n"
    "  --sweep swing=FROM:TO:STEP\n"
    "                 the seat-vote curve: one run per swing value, and two more at\n"
    "                 -1 and +1 point. Writes the sweep table (columns as above and\n"
    "                 vote_share, the ruling bloc's national vote share in % after\n"
    "                 the swing), OUTDIR/seat_vote.csv (per value and method: the\n"
    "                 ruling bloc's vote share, seats and seat share) and\n"
    "                 OUTDIR/seat_vote_summary.csv (per method: bias, the seat share\n"
    "                 minus 50 where the vote share is 50 %, empty when the sweep does\n"
    "                 not cross it; responsiveness, the change of seat share over the\n"
    "                 change of vote share from -1 to +1). With --chart: seat share\n"
    "                 against vote share, one line a method, swing 0 marked when the\n"
    "                 sweep holds it.\n"
    "  --simulate N --noise SD [--national-noise SD2] --seed S\n"
    "                 N draws (1..1,000,000), each a normal swing of SD points (0 or\n"
    "                 more) in every district plus one national swing of SD2 points,\n"
    "                 then the run as asked. Writes OUTDIR/simulation.csv (or\n"
    "                 --simulate-out FILE): per method and party the mean, median, 5th\n"
    "                 and 95th percentile of seats, and per method the probability\n"
    "                 that the ruling bloc holds a majority. The table opens with\n"
    "                 comment lines (\"# yr: 2.5\") recording the run. The same seed\n"
    "                 gives the same table with any --threads. With --chart: the\n"
    "                 intervals.\n"
    "  The House: a swing sweep or a simulation of type 0 or 1 on an election with\n"
    "                 a proportional tier (every shipped single-member election)\n"
    "                 also writes the whole House, beside the district tables:\n"
    "                 OUTDIR/seat_vote_house.csv (per value and method: the ruling\n"
    "                 bloc's House seats, the House, its seat share and majority)\n"
    "                 or OUTDIR/simulation_house.csv (per method: the mean House,\n"
    "                 the mean, median, 5th and 95th percentile of the ruling bloc's\n"
    "                 House seats, and the probabilities of a majority and of two\n"
    "                 thirds). --house-system NAME fills it under 並立制 (default),\n"
    "                 併用制, 全国比例 or ブロック比例 (parallel, mmp, national, bloc);\n"
    "                 1996, 2000 and 2003 have no per-bloc list votes: their House\n"
    "                 keeps the official list seats and ブロック比例 falls back to\n"
    "                 並立制 (the system column says so). Type 2, or --house with an\n"
    "                 election without a tier: the House is the district tier.\n"
    "  --elections FROM:TO --sweep swing=FROM:TO:STEP\n"
    "                 a time series: the swing sweep (type 0 or 1, the same tally or\n"
    "                 method and parameters) on every shipped single-member election\n"
    "                 from year FROM to TO. Writes OUTDIR/seat_vote_series.csv (the\n"
    "                 columns of seat_vote.csv after a year column, and the House)\n"
    "                 and OUTDIR/seat_vote_series_summary.csv (per election and\n"
    "                 method: bias and responsiveness of the district seats and of\n"
    "                 the House). With --chart: bias and responsiveness by year, one\n"
    "                 line a method. Refused when no shipped election lies in the span.\n"
    "  --threads N    threads of a swing sweep or a simulation (default: all cores)\n"
    "                 Runs longer than a second show their progress on standard\n"
    "                 error; Ctrl+C stops them, and nothing is written.\n"
    "\n"
    "Every message the window would show goes, in order, to OUTDIR/messages.txt\n"
    "(UTF-8, one message a line, a line break inside a message written as \\n).\n"
    "Standard error carries the batch runner's own progress and refusals. Every\n"
    "value is checked before anything is written: a refused value exits with 2 and\n"
    "creates nothing. The reports are CSV files in code page 932 with CR LF breaks,\n"
    "each written to a temporary file and renamed; the folder is synced to the disk\n"
    "once, when all are written.\n"
    "\n"
    "Exit status: 0 success; 2 a bad argument; 3 OUTDIR cannot be written;\n"
    "4 the source tables cannot be loaded; 5 a step of the run (named on standard\n"
    "error), a report, the table or a chart failed; no report is written after a\n"
    "failed step;\n"
    "130 Ctrl+C stopped a swing sweep or a simulation.\n"
    "\n"
    "Examples:\n"
    "  quorix-batch --data data/tables --type 1 --yr 2.5 --cv 1 --method 5 --out out/type1\n"
    "  quorix-batch --election 2024 --type 0 --tally 4 --out out/2024\n"
    "  quorix-batch --data data/tables --type 2 --sweep fdn=0:100:5 --chart out/fdn --out out/sweep\n"
    "  quorix-batch --data data/tables --type 1 --sweep swing=-10:10:0.5 --chart out/sv --out out/sv\n"
    "  quorix-batch --data data/tables --type 1 --simulate 1000 --noise 3 --seed 1 --out out/sim\n"
    "  quorix-batch --elections 1996:2026 --type 1 --method 2 --sweep swing=-10:10:0.5 --out out/series";

// The texts of the command line, as given. Each option's validator checks its
// text while CLI11 parses the line, so a refused value stops the parse with a
// message that names it; the checked texts are then converted by the same
// functions.
struct Given
{
    std::string data_dir, out_dir, type, yr, cv, tally, method, fdn, sweep, sweep_out, chart, chart_slot;
    std::string election, elections;
    std::string swing, simulate, noise, national_noise, seed, threads, simulate_out;
    bool cp932 = false;
    bool house = false, house_systems = false;
    std::string house_system;
    CLI::Option* house_system_option = nullptr;
    CLI::Option* elections_option = nullptr;
    CLI::Option *election_option = nullptr, *swing_option = nullptr, *simulate_option = nullptr,
                *noise_option = nullptr, *national_noise_option = nullptr, *seed_option = nullptr,
                *threads_option = nullptr, *simulate_out_option = nullptr;
    CLI::Option *type_option = nullptr, *yr_option = nullptr, *cv_option = nullptr, *tally_option = nullptr,
                *method_option = nullptr, *fdn_option = nullptr, *sweep_option = nullptr,
                *sweep_out_option = nullptr, *chart_option = nullptr, *chart_slot_option = nullptr;
};

// A whole number lowest..highest, the whole text (no blanks, no sign but a
// leading minus).
std::optional<int32_t> whole_number(const std::string& text, int32_t lowest, int32_t highest)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || at != end || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// A decimal number, the whole text, finite.
std::optional<double> decimal_number(const std::string& text)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || ec != std::errc() || at != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> parse_yr(const std::string& text)
{
    const std::optional<double> yr = decimal_number(text);
    return yr && yr_valid(*yr) ? yr : std::nullopt;
}

// A validator from a check that returns "" for a good text and the refusal otherwise.
CLI::Validator checked(std::string name, std::function<std::string(const std::string&)> check)
{
    return CLI::Validator([check](std::string& text) { return check(text); }, "", std::move(name));
}

CLI::Validator whole_range(const char* what, int32_t lowest, int32_t highest)
{
    return checked(what, [what, lowest, highest](const std::string& text) {
        if (whole_number(text, lowest, highest))
            return std::string();
        return std::string(what) + " must be a whole number " + std::to_string(lowest) + ".." +
               std::to_string(highest) + ", not '" + text + "'";
    });
}

// A check made of one of the scenario parsers (they say what is wrong).
template <class Parse> CLI::Validator parsed_by(const char* what, Parse parse)
{
    return checked(what, [parse](const std::string& text) {
        std::string error;
        return parse(text, error) ? std::string() : error;
    });
}

// Whether a --sweep is the swing sweep (its key in any case).
bool is_swing_sweep(const std::string& text)
{
    const std::string_view key = std::string_view(text).substr(0, text.find('='));
    if (key.size() != 5 || text.size() == key.size())
        return false;
    for (size_t i = 0; i < key.size(); ++i) {
        if ((key[i] | 0x20) != "swing"[i])
            return false;
    }
    return true;
}

// --swing S or --swing FROM>TO:S: the sides (the party form only) and the swing.
struct SwingOption
{
    std::optional<SwingSides> sides;
    int32_t swing = 0;
};
std::optional<SwingOption> parse_swing_option(const std::string& text, std::string& error)
{
    SwingOption option;
    std::string_view amount = text;
    if (const size_t arrow = text.find('>'); arrow != std::string::npos) {
        const size_t colon = text.find(':', arrow);
        if (colon == std::string::npos) {
            error = "the party form is FROM>TO:S, e.g. 0>3:2.5, not '" + text + "'";
            return std::nullopt;
        }
        option.sides = parse_party_swing(std::string_view(text).substr(0, colon), error);
        if (!option.sides)
            return std::nullopt;
        amount = std::string_view(text).substr(colon + 1);
    }
    const std::optional<int32_t> swing = parse_swing(amount, error);
    if (!swing)
        return std::nullopt;
    option.swing = *swing;
    return option;
}

// A sweep of yr, cv or fdn, or the swing sweep.
bool parse_any_sweep(const std::string& text, std::string& error)
{
    if (is_swing_sweep(text))
        return parse_swing_sweep(text, error).has_value();
    return parse_sweep(text, error).has_value();
}

// The synopsis of the options and the description above the list of options,
// in the order of a manual page (CLI11 would put the description first).
class Formatter : public CLI::Formatter
{
public:
    std::string make_usage(const CLI::App*, std::string) const override
    {
        return "Usage: quorix-batch [--election YEAR] [--data DIR] --type {0,1,2} [--yr YR] [--cv CV]\n"
               "                    [--tally T | --method M] [--fdn FDN] --out OUTDIR\n"
               "                    [--sweep PARAM=FROM:TO:STEP [--sweep-out FILE] [--cp932]]\n"
               "                    [--chart FILE [--chart-slot N]]\n"
               "                    [--swing [FROM>TO:]S] [--sweep swing=FROM:TO:STEP]\n"
               "                    [--elections FROM:TO] [--house-system NAME]\n"
               "                    [--simulate N --noise SD [--national-noise SD2] --seed S\n"
               "                     [--simulate-out FILE]] [--threads N]\n"
               "\n" +
               description() + "\n";
    }
};

// Every option takes its value as text, checked by its validator; an option
// given twice keeps its last value.
void describe(CLI::App& app, Given& given)
{
    app.footer(kFooter);
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.formatter(std::make_shared<Formatter>());
    app.get_formatter()->column_width(17);
    app.set_help_flag("-h,--help", "this text");
    app.add_option("--data", given.data_dir, "folder of the source tables (default: the shipped ones)")
        ->option_text("DIR");
    given.election_option =
        app.add_option("--election", given.election,
                       "the election of the type's kind (default 2014 for types 0 and 1,\n1993 for type 2)")
            ->option_text("YEAR")
            ->check(whole_range("--election", 1000, 9999));
    given.elections_option = app.add_option("--elections", given.elections,
                                            "a time series: the swing sweep on every shipped "
                                            "single-member\nelection FROM to TO (see below)")
                                 ->option_text("FROM:TO")
                                 ->check(parsed_by("--elections", parse_year_range));
    given.type_option = app.add_option("--type", given.type,
                                       "0 = 2014 single-member districts, 1 = 2014 districts merged "
                                       "into\nmulti-member districts, 2 = 1993 multi-member districts")
                            ->option_text("N")
                            ->check(whole_range("--type", 0, kTypes - 1));
    given.yr_option =
        app.add_option("--yr", given.yr, "Borda rate, a number 0..4 (default: the type's, 2.5 or 0)")
            ->option_text("YR")
            ->check(checked("--yr", [](const std::string& text) {
                return parse_yr(text) ? std::string()
                                      : "Yr must be a number 0..4 (such as 2.5), not '" + text + "'";
            }));
    given.cv_option = app.add_option("--cv", given.cv,
                                     "consolidation limit, a whole number -1..99, types 1 and 2\n"
                                     "(default: the type's, 1 or -1)")
                          ->option_text("CV")
                          ->check(whole_range("Cv", kLowestCv, kHighestCv));
    given.tally_option = app.add_option("--tally", given.tally,
                                        "tally type 0..4 for type 0; T runs tallies 0 to T (default 4)")
                             ->option_text("T")
                             ->check(whole_range("--tally", 0, 4));
    given.method_option =
        app.add_option("--method", given.method,
                       "allocation method 0..5 for types 1 and 2; M runs methods 0 to M\n(default 5)")
            ->option_text("M")
            ->check(whole_range("--method", 0, 5));
    given.fdn_option = app.add_option("--fdn", given.fdn,
                                      "initial share Fdn in percent, a whole number 0..100 (types 1 and\n"
                                      "2; used by methods 4 and 5, printed in every report of these\n"
                                      "types; default 50)")
                           ->option_text("FDN")
                           ->check(whole_range("Fdn", kLowestFdn, kHighestFdn));
    app.add_option("--out", given.out_dir, "folder for the reports (created when missing)")
        ->option_text("OUTDIR");
    given.sweep_option = app.add_option("--sweep", given.sweep, "a parameter sweep (see below)")
                             ->option_text("PARAM=FROM:TO:STEP")
                             ->check(parsed_by("--sweep", parse_any_sweep));
    given.sweep_out_option =
        app.add_option("--sweep-out", given.sweep_out, "the sweep table's file")->option_text("FILE");
    app.add_flag("--cp932", given.cp932, "the sweep table in code page 932");
    given.chart_option = app.add_option("--chart", given.chart, "a chart (see below)")->option_text("FILE");
    given.chart_slot_option =
        app.add_option("--chart-slot", given.chart_slot, "the method of the sweep chart")
            ->option_text("N")
            ->check(whole_range("--chart-slot", 0, kSlots - 1));
    given.swing_option = app.add_option("--swing", given.swing, "a uniform swing (see below)")
                             ->option_text("[FROM>TO:]S")
                             ->check(parsed_by("--swing", parse_swing_option));
    given.simulate_option = app.add_option("--simulate", given.simulate, "simulated elections (see below)")
                                ->option_text("N")
                                ->check(parsed_by("--simulate", parse_draw_count));
    given.noise_option = app.add_option("--noise", given.noise, "district swing SD of a simulation, points")
                             ->option_text("SD")
                             ->check(parsed_by("--noise", parse_noise));
    given.national_noise_option =
        app.add_option("--national-noise", given.national_noise, "national swing SD of a simulation, points")
            ->option_text("SD2")
            ->check(parsed_by("--national-noise", parse_noise));
    given.seed_option = app.add_option("--seed", given.seed, "seed of a simulation")
                            ->option_text("S")
                            ->check(parsed_by("--seed", parse_seed));
    given.simulate_out_option =
        app.add_option("--simulate-out", given.simulate_out, "the simulation table's file")
            ->option_text("FILE");
    app.add_flag("--house", given.house, "the whole House of the run: house.csv, house_summary.csv");
    app.add_flag("--house-systems", given.house_systems,
                 "the House under the four systems: house_systems.csv,\nhouse_systems_summary.csv");
    given.house_system_option =
        app.add_option("--house-system", given.house_system,
                       "the system of the House columns of sweeps and simulations\n(default 並立制)")
            ->option_text("NAME")
            ->check(parsed_by("--house-system", parse_house_system));
    given.threads_option =
        app.add_option("--threads", given.threads, "threads of a swing sweep or simulation")
            ->option_text("N")
            ->check(parsed_by("--threads", parse_thread_count));
}

std::optional<std::string> text_of(const CLI::Option* option, const std::string& text)
{
    return option->count() ? std::optional<std::string>(text) : std::nullopt;
}

// The texts below were checked by their validators: the conversions cannot fail.
int32_t checked_whole(const std::string& text)
{
    return whole_number(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())
        .value_or(0);
}

// --swing, --sweep swing=, --simulate and their options: how they go together.
bool parse_scenario(const Given& given, Options& options, std::string& error)
{
    const std::optional<std::string> swing = text_of(given.swing_option, given.swing);
    const std::optional<std::string> sweep = text_of(given.sweep_option, given.sweep);
    const std::optional<std::string> draws = text_of(given.simulate_option, given.simulate);
    const std::optional<std::string> noise = text_of(given.noise_option, given.noise);
    const std::optional<std::string> national = text_of(given.national_noise_option, given.national_noise);
    const std::optional<std::string> seed = text_of(given.seed_option, given.seed);
    const std::optional<std::string> threads = text_of(given.threads_option, given.threads);
    const std::optional<std::string> simulate_out = text_of(given.simulate_out_option, given.simulate_out);
    std::string unused;

    if (swing) {
        const std::optional<SwingOption> option = parse_swing_option(*swing, unused);
        options.party_sides = option->sides;
        options.swing = option->swing;
    }
    if (sweep && is_swing_sweep(*sweep)) {
        options.swing_sweep = parse_swing_sweep(*sweep, unused);
        if (swing) {
            error = "--sweep swing= sets the swing itself; leave out --swing";
            return false;
        }
    }
    if (draws) {
        if (sweep) {
            error = "give --simulate or --sweep, not both";
            return false;
        }
        options.draws = parse_draw_count(*draws, unused);
        if (!noise || !seed) {
            error = "--simulate needs --noise SD and --seed S";
            return false;
        }
        options.noise = *parse_noise(*noise, unused);
        if (national)
            options.national_noise = *parse_noise(*national, unused);
        options.seed = *parse_seed(*seed, unused);
        options.simulate_out = simulate_out.value_or("");
    } else if (noise || national || seed || simulate_out) {
        error = "--noise, --national-noise, --seed and --simulate-out apply to a simulation (--simulate)";
        return false;
    }
    if (threads) {
        if (!options.swing_sweep && !options.draws) {
            error = "--threads applies to a swing sweep (--sweep swing=) or a simulation (--simulate)";
            return false;
        }
        options.threads = *parse_thread_count(*threads, unused);
    }
    return true;
}

// --elections FROM:TO: the swing sweep on every shipped single-member
// election of the span; refused before anything is written when none lies in it.
bool parse_series(const std::string& text, const Given& given, Options& options, std::string& error)
{
    std::string unused;
    const YearRange range = *parse_year_range(text, unused);
    if (options.type == 2) {
        error = "--elections runs the single-member elections: types 0 and 1, not type 2";
        return false;
    }
    if (!options.swing_sweep) {
        error = "--elections needs --sweep swing=FROM:TO:STEP";
        return false;
    }
    if (given.election_option->count() || !given.data_dir.empty()) {
        error = "--elections loads each shipped election itself; leave out --election and --data";
        return false;
    }
    if (given.sweep_out_option->count()) {
        error =
            "--elections writes seat_vote_series.csv and seat_vote_series_summary.csv; leave out --sweep-out";
        return false;
    }
    if (single_member_years(range).empty()) {
        error = "--elections " + text + ": no shipped single-member election lies in it (" +
                shipped_years(ElectionKind::SingleMember) + ")";
        return false;
    }
    options.elections = range;
    return true;
}

} // namespace

std::string usage()
{
    CLI::App app("", "quorix-batch");
    Given given;
    describe(app, given);
    return app.help();
}

namespace {

// The election type and its slot: --tally for type 0, --method for the
// others, and the parameters each type takes.
bool parse_type_and_slot(const Given& given, Options& options, std::string& error)
{
    const std::optional<std::string> type_text = text_of(given.type_option, given.type);
    const std::optional<std::string> tally_text = text_of(given.tally_option, given.tally);
    const std::optional<std::string> method_text = text_of(given.method_option, given.method);
    if (options.out_dir.empty() || !type_text) {
        error = "--type and --out are required";
        return false;
    }
    options.type = checked_whole(*type_text);
    if (tally_text && method_text) {
        error = "give --tally (type 0) or --method (types 1 and 2), not both";
        return false;
    }
    if (options.type == 0) {
        if (method_text || options.cv || options.fdn) {
            error = "--method, --cv and --fdn apply to types 1 and 2 only";
            return false;
        }
        options.tally = tally_text ? checked_whole(*tally_text) : 4;
        return true;
    }
    if (tally_text) {
        error = "--tally applies to type 0 only; use --method for types 1 and 2";
        return false;
    }
    options.method = method_text ? checked_whole(*method_text) : 5;
    return true;
}

// A sweep of Yr, Cv or Fdn (the swing sweep is the scenarios'), and the
// options of the sweep tables.
bool parse_parameter_sweep(const Given& given, Options& options, std::string& error)
{
    const std::optional<std::string> sweep_text = text_of(given.sweep_option, given.sweep);
    const std::optional<std::string> sweep_out = text_of(given.sweep_out_option, given.sweep_out);
    if (sweep_text && options.swing_sweep) {
        options.sweep_out = sweep_out.value_or("");
        return true;
    }
    if (!sweep_text) {
        if (sweep_out || (options.cp932 && !options.draws)) {
            error = "--sweep-out and --cp932 apply to a sweep (--sweep) (--cp932 also to --simulate)";
            return false;
        }
        return true;
    }
    options.sweep = parse_sweep(*sweep_text, error);
    const SweepParam param = options.sweep->param;
    if (options.type == 0 && param != SweepParam::Yr) {
        error = "type 0 sweeps yr only: cv and fdn apply to types 1 and 2";
        return false;
    }
    if ((param == SweepParam::Yr && options.yr) || (param == SweepParam::Cv && options.cv) ||
        (param == SweepParam::Fdn && options.fdn)) {
        error = std::string("--sweep sets ") + sweep_param_name(param) + " itself; leave out its own option";
        return false;
    }
    options.sweep_out = sweep_out.value_or("");
    return true;
}

// --chart and --chart-slot: the slot of a sweep chart is one the run fills.
bool parse_chart(const Given& given, Options& options, std::string& error)
{
    if (options.chart && options.chart->empty()) {
        error = "--chart needs a file name";
        return false;
    }
    const std::optional<std::string> chart_slot_text = text_of(given.chart_slot_option, given.chart_slot);
    if (!chart_slot_text)
        return true;
    if (!options.sweep || !options.chart) {
        if (options.swing_sweep || options.draws)
            error = "--chart-slot applies to the yr, cv and fdn sweeps: the seat-vote and simulation "
                    "charts show every method";
        else
            error = "--chart-slot chooses the method of a sweep chart (--sweep with --chart)";
        return false;
    }
    const int slot = options.type == 0 ? *options.tally : *options.method;
    const int chart_slot = checked_whole(*chart_slot_text);
    if (chart_slot > slot) {
        error = "--chart-slot must be 0 to " + std::to_string(slot) + " (the slots the run fills), not '" +
                *chart_slot_text + "'";
        return false;
    }
    options.chart_slot = chart_slot;
    return true;
}

} // namespace

std::optional<Options> parse_arguments(int argc, char** argv, std::string& error, bool& help)
{
    help = false;
    CLI::App app("", "quorix-batch");
    Given given;
    describe(app, given);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        help = true;
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return std::nullopt;
    }

    // Every text was checked by its validator: here they are converted, and
    // the options are checked against each other.
    Options options;
    options.data_dir = given.data_dir;
    options.out_dir = given.out_dir;
    options.cp932 = given.cp932;
    options.chart = text_of(given.chart_option, given.chart);
    options.house = given.house;
    options.house_systems = given.house_systems;
    if (const auto system = text_of(given.house_system_option, given.house_system)) {
        std::string unused;
        options.house_system = *parse_house_system(*system, unused);
    }
    if (const auto yr = text_of(given.yr_option, given.yr))
        options.yr = parse_yr(*yr);
    if (const auto cv = text_of(given.cv_option, given.cv))
        options.cv = checked_whole(*cv);
    if (const auto fdn = text_of(given.fdn_option, given.fdn))
        options.fdn = checked_whole(*fdn);
    if (const auto year = text_of(given.election_option, given.election))
        options.election = checked_whole(*year);

    if (!parse_type_and_slot(given, options, error) || !parse_scenario(given, options, error) ||
        !parse_parameter_sweep(given, options, error))
        return std::nullopt;
    if (const auto range = text_of(given.elections_option, given.elections);
        range && !parse_series(*range, given, options, error))
        return std::nullopt;
    if (!parse_chart(given, options, error))
        return std::nullopt;
    return options;
}

namespace {

// Set by Ctrl+C while a swing sweep or a simulation runs: the runs under way
// finish, no new one begins, and nothing is written.
std::atomic<bool> interrupt_flag{false};

std::atomic<bool>& interrupted()
{
    return interrupt_flag;
}

extern "C" void on_interrupt(int)
{
    interrupted().store(true);
}

// What the window would show, in order, into messages.txt.
class MessageLog final : public LogSink
{
public:
    explicit MessageLog(std::FILE* file) : file_(file) {}
    ~MessageLog() override
    {
        if (file_)
            std::fclose(file_);
    }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    void message(std::string_view text) override
    {
        std::string line;
        line.reserve(text.size() + 1);
        for (char c : text) {
            if (c == '\n')
                line += "\\n";
            else
                line += c;
        }
        line += '\n';
        std::fputs(line.c_str(), file_);
    }

    void flush() { std::fflush(file_); }

private:
    std::FILE* file_;
};

// The loaded election, and what loading it told the user.
struct Loaded
{
    std::shared_ptr<const ElectionData> data;
    std::shared_ptr<const PrTier> tier; // of the single-member election; nullptr: none
    CollectingLog log;
};

// Finds the election of the options and loads it (load_election_for_runs).
// Nothing is written; a refusal or a failure is said on standard error, after
// what the loaders said, with its exit status.
int load(const Options& options, Loaded& loaded)
{
    const ElectionLoad load = load_election_for_runs(QUORIX_DATA_DIR, options.data_dir,
                                                     options.election.value_or(0), options.type, loaded.log);
    if (load.outcome == ElectionLoad::Outcome::Loaded) {
        loaded.data = load.election.data;
        loaded.tier = load.election.tier;
        return kOk;
    }
    for (const std::string& text : loaded.log.messages)
        std::fprintf(stderr, "quorix-batch: %s\n", text.c_str());
    std::fprintf(stderr, "quorix-batch: %s\n", load.error.c_str());
    return load.outcome == ElectionLoad::Outcome::Refused ? kBadArgument : kLoadFailed;
}

// Runs quorix-chart from the folder of this program with the arguments;
// true when it drew the chart. Its own messages go to standard output and
// standard error.
bool draw_chart(const std::vector<std::string>& arguments)
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string program =
        (ec ? std::filesystem::path("quorix-chart") : self.parent_path() / "quorix-chart").string();
    if (ec || ::access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr,
                     "quorix-batch: the chart was not drawn: --chart needs the program quorix-chart "
                     "beside quorix-batch (%s), and it is not there\n",
                     program.c_str());
        return false;
    }
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "quorix-batch: the chart was not drawn: %s cannot be started\n",
                     program.c_str());
        return false;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    std::fprintf(stderr, "quorix-batch: the chart was not drawn (quorix-chart failed)\n");
    return false;
}

// The runs of one invocation on its loaded election.
class Batch
{
public:
    Batch(const Options& options, std::shared_ptr<const ElectionData> loaded,
          std::shared_ptr<const PrTier> tier, MessageLog& log)
        : options_(options), shared_(std::move(loaded)), loaded_(*shared_), tier_(std::move(tier)), log_(log)
    {
    }

    int run()
    {
        if (options_.swing_sweep)
            return swing_sweep();
        if (options_.draws)
            return simulate();
        if (options_.sweep)
            return sweep();
        auto work = std::make_unique<ElectionData>(); // on the heap: ElectionData is large
        const RunSettings run_settings = settings();
        const RunResult result = run_election(loaded_, run_settings, *work);
        replay_run_log(result, run_settings, log_);
        if (!result.ok())
            return run_failed(result.status);
        if (!write_reports(*work))
            return kRunFailed;
        if (options_.chart && !seat_chart(result.seats))
            return kRunFailed;
        if ((options_.house || options_.house_systems) && !house_tables(run_settings, result))
            return kRunFailed;
        return failed_reports_ == 0 ? kOk : kRunFailed;
    }

    int reports_written() const { return written_reports_; }
    int reports_failed() const { return failed_reports_; }

private:
    int slot() const { return options_.type == 0 ? options_.tally.value_or(4) : options_.method.value_or(5); }

    // The run the options ask for; a parameter not given is the type's default.
    RunSettings settings() const
    {
        RunSettings run = default_run_settings(loaded_, options_.type, slot());
        run.params.yr = options_.yr.value_or(run.params.yr);
        run.params.cv = options_.cv.value_or(run.params.cv);
        run.params.fdn = options_.fdn.value_or(run.params.fdn);
        run.swing = options_.swing.value_or(0);
        if (options_.party_sides)
            run.sides = *options_.party_sides;
        run.tier = tier_.get();
        return run;
    }

    // The House of each slot of a run: the run's own, or the district tier
    // alone for type 2 and an election without a proportional tier.
    std::vector<House> houses_of(const RunResult& result) const
    {
        if (!result.houses.empty())
            return result.houses;
        return district_houses(profile_of_type(loaded_, options_.type), result.seats);
    }

    // house.csv and house_summary.csv, house_systems.csv and
    // house_systems_summary.csv, each opening with the run it records.
    bool house_tables(const RunSettings& run, const RunResult& result)
    {
        const ElectionProfile& profile = profile_of_type(loaded_, options_.type);
        const RunRecord record{options_.type, profile.year,   run.slot,  run.params.yr,
                               run.params.cv, run.params.fdn, run.swing, std::nullopt};
        const std::vector<House> houses = houses_of(result);
        const HouseTier tier = house_tier_of(houses, tier_ && options_.type != 2);
        const std::string header = run_record_header(record) + house_tier_line(tier);
        std::string error;
        std::vector<std::string> written;
        const std::vector<std::string> names =
            scenario_slot_names(options_.type, result.seats.slot_count, run.params.fdn);
        if (options_.house) {
            const HouseTable table{profile.year, options_.type, names, houses};
            const std::string house = out_file("", "house.csv");
            const std::string summary = out_file("", "house_summary.csv");
            if (!write_tidy_csv(header + house_csv_text(table), house, options_.cp932, error) ||
                !write_tidy_csv(header + house_summary_csv_text(table), summary, options_.cp932, error)) {
                std::fprintf(stderr, "quorix-batch: the House tables were not written: %s\n", error.c_str());
                return false;
            }
            written.insert(written.end(), {house, summary});
        }
        if (options_.house_systems) {
            HouseSystemsTable table{profile.year, options_.type, {}};
            const PrTier none;
            const PrTier& tier_of_run = tier_ && options_.type != 2 ? *tier_ : none;
            for (size_t slot = 0; slot < houses.size(); ++slot) {
                const HouseSystemsInput input = house_systems_input(
                    profile, tier_of_run, houses[slot], result.pr_votes.empty() ? nullptr : &result.pr_votes);
                table.slots.push_back(
                    HouseSystemsSlot{static_cast<int32_t>(slot), names[slot], fill_house_systems(input)});
            }
            const std::string systems = out_file("", "house_systems.csv");
            const std::string summary = out_file("", "house_systems_summary.csv");
            if (!write_tidy_csv(header + house_systems_csv_text(table), systems, options_.cp932, error) ||
                !write_tidy_csv(header + house_systems_summary_csv_text(table), summary, options_.cp932,
                                error)) {
                std::fprintf(stderr, "quorix-batch: the House systems tables were not written: %s\n",
                             error.c_str());
                return false;
            }
            written.insert(written.end(), {systems, summary});
        }
        for (const std::string& path : written)
            std::printf("quorix-batch: %s written\n", path.c_str());
        return true;
    }

    static int run_failed(const StepStatus& status)
    {
        std::fprintf(stderr, "quorix-batch: %s failed: %s; no report was written\n",
                     run_step_name(status.failed), status.reason.c_str());
        return kRunFailed;
    }

    // Every report into OUTDIR, as the output button writes them: the folder's
    // question once, then each report and the message that follows it.
    bool write_reports(const ElectionData& work)
    {
        const ReportOutput output{with_separator(options_.out_dir), Durability::SyncLater};
        log_.message("出力フォルダーと任意のダミーファイル(.csv)を指定します");
        for (int report = 0; report < kReportKinds; ++report) {
            const ReportKind kind = static_cast<ReportKind>(report);
            const int numbers = kind == ReportKind::PrefectureDetail ? kPrefectures
                                : kind == ReportKind::PartyDetail    ? kParties
                                                                     : 1;
            for (int n = 0; n < numbers; ++n) {
                // A party code the election does not name had no candidates: no detail.
                if (kind == ReportKind::PartyDetail && !party_has_detail(work, n))
                    continue;
                const ReportStatus status = write_report(work, kind, n, output, log_);
                log_.message(report_outcome_message(status));
                ++(status == ReportStatus::Written ? written_reports_ : failed_reports_);
            }
        }
        return true;
    }

    // The seat table of the run into OUTDIR/seats.csv, and quorix-chart drawing from it.
    bool seat_chart(const SeatSummary& seats)
    {
        const std::string table = with_separator(options_.out_dir) + "seats.csv";
        std::string error;
        if (!write_seat_csv(seats, table, error)) {
            std::fprintf(stderr, "quorix-batch: the seat table was not written: %s\n", error.c_str());
            return false;
        }
        return draw_chart({"--table", table, "--chart", *options_.chart});
    }

    int sweep()
    {
        const RunSettings run_settings = settings();
        SweepTable table;
        std::string error;
        if (!run_sweep(loaded_, *options_.sweep, run_settings, log_, table, error)) {
            std::fprintf(stderr, "quorix-batch: the sweep stopped at %s; no table was written\n",
                         error.c_str());
            return kRunFailed;
        }
        const std::string path = out_file(options_.sweep_out, "sweep.csv");
        if (!write_sweep_csv(table, path, options_.cp932, error)) {
            std::fprintf(stderr, "quorix-batch: the sweep table was not written: %s\n", error.c_str());
            return kRunFailed;
        }
        std::printf("quorix-batch: sweep of %s over %zu values written into %s\n", table.param.c_str(),
                    table.points.size(), path.c_str());
        if (options_.chart && !table.points.empty()) {
            // The table holds the swept parameter only: the others go to the
            // chart's caption as arguments.
            const SeatSummary& first = table.points.front().seats;
            std::vector<std::string> arguments = {
                "--table",       path,     "--chart",
                *options_.chart, "--slot", std::to_string(options_.chart_slot.value_or(run_settings.slot))};
            if (table.param != "Yr")
                arguments.insert(arguments.end(), {"--yr", real_text(first.yr)});
            if (table.param != "Cv")
                arguments.insert(arguments.end(), {"--cv", std::to_string(first.cv)});
            if (table.param != "Fdn")
                arguments.insert(arguments.end(), {"--fdn", std::to_string(first.fdn)});
            if (!draw_chart(arguments))
                return kRunFailed;
        }
        return kOk;
    }

    ScenarioSetup scenario_setup() const
    {
        ScenarioSetup setup;
        setup.loaded = shared_;
        setup.settings = settings();
        setup.settings.swing = 0; // the swing of each run is the scenario's
        setup.ruling = ruling_bloc_of(profile_of_type(loaded_, options_.type));
        setup.base_swing = options_.swing.value_or(0);
        setup.tier = options_.type != 2 ? tier_ : nullptr;
        setup.house_system = options_.house_system;
        return setup;
    }

    // Whether a swing sweep or a simulation writes its House table: when the
    // election has a proportional tier (types 0 and 1), or --house asks for
    // the district tier's House.
    bool scenario_house() const { return options_.house || (tier_ && options_.type != 2); }

    // A House table of a swing sweep or simulation: the run it records and
    // how its proportional tier was found.
    std::string scenario_house_header(const ScenarioSetup& setup,
                                      const std::optional<DrawSettings>& draws) const
    {
        const HouseTier tier = !setup.tier              ? HouseTier::None
                               : setup.tier->per_bloc() ? HouseTier::Recomputed
                                                        : HouseTier::Official;
        return run_record_header(scenario_record(setup, draws)) + house_tier_line(tier);
    }

    // Threads, the cancel flag of Ctrl+C, and a progress line once a run
    // has taken a second.
    ParallelOptions parallel_options(const char* what)
    {
        ParallelOptions parallel;
        parallel.threads = options_.threads;
        parallel.cancel = &interrupted();
        const auto start = std::chrono::steady_clock::now();
        parallel.progress = [this, start, what](size_t done, size_t count) {
            if (std::chrono::steady_clock::now() - start < std::chrono::seconds(1))
                return;
            std::fprintf(stderr, "\rquorix-batch: %zu of %zu %s", done, count, what);
            std::fflush(stderr);
            progress_shown_ = true;
        };
        return parallel;
    }

    void end_progress()
    {
        if (progress_shown_)
            std::fputc('\n', stderr);
        progress_shown_ = false;
    }

    static int interrupted_status(size_t done, size_t count, const char* what)
    {
        std::fprintf(stderr, "quorix-batch: interrupted (Ctrl+C) after %zu of %zu %s; no table was written\n",
                     done, count, what);
        return kInterrupted;
    }

    std::string out_file(const std::string& given, const char* name) const
    {
        return given.empty() ? with_separator(options_.out_dir) + name : given;
    }

    int swing_sweep()
    {
        const std::vector<int32_t>& swings = *options_.swing_sweep;
        const ScenarioSetup setup = scenario_setup();
        SwingSweepResult result;
        std::string error;
        const bool ok = run_swing_sweep(setup, swings, parallel_options("runs"), result, error);
        end_progress();
        if (result.cancelled)
            return interrupted_status(result.done, swings.size() + 2, "runs");
        if (!ok) {
            std::fprintf(stderr, "quorix-batch: the swing sweep stopped: %s; no table was written\n",
                         error.c_str());
            return kRunFailed;
        }
        const std::string table = out_file(options_.sweep_out, "sweep.csv");
        const std::string curve = out_file("", "seat_vote.csv");
        const std::string summary = out_file("", "seat_vote_summary.csv");
        // Each table opens with the run it records (the sweep's swing is in its rows).
        const std::string record = run_record_header(scenario_record(setup, std::nullopt));
        if (!write_tidy_csv(record + swing_sweep_csv_text(swings, result.runs), table, options_.cp932,
                            error) ||
            !write_tidy_csv(record + seat_vote_csv_text(result.curve), curve, options_.cp932, error) ||
            !write_tidy_csv(record + seat_vote_summary_csv_text(result.curve), summary, options_.cp932,
                            error)) {
            std::fprintf(stderr, "quorix-batch: the swing sweep's tables were not written: %s\n",
                         error.c_str());
            return kRunFailed;
        }
        std::printf("quorix-batch: sweep of the swing over %zu values written into %s, %s and %s\n",
                    swings.size(), table.c_str(), curve.c_str(), summary.c_str());
        if (scenario_house()) {
            const std::string house = out_file("", "seat_vote_house.csv");
            const std::string system =
                house_system_cell(result.runs.empty() ? std::nullopt : result.runs.front().house_system);
            if (!write_tidy_csv(scenario_house_header(setup, std::nullopt) +
                                    seat_vote_house_csv_text(result.house_curve, system),
                                house, options_.cp932, error)) {
                std::fprintf(stderr, "quorix-batch: the House table was not written: %s\n", error.c_str());
                return kRunFailed;
            }
            std::printf("quorix-batch: the House of each run written into %s\n", house.c_str());
        }
        if (options_.chart && !draw_chart({"--table", curve, "--chart", *options_.chart}))
            return kRunFailed;
        return kOk;
    }

    int simulate()
    {
        const ScenarioSetup setup = scenario_setup();
        DrawSettings request;
        request.draws = *options_.draws;
        request.noise = options_.noise;
        request.national_noise = options_.national_noise;
        request.seed = options_.seed;
        SimulationResult result;
        std::string error;
        const bool ok = run_simulation(setup, request, parallel_options("draws"), result, error);
        end_progress();
        if (result.cancelled)
            return interrupted_status(result.draws.size(), static_cast<size_t>(request.draws), "draws");
        if (!ok) {
            std::fprintf(stderr, "quorix-batch: the simulation stopped: %s; no table was written\n",
                         error.c_str());
            return kRunFailed;
        }
        const SimulationStats stats = simulation_stats(result.draws, result.slot_count, setup.ruling);
        const std::vector<std::string> slot_names = scenario_slot_names(
            options_.type, static_cast<int>(result.slot_count), setup.settings.params.fdn);
        const std::vector<std::string> party_names = scenario_party_names(loaded_, options_.type);
        const std::string table = out_file(options_.simulate_out, "simulation.csv");
        // The table opens with the run it records (comment lines), as the window's tables do.
        const RunRecord record = scenario_record(setup, request);
        if (!write_tidy_csv(run_record_header(record) + simulation_csv_text(stats, slot_names, party_names),
                            table, options_.cp932, error)) {
            std::fprintf(stderr, "quorix-batch: the simulation table was not written: %s\n", error.c_str());
            return kRunFailed;
        }
        std::printf("quorix-batch: simulation of %d draws written into %s\n", request.draws, table.c_str());
        if (scenario_house()) {
            const std::string house = out_file("", "simulation_house.csv");
            const std::vector<SlotHouseStats> house_stats =
                simulation_house_stats(result.houses, result.slot_count);
            if (!write_tidy_csv(scenario_house_header(setup, record.draws) +
                                    simulation_house_csv_text(house_stats, slot_names,
                                                              house_system_cell(result.house_system)),
                                house, options_.cp932, error)) {
                std::fprintf(stderr, "quorix-batch: the House table was not written: %s\n", error.c_str());
                return kRunFailed;
            }
            std::printf("quorix-batch: the House over the draws written into %s\n", house.c_str());
        }
        if (options_.chart && !draw_chart({"--table", table, "--chart", *options_.chart}))
            return kRunFailed;
        return kOk;
    }

    // "%g", whatever the process locale.
    static std::string real_text(double value)
    {
        char buffer[32];
        const auto [end, error] =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
        return error == std::errc() ? std::string(buffer, end) : std::string("0");
    }

    const Options& options_;
    std::shared_ptr<const ElectionData> shared_; // the loaded election, read by every run
    const ElectionData& loaded_;
    std::shared_ptr<const PrTier> tier_; // its proportional tier, when it has one
    MessageLog& log_;
    int written_reports_ = 0;
    int failed_reports_ = 0;
    bool progress_shown_ = false;
};

} // namespace

namespace {

// The time series of --elections: each election loaded and swept in turn,
// then the two tables and the chart.
int run_series(const Options& options)
{
    std::error_code ec;
    std::filesystem::create_directories(options.out_dir, ec);
    const std::string out = with_separator(options.out_dir);
    std::FILE* messages = std::fopen((out + "messages.txt").c_str(), "w");
    if (!messages) {
        std::fprintf(stderr, "quorix-batch: cannot write into the output folder %s: %s\n",
                     options.out_dir.c_str(), std::strerror(errno));
        return kOutputFolder;
    }
    MessageLog log(messages);
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);

    SeriesRequest request;
    request.range = *options.elections;
    request.type = options.type;
    request.slot = options.type == 0 ? options.tally.value_or(4) : options.method.value_or(5);
    request.yr = options.yr;
    request.cv = options.cv;
    request.fdn = options.fdn;
    request.swings = *options.swing_sweep;
    request.house_system = options.house_system;
    ParallelOptions parallel;
    parallel.threads = options.threads;
    parallel.cancel = &interrupted();
    SeriesResult result;
    std::string error;
    const bool ok = run_election_series(QUORIX_DATA_DIR, request, parallel, log, result, error);
    log.flush();
    if (result.cancelled) {
        std::fprintf(stderr, "quorix-batch: interrupted (Ctrl+C); no table was written\n");
        return kInterrupted;
    }
    if (!ok) {
        std::fprintf(stderr, "quorix-batch: the series stopped at %s; no table was written\n", error.c_str());
        return kRunFailed;
    }
    const std::string header = series_record_header(request, result);
    const std::string table = out + "seat_vote_series.csv";
    const std::string summary = out + "seat_vote_series_summary.csv";
    if (!write_tidy_csv(header + seat_vote_series_csv_text(result), table, options.cp932, error) ||
        !write_tidy_csv(header + seat_vote_series_summary_csv_text(result, options.type), summary,
                        options.cp932, error)) {
        std::fprintf(stderr, "quorix-batch: the series tables were not written: %s\n", error.c_str());
        return kRunFailed;
    }
    std::printf("quorix-batch: sweep of the swing on %zu elections written into %s and %s\n",
                result.elections.size(), table.c_str(), summary.c_str());
    if (options.chart && !draw_chart({"--table", summary, "--chart", *options.chart}))
        return kRunFailed;
    if (!sync_folder(out)) {
        std::fprintf(stderr, "quorix-batch: the output folder %s could not be synced to the disk\n",
                     options.out_dir.c_str());
        return kRunFailed;
    }
    return kOk;
}

} // namespace

int run(const Options& options)
{
    if (options.elections)
        return run_series(options);
    // The election first: a refusal or a failed load writes nothing.
    Loaded loaded;
    if (const int status = load(options, loaded); status != kOk)
        return status;

    std::error_code ec;
    std::filesystem::create_directories(options.out_dir, ec);
    const std::string messages_path = with_separator(options.out_dir) + "messages.txt";
    std::FILE* messages = std::fopen(messages_path.c_str(), "w");
    if (!messages) {
        std::fprintf(stderr, "quorix-batch: cannot write into the output folder %s: %s\n",
                     options.out_dir.c_str(), std::strerror(errno));
        return kOutputFolder;
    }
    MessageLog log(messages);
    for (const std::string& text : loaded.log.messages)
        log.message(text);
    if (options.swing_sweep || options.draws) {
        struct sigaction action = {};
        action.sa_handler = on_interrupt;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, nullptr);
    }
    Batch batch(options, loaded.data, loaded.tier, log);
    int status = batch.run();
    // One sync for the whole batch: every report, messages.txt and the tables.
    log.flush();
    if (!sync_folder(with_separator(options.out_dir)) && status == kOk) {
        std::fprintf(stderr, "quorix-batch: the output folder %s could not be synced to the disk\n",
                     options.out_dir.c_str());
        status = kRunFailed;
    }
    if (options.sweep || options.swing_sweep || options.draws)
        return status;
    if (status == kOk)
        std::printf("quorix-batch: %d reports written into %s\n", batch.reports_written(),
                    options.out_dir.c_str());
    else if (batch.reports_failed() > 0)
        std::fprintf(stderr, "quorix-batch: %d reports were not written (%d written); see %s\n",
                     batch.reports_failed(), batch.reports_written(), messages_path.c_str());
    return status;
}

} // namespace quorix::batch
