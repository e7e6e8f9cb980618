#include "app/batch/batch_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "app/dialog_script.h"
#include "data/election_data.h"
#include "reports/seat_summary.h"
#include "ui/controls.h"
#include "ui/scripted_window.h"

#ifdef QUORIX_HAVE_CHARTS
#include "charts/chart_files.h"
#endif

namespace quorix::batch {

const char* usage()
{
    return "Usage: quorix-batch --data DIR --type {0,1,2} [--yr TEXT] [--cv TEXT]\n"
           "                    [--tally T | --method M] [--fdn TEXT] --out OUTDIR\n"
           "                    [--sweep PARAM=FROM:TO:STEP [--sweep-out FILE] [--cp932]]\n"
           "                    [--chart FILE [--chart-slot N]]\n"
           "\n"
           "Runs Quorix without its window, exactly as a user would in it: loads the four\n"
           "source tables (SDC-1.csv, SDP-1.csv, MDC-1.csv, MDP-1.csv) from DIR, chooses the\n"
           "election type, runs the tally or the allocation in fast mode answering every\n"
           "question with Yes, and writes every report into OUTDIR: TDC, TDP, the district\n"
           "summary, the party summary, the detail of each of the 47 prefectures and of\n"
           "each of the 11 parties.\n"
           "\n"
           "  --data DIR     folder of the source tables\n"
           "  --type N       0 = 2014 single-member districts, 1 = 2014 districts merged into\n"
           "                 multi-member districts, 2 = 1993 multi-member districts\n"
           "  --yr TEXT      Borda rate typed into its field (default: the type's stored value)\n"
           "  --cv TEXT      consolidation limit, types 1 and 2 (default: the stored value)\n"
           "  --tally T      tally type 0..4 for type 0; T runs tallies 0 to T (default 4)\n"
           "  --method M     allocation method 0..5 for types 1 and 2; M runs methods 0 to M\n"
           "                 (default 5)\n"
           "  --fdn TEXT     initial share Fdn in percent (types 1 and 2; used by methods 4 and 5, printed\n"
           "                 in every report of these types; default 50)\n"
           "  --out OUTDIR   folder for the reports (created when missing)\n"
           "  --help         this text\n"
           "\n"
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
           "Charts (builds with the Qt window only):\n"
           "  --chart FILE   draws a chart into FILE.svg and FILE.png; a FILE ending in .svg\n"
           "                 or .png gives that file alone. Without --sweep: the seats of every\n"
           "                 party under each method (type 0: tally type) 0 to M side by side,\n"
           "                 besides the reports. With --sweep: the seats of every party\n"
           "                 against the swept value, one line a party, for one method.\n"
           "  --chart-slot N the method (type 0: tally type) of the sweep chart, 0 to M\n"
           "                 (default M). No display is needed: without QT_QPA_PLATFORM the\n"
           "                 charts are drawn on Qt's offscreen platform.\n"
           "\n"
           "Every message the program shows goes, in order, to OUTDIR/messages.txt (UTF-8,\n"
           "one message a line, a line break inside a message written as \\n) and to\n"
           "standard error. The reports are CSV files in code page 932 with CR LF breaks.\n"
           "\n"
           "Exit status: 0 success; 2 a bad argument; 3 OUTDIR cannot be written;\n"
           "4 the source tables cannot be loaded; 5 a step, a report, the table or a chart failed.\n"
           "\n"
           "Examples:\n"
           "  quorix-batch --data data/tables --type 1 --yr 2.5 --cv 1 --method 5 --out out/type1\n"
           "  quorix-batch --data data/tables --type 2 --sweep fdn=0:100:5 --chart out/fdn --out out/sweep\n";
}

namespace {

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

bool charts_available()
{
#ifdef QUORIX_HAVE_CHARTS
    return true;
#else
    return false;
#endif
}

std::optional<Options> parse_arguments(int argc, char** argv, std::string& error, bool& help)
{
    Options options;
    help = false;
    std::optional<std::string> type_text, tally_text, method_text, sweep_text, sweep_out, chart_slot_text;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
            return std::nullopt;
        }
        if (arg == "--cp932") {
            options.cp932 = true;
            continue;
        }
        std::string value;
        bool has_value = false;
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            has_value = true;
        }
        std::optional<std::string>* target = nullptr;
        std::string* plain_target = nullptr;
        if (arg == "--data")
            plain_target = &options.data_dir;
        else if (arg == "--out")
            plain_target = &options.out_dir;
        else if (arg == "--type")
            target = &type_text;
        else if (arg == "--yr")
            target = &options.yr;
        else if (arg == "--cv")
            target = &options.cv;
        else if (arg == "--tally")
            target = &tally_text;
        else if (arg == "--method")
            target = &method_text;
        else if (arg == "--fdn")
            target = &options.fdn;
        else if (arg == "--sweep")
            target = &sweep_text;
        else if (arg == "--sweep-out")
            target = &sweep_out;
        else if (arg == "--chart")
            target = &options.chart;
        else if (arg == "--chart-slot")
            target = &chart_slot_text;
        else {
            error = "unknown argument '" + arg + "'";
            return std::nullopt;
        }
        if (!has_value) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            value = argv[++i];
        }
        if (plain_target)
            *plain_target = value;
        else
            *target = value;
    }

    if (options.data_dir.empty() || options.out_dir.empty() || !type_text) {
        error = "--data, --type and --out are required";
        return std::nullopt;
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

    if (sweep_text) {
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
    } else if (sweep_out || options.cp932) {
        error = "--sweep-out and --cp932 apply to a sweep (--sweep)";
        return std::nullopt;
    }

    if (options.chart) {
        if (!charts_available()) {
            error = "charts are not available: this quorix-batch was built without the Qt window";
            return std::nullopt;
        }
        if (options.chart->empty()) {
            error = "--chart needs a file name";
            return std::nullopt;
        }
    }
    if (chart_slot_text) {
        if (!options.sweep || !options.chart) {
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
    Script(const Options& options, MessageLog& log) : options_(options), log_(log)
    {
        script_.window().on_box = [this](const ScriptedWindow::Box& box) { log_.add(box.text); };
    }

    int run()
    {
        const int load = script_.open(options_.data_dir);
        if (load != 0) {
            std::fprintf(stderr,
                         "quorix-batch: the source tables in %s could not be loaded (failed step %d)\n",
                         options_.data_dir.c_str(), load);
            return kLoadFailed;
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
                script_.window().user_type(ctl::Param, std::to_string(n));
                press_output();
            }
        }
        return true;
    }

    bool seat_chart()
    {
        std::string error;
        std::vector<std::string> written;
        if (!write_chart(collect_seats(script_.data(), slot()), *options_.chart, written, error)) {
            std::fprintf(stderr, "quorix-batch: the chart was not written: %s\n", error.c_str());
            return false;
        }
        for (const std::string& file : written)
            std::printf("quorix-batch: chart written into %s\n", file.c_str());
        return true;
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
        if (options_.chart) {
            std::vector<std::string> written;
            if (!write_sweep_chart(table, options_.chart_slot.value_or(settings.slot), *options_.chart,
                                   written, error)) {
                std::fprintf(stderr, "quorix-batch: the chart was not written: %s\n", error.c_str());
                return kRunFailed;
            }
            for (const std::string& file : written)
                std::printf("quorix-batch: chart written into %s\n", file.c_str());
        }
        return kOk;
    }

#ifdef QUORIX_HAVE_CHARTS
    static bool write_chart(const SeatSummary& seats, const std::string& file,
                            std::vector<std::string>& written, std::string& error)
    {
        return charts::write_seat_chart(seats, file, written, error);
    }
    static bool write_sweep_chart(const SweepTable& table, int slot, const std::string& file,
                                  std::vector<std::string>& written, std::string& error)
    {
        return charts::write_sweep_chart(table, slot, file, written, error);
    }
#else
    // Refused while the arguments are read; kept for the build without Qt.
    static bool write_chart(const SeatSummary&, const std::string&, std::vector<std::string>&,
                            std::string& error)
    {
        error = "charts are not available";
        return false;
    }
    static bool write_sweep_chart(const SweepTable&, int, const std::string&, std::vector<std::string>&,
                                  std::string& error)
    {
        error = "charts are not available";
        return false;
    }
#endif

    const Options& options_;
    MessageLog& log_;
    DialogScript script_;
    int written_reports_ = 0;
    int failed_reports_ = 0;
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
    // The dialog holds all election data: on the heap, not on the stack.
    auto script = std::make_unique<Script>(options, log);
    const int status = script->run();
    if (options.sweep)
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
