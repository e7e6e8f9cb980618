/*
 * Turns the CSV texts of one election into checked records, and those records into a profile. Both
 * importers take numbered lines, drop the header and blank ones, split each line into fields and
 * stop at the first bad one, returning an error in place of a value. import_results gathers
 * candidates by district, then orders them and checks the district numbering once the last line is
 * in. import_parties fills a table by party code and requires each code to be present. profile_of
 * joins the two results and does no checks of its own, so it relies on those the importers made.
 */
#include "data/election_import.h"

#include <algorithm>

#include "data/election_data.h"
#include "data/whole_number.h"

namespace quorix {

// The returned views point into `text`, so the caller must keep that storage alive while it uses
// them.
std::vector<std::pair<int, std::string_view>> numbered_lines(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<std::pair<int, std::string_view>> lines;
    int number = 0;
    size_t start = 0;
    // A final line break starts no further line: "a\n\nb\n" gives (1, "a"), (2, "") and (3, "b").
    // A last line without a break is still taken, with `end` set to the size of the text.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(++number, line);
    }
    return lines;
}

// Commas count as separators outside quotes only: `a,"b,""c""",` gives the three fields `a`,
// `b,"c"` and an empty one. An empty line gives one empty field. Since callers pass single lines,
// a quoted field cannot run over a line break.
std::vector<std::string> split_csv_line(std::string_view line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // A doubled quote has to be tested before a closing one; otherwise the first of the
            // pair would end the quoted part.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

namespace {

// The lines of a text without the header and blank lines, with their line numbers.
std::vector<std::pair<int, std::string_view>> data_lines(std::string_view text)
{
    std::vector<std::pair<int, std::string_view>> lines = numbered_lines(text);
    // The header is known by its number, not its words, so the text must start with one. Erasing
    // after the numbering keeps the numbers those of the input, which the error messages quote.
    std::erase_if(lines, [](const auto& line) { return line.first == 1 || line.second.empty(); });
    return lines;
}

} // namespace

// Lines may come in any order, because the map groups them by prefecture and district. Checks that
// need the whole table wait until after the loop, and their errors carry no line number.
Imported<ImportedElection> import_results(std::string_view text, int32_t year)
{
    Imported<ImportedElection> result;
    ImportedElection election;
    election.year = year;
    // Returns a copy of `result` with the error set; `value` is still empty then, as it is
    // assigned only at the very end.
    const auto fail = [&](int line, const std::string& what) {
        result.error = std::to_string(line) + ": " + what;
        return result;
    };
    for (const auto& [number, line] : data_lines(text)) {
        const std::vector<std::string> f = split_csv_line(line);
        if (f.size() != 9)
            return fail(number, "expected 9 fields");
        const auto file_year = whole_number(f[0], 0), k = whole_number(f[1], 0),
                   district_no = whole_number(f[3], 0), seats = whole_number(f[4], 0),
                   party = whole_number(f[7], 0), votes = whole_number(f[8], 0);
        if (!file_year || !k || !district_no || !seats || !party || !votes)
            return fail(number, "a number field is not a number");
        if (*file_year != year)
            return fail(number, "year " + f[0] + " in the results of " + std::to_string(year));
        // The lower bound 0 was given to whole_number above, so just the upper end is tested here,
        // before `*k` indexes the names.
        if (*k >= kPrefectures)
            return fail(number, "prefecture index out of range");
        // rfind with position 0 is a starts-with test, so the field may carry more text after the
        // short name. It catches a table whose prefecture order differs from the program's.
        if (f[2].rfind(short_name(prefecture_names[static_cast<size_t>(*k)]), 0) != 0)
            return fail(number, "prefecture " + f[2] + " does not match index " + f[1]);
        if (*district_no < 1)
            return fail(number, "district numbers start at 1");
        if (*seats < 1)
            return fail(number, "a district has at least one seat");
        if (*party >= kParties)
            return fail(number, "party code out of range");
        // The first line of a district creates its entry, stored one below the printed number:
        // district 1 of prefecture 0 has the key (0, 0).
        ImportedDistrict& district = election.districts[{*k, *district_no - 1}];
        // An entry without candidates was created just now and its seats are not set yet, so there
        // is nothing to compare.
        if (!district.candidates.empty() && district.seats != *seats)
            return fail(number, "seats differ from the district's other lines");
        district.seats = *seats;
        district.candidates.push_back(ImportedCandidate{f[5], *party, *votes});
    }
    for (auto& [key, district] : election.districts)
        std::stable_sort(
            district.candidates.begin(), district.candidates.end(),
            [](const ImportedCandidate& a, const ImportedCandidate& b) { return a.votes > b.votes; });
    // District numbers of a prefecture run from 1 without a gap.
    for (int32_t k = 0; k < kPrefectures; ++k) {
        int32_t expected = 0;
        // Keys are sorted by prefecture and then district, so lower_bound finds the prefecture's
        // first district and the walk meets the rest in order. With districts 1, 2 and 4 the keys
        // are 0, 1, 3: at key 3 `expected` is 2, and the error names district 3.
        for (auto it = election.districts.lower_bound({k, 0});
             it != election.districts.end() && it->first.first == k; ++it, ++expected) {
            if (it->first.second != expected) {
                result.error =
                    "prefecture " + std::to_string(k) + " has no district " + std::to_string(expected + 1);
                return result;
            }
        }
        if (expected == 0) {
            result.error = "prefecture " + std::to_string(k) + " has no district";
            return result;
        }
    }
    result.value = std::move(election);
    return result;
}

// Rows may come in any order and a repeated code replaces its earlier row. Columns after the sixth
// are not read.
Imported<std::array<PartyProfile, ElectionProfile::kPartyCodes>> import_parties(std::string_view text)
{
    Imported<std::array<PartyProfile, ElectionProfile::kPartyCodes>> result;
    std::array<PartyProfile, ElectionProfile::kPartyCodes> parties;
    std::array<bool, ElectionProfile::kPartyCodes> seen{};
    for (const auto& [number, line] : data_lines(text)) {
        const std::vector<std::string> f = split_csv_line(line);
        const auto fail = [&, n = number](const std::string& what) {
            result.error = std::to_string(n) + ": " + what;
            return result;
        };
        if (f.size() < 6)
            return fail("expected code,party_name,short_name,bloc,candidates,seats,...");
        const auto code = whole_number(f[0], 0);
        if (!code || *code >= ElectionProfile::kPartyCodes)
            return fail("party code out of range");
        PartyProfile party;
        party.name = f[1];
        party.short_name = f[2];
        if (f[3] == "ruling")
            party.bloc = Bloc::Ruling;
        else if (f[3] == "independent")
            party.bloc = Bloc::Independent;
        else if (f[3] == "opposition" || f[3].empty())
            party.bloc = Bloc::Opposition; // an unused code counts with the opposition
        else
            return fail("bloc must be ruling, opposition or independent");
        const auto candidates = whole_number(f[4], 0), seats = whole_number(f[5], 0);
        if (!candidates)
            return fail("candidates is not a number");
        if (!seats)
            return fail("seats is not a number");
        // A code without candidates is unused, whatever placeholder its row
        // gives as a name: no names, as the profile writes an unused code.
        if (*candidates == 0) {
            party.name.clear();
            party.short_name.clear();
        }
        party.official_seats = *seats;
        parties[*code] = party;
        seen[*code] = true;
    }
    // `seen` tells a code that had a row from one still holding a default PartyProfile.
    for (size_t code = 0; code < seen.size(); ++code) {
        if (!seen[code]) {
            result.error = "party code " + std::to_string(code) + " is missing";
            return result;
        }
    }
    result.value = parties;
    return result;
}

// The map's order matters: districts arrive ascending within a prefecture, so the seats pushed
// here line up with the district numbers.
ElectionProfile profile_of(const ImportedElection& election,
                           const std::array<PartyProfile, ElectionProfile::kPartyCodes>& parties,
                           int32_t ordinal, const std::string& date)
{
    ElectionProfile profile;
    profile.year = election.year;
    profile.ordinal = ordinal;
    profile.date = date;
    profile.parties = parties;
    bool multi = false;
    for (const auto& [key, district] : election.districts) {
        const auto k = static_cast<size_t>(key.first);
        // The highest index plus one is the count, which holds because import_results refuses
        // gaps: keys 0 to 3 give 4 districts.
        profile.districts[k] = std::max(profile.districts[k], key.second + 1);
        profile.seats[k].push_back(district.seats);
        profile.max_candidates =
            std::max(profile.max_candidates, static_cast<int32_t>(district.candidates.size()));
        // A single district with more than one seat makes the whole election multi-member.
        multi = multi || district.seats > 1;
    }
    profile.kind = multi ? ElectionKind::MultiMember : ElectionKind::SingleMember;
    // A single-member profile keeps no seats lists; total_seats then counts one seat a district,
    // and check_complete refuses seats lines for that kind.
    if (!multi)
        for (auto& seats : profile.seats)
            seats.clear();
    return profile;
}

} // namespace quorix
