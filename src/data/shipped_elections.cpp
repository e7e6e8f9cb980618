/*
 * Finds elections on disk by year, and copies or loads the one found. Lookups end in
 * election_in_folder, which reads and parses profile.txt, except for the two built-in years, whose
 * profiles need no file. The folder scans and the lookup by year accept a folder only when its
 * name and its profile agree on the year. Folder strings are joined directly to file names, so a
 * folder that is not empty must end in its separator. Lookup failures come back as text in the
 * result, while load_election reports to the log.
 */
#include "data/shipped_elections.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "data/election_data.h"
#include "data/log_sink.h"
#include "data/pr_tier.h"
#include "data/source_tables.h"
#include "data/text_file.h"

namespace quorix {

namespace {

// The two built-in years stay out of this table: shipped_years adds them itself and would name
// them twice.
constexpr ShippedElection kShippedElections[] = {
    {1983, 37, "1983-12-18", ElectionKind::MultiMember},
    {1986, 38, "1986-07-06", ElectionKind::MultiMember},
    {1996, 41, "1996-10-20", ElectionKind::SingleMember},
    {2000, 42, "2000-06-25", ElectionKind::SingleMember},
    {2003, 43, "2003-11-09", ElectionKind::SingleMember},
    {2005, 44, "2005-09-11", ElectionKind::SingleMember},
    {2009, 45, "2009-08-30", ElectionKind::SingleMember},
    {2012, 46, "2012-12-16", ElectionKind::SingleMember},
    {2017, 48, "2017-10-22", ElectionKind::SingleMember},
    {2021, 49, "2021-10-31", ElectionKind::SingleMember},
    {2024, 50, "2024-10-27", ElectionKind::SingleMember},
    {2026, 51, "2026-02-08", ElectionKind::SingleMember},
};

} // namespace

std::span<const ShippedElection> shipped_election_list()
{
    // The array has static storage, so the span stays valid for the whole run.
    return kShippedElections;
}

std::string shipped_years(ElectionKind kind)
{
    std::vector<int32_t> years;
    for (const ElectionProfile* built_in : {&profile_2014(), &profile_1993()}) {
        if (built_in->kind == kind)
            years.push_back(built_in->year);
    }
    for (const ShippedElection& election : kShippedElections) {
        if (election.kind == kind)
            years.push_back(election.year);
    }
    // The built-in year was pushed first, so without the sort the multi-member years would read
    // 1993, 1983, 1986.
    std::sort(years.begin(), years.end());
    std::string text;
    for (const int32_t year : years)
        text += (text.empty() ? "" : ", ") + std::to_string(year);
    return text;
}

// Errors begin with the folder as it was passed in; profile_error relies on that to cut it off
// again.
ElectionLookup election_in_folder(const std::string& folder)
{
    ElectionLookup lookup;
    const std::string path = folder + kProfileFileName;
    std::string text;
    if (!read_whole_file(path, text)) {
        lookup.error = path + ": cannot be read";
        return lookup;
    }
    ProfileParse parsed = parse_profile(text);
    if (!parsed.profile) {
        lookup.error = path + ": " + parsed.error;
        return lookup;
    }
    lookup.election = ElectionFolder{folder, std::move(*parsed.profile)};
    return lookup;
}

ElectionLookup shipped_election(const std::string& data_root, int32_t year)
{
    // A built-in year is answered without touching the disk, so success here does not show that
    // its tables exist; load_election finds that out.
    for (const ElectionProfile* built_in : {&profile_2014(), &profile_1993()}) {
        if (built_in->year == year)
            return ElectionLookup{ElectionFolder{data_root + "tables/", *built_in}, {}};
    }
    const std::string folder = data_root + std::to_string(year) + "/";
    ElectionLookup lookup = election_in_folder(folder);
    if (!lookup.election)
        return lookup;
    // A folder 2021/ whose profile says 2017 is refused here, and the election already read is
    // dropped from the result.
    const int32_t found = lookup.election->profile.year;
    if (found == year)
        return lookup;
    return ElectionLookup{std::nullopt, folder + kProfileFileName + ": the profile is of " +
                                            std::to_string(found) + ", not " + std::to_string(year)};
}

namespace {

// The folders under `root` named by a year, in year order.
std::vector<std::pair<int32_t, std::string>> year_folders(const std::string& root)
{
    namespace fs = std::filesystem;
    std::vector<std::pair<int32_t, std::string>> folders;
    std::error_code failed;
    // An empty root means the current folder, which the iterator needs spelled as "."; the folders
    // returned still get the empty prefix, as in "2024/". A root that cannot be opened gives an
    // empty list.
    fs::directory_iterator entries(root.empty() ? fs::path(".") : fs::path(root), failed);
    if (failed)
        return folders;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        // Exactly four ASCII digits: "2024" passes, "2024b" and "raw" do not. This also keeps
        // std::stoi below from throwing, since the value is at most 9999.
        if (name.size() != 4 ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        if (entry.is_directory(failed))
            folders.emplace_back(std::stoi(name), root + name + "/");
    }
    // Directory entries come in no particular order; pairs compare by year first, which gives the
    // year order that both scans pass on.
    std::sort(folders.begin(), folders.end());
    return folders;
}

// "profile.txt 12行目: ..." from the lookup's "FOLDER/profile.txt: line 12: ...".
std::string profile_error(const std::string& lookup_error, const std::string& folder)
{
    std::string error =
        lookup_error.rfind(folder, 0) == 0 ? lookup_error.substr(folder.size()) : lookup_error;
    const std::string line = std::string(kProfileFileName) + ": line ";
    if (error.rfind(line, 0) == 0) {
        // The search starts after "line ", so it finds the colon behind the number and not the one
        // behind the file name.
        const size_t colon = error.find(':', line.size());
        if (colon != std::string::npos)
            error = std::string(kProfileFileName) + " " + error.substr(line.size(), colon - line.size()) +
                    "行目" + error.substr(colon);
    }
    return error;
}

} // namespace

std::vector<ElectionFolder> elections_under(const std::string& root)
{
    std::vector<ElectionFolder> found;
    for (const auto& [year, folder] : year_folders(root)) {
        ElectionLookup lookup = election_in_folder(folder);
        // unreadable_elections_under uses the same test to skip folders. Change both together, or
        // a year folder could appear in both lists or in neither.
        if (lookup.election && lookup.election->profile.year == year)
            found.push_back(std::move(*lookup.election));
    }
    return found;
}

std::vector<UnreadableElection> unreadable_elections_under(const std::string& root)
{
    std::vector<UnreadableElection> found;
    for (const auto& [year, folder] : year_folders(root)) {
        const ElectionLookup lookup = election_in_folder(folder);
        if (lookup.election && lookup.election->profile.year == year)
            continue;
        UnreadableElection election;
        election.year = year;
        election.folder = folder;
        // A profile that parsed but is of another year leaves lookup.error empty, so its message
        // is made here.
        election.error = lookup.election ? std::string(kProfileFileName) + ": the profile is of " +
                                               std::to_string(lookup.election->profile.year)
                                         : profile_error(lookup.error, folder);
        // With an error code, exists answers false instead of throwing, so a table that cannot be
        // checked counts as absent.
        std::error_code failed;
        const bool single = std::filesystem::exists(folder + "SDC-1.csv", failed);
        const bool multi = std::filesystem::exists(folder + "MDC-1.csv", failed);
        if (single != multi)
            election.kind = single ? ElectionKind::SingleMember : ElectionKind::MultiMember;
        found.push_back(std::move(election));
    }
    return found;
}

bool copy_election(const ElectionFolder& election, const std::string& to_folder, std::string& error)
{
    std::error_code failed;
    std::filesystem::create_directories(to_folder, failed);
    // The error code is tested, not the return value, because create_directories also returns
    // false when the folder already exists.
    if (failed) {
        error = to_folder + ": " + failed.message();
        return false;
    }
    const bool multi = election.profile.multi_member();
    const std::string files[] = {kProfileFileName, table_file_name(multi ? TableKind::MDC : TableKind::SDC),
                                 table_file_name(multi ? TableKind::MDP : TableKind::SDP)};
    for (const std::string& file : files) {
        std::string bytes;
        if (!read_whole_file(election.folder + file, bytes)) {
            error = election.folder + file + ": cannot be read";
            return false;
        }
        if (!write_file_atomically(to_folder + file, bytes)) {
            error = to_folder + file + ": cannot be written";
            return false;
        }
    }
    // The proportional tier goes with the election where it has one.
    for (const char* file : {kPrListsFileName, kPrDualsFileName, kPrNationalFileName}) {
        std::string bytes;
        // Unlike the three files above, a tier file that cannot be read is passed over, since an
        // election may have none of them or only some.
        if (!read_whole_file(election.folder + file, bytes))
            continue;
        if (!write_file_atomically(to_folder + file, bytes)) {
            error = to_folder + file + ": cannot be written";
            return false;
        }
    }
    return true;
}

StartupResult load_election(const ElectionFolder& election, ElectionData& ed, LogSink& log)
{
    // This must come first: load_table takes the district numbers and candidate limits from the
    // profile held in ed.
    use_election(ed, election.profile);
    // The district table precedes the vote table because its candidate counts tell the vote loader
    // how many cells each line holds.
    static constexpr TableKind kSingleMember[] = {TableKind::SDC, TableKind::SDP};
    static constexpr TableKind kMultiMember[] = {TableKind::MDC, TableKind::MDP};
    for (const TableKind kind : election.profile.multi_member() ? kMultiMember : kSingleMember) {
        const TableStatus status = load_table(kind, election.folder, ed, log);
        if (status != TableStatus::Ok) {
            // load_table has already logged its own reason, so this message follows it in the log.
            log.message(startup_failure_message(kind));
            return StartupResult{kind, status};
        }
    }
    return StartupResult{};
}

} // namespace quorix
