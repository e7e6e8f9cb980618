// The batch runner on source tables whose districts have fewer candidates
// than seats: the tally's or the methods' check alarms are warnings, as in the
// window. The run completes, writes every report the window writes, byte for
// byte, keeps the alarm in messages.txt and names it on standard error with
// exit status 0; with --strict the alarm fails the run (exit 5, no report).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/run_parameters.h"
#include "data/text_format.h"
#include "reports/report_writers.h"
#include "support/batch_support.h"
#include "support/test_support.h"
#include "tally/tally_fixture.h"

namespace quorix {
namespace {

using test::read_bytes;
using test::run_batch;
using test::TempDir;

// Replaces the first `from` of a file by `to` (the test fails when it is missing).
void replace_in_file(const std::string& path, const std::string& from, const std::string& to)
{
    std::string bytes = read_bytes(path);
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << path << ": " << from;
    bytes.replace(at, from.size(), to);
    test::write_bytes(path, bytes);
}

// The shipped four tables in `dir`, changed so that some districts have fewer
// candidates than seats: 北海道 1 of 2014 keeps one candidate and 北海道 2 and
// 3 lose theirs (the merged district of type 1 has 3 seats and one candidate;
// the single-member tally fills neither of the two); 北海道 2 of 1993 has 7
// candidates for 9 seats and 青森県 1 has 5 for 8.
void write_short_tables(const std::string& dir)
{
    for (const char* file : {"SDC-1.csv", "SDP-1.csv", "MDC-1.csv", "MDP-1.csv"})
        test::copy_file(test::shipped_tables_dir() + file, dir + file);
    replace_in_file(dir + "SDC-1.csv", "\r\n0,4,4,4,", "\r\n0,1,0,0,");
    replace_in_file(dir + "SDP-1.csv",
                    "0,0,116398,105918,32031,13444,\r\n0,1,2,0,5,10,\r\n1,0,88667,56375,46922,36277,\r\n"
                    "1,1,0,3,10,5,\r\n2,0,92649,85591,30271,26211,\r\n2,1,0,2,5,3,\r\n",
                    "0,0,116398,\r\n0,1,2,\r\n1,0,\r\n1,1,\r\n2,0,\r\n2,1,\r\n");
    replace_in_file(dir + "MDC-1.csv", "\r\n1,7.4,5.3,", "\r\n1,7.9,5.8,");
}

std::vector<std::string> files_in(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The window on the tables of `dir`: chooses the type with its default
// parameters, runs the slot in fast mode (answering its question), and saves
// every report of the output menu into `out`.
void write_reports_in_the_window(const std::string& dir, int type, int slot, const std::string& out)
{
    test::Session s;
    ASSERT_EQ(s.open(dir), 0);
    const RunParameters params = default_parameters(type);
    test::choose_type(s, type, format_real(params.yr), type == 0 ? "" : format_int(params.cv));
    ASSERT_EQ(s.ed().TY, type);
    s.dlg->ui.fast_mode = 1;
    s.win.set_text(ctl::Param, format_int(params.fdn)); // the initial share of methods 4 and 5
    s.win.queue_answer(true);
    test::press_command(s, 1, slot);
    ASSERT_FALSE(s.win.status.empty()) << "the run did not complete";
    s.win.queue_save_path(out + "any.csv");
    for (int kind = 0; kind < kReportKinds; ++kind) {
        const int numbers = kind == 4 ? kPrefectures : kind == 5 ? kParties : 1;
        for (int n = 0; n < numbers; ++n) {
            s.win.set_text(ctl::Param, format_int(n));
            test::select_entry(s.win, ctl::Menu1, 2);
            test::select_entry(s.win, ctl::Menu2, kind);
            s.dlg->on_output();
        }
    }
}

struct ShortRun
{
    int type;
    const char* slot_option;
    int slot;
    const char* warning; // the first warning on standard error
    const char* message; // the alarm's message in messages.txt
};

class ShortDistricts : public ::testing::TestWithParam<ShortRun>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::require_shipped_tables());
        write_short_tables(tables_.path());
    }

    std::string command(const std::string& out) const
    {
        return "--data '" + tables_.path() + "' --type " + std::to_string(GetParam().type) + " " +
               GetParam().slot_option + " --out '" + out + "'";
    }

    TempDir tables_;
    TempDir runs_;
};

TEST_P(ShortDistricts, TheAlarmIsAWarningAndEveryReportIsWrittenAsTheWindowWritesIt)
{
    const ShortRun& c = GetParam();
    const std::string out = runs_.path() + "batch/";
    const std::string err = runs_.file("err.txt");
    ASSERT_EQ(run_batch(command(out), err), 0) << read_bytes(err);
    const std::string errors = read_bytes(err);
    EXPECT_NE(errors.find(std::string("quorix-batch: warning: check alarm: ") + c.warning + "\n"),
              std::string::npos)
        << errors;
    EXPECT_NE(read_bytes(out + "messages.txt").find(c.message), std::string::npos);

    // The same reports as the window's, every byte, and no other file but the
    // district tables, which the window's output button does not write.
    const std::string window = runs_.path() + "window/";
    std::filesystem::create_directories(window);
    write_reports_in_the_window(tables_.path(), c.type, c.slot, window);
    std::vector<std::string> reports = files_in(out);
    for (const char* other :
         {"messages.txt", "districts.csv", "flips.csv", "pendulum.csv", "pendulum_summary.csv"})
        reports.erase(std::find(reports.begin(), reports.end(), other));
    ASSERT_EQ(reports, files_in(window));
    EXPECT_GE(reports.size(), 60u);
    for (const std::string& name : reports)
        EXPECT_EQ(read_bytes(out + name), read_bytes(window + name)) << name;
}

TEST_P(ShortDistricts, WithStrictTheAlarmFailsTheRunAndNoReportIsWritten)
{
    const ShortRun& c = GetParam();
    const std::string out = runs_.path() + "strict/";
    const std::string err = runs_.file("err.txt");
    ASSERT_EQ(run_batch(command(out) + " --strict", err), 5) << read_bytes(err);
    const std::string errors = read_bytes(err);
    EXPECT_NE(errors.find(std::string("quorix-batch: check alarm: ") + c.warning + "\n"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("quorix-batch: --strict: the run raised "), std::string::npos) << errors;
    EXPECT_EQ(files_in(out), std::vector<std::string>{"messages.txt"});
    EXPECT_NE(read_bytes(out + "messages.txt").find(c.message), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ShortDistricts,
    ::testing::Values(ShortRun{0, "--tally 4", 4,
                               "tally type 0: 293 of 295 seats filled (districts without a winner)",
                               "集計タイプ4：295議席中293議席（当選者なし2区：北海道 第2区、北海道 第3区）"},
                      ShortRun{1, "--method 5", 5, "method 0: 293 winners counted for 295 seats (EditCAN=NG)",
                               "EditCAN=NG:(Scn,GST.Scn)=(293,295)@Sta=0"},
                      ShortRun{2, "--method 5", 5, "method 0: 516 winners counted for 521 seats (EditCAN=NG)",
                               "EditCAN=NG:(Scn,GST.Scn)=(516,521)@Sta=0"}));

// A sweep carries on past a run's alarms and names each with its value;
// with --strict they fail it and no table is written.
TEST(CheckAlarmsOfTheBatch, ASweepWarnsOfEachValuesAlarmsOrWithStrictFails)
{
    ASSERT_TRUE(test::require_shipped_tables());
    TempDir dir;
    write_short_tables(dir.path());
    const std::string line = "--data '" + dir.path() + "' --type 2 --sweep fdn=40:60:10 --out '" + dir.path();
    const std::string err = dir.file("err.txt");
    ASSERT_EQ(run_batch(line + "sweep'", err), 0) << read_bytes(err);
    const std::string errors = read_bytes(err);
    for (const char* value : {"40", "50", "60"})
        EXPECT_NE(errors.find(std::string("quorix-batch: warning: check alarm: Fdn ") + value +
                              ": method 0: 516 winners counted for 521 seats (EditCAN=NG)\n"),
                  std::string::npos)
            << errors;
    EXPECT_TRUE(test::file_exists(dir.path() + "sweep/sweep.csv"));

    ASSERT_EQ(run_batch(line + "strict' --strict", err), 5) << read_bytes(err);
    EXPECT_NE(
        read_bytes(err).find("quorix-batch: --strict: the sweep raised 3 check alarms; no table was written"),
        std::string::npos)
        << read_bytes(err);
    EXPECT_FALSE(test::file_exists(dir.path() + "strict/sweep.csv"));
}

// A swing sweep and a simulation count the seats of runs with alarms; with
// --strict an alarm stops them and no table is written.
TEST(CheckAlarmsOfTheBatch, SwingSweepsAndSimulationsFailOnAnAlarmOnlyWithStrict)
{
    ASSERT_TRUE(test::require_shipped_tables());
    TempDir dir;
    write_short_tables(dir.path());
    const std::string data = "--data '" + dir.path() + "' --type 2 ";
    const struct
    {
        const char* what;
        const char* table;
    } cases[] = {{"--sweep swing=-1:1:1", "sweep.csv"},
                 {"--simulate 5 --noise 1 --seed 1", "simulation.csv"}};
    for (const auto& c : cases) {
        const std::string err = dir.file("err.txt");
        const std::string out = dir.path() + "out/";
        ASSERT_EQ(run_batch(data + c.what + " --out '" + out + "'", err), 0) << c.what << read_bytes(err);
        EXPECT_TRUE(test::file_exists(out + c.table)) << c.what;
        const std::string strict = dir.path() + "strict/";
        ASSERT_EQ(run_batch(data + c.what + " --strict --out '" + strict + "'", err), 5) << c.what;
        EXPECT_NE(read_bytes(err).find(
                      "a run raised a check alarm (--strict): method 0: 516 winners counted for 521 "
                      "seats (EditCAN=NG); no table was written"),
                  std::string::npos)
            << read_bytes(err);
        EXPECT_FALSE(test::file_exists(strict + c.table)) << c.what;
        std::filesystem::remove_all(out);
        std::filesystem::remove_all(strict);
    }
}

// A clean run of the shipped tables names no alarm.
TEST(CheckAlarmsOfTheBatch, AShippedRunWarnsOfNothingEvenWithStrict)
{
    ASSERT_TRUE(test::require_shipped_tables());
    TempDir dir;
    const std::string err = dir.file("err.txt");
    ASSERT_EQ(run_batch("--data '" + test::shipped_tables_dir() + "' --type 2 --method 5 --strict --out '" +
                            dir.path() + "out'",
                        err),
              0);
    EXPECT_EQ(read_bytes(err).find("check alarm"), std::string::npos) << read_bytes(err);
}

} // namespace
} // namespace quorix
