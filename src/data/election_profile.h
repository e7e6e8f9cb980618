// An election as data: its year and ordinal, its kind, its districts per
// prefecture, the seats of its multi-member districts and its 11 party codes
// with their names and blocs. The 2014 and 1993 elections are built in; any
// other is read from a profile file (see data/README.md for the format).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix {

enum class ElectionKind {
    SingleMember, // one seat a district: election types 0 and 1
    MultiMember,  // several seats a district: election type 2
};

// The blocs of the vote transforms (the cooperation of the opposition, the
// Borda second preference) and of the reports that print them.
enum class Bloc {
    Ruling,      // the governing coalition going into the election
    Opposition,  // every other party
    Independent, // code 10
};

struct PartyProfile
{
    std::string name;       // full name, "" for a code without candidates
    std::string short_name; // as printed in reports and legends (2 or 3 characters)
    Bloc bloc = Bloc::Opposition;
    int32_t official_seats = 0; // district seats won, as published
    bool operator==(const PartyProfile&) const = default;
};

struct ElectionProfile
{
    static constexpr int kPrefectures = 47;
    static constexpr int kPartyCodes = 11;

    int32_t year = 0;
    int32_t ordinal = 0; // 47 for the 47th general election
    std::string date;    // polling day, YYYY-MM-DD
    ElectionKind kind = ElectionKind::SingleMember;
    // Districts of each prefecture, in the program's prefecture order.
    std::array<int32_t, kPrefectures> districts{};
    // Multi-member elections: the seats of each district of each prefecture.
    std::array<std::vector<int32_t>, kPrefectures> seats;
    // The most candidates a district of this election may have.
    int32_t max_candidates = 0;
    // Single-member elections: the most candidates a district merged from
    // them (election type 1) may hold, or 0 for as many as its districts
    // bring (the working tables grow to fit them).
    int32_t max_merged_candidates = 0;
    std::array<PartyProfile, kPartyCodes> parties;
    // The party codes that governed going into the election, where they are
    // not the ruling bloc of the transforms (1993: 自民 alone, while the
    // transforms count 公明 with it), in ascending order; empty when the
    // ruling bloc governed.
    std::vector<int32_t> government;

    bool multi_member() const { return kind == ElectionKind::MultiMember; }
    int32_t total_districts() const;
    int32_t total_seats() const;
    int32_t most_districts() const; // of one prefecture
    // The bloc of a party code; a code outside 0..10 belongs to no bloc.
    std::optional<Bloc> bloc_of(int32_t party) const;
    // Whether a party code governed going into the election: it is in
    // `government`, or, without one, of the ruling bloc. The House, the
    // swings between government and opposition and the seat–vote curves
    // count by this; the transforms and their reports by the blocs.
    bool governs(int32_t party) const;
    // " 0:自民": the code in two characters, a colon and the short name.
    std::string party_display_name(int32_t party) const;
    bool operator==(const ElectionProfile&) const = default;
};

// The two elections the program has always known.
const ElectionProfile& profile_2014();
const ElectionProfile& profile_1993();

struct ProfileParse
{
    std::optional<ElectionProfile> profile;
    std::string error; // "line N: ..." when profile is empty
};

// Reads a profile file's text (UTF-8). Every value is checked here: the
// result is a complete, consistent profile or an error naming the line.
ProfileParse parse_profile(std::string_view text);
// The text of a profile file that parse_profile reads back to the same profile.
std::string format_profile(const ElectionProfile& profile);

} // namespace quorix
