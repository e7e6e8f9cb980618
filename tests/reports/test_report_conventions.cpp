// File conventions shared by every report, and the edge cases of the report
// contents that the golden files do not show.
#include <gtest/gtest.h>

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
    TempDir out;
    ReportOutput output{out.path()};
    CollectingLog log;

    explicit ReportSession(int type)
    {
        if (type == 0)
            test::build_single_member_election(ed());
        else
            test::build_multi_member_election(ed(), type);
    }
    ElectionData& ed() { return *election; }
    std::string bytes(const std::string& name) const { return test::read_bytes(out.file(name)); }
    std::vector<std::string> lines(const std::string& name) const
    {
        std::vector<std::string> result;
        std::istringstream text(test::decode_report(bytes(name)));
        for (std::string line; std::getline(text, line);)
            result.push_back(line);
        return result;
    }
    bool has_line(const std::string& name, const std::string& line) const
    {
        for (const std::string& each : lines(name))
            if (each == line)
                return true;
        return false;
    }
};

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
        ASSERT_GT(bytes.size(), 4u);
        EXPECT_EQ(bytes.substr(0, 2), "\r\n");
        EXPECT_NE(bytes.substr(2, 2), "\r\n") << "only the first line is empty";
        EXPECT_NE(bytes.back(), '\n');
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
    const std::string bytes = s.bytes("DstStat-0.csv");
    // 選挙区要約 opens the second line; the winner block, the deviation line and
    // the help block carry full-width and Greek characters.
    EXPECT_EQ(hex(bytes.substr(2, 10)), "91498b938be6977696f1");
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
    for (const auto& entry : std::filesystem::directory_iterator(s.out.path()))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 1u) << "no temporary file is left";
    EXPECT_EQ(names[0], "\xe5\x8c\x97\xe6\xb5\xb7\xe9\x81\x93Stat-0.csv"); // 北海道
}

TEST(SourceTableReports, SpreadLinesKeepTheirStartValuesWhenNoDistrictBeatsThem)
{
    ReportSession narrow(1);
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
    EXPECT_EQ(lines.back().rfind(",Min=10,県=-1,区=-1,,3,3,33,", 0), 0u) << lines.back();
}

TEST(SourceTableReports, EmptyDistrictIsWrittenAsZero)
{
    ReportSession s(2);
    s.ed().work_districts[0][1] = WorkDistrict{0, 0, 0};
    ASSERT_EQ(write_tdc_report(s.ed(), s.output, s.log), ReportStatus::Written);
    EXPECT_TRUE(s.has_line("TDC-2.csv", "0,3.2,0,"));
    EXPECT_TRUE(s.has_line("TDC-2.csv", "1,")) << "a prefecture without districts keeps its number";
}

TEST(SingleMemberReports, CandidateMissingFromItsPartyListShowsMinusOne)
{
    ReportSession s(0);
    StatsRecord& komei = s.ed().party_stats[1];
    komei.members.clear();
    komei.member_count = 0;
    ASSERT_EQ(write_prefecture_detail_single(s.ed(), s.output, s.log, 0), ReportStatus::Written);
    EXPECT_TRUE(s.has_line("北海道Stat-0.csv", "1,公明 -1,2,5,0.0526316,0,0,0,0,0,5,5,30,30,30,0,0,0,0,0,"));
}

TEST(SingleMemberReports, PartySummaryWithoutExpectedSeatsKeepsStartValues)
{
    ReportSession s(0);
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
    const int32_t expected[3][5] = {{3, 1, 3, 1, 1}, {0, 1, 0, 1, 1}, {0, 1, 0, 1, 1}};
    for (int r = 0; r < 3; ++r)
        for (int t = 0; t < 5; ++t)
            EXPECT_EQ(places.count[r][t], expected[r][t]) << r << "," << t;

    // A report that cannot be written leaves the counts of the last one.
    const ReportOutput missing{s.out.path() + "missing/"};
    EXPECT_EQ(write_prefecture_detail_single(s.ed(), missing, s.log, 2, &places), ReportStatus::NotWritten);
    EXPECT_EQ(places.count[0][0], 3);
    EXPECT_EQ(places.count[1][1], 1);
}

TEST(MultiMemberReports, PartySummaryWithoutExpectedSeatsShowsMillionCells)
{
    ReportSession s(1);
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
    s.ed().party_stats[3].candidate_count = 2; // two candidates, both consolidated away
    ASSERT_EQ(write_party_summary_multi(s.ed(), s.output, s.log), ReportStatus::Written);
    const std::vector<std::string> lines = s.lines("PtyStat-1.csv");
    EXPECT_EQ(lines[6].rfind(" 3:維新,2,0,0,0,0,0,", 0), 0u) << lines[6];
    EXPECT_EQ(lines[14].rfind("Sum,11,8,", 0), 0u) << lines[14];
    EXPECT_EQ(lines[17].rfind("野党合計,3,3,", 0), 0u) << lines[17];
}

TEST(MultiMemberReports, DistrictSummaryWithoutWinnersKeepsMinusOnePlaces)
{
    ReportSession s(2);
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
    s.ed().indep_expected = {0.25, 0.125};
    s.ed().party_stats[kIndependent].expected_seats = 7.0; // not used for the independents' rows
    ASSERT_EQ(write_party_detail_multi(s.ed(), s.output, s.log, kIndependent), ReportStatus::Written);
    const std::vector<std::string> lines = s.lines("無所Stat-1.csv");
    EXPECT_EQ(lines[3].rfind("0, 2:岩手県,( 0;0)( 0; 0),90,90,185,0.25,", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4].rfind("1, 0:北海道,( 2;0)( 1; 0),80,80,170,0.125,", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5].rfind("10:無所,Sum,(2;2),170,170,355,0.375,", 0), 0u) << lines[5];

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
    ReportSession single(0), multi(1);
    EXPECT_EQ(write_prefecture_detail_single(single.ed(), single.output, single.log, -1),
              ReportStatus::NoSuchEntry);
    EXPECT_EQ(write_party_detail_single(single.ed(), single.output, single.log, 11),
              ReportStatus::NoSuchEntry);
    EXPECT_EQ(write_prefecture_detail_multi(multi.ed(), multi.output, multi.log, -1),
              ReportStatus::NoSuchEntry);
    EXPECT_EQ(write_party_detail_multi(multi.ed(), multi.output, multi.log, -1), ReportStatus::NoSuchEntry);
    EXPECT_TRUE(single.log.messages.empty());
    EXPECT_TRUE(multi.log.messages.empty());
    EXPECT_TRUE(std::filesystem::is_empty(single.out.path()));
    EXPECT_TRUE(std::filesystem::is_empty(multi.out.path()));
}

TEST(ReportWriters, UnwritableFolderShowsNotFoundAndLeavesNoFile)
{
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
        const bool source_table = std::string(report.file_name).rfind("TD", 0) == 0;
        EXPECT_EQ(report.write(s.ed(), s.output, s.log), ReportStatus::NotWritten);
        const std::string shown = source_table ? report.file_name : s.out.file(report.file_name);
        EXPECT_EQ(s.log.messages, std::vector<std::string>{shown + " notFound"});
        EXPECT_TRUE(std::filesystem::is_directory(s.out.file(report.file_name)));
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
        ed.district_count[type][0] = 99;
        ed.district_count[type][1] = -5;
        ed.work_districts[0][0].candidates = 99;
        ed.work_districts[0][0].candidates_before = 99;
        ed.work_candidates[0][0][0].party = 42;
        ed.work_candidates[0][0][1].global_index = 1000;
        ed.work_candidates[0][0][2].global_index = -7;
        ed.work_sources[0][0][0] = CandidateSource{30, 40};
        ed.work_sources[0][0][1] = CandidateSource{-1, -1};
        ed.party_stats[0].members.push_back(555);
        ed.party_stats[0].member_count = 50;
        ed.party_stats[2].members.push_back(-3);
        ed.party_stats[2].member_count = static_cast<int32_t>(ed.party_stats[2].members.size());
        ed.candidate_list[0].prefecture = 60;
        ed.indep_expected.clear();
        ed.district_stats[2].clear();
        int written = 0;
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
        EXPECT_EQ(written, 4 + kPrefectures + kParties);
        EXPECT_TRUE(s.lines("TDP-" + std::to_string(type) + ".csv")[5].find(",42,") != std::string::npos)
            << "a party code outside the table is shown as its number";
    }
}

} // namespace
} // namespace quorix
