// Electoral pacts (候補者一本化): groups of parties that stand one candidate
// per single-member district, each with the share of the withdrawn
// candidates' voters who follow to the one who stands. Given to a run of
// election type 0, they replace the cooperation of the opposition in tally
// types 1, 3 and 4.
//
// A pact is checked once, where it enters (the command line, a pacts file,
// the window's editor): check_pacts against the election's profile. The
// tally then trusts it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix {

struct ElectionProfile;

// Rates are in hundredths of a percent: 10000 is all of the voters.
constexpr int32_t kFullTransfer = 10000;
// Party codes that may join a pact: 0..9 (10, the independents, never).
constexpr int kPactCodes = 10;

// The rate of one pair: of the voters of a withdrawn candidate of party
// `from`, the share `rate` votes for the standing candidate of party `to`.
struct PairRate
{
    int32_t from = 0;
    int32_t to = 0;
    int32_t rate = kFullTransfer;
    bool operator==(const PairRate&) const = default;
};

struct Pact
{
    std::vector<int32_t> parties;     // party codes 0..9, in ascending order
    int32_t rate = kFullTransfer;     // hundredths of a percent, 0..10000
    std::vector<int32_t> prefectures; // 0..46 in ascending order; empty: every prefecture
    std::vector<PairRate> pairs;      // rates overriding `rate` for these pairs
    bool operator==(const Pact&) const = default;
};

struct Pacts
{
    std::vector<Pact> pacts; // a party belongs to at most one
    bool empty() const { return pacts.empty(); }
    bool operator==(const Pacts&) const = default;
};

// Whether the pacts hold for `profile`: every party a named code 0..9 of the
// election and in one pact only, at least two parties a pact, rates 0..10000,
// prefectures 0..46, each pair between two different parties of one pact.
// False with `error` naming the value otherwise.
bool check_pacts(const Pacts& pacts, const ElectionProfile& profile, std::string& error);

// The pacts as they are typed: the texts of --pact CODES[:RATE][@PREFS] and
// of --transfer FROM>TO:RATE, each already read by check_pact_text or
// check_transfer_text. Party names need the election to be resolved.
struct PactTexts
{
    std::vector<std::string> pacts;
    std::vector<std::string> transfers;
    bool empty() const { return pacts.empty() && transfers.empty(); }
    bool operator==(const PactTexts&) const = default;
};

// A rate in percent with at most two decimals, 0..100: "82", "82.5", "82.25".
std::optional<int32_t> parse_transfer_rate(std::string_view text, std::string& error);
// The rate as the options write it: "100", "82.5", "82.25".
std::string transfer_rate_text(int32_t rate);

// A prefecture by its number 0..46 or its name (北海道, 東京都 or 東京,
// 神奈川県 or 神奈川).
std::optional<int32_t> parse_prefecture(std::string_view text, std::string& error);

// The regions a pact may be limited to at once (北海道・東北, 関東, 中部, 近畿,
// 中国, 四国, 九州・沖縄), with their prefectures in ascending order. PREFS
// of --pact takes their names too.
struct PactRegion
{
    const char* name;
    std::vector<int32_t> prefectures;
};
const std::vector<PactRegion>& pact_regions();

// A prefecture or a region of PREFS: its prefectures.
std::optional<std::vector<int32_t>> parse_prefectures(std::string_view text, std::string& error);

// What can be checked of a --pact or --transfer text without the election:
// its form, its rate, its prefectures, no code 10 or beyond. False with
// `error` naming the value.
bool check_pact_text(std::string_view text, std::string& error);
bool check_transfer_text(std::string_view text, std::string& error);

// The pacts of the texts for the election of `profile` (party codes or the
// election's short names), checked by check_pacts; each --transfer goes to
// the pact that holds both of its parties. nullopt with `error` naming the
// value otherwise.
std::optional<Pacts> resolve_pacts(const PactTexts& texts, const ElectionProfile& profile,
                                   std::string& error);

// A pacts file: one option a line, "--pact CODES[:RATE][@PREFS]" or
// "--transfer FROM>TO:RATE" ("--pact=..." too), with LF or CRLF line ends
// and perhaps a byte order mark; blank lines and lines opening with "#" are
// skipped. nullopt with `error` naming the line otherwise.
std::optional<PactTexts> read_pacts_file_text(std::string_view text, std::string& error);
// The texts of the pacts as --pact and --transfer take them (codes, the rate
// only when not 100, the prefectures only when not all).
PactTexts pact_texts(const Pacts& pacts);
// The file that read_pacts_file_text reads back to the same pacts: a
// comment naming the parties of each pact by their short names, then the
// options.
std::string pacts_file_text(const Pacts& pacts, const ElectionProfile& profile);
// One line for the run record: "2,3,4,6; 3>4:82" (the pacts, then the pair rates).
std::string pacts_record_text(const Pacts& pacts);

// The pacts as the tally applies them, built once a run.
class PactRule
{
public:
    PactRule() = default;
    explicit PactRule(const Pacts& pacts);

    bool empty() const { return pacts_.empty(); }

    // The pacts in one district of prefecture `prefecture`, on the n values
    // the tally type works on (votes or Borda points): in each pact that
    // holds there, its member with the most (the first one above every
    // earlier member; nobody with 0) stands, and each other member's
    // candidate withdraws, passing on round_half_away(value x rate) of its
    // value; the rest is lost. Everybody else keeps his value. out gets n
    // values; the inputs are not changed.
    void apply(int prefecture, const int32_t* values, const int32_t* parties, int32_t* out, int n) const;

private:
    struct Compiled
    {
        std::array<bool, 47> holds{};
        // rate[from][to], hundredths of a percent.
        std::array<std::array<int32_t, kPactCodes>, kPactCodes> rate{};
    };
    int pact_of(int32_t party) const
    {
        return party >= 0 && party < kPactCodes ? pact_of_[static_cast<size_t>(party)] : -1;
    }
    std::array<int8_t, kPactCodes> pact_of_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<Compiled> pacts_;
};

// The part of `value` that follows at `rate` (hundredths of a percent),
// rounded half away from zero.
int64_t transferred_votes(int32_t value, int32_t rate);

} // namespace quorix
