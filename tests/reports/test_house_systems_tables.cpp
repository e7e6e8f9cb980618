// The two tidy tables of the House systems against texts written by hand:
// the party rows (empty code for a party without one, seat shares of the
// system's own House), the summary (an unavailable system keeps a row of
// empty cells), and both files on disk.
#include <gtest/gtest.h>

#include <string>

#include "reports/house_systems_tables.h"
#include "reports/tidy_csv.h"
#include "support/test_support.h"

namespace quorix {
namespace {

SystemOutcome outcome(HouseSystem system, std::vector<PartySeats> seats, int32_t house, int32_t ruling,
                      double lsq, double enp)
{
    SystemOutcome o;
    o.system = system;
    o.available = true;
    o.seats = std::move(seats);
    o.house_size = house;
    o.ruling_seats = ruling;
    o.majority = house / 2 + 1;
    o.holds_majority = ruling >= o.majority;
    o.lsq = lsq;
    o.enp = enp;
    return o;
}

SystemOutcome unavailable(HouseSystem system)
{
    SystemOutcome o;
    o.system = system;
    o.unavailable_reason = "ブロック別の比例得票が無いため計算できません";
    return o;
}

// Slot 0 with all four systems (the bloc one not available), slot 1 with
// today's House alone. A list without a code whose short name holds a comma.
HouseSystemsTable small_table()
{
    HouseSystemsTable table;
    table.year = 2003;
    table.type = 1;
    HouseSystemsSlot first;
    first.slot = 0;
    first.slot_name = "単純集計";
    // Shares of 8: 62.5, 12.5, 25; of 9: 66.66.., 11.11.., 22.22...
    first.systems = {
        outcome(HouseSystem::Parallel, {{0, "自民", 5}, {9, "諸派", 1}, {-1, "み,ら", 2}}, 8, 5, 12.345678,
                2.0),
        outcome(HouseSystem::Compensatory, {{0, "自民", 6}, {9, "諸派", 1}, {-1, "み,ら", 2}}, 9, 6, 3.14159,
                1.9),
        outcome(HouseSystem::NationalList, {{0, "自民", 4}, {9, "諸派", 1}, {-1, "み,ら", 3}}, 8, 4, 0.0,
                2.5),
        unavailable(HouseSystem::BlocList),
    };
    HouseSystemsSlot second;
    second.slot = 1;
    second.slot_name = "選挙区優先";
    second.systems = {
        outcome(HouseSystem::Parallel, {{0, "自民", 3}, {9, "諸派", 0}, {-1, "み,ら", 0}}, 3, 3, 50.0, 1.0),
    };
    table.slots = {first, second};
    return table;
}

const char* const kSeatsText = "year,type,slot,slot_name,system,party_code,party,seats,share\n"
                               "2003,1,0,単純集計,並立制,0,自民,5,62.5000\n"
                               "2003,1,0,単純集計,並立制,9,諸派,1,12.5000\n"
                               "2003,1,0,単純集計,並立制,,\"み,ら\",2,25.0000\n"
                               "2003,1,0,単純集計,併用制,0,自民,6,66.6667\n"
                               "2003,1,0,単純集計,併用制,9,諸派,1,11.1111\n"
                               "2003,1,0,単純集計,併用制,,\"み,ら\",2,22.2222\n"
                               "2003,1,0,単純集計,全国比例,0,自民,4,50.0000\n"
                               "2003,1,0,単純集計,全国比例,9,諸派,1,12.5000\n"
                               "2003,1,0,単純集計,全国比例,,\"み,ら\",3,37.5000\n"
                               "2003,1,1,選挙区優先,並立制,0,自民,3,100.0000\n"
                               "2003,1,1,選挙区優先,並立制,9,諸派,0,0.0000\n"
                               "2003,1,1,選挙区優先,並立制,,\"み,ら\",0,0.0000\n";

const char* const kSummaryText = "slot,system,house_seats,ruling_seats,majority,holds_majority,lsq,enp\n"
                                 "0,並立制,8,5,5,1,12.3457,2.0000\n"
                                 "0,併用制,9,6,5,1,3.1416,1.9000\n"
                                 "0,全国比例,8,4,5,0,0.0000,2.5000\n"
                                 "0,ブロック比例,,,,,,\n"
                                 "1,並立制,3,3,2,1,50.0000,1.0000\n";

TEST(HouseSystemsTables, SeatsPerPartyUnderEverySystemAndSlot)
{
    EXPECT_EQ(house_systems_csv_text(small_table()), kSeatsText);
}

TEST(HouseSystemsTables, SummaryLeavesAnUnavailableSystemEmpty)
{
    EXPECT_EQ(house_systems_summary_csv_text(small_table()), kSummaryText);
}

// A multi-member election's House (type 2) is its districts' alone: both
// tables name that system 中選挙区制; the other systems keep their names.
TEST(HouseSystemsTables, TheMultiMemberTypeNamesItsSystemForItsDistricts)
{
    HouseSystemsTable table;
    table.year = 1993;
    table.type = 2;
    HouseSystemsSlot slot;
    slot.slot_name = "0:単純集計";
    slot.systems = {outcome(HouseSystem::Parallel, {{0, "自民", 3}, {2, "社会", 1}}, 4, 3, 6.25, 1.6),
                    unavailable(HouseSystem::Compensatory)};
    table.slots = {slot};
    EXPECT_EQ(house_systems_csv_text(table), "year,type,slot,slot_name,system,party_code,party,seats,share\n"
                                             "1993,2,0,0:単純集計,中選挙区制,0,自民,3,75.0000\n"
                                             "1993,2,0,0:単純集計,中選挙区制,2,社会,1,25.0000\n");
    EXPECT_EQ(house_systems_summary_csv_text(table),
              "slot,system,house_seats,ruling_seats,majority,holds_majority,lsq,enp\n"
              "0,中選挙区制,4,3,3,1,6.2500,1.6000\n"
              "0,併用制,,,,,,\n");
}

TEST(HouseSystemsTables, BothTablesReachTheDisk)
{
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(write_house_systems_csv(small_table(), dir.file("house_systems.csv"), false, error)) << error;
    EXPECT_EQ(test::read_bytes(dir.file("house_systems.csv")), kSeatsText);
    ASSERT_TRUE(
        write_house_systems_summary_csv(small_table(), dir.file("house_systems_summary.csv"), true, error))
        << error;
    const std::string bytes = test::read_bytes(dir.file("house_systems_summary.csv"));
    EXPECT_EQ(bytes.find("\r\n"), bytes.find('\n') - 1);
    // Read back from code page 932, the text is the same.
    std::string lines;
    for (const std::string& line : tidy_csv_lines(bytes))
        lines += line + "\n";
    EXPECT_EQ(lines, kSummaryText);
}

// Slot 0 read back for a chart: one slot of seats per available system, the
// list without a code counted with code 9 and named after its name; slot -1
// is the table's last slot.
TEST(HouseSystemsTables, OneSlotReadsBackForAChart)
{
    SeatSummary seats;
    std::vector<std::string> systems;
    std::string slot_name, error;
    ASSERT_TRUE(read_house_systems_seats(kSeatsText, 0, seats, systems, slot_name, error)) << error;
    EXPECT_EQ(systems, (std::vector<std::string>{"並立制", "併用制", "全国比例"}));
    EXPECT_EQ(slot_name, "単純集計");
    EXPECT_EQ(seats.year, 2003);
    EXPECT_EQ(seats.type, 1);
    EXPECT_EQ(seats.slot_count, 3);
    EXPECT_EQ(seats.party_names[0], "自民");
    EXPECT_EQ(seats.party_names[9], "諸派・み,ら");
    const int expected[3][2] = {{5, 3}, {6, 3}, {4, 4}}; // codes 0 and 9 of each system
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(seats.seats[s][0], expected[s][0]) << systems[static_cast<size_t>(s)];
        EXPECT_EQ(seats.seats[s][9], expected[s][1]) << systems[static_cast<size_t>(s)];
    }
    EXPECT_EQ(seats.total_seats, 9); // the House of 併用制
    ASSERT_TRUE(read_house_systems_seats(kSeatsText, -1, seats, systems, slot_name, error)) << error;
    EXPECT_EQ(systems, std::vector<std::string>{"並立制"});
    EXPECT_EQ(slot_name, "選挙区優先");
    EXPECT_EQ(seats.seats[0][0], 3);
}

// A number cell of the table that is not a whole number in its range is
// refused with its line, its column and the cell, never read as far as its
// digits go ("12x" is not 12).
TEST(HouseSystemsTables, RefusesACellThatIsNotAWholeNumber)
{
    const struct
    {
        size_t cell;
        const char* text;
        const char* error;
    } cases[] = {
        {0, "2003x", "line 2: year must be a whole number from 0 to 9999, not '2003x'"},
        {0, " 2003", "line 2: year must be a whole number from 0 to 9999, not ' 2003'"},
        {1, "3", "line 2: type must be a whole number from 0 to 2, not '3'"},
        {2, "12x", "line 2: slot must be a whole number from 0 to 5, not '12x'"},
        {2, "", "line 2: slot must be a whole number from 0 to 5, not ''"},
        {5, "11", "line 2: party_code must be a whole number from 0 to 10, not '11'"},
        {5, "+1", "line 2: party_code must be a whole number from 0 to 10, not '+1'"},
        {7, "-1", "line 2: seats must be a whole number from 0 to 9999, not '-1'"},
        {7, "5.0", "line 2: seats must be a whole number from 0 to 9999, not '5.0'"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> cells = {"2003", "1",    "0", "単純集計", "並立制",
                                          "0",    "自民", "5", "62.5000"};
        cells[c.cell] = c.text;
        std::string row;
        for (const std::string& cell : cells)
            row += (row.empty() ? "" : ",") + cell;
        const std::string text =
            "year,type,slot,slot_name,system,party_code,party,seats,share\n" + row + "\n";
        SeatSummary seats;
        std::vector<std::string> systems;
        std::string slot_name, error;
        EXPECT_FALSE(read_house_systems_seats(text, 0, seats, systems, slot_name, error)) << row;
        EXPECT_EQ(error, c.error) << row;
    }
}

} // namespace
} // namespace quorix
