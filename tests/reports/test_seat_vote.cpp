// Seat–vote curves: the national vote share, the partisan bias at half the
// vote (interpolated between sweep values), the responsiveness from the runs
// at -1 and +1, and the two tidy tables in both encodings.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/election_profile.h"
#include "data/text_codec.h"
#include "reports/seat_vote.h"
#include "reports/tidy_csv.h"
#include "support/test_support.h"
#include "tally/source_swing.h"

namespace quorix {
namespace {

// Builds one run of the sweep. The swing is in hundredths of the unit the tables print, so -200
// comes out as -2. Each slot gets 100 seats, which makes the bloc's seat count equal to its seat
// share in percent: 56 seats are 56 %.
SeatVoteRun run_at(int32_t swing, double vote_share, std::vector<int32_t> bloc_seats)
{
    SeatVoteRun run;
    run.swing = swing;
    run.vote_share = vote_share;
    // Sized from bloc_seats before the next line moves it away; after the move its size could no
    // longer be relied on.
    run.seats.assign(bloc_seats.size(), 100);
    run.bloc_seats = std::move(bloc_seats);
    return run;
}

// Two slots of 100 seats over a sweep -2..2. The vote share crosses 50
// between s = 0 (50.5) and s = 1 (49), a third of the way: slot 0's seat
// share there is 52 + (47 - 52) / 3 = 50.333..., slot 1's 50 + (48 - 50) / 3
// = 49.333... The runs at -1 and +1 give the responsiveness
// (47 - 56) / (49 - 52) = 3 and (48 - 53) / (49 - 52) = 5/3.
SeatVoteTable hand_table()
{
    SeatVoteTable table;
    table.slot_names = {"当選順位", "政党優先,比例"};
    table.sweep = {
        run_at(-200, 54.0, {60, 55}), run_at(-100, 52.0, {56, 53}), run_at(0, 50.5, {52, 50}),
        run_at(100, 49.0, {47, 48}),  run_at(200, 47.0, {42, 47}),
    };
    table.minus_one = table.sweep[1];
    table.plus_one = table.sweep[3];
    return table;
}

// The bias is the bloc's seat share at the crossing less 50, so the shares worked out for
// hand_table give 50.333 - 50 = 1/3 and 49.333 - 50 = -2/3.
TEST(SeatVoteSummary, BiasAndResponsivenessOfAHandComputedTable)
{
    const std::vector<SeatVoteSummary> summary = summarise_seat_vote(hand_table());
    ASSERT_EQ(summary.size(), 2u);
    ASSERT_TRUE(summary[0].bias && summary[1].bias);
    EXPECT_NEAR(*summary[0].bias, 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(*summary[1].bias, -2.0 / 3.0, 1e-12);
    ASSERT_TRUE(summary[0].responsiveness && summary[1].responsiveness);
    EXPECT_NEAR(*summary[0].responsiveness, 3.0, 1e-12);
    EXPECT_NEAR(*summary[1].responsiveness, 5.0 / 3.0, 1e-12);
}

// The sweep still holds a run at +100, yet the responsiveness must be empty once plus_one is gone:
// it is not looked up in the sweep. The bias needs only the sweep and stays.
TEST(SeatVoteSummary, NoResponsivenessWithoutTheRunsAtPlusAndMinusOne)
{
    SeatVoteTable table = hand_table();
    table.plus_one.reset();
    const std::vector<SeatVoteSummary> summary = summarise_seat_vote(table);
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_FALSE(summary[0].responsiveness);
    EXPECT_TRUE(summary[0].bias);
}

struct BiasCase
{
    const char* name;
    std::vector<SeatVotePoint> points;
    std::optional<double> bias;
};

TEST(SeatVoteBias, InterpolatesWhereTheVoteShareCrossesHalf)
{
    // Each point is swing in hundredths, vote share, seat share. In crossing_inside the vote falls
    // from 50.2 to 49.8, so half lies midway and the seat share is (60 + 40) / 2 = 50, bias 0; a
    // line through the two end points would give about 48.2 instead. A sweep that stays on one
    // side of 50 is not extrapolated and has no bias.
    const BiasCase cases[] = {
        {"crossing", {{0, 50.5, 52.0}, {100, 49.0, 47.0}}, 1.0 / 3.0},
        // A sweep typed from high to low: the points are taken in order of swing.
        {"descending_sweep",
         {{200, 47.0, 42.0}, {100, 49.0, 47.0}, {0, 50.5, 52.0}, {-100, 52.0, 56.0}},
         1.0 / 3.0},
        {"exactly_half", {{-100, 51.0, 55.0}, {0, 50.0, 53.0}, {100, 49.0, 40.0}}, 3.0},
        {"single_point_at_half", {{0, 50.0, 48.0}}, -2.0},
        {"halfway", {{-100, 49.0, 45.0}, {100, 51.0, 55.0}}, 0.0},
        // The crossing lies between the second and third points, not at the ends.
        {"crossing_inside",
         {{-300, 56.0, 70.0}, {-200, 50.2, 60.0}, {-100, 49.8, 40.0}, {0, 45.0, 30.0}},
         0.0},
        {"never_below_half", {{-100, 54.0, 60.0}, {0, 52.0, 56.0}, {100, 50.5, 52.0}}, std::nullopt},
        {"never_above_half", {{0, 40.0, 30.0}, {100, 38.0, 28.0}}, std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const BiasCase& c : cases) {
        const std::optional<double> bias = seat_vote_bias(c.points);
        // Stops the test on a mismatch, so both optionals hold a value when they are dereferenced
        // below.
        ASSERT_EQ(bias.has_value(), c.bias.has_value()) << c.name;
        if (bias) {
            EXPECT_NEAR(*bias, *c.bias, 1e-12) << c.name;
        }
    }
}

TEST(SeatVoteResponsiveness, NoneWhenTheVoteShareDoesNotMove)
{
    // Equal vote shares would make the divisor zero, so there is no value; the second pair gives
    // (60 - 40) / (52 - 48) = 5.
    EXPECT_FALSE(seat_vote_responsiveness({-100, 40.0, 30.0}, {100, 40.0, 30.0}));
    const auto r = seat_vote_responsiveness({-100, 52.0, 60.0}, {100, 48.0, 40.0});
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(*r, 5.0);
}

TEST(BlocVoteCount, RulingVotesAgainstAllCandidatesOverDistricts)
{
    const PartySet ruling = ruling_bloc_of(profile_2014()); // codes 0 and 1
    BlocVoteCount count;
    EXPECT_EQ(count.share(), 0.0);
    // Independents and stray codes count among all votes, not the bloc's.
    count.add(std::vector<int32_t>{600, 300, 100}, std::vector<int32_t>{0, 2, 10}, ruling);
    count.add(std::vector<int32_t>{500, 400, 100}, std::vector<int32_t>{1, 3, 42}, ruling);
    // The 600 votes of code 0 and the 500 of code 1 make up the bloc; all 2000 votes form the
    // divisor, those of code 42 included, so the share is 55 %.
    EXPECT_EQ(count.bloc, 1100);
    EXPECT_EQ(count.all, 2000);
    EXPECT_DOUBLE_EQ(count.share(), 55.0);

    const std::vector<int32_t> codes = {3, 10, 11, -1};
    const PartySet set = party_set_of(codes);
    // Runs one past each end of the codes 0 to 10: -1 and 11 were in the list but are not kept,
    // and asking for them gives false.
    for (int32_t code = -1; code <= 11; ++code)
        EXPECT_EQ(set.contains(code), code == 3 || code == 10) << code;
}

TEST(SeatVoteTables, TidyTextOfTheCurvesAndTheSummary)
{
    SeatVoteTable table = hand_table();
    // minus_one and plus_one are held apart from the sweep, so cutting it still leaves a
    // responsiveness of 3.0000 and 1.6667 beside the empty bias cells.
    table.sweep.resize(2);
    table.plus_one = run_at(100, 49.0, {47, 48});
    EXPECT_EQ(seat_vote_csv_text(table), "swing,vote_share,slot,slot_name,bloc_seats,seats,seat_share\n"
                                         "-2,54.0000,0,当選順位,60,100,60.0000\n"
                                         "-2,54.0000,1,\"政党優先,比例\",55,100,55.0000\n"
                                         "-1,52.0000,0,当選順位,56,100,56.0000\n"
                                         "-1,52.0000,1,\"政党優先,比例\",53,100,53.0000\n");
    // The two sweep values do not reach 50 %: no bias, empty cells.
    EXPECT_EQ(seat_vote_summary_csv_text(table), "slot,slot_name,bias,responsiveness\n"
                                                 "0,当選順位,,3.0000\n"
                                                 "1,\"政党優先,比例\",,1.6667\n");
}

TEST(SeatVoteTables, WrittenAsUtf8WithLfOrCp932WithCrLf)
{
    const SeatVoteTable table = hand_table();
    test::TempDir dir;
    std::string error;
    const std::string text = seat_vote_summary_csv_text(table);
    ASSERT_TRUE(write_tidy_csv(text, dir.file("utf8.csv"), false, error)) << error;
    ASSERT_TRUE(write_tidy_csv(text, dir.file("cp932.csv"), true, error)) << error;
    EXPECT_EQ(test::read_bytes(dir.file("utf8.csv")), text);
    std::string crlf;
    // Line ends are widened before encoding, so the expected bytes are the CP932 form of a CR LF
    // text.
    for (const char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string expected;
    ASSERT_TRUE(utf8_to_cp932(crlf, expected));
    EXPECT_EQ(test::read_bytes(dir.file("cp932.csv")), expected);

    ASSERT_TRUE(write_tidy_csv(seat_vote_csv_text(table), dir.file("curve.csv"), false, error)) << error;
    EXPECT_EQ(test::read_bytes(dir.file("curve.csv")), seat_vote_csv_text(table));
    EXPECT_FALSE(
        write_tidy_csv(seat_vote_csv_text(table), dir.file("no/such/folder/curve.csv"), false, error));
    EXPECT_FALSE(error.empty());
}

TEST(TidyCsv, CellsAndNumbersAsEverySpreadsheetReadsThem)
{
    EXPECT_EQ(tidy_csv_cell("自民"), "自民");
    // A comma, a quote or a line break puts the whole cell in quotes, and a quote inside it is
    // doubled.
    EXPECT_EQ(tidy_csv_cell("a,b"), "\"a,b\"");
    EXPECT_EQ(tidy_csv_cell("say \"x\""), "\"say \"\"x\"\"\"");
    EXPECT_EQ(tidy_csv_cell("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(format_fixed(1.0 / 3.0, 4), "0.3333");
    EXPECT_EQ(format_fixed(-1.5, 2), "-1.50");
    // A negative value that rounds to zero loses its sign, as does negative zero itself, so no
    // cell reads -0.0000.
    EXPECT_EQ(format_fixed(-0.00001, 4), "0.0000");
    EXPECT_EQ(format_fixed(-0.0, 2), "0.00");
    EXPECT_EQ(format_fixed(147.0, 0), "147");
}

} // namespace
} // namespace quorix
