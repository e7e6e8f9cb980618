// The pieces the two report families share: which unit holds an extreme, how
// a tie and the starting values decide, the weighted deviation, the cells of
// a party-extremes row, the parties' totals, counts and shares.
#include <gtest/gtest.h>

#include <vector>

#include "data/text_file.h"
#include "reports/report_parts.h"

namespace quorix {
namespace {

using report::DistrictPlace;
using report::Extremes;
using report::SeatRatios;

struct ExtremesCase
{
    const char* name;
    double max_start;
    double min_start;
    std::vector<double> values;
    double max;
    int max_at; // index into values, -1 for none
    double min;
    int min_at;
};

TEST(Extremes, KeepTheFirstUnitThatPassesTheValueKept)
{
    const ExtremesCase cases[] = {
        {"largest and smallest", 0.0, 10.0, {1.0, 3.0, 0.5, 2.0}, 3.0, 1, 0.5, 2},
        {"a tie keeps the first", 0.0, 10.0, {2.0, 2.0, 1.0, 1.0}, 2.0, 0, 1.0, 2},
        // A value equal to a start does not pass it.
        {"a value at the starts", 5.0, 5.0, {5.0}, 5.0, -1, 5.0, -1},
        {"only one side passed", 0.0, 10.0, {0.0, 0.0}, 0.0, -1, 0.0, 0},
        {"negative values pass a low start", -1000000.0, 1000000.0, {-2.0, -5.0}, -2.0, 0, -5.0, 1},
        {"no units", 0.0, 100.0, {}, 0.0, -1, 100.0, -1},
    };
    for (const ExtremesCase& c : cases) {
        Extremes<int> e(c.max_start, c.min_start, -1);
        for (size_t i = 0; i < c.values.size(); ++i)
            e.add(c.values[i], static_cast<int>(i));
        EXPECT_EQ(e.max, c.max) << c.name;
        EXPECT_EQ(e.max_at, c.max_at) << c.name;
        EXPECT_EQ(e.min, c.min) << c.name;
        EXPECT_EQ(e.min_at, c.min_at) << c.name;
    }
}

TEST(Extremes, NameTheDistrictOfEachExtreme)
{
    Extremes<DistrictPlace> e(0.0, 100.0, {});
    EXPECT_EQ(e.max_at.k, -1); // no district yet
    EXPECT_EQ(e.max_at.d, -1);
    e.add(2.5, {3, 1});
    e.add(0.5, {7, 0});
    e.add(4.0, {12, 2});
    EXPECT_EQ(e.max_at.k, 12);
    EXPECT_EQ(e.max_at.d, 2);
    EXPECT_EQ(e.min_at.k, 7);
    EXPECT_EQ(e.min_at.d, 0);
}

TEST(SeatRatios, RatioOfWonOverExpectedAndTheWeightedDeviation)
{
    SeatRatios<int> r(0.0, 10.0, -1);
    r.add(3, 2.0, 0); // q = 1.5: (0.5)^2 x 2 = 0.5
    r.add(1, 4.0, 1); // q = 0.25: (0.75)^2 x 4 = 2.25
    r.add(2, 2.0, 2); // q = 1: adds nothing
    EXPECT_DOUBLE_EQ(r.ratio.max, 1.5);
    EXPECT_EQ(r.ratio.max_at, 0);
    EXPECT_DOUBLE_EQ(r.ratio.min, 0.25);
    EXPECT_EQ(r.ratio.min_at, 1);
    EXPECT_DOUBLE_EQ(r.deviation, 2.75);
}

TEST(PartyExtremes, RowOfRatiosWithTheirPartiesBetweenLabelAndRemark)
{
    std::vector<SeatRatios<int>> ratios(3, SeatRatios<int>(0.0, 10.0, -1));
    ratios[0].add(5, 3.0, 4);
    ratios[0].add(1, 3.0, 6);
    ratios[1].add(2, 2.0, 0);
    // ratios[2] has no party with seats expected.
    TextFileWriter largest;
    report::put_party_extremes(largest, "\n,Max(p),", ratios, true, " //max,");
    EXPECT_EQ(largest.text(), "\n,Max(p),1.667(4),1(0),0(-1), //max,");
    TextFileWriter smallest;
    report::put_party_extremes(smallest, "\n,Min(p),", ratios, false, " //min,");
    EXPECT_EQ(smallest.text(), "\n,Min(p),0.3333(6),1(0),10(-1), //min,");
}

TEST(BlocTotals, APartyAddsToAllPartiesAndToItsBlocOnly)
{
    const int blocs[] = {0, 1, 2, -1, 0};
    int totals[4] = {};
    for (int bloc : blocs)
        report::add_to_totals(totals, bloc, [](int& sum) { ++sum; });
    EXPECT_EQ(totals[3], 5);
    EXPECT_EQ(totals[0], 2);
    EXPECT_EQ(totals[1], 1);
    EXPECT_EQ(totals[2], 1);
}

TEST(PutCounts, OneCellPerCountAsThe32BitNumberItIs)
{
    const report::Sum counts[] = {0, -3, 2147483647, int64_t{1} << 32 | 5};
    TextFileWriter out;
    report::put_counts(out, counts);
    EXPECT_EQ(out.text(), "0,-3,2147483647,5,");
}

TEST(ShareOf, ZeroForAUnitWithoutVotes)
{
    EXPECT_DOUBLE_EQ(report::share_of(1.0, 4.0), 0.25);
    EXPECT_EQ(report::share_of(3.0, 0.0), 0.0);
    EXPECT_EQ(report::share_of(3.0, -1.0), 0.0);
}

} // namespace
} // namespace quorix
