/*
 * Turns the results of the runs into CSV files and says which were written. A writer settles its
 * paths with out_file, builds a header from the run's record, puts that header before the text of
 * each table and hands both to write_tidy_csv; the plain parameter sweep goes through
 * write_sweep_csv instead. The first failed write ends the writer with false, and files finished
 * before it are left where they are. Writers that return a path set it before they write, so it
 * has a meaning for the caller only after a true result.
 */
#include "app/batch/batch_tables.h"

#include <cstdio>

#include "app/scenario_record.h"
#include "data/election_data.h"
#include "data/text_file.h"
#include "reports/chart_tables.h"
#include "reports/house_systems_tables.h"
#include "reports/house_tables.h"
#include "reports/run_record.h"
#include "reports/simulation_house_figures.h"
#include "reports/tidy_csv.h"

namespace quorix::batch {

namespace {

// Called once a whole group of files is done, so a group that fails halfway has none of its files
// named here.
void say_written(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        std::printf("quorix-batch: %s written\n", path.c_str());
}

// house.csv and house_summary.csv.
bool write_house_table(const Options& options, const std::string& header, const HouseTable& table,
                       std::vector<std::string>& written)
{
    // The empty text tells out_file that the command line gave no name of its own, so both files
    // go into OUTDIR.
    const std::string house = out_file(options, "", "house.csv");
    const std::string summary = out_file(options, "", "house_summary.csv");
    std::string error;
    // The || stops at the first write that fails, so `error` holds the reason of that one and the
    // summary is not tried after a failed house.csv.
    if (!write_tidy_csv(header + house_csv_text(table), house, options.cp932, error) ||
        !write_tidy_csv(header + house_summary_csv_text(table), summary, options.cp932, error)) {
        std::fprintf(stderr, "quorix-batch: the House tables were not written: %s\n", error.c_str());
        return false;
    }
    written.insert(written.end(), {house, summary});
    return true;
}

// house_systems.csv and house_systems_summary.csv: each slot's House filled
// the four ways.
bool write_house_systems_table(const Options& options, const std::string& header,
                               const ElectionProfile& profile, const HouseTable& houses, const PrTier& tier,
                               const PrVotes* pr_votes, const PartyVotes& district_votes,
                               std::vector<std::string>& written)
{
    // Starts with no slots; the loop adds one entry for each House, in slot order.
    HouseSystemsTable table{houses.year, options.type, {}};
    for (size_t slot = 0; slot < houses.houses.size(); ++slot) {
        // `pr_votes` may be null, when the run has no list votes; the district votes are handed
        // over in either case.
        const HouseSystemsInput input =
            house_systems_input(profile, tier, houses.houses[slot], pr_votes, &district_votes);
        // The index is the slot number and picks both the House and its name, so slot_names must
        // be at least as long as houses.
        table.slots.push_back(
            HouseSystemsSlot{static_cast<int32_t>(slot), houses.slot_names[slot], fill_house_systems(input)});
    }
    const std::string systems = out_file(options, "", "house_systems.csv");
    const std::string summary = out_file(options, "", "house_systems_summary.csv");
    std::string error;
    if (!write_tidy_csv(header + house_systems_csv_text(table), systems, options.cp932, error) ||
        !write_tidy_csv(header + house_systems_summary_csv_text(table), summary, options.cp932, error)) {
        std::fprintf(stderr, "quorix-batch: the House systems tables were not written: %s\n", error.c_str());
        return false;
    }
    written.insert(written.end(), {systems, summary});
    return true;
}

// The House table of a swing sweep or simulation opens with the run it
// records and how its proportional tier was found.
std::string scenario_house_header(const ScenarioSetup& setup, const std::optional<DrawSettings>& draws)
{
    // A setup without a tier gives None, and this is tested first because per_bloc() is called
    // through the tier. A tier that is per bloc gives Recomputed, any other Official.
    const HouseTier tier = !setup.tier              ? HouseTier::None
                           : setup.tier->per_bloc() ? HouseTier::Recomputed
                                                    : HouseTier::Official;
    return run_record_header(scenario_record(setup, draws)) + house_tier_line(tier);
}

} // namespace

// A given name is used as it stands and not placed under OUTDIR: with --sweep-out x.csv the table
// is x.csv, without it OUTDIR/sweep.csv.
std::string out_file(const Options& options, const std::string& given, const char* name)
{
    return given.empty() ? with_separator(options.out_dir) + name : given;
}

bool write_sweep_table(const Options& options, const SweepTable& table, std::string& path)
{
    // The caller's `path` changes here, before the write, and so also when the result is false.
    path = out_file(options, options.sweep_out, "sweep.csv");
    std::string error;
    if (!write_sweep_csv(table, path, options.cp932, error)) {
        std::fprintf(stderr, "quorix-batch: the sweep table was not written: %s\n", error.c_str());
        return false;
    }
    std::printf("quorix-batch: sweep of %s over %zu values written into %s\n", table.param.c_str(),
                table.points.size(), path.c_str());
    return true;
}

// Starts from the record of the plain run; the draws and the poll error are added only when the
// options ask for draws, so a single run's record does not mention them.
RunRecord run_record_of(const Options& options, const ElectionProfile& profile, const RunSettings& run)
{
    RunRecord record = record_of_run(profile, run);
    if (options.draws) {
        // The 0.0 is the national noise: run_poll_outlook_batch does not pass that option to its
        // draws, so the record must not claim it.
        record.draws = DrawSettings{*options.draws, options.noise, 0.0, options.seed};
        record.poll_error = options.poll_error;
    }
    return record;
}

bool write_poll_outlook_tables(const Options& options, const ElectionProfile& profile,
                               const RunRecord& record, const OutlookResult& result)
{
    // One header serves all three files, so each of them can be traced to the same run on its own.
    const std::string header = run_record_header(record);
    const std::string districts = out_file(options, "", "poll_districts.csv");
    const std::string seats = out_file(options, "", "poll_seats.csv");
    const std::string house = out_file(options, "", "poll_house.csv");
    std::string error;
    if (!write_tidy_csv(header + poll_districts_csv_text(result, profile), districts, options.cp932, error) ||
        !write_tidy_csv(header + poll_seats_csv_text(result, profile), seats, options.cp932, error) ||
        !write_tidy_csv(header + poll_house_csv_text(result), house, options.cp932, error)) {
        std::fprintf(stderr, "quorix-batch: the simulation's tables were not written: %s\n", error.c_str());
        return false;
    }
    std::printf("quorix-batch: simulation of %d draws around the poll written into %s, %s and %s\n",
                result.draws, districts.c_str(), seats.c_str(), house.c_str());
    return true;
}

// The two options are independent: with neither set nothing is written and the result is true. The
// names are printed at the very end, so when the House systems fail after the House table,
// house.csv exists but has not been announced.
bool write_house_tables(const Options& options, const ElectionProfile& profile, const RunSettings& run,
                        const RunResult& result, const ElectionData& worked, const std::vector<House>& houses,
                        const PrTier* tier)
{
    const RunRecord record = run_record_of(options, profile, run);
    // Shared by both pairs of files. The tier line depends on the Houses themselves and on whether
    // a tier was given at all.
    const std::string header =
        run_record_header(record) + house_tier_line(house_tier_of(houses, tier != nullptr));
    const HouseTable table{profile.year, options.type,
                           scenario_slot_names(options.type, result.seats.slot_count, run.params.fdn),
                           houses};
    std::vector<std::string> written;
    if (options.house && !write_house_table(options, header, table, written))
        return false;
    // Takes the place of a missing tier, because write_house_systems_table wants a reference; it
    // has to live until that call is over.
    const PrTier none;
    // Empty list votes are passed as nullptr, which leaves the district votes of `worked` as the
    // measure of the House.
    if (options.house_systems &&
        !write_house_systems_table(options, header, profile, table, tier ? *tier : none,
                                   result.pr_votes.empty() ? nullptr : &result.pr_votes,
                                   district_party_votes(worked, options.type), written))
        return false;
    say_written(written);
    return true;
}

bool write_district_tables(const Options& options, const ElectionProfile& profile, const RunSettings& run,
                           const std::vector<DistrictSeat>& seats)
{
    const RunRecord record = run_record_of(options, profile, run);
    const std::string header = run_record_header(record);
    // All four texts are built before the first file is written. The pendulum tables take run.slot
    // besides the seats, the other two do not.
    const std::vector<std::pair<std::string, std::string>> tables = {
        {"districts.csv", districts_csv_text(profile.year, options.type, seats)},
        {"flips.csv", flips_csv_text(count_flips(seats, profile))},
        {"pendulum.csv", pendulum_csv_text(seats, run.slot)},
        {"pendulum_summary.csv", pendulum_summary_csv_text(seats, run.slot)},
    };
    std::vector<std::string> written;
    for (const auto& [name, text] : tables) {
        // No option renames these files, so the given path is empty and the name alone decides.
        const std::string path = out_file(options, "", name.c_str());
        std::string error;
        // Beside the reports of every run: synced with them, once, when the batch ends.
        if (!write_tidy_csv(header + text, path, options.cp932, error, Durability::SyncLater)) {
            std::fprintf(stderr, "quorix-batch: the district tables were not written: %s\n", error.c_str());
            return false;
        }
        written.push_back(path);
    }
    say_written(written);
    return true;
}

// Only the sweep table follows --sweep-out: with --sweep-out x.csv it goes there, while the
// seat-vote tables stay in OUTDIR. The House table comes last, so its failure gives false although
// the other three are written and announced.
bool write_swing_sweep_tables(const Options& options, const ScenarioSetup& setup,
                              const SwingSweepResult& result, bool house, std::string& curve)
{
    const std::vector<int32_t>& swings = *options.swing_sweep;
    const std::string table = out_file(options, options.sweep_out, "sweep.csv");
    curve = out_file(options, "", "seat_vote.csv");
    const std::string summary = out_file(options, "", "seat_vote_summary.csv");
    // Each table opens with the run it records (the sweep's swing is in its rows).
    const std::string record = run_record_header(scenario_record(setup, std::nullopt));
    std::string error;
    if (!write_tidy_csv(record + swing_sweep_csv_text(swings, result.runs), table, options.cp932, error) ||
        !write_tidy_csv(record + seat_vote_csv_text(result.curve), curve, options.cp932, error) ||
        !write_tidy_csv(record + seat_vote_summary_csv_text(result.curve), summary, options.cp932, error)) {
        std::fprintf(stderr, "quorix-batch: the swing sweep's tables were not written: %s\n", error.c_str());
        return false;
    }
    // Counts the swings asked for, not the runs made: 5 swings print 5 here, while the message
    // after a Ctrl+C counts up to 7.
    std::printf("quorix-batch: sweep of the swing over %zu values written into %s, %s and %s\n",
                swings.size(), table.c_str(), curve.c_str(), summary.c_str());
    if (!house)
        return true;
    const std::string house_table = out_file(options, "", "seat_vote_house.csv");
    // One name of the system serves the whole table and is taken from the first run; without runs
    // front() would be undefined, so nullopt stands in for it.
    const std::string system =
        house_system_cell(result.runs.empty() ? std::nullopt : result.runs.front().house_system);
    if (!write_tidy_csv(scenario_house_header(setup, std::nullopt) +
                            seat_vote_house_csv_text(result.house_curve, system),
                        house_table, options.cp932, error)) {
        std::fprintf(stderr, "quorix-batch: the House table was not written: %s\n", error.c_str());
        return false;
    }
    std::printf("quorix-batch: the House of each run written into %s\n", house_table.c_str());
    return true;
}

bool write_simulation_tables(const Options& options, const ScenarioSetup& setup, const DrawSettings& request,
                             const SimulationResult& result, bool house, std::string& table)
{
    // The table holds these statistics over the draws, not the single draws; setup.ruling enters
    // into them.
    const SimulationStats stats = simulation_stats(result.draws, result.slot_count, setup.ruling);
    // The number of slots comes from the result, and the same names label the simulation table and
    // the House table, so a slot reads alike in both.
    const std::vector<std::string> slot_names =
        scenario_slot_names(options.type, static_cast<int>(result.slot_count), setup.settings.params.fdn);
    const std::vector<std::string> party_names = scenario_party_names(*setup.loaded, options.type);
    table = out_file(options, options.simulate_out, "simulation.csv");
    // The table opens with the run it records (comment lines), as the window's tables do.
    const RunRecord record = scenario_record(setup, request);
    std::string error;
    if (!write_tidy_csv(run_record_header(record) + simulation_csv_text(stats, slot_names, party_names),
                        table, options.cp932, error)) {
        std::fprintf(stderr, "quorix-batch: the simulation table was not written: %s\n", error.c_str());
        return false;
    }
    std::printf("quorix-batch: simulation of %d draws written into %s\n", request.draws, table.c_str());
    if (!house)
        return true;
    const std::string house_table = out_file(options, "", "simulation_house.csv");
    const std::vector<SimulationHouseSlot> figures =
        simulation_house_figures(result.houses, result.slot_count);
    // record.draws is the request that the first table has just recorded, so both tables open with
    // the same draws and seed.
    if (!write_tidy_csv(scenario_house_header(setup, record.draws) +
                            simulation_house_figures_csv_text(figures, slot_names,
                                                              house_system_cell(result.house_system)),
                        house_table, options.cp932, error)) {
        std::fprintf(stderr, "quorix-batch: the House table was not written: %s\n", error.c_str());
        return false;
    }
    std::printf("quorix-batch: the House over the draws written into %s\n", house_table.c_str());
    return true;
}

bool write_series_tables(const Options& options, const SeriesRequest& request, const SeriesResult& result,
                         std::string& summary)
{
    // Built from the request and the result together, since a series covers several elections and
    // has no single run to record.
    const std::string header = series_record_header(request, result);
    const std::string table = out_file(options, "", "seat_vote_series.csv");
    summary = out_file(options, "", "seat_vote_series_summary.csv");
    std::string error;
    if (!write_tidy_csv(header + seat_vote_series_csv_text(result), table, options.cp932, error) ||
        !write_tidy_csv(header + seat_vote_series_summary_csv_text(result, options.type), summary,
                        options.cp932, error)) {
        std::fprintf(stderr, "quorix-batch: the series tables were not written: %s\n", error.c_str());
        return false;
    }
    // Counts the elections the result holds, which are those the two tables were made from.
    std::printf("quorix-batch: sweep of the swing on %zu elections written into %s and %s\n",
                result.elections.size(), table.c_str(), summary.c_str());
    return true;
}

} // namespace quorix::batch
