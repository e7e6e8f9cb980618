#include "alloc/house_systems.h"

#include <algorithm>
#include <cmath>

#include "alloc/dhondt.h"
#include "alloc/house.h"

namespace quorix {

namespace {

// Code of the candidates whose list cannot be told from their code (諸派);
// with the independents (kIndependent) they stand outside the list seats of
// 併用制.
constexpr int32_t kNoListCode = 9;

constexpr const char* kNoBlocVotes = "ブロック別の比例得票が無いため計算できません";
constexpr const char* kNoListVotes = "比例代表の得票が無いため計算できません";

struct SystemNames
{
    HouseSystem system;
    const char* name;
    // Must be lower case: same_ascii_lower folds the typed text only, not this side.
    const char* alias;
};

constexpr std::array<SystemNames, 4> kNames = {{
    {HouseSystem::Parallel, "並立制", "parallel"},
    {HouseSystem::Compensatory, "併用制", "mmp"},
    {HouseSystem::NationalList, "全国比例", "national"},
    {HouseSystem::BlocList, "ブロック比例", "bloc"},
}};

// Guards every use of a code as an array index; a list without a code fails it and is then found
// by short name.
bool coded(int32_t code)
{
    return code >= 0 && code < kParties;
}

// Folds A to Z only; other bytes, such as those of Japanese text, must match exactly.
bool same_ascii_lower(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

// The parties of one input: codes 0..10, then the lists without a code by
// short name in the order they first appear. Every system counts its seats
// over this one roster, so all four show the same rows.
class Roster
{
public:
    explicit Roster(const HouseSystemsInput& input)
    {
        // The coded rows go in first, so a code is its own row index; index_of relies on this.
        for (int32_t c = 0; c < kParties; ++c)
            parties_.push_back(PartySeats{c, input.party_names[static_cast<size_t>(c)], 0});
        for (const ListVotes& list : input.national)
            add(list.code, list.short_name);
        for (const BlocInput& bloc : input.blocs) {
            for (const ListVotes& list : bloc.lists)
                add(list.code, list.short_name);
        }
        for (const PartySeats& list : input.parallel_pr)
            add(list.code, list.name);
    }

    size_t size() const { return parties_.size(); }
    const PartySeats& party(size_t i) const { return parties_[i]; }

    // The party of a list: its code, or its short name when it has none.
    size_t index_of(int32_t code, const std::string& short_name) const
    {
        if (coded(code))
            return static_cast<size_t>(code);
        // The search starts after the coded rows, so a list without a code never lands on a
        // party's row, even with the same short name.
        for (size_t i = kParties; i < parties_.size(); ++i) {
            if (parties_[i].name == short_name)
                return i;
        }
        return parties_.size(); // not reached: the roster holds every list
    }

private:
    void add(int32_t code, const std::string& short_name)
    {
        // index_of returning the roster's size means "not found" here, which keeps one row per
        // short name however many blocs the list stands in.
        if (!coded(code) && index_of(code, short_name) == parties_.size())
            parties_.push_back(PartySeats{-1, short_name, 0});
    }

    std::vector<PartySeats> parties_;
};

std::vector<int64_t> votes_of(std::span<const ListVotes> lists)
{
    std::vector<int64_t> votes;
    votes.reserve(lists.size());
    for (const ListVotes& list : lists)
        votes.push_back(list.votes_milli);
    return votes;
}

// Negative counts weigh nothing, so the total is above 0 exactly when some list has votes that
// dhondt_seats can use.
int64_t total_votes(std::span<const ListVotes> lists)
{
    int64_t total = 0;
    for (const ListVotes& list : lists)
        total += std::max<int64_t>(list.votes_milli, 0);
    return total;
}

// Adds the D'Hondt seats of `lists` to their parties: no list limits here, and
// no tie is reported (equal quotients go to the lower index, as in every count).
void add_dhondt(const Roster& roster, std::span<const ListVotes> lists, int32_t seats,
                std::vector<int64_t>& party_seats)
{
    const std::vector<int32_t> won = dhondt(votes_of(lists), seats, {}, nullptr);
    for (size_t i = 0; i < lists.size(); ++i)
        party_seats[roster.index_of(lists[i].code, lists[i].short_name)] += won[i];
}

SystemOutcome not_available(HouseSystem system, const char* reason)
{
    SystemOutcome outcome;
    outcome.system = system;
    outcome.unavailable_reason = reason;
    return outcome;
}

// The votes of each party of the roster that the seats are measured
// against: its national list votes, where a party with seats and no list
// (district winners of codes 9 and 10) has none. A House without any list
// votes (the district tier alone) is measured on its district votes.
std::vector<double> measured_votes(const HouseSystemsInput& input, const Roster& roster)
{
    std::vector<double> party_votes(roster.size(), 0.0);
    if (total_votes(input.national) > 0) {
        for (const ListVotes& list : input.national)
            party_votes[roster.index_of(list.code, list.short_name)] +=
                static_cast<double>(std::max<int64_t>(list.votes_milli, 0));
        return party_votes;
    }
    for (size_t c = 0; c < kParties; ++c)
        party_votes[c] = static_cast<double>(std::max<int64_t>(input.district_votes[c], 0));
    return party_votes;
}

// Seats, majority and measures of a system from its seats per party.
SystemOutcome outcome_of(HouseSystem system, const HouseSystemsInput& input, const Roster& roster,
                         const std::vector<int64_t>& party_seats, int64_t overhang)
{
    SystemOutcome outcome;
    outcome.system = system;
    outcome.available = true;
    int64_t house = 0;
    int64_t ruling = 0;
    for (size_t i = 0; i < roster.size(); ++i) {
        PartySeats party = roster.party(i);
        party.seats = static_cast<int32_t>(party_seats[i]);
        house += party_seats[i];
        if (coded(party.code) && input.ruling[static_cast<size_t>(party.code)])
            ruling += party_seats[i];
        outcome.seats.push_back(std::move(party));
    }
    outcome.house_size = static_cast<int32_t>(house);
    outcome.overhang = static_cast<int32_t>(overhang);
    outcome.ruling_seats = static_cast<int32_t>(ruling);
    outcome.majority = majority_of(outcome.house_size);
    outcome.holds_majority = ruling >= outcome.majority;

    const std::vector<double> party_votes = measured_votes(input, roster);
    double votes = 0.0;
    for (const double v : party_votes)
        votes += v;
    std::vector<double> vote_shares(roster.size()), seat_fractions(roster.size()), seat_shares(roster.size());
    for (size_t i = 0; i < roster.size(); ++i) {
        vote_shares[i] = votes > 0.0 ? 100.0 * party_votes[i] / votes : 0.0;
        seat_fractions[i] =
            house > 0 ? static_cast<double>(party_seats[i]) / static_cast<double>(house) : 0.0;
        seat_shares[i] = 100.0 * seat_fractions[i];
    }
    outcome.lsq = gallagher_lsq(vote_shares, seat_shares);
    outcome.enp = effective_parties(seat_fractions);
    return outcome;
}

// Runs no D'Hondt: the proportional seats come in already allocated and are put on top of the
// district seats.
SystemOutcome parallel_house(const HouseSystemsInput& input, const Roster& roster)
{
    std::vector<int64_t> seats(roster.size(), 0);
    for (int32_t c = 0; c < kParties; ++c)
        seats[static_cast<size_t>(c)] += input.district_seats[static_cast<size_t>(c)];
    for (const PartySeats& list : input.parallel_pr)
        seats[roster.index_of(list.code, list.name)] += list.seats;
    return outcome_of(HouseSystem::Parallel, input, roster, seats, 0);
}

SystemOutcome compensatory_house(const HouseSystemsInput& input, const Roster& roster)
{
    const HouseSystem system = HouseSystem::Compensatory;
    if (total_votes(input.national) <= 0)
        return not_available(system, kNoListVotes);
    const int64_t outside = int64_t{input.district_seats[kNoListCode]} + input.district_seats[kIndependent];
    // With 465 seats and 15 district winners outside the lists, 450 go to the lists. Should the
    // outside winners exceed the House, the lists share 0 seats and every other district seat
    // becomes overhang.
    const auto list_seats = static_cast<int32_t>(std::max<int64_t>(input.house_size - outside, 0));
    std::vector<int64_t> seats(roster.size(), 0);
    add_dhondt(roster, input.national, list_seats, seats);
    int64_t overhang = 0;
    for (int32_t c = 0; c < kParties; ++c) {
        const auto p = static_cast<size_t>(c);
        const int64_t district = input.district_seats[p];
        if (c == kNoListCode || c == kIndependent) {
            seats[p] += district;
        } else if (district > seats[p]) {
            // A party keeps every district it won: with 10 seats by votes and 13 districts it ends
            // with 13, and the House grows by 3. No other party's seats are cut to make up for it.
            overhang += district - seats[p];
            seats[p] = district;
        }
    }
    return outcome_of(system, input, roster, seats, overhang);
}

// Shares the whole House as a single constituency; district results play no part.
SystemOutcome national_house(const HouseSystemsInput& input, const Roster& roster)
{
    const HouseSystem system = HouseSystem::NationalList;
    if (total_votes(input.national) <= 0)
        return not_available(system, kNoListVotes);
    std::vector<int64_t> seats(roster.size(), 0);
    add_dhondt(roster, input.national, input.house_size, seats);
    return outcome_of(system, input, roster, seats, 0);
}

SystemOutcome bloc_house(const HouseSystemsInput& input, const Roster& roster)
{
    const HouseSystem system = HouseSystem::BlocList;
    if (!input.per_bloc_votes || input.blocs.empty())
        return not_available(system, kNoBlocVotes);
    // The seats come from the blocs, but outcome_of takes its vote shares from the national lists,
    // so both are needed.
    if (total_votes(input.national) <= 0)
        return not_available(system, kNoListVotes);
    std::vector<int64_t> seats(roster.size(), 0);
    // Each bloc fills its proportional and district seats together by its own votes. A bloc where
    // no list has votes leaves its seats out of the House.
    for (const BlocInput& bloc : input.blocs)
        add_dhondt(roster, bloc.lists, bloc.pr_seats + bloc.district_seats, seats);
    return outcome_of(system, input, roster, seats, 0);
}

} // namespace

const char* system_name(HouseSystem system)
{
    for (const SystemNames& names : kNames) {
        if (names.system == system)
            return names.name;
    }
    return "";
}

const char* system_label(HouseSystem system, int type)
{
    if (type == 2 && system == HouseSystem::Parallel)
        return "中選挙区制";
    return system_name(system);
}

// Leaves error untouched on success.
std::optional<HouseSystem> parse_house_system(std::string_view text, std::string& error)
{
    for (const SystemNames& names : kNames) {
        if (text == names.name || same_ascii_lower(text, names.alias))
            return names.system;
    }
    error =
        "a House system is 並立制, 併用制, 全国比例 or ブロック比例 (parallel, mmp, national, bloc), not \"" +
        std::string(text) + "\"";
    return std::nullopt;
}

// Takes percentages; the shorter span counts as 0 beyond its end. Votes of 60 and 40 against seats
// of 70 and 30 give the root of (100 + 100) / 2, which is 10.
double gallagher_lsq(std::span<const double> vote_shares, std::span<const double> seat_shares)
{
    const size_t n = std::max(vote_shares.size(), seat_shares.size());
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double v = i < vote_shares.size() ? vote_shares[i] : 0.0;
        const double s = i < seat_shares.size() ? seat_shares[i] : 0.0;
        sum += (v - s) * (v - s);
    }
    return std::sqrt(sum / 2.0);
}

// Takes fractions that sum to 1: two halves give 1 / (0.25 + 0.25) = 2. Without seats the result
// is 0.
double effective_parties(std::span<const double> seat_shares)
{
    double sum = 0.0;
    for (const double s : seat_shares)
        sum += s * s;
    return sum > 0.0 ? 1.0 / sum : 0.0;
}

std::vector<ListVotes> national_lists(std::span<const BlocInput> blocs)
{
    std::vector<ListVotes> national;
    for (const BlocInput& bloc : blocs) {
        for (const ListVotes& list : bloc.lists) {
            // Lists are matched by full name, not by code or short name. The first one met
            // supplies the other fields and the position, which settles ties in dhondt_seats;
            // later ones only add their votes.
            const auto same = std::find_if(national.begin(), national.end(),
                                           [&](const ListVotes& known) { return known.name == list.name; });
            if (same == national.end())
                national.push_back(list);
            else
                same->votes_milli += list.votes_milli;
        }
    }
    return national;
}

// Returns the four systems in a fixed order; one that cannot be worked out keeps its place and
// carries its reason.
std::vector<SystemOutcome> fill_house_systems(const HouseSystemsInput& input)
{
    const Roster roster(input);
    return {
        parallel_house(input, roster),
        compensatory_house(input, roster),
        national_house(input, roster),
        bloc_house(input, roster),
    };
}

} // namespace quorix
