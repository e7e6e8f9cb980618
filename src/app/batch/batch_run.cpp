#include "app/batch/batch_run.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "app/dialog_script.h"
#include "app/scenario_record.h"
#include "app/sweep_scenario.h"
#include "data/election_data.h"
#include "data/shipped_elections.h"
#include "data/text_file.h"
#include "reports/chart_tables.h"
#include "reports/report_writers.h"
#include "reports/run_record.h"
#include "reports/seat_summary.h"
#include "reports/tidy_csv.h"
#include "tally/simulation.h"
#include "tally/source_swing.h"
#include "ui/controls.h"
#include "ui/scripted_window.h"
#include "ui/session.h"

namespace quorix::batch {

namespace {

const char* const kDescription =
    "Runs Quorix without its window, exactly as a user would in it: loads the four\n"
    "source tables (SDC-1.csv, SDP-1.csv, MDC-1.csv, MDP-1.csv) from DIR (default:\n"
    "the shipped 2014 and 1993 tables), chooses the election type, runs the tally or\n"
    "the allocation in fast mode answering every question with Yes, and writes every\n"
    "report into OUTDIR: TDC, TDP, the district summary, the party summary, the\n"
    "detail of each of the 47 prefectures and of each party the election names (a\n"
    "code without candidates, such as codes 7 and 8 of 2017, has none).\n"
    "\n"
    "--election YEAR chooses the election of the type's kind: a single-member one\n"
    "(2014, 2017, 2021, 2024, 2026) for types 0 and 1, a multi-member one (1993,\n"
    "1983, 1986) for type 2. Without --data its shipped tables are used; with\n"
    "--data DIR, DIR holds its profile.txt and its two tables (for 2014 and 1993:\n"
    "the four tables). The reports of an election other than 2014 and 1993 carry\n"
    "its year in their names (PtyStat-0-2024.csv) and name its parties\n"
    "(中道Stat-0-2026.csv).";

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
    "                 district's votes from the ruling bloc (codes 0, 1) to the\n"
    "                 opposition (codes 2..9), or back when S < 0; independents keep\n"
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
    "  --threads N    threads of a swing sweep or a simulation (default: all cores)\n"
    "                 Runs longer than a second show their progress on standard\n"
    "                 error; Ctrl+C stops them, and nothing is written.\n"
    "\n"
    "Every message the program shows goes, in order, to OUTDIR/messages.txt (UTF-8,\n"
    "one message a line, a line break inside a message written as \\n) and to\n"
    "standard error. The reports are CSV files in code page 932 with CR LF breaks,\n"
    "each written to a temporary file and renamed; the folder is synced to the disk\n"
    "once, when all are written.\n"
    "\n"
    "Exit status: 0 success; 2 a bad argument; 3 OUTDIR cannot be written;\n"
    "4 the source tables cannot be loaded; 5 a step, a report, the table or a chart failed;\n"
    "130 Ctrl+C stopped a swing sweep or a simulation.\n"
    "\n"
    "Examples:\n"
    "  quorix-batch --data data/tables --type 1 --yr 2.5 --cv 1 --method 5 --out out/type1\n"
    "  quorix-batch --election 2024 --type 0 --tally 4 --out out/2024\n"
    "  quorix-batch --data data/tables --type 2 --sweep fdn=0:100:5 --chart out/fdn --out out/sweep\n"
    "  quorix-batch --data data/tables --type 1 --sweep swing=-10:10:0.5 --chart out/sv --out out/sv\n"
    "  quorix-batch --data data/tables --type 1 --simulate 1000 --noise 3 --seed 1 --out out/sim";

// The texts of the command line, as given; checked after the parse.
struct Given
{
    std::string data_dir, out_dir, type, yr, cv, tally, method, fdn, sweep, sweep_out, chart, chart_slot;
    std::string election;
    CLI::Option* election_option = nullptr;
    std::string swing, simulate, noise, national_noise, seed, threads, simulate_out;
    bool cp932 = false;
    CLI::Option *swing_option = nullptr, *simulate_option = nullptr, *noise_option = nullptr,
                *national_noise_option = nullptr, *seed_option = nullptr, *threads_option = nullptr,
                *simulate_out_option = nullptr;
    CLI::Option *type_option = nullptr, *yr_option = nullptr, *cv_option = nullptr, *tally_option = nullptr,
                *method_option = nullptr, *fdn_option = nullptr, *sweep_option = nullptr,
                *sweep_out_option = nullptr, *chart_option = nullptr, *chart_slot_option = nullptr;
};

// The synopsis of the options and the description above the list of options,
// in the order of a manual page (CLI11 would put the description first).
class Formatter : public CLI::Formatter
{
public:
    std::string make_usage(const CLI::App*, std::string) const override
    {
        return "Usage: quorix-batch [--election YEAR] [--data DIR] --type {0,1,2} [--yr TEXT] [--cv TEXT]\n"
               "                    [--tally T | --method M] [--fdn TEXT] --out OUTDIR\n"
               "                    [--sweep PARAM=FROM:TO:STEP [--sweep-out FILE] [--cp932]]\n"
               "                    [--chart FILE [--chart-slot N]]\n"
               "                    [--swing [FROM>TO:]S] [--sweep swing=FROM:TO:STEP]\n"
               "                    [--simulate N --noise SD [--national-noise SD2] --seed S\n"
               "                     [--simulate-out FILE]] [--threads N]\n"
               "\n" +
               std::string(kDescription) + "\n";
    }
};

// Every option takes its value as text (the checks below give the messages);
// an option given twice keeps its last value.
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
            ->option_text("YEAR");
    given.type_option = app.add_option("--type", given.type,
                                       "0 = 2014 single-member districts, 1 = 2014 districts merged "
                                       "into\nmulti-member districts, 2 = 1993 multi-member districts")
                            ->option_text("N");
    given.yr_option =
        app.add_option("--yr", given.yr, "Borda rate typed into its field (default: the type's stored value)")
            ->option_text("TEXT");
    given.cv_option =
        app.add_option("--cv", given.cv, "consolidation limit, types 1 and 2 (default: the stored value)")
            ->option_text("TEXT");
    given.tally_option = app.add_option("--tally", given.tally,
                                        "tally type 0..4 for type 0; T runs tallies 0 to T (default 4)")
                             ->option_text("T");
    given.method_option =
        app.add_option("--method", given.method,
                       "allocation method 0..5 for types 1 and 2; M runs methods 0 to M\n(default 5)")
            ->option_text("M");
    given.fdn_option = app.add_option("--fdn", given.fdn,
                                      "initial share Fdn in percent (types 1 and 2; used by methods 4 and "
                                      "5,\nprinted in every report of these types; default 50)")
                           ->option_text("TEXT");
    app.add_option("--out", given.out_dir, "folder for the reports (created when missing)")
        ->option_text("OUTDIR");
    given.sweep_option = app.add_option("--sweep", given.sweep, "a parameter sweep (see below)")
                             ->option_text("PARAM=FROM:TO:STEP");
    given.sweep_out_option =
        app.add_option("--sweep-out", given.sweep_out, "the sweep table's file")->option_text("FILE");
    app.add_flag("--cp932", given.cp932, "the sweep table in code page 932");
    given.chart_option = app.add_option("--chart", given.chart, "a chart (see below)")->option_text("FILE");
    given.chart_slot_option =
        app.add_option("--chart-slot", given.chart_slot, "the method of the sweep chart")->option_text("N");
    given.swing_option =
        app.add_option("--swing", given.swing, "a uniform swing (see below)")->option_text("[FROM>TO:]S");
    given.simulate_option =
        app.add_option("--simulate", given.simulate, "simulated elections (see below)")->option_text("N");
    given.noise_option = app.add_option("--noise", given.noise, "district swing SD of a simulation, points")
                             ->option_text("SD");
    given.national_noise_option =
        app.add_option("--national-noise", given.national_noise, "national swing SD of a simulation, points")
            ->option_text("SD2");
    given.seed_option = app.add_option("--seed", given.seed, "seed of a simulation")->option_text("S");
    given.simulate_out_option =
        app.add_option("--simulate-out", given.simulate_out, "the simulation table's file")
            ->option_text("FILE");
    given.threads_option =
        app.add_option("--threads", given.threads, "threads of a swing sweep or simulation")
            ->option_text("N");
}

std::optional<std::string> text_of(const CLI::Option* option, const std::string& text)
{
    return option->count() ? std::optional<std::string>(text) : std::nullopt;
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

// --swing, --sweep swing=, --simulate and their options; every value is
// checked before anything runs.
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

    if (swing) {
        std::string_view amount = *swing;
        if (const size_t arrow = swing->find('>'); arrow != std::string::npos) {
            const size_t colon = swing->find(':', arrow);
            if (colon == std::string::npos) {
                error = "--swing in the party form is FROM>TO:S, e.g. 0>3:2.5, not '" + *swing + "'";
                return false;
            }
            options.party_sides = parse_party_swing(std::string_view(*swing).substr(0, colon), error);
            if (!options.party_sides) {
                error = "--swing: " + error;
                return false;
            }
            amount = std::string_view(*swing).substr(colon + 1);
        }
        options.swing = parse_swing(amount, error);
        if (!options.swing) {
            error = "--swing: " + error;
            return false;
        }
    }
    if (sweep && is_swing_sweep(*sweep)) {
        options.swing_sweep = parse_swing_sweep(*sweep, error);
        if (!options.swing_sweep) {
            error = "--sweep: " + error;
            return false;
        }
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
        options.draws = parse_draw_count(*draws, error);
        if (!options.draws) {
            error = "--simulate: " + error;
            return false;
        }
        if (!noise || !seed) {
            error = "--simulate needs --noise SD and --seed S";
            return false;
        }
        const std::optional<double> sd = parse_noise(*noise, error);
        if (!sd) {
            error = "--noise: " + error;
            return false;
        }
        options.noise = *sd;
        if (national) {
            const std::optional<double> sd2 = parse_noise(*national, error);
            if (!sd2) {
                error = "--national-noise: " + error;
                return false;
            }
            options.national_noise = *sd2;
        }
        const std::optional<uint64_t> seed_value = parse_seed(*seed, error);
        if (!seed_value) {
            error = "--seed: " + error;
            return false;
        }
        options.seed = *seed_value;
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
        const std::optional<unsigned> count = parse_thread_count(*threads, error);
        if (!count) {
            error = "--threads: " + error;
            return false;
        }
        options.threads = *count;
    }
    return true;
}

bool parse_number(const std::string& text, int lowest, int highest, int& value)
{
    if (text.empty() || text.size() > 3)
        return false;
    int result = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + (c - '0');
    }
    if (result < lowest || result > highest)
        return false;
    value = result;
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

    Options options;
    options.data_dir = given.data_dir;
    options.out_dir = given.out_dir;
    options.cp932 = given.cp932;
    options.yr = text_of(given.yr_option, given.yr);
    options.cv = text_of(given.cv_option, given.cv);
    options.fdn = text_of(given.fdn_option, given.fdn);
    options.chart = text_of(given.chart_option, given.chart);
    const std::optional<std::string> type_text = text_of(given.type_option, given.type);
    const std::optional<std::string> tally_text = text_of(given.tally_option, given.tally);
    const std::optional<std::string> method_text = text_of(given.method_option, given.method);
    const std::optional<std::string> sweep_text = text_of(given.sweep_option, given.sweep);
    const std::optional<std::string> sweep_out = text_of(given.sweep_out_option, given.sweep_out);
    const std::optional<std::string> chart_slot_text = text_of(given.chart_slot_option, given.chart_slot);

    if (options.out_dir.empty() || !type_text) {
        error = "--type and --out are required";
        return std::nullopt;
    }
    if (const std::optional<std::string> year = text_of(given.election_option, given.election)) {
        int32_t value = 0;
        const auto [end, ec] = std::from_chars(year->data(), year->data() + year->size(), value);
        if (ec != std::errc() || end != year->data() + year->size() || year->size() != 4 || value < 1000) {
            error = "--election must be a year such as 2024, not '" + *year + "'";
            return std::nullopt;
        }
        options.election = value;
    }
    if (!parse_number(*type_text, 0, 2, options.type)) {
        error = "--type must be 0, 1 or 2, not '" + *type_text + "'";
        return std::nullopt;
    }
    if (tally_text && method_text) {
        error = "give --tally (type 0) or --method (types 1 and 2), not both";
        return std::nullopt;
    }
    int slot = 0;
    if (options.type == 0) {
        if (method_text || options.cv || options.fdn) {
            error = "--method, --cv and --fdn apply to types 1 and 2 only";
            return std::nullopt;
        }
        int tally = 4;
        if (tally_text && !parse_number(*tally_text, 0, 4, tally)) {
            error = "--tally must be 0 to 4, not '" + *tally_text + "'";
            return std::nullopt;
        }
        options.tally = tally;
        slot = tally;
    } else {
        if (tally_text) {
            error = "--tally applies to type 0 only; use --method for types 1 and 2";
            return std::nullopt;
        }
        int method = 5;
        if (method_text && !parse_number(*method_text, 0, 5, method)) {
            error = "--method must be 0 to 5, not '" + *method_text + "'";
            return std::nullopt;
        }
        options.method = method;
        slot = method;
    }

    if (!parse_scenario(given, options, error))
        return std::nullopt;
    if (sweep_text && options.swing_sweep) {
        options.sweep_out = sweep_out.value_or("");
    } else if (sweep_text) {
        options.sweep = parse_sweep(*sweep_text, error);
        if (!options.sweep)
            return std::nullopt;
        const SweepParam param = options.sweep->param;
        if (options.type == 0 && param != SweepParam::Yr) {
            error = "type 0 sweeps yr only: cv and fdn apply to types 1 and 2";
            return std::nullopt;
        }
        if ((param == SweepParam::Yr && options.yr) || (param == SweepParam::Cv && options.cv) ||
            (param == SweepParam::Fdn && options.fdn)) {
            error =
                std::string("--sweep sets ") + sweep_param_name(param) + " itself; leave out its own option";
            return std::nullopt;
        }
        options.sweep_out = sweep_out.value_or("");
    } else if (sweep_out || (options.cp932 && !options.draws)) {
        error = "--sweep-out and --cp932 apply to a sweep (--sweep) (--cp932 also to --simulate)";
        return std::nullopt;
    }

    if (options.chart) {
        if (options.chart->empty()) {
            error = "--chart needs a file name";
            return std::nullopt;
        }
    }
    if (chart_slot_text) {
        if (!options.sweep || !options.chart) {
            if (options.swing_sweep || options.draws)
                error = "--chart-slot applies to the yr, cv and fdn sweeps: the seat-vote and simulation "
                        "charts show every method";
            else
                error = "--chart-slot chooses the method of a sweep chart (--sweep with --chart)";
            return std::nullopt;
        }
        int chart_slot = 0;
        if (!parse_number(*chart_slot_text, 0, slot, chart_slot)) {
            error = "--chart-slot must be 0 to " + std::to_string(slot) +
                    " (the slots the run fills), not '" + *chart_slot_text + "'";
            return std::nullopt;
        }
        options.chart_slot = chart_slot;
    }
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

// Every message box, in order, to messages.txt and to standard error.
class MessageLog
{
public:
    explicit MessageLog(std::FILE* file) : file_(file) {}
    ~MessageLog()
    {
        if (file_)
            std::fclose(file_);
    }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    void add(const std::string& text)
    {
        std::string line;
        for (char c : text) {
            if (c == '\n')
                line += "\\n";
            else
                line += c;
        }
        line += '\n';
        std::fputs(line.c_str(), file_);
        std::fflush(file_);
        std::fputs(line.c_str(), stderr);
    }

private:
    std::FILE* file_;
};

// The script itself: a user at the window.
class Script
{
public:
    // The reports are written unsynced; run() syncs the output folder once at the end.
    Script(const Options& options, MessageLog& log)
        : options_(options), log_(log), script_(Durability::SyncLater)
    {
        script_.window().on_box = [this](const ScriptedWindow::Box& box) { log_.add(box.text); };
    }

    int run()
    {
        if (const int status = open_election(); status != kOk)
            return status;
        if (options_.swing_sweep)
            return swing_sweep();
        if (options_.draws)
            return simulate();
        if (options_.swing) {
            // The swung votes replace the loaded ones in the dialog; the
            // loaded originals stay in their own copy.
            const auto loaded = std::make_unique<ElectionData>(script_.data());
            apply_uniform_source_swing(*loaded, options_.type, *options_.swing, sides(), script_.data());
        }
        if (options_.sweep)
            return sweep();

        std::string error;
        if (!script_.choose_election_type(options_.type, options_.yr, options_.cv, error) ||
            !script_.run_tally(slot(), options_.fdn, error)) {
            std::fprintf(stderr, "quorix-batch: %s\n", error.c_str());
            return kRunFailed;
        }
        if (!write_reports())
            return kRunFailed;
        if (options_.chart && !seat_chart())
            return kRunFailed;
        return failed_reports_ == 0 ? kOk : kRunFailed;
    }

    int reports_written() const { return written_reports_; }

private:
    // The built-in election of the type's kind: 1993 for type 2, 2014 otherwise.
    const ElectionProfile& built_in() const { return options_.type == 2 ? profile_1993() : profile_2014(); }

    // Loads the tables: the four of 2014 and 1993 (from --data, or the
    // shipped ones), then, for another election, its own two in place of
    // those of its kind.
    int open_election()
    {
        const std::string shipped_root = QUORIX_DATA_DIR;
        const int32_t year = options_.election.value_or(built_in().year);
        const bool other = year != built_in().year;
        std::optional<ElectionFolder> election;
        if (other) {
            const ElectionLookup lookup = options_.data_dir.empty()
                                              ? shipped_election(shipped_root, year)
                                              : election_in_folder(with_separator(options_.data_dir));
            if (!lookup.election) {
                std::fprintf(stderr, "quorix-batch: the election of %d cannot be found: %s\n", year,
                             lookup.error.c_str());
                return kLoadFailed;
            }
            election = lookup.election;
            const ElectionProfile& profile = election->profile;
            if (profile.year != year) {
                std::fprintf(stderr, "quorix-batch: %s%s is the profile of %d, not of %d\n",
                             election->folder.c_str(), kProfileFileName, profile.year, year);
                return kBadArgument;
            }
        }
        const ElectionProfile& profile = election ? election->profile : built_in();
        if (profile.multi_member() != (options_.type == 2)) {
            std::fprintf(stderr,
                         "quorix-batch: the election of %d is a %s election; type %d needs a %s one\n", year,
                         profile.multi_member() ? "multi-member" : "single-member", options_.type,
                         options_.type == 2 ? "multi-member" : "single-member");
            return kBadArgument;
        }
        // The four tables of 2014 and 1993 first, as the window starts.
        const std::string tables =
            !options_.data_dir.empty() && !other ? options_.data_dir : shipped_root + "tables/";
        const int load = script_.open(tables);
        if (load != 0) {
            std::fprintf(stderr,
                         "quorix-batch: the source tables in %s could not be loaded (failed step %d)\n",
                         tables.c_str(), load);
            return kLoadFailed;
        }
        opened_folder_ = tables;
        if (election) {
            MessageBoxLog log(script_.window());
            const StartupResult result = load_election(*election, script_.data(), log);
            if (!result.ok()) {
                std::fprintf(stderr, "quorix-batch: the source tables of %d in %s could not be loaded\n",
                             year, election->folder.c_str());
                return kLoadFailed;
            }
        }
        return kOk;
    }

    int slot() const { return options_.type == 0 ? options_.tally.value_or(4) : options_.method.value_or(5); }

    // Presses the output button once; true when the report was saved.
    bool press_output()
    {
        ScriptedWindow& win = script_.window();
        const size_t before = win.boxes.size();
        script_.dialog().on_output();
        const bool saved = win.boxes.size() > before && win.boxes.back().text == "正常に保存しました";
        ++(saved ? written_reports_ : failed_reports_);
        return saved;
    }

    bool write_reports()
    {
        script_.window().queue_save_path(with_separator(options_.out_dir) + "dummy.csv");
        std::string error;
        for (int report = 0; report <= 5; ++report) {
            if (!script_.select(2, report, error)) {
                std::fprintf(stderr, "quorix-batch: %s\n", error.c_str());
                return false;
            }
            const int numbers = report == 4 ? kPrefectures : report == 5 ? kParties : 0;
            if (numbers == 0) {
                if (!press_output() && report == 0 && script_.data().output_folder.empty())
                    return false; // no folder: nothing further can be written
                continue;
            }
            for (int n = 0; n < numbers; ++n) {
                // A party code the election does not name had no candidates: no detail.
                if (report == 5 && !party_has_detail(script_.data(), n))
                    continue;
                script_.window().user_type(ctl::Param, std::to_string(n));
                press_output();
            }
        }
        return true;
    }

    // The seat table of the run into OUTDIR/seats.csv, and quorix-chart drawing from it.
    bool seat_chart()
    {
        const std::string table = with_separator(options_.out_dir) + "seats.csv";
        std::string error;
        if (!write_seat_csv(collect_seats(script_.data(), slot()), table, error)) {
            std::fprintf(stderr, "quorix-batch: the seat table was not written: %s\n", error.c_str());
            return false;
        }
        return draw_chart({"--table", table, "--chart", *options_.chart});
    }

    int sweep()
    {
        SweepSettings settings;
        settings.type = options_.type;
        settings.slot = slot();
        settings.yr = options_.yr;
        settings.cv = options_.cv;
        settings.fdn = options_.fdn;
        SweepTable table;
        std::string error;
        if (!run_sweep(script_, *options_.sweep, settings, table, error)) {
            std::fprintf(stderr, "quorix-batch: the sweep stopped at %s\n", error.c_str());
            return kRunFailed;
        }
        const std::string path =
            options_.sweep_out.empty() ? with_separator(options_.out_dir) + "sweep.csv" : options_.sweep_out;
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
                *options_.chart, "--slot", std::to_string(options_.chart_slot.value_or(settings.slot))};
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

    SwingSides sides()
    {
        return options_.party_sides.value_or(bloc_sides_of(profile_of_type(script_.data(), options_.type)));
    }

    ScenarioSetup scenario_setup()
    {
        ScenarioSetup setup;
        setup.data_dir = opened_folder_;
        setup.loaded = std::make_shared<const ElectionData>(script_.data());
        setup.settings.type = options_.type;
        setup.settings.slot = slot();
        setup.settings.yr = options_.yr;
        setup.settings.cv = options_.cv;
        setup.settings.fdn = options_.fdn;
        setup.sides = sides();
        setup.ruling = ruling_bloc_of(profile_of_type(script_.data(), options_.type));
        setup.base_swing = options_.swing.value_or(0);
        return setup;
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

    int interrupted_status(size_t done, size_t count, const char* what)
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
            std::fprintf(stderr, "quorix-batch: the swing sweep stopped: %s\n", error.c_str());
            return kRunFailed;
        }
        const std::string table = out_file(options_.sweep_out, "sweep.csv");
        const std::string curve = out_file("", "seat_vote.csv");
        const std::string summary = out_file("", "seat_vote_summary.csv");
        if (!write_tidy_csv(swing_sweep_csv_text(swings, result.runs), table, options_.cp932, error) ||
            !write_seat_vote_csv(result.curve, curve, options_.cp932, error) ||
            !write_seat_vote_summary_csv(result.curve, summary, options_.cp932, error)) {
            std::fprintf(stderr, "quorix-batch: the swing sweep's tables were not written: %s\n",
                         error.c_str());
            return kRunFailed;
        }
        std::printf("quorix-batch: sweep of the swing over %zu values written into %s, %s and %s\n",
                    swings.size(), table.c_str(), curve.c_str(), summary.c_str());
        if (options_.chart && !draw_chart({"--table", curve, "--chart", *options_.chart}))
            return kRunFailed;
        return kOk;
    }

    int simulate()
    {
        const ScenarioSetup setup = scenario_setup();
        SimulationRequest request;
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
            std::fprintf(stderr, "quorix-batch: the simulation stopped: %s\n", error.c_str());
            return kRunFailed;
        }
        const SimulationStats stats = simulation_stats(result.draws, result.slot_count, setup.ruling);
        const int fdn = options_.fdn ? std::atoi(options_.fdn->c_str()) : 50;
        const std::vector<std::string> slot_names =
            scenario_slot_names(options_.type, static_cast<int>(result.slot_count), fdn);
        const std::vector<std::string> party_names = scenario_party_names(script_.data(), options_.type);
        const std::string table = out_file(options_.simulate_out, "simulation.csv");
        // The table opens with the run it records (comment lines), as the window's tables do.
        const RunRecord record = scenario_record(
            setup, DrawSettings{request.draws, request.noise, request.national_noise, request.seed});
        if (!write_tidy_csv(run_record_header(record) + simulation_csv_text(stats, slot_names, party_names),
                            table, options_.cp932, error)) {
            std::fprintf(stderr, "quorix-batch: the simulation table was not written: %s\n", error.c_str());
            return kRunFailed;
        }
        std::printf("quorix-batch: simulation of %d draws written into %s\n", request.draws, table.c_str());
        if (options_.chart && !draw_chart({"--table", table, "--chart", *options_.chart}))
            return kRunFailed;
        return kOk;
    }

    // Runs quorix-chart from the folder of this program with the arguments;
    // true when it drew the chart. Its own messages go to standard output and
    // standard error.
    static bool draw_chart(const std::vector<std::string>& arguments)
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

    // "%g", whatever the process locale.
    static std::string real_text(double value)
    {
        char buffer[32];
        const auto [end, error] =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
        return error == std::errc() ? std::string(buffer, end) : std::string("0");
    }

    const Options& options_;
    MessageLog& log_;
    DialogScript script_;
    std::string opened_folder_; // the folder of the four tables the dialog opened
    int written_reports_ = 0;
    int failed_reports_ = 0;
    bool progress_shown_ = false;
};

} // namespace

int run(const Options& options)
{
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
    if (options.swing_sweep || options.draws) {
        struct sigaction action = {};
        action.sa_handler = on_interrupt;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, nullptr);
    }
    // The dialog holds all election data: on the heap, not on the stack.
    auto script = std::make_unique<Script>(options, log);
    int status = script->run();
    // One sync for the whole batch: every report, messages.txt and the tables.
    std::fflush(messages);
    if (!sync_folder(with_separator(options.out_dir)) && status == kOk) {
        std::fprintf(stderr, "quorix-batch: the output folder %s could not be synced to the disk\n",
                     options.out_dir.c_str());
        status = kRunFailed;
    }
    if (options.sweep || options.swing_sweep || options.draws)
        return status;
    if (status == kOk)
        std::printf("quorix-batch: %d reports written into %s\n", script->reports_written(),
                    options.out_dir.c_str());
    else if (status == kRunFailed)
        std::fprintf(stderr, "quorix-batch: not every report was written (%d written); see %s\n",
                     script->reports_written(), messages_path.c_str());
    return status;
}

} // namespace quorix::batch
