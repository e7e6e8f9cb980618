// File conventions shared by every report, and the edge cases of the report
// contents that the golden files do not show.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "reports/report_writers.h"
#include "support/report_fixture.h"
#include "support/test_support.h"

namespace quorix {
namespace {

using test::TempDir;
using test::WriteReport;

// A session holding one of the hand-made elections, writing into a fresh folder.
struct ReportSession
{
    std::unique_ptr<ElectionData> election = std::make_unique<ElectionData>();
    // Must stay above output, which is built from its path: members are initialised in the order
    // they are declared.
    TempDir out;
    ReportOutput output{out.path()};
    CollectingLog log;

    // Type 0 gets the single-member fixture. Any other value goes to the multi-member builder,
    // which is told the type.
    explicit ReportSession(int type)
    {
        if (type == 0)
            test::build_single_member_election(ed());
        else
            test::build_multi_member_election(ed(), type);
    }
    ElectionData& ed() { return *election; }
    std::string bytes(const std::string& name) const { return test::read_bytes(out.file(name)); }
    // Splits the decoded text at LF. The empty line that opens a report is index 0, so its title
    // is lines[1] and the indices in the tests below count from there. The last line is returned
    // too, although no break follows it.
    std::vector<std::string> lines(const std::string& name) const
    {
        std::vector<std::string> result;
        std::istringstream text(test::decode_report(bytes(name)));
        for (std::string line; std::getline(text, line);)
            result.push_back(line);
        return result;
    }
    // Compares whole lines, closing comma included. Tests that know only the start of a line use
    // rfind(text, 0) on lines() instead.
    bool has_line(const std::string& name, const std::string& line) const
    {
        for (const std::string& each : lines(name))
            if (each == line)
                return true;
        return false;
    }
};

// Two digits per byte, high half first: 0x91 becomes "91". The loop variable is unsigned because
// bytes above 0x7f could otherwise be negative and index before the digits.
std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Gives all writers one call shape. Those that take a further argument, such as a prefecture or
// party number, are wrapped by the helpers in test, which fix that argument when the table is
// built.
struct WrittenReport
{
    int type;
    const char* file_name;
    WriteReport write;
};

TEST(ReportFiles, BeginWithAnEmptyLineUseCrLfAndEndWithoutABreak)
{
    const WrittenReport reports[] = {
        {0, "TDC-0.csv", write_tdc_report},
        {0, "TDP-0.csv", write_tdp_report},
        {0, "DstStat-0.csv", test::single_summary(write_district_summary_single)},
        {0, "民主Stat-0.csv", test::single_detail(write_party_detail_single, 2)},
        {1, "PtyStat-1.csv", write_party_summary_multi},
        {2, "北海道Stat-2.csv", test::multi_detail(write_prefecture_detail_multi, 0)},
    };
    for (const WrittenReport& report : reports) {
        SCOPED_TRACE(report.file_name);
        ReportSession s(report.type);
        ASSERT_EQ(report.write(s.ed(), s.output, s.log), ReportStatus::Written);
        const std::string bytes = s.bytes(report.file_name);
        // The checks below read the first four bytes and the last one, so a shorter file ends the
        // test here.
        ASSERT_GT(bytes.size(), 4u);
        EXPECT_EQ(bytes.substr(0, 2), "\r\n");
        EXPECT_NE(bytes.substr(2, 2), "\r\n") << "only the first line is empty";
        EXPECT_NE(bytes.back(), '\n');
        // Checks the pairing from both sides: an LF needs a CR before it, a CR an LF after it. The
        // bounds are tested first, so a break character at either end of the file does not read
        // outside it.
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at " << i;
            }
            if (bytes[i] == '\r') {
                ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at " << i;
            }
        }
    }
}

TEST(ReportFiles, JapaneseTextsAreWrittenInCodePage932)
{
    ReportSession s(0);
    ASSERT_EQ(write_district_summary_single(s.ed(), s.output, s.log), ReportStatus::Written);
    // Takes the raw bytes, because lines() would decode them and hide the encoding. Offset 2 skips
    // the opening CR LF, and the ten bytes after it are five characters of two bytes each.
    const std::string bytes = s.bytes("DstStat-0.csv");
    // 選挙区要約 opens the second line; the winner block, the deviation line and
    // the help block carry full-width and Greek characters.
    EXPECT_EQ(hex(bytes.substr(2, 10)), "91498b938be6977696f1");
    // Bytes to find, then the text to show if they are missing. The third literal is split after
    // \x60 because a hex escape takes in all the hex digits that follow, so the 4 would become
    // part of it.
    const std::pair<const char*, const char*> labels[] = {
        {"\x82\x50\x88\xca\x93\x96\x91\x49\x8e\xd2", "１位当選者"},
        {"\x83\xd0\x28\x95\xce\x8d\xb7\x29", "σ(偏差)"},
        {"0:\x81\x60"
         "4:",
         "0:～4:"},
        {":\x96\x6b\x8a\x43\x93\xb9,", "北海道 in its display name"},
    };
    for (const auto& [cp932, what] : labels)
        EXPECT_NE(bytes.find(cp932), std::string::npos) << what;
}

TEST(ReportFiles, JapaneseFileNamesAreUtf8OnDisk)
{
    ReportSession s(0);
    ASSERT_EQ(write_prefecture_detail_single(s.ed(), s.output, s.log, 0), ReportStatus::Written);
    std::vector<std::string> names;
    // Lists whatever is in the folder, so a leftover temporary file would raise the count as well
    // as a wrong name being seen.
    for (const auto& entry : std::filesystem::directory_iterator(s.out.path()))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 1u) << "no temporary file is left";
    EXPECT_EQ(names[0], "\xe5\x8c\x97\xe6\xb5\xb7\xe9\x81\x93Stat-0.csv"); // 北海道
}

// The search for the widest spread of candidates over seats starts at 0 and the one for the
// narrowest at 10. A district that only equals the start value does not replace it, so the
// prefecture and district stay -1.
TEST(SourceTableReports, SpreadLinesKeepTheirStartValuesWhenNoDistrictBeatsThem)
{
    ReportSession narrow(1);
    // The fixtures have their districts in prefectures 0 and 2. As many candidates as seats makes
    // every spread 0, which ties with the start of the maximum.
    for (int k : {0, 2})
        for (int d = 0; d < narrow.ed().district_count[1][k]; ++d)
            narrow.ed().work_districts[k][d].candidates = narrow.ed().work_districts[k][d].seats;
    ASSERT_EQ(write_tdp_report(narrow.ed(), narrow.output, narrow.log), ReportStatus::Written);
    EXPECT_TRUE(narrow.has_line("TDP-1.csv", ",Max=0,県=-1,区=-1,,選挙区,定員,候補者,得票,"));

    ReportSession wide(0);
    for (int k : {0, 2})
        for (int d = 0; d < wide.ed().district_count[0][k]; ++d)
            wide.ed().work_districts[k][d].candidates = 11; // ten more than the seat
    ASSERT_EQ(write_tdp_report(wide.ed(), wide.output, wide.log), ReportStatus::Written);
    const std::vector<std::string> lines = wide.lines("TDP-0.csv");
    // The minimum is the last line of the report. Its totals are 3 districts, 3 seats and 3 * 11 =
    // 33 candidates; the votes after them are not compared.
    EXPECT_EQ(lines.back().rfind(",Min=10,県=-1,区=-1,,3,3,33,", 0), 0u) << lines.back();
}

TEST(SourceTableReports, EmptyDistrictIsWrittenAsZero)
{
    ReportSession s(2);
    // The second district of prefecture 0, which must appear as a plain 0 behind the first
    // district's 3.2.
    s.ed().work_districts[0][1] = WorkDistrict{0, 0, 0};
    ASSERT_EQ(write_tdc_report(s.ed(), s.output, s.log), ReportStatus::Written);
    EXPECT_TRUE(s.has_line("TDC-2.csv", "0,3.2,0,"));
    EXPECT_TRUE(s.has_line("TDC-2.csv", "1,")) << "a prefecture without districts keeps its number";
}

TEST(SingleMemberReports, CandidateMissingFromItsPartyListShowsMinusOne)
{
    ReportSession s(0);
    StatsRecord& komei = s.ed().party_stats[1];
    // List and count are emptied together, so the record stays consistent and the candidate is
    // simply not found: "公明 -1". The candidate's row is still written with its other figures.
    komei.members.clear();
    komei.member_count = 0;
    ASSERT_EQ(write_prefecture_detail_single(s.ed(), s.output, s.log, 0), ReportStatus::Written);
    EXPECT_TRUE(s.has_line("北海道Stat-0.csv", "1,公明 -1,2,5,0.0526316,0,0,0,0,0,5,5,30,30,30,0,0,0,0,0,"));
}

TEST(SingleMemberReports, PartySummaryWithoutExpectedSeatsKeepsStartValues)
{
    ReportSession s(0);
    // With nothing expected there is no ratio of seats won to seats expected, so the search for
    // the extremes never takes a party. Its start values, 0 and 10, are printed with party -1.
    for (StatsRecord& party : s.ed().party_stats)
        party.expected_seats = 0.0;
    ASSERT_EQ(write_party_summary_single(s.ed(), s.output, s.log), ReportStatus::Written);
    EXPECT_TRUE(s.has_line("PtyStat-0.csv", ",,,,Max(p),0(-1),0(-1),0(-1),0(-1),0(-1), "
                                            "//当選数/期待当選数の最大値とその(p=政党No),"));
    EXPECT_TRUE(s.has_line("PtyStat-0.csv", ",,,,Min(p),10(-1),10(-1),10(-1),10(-1),10(-1), "
                                            "//当選数/期待当選数の最小値とその(p=政党No),"));
}

TEST(SingleMemberReports, WinnerPlacesAreReturnedWithAWrittenReportOnly)
{
    ReportSession s(0);
    WinnerPlaceCounts places;
    ASSERT_EQ(write_district_summary_single(s.ed(), s.output, s.log, &places), ReportStatus::Written);
    // Written out by hand; the row and column go into the message, so a wrong cell can be found at
    // once.
    const int32_t expected[3][5] = {{3, 1, 3, 1, 1}, {0, 1, 0, 1, 1}, {0, 1, 0, 1, 1}};
    for (int r = 0; r < 3; ++r)
        for (int t = 0; t < 5; ++t)
            EXPECT_EQ(places.count[r][t], expected[r][t]) << r << "," << t;

    // A report that cannot be written leaves the counts of the last one.
    const ReportOutput missing{s.out.path() + "missing/"};
    EXPECT_EQ(write_prefecture_detail_single(s.ed(), missing, s.log, 2, &places), ReportStatus::NotWritten);
    // Both values are those of the first report, expected[0][0] and expected[1][1]. A writer that
    // filled the counts before it knew the file was written could disturb them.
    EXPECT_EQ(places.count[0][0], 3);
    EXPECT_EQ(places.count[1][1], 1);
}

TEST(MultiMemberReports, PartySummaryWithoutExpectedSeatsShowsMillionCells)
{
    ReportSession s(1);
    // The same situation as in the single-member summary, but the start values here are -1e+06 and
    // 1e+06, and there are six cells instead of five.
    for (StatsRecord& party : s.ed().party_stats)
        party.expected_seats = 0.0;
    ASSERT_EQ(write_party_summary_multi(s.ed(), s.output, s.log), ReportStatus::Written);
    EXPECT_TRUE(s.has_line("PtyStat-1.csv",
                           ",,,,,,Max(p),-1e+06(-1),-1e+06(-1),-1e+06(-1),-1e+06(-1),-1e+06(-1),-1e+06(-1), "
                           "//各集計当選数/期待当選数の最大値とその政党No(p),"));
    EXPECT_TRUE(s.has_line("PtyStat-1.csv",
                           ",,,,,,Min(p),1e+06(-1),1e+06(-1),1e+06(-1),1e+06(-1),1e+06(-1),1e+06(-1), "
                           "//各集計当選数/期待当選数の最小値とその政党No(p),"));
}

TEST(MultiMemberReports, PartyWithoutVotesCountsInTheSumButNotInItsBloc)
{
    ReportSession s(1);
    // The votes are left as the fixture has them, at none, so the party has candidates but nothing
    // that makes it count in a bloc.
    s.ed().party_stats[3].candidate_count = 2; // two candidates, both consolidated away
    ASSERT_EQ(write_party_summary_multi(s.ed(), s.output, s.log), ReportStatus::Written);
    const std::vector<std::string> lines = s.lines("PtyStat-1.csv");
    // Party rows start at index 3 in code order, so code 3 is at 3 + 3 = 6 and the sum follows the
    // eleven parties at 3 + 11 = 14. The sum of 11 includes the two candidates added above; the
    // opposition's 3 at index 17 does not.
    EXPECT_EQ(lines[6].rfind(" 3:維新,2,0,0,0,0,0,", 0), 0u) << lines[6];
    EXPECT_EQ(lines[14].rfind("Sum,11,8,", 0), 0u) << lines[14];
    EXPECT_EQ(lines[17].rfind("野党合計,3,3,", 0), 0u) << lines[17];
}

TEST(MultiMemberReports, DistrictSummaryWithoutWinnersKeepsMinusOnePlaces)
{
    ReportSession s(2);
    // Clears the winners of all districts in the two prefectures that have any. The search for the
    // best district then finds none and keeps (-1;-1) in each of the six cells.
    for (int k : {0, 2})
        for (StatsRecord& district : s.ed().district_stats[k])
            std::fill(std::begin(district.elected), std::end(district.elected), 0);
    ASSERT_EQ(write_district_summary_multi(s.ed(), s.output, s.log), ReportStatus::Written);
    EXPECT_TRUE(s.has_line("DstStat-2.csv", ",,,,,,Max(k;d),(-1;-1),(-1;-1),(-1;-1),(-1;-1),(-1;-1),(-1;-1), "
                                            "//各集計当選数/期待当選数が最大となる(k=県;d=選挙区),"));
}

TEST(MultiMemberReports, IndependentsTakeTheirExpectedSeatsFromTheEngine)
{
    ReportSession s(1);
    // One value per row of the report, in row order: 0.25 for row 0 and 0.125 for row 1. The sum
    // line must show 0.375. If the 7.0 below were used, it would be seen in that line.
    s.ed().indep_expected = {0.25, 0.125};
    s.ed().party_stats[kIndependent].expected_seats = 7.0; // not used for the independents' rows
    ASSERT_EQ(write_party_detail_multi(s.ed(), s.output, s.log, kIndependent), ReportStatus::Written);
    const std::vector<std::string> lines = s.lines("無所Stat-1.csv");
    EXPECT_EQ(lines[3].rfind("0, 2:岩手県,( 0;0)( 0; 0),90,90,185,0.25,", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4].rfind("1, 0:北海道,( 2;0)( 1; 0),80,80,170,0.125,", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5].rfind("10:無所,Sum,(2;2),170,170,355,0.375,", 0), 0u) << lines[5];

    // A party other than the independents does not read indep_expected: its first row shows
    // 0.746269, not 0.25.
    ASSERT_EQ(write_party_detail_multi(s.ed(), s.output, s.log, 0), ReportStatus::Written);
    EXPECT_EQ(s.lines("自民Stat-1.csv")[3].rfind("0, 0:北海道,( 0;0)( 0; 0),100,120,250,0.746269,", 0), 0u);
}

TEST(MultiMemberReports, NegativeConsolidationLimitIsExplainedInTheHelp)
{
    ReportSession s(2);
    s.ed().Cv[2] = -1;
    ASSERT_EQ(write_district_summary_multi(s.ed(), s.output, s.log), ReportStatus::Written);
    EXPECT_TRUE(s.has_line("DstStat-2.csv", ",Cv=-1,政党内での候補者調整は行いません,"));
}

TEST(DetailReports, NumbersOutOfRangeWriteNothing)
{
    // The numbers tried lie just outside the valid range: -1 below the first entry, and 11 above
    // the last party code, 10.
    ReportSession single(0), multi(1);
    EXPECT_EQ(write_prefecture_detail_single(single.ed(), single.output, single.log, -1),
              ReportStatus::NoSuchEntry);
    EXPECT_EQ(write_party_detail_single(single.ed(), single.output, single.log, 11),
              ReportStatus::NoSuchEntry);
    EXPECT_EQ(write_prefecture_detail_multi(multi.ed(), multi.output, multi.log, -1),
              ReportStatus::NoSuchEntry);
    EXPECT_EQ(write_party_detail_multi(multi.ed(), multi.output, multi.log, -1), ReportStatus::NoSuchEntry);
    // NoSuchEntry is silent, unlike NotWritten, which logs a notFound message. Asking for an entry
    // that does not exist is not reported as a failed write.
    EXPECT_TRUE(single.log.messages.empty());
    EXPECT_TRUE(multi.log.messages.empty());
    EXPECT_TRUE(std::filesystem::is_empty(single.out.path()));
    EXPECT_TRUE(std::filesystem::is_empty(multi.out.path()));
}

// The election of the session's type, to be given other parties.
ElectionProfile& profile_of(ReportSession& s, int type)
{
    // Returns a reference, so what a test changes is seen by the writers called on the same
    // session. Types 0 and 1 share one profile; type 2 has its own.
    return type == 2 ? s.ed().md_profile : s.ed().sd_profile;
}

TEST(DetailReports, PartyDetailsAreNamedByTheProfileAndUnnamedCodesHaveNone)
{
    struct Case
    {
        int type;
        int year; // the profile's: another year than 2014 and 1993 goes into the name
        int code;
        const char* name; // short name given to the code; nullptr: left unnamed
        const char* file; // nullptr: nothing written
        const char* sum;  // start of the detail's sum line
    };
    // Each type appears with a named and an unnamed code. The year is in the file name for 2026
    // and 1983, while the 2014 case keeps the short form without it.
    const Case cases[] = {
        {0, 2026, 2, "中道", "中道Stat-0-2026.csv", "Sum,中道,"},
        {0, 2017, 7, nullptr, nullptr, nullptr},
        {1, 2026, 2, "中道", "中道Stat-1-2026.csv", " 2:中道,Sum,"},
        {1, 2017, 8, nullptr, nullptr, nullptr},
        {2, 1983, 5, "新自ク", "新自クStat-2-1983.csv", " 5:新自ク,Sum,"},
        {2, 1983, 7, nullptr, nullptr, nullptr},
        // The built-in 2014 election names code 8, which stood nowhere: its
        // detail is written as it always was.
        {0, 2014, 8, "改革", "改革Stat-0.csv", "Sum,改革,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.year) + " code " +
                     std::to_string(c.code));
        ReportSession s(c.type);
        ElectionProfile& profile = profile_of(s, c.type);
        PartyProfile& party = profile.parties[static_cast<size_t>(c.code)];
        profile.year = c.year;
        // Both names are set or emptied together. The pointer is tested first because a
        // std::string must not be built from a null pointer.
        party.name = c.name ? std::string(c.name) + "党" : std::string();
        party.short_name = c.name ? c.name : "";
        // The query has to agree with the writer: where it says no, the write below must return
        // NoSuchEntry and leave the folder empty.
        EXPECT_EQ(party_has_detail(s.ed(), c.code), c.name != nullptr);
        const ReportStatus status = c.type == 0 ? write_party_detail_single(s.ed(), s.output, s.log, c.code)
                                                : write_party_detail_multi(s.ed(), s.output, s.log, c.code);
        EXPECT_TRUE(s.log.messages.empty());
        if (!c.file) {
            EXPECT_EQ(status, ReportStatus::NoSuchEntry);
            EXPECT_TRUE(std::filesystem::is_empty(s.out.path()));
            continue;
        }
        ASSERT_EQ(status, ReportStatus::Written);
        // Reads by the expected name, so this also checks how the file was named.
        const std::vector<std::string> lines = s.lines(c.file);
        ASSERT_GT(lines.size(), 2u);
        EXPECT_EQ(lines[1].rfind(std::string(c.name) + "要約,", 0), 0u) << lines[1];
        // The sum line comes after a varying number of rows, so it is searched for by its start
        // instead of by index.
        bool sum = false;
        for (const std::string& line : lines)
            sum = sum || line.rfind(c.sum, 0) == 0;
        EXPECT_TRUE(sum) << c.sum;
    }
}

TEST(PartySummaries, NamesAndBlocTotalsFollowTheProfile)
{
    // Codes 1 and 3 change sides and code 3 is renamed: the ruling bloc is
    // now codes 0 and 3.
    struct Case
    {
        int type;
        const char* file;
        const char* renamed_row; // start of code 3's row
        const char* ruling_row;  // start of the ruling bloc's row, up to its label
        // Splitting ",与党合計,N" at the commas gives an empty cell, the label and then the count, so
        // the index is 2 for type 0. The other types have no leading comma and the count is at 1.
        int count_cell;          // the cell of the candidates counted
    };
    const Case cases[] = {
        {0, "PtyStat-0.csv", "3,新名,", ",与党合計,", 2},
        {1, "PtyStat-1.csv", " 3:新名,", "与党合計,", 1},
        {2, "PtyStat-2.csv", " 3:新名,", "与党合計,", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ReportSession s(c.type);
        ElectionProfile& profile = profile_of(s, c.type);
        profile.parties[1].bloc = Bloc::Opposition;
        profile.parties[3].bloc = Bloc::Ruling;
        profile.parties[3].short_name = "新名";
        // A party without votes is left out of its bloc's total, as
        // PartyWithoutVotesCountsInTheSumButNotInItsBloc shows. At least one vote makes codes 0
        // and 3 count; larger figures stay as they are.
        for (int p : {0, 3})
            s.ed().party_stats[p].base_votes = std::max(s.ed().party_stats[p].base_votes, 1);
        // The expected total comes from the fixture's own records, so it follows a change of the
        // fixture. Type 0 counts the members listed, the other types the candidate count.
        int ruling = 0;
        for (int p : {0, 3}) {
            const StatsRecord& party = s.ed().party_stats[p];
            ruling += c.type == 0 ? party.member_count : party.candidate_count;
        }
        // If code 1 had no candidates, moving it out of the ruling bloc would not change the
        // total, and the test would prove nothing.
        ASSERT_GT(s.ed().party_stats[1].candidate_count, 0) << "the fixture's code 1 has candidates";
        ASSERT_EQ(c.type == 0 ? write_party_summary_single(s.ed(), s.output, s.log)
                              : write_party_summary_multi(s.ed(), s.output, s.log),
                  ReportStatus::Written);
        // Set only when the row is found, so a report that lacks one of the rows fails instead of
        // passing without a comparison.
        bool renamed = false, counted = false;
        for (const std::string& line : s.lines(c.file)) {
            renamed = renamed || line.rfind(c.renamed_row, 0) == 0;
            if (line.rfind(c.ruling_row, 0) == 0) {
                std::vector<std::string> cells;
                std::istringstream in(line);
                for (std::string cell; std::getline(in, cell, ',');)
                    cells.push_back(cell);
                ASSERT_GT(cells.size(), static_cast<size_t>(c.count_cell));
                EXPECT_EQ(cells[static_cast<size_t>(c.count_cell)], std::to_string(ruling)) << line;
                counted = true;
            }
        }
        EXPECT_TRUE(renamed);
        EXPECT_TRUE(counted);
    }
}

TEST(ReportWriters, UnwritableFolderShowsNotFoundAndLeavesNoFile)
{
    // One entry for each of the ten writers this file uses, with the type whose fixture it needs.
    const WrittenReport reports[] = {
        {0, "TDC-0.csv", write_tdc_report},
        {1, "TDP-1.csv", write_tdp_report},
        {0, "DstStat-0.csv", test::single_summary(write_district_summary_single)},
        {0, "PtyStat-0.csv", test::single_summary(write_party_summary_single)},
        {0, "北海道Stat-0.csv", test::single_detail(write_prefecture_detail_single, 0)},
        {0, "民主Stat-0.csv", test::single_detail(write_party_detail_single, 2)},
        {2, "DstStat-2.csv", write_district_summary_multi},
        {2, "PtyStat-2.csv", write_party_summary_multi},
        {1, "北海道Stat-1.csv", test::multi_detail(write_prefecture_detail_multi, 0)},
        {1, "自民Stat-1.csv", test::multi_detail(write_party_detail_multi, 0)},
    };
    for (const WrittenReport& report : reports) {
        SCOPED_TRACE(report.file_name);
        // The target name is taken by a folder, so the file cannot be put there.
        ReportSession s(report.type);
        std::filesystem::create_directory(s.out.file(report.file_name));
        // The source tables, whose names start with TD, log the bare file name; the other reports
        // log the full path.
        const bool source_table = std::string(report.file_name).rfind("TD", 0) == 0;
        EXPECT_EQ(report.write(s.ed(), s.output, s.log), ReportStatus::NotWritten);
        const std::string shown = source_table ? report.file_name : s.out.file(report.file_name);
        // Compares the entire log, so a second message would fail as well.
        EXPECT_EQ(s.log.messages, std::vector<std::string>{shown + " notFound"});
        EXPECT_TRUE(std::filesystem::is_directory(s.out.file(report.file_name)));
        // The one entry allowed is the folder created above. A temporary file left after the
        // failed move would make it two.
        size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(s.out.path()))
            ++entries;
        EXPECT_EQ(entries, 1u) << "no temporary file is left";
    }
}

// Hand-edited tables can hold counts beyond the table sizes and indices that
// point nowhere; the writers stay inside their tables all the same.
TEST(ReportWriters, OutOfRangeCountsAndIndicesStayInsideTheTables)
{
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        ReportSession s(type);
        ElectionData& ed = s.ed();
        // A count far too high for one prefecture and a negative one for the next, so both ends of
        // the loop bounds are tried.
        ed.district_count[type][0] = 99;
        ed.district_count[type][1] = -5;
        ed.work_districts[0][0].candidates = 99;
        ed.work_districts[0][0].candidates_before = 99;
        ed.work_candidates[0][0][0].party = 42;
        // One index beyond the candidates and one below zero, since a check of the upper end alone
        // would let -7 through.
        ed.work_candidates[0][0][1].global_index = 1000;
        ed.work_candidates[0][0][2].global_index = -7;
        ed.work_sources[0][0][0] = CandidateSource{30, 40};
        ed.work_sources[0][0][1] = CandidateSource{-1, -1};
        ed.party_stats[0].members.push_back(555);
        // The count is now larger than the list it describes, so a loop that trusts it would run
        // past the end of members.
        ed.party_stats[0].member_count = 50;
        ed.party_stats[2].members.push_back(-3);
        // Here the count matches the list, so the writer does reach the -3 at its end and has to
        // deal with the index itself.
        ed.party_stats[2].member_count = static_cast<int32_t>(ed.party_stats[2].members.size());
        ed.candidate_list[0].prefecture = 60;
        // Emptied lists, although the fixtures have districts in prefecture 2: the writers must
        // cope with fewer entries than the other tables promise.
        ed.indep_expected.clear();
        ed.district_stats[2].clear();
        int written = 0;
        // Each comparison adds 1 when the report was written, so one total covers all the calls.
        written += write_tdc_report(s.ed(), s.output, s.log) == ReportStatus::Written;
        written += write_tdp_report(s.ed(), s.output, s.log) == ReportStatus::Written;
        if (type == 0) {
            written += write_district_summary_single(s.ed(), s.output, s.log) == ReportStatus::Written;
            written += write_party_summary_single(s.ed(), s.output, s.log) == ReportStatus::Written;
            for (int k = 0; k < kPrefectures; ++k)
                written +=
                    write_prefecture_detail_single(s.ed(), s.output, s.log, k) == ReportStatus::Written;
            for (int p = 0; p < kParties; ++p)
                written += write_party_detail_single(s.ed(), s.output, s.log, p) == ReportStatus::Written;
        } else {
            written += write_district_summary_multi(s.ed(), s.output, s.log) == ReportStatus::Written;
            written += write_party_summary_multi(s.ed(), s.output, s.log) == ReportStatus::Written;
            for (int k = 0; k < kPrefectures; ++k)
                written += write_prefecture_detail_multi(s.ed(), s.output, s.log, k) == ReportStatus::Written;
            for (int p = 0; p < kParties; ++p)
                written += write_party_detail_multi(s.ed(), s.output, s.log, p) == ReportStatus::Written;
        }
        // The two source tables and two summaries make 4; then comes one detail per prefecture and
        // one per party. Bad numbers in the tables must not stop any of these reports.
        EXPECT_EQ(written, 4 + kPrefectures + kParties);
        EXPECT_TRUE(s.lines("TDP-" + std::to_string(type) + ".csv")[5].find(",42,") != std::string::npos)
            << "a party code outside the table is shown as its number";
    }
}

} // namespace
} // namespace quorix
