// convert_lineage: builds data/lineage.csv, the party lineage between the
// elections fought on the same districts, from the published table
// raw/lineage.csv: every pair is checked against the profiles of its two
// elections (each later code named once with its short name, every earlier
// code a party of that election continued at most once), and the earlier
// parties' short names are added beside their codes.
//
//   convert_lineage RAW_DIR DATA_DIR   reads RAW_DIR/lineage.csv and
//                                      DATA_DIR/YEAR/profile.txt, writes
//                                      DATA_DIR/lineage.csv
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "data/election_profile.h"
#include "data/lineage.h"
#include "data/text_file.h"

namespace {

using namespace quorix;

bool read_profile(const std::string& data, int32_t year, ElectionProfile& profile)
{
    const std::string path = data + std::to_string(year) + "/profile.txt";
    std::string text;
    if (!read_whole_file(path, text)) {
        std::fprintf(stderr, "convert_lineage: cannot read %s\n", path.c_str());
        return false;
    }
    ProfileParse parse = parse_profile(text);
    if (!parse.profile) {
        std::fprintf(stderr, "convert_lineage: %s: %s\n", path.c_str(), parse.error.c_str());
        return false;
    }
    profile = *parse.profile;
    return true;
}

bool convert(const std::string& raw, const std::string& data)
{
    std::string text;
    if (!read_whole_file(raw + kLineageFileName, text)) {
        std::fprintf(stderr, "convert_lineage: cannot read %s%s\n", raw.c_str(), kLineageFileName);
        return false;
    }
    LineageParse parse = parse_lineage(text, false);
    if (!parse.rows) {
        std::fprintf(stderr, "convert_lineage: %s%s: %s\n", raw.c_str(), kLineageFileName,
                     parse.error.c_str());
        return false;
    }
    std::set<std::pair<int32_t, int32_t>> pairs;
    for (const LineageRow& row : *parse.rows)
        pairs.emplace(row.from_year, row.to_year);
    std::vector<LineageRow> shipped;
    for (const auto& [from_year, to_year] : pairs) {
        ElectionProfile from, to;
        if (!read_profile(data, from_year, from) || !read_profile(data, to_year, to))
            return false;
        std::vector<LineageRow> rows = lineage_of_pair(*parse.rows, from_year, to_year);
        if (const std::string error = check_lineage_pair(rows, from, to); !error.empty()) {
            std::fprintf(stderr, "convert_lineage: %s\n", error.c_str());
            return false;
        }
        shipped.insert(shipped.end(), rows.begin(), rows.end());
    }
    const std::string out = data + kLineageFileName;
    if (!write_file_atomically(out, format_lineage(shipped))) {
        std::fprintf(stderr, "convert_lineage: cannot write %s\n", out.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: convert_lineage RAW_DIR DATA_DIR\n");
        return 2;
    }
    return convert(with_separator(argv[1]), with_separator(argv[2])) ? 0 : 1;
}
