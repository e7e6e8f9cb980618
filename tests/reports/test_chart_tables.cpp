// The seat and sweep tables that quorix-chart draws from: what a run writes
// reads back as the same seats, whatever the line breaks and code page, and a
// table that is not one is refused with the line at fault.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "data/text_file.h"
#include "reports/chart_tables.h"

namespace quorix {
namespace {

// Makes the same seats for the same arguments, with the party names of 1993 for type 2 and of 2014
// otherwise. The shift lets a caller get tables that differ.
SeatSummary sample_seats(int type, int slots, int shift)
{
    SeatSummary seats;
    seats.type = type;
    seats.party_names = party_short_names(type == 2 ? profile_1993() : profile_2014());
    seats.slot_count = slots;
    for (int s = 0; s < slots; ++s) {
        // Every count lies between 0 and 39, and the factor 7 shares no divisor with 40, so no two
        // parties of a slot get the same number and a swapped row shows up. Slot 1, party 5 with
        // shift 2 gives 35 + 3 + 2 = 40, which becomes 0.
        for (int p = 0; p < kParties; ++p)
            seats.seats[s][p] = (p * 7 + s * 3 + shift) % 40;
    }
    // The slots have different sums, so the total is the largest of them.
    for (int s = 0; s < slots; ++s)
        seats.total_seats = std::max(seats.total_seats, seats.slot_total(s));
    // A fraction and a negative number, so that reading back covers more than plain counts.
    seats.yr = 2.5;
    seats.cv = -1;
    seats.fdn = 35;
    return seats;
}

// Leaves out yr, cv and fdn, which a sweep table has no columns for; a caller that expects them
// checks them itself.
void expect_same_seats(const SeatSummary& a, const SeatSummary& b, const std::string& where)
{
    EXPECT_EQ(a.type, b.type) << where;
    EXPECT_EQ(a.party_names, b.party_names) << where;
    // The slot count bounds the loop below, so a mismatch has to stop the comparison. ASSERT
    // leaves only this helper, and the calling test goes on.
    ASSERT_EQ(a.slot_count, b.slot_count) << where;
    EXPECT_EQ(a.total_seats, b.total_seats) << where;
    for (int s = 0; s < a.slot_count; ++s) {
        for (int p = 0; p < kParties; ++p)
            EXPECT_EQ(a.seats[s][p], b.seats[s][p]) << where << " slot " << s << " party " << p;
    }
}

// Expects line feeds alone; a text that already has CR LF would get a second CR.
std::string crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

TEST(ChartTables, SeatTableReadsBackAsTheRunItCameFrom)
{
    for (const int type : {0, 1, 2}) {
        // Type 0 is written with five slots and the others with six, and using the type as the
        // shift gives each table its own seats.
        const SeatSummary written = sample_seats(type, type == 0 ? 5 : 6, type);
        const std::string text = seat_csv_text(written);
        EXPECT_EQ(chart_table_kind(text), ChartTable::Seats);
        std::string cp932;
        ASSERT_TRUE(encode_for_disk(text, cp932)); // code page 932 with CR LF, as Excel saves it
        for (const std::string& variant : {text, crlf(text), cp932}) {
            // A new summary for every variant, so that nothing left from the one before can pass
            // for a value read.
            SeatSummary read;
            std::string error;
            ASSERT_TRUE(read_seat_table(variant, read, error)) << error;
            expect_same_seats(read, written, "type " + std::to_string(type));
            EXPECT_EQ(read.yr, 2.5);
            EXPECT_EQ(read.cv, -1);
            EXPECT_EQ(read.fdn, 35);
        }
    }
}

TEST(ChartTables, SweepTableReadsBackPointByPoint)
{
    SweepTable written;
    written.param = "Fdn";
    for (const char* value : {"0", "50", "100"}) {
        SweepPoint point;
        point.value_text = value;
        point.value = std::stod(value);
        // The shifts 0, 50 and 100 leave 0, 10 and 20 modulo 40, so the three points hold
        // different seats and a mix-up between them is noticed.
        point.seats = sample_seats(2, 5, static_cast<int>(point.value));
        written.points.push_back(point);
    }
    const std::string text = sweep_csv_text(written);
    EXPECT_EQ(chart_table_kind(text), ChartTable::Sweep);
    std::string cp932;
    ASSERT_TRUE(encode_for_disk(text, cp932));
    for (const std::string& variant : {text, cp932}) {
        SweepTable read;
        std::string error;
        ASSERT_TRUE(read_sweep_table(variant, read, error)) << error;
        EXPECT_EQ(read.param, "Fdn");
        // Stops the test before the loop indexes points that were not read.
        ASSERT_EQ(read.points.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(read.points[i].value_text, written.points[i].value_text);
            EXPECT_EQ(read.points[i].value, written.points[i].value);
            expect_same_seats(read.points[i].seats, written.points[i].seats, "point " + std::to_string(i));
            // sample_seats() put 35 into every point, yet 0, 50 and 100 come back: the reader
            // fills the swept parameter from the value column.
            EXPECT_EQ(read.points[i].seats.fdn, static_cast<int>(written.points[i].value)); // the swept value
        }
    }
}

const std::string kSeatHeadOf2026 = "type,yr,cv,fdn,total_seats,slot,slot_name,party_code,party,seats,year\n";

// A table of an election other than 2014 and 1993 brings its own party
// names back, a code without candidates with its empty name, in every
// encoding a table is found in.
TEST(ChartTables, TablesOfAnotherElectionReadBackWithItsPartyNames)
{
    // The position in the list is the party code; codes 7 and 8 have no candidates and so keep an
    // empty name.
    const std::array<std::string, kParties> names = {"自民", "維新", "中道", "国民", "参政",  "共産",
                                                     "減ゆ", "",     "",     "諸派", "無所属"};
    SeatSummary written = sample_seats(0, 5, 1);
    written.party_names = names;
    written.year = 2026;
    SweepTable sweep;
    sweep.param = "Yr";
    for (const char* value : {"0", "2.5"}) {
        SweepPoint point;
        point.value_text = value;
        point.value = std::stod(value);
        // Both points share the same seats, since this test is about the names and the year.
        point.seats = written;
        sweep.points.push_back(point);
    }
    // The year closes every row, the header naming it; a 2014 table has no such column.
    EXPECT_EQ(seat_csv_text(written).substr(0, kSeatHeadOf2026.size()), kSeatHeadOf2026);
    const std::string sweep_text = sweep_csv_text(sweep);
    // Starts at the header's line break and takes one row at a time. The six characters from the
    // row's last comma on must be the year and the line break, and the loop ends once the break
    // found is the last character of the text.
    for (size_t end = sweep_text.find('\n'); end + 1 < sweep_text.size();
         end = sweep_text.find('\n', end + 1))
        EXPECT_EQ(sweep_text.substr(sweep_text.rfind(',', sweep_text.find('\n', end + 1)), 6), ",2026\n");
    // Only the year differs from the table above, so the missing column depends on the year and
    // not on the party names.
    SeatSummary of_2014 = written;
    of_2014.year = 2014;
    EXPECT_EQ(seat_csv_text(of_2014).find("year"), std::string::npos);
    for (const bool seat_table : {true, false}) {
        const std::string text = seat_table ? seat_csv_text(written) : sweep_csv_text(sweep);
        std::string cp932;
        ASSERT_TRUE(encode_for_disk(text, cp932));
        for (const std::string& variant : {text, crlf(text), cp932}) {
            std::string error;
            if (seat_table) {
                SeatSummary read;
                ASSERT_TRUE(read_seat_table(variant, read, error)) << error;
                EXPECT_EQ(read.party_names, names);
                EXPECT_EQ(read.year, 2026);
                // The year read back is also what lets the type's name speak of the right
                // election.
                EXPECT_EQ(election_type_name(read.type, read.year), "2026年小選挙区直接");
            } else {
                SweepTable read;
                ASSERT_TRUE(read_sweep_table(variant, read, error)) << error;
                ASSERT_EQ(read.points.size(), 2u);
                for (const SweepPoint& point : read.points) {
                    EXPECT_EQ(point.seats.party_names, names);
                    EXPECT_EQ(point.seats.year, 2026);
                }
            }
        }
    }
}

// One refused table: what names the case in a failure message, and sweep chooses the reader it is
// given to.
struct BadTable
{
    const char* what;
    std::string text;
    bool sweep;
    const char* error; // a part of the error text
};

// Empty because the cases need no set-up; it only ties the parameter type to the test below.
class ChartTablesRefuse : public ::testing::TestWithParam<BadTable>
{
};

TEST_P(ChartTablesRefuse, WithTheLineAtFault)
{
    const BadTable& c = GetParam();
    std::string error;
    bool read = false;
    if (c.sweep) {
        SweepTable table;
        read = read_sweep_table(c.text, table, error);
    } else {
        SeatSummary seats;
        read = read_seat_table(c.text, seats, error);
    }
    EXPECT_FALSE(read) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
}

const std::string kSeatHead = "type,yr,cv,fdn,total_seats,slot,slot_name,party_code,party,seats\n";
const std::string kSweepHead = "param,value,type,slot,slot_name,party_code,party,seats\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ChartTablesRefuse,
    ::testing::Values(
        BadTable{"a report instead of a table", "\r\n選挙区要約,TY=1,", false, "not a seat table"},
        BadTable{"a sweep table read as a seat table", kSweepHead + "Fdn,0,2,0,a,0,b,1\n", false,
                 "not a seat table"},
        BadTable{"a header alone", kSeatHead, false, "no rows"},
        BadTable{"a cell missing", kSeatHead + "1,2.5,1,50,295,0,x,0,自民\n", false, "line 2"},
        BadTable{"party code 11", kSeatHead + "1,2.5,1,50,295,0,x,0,a,1\n1,2.5,1,50,295,0,x,11,a,1\n", false,
                 "line 3"},
        BadTable{"negative seats", kSeatHead + "1,2.5,1,50,295,0,x,0,a,-1\n", false, "line 2"},
        BadTable{"slot beyond the methods", kSeatHead + "1,2.5,1,50,295,6,x,0,a,1\n", false, "line 2"},
        BadTable{"two election types", kSeatHead + "1,2.5,1,50,295,0,x,0,a,1\n2,2.5,1,50,295,0,x,1,a,1\n",
                 false, "line 3"},
        BadTable{"an unknown parameter", kSweepHead + "Zz,0,2,0,a,0,b,1\n", true, "line 2"},
        BadTable{"two parameters", kSweepHead + "Fdn,0,2,0,a,0,b,1\nYr,0,2,0,a,1,b,1\n", true, "line 3"},
        BadTable{"a value that is not a number", kSweepHead + "Fdn,half,2,0,a,0,b,1\n", true, "line 2"},
        // A number cell is the whole cell: "12x" is not read as 12.
        BadTable{"seats followed by a letter", kSeatHead + "1,2.5,1,50,295,0,x,0,a,12x\n", false, "line 2"},
        BadTable{"a party code after a blank", kSweepHead + "Fdn,0,2,0,a, 1,b,1\n", true, "line 2"},
        BadTable{"a year followed by a letter", kSeatHead + "1,2.5,1,50,295,0,x,0,a,1,2026x\n", false,
                 "line 2"},
        BadTable{"a year of 0", kSweepHead + "Fdn,0,2,0,a,0,b,1,0\n", true, "line 2"}));

} // namespace
} // namespace quorix
