/*
 * Runs the table loaders and savers on a session and lets tests compare and edit what they handle.
 * load() and save() use the same working folder and election record of the session, so a table
 * saved and then loaded overwrites the record it came from. The comparison stops at the first
 * difference.
 */
#include "support/data_support.h"

#include <stdexcept>

#include "support/test_support.h"

namespace quorix::test {

TableStatus load(Session& s, TableKind kind)
{
    MessageBoxLog log(s.win);
    return load_table(kind, s.dlg->working_folder, s.ed(), log);
}

TableStatus save(Session& s, TableKind kind)
{
    MessageBoxLog log(s.win);
    return save_table(kind, s.dlg->working_folder, s.ed(), log);
}

bool same_source_tables(const ElectionData& a, const ElectionData& b)
{
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < kSdMaxDistricts; ++d) {
            // The loops cover the full tables, not just the slots in use, so votes left over
            // beyond a district's candidate count make the records differ.
            if (a.sd_candidates[k][d] != b.sd_candidates[k][d])
                return false;
            for (int c = 0; c < kSdMaxCandidates; ++c) {
                if (a.sd_votes[k][d][c].votes != b.sd_votes[k][d][c].votes ||
                    a.sd_votes[k][d][c].party != b.sd_votes[k][d][c].party)
                    return false;
            }
        }
        for (int d = 0; d < kMdMaxDistricts; ++d) {
            if (a.md_districts[k][d].seats != b.md_districts[k][d].seats ||
                a.md_districts[k][d].candidates != b.md_districts[k][d].candidates)
                return false;
            for (int c = 0; c < kMdMaxCandidates; ++c) {
                if (a.md_votes[k][d][c].votes != b.md_votes[k][d][c].votes ||
                    a.md_votes[k][d][c].party != b.md_votes[k][d][c].party)
                    return false;
            }
        }
    }
    for (int t : {0, 2}) {
        if (a.total_districts[t] != b.total_districts[t] || a.total_candidates[t] != b.total_candidates[t] ||
            a.total_seats[t] != b.total_seats[t] || a.total_votes[t] != b.total_votes[t])
            return false;
    }
    return true;
}

void replace_in_file(const std::string& path, const std::string& from, const std::string& to)
{
    std::string bytes = read_bytes(path);
    const size_t at = bytes.find(from);
    if (at == std::string::npos)
        throw std::runtime_error("text not found in " + path + ": " + from);
    // Cuts out from.size() bytes, so the new text may be shorter or longer. The file is written
    // only once the old text has been found.
    bytes.replace(at, from.size(), to);
    write_bytes(path, bytes);
}

} // namespace quorix::test
