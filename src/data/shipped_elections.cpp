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
    for (const ElectionProfile* built_in : {&profile_2014(), &profile_1993()}) {
        if (built_in->year == year)
            return ElectionLookup{ElectionFolder{data_root + "tables/", *built_in}, {}};
    }
    const std::string folder = data_root + std::to_string(year) + "/";
    ElectionLookup lookup = election_in_folder(folder);
    if (!lookup.election)
        return lookup;
    const int32_t found = lookup.election->profile.year;
    if (found == year)
        return lookup;
    return ElectionLookup{std::nullopt, folder + kProfileFileName + ": the profile is of " +
                                            std::to_string(found) + ", not " + std::to_string(year)};
}

std::vector<ElectionFolder> elections_under(const std::string& root)
{
    namespace fs = std::filesystem;
    std::vector<ElectionFolder> found;
    std::error_code failed;
    fs::directory_iterator entries(root.empty() ? fs::path(".") : fs::path(root), failed);
    if (failed)
        return found;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.size() != 4 ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        if (!entry.is_directory(failed))
            continue;
        ElectionLookup lookup = election_in_folder(root + name + "/");
        if (lookup.election && lookup.election->profile.year == std::stoi(name))
            found.push_back(std::move(*lookup.election));
    }
    std::sort(found.begin(), found.end(), [](const ElectionFolder& a, const ElectionFolder& b) {
        return a.profile.year < b.profile.year;
    });
    return found;
}

bool copy_election(const ElectionFolder& election, const std::string& to_folder, std::string& error)
{
    std::error_code failed;
    std::filesystem::create_directories(to_folder, failed);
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
    use_election(ed, election.profile);
    static constexpr TableKind kSingleMember[] = {TableKind::SDC, TableKind::SDP};
    static constexpr TableKind kMultiMember[] = {TableKind::MDC, TableKind::MDP};
    for (const TableKind kind : election.profile.multi_member() ? kMultiMember : kSingleMember) {
        const TableStatus status = load_table(kind, election.folder, ed, log);
        if (status != TableStatus::Ok) {
            log.message(startup_failure_message(kind));
            return StartupResult{kind, status};
        }
    }
    return StartupResult{};
}

} // namespace quorix
