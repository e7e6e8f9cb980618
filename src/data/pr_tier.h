// The proportional tier of a single-member election (1996 on): the blocs
// (their prefectures and seats), each bloc's closed party lists with their
// votes, what is known of each list's length, and the dual candidates (who
// stand both in a district and on a list). The files sit beside the
// election's profile (see data/README.md):
//
//   pr_lists.csv     one row per list per bloc (elections with per-bloc votes)
//   pr_duals.csv     one row per dual candidate (elections where they are known)
//   pr_national.csv  one row per national list (elections with national votes only)
//
// An election without these files has no proportional tier.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/election_profile.h"

namespace quorix {

class LogSink;
struct ElectionFolder;

// Votes are held in thousandths: published list votes keep the fractions of
// split ballots (up to three decimals), so votes x 1000 are whole numbers.
constexpr int64_t kMilliVotes = 1000;

// "pr_lists.csv", "pr_duals.csv", "pr_national.csv"
inline constexpr const char* kPrListsFileName = "pr_lists.csv";
inline constexpr const char* kPrDualsFileName = "pr_duals.csv";
inline constexpr const char* kPrNationalFileName = "pr_national.csv";

// No party code: a list whose party had no district candidate.
constexpr int32_t kNoPartyCode = -1;

struct PrList
{
    std::string name;       // the registered name of the list
    std::string short_name; // 2 or 3 characters, for lists shown under their own name
    int64_t votes_milli = 0;
    int32_t code = kNoPartyCode; // the party code of its district candidates, 0..10, or none
    // The candidates known to be on the list (removed candidates left out);
    // nullopt when the length is not published: the list is long enough.
    std::optional<int32_t> length;
    // For elections whose dual candidates are not known: `length` is already
    // the usable length the list had in the official outcome.
    bool length_fixed = false;
    // A list without a party code: the bloc it sides with when known (a swing
    // moves it with that bloc), else none (a swing leaves it alone).
    std::optional<Bloc> side;
    int32_t official_seats = 0;

    bool operator==(const PrList&) const = default;
};

struct PrBloc
{
    std::string name;
    std::vector<int32_t> prefectures; // the program's prefecture indices 0..46
    int32_t seats = 0;
    std::vector<PrList> lists; // in the order of the file: the order that breaks equal quotients

    bool operator==(const PrBloc&) const = default;
};

// A district candidate who also stands on a list.
struct DualCandidate
{
    int32_t prefecture = 0; // 0..46
    int32_t district = 0;   // from 0
    // Index in the district's loaded source table (candidates ordered by
    // votes, most first, equal votes in the order of the raw results).
    int32_t position = 0;
    int32_t bloc = 0; // index into PrTier::blocs
    int32_t list = 0; // index into that bloc's lists
    std::string name; // as published (shown, never matched)

    bool operator==(const DualCandidate&) const = default;
};

// Whether a candidate has less than one tenth of the valid votes of his
// district (the votes of all its candidates): exactly, votes * 10 < district.
// Such a dual candidate cannot be elected from his list.
constexpr bool below_one_tenth(int64_t candidate_votes, int64_t district_votes)
{
    return candidate_votes * 10 < district_votes;
}

// A list of an election whose list votes are known only nationally.
struct NationalList
{
    std::string name;
    std::string short_name;
    int64_t votes_milli = 0;
    int32_t code = kNoPartyCode;
    std::optional<Bloc> side;
    int32_t official_seats = 0;

    bool operator==(const NationalList&) const = default;
};

struct PrTier
{
    int32_t year = 0;
    std::vector<PrBloc> blocs;          // empty when only national votes are known
    std::vector<DualCandidate> duals;   // empty when not known
    std::vector<NationalList> national; // only when there are no blocs

    // Whether the tier can be allocated bloc by bloc.
    bool per_bloc() const { return !blocs.empty(); }
    // Seats of the tier: of all blocs, or the national lists' official seats.
    int32_t seats() const;
    // The official seats of each party code 0..10 (lists without a code left out).
    std::array<int32_t, ElectionProfile::kPartyCodes> official_seats_by_code() const;

    bool operator==(const PrTier&) const = default;
};

// The votes of the lists of a tier in thousandths, bloc by bloc and list by
// list in the tier's order: as loaded, or after a swing.
using PrVotes = std::vector<std::vector<int64_t>>;

// The result of reading one of the files: a tier, or an error "line N: what".
struct PrParse
{
    std::optional<PrTier> tier;
    std::string error;
};

// Reads pr_lists.csv (UTF-8) of the election of `year`. Every value is
// checked here: blocs numbered from 0 in order, each with the same name,
// prefectures and seats on all its rows, each prefecture in exactly one bloc;
// lists numbered from 0 in each bloc, names unique in the bloc; votes with at
// most three decimals; official seats adding up to the bloc's seats.
PrParse parse_pr_lists(std::string_view text, int32_t year);

// Reads pr_duals.csv (UTF-8) into `tier` (read from pr_lists.csv). Each
// candidate's district is one of `profile`, his prefecture in the bloc he
// stands in, his list one of the bloc with the name given (a list of known
// length holds all its dual candidates), and no place of a district is named
// twice. Returns "" or the error "line N: what"; `tier` is
// unchanged on an error.
std::string parse_pr_duals(std::string_view text, const ElectionProfile& profile, PrTier& tier);

// Reads pr_national.csv (UTF-8) of the election of `year`.
PrParse parse_pr_national(std::string_view text, int32_t year);

// The file texts that the parsers read back to the same tier.
std::string format_pr_lists(const PrTier& tier);
std::string format_pr_duals(const PrTier& tier);
std::string format_pr_national(const PrTier& tier);

// Votes in thousandths as published: "694578.943", "641127", "12.5".
std::string format_milli_votes(int64_t votes_milli);
// Reads such a text: digits, optionally "." and one to three digits. nullopt
// for anything else or a value beyond `most` thousandths.
std::optional<int64_t> parse_milli_votes(std::string_view text, int64_t most);

enum class PrTierStatus {
    None,    // the election has no proportional tier (no file, or a multi-member election)
    Loaded,  // `tier` holds it
    Refused, // a file cannot be read or is malformed: the log says which and why
};

// Reads the proportional tier of an election from its folder: pr_lists.csv
// (and pr_duals.csv when present) or pr_national.csv. A multi-member
// election has none, whatever its folder holds. On Refused one message
// "FILE: line N: what" goes to the log and `tier` is unchanged.
PrTierStatus load_pr_tier(const ElectionFolder& election, PrTier& tier, LogSink& log);

// Writes the tier's files into `folder` (ending in its separator), each
// through a temporary file: pr_lists.csv and pr_duals.csv (when the tier has
// dual candidates), or pr_national.csv. False, with `error` naming the file,
// when one cannot be written.
bool save_pr_tier(const PrTier& tier, const std::string& folder, std::string& error);

} // namespace quorix
