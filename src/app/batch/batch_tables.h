// The tables of a batch run: the sweep tables, the seat-vote tables, the
// simulation tables, the House tables and the tables of a time series, each
// opening with the run it records. Each writer says on standard output which
// files it wrote, or on standard error which were not written, and returns
// whether all were.
#pragma once

#include <string>
#include <vector>

#include "app/batch/batch_options.h"
#include "app/election_series.h"
#include "app/sweep_scenario.h"
#include "reports/district_results.h"
#include "reports/election_runs.h"
#include "reports/poll_outlook.h"
#include "reports/run_record.h"

namespace quorix::batch {

// The file given, or OUTDIR/name without one.
std::string out_file(const Options& options, const std::string& given, const char* name);

// The sweep of Yr, Cv or Fdn into --sweep-out or OUTDIR/sweep.csv (`path`).
bool write_sweep_table(const Options& options, const SweepTable& table, std::string& path);

// The House of one run (--house: house.csv and house_summary.csv;
// --house-systems: house_systems.csv and house_systems_summary.csv). `houses`
// holds the House of each slot; `tier` is the proportional tier the run was
// given (nullptr: the House is the district tier alone); `worked` is the run's
// work record, whose district votes measure a House without list votes.
bool write_house_tables(const Options& options, const ElectionProfile& profile, const RunSettings& run,
                        const RunResult& result, const ElectionData& worked, const std::vector<House>& houses,
                        const PrTier* tier);

// The districts of every single run: districts.csv, flips.csv,
// pendulum.csv and pendulum_summary.csv, each opening with the run record.
bool write_district_tables(const Options& options, const ElectionProfile& profile, const RunSettings& run,
                           const std::vector<DistrictSeat>& seats);

// The swing sweep: the sweep table, seat_vote.csv, seat_vote_summary.csv and,
// with `house`, seat_vote_house.csv. `curve` is set to seat_vote.csv, the
// table its chart is drawn from.
bool write_swing_sweep_tables(const Options& options, const ScenarioSetup& setup,
                              const SwingSweepResult& result, bool house, std::string& curve);

// The simulation: --simulate-out or OUTDIR/simulation.csv (`table`) and, with
// `house`, simulation_house.csv.
bool write_simulation_tables(const Options& options, const ScenarioSetup& setup, const DrawSettings& request,
                             const SimulationResult& result, bool house, std::string& table);

// The time series: seat_vote_series.csv and seat_vote_series_summary.csv
// (`summary`, the table its chart is drawn from).
bool write_series_tables(const Options& options, const SeriesRequest& request, const SeriesResult& result,
                         std::string& summary);

// The record a table of a run of the options opens with: its type, parameters,
// swing, pacts, poll and, in a simulation, its draws.
RunRecord run_record_of(const Options& options, const ElectionProfile& profile, const RunSettings& run);

// The simulation around a poll: OUTDIR/poll_districts.csv (per district and
// party), poll_seats.csv (per party) and poll_house.csv (the House), each
// opening with `record`.
bool write_poll_outlook_tables(const Options& options, const ElectionProfile& profile,
                               const RunRecord& record, const OutlookResult& result);

} // namespace quorix::batch
