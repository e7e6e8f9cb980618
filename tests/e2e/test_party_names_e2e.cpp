// Runs the built quorix-batch on shipped elections and checks that what it
// writes names the parties of that election, as its profile gives them: the
// party summary, the bloc totals, the party detail files, the seat table and
// the sweep table. A code the profile leaves unnamed (no candidates) writes
// no detail. 2014 is a case too: its code 8 has no candidates but a name, and
// keeps its detail file as it always had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/election_profile.h"
#include "support/batch_support.h"
#include "support/report_fixture.h"
#include "support/test_support.h"

namespace quorix {
namespace {

using test::run_batch;
using test::TempDir;

ElectionProfile profile_of(int year)
{
    if (year == 2014)
        return profile_2014();
    if (year == 1993)
        return profile_1993();
    const std::string path =
        std::string(QUORIX_SOURCE_DIR) + "/data/" + std::to_string(year) + "/profile.txt";
    const ProfileParse parsed = parse_profile(test::read_bytes(path));
    EXPECT_TRUE(parsed.profile) << path << ": " << parsed.error;
    return parsed.profile.value_or(ElectionProfile{});
}

const PartyProfile& party(const ElectionProfile& profile, int code)
{
    return profile.parties[static_cast<size_t>(code)];
}

struct Case
{
    int year;
    int type;
    const char* run; // tally type or method
    // What the fixed 2014/1993 tables would print for a code: a name the
    // profile must have replaced ("" when the election's name is the same).
    std::map<int, const char*> replaced;
    std::vector<int> unnamed; // codes without candidates: no detail file
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.year << " type " << c.type;
}

std::string report_name(const Case& c, const std::string& name)
{
    if (c.year == 2014 || c.year == 1993)
        return name + ".csv";
    return name + "-" + std::to_string(c.year) + ".csv";
}

const Case kCases[] = {
    {2026, 0, "--tally 0", {{1, "公明"}, {2, "民主"}, {3, "維新"}}, {}},
    {2017, 0, "--tally 4", {{2, "民主"}, {4, "次世"}}, {7, 8}},
    {2024, 1, "--method 5", {{2, "民主"}, {6, "生活"}}, {}},
    // 1983: the Komeito (code 1) was in opposition, so the ruling bloc is code 0 alone.
    {1983, 2, "--method 5", {{3, "新生"}, {5, "共産"}}, {7, 8}},
    // 1996: three parties govern (codes 0..2); codes 7 and 8 stood nowhere.
    {1996, 0, "--tally 0", {{1, "公明"}, {2, "民主"}}, {7, 8}},
    // 2012: 民主 and 国民新 govern (codes 0, 1); 自民 is code 2, in opposition.
    {2012, 1, "--method 5", {{0, "自民"}, {2, "民主"}}, {}},
    // Code 8 of 2014 stood nowhere, but the election names it: its detail stays.
    {2014, 0, "--tally 0", {}, {}},
};

class PartiesByProfile : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        const Case& c = GetParam();
        if (c.year == 2014) {
            ASSERT_TRUE(test::require_shipped_tables());
        } else {
            ASSERT_TRUE(test::require_file(test::election_dir(c.year) + "profile.txt"));
        }
    }

    std::string arguments(const Case& c) const
    {
        const std::string election = c.year == 2014 ? "--data '" + test::shipped_tables_dir() + "'"
                                                    : "--election " + std::to_string(c.year);
        return election + " --type " + std::to_string(c.type) + " " + c.run;
    }
};

// The rows of a party summary by their first cells: "code|name" for type 0,
// the display name for the others.
using SummaryRows = std::map<std::string, std::vector<std::string>>;

std::string summary_key(const Case& c, const ElectionProfile& profile, int p)
{
    return c.type == 0 ? std::to_string(p) + "|" + party(profile, p).short_name
                       : profile.party_display_name(p);
}

// The party summary: one row a code, by the profile's name; its help names
// the election, and no other.
SummaryRows check_party_summary(const Case& c, const ElectionProfile& profile, const TempDir& out)
{
    const std::string summary = "PtyStat-" + std::to_string(c.type);
    const std::string summary_text = test::decode_report(test::read_bytes(out.file(report_name(c, summary))));
    EXPECT_NE(summary_text.find(std::to_string(c.year) + "年の"), std::string::npos) << c.year;
    for (const char* other : {"2014年の", "1993年の"}) {
        if (std::to_string(c.year) + "年の" != other) {
            EXPECT_EQ(summary_text.find(other), std::string::npos) << c.year << ": " << other;
        }
    }
    SummaryRows by_first;
    for (const auto& row : test::csv_rows(summary_text)) {
        if (row.size() > 3)
            by_first[c.type == 0 ? row[0] + "|" + row[1] : row[0]] = row;
    }
    for (int p = 0; p < 11; ++p)
        EXPECT_TRUE(by_first.count(summary_key(c, profile, p)))
            << c.year << ": no summary row " << summary_key(c, profile, p);
    for (const auto& [p, old_name] : c.replaced)
        EXPECT_NE(party(profile, p).short_name, old_name) << c.year << " code " << p;
    return by_first;
}

// Bloc totals: the candidates of the parties of each bloc of the profile.
void check_bloc_totals(const Case& c, const ElectionProfile& profile, SummaryRows& by_first)
{
    const char* const labels[] = {"与党合計", "野党合計", "無所属計"};
    const size_t candidates_cell = c.type == 0 ? 2 : 1;
    for (int b = 0; b < 3; ++b) {
        int expected = 0;
        for (int p = 0; p < 11; ++p) {
            const std::string key = summary_key(c, profile, p);
            if (static_cast<int>(*profile.bloc_of(p)) == b && by_first.count(key))
                expected += std::atoi(by_first[key][candidates_cell].c_str());
        }
        const std::string key = c.type == 0 ? std::string("|") + labels[b] : labels[b];
        ASSERT_TRUE(by_first.count(key)) << c.year << ": no row " << labels[b];
        EXPECT_EQ(std::atoi(by_first[key][candidates_cell].c_str()), expected) << c.year << " " << labels[b];
    }
}

// Party details: one a named code, carrying its short name; none for a code
// without candidates. Returns how many there are.
int check_party_details(const Case& c, const ElectionProfile& profile, const TempDir& out)
{
    const std::string suffix = "Stat-" + std::to_string(c.type);
    int details = 0;
    for (int p = 0; p < 11; ++p) {
        const std::string& name = party(profile, p).short_name;
        const bool unnamed = std::find(c.unnamed.begin(), c.unnamed.end(), p) != c.unnamed.end();
        EXPECT_EQ(name.empty(), unnamed) << c.year << " code " << p;
        if (unnamed)
            continue;
        const std::string file = out.file(report_name(c, name + suffix));
        EXPECT_TRUE(test::file_exists(file)) << file;
        const auto detail = test::csv_rows(test::decode_report(test::read_bytes(file)));
        EXPECT_GT(detail.size(), 1u) << file;
        if (detail.size() > 1) {
            EXPECT_EQ(detail[1][0], name + "要約") << file;
        }
        ++details;
    }
    EXPECT_FALSE(test::file_exists(out.file(report_name(c, suffix))));
    return details;
}

// The seat table names every code by the profile ("" when unnamed); the
// chart's legend holds the parties with seats, by the profile.
void check_seat_table_and_chart(const Case& c, const ElectionProfile& profile, const TempDir& out)
{
    for (const auto& row : test::csv_rows(test::read_bytes(out.file("seats.csv")))) {
        if (row.size() < 10 || row[7].empty() || row[7] == "party_code")
            continue;
        EXPECT_EQ(row[8], party(profile, std::atoi(row[7].c_str())).short_name) << c.year;
    }
    const std::string svg = test::read_bytes(out.file("seats.svg"));
    EXPECT_NE(svg.find(std::to_string(c.year) + "年"), std::string::npos) << c.year << ": the chart's title";
    for (const auto& [p, old_name] : c.replaced) {
        if (svg.find(party(profile, p).short_name) == std::string::npos)
            continue; // won no seat, so it has no bar
        bool elsewhere = false;
        for (const PartyProfile& other : profile.parties)
            elsewhere = elsewhere || other.short_name == old_name;
        if (!elsewhere) {
            EXPECT_EQ(svg.find(old_name), std::string::npos) << c.year << ": " << old_name;
        }
    }
}

TEST_P(PartiesByProfile, ReportsAndTablesNameTheElectionsParties)
{
    const Case& c = GetParam();
    const ElectionProfile profile = profile_of(c.year);
    TempDir out;
    // The seat table and chart need quorix-chart, which a build without the
    // Qt window does not have.
    const bool charts = test::build_has_chart();
    if (charts) {
        ASSERT_TRUE(test::require_file(test::chart_binary()));
    }
    ASSERT_EQ(run_batch(arguments(c) + (charts ? " --chart '" + out.file("seats") + "'" : std::string()) +
                        " --out '" + out.path() + "'"),
              0)
        << test::read_bytes(out.file("messages.txt"));
    EXPECT_EQ(test::read_bytes(out.file("messages.txt")).find("保存はできませんでした"), std::string::npos);

    SummaryRows by_first = check_party_summary(c, profile, out);
    check_bloc_totals(c, profile, by_first);
    const int details = check_party_details(c, profile, out);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out.path()))
        files += entry.path().extension() == ".csv" ? 1 : 0;
    // TDC, TDP, the two summaries, 47 prefectures, the details, the 4 district
    // tables, seats.csv.
    EXPECT_EQ(files, 4 + 47 + details + 4 + (charts ? 1 : 0)) << c.year;
    if (charts)
        check_seat_table_and_chart(c, profile, out);
}

TEST_P(PartiesByProfile, TheSweepTableNamesTheElectionsParties)
{
    const Case& c = GetParam();
    const ElectionProfile profile = profile_of(c.year);
    TempDir out;
    ASSERT_EQ(run_batch(arguments(c) + " --sweep " + (c.type == 0 ? "yr=0:2.5:2.5" : "fdn=0:50:50") +
                        " --cp932 --out '" + out.path() + "'"),
              0);
    // Each value and slot has one row a code 0..10.
    std::map<std::string, int> codes; // value|slot -> rows
    for (const auto& row : test::csv_rows(test::decode_report(test::read_bytes(out.file("sweep.csv"))))) {
        if (row.size() < 7 || row[5].empty() || row[5] == "party_code")
            continue;
        const int code = std::atoi(row[5].c_str());
        EXPECT_EQ(row[5], std::to_string(codes[row[1] + "|" + row[3]]++)) << c.year;
        EXPECT_EQ(row[6], party(profile, code).short_name) << c.year << " code " << code;
    }
    EXPECT_GE(codes.size(), 2u) << c.year; // two values, a slot or more each
    for (const auto& [point, count] : codes)
        EXPECT_EQ(count, 11) << c.year << " " << point;
}

std::string case_name(const ::testing::TestParamInfo<Case>& info)
{
    return "Y" + std::to_string(info.param.year) + "Type" + std::to_string(info.param.type);
}

INSTANTIATE_TEST_SUITE_P(Elections, PartiesByProfile, ::testing::ValuesIn(kCases), case_name);

} // namespace
} // namespace quorix
