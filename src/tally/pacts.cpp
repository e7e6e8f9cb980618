/*
 * Turns typed pact and vote-transfer options into checked Pacts, writes them back as text, and
 * applies them to a district's votes. Text is first read without an election (read_pact_text,
 * read_transfer_text), so names stay as typed until resolve_pacts looks them up in a profile.
 * resolve_pacts needs the pacts before the transfers, since a transfer is stored inside the pact
 * that holds both its parties. PactRule then compiles the result into lookup tables, and apply
 * moves votes with them. Rates are hundredths of a percent throughout, so 46.5% is 4650. Failures
 * return false or nullopt and leave the message in error.
 */
#include "tally/pacts.h"

#include <algorithm>

#include "data/arith.h"
#include "data/election_data.h"
#include "data/election_profile.h"
#include "data/whole_number.h"

namespace quorix {

// The region table and the "0..46" in the messages are written for this numbering, so a different
// prefecture count has to stop the build here.
static_assert(kPrefectures == 47, "a pact holds in some of the 47 prefectures");

namespace {

std::string quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

// Splits at every `separator`; an empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    // The parts are views into text, so they are valid only as long as the caller's characters
    // are. Neighbouring separators give an empty part: "0,,1" yields "0", "" and "1", and
    // check_party_text reports the empty one as a missing party.
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos)
            return parts;
        from = at + 1;
    }
}

// A party as typed: a code 0..9, or a name the election resolves. A code
// that no election has (10, the independents, or beyond) is refused here.
bool check_party_text(std::string_view text, std::string_view option, std::string& error)
{
    if (text.empty()) {
        error = std::string(option) + ": a party is missing (codes or short names, comma separated)";
        return false;
    }
    // Text that is not a number passes as a possible name; only party_code, which has the profile,
    // can tell whether it exists.
    if (const std::optional<int32_t> code = whole_number(text)) {
        // Tested before the range, because 10 is also beyond the last pact code and would
        // otherwise get the less helpful "unknown party" message.
        if (*code == kIndependent) {
            error = std::string(option) + ": code 10 (independents) cannot join a pact";
            return false;
        }
        if (*code < 0 || *code >= kPactCodes) {
            error = std::string(option) + ": unknown party " + quoted(text) + " (codes 0..9)";
            return false;
        }
    }
    return true;
}

// A --pact text cut into pieces but not yet tied to an election: parties are still codes or names
// as typed. An unstated rate means full transfer, and an empty prefecture list means the pact
// holds everywhere.
struct PactParts
{
    std::vector<std::string> parties;
    int32_t rate = kFullTransfer;
    std::vector<int32_t> prefectures;
};

// Cuts the text from the right: first what follows '@', then what follows ':', and the rest is the
// party list. For "0,1:50@近畿" that gives prefectures 23 to 29, rate 5000 and the parties "0" and
// "1".
std::optional<PactParts> read_pact_text(std::string_view text, std::string& error)
{
    const std::string option = "--pact " + std::string(text);
    PactParts parts;
    std::string_view rest = text;
    if (const size_t at = rest.find('@'); at != std::string_view::npos) {
        for (std::string_view name : split(rest.substr(at + 1), ',')) {
            // One name may be a region and add several prefectures. Overlaps such as a region plus
            // one of its members are kept here; resolve_pact removes them.
            const std::optional<std::vector<int32_t>> ks = parse_prefectures(name, error);
            if (!ks) {
                error = option + ": " + error;
                return std::nullopt;
            }
            parts.prefectures.insert(parts.prefectures.end(), ks->begin(), ks->end());
        }
        rest = rest.substr(0, at);
    }
    if (const size_t colon = rest.find(':'); colon != std::string_view::npos) {
        const std::optional<int32_t> rate = parse_transfer_rate(rest.substr(colon + 1), error);
        if (!rate) {
            error = option + ": " + error;
            return std::nullopt;
        }
        parts.rate = *rate;
        rest = rest.substr(0, colon);
    }
    for (std::string_view party : split(rest, ',')) {
        if (!check_party_text(party, option, error))
            return std::nullopt;
        parts.parties.emplace_back(party);
    }
    return parts;
}

struct TransferParts
{
    std::string from, to;
    int32_t rate = kFullTransfer;
};

std::optional<TransferParts> read_transfer_text(std::string_view text, std::string& error)
{
    const std::string option = "--transfer " + std::string(text);
    const size_t arrow = text.find('>');
    // The colon is sought only after the arrow, since the rate comes last. In "4>3:46" the arrow
    // is at 1 and the colon at 3, which gives from "4", to "3" and rate 4600. Without an arrow the
    // search starts at 0 only to have a valid position; the next test refuses the text anyway.
    const size_t colon = text.find(':', arrow == std::string_view::npos ? 0 : arrow);
    if (arrow == std::string_view::npos || colon == std::string_view::npos) {
        error = option + ": the form is FROM>TO:RATE, e.g. 4>3:46";
        return std::nullopt;
    }
    TransferParts parts;
    parts.from = std::string(text.substr(0, arrow));
    parts.to = std::string(text.substr(arrow + 1, colon - arrow - 1));
    if (!check_party_text(parts.from, option, error) || !check_party_text(parts.to, option, error))
        return std::nullopt;
    const std::optional<int32_t> rate = parse_transfer_rate(text.substr(colon + 1), error);
    if (!rate) {
        error = option + ": " + error;
        return std::nullopt;
    }
    parts.rate = *rate;
    return parts;
}

// "0 自民, 1 公明, ...": the parties a pact may take.
std::string party_list(const ElectionProfile& profile)
{
    std::string list;
    // An empty name marks a code that this election does not use, so it is left out of the list
    // shown to the user.
    for (int p = 0; p < kPactCodes; ++p) {
        const PartyProfile& party = profile.parties[static_cast<size_t>(p)];
        if (party.name.empty())
            continue;
        list += (list.empty() ? "" : ", ") + std::to_string(p) + " " + party.short_name;
    }
    return list;
}

std::string election_name(const ElectionProfile& profile)
{
    return profile.year > 0 ? std::to_string(profile.year) : std::string("the election");
}

// A party of the election by its code or its short (or full) name.
std::optional<int32_t> party_code(const std::string& text, const ElectionProfile& profile,
                                  const std::string& option, std::string& error)
{
    // A number is taken as a code and never tried as a name. Otherwise the first party in code
    // order whose short or full name matches exactly wins.
    std::optional<int32_t> code = whole_number(text);
    if (!code) {
        for (int p = 0; p < kParties; ++p) {
            const PartyProfile& party = profile.parties[static_cast<size_t>(p)];
            if (!party.name.empty() && (party.short_name == text || party.name == text)) {
                code = p;
                break;
            }
        }
    }
    // Placed after the name search so that a typed code and a code found by name meet the same
    // refusal.
    if (code && *code == kIndependent) {
        error = option + ": code 10 (independents) cannot join a pact";
        return std::nullopt;
    }
    // The range tests must come before the profile lookup, which uses the code as an index.
    if (!code || *code < 0 || *code >= kPactCodes ||
        profile.parties[static_cast<size_t>(*code)].name.empty()) {
        error = option + ": unknown party " + quoted(text) + " (the parties of " + election_name(profile) +
                ": " + party_list(profile) + ")";
        return std::nullopt;
    }
    return code;
}

bool contains(const std::vector<int32_t>& values, int32_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The pact holding both parties of a pair, or -1.
int pact_of_pair(const Pacts& pacts, const PairRate& pair)
{
    // The first match is the only one once check_pacts has made sure that no party is in two
    // pacts; resolve_pacts calls it before any pair is looked up.
    for (size_t i = 0; i < pacts.pacts.size(); ++i) {
        const std::vector<int32_t>& parties = pacts.pacts[i].parties;
        if (contains(parties, pair.from) && contains(parties, pair.to))
            return static_cast<int>(i);
    }
    return -1;
}

// Writes a pact in the form read_pact_text reads, leaving out whatever equals the default. Parties
// 0 and 1 at rate 5000 in prefectures 23 and 24 give "0,1:50@23,24"; at full rate and everywhere
// they give just "0,1". Codes are used instead of names, so regions come out as their single
// prefectures.
std::string pact_text(const Pact& pact)
{
    std::string text;
    for (const int32_t p : pact.parties)
        text += (text.empty() ? "" : ",") + std::to_string(p);
    if (pact.rate != kFullTransfer)
        text += ":" + transfer_rate_text(pact.rate);
    if (!pact.prefectures.empty()) {
        text += "@";
        for (size_t i = 0; i < pact.prefectures.size(); ++i)
            text += (i > 0 ? "," : "") + std::to_string(pact.prefectures[i]);
    }
    return text;
}

std::string pair_text(const PairRate& pair)
{
    return std::to_string(pair.from) + ">" + std::to_string(pair.to) + ":" + transfer_rate_text(pair.rate);
}

// Pairs are directed: 4>3 and 3>4 are two different entries and may carry different rates. Only
// the same direction given twice is refused.
bool check_pairs(const Pact& pact, const std::string& name, std::string& error)
{
    for (size_t i = 0; i < pact.pairs.size(); ++i) {
        const PairRate& pair = pact.pairs[i];
        const std::string option = "--transfer " + pair_text(pair);
        if (pair.from == pair.to || !contains(pact.parties, pair.from) || !contains(pact.parties, pair.to)) {
            error = option + ": both parties must be two parties of one pact (" + name + ")";
            return false;
        }
        if (pair.rate < 0 || pair.rate > kFullTransfer) {
            error = option + ": the rate must be 0..100";
            return false;
        }
        // Comparing with the earlier pairs alone is enough, as each two entries meet once, when
        // the later one is examined.
        for (size_t j = 0; j < i; ++j) {
            if (pact.pairs[j].from == pair.from && pact.pairs[j].to == pair.to) {
                error = option + ": the pair is given twice";
                return false;
            }
        }
    }
    return true;
}

// taken is shared by all pacts of one check_pacts call and marks the parties already claimed. It
// therefore catches a party listed in an earlier pact as well as one repeated within this pact.
bool check_pact(const Pact& pact, const ElectionProfile& profile, std::array<bool, kPactCodes>& taken,
                std::string& error)
{
    const std::string option = "--pact " + pact_text(pact);
    if (pact.parties.size() < 2) {
        error = option + ": a pact needs at least two parties";
        return false;
    }
    for (const int32_t p : pact.parties) {
        if (p == kIndependent) {
            error = option + ": code 10 (independents) cannot join a pact";
            return false;
        }
        // The order matters: the code indexes both the profile here and taken below, so its range
        // has to be settled first.
        if (p < 0 || p >= kPactCodes || profile.parties[static_cast<size_t>(p)].name.empty()) {
            error = option + ": unknown party '" + std::to_string(p) + "' (the parties of " +
                    election_name(profile) + ": " + party_list(profile) + ")";
            return false;
        }
        if (taken[static_cast<size_t>(p)]) {
            error = option + ": party " + std::to_string(p) + " (" +
                    profile.parties[static_cast<size_t>(p)].short_name + ") is in two pacts";
            return false;
        }
        taken[static_cast<size_t>(p)] = true;
    }
    if (pact.rate < 0 || pact.rate > kFullTransfer) {
        error = option + ": the rate must be 0..100";
        return false;
    }
    for (const int32_t k : pact.prefectures) {
        if (k < 0 || k >= kPrefectures) {
            error = option + ": unknown prefecture '" + std::to_string(k) + "' (0..46)";
            return false;
        }
    }
    return check_pairs(pact, option, error);
}

} // namespace

// Stops at the first broken rule, which error then describes. Having no pacts is accepted for a
// multi-member election too; only actual pacts are refused there.
bool check_pacts(const Pacts& pacts, const ElectionProfile& profile, std::string& error)
{
    if (profile.multi_member() && !pacts.empty()) {
        error = "pacts apply to the single-member districts of election type 0";
        return false;
    }
    std::array<bool, kPactCodes> taken{};
    for (const Pact& pact : pacts.pacts) {
        if (!check_pact(pact, profile, taken, error))
            return false;
    }
    return true;
}

std::optional<int32_t> parse_transfer_rate(std::string_view text, std::string& error)
{
    // Whole percent, then up to two decimals: read as hundredths.
    const size_t dot = text.find('.');
    // With no dot, substr(0, npos) takes the whole text. A second dot ends up in decimals, where
    // the digit test refuses it along with signs and blanks.
    const std::string_view whole = text.substr(0, dot);
    const std::string_view decimals =
        dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    const bool digits_only =
        std::all_of(whole.begin(), whole.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        std::all_of(decimals.begin(), decimals.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Both sides of a dot need a digit, so "50." and ".5" are refused. At most three whole digits
    // keep the arithmetic below small: the largest value it can reach is 99999.
    if (whole.empty() || whole.size() > 3 || !digits_only ||
        (dot != std::string_view::npos && decimals.empty())) {
        error = "the rate must be a percentage 0..100, not " + quoted(text);
        return std::nullopt;
    }
    if (decimals.size() > 2) {
        error = "the rate takes at most two decimals, not " + quoted(text);
        return std::nullopt;
    }
    int32_t rate = 0;
    for (const char c : whole)
        rate = rate * 10 + (c - '0');
    rate *= 100;
    // The first decimal counts tens of hundredths and the second is optional: "46.5" gives 4600 +
    // 50 = 4650, while "46.05" gives 4600 + 0 + 5 = 4605.
    if (!decimals.empty())
        rate += (decimals[0] - '0') * 10 + (decimals.size() > 1 ? decimals[1] - '0' : 0);
    // Checked after the decimals are added, so that "100.00" passes and "100.01", which is 10001,
    // does not.
    if (rate > kFullTransfer) {
        error = "the rate must be a percentage 0..100, not " + quoted(text);
        return std::nullopt;
    }
    return rate;
}

// The reverse of parse_transfer_rate, without trailing zeros: 5000 gives "50", 4650 gives "46.5"
// and 4605 gives "46.05".
std::string transfer_rate_text(int32_t rate)
{
    std::string text = std::to_string(rate / 100);
    const int32_t hundredths = rate % 100;
    if (hundredths == 0)
        return text;
    // The first decimal is written even when it is 0; without it 4605 would read back as 4650.
    text += "." + std::to_string(hundredths / 10);
    if (hundredths % 10 != 0)
        text += std::to_string(hundredths % 10);
    return text;
}

std::optional<int32_t> parse_prefecture(std::string_view text, std::string& error)
{
    // A number outside 0..46 skips the name search and goes straight to the error below.
    if (const std::optional<int32_t> number = whole_number(text)) {
        if (*number >= 0 && *number < kPrefectures)
            return number;
    } else if (!text.empty()) {
        for (int k = 0; k < kPrefectures; ++k) {
            // Kept in a local variable because stem is a view into it.
            const std::string name = short_name(prefecture_names[static_cast<size_t>(k)]);
            // 東京 for 東京都, 大阪 for 大阪府 (北海道 only in full); the
            // names kept to three characters (神奈川) also with their 県.
            const std::string_view stem = std::string_view(name).substr(0, name.size() - 3);
            // The last three bytes are one character in UTF-8, so stem is the name without its
            // suffix: 青森 for 青森県. A name with none of the four suffixes, like 神奈川, is accepted as
            // it is or with 県 added. 北海道 falls in neither group, hence only its full form matches.
            const bool suffixed = name.ends_with("都") || name.ends_with("府") || name.ends_with("県");
            const bool shortened = !suffixed && !name.ends_with("道");
            if (text == name || (suffixed && text == stem) || (shortened && text == name + "県"))
                return k;
        }
    }
    error =
        "unknown prefecture " + quoted(text) + " (0..46, a name such as 東京都, or a region such as 近畿)";
    return std::nullopt;
}

// Built once on first use and returned by reference, so the regions' lists can be read without
// copying. Together the lists name each prefecture 0..46 exactly once; keep that when moving one
// between regions.
const std::vector<PactRegion>& pact_regions()
{
    // In the program's prefecture order (0 北海道, 1 青森県, ..., 46 沖縄県).
    static const std::vector<PactRegion> regions = {
        {"北海道・東北", {0, 1, 2, 3, 8, 9, 10}},
        {"関東", {4, 5, 6, 7, 11, 13, 14}},
        {"中部", {12, 15, 16, 17, 18, 19, 20, 21, 22}},
        {"近畿", {23, 24, 25, 26, 27, 28, 29}},
        {"中国", {32, 33, 34, 35, 36}},
        {"四国", {30, 31, 37, 38}},
        {"九州・沖縄", {39, 40, 41, 42, 43, 44, 45, 46}},
    };
    return regions;
}

// Region names are tried first and must match exactly; anything else has to be a single
// prefecture, whose error message covers both cases.
std::optional<std::vector<int32_t>> parse_prefectures(std::string_view text, std::string& error)
{
    for (const PactRegion& region : pact_regions()) {
        if (text == region.name)
            return region.prefectures;
    }
    const std::optional<int32_t> k = parse_prefecture(text, error);
    if (!k)
        return std::nullopt;
    return std::vector<int32_t>{*k};
}

// Checks the form only, as no election is known yet. "0" alone or "0,0" passes here and is refused
// by resolve_pacts.
bool check_pact_text(std::string_view text, std::string& error)
{
    return read_pact_text(text, error).has_value();
}

// Form only, as for pacts: "4>4:46" passes here, and place_transfer refuses it later.
bool check_transfer_text(std::string_view text, std::string& error)
{
    return read_transfer_text(text, error).has_value();
}

namespace {

// One --pact text for the election: its parties as codes, in ascending order.
std::optional<Pact> resolve_pact(const std::string& text, const ElectionProfile& profile, std::string& error)
{
    const std::optional<PactParts> parts = read_pact_text(text, error);
    if (!parts)
        return std::nullopt;
    Pact pact;
    for (const std::string& party : parts->parties) {
        const std::optional<int32_t> code = party_code(party, profile, "--pact " + text, error);
        if (!code)
            return std::nullopt;
        // Compared as codes, after the lookup, so a party given once by code and once by name is
        // also found to be a duplicate.
        if (contains(pact.parties, *code)) {
            error = "--pact " + text + ": party " + quoted(party) + " is given twice";
            return std::nullopt;
        }
        pact.parties.push_back(*code);
    }
    std::sort(pact.parties.begin(), pact.parties.end());
    pact.rate = parts->rate;
    pact.prefectures = parts->prefectures;
    // std::unique removes only neighbouring duplicates, so the list must be sorted first. "近畿,23"
    // ends up with 23 once.
    std::sort(pact.prefectures.begin(), pact.prefectures.end());
    pact.prefectures.erase(std::unique(pact.prefectures.begin(), pact.prefectures.end()),
                           pact.prefectures.end());
    return pact;
}

// One --transfer text: its pair rate goes to the pact that holds both parties.
bool place_transfer(const std::string& text, const ElectionProfile& profile, Pacts& pacts, std::string& error)
{
    const std::optional<TransferParts> parts = read_transfer_text(text, error);
    if (!parts)
        return false;
    const std::string option = "--transfer " + text;
    const std::optional<int32_t> from = party_code(parts->from, profile, option, error);
    // The second party is looked up only when the first was found; otherwise its message could
    // replace the one about the first.
    const std::optional<int32_t> to = from ? party_code(parts->to, profile, option, error) : std::nullopt;
    if (!to)
        return false;
    const PairRate pair{*from, *to, parts->rate};
    // Equal parties are ruled out before the search, because pact_of_pair would find such a pair
    // in whatever pact holds that party.
    const int pact = *from == *to ? -1 : pact_of_pair(pacts, pair);
    if (pact < 0) {
        error = option + ": " + quoted(parts->from) + " and " + quoted(parts->to) +
                " are not two parties of one pact";
        return false;
    }
    // A pair given twice is still added here; the final check_pacts in resolve_pacts refuses it.
    pacts.pacts[static_cast<size_t>(pact)].pairs.push_back(pair);
    return true;
}

} // namespace

// All pacts are read before any transfer, so a transfer may refer to any pact whatever the order
// of the options. On failure no partial result is returned.
std::optional<Pacts> resolve_pacts(const PactTexts& texts, const ElectionProfile& profile, std::string& error)
{
    Pacts pacts;
    for (const std::string& text : texts.pacts) {
        std::optional<Pact> pact = resolve_pact(text, profile, error);
        if (!pact)
            return std::nullopt;
        pacts.pacts.push_back(std::move(*pact));
    }
    // Every party in one pact before the pairs are placed.
    if (!check_pacts(pacts, profile, error))
        return std::nullopt;
    for (const std::string& text : texts.transfers) {
        if (!place_transfer(text, profile, pacts, error))
            return std::nullopt;
    }
    // The second check is for the pairs, which did not exist during the first. It starts with a
    // fresh list of taken parties, so the pacts do not clash with their earlier check.
    if (!check_pacts(pacts, profile, error))
        return std::nullopt;
    return pacts;
}

std::optional<PactTexts> read_pacts_file_text(std::string_view text, std::string& error)
{
    // Editors on Windows open a UTF-8 file with a byte order mark.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    PactTexts texts;
    int number = 0;
    for (std::string_view line : split(text, '\n')) {
        // Counted before blank and comment lines are skipped, so the number in a message is the
        // one an editor shows.
        ++number;
        // A line ending of "\r\n" leaves the '\r' behind after splitting at '\n'.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#')
            continue;
        line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
        // Blanks, tabs and '=' all end the option, so "--pact 0,1", "--pact=0,1" and "--pact =
        // 0,1" mean the same. An option with nothing after it gets an empty value, which is then
        // reported as a missing party.
        const size_t gap = line.find_first_of(" \t=");
        const std::string_view option = line.substr(0, gap);
        const size_t value_at =
            gap == std::string_view::npos ? line.size() : line.find_first_not_of(" \t=", gap);
        const std::string_view value =
            value_at == std::string_view::npos ? std::string_view() : line.substr(value_at);
        const std::string where = "line " + std::to_string(number) + ": ";
        // Stays empty only when the line has neither known option, since a failed check always
        // fills it. That is how the message below chooses between the general hint and the
        // specific reason.
        std::string why;
        if (option == "--pact" && check_pact_text(value, why)) {
            texts.pacts.emplace_back(value);
        } else if (option == "--transfer" && check_transfer_text(value, why)) {
            texts.transfers.emplace_back(value);
        } else {
            error = where + (why.empty()
                                 ? "expected --pact CODES[:RATE][@PREFS] or --transfer FROM>TO:RATE, not " +
                                       quoted(line)
                                 : why);
            return std::nullopt;
        }
    }
    return texts;
}

PactTexts pact_texts(const Pacts& pacts)
{
    PactTexts texts;
    for (const Pact& pact : pacts.pacts) {
        texts.pacts.push_back(pact_text(pact));
        for (const PairRate& pair : pact.pairs)
            texts.transfers.push_back(pair_text(pair));
    }
    return texts;
}

// The output can be read again by read_pacts_file_text: the party names stand on '#' lines, which
// it skips, and the options carry codes.
std::string pacts_file_text(const Pacts& pacts, const ElectionProfile& profile)
{
    std::string text = "# Quorix pacts of " + election_name(profile) + "\n";
    for (const Pact& pact : pacts.pacts) {
        std::string names;
        for (const int32_t p : pact.parties) {
            // A code outside the range is written as a number, because it cannot index the
            // profile.
            const bool known = p >= 0 && p < kPactCodes;
            names += (names.empty() ? "" : "・") +
                     (known ? profile.parties[static_cast<size_t>(p)].short_name : std::to_string(p));
        }
        text += "# " + names + "\n--pact " + pact_text(pact) + "\n";
        for (const PairRate& pair : pact.pairs)
            text += "--transfer " + pair_text(pair) + "\n";
    }
    return text;
}

std::string pacts_record_text(const Pacts& pacts)
{
    const PactTexts texts = pact_texts(pacts);
    std::string text;
    for (const std::string& pact : texts.pacts)
        text += (text.empty() ? "" : "; ") + pact;
    // No test for a first entry is needed: a pair lives inside a pact, so with checked pacts the
    // text already holds at least one.
    for (const std::string& pair : texts.transfers)
        text += "; " + pair;
    return text;
}

// The product needs 64 bits: a large int32 count times 10000 does not fit in 32. For 101 votes at
// 5000 it is 505000, quotient 50 and remainder 5000; twice the remainder reaches 10000, so the
// result is 51.
int64_t transferred_votes(int32_t value, int32_t rate)
{
    // Exact in integers: value x rate / 10000, the half rounded away from zero.
    const int64_t product = static_cast<int64_t>(value) * rate;
    const int64_t quotient = product / kFullTransfer;
    const int64_t remainder = product % kFullTransfer;
    if (2 * remainder >= kFullTransfer)
        return quotient + 1;
    // Integer division truncates toward zero and the remainder takes the product's sign, so
    // negative values need their own test: -101 at 5000 gives -51.
    if (2 * remainder <= -kFullTransfer)
        return quotient - 1;
    return quotient;
}

// Turns each pact into tables indexed by party codes and prefecture, so apply needs no searching.
// Rates are clamped and codes out of range are skipped instead of reported, which keeps every
// index within the tables even for pacts that never went through check_pacts.
PactRule::PactRule(const Pacts& pacts)
{
    for (const Pact& pact : pacts.pacts) {
        Compiled compiled;
        const int32_t rate = std::clamp(pact.rate, 0, kFullTransfer);
        for (auto& row : compiled.rate)
            row.fill(rate);
        // Pair rates must come after the fill, as they replace the pact's general rate for their
        // one direction.
        for (const PairRate& pair : pact.pairs) {
            if (pair.from >= 0 && pair.from < kPactCodes && pair.to >= 0 && pair.to < kPactCodes)
                compiled.rate[static_cast<size_t>(pair.from)][static_cast<size_t>(pair.to)] =
                    std::clamp(pair.rate, 0, kFullTransfer);
        }
        // An empty list turns the pact on everywhere; otherwise it starts off everywhere and the
        // loop turns on the listed prefectures.
        compiled.holds.fill(pact.prefectures.empty());
        for (const int32_t k : pact.prefectures) {
            if (k >= 0 && k < kPrefectures)
                compiled.holds[static_cast<size_t>(k)] = true;
        }
        // Taken before push_back, when the size equals the position this pact is about to get.
        const auto index = static_cast<int8_t>(pacts_.size());
        for (const int32_t p : pact.parties) {
            // A negative entry means the party is still free, so the first pact to name it keeps
            // it.
            if (p >= 0 && p < kPactCodes && pact_of_[static_cast<size_t>(p)] < 0)
                pact_of_[static_cast<size_t>(p)] = index;
        }
        pacts_.push_back(compiled);
    }
}

// Pools the votes of each pact's candidates in one district on the candidate who stands. out needs
// room for n values and, as std::copy requires, must not start inside values. Everyone outside a
// pact that holds here keeps their votes, and for a prefecture outside the range the votes are
// simply copied.
void PactRule::apply(int prefecture, const int32_t* values, const int32_t* parties, int32_t* out, int n) const
{
    std::copy(values, values + std::max(n, 0), out);
    if (prefecture < 0 || prefecture >= kPrefectures)
        return;
    // A party belongs to at most one pact, so the pacts touch different candidates and their order
    // does not affect the result.
    for (size_t index = 0; index < pacts_.size(); ++index) {
        const Compiled& pact = pacts_[index];
        if (!pact.holds[static_cast<size_t>(prefecture)])
            continue;
        // The member who stands: more than every earlier member, starting
        // from 0 (ties to the lower position; nobody without votes).
        int best = -1;
        int32_t best_value = 0;
        for (int i = 0; i < n; ++i) {
            if (pact_of(parties[i]) == static_cast<int>(index) && values[i] > best_value) {
                best = i;
                best_value = values[i];
            }
        }
        // When no member has more than 0 votes, the copied values stay as they are for this pact.
        if (best < 0)
            continue;
        const auto& to_best = parties[best];
        // Summed in 64 bits because the pooled votes can exceed int32; the final store saturates.
        int64_t pooled = values[best];
        for (int i = 0; i < n; ++i) {
            if (i == best || pact_of(parties[i]) != static_cast<int>(index))
                continue;
            // With 1000 votes for party 4, 300 for party 3 and 3>4 at 4600, party 4 gets 138 more
            // and ends at 1138. A second candidate of the standing party also gives way, at the
            // table's rate from that party to itself, which is the pact's general rate because
            // check_pairs refuses a pair of equal parties.
            pooled += transferred_votes(
                values[i], pact.rate[static_cast<size_t>(parties[i])][static_cast<size_t>(to_best)]);
            // Set to 0 whatever the rate, so votes that are not transferred disappear from the
            // district: in the example above, 300 - 138 = 162.
            out[i] = 0;
        }
        out[best] = saturate_int32(pooled);
    }
}

} // namespace quorix
