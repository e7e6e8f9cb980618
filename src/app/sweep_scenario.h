// Scenario runs: the election run many times, each run on source votes
// moved by a uniform swing (a swing sweep and its seat-vote curve) or by
// random swings (a simulation of the vote's uncertainty), spread over
// threads. Every thread has its own work record, which each run fills anew
// from the loaded data, so runs share nothing but the loaded data they read
// (no thread reads a file), and a run's result depends on its index alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "alloc/house_systems.h"
#include "app/sweep.h"
#include "data/pr_tier.h"
#include "reports/run_record.h"
#include "reports/scenario_house.h"
#include "reports/seat_vote.h"
#include "reports/simulation_stats.h"
#include "tally/simulation.h"
#include "tally/swing.h"

namespace quorix {

struct ElectionData;

// The runs of one scenario analysis: the loaded data (read, never changed),
// the fixed settings of each run, and the sides of the swing.
struct ScenarioSetup
{
    std::shared_ptr<const ElectionData> loaded; // the loaded source tables
    RunSettings settings;                       // type, slot, parameters and swing sides of every run
    PartySet ruling;                            // whose vote share and majority are measured
    int32_t base_swing = 0;                     // added to every district's swing (hundredths)
    // The proportional tier of the single-member election (nullptr: none):
    // with it, runs of types 0 and 1 give the whole House of each slot, filled
    // under `house_system`; without it, and for type 2, the House is the
    // district tier alone.
    std::shared_ptr<const PrTier> tier;
    HouseSystem house_system = HouseSystem::Parallel;
    // Whether a run's check alarm stops the sweep or simulation (the batch's
    // --strict); otherwise an alarm is a warning and the run's seats count.
    bool alarms_fail = false;
};

// The outcome of one run: seats per slot and party, and the ruling bloc's
// national vote share after the swing (a sweep's run; a simulation's draw keeps
// no share and leaves it 0).
struct ScenarioRun
{
    SeatSummary seats;
    double vote_share = 0.0;
    std::vector<HouseSeats> house; // per slot: the ruling bloc's House seats and the House
    // The system that filled the House: the one asked for, or 並立制 when the
    // tier lacks the votes it needs (ブロック比例 without per-bloc votes);
    // nullopt when the House is the district tier alone.
    std::optional<HouseSystem> house_system;
};

// Runs one swing sweep: per value, and at -1 and +1 point for the
// responsiveness. False with `error` set when a run failed or the runs were
// cancelled (`cancelled` then set).
struct SwingSweepResult
{
    std::vector<ScenarioRun> runs; // per sweep value, in order
    SeatVoteTable curve;           // the seat-vote table
    SeatVoteTable house_curve;     // the same with the House seats in place of the district seats
    bool cancelled = false;
    size_t done = 0;
};
bool run_swing_sweep(const ScenarioSetup& setup, const std::vector<int32_t>& swings,
                     const ParallelOptions& options, SwingSweepResult& result, std::string& error);

// The swing sweep table: the columns of the other sweep tables (param
// "Swing", the swing as typed) and a last column vote_share, the ruling
// bloc's national vote share in % after the swing, 4 decimals.
std::string swing_sweep_csv_text(const std::vector<int32_t>& swings, const std::vector<ScenarioRun>& runs);

struct SimulationResult
{
    std::vector<DrawSeats> draws;            // the draws done, in index order
    std::vector<DrawHouse> houses;           // the House of each draw done, in index order
    std::optional<HouseSystem> house_system; // as ScenarioRun's
    size_t slot_count = 0;
    bool cancelled = false;
};
// Runs the draws; draw i is seeded from the seed and i alone.
bool run_simulation(const ScenarioSetup& setup, const DrawSettings& request, const ParallelOptions& options,
                    SimulationResult& result, std::string& error);

// The name of the system of a House column: "並立制", ..., or "" for the
// district tier alone.
std::string house_system_cell(const std::optional<HouseSystem>& system);

// Names of the slots of the type, for tables and charts ("0:選挙区優先").
std::vector<std::string> scenario_slot_names(int type, int slot_count, int fdn);
// Short party names of the parties of the election the type is built from.
std::vector<std::string> scenario_party_names(const ElectionData& ed, int type);

} // namespace quorix
