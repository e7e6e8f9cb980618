#include "alloc/house.h"

#include <algorithm>
#include <cstdint>
#include <memory>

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
    const size_t slots = district_seats.size();
    const size_t duals = statuses.size() >= slots * tier.duals.size() ? tier.duals.size() : 0;
    const auto off_list = [&](size_t slot, size_t i) {
        const DualStatus& status = statuses[slot * duals + i];
        return status.won_district || status.below_tenth;
    };

    // The limits of every list, bloc after bloc: those of the run (the lists'
    // lengths less the dual candidates off their list in every slot), and
    // those of a slot.
    std::vector<size_t> first(tier.blocs.size() + 1, 0);
    for (size_t b = 0; b < tier.blocs.size(); ++b)
        first[b + 1] = first[b] + tier.blocs[b].lists.size();
    std::vector<int32_t> run_limits(first.back(), kUnlimited);
    for (size_t b = 0; b < tier.blocs.size(); ++b) {
        const std::vector<PrList>& lists = tier.blocs[b].lists;
        for (size_t l = 0; l < lists.size(); ++l)
            if (lists[l].length)
                run_limits[first[b] + l] = *lists[l].length;
    }
    // The dual candidates whose list can be shortened by them, and whether
    // they are off it in every slot.
    std::vector<size_t> shortening;
    for (size_t i = 0; i < duals; ++i) {
        const DualCandidate& dual = tier.duals[i];
        const PrList& list = tier.blocs[static_cast<size_t>(dual.bloc)].lists[static_cast<size_t>(dual.list)];
        if (!list.length || list.length_fixed)
            continue;
        bool always = slots > 0;
        for (size_t s = 0; s < slots && always; ++s)
            always = off_list(s, i);
        int32_t& limit = run_limits[first[static_cast<size_t>(dual.bloc)] + static_cast<size_t>(dual.list)];
        if (always)
            limit = std::max(0, limit - 1);
        else
            shortening.push_back(i);
    }

    // The run's outcome of each bloc, all held by one owner.
    const auto run_blocs = std::make_shared<std::vector<PrBlocSeats>>(tier.blocs.size());
    auto run_outcome = std::make_shared<BlocOutcomes>(tier.blocs.size());
    // Each bloc's votes; those taken as loaded share one block, with room for
    // every list, so the spans into it hold.
    std::vector<std::span<const int64_t>> run_votes(tier.blocs.size());
    std::vector<int64_t> loaded;
    loaded.reserve(first.back());
    for (size_t b = 0; b < tier.blocs.size(); ++b) {
        run_votes[b] = bloc_votes(tier, b, votes, loaded);
        PrBlocSeats& outcome = (*run_blocs)[b];
        outcome.limits.assign(run_limits.begin() + static_cast<ptrdiff_t>(first[b]),
                              run_limits.begin() + static_cast<ptrdiff_t>(first[b + 1]));
        allocate_bloc(run_votes[b], tier.blocs[b].seats, outcome);
        (*run_outcome)[b] = std::shared_ptr<const PrBlocSeats>(run_blocs, &outcome);
    }
    const std::shared_ptr<const BlocOutcomes> run_shared = std::move(run_outcome);

    std::vector<int32_t> limits;
    std::vector<uint8_t> shortened(shortening.empty() ? 0 : tier.blocs.size());
    for (size_t s = 0; s < slots; ++s) {
        // The slot's outcomes: the run's where no dual candidate off his list
        // in this slot alone shortens one of the bloc's lists.
        std::shared_ptr<const BlocOutcomes> blocs = run_shared;
        if (!shortening.empty()) {
            limits = run_limits;
            std::fill(shortened.begin(), shortened.end(), uint8_t{0});
            for (const size_t i : shortening) {
                if (!off_list(s, i))
                    continue;
                const DualCandidate& dual = tier.duals[i];
                const auto b = static_cast<size_t>(dual.bloc);
                int32_t& limit = limits[first[b] + static_cast<size_t>(dual.list)];
                limit = std::max(0, limit - 1);
                shortened[b] = 1;
            }
            if (std::ranges::find(shortened, uint8_t{1}) != shortened.end()) {
                auto own = std::make_shared<BlocOutcomes>(*run_shared);
                for (size_t b = 0; b < tier.blocs.size(); ++b) {
                    if (!shortened[b])
                        continue;
                    const std::span<const int32_t> bloc_limits(limits.data() + first[b],
                                                               first[b + 1] - first[b]);
                    if (!houses.empty() && std::ranges::equal(houses.back().bloc(b).limits, bloc_limits))
                        (*own)[b] = (*houses.back().blocs)[b]; // the same limits as the slot before
                    else
                        (*own)[b] = std::make_shared<const PrBlocSeats>(
                            narrowed(*(*run_shared)[b], run_votes[b], tier.blocs[b].seats, bloc_limits));
                }
                // The same outcomes as the slot before, bloc for bloc: its list.
                if (!houses.empty() && std::ranges::equal(*own, *houses.back().blocs))
                    blocs = houses.back().blocs;
                else
                    blocs = std::move(own);
            }
        }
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

} // namespace quorix
