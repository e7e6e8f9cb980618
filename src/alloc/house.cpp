#include "alloc/house.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "data/arith.h"
#include "data/election_data.h"

namespace quorix {

namespace {

// The row of a list: its code's, or one of its own (added on its first seat).
HouseParty& row_of(House& house, int32_t code, const std::string& short_name, const std::optional<Bloc>& side)
{
    if (code != kNoPartyCode)
        return house.parties[static_cast<size_t>(code)];
    const auto found = std::find_if(house.parties.begin() + ElectionProfile::kPartyCodes, house.parties.end(),
                                    [&](const HouseParty& party) { return party.short_name == short_name; });
    if (found != house.parties.end())
        return *found;
    house.parties.push_back(HouseParty{kNoPartyCode, short_name, side == Bloc::Ruling, 0, 0, 0, 0.0});
    return house.parties.back();
}

using BlocOutcomes = House::BlocOutcomes;

// The rows of a House with the seats of the proportional tier: the outcome of
// each bloc of the tier (a tier with blocs), or the official seats of its
// national lists. No district seats yet.
House tier_house(const ElectionProfile& profile, const PrTier& tier,
                 std::shared_ptr<const BlocOutcomes> blocs)
{
    House house;
    house.parties.reserve(ElectionProfile::kPartyCodes);
    for (int32_t code = 0; code < ElectionProfile::kPartyCodes; ++code) {
        HouseParty party;
        party.code = code;
        party.short_name = profile.parties[static_cast<size_t>(code)].short_name;
        party.ruling = profile.governs(code);
        house.parties.push_back(std::move(party));
    }
    if (tier.per_bloc()) {
        house.blocs = std::move(blocs);
        for (size_t b = 0; b < tier.blocs.size(); ++b) {
            const std::vector<PrList>& lists = tier.blocs[b].lists;
            const std::vector<int32_t>& seats = house.bloc(b).seats;
            for (size_t l = 0; l < lists.size(); ++l) {
                if (seats[l] > 0 && lists[l].code != kNoPartyCode)
                    house.parties[static_cast<size_t>(lists[l].code)].pr_seats += seats[l];
                else if (seats[l] > 0)
                    row_of(house, lists[l].code, lists[l].short_name, lists[l].side).pr_seats += seats[l];
            }
        }
    } else {
        house.official_pr = true;
        for (const NationalList& list : tier.national)
            if (list.official_seats > 0)
                row_of(house, list.code, list.short_name, list.side).pr_seats += list.official_seats;
    }
    return house;
}

// Gives a House its district seats (those of any it had before replaced) and
// works out its totals.
void add_district_seats(House& house, const PrTier& tier,
                        const std::array<int32_t, ElectionProfile::kPartyCodes>& district_seats)
{
    house.district_seats = 0;
    house.pr_seats = 0;
    house.ruling_total = 0;
    for (HouseParty& party : house.parties) {
        party.district_seats =
            party.code == kNoPartyCode ? 0 : district_seats[static_cast<size_t>(party.code)];
        party.total = party.district_seats + party.pr_seats;
        house.district_seats += party.district_seats;
        house.pr_seats += party.pr_seats;
        if (party.ruling)
            house.ruling_total += party.total;
    }
    // Vacant seats of the tier still count in the House.
    house.size = house.district_seats + tier.seats();
    for (HouseParty& party : house.parties)
        party.share = house.size > 0 ? 100.0 * party.total / house.size : 0.0;
    house.majority = majority_of(house.size);
    house.two_thirds = two_thirds_of(house.size);
    house.holds_majority = house.ruling_total >= house.majority;
    house.holds_two_thirds = house.ruling_total >= house.two_thirds;
}

void log_ties(const PrTier& tier, const BlocOutcomes& blocs, LogSink& log)
{
    for (size_t b = 0; b < blocs.size(); ++b) {
        if (!blocs[b]->ties.empty())
            log_ties(tier.blocs[b], *blocs[b], log);
    }
}

bool within(int32_t seats, int32_t limit)
{
    return limit == kUnlimited || seats <= limit;
}

// The outcome of a bloc under `limits`, from its outcome under limits no
// smaller (`wider`): the same seats when no list won more than it can fill
// now (the seat-by-seat count then took the same lists in the same order),
// less the ties with a list that now cannot take another seat; D'Hondt afresh
// otherwise.
PrBlocSeats narrowed(const PrBlocSeats& wider, std::span<const int64_t> votes, int32_t seats,
                     std::span<const int32_t> limits)
{
    PrBlocSeats result;
    result.limits.assign(limits.begin(), limits.end());
    for (size_t l = 0; l < limits.size(); ++l) {
        if (!within(wider.seats[l], limits[l])) {
            allocate_bloc(votes, seats, result);
            return result;
        }
    }
    result.seats = wider.seats;
    result.vacant = wider.vacant;
    for (const DhondtTie& tie : wider.ties) {
        const auto other = static_cast<size_t>(tie.passed_over);
        if (within(wider.seats[other] + 1, limits[other]))
            result.ties.push_back(tie);
    }
    return result;
}

// The statuses of the dual candidates in the slots of a run: none when they
// do not cover every slot (every dual candidate is then neither).
class SlotStatuses
{
public:
    SlotStatuses(const PrTier& tier, std::span<const DualStatus> statuses, size_t slots)
        : statuses_(statuses), duals_(statuses.size() >= slots * tier.duals.size() ? tier.duals.size() : 0),
          slots_(slots)
    {
    }
    size_t duals() const { return duals_; }
    size_t slots() const { return slots_; }
    // Whether dual candidate i is off his list in `slot`.
    bool off_list(size_t slot, size_t i) const { return statuses_[slot * duals_ + i].off_list(); }

private:
    std::span<const DualStatus> statuses_;
    size_t duals_;
    size_t slots_;
};

// The limits of every list of the tier in one row, bloc after bloc.
struct TierLimits
{
    std::vector<size_t> first; // bloc b's lists are first[b] .. first[b + 1] - 1
    // The run's: the lists' lengths less the dual candidates off their list
    // in every slot.
    std::vector<int32_t> run;
    // The dual candidates who shorten their list in some slots only.
    std::vector<size_t> shortening;

    size_t of(const DualCandidate& dual) const
    {
        return first[static_cast<size_t>(dual.bloc)] + static_cast<size_t>(dual.list);
    }
    std::span<const int32_t> of_bloc(const std::vector<int32_t>& limits, size_t b) const
    {
        return std::span<const int32_t>(limits).subspan(first[b], first[b + 1] - first[b]);
    }
};

TierLimits tier_limits(const PrTier& tier, const SlotStatuses& statuses)
{
    TierLimits limits;
    limits.first.assign(tier.blocs.size() + 1, 0);
    for (size_t b = 0; b < tier.blocs.size(); ++b)
        limits.first[b + 1] = limits.first[b] + tier.blocs[b].lists.size();
    limits.run.resize(limits.first.back());
    for (size_t b = 0; b < tier.blocs.size(); ++b) {
        const std::vector<PrList>& lists = tier.blocs[b].lists;
        for (size_t l = 0; l < lists.size(); ++l)
            limits.run[limits.first[b] + l] = list_limit(lists[l]);
    }
    for (size_t i = 0; i < statuses.duals(); ++i) {
        const DualCandidate& dual = tier.duals[i];
        if (!shortened_by_duals(
                tier.blocs[static_cast<size_t>(dual.bloc)].lists[static_cast<size_t>(dual.list)]))
            continue;
        bool always = statuses.slots() > 0;
        for (size_t s = 0; s < statuses.slots() && always; ++s)
            always = statuses.off_list(s, i);
        int32_t& limit = limits.run[limits.of(dual)];
        if (always)
            limit = one_fewer(limit);
        else
            limits.shortening.push_back(i);
    }
    return limits;
}

// The run's outcome of each bloc under the run's limits, all held by one
// owner, and each bloc's votes: those taken as loaded share one block, with
// room for every list, so the spans into it hold.
struct RunOutcome
{
    std::shared_ptr<const BlocOutcomes> blocs;
    std::vector<std::span<const int64_t>> votes;
    std::vector<int64_t> loaded;
};

RunOutcome run_outcome(const PrTier& tier, const TierLimits& limits, const PrVotes* votes)
{
    RunOutcome run;
    const auto owner = std::make_shared<std::vector<PrBlocSeats>>(tier.blocs.size());
    auto blocs = std::make_shared<BlocOutcomes>(tier.blocs.size());
    run.votes.resize(tier.blocs.size());
    run.loaded.reserve(limits.first.back());
    for (size_t b = 0; b < tier.blocs.size(); ++b) {
        run.votes[b] = bloc_votes(tier, b, votes, run.loaded);
        PrBlocSeats& outcome = (*owner)[b];
        const std::span<const int32_t> bloc_limits = limits.of_bloc(limits.run, b);
        outcome.limits.assign(bloc_limits.begin(), bloc_limits.end());
        allocate_bloc(run.votes[b], tier.blocs[b].seats, outcome);
        (*blocs)[b] = std::shared_ptr<const PrBlocSeats>(owner, &outcome);
    }
    run.blocs = std::move(blocs);
    return run;
}

// What the slots of a run reuse from one to the next.
struct SlotScratch
{
    std::vector<int32_t> limits;
    std::vector<uint8_t> shortened; // per bloc
};

// The outcomes of slot s: the run's where no dual candidate off his list in
// this slot alone shortens one of the bloc's lists; a bloc's outcome, or the
// whole list, of the slot before (the last of `houses`) when it is the same.
std::shared_ptr<const BlocOutcomes> slot_outcomes(const PrTier& tier, const SlotStatuses& statuses, size_t s,
                                                  const TierLimits& limits, const RunOutcome& run,
                                                  const std::vector<House>& houses, SlotScratch& scratch)
{
    if (limits.shortening.empty())
        return run.blocs;
    scratch.limits = limits.run;
    scratch.shortened.assign(tier.blocs.size(), 0);
    for (const size_t i : limits.shortening) {
        if (!statuses.off_list(s, i))
            continue;
        const DualCandidate& dual = tier.duals[i];
        int32_t& limit = scratch.limits[limits.of(dual)];
        limit = one_fewer(limit);
        scratch.shortened[static_cast<size_t>(dual.bloc)] = 1;
    }
    if (std::ranges::find(scratch.shortened, uint8_t{1}) == scratch.shortened.end())
        return run.blocs;
    const House* const before = houses.empty() ? nullptr : &houses.back();
    auto own = std::make_shared<BlocOutcomes>(*run.blocs);
    for (size_t b = 0; b < tier.blocs.size(); ++b) {
        if (!scratch.shortened[b])
            continue;
        const std::span<const int32_t> bloc_limits = limits.of_bloc(scratch.limits, b);
        if (before && std::ranges::equal(before->bloc(b).limits, bloc_limits))
            (*own)[b] = (*before->blocs)[b]; // the same limits as the slot before
        else
            (*own)[b] = std::make_shared<const PrBlocSeats>(
                narrowed(*(*run.blocs)[b], run.votes[b], tier.blocs[b].seats, bloc_limits));
    }
    // The same outcomes as the slot before, bloc for bloc: its list.
    if (before && std::ranges::equal(*own, *before->blocs))
        return before->blocs;
    return own;
}

// The dual candidates of each district of the single-member tables, chained:
// the first of district (k, d) at first[k * districts + d], the next after j
// at next[j]; -1 ends a chain. Candidates outside the tables are in none.
struct DualChains
{
    int districts = 0; // of a prefecture, in the tables
    std::vector<int32_t> first;
    std::vector<int32_t> next;

    int32_t head(int k, int d) const
    {
        return first[static_cast<size_t>(k) * static_cast<size_t>(districts) + static_cast<size_t>(d)];
    }
};

DualChains chain_duals(const PrTier& tier, const ElectionData& work)
{
    DualChains chains;
    chains.districts = work.sd_votes.districts();
    chains.first.assign(static_cast<size_t>(kPrefectures) * static_cast<size_t>(chains.districts), -1);
    chains.next.assign(tier.duals.size(), -1);
    for (size_t j = tier.duals.size(); j-- > 0;) {
        const DualCandidate& dual = tier.duals[j];
        const int k = dual.prefecture;
        const int d = dual.district;
        if (k < 0 || k >= kPrefectures || d < 0 ||
            d >= std::min(work.sd_profile.districts[static_cast<size_t>(k)], chains.districts))
            continue;
        int32_t& head = chains.first[static_cast<size_t>(k) * static_cast<size_t>(chains.districts) +
                                     static_cast<size_t>(d)];
        chains.next[j] = head;
        head = static_cast<int32_t>(j);
    }
    return chains;
}

// Where each dual candidate stands in the swung tables (-1: not in them), and
// whether he keeps under one tenth of his district's votes there.
struct SwungDuals
{
    std::vector<int32_t> place;
    std::vector<uint8_t> below_tenth;
};

// The cell of a candidate of the single-member votes, in the table's order.
size_t cell_of(const ElectionData& ed, int k, int d, int c)
{
    return (static_cast<size_t>(k) * static_cast<size_t>(ed.sd_votes.districts()) + static_cast<size_t>(d)) *
               static_cast<size_t>(ed.sd_votes.candidates()) +
           static_cast<size_t>(c);
}

// Places the dual candidates of district (k, d) in its swung table;
// `swung_place` (room for the table's candidates) is scratch space.
void place_district_duals(const ElectionData& work, const PrTier& tier, const DualChains& chains, int k,
                          int d, std::span<const int32_t> origins, std::vector<int32_t>& swung_place,
                          SwungDuals& out)
{
    const int n = clamp_count(work.sd_candidates[k][d], work.sd_votes.candidates());
    int64_t total = 0;
    std::fill_n(swung_place.begin(), n, -1);
    for (int c = 0; c < n; ++c) {
        total += work.sd_votes[k][d][c].votes;
        const int32_t from = origins.empty() ? c : origins[cell_of(work, k, d, c)];
        if (from >= 0 && from < n)
            swung_place[static_cast<size_t>(from)] = c;
    }
    for (int32_t j = chains.head(k, d); j >= 0; j = chains.next[static_cast<size_t>(j)]) {
        const int32_t position = tier.duals[static_cast<size_t>(j)].position;
        if (position < 0 || position >= n || swung_place[static_cast<size_t>(position)] < 0)
            continue;
        const int32_t c = swung_place[static_cast<size_t>(position)];
        out.place[static_cast<size_t>(j)] = c;
        out.below_tenth[static_cast<size_t>(j)] = below_one_tenth(work.sd_votes[k][d][c].votes, total);
    }
}

SwungDuals place_duals(const ElectionData& work, const PrTier& tier, const DualChains& chains,
                       std::span<const int32_t> origins)
{
    SwungDuals swung{std::vector<int32_t>(tier.duals.size(), -1), std::vector<uint8_t>(tier.duals.size(), 0)};
    std::vector<int32_t> swung_place(static_cast<size_t>(work.sd_votes.candidates())); // by loaded place
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < chains.districts; ++d) {
            if (chains.head(k, d) >= 0)
                place_district_duals(work, tier, chains, k, d, origins, swung_place, swung);
        }
    }
    return swung;
}

// The candidate record of each dual candidate (-1: none; the last one there,
// should two lead to one place): a record's working place leads back to its
// source place (through the merged districts' sources for type 1).
std::vector<int32_t> records_of_duals(const ElectionData& work, int type, const DualChains& chains,
                                      const std::vector<int32_t>& place)
{
    std::vector<int32_t> record_of(place.size(), -1);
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
        if (d < 0 || d >= chains.districts || c < 0 || c >= work.sd_votes.candidates())
            continue;
        for (int32_t j = chains.head(record.prefecture, d); j >= 0; j = chains.next[static_cast<size_t>(j)]) {
            if (place[static_cast<size_t>(j)] == c)
                record_of[static_cast<size_t>(j)] = static_cast<int32_t>(r);
        }
    }
    return record_of;
}

} // namespace

House house_of(const ElectionProfile& profile, const PrTier& tier,
               const std::array<int32_t, ElectionProfile::kPartyCodes>& district_seats,
               std::span<const DualStatus> statuses, const PrVotes* votes, LogSink& log)
{
    auto blocs = std::make_shared<BlocOutcomes>();
    if (tier.per_bloc()) {
        for (PrBlocSeats& outcome : allocate_pr(tier, statuses, votes))
            blocs->push_back(std::make_shared<const PrBlocSeats>(std::move(outcome)));
    }
    House house = tier_house(profile, tier, blocs);
    log_ties(tier, *blocs, log);
    add_district_seats(house, tier, district_seats);
    return house;
}

std::vector<House>
houses_of_slots(const ElectionProfile& profile, const PrTier& tier,
                std::span<const std::array<int32_t, ElectionProfile::kPartyCodes>> district_seats,
                std::span<const DualStatus> statuses, const PrVotes* votes, LogSink& log)
{
    std::vector<House> houses;
    houses.reserve(district_seats.size());
    if (!tier.per_bloc()) {
        for (const auto& seats : district_seats) {
            houses.push_back(tier_house(profile, tier, {}));
            add_district_seats(houses.back(), tier, seats);
        }
        return houses;
    }
    const SlotStatuses slot_statuses(tier, statuses, district_seats.size());
    const TierLimits limits = tier_limits(tier, slot_statuses);
    const RunOutcome run = run_outcome(tier, limits, votes);
    SlotScratch scratch;
    for (size_t s = 0; s < district_seats.size(); ++s) {
        const std::shared_ptr<const BlocOutcomes> blocs =
            slot_outcomes(tier, slot_statuses, s, limits, run, houses, scratch);
        log_ties(tier, *blocs, log);
        // The tier's rows of the slot before when its outcome is the same.
        if (!houses.empty() && houses.back().blocs == blocs)
            houses.push_back(houses.back());
        else
            houses.push_back(tier_house(profile, tier, blocs));
        add_district_seats(houses.back(), tier, district_seats[s]);
    }
    return houses;
}

std::vector<DualStatus> official_dual_statuses(const PrTier& tier, const ElectionData& ed)
{
    std::vector<DualStatus> statuses(tier.duals.size());
    std::vector<int32_t> votes;
    for (size_t i = 0; i < tier.duals.size(); ++i) {
        const DualCandidate& dual = tier.duals[i];
        if (dual.district >= ed.sd_candidates.districts() ||
            dual.district >= ed.sd_profile.districts[static_cast<size_t>(dual.prefecture)])
            continue;
        const int32_t n =
            std::clamp(ed.sd_candidates[dual.prefecture][dual.district], 0, ed.sd_votes.candidates());
        votes.clear();
        for (int32_t c = 0; c < n; ++c)
            votes.push_back(ed.sd_votes[dual.prefecture][dual.district][c].votes);
        statuses[i] = dual_status(votes, dual.position, dual.position == 0 && n > 0);
    }
    return statuses;
}

std::vector<DualStatus> dual_statuses_of_run(const ElectionData& work, const PrTier& tier, int type,
                                             std::span<const int32_t> origins, int slots)
{
    const size_t duals = tier.duals.size();
    if (duals == 0)
        return {};
    const DualChains chains = chain_duals(tier, work);
    const SwungDuals swung = place_duals(work, tier, chains, origins);
    const std::vector<int32_t> record_of = records_of_duals(work, type, chains, swung.place);

    // (Plain pointers: the flags written would otherwise make the compiler
    // read the vectors' storage again for each of them.)
    std::vector<DualStatus> statuses(static_cast<size_t>(slots) * duals);
    DualStatus* const out = statuses.data();
    const CandidateRecord* const records = work.candidate_list.data();
    const int32_t* const record_index = record_of.data();
    const uint8_t* const below = swung.below_tenth.data();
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

} // namespace quorix
