// Runs the built quorix-batch with --election on every shipped election and
// checks the seats it elects against the published figures of
// data/raw/parties_YYYY.csv, and that every type, tally type and method runs
// without a check message and fills exactly the seats of the election.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/published_figures.h"
#include "support/test_support.h"

namespace quorix {
namespace {

using test::TempDir;

// Splits at each comma and knows no quoting, so a quoted cell holding a comma would shift the
// cells after it. The header comes back as row 0 and an empty line as a row without cells.
// std::getline drops a trailing empty cell ("a,b," gives two cells), so callers check the row size
// before they index.
std::vector<std::vector<std::string>> csv_rows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // With CRLF line ends the last cell would otherwise keep a '\r' and fail any text
        // comparison.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> cells;
        std::istringstream in(line);
        std::string cell;
        while (std::getline(in, cell, ','))
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

struct Official
{
    std::map<int, int> seats;                 // by party code
    std::map<std::string, int> seats_by_name; // by short name
    int total = 0;
};

// Code, short name and seats of each party of parties_YYYY.csv.
Official official_seats(int year)
{
    Official official;
    const std::string path =
        std::string(QUORIX_SOURCE_DIR) + "/data/raw/parties_" + std::to_string(year) + ".csv";
    const std::vector<std::vector<std::string>> rows = csv_rows(test::read_bytes(path));
    // Starts at 1 to skip the header, whose cells std::stoi could not parse.
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].size() < 6 || rows[i][0].empty())
            continue;
        const int code = std::stoi(rows[i][0]);
        const int seats = std::stoi(rows[i][5]);
        official.seats[code] = seats;
        // Summed, where the line above assigns: party codes that share a short name add up under
        // that name.
        official.seats_by_name[rows[i][2]] += seats;
        official.total += seats;
    }
    return official;
}

// The sweep table of one run: seats by slot and party code, and the total row of each slot.
struct Seats
{
    std::map<int, std::map<int, int>> by_slot; // slot -> code -> seats
    std::map<int, int> total;                  // slot -> the total row
    std::string messages;
    // Stays -1 unless the process exits normally, so a run killed by a signal fails a comparison
    // with 0.
    int status = -1;
};

// Runs the program once in a temporary folder and reads back messages.txt and sweep.csv before
// that folder goes out of scope. The param and value columns are ignored, so the sweep has to
// yield a single value: with several, later rows would overwrite earlier ones of the same slot and
// party.
Seats run_election(const std::string& arguments, const std::string& sweep)
{
    TempDir out;
    Seats result;
    const std::string command = "'" + std::string(QUORIX_BINARY_DIR) + "/quorix-batch' " + arguments +
                                " --sweep " + sweep + " --out '" + out.path() + "' >/dev/null 2>&1";
    // std::system returns a wait status, not the exit code, hence the two macros below.
    const int status = std::system(command.c_str());
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read before the early return, so that a refused run can still show its messages in the
    // failure text.
    if (test::file_exists(out.file("messages.txt")))
        result.messages = test::read_bytes(out.file("messages.txt"));
    if (!test::file_exists(out.file("sweep.csv")))
        return result; // a refused run writes no table
    const std::vector<std::vector<std::string>> rows = csv_rows(test::read_bytes(out.file("sweep.csv")));
    // param,value,type,slot,slot_name,party_code,party,seats
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].size() < 8)
            continue;
        const int slot = std::stoi(rows[i][3]);
        // The total row is recognised by its party cell before any code is parsed, which keeps it
        // out of by_slot and keeps std::stoi off its party_code cell.
        if (rows[i][6] == "total")
            result.total[slot] = std::stoi(rows[i][7]);
        else
            result.by_slot[slot][std::stoi(rows[i][5])] = std::stoi(rows[i][7]);
    }
    return result;
}

class Elections : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so without the election data a
    // test stops here and not in the middle of a run.
    void SetUp() override { ASSERT_TRUE(test::require_file(test::election_dir(2024) + "profile.txt")); }
};

TEST_F(Elections, ThePlainTallyAndTheActualWinnersElectThePublishedSeats)
{
    struct Case
    {
        int year;
        const char* arguments;
        const char* sweep;
    };
    // The type 0 elections choose a tally and sweep yr; the two type 2 elections choose a method
    // and sweep fdn. In both forms the argument 0 leaves slot 0 as the one to compare.
    const Case cases[] = {
        {2017, "--election 2017 --type 0 --tally 0", "yr=2.5:2.5:1"},
        {2021, "--election 2021 --type 0 --tally 0", "yr=2.5:2.5:1"},
        {2024, "--election 2024 --type 0 --tally 0", "yr=2.5:2.5:1"},
        {2026, "--election 2026 --type 0 --tally 0", "yr=2.5:2.5:1"},
        {1983, "--election 1983 --type 2 --method 0", "fdn=50:50:1"},
        {1986, "--election 1986 --type 2 --method 0", "fdn=50:50:1"},
        {1996, "--election 1996 --type 0 --tally 0", "yr=2.5:2.5:1"},
        {2000, "--election 2000 --type 0 --tally 0", "yr=2.5:2.5:1"},
        {2003, "--election 2003 --type 0 --tally 0", "yr=2.5:2.5:1"},
        {2005, "--election 2005 --type 0 --tally 0", "yr=2.5:2.5:1"},
        {2009, "--election 2009 --type 0 --tally 0", "yr=2.5:2.5:1"},
        {2012, "--election 2012 --type 0 --tally 0", "yr=2.5:2.5:1"},
    };
    for (const Case& c : cases) {
        const Official official = official_seats(c.year);
        const Seats seats = run_election(c.arguments, c.sweep);
        // ASSERT, because the at() calls below would throw on the empty maps of a run without a
        // table. It also ends the whole test, so later years are not tried.
        ASSERT_EQ(seats.status, 0) << c.arguments << "\n" << seats.messages;
        // Without this count a party table that parsed to nothing would let the loop below pass
        // with no comparison made.
        ASSERT_EQ(official.seats.size(), 11u) << c.year;
        for (const auto& [code, won] : official.seats)
            EXPECT_EQ(seats.by_slot.at(0).at(code), won) << c.arguments << " code " << code;
        EXPECT_EQ(seats.total.at(0), official.total) << c.arguments;
    }
}

// The plain tally elects the official district seats of data/raw/README.md,
// party by party; the party tables agree.
TEST_F(Elections, ThePlainTallyElectsThePublishedSeatsByParty)
{
    // Compares three sources: the published figures by name, the party table by name and code, and
    // the seats elected by the run.
    for (const test::PublishedSeats& published : test::published_district_seats()) {
        const int year = published.year;
        const Official official = official_seats(year);
        const Seats seats =
            run_election("--election " + std::to_string(year) + " --type 0 --tally 0", "yr=2.5:2.5:1");
        ASSERT_EQ(seats.status, 0) << year;
        int listed = 0;
        for (const auto& [name, won] : published.seats) {
            EXPECT_EQ(official.seats_by_name.at(name), won) << year << " " << name;
            listed += won;
        }
        // Every other party won nothing, and the plain tally elects the same.
        EXPECT_EQ(listed, official.total) << year;
        EXPECT_EQ(seats.total.at(0), official.total) << year;
        for (const auto& [code, won] : official.seats)
            EXPECT_EQ(seats.by_slot.at(0).at(code), won) << year << " code " << code;
    }
}

// The messages that report a failed check of the tallies and allocations.
const char* const kCheckMessages[] = {"EditCAN=NG", "(c0,c1,WST.Scn)", "異常結果",
                                      "(t0,t1)",    "(Tpt,G.Tpt)",     "候補者数が上限"};

// The number after --tally or --method is also the last slot checked. {2014, 1} runs with "--type
// 1 --method 5", and slots 0 to 5 must each total 295; {2014, 0} runs with "--tally 4" and checks
// slots 0 to 4.
TEST_F(Elections, EveryTypeTallyAndMethodFillsExactlyTheSeatsWithoutACheckMessage)
{
    struct Case
    {
        int year;
        int type;
    };
    const Case cases[] = {{2014, 0}, {2014, 1}, {2017, 0}, {2017, 1}, {2021, 0}, {2021, 1}, {2024, 0},
                          {2024, 1}, {2026, 0}, {2026, 1}, {1993, 2}, {1983, 2}, {1986, 2}, {1996, 0},
                          {1996, 1}, {2000, 0}, {2000, 1}, {2003, 0}, {2003, 1}, {2005, 0}, {2005, 1},
                          {2009, 0}, {2009, 1}, {2012, 0}, {2012, 1}};
    for (const Case& c : cases) {
        const bool single = c.type == 0;
        const std::string arguments = "--election " + std::to_string(c.year) + " --type " +
                                      std::to_string(c.type) + (single ? " --tally 4" : " --method 5");
        const Seats seats = run_election(arguments, single ? "yr=2.5:2.5:1" : "fdn=50:50:1");
        ASSERT_EQ(seats.status, 0) << arguments;
        // The totals for 2014 and 1993 are written out here; for the other years the sum comes
        // from the party table.
        const int total = c.year == 2014 ? 295 : c.year == 1993 ? 511 : official_seats(c.year).total;
        for (int slot = 0; slot <= (single ? 4 : 5); ++slot)
            EXPECT_EQ(seats.total.at(slot), total) << arguments << " slot " << slot;
        // The entries are substrings searched for anywhere in the messages, so a longer line that
        // contains one also fails.
        for (const char* check : kCheckMessages) {
            EXPECT_EQ(seats.messages.find(check), std::string::npos) << arguments << ": " << check << "\n"
                                                                     << seats.messages;
        }
    }
}

TEST_F(Elections, The1986ElectionWithTheBordaTransformFillsExactlyItsSeats)
{
    // Checks the totals and messages alone, since seats under the transform need not match the
    // published ones party by party.
    const Seats seats = run_election("--election 1986 --type 2 --method 5 --yr 2.5 --cv 1", "fdn=50:50:1");
    ASSERT_EQ(seats.status, 0);
    for (int slot = 0; slot <= 5; ++slot)
        EXPECT_EQ(seats.total.at(slot), 512) << "slot " << slot;
    for (const char* check : kCheckMessages)
        EXPECT_EQ(seats.messages.find(check), std::string::npos) << check << "\n" << seats.messages;
}

TEST_F(Elections, AUsersOwnFolderOfAnElectionRunsLikeTheShippedOne)
{
    // Holds just the three files copied below, so the run shows that these are enough for type 0
    // with tally 0.
    TempDir own;
    const std::string shipped = std::string(QUORIX_SOURCE_DIR) + "/data/2024/";
    for (const char* name : {"profile.txt", "SDC-1.csv", "SDP-1.csv"})
        test::copy_file(shipped + name, own.file(name));
    const Official official = official_seats(2024);
    // Runs at yr 0, where the tests above use 2.5, and still expects the published seats in slot
    // 0.
    const Seats seats =
        run_election("--election 2024 --data '" + own.path() + "' --type 0 --tally 0", "yr=0:0:1");
    ASSERT_EQ(seats.status, 0) << seats.messages;
    for (const auto& [code, won] : official.seats)
        EXPECT_EQ(seats.by_slot.at(0).at(code), won) << "code " << code;
    // The folder's profile names the election: another year is refused.
    EXPECT_NE(
        run_election("--election 2026 --data '" + own.path() + "' --type 0 --tally 0", "yr=0:0:1").status, 0);
}

TEST_F(Elections, ReportsOfAnotherYearCarryItInTheirNames)
{
    // Calls the program directly, because run_election adds a sweep and does not hand back its
    // output folder.
    TempDir out;
    const std::string command = "'" + std::string(QUORIX_BINARY_DIR) +
                                "/quorix-batch' --election 2024 --type 0 --tally 1 --out '" + out.path() +
                                "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(test::file_exists(out.file("PtyStat-0-2024.csv")));
    EXPECT_TRUE(test::file_exists(out.file("DstStat-0-2024.csv")));
    EXPECT_TRUE(test::file_exists(out.file("TDC-0-2024.csv")));
    EXPECT_FALSE(test::file_exists(out.file("PtyStat-0.csv")));
}

TEST_F(Elections, AnElectionOfTheOtherKindIsRefused)
{
    TempDir out;
    // In order: an election that the tests above run as type 2, one they run as type 0, a year
    // with no election, and a year that is not a number.
    for (const char* arguments : {"--election 1986 --type 0", "--election 2024 --type 2",
                                  "--election 2025 --type 0", "--election 20x4 --type 0"}) {
        const std::string command = "'" + std::string(QUORIX_BINARY_DIR) + "/quorix-batch' " + arguments +
                                    " --out '" + out.path() + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // A crash does not count as a refusal: the program has to exit by itself with a non-zero
        // status.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << arguments;
    }
}

} // namespace
} // namespace quorix
