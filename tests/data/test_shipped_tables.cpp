/*
 * Checks the election tables that ship with the program against fixed figures, and checks that the
 * converter rebuilds them. One session opens the shipped folder before the first fixture test, and
 * the fixture tests share it and only read from it. They recount votes, winners and seats from the
 * vote rows, so a wrong row shows even where a stored total still agrees. The converter test uses
 * no session and compares files alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/test_support.h"

namespace quorix {
namespace {

using test::Session;

class ShippedTables : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        session = new Session;
        result = session->open(test::shipped_tables_dir());
    }
    static void TearDownTestSuite()
    {
        delete session;
        session = nullptr;
    }
    static Session* session;
    static int result;
};

Session* ShippedTables::session = nullptr;
// The expected value after a good load is 0, so -1 makes the first test fail if open was never
// reached.
int ShippedTables::result = -1;

TEST_F(ShippedTables, LoadWithoutAMessage)
{
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(session->win.boxes.empty());
}

// Published figures of the two elections.
TEST_F(ShippedTables, TotalsOfBothElections)
{
    // Index 0 is the 2014 election with one seat per district, hence 295 twice. Index 2 is 1993,
    // where 129 districts share 511 seats.
    const ElectionData& ed = session->ed();
    EXPECT_EQ(ed.total_districts[0], 295);
    EXPECT_EQ(ed.total_seats[0], 295);
    EXPECT_EQ(ed.total_candidates[0], 959);
    EXPECT_EQ(ed.total_votes[0], 52939709);
    EXPECT_EQ(ed.total_districts[2], 129);
    EXPECT_EQ(ed.total_seats[2], 511);
    EXPECT_EQ(ed.total_candidates[2], 955);
    EXPECT_EQ(ed.total_votes[2], 62804103);
}

TEST_F(ShippedTables, PartyFiguresOf2014)
{
    const ElectionData& ed = session->ed();
    int64_t party_votes[kParties] = {};
    int first_places[kParties] = {};
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < profile_2014().districts[static_cast<size_t>(k)]; ++d) {
            const int n = ed.sd_candidates[k][d];
            // Entry 0 is counted as the district's winner below, so a district without candidates
            // must stop the test first.
            ASSERT_GE(n, 1);
            ++first_places[ed.sd_votes[k][d][0].party];
            for (int c = 0; c < n; ++c) {
                party_votes[ed.sd_votes[k][d][c].party] += ed.sd_votes[k][d][c].votes;
                if (c > 0) { // most votes first
                    EXPECT_GT(ed.sd_votes[k][d][c - 1].votes, ed.sd_votes[k][d][c].votes) << k << "/" << d;
                }
            }
        }
    }
    EXPECT_EQ(party_votes[0], 25461424); // 自民
    EXPECT_EQ(party_votes[5], 7040130);  // 共産
    // Indexed by party number. The entries add up to 295, one winner for each district.
    const int winners[kParties] = {222, 9, 38, 11, 2, 1, 2, 1, 0, 0, 9};
    for (int p = 0; p < kParties; ++p)
        EXPECT_EQ(first_places[p], winners[p]) << "party " << p;
}

TEST_F(ShippedTables, SeatsOf1993ByPartyOnTheActualWinners)
{
    // The best-placed candidates of each district fill its seats.
    const ElectionData& ed = session->ed();
    int seats[kParties] = {};
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < profile_1993().districts[static_cast<size_t>(k)]; ++d) {
            const MdDistrict& district = ed.md_districts[k][d];
            // Seats are counted from the front of the vote list, so more seats than candidates
            // would count slots that hold nobody.
            ASSERT_LE(district.seats, district.candidates);
            for (int c = 0; c < district.seats; ++c)
                ++seats[ed.md_votes[k][d][c].party];
        }
    }
    // Indexed by party number and adding up to the 511 seats of 1993.
    const int expected[kParties] = {223, 51, 70, 55, 35, 15, 15, 13, 4, 0, 30};
    for (int p = 0; p < kParties; ++p)
        EXPECT_EQ(seats[p], expected[p]) << "party " << p;
}

// The shipped tables are the converter's output from the raw results.
TEST(ShippedTablesConverter, RegeneratesTheShippedTablesByteForByte)
{
    const std::string tool = std::string(QUORIX_BINARY_DIR) + "/convert_results";
    ASSERT_TRUE(test::require_file(tool));
    test::TempDir out;
    // The single quotes keep a path with blanks together as one shell argument.
    const std::string command =
        "'" + tool + "' '" + std::string(QUORIX_SOURCE_DIR) + "/data/raw' '" + out.path() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* name : {"SDC-1.csv", "SDP-1.csv", "MDC-1.csv", "MDP-1.csv"})
        EXPECT_EQ(test::read_bytes(out.file(name)), test::read_bytes(test::shipped_tables_dir() + name))
            << name;
}

} // namespace
} // namespace quorix
