// Runs the built quorix-batch with --sweep on the shipped source tables and
// checks the table it writes and the arguments it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "data/text_codec.h"
#include "support/batch_support.h"
#include "support/test_support.h"

namespace quorix {
namespace {

using test::run_batch;
using test::TempDir;

// Ends in a space so that callers can append further options directly. The single quotes keep a
// directory name with spaces in it one argument.
std::string shipped()
{
    return "--data '" + test::shipped_tables_dir() + "' ";
}

// Bare names without their directory, in the order the iterator gives them, which the standard
// leaves open: a comparison with more than one name would have to sort first. A missing directory
// throws.
std::vector<std::string> files_in(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

class SweepBatch : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so missing tables are reported
    // once and not as a string of odd results.
    void SetUp() override { ASSERT_TRUE(test::require_shipped_tables()); }
    TempDir dir_;
};

TEST_F(SweepBatch, WritesOnlyTheTableInCodePage932ForExcel)
{
    const std::string out = dir_.path() + "out/";
    const std::string table = dir_.path() + "fdn.csv";
    ASSERT_EQ(run_batch(shipped() + "--type 2 --sweep fdn=0:100:50 --cp932 --sweep-out '" + table +
                            "' --out '" + out + "'",
                        dir_.file("err.txt")),
              0)
        << test::read_bytes(dir_.file("err.txt"));
    EXPECT_EQ(files_in(out), std::vector<std::string>{"messages.txt"}); // no reports in a sweep

    const std::string bytes = test::read_bytes(table);
    std::string text;
    // Decoding the whole file checks the encoding. The comparisons below can then use UTF-8
    // literals.
    ASSERT_TRUE(cp932_to_utf8(bytes, text));
    ASSERT_NE(text.find("\r\n"), std::string::npos);
    std::string plain;
    // Takes the CRs out so that csv_rows gets plain LF lines and no last field ends in a CR.
    for (char c : text) {
        if (c != '\r')
            plain += c;
    }
    const std::vector<std::vector<std::string>> rows = test::csv_rows(plain);
    // A header, then twelve rows for each pair of swept value and method: the values 0, 50 and 100
    // with six methods give 3 * 6 * 12 = 216, so 217 rows in all.
    ASSERT_EQ(rows.size(), 1u + 3u * 6u * 12u);
    for (size_t r = 1; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), 8u) << r;
        // The swept share moves seats between parties but must not change their sum, so each total
        // row holds the same 511.
        if (rows[r][6] == "total") {
            EXPECT_EQ(rows[r][7], "511") << "Fdn " << rows[r][1] << ", method " << rows[r][3];
        }
    }
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Fdn", "0", "2", "0", "単純集計", "0", "自民", "223"}));
}

TEST_F(SweepBatch, TallyTypesUpToTheChosenOneIntoOutdirByDefault)
{
    const std::string out = dir_.path() + "out/";
    ASSERT_EQ(run_batch(shipped() + "--type 0 --tally 2 --sweep yr=0:2:1 --out '" + out + "'",
                        dir_.file("err.txt")),
              0)
        << test::read_bytes(dir_.file("err.txt"));
    // Without --sweep-out the table goes to sweep.csv in the output directory, and without --cp932
    // its lines end in a bare LF.
    const std::string text = test::read_bytes(out + "sweep.csv");
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const std::vector<std::vector<std::string>> rows = test::csv_rows(text);
    // The range 0:2:1 includes both ends, and --tally 2 runs tallies 0, 1 and 2: 3 * 3 * 12 = 108
    // rows and the header.
    ASSERT_EQ(rows.size(), 1u + 3u * 3u * 12u);
    EXPECT_EQ(rows.back()[0], "Yr");
    EXPECT_EQ(rows.back()[1], "2");
    EXPECT_EQ(rows.back()[3], "2");
    EXPECT_EQ(rows.back()[6], "total");
    EXPECT_EQ(rows.back()[7], "295");
}

// The directory "missing" is not made beforehand, so the table cannot be opened. Status 5 tells
// this failure from arguments that are refused, which give 2.
TEST_F(SweepBatch, UnwritableTableIsAFailedRun)
{
    EXPECT_EQ(run_batch(shipped() + "--type 1 --sweep fdn=0:100:50 --sweep-out '" + dir_.path() +
                            "missing/t.csv' --out '" + dir_.path() + "out'",
                        dir_.file("err.txt")),
              5);
}

struct BadArguments
{
    const char* arguments;
    const char* because;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadArguments. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadArguments& c, std::ostream* os)
{
    *os << c.because;
}

class SweepArguments : public ::testing::TestWithParam<BadArguments>
{
};

TEST_P(SweepArguments, AreRefusedAsBadArguments)
{
    // The command names "x" as its data directory and the fixture does not ask for the shipped
    // tables: the refusal has to come from the arguments alone.
    TempDir dir;
    EXPECT_EQ(run_batch("--data x --out '" + dir.path() + "' " + GetParam().arguments, dir.file("err.txt")),
              2);
    EXPECT_NE(test::read_bytes(dir.file("err.txt")).find("quorix-batch:"), std::string::npos);
}

// Each entry is appended to the same --data and --out options. The last one asks for slot 4 of a
// run that goes up to method 3.
INSTANTIATE_TEST_SUITE_P(
    Batch, SweepArguments,
    ::testing::Values(BadArguments{"--type 0 --sweep fdn=0:100:5", "type 0 has no Fdn"},
                      BadArguments{"--type 0 --sweep cv=0:3:1", "type 0 has no Cv"},
                      BadArguments{"--type 1 --sweep fdn=0:100:5 --fdn 30", "the swept value given twice"},
                      BadArguments{"--type 1 --sweep yr=0:4:1 --yr 2", "the swept Yr given twice"},
                      BadArguments{"--type 1 --sweep fdn=0:200:5", "a share above 100"},
                      BadArguments{"--type 1 --cp932", "--cp932 without a sweep"},
                      BadArguments{"--type 1 --sweep-out t.csv", "--sweep-out without a sweep"},
                      BadArguments{"--type 1 --sweep fdn=0:100:5 --chart-slot 2",
                                   "--chart-slot without --chart"},
                      BadArguments{"--type 1 --method 3 --sweep fdn=0:100:5 --chart c --chart-slot 4",
                                   "a chart slot the run does not fill"}));

} // namespace
} // namespace quorix
