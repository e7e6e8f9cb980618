/*
 * Reads swings, party sides and sweeps from text, and applies a swing to one district's votes.
 * Typed numbers become whole hundredths of a point at once, and everything after that stays in
 * integers. The parsers return nullopt and fill the caller's error text on bad input, leaving that
 * text alone on success. The formulas for moving votes come from the swing_core templates, which
 * are instantiated here for plain 32-bit votes; ranking and bloc totals are separate steps for the
 * caller to run on the result.
 */
#include "tally/swing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "tally/proportional_move.h"

namespace quorix {

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

std::string quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

// A party code 0..10 written as digits only.
std::optional<int32_t> read_party_code(std::string_view text)
{
    // Two characters are enough for 10 and keep the sum below at 99 or less, so it cannot
    // overflow. A leading zero is accepted: "07" reads as 7.
    if (text.empty() || text.size() > 2)
        return std::nullopt;
    int32_t code = 0;
    for (const char c : text) {
        if (!is_digit(c))
            return std::nullopt;
        code = code * 10 + (c - '0');
    }
    if (code >= kSwingPartyCodes)
        return std::nullopt;
    return code;
}

// A typed number of hundredths: [+-] digits [. at most two digits], at least
// one digit in all. Values beyond `limit` hundredths are refused by the caller;
// the digits are read with a cap so that no length of text overflows.
std::optional<int64_t> read_hundredths(std::string_view text)
{
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // Far above any accepted swing, so a capped number still fails the caller's range check, yet
    // small enough that whole * 10 and whole * kSwingScale fit in 64 bits.
    constexpr int64_t cap = int64_t{1} << 40;
    int64_t whole = 0;
    int digits = 0;
    while (at < text.size() && is_digit(text[at])) {
        whole = std::min(cap, whole * 10 + (text[at] - '0'));
        ++digits;
        ++at;
    }
    int64_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        int decimals = 0;
        while (at < text.size() && is_digit(text[at])) {
            if (++decimals > 2)
                return std::nullopt;
            fraction = fraction * 10 + (text[at] - '0');
            ++digits;
            ++at;
        }
        // A single decimal stands for tenths: the 5 of "1.5" becomes 50 hundredths, giving 1 * 100
        // + 50 = 150.
        if (decimals == 1)
            fraction *= 10;
    }
    // Digits on either side of the point will do, so ".5" and "5." pass, while "", "-" and "."
    // have none. Text left over after the number, blanks included, is refused.
    if (digits == 0 || at != text.size())
        return std::nullopt;
    const int64_t value = whole * kSwingScale + fraction;
    // The sign is applied to the finished sum; on whole alone it would be lost for "-0.25", where
    // whole is 0.
    return negative ? -value : value;
}

// Always gives at least one part and keeps empty ones, so "1::2" has three parts and the empty
// middle is refused later as a number. The parts are views into text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

std::optional<SwingSides> bloc_swing_sides(std::span<const int32_t> from_codes,
                                           std::span<const int32_t> to_codes, std::string& error)
{
    SwingSides sides;
    for (const auto& [codes, which] :
         {std::pair{from_codes, SwingSide::From}, std::pair{to_codes, SwingSide::To}}) {
        for (const int32_t code : codes) {
            // Code 10 is refused along with codes out of range, which also keeps the array index
            // below valid.
            if (code < 0 || code >= kSwingIndependent) {
                error = "a bloc swing takes party codes 0..9 (independents keep their votes), not " +
                        std::to_string(code);
                return std::nullopt;
            }
            SwingSide& side = sides.side[static_cast<size_t>(code)];
            // Listing a code twice on the same side is harmless; only a code already placed on the
            // other side is an error.
            if (side != SwingSide::Neither && side != which) {
                error = "party code " + std::to_string(code) + " is on both sides of the swing";
                return std::nullopt;
            }
            side = which;
        }
    }
    return sides;
}

std::optional<SwingSides> parse_party_swing(std::string_view text, std::string& error)
{
    // Splits at the first mark. In "0>3>4" the second half is "3>4", too long for a party code, so
    // a second mark is refused without a check of its own.
    const size_t mark = text.find('>');
    const std::optional<int32_t> from =
        mark == std::string_view::npos ? std::nullopt : read_party_code(text.substr(0, mark));
    const std::optional<int32_t> to =
        mark == std::string_view::npos ? std::nullopt : read_party_code(text.substr(mark + 1));
    if (!from || !to) {
        error = "a party swing is FROM>TO, two party codes 0..10, not " + quoted(text);
        return std::nullopt;
    }
    if (*from == *to) {
        error = "a party swing needs two different party codes, not " + quoted(text);
        return std::nullopt;
    }
    SwingSides sides;
    sides.side[static_cast<size_t>(*from)] = SwingSide::From;
    sides.side[static_cast<size_t>(*to)] = SwingSide::To;
    return sides;
}

std::optional<int32_t> parse_swing(std::string_view text, std::string& error)
{
    const std::optional<int64_t> value = read_hundredths(text);
    if (!value) {
        error = "a swing is a number of points with at most two decimals, not " + quoted(text);
        return std::nullopt;
    }
    // Checked while the value is still 64 bits wide, so the narrowing below cannot change it. Both
    // limits are allowed.
    if (*value < -kMaxSwingHundredths || *value > kMaxSwingHundredths) {
        error = "a swing stays within -100..100 points, not " + quoted(text);
        return std::nullopt;
    }
    return static_cast<int32_t>(*value);
}

std::string format_swing(int32_t hundredths)
{
    // Widened first, because the absolute value of the lowest 32-bit number does not fit 32 bits.
    const int64_t magnitude = std::abs(static_cast<int64_t>(hundredths));
    // The sign is written separately since the whole part may be 0: -25 gives "-", "0" and ".25".
    std::string text = hundredths < 0 ? "-" : "";
    text += std::to_string(magnitude / kSwingScale);
    const int64_t fraction = magnitude % kSwingScale;
    if (fraction != 0) {
        text += '.';
        // The tens digit is written even when it is 0, and a trailing zero is dropped: 105 gives
        // "1.05" and 150 gives "1.5".
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            text += static_cast<char>('0' + fraction % 10);
    }
    return text;
}

int32_t swing_from_points(double points)
{
    // Not-a-number fails both comparisons below and would reach the integer cast, whose result
    // would be undefined. The limits are likewise applied before the cast.
    if (std::isnan(points))
        return 0;
    const double hundredths = points * kSwingScale;
    if (hundredths >= kMaxSwingHundredths)
        return kMaxSwingHundredths;
    if (hundredths <= -kMaxSwingHundredths)
        return -kMaxSwingHundredths;
    // The cast cuts toward zero, so half a unit is added away from zero first: -0.125 points is
    // -12.5, then -13.0, giving -13.
    return static_cast<int32_t>(hundredths < 0 ? hundredths - 0.5 : hundredths + 0.5);
}

std::optional<std::vector<int32_t>> parse_swing_sweep(std::string_view text, std::string& error)
{
    const size_t eq = text.find('=');
    // Without '=' this takes the whole text as key; the npos test below then refuses it before eq
    // + 1 is used.
    std::string key(text.substr(0, eq));
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    if (eq == std::string_view::npos || key != "swing") {
        error = "a swing sweep is swing=FROM:TO:STEP, not " + quoted(text);
        return std::nullopt;
    }
    const std::string_view range = text.substr(eq + 1);
    const std::vector<std::string_view> parts = split(range, ':');
    std::optional<int32_t> bounds[3];
    if (parts.size() == 3) {
        // The message for a single number is dropped, as the one below describes the whole range.
        std::string ignored;
        for (size_t i = 0; i < 3; ++i)
            bounds[i] = parse_swing(parts[i], ignored);
    }
    if (parts.size() != 3 || !bounds[0] || !bounds[1] || !bounds[2]) {
        error = "the sweep of swing takes FROM:TO:STEP, three numbers of points within -100..100 with at "
                "most two decimals, not " +
                quoted(range);
        return std::nullopt;
    }
    const int64_t from = *bounds[0];
    const int64_t to = *bounds[1];
    const int64_t step = *bounds[2];
    // The product is negative when STEP points away from TO. FROM equal to TO passes with any
    // nonzero step and gives one value. Zero must be refused before the division below.
    if (step == 0 || (to - from) * step < 0) {
        error = "the STEP of a sweep must be nonzero and lead from FROM to TO";
        return std::nullopt;
    }
    // Division drops the remainder, so TO is included only when a step lands on it: 0:1:0.3 is 100
    // / 30 + 1 = 4 values, 0, 30, 60 and 90.
    const int64_t count = (to - from) / step + 1;
    if (count > kMaxSwingSweepValues) {
        error = "a sweep has at most " + std::to_string(kMaxSwingSweepValues) + " values";
        return std::nullopt;
    }
    std::vector<int32_t> values;
    values.reserve(static_cast<size_t>(count));
    // Each value is computed from FROM in integers, so no rounding error builds up along the
    // sweep.
    for (int64_t i = 0; i < count; ++i)
        values.push_back(static_cast<int32_t>(from + i * step));
    return values;
}

int64_t swing_moved_votes(int64_t total, int64_t losing, int32_t swing_hundredths)
{
    return swing_core::moved_votes<int64_t>(total, losing, swing_hundredths);
}

void apply_swing(std::span<const int32_t> votes, std::span<const int32_t> parties, int32_t swing_hundredths,
                 const SwingSides& sides, std::span<int32_t> out)
{
    // Spans of unequal length are cut to the shortest; entries of out beyond that are not written.
    const size_t n = std::min({votes.size(), parties.size(), out.size()});
    swing_core::apply<int32_t>(
        votes.first(n), [&](size_t i) { return sides.of(parties[i]); }, swing_hundredths, out.first(n));
}

std::vector<int32_t> apply_swing(std::span<const int32_t> votes, std::span<const int32_t> parties,
                                 int32_t swing_hundredths, const SwingSides& sides)
{
    std::vector<int32_t> out(std::min(votes.size(), parties.size()));
    apply_swing(votes, parties, swing_hundredths, sides, out);
    return out;
}

void stable_vote_order(std::span<const int32_t> votes, std::span<int32_t> order)
{
    const size_t n = std::min(votes.size(), order.size());
    for (size_t i = 0; i < n; ++i)
        order[i] = static_cast<int32_t>(i);
    // Insertion sort: stable, no storage, and a district has a handful of candidates.
    for (size_t i = 1; i < n; ++i) {
        const int32_t moving = order[i];
        size_t at = i;
        // The strict comparison stops at an equal vote, which keeps ties in their present order:
        // votes 5, 9, 5 give order 1, 0, 2.
        while (at > 0 && votes[static_cast<size_t>(order[at - 1])] < votes[static_cast<size_t>(moving)]) {
            order[at] = order[at - 1];
            --at;
        }
        order[at] = moving;
    }
}

std::vector<int32_t> stable_vote_order(std::span<const int32_t> votes)
{
    std::vector<int32_t> order(votes.size());
    stable_vote_order(votes, order);
    return order;
}

PartySet party_set_of(std::span<const int32_t> codes)
{
    PartySet set;
    for (const int32_t code : codes) {
        if (code >= 0 && code < kSwingPartyCodes)
            set.member[static_cast<size_t>(code)] = true;
    }
    return set;
}

PartySet from_side_of(const SwingSides& sides)
{
    PartySet set;
    for (int32_t code = 0; code < kSwingPartyCodes; ++code)
        set.member[static_cast<size_t>(code)] = sides.of(code) == SwingSide::From;
    return set;
}

double percent_of(int64_t part, int64_t whole)
{
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

void BlocVoteCount::add(std::span<const int32_t> votes, std::span<const int32_t> parties, const PartySet& set)
{
    const size_t n = std::min(votes.size(), parties.size());
    for (size_t i = 0; i < n; ++i) {
        // Counts every candidate, including party codes no set can contain, so the share is of the
        // full vote. The sums carry over between calls, one call per district.
        all += votes[i];
        if (set.contains(parties[i]))
            bloc += votes[i];
    }
}

} // namespace quorix
