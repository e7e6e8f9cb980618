// The seat-vote and simulation tables read back for their charts, as the
// batch writes them (UTF-8, or code page 932 with CR LF breaks), and the
// rows that are not theirs.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "data/text_file.h"
#include "reports/scenario_tables.h"
#include "reports/simulation_stats.h"

namespace quorix {
namespace {

// Turns seat-vote and simulation results into table text, reads the text back, and compares it
// with what went in. The round-trip tests run once on UTF-8 text and once on the same text passed
// through encode_for_disk, as the bool parameter chooses. Both first check the kind of the table
// and then call the reader for that kind. The last test feeds the readers text that they must
// refuse.
SeatVoteTable two_slot_curve()
{
    SeatVoteTable table;
    // The second slot is named "2:", so a slot's place in this list is not the number in its name.
    // The curves are indexed by place.
    table.slot_names = {"0:単純集計", "2:政党優先"};
    const int32_t swings[] = {-100, 0, 250};
    const double shares[] = {51.0, 50.0, 47.5};
    for (size_t i = 0; i < 3; ++i) {
        SeatVoteRun run;
        run.swing = swings[i];
        run.vote_share = shares[i];
        // Gives 160, 150, 140 seats in the first slot and 150, 148, 146 in the second, so mixed-up
        // slots or rows show. The casts are needed because braces do not allow narrowing from
        // size_t.
        run.bloc_seats = {static_cast<int32_t>(160 - 10 * i), static_cast<int32_t>(150 - 2 * i)};
        run.seats = {295, 295};
        table.sweep.push_back(run);
    }
    return table;
}

std::string in_code_page_932(const std::string& text)
{
    std::string bytes;
    // An ASSERT cannot be used in a function that returns a value, so a failed encoding is
    // recorded and the test goes on with whatever bytes there are.
    EXPECT_TRUE(encode_for_disk(text, bytes));
    return bytes;
}

class ScenarioTables : public testing::TestWithParam<bool> // code page 932
{
protected:
    // Each test passes its text through here before any reader sees it. The readers are not told
    // the encoding, so they have to work it out from the bytes.
    std::string as_written(const std::string& text) const
    {
        return GetParam() ? in_code_page_932(text) : text;
    }
};

TEST_P(ScenarioTables, SeatVoteTableReadsBackPerSlot)
{
    const SeatVoteTable table = two_slot_curve();
    const std::string text = as_written(seat_vote_csv_text(table));
    ASSERT_EQ(scenario_table_kind(text), ScenarioTable::SeatVote);
    SeatVoteCurves curves;
    std::string error;
    ASSERT_TRUE(read_seat_vote_table(text, curves, error)) << error;
    EXPECT_EQ(curves.slot_names, table.slot_names);
    ASSERT_EQ(curves.curves.size(), 2u);
    for (size_t s = 0; s < 2; ++s) {
        // The expected points are computed from the table in memory, without going through text.
        const std::vector<SeatVotePoint> expected = seat_vote_curve(table, s);
        ASSERT_EQ(curves.curves[s].size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(curves.curves[s][i].swing, expected[i].swing);
            // Shares pass through decimal text, and one such as 100 x 160 / 295 has no finite
            // decimal form, hence the tolerance. The swing is compared exactly.
            EXPECT_NEAR(curves.curves[s][i].vote_share, expected[i].vote_share, 1e-4);
            EXPECT_NEAR(curves.curves[s][i].seat_share, expected[i].seat_share, 1e-4);
        }
    }
}

TEST_P(ScenarioTables, SimulationTableReadsBackWithTheRulingBlocRow)
{
    DrawSeats draw;
    draw.seats[0][0] = 200;
    draw.seats[0][2] = 95;
    draw.total[0] = 295;
    // With two equal draws the median, p5 and p95 all equal the one value, so the expected numbers
    // need no interpolation.
    const std::array<DrawSeats, 2> draws = {draw, draw};
    PartySet ruling;
    // Party 1 is given no seats, so the bloc has the 200 of party 0.
    ruling.member[0] = ruling.member[1] = true;
    const SimulationStats stats = simulation_stats(draws, 1, ruling);
    const std::vector<std::string> slots = {"0:単純集計"};
    const std::vector<std::string> parties = {"自民", "公明", "民主"};
    const std::string text = as_written(simulation_csv_text(stats, slots, parties));
    ASSERT_EQ(scenario_table_kind(text), ScenarioTable::Simulation);
    SimulationTable table;
    std::string error;
    ASSERT_TRUE(read_simulation_table(text, table, error)) << error;
    EXPECT_EQ(table.slot_names, slots);
    // Eleven party rows and the ruling bloc's row for the single slot, although just three party
    // names are given.
    ASSERT_EQ(table.rows.size(), 12u);
    EXPECT_EQ(table.rows[0].party_name, "自民");
    EXPECT_EQ(table.rows[0].median, 200.0);
    EXPECT_EQ(table.rows[2].p95, 95.0);
    // The bloc's row comes last and has party code -1, which keeps it apart from the parties.
    EXPECT_EQ(table.rows[11].party, -1);
    EXPECT_EQ(table.rows[11].p5, 200.0);
}

INSTANTIATE_TEST_SUITE_P(Encodings, ScenarioTables, testing::Values(false, true));

TEST(ScenarioTablesRefused, OtherTablesAndBrokenRows)
{
    // This is the header of the sweep table, which is not one of the scenario tables.
    EXPECT_EQ(scenario_table_kind("param,value,type,slot,slot_name,party_code,party,seats\n"),
              ScenarioTable::None);
    SeatVoteCurves curves;
    SimulationTable table;
    std::string error;
    // The header is right, but a table with no rows counts as a failure rather than an empty
    // curve.
    EXPECT_FALSE(read_seat_vote_table("swing,vote_share,slot,slot_name,bloc_seats,seats,seat_share\n", curves,
                                      error)); // no rows
    EXPECT_FALSE(read_seat_vote_table(
        "swing,vote_share,slot,slot_name,bloc_seats,seats,seat_share\n0,x,0,a,1,2,50\n", curves, error));
    EXPECT_NE(error.find("line 2"), std::string::npos);
    // The row has seven cells for nine columns.
    EXPECT_FALSE(read_simulation_table(
        "slot,slot_name,party_code,party,mean,median,p5,p95,majority_probability\n0,a,0,b,1,1,1\n", table,
        error));
}

} // namespace
} // namespace quorix
