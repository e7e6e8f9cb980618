/*
 * Answers questions about an election's districts, seats and parties, holds the two built-in
 * profiles, and reads and writes profiles as "key = value" text. parse_profile cuts the text into
 * lines and hands each setting to read_setting, which passes longer values to a reader of their
 * own. The readers share one ProfileLines, which collects the profile and remembers which keys
 * have come, so lines may stand in any order. Rules that span several lines wait for
 * check_complete after the last one. The first refusal ends the parse, and format_profile writes
 * the same syntax back.
 */
#include "data/election_profile.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "data/whole_number.h"

namespace quorix {

int32_t ElectionProfile::total_districts() const
{
    return std::accumulate(districts.begin(), districts.end(), 0);
}

// A single-member profile has no seats lists, so its districts are counted, one seat each: 295 for
// the 2014 profile. For 1993 the lists are summed and give 511.
int32_t ElectionProfile::total_seats() const
{
    if (!multi_member())
        return total_districts();
    int32_t total = 0;
    for (const auto& prefecture : seats)
        total += std::accumulate(prefecture.begin(), prefecture.end(), 0);
    return total;
}

int32_t ElectionProfile::most_districts() const
{
    int32_t most = 0;
    for (int32_t count : districts)
        most = std::max(most, count);
    return most;
}

// A code outside 0..10 gives no bloc, so callers can pass an unchecked code.
std::optional<Bloc> ElectionProfile::bloc_of(int32_t party) const
{
    if (party < 0 || party >= kPartyCodes)
        return std::nullopt;
    return parties[static_cast<size_t>(party)].bloc;
}

// An explicit government list replaces the ruling bloc entirely. The 1993 profile lists code 0
// alone, so code 1 does not govern there although its bloc is Ruling. Without a list, a code out
// of range compares an empty optional with Ruling and gives false.
bool ElectionProfile::governs(int32_t party) const
{
    if (government.empty())
        return bloc_of(party) == Bloc::Ruling;
    return std::find(government.begin(), government.end(), party) != government.end();
}

std::string ElectionProfile::party_display_name(int32_t party) const
{
    if (party < 0 || party >= kPartyCodes)
        return std::string();
    char code[8];
    // The code is padded to two places, so the prefix is three characters for every valid code ("
    // 0:", "10:"). short_name in election_data.h counts on that width when it cuts a display name
    // from its fourth character. The range check above also keeps the text within the buffer.
    std::snprintf(code, sizeof code, "%2d:", party);
    return code + parties[static_cast<size_t>(party)].short_name;
}

namespace {

// Seats lists, government and the merged-candidates limit are not parameters; a profile that needs
// them sets them afterwards.
ElectionProfile make_profile(int32_t year, int32_t ordinal, const char* date, ElectionKind kind,
                             const std::array<int32_t, ElectionProfile::kPrefectures>& districts,
                             int32_t max_candidates,
                             const std::array<PartyProfile, ElectionProfile::kPartyCodes>& parties)
{
    ElectionProfile profile;
    profile.year = year;
    profile.ordinal = ordinal;
    profile.date = date;
    profile.kind = kind;
    profile.districts = districts;
    profile.max_candidates = max_candidates;
    profile.parties = parties;
    return profile;
}

// The seats of each district of the 1993 election, prefecture by prefecture.
std::array<std::vector<int32_t>, ElectionProfile::kPrefectures> seats_1993()
{
    // Each row must have as many entries as the 1993 profile's `districts` gives for that
    // prefecture: the first row has five, as does the first count there. Nothing compares them
    // when the profile is built, so change both together.
    return {{{6, 4, 3, 5, 5},
             {4, 3},
             {4, 3},
             {5, 3},
             {5, 5},
             {4, 3, 5},
             {5, 4, 5, 5},
             {3, 5, 4, 5, 3, 4, 4, 2, 3, 5, 5},
             {4, 3},
             {4, 3},
             {4, 5, 3},
             {3, 3, 4},
             {5},
             {4, 5, 3, 4, 4},
             {4, 5, 5, 5, 3},
             {3, 3, 5, 2},
             {3, 3, 3, 3},
             {5, 4},
             {4, 4, 3, 4, 3, 4},
             {5, 5, 4},
             {3, 2},
             {3, 3},
             {4},
             {5},
             {5},
             {5, 3},
             {5, 5},
             {3, 5, 5, 4, 5, 3, 3},
             {5, 5, 3, 4, 2},
             {3, 2},
             {3, 3},
             {5},
             {4},
             {5},
             {5, 5},
             {4, 4, 5},
             {4, 5},
             {3, 3, 3},
             {5},
             {6, 5, 5, 4},
             {5},
             {5, 4},
             {5, 4},
             {4, 2},
             {3, 2},
             {4, 3, 2},
             {5}}};
}

} // namespace

// Built on the first call and kept until the program ends, so the reference can be held. Being a
// local static, it is also ready for callers that run during the start-up of other static objects,
// and its first use is safe from several threads.
const ElectionProfile& profile_2014()
{
    static const ElectionProfile profile = [] {
        ElectionProfile p =
            make_profile(2014, 47, "2014-12-14", ElectionKind::SingleMember,
                         {12, 4, 4, 6,  5,  7, 13, 25, 3, 3, 5, 5, 2, 15, 18, 6,  5, 5, 15, 8, 3, 3, 2, 4,
                          4,  5, 6, 19, 12, 3, 3,  2,  2, 2, 5, 7, 4, 4,  2,  11, 2, 4, 5,  3, 3, 5, 4},
                         6,
                         {{{"自由民主党", "自民", Bloc::Ruling, 222},
                           {"公明党", "公明", Bloc::Ruling, 9},
                           {"民主党", "民主", Bloc::Opposition, 38},
                           {"維新の党", "維新", Bloc::Opposition, 11},
                           {"次世代の党", "次世", Bloc::Opposition, 2},
                           {"日本共産党", "共産", Bloc::Opposition, 1},
                           {"生活の党", "生活", Bloc::Opposition, 2},
                           {"社会民主党", "社民", Bloc::Opposition, 1},
                           {"新党改革", "改革", Bloc::Opposition, 0},
                           {"諸派", "諸派", Bloc::Opposition, 0},
                           {"無所属", "無所", Bloc::Independent, 9}}});
        // Its merged districts keep to the fifteen slots of a working
        // district: a hand-edited table that brings more is refused.
        p.max_merged_candidates = 15;
        return p;
    }();
    return profile;
}

// Built once on first use like profile_2014, with two additions a multi-member election calls for
// or allows: the seats of each district and a government list.
const ElectionProfile& profile_1993()
{
    static const ElectionProfile profile = [] {
        ElectionProfile p =
            make_profile(1993, 40, "1993-07-18", ElectionKind::MultiMember,
                         {5, 2, 2, 2, 2, 3, 4, 11, 2, 2, 3, 3, 1, 5, 5, 4, 4, 2, 6, 3, 2, 2, 1, 1,
                          1, 2, 2, 7, 5, 2, 2, 1,  1, 1, 2, 3, 2, 3, 1, 4, 1, 2, 2, 2, 2, 3, 1},
                         12,
                         {{{"自由民主党", "自民", Bloc::Ruling, 223},
                           {"公明党", "公明", Bloc::Ruling, 51},
                           {"日本社会党", "社会", Bloc::Opposition, 70},
                           {"新生党", "新生", Bloc::Opposition, 55},
                           {"日本新党", "日新", Bloc::Opposition, 35},
                           {"日本共産党", "共産", Bloc::Opposition, 15},
                           {"民社党", "民社", Bloc::Opposition, 15},
                           {"新党さきがけ", "さき", Bloc::Opposition, 13},
                           {"社会民主連合", "社連", Bloc::Opposition, 4},
                           {"諸派", "諸派", Bloc::Opposition, 0},
                           {"無所属", "無所", Bloc::Independent, 30}}});
        // 自民 governed alone before the election; the transforms' ruling
        // bloc adds 公明.
        p.government = {0};
        p.seats = seats_1993();
        return p;
    }();
    return profile;
}

// ---------------------------------------------------------------------------
// The profile file.

namespace {

// The result is a view into the same text, empty when there are only blanks. Counting '\r' as a
// blank lets files with CR LF line ends parse like those with LF.
std::string_view trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Gives one part more than there are separators, each trimmed: "1,,3" gives "1", "" and "3", and
// an empty text gives one empty part. Empty parts are kept so that the callers' counts of cells
// notice a missing value.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(trim(text.substr(start, end == std::string_view::npos ? end : end - start)));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// The words must match exactly, in lower case; bloc_word writes the same three, so a written
// profile reads back.
std::optional<Bloc> bloc_named(std::string_view text)
{
    if (text == "ruling")
        return Bloc::Ruling;
    if (text == "opposition")
        return Bloc::Opposition;
    if (text == "independent")
        return Bloc::Independent;
    return std::nullopt;
}

const char* bloc_word(Bloc bloc)
{
    switch (bloc) {
    case Bloc::Ruling:
        return "ruling";
    case Bloc::Opposition:
        return "opposition";
    case Bloc::Independent:
        return "independent";
    }
    // Reached only by a value outside the three enumerators; it gives the function a result on
    // that path too.
    return "opposition";
}

// The bounds every profile keeps: they keep the tables and reports sane, not
// any one election's figures.
constexpr int32_t kMostDistricts = 99;
// The seats of one district.
constexpr int32_t kMostSeats = 20;
constexpr int32_t kMostCandidates = 99;
// The seats a party won in the whole election, hence far more room than for one district.
constexpr int32_t kMostOfficialSeats = 999;

} // namespace

namespace {

// What the lines of a profile file have given so far.
struct ProfileLines
{
    // Filled line by line; a repeated key replaces the earlier value. The flags are needed because
    // a value alone does not show whether its line was there.
    ElectionProfile profile;
    bool seen_year = false;
    bool seen_ordinal = false;
    bool seen_kind = false;
    bool seen_districts = false;
    bool seen_max = false;
    bool seen_max_merged = false; // optional
    // One flag a prefecture, so check_complete can name the missing line and can also refuse seats
    // lines given for a single-member election.
    std::array<bool, ElectionProfile::kPrefectures> seen_seats{};
    std::array<bool, ElectionProfile::kPartyCodes> seen_party{};
};

// A refusal of a line or of the whole profile; empty when it is taken.
using Refusal = std::string;

// "districts = n0,...,n46".
Refusal read_districts(std::string_view value, ProfileLines& lines)
{
    // Counts are stored as they are checked, so a refusal can leave the list half changed. That
    // does no harm because parse_profile then returns without handing over these lines' profile.
    const auto cells = split(value, ',');
    if (cells.size() != ElectionProfile::kPrefectures)
        return "districts needs 47 numbers, one a prefecture";
    for (size_t k = 0; k < cells.size(); ++k) {
        const auto count = whole_number(cells[k], 1, kMostDistricts);
        if (!count)
            return "districts of prefecture " + std::to_string(k) + " must be a whole number from 1 to " +
                   std::to_string(kMostDistricts);
        lines.profile.districts[k] = *count;
    }
    lines.seen_districts = true;
    return {};
}

// "seats.K = s1,s2,...": the seats of prefecture K's districts.
Refusal read_seats(std::string_view key, std::string_view value, ProfileLines& lines)
{
    // The caller has matched "seats.", six characters, so the rest of the key is the number:
    // "seats.12" gives 12.
    const auto k = whole_number(key.substr(6), 0, ElectionProfile::kPrefectures - 1);
    if (!k)
        return "seats.K needs a prefecture number K from 0 to 46";
    // The number of seats given is not compared with the district count here, as the districts
    // line may still follow; check_complete does it.
    std::vector<int32_t> seats;
    for (std::string_view cell : split(value, ',')) {
        const auto count = whole_number(cell, 1, kMostSeats);
        if (!count)
            return "seats must be whole numbers from 1 to " + std::to_string(kMostSeats);
        seats.push_back(*count);
    }
    lines.profile.seats[static_cast<size_t>(*k)] = std::move(seats);
    lines.seen_seats[static_cast<size_t>(*k)] = true;
    return {};
}

// "party.N = full name, short name, bloc, seats": code 10, and only code 10,
// is the independents.
Refusal read_party(std::string_view key, std::string_view value, ProfileLines& lines)
{
    // "party." is six characters as well, so what follows is the code.
    const auto code = whole_number(key.substr(6), 0, ElectionProfile::kPartyCodes - 1);
    if (!code)
        return "party.N needs a party code N from 0 to 10";
    // The split knows no quoting, so a name cannot hold a comma: it would make a fifth cell and
    // the line would be refused.
    const auto cells = split(value, ',');
    if (cells.size() != 4)
        return "a party needs: full name, short name, bloc, seats";
    const auto bloc = bloc_named(cells[2]);
    if (!bloc)
        return "bloc must be ruling, opposition or independent";
    // The two conditions must agree. Code 10 with "ruling" gives true and false, code 3 with
    // "independent" gives false and true, and both are refused.
    if ((*code == ElectionProfile::kPartyCodes - 1) != (*bloc == Bloc::Independent))
        return "code 10, and only code 10, is the independents";
    const auto seats = whole_number(cells[3], 0, kMostOfficialSeats);
    if (!seats)
        return "seats must be a whole number from 0 to " + std::to_string(kMostOfficialSeats);
    // Two empty names mark an unused code, which check_complete recognises by its empty full name.
    if (cells[0].empty() != cells[1].empty())
        return "a party has both names or neither";
    lines.profile.parties[static_cast<size_t>(*code)] =
        PartyProfile{std::string(cells[0]), std::string(cells[1]), *bloc, *seats};
    lines.seen_party[static_cast<size_t>(*code)] = true;
    return {};
}

// "government = c1,c2,...": party codes 0..9 in ascending order.
Refusal read_government(std::string_view value, ProfileLines& lines)
{
    std::vector<int32_t> codes;
    for (std::string_view cell : split(value, ',')) {
        // The upper bound is 11 - 2 = 9, which leaves out code 10, the independents.
        const auto code = whole_number(cell, 0, ElectionProfile::kPartyCodes - 2);
        if (!code)
            return "government needs party codes from 0 to 9, not '" + std::string(cell) + "'";
        // Requiring each code to exceed the one before excludes repeats too: in "0,3,3" the second
        // 3 is refused.
        if (!codes.empty() && *code <= codes.back())
            return "government lists each party code once, in ascending order";
        codes.push_back(*code);
    }
    lines.profile.government = std::move(codes);
    return {};
}

// A whole number from low to high into `into`, with `seen` set; otherwise
// `refusal`.
Refusal read_whole(std::string_view value, int32_t low, int32_t high, const std::string& refusal,
                   int32_t& into, bool& seen)
{
    // On a refusal neither `into` nor `seen` is touched.
    const auto number = whole_number(value, low, high);
    if (!number)
        return refusal;
    into = *number;
    seen = true;
    return {};
}

// One "key = value" line.
Refusal read_setting(std::string_view key, std::string_view value, ProfileLines& lines)
{
    // Returns an empty Refusal when the line is taken. An unknown key is refused rather than
    // skipped, so a misspelt optional key cannot go unnoticed.
    ElectionProfile& profile = lines.profile;
    const std::string most_candidates =
        " must be a whole number from 1 to " + std::to_string(kMostCandidates);
    if (key == "year") {
        return read_whole(value, 1890, 2200, "year must be a year from 1890 to 2200", profile.year,
                          lines.seen_year);
    } else if (key == "ordinal") {
        return read_whole(value, 1, 999, "ordinal must be a whole number from 1 to 999", profile.ordinal,
                          lines.seen_ordinal);
    } else if (key == "max_candidates") {
        return read_whole(value, 1, kMostCandidates, "max_candidates" + most_candidates,
                          profile.max_candidates, lines.seen_max);
    } else if (key == "max_merged_candidates") {
        return read_whole(value, 1, kMostCandidates, "max_merged_candidates" + most_candidates,
                          profile.max_merged_candidates, lines.seen_max_merged);
    } else if (key == "date") {
        // The date is kept as text, with no check of its form and no flag, so a profile without
        // one is accepted.
        profile.date = std::string(value);
    } else if (key == "kind") {
        if (value == "single-member")
            profile.kind = ElectionKind::SingleMember;
        else if (value == "multi-member")
            profile.kind = ElectionKind::MultiMember;
        else
            return "kind must be single-member or multi-member";
        lines.seen_kind = true;
    } else if (key == "districts") {
        return read_districts(value, lines);
    } else if (key.substr(0, 6) == "seats.") {
        return read_seats(key, value, lines);
    } else if (key.substr(0, 6) == "party.") {
        return read_party(key, value, lines);
    } else if (key == "government") {
        return read_government(value, lines);
    } else {
        return "unknown key " + std::string(key);
    }
    return {};
}

// The checks of the whole profile once every line is read: every key it
// needs, a ruling and an opposition party, and seats lines that match the
// districts of a multi-member election (and none for a single-member one).
Refusal check_complete(const ProfileLines& lines)
{
    // Must run after the last line: the kind decides whether seats lines are required or
    // forbidden, and it may come after them.
    const ElectionProfile& profile = lines.profile;
    if (!lines.seen_year || !lines.seen_ordinal || !lines.seen_kind || !lines.seen_districts ||
        !lines.seen_max)
        return "year, ordinal, kind, districts and max_candidates are all needed";
    // Unused codes need their line as well, with both names empty.
    for (int code = 0; code < ElectionProfile::kPartyCodes; ++code)
        if (!lines.seen_party[static_cast<size_t>(code)])
            return "party." + std::to_string(code) + " is missing";
    bool ruling = false, opposition = false;
    for (const PartyProfile& party : profile.parties) {
        ruling = ruling || party.bloc == Bloc::Ruling;
        opposition = opposition || party.bloc == Bloc::Opposition;
    }
    if (!ruling || !opposition)
        return "at least one party code must be ruling and one opposition";
    // read_government has already limited the codes to 0..9, so they can index the parties
    // directly.
    for (int32_t code : profile.government)
        if (profile.parties[static_cast<size_t>(code)].name.empty())
            return "government names party code " + std::to_string(code) + ", which has no candidates";
    // Zero stands for no limit given; read_setting accepts nothing below 1, so a value other than
    // 0 came from a line.
    if (profile.multi_member() && profile.max_merged_candidates != 0)
        return "max_merged_candidates is for single-member elections only";
    for (int k = 0; k < ElectionProfile::kPrefectures; ++k) {
        const size_t slot = static_cast<size_t>(k);
        if (profile.multi_member() && !lines.seen_seats[slot])
            return "seats." + std::to_string(k) + " is missing";
        if (!profile.multi_member() && lines.seen_seats[slot])
            return "a single-member election has no seats lines";
        // With 5 districts for prefecture 0 and "seats.0 = 6,4,3", the refusal says that seats.0
        // gives 3 districts and districts gives 5.
        if (profile.multi_member() &&
            profile.seats[slot].size() != static_cast<size_t>(profile.districts[slot]))
            return "seats." + std::to_string(k) + " gives " + std::to_string(profile.seats[slot].size()) +
                   " districts, districts gives " + std::to_string(profile.districts[slot]);
    }
    return {};
}

} // namespace

ProfileParse parse_profile(std::string_view text)
{
    ProfileParse result;
    // Hands back a copy of `result` with its error filled; the profile is moved into `result` only
    // when nothing was refused.
    const auto fail = [&result](int line, const Refusal& what) {
        result.error = "line " + std::to_string(line) + ": " + what;
        return result;
    };

    ProfileLines lines;
    int line_number = 0;
    // Blank and comment lines are counted before they are skipped, so the numbers in errors match
    // what an editor shows.
    for (std::string_view line : split(text, '\n')) {
        ++line_number;
        if (line_number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF")
            line.remove_prefix(3); // a byte-order mark some editors add
        // A '#' starts a comment wherever it stands, so no value, not even a party name, can
        // contain one. Without a '#', find gives npos and substr keeps the whole line.
        const size_t hash = line.find('#');
        line = trim(line.substr(0, hash));
        if (line.empty())
            continue;
        // The first '=' divides the line; later ones belong to the value.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return fail(line_number, "expected key = value");
        const Refusal refusal =
            read_setting(trim(line.substr(0, equals)), trim(line.substr(equals + 1)), lines);
        if (!refusal.empty())
            return fail(line_number, refusal);
    }
    // A refusal of the whole profile has no line of its own and carries the number of the last one
    // read. The check comes before the move below, which empties `lines.profile`.
    if (const Refusal refusal = check_complete(lines); !refusal.empty())
        return fail(line_number, refusal);
    result.profile = std::move(lines.profile);
    return result;
}

// Writes what parse_profile reads, so a new key has to be added in both places. The explanatory
// lines begin with '#', which the parser drops.
std::string format_profile(const ElectionProfile& profile)
{
    std::string text = "# Quorix election profile\n";
    text += "year = " + std::to_string(profile.year) + "\n";
    text += "ordinal = " + std::to_string(profile.ordinal) + "\n";
    text += "date = " + profile.date + "\n";
    text += std::string("kind = ") + (profile.multi_member() ? "multi-member" : "single-member") + "\n";
    text += "max_candidates = " + std::to_string(profile.max_candidates) + "\n";
    // Left out when 0, because the parser accepts only 1 to 99 for this key.
    if (profile.max_merged_candidates != 0)
        text += "max_merged_candidates = " + std::to_string(profile.max_merged_candidates) + "\n";
    text += "# districts of each prefecture, in the program's prefecture order\n";
    text += "districts = ";
    for (size_t k = 0; k < profile.districts.size(); ++k)
        text += (k ? "," : "") + std::to_string(profile.districts[k]);
    text += "\n";
    // Written for multi-member elections alone, since check_complete refuses seats lines for the
    // other kind.
    if (profile.multi_member()) {
        text += "# seats of each district of prefecture K\n";
        for (size_t k = 0; k < profile.seats.size(); ++k) {
            text += "seats." + std::to_string(k) + " = ";
            for (size_t d = 0; d < profile.seats[k].size(); ++d)
                text += (d ? "," : "") + std::to_string(profile.seats[k][d]);
            text += "\n";
        }
    }
    text += "# party.CODE = full name, short name, bloc, district seats won\n";
    // Each code is written, used or not, as check_complete asks for all eleven. An unused one
    // comes out with two empty names, such as "party.9 = ,,opposition,0".
    for (size_t code = 0; code < profile.parties.size(); ++code) {
        const PartyProfile& party = profile.parties[code];
        text += "party." + std::to_string(code) + " = " + party.name + "," + party.short_name + "," +
                bloc_word(party.bloc) + "," + std::to_string(party.official_seats) + "\n";
    }
    // Without this line the profile read back has no list, and governs falls back to the ruling
    // bloc.
    if (!profile.government.empty()) {
        text += "# the party codes that governed, where they are not the ruling bloc\n";
        text += "government = ";
        for (size_t i = 0; i < profile.government.size(); ++i)
            text += (i ? "," : "") + std::to_string(profile.government[i]);
        text += "\n";
    }
    return text;
}

} // namespace quorix
