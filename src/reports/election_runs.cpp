#include "reports/election_runs.h"

#include <algorithm>
#include <numeric>

#include "alloc/methods.h"
#include "data/arith.h"
#include "tally/pr_swing.h"
#include "tally/source_swing.h"

namespace quorix {

namespace {

// Keeps the messages of one step, or nothing when no log is kept.
class StepLog final : public LogSink
{
public:
    StepLog(bool keep, std::vector<std::string>& messages) : keep_(keep), messages_(messages) {}
    void message(std::string_view text) override
    {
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

// The cell of a candidate of the single-member votes, in the table's order.
size_t cell_of(const ElectionData& ed, int k, int d, int c)
{
    return (static_cast<size_t>(k) * static_cast<size_t>(ed.sd_votes.districts()) + static_cast<size_t>(d)) *
               static_cast<size_t>(ed.sd_votes.candidates()) +
           static_cast<size_t>(c);
}

// The statuses of the tier's dual candidates in each slot of a completed run
// of type 0 or 1 (slot after slot, as houses_of_slots reads them; empty for a
// tier without dual candidates): which of them won their district under each
// slot, found through the swung tables (`origins`: the loaded place of each
// swung cell, empty without a swing) and the working districts' sources (the
// merged districts of type 1), and which keep under one tenth of their
// district's votes.
std::vector<DualStatus> dual_statuses_of_run(const ElectionData& work, const PrTier& tier, int type,
                                             std::span<const int32_t> origins, int slots)
{
    const size_t duals = tier.duals.size();
    if (duals == 0)
        return {};
    const ElectionProfile& profile = work.sd_profile;
    const int districts = work.sd_votes.districts();

    // The dual candidates of each district of the tables, chained: the first
    // of district (k, d) at first[k * districts + d], the next after j at next[j].
    std::vector<int32_t> first(static_cast<size_t>(kPrefectures) * static_cast<size_t>(districts), -1);
    std::vector<int32_t> next(duals, -1);
    for (size_t j = duals; j-- > 0;) {
        const DualCandidate& dual = tier.duals[j];
        const int k = dual.prefecture;
        const int d = dual.district;
        if (k < 0 || k >= kPrefectures || d < 0 ||
            d >= std::min(profile.districts[static_cast<size_t>(k)], districts))
            continue;
        int32_t& head =
            first[static_cast<size_t>(k) * static_cast<size_t>(districts) + static_cast<size_t>(d)];
        next[j] = head;
        head = static_cast<int32_t>(j);
    }

    // Where each dual candidate stands in the swung tables (-1: not in them),
    // and whether he keeps under one tenth of his district's votes there.
    std::vector<int32_t> place(duals, -1);
    std::vector<uint8_t> below_tenth(duals, 0);
    std::vector<int32_t> swung_place(static_cast<size_t>(work.sd_votes.candidates())); // by loaded place
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < districts; ++d) {
            const int32_t head =
                first[static_cast<size_t>(k) * static_cast<size_t>(districts) + static_cast<size_t>(d)];
            if (head < 0)
                continue;
            const int n = clamp_count(work.sd_candidates[k][d], work.sd_votes.candidates());
            int64_t total = 0;
            std::fill_n(swung_place.begin(), n, -1);
            for (int c = 0; c < n; ++c) {
                total += work.sd_votes[k][d][c].votes;
                const int32_t from = origins.empty() ? c : origins[cell_of(work, k, d, c)];
                if (from >= 0 && from < n)
                    swung_place[static_cast<size_t>(from)] = c;
            }
            for (int32_t j = head; j >= 0; j = next[static_cast<size_t>(j)]) {
                const int32_t position = tier.duals[static_cast<size_t>(j)].position;
                if (position < 0 || position >= n || swung_place[static_cast<size_t>(position)] < 0)
                    continue;
                const int32_t c = swung_place[static_cast<size_t>(position)];
                place[static_cast<size_t>(j)] = c;
                below_tenth[static_cast<size_t>(j)] = below_one_tenth(work.sd_votes[k][d][c].votes, total);
            }
        }
    }

    // The candidate record of each dual candidate (the last one there, should
    // two lead to one place): a record's working place leads back to its
    // source place (through the merged districts' sources for type 1).
    std::vector<int32_t> record_of(duals, -1);
    for (size_t r = 0; r < work.candidate_list.size(); ++r) {
        const CandidateRecord& record = work.candidate_list[r];
        int d = record.district;
        int c = record.position;
        if (record.prefecture < 0 || record.prefecture >= kPrefectures)
            continue;
        if (type == 1) {
            const CandidateSource& source =
                work.work_sources[record.prefecture][record.district][record.position];
            d = source.source_district;
            c = source.source_position;
        }
        if (d < 0 || d >= districts || c < 0 || c >= work.sd_votes.candidates())
            continue;
        for (int32_t j = first[static_cast<size_t>(record.prefecture) * static_cast<size_t>(districts) +
                               static_cast<size_t>(d)];
             j >= 0; j = next[static_cast<size_t>(j)]) {
            if (place[static_cast<size_t>(j)] == c)
                record_of[static_cast<size_t>(j)] = static_cast<int32_t>(r);
        }
    }

    // (Plain pointers: the flags written would otherwise make the compiler
    // read the vectors' storage again for each of them.)
    std::vector<DualStatus> statuses(static_cast<size_t>(slots) * duals);
    DualStatus* const out = statuses.data();
    const CandidateRecord* const records = work.candidate_list.data();
    const int32_t* const record_index = record_of.data();
    const uint8_t* const below = below_tenth.data();
    for (size_t j = 0; j < duals; ++j) {
        const CandidateRecord* const record = record_index[j] >= 0 ? records + record_index[j] : nullptr;
        for (int slot = 0; slot < slots; ++slot) {
            DualStatus& status = out[static_cast<size_t>(slot) * duals + j];
            status.won_district = record && record->elected[slot] != 0;
            status.below_tenth = below[j] != 0;
        }
    }
    return statuses;
}

// The Houses of the slots of a completed run of type 0 or 1, with the tier's
// list votes of the run in `votes`.
std::vector<House> houses_of_run(const ElectionData& work, const RunSettings& settings,
                                 std::span<const int32_t> origins, const SeatSummary& seats, PrVotes& votes,
                                 LogSink& log)
{
    const PrTier& tier = *settings.tier;
    const ElectionProfile& profile = work.sd_profile;
    const std::vector<DualStatus> statuses =
        dual_statuses_of_run(work, tier, settings.type, origins, seats.slot_count);
    // Without a swing the lists keep their loaded votes, which the House
    // reads from the tier (and `votes` stays empty, as callers read it).
    const int32_t swing = tier_swing(settings);
    if (tier.per_bloc() && swing != 0)
        apply_pr_swing(tier, profile, swing, settings.sides, votes);
    std::array<std::array<int32_t, kParties>, kSlots> by_slot{};
    for (int slot = 0; slot < seats.slot_count; ++slot)
        by_slot[static_cast<size_t>(slot)] = district_seats(seats, slot);
    return houses_of_slots(
        profile, tier,
        std::span<const std::array<int32_t, kParties>>(by_slot).first(static_cast<size_t>(seats.slot_count)),
        statuses, tier.per_bloc() && swing != 0 ? &votes : nullptr, log);
}

} // namespace

int32_t tier_swing(const RunSettings& settings)
{
    if (settings.district_swings.empty())
        return settings.swing;
    const int64_t sum =
        std::accumulate(settings.district_swings.begin(), settings.district_swings.end(), int64_t{0});
    const double mean = static_cast<double>(sum) / static_cast<double>(settings.district_swings.size());
    return static_cast<int32_t>(round_half_away(mean));
}

House district_house(const ElectionProfile& profile, const SeatSummary& seats, int slot)
{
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
    if (type >= 0 && type < kTypes)
        settings.sides = bloc_sides_of(profile_of_type(loaded, type));
    return settings;
}

RunResult run_election(const LoadedTables& loaded, const RunSettings& settings, ElectionData& work)
{
    RunResult result;
    assign_for_run(loaded, work, settings.type);
    const bool house = settings.tier && (settings.type == 0 || settings.type == 1);
    const bool swung = !settings.district_swings.empty() || settings.swing != 0;
    // Only the dual candidates need to be found after the swing.
    std::vector<int32_t> origins(
        house && swung && !settings.tier->duals.empty() ? loaded.sd_votes.cells().size() : 0);
    if (!settings.district_swings.empty())
        apply_source_swing(loaded, settings.type, settings.district_swings, settings.sides, work, origins);
    else if (settings.swing != 0)
        apply_uniform_source_swing(loaded, settings.type, settings.swing, settings.sides, work, origins);

    StepLog setup_log(settings.keep_logs, result.setup_log);
    result.status = set_up_election(work, settings.type, settings.params, setup_log);
    if (!result.status.ok())
        return result;
    TallySettings tally;
    tally.slot = settings.slot;
    tally.fdn = settings.params.fdn;
    tally.chosen_method = settings.slot;
    tally.step_logs = settings.step_logs;
    tally.counts = settings.counts;
    StepLog tally_log(settings.keep_logs, result.tally_log);
    result.status = tally_election(work, tally, tally_log);
    if (!result.status.ok())
        return result;
    result.seats = collect_seats(work, settings.slot);
    if (house)
        result.houses = houses_of_run(work, settings, origins, result.seats, result.pr_votes, tally_log);
    return result;
}

const char* run_question(int type, int slot)
{
    return type == 1 || type == 2 ? confirmation_question(slot) : nullptr;
}

void replay_run_log(const RunResult& result, const RunSettings& settings, LogSink& log)
{
    for (const std::string& text : result.setup_log)
        log.message(text);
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
    return "";
}

} // namespace quorix
