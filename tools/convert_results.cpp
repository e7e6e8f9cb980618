// convert_results: builds the four source tables "SDC-1.csv", "SDP-1.csv",
// "MDC-1.csv" and "MDP-1.csv" from the candidate-level election results
// results_2014.csv and results_1993.csv (UTF-8, one candidate a line:
// year,pref_index,pref_name,district_no,seats,candidate_name,party_label,party_code,votes).
//
// Usage: convert_results RAW_FOLDER OUTPUT_FOLDER
//
// The tables are filled into ElectionData and written by the program's own
// savers, so the files are exactly what the program writes and reads. Within a
// district the candidates are ordered by votes, most first (equal votes keep
// the order of the input).
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/election_data.h"
#include "data/log_sink.h"
#include "data/source_tables.h"
#include "data/text_file.h"

namespace {

using namespace quorix;

struct Candidate
{
    int32_t votes = 0;
    int32_t party = 0;
};

struct District
{
    int32_t seats = -1;
    std::vector<Candidate> candidates;
};

// (prefecture, district from 0) -> district
using Election = std::map<std::pair<int, int>, District>;

bool fail(const std::string& text)
{
    std::fprintf(stderr, "convert_results: %s\n", text.c_str());
    return false;
}

// A whole field as a non-negative decimal integer within int32.
bool parse_count(const std::string& field, int32_t& value)
{
    if (field.empty() || field.size() > 10)
        return false;
    int64_t result = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + (c - '0');
    }
    if (result > INT32_MAX)
        return false;
    value = static_cast<int32_t>(result);
    return true;
}

std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

bool read_election(const std::string& path, int year,
                   const std::array<int32_t, kPrefectures>& district_counts, Election& election)
{
    std::string bytes;
    if (!read_whole_file(path, bytes))
        return fail("cannot read " + path);
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        bytes.erase(0, 3);
    size_t line_no = 0;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line_no == 1 || line.empty())
            continue; // the header
        const std::string where = path + ":" + std::to_string(line_no) + ": ";
        const std::vector<std::string> f = split(line);
        if (f.size() != 9)
            return fail(where + "expected 9 fields");
        int32_t file_year = 0, k = 0, district_no = 0, seats = 0, party = 0, votes = 0;
        if (!parse_count(f[0], file_year) || !parse_count(f[1], k) || !parse_count(f[3], district_no) ||
            !parse_count(f[4], seats) || !parse_count(f[7], party) || !parse_count(f[8], votes))
            return fail(where + "a number field is not a number");
        if (file_year != year)
            return fail(where + "year " + f[0] + " in the file of " + std::to_string(year));
        if (k >= kPrefectures)
            return fail(where + "prefecture index out of range");
        if (f[2].rfind(short_name(prefecture_names[k]), 0) != 0)
            return fail(where + "prefecture " + f[2] + " does not match index " + f[1]);
        if (district_no < 1 || district_no > district_counts[k])
            return fail(where + "district number out of range");
        if (party >= kParties)
            return fail(where + "party code out of range");
        District& district = election[{k, district_no - 1}];
        if (district.seats >= 0 && district.seats != seats)
            return fail(where + "seats differ from the district's other lines");
        district.seats = seats;
        district.candidates.push_back(Candidate{votes, party});
    }
    for (auto& [key, district] : election) {
        std::stable_sort(district.candidates.begin(), district.candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.votes > b.votes; });
    }
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < district_counts[k]; ++d) {
            if (!election.count({k, d}))
                return fail(path + ": no candidates for prefecture " + std::to_string(k) + " district " +
                            std::to_string(d + 1));
        }
    }
    return true;
}

bool fill_2014(const Election& election, ElectionData& ed)
{
    for (const auto& [key, district] : election) {
        const auto [k, d] = key;
        const int n = static_cast<int>(district.candidates.size());
        if (district.seats != 1 || n > kSdMaxCandidates)
            return fail("2014 district " + std::to_string(k) + "/" + std::to_string(d + 1) +
                        ": one seat and at most 6 candidates expected");
        ed.sd_candidates[k][d] = n;
        for (int c = 0; c < n; ++c)
            ed.sd_votes[k][d][c] = SdVote{district.candidates[c].votes, district.candidates[c].party};
    }
    return true;
}

bool fill_1993(const Election& election, ElectionData& ed)
{
    for (const auto& [key, district] : election) {
        const auto [k, d] = key;
        const int n = static_cast<int>(district.candidates.size());
        if (district.seats > 9 || n > kMdMaxCandidates)
            return fail("1993 district " + std::to_string(k) + "/" + std::to_string(d + 1) +
                        ": at most 9 seats and 12 candidates fit the tables");
        ed.md_districts[k][d] = MdDistrict{district.seats, n};
        for (int c = 0; c < n; ++c)
            ed.md_votes[k][d][c] = MdVote{district.candidates[c].votes, district.candidates[c].party, 0};
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: convert_results RAW_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    std::string raw = argv[1];
    std::string out = argv[2];
    if (!raw.empty() && raw.back() != '/')
        raw += '/';
    if (!out.empty() && out.back() != '/')
        out += '/';

    Election sd, md;
    if (!read_election(raw + "results_2014.csv", 2014, sd_district_counts, sd) ||
        !read_election(raw + "results_1993.csv", 1993, md_district_counts, md))
        return 1;

    // The election data is large: on the heap, not on the stack.
    auto ed = std::make_unique<ElectionData>();
    if (!fill_2014(sd, *ed) || !fill_1993(md, *ed))
        return 1;

    CollectingLog log;
    bool saved = true;
    for (const TableKind kind : kStartupTables)
        saved = save_table(kind, out, *ed, log) == TableStatus::Ok && saved;
    for (const std::string& text : log.messages)
        std::fprintf(stderr, "convert_results: %s\n", text.c_str());
    return saved ? 0 : 1;
}
