// Parameter sweeps: the range syntax, and sweeps on the shipped tables,
// checked against the allocation rules and against separate runs through the
// main dialog's own commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/sweep.h"
#include "drivers/dialog_script.h"
#include "support/test_support.h"

namespace quorix {
namespace {

struct RangeCase
{
    const char* text;
    SweepParam param;
    std::vector<std::string> values;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.text;
}

class SweepRange : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(SweepRange, GivesTheValuesAsTyped)
{
    const RangeCase& c = GetParam();
    std::string error;
    const std::optional<SweepValues> sweep_range = parse_sweep(c.text, error);
    ASSERT_TRUE(sweep_range) << error;
    EXPECT_EQ(sweep_range->param, c.param);
    EXPECT_EQ(sweep_range->values, c.values);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, SweepRange,
    ::testing::Values(
        RangeCase{"fdn=0:100:25", SweepParam::Fdn, {"0", "25", "50", "75", "100"}},
        RangeCase{"FDN=0:7:5", SweepParam::Fdn, {"0", "5"}}, // TO not on a step: stops before it
        RangeCase{"fdn=40:40:5", SweepParam::Fdn, {"40"}},
        RangeCase{"cv=3:-1:-2", SweepParam::Cv, {"3", "1", "-1"}}, // downwards
        RangeCase{"yr=0:1:0.25", SweepParam::Yr, {"0", "0.25", "0.5", "0.75", "1"}},
        // Binary fractions: 0.1 steps end at 1 and print as typed (0.3, not 0.30000000000000004).
        RangeCase{"yr=0:1:0.1",
                  SweepParam::Yr,
                  {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}},
        RangeCase{"Yr=4:2:-1", SweepParam::Yr, {"4", "3", "2"}}));

class BadSweepRange : public ::testing::TestWithParam<const char*>
{
};

TEST_P(BadSweepRange, IsRefusedWithAReason)
{
    std::string error;
    EXPECT_FALSE(parse_sweep(GetParam(), error));
    EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(Ranges, BadSweepRange,
                         ::testing::Values("fdn", "fdn=0:100", "fdn=0:100:5:1", "seats=0:10:1", "fdn=0:100:0",
                                           "fdn=0:100:-5", "fdn=100:0:5", "fdn=0:101:5", "fdn=-5:100:5",
                                           "fdn=a:100:5", "fdn= 0:100:5", "fdn=0:100:2.5", "cv=-2:3:1",
                                           "yr=0:4.5:0.5", "yr=-1:2:1", "yr=0:4:0.001", "yr=0:nan:1",
                                           // The strict reader: no plus sign, no exponent, no hex.
                                           "cv=+1:3:1", "yr=+1:2:1", "yr=1e0:2:1", "yr=0x1:2:1",
                                           "fdn=0:100:5 "));

const ElectionData& shipped()
{
    static const std::shared_ptr<const ElectionData> loaded = test::load_shipped_tables();
    return *loaded;
}

// A sweep on the shipped tables; the runs' messages go to `log`.
SweepTable sweep(const std::string& range, const RunSettings& settings, LogSink& log)
{
    std::string error;
    const std::optional<SweepValues> sweep_range = parse_sweep(range, error);
    EXPECT_TRUE(sweep_range) << error;
    SweepTable table;
    if (sweep_range) {
        EXPECT_TRUE(run_sweep(shipped(), *sweep_range, settings, log, table, error)) << error;
    }
    return table;
}

RunSettings settings_of(int type, int slot)
{
    return default_run_settings(shipped(), type, slot);
}

std::vector<int> seats_of(const SeatSummary& seats, int slot)
{
    return std::vector<int>(seats.seats[slot], seats.seats[slot] + kParties);
}

class SweepOnShippedTables : public ::testing::Test
{
protected:
    CollectingLog log_;
};

TEST_F(SweepOnShippedTables, FdnOver1993FillsEverySeatAndMixedMethodsMeetTheirEnds)
{
    const SweepTable table = sweep("fdn=0:100:5", settings_of(2, 5), log_);
    ASSERT_EQ(table.points.size(), 21u);
    EXPECT_EQ(table.param, "Fdn");
    for (const SweepPoint& point : table.points) {
        SCOPED_TRACE("Fdn " + point.value_text);
        EXPECT_EQ(point.seats.type, 2);
        EXPECT_EQ(point.seats.party_names, party_short_names(profile_1993()));
        EXPECT_EQ(point.seats.fdn, static_cast<int>(point.value));
        ASSERT_EQ(point.seats.slot_count, 6);
        EXPECT_EQ(point.seats.total_seats, 511);
        for (int m = 0; m < 6; ++m)
            EXPECT_EQ(point.seats.slot_total(m), 511) << "method " << m;
        // Methods 0..3 do not read the share.
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(seats_of(point.seats, m), seats_of(table.points.front().seats, m)) << "method " << m;
    }

    // Fdn 0: the first step fills nothing, so method 4 is party priority over
    // every seat and method 5 district priority; Fdn 100: the first step fills
    // every seat, the reverse.
    const SeatSummary& none = table.points.front().seats;
    const SeatSummary& all = table.points.back().seats;
    EXPECT_EQ(seats_of(none, 4), seats_of(none, 2));
    EXPECT_EQ(seats_of(none, 5), seats_of(none, 1));
    EXPECT_EQ(seats_of(all, 4), seats_of(all, 1));
    EXPECT_EQ(seats_of(all, 5), seats_of(all, 2));
    // The two engines disagree on these tables, so the checks above can fail.
    EXPECT_NE(seats_of(none, 1), seats_of(none, 2));

    // Every run told its end as the method's own command does.
    EXPECT_EQ(std::count(log_.messages.begin(), log_.messages.end(), "全て完了しました"), 21);
}

TEST_F(SweepOnShippedTables, EachValueGivesWhatASeparateRunGives)
{
    // Later values reuse the work record of the earlier ones; their results
    // must not depend on what ran before, and each equals the window's own
    // commands run on a fresh start.
    const SweepTable table = sweep("cv=-1:3:2", settings_of(1, 5), log_);
    ASSERT_EQ(table.points.size(), 3u);
    for (const SweepPoint& point : table.points) {
        SCOPED_TRACE("Cv " + point.value_text);
        DialogScript fresh;
        std::string error;
        ASSERT_EQ(fresh.open(test::shipped_tables_dir()), 0);
        ASSERT_TRUE(fresh.choose_election_type(1, std::string("2.5"), point.value_text, error)) << error;
        ASSERT_TRUE(fresh.run_tally(5, std::nullopt, error)) << error;
        const SeatSummary alone = collect_seats(fresh.data(), 5);
        EXPECT_EQ(point.seats.cv, static_cast<int>(point.value));
        for (int m = 0; m < 6; ++m) {
            EXPECT_EQ(seats_of(point.seats, m), seats_of(alone, m)) << "method " << m;
            EXPECT_EQ(point.seats.slot_total(m), 295) << "method " << m;
        }
    }
}

TEST_F(SweepOnShippedTables, YrOverTheSingleMemberTallies)
{
    const SweepTable table = sweep("yr=0:4:0.5", settings_of(0, 4), log_);
    ASSERT_EQ(table.points.size(), 9u);
    for (const SweepPoint& point : table.points) {
        SCOPED_TRACE("Yr " + point.value_text);
        EXPECT_DOUBLE_EQ(point.seats.yr, point.value);
        ASSERT_EQ(point.seats.slot_count, 5);
        for (int t = 0; t < 5; ++t)
            EXPECT_EQ(point.seats.slot_total(t), 295) << "tally type " << t;
        // The plain tally takes the actual winners, whatever the rate.
        EXPECT_EQ(seats_of(point.seats, 0), seats_of(table.points.front().seats, 0));
    }
    // Yr 0 switches the Borda transform off: the Borda tallies equal the
    // tallies they transform.
    const SeatSummary& off = table.points.front().seats;
    EXPECT_EQ(seats_of(off, 2), seats_of(off, 0));
    EXPECT_EQ(seats_of(off, 3), seats_of(off, 1));
    EXPECT_EQ(seats_of(off, 4), seats_of(off, 1));
}

TEST(SweepSettingsCheck, SingleMemberElectionHasNoShareToSweep)
{
    std::string error;
    const std::optional<SweepValues> sweep_range = parse_sweep("fdn=0:100:50", error);
    ASSERT_TRUE(sweep_range);
    SweepTable table;
    CollectingLog log;
    EXPECT_FALSE(run_sweep(shipped(), *sweep_range, settings_of(0, 4), log, table, error));
    EXPECT_NE(error.find("Fdn"), std::string::npos) << error;
    EXPECT_TRUE(table.points.empty());
}

// Values made by hand, not by parse_sweep, are read by the strict reader and
// held to their parameter's range: the first one outside it stops the sweep
// before it runs, naming it.
TEST(SweepSettingsCheck, ValuesOutsideTheirRangeStopTheSweep)
{
    struct Case
    {
        SweepParam param;
        std::vector<std::string> values;
        const char* error;
    };
    const Case cases[] = {
        {SweepParam::Cv, {"1", "100"}, "Cv 100: no value of Cv -1..99"},
        {SweepParam::Cv, {"+1"}, "Cv +1: no value of Cv -1..99"},
        {SweepParam::Fdn, {"50", "101"}, "Fdn 101: no value of Fdn 0..100"},
        {SweepParam::Fdn, {"5.5"}, "Fdn 5.5: no value of Fdn 0..100"},
        {SweepParam::Yr, {"abc"}, "Yr abc: no value of Yr 0..4"},
        {SweepParam::Yr, {"4.5"}, "Yr 4.5: no value of Yr 0..4"},
    };
    for (const Case& c : cases) {
        SweepTable table;
        CollectingLog log;
        std::string error;
        EXPECT_FALSE(
            run_sweep(shipped(), SweepValues{c.param, c.values}, settings_of(1, 5), log, table, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(table.points.size(), c.values.size() - 1) << c.error;
    }
}

} // namespace
} // namespace quorix
