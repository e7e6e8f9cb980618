// The whole House through the batch runner: the official House of every
// shipped election under the plain tally, the Houses of every slot of the
// merged districts, a swing that moves both tiers, and the district tier alone
// where there is no proportional tier.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/batch_support.h"
#include "support/test_support.h"

namespace quorix::test {
namespace {

// One run's House tables, held as parsed cells rather than paths, so the results outlive the
// temporary folder they were read from. Callers index rows from 1, since row 0 of both tables is
// the header, and a summary with one slot therefore has two rows.
struct HouseRun
{
    std::vector<std::vector<std::string>> house;   // house.csv rows (header first)
    std::vector<std::vector<std::string>> summary; // house_summary.csv rows (header first)
    std::string comments;                          // the comment lines of house.csv
};

// Runs the batch program with --house added and reads both tables back into memory. A non-zero
// exit is recorded with EXPECT because Google Test's ASSERT macros need a function returning void.
// The function therefore carries on after a failed run, and callers assert the row count of the
// summary before they index it.
HouseRun run_house(const std::string& arguments)
{
    // The folder is local to the call, so the tables have to be read before the function returns.
    TempDir dir;
    HouseRun run;
    const std::string out = dir.path() + "out/";
    // Standard error goes to a file beside the output folder, so that its text can be shown in the
    // failure message.
    EXPECT_EQ(run_batch(arguments + " --house --out '" + out + "'", dir.file("err.txt")), 0)
        << arguments << "\n"
        << read_bytes(dir.file("err.txt"));
    // The raw bytes are used twice: csv_rows takes the table out of them, and the loop below
    // collects the lines that start with #.
    const std::string house = read_bytes(out + "house.csv");
    run.house = csv_rows(house);
    run.summary = csv_rows(read_bytes(out + "house_summary.csv"));
    // The empty test comes first because line[0] needs a character to look at. Each kept line gets
    // its newline back, so neighbouring comment lines do not run together when a test searches the
    // text.
    for (const std::string& line : split(house, '\n'))
        if (!line.empty() && line[0] == '#')
            run.comments += line + "\n";
    return run;
}

// Seats (district + proportional) by party name under a slot.
std::map<std::string, int> seats_of(const HouseRun& run, const std::string& slot)
{
    // Parties without a seat are left out, which lets the map be compared directly with an
    // expected list that names seat holders alone.
    std::map<std::string, int> seats;
    for (size_t r = 1; r < run.house.size(); ++r) {
        const std::vector<std::string>& row = run.house[r];
        // The order of the tests matters: the size is checked before cells 2 and 8 are read, and
        // std::stoi, which throws on text that is not a number, sees cell 8 of the wanted slot's
        // rows only.
        if (row.size() >= 9 && row[2] == slot && std::stoi(row[8]) > 0)
            seats[row[5]] = std::stoi(row[8]);
    }
    return seats;
}

// The expected House of one election. The seats of the parties add up to house_seats, and the
// ruling total is given separately because which parties it covers differs by year: 191 + 24 = 215
// in 2024 (自民 and 公明), but 57 + 1 = 58 in 2012 (民主 and 国民新).
struct OfficialHouse
{
    int year;
    int house_seats;
    // Compared with the summary's own ruling column and also used to work out the expected
    // majority flag.
    int ruling_seats;
    // Names are matched byte for byte with the output, so they have to be spelled as that
    // election's table prints them: 無所 in 2014, for example, but 無所属 in 2017.
    std::map<std::string, int> seats; // every party holding a seat
};

// Google Test finds this by argument-dependent lookup, so it must stay in the namespace of
// OfficialHouse. It makes a failing case show its year, such as 2024, in place of a dump of the
// struct's bytes.
void PrintTo(const OfficialHouse& c, std::ostream* os)
{
    *os << c.year;
}

// An empty fixture that only carries the parameter. Each election becomes a test of its own, so a
// failure in one year does not stop the others.
class OfficialHouses : public ::testing::TestWithParam<OfficialHouse>
{
};

TEST_P(OfficialHouses, PlainTallyGivesThePublishedHouse)
{
    const OfficialHouse& c = GetParam();
    const HouseRun run = run_house("--election " + std::to_string(c.year) + " --type 0 --tally 0");
    // The header and slot 0. This has to be an ASSERT, because the lines below index summary[1]
    // and reading past the end of a vector is undefined.
    ASSERT_EQ(run.summary.size(), 2u);
    EXPECT_EQ(run.summary[1][2], std::to_string(c.ruling_seats));
    EXPECT_EQ(run.summary[1][3], std::to_string(c.house_seats));
    // Integer division gives the smallest majority for even and odd Houses alike: 480 / 2 + 1 =
    // 241, and 465 / 2 + 1 = 232 + 1 = 233.
    EXPECT_EQ(run.summary[1][4], std::to_string(c.house_seats / 2 + 1));
    // Strictly more than half is needed. In 2024, 215 is not above 232, so the flag is 0; in a
    // House of 480, exactly 240 seats would also give 0.
    EXPECT_EQ(run.summary[1][5], c.ruling_seats > c.house_seats / 2 ? "1" : "0");
    // Map equality checks in both directions: a missing party, an extra party holding a seat or a
    // wrong count each fail the test.
    EXPECT_EQ(seats_of(run, "0"), c.seats);
}

// The Houses as filed (district winners by their party on election day); the
// proportional seats of 1996-2003 are the official ones, the others found by
// D'Hondt with the lists that ran out.
INSTANTIATE_TEST_SUITE_P(Elections, OfficialHouses,
                         ::testing::Values(OfficialHouse{1996,
                                                         500,
                                                         256,
                                                         {{"自民", 239},
                                                          {"新進", 156},
                                                          {"民主", 52},
                                                          {"共産", 26},
                                                          {"社民", 15},
                                                          {"無所属", 9},
                                                          {"さきがけ", 2},
                                                          {"民改連", 1}}},
                                           OfficialHouse{2000,
                                                         480,
                                                         271,
                                                         {{"自民", 233},
                                                          {"民主", 127},
                                                          {"公明", 31},
                                                          {"自由", 22},
                                                          {"共産", 20},
                                                          {"社民", 19},
                                                          {"無所属", 15},
                                                          {"保守", 7},
                                                          {"無会", 5},
                                                          {"自連", 1}}},
                                           OfficialHouse{2003,
                                                         480,
                                                         275,
                                                         {{"自民", 237},
                                                          {"民主", 177},
                                                          {"公明", 34},
                                                          {"無所属", 11},
                                                          {"共産", 9},
                                                          {"社民", 6},
                                                          {"保守新", 4},
                                                          {"無会", 1},
                                                          {"自連", 1}}},
                                           OfficialHouse{2005,
                                                         480,
                                                         327,
                                                         {{"自民", 296},
                                                          {"民主", 113},
                                                          {"公明", 31},
                                                          {"無所属", 18},
                                                          {"共産", 9},
                                                          {"社民", 7},
                                                          {"国民", 4},
                                                          {"日本", 1},
                                                          {"大地", 1}}},
                                           OfficialHouse{2009,
                                                         480,
                                                         140,
                                                         {{"民主", 308},
                                                          {"自民", 119},
                                                          {"公明", 21},
                                                          {"共産", 9},
                                                          {"社民", 7},
                                                          {"無所属", 6},
                                                          {"みんな", 5},
                                                          {"国民新", 3},
                                                          {"日本", 1},
                                                          {"大地", 1}}},
                                           OfficialHouse{2012,
                                                         480,
                                                         58,
                                                         {{"自民", 294},
                                                          {"民主", 57},
                                                          {"維新", 54},
                                                          {"公明", 31},
                                                          {"みんな", 18},
                                                          {"未来", 9},
                                                          {"共産", 8},
                                                          {"無所属", 5},
                                                          {"社民", 2},
                                                          {"国民新", 1},
                                                          {"諸派", 1}}},
                                           OfficialHouse{2014,
                                                         475,
                                                         325,
                                                         {{"自民", 290},
                                                          {"民主", 73},
                                                          {"維新", 41},
                                                          {"公明", 35},
                                                          {"共産", 21},
                                                          {"無所", 9},
                                                          {"次世", 2},
                                                          {"生活", 2},
                                                          {"社民", 2}}},
                                           OfficialHouse{2017,
                                                         465,
                                                         310,
                                                         {{"自民", 281},
                                                          {"立憲", 54},
                                                          {"希望", 50},
                                                          {"公明", 29},
                                                          {"無所属", 26},
                                                          {"共産", 12},
                                                          {"維新", 11},
                                                          {"社民", 2}}},
                                           OfficialHouse{2021,
                                                         465,
                                                         291,
                                                         {{"自民", 259},
                                                          {"立憲", 96},
                                                          {"維新", 41},
                                                          {"公明", 32},
                                                          {"無所属", 12},
                                                          {"国民", 11},
                                                          {"共産", 10},
                                                          {"れいわ", 3},
                                                          {"社民", 1}}},
                                           OfficialHouse{2024,
                                                         465,
                                                         215,
                                                         {{"自民", 191},
                                                          {"立憲", 148},
                                                          {"維新", 38},
                                                          {"国民", 28},
                                                          {"公明", 24},
                                                          {"無所属", 12},
                                                          {"れいわ", 9},
                                                          {"共産", 8},
                                                          {"参政", 3},
                                                          {"諸派", 3},
                                                          {"社民", 1}}},
                                           OfficialHouse{2026,
                                                         465,
                                                         351,
                                                         {{"自民", 315},
                                                          {"中道", 49},
                                                          {"維新", 36},
                                                          {"国民", 28},
                                                          {"参政", 15},
                                                          {"みらい", 11},
                                                          {"無所属", 5},
                                                          {"共産", 4},
                                                          {"減ゆ", 1},
                                                          {"れいわ", 1}}}));

// Method 5 fills slots 0 to 5, and each of them has to hand out the full 465 seats of 2024,
// whatever its way of choosing the district winners.
TEST(House, EverySlotOfTheMergedDistrictsFillsTheWholeHouse)
{
    const HouseRun run = run_house("--election 2024 --type 1 --method 5");
    // The header and one row for each of the six slots.
    ASSERT_EQ(run.summary.size(), 7u);
    for (size_t slot = 0; slot < 6; ++slot) {
        int seats = 0;
        for (const auto& [party, count] : seats_of(run, std::to_string(slot)))
            seats += count;
        EXPECT_EQ(seats, 465) << "slot " << slot;
        // The summary rows are expected in slot order, so slot n stands at row n + 1. This checks
        // the House size the program reports, while the line above checks the seats added up from
        // the party rows.
        EXPECT_EQ(run.summary[slot + 1][3], "465") << "slot " << slot;
    }
    // Matches the start of the record line, so the rest of its wording may change without failing
    // the test.
    EXPECT_NE(run.comments.find("# proportional_tier: 比例代表はブロックごとに"), std::string::npos);
}

// Compares the same election with and without a swing. A positive swing of 5 points takes votes
// from 自民 and helps 立憲, so the directions of the two inequalities depend on its sign.
TEST(House, ASwingMovesBothTiers)
{
    const std::map<std::string, int> before = seats_of(run_house("--election 2024 --type 0 --tally 0"), "0");
    const HouseRun swung = run_house("--election 2024 --type 0 --tally 0 --swing 5");
    const std::map<std::string, int> after = seats_of(swung, "0");
    // The maps are const, so the counts are read with at(), which throws if a party holds no seat
    // and is therefore absent. Such a result fails the test instead of being read as zero.
    EXPECT_LT(after.at("自民"), before.at("自民"));
    EXPECT_GT(after.at("立憲"), before.at("立憲"));
    int total = 0;
    for (const auto& [party, count] : after)
        total += count;
    // A swing moves seats between parties and leaves the size of the House as it was.
    EXPECT_EQ(total, 465);
    // The swing is recorded with its sign, so the search text includes the plus.
    EXPECT_NE(swung.comments.find("# swing: +5"), std::string::npos);
}

TEST(House, ListsThatRanOutFollowTheRun)
{
    // 2026: 自民 won so many districts that four of its lists ran out (67
    // list seats of the 81 its votes are worth). A swing of 3 points away from
    // it costs it districts, its dual candidates stay on its lists, and it
    // fills more list seats with fewer votes.
    auto seats_of_ldp = [](const std::string& swing) {
        // Each call has its own folder, so the table of one swing cannot be taken for that of the
        // other.
        TempDir dir;
        EXPECT_EQ(run_batch("--election 2026 --type 0 --tally 0 --swing " + swing + " --house --out '" +
                            dir.path() + "o/'"),
                  0);
        // The first 自民 row is enough, because --tally 0 fills slot 0 alone. Cells 6 and 7 are the
        // district and the list seats.
        for (const auto& row : csv_rows(read_bytes(dir.path() + "o/house.csv")))
            if (row.size() >= 9 && row[5] == "自民")
                return std::make_pair(std::stoi(row[6]), std::stoi(row[7]));
        // No real result can equal this pair, so a table without a 自民 row fails the comparison.
        return std::make_pair(-1, -1);
    };
    // With no swing the two tiers add up to the 315 seats that 自民 has in the 2026 entry above.
    EXPECT_EQ(seats_of_ldp("0"), std::make_pair(248, 67));
    // The party loses 18 districts and gains 4 list seats, so its total falls by 14, from 315 to
    // 301.
    EXPECT_EQ(seats_of_ldp("3"), std::make_pair(230, 71));
}

// Pins the four systems' figures for 2024 as text, so the four decimals of the last two columns
// are part of what is checked. The first row repeats the official result, 215 of 465. The second
// House has grown by 17 seats to 482, which moves its majority to 482 / 2 + 1 = 242.
TEST(House, SystemsTablesAndTheirChart)
{
    TempDir dir;
    const std::string out = dir.path() + "o/";
    ASSERT_EQ(run_batch("--election 2024 --type 0 --tally 0 --house-systems --out '" + out + "'"), 0);
    const auto summary = csv_rows(read_bytes(out + "house_systems_summary.csv"));
    // The header and four systems. The ASSERT protects the indexing of summary[i + 1] in the loop.
    ASSERT_EQ(summary.size(), 5u);
    // slot,system,house_seats,ruling_seats,majority,holds_majority,lsq,enp
    const std::vector<std::vector<std::string>> expected = {
        {"0", "並立制", "465", "215", "233", "0", "14.9236", "3.5160"},
        {"0", "併用制", "482", "182", "242", "0", "2.0772", "6.2172"},
        {"0", "全国比例", "465", "176", "233", "0", "0.2482", "6.1812"},
        {"0", "ブロック比例", "465", "186", "233", "0", "2.5048", "5.5865"},
    };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(summary[i + 1], expected[i]);
    // The tables have been checked by this point, so a build without the chart program skips the
    // drawing alone.
    if (!build_has_chart())
        return; // a build without the Qt window has no quorix-chart
    // The paths are quoted for the shell, and the program's own output is discarded to keep the
    // test log readable.
    const std::string command = "'" + chart_binary() + "' --table '" + out + "house_systems.csv' --chart '" +
                                dir.path() + "systems.svg' >/dev/null 2>&1";
    // A status of 0 means that the shell ran the command and the command itself exited with 0. The
    // file is still looked for separately below.
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(file_exists(dir.path() + "systems.svg"));
}

// Every system fills its House on every shipped single-member election: its
// parties' seats add up to its House, which is the election's House size (the
// compensatory system's grows by its overhang); ブロック比例 needs the list
// votes of each bloc, which 1996 to 2003 do not have.
TEST(House, EverySystemFillsItsHouseInEveryElection)
{
    // The same sizes as house_seats in the OfficialHouse entries; a new election has to be added
    // in both places.
    const std::map<int, int> house_size = {{1996, 500}, {2000, 480}, {2003, 480}, {2005, 480},
                                           {2009, 480}, {2012, 480}, {2014, 475}, {2017, 465},
                                           {2021, 465}, {2024, 465}, {2026, 465}};
    for (const auto& [year, size] : house_size) {
        SCOPED_TRACE(year);
        TempDir dir;
        const std::string out = dir.path() + "o/";
        ASSERT_EQ(run_batch("--election " + std::to_string(year) +
                            " --type 0 --tally 0 --house-systems --out '" + out + "'"),
                  0);
        // Built up from the party rows of house_systems.csv, so that the size stated in the
        // summary is compared with an independent sum.
        std::map<std::string, int> seats; // per system
        // The columns differ from those of house.csv: here cell 4 is the system and cell 7 the
        // seats. The header also has nine cells, so it is told apart by its first cell before
        // std::stoi could throw on it.
        for (const auto& row : csv_rows(read_bytes(out + "house_systems.csv")))
            if (row.size() == 9 && row[0] != "year")
                seats[row[4]] += std::stoi(row[7]);
        const auto summary = csv_rows(read_bytes(out + "house_systems_summary.csv"));
        ASSERT_EQ(summary.size(), 5u);
        for (size_t r = 1; r < summary.size(); ++r) {
            const std::vector<std::string>& row = summary[r];
            const std::string& system = row[1];
            // Covers 1996, 2000 and 2003. The continue is needed because the House cell is empty
            // there, and std::stoi throws on an empty string.
            if (system == "ブロック比例" && year <= 2003) {
                EXPECT_EQ(row[2], "") << "no per-bloc list votes: no House";
                // Uses count() because operator[] would insert the very entry whose absence is
                // being checked.
                EXPECT_EQ(seats.count(system), 0u);
                continue;
            }
            const int house = std::stoi(row[2]);
            // A system without any party rows reads as 0 here and fails against its stated House.
            EXPECT_EQ(seats[system], house) << system;
            // Overhang can only add seats, so the election's size is a lower limit for this
            // system: 482 against 465 in 2024.
            if (system == "併用制")
                EXPECT_GE(house, size) << system;
            else
                EXPECT_EQ(house, size) << system;
        }
    }
}

// 1993 under 中選挙区制: 自民 governed alone and lost its majority, and the
// House is measured on the district votes (there are no list votes).
TEST(House, TheMultiMemberHouseIsNamedForItsDistrictsAndMeasuredOnTheirVotes)
{
    // One run writes both the House tables and the systems tables, so the two can be checked
    // against each other: both give 223 of 511 seats, below the majority of 511 / 2 + 1 = 256.
    TempDir dir;
    const std::string out = dir.path() + "o/";
    ASSERT_EQ(run_batch("--election 1993 --type 2 --method 0 --house --house-systems --out '" + out + "'"),
              0);
    const auto house = csv_rows(read_bytes(out + "house_summary.csv"));
    ASSERT_EQ(house.size(), 2u);
    // slot,slot_name,ruling_seats,house_seats,majority,holds_majority,...
    EXPECT_EQ(std::vector<std::string>(house[1].begin(), house[1].begin() + 6),
              (std::vector<std::string>{"0", "0:単純集計", "223", "511", "256", "0"}));
    const auto summary = csv_rows(read_bytes(out + "house_systems_summary.csv"));
    // The systems that cannot be worked out still have their rows, so the count stays at five
    // including the header.
    ASSERT_EQ(summary.size(), 5u);
    // slot,system,house_seats,ruling_seats,majority,holds_majority,lsq,enp
    EXPECT_EQ(summary[1],
              (std::vector<std::string>{"0", "中選挙区制", "511", "223", "256", "0", "6.3906", "4.1438"}));
    // Row 1 is the election's own system, so the ones that need list votes start at row 2.
    for (size_t r = 2; r < summary.size(); ++r)
        EXPECT_EQ(summary[r][2], "") << summary[r][1] << ": no list votes, no House";
    // Those systems have no House, so they must have no party rows here either.
    for (const auto& row : csv_rows(read_bytes(out + "house_systems.csv"))) {
        if (row.size() == 9 && row[0] != "year") {
            EXPECT_EQ(row[4], "中選挙区制");
        }
    }

    // After a swing the House is measured on the swung votes.
    const std::string swung = dir.path() + "s/";
    // Written to a second folder, which keeps it apart from the first run's output. The first
    // summary is already in memory for the comparison below.
    ASSERT_EQ(
        run_batch("--election 1993 --type 2 --method 0 --swing 5 --house-systems --out '" + swung + "'"), 0);
    const auto after = csv_rows(read_bytes(swung + "house_systems_summary.csv"));
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[1][1], "中選挙区制");
    // Column 6 is lsq. The test asks only that it differs from the 6.3906 of the run without a
    // swing and does not pin the new value.
    EXPECT_NE(after[1][6], summary[1][6]);
}

// Type 2 is run without --election here and gives the same 511 seats as the 1993 run above. The
// House is then the districts alone, and the comment lines of house.csv have to say that there is
// no proportional tier.
TEST(House, TypeTwoIsTheDistrictTierAndSaysSo)
{
    const HouseRun run = run_house("--type 2 --method 0");
    ASSERT_EQ(run.summary.size(), 2u);
    EXPECT_EQ(run.summary[1][3], "511");
    EXPECT_NE(run.comments.find("比例代表なし"), std::string::npos);
    // The list seats are written as 0 in each party row, not left blank, so code that reads the
    // cell as a number still works.
    for (size_t r = 1; r < run.house.size(); ++r)
        EXPECT_EQ(run.house[r][7], "0");
}

} // namespace
} // namespace quorix::test
