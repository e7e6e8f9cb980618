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

} // namespace

std::vector<int32_t> dhondt(std::span<const int64_t> votes_milli, int32_t seats,
                            std::span<const int32_t> limits, std::vector<DhondtTie>* ties)
{
    const size_t n = votes_milli.size();
    std::vector<int32_t> won(n, 0);
    const auto open = [&](size_t i) {
        const bool limited = i < limits.size() && limits[i] != kUnlimited;
        return votes_milli[i] > 0 && (!limited || won[i] < limits[i]);
    };
    // Each list takes at once its quotients of at least a threshold near the
    // quotient of the last seat, total / (seats + half the lists): however
    // many they are, they come first in the seat-by-seat count, whatever the
    // order of equal ones. The count is then put right a seat at a time: while
    // too many are taken, the last of them in that count (the smallest, of the
    // higher index among equal ones) is given back; while too few are, the
    // next seat goes as seat by seat.
    Wide total = 0;
    int64_t largest = 0;
    int32_t voted = 0;
    for (const int64_t votes : votes_milli) {
        if (votes > 0) {
            total += votes;
            largest = std::max(largest, votes);
            ++voted;
        }
    }
    // No list ever holds more than seats + half the lists: the quotients'
    // cross products then fit 64 bits for any real bloc.
    const bool narrow_products =
        largest <= std::numeric_limits<int64_t>::max() / (int64_t{std::max(seats, 0)} + voted + 1);
    int32_t filled = 0;
    if (seats > 0 && total > 0) {
        // votes x (2 seats + lists) / (2 total), at most seats + lists / 2; 64
        // bits hold the product for any real bloc.
        const int64_t times = 2 * int64_t{seats} + voted;
        const Wide per = 2 * total;
        const bool narrow = per <= std::numeric_limits<int64_t>::max() &&
                            largest <= std::numeric_limits<int64_t>::max() / times;
        for (size_t i = 0; i < n; ++i) {
            if (votes_milli[i] <= 0)
                continue;
            int64_t taken = narrow ? votes_milli[i] * times / static_cast<int64_t>(per)
                                   : static_cast<int64_t>(static_cast<Wide>(votes_milli[i]) * times / per);
            if (i < limits.size() && limits[i] != kUnlimited)
                taken = std::min<int64_t>(taken, std::max(limits[i], 0));
            won[i] = static_cast<int32_t>(taken);
            filled += won[i];
        }
    }
    // The list whose seat is the last of those taken in the seat-by-seat count.
    const auto last_taken = [&]() {
        int32_t at = -1;
        for (size_t i = 0; i < n; ++i) {
            if (won[i] > 0 &&
                (at < 0 || compare_quotients(votes_milli[i], won[i] - 1, votes_milli[static_cast<size_t>(at)],
                                             won[static_cast<size_t>(at)] - 1, narrow_products) <= 0))
                at = static_cast<int32_t>(i);
        }
        return at;
    };
    while (filled > seats) {
        --won[static_cast<size_t>(last_taken())];
        --filled;
    }
    int32_t last = -1;
    int32_t last_seat = 0;
    for (int32_t seat = filled + 1; seat <= seats; ++seat) {
        int32_t best = -1;
        for (size_t i = 0; i < n; ++i) {
            if (!open(i))
                continue;
            // Strictly larger only: an equal quotient stays with the lower index.
            if (best < 0 || compare_quotients(votes_milli[i], won[i], votes_milli[static_cast<size_t>(best)],
                                              won[static_cast<size_t>(best)], narrow_products) > 0)
                best = static_cast<int32_t>(i);
        }
        if (best < 0)
            break; // every list with votes has run out: the seats left stay vacant
        ++won[static_cast<size_t>(best)];
        ++filled;
        last = best;
        last_seat = seat;
    }
    if (last < 0 && filled > 0) {
        last = last_taken();
        last_seat = filled;
    }
    // A tie decided the outcome when a list that could take another seat has
    // the quotient the last seat was won with: it lost that seat (or an
    // earlier one at the same quotient) to a lower index.
    if (ties && last >= 0) {
        const auto l = static_cast<size_t>(last);
        for (size_t j = 0; j < n; ++j) {
            if (j != l && open(j) &&
                compare_quotients(votes_milli[j], won[j], votes_milli[l], won[l] - 1, narrow_products) == 0)
                ties->push_back(DhondtTie{last_seat, last, static_cast<int32_t>(j)});
        }
    }
    return won;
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
        limits[b].assign(lists.size(), kUnlimited);
        for (size_t l = 0; l < lists.size(); ++l)
            if (lists[l].length)
                limits[b][l] = *lists[l].length;
    }
    // One walk over the dual candidates for every bloc.
    for (size_t i = 0; i < tier.duals.size() && i < statuses.size(); ++i) {
        if (!statuses[i].won_district && !statuses[i].below_tenth)
            continue;
        const DualCandidate& dual = tier.duals[i];
        const auto b = static_cast<size_t>(dual.bloc);
        const auto l = static_cast<size_t>(dual.list);
        const PrList& list = tier.blocs[b].lists[l];
        if (!list.length || list.length_fixed)
            continue;
        limits[b][l] = std::max(0, limits[b][l] - 1);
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
