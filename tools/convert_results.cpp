// convert_results: builds the program's source tables from candidate-level
// election results (UTF-8, one candidate a line:
// year,pref_index,pref_name,district_no,seats,candidate_name,party_label,party_code,votes).
//
// Usage:
//   convert_results RAW_FOLDER OUTPUT_FOLDER
//       the four tables of the built-in elections, "SDC-1.csv" and "SDP-1.csv"
//       from results_2014.csv, "MDC-1.csv" and "MDP-1.csv" from results_1993.csv
//   convert_results RAW_FOLDER OUTPUT_FOLDER YEAR ORDINAL DATE
//       one election from results_YEAR.csv and parties_YEAR.csv: its
//       "profile.txt" and its two tables (single-member or multi-member, as
//       the seats of its districts say)
//   convert_results --shipped RAW_FOLDER DATA_FOLDER
//       every election the program ships: DATA_FOLDER/tables/ and one folder
//       DATA_FOLDER/YEAR/ per election of the list of shipped elections
//       (shipped_election_list)
//
// The tables are filled into ElectionData and written by the program's own
// savers, so the files are exactly what the program writes and reads. Within a
// district the candidates are ordered by votes, most first (equal votes keep
// the order of the input).
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/election_data.h"
#include "data/election_import.h"
#include "data/election_profile.h"
#include "data/log_sink.h"
#include "data/shipped_elections.h"
#include "data/source_tables.h"
#include "data/text_file.h"
#include "data/whole_number.h"

namespace {

using namespace quorix;

bool fail(const std::string& text)
{
    std::fprintf(stderr, "convert_results: %s\n", text.c_str());
    return false;
}

bool read_results(const std::string& raw, int32_t year, ImportedElection& election)
{
    const std::string path = raw + "results_" + std::to_string(year) + ".csv";
    std::string text;
    if (!read_whole_file(path, text))
        return fail("cannot read " + path);
    Imported<ImportedElection> imported = import_results(text, year);
    if (!imported.value)
        return fail(path + ":" + imported.error);
    election = std::move(*imported.value);
    return true;
}

// The districts of the results are those of the profile, and each fits its tables.
bool fill_tables(const ImportedElection& election, const ElectionProfile& profile, ElectionData& ed)
{
    use_election(ed, profile);
    const std::string year = std::to_string(profile.year);
    for (int k = 0; k < kPrefectures; ++k) {
        const auto districts = static_cast<int32_t>(std::distance(
            election.districts.lower_bound({k, 0}), election.districts.lower_bound({k + 1, 0})));
        if (districts != profile.districts[static_cast<size_t>(k)])
            return fail(year + ": prefecture " + std::to_string(k) + " has " + std::to_string(districts) +
                        " districts, its profile " +
                        std::to_string(profile.districts[static_cast<size_t>(k)]));
    }
    for (const auto& [key, district] : election.districts) {
        const auto [k, d] = key;
        const auto n = static_cast<int32_t>(district.candidates.size());
        const std::string where =
            year + " district " + std::to_string(k) + "/" + std::to_string(d + 1) + ": ";
        if (n > profile.max_candidates)
            return fail(where + std::to_string(n) + " candidates, the profile allows " +
                        std::to_string(profile.max_candidates));
        if (profile.multi_member()) {
            ed.md_districts[k][d] = MdDistrict{district.seats, n};
            for (int c = 0; c < n; ++c)
                ed.md_votes[k][d][c] = MdVote{district.candidates[c].votes, district.candidates[c].party, 0};
        } else {
            if (district.seats != 1)
                return fail(where + "a single-member district with " + std::to_string(district.seats) +
                            " seats");
            ed.sd_candidates[k][d] = n;
            for (int c = 0; c < n; ++c)
                ed.sd_votes[k][d][c] = SdVote{district.candidates[c].votes, district.candidates[c].party};
        }
    }
    return true;
}

bool save_tables(const std::string& out, const ElectionData& ed, std::initializer_list<TableKind> kinds)
{
    CollectingLog log;
    bool saved = true;
    for (const TableKind kind : kinds)
        saved = save_table(kind, out, ed, log) == TableStatus::Ok && saved;
    for (const std::string& text : log.messages)
        fail(text);
    return saved;
}

bool make_folder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return !error || fail("cannot create " + folder + ": " + error.message());
}

// The tables of the built-in 2014 and 1993 elections.
bool convert_built_in(const std::string& raw, const std::string& out)
{
    ImportedElection sd, md;
    if (!read_results(raw, profile_2014().year, sd) || !read_results(raw, profile_1993().year, md))
        return false;
    // The election data is large: on the heap, not on the stack.
    auto ed = std::make_unique<ElectionData>();
    if (!fill_tables(sd, profile_2014(), *ed) || !fill_tables(md, profile_1993(), *ed))
        return false;
    return make_folder(out) &&
           save_tables(out, *ed, {TableKind::SDC, TableKind::SDP, TableKind::MDC, TableKind::MDP});
}

// One election: its profile from the results and its party table, and its tables.
bool convert_election(const std::string& raw, const std::string& out, int32_t year, int32_t ordinal,
                      const std::string& date, std::optional<ElectionKind> kind = std::nullopt)
{
    ImportedElection election;
    if (!read_results(raw, year, election))
        return false;
    const std::string parties_path = raw + "parties_" + std::to_string(year) + ".csv";
    std::string text;
    if (!read_whole_file(parties_path, text))
        return fail("cannot read " + parties_path);
    const auto parties = import_parties(text);
    if (!parties.value)
        return fail(parties_path + ":" + parties.error);
    const ElectionProfile profile = profile_of(election, *parties.value, ordinal, date);
    if (kind && profile.kind != *kind)
        return fail(std::to_string(year) + ": the results are of a " +
                    (profile.multi_member() ? "multi-member" : "single-member") +
                    " election, the list of shipped elections says otherwise");
    // The profile written must be one the program reads back as it is.
    const std::string profile_text = format_profile(profile);
    if (!parse_profile(profile_text).profile)
        return fail(std::to_string(year) +
                    ": the profile does not read back: " + parse_profile(profile_text).error);
    auto ed = std::make_unique<ElectionData>();
    if (!fill_tables(election, profile, *ed) || !make_folder(out))
        return false;
    if (!write_file_atomically(out + kProfileFileName, profile_text))
        return fail("cannot write " + out + kProfileFileName);
    return profile.multi_member() ? save_tables(out, *ed, {TableKind::MDC, TableKind::MDP})
                                  : save_tables(out, *ed, {TableKind::SDC, TableKind::SDP});
}

// The built-in tables and every election of the data layer's list of shipped
// elections, each of the kind the list gives it.
bool convert_shipped(const std::string& raw, const std::string& data)
{
    bool ok = convert_built_in(raw, data + "tables/");
    for (const ShippedElection& election : shipped_election_list())
        ok = convert_election(raw, data + std::to_string(election.year) + "/", election.year,
                              election.ordinal, election.date, election.kind) &&
             ok;
    return ok;
}

bool parse_number(const char* text, int32_t& value)
{
    const std::optional<int32_t> number = whole_number(text, 1, 9999);
    if (!number)
        return false;
    value = *number;
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: convert_results RAW_FOLDER OUTPUT_FOLDER\n"
                         "       convert_results RAW_FOLDER OUTPUT_FOLDER YEAR ORDINAL DATE\n"
                         "       convert_results --shipped RAW_FOLDER DATA_FOLDER\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--shipped")
        return convert_shipped(with_separator(args[1]), with_separator(args[2])) ? 0 : 1;
    if (args.size() == 2)
        return convert_built_in(with_separator(args[0]), with_separator(args[1])) ? 0 : 1;
    if (args.size() == 5) {
        int32_t year = 0, ordinal = 0;
        if (!parse_number(argv[3], year) || !parse_number(argv[4], ordinal))
            return usage();
        return convert_election(with_separator(args[0]), with_separator(args[1]), year, ordinal, args[4]) ? 0
                                                                                                          : 1;
    }
    return usage();
}
