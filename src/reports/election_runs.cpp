/*
 * Carries out one election run from its settings through swing, set-up and tally to the seats and,
 * for types 0 and 1 with a tier, the Houses of each slot. run_election fixes the order of the
 * steps, works on its own copy of the loaded tables in `work`, and returns at the first step that
 * fails. houses_of_run combines district seats with the tier's list votes and also serves
 * houses_of_election, which starts from an election already worked. The messages of set-up and
 * tally are kept apart in the result so that replay_run_log can put the question between them.
 */
#include "reports/election_runs.h"

#include <algorithm>
#include <numeric>

#include "alloc/methods.h"
#include "data/arith.h"
#include "tally/poll.h"
#include "tally/pr_swing.h"
#include "tally/source_swing.h"

namespace quorix {

namespace {

// Keeps the messages of one step, or nothing when no log is kept.
class StepLog final : public LogSink
{
public:
    // Keeps a reference, so the message list has to outlive the sink.
    StepLog(bool keep, std::vector<std::string>& messages) : keep_(keep), messages_(messages) {}
    void message(std::string_view text) override
    {
        // Copies the text into a string of its own, since a view need not outlive the call.
        if (keep_)
            messages_.emplace_back(text);
    }

private:
    bool keep_;
    std::vector<std::string>& messages_;
};

// The district seats of each party code under a slot.
std::array<int32_t, kParties> district_seats(const SeatSummary& seats, int slot)
{
    std::array<int32_t, kParties> by_code{};
    for (int p = 0; p < kParties; ++p)
        by_code[static_cast<size_t>(p)] = seats.seats[slot][p];
    return by_code;
}

// The Houses of the slots of a completed run of type 0 or 1, with the tier's
// list votes of the run in `votes`.
std::vector<House> houses_of_run(const ElectionData& work, const RunSettings& settings,
                                 std::span<const int32_t> origins, const SeatSummary& seats, PrVotes& votes,
                                 LogSink& log)
{
    // Dereferenced without a check: both callers come here only with a tier set.
    const PrTier& tier = *settings.tier;
    const ElectionProfile& profile = work.sd_profile;
    const std::vector<DualStatus> statuses =
        dual_statuses_of_run(work, tier, settings.type, origins, seats.slot_count);
    // Without a swing the lists keep their loaded votes, which the House
    // reads from the tier (and `votes` stays empty, as callers read it).
    const int32_t swing = tier_swing(settings);
    const bool polled = settings.poll.poll != nullptr;
    // A poll takes precedence and receives the swing as an argument, so the swing is not applied a
    // second time by the other branch. Without poll or swing, or with a tier that is not per bloc,
    // `votes` is left alone.
    if (tier.per_bloc() && polled)
        project_pr_votes(tier, profile, *settings.poll.base, *settings.poll.poll, settings.poll.model, swing,
                         settings.sides, votes);
    else if (tier.per_bloc() && swing != 0)
        apply_pr_swing(tier, profile, swing, settings.sides, votes);
    // Repeats the conditions of the two branches above, so `votes` is handed on exactly when one
    // of them has run. Otherwise the null pointer makes the House use the tier's loaded votes.
    const bool moved = tier.per_bloc() && (swing != 0 || polled);
    // Sized for the largest number of slots; the span below passes on only the first slot_count.
    std::array<std::array<int32_t, kParties>, kSlots> by_slot{};
    for (int slot = 0; slot < seats.slot_count; ++slot)
        by_slot[static_cast<size_t>(slot)] = district_seats(seats, slot);
    return houses_of_slots(
        profile, tier,
        std::span<const std::array<int32_t, kParties>>(by_slot).first(static_cast<size_t>(seats.slot_count)),
        statuses, moved ? &votes : nullptr, log);
}

// The swing of each source district of a run: its own, or the uniform one.
std::vector<int32_t> run_swings(const LoadedTables& loaded, const RunSettings& settings)
{
    // Swings given per district replace the uniform one and are not added to it.
    if (!settings.district_swings.empty())
        return std::vector<int32_t>(settings.district_swings.begin(), settings.district_swings.end());
    return std::vector<int32_t>(static_cast<size_t>(source_district_count(loaded, settings.type)),
                                settings.swing);
}

} // namespace

int32_t tier_swing(const RunSettings& settings)
{
    if (settings.district_swings.empty())
        return settings.swing;
    // Summed in 64 bits: the type of the start value decides the type accumulate adds in.
    const int64_t sum =
        std::accumulate(settings.district_swings.begin(), settings.district_swings.end(), int64_t{0});
    // A plain mean in which each district weighs the same. Swings of 10, 20 and 25 give 18.33 and
    // so 18, while 1 and 2 give 1.5, rounded away from zero to 2. The early return above rules out
    // an empty list.
    const double mean = static_cast<double>(sum) / static_cast<double>(settings.district_swings.size());
    return static_cast<int32_t>(round_half_away(mean));
}

House district_house(const ElectionProfile& profile, const SeatSummary& seats, int slot)
{
    // An empty tier and no list votes leave the district seats as the House's only source, and
    // official_pr is then cleared to match.
    const PrTier none;
    NullLog log;
    House house = house_of(profile, none, district_seats(seats, slot), {}, nullptr, log);
    house.official_pr = false;
    return house;
}

std::vector<House> houses_of_election(const ElectionData& worked, const PrTier* tier, int last_slot,
                                      LogSink& log)
{
    const SeatSummary seats = collect_seats(worked, last_slot);
    if (seats.slot_count == 0)
        return {};
    if (tier && (worked.TY == 0 || worked.TY == 1)) {
        // The default settings carry no swing or poll, so houses_of_run takes the loaded list
        // votes and the local `votes` stays empty.
        RunSettings settings = default_run_settings(worked, worked.TY, last_slot);
        settings.tier = tier;
        PrVotes votes;
        return houses_of_run(worked, settings, {}, seats, votes, log);
    }
    return district_houses(profile_of_type(worked, worked.TY), seats);
}

std::vector<House> district_houses(const ElectionProfile& profile, const SeatSummary& seats)
{
    std::vector<House> houses;
    for (int slot = 0; slot < seats.slot_count; ++slot)
        houses.push_back(district_house(profile, seats, slot));
    return houses;
}

RunSettings default_run_settings(const LoadedTables& loaded, int type, int slot)
{
    RunSettings settings;
    settings.type = type;
    settings.slot = slot;
    settings.params = default_parameters(type);
    // A type out of range has no profile to take the sides from, so they keep their defaults.
    if (type >= 0 && type < kTypes)
        settings.sides = bloc_sides_of(profile_of_type(loaded, type));
    return settings;
}

RunResult run_election(const LoadedTables& loaded, const RunSettings& settings, ElectionData& work)
{
    RunResult result;
    assign_for_run(loaded, work, settings.type);
    const bool house = settings.tier && (settings.type == 0 || settings.type == 1);
    const bool polled = settings.poll.poll != nullptr;
    const bool swung = !settings.district_swings.empty() || settings.swing != 0 || polled;
    // Only the dual candidates need to be found after the swing.
    std::vector<int32_t> origins(
        house && swung && !settings.tier->duals.empty() ? loaded.sd_votes.cells().size() : 0);
    // At most one branch runs: poll, then swings per district, then the uniform swing. A poll does
    // not discard the swings, which reach it through run_swings. The votes are changed in `work`
    // and before set-up, while `loaded` stays untouched for the next run.
    if (polled)
        apply_source_poll(loaded, settings.type, *settings.poll.base, *settings.poll.poll,
                          settings.poll.model, run_swings(loaded, settings), settings.sides, work, origins);
    else if (!settings.district_swings.empty())
        apply_source_swing(loaded, settings.type, settings.district_swings, settings.sides, work, origins);
    else if (settings.swing != 0)
        apply_uniform_source_swing(loaded, settings.type, settings.swing, settings.sides, work, origins);

    StepLog setup_log(settings.keep_logs, result.setup_log);
    result.status = set_up_election(work, settings.type, settings.params, setup_log);
    // The result still carries the status and the set-up messages, but no seats or Houses.
    if (!result.status.ok())
        return result;
    TallySettings tally;
    tally.slot = settings.slot;
    tally.fdn = settings.params.fdn;
    tally.chosen_method = settings.slot;
    tally.step_logs = settings.step_logs;
    tally.counts = settings.counts;
    tally.pacts = &settings.pacts;
    StepLog tally_log(settings.keep_logs, result.tally_log);
    result.status = tally_election(work, tally, tally_log);
    if (!result.status.ok())
        return result;
    result.seats = collect_seats(work, settings.slot);
    // Messages from building the Houses go to the tally's log and so follow the tally's own when
    // replayed.
    if (house)
        result.houses = houses_of_run(work, settings, origins, result.seats, result.pr_votes, tally_log);
    return result;
}

const char* run_question(int type, int slot)
{
    // Null means no question is asked, as for type 0; replay_run_log tests for it.
    return type == 1 || type == 2 ? confirmation_question(slot) : nullptr;
}

void replay_run_log(const RunResult& result, const RunSettings& settings, LogSink& log)
{
    for (const std::string& text : result.setup_log)
        log.message(text);
    // A run that failed this early did not reach the question or the tally. One that failed in the
    // tally still replays the question and the messages kept up to that point.
    if (result.status.failed == RunStep::Setup || result.status.failed == RunStep::Parameters)
        return;
    if (const char* question = run_question(settings.type, settings.slot))
        log.message(question);
    for (const std::string& text : result.tally_log)
        log.message(text);
}

const char* run_step_name(RunStep step)
{
    switch (step) {
    case RunStep::None:
        return "nothing";
    case RunStep::Parameters:
        return "the parameters";
    case RunStep::Setup:
        return "the set-up of the election type";
    case RunStep::Tally:
        return "the tally";
    }
    // Reached only by a value outside the cases above.
    return "";
}

} // namespace quorix
