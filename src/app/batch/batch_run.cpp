#include "app/batch/batch_run.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "app/batch/batch_chart.h"
#include "app/batch/batch_tables.h"
#include "app/loaded_election.h"
#include "data/election_data.h"
#include "data/text_file.h"
#include "reports/chart_tables.h"
#include "reports/report_writers.h"
#include "tally/source_swing.h"

namespace quorix::batch {

namespace {

// Set by Ctrl+C while a swing sweep, a simulation or a series runs: the runs
// under way finish, no new one begins, and nothing is written.
std::atomic<bool> interrupt_flag{false};

extern "C" void on_interrupt(int)
{
    interrupt_flag.store(true);
}

// Ctrl+C sets the flag while the handler is in place; the one before it is
// put back when the run ends.
class InterruptHandler
{
public:
    InterruptHandler()
    {
        interrupt_flag.store(false);
        struct sigaction action = {};
        action.sa_handler = on_interrupt;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &previous_);
    }
    ~InterruptHandler() { ::sigaction(SIGINT, &previous_, nullptr); }
    InterruptHandler(const InterruptHandler&) = delete;
    InterruptHandler& operator=(const InterruptHandler&) = delete;

private:
    struct sigaction previous_ = {};
};

// What the window would show, in order, into messages.txt.
class MessageLog final : public LogSink
{
public:
    explicit MessageLog(std::FILE* file) : file_(file) {}
    ~MessageLog() override { std::fclose(file_); }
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

// OUTDIR (made when missing) and its messages.txt; nullptr, said on standard
// error, when it cannot be written.
std::unique_ptr<MessageLog> open_messages(const Options& options)
{
    std::error_code ec;
    std::filesystem::create_directories(options.out_dir, ec);
    std::FILE* messages = std::fopen((with_separator(options.out_dir) + "messages.txt").c_str(), "w");
    if (!messages) {
        std::fprintf(stderr, "quorix-batch: cannot write into the output folder %s: %s\n",
                     options.out_dir.c_str(), std::strerror(errno));
        return nullptr;
    }
    return std::make_unique<MessageLog>(messages);
}

// The one sync of a batch: every report, messages.txt and the tables.
bool sync_output(const Options& options)
{
    return sync_folder(with_separator(options.out_dir));
}

void say_not_synced(const Options& options)
{
    std::fprintf(stderr, "quorix-batch: the output folder %s could not be synced to the disk\n",
                 options.out_dir.c_str());
}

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

// "%g", whatever the process locale.
std::string real_text(double value)
{
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

int interrupted_status(size_t done, size_t count, const char* what)
{
    std::fprintf(stderr, "quorix-batch: interrupted (Ctrl+C) after %zu of %zu %s; no table was written\n",
                 done, count, what);
    return kInterrupted;
}

// The runs of one invocation on its loaded election.
class Batch
{
public:
    Batch(const Options& options, const Loaded& loaded, MessageLog& log, const ProgressObserver& observer)
        : options_(options), shared_(loaded.data), loaded_(*shared_), tier_(loaded.tier), log_(log),
          observer_(observer)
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
        return reports();
    }

    int reports_written() const { return written_reports_; }
    int reports_failed() const { return failed_reports_; }

private:
    // The run the options ask for; a parameter not given is the type's default.
    RunSettings settings() const
    {
        RunSettings run = default_run_settings(loaded_, options_.type, options_.slot());
        run.params.yr = options_.yr.value_or(run.params.yr);
        run.params.cv = options_.cv.value_or(run.params.cv);
        run.params.fdn = options_.fdn.value_or(run.params.fdn);
        run.swing = options_.swing.value_or(0);
        if (options_.party_sides)
            run.sides = *options_.party_sides;
        run.tier = tier_.get();
        return run;
    }

    // The proportional tier of a run of the district tiers of types 0 and 1.
    const PrTier* run_tier() const { return options_.type != 2 ? tier_.get() : nullptr; }

    // One run, then its reports, its seat chart and its House tables.
    int reports()
    {
        auto work = std::make_unique<ElectionData>(); // on the heap: ElectionData is large
        const RunSettings run_settings = settings();
        const RunResult result = run_election(loaded_, run_settings, *work);
        replay_run_log(result, run_settings, log_);
        if (!result.ok()) {
            std::fprintf(stderr, "quorix-batch: %s failed: %s; no report was written\n",
                         run_step_name(result.status.failed), result.status.reason.c_str());
            return kRunFailed;
        }
        write_reports(*work);
        if (options_.chart && !seat_chart(result.seats))
            return kRunFailed;
        if (options_.house || options_.house_systems) {
            // The House of each slot: the run's own, or the district tier alone
            // for type 2 and an election without a proportional tier.
            const ElectionProfile& profile = profile_of_type(loaded_, options_.type);
            const std::vector<House> houses =
                result.houses.empty() ? district_houses(profile, result.seats) : result.houses;
            if (!write_house_tables(options_, profile, run_settings, result, houses, run_tier()))
                return kRunFailed;
        }
        return failed_reports_ == 0 ? kOk : kRunFailed;
    }

    // Every report into OUTDIR, as the output button writes them: the folder's
    // question once, then each report and the message that follows it.
    void write_reports(ElectionData& work)
    {
        work.output_folder = with_separator(options_.out_dir);
        const ReportOutput output{work.output_folder, Durability::SyncLater};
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
        std::string path;
        if (!write_sweep_table(options_, table, path))
            return kRunFailed;
        if (!options_.chart || table.points.empty())
            return kOk;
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
        return draw_chart(arguments) ? kOk : kRunFailed;
    }

    ScenarioSetup scenario_setup() const
    {
        ScenarioSetup setup;
        setup.loaded = shared_;
        setup.settings = settings();
        setup.settings.swing = 0; // the swing of each run is the scenario's
        setup.ruling = ruling_bloc_of(profile_of_type(loaded_, options_.type));
        setup.base_swing = options_.swing.value_or(0);
        setup.tier = run_tier() ? tier_ : nullptr;
        setup.house_system = options_.house_system;
        return setup;
    }

    // Whether a swing sweep or a simulation writes its House table: when the
    // election has a proportional tier (types 0 and 1), or --house asks for
    // the district tier's House.
    bool scenario_house() const { return options_.house || run_tier(); }

    // Threads, the cancel flag of Ctrl+C, and a progress line once a run
    // has taken a second; the observer, when given, sees every step.
    ParallelOptions parallel_options(const char* what)
    {
        ParallelOptions parallel;
        parallel.threads = options_.threads;
        parallel.cancel = &interrupt_flag;
        if (observer_)
            parallel.progress_interval = std::chrono::milliseconds(0);
        const auto start = std::chrono::steady_clock::now();
        parallel.progress = [this, start, what](size_t done, size_t count) {
            if (observer_)
                observer_(done, count);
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
        std::string curve;
        if (!write_swing_sweep_tables(options_, setup, result, scenario_house(), curve))
            return kRunFailed;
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
        std::string table;
        if (!write_simulation_tables(options_, setup, request, result, scenario_house(), table))
            return kRunFailed;
        if (options_.chart && !draw_chart({"--table", table, "--chart", *options_.chart}))
            return kRunFailed;
        return kOk;
    }

    const Options& options_;
    std::shared_ptr<const ElectionData> shared_; // the loaded election, read by every run
    const ElectionData& loaded_;
    std::shared_ptr<const PrTier> tier_; // its proportional tier, when it has one
    MessageLog& log_;
    const ProgressObserver& observer_;
    int written_reports_ = 0;
    int failed_reports_ = 0;
    bool progress_shown_ = false;
};

// The swing sweep of a time series, as the options ask for it.
SeriesRequest series_request(const Options& options)
{
    SeriesRequest request;
    request.range = *options.elections;
    request.type = options.type;
    request.slot = options.slot();
    request.yr = options.yr;
    request.cv = options.cv;
    request.fdn = options.fdn;
    request.swings = *options.swing_sweep;
    request.house_system = options.house_system;
    return request;
}

// The time series of --elections: each election loaded and swept in turn,
// then the two tables and the chart.
int run_series(const Options& options)
{
    const std::unique_ptr<MessageLog> log = open_messages(options);
    if (!log)
        return kOutputFolder;
    const InterruptHandler interrupt;
    const SeriesRequest request = series_request(options);
    ParallelOptions parallel;
    parallel.threads = options.threads;
    parallel.cancel = &interrupt_flag;
    SeriesResult result;
    std::string error;
    const bool ok = run_election_series(QUORIX_DATA_DIR, request, parallel, *log, result, error);
    log->flush();
    if (result.cancelled) {
        std::fprintf(stderr, "quorix-batch: interrupted (Ctrl+C); no table was written\n");
        return kInterrupted;
    }
    if (!ok) {
        std::fprintf(stderr, "quorix-batch: the series stopped at %s; no table was written\n", error.c_str());
        return kRunFailed;
    }
    std::string summary;
    if (!write_series_tables(options, request, result, summary))
        return kRunFailed;
    if (options.chart && !draw_chart({"--table", summary, "--chart", *options.chart}))
        return kRunFailed;
    if (!sync_output(options)) {
        say_not_synced(options);
        return kRunFailed;
    }
    return kOk;
}

} // namespace

int run(const Options& options, const ProgressObserver& observer)
{
    if (options.elections)
        return run_series(options);
    // The election first: a refusal or a failed load writes nothing.
    Loaded loaded;
    if (const int status = load(options, loaded); status != kOk)
        return status;
    const std::unique_ptr<MessageLog> log = open_messages(options);
    if (!log)
        return kOutputFolder;
    for (const std::string& text : loaded.log.messages)
        log->message(text);
    std::optional<InterruptHandler> interrupt;
    if (options.swing_sweep || options.draws)
        interrupt.emplace();
    Batch batch(options, loaded, *log, observer);
    int status = batch.run();
    log->flush();
    if (!sync_output(options) && status == kOk) {
        say_not_synced(options);
        status = kRunFailed;
    }
    if (options.sweep || options.swing_sweep || options.draws)
        return status;
    if (status == kOk)
        std::printf("quorix-batch: %d reports written into %s\n", batch.reports_written(),
                    options.out_dir.c_str());
    else if (batch.reports_failed() > 0)
        std::fprintf(stderr, "quorix-batch: %d reports were not written (%d written); see %s\n",
                     batch.reports_failed(), batch.reports_written(),
                     (with_separator(options.out_dir) + "messages.txt").c_str());
    return status;
}

} // namespace quorix::batch
