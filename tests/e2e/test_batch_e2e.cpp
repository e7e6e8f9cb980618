// Runs the built quorix-batch on the shipped source tables and checks facts
// of what it writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/batch_support.h"
#include "support/report_fixture.h"
#include "support/test_support.h"

namespace quorix {
namespace {

using test::batch_binary;
using test::chart_binary;
using test::run_batch;
using test::split;
using test::TempDir;

std::vector<std::string> report_lines(const std::string& path)
{
    return split(test::decode_report(test::read_bytes(path)), '\n');
}

// The first line of a report whose first cell is `label`, split into cells.
std::vector<std::string> row(const std::vector<std::string>& lines, const std::string& label)
{
    for (const std::string& line : lines) {
        std::vector<std::string> cells = split(line, ',');
        if (!cells.empty() && cells[0] == label)
            return cells;
    }
    return {};
}

int cell(const std::vector<std::string>& cells, size_t index)
{
    return index < cells.size() ? std::atoi(cells[index].c_str()) : -1;
}

class BatchOnShippedTables : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { ASSERT_TRUE(test::require_shipped_tables()); }
};

// Every tally or method elects all the seats of the type (from the last line
// of TDC), and the parties' seats add up to them, in the party and the
// district summaries.
void expect_every_slot_elects_all_seats(int type, const std::string& reports)
{
    const std::string suffix = std::to_string(type) + ".csv";
    const std::vector<std::string> tdc = report_lines(reports + "TDC-" + suffix);
    const int seats = cell(split(tdc.back(), ','), 2);
    EXPECT_EQ(seats, type == 2 ? 511 : 295);
    const int slots = type == 0 ? 5 : 6;
    const std::vector<std::string> parties = report_lines(reports + "PtyStat-" + suffix);
    const size_t first_seat_cell = type == 0 ? 5 : 7;
    for (int t = 0; t < slots; ++t) {
        int sum = 0;
        for (int p = 0; p < 11; ++p)
            sum += cell(split(parties[static_cast<size_t>(3 + p)], ','),
                        first_seat_cell + static_cast<size_t>(t));
        EXPECT_EQ(sum, seats) << "slot " << t;
    }
    const std::vector<std::string> districts = report_lines(reports + "DstStat-" + suffix);
    const std::vector<std::string> total_row = row(districts, type == 0 ? "合計" : "Sum");
    ASSERT_FALSE(total_row.empty());
    for (int t = 0; t < slots; ++t)
        EXPECT_EQ(cell(total_row, first_seat_cell + static_cast<size_t>(t)), seats) << "slot " << t;
}

// The messages: the set-up, the run, the folder question, then 62 saves.
void expect_the_messages_of_a_run(int type, const std::string& reports)
{
    const std::string messages = test::read_bytes(reports + "messages.txt");
    const std::vector<std::string> lines = split(messages, '\n');
    const char* set_up[] = {"指定しました", "中選挙区を作成しました", "初期設定をしました"};
    ASSERT_GE(lines.size(), 65u);
    EXPECT_EQ(lines[0], set_up[type]);
    EXPECT_EQ(lines[lines.size() - 63], "出力フォルダーと任意のダミーファイル(.csv)を指定します");
    for (size_t i = lines.size() - 62; i < lines.size(); ++i)
        ASSERT_EQ(lines[i], "正常に保存しました") << i;
    EXPECT_EQ(lines[lines.size() - 64], type == 0 ? "集計は終了しました" : "全て完了しました");
    if (type != 0) {
        EXPECT_EQ(lines[1], "政党(指定%)→選挙区ベースまでの集計をします。OK?(y/n)");
    }
}

TEST_P(BatchOnShippedTables, WritesEveryReportWithConsistentTotals)
{
    const int type = GetParam();
    TempDir out;
    const std::string reports = out.path() + "reports/"; // created by the runner
    const std::string err = out.path() + "stderr.txt";
    ASSERT_EQ(run_batch("--data '" + test::shipped_tables_dir() + "' --type " + std::to_string(type) +
                            " --out '" + reports + "'",
                        err),
              0)
        << test::read_bytes(err);

    // 2 source-table reports, 2 summaries, 47 prefecture and 11 party details,
    // the messages and the 4 district tables.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(reports))
        ++files;
    EXPECT_EQ(files, 2u + 2u + 47u + 11u + 1u + 4u);
    const std::string suffix = std::to_string(type) + ".csv";
    const char* party_names_1993[] = {"自民", "公明", "社会", "新生", "日新", "共産",
                                      "民社", "さき", "社連", "諸派", "無所"};
    const char* party_names_2014[] = {"自民", "公明", "民主", "維新", "次世", "共産",
                                      "生活", "社民", "改革", "諸派", "無所"};
    for (const char* party : type == 2 ? party_names_1993 : party_names_2014)
        EXPECT_TRUE(test::file_exists(reports + party + "Stat-" + suffix)) << party;
    for (const char* prefecture : {"北海道", "東京都", "神奈川", "鹿児島", "沖縄県"})
        EXPECT_TRUE(test::file_exists(reports + prefecture + "Stat-" + suffix)) << prefecture;

    // No cell of any report is a failed division: a party that stood nowhere (改革 in
    // 2014) prints zero shares, not nan.
    for (const auto& entry : std::filesystem::directory_iterator(reports)) {
        const std::string text = test::read_bytes(entry.path().string());
        EXPECT_EQ(text.find("nan"), std::string::npos) << entry.path();
        EXPECT_EQ(text.find("inf"), std::string::npos) << entry.path();
    }
    expect_every_slot_elects_all_seats(type, reports);
    expect_the_messages_of_a_run(type, reports);
    // Standard error carries none of the messages.
    EXPECT_EQ(test::read_bytes(err), "");
}

INSTANTIATE_TEST_SUITE_P(Types, BatchOnShippedTables, ::testing::Values(0, 1, 2));

TEST(BatchOnShippedTables2014, DistrictSummaryTotalRowShows295FiveTimes)
{
    ASSERT_TRUE(test::require_shipped_tables());
    TempDir out;
    ASSERT_EQ(run_batch("--data '" + test::shipped_tables_dir() + "' --type 0 --yr 0 --tally 2 --out '" +
                            out.path() + "'",
                        out.path() + "err"),
              0);
    const std::vector<std::string> total = row(report_lines(out.file("DstStat-0.csv")), "合計");
    ASSERT_GE(total.size(), 10u);
    for (size_t i = 5; i < 10; ++i)
        EXPECT_EQ(total[i], "295");
    // --yr typed into the field reached the report's parameter cells.
    EXPECT_EQ(report_lines(out.file("DstStat-0.csv"))[1].rfind("選挙区要約,TY=0,Yr=0,(Y=0),(r=0),", 0), 0u);
    // Tally types 3 and 4 did not run: their deviation reads 0, not a failed division.
    std::vector<std::string> sigma;
    for (const std::string& line : report_lines(out.file("DstStat-0.csv"))) {
        if (line.rfind(",,,,σ(偏差),", 0) == 0)
            sigma = split(line, ',');
    }
    ASSERT_GE(sigma.size(), 10u);
    EXPECT_NE(sigma[5], "0");
    EXPECT_EQ(sigma[8], " 0");
    EXPECT_EQ(sigma[9], " 0");
}

TEST(BatchOnShippedTablesPartialRuns, NoReportCellIsAFailedDivision)
{
    // After a run below the last method or tally type some slots stay empty
    // (no expected seats before the district engine has run, no points for a
    // tally type that has not run): the summaries still print numbers.
    ASSERT_TRUE(test::require_shipped_tables());
    const char* runs[] = {"--type 1 --method 0", "--type 1 --method 1", "--type 2 --method 0",
                          "--type 0 --tally 0"};
    for (const char* run : runs) {
        TempDir out;
        ASSERT_EQ(
            run_batch("--data '" + test::shipped_tables_dir() + "' " + run + " --out '" + out.path() + "'",
                      out.path() + "err"),
            0)
            << run;
        for (const auto& entry : std::filesystem::directory_iterator(out.path())) {
            const std::string text = test::read_bytes(entry.path().string());
            EXPECT_EQ(text.find("nan"), std::string::npos) << run << " " << entry.path();
            EXPECT_EQ(text.find("inf"), std::string::npos) << run << " " << entry.path();
        }
    }
}

TEST(BatchArguments, ReportProblemsWithTheirOwnExitStatus)
{
    TempDir out;
    const std::string err = out.path() + "err";
    EXPECT_EQ(run_batch("--help", err), 0);
    EXPECT_EQ(run_batch("--data x --type 3 --out '" + out.path() + "'", err), 2);
    EXPECT_NE(test::read_bytes(err).find("--type must be a whole number 0..2, not '3'"), std::string::npos);
    EXPECT_EQ(run_batch("--data x --type 0 --method 2 --out '" + out.path() + "'", err), 2);
    EXPECT_EQ(run_batch("--data x --type 1 --tally 2 --out '" + out.path() + "'", err), 2);
    EXPECT_EQ(run_batch("--data x --type 1 --method 6 --out '" + out.path() + "'", err), 2);
    EXPECT_EQ(run_batch("--data x --type 1", err), 2); // no --out
    EXPECT_EQ(run_batch("--data x --type 1 --out '" + out.path() + "' --colour red", err), 2);

    // An output folder that cannot be made: its parent is a file.
    test::write_bytes(out.file("plain"), "x");
    EXPECT_EQ(run_batch("--data '" + test::shipped_tables_dir() + "' --type 1 --out '" + out.path() +
                            "plain/reports'",
                        err),
              3);
    EXPECT_NE(test::read_bytes(err).find("cannot write into the output folder"), std::string::npos);

    // No tables: the load failure, with the program's own message on standard
    // error, and nothing written.
    const std::string empty = out.path() + "empty/";
    std::filesystem::create_directory(empty);
    EXPECT_EQ(run_batch("--data '" + empty + "' --type 0 --out '" + out.path() + "r'", err), 4);
    EXPECT_NE(test::read_bytes(err).find("could not be loaded"), std::string::npos);
    EXPECT_NE(test::read_bytes(err).find("FileSDC-1.csvがロードできませんでした"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out.path() + "r"));
}

// A value outside its range, or of the wrong kind, is refused before anything
// is written: exit 2, standard error names the value, no output folder.
struct RefusedValue
{
    const char* arguments;
    const char* named; // what standard error must say
};

void PrintTo(const RefusedValue& c, std::ostream* os)
{
    *os << c.arguments;
}

class RefusedValues : public ::testing::TestWithParam<RefusedValue>
{
};

TEST_P(RefusedValues, ExitWithTwoNamingTheValueAndWriteNothing)
{
    TempDir dir;
    const std::string out = dir.path() + "out";
    const std::string err = dir.file("err.txt");
    EXPECT_EQ(run_batch(std::string(GetParam().arguments) + " --out '" + out + "'", err), 2);
    const std::string said = test::read_bytes(err);
    EXPECT_NE(said.find(GetParam().named), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(out)) << "the output folder was made";
}

INSTANTIATE_TEST_SUITE_P(
    Batch, RefusedValues,
    ::testing::Values(
        RefusedValue{"--type 1 --method 5 --fdn 150", "Fdn must be a whole number 0..100, not '150'"},
        RefusedValue{"--type 1 --fdn -1", "not '-1'"}, RefusedValue{"--type 1 --fdn abc", "not 'abc'"},
        RefusedValue{"--type 1 --fdn 2.5", "not '2.5'"}, RefusedValue{"--type 1 --fdn ''", "not ''"},
        RefusedValue{"--type 1 --yr abc", "Yr must be a number 0..4 (such as 2.5), not 'abc'"},
        RefusedValue{"--type 0 --yr 4.01", "not '4.01'"}, RefusedValue{"--type 0 --yr nan", "not 'nan'"},
        RefusedValue{"--type 0 --yr -0.5", "not '-0.5'"},
        RefusedValue{"--type 1 --cv abc", "Cv must be a whole number -1..99, not 'abc'"},
        RefusedValue{"--type 1 --cv 200", "not '200'"}, RefusedValue{"--type 2 --cv 1.5", "not '1.5'"},
        RefusedValue{"--type 1 --cv -2", "not '-2'"}, RefusedValue{"--type 2 --sweep fdn=0:150:10", "0..100"},
        RefusedValue{"--type 1 --sweep yr=0:5:1", "0..4"},
        RefusedValue{"--type 1 --sweep cv=a:b:c", "FROM:TO:STEP"},
        RefusedValue{"--type 1 --threads x --simulate 10 --noise 1 --seed 1", "--threads"},
        RefusedValue{"--type 0 --election 1999", "1999: no such election is shipped"},
        RefusedValue{"--type 0 --election 1999", "2014, 2017"},
        RefusedValue{"--type 0 --election 20x4", "not '20x4'"},
        RefusedValue{"--type 2 --election 2024", "2024 is a single-member election"},
        RefusedValue{"--type 0 --election 1993", "1993 is a multi-member election"},
        // Electoral pacts checked against the election's parties once it is loaded.
        RefusedValue{"--election 2017 --type 0 --pact 2,3,民主", "--pact 2,3,民主: unknown party '民主'"},
        RefusedValue{"--election 2017 --type 0 --pact 2,7", "--pact 2,7: unknown party '7'"},
        RefusedValue{"--election 2017 --type 0 --pact 2,3 --pact 立憲,共産",
                     "party 3 (共産) is in two pacts"},
        RefusedValue{"--election 2021 --type 0 --pact 3,4 --pact 0,1 --transfer '3>0:50'",
                     "--transfer 3>0:50: '3' and '0' are not two parties of one pact"},
        RefusedValue{"--elections 2017:2021 --type 0 --sweep swing=-1:1:1 --pact 立憲,共産,希望",
                     "unknown party '希望'"},
        RefusedValue{"--type 0 --pact 2,3 --tally 1 --pact 10,4",
                     "code 10 (independents) cannot join a pact"}));

TEST(BatchArguments, DamagedProfileIsALoadFailureThatWritesNothing)
{
    TempDir dir;
    const std::string election = dir.path() + "2024/";
    std::filesystem::create_directories(election);
    const std::string shipped = std::string(QUORIX_SOURCE_DIR) + "/data/2024/";
    for (const char* file : {"SDC-1.csv", "SDP-1.csv"})
        test::copy_file(shipped + file, election + file);
    std::string profile = test::read_bytes(shipped + "profile.txt");
    profile.replace(profile.find("ordinal = 50"), 12, "ordinal = 5O");
    test::write_bytes(election + "profile.txt", profile);

    const std::string err = dir.file("err.txt");
    const std::string out = dir.path() + "out";
    EXPECT_EQ(run_batch("--election 2024 --data '" + election + "' --type 0 --out '" + out + "'", err), 4);
    EXPECT_NE(test::read_bytes(err).find("profile.txt: line 3: ordinal must be"), std::string::npos)
        << test::read_bytes(err);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// Runs a command line with standard output and error into `out_file`; its exit status.
int run_command(const std::string& command, const std::string& out_file)
{
    const int status = std::system((command + " >'" + out_file + "' 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BatchRunnerBuild, LinksNoQtLibrary)
{
    // The batch runner has to run where Qt is not installed.
    TempDir out;
    ASSERT_EQ(run_command("ldd '" + batch_binary() + "'", out.file("ldd")), 0);
    const std::string libraries = test::read_bytes(out.file("ldd"));
    EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libQt"), std::string::npos) << libraries;
}

TEST(BatchRunnerBuild, SyncsTheDiskOncePerBatchNotOncePerReport)
{
    // Counted with strace where it can run: the 62 reports are renamed into
    // place unsynced, and the folder is synced once at the end.
    ASSERT_TRUE(test::require_shipped_tables());
    TempDir out;
    if (run_command("strace -o /dev/null true", out.file("probe")) != 0)
        GTEST_SKIP() << "strace cannot run here";
    // LeakSanitizer cannot run under a tracer: in a sanitizer build the leak
    // check is left to the other tests.
    ASSERT_EQ(run_command("ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" strace -f -e "
                          "trace=fsync,fdatasync,syncfs -o '" +
                              out.file("trace") + "' '" + batch_binary() + "' --data '" +
                              test::shipped_tables_dir() + "' --type 1 --out '" + out.path() + "r'",
                          out.file("output")),
              0);
    int syncfs_calls = 0, file_syncs = 0;
    for (const std::string& line : split(test::read_bytes(out.file("trace")), '\n')) {
        if (line.find("syncfs(") != std::string::npos)
            ++syncfs_calls;
        else if (line.find("fsync(") != std::string::npos || line.find("fdatasync(") != std::string::npos)
            ++file_syncs;
    }
    EXPECT_EQ(syncfs_calls, 1);
    EXPECT_LE(file_syncs, 1); // the folder's own entries
}

class ChartsFromTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::require_shipped_tables());
        if (!test::build_has_chart())
            GTEST_SKIP() << "a build without the Qt window has no quorix-chart";
        ASSERT_TRUE(test::require_file(chart_binary()));
    }
    int chart(const std::string& arguments)
    {
        return run_command("'" + chart_binary() + "' " + arguments, out.file("chart-output"));
    }
    std::string chart_output() const { return test::read_bytes(out.file("chart-output")); }
    TempDir out;
};

TEST_F(ChartsFromTables, BatchWritesTheSeatTableAndQuorixChartDrawsIt)
{
    ASSERT_EQ(run_batch("--data '" + test::shipped_tables_dir() + "' --type 2 --method 3 --out '" +
                            out.path() + "r' --chart '" + out.path() + "seats.svg'",
                        out.file("err")),
              0)
        << test::read_bytes(out.file("err"));
    const std::string table = out.path() + "r/seats.csv";
    ASSERT_TRUE(test::file_exists(table));
    EXPECT_EQ(split(test::read_bytes(table), '\n')[0],
              "type,yr,cv,fdn,total_seats,slot,slot_name,party_code,party,seats");
    const std::string svg = test::read_bytes(out.file("seats.svg"));
    // The method caption, wrapped before its "＝" so it is never cut.
    EXPECT_NE(svg.find("3:選挙区"), std::string::npos);
    EXPECT_NE(svg.find("＝政党"), std::string::npos);
    EXPECT_FALSE(test::file_exists(out.file("seats.png")));

    // The same table drawn again by hand, as a user would from their own run.
    ASSERT_EQ(chart("--table '" + table + "' --chart '" + out.path() + "again'"), 0) << chart_output();
    EXPECT_TRUE(test::file_exists(out.file("again.svg")));
    EXPECT_TRUE(test::file_exists(out.file("again.png")));
}

TEST_F(ChartsFromTables, QuorixChartDrawsASweepTableAndRefusesWhatItCannotDraw)
{
    ASSERT_EQ(run_batch("--data '" + test::shipped_tables_dir() + "' --type 1 --sweep fdn=0:100:50 --out '" +
                            out.path() + "s'",
                        out.file("err")),
              0);
    const std::string sweep = out.path() + "s/sweep.csv";
    ASSERT_EQ(chart("--table '" + sweep + "' --slot 5 --yr 2.5 --cv 1 --chart '" + out.path() + "fdn.svg'"),
              0)
        << chart_output();
    const std::string svg = test::read_bytes(out.file("fdn.svg"));
    EXPECT_NE(svg.find("5:政党(Fdn%)→選挙区"), std::string::npos);
    EXPECT_NE(svg.find("自民"), std::string::npos);

    test::write_bytes(out.file("report.csv"), "\r\n選挙区要約,TY=1,");
    const struct
    {
        std::string arguments;
        int status;
    } refused[] = {
        {"--table '" + sweep + "' --slot 6 --chart '" + out.path() + "x.svg'", 2}, // no slot 6 in the table
        {"--table '" + sweep + "'", 2},                                            // no chart file
        {"--table '" + sweep + "' --chart x --colour red", 2},
        {"--table '" + out.path() + "none.csv' --chart '" + out.path() + "x.svg'", 4},
        {"--table '" + out.path() + "report.csv' --chart '" + out.path() + "x.svg'", 4},
        {"--table '" + sweep + "' --chart '" + out.path() + "no-such-folder/x.svg'", 5},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(chart(c.arguments), c.status) << c.arguments << "\n" << chart_output();
        EXPECT_NE(chart_output().find("quorix-chart: "), std::string::npos) << c.arguments;
    }
    EXPECT_FALSE(test::file_exists(out.file("x.svg")));
}

TEST(BatchCharts, WithoutQuorixChartBesideItTheRunFailsWithAClearMessage)
{
    ASSERT_TRUE(test::require_shipped_tables());
    TempDir out;
    const std::string alone = out.file("quorix-batch");
    std::filesystem::copy_file(batch_binary(), alone);
    const std::string command = "'" + alone + "' --data '" + test::shipped_tables_dir() +
                                "' --type 1 --method 2 --out '" + out.path() + "r' --chart '" + out.path() +
                                "c'";
    EXPECT_EQ(run_command(command, out.file("output")), 5);
    const std::string output = test::read_bytes(out.file("output"));
    EXPECT_NE(output.find("needs the program quorix-chart beside quorix-batch"), std::string::npos) << output;
    // The reports and the seat table are written all the same.
    EXPECT_TRUE(test::file_exists(out.path() + "r/PtyStat-1.csv"));
    EXPECT_TRUE(test::file_exists(out.path() + "r/seats.csv"));
}

} // namespace
} // namespace quorix
