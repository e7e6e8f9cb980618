// The seats of the proportional tier: D'Hondt in each bloc over closed lists
// that may run out of candidates.
//
// A list elects only candidates still on it: a dual candidate (who also stands
// in a district) who wins his district leaves the list, and one with less than
// one tenth of the valid votes of his district cannot be elected from it. A
// seat a list cannot fill goes to the next largest quotient of another list.
//
// Plain values in, values out: any number of threads may call these at once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/pr_tier.h"

namespace quorix {

class LogSink;

// No limit on a list's seats.
constexpr int32_t kUnlimited = -1;

// A seat that went to the lower list of two with equal quotients, where the
// other list then got no further seat: the outcome depends on the order.
struct DhondtTie
{
    int32_t seat = 0;        // the seat's number in the bloc, from 1
    int32_t chosen = 0;      // the list that took it (the lower index)
    int32_t passed_over = 0; // a list with the same quotient that did not

    bool operator==(const DhondtTie&) const = default;
};

// D'Hondt: each seat in turn goes to the list with the largest quotient
// votes / (seats won + 1), among the lists with votes that are below their
// limit (limits[i], kUnlimited for none; an empty span: no limits). Quotients
// are compared exactly, by cross-multiplication of the whole thousandths in
// 128 bits; equal quotients go to the lower index, and every tie that decided
// the outcome is added to `ties` (when not null). A seat no list can take
// stays vacant: the seats returned then add up to less than `seats`; no seats
// (0 or fewer) fill none. The one count of the program: the proportional tier
// and the other ways to fill the House (house_systems.h, without limits)
// both count with it.
std::vector<int32_t> dhondt(std::span<const int64_t> votes_milli, int32_t seats,
                            std::span<const int32_t> limits, std::vector<DhondtTie>* ties);

// What a run made of a dual candidate.
struct DualStatus
{
    bool won_district = false; // he won his district: he leaves the list
    bool below_tenth = false;  // under one tenth of his district's votes: he cannot be elected from it

    // Either way he cannot be elected from his list in the run.
    bool off_list() const { return won_district || below_tenth; }

    bool operator==(const DualStatus&) const = default;
};

// The status of the candidate at `position` of a district whose candidates
// have `district_votes` (after any swing), `won` saying whether he won it.
DualStatus dual_status(std::span<const int32_t> district_votes, int32_t position, bool won);

// The seats a list can fill before its dual candidates are taken off it: its
// length, or kUnlimited for a list of unknown length.
inline int32_t list_limit(const PrList& list)
{
    return list.length ? *list.length : kUnlimited;
}

// Whether a dual candidate off his list shortens it: a list of known length
// that is not already the usable length of the official outcome (fixed).
inline bool shortened_by_duals(const PrList& list)
{
    return list.length && !list.length_fixed;
}

// A list's limit with one candidate fewer on it, never below 0.
inline int32_t one_fewer(int32_t limit)
{
    return limit > 0 ? limit - 1 : 0;
}

// The seats each list of bloc `bloc` can fill: kUnlimited for a list of
// unknown length; a fixed length as it is; otherwise its length less its dual
// candidates who won their district or are under one tenth (statuses[i] is
// that of tier.duals[i]; candidates without a status count as neither), never
// below 0.
std::vector<int32_t> usable_lengths(const PrTier& tier, int32_t bloc, std::span<const DualStatus> statuses);
// The same for every bloc, in one walk over the dual candidates.
std::vector<std::vector<int32_t>> usable_lengths_of_blocs(const PrTier& tier,
                                                          std::span<const DualStatus> statuses);

// The outcome of one bloc.
struct PrBlocSeats
{
    std::vector<int32_t> seats;  // per list
    std::vector<int32_t> limits; // the usable lengths the allocation used
    std::vector<DhondtTie> ties;
    int32_t vacant = 0; // seats no list could fill

    bool operator==(const PrBlocSeats&) const = default;
};

// A bloc of `seats` seats by D'Hondt under outcome.limits: its seats per
// list, the ties that decided one and the seats left vacant, into `outcome`.
void allocate_bloc(std::span<const int64_t> votes_milli, int32_t seats, PrBlocSeats& outcome);

// Every bloc of the tier by D'Hondt with the usable lengths of the run.
// `votes` are the lists' votes of the run (such as after a swing), bloc by
// bloc in the tier's order; nullptr: the loaded votes. A tier without blocs
// gives no outcome.
std::vector<PrBlocSeats> allocate_pr(const PrTier& tier, std::span<const DualStatus> statuses,
                                     const PrVotes* votes = nullptr);

// The votes of bloc `bloc` in a run: its row of `votes` when that has one vote
// per list, else the loaded votes, added at the end of `loaded`. The result
// may point into `loaded`: it holds while `loaded` grows within its capacity.
std::span<const int64_t> bloc_votes(const PrTier& tier, size_t bloc, const PrVotes* votes,
                                    std::vector<int64_t>& loaded);

// A message for each tie of an outcome:
// "比例代表 東海ブロック 第21議席: 甲党と乙党の商が等しく、届出順で甲党に".
void log_ties(const PrTier& tier, const std::vector<PrBlocSeats>& outcome, LogSink& log);
// The same for one bloc.
void log_ties(const PrBloc& bloc, const PrBlocSeats& outcome, LogSink& log);

} // namespace quorix
