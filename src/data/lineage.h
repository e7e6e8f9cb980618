// Party lineage between two elections fought on the same districts: each
// party code of the later election mapped to the codes of the earlier one it
// continues (none: a new party). The back-test puts the later election's
// shares onto the earlier one's parties through it. The shipped table is
// data/lineage.csv, converted from data/raw/lineage.csv by
// tools/convert_lineage.cpp, which checks it against both profiles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/election_profile.h"

namespace quorix {

inline constexpr const char* kLineageFileName = "lineage.csv";

struct LineageRow
{
    int32_t from_year = 0;
    int32_t to_year = 0;
    int32_t to_code = 0;                  // 0..10 of the later election
    std::string to_short;                 // its short name
    std::vector<int32_t> from_codes;      // codes of the earlier election; empty: a new party
    std::vector<std::string> from_shorts; // their short names (the shipped table only)
    std::string note;
    bool operator==(const LineageRow&) const = default;
};

struct LineageParse
{
    std::optional<std::vector<LineageRow>> rows;
    std::string error; // "line N: what"
};

// Reads the raw table (from_year,to_year,to_code,to_short,from_codes,note)
// or, with `shipped`, the shipped one (a from_shorts column before the
// note). The note is the rest of the line and may hold commas.
LineageParse parse_lineage(std::string_view text, bool shipped);

// The shipped table's text.
std::string format_lineage(const std::vector<LineageRow>& rows);

// Checks the rows of one pair against its profiles: each later code named
// once, with the profile's short name, every later code with a name among
// them, every earlier code 0..10 with a name and continued by at most one
// later code. "" or the error; fills the rows' from_shorts.
std::string check_lineage_pair(std::vector<LineageRow>& rows, const ElectionProfile& from,
                               const ElectionProfile& to);

// The rows of the pair FROM -> TO, in the table's order.
std::vector<LineageRow> lineage_of_pair(const std::vector<LineageRow>& rows, int32_t from_year,
                                        int32_t to_year);

} // namespace quorix
