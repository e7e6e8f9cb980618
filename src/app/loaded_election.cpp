/*
 * Turns a year and an election type into loaded source tables and, for single-member types, a
 * proportional tier. The election is found and its kind checked against the type before any table
 * is read; then the default tables are loaded, the election's own go over them, and the tier comes
 * last. Each early return carries an empty election and says whether the request was wrong or the
 * files were.
 */
#include "app/loaded_election.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "data/shipped_elections.h"
#include "data/startup.h"
#include "data/text_file.h"
#include "data/text_format.h"

namespace quorix {

namespace {

const ElectionProfile& built_in(int type)
{
    return type == 2 ? profile_1993() : profile_2014();
}

ElectionLoad refused(std::string error)
{
    return ElectionLoad{ElectionLoad::Outcome::Refused, std::move(error), {}};
}

ElectionLoad failed(std::string error)
{
    return ElectionLoad{ElectionLoad::Outcome::Failed, std::move(error), {}};
}

} // namespace

ElectionLoad load_election_for_runs(const std::string& shipped_root, const std::string& data_dir,
                                    int32_t year, int type, LogSink& log)
{
    const ElectionKind kind = type == 2 ? ElectionKind::MultiMember : ElectionKind::SingleMember;
    if (year == 0)
        year = built_in(type).year;
    // Measured against the built-in year of this type's kind: 2014 is built in for type 0 but
    // counts as another election for type 2, and so goes through the lookup.
    const bool other = year != built_in(type).year;
    std::optional<ElectionFolder> election;
    if (other) {
        const ElectionLookup lookup = data_dir.empty() ? shipped_election(shipped_root, year)
                                                       : election_in_folder(with_separator(data_dir));
        if (!lookup.election) {
            std::error_code ec;
            // Without a data_dir, a built-in year of the other kind or a year with no folder is a
            // wrong request; a folder that exists but gave no election is a read failure. Passing
            // `ec` keeps exists() from throwing.
            if (data_dir.empty() && (profile_1993().year == year || profile_2014().year == year ||
                                     !std::filesystem::exists(shipped_root + std::to_string(year), ec)))
                return refused(string_printf("--election %d: no such election is shipped (%s)", year,
                                             shipped_years(kind).c_str()));
            return failed(string_printf("the election of %d cannot be read: %s", year, lookup.error.c_str()));
        }
        election = lookup.election;
        // The folder may come from the caller, so the year in its profile has to match the one
        // asked for.
        if (election->profile.year != year)
            return refused(string_printf("--election %d: %s%s is the profile of %d", year,
                                         election->folder.c_str(), kProfileFileName, election->profile.year));
    }
    const ElectionProfile& profile = election ? election->profile : built_in(type);
    if (profile.multi_member() != (type == 2))
        return refused(string_printf("--election %d is a %s election; type %d needs a %s one", year,
                                     profile.multi_member() ? "multi-member" : "single-member", type,
                                     type == 2 ? "multi-member" : "single-member"));
    // data_dir has two roles: for the built-in election it holds the default tables, for another
    // one it is that election's folder and the defaults come from the shipped root.
    const std::string tables =
        !data_dir.empty() && !other ? with_separator(data_dir) : shipped_root + "tables/";
    auto data = std::make_shared<ElectionData>();
    const StartupResult startup = load_default_election(tables, *data, log);
    if (!startup.ok())
        return failed(std::string("the source table ") + tables + table_file_name(*startup.failed) +
                      " could not be loaded");
    // Loads into the same ElectionData as the defaults, so it has to run after them.
    if (election && !load_election(*election, *data, log).ok())
        return failed("the source tables of " + std::to_string(year) + " in " + election->folder +
                      " could not be loaded");
    ElectionLoad load;
    if (type != 2) {
        // The proportional tier beside the tables, when the election has one.
        auto tier = std::make_shared<PrTier>();
        // Without a looked-up election and with a type other than 2, the year is 2014, so that
        // profile fits the tables folder.
        const ElectionFolder folder = election ? *election : ElectionFolder{tables, profile_2014()};
        const PrTierStatus status = load_pr_tier(folder, *tier, log);
        // A status that is neither Refused nor Loaded is no error: the tier stays null.
        if (status == PrTierStatus::Refused)
            return failed("the proportional tier in " + folder.folder + " could not be loaded");
        if (status == PrTierStatus::Loaded)
            load.election.tier = std::move(tier);
    }
    load.outcome = ElectionLoad::Outcome::Loaded;
    load.election.data = std::move(data);
    return load;
}

} // namespace quorix
