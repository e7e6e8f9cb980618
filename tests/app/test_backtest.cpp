// The back-test on the shipped elections: an election tested against itself
// (every code continuing itself) is called right everywhere by every model;
// the five pairs of the lineage table compare every district, count the
// later election's seats exactly, and set the new parties apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/loaded_election.h"
#include "data/log_sink.h"
#include "reports/backtest.h"
#include "support/test_support.h"

namespace quorix {
namespace {

// A failed load is only recorded as a test failure, because EXPECT_EQ does not leave the function;
// the result is returned either way, with the loader's error text in the message. The calling
// tests go on to use the election.
ElectionLoad load_shipped(int32_t year)
{
    CollectingLog log;
    ElectionLoad load = load_election_for_runs(std::string(QUORIX_SOURCE_DIR) + "/data/", "", year, 0, log);
    EXPECT_EQ(load.outcome, ElectionLoad::Outcome::Loaded) << load.error;
    return load;
}

// Lends the election to the back-test as raw pointers. Ownership stays with the load, so the load
// must outlive the returned value; the tests keep theirs in named locals for that reason.
BacktestElection of(const ElectionLoad& load)
{
    return {load.election.data.get(), load.election.tier.get()};
}

// On a parse error the failure is recorded and an empty list comes back, so a caller fails on its
// own count of pairs instead of reading an empty optional.
std::vector<LineageRow> shipped_rows()
{
    const LineageParse parse =
        parse_lineage(test::read_bytes(std::string(QUORIX_SOURCE_DIR) + "/data/lineage.csv"), true);
    EXPECT_TRUE(parse.rows) << parse.error;
    return parse.rows.value_or(std::vector<LineageRow>{});
}

// The member pointer picks the column to add up, so one loop serves projected and actual seats,
// for districts and for the House.
int32_t total(const std::vector<BacktestParty>& parties, int32_t BacktestParty::*seats)
{
    int32_t sum = 0;
    for (const BacktestParty& p : parties)
        sum += p.*seats;
    return sum;
}

TEST(Backtest, AnElectionAgainstItselfIsCalledRightEverywhere)
{
    const ElectionLoad load = load_shipped(2024);
    std::vector<LineageRow> rows;
    // Builds the identity lineage: code 2, for example, gets a row whose only predecessor is 2.
    // Codes without a name are skipped and get no row.
    for (int32_t code = 0; code < kPollParties; ++code) {
        const PartyProfile& party = load.election.data->sd_profile.parties[static_cast<size_t>(code)];
        if (!party.name.empty())
            rows.push_back(LineageRow{2024, 2024, code, party.short_name, {code}, {}, ""});
    }
    BacktestPair pair;
    std::string error;
    ASSERT_TRUE(run_backtest_pair(of(load), of(load), rows, pair, error)) << error;
    // Guards the loop below, which would pass without checking anything if no model had run.
    ASSERT_EQ(pair.models.size(), 4u);
    EXPECT_TRUE(pair.house);
    // An exact comparison is meant here: with each named party continuing itself, no votes may be
    // counted for new parties.
    EXPECT_EQ(pair.new_district_share, 0.0);
    for (const BacktestModel& model : pair.models) {
        EXPECT_EQ(model.districts, 289) << model.name;
        EXPECT_EQ(model.called, 289) << model.name;
        for (const BacktestParty& p : model.parties) {
            EXPECT_EQ(p.district_projected, p.district_actual) << model.name << " " << p.party;
            EXPECT_EQ(p.house_projected, p.house_actual) << model.name << " " << p.party;
        }
    }
}

TEST(Backtest, TheFivePairsCompareEveryDistrictAndSetTheNewPartiesApart)
{
    const std::vector<LineageRow> rows = shipped_rows();
    const auto pairs = backtest_pairs(rows);
    ASSERT_EQ(pairs.size(), 5u);
    for (const auto& [from, to] : pairs) {
        const ElectionLoad earlier = load_shipped(from), later = load_shipped(to);
        BacktestPair pair;
        std::string error;
        ASSERT_TRUE(run_backtest_pair(of(earlier), of(later), lineage_of_pair(rows, from, to), pair, error))
            << error;
        // The district count follows the later election of the pair: 289 from 2017 on, 300 before.
        const int32_t districts = to >= 2017 ? 289 : 300;
        // Only the pair that starts in 2003 has no House comparison, which is why the House totals
        // are skipped for it further down.
        EXPECT_EQ(pair.house, from != 2003) << from;
        for (const BacktestModel& model : pair.models) {
            EXPECT_EQ(model.districts, districts);
            EXPECT_GT(model.called, 0);
            EXPECT_EQ(total(model.parties, &BacktestParty::district_actual), districts) << from;
            EXPECT_EQ(total(model.parties, &BacktestParty::district_projected), districts) << from;
            // The last row, code -1, gathers the later election's parties that continue nobody.
            // The earlier election cannot project seats for them, so its projection stays 0, while
            // its actual seats are needed to reach the full district total above.
            EXPECT_EQ(model.parties.back().code, -1);
            EXPECT_EQ(model.parties.back().district_projected, 0);
            if (!pair.house)
                continue;
            // District and list seats together: 289 + 176 = 465 from 2017 on, 300 + 180 = 480
            // before.
            EXPECT_EQ(total(model.parties, &BacktestParty::house_actual),
                      districts + (to >= 2017 ? 176 : 180));
        }
    }
}

TEST(Backtest, 2026ContinuesTheMergerAndSaysWhatIsNew)
{
    const std::vector<LineageRow> rows = shipped_rows();
    const ElectionLoad earlier = load_shipped(2024), later = load_shipped(2026);
    BacktestPair pair;
    std::string error;
    ASSERT_TRUE(run_backtest_pair(of(earlier), of(later), lineage_of_pair(rows, 2024, 2026), pair, error))
        << error;
    EXPECT_EQ(pair.new_parties, "減ゆ、みらい");
    const BacktestModel& uniform = pair.models.front();
    EXPECT_EQ(uniform.name, "uniform");
    // 中道 stands in 2024's 立憲 (code 2) with 公明's base; 2026 seats as published.
    const auto chudo = std::find_if(uniform.parties.begin(), uniform.parties.end(),
                                    [](const BacktestParty& p) { return p.party == "中道"; });
    // Must be an ASSERT, since the iterator is dereferenced in the next lines.
    ASSERT_NE(chudo, uniform.parties.end());
    EXPECT_EQ(chudo->code, 2);
    EXPECT_EQ(chudo->district_actual, 7);
    EXPECT_EQ(uniform.parties.back().district_actual, 1); // 減ゆ won 愛知1区
    const std::string summary = backtest_summary_csv_text({pair});
    // Only the text before the first newline is compared, so this pins the column names and their
    // order and leaves the figures free.
    EXPECT_EQ(summary.substr(0, summary.find('\n')),
              "from_year,to_year,model,districts,called,called_share,district_seat_error,house_seat_error,"
              "new_district_share,new_list_share,new_district_seats,new_parties");
}

} // namespace
} // namespace quorix
