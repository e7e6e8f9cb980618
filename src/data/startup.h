// The start-up load of the election data: the default parameters, and the four
// source tables read in their fixed order. The window's part of the start
// (selectors, fields, the guidance panel) belongs to the dialog.
#pragma once

#include <optional>
#include <string>

#include "data/source_tables.h"

namespace quorix {

struct ElectionData;
class LogSink;

// Yr, Cv, Fdn, the output folder and the bloc total labels every run starts from.
void set_default_parameters(ElectionData& ed);

struct StartupResult
{
    // The table that could not be loaded, and why; nothing when all four were.
    std::optional<TableKind> failed;
    TableStatus status = TableStatus::Ok;

    bool ok() const { return !failed.has_value(); }
    // 0, or the number of the failed step: 1 SDC, 2 SDP, 3 MDC, 4 MDP.
    int step() const { return failed ? static_cast<int>(*failed) + 1 : 0; }
};

// The start-up's message after a table's own: the file could not be loaded.
std::string startup_failure_message(TableKind kind);

// Sets no election type (TY -1), the district counts of types 0 and 2 (from
// the elections of ed.sd_profile and ed.md_profile), and loads SDC, SDP, MDC
// and MDP from `folder` ("" or ending in its separator).
// The first table that fails stops the load: its own message is followed in
// the log by the start-up's message naming the file; the tables after it are
// not read.
StartupResult load_source_tables(const std::string& folder, ElectionData& ed, LogSink& log);

// The record every run of the built-in elections starts from, outside the
// window: the default parameters and the four tables of `folder`.
StartupResult load_default_election(const std::string& folder, ElectionData& ed, LogSink& log);

} // namespace quorix
