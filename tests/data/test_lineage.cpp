// The party lineage of the back-test: the shipped table is the converter's
// output from the raw one, its pairs hold to their profiles, and the checks
// refuse a table that does not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "data/election_profile.h"
#include "data/lineage.h"
#include "support/test_support.h"

namespace quorix {
namespace {

// Ends in a slash, so callers append a year folder or a file name directly.
std::string data_dir()
{
    return std::string(QUORIX_SOURCE_DIR) + "/data/";
}

// A profile that does not parse is reported by EXPECT, since ASSERT cannot be used in a function
// that returns a value. The caller then goes on with a default profile.
ElectionProfile profile_of(int32_t year)
{
    const ProfileParse parse =
        parse_profile(test::read_bytes(data_dir() + std::to_string(year) + "/profile.txt"));
    EXPECT_TRUE(parse.profile) << parse.error;
    return parse.profile.value_or(ElectionProfile{});
}

TEST(ShippedLineage, ConverterRegeneratesTheTableByteForByte)
{
    const std::string tool = std::string(QUORIX_BINARY_DIR) + "/convert_lineage";
    ASSERT_TRUE(test::file_exists(tool)) << "build the convert_lineage target first";
    // The fresh folder gets only the profiles and no lineage table, so the final comparison reads
    // what the tool wrote.
    test::TempDir out;
    for (int32_t year : {2003, 2005, 2009, 2012, 2017, 2021, 2024, 2026}) {
        const std::string folder = out.path() + std::to_string(year);
        ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
        test::copy_file(data_dir() + std::to_string(year) + "/profile.txt", folder + "/profile.txt");
    }
    const std::string command = "'" + tool + "' '" + data_dir() + "raw' '" + out.path() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(test::read_bytes(out.path() + kLineageFileName),
              test::read_bytes(data_dir() + kLineageFileName));
}

TEST(ShippedLineage, HoldsTheFivePairsAndReadsBack)
{
    const std::string text = test::read_bytes(data_dir() + kLineageFileName);
    // true goes with the full header, which has the from_shorts column; the raw header further
    // down lacks it and is parsed with false.
    const LineageParse parse = parse_lineage(text, true);
    ASSERT_TRUE(parse.rows) << parse.error;
    EXPECT_EQ(format_lineage(*parse.rows), text);
    // The pairs do not form one chain: 2012 to 2017 and 2021 to 2024 are absent.
    const std::pair<int32_t, int32_t> pairs[] = {
        {2003, 2005}, {2005, 2009}, {2009, 2012}, {2017, 2021}, {2024, 2026}};
    for (const auto& [from, to] : pairs) {
        std::vector<LineageRow> rows = lineage_of_pair(*parse.rows, from, to);
        // Codes run 0..10, so a full election gives 11 rows; one without code 8 gives 10, the
        // lowest count accepted here.
        EXPECT_GE(rows.size(), 10u) << from << "->" << to; // 2005 names no code 8
        EXPECT_EQ(check_lineage_pair(rows, profile_of(from), profile_of(to)), "") << from;
    }
    // 中道 of 2026 continues 立憲 and 公明 of 2024; a note keeps its commas.
    const std::vector<LineageRow> last = lineage_of_pair(*parse.rows, 2024, 2026);
    // The codes stand in the order the row lists them, not sorted, and from_shorts runs parallel
    // to them: 2 is 立憲, 1 is 公明.
    EXPECT_EQ(last[2].from_codes, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(last[2].from_shorts, (std::vector<std::string>{"立憲", "公明"}));
    const std::vector<LineageRow> of2021 = lineage_of_pair(*parse.rows, 2017, 2021);
    EXPECT_NE(of2021[8].note.find("candidates, if any, are"), std::string::npos);
    // A party may continue no earlier one; its row then has an empty code list.
    EXPECT_TRUE(of2021[8].from_codes.empty());
}

TEST(ShippedLineage, ChecksRefuseWhatDoesNotHoldToTheProfiles)
{
    const std::string raw = "from_year,to_year,to_code,to_short,from_codes,note\n";
    const ElectionProfile from = profile_of(2024), to = profile_of(2026);
    struct Case
    {
        const char* rows;
        const char* error;
    };
    // Every case parses and fails only in the pair check. Several break more than one rule, so the
    // expected text also fixes which is reported first: the first case leaves code 1 without a row
    // too, but the duplicate code 0 is named.
    const Case cases[] = {
        {"2024,2026,0,自民,0,\n2024,2026,0,自民,0,\n", "2024->2026: code 0 is named twice"},
        {"2024,2026,0,自由,0,\n", "2024->2026: code 0 is 自民, not 自由"},
        {"2024,2026,0,自民,0,\n2024,2026,1,維新,0,\n", "2024->2026: the earlier code 0 is continued twice"},
        {"2024,2026,0,自民,0,\n", "2024->2026: code 1 (維新) has no row"},
    };
    for (const Case& c : cases) {
        LineageParse parse = parse_lineage(raw + c.rows, false);
        ASSERT_TRUE(parse.rows) << parse.error;
        EXPECT_EQ(check_lineage_pair(*parse.rows, from, to), c.error) << c.rows;
    }
    EXPECT_EQ(parse_lineage(raw + "2024,2026,11,x,,\n", false).error,
              "line 2: years, a code 0..10 and a short name are needed");
    // Earlier codes are separated by blanks: the 0 is accepted and the message names only the x.
    EXPECT_EQ(parse_lineage(raw + "2024,2026,0,自民,0 x,\n", false).error,
              "line 2: an earlier code is 0..10, not 'x'");
    EXPECT_EQ(parse_lineage("year\n", true).error,
              "line 1: the header is from_year,to_year,to_code,to_short,from_codes,from_shorts,note");
}

} // namespace
} // namespace quorix
