// The elections the program ships: each one's folder and profile found by
// year, its tables loaded against its profile, the published figures, and
// the tables a profile sizes and refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "data/election_data.h"
#include "data/log_sink.h"
#include "data/shipped_elections.h"
#include "data/source_tables.h"
#include "data/startup.h"
#include "support/published_figures.h"
#include "support/test_support.h"

namespace quorix {
namespace {

using test::read_bytes;
using test::TempDir;

std::string data_root()
{
    return std::string(QUORIX_SOURCE_DIR) + "/data/";
}

// Published figures (data/raw/README.md).
struct Published
{
    int32_t year;
    int32_t ordinal;
    const char* date;
    bool multi_member;
    int32_t districts, seats, candidates, most_candidates;
};

void PrintTo(const Published& p, std::ostream* os)
{
    *os << p.year;
}

const Published kPublished[] = {
    {2014, 47, "2014-12-14", false, 295, 295, 959, 6},  {1993, 40, "1993-07-18", true, 129, 511, 955, 12},
    {2017, 48, "2017-10-22", false, 289, 289, 936, 6},  {2021, 49, "2021-10-31", false, 289, 289, 857, 7},
    {2024, 50, "2024-10-27", false, 289, 289, 1113, 9}, {2026, 51, "2026-02-08", false, 289, 289, 1119, 8},
    {1983, 37, "1983-12-18", true, 130, 511, 848, 10},  {1986, 38, "1986-07-06", true, 130, 512, 838, 10},
    {1996, 41, "1996-10-20", false, 300, 300, 1261, 8}, {2000, 42, "2000-06-25", false, 300, 300, 1199, 7},
    {2003, 43, "2003-11-09", false, 300, 300, 1026, 7}, {2005, 44, "2005-09-11", false, 300, 300, 989, 6},
    {2009, 45, "2009-08-30", false, 300, 300, 1139, 9}, {2012, 46, "2012-12-16", false, 300, 300, 1294, 9},
};

std::vector<TableKind> kinds_of(const ElectionProfile& profile)
{
    if (profile.multi_member())
        return {TableKind::MDC, TableKind::MDP};
    return {TableKind::SDC, TableKind::SDP};
}

class ShippedElection : public ::testing::TestWithParam<Published>
{
protected:
    void SetUp() override
    {
        const ElectionLookup lookup = shipped_election(data_root(), GetParam().year);
        ASSERT_TRUE(lookup.election) << lookup.error;
        election = *lookup.election;
        const StartupResult result = load_election(election, *ed, log);
        ASSERT_TRUE(result.ok()) << result.step();
        ASSERT_TRUE(log.messages.empty()) << log.messages.front();
    }
    int type() const { return election.profile.multi_member() ? 2 : 0; }

    ElectionFolder election;
    std::unique_ptr<ElectionData> ed = std::make_unique<ElectionData>();
    CollectingLog log;
};

TEST_P(ShippedElection, ProfileAndTotalsAreThePublishedOnes)
{
    const Published& p = GetParam();
    const ElectionProfile& profile = election.profile;
    EXPECT_EQ(profile.year, p.year);
    EXPECT_EQ(profile.ordinal, p.ordinal);
    EXPECT_EQ(profile.date, p.date);
    EXPECT_EQ(profile.multi_member(), p.multi_member);
    EXPECT_EQ(profile.total_districts(), p.districts);
    EXPECT_EQ(profile.total_seats(), p.seats);
    EXPECT_EQ(profile.max_candidates, p.most_candidates);
    EXPECT_EQ(ed->total_districts[type()], p.districts);
    EXPECT_EQ(ed->total_seats[type()], p.seats);
    EXPECT_EQ(ed->total_candidates[type()], p.candidates);
    for (int k = 0; k < kPrefectures; ++k)
        EXPECT_EQ(ed->district_count[type()][k], profile.districts[static_cast<size_t>(k)]) << k;
    // The loaded election is the one of its kind; the other kind keeps its default.
    EXPECT_EQ((p.multi_member ? ed->md_profile : ed->sd_profile).year, p.year);
    EXPECT_EQ((p.multi_member ? ed->sd_profile : ed->md_profile).year, p.multi_member ? 2014 : 1993);
}

// The best-placed candidates of each district fill its seats; by party they
// are the official seats of the profile's party table.
TEST_P(ShippedElection, ActualWinnersByPartyAreTheOfficialSeats)
{
    const ElectionProfile& profile = election.profile;
    int32_t seats[kParties] = {};
    int32_t most = 0;
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < profile.districts[static_cast<size_t>(k)]; ++d) {
            const int32_t n =
                profile.multi_member() ? ed->md_districts[k][d].candidates : ed->sd_candidates[k][d];
            const int32_t district_seats = profile.multi_member() ? ed->md_districts[k][d].seats : 1;
            if (profile.multi_member()) {
                ASSERT_EQ(district_seats, profile.seats[static_cast<size_t>(k)][static_cast<size_t>(d)]);
            }
            ASSERT_LE(district_seats, n) << k << "/" << d;
            most = std::max(most, n);
            for (int c = 0; c < district_seats; ++c)
                ++seats[profile.multi_member() ? ed->md_votes[k][d][c].party : ed->sd_votes[k][d][c].party];
        }
    }
    EXPECT_EQ(most, profile.max_candidates);
    for (int p = 0; p < kParties; ++p)
        EXPECT_EQ(seats[p], profile.parties[static_cast<size_t>(p)].official_seats) << "party " << p;
}

// Saving the loaded tables gives the shipped files byte for byte.
TEST_P(ShippedElection, TablesRoundTripByteForByte)
{
    TempDir out;
    for (const TableKind kind : kinds_of(election.profile)) {
        ASSERT_EQ(save_table(kind, out.path(), *ed, log), TableStatus::Ok);
        EXPECT_EQ(read_bytes(out.file(table_file_name(kind))),
                  read_bytes(election.folder + table_file_name(kind)))
            << table_file_name(kind);
    }
}

INSTANTIATE_TEST_SUITE_P(Elections, ShippedElection, ::testing::ValuesIn(kPublished));

// The official district seats by party, by the short names of the party
// table: every party the figures leave out won none.
TEST(ShippedElections, PartyTablesGiveThePublishedSeatsByParty)
{
    for (const test::PublishedSeats& published : test::published_district_seats()) {
        const ElectionLookup lookup = shipped_election(data_root(), published.year);
        ASSERT_TRUE(lookup.election) << lookup.error;
        const ElectionProfile& profile = lookup.election->profile;
        int32_t listed = 0;
        for (const auto& [name, seats] : published.seats) {
            const auto party = std::find_if(profile.parties.begin(), profile.parties.end(),
                                            [&](const PartyProfile& p) { return p.short_name == name; });
            ASSERT_NE(party, profile.parties.end()) << published.year << " " << name;
            EXPECT_EQ(party->official_seats, seats) << published.year << " " << name;
            listed += seats;
        }
        EXPECT_EQ(listed, profile.total_seats()) << published.year;
    }
}

// The governing coalition going into each election holds the first codes:
// three parties in 1996 to 2003, 民主 and 国民新 in 2012 (自民, code 2, in
// opposition), 自民 and 維新 in 2026, 自民 alone in 1983.
TEST(ShippedElections, TheRulingBlocIsTheCoalitionGoingIntoTheElection)
{
    struct Case
    {
        int32_t year;
        std::vector<std::string> ruling; // short names of codes 0, 1, ...
    };
    const Case cases[] = {
        {1996, {"自民", "社民", "さきがけ"}},
        {2000, {"自民", "公明", "保守"}},
        {2003, {"自民", "公明", "保守新"}},
        {2005, {"自民", "公明"}},
        {2009, {"自民", "公明"}},
        {2012, {"民主", "国民新"}},
        {2017, {"自民", "公明"}},
        {2021, {"自民", "公明"}},
        {2024, {"自民", "公明"}},
        {2026, {"自民", "維新"}},
        {1983, {"自民"}},
        {1986, {"自民", "新自ク"}},
    };
    for (const Case& c : cases) {
        const ElectionLookup lookup = shipped_election(data_root(), c.year);
        ASSERT_TRUE(lookup.election) << lookup.error;
        const ElectionProfile& profile = lookup.election->profile;
        for (int32_t code = 0; code < ElectionProfile::kPartyCodes; ++code) {
            const auto slot = static_cast<size_t>(code);
            const Bloc expected = code == ElectionProfile::kPartyCodes - 1 ? Bloc::Independent
                                  : slot < c.ruling.size()                 ? Bloc::Ruling
                                                                           : Bloc::Opposition;
            EXPECT_EQ(profile.parties[slot].bloc, expected) << c.year << " code " << code;
            if (slot < c.ruling.size()) {
                EXPECT_EQ(profile.parties[slot].short_name, c.ruling[slot]) << c.year << " code " << code;
            }
        }
    }
    // 2012: 自民 is code 2, the largest opposition party.
    EXPECT_EQ(shipped_election(data_root(), 2012).election->profile.parties[2].short_name, "自民");
}

// Districts per prefecture: 1996 and 2000 under the 1994 apportionment, 2003
// to 2012 after the 2002 "5増5減", 2014 after the 2013 "0増5減", 2017 six
// fewer, 2024 and 2026 東京 30 and 神奈川 20.
TEST(ShippedElections, DistrictsPerPrefectureFollowTheReapportionments)
{
    const auto districts_of = [](int32_t year) {
        const ElectionLookup lookup = shipped_election(data_root(), year);
        EXPECT_TRUE(lookup.election) << lookup.error;
        return lookup.election ? lookup.election->profile.districts
                               : std::array<int32_t, ElectionProfile::kPrefectures>{};
    };
    struct Change
    {
        int32_t from, to;
        std::vector<std::pair<int, int32_t>> changed; // prefecture -> change of its districts
    };
    // Prefectures: 0 北海道, 1 青森, 2 岩手, 6 千葉, 7 東京, 9 山形, 12 山梨, 13 埼玉, 14 神奈川,
    // 19 静岡, 22 福井, 23 滋賀, 24 奈良, 25 三重, 31 徳島, 33 島根, 38 高知, 40 佐賀, 42 熊本,
    // 43 大分, 45 鹿児島, 46 沖縄.
    const Change changes[] = {
        {1996, 2000, {}},
        {2000,
         2003,
         {{0, -1}, {6, +1}, {9, -1}, {13, +1}, {14, +1}, {19, -1}, {23, +1}, {33, -1}, {43, -1}, {46, +1}}},
        {2003, 2005, {}},
        {2005, 2009, {}},
        {2009, 2012, {}},
        {2012, 2014, {{12, -1}, {22, -1}, {31, -1}, {38, -1}, {40, -1}}},
        {2014, 2017, {{1, -1}, {2, -1}, {24, -1}, {25, -1}, {42, -1}, {45, -1}}},
    };
    for (const Change& c : changes) {
        const auto before = districts_of(c.from);
        const auto after = districts_of(c.to);
        for (int k = 0; k < ElectionProfile::kPrefectures; ++k) {
            int32_t change = 0;
            for (const auto& [prefecture, by] : c.changed)
                change = prefecture == k ? by : change;
            EXPECT_EQ(after[static_cast<size_t>(k)] - before[static_cast<size_t>(k)], change)
                << c.from << " to " << c.to << ", prefecture " << k;
        }
    }
    for (const int32_t year : {1996, 2000, 2003, 2005, 2009, 2012, 2014, 2017, 2021})
        EXPECT_EQ(districts_of(year)[7], 25) << year; // 東京
    for (const int32_t year : {2024, 2026}) {
        EXPECT_EQ(districts_of(year)[7], 30) << year;  // 東京
        EXPECT_EQ(districts_of(year)[14], 20) << year; // 神奈川
    }
    // 1983: 鹿児島 has four districts, the last (奄美) of one seat.
    const ElectionProfile p1983 = shipped_election(data_root(), 1983).election->profile;
    ASSERT_EQ(p1983.seats[45].size(), 4u);
    EXPECT_EQ(p1983.seats[45].back(), 1);
}

// The districts with the most candidates of an election, where the sources
// name them (prefecture, district from 0).
TEST(ShippedElections, TheMostCandidatesStoodInTheNamedDistricts)
{
    struct Case
    {
        int32_t year;
        std::vector<std::pair<int, int>> districts;
    };
    const Case cases[] = {
        {1996, {{18, 1}, {18, 5}, {19, 0}}}, // 愛知2区, 愛知6区, 静岡1区: 8
        {2003, {{14, 17}}},                  // 神奈川18区: 7
        {2009, {{7, 0}}},                    // 東京1区: 9
        {2012, {{7, 0}}},                    // 東京1区: 9
        {2014, {{7, 0}, {18, 0}, {39, 0}}},  // 東京1区, 愛知1区, 福岡1区: 6
        {2021, {{7, 14}}},                   // 東京15区: 7
        {2024, {{7, 0}}},                    // 東京1区: 9
    };
    for (const Case& c : cases) {
        const ElectionLookup lookup = shipped_election(data_root(), c.year);
        ASSERT_TRUE(lookup.election) << lookup.error;
        const ElectionProfile& profile = lookup.election->profile;
        auto ed = std::make_unique<ElectionData>();
        CollectingLog log;
        ASSERT_TRUE(load_election(*lookup.election, *ed, log).ok()) << c.year;
        std::vector<std::pair<int, int>> most;
        for (int k = 0; k < kPrefectures; ++k) {
            for (int d = 0; d < profile.districts[static_cast<size_t>(k)]; ++d) {
                if (ed->sd_candidates[k][d] == profile.max_candidates)
                    most.emplace_back(k, d);
            }
        }
        EXPECT_EQ(most, c.districts) << c.year;
    }
}

// The data layer's list of shipped elections and the folders of data/ agree:
// every folder is on the list with the list's ordinal, polling day and kind.
TEST(ShippedElections, TheListOfShippedElectionsIsTheFoldersOfTheData)
{
    const std::vector<ElectionFolder> folders = elections_under(data_root());
    const auto list = shipped_election_list();
    ASSERT_EQ(folders.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const ElectionProfile& profile = folders[i].profile;
        EXPECT_EQ(profile.year, list[i].year);
        EXPECT_EQ(profile.ordinal, list[i].ordinal) << list[i].year;
        EXPECT_EQ(profile.date, list[i].date) << list[i].year;
        EXPECT_EQ(profile.kind, list[i].kind) << list[i].year;
    }
    // The help texts name them by kind, the built-in elections among them.
    EXPECT_EQ(shipped_years(ElectionKind::SingleMember),
              "1996, 2000, 2003, 2005, 2009, 2012, 2014, 2017, 2021, 2024, 2026");
    EXPECT_EQ(shipped_years(ElectionKind::MultiMember), "1983, 1986, 1993");
}

TEST(ShippedElections, UnknownOrMismatchedElectionsAreNamedInTheError)
{
    const ElectionLookup none = shipped_election(data_root(), 2001);
    EXPECT_FALSE(none.election);
    EXPECT_NE(none.error.find("2001/profile.txt"), std::string::npos) << none.error;

    // A folder named 2005 holding the profile of 2024.
    TempDir root;
    ASSERT_EQ(std::system(("mkdir '" + root.path() + "2005'").c_str()), 0);
    test::copy_file(data_root() + "2024/profile.txt", root.path() + "2005/profile.txt");
    const ElectionLookup wrong = shipped_election(root.path(), 2005);
    EXPECT_FALSE(wrong.election);
    EXPECT_NE(wrong.error.find("of 2024, not 2005"), std::string::npos) << wrong.error;

    // A broken profile names its line.
    test::write_bytes(root.path() + "2005/profile.txt", "year = 2005\nkind = none\n");
    const ElectionLookup broken = shipped_election(root.path(), 2005);
    EXPECT_FALSE(broken.election);
    EXPECT_NE(broken.error.find("profile.txt: line 2: kind must be"), std::string::npos) << broken.error;
}

// The tables are as wide as the election needs and never narrower than
// the built-in ones; a file has the columns of its election.
TEST(ElectionTables, TablesAndLayoutsWidenOnlyWhereTheElectionNeedsIt)
{
    struct Case
    {
        int32_t year;
        int32_t districts, candidates; // room of the tables
        const char* district_header;   // line 2 of the district table, from its start
        const char* candidate_columns; // the column line of the first block of the vote table
    };
    const Case cases[] = {
        {2014, 25, 6, ",1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,\r\n",
         ",,1,2,3,4,5,6,\r\n"},
        {2017, 25, 6, ",1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,\r\n",
         ",,1,2,3,4,5,6,\r\n"},
        {2021, 25, 7, ",1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,\r\n",
         ",,1,2,3,4,5,6,7,\r\n"},
        {2024, 30, 9,
         ",1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,\r\n",
         ",,1,2,3,4,5,6,7,8,9,\r\n"},
        {1996, 25, 8, ",1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,\r\n",
         ",,1,2,3,4,5,6,7,8,\r\n"},
        {2012, 25, 9, ",1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,\r\n",
         ",,1,2,3,4,5,6,7,8,9,\r\n"},
        {1993, 11, 12, "MDC-1,0,1,2,3,4,5,6,7,8,9,10,\r\n", ",,1,2,3,4,5,6,7,8,9,10,11,12,\r\n"},
        {1983, 11, 12, "MDC-1,0,1,2,3,4,5,6,7,8,9,10,\r\n", ",,1,2,3,4,5,6,7,8,9,10,11,12,\r\n"},
    };
    for (const Case& c : cases) {
        const ElectionLookup lookup = shipped_election(data_root(), c.year);
        ASSERT_TRUE(lookup.election) << lookup.error;
        auto ed = std::make_unique<ElectionData>();
        use_election(*ed, lookup.election->profile);
        const bool multi = lookup.election->profile.multi_member();
        EXPECT_EQ(multi ? ed->md_votes.districts() : ed->sd_votes.districts(), c.districts) << c.year;
        EXPECT_EQ(multi ? ed->md_votes.candidates() : ed->sd_votes.candidates(), c.candidates) << c.year;
        EXPECT_EQ(multi ? ed->md_districts.districts() : ed->sd_candidates.districts(), c.districts)
            << c.year;
        const std::string district_file =
            read_bytes(lookup.election->folder + (multi ? "MDC-1.csv" : "SDC-1.csv"));
        EXPECT_EQ(district_file.substr(2, std::string(c.district_header).size()), c.district_header)
            << c.year;
        const std::string vote_file =
            read_bytes(lookup.election->folder + (multi ? "MDP-1.csv" : "SDP-1.csv"));
        const size_t first_block = vote_file.find("\r\n,,");
        ASSERT_NE(first_block, std::string::npos);
        EXPECT_EQ(vote_file.substr(first_block + 2, std::string(c.candidate_columns).size()),
                  c.candidate_columns)
            << c.year;
    }
}

// Choosing an election empties the tables of its kind and leaves the other kind alone.
TEST(ElectionTables, UseElectionReplacesOnlyTheTablesOfItsKind)
{
    auto ed = std::make_unique<ElectionData>();
    CollectingLog log;
    ASSERT_TRUE(load_election(*shipped_election(data_root(), 1993).election, *ed, log).ok());
    ASSERT_TRUE(load_election(*shipped_election(data_root(), 2014).election, *ed, log).ok());
    ed->TY = 2;
    const auto before = std::make_unique<ElectionData>(*ed);
    const ElectionProfile p2024 = shipped_election(data_root(), 2024).election->profile;
    use_election(*ed, p2024);
    EXPECT_EQ(ed->TY, 2); // a multi-member working election stays
    EXPECT_EQ(ed->sd_candidates[7][29], 0);
    EXPECT_EQ(ed->sd_candidates[0][0], 0);
    EXPECT_EQ(ed->total_candidates[0], 0);
    EXPECT_EQ(ed->district_count[0][7], 30);
    EXPECT_EQ(ed->total_candidates[2], 955);
    EXPECT_TRUE(ed->md_districts == before->md_districts && ed->md_votes == before->md_votes);
    EXPECT_EQ(ed->md_profile.year, 1993);
    ed->TY = 1;
    use_election(*ed, profile_2014());
    EXPECT_EQ(ed->TY, -1); // built on the replaced tables
}

// One group of a record's members, as the record's base.
template <class Group> const Group& group(const ElectionData& ed)
{
    return ed;
}

// The record a run starts from is the loaded tables, whatever the loaded
// record's own run values and whatever the record held before: the kind of
// source tables its type reads and the counts are the loaded ones, the run
// values those of a new record (as the start-up's defaults are), and the
// working election stays for the set-up to build anew.
TEST(ElectionTables, ARunStartsFromTheLoadedTablesWhateverTheRecordHeld)
{
    CollectingLog log;
    auto loaded = std::make_unique<ElectionData>();
    ASSERT_TRUE(load_default_election(test::shipped_tables_dir(), *loaded, log).ok());
    EXPECT_TRUE(group<RunValues>(*loaded) == RunValues{}); // the defaults of the start-up
    ASSERT_TRUE(load_election(*shipped_election(data_root(), 2024).election, *loaded, log).ok());
    ASSERT_TRUE(load_election(*shipped_election(data_root(), 1986).election, *loaded, log).ok());
    loaded->TY = 1;
    loaded->Yr[1] = 3.0;
    loaded->borda_note[0] = "the loaded record's note";

    // A record another run has left: the other elections' tables and
    // something in every group.
    auto used = std::make_unique<ElectionData>();
    ASSERT_TRUE(load_default_election(test::shipped_tables_dir(), *used, log).ok());
    used->district_count[1][3] = 9;
    used->total_votes[1] = 7;
    used->TY = 2;
    used->Cv[2] = 3;
    used->output_folder = "out/";
    used->bloc_total_labels[1].clear();
    used->rank_winners[2][4] = 5;
    used->party_stats[3].members = {1, 2, 3};
    used->district_stats[5].resize(2);
    used->indep_seats = {1};
    used->candidate_list.resize(4);
    used->work_candidates[0][0][0].votes = 11;

    struct Case
    {
        int type;
        bool single_member, multi_member; // the source tables copied
    };
    const Case cases[] = {{0, true, false}, {1, true, false}, {2, false, true}, {-1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        auto work = std::make_unique<ElectionData>(*used);
        assign_for_run(*loaded, *work, c.type);
        EXPECT_TRUE(group<SingleMemberTables>(*work) ==
                    group<SingleMemberTables>(c.single_member ? *loaded : *used));
        EXPECT_TRUE(group<MultiMemberTables>(*work) ==
                    group<MultiMemberTables>(c.multi_member ? *loaded : *used));
        EXPECT_TRUE(group<ElectionCounts>(*work) == group<ElectionCounts>(*loaded));
        if (c.single_member && c.multi_member) {
            EXPECT_TRUE(group<LoadedTables>(*work) == group<LoadedTables>(*loaded));
        }
        EXPECT_TRUE(group<RunValues>(*work) == RunValues{});
        EXPECT_TRUE(group<WorkingElection>(*work) == group<WorkingElection>(*used));
        // The party records' lists keep their storage for the next set-up.
        EXPECT_GE(work->party_stats[3].members.capacity(), 3u);
    }
}

// A table the profile cannot hold is refused with its message and nothing stored.
TEST(ElectionTables, TablesBeyondTheirProfileAreRefused)
{
    struct Case
    {
        int32_t year;
        TableKind kind;
        int32_t prefecture; // its first district gets the value
        const char* value;
        const char* message;
    };
    // 2024 allows 9 candidates a district (東京1区 had 9), 1983 allows 10.
    const Case cases[] = {
        {2024, TableKind::SDC, 7, "10",
         "SDC-1.csv: 7:東京都 第1区の候補者数 10 は 0～9 の範囲外です。読み込みを中止しました"},
        {1983, TableKind::MDC, 0, "11.3",
         "MDC-1.csv: 0:北海道 第1区の値 11.3 は範囲外です（候補者数は 0～10）。読み込みを中止しました"},
    };
    for (const Case& c : cases) {
        const ElectionFolder shipped = *shipped_election(data_root(), c.year).election;
        TempDir dir;
        for (const TableKind kind : kinds_of(shipped.profile))
            test::copy_file(shipped.folder + table_file_name(kind), dir.file(table_file_name(kind)));
        std::string bytes = read_bytes(dir.file(table_file_name(c.kind)));
        const std::string row = "\r\n" + std::to_string(c.prefecture) + ",";
        const size_t cell = bytes.find(row);
        ASSERT_NE(cell, std::string::npos) << row;
        const size_t start = cell + row.size();
        bytes.replace(start, bytes.find(',', start) - start, c.value);
        test::write_bytes(dir.file(table_file_name(c.kind)), bytes);

        auto ed = std::make_unique<ElectionData>();
        use_election(*ed, shipped.profile);
        const auto empty = std::make_unique<ElectionData>(*ed);
        CollectingLog log;
        EXPECT_EQ(load_table(c.kind, dir.path(), *ed, log), TableStatus::Refused) << c.year;
        EXPECT_EQ(log.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(ed->sd_candidates == empty->sd_candidates && ed->md_districts == empty->md_districts)
            << "nothing stored";
        EXPECT_EQ(ed->total_candidates[c.kind == TableKind::SDC ? 0 : 2], 0);

        // The saver refuses the same count in memory.
        ElectionFolder in_dir{dir.path(), shipped.profile};
        test::copy_file(shipped.folder + table_file_name(c.kind), dir.file(table_file_name(c.kind)));
        ASSERT_TRUE(load_election(in_dir, *ed, log).ok());
        log.messages.clear();
        if (c.kind == TableKind::SDC)
            ed->sd_candidates[c.prefecture][0] = 10;
        else
            ed->md_districts[c.prefecture][0].candidates = 11;
        EXPECT_EQ(save_table(c.kind, dir.path(), *ed, log), TableStatus::Refused);
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_NE(log.messages[0].find("保存を中止しました"), std::string::npos) << log.messages[0];
        EXPECT_EQ(read_bytes(dir.file(table_file_name(c.kind))),
                  read_bytes(shipped.folder + table_file_name(c.kind)));
    }
}

// Every shipped folder is the converter's output from the raw results.
TEST(ShippedElections, ConverterRegeneratesEveryShippedFolderByteForByte)
{
    const std::string tool = std::string(QUORIX_BINARY_DIR) + "/convert_results";
    ASSERT_TRUE(test::require_file(tool));
    TempDir out;
    const std::string command = "'" + tool + "' --shipped '" + data_root() + "raw' '" + out.path() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const Published& p : kPublished) {
        const ElectionFolder shipped = *shipped_election(data_root(), p.year).election;
        const std::string folder = shipped.folder.substr(data_root().size());
        std::vector<std::string> files;
        for (const TableKind kind : kinds_of(shipped.profile))
            files.push_back(table_file_name(kind));
        if (p.year != 2014 && p.year != 1993)
            files.push_back(kProfileFileName);
        for (const std::string& name : files)
            EXPECT_EQ(read_bytes(out.path() + folder + name), read_bytes(shipped.folder + name))
                << folder << name;
    }
}

} // namespace
} // namespace quorix
