#include "alloc/dhondt.h"

#include <algorithm>
#include <limits>

#include "data/log_sink.h"

namespace quorix {

namespace {

__extension__ typedef __int128 Wide; // GCC and clang: votes x seats beyond 64 bits stay exact

// Whether list a's quotient votes[a] / (won[a] + 1) is larger than list b's,
// and whether they are equal, by cross-multiplication; in 64 bits when the
// caller knows the products fit them (`narrow`).
int compare_quotients(int64_t votes_a, int32_t won_a, int64_t votes_b, int32_t won_b, bool narrow)
{
    if (narrow) {
        const int64_t left = votes_a * (won_b + 1);
        const int64_t right = votes_b * (won_a + 1);
        return left > right ? 1 : (left < right ? -1 : 0);
    }
    const Wide left = static_cast<Wide>(votes_a) * (won_b + 1);
    const Wide right = static_cast<Wide>(votes_b) * (won_a + 1);
    return left > right ? 1 : (left < right ? -1 : 0);
}

// The lists of one count and the seats each has won so far.
struct Count
{
    std::span<const int64_t> votes;
    std::span<const int32_t> limits;
    std::vector<int32_t> won;
    // The quotients' cross products fit 64 bits.
    bool narrow = false;

    bool limited(size_t i) const { return i < limits.size() && limits[i] != kUnlimited; }
    // Whether list i can take another seat.
    bool open(size_t i) const { return votes[i] > 0 && (!limited(i) || won[i] < limits[i]); }
    // List a's quotient with `won_a` seats against list b's with `won_b`.
    int compare(size_t a, int32_t won_a, size_t b, int32_t won_b) const
    {
        return compare_quotients(votes[a], won_a, votes[b], won_b, narrow);
    }
};

// The votes of the lists that have any.
struct VoteTotals
{
    Wide total = 0;
    int64_t largest = 0;
    int32_t lists = 0;
};

VoteTotals totals_of(std::span<const int64_t> votes)
{
    VoteTotals totals;
    for (const int64_t v : votes) {
        if (v > 0) {
            totals.total += v;
            totals.largest = std::max(totals.largest, v);
            ++totals.lists;
        }
    }
    return totals;
}

// Each list takes at once its quotients of at least a threshold near the
// quotient of the last seat, total / (seats + half the lists): however many
// they are, they come first in the seat-by-seat count, whatever the order of
// equal ones. Returns the seats taken, which may be more or fewer than `seats`.
int32_t take_from_threshold(Count& count, int32_t seats, const VoteTotals& totals)
{
    if (seats <= 0 || totals.total <= 0)
        return 0;
    // votes x (2 seats + lists) / (2 total), at most seats + lists / 2; 64
    // bits hold the product for any real bloc.
    const int64_t times = 2 * int64_t{seats} + totals.lists;
    const Wide per = 2 * totals.total;
    const bool narrow = per <= std::numeric_limits<int64_t>::max() &&
                        totals.largest <= std::numeric_limits<int64_t>::max() / times;
    int32_t filled = 0;
    for (size_t i = 0; i < count.votes.size(); ++i) {
        const int64_t votes = count.votes[i];
        if (votes <= 0)
            continue;
        int64_t taken = narrow ? votes * times / static_cast<int64_t>(per)
                               : static_cast<int64_t>(static_cast<Wide>(votes) * times / per);
        if (count.limited(i))
            taken = std::min<int64_t>(taken, std::max(count.limits[i], 0));
        count.won[i] = static_cast<int32_t>(taken);
        filled += count.won[i];
    }
    return filled;
}

// The list whose seat is the last of those taken in the seat-by-seat count:
// the smallest quotient taken, of the higher index among equal ones; -1 when
// no list holds a seat.
int32_t last_taken(const Count& count)
{
    int32_t at = -1;
    for (size_t i = 0; i < count.won.size(); ++i) {
        if (count.won[i] > 0 && (at < 0 || count.compare(i, count.won[i] - 1, static_cast<size_t>(at),
                                                         count.won[static_cast<size_t>(at)] - 1) <= 0))
            at = static_cast<int32_t>(i);
    }
    return at;
}

// The list that took a seat, and the seat's number from 1.
struct SeatTaken
{
    int32_t list = -1;
    int32_t seat = 0;
};

// Seats filled + 1 to `seats` one at a time, each to the largest quotient of
// a list that can still take one. Returns the last seat so filled (list -1:
// none); the seats left when every list has run out stay vacant.
SeatTaken fill_seat_by_seat(Count& count, int32_t filled, int32_t seats)
{
    SeatTaken last;
    for (int32_t seat = filled + 1; seat <= seats; ++seat) {
        int32_t best = -1;
        for (size_t i = 0; i < count.won.size(); ++i) {
            if (!count.open(i))
                continue;
            // Strictly larger only: an equal quotient stays with the lower index.
            if (best < 0 || count.compare(i, count.won[i], static_cast<size_t>(best),
                                          count.won[static_cast<size_t>(best)]) > 0)
                best = static_cast<int32_t>(i);
        }
        if (best < 0)
            break;
        ++count.won[static_cast<size_t>(best)];
        last = SeatTaken{best, seat};
    }
    return last;
}

// A tie decided the outcome when a list that could take another seat has the
// quotient the last seat was won with: it lost that seat (or an earlier one at
// the same quotient) to a lower index.
void add_ties(const Count& count, SeatTaken last, std::vector<DhondtTie>& ties)
{
    const auto l = static_cast<size_t>(last.list);
    for (size_t j = 0; j < count.won.size(); ++j) {
        if (j != l && count.open(j) && count.compare(j, count.won[j], l, count.won[l] - 1) == 0)
            ties.push_back(DhondtTie{last.seat, last.list, static_cast<int32_t>(j)});
    }
}

} // namespace

std::vector<int32_t> dhondt(std::span<const int64_t> votes_milli, int32_t seats,
                            std::span<const int32_t> limits, std::vector<DhondtTie>* ties)
{
    seats = std::max(seats, 0); // a count of no seats, or fewer, fills none
    Count count{votes_milli, limits, std::vector<int32_t>(votes_milli.size(), 0)};
    const VoteTotals totals = totals_of(votes_milli);
    // No list ever holds more than seats + half the lists: the quotients'
    // cross products then fit 64 bits for any real bloc.
    count.narrow =
        totals.largest <= std::numeric_limits<int64_t>::max() / (int64_t{seats} + totals.lists + 1);
    // The seats taken from the threshold, put right a seat at a time: while
    // too many are taken, the last of them in the seat-by-seat count is given
    // back; while too few are, the next seat goes as seat by seat.
    int32_t filled = take_from_threshold(count, seats, totals);
    for (; filled > seats; --filled)
        --count.won[static_cast<size_t>(last_taken(count))];
    SeatTaken last = fill_seat_by_seat(count, filled, seats);
    if (last.list < 0 && filled > 0)
        last = SeatTaken{last_taken(count), filled};
    if (ties && last.list >= 0)
        add_ties(count, last, *ties);
    return std::move(count.won);
}

DualStatus dual_status(std::span<const int32_t> district_votes, int32_t position, bool won)
{
    int64_t total = 0;
    for (const int32_t votes : district_votes)
        total += votes;
    const bool inside = position >= 0 && static_cast<size_t>(position) < district_votes.size();
    return DualStatus{won, inside && below_one_tenth(district_votes[static_cast<size_t>(position)], total)};
}

std::vector<std::vector<int32_t>> usable_lengths_of_blocs(const PrTier& tier,
                                                          std::span<const DualStatus> statuses)
{
    std::vector<std::vector<int32_t>> limits(tier.blocs.size());
    for (size_t b = 0; b < tier.blocs.size(); ++b) {
        const std::vector<PrList>& lists = tier.blocs[b].lists;
        limits[b].resize(lists.size());
        for (size_t l = 0; l < lists.size(); ++l)
            limits[b][l] = list_limit(lists[l]);
    }
    // One walk over the dual candidates for every bloc.
    for (size_t i = 0; i < tier.duals.size() && i < statuses.size(); ++i) {
        if (!statuses[i].off_list())
            continue;
        const DualCandidate& dual = tier.duals[i];
        const auto b = static_cast<size_t>(dual.bloc);
        const auto l = static_cast<size_t>(dual.list);
        if (shortened_by_duals(tier.blocs[b].lists[l]))
            limits[b][l] = one_fewer(limits[b][l]);
    }
    return limits;
}

std::vector<int32_t> usable_lengths(const PrTier& tier, int32_t bloc, std::span<const DualStatus> statuses)
{
    return usable_lengths_of_blocs(tier, statuses)[static_cast<size_t>(bloc)];
}

std::span<const int64_t> bloc_votes(const PrTier& tier, size_t bloc, const PrVotes* votes,
                                    std::vector<int64_t>& loaded)
{
    const std::vector<PrList>& lists = tier.blocs[bloc].lists;
    if (votes && bloc < votes->size() && (*votes)[bloc].size() == lists.size())
        return (*votes)[bloc];
    const size_t from = loaded.size();
    for (const PrList& list : lists)
        loaded.push_back(list.votes_milli);
    return std::span<const int64_t>(loaded).subspan(from);
}

void allocate_bloc(std::span<const int64_t> votes_milli, int32_t seats, PrBlocSeats& outcome)
{
    outcome.ties.clear();
    outcome.seats = dhondt(votes_milli, seats, outcome.limits, &outcome.ties);
    int32_t filled = 0;
    for (const int32_t won : outcome.seats)
        filled += won;
    outcome.vacant = seats - filled;
}

std::vector<PrBlocSeats> allocate_pr(const PrTier& tier, std::span<const DualStatus> statuses,
                                     const PrVotes* votes)
{
    std::vector<PrBlocSeats> outcome(tier.blocs.size());
    std::vector<std::vector<int32_t>> limits = usable_lengths_of_blocs(tier, statuses);
    std::vector<int64_t> loaded;
    for (size_t b = 0; b < tier.blocs.size(); ++b) {
        PrBlocSeats& result = outcome[b];
        result.limits = std::move(limits[b]);
        loaded.clear();
        allocate_bloc(bloc_votes(tier, b, votes, loaded), tier.blocs[b].seats, result);
    }
    return outcome;
}

void log_ties(const PrBloc& bloc, const PrBlocSeats& outcome, LogSink& log)
{
    for (const DhondtTie& tie : outcome.ties) {
        const std::string& chosen = bloc.lists[static_cast<size_t>(tie.chosen)].name;
        const std::string& other = bloc.lists[static_cast<size_t>(tie.passed_over)].name;
        log.message("比例代表 " + bloc.name + "ブロック 第" + std::to_string(tie.seat) + "議席: " + chosen +
                    "と" + other + "の商が等しく、順位が上の" + chosen + "に");
    }
}

void log_ties(const PrTier& tier, const std::vector<PrBlocSeats>& outcome, LogSink& log)
{
    for (size_t b = 0; b < outcome.size() && b < tier.blocs.size(); ++b)
        log_ties(tier.blocs[b], outcome[b], log);
}

} // namespace quorix
