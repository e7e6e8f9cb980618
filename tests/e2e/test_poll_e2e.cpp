// A poll through the batch runner: the House of a projection with the poll
// and its model in the run record, a poll file read as the typed shares, the
// official list seats of 2003 kept, and a poll refused against the election
// with exit 2 and nothing written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/batch_support.h"
#include "support/test_support.h"

namespace quorix::test {
namespace {

// What a run leaves behind, held as strings so that a test can compare two runs side by side
// without keeping either folder.
struct PollRun
{
    // Starts at -1 so that a run that never happened cannot pass for exit status 0.
    int status = -1;
    // Stays empty when the run wrote no house.csv.
    std::string house; // house.csv
    std::string err;   // standard error
    // Whether the output folder exists after the run; the refusal tests use it to show that
    // nothing was written.
    bool out_made = false;
};

// Runs the batch with its output aimed at a subfolder that is not created here, so finding it
// afterwards means the runner made it. Standard error goes beside that folder, not into it, or the
// capture itself would disturb the check.
PollRun run_poll(const std::string& arguments)
{
    TempDir dir;
    PollRun run;
    const std::string out = dir.path() + "out/";
    run.status = run_batch(arguments + " --out '" + out + "'", dir.file("err.txt"));
    run.err = read_bytes(dir.file("err.txt"));
    run.out_made = file_exists(out);
    // A refused run has no table to read, so its absence is left for the caller to judge by status
    // and err.
    if (file_exists(out + "house.csv"))
        run.house = read_bytes(out + "house.csv");
    return run;
}

TEST(PollBatch, TheHouseOfAProjectionRecordsThePollAndTheModel)
{
    const PollRun run = run_poll("--election 2026 --type 0 --tally 0 --poll 自民=30,中道=20,国民=12,参政=10 "
                                 "--swing-model transition --house");
    ASSERT_EQ(run.status, 0) << run.err;
    // Both record lines are matched as one string, which also pins their order and that nothing
    // stands between them.
    EXPECT_NE(run.house.find("# poll: 自民=30,中道=20,国民=12,参政=10\n# swing_model: transition\n"),
              std::string::npos);
    // Column 8 is a party's seats in all, district plus list. The sum takes in every row of the
    // year, so it equals the House only while the run has one slot; a second slot would double it.
    // The test on the first cell skips the header.
    int total = 0;
    for (const std::vector<std::string>& row : csv_rows(run.house))
        if (row.size() >= 9 && row[0] == "2026")
            total += std::stoi(row[8]);
    EXPECT_EQ(total, 465);
    // Without a poll the record has no poll field (the tables stay as they were).
    const PollRun plain = run_poll("--election 2026 --type 0 --tally 0 --house");
    EXPECT_EQ(plain.house.find("# poll"), std::string::npos);
}

// A poll moves the source votes before the type is set up, and a pact then
// works on the projected votes: both in one run, both in its record.
TEST(PollBatch, APollAndAnElectoralPactGoTogether)
{
    // The named shares may stop short of 100: here 40 + 25 = 65, and the other parties hold the
    // remaining 35.
    const PollRun both =
        run_poll("--election 2021 --type 0 --tally 1 --pact 立憲,共産 --poll 自民=40,立憲=25 --house");
    ASSERT_EQ(both.status, 0) << both.err;
    EXPECT_NE(both.house.find("# pacts: "), std::string::npos);
    EXPECT_NE(both.house.find("# poll: 自民=40,立憲=25\n# swing_model: uniform\n"), std::string::npos);
    // Differs from the run above only in the poll, so a change in seats between the two comes from
    // the poll and not from the pact.
    const PollRun pact_alone = run_poll("--election 2021 --type 0 --tally 1 --pact 立憲,共産 --house");
    ASSERT_EQ(pact_alone.status, 0) << pact_alone.err;
    // District seats (column 6) of a party in slot 1, the tally with the pact; slot 0 is the House
    // without it. Gives -1 when the party has no row there.
    const auto seats_of = [](const PollRun& run, const std::string& party) {
        for (const std::vector<std::string>& row : csv_rows(run.house))
            if (row.size() >= 9 && row[2] == "1" && row[5] == party)
                return std::stoi(row[6]);
        return -1;
    };
    // 自民 at 40 % of the district vote (48 % in 2021) loses districts under the pact.
    EXPECT_LT(seats_of(both, "自民"), seats_of(pact_alone, "自民"));
}

TEST(PollBatch, APollFileGivesWhatItsSharesTyped)
{
    TempDir dir;
    // As a spreadsheet saves it: a byte order mark and CRLF line ends.
    write_bytes(dir.file("poll.csv"), "\xEF\xBB\xBFparty,share,list_share\r\n自民,30,28\r\n中道,20,22\r\n");
    const PollRun from_file =
        run_poll("--election 2026 --type 0 --tally 0 --poll @'" + dir.file("poll.csv") + "' --house");
    const PollRun typed = run_poll(
        "--election 2026 --type 0 --tally 0 --poll 自民=30,中道=20 --poll-list 自民=28,中道=22 --house");
    ASSERT_EQ(from_file.status, 0) << from_file.err;
    ASSERT_EQ(typed.status, 0) << typed.err;
    // The whole file is compared, record included, so a poll read from a file must be recorded by
    // its shares and not by its path. The row 自民,30,28 has to come out as 自民=30 in the district
    // poll and 自民=28 in the list poll.
    EXPECT_EQ(from_file.house, typed.house);
    EXPECT_NE(typed.house.find("# poll_list: 自民=28,中道=22\n"), std::string::npos);
}

TEST(PollBatch, TheYearsWithoutPerBlocVotesKeepTheirOfficialListSeatsAndSaySo)
{
    const PollRun plain = run_poll("--election 2003 --type 0 --tally 0 --house");
    const PollRun run = run_poll("--election 2003 --type 0 --tally 0 --poll 自民=30 --house");
    ASSERT_EQ(run.status, 0) << run.err;
    // The run succeeds with status 0, so the notice on standard error is a warning and not a
    // refusal.
    EXPECT_NE(run.err.find("keeps the official list seats"), std::string::npos) << run.err;
    EXPECT_NE(run.house.find("# proportional_tier: 比例代表は公式の議席のまま"), std::string::npos);
    // The list seats (column pr_seats) are those of the plain run.
    const auto rows = csv_rows(run.house);
    const auto plain_rows = csv_rows(plain.house);
    // Must hold before the loop, which uses one index for both tables and relies on the parties
    // coming in the same order.
    ASSERT_EQ(rows.size(), plain_rows.size());
    for (size_t r = 1; r < rows.size(); ++r)
        EXPECT_EQ(rows[r][7], plain_rows[r][7]) << rows[r][5];
}

TEST(PollBatch, ASimulationAroundAPollWritesItsThreeTables)
{
    TempDir dir;
    const std::string out = dir.path() + "out/";
    // The seed is fixed so that the draws repeat from run to run.
    ASSERT_EQ(run_batch("--election 2026 --type 0 --tally 0 --poll 自民=30,中道=20 --simulate 20 --noise 2 "
                        "--poll-error 1 --seed 4 --threads 2 --out '" +
                            out + "'",
                        dir.file("err.txt")),
              0)
        << read_bytes(dir.file("err.txt"));
    const std::string house = read_bytes(out + "poll_house.csv");
    EXPECT_NE(house.find("# draws: 20\n"), std::string::npos);
    EXPECT_NE(house.find("# poll: 自民=30,中道=20\n# swing_model: uniform\n# poll_error: 1\n"),
              std::string::npos);
    const auto house_rows = csv_rows(house);
    // A header and one row: the record lines checked above do not count as rows.
    ASSERT_EQ(house_rows.size(), 2u);
    EXPECT_EQ(house_rows[1][0], "465");
    const auto districts = csv_rows(read_bytes(out + "poll_districts.csv"));
    // The header and at least 289 district rows.
    ASSERT_GT(districts.size(), 289u);
    EXPECT_EQ(districts[0][8], "rating");
    const auto seats = csv_rows(read_bytes(out + "poll_seats.csv"));
    // The header and eleven parties, codes 0 to 10.
    ASSERT_EQ(seats.size(), 12u);
    double expected = 0;
    for (size_t r = 1; r < seats.size(); ++r)
        expected += std::stod(seats[r][2]);
    // Each draw gives every one of the 289 districts to one party, so the parties' mean district
    // seats add up to 289. The tolerance leaves room for rounding in the eleven printed means.
    EXPECT_NEAR(expected, 289.0, 0.1);
}

TEST(BacktestBatch, WritesItsTablesAndOneChartAPair)
{
    TempDir dir;
    const std::string out = dir.path() + "out/";
    // The option is passed only when the build can draw charts; the tables are checked either way.
    const std::string chart = build_has_chart() ? " --chart '" + out + "bt.svg'" : "";
    ASSERT_EQ(run_batch("--backtest 2017:2026" + chart + " --out '" + out + "'", dir.file("err.txt")), 0)
        << read_bytes(dir.file("err.txt"));
    const auto summary = csv_rows(read_bytes(out + "backtest_summary.csv"));
    // The span holds the pairs 2017:2021 and 2024:2026, so 1 + 2 × 4 = 9 rows with the header, and
    // row 8 is the last one of the second pair.
    ASSERT_EQ(summary.size(), 9u); // two pairs, four rows each
    EXPECT_EQ(summary[1][0], "2017");
    EXPECT_EQ(summary[8][2], "unchanged");
    EXPECT_FALSE(csv_rows(read_bytes(out + "backtest.csv")).empty());
    // One name is given for several charts, so each pair's years are put before the extension:
    // bt.svg becomes bt-2017-2021.svg.
    if (build_has_chart()) {
        EXPECT_TRUE(file_exists(out + "bt-2017-2021.svg"));
        EXPECT_TRUE(file_exists(out + "bt-2024-2026.svg"));
    }
}

TEST(BacktestBatch, ASpanWithoutAPairIsRefusedWritingNothing)
{
    // A pair counts only when both its years lie in the span: 2009:2012 starts too early for 2010
    // and 2017:2021 comes after 2016.
    const PollRun run = run_poll("--backtest 2010:2016");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "quorix-batch: --backtest 2010:2016: no pair of elections lies in it (2003:2005, "
                       "2005:2009, 2009:2012, 2017:2021, 2024:2026)\n");
    EXPECT_FALSE(run.out_made);
}

// One command line the runner must turn down, with the message it must give.
struct Refusal
{
    const char* arguments;
    // The text without the program's prefix and the final newline, which the test adds. Messages
    // that end with the usage hint carry that second line here.
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refusal; a failing case then shows its command line.
void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.arguments;
}

class PollRefusals : public testing::TestWithParam<Refusal>
{
};

TEST_P(PollRefusals, ExitWithTwoWritingNothing)
{
    const PollRun run = run_poll(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    // Compares the whole of standard error, so an extra warning fails the case as much as a
    // changed wording.
    EXPECT_EQ(run.err, std::string("quorix-batch: ") + GetParam().error + "\n");
    EXPECT_FALSE(run.out_made);
}

// Refusals that need no election, such as a malformed share or an option lacking its partner, end
// with the usage hint; those that depend on the election's parties or on the sum of the shares do
// not. In the case naming all eleven parties the shares come to 99.99, and no unnamed party is
// left to take the missing 0.01. The case 7=5 names a party by its code, one without candidates in
// 2017.
INSTANTIATE_TEST_SUITE_P(
    Poll, PollRefusals,
    testing::Values(
        Refusal{"--election 2026 --type 0 --poll 自民=70,中道=40",
                "--poll: the shares named add up to 110, more than 100"},
        Refusal{"--election 2024 --type 0 --poll 中道=20",
                "--poll: no party '中道' in the 2024 election (自民, 公明, 立憲, 維新, 共産, 国民, 参政, "
                "れいわ, 社民, "
                "諸派, 無所属)"},
        Refusal{
            "--election 2026 --type 0 --poll 自民=30 --poll-list 無所属=1",
            "--poll/--poll-list: list poll: '無所属' has no list in the 2026 election: it can have no share"},
        Refusal{"--type 2 --poll 自民=30 --poll-list 自民=30",
                "--poll/--poll-list: the 1993 election has no proportional tier: no list poll"},
        Refusal{"--election 2026 --type 0 --poll "
                "自民=40,維新=8,中道=20,国民=10,参政=8,共産=5,減ゆ=1,れいわ=2,みらい=1,諸派=2,無所属=2.99",
                "--poll: every party is named: the shares must add up to 100, not 99.99"},
        Refusal{"--election 2017 --type 0 --poll 7=5",
                "--poll: '7' has no district candidate in the 2017 election: it can have no share"},
        Refusal{"--election 2026 --type 0 --poll 自民=30.123",
                "--poll: a poll share is a number of points 0..100 with at most two decimals, not '30.123'\n"
                "Run 'quorix-batch --help' for the usage."},
        Refusal{"--election 2026 --type 0 --poll 自民=-3",
                "--poll: a poll share is a number of points 0..100 with at most two decimals, not '-3'\n"
                "Run 'quorix-batch --help' for the usage."},
        Refusal{"--election 2026 --type 0 --poll-list 自民=30",
                "--poll-list needs --poll (the district shares)\nRun 'quorix-batch --help' for the usage."},
        Refusal{"--election 2026 --type 0 --swing-model proportional",
                "--swing-model applies to a poll (--poll)\nRun 'quorix-batch --help' for the usage."}));

} // namespace
} // namespace quorix::test
