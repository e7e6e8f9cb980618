// The time series of seat-vote curves: the span of years and the elections
// it holds, and the series tables of two shipped elections.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/election_series.h"
#include "data/log_sink.h"
#include "support/batch_support.h"
#include "support/test_support.h"

namespace quorix {
namespace {

// In a refused case from is empty and to is only a filler, because the test returns before it
// compares the years.
struct RangeCase
{
    const char* text;
    std::optional<int32_t> from; // nullopt: refused
    int32_t to;
};

class YearRangeText : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(YearRangeText, IsReadOrRefusedNamingIt)
{
    const RangeCase& c = GetParam();
    std::string error;
    const std::optional<YearRange> range = parse_year_range(c.text, error);
    // A refusal must quote the whole text it was given, so "21:24" has to appear as '21:24' in the
    // error and not just the part that failed to read.
    if (!c.from) {
        EXPECT_FALSE(range);
        EXPECT_NE(error.find(std::string("'") + c.text + "'"), std::string::npos) << error;
        return;
    }
    // The check stops the test here because the lines below dereference the range, which is
    // undefined for an empty optional.
    ASSERT_TRUE(range) << error;
    EXPECT_EQ(range->from, *c.from);
    EXPECT_EQ(range->to, c.to);
}

// A span of one year is accepted. The refusals cover an end before its start, a missing colon,
// two-digit years, a third part, an empty end and a leading sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, YearRangeText,
    ::testing::Values(RangeCase{"1996:2026", 1996, 2026}, RangeCase{"2014:2014", 2014, 2014},
                      RangeCase{"2024:2021", std::nullopt, 0}, RangeCase{"2021", std::nullopt, 0},
                      RangeCase{"21:24", std::nullopt, 0}, RangeCase{"2021:2024:1", std::nullopt, 0},
                      RangeCase{"2021:", std::nullopt, 0}, RangeCase{"+2021:2024", std::nullopt, 0}));

TEST(SingleMemberYears, AreTheShippedElectionsOfTheSpanWithTheBuiltInOne)
{
    // Both ends of the span count, and years without an election are skipped: 2021 to 2024 gives
    // just those two, while 1997 to 1999 gives an empty list and not an error.
    EXPECT_EQ(single_member_years({2021, 2024}), (std::vector<int32_t>{2021, 2024}));
    EXPECT_EQ(single_member_years({2014, 2014}), (std::vector<int32_t>{2014}));
    EXPECT_EQ(single_member_years({1997, 1999}), std::vector<int32_t>{});
    // The multi-member elections (1993 and before) are not in it.
    EXPECT_EQ(single_member_years({1980, 1996}), (std::vector<int32_t>{1996}));
    // The years must come in ascending order, with 2014 in its place between 2012 and 2017.
    EXPECT_EQ(single_member_years({1996, 2026}),
              (std::vector<int32_t>{1996, 2000, 2003, 2005, 2009, 2012, 2014, 2017, 2021, 2024, 2026}));
}

TEST(ElectionSeries, TwoElectionsGiveBothYearsInTheTables)
{
    ASSERT_TRUE(test::require_shipped_tables());
    SeriesRequest request;
    request.range = {2021, 2024};
    request.type = 0;
    // Slots run from 0 up to this one, so 1 asks for two slots; the row counts below depend on it.
    request.slot = 1;
    // Swings are in hundredths of a point: one point either way and the unchanged vote.
    request.swings = {-100, 0, 100};
    ParallelOptions options;
    options.threads = 2;
    CollectingLog log;
    SeriesResult result;
    std::string error;
    ASSERT_TRUE(
        run_election_series(std::string(QUORIX_SOURCE_DIR) + "/data/", request, options, log, result, error))
        << error;
    // A shorter result would make the indexing below read past the end, so the test stops here.
    ASSERT_EQ(result.elections.size(), 2u);
    EXPECT_EQ(result.elections[0].year, 2021);
    EXPECT_EQ(result.elections[1].year, 2024);

    const auto rows = test::csv_rows(seat_vote_series_csv_text(result));
    // That makes 13 rows, and the row lookup below relies on this size.
    ASSERT_EQ(rows.size(), 1u + 2u * 3u * 2u); // header, 2 elections x 3 swings x 2 slots
    EXPECT_EQ(rows[0], (std::vector<std::string>{"year", "swing", "vote_share", "slot", "slot_name",
                                                 "bloc_seats", "seats", "seat_share", "house_system",
                                                 "house_ruling_seats", "house_seats", "house_seat_share"}));
    // 2024 at swing 0 under plain plurality: the official House, 215 of 465.
    const std::vector<std::string>& official = rows[1 + 6 + 2];
    // Rows are ordered by year, then swing, then slot. Index 9 passes the header, the six rows of
    // 2021 and the two slots of 2024 at swing -100, which lands on 2024, swing 0, slot 0.
    EXPECT_EQ(official[0], "2024");
    EXPECT_EQ(official[1], "0");
    EXPECT_EQ(official[3], "0");
    EXPECT_EQ(official[8], "並立制");
    EXPECT_EQ(official[9], "215");
    EXPECT_EQ(official[10], "465");
    EXPECT_EQ(rows[1][0], "2021");

    const auto summary = test::csv_rows(seat_vote_series_summary_csv_text(result, 0));
    // The summary folds the swings together and keeps one row for each year and slot, five rows
    // with the header.
    ASSERT_EQ(summary.size(), 1u + 2u * 2u);
    EXPECT_EQ(summary[0], (std::vector<std::string>{"year", "type", "slot", "slot_name", "bias",
                                                    "responsiveness", "house_bias", "house_responsiveness"}));
    const std::vector<std::string> years = {summary[1][0], summary[2][0], summary[3][0], summary[4][0]};
    EXPECT_EQ(years, (std::vector<std::string>{"2021", "2021", "2024", "2024"}));
    // Row 0 is the header. Columns 5 and 7 hold the responsiveness of the districts and of the
    // House, and an empty cell there would mean that no value was worked out.
    for (size_t r = 1; r < summary.size(); ++r) {
        EXPECT_EQ(summary[r][1], "0");
        EXPECT_FALSE(summary[r][5].empty()) << "responsiveness of row " << r;
        EXPECT_FALSE(summary[r][7].empty()) << "House responsiveness of row " << r;
    }

    const std::string header = series_record_header(request, result);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(header.rfind("# election: 2021-2024年", 0), 0u) << header;
    EXPECT_NE(header.find("# house_system: 並立制\n"), std::string::npos) << header;
}

} // namespace
} // namespace quorix
