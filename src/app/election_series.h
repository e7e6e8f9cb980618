// A time series of seat-vote curves: the same swing sweep (type, tally or
// method, parameters) run on every shipped single-member election in a span
// of years, each election loaded with its own proportional tier, and the
// tidy tables of all of them with a year column.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alloc/house_systems.h"
#include "app/sweep_scenario.h"
#include "tally/pacts.h"

namespace quorix {

class LogSink;

// FROM:TO, two years 1000..9999 with FROM <= TO; nullopt with `error`
// naming the text otherwise.
struct YearRange
{
    int32_t from = 0;
    int32_t to = 0;
};
std::optional<YearRange> parse_year_range(std::string_view text, std::string& error);

// The years of the shipped single-member elections (the built-in 2014 among
// them) from `range.from` to `range.to`, in year order.
std::vector<int32_t> single_member_years(const YearRange& range);

struct SeriesRequest
{
    YearRange range;
    int type = 0; // 0 or 1
    int slot = 0; // tally type (type 0) or method: slots 0..slot run
    // Parameters given (the type's own default otherwise).
    std::optional<double> yr;
    std::optional<int32_t> cv;
    std::optional<int32_t> fdn;
    std::vector<int32_t> swings; // the sweep values, hundredths of a point
    HouseSystem house_system = HouseSystem::Parallel;
    // Electoral pacts as typed (type 0): resolved against each election's parties.
    PactTexts pacts;
};

struct SeriesElection
{
    int32_t year = 0;
    ScenarioSetup setup;    // its runs' set-up
    SwingSweepResult sweep; // the district and House curves
};

struct SeriesResult
{
    std::vector<SeriesElection> elections; // in year order
    bool cancelled = false;
};

// Loads each election of the range (load_election_for_runs from
// `shipped_root`, its loaders' messages going to `log`) and runs the swing
// sweep on it. False with `error` naming the year when an election cannot be
// loaded or its sweep stops (`result.cancelled` set when cancelled).
bool run_election_series(const std::string& shipped_root, const SeriesRequest& request,
                         const ParallelOptions& options, LogSink& log, SeriesResult& result,
                         std::string& error);

// The comment lines the series tables open with: the run record of the
// first election, its election field naming the span and the type
// ("1996-2026年小→中変換"), and the House system.
std::string series_record_header(const SeriesRequest& request, const SeriesResult& result);

// seat_vote_series.csv as UTF-8 text with "\n" line ends: the header
// year,swing,vote_share,slot,slot_name,bloc_seats,seats,seat_share,
// house_system,house_ruling_seats,house_seats,house_seat_share
// then per election, per swing value, per slot one row (the columns of
// seat_vote.csv after the year, then the House under the system; the
// system's cell empty where the House is the district tier alone).
std::string seat_vote_series_csv_text(const SeriesResult& result);

// seat_vote_series_summary.csv: the header
// year,type,slot,slot_name,bias,responsiveness,house_bias,house_responsiveness
// then per election, per slot one row (empty cells where a measure has no
// value), 4 decimals.
std::string seat_vote_series_summary_csv_text(const SeriesResult& result, int type);

} // namespace quorix
