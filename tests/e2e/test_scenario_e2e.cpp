// Runs the built quorix-batch with --swing, --sweep swing= and --simulate on
// the shipped source tables: swing 0 changes no byte, a swing moves seats the
// way the votes move, the seat-vote tables, a simulation that does not depend
// on the number of threads, Ctrl+C, and the values refused before anything runs.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/batch/batch_run.h"
#include "data/text_codec.h"
#include "support/batch_support.h"
#include "support/test_support.h"

namespace quorix {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The path ends in a slash, so the folder name of a ZeroSwing is appended to it as it stands.
const std::string kPinned = std::string(QUORIX_SOURCE_DIR) + "/tests/fixtures/pinned/";

// quorix-batch on the shipped tables.
int run_batch(const std::string& arguments, const std::string& err_file)
{
    // The arguments go through as one string of shell text, so a value holding a special character
    // brings its own single quotes: in '0>2:0' a bare '>' would be read as a redirection.
    return test::run_batch("--data '" + test::shipped_tables_dir() + "' " + arguments, err_file);
}

using Rows = std::vector<std::vector<std::string>>;

// Decodes before splitting, so the cells compare equal to the UTF-8 labels written in this file,
// such as "与党合計". A failed decoding is reported with the path but does not stop the caller, which
// goes on with whatever text was produced.
Rows cp932_rows(const std::string& path)
{
    std::string text;
    EXPECT_TRUE(cp932_to_utf8(test::read_bytes(path), text)) << path;
    return test::csv_rows(text);
}

// Collects bare file names into a sorted set, so two folders compare equal whatever order the file
// system lists them in. Subfolders are not entered. A folder that does not exist makes the
// iterator throw, which gtest reports as a failure of the test.
std::set<std::string> files_in(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// The party summary's row of a label ("与党合計", "合計"): its cells.
std::vector<std::string> summary_row(const Rows& rows, const std::string& label)
{
    for (const auto& row : rows) {
        // The label may stand in the first or the second column, and the size checks keep short or
        // empty rows from being indexed. The first matching row wins.
        if ((row.size() > 1 && row[1] == label) || (!row.empty() && row[0] == label))
            return row;
    }
    // ADD_FAILURE marks the test as failed without leaving it, and the caller gets an empty row. A
    // caller therefore has to check the size before it reads a cell.
    ADD_FAILURE() << "no row " << label;
    return {};
}

// gtest builds a new fixture object for each test, so every test has its own temporary folder and
// no output of one run can be mistaken for that of another.
class ScenarioBatch : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so missing tables show up as this
    // one message and not as a string of failed runs.
    void SetUp() override { ASSERT_TRUE(test::require_shipped_tables()); }
    // Gives the error output of the last run for the failure messages. When no such file was made
    // it gives an empty string, so the message itself cannot fail on a missing file.
    std::string err() const
    {
        return test::file_exists(dir_.file("err.txt")) ? test::read_bytes(dir_.file("err.txt")) : "";
    }
    // Names are appended directly to path() throughout, which relies on it ending in a separator.
    TempDir dir_;
};

// --- swing 0 ---------------------------------------------------------------

struct ZeroSwing
{
    const char* pinned; // folder of tests/fixtures/pinned
    // Passed on as written; the test adds --out itself, so a case must not name an output folder.
    const char* arguments;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one ScenarioBatch already has.
class ZeroSwingBatch : public ScenarioBatch, public ::testing::WithParamInterface<ZeroSwing>
{
};

TEST_P(ZeroSwingBatch, WritesThePinnedFilesByteForByte)
{
    // There is no trailing slash here, unlike in the tests below; the comparison loop puts in the
    // "/" for both folders.
    const std::string out = dir_.path() + "run";
    ASSERT_EQ(run_batch(std::string(GetParam().arguments) + " --out '" + out + "'", dir_.file("err.txt")), 0)
        << err();
    const std::string expected = kPinned + GetParam().pinned;
    // The sets of names are compared first and fatally. A missing file would otherwise be read in
    // the loop, and an extra one would go unnoticed, since the loop walks the expected names only.
    ASSERT_EQ(files_in(out), files_in(expected));
    // Comparing inside EXPECT_TRUE keeps a failure down to the file name; EXPECT_EQ would print
    // both files in full.
    for (const std::string& name : files_in(expected))
        EXPECT_TRUE(test::read_bytes(out + "/" + name) == test::read_bytes(expected + "/" + name)) << name;
}

// Two cases share the folder t1-default, so "0" and "-0.00" must give the same bytes: a negative
// zero may not leave a sign in any table. The others cover the party form with a zero swing and a
// sweep of another parameter with the swing held at 0.
INSTANTIATE_TEST_SUITE_P(ShippedTables, ZeroSwingBatch,
                         ::testing::Values(ZeroSwing{"t0-tally0", "--type 0 --tally 0 --swing 0"},
                                           ZeroSwing{"t1-default", "--type 1 --swing 0"},
                                           ZeroSwing{"t1-default", "--type 1 --swing -0.00"},
                                           ZeroSwing{"t2-default", "--type 2 --swing 0"},
                                           ZeroSwing{"t1-method3", "--type 1 --method 3 --swing '0>2:0'"},
                                           ZeroSwing{"sweep-t2-fdn",
                                                     "--type 2 --sweep fdn=0:100:10 --swing 0"}),
                         [](const ::testing::TestParamInfo<ZeroSwing>& param_info) {
                             // gtest accepts only letters, digits and underscores in these names
                             // and wants them unique. The folder names have hyphens and t1-default
                             // occurs twice, so the index is used: Case0 to Case5.
                             return "Case" + std::to_string(param_info.index);
                         });

// --- an ordinary run with a swing -----------------------------------------

struct SwungRun
{
    // Kept as text because it goes straight onto the command line. A positive swing takes votes
    // from the ruling bloc, so "5" is paired with direction -1 and "-5" with +1.
    const char* swing;
    int direction; // -1: the ruling bloc loses seats and votes, +1: it gains them
};

class SwungRunBatch : public ScenarioBatch, public ::testing::WithParamInterface<SwungRun>
{
};

// Checks the direction of the change, not its size: the run is compared with the known result
// without a swing, while the grand total has to stay the same because votes only change hands.
TEST_P(SwungRunBatch, MovesRulingSeatsWithTheVotesAndKeepsTheTotal)
{
    // The actual-result tally of 2014: the ruling bloc won 231 of 295 seats
    // with 26226814 of 52939709 votes (tests/fixtures/pinned/t0-tally0).
    const std::string out = dir_.path() + "run/";
    ASSERT_EQ(
        run_batch("--type 0 --tally 0 --swing " + std::string(GetParam().swing) + " --out '" + out + "'",
                  dir_.file("err.txt")),
        0)
        << err();
    // An ordinary run writes its tables in CP932, so this one is decoded, while the sweep tables
    // below are read as UTF-8 unless --cp932 is given.
    const Rows rows = cp932_rows(out + "PtyStat-0.csv");
    const std::vector<std::string> ruling = summary_row(rows, "与党合計");
    const std::vector<std::string> all = summary_row(rows, "合計");
    // Cells 3 (votes) and 5 (seats) are read below. The check also catches the empty row that
    // summary_row returns for a label it did not find.
    ASSERT_GT(ruling.size(), 5u);
    ASSERT_GT(all.size(), 5u);
    EXPECT_EQ(all[3], "52939709"); // every district keeps its total
    EXPECT_EQ(all[5], "295");
    const long seats = std::stol(ruling[5]);
    const long votes = std::stol(ruling[3]);
    // All comparisons are strict, so even the swing of 0.5 has to cost the bloc at least one seat:
    // 230 passes and 231 does not.
    if (GetParam().direction < 0) {
        EXPECT_LT(seats, 231);
        EXPECT_LT(votes, 26226814);
    } else {
        EXPECT_GT(seats, 231);
        EXPECT_GT(votes, 26226814);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedTables, SwungRunBatch,
                         ::testing::Values(SwungRun{"5", -1}, SwungRun{"-5", +1}, SwungRun{"0.5", -1}));

// --- the swing sweep --------------------------------------------------------

TEST_F(ScenarioBatch, SwingSweepGivesAMonotoneCurveAndItsSummary)
{
    const std::string out = dir_.path() + "out/";
    // From -10 to 10 in steps of 2.5 there are 20 / 2.5 = 8 steps and so 9 swings, both ends
    // included. --tally 4 covers the tally types 0 to 4, which gives five slots for each swing.
    ASSERT_EQ(run_batch("--type 0 --tally 4 --sweep swing=-10:10:2.5 --threads 2 --out '" + out + "'",
                        dir_.file("err.txt")),
              0)
        << err();
    // The whole set is compared, so a table too many fails as well as one too few. For this type
    // the House table comes without being asked for.
    EXPECT_EQ(files_in(out), (std::set<std::string>{"messages.txt", "seat_vote.csv", "seat_vote_house.csv",
                                                    "seat_vote_summary.csv", "sweep.csv"}));

    // The sweep table: the other sweeps' columns and the vote share.
    const Rows sweep = test::csv_rows(test::read_bytes(out + "sweep.csv"));
    // 9 swings x 5 tally types x 12 rows (11 parties and the ruling bloc) are 540 rows, and the
    // header makes 541.
    ASSERT_EQ(sweep.size(), 1u + 9u * 5u * 12u);
    EXPECT_EQ(sweep[0], (std::vector<std::string>{"param", "value", "type", "slot", "slot_name", "party_code",
                                                  "party", "seats", "vote_share"}));
    // The first data row belongs to the lower end of the range, and a whole number is written
    // without decimals.
    EXPECT_EQ(sweep[1][0], "Swing");
    EXPECT_EQ(sweep[1][1], "-10");

    // The curve: under plain plurality (slot 0) the ruling bloc's seats never
    // grow as votes move away from it, and its vote share falls strictly.
    const Rows curve = test::csv_rows(test::read_bytes(out + "seat_vote.csv"));
    // One row for each swing and tally type: 45 and the header.
    ASSERT_EQ(curve.size(), 1u + 9u * 5u);
    EXPECT_EQ(curve[0], (std::vector<std::string>{"swing", "vote_share", "slot", "slot_name", "bloc_seats",
                                                  "seats", "seat_share"}));
    // Both starting values lie just above what is possible, 100 percent and 295 seats, so the
    // first row passes on its own and only sets the values the next one is compared with.
    double last_share = 101.0;
    int last_seats = 296;
    for (size_t r = 1; r < curve.size(); ++r) {
        // The rows of the five slots lie in the same table. Comparing across slots would mix
        // different counting methods, so only slot 0 takes part in the chain.
        if (curve[r][2] != "0")
            continue;
        const double share = std::stod(curve[r][1]);
        const int seats = std::stoi(curve[r][4]);
        // The vote share must fall at every step, but the seats may stand still: seats are whole,
        // and a step of 2.5 points need not flip a district.
        EXPECT_LT(share, last_share) << curve[r][0];
        EXPECT_LE(seats, last_seats) << curve[r][0];
        EXPECT_EQ(curve[r][5], "295");
        // Ties the curve to the real election: at swing 0 the sweep must give the same 231 seats
        // as the ordinary tally.
        if (curve[r][0] == "0") {
            EXPECT_EQ(seats, 231); // the actual result
        }
        last_share = share;
        last_seats = seats;
    }
    // After the loop this holds the seats at swing +10. A curve that stayed flat from swing 0 on
    // would pass the checks in the loop, so a real loss is asked for here.
    EXPECT_LT(last_seats, 231);

    // The summary: one row a tally type, each with a bias (the sweep crosses
    // half of the vote) and a responsiveness; plurality favours the larger
    // party, so its responsiveness is above 1.
    const Rows summary = test::csv_rows(test::read_bytes(out + "seat_vote_summary.csv"));
    // The header and one row for each of the slots 0 to 4.
    ASSERT_EQ(summary.size(), 6u);
    EXPECT_EQ(summary[0], (std::vector<std::string>{"slot", "slot_name", "bias", "responsiveness"}));
    for (size_t r = 1; r < summary.size(); ++r) {
        // Fatal, because the cells are indexed right below.
        ASSERT_EQ(summary[r].size(), 4u);
        EXPECT_FALSE(summary[r][2].empty()) << r;
        EXPECT_FALSE(summary[r][3].empty()) << r;
    }
    EXPECT_GT(std::stod(summary[1][3]), 1.0);
}

TEST_F(ScenarioBatch, SwingSweepThatDoesNotCrossHalfHasNoBias)
{
    const std::string out = dir_.path() + "out/";
    // --method 1 gives the methods 0 and 1, hence the two data rows expected below. All four
    // swings, 3 to 6, take votes from the bloc, so the curve has no point at or above half from
    // which a bias could be read.
    ASSERT_EQ(run_batch("--type 1 --method 1 --sweep swing=3:6:1 --cp932 --out '" + out + "'",
                        dir_.file("err.txt")),
              0)
        << err();
    const Rows summary = cp932_rows(out + "seat_vote_summary.csv");
    ASSERT_EQ(summary.size(), 3u);
    for (size_t r = 1; r < summary.size(); ++r) {
        ASSERT_EQ(summary[r].size(), 4u);
        EXPECT_TRUE(summary[r][2].empty()) << r;  // the vote share stays below 50 %
        EXPECT_FALSE(summary[r][3].empty()) << r; // measured at -1 and +1 all the same
    }
    // With --cp932 the lines end in CR LF. This is looked for in the raw bytes, because a table
    // already split into rows no longer shows its line ends.
    EXPECT_NE(test::read_bytes(out + "sweep.csv").find("\r\n"), std::string::npos);
}

// --- the simulation ---------------------------------------------------------

TEST_F(ScenarioBatch, SimulationIsTheSameForOneAndFourThreadsAndFollowsTheSeed)
{
    // Each run writes its table under its own name through --simulate-out, so the three can share
    // one output folder. EXPECT_EQ is used because the ASSERT macros return without a value, which
    // a lambda returning a string does not allow.
    auto simulate = [&](const std::string& arguments, const std::string& name) {
        const std::string table = dir_.path() + name;
        EXPECT_EQ(run_batch("--type 1 --simulate 300 --noise 3 --national-noise 1 " + arguments +
                                " --simulate-out '" + table + "' --out '" + dir_.path() + "out'",
                            dir_.file("err.txt")),
                  0)
            << err();
        return test::read_bytes(table);
    };
    const std::string one = simulate("--seed 11 --threads 1", "one.csv");
    const std::string four = simulate("--seed 11 --threads 4", "four.csv");
    const std::string other = simulate("--seed 12 --threads 2", "other.csv");
    // Compared byte for byte: the seed alone may decide the draws, not how they are shared out
    // among threads.
    EXPECT_TRUE(one == four);
    // Without this check a simulation that ignored its seed would pass the comparison above.
    EXPECT_FALSE(one == other);

    // One table is enough for the rest, since the run on four threads has just been compared with
    // it.
    const Rows rows = test::csv_rows(one);
    ASSERT_EQ(rows.size(), 1u + 6u * 12u); // all six methods, 11 parties and the ruling bloc
    EXPECT_EQ(rows[0], (std::vector<std::string>{"slot", "slot_name", "party_code", "party", "mean", "median",
                                                 "p5", "p95", "majority_probability"}));
    for (size_t r = 1; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), 9u) << r;
        // The columns are not in order of size: the median is cell 5, p5 is cell 6 and p95 is cell
        // 7.
        const double p5 = std::stod(rows[r][6]), median = std::stod(rows[r][5]), p95 = std::stod(rows[r][7]);
        EXPECT_LE(p5, median) << r;
        EXPECT_LE(median, p95) << r;
        // Only the ruling bloc has a majority probability. The cell is empty for a party, and
        // std::stod throws on an empty string, so the conversion has to stay inside this branch.
        if (rows[r][3] == "ruling_bloc") {
            const double probability = std::stod(rows[r][8]);
            EXPECT_GE(probability, 0.0);
            EXPECT_LE(probability, 1.0);
        } else {
            EXPECT_TRUE(rows[r][8].empty());
        }
    }
}

TEST_F(ScenarioBatch, SimulationWithoutNoiseRepeatsTheActualResult)
{
    const std::string out = dir_.path() + "out/";
    // With --noise 0 and no --national-noise the five draws cannot differ, so the mean and both
    // percentiles must all equal the counted result. A seed is still passed, as a simulation is
    // refused without one.
    ASSERT_EQ(run_batch("--type 0 --tally 0 --simulate 5 --noise 0 --seed 1 --out '" + out + "'",
                        dir_.file("err.txt")),
              0)
        << err();
    const std::string table = test::read_bytes(out + "simulation.csv");
    // The table opens with the run it records.
    EXPECT_EQ(table.substr(0, table.find("slot,")),
              "# election: 2014年小選挙区直接\n# type: 0\n# tally: 0:単純集計\n# yr: 2.5\n# swing: 0\n"
              "# draws: 5\n# noise: 0\n# national_noise: 0\n# seed: 1\n");
    const Rows rows = test::csv_rows(table);
    // One tally type with 11 parties and the ruling bloc. The "#" lines at the top of the table
    // are not counted as rows.
    ASSERT_EQ(rows.size(), 1u + 12u);
    EXPECT_EQ(rows[1][3], "自民");
    EXPECT_EQ(rows[1][4], "222.00"); // every draw is the actual result
    EXPECT_EQ(rows[1][6], "222.00");
    EXPECT_EQ(rows[1][7], "222.00");
    // The bloc is the last of the 12 rows, after the parties.
    EXPECT_EQ(rows[12][3], "ruling_bloc");
    EXPECT_EQ(rows[12][4], "231.00");
    // A majority of 295 seats is 148. The bloc has 231 in each of the five draws, so the share of
    // draws with a majority is 5 / 5.
    EXPECT_EQ(rows[12][8], "1.0000");
}

// Ctrl+C during a million draws, from inside the process: on one thread the
// observer is called after each draw, and SIGINT is raised after the first
// one, so no other draw is under way whatever the machine's speed. The run
// stops there, says so, and writes nothing but messages.txt.
TEST_F(ScenarioBatch, InterruptStopsCleanlyWritingNoTable)
{
    const std::string out = dir_.path() + "out/";
    // The strings must outlive the parsing: argv below holds only pointers into them, so this
    // vector may not be changed once argv is filled.
    const std::vector<std::string> words = {"quorix-batch",
                                            "--data",
                                            test::shipped_tables_dir(),
                                            "--type",
                                            "1",
                                            "--simulate",
                                            "1000000",
                                            "--noise",
                                            "3",
                                            "--seed",
                                            "1",
                                            "--threads",
                                            "1",
                                            "--out",
                                            out};
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    std::string error;
    bool help = false;
    // The same parser as the program's, called directly. The run has to be in this process for the
    // observer to be passed in and for raise to reach it.
    const std::optional<batch::Options> options =
        batch::parse_arguments(static_cast<int>(argv.size()), argv.data(), error, help);
    // Fatal, since the options are dereferenced below.
    ASSERT_TRUE(options) << error;

    std::vector<size_t> seen;
    // The capture must start before the run and is ended by GetCapturedStderr, so the run's
    // messages are all in the string and later output goes to the real stderr again.
    testing::internal::CaptureStderr();
    // The observer notes every report but raises the signal on the first one only, because the
    // closing report comes through it too. raise returns after the signal handler has run, so the
    // request to stop is already made when the observer returns.
    const int status = batch::run(*options, [&seen](size_t done, size_t count) {
        EXPECT_EQ(count, 1000000u);
        seen.push_back(done);
        if (seen.size() == 1)
            std::raise(SIGINT);
    });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, batch::kInterrupted);
    // The first draw done, and the last report (the end of the run) says the same.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 1u);
    // The first and the last report both say 1, which shows that no draw was finished after the
    // signal.
    EXPECT_EQ(seen.back(), 1u);
    EXPECT_NE(
        said.find("quorix-batch: interrupted (Ctrl+C) after 1 of 1000000 draws; no table was written\n"),
        std::string::npos)
        << said;
    // The output folder exists by now, so an interrupted run differs from a refused one, which
    // leaves no folder at all.
    EXPECT_EQ(files_in(out), std::set<std::string>{"messages.txt"});
}

// --- charts -------------------------------------------------------------------

struct ScenarioChart
{
    const char* arguments;
    const char* chart; // file name under the temporary folder
};

// Runs each case with the checks of ScenarioBatch, so the shipped tables are required here too.
class ScenarioChartBatch : public ScenarioBatch, public ::testing::WithParamInterface<ScenarioChart>
{
};

TEST_P(ScenarioChartBatch, DrawsTheChartThroughQuorixChart)
{
    // A build without the window is a valid one, so the test is skipped. If the build should have
    // the chart program, a missing binary is a failure instead.
    if (!test::build_has_chart())
        GTEST_SKIP() << "a build without the Qt window has no quorix-chart";
    ASSERT_TRUE(test::require_file(test::chart_binary()));
    const std::string chart = dir_.path() + GetParam().chart;
    ASSERT_EQ(run_batch(std::string(GetParam().arguments) + " --chart '" + chart + "' --out '" + dir_.path() +
                            "out'",
                        dir_.file("err.txt")),
              0)
        << err();
    const std::string svg = test::read_bytes(chart);
    // Looks for the opening tag only: it shows that an SVG was written, not what is drawn in it.
    EXPECT_NE(svg.find("<svg"), std::string::npos);
}

// One case for each kind of chart: a curve from a swing sweep and intervals from a simulation. The
// first also passes --cp932, so the chart has to be drawn from tables in that encoding.
INSTANTIATE_TEST_SUITE_P(
    ShippedTables, ScenarioChartBatch,
    ::testing::Values(ScenarioChart{"--type 1 --sweep swing=-5:5:5 --cp932", "curve.svg"},
                      ScenarioChart{"--type 2 --simulate 20 --noise 2 --seed 3", "intervals.svg"}));

TEST_F(ScenarioBatch, QuorixChartDrawsTheChosenSlotsOfACurveAndRefusesOthers)
{
    if (!test::build_has_chart())
        GTEST_SKIP() << "a build without the Qt window has no quorix-chart";
    const std::string chart_binary = test::chart_binary();
    ASSERT_TRUE(test::require_file(chart_binary));
    const std::string out = dir_.path() + "out/";
    // --method 2 puts the slots 0, 1 and 2 into seat_vote.csv, which decides what the calls below
    // may ask for.
    ASSERT_EQ(run_batch("--type 1 --method 2 --sweep swing=-2:2:1 --out '" + out + "'", dir_.file("err.txt")),
              0)
        << err();
    // Runs quorix-chart on the table just written and returns its exit code. std::system gives a
    // wait status, not the code itself, so it is unpacked first; a program ended by a signal gives
    // -1 and cannot be taken for a refusal, which is 2.
    auto chart = [&](const std::string& arguments) {
        const std::string command = "'" + chart_binary + "' --table '" + out + "seat_vote.csv' " + arguments +
                                    " >/dev/null 2>'" + dir_.file("chart.txt") + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The chosen slots need not be adjacent: 0 and 2 are drawn, and 1 is left out.
    EXPECT_EQ(chart("--slots 0,2 --chart '" + dir_.path() + "two.svg'"), 0);
    EXPECT_TRUE(test::file_exists(dir_.path() + "two.svg"));
    EXPECT_EQ(chart("--slots 3 --chart '" + dir_.path() + "three.svg'"), 2); // methods 0 to 2 only
    EXPECT_EQ(chart("--slot 1 --chart '" + dir_.path() + "one.svg'"), 2);    // --slot is for sweep tables
    // A refused call must leave no chart file behind.
    EXPECT_FALSE(test::file_exists(dir_.path() + "three.svg"));
}

// --- refused values -----------------------------------------------------------

struct Refused
{
    const char* arguments;
    // Only a label for the case in gtest's output; it is not compared with what the program says.
    const char* because;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Refused.
// Without it a failing case would be shown as the raw bytes of two pointers.
void PrintTo(const Refused& c, std::ostream* os)
{
    *os << c.because;
}

// Does not derive from ScenarioBatch: a refusal has to come before any work is done, so these
// cases do not check for the shipped tables first.
class RefusedScenario : public ::testing::TestWithParam<Refused>
{
};

TEST_P(RefusedScenario, ExitsWithTwoWritingNothing)
{
    TempDir dir;
    const std::string out = dir.path() + "out";
    // The arguments under test follow a valid --type 1, so the type is not what gets refused.
    EXPECT_EQ(run_batch("--type 1 " + std::string(GetParam().arguments) + " --out '" + out + "'",
                        dir.file("err.txt")),
              2);
    EXPECT_NE(test::read_bytes(dir.file("err.txt")).find("quorix-batch: "), std::string::npos);
    // The refusal must come before the output folder is created, not merely before the tables are
    // written.
    EXPECT_FALSE(fs::exists(out)) << "the output folder was made";
}

// Several values lie just past a limit: 100.01 against 100 points, 1.255 against two decimals,
// 1000001 against a million draws. The simulation cases carry both --noise and --seed unless one
// of these is the thing missing or wrong, so that each has a single reason to be refused. Keep to
// this when adding a case, as the test does not check which reason was given.
INSTANTIATE_TEST_SUITE_P(
    Batch, RefusedScenario,
    ::testing::Values(Refused{"--swing 100.01", "a swing above 100 points"},
                      Refused{"--swing -101", "a swing below -100 points"},
                      Refused{"--swing 1.255", "more than two decimals"},
                      Refused{"--swing abc", "not a number"},
                      Refused{"--swing '11>2:1'", "an unknown party code"},
                      Refused{"--swing '0>-1:1'", "a negative party code"},
                      Refused{"--swing '3>3:1'", "the same party on both sides"},
                      Refused{"--swing '0>3'", "the party form without its swing"},
                      Refused{"--sweep swing=-200:0:10", "a sweep beyond -100 points"},
                      Refused{"--sweep swing=0:10:0", "a zero step"},
                      Refused{"--sweep swing=0:1:1 --swing 1", "the swing given twice"},
                      Refused{"--simulate 0 --noise 1 --seed 1", "no draws"},
                      Refused{"--simulate 1000001 --noise 1 --seed 1", "more than a million draws"},
                      Refused{"--simulate 10 --noise -1 --seed 1", "a negative SD"},
                      Refused{"--simulate 10 --noise 1 --national-noise -0.5 --seed 1", "a negative SD2"},
                      Refused{"--simulate 10 --seed 1", "no --noise"},
                      Refused{"--simulate 10 --noise 1", "no --seed"},
                      Refused{"--simulate 10 --noise 1 --seed -1", "a negative seed"},
                      Refused{"--simulate 10 --noise 1 --seed 1 --threads 0", "no threads"},
                      Refused{"--simulate 10 --noise 1 --seed 1 --sweep swing=0:1:1", "both at once"},
                      Refused{"--noise 1", "--noise without --simulate"},
                      Refused{"--threads 2", "--threads without a sweep of the swing or a simulation"},
                      Refused{"--sweep swing=0:1:1 --chart c --chart-slot 1", "--chart-slot on a curve"}));

} // namespace
} // namespace quorix
