// An engine run as the engine tests set it up and read it: on engine tables
// built from the election, the exclusions taken from the candidate records
// and the picks left there.
#pragma once

#include <cstddef>

#include "alloc/engines.h"

namespace quorix::test {

using EngineOnTables = EngineResult (*)(ElectionData&, EngineTables&, int32_t, Stage, bool, LogSink&);

inline EngineResult run_on_own_tables(EngineOnTables engine, ElectionData& ed, int32_t target_seats,
                                      Stage stage, bool pass_logs, LogSink& log)
{
    EngineTables tables;
    tables.build(ed);
    std::vector<CandidateRecord>& list = ed.candidate_list;
    for (size_t g = 0; g < list.size(); ++g)
        tables.marks.excluded[g] = list[g].excluded;
    const EngineResult result = engine(ed, tables, target_seats, stage, pass_logs, log);
    for (size_t g = 0; g < list.size(); ++g) {
        list[g].provisional = tables.marks.provisional[g];
        list[g].definitive = tables.marks.definitive[g];
    }
    return result;
}

} // namespace quorix::test
