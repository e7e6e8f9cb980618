#include "data/shipped_elections.h"

#include <utility>

#include "data/election_data.h"
#include "data/log_sink.h"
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
