// Every report kind of every election type, written from the hand-made
// elections of report_fixture and compared byte for byte with its golden file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "reports/report_writers.h"
#include "support/report_fixture.h"
#include "support/test_support.h"

namespace quorix {
namespace {

using test::TempDir;
using test::WriteReport;

// Builds a fixture election, has one report writer write it into a temporary folder, and compares
// the bytes with a stored golden file. Each parameter row ties a writer to its golden file, to the
// election type that picks the fixture, and to the file name the writer is expected to choose. The
// two suites at the end supply the rows: type 0 for the single-member fixture, types 1 and 2 for
// the multi-member one.
struct GoldenCase
{
    const char* golden;    // in tests/fixtures/reports/
    int type;              // election type of the fixture
    const char* file_name; // the name the writer gives its file
    WriteReport write;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GoldenCase. Without it a parameter would be printed as a dump of its bytes.
void PrintTo(const GoldenCase& golden, std::ostream* os)
{
    *os << golden.golden;
}

// Holds nothing of its own; it ties both suites below to the one test body, so a new report needs
// a new row rather than a new test.
class ReportGolden : public ::testing::TestWithParam<GoldenCase>
{
};

TEST_P(ReportGolden, MatchesGoldenFile)
{
    const GoldenCase& golden = GetParam();
    const auto ed = std::make_unique<ElectionData>();
    // Type 0 has its own builder. Types 1 and 2 share one, which must be told the type.
    if (golden.type == 0)
        test::build_single_member_election(*ed);
    else
        test::build_multi_member_election(*ed, golden.type);
    TempDir out;
    CollectingLog log;

    // Stops here on any other status, since there would be no output to read. A writer that
    // succeeds but logs a message still fails the test on the next line.
    ASSERT_EQ(golden.write(*ed, ReportOutput{out.path()}, log), ReportStatus::Written);
    EXPECT_TRUE(log.messages.empty());
    // The writer is given only the folder, so reading by the expected name also checks the name it
    // chose.
    const std::string actual = test::read_bytes(out.file(golden.file_name));
    const std::string golden_path = test::fixtures_dir() + "reports/" + golden.golden;
    // Not an ASSERT: with no golden file the test fails but goes on with an empty expected text,
    // so the output is still kept and can be used to make the golden file.
    EXPECT_TRUE(test::require_file(golden_path));
    const std::string expected =
        test::file_exists(golden_path) ? test::read_bytes(golden_path) : std::string();
    // The lines that differ, readable; the whole output is kept beside the
    // build for a look.
    if (actual != expected) {
        const std::string kept = std::string(QUORIX_BINARY_DIR) + "/golden-actual/";
        std::filesystem::create_directories(kept);
        // Kept under the golden file's name, not the writer's, so it matches its counterpart in
        // the fixtures folder.
        test::write_bytes(kept + golden.golden, actual);
        ADD_FAILURE() << golden.golden << ": " << test::first_differing_lines(expected, actual)
                      << "\n(output kept in " << kept << golden.golden << ")";
    }
}

// The TDC and TDP writers fit WriteReport as they are; the others go through an adapter. The
// number given to single_detail picks the prefecture or party, and the file name follows from it:
// prefecture 2 gives 岩手県.
INSTANTIATE_TEST_SUITE_P(SingleMember, ReportGolden,
                         ::testing::Values(GoldenCase{"tdc-0.csv", 0, "TDC-0.csv", write_tdc_report},
                                           GoldenCase{"tdp-0.csv", 0, "TDP-0.csv", write_tdp_report},
                                           GoldenCase{"dststat-0.csv", 0, "DstStat-0.csv",
                                                      test::single_summary(write_district_summary_single)},
                                           GoldenCase{"ptystat-0.csv", 0, "PtyStat-0.csv",
                                                      test::single_summary(write_party_summary_single)},
                                           GoldenCase{"prefecture0-0.csv", 0, "北海道Stat-0.csv",
                                                      test::single_detail(write_prefecture_detail_single, 0)},
                                           GoldenCase{"prefecture2-0.csv", 0, "岩手県Stat-0.csv",
                                                      test::single_detail(write_prefecture_detail_single, 2)},
                                           GoldenCase{"party2-0.csv", 0, "民主Stat-0.csv",
                                                      test::single_detail(write_party_detail_single, 2)}));

// A party index depends on the election type: 2 is 社会 in type 2 but 民主 in type 0, so the expected
// file names differ for the same index.
INSTANTIATE_TEST_SUITE_P(
    MultiMember, ReportGolden,
    ::testing::Values(
        GoldenCase{"tdc-1.csv", 1, "TDC-1.csv", write_tdc_report},
        GoldenCase{"tdp-1.csv", 1, "TDP-1.csv", write_tdp_report},
        GoldenCase{"dststat-1.csv", 1, "DstStat-1.csv", write_district_summary_multi},
        GoldenCase{"ptystat-1.csv", 1, "PtyStat-1.csv", write_party_summary_multi},
        GoldenCase{"prefecture0-1.csv", 1, "北海道Stat-1.csv",
                   test::multi_detail(write_prefecture_detail_multi, 0)},
        GoldenCase{"party0-1.csv", 1, "自民Stat-1.csv", test::multi_detail(write_party_detail_multi, 0)},
        GoldenCase{"party10-1.csv", 1, "無所Stat-1.csv", test::multi_detail(write_party_detail_multi, 10)},
        GoldenCase{"tdc-2.csv", 2, "TDC-2.csv", write_tdc_report},
        GoldenCase{"tdp-2.csv", 2, "TDP-2.csv", write_tdp_report},
        GoldenCase{"dststat-2.csv", 2, "DstStat-2.csv", write_district_summary_multi},
        GoldenCase{"ptystat-2.csv", 2, "PtyStat-2.csv", write_party_summary_multi},
        GoldenCase{"prefecture2-2.csv", 2, "岩手県Stat-2.csv",
                   test::multi_detail(write_prefecture_detail_multi, 2)},
        GoldenCase{"party2-2.csv", 2, "社会Stat-2.csv", test::multi_detail(write_party_detail_multi, 2)}));

} // namespace
} // namespace quorix
