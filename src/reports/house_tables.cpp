/*
 * Formats the Houses of a run as two CSV texts, with a comment line on how their proportional
 * seats were found, and gathers the input for filling the same House by other systems. Slots are
 * positions in HouseTable::houses, and the slot names are matched to them by index. The votes from
 * district_party_votes can be handed to house_systems_input, which joins them with the election's
 * profile, the proportional tier and one finished House. Nothing here writes a file or changes the
 * run.
 */
#include "reports/house_tables.h"

#include <array>
#include <span>
#include <vector>

#include "data/text_format.h"
#include "reports/tidy_csv.h"
#include "tally/source_swing.h"

namespace quorix {

// The first House answers for the whole run, as one tier serves all its slots. Without a tier, or
// with no Houses at all, the answer is None.
HouseTier house_tier_of(const std::vector<House>& houses, bool has_tier)
{
    if (!has_tier || houses.empty())
        return HouseTier::None;
    return houses.front().official_pr ? HouseTier::Official : HouseTier::Recomputed;
}

std::string house_tier_line(HouseTier tier)
{
    // None leaves the switch for the return at the end, which so also serves as the fallback the
    // function needs for a value outside the enum.
    switch (tier) {
    case HouseTier::Recomputed:
        return "# proportional_tier: 比例代表はブロックごとにドント式で計算\n";
    case HouseTier::Official:
        return "# proportional_tier: 比例代表は公式の議席のまま（ブロック別の得票が無い）\n";
    case HouseTier::None:
        break;
    }
    return "# proportional_tier: 比例代表なし（衆議院全体は小選挙区・中選挙区の議席のみ）\n";
}

std::string house_csv_text(const HouseTable& table)
{
    std::string text = "year,type,slot,slot_name,party_code,party,district_seats,pr_seats,seats,share\n";
    for (size_t slot = 0; slot < table.houses.size(); ++slot) {
        const House& house = table.houses[slot];
        // The cells shared by all rows of the slot. The slot number is the House's index, and a
        // list of names shorter than the Houses leaves the name cell empty.
        const std::string prefix =
            string_printf("%d,%d,%zu,", table.year, table.type, slot) +
            tidy_csv_cell(slot < table.slot_names.size() ? table.slot_names[slot] : "") + ",";
        for (const HouseParty& party : house.parties) {
            // Both conditions are needed: a named party with no seat still gets its row, and seats
            // held under an empty name are still shown, so that the rows add up to the House.
            if (party.short_name.empty() && party.total == 0)
                continue; // a code the election does not name
            text += prefix + (party.code >= 0 ? format_int(party.code) : std::string()) + "," +
                    tidy_csv_cell(party.short_name) +
                    string_printf(",%d,%d,%d,", party.district_seats, party.pr_seats, party.total) +
                    format_fixed(party.share, 4) + "\n";
        }
    }
    return text;
}

std::string house_summary_csv_text(const HouseTable& table)
{
    std::string text =
        "slot,slot_name,ruling_seats,house_seats,majority,holds_majority,two_thirds,holds_two_thirds\n";
    for (size_t slot = 0; slot < table.houses.size(); ++slot) {
        const House& house = table.houses[slot];
        text += string_printf("%zu,", slot) +
                tidy_csv_cell(slot < table.slot_names.size() ? table.slot_names[slot] : "") +
                string_printf(",%d,%d,%d,%d,%d,%d\n", house.ruling_total, house.size, house.majority,
                              house.holds_majority ? 1 : 0, house.two_thirds, house.holds_two_thirds ? 1 : 0);
    }
    return text;
}

// Asks for the votes of a bloc once per code, each time with a set of that one party, so the
// bloc's figure is the party's own. This keeps the counting rule in source_bloc_votes alone.
PartyVotes district_party_votes(const ElectionData& worked, int type)
{
    PartyVotes votes{};
    for (int32_t code = 0; code < kParties; ++code) {
        const std::array<int32_t, 1> party{code};
        votes[static_cast<size_t>(code)] = source_bloc_votes(worked, type, party_set_of(party)).bloc;
    }
    return votes;
}

HouseSystemsInput house_systems_input(const ElectionProfile& profile, const PrTier& tier, const House& house,
                                      const PrVotes* votes, const PartyVotes* district_votes)
{
    HouseSystemsInput input;
    // Without district votes the field keeps the default of HouseSystemsInput.
    if (district_votes)
        input.district_votes = *district_votes;
    // Taken from the profile and the tier rather than from `house`: 289 districts and 176 tier
    // seats give 465.
    input.house_size = profile.total_districts() + tier.seats();
    for (int32_t code = 0; code < kParties; ++code) {
        const size_t c = static_cast<size_t>(code);
        input.district_seats[c] = house.of_code(code).district_seats;
        input.party_names[c] = profile.parties[c].short_name;
        input.ruling[c] = profile.governs(code);
    }
    input.per_bloc_votes = tier.per_bloc();
    std::vector<int64_t> loaded;
    for (size_t b = 0; b < tier.blocs.size(); ++b) {
        const PrBloc& bloc = tier.blocs[b];
        BlocInput in;
        in.name = bloc.name;
        in.pr_seats = bloc.seats;
        // Prefecture numbers index profile.districts, so the bloc's district seats are the sum
        // over the prefectures it covers.
        for (const int32_t k : bloc.prefectures)
            in.district_seats += profile.districts[static_cast<size_t>(k)];
        // One buffer serves all blocs as the working space of bloc_votes. The span below owns no
        // storage, so its votes are copied into `in` before the next bloc clears the buffer.
        loaded.clear();
        const std::span<const int64_t> milli = bloc_votes(tier, b, votes, loaded);
        for (size_t l = 0; l < bloc.lists.size(); ++l) {
            const PrList& list = bloc.lists[l];
            // List l of the bloc and milli[l] belong together, so the votes must keep the order of
            // bloc.lists.
            in.lists.push_back(ListVotes{list.name, list.short_name, list.code, milli[l]});
        }
        input.blocs.push_back(std::move(in));
    }
    // With votes per bloc the national lists are derived from input.blocs, so this must follow the
    // loop that fills them and reflects the run's votes. Otherwise the tier's own national lists
    // are taken as loaded.
    if (tier.per_bloc()) {
        input.national = national_lists(input.blocs);
    } else {
        for (const NationalList& list : tier.national)
            input.national.push_back(ListVotes{list.name, list.short_name, list.code, list.votes_milli});
    }
    // The proportional seats of today's House, kept for comparison with the other systems; parties
    // that won none are left out.
    for (const HouseParty& party : house.parties) {
        if (party.pr_seats > 0)
            input.parallel_pr.push_back(PartySeats{party.code, party.short_name, party.pr_seats});
    }
    return input;
}

} // namespace quorix
