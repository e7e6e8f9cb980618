#include "alloc/house.h"

#include <algorithm>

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

} // namespace

House house_of(const ElectionProfile& profile, const PrTier& tier,
               const std::array<int32_t, ElectionProfile::kPartyCodes>& district_seats,
               std::span<const DualStatus> statuses, const PrVotes* votes, LogSink& log, const House* before)
{
    House house;
    for (int32_t code = 0; code < ElectionProfile::kPartyCodes; ++code) {
        HouseParty party;
        party.code = code;
        party.short_name = profile.parties[static_cast<size_t>(code)].short_name;
        party.ruling = profile.bloc_of(code) == Bloc::Ruling;
        party.district_seats = district_seats[static_cast<size_t>(code)];
        house.parties.push_back(std::move(party));
    }
    if (tier.per_bloc()) {
        house.blocs = allocate_pr(tier, statuses, votes, before ? &before->blocs : nullptr);
        log_ties(tier, house.blocs, log);
        for (size_t b = 0; b < tier.blocs.size(); ++b) {
            const std::vector<PrList>& lists = tier.blocs[b].lists;
            for (size_t l = 0; l < lists.size(); ++l) {
                const int32_t seats = house.blocs[b].seats[l];
                if (seats > 0)
                    row_of(house, lists[l].code, lists[l].short_name, lists[l].side).pr_seats += seats;
            }
        }
    } else {
        house.official_pr = true;
        for (const NationalList& list : tier.national)
            if (list.official_seats > 0)
                row_of(house, list.code, list.short_name, list.side).pr_seats += list.official_seats;
    }
    for (HouseParty& party : house.parties) {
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
    return house;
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
