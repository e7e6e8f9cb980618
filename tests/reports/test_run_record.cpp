// The record of a scenario run that every saved table and chart carries: its
// fields, the comment lines a table opens with, and reading them back (the
// table readers skip them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/run_record.h"
#include "reports/scenario_tables.h"
#include "reports/simulation_stats.h"
#include "reports/tidy_csv.h"
#include "support/test_support.h"
#include "tally/swing.h"

namespace quorix {
namespace {

// Each call returns a fresh record, so a test can alter its copy without touching another's. No
// year is set here: types 1 and 2 built from it are still expected to name 2014 and 1993.
RunRecord simulation_record()
{
    RunRecord record;
    record.type = 1;
    record.slot = 5;
    record.yr = 2.5;
    record.cv = 1;
    record.fdn = 30;
    // Swings are held in hundredths of a point: 500 is written as "+5", and the -50 further down
    // as "-0.5".
    record.swing = 500;
    record.draws = DrawSettings{1000, 3.0, 1.5, 7};
    return record;
}

TEST(RunRecord, FieldsNameEverySettingOfTheRun)
{
    struct Case
    {
        const char* name;
        RunRecord record;
        std::vector<RecordField> fields;
    };
    RunRecord type0;
    type0.type = 0;
    type0.year = 2024;
    // The slot picks the name from the list that belongs to the type: here it is written under
    // "tally", for types 1 and 2 under "method".
    type0.slot = 4;
    type0.yr = 0.1;
    type0.cv = 9; // type 0 has no Cv or Fdn: not written
    type0.fdn = 9;
    type0.swing = -50;
    RunRecord type2 = simulation_record();
    type2.type = 2;
    // Without draws the record is a single run, and draws, noise, national_noise and seed must
    // drop out together.
    type2.draws.reset();
    // A zero swing is still written, as "0" with no sign.
    type2.swing = 0;
    // The copy brings type0's cv and fdn of 9 along, so the poll cases also show that these stay
    // out for type 0.
    RunRecord polled = type0;
    polled.year = 2026;
    polled.slot = 0;
    polled.yr = 2.5;
    polled.swing = 0;
    polled.poll = "自民=30,中道=20";
    polled.swing_model = "transition";
    RunRecord polled_draws = polled;
    polled_draws.poll_list = "自民=25";
    // A national noise of 0 is written as "0", not left out: once there are draws, all four of
    // their fields appear.
    polled_draws.draws = DrawSettings{500, 2.0, 0.0, 1};
    polled_draws.poll_error = 1.5;
    const Case cases[] = {
        {"simulation",
         simulation_record(),
         {{"election", "2014年小→中変換"},
          {"type", "1"},
          {"method", "5:政党(30%)→選挙区"},
          {"yr", "2.5"},
          {"cv", "1"},
          {"fdn", "30"},
          {"swing", "+5"},
          {"draws", "1000"},
          {"noise", "3"},
          {"national_noise", "1.5"},
          {"seed", "7"}}},
        {"type 0 of 2024",
         type0,
         {{"election", "2024年小選挙区直接"},
          {"type", "0"},
          {"tally", "4:ボルダ→協力"},
          {"yr", "0.1"},
          {"swing", "-0.5"}}},
        {"one run of type 2",
         type2,
         {{"election", "1993年中選挙区直接"},
          {"type", "2"},
          {"method", "5:政党(30%)→選挙区"},
          {"yr", "2.5"},
          {"cv", "1"},
          {"fdn", "30"},
          {"swing", "0"}}},
        // A poll's fields come last, and only with a poll.
        {"a poll",
         polled,
         {{"election", "2026年小選挙区直接"},
          {"type", "0"},
          {"tally", "0:単純集計"},
          {"yr", "2.5"},
          {"swing", "0"},
          {"poll", "自民=30,中道=20"},
          {"swing_model", "transition"}}},
        {"a simulation around a poll",
         polled_draws,
         {{"election", "2026年小選挙区直接"},
          {"type", "0"},
          {"tally", "0:単純集計"},
          {"yr", "2.5"},
          {"swing", "0"},
          {"draws", "500"},
          {"noise", "2"},
          {"national_noise", "0"},
          {"seed", "1"},
          {"poll", "自民=30,中道=20"},
          {"poll_list", "自民=25"},
          {"swing_model", "transition"},
          {"poll_error", "1.5"}}},
    };
    // Whole vectors are compared, so a field that is missing, extra or out of order fails as much
    // as a wrong value.
    for (const Case& c : cases)
        EXPECT_EQ(run_record_fields(c.record), c.fields) << c.name;
}

TEST(RunRecord, HeaderIsCommentLinesThatReadBack)
{
    const RunRecord record = simulation_record();
    const std::string header = run_record_header(record);
    // The inner find stops at the first line end, the outer one starts just past it and finds the
    // second, and the last + 1 keeps that line end: exactly two lines are compared.
    EXPECT_EQ(header.substr(0, header.find('\n', header.find('\n') + 1) + 1),
              "# election: 2014年小→中変換\n# type: 1\n");
    // Every line a comment, so readers told that "#" opens one skip them all.
    for (const std::string& line : tidy_csv_comment_lines(header))
        EXPECT_EQ(line.rfind("# ", 0), 0u) << line;
    // Reading back gives the name and text pairs, not a RunRecord, so the result is held against
    // the fields.
    EXPECT_EQ(read_run_record(tidy_csv_comment_lines(header)), run_record_fields(record));
}

// A simulation table with its record, in UTF-8 and in code page 932: the
// reader takes its rows as without the record, and the record back.
TEST(RunRecord, TablesWithARecordReadAsWithout)
{
    DrawSeats draw;
    draw.seats[0][0] = 150;
    draw.seats[0][2] = 145;
    draw.total[0] = 295;
    // Three equal draws make each mean the seat number itself, 150 for party 0 and 145 for party
    // 2.
    const std::vector<DrawSeats> draws(3, draw);
    const int32_t ruling_codes[] = {0, 1};
    const PartySet ruling = party_set_of(ruling_codes);
    const SimulationStats stats = simulation_stats(draws, 1, ruling);
    const std::vector<std::string> slots = {"0:単純集計"};
    const std::vector<std::string> parties = {"自民", "公明", "民主"};
    const std::string plain = simulation_csv_text(stats, slots, parties);
    // The record names slot 5 while the table holds slot 0: the two are expected to be read
    // independently of each other.
    const std::string recorded = run_record_header(simulation_record()) + plain;

    test::TempDir dir;
    for (const bool cp932 : {false, true}) {
        std::string error;
        const std::string path = dir.file(cp932 ? "sjis.csv" : "utf8.csv");
        ASSERT_TRUE(write_tidy_csv(recorded, path, cp932, error)) << error;
        // The reader gets the raw bytes and is not told the encoding. Matching slot names below
        // show that both encodings end up as the same UTF-8 text.
        const std::string bytes = test::read_bytes(path);
        EXPECT_EQ(scenario_table_kind(bytes), ScenarioTable::Simulation);
        SimulationTable with;
        SimulationTable without;
        ASSERT_TRUE(read_simulation_table(bytes, with, error)) << error;
        ASSERT_TRUE(read_simulation_table(plain, without, error)) << error;
        EXPECT_EQ(with.slot_names, without.slot_names);
        // The loop below indexes both row lists with one i, so a difference in length has to stop
        // the test here.
        ASSERT_EQ(with.rows.size(), without.rows.size());
        for (size_t i = 0; i < with.rows.size(); ++i)
            EXPECT_EQ(with.rows[i].mean, without.rows[i].mean);
        EXPECT_EQ(with.run, run_record_fields(simulation_record())) << cp932;
        EXPECT_TRUE(without.run.empty());
    }
}

TEST(RunRecord, TitleLinesOfAChart)
{
    // Titles are made from the fields, not from a RunRecord, so the run of a table read back can
    // serve as well. Units come with the title: fdn "30" turns into "Fdn=30%".
    EXPECT_EQ(
        run_record_title_lines(run_record_fields(simulation_record())),
        (std::vector<std::string>{"2014年小→中変換　TY=1　方式0～5:政党(30%)→選挙区　Yr=2.5　Cv=1　Fdn=30%",
                                  "スイング+5ポイント　N=1000　選挙区SD=3　全国SD=1.5　シード=7"}));
    RunRecord polled = simulation_record();
    polled.poll = "自民=30";
    polled.swing_model = "uniform";
    polled.poll_error = 2;
    // The poll gets a line of its own after the others, hence back().
    EXPECT_EQ(run_record_title_lines(run_record_fields(polled)).back(),
              "世論調査 自民=30　モデル uniform　調査誤差SD=2");
    EXPECT_TRUE(run_record_title_lines({}).empty());
}

} // namespace
} // namespace quorix
