/*
 * Fills an election record before a run: first the default parameters, then the four source tables
 * in the order of kStartupTables, stopping at the first that fails.
 */
#include "data/startup.h"

#include <string>

#include "data/election_data.h"
#include "data/log_sink.h"

namespace quorix {

void set_default_parameters(ElectionData& ed)
{
    for (int type = 0; type < kTypes; ++type) {
        ed.Yr[type] = default_parameters(type).yr;
        ed.Cv[type] = default_parameters(type).cv;
    }
    // Yr and Cv are set for each election type, but the record has a single Fdn, taken here from
    // the defaults of type 1.
    ed.Fdn = default_parameters(1).fdn;
    ed.output_folder.clear();
    // The labels of a new record (RunValues).
    const RunValues defaults;
    for (int b = 0; b < 3; ++b)
        ed.bloc_total_labels[b] = defaults.bloc_total_labels[b];
}

std::string startup_failure_message(TableKind kind)
{
    return std::string("File") + table_file_name(kind) +
           "がロードできませんでした\n当該Fileが所定Folerに存在するか\n使用中でないか調べます";
}

StartupResult load_source_tables(const std::string& folder, ElectionData& ed, LogSink& log)
{
    ed.TY = -1;
    for (int k = 0; k < kPrefectures; ++k) {
        ed.district_count[0][k] = ed.sd_profile.districts[static_cast<size_t>(k)];
        ed.district_count[2][k] = ed.md_profile.districts[static_cast<size_t>(k)];
    }
    for (const TableKind kind : kStartupTables) {
        const TableStatus status = load_table(kind, folder, ed, log);
        if (status != TableStatus::Ok) {
            log.message(startup_failure_message(kind));
            // Tables loaded before the failed one stay in ed: a failure at MDC gives step() 3 with
            // SDC and SDP already filled, so the record is only part loaded.
            return StartupResult{kind, status};
        }
    }
    return StartupResult{};
}

StartupResult load_default_election(const std::string& folder, ElectionData& ed, LogSink& log)
{
    set_default_parameters(ed);
    return load_source_tables(folder, ed, log);
}

} // namespace quorix
