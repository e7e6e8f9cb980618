// Candidate-level election results, as published tables give them: one
// candidate a line, `year,pref_index,pref_name,district_no,seats,
// candidate_name,party_label,party_code,votes` (UTF-8), and the party table of
// the election, `code,party_name,short_name,bloc,candidates,seats,votes,note`.
// The converter builds the source tables and the profile of an election from
// them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/election_profile.h"

namespace quorix {

struct ImportedCandidate
{
    std::string name;
    int32_t party = 0;
    int32_t votes = 0;
};

struct ImportedDistrict
{
    int32_t seats = 0;
    // Ordered by votes, most first; equal votes keep the order of the input.
    std::vector<ImportedCandidate> candidates;
};

struct ImportedElection
{
    int32_t year = 0;
    // (prefecture 0..46, district from 0) -> district
    std::map<std::pair<int32_t, int32_t>, ImportedDistrict> districts;
};

template <typename T> struct Imported
{
    std::optional<T> value;
    std::string error; // "LINE: what is wrong" when value is empty
};

// Reads the candidate lines of one election. Prefectures are checked against
// the program's prefecture names, district numbers run from 1 without gaps,
// every line of a district gives the same seats.
Imported<ImportedElection> import_results(std::string_view text, int32_t year);

// The 11 party codes of an election. A code without candidates is unused and
// has no names, whatever its row gives (such as "(unused)").
Imported<std::array<PartyProfile, ElectionProfile::kPartyCodes>> import_parties(std::string_view text);

// The profile of an imported election: its districts, seats and the most
// candidates of a district come from the results, its parties from the party
// table.
ElectionProfile profile_of(const ImportedElection& election,
                           const std::array<PartyProfile, ElectionProfile::kPartyCodes>& parties,
                           int32_t ordinal, const std::string& date);

// The lines of a CSV text with their numbers from 1, a byte-order mark and
// each line's CR dropped (blank lines kept).
std::vector<std::pair<int, std::string_view>> numbered_lines(std::string_view text);

// The fields of one CSV line; a field in double quotes may hold commas and
// doubled quotes.
std::vector<std::string> split_csv_line(std::string_view line);

} // namespace quorix
