// Helpers of the source-table tests: running a loader or saver on a session,
// comparing the four tables of two ElectionData records, and editing a table
// file's text.
#pragma once

#include <string>

#include "data/election_data.h"
#include "data/source_tables.h"

namespace quorix::test {

struct Session;

// One loader or saver on a session's tables and working folder. Its messages
// go to the session's window, one message box each, as the dialog shows them.
TableStatus load(Session& s, TableKind kind);
TableStatus save(Session& s, TableKind kind);

// True when the four source tables and the totals of types 0 and 2 agree
// (the spare field of the 1993 votes is not part of the files).
bool same_source_tables(const ElectionData& a, const ElectionData& b);

// The four source tables of a record, kept to show that a refused edit or
// load changed none of them.
struct SourceTables
{
    explicit SourceTables(const ElectionData& ed)
        : sd_candidates(ed.sd_candidates), md_districts(ed.md_districts), sd_votes(ed.sd_votes),
          md_votes(ed.md_votes)
    {
    }
    bool operator==(const SourceTables& o) const = default;
    DistrictTable<int32_t> sd_candidates;
    DistrictTable<MdDistrict> md_districts;
    CandidateTable<SdVote> sd_votes;
    CandidateTable<MdVote> md_votes;
};

// Replaces the first occurrence of from by to in the file; throws when absent.
void replace_in_file(const std::string& path, const std::string& from, const std::string& to);

} // namespace quorix::test
