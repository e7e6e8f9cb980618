// Uniform swing: a transform of one district's candidate votes that moves a
// given share of the district's votes from one side (a bloc of parties, or a
// single party) to the other, in exact integer arithmetic, and the stable
// re-ordering of the district's candidates by their new votes.
//
// Everything here works on plain values: no election record, no window, no
// shared state, so any number of threads may call it at once.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorix {

// Party codes a swing knows: 0..10, 10 being the independents.
constexpr int32_t kSwingPartyCodes = 11;
constexpr int32_t kSwingIndependent = 10;

// A swing is held as a whole number of hundredths of a percentage point:
// 150 is 1.5 points. The typed value has at most two decimals, so this is
// exact, and the moved votes never depend on binary fractions.
constexpr int32_t kSwingScale = 100;
constexpr int32_t kMaxSwingHundredths = 100 * kSwingScale; // 100 points

// Most values one swing sweep may have (as for the other parameter sweeps).
constexpr int32_t kMaxSwingSweepValues = 1000;

// The side a party code takes in a swing. With a positive swing votes move
// from the `From` side to the `To` side, with a negative swing the other way.
// `Neither` keeps its votes (the independents in the bloc form).
enum class SwingSide : uint8_t { Neither, From, To };

struct SwingSides
{
    std::array<SwingSide, kSwingPartyCodes> side{}; // all Neither

    // Side of a party code; codes outside 0..10 never move.
    SwingSide of(int32_t party) const
    {
        return party >= 0 && party < kSwingPartyCodes ? side[static_cast<size_t>(party)] : SwingSide::Neither;
    }
};

// The bloc form: `from_codes` (the ruling bloc) against `to_codes` (the
// opposition). nullopt with `error` set when a code is outside 0..9, is the
// independents' code 10 (independents never move in a bloc swing), or is on
// both sides.
std::optional<SwingSides> bloc_swing_sides(std::span<const int32_t> from_codes,
                                           std::span<const int32_t> to_codes, std::string& error);

// The party form "FROM>TO": two distinct party codes 0..10, e.g. "0>3".
// nullopt with `error` set otherwise.
std::optional<SwingSides> parse_party_swing(std::string_view text, std::string& error);

// A typed swing in points, e.g. "1.5", "-0.25", "+3": an optional sign,
// digits, at most two decimals, within -100..100. Returns the swing in
// hundredths; nullopt with `error` set otherwise (more decimals, anything
// that is not such a number, blanks, a value beyond 100 points).
std::optional<int32_t> parse_swing(std::string_view text, std::string& error);

// A swing in hundredths as it would be typed: "1.5", "-0.25", "3", "0".
std::string format_swing(int32_t hundredths);

// A swing in points drawn as a real number, rounded to whole hundredths
// (halves away from zero) and kept within -100..100 points. Not-a-number
// gives 0.
int32_t swing_from_points(double points);

// Parses the sweep "swing=FROM:TO:STEP" (the key in any case): FROM,
// FROM + STEP, ... up to TO, each a typed swing as parse_swing takes it.
// STEP is nonzero and leads from FROM to TO (negative when TO is below
// FROM). The values are exact multiples of the step, in hundredths.
// nullopt with `error` set when the text is not such a sweep or it would
// have more than kMaxSwingSweepValues values.
std::optional<std::vector<int32_t>> parse_swing_sweep(std::string_view text, std::string& error);

// The votes a swing moves in a district of `total` votes whose losing side
// holds `losing` votes: min(losing, floor(|swing| * total / 10000)), 0 for a
// swing of 0 or a negative total.
int64_t swing_moved_votes(int64_t total, int64_t losing, int32_t swing_hundredths);

// Applies the swing to one district. votes[i] and parties[i] are candidate
// i's votes and party code, in the district's order (the two spans have the
// same length); the swung votes are written to out (same length, not
// overlapping votes).
//
// With T the votes of all candidates, L those of the losing side and G those
// of the gaining side: nothing moves when L = 0 or G = 0; otherwise
// M = swing_moved_votes(T, L, swing) votes move. Each losing candidate gives
// M * v_i / L and each gaining candidate receives M * v_i / G, each side's
// shares made whole by largest remainder: the floors first, then the votes
// left over one each to the largest remainders, equal remainders to the
// lower index. The district total stays unchanged.
//
// Candidates with negative votes take no side (they count in T). A district
// whose total does not fit 32 bits is left as it is, as no share of it could
// be stored.
void apply_swing(std::span<const int32_t> votes, std::span<const int32_t> parties, int32_t swing_hundredths,
                 const SwingSides& sides, std::span<int32_t> out);

// The same, returning the swung votes.
std::vector<int32_t> apply_swing(std::span<const int32_t> votes, std::span<const int32_t> parties,
                                 int32_t swing_hundredths, const SwingSides& sides);

// The candidates of a district ordered by votes, most first, equal votes in
// their present order: order[k] is the present index of the candidate that
// comes k-th. order has the length of votes.
void stable_vote_order(std::span<const int32_t> votes, std::span<int32_t> order);
std::vector<int32_t> stable_vote_order(std::span<const int32_t> votes);

// items re-arranged by an order from stable_vote_order: result[k] = items[order[k]].
template <class T> std::vector<T> reordered(std::span<const T> items, std::span<const int32_t> order)
{
    std::vector<T> result;
    result.reserve(order.size());
    for (const int32_t index : order)
        result.push_back(items[static_cast<size_t>(index)]);
    return result;
}

// A set of party codes 0..10 (the ruling bloc, or the one party of a party
// swing).
struct PartySet
{
    std::array<bool, kSwingPartyCodes> member{};

    bool contains(int32_t party) const
    {
        return party >= 0 && party < kSwingPartyCodes && member[static_cast<size_t>(party)];
    }
};

// The set of the listed codes (codes outside 0..10 are left out).
PartySet party_set_of(std::span<const int32_t> codes);
// The parties a positive swing takes votes from: the ruling bloc in the bloc
// form, FROM in the party form.
PartySet from_side_of(const SwingSides& sides);

// 100 * part / whole, 0 when whole is 0.
double percent_of(int64_t part, int64_t whole);

// Votes of a set of parties against the votes of all candidates, added up
// district by district (after the swing).
struct BlocVoteCount
{
    int64_t bloc = 0;
    int64_t all = 0;

    // votes[i] and parties[i] of one district's candidates.
    void add(std::span<const int32_t> votes, std::span<const int32_t> parties, const PartySet& set);
    // The set's national vote share in %, 0 when there are no votes.
    double share() const { return percent_of(bloc, all); }
};

} // namespace quorix
