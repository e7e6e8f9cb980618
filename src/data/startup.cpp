#include "data/startup.h"

#include <string>

#include "data/election_data.h"
#include "data/log_sink.h"

namespace quorix {

void set_default_parameters(ElectionData& ed)
{
    ed.Yr[0] = 2.5;
    ed.Yr[1] = 2.5;
    ed.Yr[2] = 0.0;
    ed.Cv[0] = 1;
    ed.Cv[1] = 1;
    ed.Cv[2] = -1;
    ed.Fdn = 50;
    ed.output_folder.clear();
    ed.bloc_total_labels[0] = "与党合計";
    ed.bloc_total_labels[1] = "野党合計";
    ed.bloc_total_labels[2] = "無所属計";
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
            return StartupResult{kind, status};
        }
    }
    return StartupResult{};
}

} // namespace quorix
