// The four source table files of a folder: "SDC-1.csv", "SDP-1.csv",
// "MDC-1.csv" and "MDP-1.csv". A load fills its table of LoadedTables (and the
// totals of its election type) from the file; a save writes the table back.
//
// Status: Ok; NotFound when the file cannot be opened (or, on save, written);
// Refused when the content is refused: a row label that does not match (SDC,
// MDC load), a count, party code or vote that the tables cannot hold (a
// negative vote, or votes adding up beyond 500,000,000, which the Borda points
// could not hold), a file that ends before its last value (load), or a value
// that a save could not write so that it reads back. Every failure writes its
// own message to the log first; refused content leaves the table as it was,
// except after a row label that does not match (the rows before it stay).
#pragma once

#include <cstdint>
#include <string>

namespace quorix {

// Largest vote total of a vote table. The Borda conversion counts a vote up
// to three times (twice as a first preference, once more as someone's second
// preference) and keeps its points in 32-bit counts like the votes, so a
// table may hold a third of the int32 range at most; 500,000,000 keeps a
// margin for the rounding and is some eight times either election's votes.
// The loaders, the savers and the table view's update all hold to it.
constexpr int64_t kMaxVoteTotal = 500000000;

struct LoadedTables;
class LogSink;

// In the order the start-up loads them: a vote table is read after the
// district table that gives its line lengths.
enum class TableKind { SDC, SDP, MDC, MDP };
inline constexpr TableKind kStartupTables[] = {TableKind::SDC, TableKind::SDP, TableKind::MDC,
                                               TableKind::MDP};

enum class TableStatus { Ok, NotFound, Refused };

// "SDC-1.csv" and so on.
const char* table_file_name(TableKind kind);

// `folder` is "" (the current folder) or a path ending in its separator.
TableStatus load_table(TableKind kind, const std::string& folder, LoadedTables& ed, LogSink& log);
// Written through a temporary file, synced and renamed: a failed save leaves
// the previous file as it was.
TableStatus save_table(TableKind kind, const std::string& folder, const LoadedTables& ed, LogSink& log);

} // namespace quorix
