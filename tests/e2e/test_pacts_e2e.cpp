// Electoral pacts through the batch runner: the README's worked example of
// 2017 (希望・共産・立憲・社民 unified), the pacts file it reads, and the pacts
// reaching a simulation and a time series, each table's record naming them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/batch_support.h"
#include "support/test_support.h"

namespace quorix::test {
namespace {

// Runs quorix-batch into a fresh folder; the folder, or "" when it failed.
struct BatchRun
{
    TempDir dir;
    std::string out;
    int status = -1;

    explicit BatchRun(const std::string& arguments) : out(dir.path() + "out/")
    {
        status = run_batch(arguments + " --out '" + out + "'", dir.file("err.txt"));
    }
    std::string error() const { return read_bytes(dir.file("err.txt")); }
    std::string file(const std::string& name) const { return read_bytes(out + name); }
};

// The row of house_summary.csv of a slot.
std::vector<std::string> summary_row(const std::string& text, const std::string& slot)
{
    for (const std::vector<std::string>& row : csv_rows(text)) {
        if (!row.empty() && row[0] == slot)
            return row;
    }
    return {};
}

TEST(PactBatch, TheUnifiedOppositionOf2017)
{
    const BatchRun run("--election 2017 --type 0 --tally 1 --pact 2,3,4,6 --house");
    ASSERT_EQ(run.status, 0) << run.error();
    const std::string summary = run.file("house_summary.csv");
    EXPECT_NE(summary.find("\n# pacts: 2,3,4,6\n"), std::string::npos) << summary;
    // As elected, 自民+公明 310 of 465; with the pact 250, a majority without two thirds.
    EXPECT_EQ(summary_row(summary, "0"),
              (std::vector<std::string>{"0", "0:単純集計", "310", "465", "233", "1", "310", "1"}));
    EXPECT_EQ(summary_row(summary, "1"),
              (std::vector<std::string>{"1", "1:野党協力集計", "250", "465", "233", "1", "310", "0"}));
    const std::string house = run.file("house.csv");
    EXPECT_NE(house.find("\n2017,0,1,1:野党協力集計,0,自民,155,66,221,"), std::string::npos);
    EXPECT_NE(house.find("\n2017,0,1,1:野党協力集計,2,希望,57,32,89,"), std::string::npos);

    // The same pact by short names from a file gives the same House.
    write_bytes(run.dir.file("pacts.txt"), "# 2017\n--pact 希望,共産,立憲,社民\n");
    const BatchRun from_file("--election 2017 --type 0 --tally 1 --pacts '" + run.dir.file("pacts.txt") +
                             "' --house");
    ASSERT_EQ(from_file.status, 0) << from_file.error();
    EXPECT_EQ(from_file.file("house_summary.csv"), summary);

    // Without the pact, no record line names one.
    const BatchRun plain("--election 2017 --type 0 --tally 1 --house");
    ASSERT_EQ(plain.status, 0) << plain.error();
    EXPECT_EQ(plain.file("house_summary.csv").find("pacts"), std::string::npos);
}

TEST(PactBatch, ASimulationAndATimeSeriesTakeThePacts)
{
    const BatchRun simulation(
        "--election 2021 --type 0 --tally 1 --pact 立憲,共産:82 --transfer '立憲>共産:46' "
        "--simulate 5 --noise 1 --seed 3");
    ASSERT_EQ(simulation.status, 0) << simulation.error();
    EXPECT_NE(simulation.file("simulation.csv").find("\n# pacts: 2,4:82; 2>4:46\n"), std::string::npos);

    const BatchRun series("--elections 2017:2021 --type 0 --tally 1 --pact 立憲,共産 --sweep swing=-1:1:1");
    ASSERT_EQ(series.status, 0) << series.error();
    // 立憲 and 共産 are codes 4 and 3 in 2017, 2 and 4 in 2021: the series names them as typed.
    EXPECT_NE(series.file("seat_vote_series.csv").find("\n# pacts: 立憲,共産\n"), std::string::npos)
        << series.file("seat_vote_series.csv");
}

} // namespace
} // namespace quorix::test
