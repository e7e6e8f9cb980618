// The command line of the batch runner: every value read once, by the strict
// readers of the program, into its typed option, and the options checked
// against each other, before anything is loaded or written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "alloc/house_systems.h"
#include "app/election_series.h"
#include "app/sweep.h"
#include "tally/pacts.h"
#include "tally/poll.h"
#include "tally/swing.h"

namespace quorix::batch {

struct Options
{
    std::string data_dir;            // folder of the source tables ("" = the shipped ones)
    std::optional<int32_t> election; // --election YEAR: the election of the type's kind
    std::string out_dir;             // folder for the reports and messages.txt
    int type = -1;                   // election type 0..2
    std::optional<double> yr;        // Borda rate 0..4 (default: the type's)
    std::optional<int32_t> cv;       // consolidation limit -1..99 (types 1, 2)
    std::optional<int> tally;        // tally type 0..4 (type 0)
    std::optional<int> method;       // allocation method 0..5 (types 1, 2)
    std::optional<int32_t> fdn;      // initial share 0..100 (types 1, 2)
    bool strict = false;             // --strict: a check alarm of the run fails it (exit 5, no report)

    std::optional<SweepValues> sweep; // one run per value; a table instead of the reports
    std::string sweep_out;            // the table's file ("" = OUTDIR/sweep.csv)
    bool cp932 = false;               // the table in code page 932 with CR LF breaks
    std::optional<std::string> chart; // chart file: FILE.svg, FILE.png, or both
    std::optional<int> chart_slot;    // slot of the sweep chart (default: the one run)

    // The whole House.
    bool house = false;                               // --house: house.csv and house_summary.csv
    bool house_systems = false;                       // --house-systems: the four ways to fill it
    HouseSystem house_system = HouseSystem::Parallel; // --house-system: the House of sweeps and simulations

    // Scenario analyses.
    std::optional<int32_t> swing;                    // --swing, hundredths of a point
    std::optional<SwingSides> party_sides;           // --swing FROM>TO:S (default: the blocs)
    std::optional<std::vector<int32_t>> swing_sweep; // --sweep swing=FROM:TO:STEP
    std::optional<int32_t> draws;                    // --simulate N
    double noise = 0.0;                              // --noise SD (points)
    double national_noise = 0.0;                     // --national-noise SD2 (points)
    uint64_t seed = 0;                               // --seed S
    unsigned threads = 0;                            // --threads N (0 = all)
    std::string simulate_out;                        // the simulation table ("" = OUTDIR/simulation.csv)

    // --elections FROM:TO: the swing sweep on every shipped single-member election of the span.
    std::optional<YearRange> elections;

    // From polls to seats.
    std::optional<PollInput> poll;                // --poll SHARES (with --poll-list SHARES: its list shares)
    SwingModel swing_model = SwingModel::Uniform; // --swing-model
    double poll_error = 0.0;                      // --poll-error SD (points), a simulation around a poll
    std::optional<YearRange> backtest;            // --backtest FROM:TO: the pairs of the span
    // Electoral pacts (type 0): --pact, --transfer and the lines of --pacts
    // FILE, each text checked as far as it can be without the election; the
    // runner resolves them against the election's parties (resolve_pacts).
    PactTexts pacts;

    // The slot the run fills up to: the tally type (type 0) or the method.
    int slot() const { return type == 0 ? tally.value_or(4) : method.value_or(5); }
};

// Exit statuses.
enum Status : int {
    kOk = 0,
    kBadArgument = 2,
    kOutputFolder = 3,  // OUTDIR cannot be created or written
    kLoadFailed = 4,    // the source tables could not be loaded
    kRunFailed = 5,     // a step of the run failed (with --strict: raised a check alarm), or a report,
                        // table or chart was not written
    kInterrupted = 130, // Ctrl+C stopped a swing sweep or a simulation (128 + SIGINT)
};

// Reads the command line (argv[0] is the program). On a refusal returns
// nullopt with `error` naming the value or the options that do not go
// together; `help` is set (and nullopt returned) when the usage was asked for.
std::optional<Options> parse_arguments(int argc, const char* const* argv, std::string& error, bool& help);

// The text of --help.
std::string usage();

} // namespace quorix::batch
