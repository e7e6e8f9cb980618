#include "app/batch/batch_run.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "alloc/election_run.h"
#include "app/batch/batch_backtest.h"
#include "app/batch/batch_chart.h"
#include "app/batch/batch_output.h"
#include "app/batch/batch_scenarios.h"
#include "app/batch/batch_tables.h"
#include "app/loaded_election.h"
#include "data/election_data.h"
#include "data/shipped_elections.h"
#include "data/text_file.h"
#include "reports/chart_tables.h"
#include "reports/report_writers.h"
#include "tally/source_swing.h"

namespace quorix::batch {

namespace {

// The loaded election, and what loading it told the user.
struct Loaded
{
    // Set by load only on success. Shared and const, because Batch and the scenario setup hold it
    // at the same time and the runs write their results elsewhere.
    std::shared_ptr<const ElectionData> data;
    std::shared_ptr<const PrTier> tier; // of the single-member election; nullptr: none
    // Collects the loaders' messages in memory, because messages.txt does not exist yet while the
    // election loads. run copies them into the file afterwards; on failure load prints them
    // instead.
    CollectingLog log;
};

// Finds the election of the options and loads it (load_election_for_runs).
// Nothing is written; a refusal or a failure is said on standard error, after
// what the loaders said, with its exit status.
int load(const Options& options, Loaded& loaded)
{
    // A year of 0 stands for "no --election given". It cannot be mistaken for a year from the
    // command line, since the validator accepts only 1000 to 9999.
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
    // Separates the caller's mistake from a fault of the tables: a refused choice of election ends
    // with status 2, a load that went wrong with status 4.
    return load.outcome == ElectionLoad::Outcome::Refused ? kBadArgument : kLoadFailed;
}

// The poll of the options held to the loaded election (none without
// --poll); a refusal is said on standard error, before anything is written.
struct PolledRun
{
    PollBase base;
    std::optional<Poll> poll;
};

int check_poll(const Options& options, const Loaded& loaded, PolledRun& polled)
{
    if (!options.poll)
        return kOk;
    const PrTier* tier = options.type != 2 ? loaded.tier.get() : nullptr;
    polled.base = poll_base(*loaded.data, options.type, tier);
    std::string error;
    polled.poll = make_poll(*options.poll, polled.base, profile_of_type(*loaded.data, options.type), error);
    if (!polled.poll) {
        std::fprintf(stderr, "quorix-batch: %s: %s\n", options.poll->list ? "--poll/--poll-list" : "--poll",
                     error.c_str());
        return kBadArgument;
    }
    if (tier && !tier->per_bloc())
        std::fprintf(stderr,
                     "quorix-batch: the %d election has no per-bloc list votes: its House keeps the "
                     "official list seats, which the poll does not move\n",
                     tier->year);
    return kOk;
}

// The pacts of the options for the election of `profile`; a refusal is said
// on standard error (nothing is written yet) and exits with 2.
int resolve(const Options& options, const ElectionProfile& profile, Pacts& pacts)
{
    if (options.pacts.empty())
        return kOk;
    std::string error;
    std::optional<Pacts> resolved = resolve_pacts(options.pacts, profile, error);
    if (!resolved) {
        std::fprintf(stderr, "quorix-batch: %s\n", error.c_str());
        return kBadArgument;
    }
    pacts = std::move(*resolved);
    return kOk;
}

// The pacts of a time series, checked on every election of the span before
// anything is written (each election resolves its own party names).
int check_series_pacts(const Options& options)
{
    for (const int32_t year : single_member_years(*options.elections)) {
        const ElectionLookup lookup = shipped_election(QUORIX_DATA_DIR, year);
        Pacts pacts;
        if (!lookup.election)
            continue; // the series says why it cannot load it
        if (const int status = resolve(options, lookup.election->profile, pacts); status != kOk)
            return status;
    }
    return kOk;
}

// "%g", whatever the process locale.
std::string real_text(double value)
{
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The runs of one invocation on its loaded election.
class Batch
{
public:
    Batch(const Options& options, const Loaded& loaded, Pacts pacts, const PolledRun& polled, MessageLog& log,
          const ProgressObserver& observer)
        : options_(options), shared_(loaded.data), loaded_(*shared_), tier_(loaded.tier),
          pacts_(std::move(pacts)), polled_(polled), log_(log), observer_(observer)
    {
    }

    int run()
    {
        if (options_.swing_sweep)
            return run_swing_sweep_batch(options_, scenario_setup(), scenario_house(), observer_);
        if (options_.draws && polled_.poll)
            return run_poll_outlook_batch(
                options_, loaded_, settings(),
                run_record_of(options_, profile_of_type(loaded_, options_.type), settings()), observer_);
        if (options_.draws)
            return run_simulation_batch(options_, scenario_setup(), scenario_house(), observer_);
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
        run.pacts = pacts_;
        if (polled_.poll)
            run.poll = PollRun{&polled_.base, &*polled_.poll, options_.swing_model};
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
        if (!accept_alarms(result.status.alarms))
            return kRunFailed;
        write_reports(*work);
        if (options_.chart && !seat_chart(result.seats))
            return kRunFailed;
        if (options_.house || options_.house_systems) {
            // The House of each slot: the run's own, or the district tier alone
            // for type 2 and an election without a proportional tier.
            const ElectionProfile& profile = profile_of_type(loaded_, options_.type);
            const std::vector<House> houses =
                result.houses.empty() ? district_houses(profile, result.seats) : result.houses;
            if (!write_house_tables(options_, profile, run_settings, result, *work, houses, run_tier()))
                return kRunFailed;
        }
        if (!district_tables(*work, run_settings))
            return kRunFailed;
        return failed_reports_ == 0 ? kOk : kRunFailed;
    }

    // The districts of the run, their flips against the actual result (the
    // type run with its default settings) and the pendulum.
    bool district_tables(const ElectionData& work, const RunSettings& run_settings)
    {
        auto actual = std::make_unique<ElectionData>();
        std::vector<DistrictSeat> seats = district_seats(work, run_settings.slot);
        mark_flips(seats, actual_result_seats(loaded_, options_.type, *actual));
        return write_district_tables(options_, profile_of_type(loaded_, options_.type), run_settings, seats);
    }

    // The check alarms of runs that completed, each named on standard error
    // (`texts`: what each found): warnings, or with --strict a failure of the
    // run, which then writes nothing (false).
    bool accept_alarms(const std::vector<std::string>& texts, const char* what) const
    {
        const char* const kind = options_.strict ? "check alarm" : "warning: check alarm";
        for (const std::string& text : texts)
            std::fprintf(stderr, "quorix-batch: %s: %s\n", kind, text.c_str());
        if (!options_.strict || texts.empty())
            return true;
        std::fprintf(stderr, "quorix-batch: --strict: the %s raised %zu check alarm%s; no %s was written\n",
                     what, texts.size(), texts.size() == 1 ? "" : "s", options_.sweep ? "table" : "report");
        return false;
    }

    bool accept_alarms(const std::vector<CheckAlarm>& alarms) const
    {
        std::vector<std::string> texts;
        for (const CheckAlarm& alarm : alarms)
            texts.push_back(check_alarm_text(alarm));
        return accept_alarms(texts, "run");
    }

    bool accept_alarms(const char* param, const std::vector<SweepAlarm>& alarms) const
    {
        std::vector<std::string> texts;
        for (const SweepAlarm& swept : alarms)
            texts.push_back(std::string(param) + " " + swept.value + ": " + check_alarm_text(swept.alarm));
        return accept_alarms(texts, "sweep");
    }

    // Every report into OUTDIR, as the output button writes them: the folder's
    // question once, then each report and the message that follows it.
    void write_reports(const ElectionData& work)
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
    }

    // The seat table of the run into OUTDIR/seats.csv, and quorix-chart drawing from it.
    bool seat_chart(const SeatSummary& seats)
    {
        const std::string table = with_separator(options_.out_dir) + "seats.csv";
        std::string error;
        // The chart program is a separate process and reads its figures from this file, so the
        // table has to be complete on the disk's file system before draw_chart starts it.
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
        std::vector<SweepAlarm> alarms;
        if (!run_sweep(loaded_, *options_.sweep, run_settings, log_, table, error, &alarms)) {
            std::fprintf(stderr, "quorix-batch: the sweep stopped at %s; no table was written\n",
                         error.c_str());
            return kRunFailed;
        }
        if (!accept_alarms(table.param.c_str(), alarms))
            return kRunFailed;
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
        setup.alarms_fail = options_.strict;
        return setup;
    }

    // Whether a swing sweep or a simulation writes its House table: when the
    // election has a proportional tier (types 0 and 1), or --house asks for
    // the district tier's House.
    bool scenario_house() const { return options_.house || run_tier(); }

    const Options& options_;
    std::shared_ptr<const ElectionData> shared_; // the loaded election, read by every run
    const ElectionData& loaded_;
    std::shared_ptr<const PrTier> tier_; // its proportional tier, when it has one
    Pacts pacts_;                        // the electoral pacts of every run, resolved for the election
    const PolledRun& polled_;            // the poll of the runs, when given
    MessageLog& log_;
    const ProgressObserver& observer_;
    int written_reports_ = 0;
    int failed_reports_ = 0;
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
    request.pacts = options.pacts;
    return request;
}

// The time series of --elections: each election loaded and swept in turn,
// then the two tables and the chart.
int run_series(const Options& options)
{
    if (const int status = check_series_pacts(options); status != kOk)
        return status;
    const std::unique_ptr<MessageLog> log = open_messages(options);
    if (!log)
        return kOutputFolder;
    const InterruptHandler interrupt;
    const SeriesRequest request = series_request(options);
    ParallelOptions parallel;
    parallel.threads = options.threads;
    parallel.cancel = &interrupted();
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
    if (options.backtest)
        return run_backtest(options);
    // The election first: a refusal or a failed load writes nothing.
    Loaded loaded;
    if (const int status = load(options, loaded); status != kOk)
        return status;
    Pacts pacts;
    if (const int status = resolve(options, profile_of_type(*loaded.data, options.type), pacts);
        status != kOk)
        return status;
    PolledRun polled;
    if (const int status = check_poll(options, loaded, polled); status != kOk)
        return status;
    const std::unique_ptr<MessageLog> log = open_messages(options);
    if (!log)
        return kOutputFolder;
    for (const std::string& text : loaded.log.messages)
        log->message(text);
    std::optional<InterruptHandler> interrupt;
    if (options.swing_sweep || options.draws)
        interrupt.emplace();
    Batch batch(options, loaded, std::move(pacts), polled, *log, observer);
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
