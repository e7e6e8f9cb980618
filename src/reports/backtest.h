// The back-test of the swing models: the later election's actual national
// district and list shares, put onto the earlier election's parties by the
// lineage table (a merged party takes its predecessors' base; a new party
// has none and is left out, its share of the vote said), projected on the
// earlier election's districts by each model (type 0, the plain tally),
// against the later election's actual winners, mapped the same way.
//
// The shares of the continuing parties are scaled to 100 among themselves:
// the new parties' vote is left out of both sides. An earlier party that no
// later one continues gets a share of 0.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/election_data.h"
#include "data/lineage.h"
#include "data/pr_tier.h"
#include "tally/poll.h"

namespace quorix {

// A loaded election of the back-test: its tables and proportional tier.
struct BacktestElection
{
    const ElectionData* data = nullptr;
    const PrTier* tier = nullptr; // nullptr: none
};

// One party of the earlier election (the first code of a merged group), or
// the new parties together (code -1).
struct BacktestParty
{
    int32_t code = -1;
    std::string party; // the later election's short name of its successor, else its own
    int32_t district_projected = 0;
    int32_t district_actual = 0;
    int32_t house_projected = 0;
    int32_t house_actual = 0;
};

struct BacktestModel
{
    // "uniform", "proportional", "transition", or "unchanged": the earlier
    // election's own votes, the baseline a model must beat.
    std::string name;
    int32_t districts = 0; // districts of both elections
    int32_t called = 0;    // of them, won by the projected party (new parties' wins cannot be)
    std::vector<BacktestParty> parties;
};

struct BacktestPair
{
    int32_t from_year = 0;
    int32_t to_year = 0;
    double new_district_share = 0.0; // % of the later district votes cast for new parties
    double new_list_share = 0.0;     // % of the later list votes
    std::string new_parties;         // their short names, "、" between
    // Whether the House is compared: the earlier election's list votes are
    // known bloc by bloc (not so in 2003).
    bool house = false;
    std::vector<BacktestModel> models; // uniform, proportional, transition, unchanged
};

// The pairs the lineage table maps, in order: 2003-2005, ..., 2024-2026.
std::vector<std::pair<int32_t, int32_t>> backtest_pairs(const std::vector<LineageRow>& rows);

// Runs the back-test of one pair; `rows` are the lineage rows of the pair.
// False with `error` set when a run failed.
bool run_backtest_pair(const BacktestElection& from, const BacktestElection& to,
                       const std::vector<LineageRow>& rows, BacktestPair& pair, std::string& error);

// backtest.csv: from_year,to_year,model,party_code,party,district_projected,
// district_actual,district_error,house_projected,house_actual,house_error
// (the House cells empty where it is not compared; party_code empty for the
// new parties).
std::string backtest_csv_text(const std::vector<BacktestPair>& pairs);

// backtest_summary.csv: from_year,to_year,model,districts,called,
// called_share,district_seat_error,house_seat_error,new_district_share,
// new_list_share,new_district_seats,new_parties. A seat error is the seats
// that would have to change hands, half the summed absolute errors.
std::string backtest_summary_csv_text(const std::vector<BacktestPair>& pairs);

// The chart's table (the layout of house_systems.csv, which quorix-chart
// draws): per pair (slot, "2024→2026") the district seats of every party
// under each model and as they were ("実際").
std::string backtest_chart_csv_text(const std::vector<BacktestPair>& pairs);
// The line the chart table opens with, by which quorix-chart names its
// categories as models rather than systems.
inline constexpr const char* kBacktestChartLine = "# chart: backtest";

} // namespace quorix
