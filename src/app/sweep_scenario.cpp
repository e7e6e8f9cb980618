/*
 * Runs one election many times with swings added to its districts' votes, spread over threads, and
 * gathers the seats and the House of each run. The sweep gives all districts the same swing and
 * turns the runs into seats-against-votes curves; the simulation draws the swings at random for
 * each draw. Both make one worker per thread beforehand. Each worker fills its own work record,
 * while the setup and the loaded election are shared and only read. A failed run throws, and the
 * entry functions turn that into an error text and false. The other functions label slots and
 * parties and write the sweep as CSV.
 */
#include "app/sweep_scenario.h"

#include <algorithm>
#include <stdexcept>

#include "reports/house_tables.h"
#include "reports/tidy_csv.h"
#include "tally/source_swing.h"

namespace quorix {

namespace {

// One thread's runs: its work record is filled anew from the loaded data by
// every run.
class ScenarioWorker
{
public:
    explicit ScenarioWorker(const ScenarioSetup& setup)
        : setup_(setup), work_(std::make_unique<ElectionData>())
    {
    }

    // Whether a run works out the ruling bloc's share of the votes after
    // its swing: a sweep's curve needs it, a simulation's draw does not.
    enum class VoteShare : bool { skipped, counted };

    // Takes one swing per district, in hundredths of a point, and throws when the election fails
    // or when alarms_fail is set and an alarm was raised. With the share skipped, vote_share keeps
    // its initial value.
    ScenarioRun run(std::span<const int32_t> swings, VoteShare share = VoteShare::counted)
    {
        // A copy, because the setup is shared by all workers and must not take on one run's
        // swings.
        RunSettings settings = setup_.settings;
        settings.district_swings = swings;
        settings.tier = setup_.tier.get();
        // Thousands of runs would repeat the same few messages: a run that
        // fails says so through its status.
        settings.keep_logs = false;
        // Only the seats (and the House) are read of the work record.
        settings.counts = Counts::seats;
        const RunResult result = run_election(*setup_.loaded, settings, *work_);
        if (!result.ok())
            throw std::runtime_error(std::string(run_step_name(result.status.failed)) +
                                     " failed: " + result.status.reason);
        if (setup_.alarms_fail && !result.status.alarms.empty())
            throw std::runtime_error("a run raised a check alarm (--strict): " +
                                     check_alarm_text(result.status.alarms.front()));
        ScenarioRun run;
        run.seats = result.seats;
        if (share == VoteShare::counted)
            run.vote_share = source_bloc_votes(*work_, settings.type, setup_.ruling).share();
        // Follows the election, as it needs both the seats and the House results of this run.
        fill_house(result, run);
        return run;
    }

private:
    // The House of each slot of the run: today's House (並立制) as the run
    // gives it, or another system filled from its district seats and the
    // tier's list votes after the swing; the district tier alone without a
    // tier.
    void fill_house(const RunResult& result, ScenarioRun& run) const
    {
        const ElectionProfile& profile = profile_of_type(*setup_.loaded, setup_.settings.type);
        // Without a House from the run or without a tier, the district seats stand for the House,
        // and house_system is not set on this path.
        if (result.houses.empty() || !setup_.tier) {
            for (const House& house : district_houses(profile, result.seats))
                run.house.push_back(HouseSeats{house.ruling_total, house.size});
            return;
        }
        run.house_system = HouseSystem::Parallel;
        for (const House& house : result.houses) {
            HouseSeats seats{house.ruling_total, house.size};
            if (setup_.house_system != HouseSystem::Parallel) {
                // The list votes are handed over when the run has them; otherwise nullptr tells
                // the input builder that there are none.
                const std::vector<SystemOutcome> outcomes = fill_house_systems(house_systems_input(
                    profile, *setup_.tier, house, result.pr_votes.empty() ? nullptr : &result.pr_votes));
                // Indexed by the enumerator's value, so the outcomes must stay in the order of
                // HouseSystem.
                const SystemOutcome& chosen = outcomes[static_cast<size_t>(setup_.house_system)];
                // When the chosen system is not available for a slot, that slot keeps the seats of
                // the run's own House.
                if (chosen.available) {
                    seats = HouseSeats{chosen.ruling_seats, chosen.house_size};
                    run.house_system = setup_.house_system;
                }
            }
            run.house.push_back(seats);
        }
    }

    // Held by reference: the setup must outlive the worker and stay unchanged while runs are under
    // way.
    const ScenarioSetup& setup_;
    std::unique_ptr<ElectionData> work_; // on the heap: ElectionData is large
};

// One worker per thread the run will use, made before the run starts.
std::vector<std::unique_ptr<ScenarioWorker>> make_workers(const ScenarioSetup& setup, size_t count,
                                                          const ParallelOptions& options)
{
    std::vector<std::unique_ptr<ScenarioWorker>> workers;
    // The parallel run hands out worker numbers that index this list, so the count comes from the
    // same thread option and number of runs that the run itself is given.
    const unsigned n = worker_count(options.threads, count);
    for (unsigned w = 0; w < n; ++w)
        workers.push_back(std::make_unique<ScenarioWorker>(setup));
    return workers;
}

// Takes 64 bits so that callers can add two 32-bit swings without overflow; a sum beyond the limit
// is cut to the limit on its side.
int32_t clamp_swing(int64_t hundredths)
{
    return static_cast<int32_t>(std::clamp<int64_t>(hundredths, -kMaxSwingHundredths, kMaxSwingHundredths));
}

// Makes one curve point from the district seats: per slot, the ruling bloc's seats and the total.
// The swing is stored as given, which in run_swing_sweep is the value before base_swing is added.
SeatVoteRun seat_vote_run(int32_t swing, const ScenarioRun& run, const PartySet& ruling)
{
    SeatVoteRun point;
    point.swing = swing;
    point.vote_share = run.vote_share;
    for (int s = 0; s < run.seats.slot_count; ++s) {
        int32_t bloc = 0;
        for (int p = 0; p < kParties; ++p) {
            if (ruling.contains(p))
                bloc += run.seats.seats[s][p];
        }
        point.bloc_seats.push_back(bloc);
        point.seats.push_back(run.seats.slot_total(s));
    }
    return point;
}

// The same point with the House seats of the run.
SeatVoteRun house_vote_run(int32_t swing, const ScenarioRun& run)
{
    SeatVoteRun point;
    point.swing = swing;
    point.vote_share = run.vote_share;
    for (const HouseSeats& house : run.house) {
        point.bloc_seats.push_back(house.ruling);
        point.seats.push_back(house.size);
    }
    return point;
}

} // namespace

bool run_swing_sweep(const ScenarioSetup& setup, const std::vector<int32_t>& swings,
                     const ParallelOptions& options, SwingSweepResult& result, std::string& error)
{
    // Cleared first, so a failure or a cancel never leaves an earlier sweep's curves behind.
    result = SwingSweepResult{};
    // The sweep values, then -1 and +1 point for the responsiveness.
    std::vector<int32_t> values = swings;
    // Appended last, so their runs sit right after the sweep's: with three swings, at indexes 3
    // and 4. The curve code below relies on this order.
    values.push_back(-kSwingScale);
    values.push_back(kSwingScale);
    const size_t districts = static_cast<size_t>(source_district_count(*setup.loaded, setup.settings.type));
    std::vector<ScenarioRun> runs;
    try {
        auto workers = make_workers(setup, values.size(), options);
        const ParallelOutcome outcome = parallel_map(
            values.size(),
            [&](size_t index, unsigned worker) {
                // Every district gets the value plus the base swing, so the two extra points also
                // lie around the base: 200 with a base of -50 gives 150, unless the limit cuts it.
                const std::vector<int32_t> district_swings(
                    districts, clamp_swing(int64_t{values[index]} + setup.base_swing));
                return workers[worker]->run(district_swings);
            },
            runs, options);
        result.cancelled = outcome.cancelled;
        result.done = outcome.done;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // Checked before the curves are built, which need every run. The caller can still read
    // cancelled and done from the result.
    if (result.cancelled) {
        error = "cancelled";
        return false;
    }
    // Drops the two extra runs, so result.runs matches swings index by index.
    result.runs.assign(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(swings.size()));
    const int type = setup.settings.type;
    const int slots = runs.empty() ? 0 : runs.front().seats.slot_count;
    // The slot count and Fdn of the first run name the slots for all points of both curves.
    result.curve.slot_names = scenario_slot_names(type, slots, runs.empty() ? 50 : runs.front().seats.fdn);
    for (size_t i = 0; i < swings.size(); ++i)
        result.curve.sweep.push_back(seat_vote_run(swings[i], runs[i], setup.ruling));
    result.curve.minus_one = seat_vote_run(-kSwingScale, runs[swings.size()], setup.ruling);
    result.curve.plus_one = seat_vote_run(kSwingScale, runs[swings.size() + 1], setup.ruling);
    result.house_curve.slot_names = result.curve.slot_names;
    for (size_t i = 0; i < swings.size(); ++i)
        result.house_curve.sweep.push_back(house_vote_run(swings[i], runs[i]));
    result.house_curve.minus_one = house_vote_run(-kSwingScale, runs[swings.size()]);
    result.house_curve.plus_one = house_vote_run(kSwingScale, runs[swings.size() + 1]);
    return true;
}

// Writes the plain sweep table first, then walks it line by line to append the vote share. Rows
// stop at the shorter of the two lists.
std::string swing_sweep_csv_text(const std::vector<int32_t>& swings, const std::vector<ScenarioRun>& runs)
{
    // The rows of an ordinary sweep table, each with the vote share of its value added.
    SweepTable table;
    table.param = "Swing";
    for (size_t i = 0; i < runs.size() && i < swings.size(); ++i) {
        SweepPoint point;
        point.value_text = format_swing(swings[i]);
        point.value = swings[i] / static_cast<double>(kSwingScale);
        point.seats = runs[i].seats;
        table.points.push_back(point);
    }
    const std::string plain = sweep_csv_text(table);
    std::string text;
    text.reserve(plain.size() + plain.size() / 4);
    size_t start = plain.find('\n');
    // start is at the header's newline, so the header is copied without it and gains the new
    // column name before a newline of its own.
    text = plain.substr(0, start) + ",vote_share\n";
    ++start;
    for (size_t i = 0; i < table.points.size(); ++i) {
        const std::string share = "," + format_fixed(runs[i].vote_share, 4) + "\n";
        // Each point takes kParties + 1 rows per slot. This must match the rows sweep_csv_text
        // writes, or shares would land on another swing's rows.
        const size_t rows = static_cast<size_t>(table.points[i].seats.slot_count) * (kParties + 1);
        for (size_t r = 0; r < rows && start < plain.size(); ++r) {
            const size_t end = plain.find('\n', start);
            // Copied without its newline, because share brings one.
            text.append(plain, start, end - start);
            text += share;
            start = end + 1;
        }
    }
    return text;
}

bool run_simulation(const ScenarioSetup& setup, const DrawSettings& request, const ParallelOptions& options,
                    SimulationResult& result, std::string& error)
{
    result = SimulationResult{};
    const size_t count = static_cast<size_t>(request.draws);
    const size_t districts = static_cast<size_t>(source_district_count(*setup.loaded, setup.settings.type));
    try {
        auto workers = make_workers(setup, count, options);
        // One buffer per worker, reused from draw to draw; the slot counts and systems below are
        // split the same way, so threads need no lock for them.
        std::vector<std::vector<int32_t>> swings(workers.size(), std::vector<int32_t>(districts));
        std::vector<size_t> slot_counts(workers.size(), 0);
        // Each draw writes its own House: no two threads write one element.
        std::vector<DrawHouse> houses(count);
        std::vector<std::optional<HouseSystem>> systems(workers.size());
        const ParallelOutcome outcome = parallel_map(
            count,
            [&](size_t index, unsigned worker) {
                std::vector<int32_t>& district_swings = swings[worker];
                // Seeded from the seed and the draw's index, not from the worker, so a draw gets
                // the same random numbers whichever thread takes it.
                DrawRandom random(request.seed, index);
                draw_district_swings(random, request.noise, request.national_noise, district_swings);
                // The base is added after drawing, which leaves the random numbers the same for
                // any base: a drawn 120 with a base of -50 becomes 70.
                if (setup.base_swing != 0) {
                    for (int32_t& swing : district_swings)
                        swing = clamp_swing(int64_t{swing} + setup.base_swing);
                }
                const ScenarioRun run =
                    workers[worker]->run(district_swings, ScenarioWorker::VoteShare::skipped);
                DrawSeats draw;
                // Capped at kSimulationSlots, the number of slots the simulation keeps for each
                // draw.
                const size_t slots =
                    std::min<size_t>(static_cast<size_t>(run.seats.slot_count), kSimulationSlots);
                slot_counts[worker] = slots;
                for (size_t s = 0; s < slots; ++s) {
                    for (size_t p = 0; p < static_cast<size_t>(kParties); ++p)
                        draw.seats[s][p] = run.seats.seats[s][p];
                    draw.total[s] = run.seats.slot_total(static_cast<int>(s));
                    // A run may give fewer Houses than slots; the slots left over keep their
                    // initial values.
                    if (s < run.house.size())
                        houses[index].slots[s] = run.house[s];
                }
                systems[worker] = run.house_system;
                return draw;
            },
            result.draws, options);
        result.cancelled = outcome.cancelled;
        // Cut to the number of draws returned, so both lists still match by index.
        houses.resize(result.draws.size());
        result.houses = std::move(houses);
        // A worker that took no draw leaves its entry empty and is passed over here; in the loop
        // below its slot count of 0 cannot lower the maximum.
        for (const std::optional<HouseSystem>& system : systems) {
            if (system)
                result.house_system = system;
        }
        for (size_t slots : slot_counts)
            result.slot_count = std::max(result.slot_count, slots);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // A cancelled simulation returns false, but the draws and Houses gathered so far stay in the
    // result.
    if (result.cancelled) {
        error = "cancelled";
        return false;
    }
    return true;
}

// An empty cell stands for a run without a House system, as when the district tier alone was
// counted.
std::string house_system_cell(const std::optional<HouseSystem>& system)
{
    return system ? system_name(*system) : "";
}

std::vector<std::string> scenario_slot_names(int type, int slot_count, int fdn)
{
    std::vector<std::string> names;
    for (int s = 0; s < slot_count; ++s)
        names.push_back(slot_label(type, s, fdn));
    return names;
}

std::vector<std::string> scenario_party_names(const ElectionData& ed, int type)
{
    std::vector<std::string> names;
    // Keeps the order of the type's profile, so a name's position is the party's index there.
    for (const PartyProfile& party : profile_of_type(ed, type).parties)
        names.push_back(party.short_name);
    return names;
}

} // namespace quorix
