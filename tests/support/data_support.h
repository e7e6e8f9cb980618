// Helpers of the source-table tests: comparing the four tables of two
// ElectionData records, and editing a table file's text.
#pragma once

#include <string>

#include "data/election_data.h"

namespace quorix::test {

// True when the four source tables and the totals of types 0 and 2 agree
// (the spare field of the 1993 votes is not part of the files).
bool same_source_tables(const ElectionData& a, const ElectionData& b);

// Replaces the first occurrence of from by to in the file; throws when absent.
void replace_in_file(const std::string& path, const std::string& from, const std::string& to);

} // namespace quorix::test
