/*
 * Turns opinion poll shares into projected votes for an election. Text is parsed into entries of
 * hundredths of a point, make_poll holds these to the election's parties and fills in the unnamed
 * ones, and the projection then moves each district's or bloc's votes by the difference between
 * the poll and the base shares. The base comes from poll_base and must be the same one for
 * make_poll and for the projection, since the models work on poll minus base. District votes and
 * list votes go through the same arithmetic, project_shares, at different integer widths. Parsers
 * report failure by an empty optional and a message in the error argument.
 */
#include "tally/poll.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "data/arith.h"
#include "tally/pr_swing.h"
#include "tally/proportional_move.h"
#include "tally/source_swing.h"

namespace quorix {

namespace {

constexpr int32_t kWholePoll = 100 * kSwingScale; // 100 points in hundredths

std::string quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

// Strips carriage returns as well as blanks and tabs, so a file with CRLF line ends can be split
// on the line feed alone.
std::string trimmed(std::string_view text)
{
    const size_t from = text.find_first_not_of(" \t\r");
    if (from == std::string_view::npos)
        return "";
    const size_t to = text.find_last_not_of(" \t\r");
    return std::string(text.substr(from, to - from + 1));
}

// Gives at least one part: empty text yields one empty part, and a trailing separator yields an
// empty last one, which callers see as a malformed entry or a blank line. The parts are views, so
// the text must outlive them.
std::vector<std::string_view> split_on(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t from = 0;
    while (true) {
        const size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos)
            return parts;
        from = at + 1;
    }
}

// Compares the spelling only. A party named once by code and once by short name passes here and is
// caught in resolve_tier, where both spellings have become the same code.
bool same_party(const std::vector<PollEntry>& entries, const std::string& party)
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const PollEntry& entry) { return entry.party == party; });
}

// A party of the election: its code "0".."10", its short name or its name.
std::optional<int32_t> party_code_of(const std::string& party, const ElectionProfile& profile)
{
    // Codes are tried in ascending order, so the lowest match wins. Empty profile names are
    // skipped, or an empty entry would match the first unnamed party. A match does not mean the
    // party stood; resolve_tier checks that separately.
    for (int32_t code = 0; code < kPollParties; ++code) {
        const PartyProfile& p = profile.parties[static_cast<size_t>(code)];
        if (party == std::to_string(code) || (!p.short_name.empty() && party == p.short_name) ||
            (!p.name.empty() && party == p.name))
            return code;
    }
    return std::nullopt;
}

std::string party_list_of(const ElectionProfile& profile, const std::array<bool, kPollParties>& present)
{
    std::string names;
    for (int32_t code = 0; code < kPollParties; ++code) {
        if (!present[static_cast<size_t>(code)])
            continue;
        names += (names.empty() ? "" : ", ") + profile.parties[static_cast<size_t>(code)].short_name;
    }
    return names;
}

// How a refusal names a tier: a party missing from it, and its votes.
struct TierWords
{
    const char* absent; // "no district candidate"
    const char* votes;  // "district votes"
};

// Whether every party that can take a share is named, and whether all of
// them literally are. A party with no votes in the base can only keep 0
// under every model (s = 0 and S_p = 0 in each district), so it counts as
// named at 0.
std::pair<bool, bool> every_party_named(const TierPoll& tier, const std::array<bool, kPollParties>& present,
                                        const std::array<double, kPollParties>& base)
{
    // The first flag decides whether the shares must reach 100, the second only words the message:
    // it turns false as soon as a present party is unnamed, even one with no votes.
    bool every = true, literally = true;
    for (size_t c = 0; c < kPollParties; ++c) {
        if (!present[c] || tier.named[c])
            continue;
        literally = false;
        every = every && !(base[c] > 0.0);
    }
    return {every, literally};
}

// The shares of one tier held to the election: the named codes and their shares.
bool resolve_tier(const std::vector<PollEntry>& entries, const std::array<bool, kPollParties>& present,
                  const std::array<double, kPollParties>& base, const ElectionProfile& profile,
                  const TierWords& words, TierPoll& tier, std::string& error)
{
    const std::string election = " in the " + std::to_string(profile.year) + " election";
    // The sum is kept in whole hundredths, so the test for exactly 100 needs no tolerance: 33.33 +
    // 33.33 + 33.34 gives 3333 + 3333 + 3334 = 10000.
    int64_t sum = 0;
    for (const PollEntry& entry : entries) {
        const std::optional<int32_t> code = party_code_of(entry.party, profile);
        if (!code) {
            error =
                "no party " + quoted(entry.party) + election + " (" + party_list_of(profile, present) + ")";
            return false;
        }
        const size_t c = static_cast<size_t>(*code);
        if (!present[c]) {
            error = quoted(entry.party) + " has " + words.absent + election + ": it can have no share";
            return false;
        }
        if (tier.named[c]) {
            error = quoted(entry.party) + " is named twice";
            return false;
        }
        // No model moves votes that are not there: the share could not be met.
        if (!(base[c] > 0.0) && entry.hundredths > 0) {
            error = quoted(entry.party) + " has no " + words.votes + election + ": its share can only be 0";
            return false;
        }
        tier.named[c] = true;
        tier.typed[c] = entry.hundredths;
        sum += entry.hundredths;
    }
    if (sum > kWholePoll) {
        error = "the shares named add up to " + format_swing(static_cast<int32_t>(sum)) + ", more than 100";
        return false;
    }
    const auto [every, literally] = every_party_named(tier, present, base);
    // With an unnamed party that has base votes, a sum below 100 is fine, as that party takes the
    // rest. Without one nobody could take it, so the sum must be exact.
    if (every && sum != kWholePoll) {
        error = std::string(literally ? "every party is named" : "every party with votes is named") +
                ": the shares must add up to 100, not " + format_swing(static_cast<int32_t>(sum));
        return false;
    }
    return true;
}

// Back from hundredths to points, 3050 becoming 30.5. An unnamed party stays empty, which differs
// from a party named at 0: the first shares in the rest, the second gets nothing.
std::array<std::optional<double>, kPollParties> named_points(const TierPoll& tier)
{
    std::array<std::optional<double>, kPollParties> named;
    for (size_t c = 0; c < kPollParties; ++c) {
        if (tier.named[c])
            named[c] = tier.typed[c] / static_cast<double>(kSwingScale);
    }
    return named;
}

// The party index of a code, or -1 for a code outside 0..10.
int party_index(int32_t code)
{
    return code >= 0 && code < kPollParties ? code : -1;
}

// Projects one district or bloc: votes become fractions of their total, project_shares moves
// these, and the result is scaled back to the same total. Entries beyond the shortest of the three
// spans are left untouched in the output.
template <class Vote>
void project_votes_of(std::span<const Vote> votes, std::span<const int32_t> parties,
                      const std::array<double, kPollParties>& base,
                      const std::array<double, kPollParties>& poll, SwingModel model, std::span<Vote> out)
{
    const size_t n = std::min({votes.size(), parties.size(), out.size()});
    // Copied first so that both early returns below, no votes at all or nothing left after the
    // projection, leave the votes as they were.
    std::copy_n(votes.begin(), n, out.begin());
    int64_t total = 0;
    // Negative votes count as 0 here and in the fractions below, so every fraction lies between 0
    // and 1.
    for (size_t i = 0; i < n; ++i)
        total += std::max<int64_t>(0, votes[i]);
    if (total <= 0)
        return;
    constexpr size_t kLocal = 32;
    // One buffer holds the fractions and then the projected values. Up to 32 candidates fit on the
    // stack without an allocation; beyond that the vector supplies two stretches of n.
    double local[2 * kLocal];
    std::vector<double> more;
    double* s = local;
    if (n > kLocal) {
        more.resize(2 * n);
        s = more.data();
    }
    // The second half starts at 32 in the local array but at n in the vector, hence the maximum.
    // Either way the two stretches do not overlap.
    double* projected = s + std::max(n, kLocal);
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<double>(std::max<int64_t>(0, votes[i])) / static_cast<double>(total);
    project_shares(std::span<const double>(s, n), parties.first(n), base, poll, model,
                   std::span<double>(projected, n));
    // The projected fractions need not add up to 1: Uniform cuts losses off at 0, and a gaining
    // party may have no candidate here. Dividing by their sum restores the total: of 1000 votes,
    // 0.55 and 0.50 become 524 and 476. Each value is rounded on its own, so the sum can still
    // differ from the total by a few votes.
    const double sum = std::accumulate(projected, projected + n, 0.0);
    if (!(sum > 0.0))
        return;
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<Vote>(round_half_away(static_cast<double>(total) * projected[i] / sum));
}

void to_percent(const std::array<int64_t, kPollParties>& votes, std::array<double, kPollParties>& shares)
{
    // A total of 0 gives all zeros rather than a division by zero. Votes of 300 and 100 give 75
    // and 25.
    const int64_t total = std::accumulate(votes.begin(), votes.end(), int64_t{0});
    for (size_t c = 0; c < kPollParties; ++c)
        shares[c] = total > 0 ? 100.0 * static_cast<double>(votes[c]) / static_cast<double>(total) : 0.0;
}

// Lists without a party code are counted under the minor parties. list_base and project_pr_votes
// must both map codes this way, or a list would be moved by the shares of another group than the
// one it was counted in.
int32_t list_code(int32_t code)
{
    return code == kNoPartyCode ? kMinorPartiesCode : code;
}

// Adds up the lists of all blocs and the national lists into one nationwide share a party. Codes
// outside the party range are left out of the total too, so the shares are among the counted
// parties only.
void list_base(const PrTier& tier, PollBase& base)
{
    std::array<int64_t, kPollParties> votes{};
    auto add = [&](int32_t code, int64_t milli) {
        const int index = party_index(list_code(code));
        if (index < 0)
            return;
        votes[static_cast<size_t>(index)] += std::max<int64_t>(0, milli);
        // Set even for a list with no votes: the party then has a list but a base share of 0, a
        // case that make_poll tests separately.
        base.has_list[static_cast<size_t>(index)] = true;
    };
    for (const PrBloc& bloc : tier.blocs) {
        for (const PrList& list : bloc.lists)
            add(list.code, list.votes_milli);
    }
    for (const NationalList& list : tier.national)
        add(list.code, list.votes_milli);
    base.list_tier = !tier.blocs.empty() || !tier.national.empty();
    to_percent(votes, base.list);
}

} // namespace

const char* swing_model_name(SwingModel model)
{
    switch (model) {
    case SwingModel::Uniform:
        return "uniform";
    case SwingModel::Proportional:
        return "proportional";
    case SwingModel::Transition:
        return "transition";
    }
    return "";
}

std::optional<SwingModel> parse_swing_model(std::string_view text, std::string& error)
{
    std::string lower(text);
    // Lowers ASCII letters only, independent of the locale, which is enough as the model names are
    // plain lower-case ASCII.
    for (char& c : lower)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    for (SwingModel model : kSwingModels) {
        if (lower == swing_model_name(model))
            return model;
    }
    error = "the swing model is uniform, proportional or transition, not " + quoted(text);
    return std::nullopt;
}

std::optional<int32_t> parse_poll_share(std::string_view text, std::string& error)
{
    std::string ignored;
    // Signs are refused before parse_swing sees them: a share is an amount, not a change, so "+5"
    // and "-0" are errors although their values would lie in range.
    const bool signed_text = !text.empty() && (text.front() == '-' || text.front() == '+');
    const std::optional<int32_t> value = signed_text ? std::nullopt : parse_swing(text, ignored);
    if (!value || *value < 0 || *value > kWholePoll) {
        error = "a poll share is a number of points 0..100 with at most two decimals, not " + quoted(text);
        return std::nullopt;
    }
    return value;
}

std::optional<std::vector<PollEntry>> parse_poll_shares(std::string_view text, std::string& error)
{
    std::vector<PollEntry> entries;
    for (std::string_view part : split_on(text, ',')) {
        const size_t eq = part.find('=');
        // Without an equals sign the whole part is taken as the party; the test that follows
        // rejects it before the position is used for the share.
        const std::string party = trimmed(part.substr(0, eq));
        if (eq == std::string_view::npos || party.empty()) {
            error = "a poll is PARTY=SHARE,... such as 自民=30,立憲=18, not " + quoted(text);
            return std::nullopt;
        }
        const std::optional<int32_t> share = parse_poll_share(trimmed(part.substr(eq + 1)), error);
        if (!share)
            return std::nullopt;
        if (same_party(entries, party)) {
            error = quoted(party) + " is named twice";
            return std::nullopt;
        }
        entries.push_back(PollEntry{party, *share});
    }
    return entries;
}

// Each row gives a district share and perhaps a list share. Every error after the byte order mark
// is handled names its line, except for a file with no rows at all.
std::optional<PollInput> parse_poll_file(std::string_view text, std::string& error)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    PollInput input;
    std::vector<PollEntry> list;
    bool any_list = false;
    int line_no = 0;
    for (std::string_view line : split_on(text, '\n')) {
        // Counted before blank lines and comments are skipped, so the number in a message is the
        // one an editor shows.
        ++line_no;
        const std::string row = trimmed(line);
        if (row.empty() || row.front() == '#')
            continue;
        const std::vector<std::string_view> cells = split_on(row, ',');
        const std::string first = trimmed(cells[0]);
        // Only the very first line can be a header; further down, "party" is read as a party name
        // like any other.
        if (line_no == 1 && first == "party")
            continue;
        const std::string where = "line " + std::to_string(line_no) + ": ";
        if (cells.size() < 2 || cells.size() > 3 || first.empty()) {
            error = where + "a row is party,share[,list_share], not " + quoted(row);
            return std::nullopt;
        }
        const std::optional<int32_t> share = parse_poll_share(trimmed(cells[1]), error);
        // When the share fails to parse, the error already holds its message and only gets the
        // line number put in front.
        if (!share || same_party(input.district, first)) {
            error = where + (share ? quoted(first) + " is named twice" : error);
            return std::nullopt;
        }
        input.district.push_back(PollEntry{first, *share});
        // An empty third cell means no list share was polled for this party, which is not the same
        // as a list share of 0.
        if (cells.size() == 3 && !trimmed(cells[2]).empty()) {
            const std::optional<int32_t> list_share = parse_poll_share(trimmed(cells[2]), error);
            if (!list_share) {
                error = where + error;
                return std::nullopt;
            }
            list.push_back(PollEntry{first, *list_share});
            any_list = true;
        }
    }
    if (input.district.empty()) {
        error = "the poll file names no party";
        return std::nullopt;
    }
    // The list poll stays unset when no row has a list share, and make_poll then derives one from
    // the district shares.
    if (any_list)
        input.list = list;
    return input;
}

std::string format_poll_shares(const std::vector<PollEntry>& entries)
{
    std::string text;
    for (const PollEntry& entry : entries)
        text += (text.empty() ? "" : ",") + entry.party + "=" + format_swing(entry.hundredths);
    return text;
}

std::string format_poll_file(const PollInput& input)
{
    std::string text = input.list ? "party,share,list_share\n" : "party,share\n";
    for (const PollEntry& entry : input.district) {
        text += entry.party + "," + format_swing(entry.hundredths);
        if (input.list) {
            text += ",";
            // A party without a list share gets an empty cell, which parse_poll_file reads as not
            // polled.
            for (const PollEntry& listed : *input.list) {
                if (listed.party == entry.party)
                    text += format_swing(listed.hundredths);
            }
        }
        text += "\n";
    }
    // List shares of parties without a district share come last.
    if (input.list) {
        // A row needs a share in its second cell, so these parties are written with 0 there.
        // Reading the file back therefore names them in the district poll at 0.
        for (const PollEntry& listed : *input.list) {
            if (!same_party(input.district, listed.party))
                text += listed.party + ",0," + format_swing(listed.hundredths) + "\n";
        }
    }
    return text;
}

// Adds up the votes of every source district by party, then turns the sums into percentages. A
// party counts as having candidates even if they got no votes; codes outside the party range are
// left out altogether.
PollBase poll_base(const LoadedTables& loaded, int type, const PrTier* tier)
{
    PollBase base;
    std::array<int64_t, kPollParties> votes{};
    const bool multi = type_uses_multi_member_votes(type);
    const size_t width =
        static_cast<size_t>(multi ? loaded.md_votes.candidates() : loaded.sd_votes.candidates());
    // Sized once for the widest district and reused; only the first n values returned by each read
    // belong to the current district.
    std::vector<int32_t> v(width), p(width);
    for_each_source_district(loaded, type, [&](int k, int d) {
        const size_t n = read_source_district(loaded, multi, k, d, v, p);
        for (size_t c = 0; c < n; ++c) {
            const int index = party_index(p[c]);
            if (index < 0)
                continue;
            votes[static_cast<size_t>(index)] += std::max(0, v[c]);
            base.has_candidates[static_cast<size_t>(index)] = true;
        }
    });
    to_percent(votes, base.district);
    // Without a list tier, or for the multi-member types, the list part keeps its initial state,
    // and list_base is the only place here that fills it.
    if (tier && !type_uses_multi_member_votes(type))
        list_base(*tier, base);
    return base;
}

// Named parties keep their shares and the other present ones divide what is left by their base
// shares. With bases 40, 30, 20 and 10 and the first named at 46, the remaining 54 is spread over
// a base of 60: 27, 18 and 9.
TierPoll fill_tier_poll(const std::array<double, kPollParties>& base,
                        const std::array<bool, kPollParties>& present,
                        const std::array<std::optional<double>, kPollParties>& named)
{
    TierPoll tier;
    double named_sum = 0.0, rest_base = 0.0;
    for (size_t c = 0; c < kPollParties; ++c) {
        if (named[c]) {
            tier.named[c] = true;
            tier.share[c] = *named[c];
            tier.typed[c] = static_cast<int32_t>(round_half_away(*named[c] * kSwingScale));
            named_sum += *named[c];
        } else if (present[c]) {
            rest_base += base[c];
        }
    }
    // Named shares may exceed 100 when they do not come through resolve_tier. The rest is then 0,
    // and so are the unnamed parties' shares.
    const double rest = std::max(0.0, 100.0 - named_sum);
    for (size_t c = 0; c < kPollParties; ++c) {
        if (!named[c] && present[c] && rest_base > 0.0)
            tier.share[c] = rest * base[c] / rest_base;
    }
    // No other party with votes to take the rest (a list poll without the
    // independents, a draw of a poll naming everyone): the named shares are
    // scaled to 100, so that the gains and losses of the models balance.
    if (rest > 0.0 && !(rest_base > 0.0) && named_sum > 0.0) {
        // Two parties named at 40 each with nobody to take the remaining 20 become 50 each. Only
        // the shares change; the typed values keep what was entered.
        for (size_t c = 0; c < kPollParties; ++c) {
            if (named[c])
                tier.share[c] *= 100.0 / named_sum;
        }
    }
    return tier;
}

// Checks the district poll first, then either checks the given list poll or derives one. The poll
// is returned only once all checks pass, so a caller never gets half of one.
std::optional<Poll> make_poll(const PollInput& input, const PollBase& base, const ElectionProfile& profile,
                              std::string& error)
{
    Poll poll;
    TierPoll district;
    if (!resolve_tier(input.district, base.has_candidates, base.district, profile,
                      TierWords{"no district candidate", "district votes"}, district, error))
        return std::nullopt;
    poll.district = fill_tier_poll(base.district, base.has_candidates, named_points(district));
    poll.text = format_poll_shares(input.district);
    if (input.list) {
        TierPoll list;
        // Tested before the list entries are resolved, so that the message names the missing tier
        // rather than the first party without a list.
        if (!base.list_tier) {
            error =
                "the " + std::to_string(profile.year) + " election has no proportional tier: no list poll";
            return std::nullopt;
        }
        if (!resolve_tier(*input.list, base.has_list, base.list, profile, TierWords{"no list", "list votes"},
                          list, error)) {
            error = "list poll: " + error;
            return std::nullopt;
        }
        poll.list = fill_tier_poll(base.list, base.has_list, named_points(list));
        poll.list_given = true;
        poll.list_text = format_poll_shares(*input.list);
        return poll;
    }
    // The district shares, less the parties without a list (independents)
    // or without list votes to move.
    std::array<std::optional<double>, kPollParties> named = named_points(district);
    // A party dropped here leaves its points to the others: with independents at 5 and one party
    // at 30, the list poll keeps the 30 and spreads 70, not 65, over the remaining lists by their
    // base.
    for (size_t c = 0; c < kPollParties; ++c) {
        if (!base.has_list[c] || !(base.list[c] > 0.0))
            named[c].reset();
    }
    poll.list = fill_tier_poll(base.list, base.has_list, named);
    return poll;
}

// A poll equal to the base: every difference is 0, so all three models leave the fractions as they
// are, apart from floating-point rounding.
Poll base_poll(const PollBase& base)
{
    Poll poll;
    poll.district.share = base.district;
    poll.list.share = base.list;
    return poll;
}

// Takes the fractions of one district (0 to 1) and the nationwide shares in points (0 to 100). The
// results are not brought back to a sum of 1; project_votes_of does that, and another caller must
// do so itself.
void project_shares(std::span<const double> s, std::span<const int32_t> parties,
                    const std::array<double, kPollParties>& base,
                    const std::array<double, kPollParties>& poll, SwingModel model, std::span<double> out)
{
    const size_t n = std::min({s.size(), parties.size(), out.size()});
    // A party may have several candidates in one district, so its change is divided among them by
    // their part of this sum.
    std::array<double, kPollParties> present{}; // S_p
    for (size_t i = 0; i < n; ++i) {
        if (const int p = party_index(parties[i]); p >= 0)
            present[static_cast<size_t>(p)] += s[i];
    }
    auto delta = [&](int p) { return poll[static_cast<size_t>(p)] - base[static_cast<size_t>(p)]; };
    auto scaled = [&](size_t i, int p) {
        const double e = base[static_cast<size_t>(p)];
        // A party with no base share has no ratio to scale by and keeps its fraction. Otherwise a
        // move from 20 to 25 points turns 0.4 into 0.5.
        return e > 0.0 ? s[i] * poll[static_cast<size_t>(p)] / e : s[i];
    };
    // Transition: what the losing parties release here, and the gainers present.
    double released = 0.0, gain = 0.0;
    // A party falling from 40 to 30 points with 0.4 here keeps 0.3 and releases 0.1.
    for (size_t i = 0; i < n && model == SwingModel::Transition; ++i) {
        if (const int p = party_index(parties[i]); p >= 0 && delta(p) < 0.0)
            released += s[i] - scaled(i, p);
    }
    // Only gainers with votes here count, so they take up the whole release between them. With
    // gains of 6 and 4 points, a release of 0.1 splits into 0.06 and 0.04; if the second party is
    // absent, the first takes all 0.1.
    for (int p = 0; p < kPollParties && model == SwingModel::Transition; ++p) {
        if (delta(p) > 0.0 && present[static_cast<size_t>(p)] > 0.0)
            gain += delta(p);
    }
    for (size_t i = 0; i < n; ++i) {
        const int p = party_index(parties[i]);
        // The zero test avoids dividing by zero for a party whose candidates here have no votes;
        // such candidates gain nothing.
        const double within =
            p >= 0 && present[static_cast<size_t>(p)] > 0.0 ? s[i] / present[static_cast<size_t>(p)] : 0.0;
        if (p < 0) {
            out[i] = s[i];
        } else if (model == SwingModel::Uniform) {
            // Points become a fraction of the district: a gain of 3 points is 0.03, so candidates
            // of one party at 0.3 and 0.1 get 0.0225 and 0.0075 of it. A loss larger than the
            // candidate's fraction stops at 0.
            out[i] = std::max(0.0, s[i] + delta(p) / 100.0 * within);
        } else if (model == SwingModel::Proportional || delta(p) < 0.0) {
            // Losers shrink the same way under Transition as under Proportional, which must match
            // the amount added to the release above.
            out[i] = scaled(i, p);
        } else if (delta(p) > 0.0 && gain > 0.0) {
            out[i] = s[i] + released * delta(p) / gain * within;
        } else {
            // Reached under Transition by parties whose share does not change.
            out[i] = s[i];
        }
    }
}

// The 32-bit form serves district votes and the 64-bit one below list votes; both run the same
// template, so they round alike.
void project_votes(std::span<const int32_t> votes, std::span<const int32_t> parties,
                   const std::array<double, kPollParties>& base, const std::array<double, kPollParties>& poll,
                   SwingModel model, std::span<int32_t> out)
{
    project_votes_of<int32_t>(votes, parties, base, poll, model, out);
}

void project_votes(std::span<const int64_t> votes, std::span<const int32_t> parties,
                   const std::array<double, kPollParties>& base, const std::array<double, kPollParties>& poll,
                   SwingModel model, std::span<int64_t> out)
{
    project_votes_of<int64_t>(votes, parties, base, poll, model, out);
}

// Hands the district projection to apply_source_swing as a callback. Only the district shares are
// used here; the list tier goes through project_pr_votes.
void apply_source_poll(const LoadedTables& loaded, int type, const PollBase& base, const Poll& poll,
                       SwingModel model, std::span<const int32_t> swings, const SwingSides& sides,
                       ElectionData& out, std::span<int32_t> origins)
{
    const auto project = [&](std::span<const int32_t> votes, std::span<const int32_t> parties,
                             std::span<int32_t> projected) {
        project_votes(votes, parties, base.district, poll.district.share, model, projected);
    };
    apply_source_swing(loaded, type, swings, sides, out, origins, project);
}

// Each bloc is projected on its own votes but with the nationwide list shares. The output has the
// same blocs and list order as the tier, so results are matched by index.
void project_pr_votes(const PrTier& tier, const ElectionProfile& profile, const PollBase& base,
                      const Poll& poll, SwingModel model, int32_t swing_hundredths, const SwingSides& sides,
                      PrVotes& out)
{
    out.resize(tier.blocs.size());
    std::vector<int64_t> votes, projected;
    std::vector<int32_t> parties;
    for (size_t b = 0; b < tier.blocs.size(); ++b) {
        const std::vector<PrList>& lists = tier.blocs[b].lists;
        votes.clear();
        parties.clear();
        for (const PrList& list : lists) {
            votes.push_back(list.votes_milli);
            parties.push_back(list_code(list.code));
        }
        projected.resize(lists.size());
        out[b].resize(lists.size());
        project_votes(std::span<const int64_t>(votes), parties, base.list, poll.list.share, model,
                      std::span<int64_t>(projected));
        // The swing works on the projected votes, not the original ones, so it comes on top of the
        // poll. The side is looked up from the original list entry, which shares its index with
        // the projected value.
        swing_core::apply<int64_t>(
            std::span<const int64_t>(projected),
            [&](size_t i) { return pr_list_side(lists[i], sides, profile); }, swing_hundredths,
            std::span<int64_t>(out[b]));
    }
}

} // namespace quorix
