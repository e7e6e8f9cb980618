// The one implementation of the uniform swing's move: a share of the votes of
// a group of items (a district's candidates, or a bloc's party lists) moves
// from the losing side to the gaining side in proportion to each item's votes,
// in exact integer arithmetic, each side's shares made whole by largest
// remainder. It works on 32-bit votes (district candidates) and on 64-bit
// votes (list votes in thousandths), with products taken twice as wide so that
// no product of a share can overflow.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <vector>

#include "tally/swing.h"

namespace quorix::swing_core {

// Products of votes and moved votes: twice the width of the votes.
template <class Vote> struct Wide;
template <> struct Wide<int32_t>
{
    using type = int64_t;
};
template <> struct Wide<int64_t>
{
    __extension__ typedef __int128 type; // GCC and clang; a 64-bit product of list votes could overflow
};

// min(losing, floor(|swing| * total / 10000)), 0 for a swing of 0 or no votes.
template <class W> W moved_votes(W total, W losing, int32_t swing_hundredths)
{
    if (total <= 0 || losing <= 0 || swing_hundredths == 0)
        return 0;
    const W magnitude = std::abs(static_cast<int64_t>(swing_hundredths));
    // |swing| / 100 points of the total, a point being one hundredth of it.
    return std::min(losing, magnitude * total / (W{100} * kSwingScale));
}

// Shares `moved` votes among the items of side `which` in proportion to their
// votes (side_total in all) and adds sign * share to out. The floors first;
// the votes left over go one each to the largest remainders, equal remainders
// to the lower index.
// W: the type of the products, wide enough for moved x any item's votes.
template <class Vote, class W, class OnSide>
void share_out(std::span<const Vote> votes, OnSide on_side, W side_total, W moved, int sign,
               std::span<Vote> out)
{
    struct Item
    {
        size_t index;
        W share;
        W remainder;
    };
    // The items of the side, on the stack for any usual group.
    constexpr size_t kLocal = 16;
    Item local[kLocal];
    std::vector<Item> more;
    Item* items = local;
    if (votes.size() > kLocal) {
        more.resize(votes.size());
        items = more.data();
    }
    size_t count = 0;
    W given = 0;
    for (size_t i = 0; i < votes.size(); ++i) {
        if (!on_side(i))
            continue;
        const W product = moved * votes[i];
        items[count] = Item{i, product / side_total, product % side_total};
        given += items[count].share;
        ++count;
    }
    const W left_over = moved - given;
    // The first left_over items by remainder, largest first, equal ones in
    // their order, take one vote more: each item's place in that order is
    // counted, without a sort (a group has a handful of items).
    for (size_t a = 0; a < count; ++a) {
        W extra = 0;
        if (left_over > 0) {
            const W remainder = items[a].remainder;
            size_t place = 0;
            for (size_t b = 0; b < count; ++b)
                place += items[b].remainder > remainder || (items[b].remainder == remainder && b < a) ? 1 : 0;
            extra = static_cast<W>(place) < left_over ? 1 : 0;
        }
        const W share = items[a].share + extra;
        out[items[a].index] = static_cast<Vote>(out[items[a].index] + sign * share);
    }
}

// Applies a swing to one group: side_of(i) is item i's side (items with
// negative votes take no side but count in the total). Nothing moves when a
// side has no votes, or when the total does not fit a Vote (no share of it
// could be stored). The group's total stays unchanged.
template <class Vote, class SideOf>
void apply(std::span<const Vote> votes, SideOf side_of, int32_t swing_hundredths, std::span<Vote> out)
{
    using W = typename Wide<Vote>::type;
    const size_t n = std::min(votes.size(), out.size());
    std::copy_n(votes.begin(), n, out.begin());
    if (swing_hundredths == 0)
        return;
    const SwingSide losing_side = swing_hundredths > 0 ? SwingSide::From : SwingSide::To;
    const SwingSide gaining_side = swing_hundredths > 0 ? SwingSide::To : SwingSide::From;
    const auto is_on = [&](size_t i, SwingSide which) { return votes[i] >= 0 && side_of(i) == which; };
    W total = 0, losing = 0, gaining = 0;
    for (size_t i = 0; i < n; ++i) {
        total += votes[i];
        if (is_on(i, losing_side))
            losing += votes[i];
        else if (is_on(i, gaining_side))
            gaining += votes[i];
    }
    if (losing == 0 || gaining == 0 || total > std::numeric_limits<Vote>::max())
        return;
    const W moved = moved_votes<W>(total, losing, swing_hundredths);
    if (moved == 0)
        return;
    const std::span<const Vote> in = votes.first(n);
    const std::span<Vote> to = out.first(n);
    const auto move = [&](auto width) {
        using P = decltype(width);
        share_out<Vote, P>(
            in, [&](size_t i) { return is_on(i, losing_side); }, static_cast<P>(losing),
            static_cast<P>(moved), -1, to);
        share_out<Vote, P>(
            in, [&](size_t i) { return is_on(i, gaining_side); }, static_cast<P>(gaining),
            static_cast<P>(moved), +1, to);
    };
    // 64-bit votes rarely need their 128-bit products (list votes in
    // thousandths of real blocs do not): the same shares come from 64 bits
    // whenever moved x every item's votes fits them.
    if constexpr (sizeof(Vote) == sizeof(int64_t)) {
        Vote largest = 0;
        for (size_t i = 0; i < n; ++i)
            largest = std::max(largest, votes[i]);
        if (largest == 0 || moved <= std::numeric_limits<int64_t>::max() / largest) {
            move(int64_t{});
            return;
        }
    }
    move(W{});
}

} // namespace quorix::swing_core
