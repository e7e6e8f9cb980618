// Seats per party per slot gathered from the records, and the tidy sweep table
// in its two encodings.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/text_codec.h"
#include "reports/seat_summary.h"
#include "support/report_fixture.h"
#include "support/test_support.h"

namespace quorix {
namespace {

// Checks the way from a counted election to a sweep table on disk. collect_seats gathers each
// party's seats per slot into a summary, a sweep table holds one summary per parameter value, and
// sweep_csv_text writes it as rows, which this helper splits again for checking. It splits at
// every comma and knows no quoting. The last test takes that same text as its yardstick for the
// files in both encodings.
std::vector<std::vector<std::string>> parse_csv(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream in(line);
        while (std::getline(in, cell, ','))
            cells.push_back(cell);
        // getline reports no cell after a final comma, so "a,b," would give two cells. This adds
        // the empty third.
        if (!line.empty() && line.back() == ',')
            cells.emplace_back();
        rows.push_back(cells);
    }
    return rows;
}

TEST(SeatSummary, GathersTheSlotsOfTheRunFromThePartyRecords)
{
    auto ed = std::make_unique<ElectionData>();
    test::build_multi_member_election(*ed, 2);
    // The fixture ran method 5: every slot holds its seats.
    EXPECT_EQ(last_filled_slot(*ed), 5);
    // The second argument is the last slot wanted, not a count: 5 gives the six slots 0 to 5.
    const SeatSummary seats = collect_seats(*ed, 5);
    EXPECT_EQ(seats.type, 2);
    EXPECT_EQ(seats.party_names, party_short_names(profile_1993()));
    EXPECT_EQ(seats.slot_count, 6);
    // Total seats and Cv are kept per election type, hence the index 2; Fdn is one value for the
    // election.
    EXPECT_EQ(seats.total_seats, ed->total_seats[2]);
    EXPECT_EQ(seats.fdn, ed->Fdn);
    EXPECT_EQ(seats.cv, ed->Cv[2]);
    for (int m = 0; m < 6; ++m) {
        for (int p = 0; p < kParties; ++p)
            EXPECT_EQ(seats.seats[m][p], ed->party_stats[p].elected[m]) << m << "," << p;
        // Each slot's seats must add up to the fixture's 4, whichever method filled it.
        EXPECT_EQ(seats.slot_total(m), 4) << "method " << m;
    }

    // A request beyond the type's slots is cut to them; nothing run gives none.
    EXPECT_EQ(collect_seats(*ed, 9).slot_count, 6);
    // Clearing slots 3 and up for every party leaves slot 2 as the last with seats.
    for (StatsRecord& party : ed->party_stats) {
        for (int m = 3; m < kSlots; ++m)
            party.elected[m] = 0;
    }
    EXPECT_EQ(last_filled_slot(*ed), 2);
    for (StatsRecord& party : ed->party_stats)
        std::fill(std::begin(party.elected), std::end(party.elected), 0);
    // The -1 for "nothing filled" can be passed straight on to collect_seats, which then gives
    // zero slots.
    EXPECT_EQ(last_filled_slot(*ed), -1);
    EXPECT_EQ(collect_seats(*ed, last_filled_slot(*ed)).slot_count, 0);
}

TEST(SeatSummary, SingleMemberElectionHasFiveTallyTypes)
{
    auto ed = std::make_unique<ElectionData>();
    test::build_single_member_election(*ed);
    EXPECT_EQ(last_filled_slot(*ed), 4);
    // Slot 5 is asked for, but type 0 ends at slot 4, so five slots come back.
    const SeatSummary seats = collect_seats(*ed, 5);
    EXPECT_EQ(seats.slot_count, 5);
    EXPECT_EQ(seats.party_names, party_short_names(profile_2014()));
    for (int t = 0; t < 5; ++t)
        EXPECT_EQ(seats.slot_total(t), 3) << "tally type " << t;
    EXPECT_FALSE(seats.party_has_seats(8));
    EXPECT_TRUE(seats.party_has_seats(0));
}

TEST(SeatSummary, SlotLabelsCarryTheShareOfTheMixedMethods)
{
    // The share is put into the names of the mixed methods 4 and 5 only, even when it is 0. Slot 4
    // of type 0 is not a mixed method, so its label ignores the 35.
    EXPECT_EQ(slot_label(2, 4, 35), "4:選挙区(35%)→政党");
    EXPECT_EQ(slot_label(1, 5, 0), "5:政党(0%)→選挙区");
    EXPECT_EQ(slot_label(1, 1, 35), "1:選挙区優先");
    EXPECT_EQ(slot_label(0, 4, 35), "4:ボルダ→協力");
    EXPECT_EQ(slot_name(0, 5), ""); // type 0 has no sixth tally type
    // The same index names different parties in the two profiles, so names must be taken from the
    // profile that fits the election.
    EXPECT_EQ(party_short_names(profile_2014())[2], "民主");
    EXPECT_EQ(party_short_names(profile_1993())[2], "社会");
}

SweepTable two_value_table()
{
    auto ed = std::make_unique<ElectionData>();
    test::build_multi_member_election(*ed, 1);
    SweepTable table;
    table.param = "Fdn";
    // Both points are collected from the same election; only the label differs, as nothing is
    // recounted for the value.
    for (const char* value : {"0", "50"}) {
        SweepPoint point;
        point.value_text = value;
        point.seats = collect_seats(*ed, 5);
        table.points.push_back(point);
    }
    // Without this the two values would have equal seats, and a table that repeated the first
    // point's rows would pass.
    table.points[1].seats.seats[4][0] += 1; // a value with different seats
    return table;
}

TEST(SweepTable, OneRowPerValueSlotAndPartyAndATotalThatAddsThemUp)
{
    const SweepTable table = two_value_table();
    const std::vector<std::vector<std::string>> rows = parse_csv(sweep_csv_text(table));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (std::vector<std::string>{"param", "value", "type", "slot", "slot_name", "party_code",
                                                 "party", "seats"}));
    // The header, then for 2 values x 6 slots the 11 parties and a total row: 1 + 2 x 6 x 12 =
    // 145.
    ASSERT_EQ(rows.size(), 1u + 2u * 6u * 12u);
    // Runs on through all the rows and is never reset. The party loop advances it and leaves it on
    // the slot's total row, which the code after that loop checks and steps over.
    size_t r = 1;
    for (const SweepPoint& point : table.points) {
        for (int s = 0; s < 6; ++s) {
            int sum = 0;
            for (int p = 0; p < kParties; ++p, ++r) {
                // An ASSERT, since the checks below index up to cell 7.
                ASSERT_EQ(rows[r].size(), 8u);
                EXPECT_EQ(rows[r][0], "Fdn");
                EXPECT_EQ(rows[r][1], point.value_text);
                EXPECT_EQ(rows[r][2], "1");
                EXPECT_EQ(rows[r][3], std::to_string(s));
                EXPECT_EQ(rows[r][4], slot_name(1, s));
                EXPECT_EQ(rows[r][5], std::to_string(p));
                EXPECT_EQ(rows[r][6], profile_2014().parties[static_cast<size_t>(p)].short_name);
                EXPECT_EQ(rows[r][7], std::to_string(point.seats.seats[s][p]));
                sum += point.seats.seats[s][p];
            }
            ASSERT_EQ(rows[r].size(), 8u);
            // The total row has no party code, so it cannot be taken for a party's row.
            EXPECT_EQ(rows[r][5], "");
            EXPECT_EQ(rows[r][6], "total");
            EXPECT_EQ(rows[r][7], std::to_string(sum));
            ++r;
        }
    }
}

TEST(SweepTable, IsUtf8WithLineFeedsOrCodePage932WithCrLf)
{
    const SweepTable table = two_value_table();
    const std::string text = sweep_csv_text(table);
    test::TempDir dir;
    std::string error;

    ASSERT_TRUE(write_sweep_csv(table, dir.file("sweep.csv"), false, error)) << error;
    const std::string utf8 = test::read_bytes(dir.file("sweep.csv"));
    // In UTF-8 the file is the table's text byte for byte, with nothing added or converted.
    EXPECT_EQ(utf8, text);
    EXPECT_EQ(utf8.find('\r'), std::string::npos);
    EXPECT_NE(utf8.substr(0, 3), "\xEF\xBB\xBF"); // no byte-order mark: the header reads "param"

    ASSERT_TRUE(write_sweep_csv(table, dir.file("sweep-932.csv"), true, error)) << error;
    const std::string cp932 = test::read_bytes(dir.file("sweep-932.csv"));
    std::string decoded;
    ASSERT_TRUE(cp932_to_utf8(cp932, decoded));
    std::string expected;
    // The expected text gets a carriage return before each line feed. Comparing it with the
    // decoded file checks the line breaks and the characters together.
    for (char c : text) {
        if (c == '\n')
            expected += '\r';
        expected += c;
    }
    EXPECT_EQ(decoded, expected);
    EXPECT_NE(cp932, decoded); // the party names are really re-encoded

    // A folder that does not exist: refused, and nothing is left behind.
    EXPECT_FALSE(write_sweep_csv(table, dir.file("missing/sweep.csv"), false, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace quorix
