// Runs the built quorix-batch for the House of the scenario analyses and the
// time series of --elections: the House tables beside the district ones, the
// series tables of two elections, their chart, and the values refused
// before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/batch_support.h"
#include "support/test_support.h"

namespace quorix {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// Takes plain names into a sorted set, so the order in which the folder is listed does not matter.
// It throws if the folder was never made, so call it only after a run that succeeded.
std::set<std::string> files_in(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Each test gets a new object and with it an empty folder, which holds the error output and the
// output folders side by side.
class SeriesBatch : public ::testing::Test
{
protected:
    // Being fatal, this stops a test before its first run when the tables are missing.
    void SetUp() override { ASSERT_TRUE(test::require_shipped_tables()); }
    // Unlike the helper of the scenario tests, this adds no --data. The error file is the same for
    // every run in a test, so err() speaks of the latest one.
    int run(const std::string& arguments) { return test::run_batch(arguments, dir_.file("err.txt")); }
    std::string err() const
    {
        return test::file_exists(dir_.file("err.txt")) ? test::read_bytes(dir_.file("err.txt")) : "";
    }
    test::TempDir dir_;
};

// --- the House of a sweep and a simulation ------------------------------------

TEST_F(SeriesBatch, SwingSweepWritesTheHouseOfEachRun)
{
    const std::string out = dir_.path() + "out/";
    // Three swings (-1, 0, 1) and two tally types (0 and 1).
    ASSERT_EQ(run("--election 2024 --type 0 --tally 1 --sweep swing=-1:1:1 --out '" + out + "'"), 0) << err();
    EXPECT_EQ(files_in(out), (std::set<std::string>{"messages.txt", "seat_vote.csv", "seat_vote_house.csv",
                                                    "seat_vote_summary.csv", "sweep.csv"}));
    const std::string text = test::read_bytes(out + "seat_vote_house.csv");
    // rfind with position 0 tries the start of the text only, so this tests a prefix without
    // searching the whole table.
    EXPECT_EQ(text.rfind("# election: 2024年", 0), 0u) << text;
    const Rows rows = test::csv_rows(text);
    // Six rows, ordered by swing and then by slot: -1 fills rows 1 and 2, so row 3 is swing 0 with
    // slot 0. Its figures can be checked by hand: 215 / 465 is 46.2366 percent, and more than half
    // of 465 is 233.
    ASSERT_EQ(rows.size(), 1u + 3u * 2u);
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"swing", "vote_share", "slot", "slot_name", "system", "ruling_seats",
                                        "house_seats", "seat_share", "majority", "holds_majority"}));
    // Swing 0, plain plurality: the official House of 2024, 215 of 465, short of 233.
    EXPECT_EQ(rows[3], (std::vector<std::string>{"0", "39.8036", "0", "0:単純集計", "並立制", "215", "465",
                                                 "46.2366", "233", "0"}));
}

TEST_F(SeriesBatch, SimulationWritesTheHouseUnderTheChosenSystem)
{
    const std::string out = dir_.path() + "out/";
    // --method 1 asks for the methods 0 and 1, which gives the two rows expected below. The mmp of
    // the command line appears in the table under its Japanese name.
    ASSERT_EQ(run("--election 2024 --type 1 --method 1 --simulate 20 --noise 2 --seed 5 --house-system mmp "
                  "--threads 2 --out '" +
                  out + "'"),
              0)
        << err();
    EXPECT_EQ(files_in(out),
              (std::set<std::string>{"messages.txt", "simulation.csv", "simulation_house.csv"}));
    const Rows rows = test::csv_rows(test::read_bytes(out + "simulation_house.csv"));
    ASSERT_EQ(rows.size(), 1u + 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"slot", "slot_name", "system", "house_seats", "mean",
                                                 "median", "p5", "p95", "majority_probability",
                                                 "two_thirds_probability", "stable_majority_probability",
                                                 "absolute_stable_majority_probability"}));
    for (size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r][2], "併用制");
        // 併用制 fills at least the 465 seats, more with overhang seats.
        EXPECT_GE(std::stod(rows[r][3]), 465.0);
        // Cells 6 and 7 are p5 and p95, so this fails if the two are ever swapped.
        EXPECT_LE(std::stod(rows[r][6]), std::stod(rows[r][7]));
    }
}

// Runs the same sweep twice, once without and once with --house, so the flag is the only
// difference between the two.
TEST_F(SeriesBatch, TypeTwoWritesTheDistrictHouseOnlyWhenAsked)
{
    const std::string plain = dir_.path() + "plain/";
    // The range 0:0:1 starts where it ends and holds the single swing 0. With method 0 alone, each
    // table has just one data row.
    ASSERT_EQ(run("--type 2 --method 0 --sweep swing=0:0:1 --out '" + plain + "'"), 0) << err();
    EXPECT_EQ(files_in(plain).count("seat_vote_house.csv"), 0u);
    // A second folder, so that neither run can be judged by files the other left.
    const std::string asked = dir_.path() + "asked/";
    ASSERT_EQ(run("--type 2 --method 0 --sweep swing=0:0:1 --house --out '" + asked + "'"), 0) << err();
    const Rows house = test::csv_rows(test::read_bytes(asked + "seat_vote_house.csv"));
    const Rows curve = test::csv_rows(test::read_bytes(asked + "seat_vote.csv"));
    ASSERT_EQ(house.size(), 2u);
    ASSERT_EQ(curve.size(), 2u);
    EXPECT_EQ(house[1][4], ""); // no system: the district tier alone
    // With no other tier to add, the House is the district result: ruling_seats and house_seats
    // must repeat bloc_seats and seats of the curve. They are compared as text, so the formatting
    // must agree too.
    EXPECT_EQ(house[1][5], curve[1][4]);
    EXPECT_EQ(house[1][6], curve[1][5]);
}

// --- the time series ------------------------------------------------------------

TEST_F(SeriesBatch, TwoElectionsGiveTheSeriesAndItsSummary)
{
    const std::string out = dir_.path() + "out/";
    ASSERT_EQ(
        run("--elections 2021:2024 --type 1 --method 2 --sweep swing=-2:2:1 --threads 2 --out '" + out + "'"),
        0)
        << err();
    // A series replaces the tables of a single sweep: neither sweep.csv nor seat_vote.csv is
    // written beside it.
    EXPECT_EQ(files_in(out), (std::set<std::string>{"messages.txt", "seat_vote_series.csv",
                                                    "seat_vote_series_summary.csv"}));
    const std::string series_text = test::read_bytes(out + "seat_vote_series.csv");
    EXPECT_EQ(series_text.rfind("# election: 2021-2024年", 0), 0u) << series_text;
    const Rows series = test::csv_rows(series_text);
    ASSERT_EQ(series.size(), 1u + 2u * 5u * 3u); // 2 elections x 5 swings x 3 methods
    // A set, since each year stands on 15 rows; it shows that both elections are there and no
    // third one.
    std::set<std::string> years;
    for (size_t r = 1; r < series.size(); ++r) {
        ASSERT_EQ(series[r].size(), 12u);
        years.insert(series[r][0]);
    }
    EXPECT_EQ(years, (std::set<std::string>{"2021", "2024"}));

    const Rows summary = test::csv_rows(test::read_bytes(out + "seat_vote_series_summary.csv"));
    // Three methods for each of the two elections. Rows 1 to 3 are 2021 and rows 4 to 6 are 2024,
    // which is why the years are read from rows 1 and 4.
    ASSERT_EQ(summary.size(), 1u + 2u * 3u);
    EXPECT_EQ(summary[1][0], "2021");
    EXPECT_EQ(summary[4][0], "2024");
    for (size_t r = 1; r < summary.size(); ++r) {
        EXPECT_EQ(summary[r][1], "1");
        // The method number starts again with each election: row 3 gives (3 - 1) % 3 = 2 and row 4
        // gives (4 - 1) % 3 = 0.
        EXPECT_EQ(summary[r][2], std::to_string((r - 1) % 3));
    }
}

struct SeriesRefusal
{
    const char* arguments;
    // A piece of the message that must appear in the error output, so rewording the program's
    // message means changing it here as well.
    const char* says;
};

// Takes the fixture from SeriesBatch and only the parameter from gtest, as two ::testing::Test
// bases would clash.
class SeriesRefusals : public SeriesBatch, public ::testing::WithParamInterface<SeriesRefusal>
{
};

TEST_P(SeriesRefusals, ExitWithTwoAndWriteNothing)
{
    const std::string out = dir_.path() + "out/";
    EXPECT_EQ(run(std::string(GetParam().arguments) + " --out '" + out + "'"), 2);
    // Checking the message as well as the exit code tells the refusals apart: all of them end with
    // 2, and a case refused for another reason would otherwise pass.
    EXPECT_NE(err().find(GetParam().says), std::string::npos) << err();
    // The folder itself must be missing, so the refusal has to come before it is made.
    EXPECT_FALSE(fs::exists(out));
}

// The first range is in the right order but has no election to offer, while the second is reversed
// and must be quoted back. Both a missing sweep and a sweep of another parameter have to lead to
// the same message.
INSTANTIATE_TEST_SUITE_P(
    Values, SeriesRefusals,
    ::testing::Values(SeriesRefusal{"--elections 1997:1999 --type 0 --sweep swing=-1:1:1",
                                    "no shipped single-member election"},
                      SeriesRefusal{"--elections 2024:2021 --type 0 --sweep swing=-1:1:1", "'2024:2021'"},
                      SeriesRefusal{"--elections 2021:2024 --type 2 --sweep swing=-1:1:1", "types 0 and 1"},
                      SeriesRefusal{"--elections 2021:2024 --type 0", "needs --sweep swing="},
                      SeriesRefusal{"--elections 2021:2024 --type 1 --sweep fdn=0:100:50",
                                    "needs --sweep swing="},
                      SeriesRefusal{"--elections 2021:2024 --type 0 --election 2024 --sweep swing=-1:1:1",
                                    "leave out --election"}));

TEST_F(SeriesBatch, ChartDrawsBiasAndResponsivenessByYear)
{
    if (!test::build_has_chart())
        GTEST_SKIP() << "a build without the Qt window has no quorix-chart";
    ASSERT_TRUE(test::require_file(test::chart_binary()));
    const std::string out = dir_.path() + "out/";
    const std::string chart = dir_.path() + "series.svg";
    // --tally 1 puts the slots 0 and 1 into the summary, so the call of quorix-chart below chooses
    // one of two.
    ASSERT_EQ(run("--elections 2021:2024 --type 0 --tally 1 --sweep swing=-2:2:1 --chart '" + chart +
                  "' --out '" + out + "'"),
              0)
        << err();
    const std::string svg = test::read_bytes(chart);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // The House's measures, for the methods asked, from the same table.
    const std::string house = dir_.path() + "house.png";
    // The output is thrown away, so the command itself is printed on failure and can be repeated
    // by hand.
    const std::string command = "'" + test::chart_binary() + "' --table '" + out +
                                "seat_vote_series_summary.csv' --house --slots 0 --chart '" + house +
                                "' >/dev/null 2>&1";
    // A result of 0 means that the shell ran and the program ended with 0, so the status needs no
    // unpacking here.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(test::file_exists(house));
}

} // namespace
} // namespace quorix
