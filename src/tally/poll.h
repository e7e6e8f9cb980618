// From polls to votes: national shares per party (a poll) turned into the
// votes of every district and of every bloc's lists by one of three swing
// models, before the election type is set up, as the uniform swing is.
//
// E_p is party p's share (%) of all the base election's votes of a tier,
// P_p its poll share and D_p = P_p - E_p. In a district (or a bloc) s is a
// candidate's (list's) votes over the district's total and S_p the summed s
// of p's candidates there.
//   uniform       s' = max(0, s + D_p/100 * s/S_p)
//   proportional  s' = s * P_p / E_p
//   transition    a party with D_p < 0 keeps s * P_p/E_p; what it releases in
//                 the district goes to the gaining parties present there in
//                 proportion to their D (within a party in proportion to s);
//                 D_p = 0 keeps s; what no gainer present takes stays
//                 unassigned.
// Then each candidate gets round_half_away(total * s' / sum of s'): the
// district keeps its total, up to rounding, and what was left unassigned is
// spread over everyone by that renormalisation.
//
// The loaded data are never changed: the projected votes go into another
// record, so any number of threads may project the same loaded data.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/election_data.h"
#include "data/election_profile.h"
#include "data/pr_tier.h"
#include "tally/swing.h"

namespace quorix {

constexpr int kPollParties = ElectionProfile::kPartyCodes;
// Lists without a party code count as the minor parties (諸派).
constexpr int32_t kMinorPartiesCode = 9;

enum class SwingModel { Uniform, Proportional, Transition };
inline constexpr SwingModel kSwingModels[] = {SwingModel::Uniform, SwingModel::Proportional,
                                              SwingModel::Transition};

// "uniform", "proportional", "transition".
const char* swing_model_name(SwingModel model);
// One of those names (any case); nullopt with `error` naming the text.
std::optional<SwingModel> parse_swing_model(std::string_view text, std::string& error);

// A share as typed: a party (code, short name or full name) and its share in
// hundredths of a point.
struct PollEntry
{
    std::string party;
    int32_t hundredths = 0;
    bool operator==(const PollEntry&) const = default;
};

// A poll as typed, its syntax checked (each share 0..100 with at most two
// decimals, no party twice) but not yet held to an election.
struct PollInput
{
    std::vector<PollEntry> district;
    // The list tier's own shares; nullopt: the district shares (less the
    // parties without a list).
    std::optional<std::vector<PollEntry>> list;
    bool operator==(const PollInput&) const = default;
};

// A share: 0..100 points with at most two decimals ("30", "12.5", "0.05").
std::optional<int32_t> parse_poll_share(std::string_view text, std::string& error);
// PARTY=SHARE,PARTY=SHARE,... (at least one; no party named twice).
std::optional<std::vector<PollEntry>> parse_poll_shares(std::string_view text, std::string& error);
// A poll file (UTF-8 CSV): rows party,share[,list_share], an optional header
// line "party,share[,list_share]". A list share given on any row makes the
// list poll the column of list shares (rows with it empty name no list
// share).
std::optional<PollInput> parse_poll_file(std::string_view text, std::string& error);
// The shares as the batch takes them back: "自民=30,中道=20".
std::string format_poll_shares(const std::vector<PollEntry>& entries);
// The poll as a poll file (with the list column when it has its own list shares).
std::string format_poll_file(const PollInput& input);

// The base election's national shares of each tier, which the poll moves.
struct PollBase
{
    std::array<double, kPollParties> district{}; // E_p of the district votes, %
    std::array<bool, kPollParties> has_candidates{};
    std::array<double, kPollParties> list{}; // E_p of the list votes, % (lists without a code: 諸派)
    std::array<bool, kPollParties> has_list{};
    bool list_tier = false; // the election has a proportional tier (per bloc or national)
};

// The base of the source votes `type` uses, and of `tier` (nullptr: none).
PollBase poll_base(const LoadedTables& loaded, int type, const PrTier* tier);

// One tier's poll: P_p of every code, the named ones as given, the others
// sharing the rest in proportion to their base shares.
struct TierPoll
{
    std::array<double, kPollParties> share{};  // P_p, %
    std::array<bool, kPollParties> named{};    // given by the poll
    std::array<int32_t, kPollParties> typed{}; // the named shares, hundredths
    bool operator==(const TierPoll&) const = default;
};

// A poll held to an election: refused (nullopt, `error` naming the value)
// when a party is not one of the election's, has a share without a candidate
// (for the list poll: without a list), a share above 0 for a party without
// votes in the base (no model can give it any), the named shares add up to
// more than 100, or every party is named (a party without votes counting as
// named at 0) and they do not add up to 100.
struct Poll
{
    TierPoll district;
    TierPoll list;
    bool list_given = false; // the list tier has its own shares
    std::string text;        // the district shares as the batch takes them back
    std::string list_text;   // the list shares (empty: the district's)
    bool operator==(const Poll&) const = default;
};

std::optional<Poll> make_poll(const PollInput& input, const PollBase& base, const ElectionProfile& profile,
                              std::string& error);

// The shares of a tier with `named` shares (code, hundredths) and the others
// filled from `base` (restricted to `present`); when no other party has
// votes to take the rest, the named shares are scaled to 100.
TierPoll fill_tier_poll(const std::array<double, kPollParties>& base,
                        const std::array<bool, kPollParties>& present,
                        const std::array<std::optional<double>, kPollParties>& named);

// The poll of the base itself: every party at its base share. Projected by
// any model it gives the base votes.
Poll base_poll(const PollBase& base);

// One district (or bloc): new shares s' of the candidates from their shares
// `s` and party codes (0..10; others keep their share), with the base and
// poll shares of the tier. The shares need not add up to 1.
void project_shares(std::span<const double> s, std::span<const int32_t> parties,
                    const std::array<double, kPollParties>& base,
                    const std::array<double, kPollParties>& poll, SwingModel model, std::span<double> out);

// One district's votes projected: out[i] = round_half_away(total * s'_i /
// sum s'). A district without votes, or whose s' are all 0, keeps its votes.
void project_votes(std::span<const int32_t> votes, std::span<const int32_t> parties,
                   const std::array<double, kPollParties>& base, const std::array<double, kPollParties>& poll,
                   SwingModel model, std::span<int32_t> out);
void project_votes(std::span<const int64_t> votes, std::span<const int32_t> parties,
                   const std::array<double, kPollParties>& base, const std::array<double, kPollParties>& poll,
                   SwingModel model, std::span<int64_t> out);

// Writes the source votes of `loaded` that `type` uses, projected by the
// poll's district shares, into `out` (as apply_source_swing does: then
// swung in district i by swings[i] hundredths with `sides`, a missing value
// counting as 0, and ordered by votes; `origins` as there).
void apply_source_poll(const LoadedTables& loaded, int type, const PollBase& base, const Poll& poll,
                       SwingModel model, std::span<const int32_t> swings, const SwingSides& sides,
                       ElectionData& out, std::span<int32_t> origins = {});

// The tier's list votes projected bloc by bloc by the poll's list shares
// (thousandths), then swung by `swing_hundredths` with `sides` as
// apply_pr_swing swings them. A tier without blocs gives no votes.
void project_pr_votes(const PrTier& tier, const ElectionProfile& profile, const PollBase& base,
                      const Poll& poll, SwingModel model, int32_t swing_hundredths, const SwingSides& sides,
                      PrVotes& out);

// What a run needs to project its votes: the base and the poll (both
// outlive the run) and the model.
struct PollRun
{
    const PollBase* base = nullptr;
    const Poll* poll = nullptr;
    SwingModel model = SwingModel::Uniform;
};

} // namespace quorix
