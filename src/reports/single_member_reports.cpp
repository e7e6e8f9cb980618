// Reports of election type 0: the five tally types side by side, for every
// district, every party, one prefecture's candidates or one party's candidates.
#include <cmath>
#include <string>
#include <vector>

#include "data/text_format.h"
#include "reports/report_common.h"
#include "reports/report_parts.h"
#include "reports/report_writers.h"

namespace quorix {
namespace {

using report::i32;
using report::put_counts;
using report::Sum;

// The tally index t runs from 0 to 4 and agrees with the numbers in the column labels.
constexpr int kTallies = 5;

// Fifteen cells in three groups of five: winners, votes, and the share of voters reflected. The
// rows below print three loops over t in the same order, so labels and loops have to change
// together.
constexpr const char* kColumnLabels = "0:原当選,1:協力,2:ボルダ,3:協→ボ,4:ボ→協,0:原得票,1:協力,2:ボルダ,3:"
                                      "協→ボ,4:ボ→協,0:原反映,1:協力,2:ボルダ,"
                                      "3:協→ボ,4:ボ→協,";
// Follows a title row with five cells and one caption. The four leading commas skip tallies 1 to
// 4, so the next caption stands over the first votes column; the commas after it do the same for
// the reflection group.
constexpr const char* kColumnGuide =
    ",,,,//各候補の(各集計後の)得票→,,,,,//民意反映率=当選者投票者合計/全投票者→,";

// With the year of the election.
constexpr const char* kHelpIntro =
    "\n\n%d年の衆議院選挙での小選挙区での各候補者の実得票をベースに各集計方式で集計して、結果を纏めます,";
// Fixed lines without placeholders. Each starts with its own line break, so put_help adds none.
constexpr const char* kHelpTallies[] = {
    "\n得票集計は下記の0:～4:の５方式で行います：各方式での当落(各方式でのTop得票者がその方式での当選者)"
    "状況と得票"
    "結果を個別に表示します。",
    "\n各0:～4:の集計方式毎に当落状態と得票結果をしまします,",
    "\n  "
    "0:原？？=,,各小選挙区での投票結果そのままです：各選挙区のTop得票者が当選となります：？？={当選;得票;"
    "反映}",
    "\n  1:協力  =,,野党間で選挙協力が成立した、とします：詳細は説明書を参照",
    "\n  2:ボルダ=,,Brdで示す割合の投票者が２位指名をするとします：詳細は説明書を参照",
    "\n  3:協→ボ=,,野党間の選挙協力の結果にボルダ投票が指定された、とします",
    "\n  4:ボ→協=,,ボルダ投票の結果に野党間の選挙協力が成立された、とします",
};
// By report: district summary, party summary, prefecture detail, party detail.
constexpr const char* kHelpVariant[4][5] = {
    {
        "\n\n各県の各小選挙区毎に、当落/得票/民意反映状況を纏めます：得票/"
        "民意反映ともボルダ２位票は１位票の1/"
        "2として集計します,",
        "\n  "
        "期待当選=,,,,,当該選挙区に各選挙区の総(原)"
        "得票数に比例した当選数が割当てられる、と仮定した場合の割当数,",
        "\n  各選挙区当選者の原投票での得票順(0=Top)→=,,,,,各選挙区に於いて、原投票で何位(0=Top)の候補者が("
        "当該集計方式で)当選したかを示します,",
        "\n  各選挙区の(各集計後の)得票→=,,,,,各選挙区の(当該集計方式での)総得票を示します,",
        "\n  "
        "民意反映率=当選者への投票者合計/全投票者→=,,,,,当選者への投票者合計/"
        "全投票者共各選挙区単位に表示します,",
    },
    {
        "\n\n各政党毎に、当落/得票/民意反映状況を纏めます：得票/民意反映ともボルダ２位票は１位票の1/"
        "2として集計します,",
        "\n  "
        "期待当選=,,,,,当該政党に各政党の総(原)得票数に比例した当選数が割当てられる、と仮定した場合の割当数,",
        "\n  各政党の(各集計後の)合計当選数→=,,,,,各政党の各候補の各集計方式毎の当選数を示します,",
        "\n  各政党の(各集計後の)合計得票数→=,,,,,各政党の(各集計方式毎の)総得票数を示します,",
        "\n  "
        "民意反映率=当選者への投票者合計/全投票者→=,,,,,当選者への投票者合計/"
        "全投票者共各政党単位に表示します,",
    },
    {
        "\n\n指定県の各小選挙区毎の各候補者毎に、当落/得票/民意反映状況を纏めます：得票/"
        "民意反映ともボルダ２位票は１位票の1/2として集計します,",
        "\n  期待当選=,,,,,各候補の原得票が当該候補の選挙区の総(原)得票に対する割合,",
        "\n  各候補の(各集計後の)当選状況→=,,,,,各政党の各候補の各集計方式毎の当(=1)落(=0)を示します,",
        "\n  "
        "各候補の(各集計後の)得票=,,,,,各候補の(各集計方式毎の)"
        "得票を示します：野党間で選挙協力で票を献上した候補"
        "の票は0になります,",
        "\n  民意反映率=当選者への投票者合計/全投票者→=,,,,,当選者への投票者合計は当選者個人/"
        "全投票者は選挙区単位で表示します,",
    },
    {
        "\n\n指定政党の各候補者毎に、当落/得票/民意反映状況を纏めます：得票/"
        "民意反映ともボルダ２位票は１位票の1/"
        "2として集計します,",
        "\n  期待当選=,,,,,各候補の原得票が当該候補の選挙区の総(原)得票に対する割合,",
        "\n  各候補の(各集計後の)当選状況→=,,,,,各政党の各候補の各集計方式毎の当(=1)落(=0)を示します,",
        "\n  "
        "各候補の(各集計後の)得票→=,,,,,各政党の各候補の(各集計方式毎の)"
        "得票を示します：野党間で選挙協力で票を献"
        "上した候補の票は0になります,",
        "\n  民意反映率=当選者への投票者合計/全投票者→=,,,,,当選者への投票者合計は当選者個人/"
        "全投票者は政党単位で表示します,",
    },
};

// The values are row indices into kHelpVariant, so their order has to follow the order of its
// rows.
enum HelpVariant { kDistrictSummary = 0, kPartySummary = 1, kPrefectureDetail = 2, kPartyDetail = 3 };

// Borda points are about twice the votes; they are halved back whenever a
// second preference was counted.
int tally_divisor(const ElectionData& ed, int t)
{
    // Tallies 0 and 1 hold no second preferences and keep divisor 1, as do the others while
    // borda_r is 0. With borda_r above 0, a score of 90000 under tally 3 stands for 45000 votes.
    return (t >= 2 && ed.borda_r > 0) ? 2 : 1;
}

// TY is checked before it indexes Yr; outside the known types the report shows 0.
double yr_of(const ElectionData& ed)
{
    return (ed.TY >= 0 && ed.TY < kTypes) ? ed.Yr[ed.TY] : 0.0;
}

// Four cells. With the title cell before them they fill the five columns ahead of the tally
// columns, which is what puts the captions that follow over the right groups.
void put_parameters(TextFileWriter& out, const ElectionData& ed)
{
    out.printf("TY=%d,Yr=%lg,(Y=%d),(r=%lg),", ed.TY, yr_of(ed), ed.borda_Y, ed.borda_r);
}

void put_help(TextFileWriter& out, const ElectionData& ed, HelpVariant variant)
{
    // The intro is the one help line with a number to fill in. The notes below are passed as %s
    // arguments, so a percent sign in them prints as text.
    out.put(with_number(kHelpIntro, ed.sd_profile.year));
    out.printf("\n  %s,", ed.borda_note[0].c_str());
    out.printf("\n  %s,", ed.borda_note[1].c_str());
    for (const char* line : kHelpTallies)
        out.put(line);
    for (const char* line : kHelpVariant[variant])
        out.put(line);
}

// Winners by their place in their district's raw votes: first, second, third or lower.
struct WinnerPlaces
{
    // Indexed by place first, then by tally.
    int32_t count[3][kTallies] = {};

    void add(int t, int position)
    {
        if (position < 0)
            return; // no winner recorded
        // Position 0 goes to row 0, position 1 to row 1, and 2 or more to row 2. This relies on
        // candidates being numbered in the order of their raw votes.
        ++count[position == 0 ? 0 : position == 1 ? 1 : 2][t];
    }

    void put(TextFileWriter& out) const
    {
        static constexpr const char* labels[3] = {"１位当選者,", "２位当選者,", "3-位当選者,"};
        static constexpr const char* remarks[3] = {
            " //小選挙区の原投票での１位候補の当選数,",
            " //小選挙区の原投票での２位候補の当選数,",
            " //小選挙区の原投票での３位以下の候補の当選数,",
        };
        for (int r = 0; r < 3; ++r) {
            // Four empty cells and the label fill the five leading columns, so the counts stand
            // under the winner columns of tallies 0 to 4.
            out.put("\n,,,,");
            out.put(labels[r]);
            for (int t = 0; t < kTallies; ++t)
                out.printf("%d,", count[r][t]);
            out.put(remarks[r]);
        }
    }

    // Overwrites the caller's counts rather than adding to them, so the same structure can be
    // passed from report to report.
    void store(WinnerPlaceCounts& counts) const
    {
        for (int r = 0; r < 3; ++r)
            for (int t = 0; t < kTallies; ++t)
                counts.count[r][t] = count[r][t];
    }
};

// The counts go to the caller only with a written report, so that a failed
// one leaves the counts of the last report.
ReportStatus finish(const ReportOutput& output, LogSink& log, const TextFileWriter& out,
                    const std::string& path, const WinnerPlaces& places, WinnerPlaceCounts* counts)
{
    // Saving comes before storing: on failure the function leaves here and the caller's counts are
    // not touched. A null counts pointer means the caller does not want them.
    if (!report::save(output, log, out, path, path))
        return ReportStatus::NotWritten;
    if (counts)
        places.store(*counts);
    return ReportStatus::Written;
}

// --- District summary

// The sums of the district summary's rows and what they are compared with.
struct DistrictSums
{
    Sum candidates = 0, votes = 0, points[kTallies] = {}, elected_votes[kTallies] = {};
    double expected = 0.0, deviation[kTallies] = {};
    report::Extremes<report::DistrictPlace> expected_seats{0.0, 100.0, {}};
    WinnerPlaces places;
};

// Writes the row of district (k, d) and adds it to the sums; party_points
// are the points of each tally type over all parties.
void put_district_row(TextFileWriter& out, const ElectionData& ed, int k, int d,
                      const Sum (&party_points)[kTallies], DistrictSums& sums)
{
    const double seats = ed.total_seats[0];
    const double votes = ed.total_votes[0];
    const StatsRecord& district = report::district_record(ed, k, d);
    const int32_t total = district.base_votes;
    const int32_t candidates = ed.work_districts[k][d].candidates;
    const double expected = seats * total / votes;
    out.printf("\n,%d,%d,%d,%lg,", d, candidates, total, expected);
    for (int t = 0; t < kTallies; ++t)
        out.printf("%d,", district.elected[t]);
    for (int t = 0; t < kTallies; ++t)
        out.printf("%d,", district.tally_total[t]);
    for (int t = 0; t < kTallies; ++t)
        out.printf("%lg,", district.elected_votes[t] / static_cast<double>(total));

    sums.candidates += candidates;
    sums.votes += total;
    sums.expected += expected;
    for (int t = 0; t < kTallies; ++t) {
        sums.points[t] += district.tally_total[t];
        sums.elected_votes[t] += district.elected_votes[t];
        sums.places.add(t, district.elected[t]);
        // One seat against the seats this district's share of the points would give.
        // A tally type that has not run leaves no points: it adds nothing (σ reads 0)
        // instead of 0/0.
        if (district.tally_total[t] > 0 && seats > 0) {
            const double w =
                static_cast<double>(party_points[t]) / (seats * static_cast<double>(district.tally_total[t]));
            sums.deviation[t] += w * (w - 1) * (w - 1);
        }
    }
    sums.expected_seats.add(expected, {k, d});
}

// The total row, the winners' places, the extremes of the expected seats and
// the normalised deviation of each tally type.
void put_district_totals(TextFileWriter& out, const ElectionData& ed, const DistrictSums& sums)
{
    out.put("\n,");
    out.printf("\n合計,,%d,%d,%lg,", i32(sums.candidates), i32(sums.votes), sums.expected);
    for (int t = 0; t < kTallies; ++t)
        out.printf("%d,", ed.total_seats[0]); // every tally elects one winner a district
    put_counts(out, sums.points);
    for (int t = 0; t < kTallies; ++t)
        out.printf("%lg,", static_cast<double>(sums.elected_votes[t]) / static_cast<double>(sums.votes));
    sums.places.put(out);
    const report::Extremes<report::DistrictPlace>& e = sums.expected_seats;
    out.printf("\n,,,,Max,%lg,k=%d,d=%d,", e.max, e.max_at.k, e.max_at.d);
    out.put(",, //最大期待当選数とその(k=県No;d=選挙区No)(k;d),");
    out.printf("\n,,,,Min,%lg,k=%d,d=%d,", e.min, e.min_at.k, e.min_at.d);
    out.put(",, //最小期待当選数とその(k=県No;d=選挙区No)(k;d),");
    out.put("\n,,,,σ(偏差),");
    for (int t = 0; t < kTallies; ++t)
        out.printf("%lg, ", std::sqrt(sums.deviation[t] / sums.expected));
    out.put("//正規化偏差σ,");
}

// --- Party summary

// The sums of a party summary's parties, all of them or one bloc's.
struct PartyTotals
{
    Sum members = 0, votes = 0, seats[kTallies] = {}, points[kTallies] = {}, elected_votes[kTallies] = {};
    double expected = 0.0;

    void add(const StatsRecord& party, const Sum (&party_points)[kTallies])
    {
        members += party.member_count;
        votes += party.base_votes;
        expected += party.expected_seats;
        for (int t = 0; t < kTallies; ++t) {
            seats[t] += party.elected[t];
            points[t] += party_points[t];
            elected_votes[t] += party.elected_votes[t];
        }
    }

    // The cells after the first five: seats, points and representation.
    void put(TextFileWriter& out) const
    {
        put_counts(out, seats);
        put_counts(out, points);
        for (int t = 0; t < kTallies; ++t)
            out.printf("%lg,", static_cast<double>(elected_votes[t]) / static_cast<double>(votes));
    }
};

// The points of each tally type over a party's listed candidates; the places
// of its winners go to `places`.
void sum_member_points(const ElectionData& ed, const StatsRecord& party, Sum (&points)[kTallies],
                       WinnerPlaces& places)
{
    const int entries = report::member_entries(party);
    for (int j = 0; j < entries; ++j) {
        const CandidateRecord* candidate = report::candidate_at(ed, party.members[static_cast<size_t>(j)]);
        if (!candidate)
            continue;
        for (int t = 0; t < kTallies; ++t) {
            points[t] += candidate->score[t];
            if (candidate->elected[t] == 1)
                places.add(t, candidate->position);
        }
    }
}

// Writes the row of party p, with its points of each tally type.
void put_party_row(TextFileWriter& out, const ElectionData& ed, int p, const Sum (&points)[kTallies])
{
    const StatsRecord& party = ed.party_stats[p];
    out.printf("\n%d,%s,%d,%d,%lg,", p, report::party_short(ed, p).c_str(), party.member_count, party.votes,
               party.expected_seats);
    for (int t = 0; t < kTallies; ++t)
        out.printf("%d,", party.elected[t]);
    put_counts(out, points);
    for (int t = 0; t < kTallies; ++t)
        out.printf("%lg,", party.base_votes > 0
                               ? party.elected_votes[t] / static_cast<double>(party.base_votes)
                               : 0.0);
}

// The total rows of all parties and of each bloc, then the deviation and the
// extremes of the seats won over the seats expected.
void put_party_totals(TextFileWriter& out, const ElectionData& ed, const PartyTotals (&totals)[4],
                      const std::vector<report::SeatRatios<int>>& ratios)
{
    out.printf("\n合計,,%d,%d,%lg,", i32(totals[3].members), i32(totals[3].votes), totals[3].expected);
    totals[3].put(out);
    out.put("\n,");
    for (int b = 0; b < 3; ++b) {
        out.printf("\n,%s,%d,%d,%lg,", ed.bloc_total_labels[b].c_str(), i32(totals[b].members),
                   i32(totals[b].votes), totals[b].expected);
        totals[b].put(out);
    }
    out.put("\n,,,,σ(偏差),");
    for (const report::SeatRatios<int>& r : ratios)
        out.printf("%lg,", r.deviation / totals[3].expected);
    out.put(" //正規化偏差σ,");
    report::put_party_extremes(out, "\n,,,,Max(p),", ratios, true,
                               " //当選数/期待当選数の最大値とその(p=政党No),");
    report::put_party_extremes(out, "\n,,,,Min(p),", ratios, false,
                               " //当選数/期待当選数の最小値とその(p=政党No),");
}

// --- Candidate details

// A share as the prefecture detail shows it: over the district's votes as they are.
double plain_share(double part, double whole)
{
    return part / whole;
}

// The sums of a detail report's candidate rows.
struct CandidateSums
{
    Sum won[kTallies] = {}, points[kTallies] = {}, won_points[kTallies] = {};

    // The cells after the first five: winners, points, and the votes the
    // winners represent as a share of `whole`.
    void put(TextFileWriter& out, double whole, double (*share)(double, double)) const
    {
        put_counts(out, won);
        put_counts(out, points);
        for (int t = 0; t < kTallies; ++t)
            out.printf("%lg,", share(static_cast<double>(won_points[t]), whole));
    }
};

// Writes one candidate's cells: elected (1) or not (0), its result, and the
// votes it represents when elected as a share of `whole`, for each tally
// type; and adds them to the sums.
void put_candidate_cells(TextFileWriter& out, const ElectionData& ed, const int (&flag)[kTallies],
                         const int (&score)[kTallies], double whole, double (*share)(double, double),
                         CandidateSums& sums)
{
    for (int t = 0; t < kTallies; ++t)
        out.printf("%d,", flag[t]);
    for (int t = 0; t < kTallies; ++t)
        out.printf("%d,", score[t]);
    for (int t = 0; t < kTallies; ++t)
        out.printf("%lg,", share(static_cast<double>(score[t]) * flag[t] / tally_divisor(ed, t), whole));
    for (int t = 0; t < kTallies; ++t) {
        sums.won[t] += flag[t];
        sums.points[t] += score[t];
        sums.won_points[t] += score[t] * flag[t] / tally_divisor(ed, t);
    }
}

// Writes the candidate rows of district (k, d) and their sum row.
void put_prefecture_district(TextFileWriter& out, const ElectionData& ed, int k, int d, WinnerPlaces& places)
{
    const StatsRecord& district = report::district_record(ed, k, d);
    const double total = district.base_votes;
    out.printf("\n%d,政党 sq,候補者sq,原得票,期待当選,", d);
    out.put(kColumnLabels);

    // The raw votes come from the loaded single-member table.
    const int candidates = clamp_count(ed.work_districts[k][d].candidates, ed.sd_votes.candidates());
    Sum raw_sum = 0;
    double share_sum = 0.0;
    CandidateSums sums;
    for (int c = 0; c < candidates; ++c) {
        const WorkCandidate& work = ed.work_candidates[k][d][c];
        const CandidateRecord* record = report::candidate_at(ed, work.global_index);
        const std::string sequence =
            report::party_short(ed, work.party) +
            string_printf("%3d", report::member_place(ed, work.party, work.global_index));
        const int32_t raw = ed.sd_votes[k][d][c].votes;
        const double share = raw / total;
        out.printf("\n%d,%s,%d,%d,%lg,", d, sequence.c_str(), c, raw, share);
        int flag[kTallies], score[kTallies];
        for (int t = 0; t < kTallies; ++t) {
            flag[t] = district.elected[t] == c ? 1 : 0;
            score[t] = record ? record->score[t] : 0;
            if (flag[t])
                places.add(t, c);
        }
        put_candidate_cells(out, ed, flag, score, total, plain_share, sums);
        raw_sum += raw;
        share_sum += share;
    }
    const std::string first_cell = prefecture_names[k] + std::to_string(d);
    out.printf("\n%s,sum,%d,%d,%lg,", first_cell.c_str(), candidates, i32(raw_sum), share_sum);
    sums.put(out, total, plain_share);
}

// The sums of a party detail's rows besides those of the cells.
struct PartyDetailSums
{
    Sum votes = 0;
    double share = 0.0;
    CandidateSums cells;
};

// Writes the row of the party's j-th listed candidate, if its record names
// one, and adds it to the sums; base is the party's votes.
void put_party_candidate(TextFileWriter& out, const ElectionData& ed, int j, const CandidateRecord& record,
                         int32_t base, WinnerPlaces& places, PartyDetailSums& sums)
{
    const int k = record.prefecture, d = record.district, c = record.position;
    if (k < 0 || k >= kPrefectures || d < 0 || d >= ed.sd_votes.districts() || c < 0 ||
        c >= ed.sd_votes.candidates())
        return; // a record that points outside the tables names no candidate
    const double district_votes = report::district_record(ed, k, d).votes;
    const double share = ed.sd_votes[k][d][c].votes / district_votes;
    const std::string place = string_printf("(%d;%d)", d, c);
    out.printf("\n%d,%s,  %s,%d,%lg,", j, prefecture_names[k].c_str(), place.c_str(), record.score[0], share);
    int flag[kTallies], score[kTallies];
    for (int t = 0; t < kTallies; ++t) {
        flag[t] = record.elected[t] == 1 ? 1 : 0;
        score[t] = record.score[t];
        if (flag[t])
            places.add(t, c);
    }
    put_candidate_cells(out, ed, flag, score, base, report::share_of, sums.cells);
    sums.share += share;
    sums.votes += ed.work_candidates[k][d][c].votes;
}

} // namespace

ReportStatus write_district_summary_single(const ElectionData& ed, const ReportOutput& output, LogSink& log,
                                           WinnerPlaceCounts* counts)
{
    Sum party_points[kTallies] = {};
    for (const StatsRecord& party : ed.party_stats)
        for (int t = 0; t < kTallies; ++t)
            party_points[t] += party.tally_total[t];

    TextFileWriter out;
    out.put("\n選挙区要約,");
    put_parameters(out, ed);
    out.put("//各選挙区当選者の原投票での得票順(0=Top)→,");
    out.put(kColumnGuide);
    DistrictSums sums;
    for (int k = 0; k < kPrefectures; ++k) {
        out.printf("\n%s,", prefecture_names[k].c_str());
        out.put("区,候補者数,合計得票,期待当選,");
        out.put(kColumnLabels);
        const int n = listed_districts(ed, k);
        for (int d = 0; d < n; ++d)
            put_district_row(out, ed, k, d, party_points, sums);
    }
    put_district_totals(out, ed, sums);
    put_help(out, ed, kDistrictSummary);

    return finish(output, log, out, report::path_of(ed, output, "DstStat-0.csv"), sums.places, counts);
}

ReportStatus write_party_summary_single(const ElectionData& ed, const ReportOutput& output, LogSink& log,
                                        WinnerPlaceCounts* counts)
{
    TextFileWriter out;
    out.put("\n政党要約,");
    put_parameters(out, ed);
    out.put("//各政党の(各集計後の)合計当選者数→,");
    out.put(kColumnGuide);
    out.put("\nSq,政党名,候補者数,合計得票,期待当選,");
    out.put(kColumnLabels);

    PartyTotals totals[4];
    WinnerPlaces places;
    std::vector<report::SeatRatios<int>> ratios(kTallies, report::SeatRatios<int>(0.0, 10.0, -1));
    for (int p = 0; p < kParties; ++p) {
        const StatsRecord& party = ed.party_stats[p];
        Sum points[kTallies] = {};
        sum_member_points(ed, party, points, places);
        put_party_row(out, ed, p, points);
        if (party.expected_seats > 0) {
            for (int t = 0; t < kTallies; ++t)
                ratios[static_cast<size_t>(t)].add(party.elected[t], party.expected_seats, p);
        }
        // The bloc of the election's profile: which parties were governing
        // differs from one election to the next.
        report::add_to_totals(totals, report::bloc_index(ed, p),
                              [&](PartyTotals& sum) { sum.add(party, points); });
    }
    put_party_totals(out, ed, totals, ratios);
    out.put("\n,");
    places.put(out);
    put_help(out, ed, kPartySummary);

    return finish(output, log, out, report::path_of(ed, output, "PtyStat-0.csv"), places, counts);
}

ReportStatus write_prefecture_detail_single(const ElectionData& ed, const ReportOutput& output, LogSink& log,
                                            int prefecture, WinnerPlaceCounts* counts)
{
    if (prefecture < 0 || prefecture >= kPrefectures)
        return ReportStatus::NoSuchEntry;
    const int k = prefecture;
    const std::string path = report::path_of(ed, output, short_name(prefecture_names[k]) + "Stat-0.csv");

    TextFileWriter out;
    out.printf("\n%s,", prefecture_names[k].c_str());
    put_parameters(out, ed);
    out.put("//各候補の(各集計後の)当(1)落(0)状況→,");
    out.put(kColumnGuide);
    WinnerPlaces places;
    const int n = listed_districts(ed, k);
    for (int d = 0; d < n; ++d) {
        if (d > 0)
            out.put("\n,");
        put_prefecture_district(out, ed, k, d, places);
    }
    out.put("\n,");
    places.put(out);
    put_help(out, ed, kPrefectureDetail);

    return finish(output, log, out, path, places, counts);
}

ReportStatus write_party_detail_single(const ElectionData& ed, const ReportOutput& output, LogSink& log,
                                       int party_code, WinnerPlaceCounts* counts)
{
    if (!party_has_detail(ed, party_code))
        return ReportStatus::NoSuchEntry;
    const int p = party_code;
    const std::string short_party = report::party_short(ed, p);
    const std::string path = report::path_of(ed, output, short_party + "Stat-0.csv");
    const StatsRecord& party = ed.party_stats[p];

    TextFileWriter out;
    out.printf("\n%s要約,", short_party.c_str());
    put_parameters(out, ed);
    out.put("//各候補の(各集計後の)当(1)落(0)状況→,");
    out.put(kColumnGuide);
    auto put_header = [&] {
        out.printf("\n%sSq,県,(区;No),合計得票,期待当選,", short_party.c_str());
        out.put(kColumnLabels);
    };
    put_header();
    WinnerPlaces places;
    PartyDetailSums sums;
    const int entries = report::member_entries(party);
    for (int j = 0; j < entries; ++j) {
        if (const CandidateRecord* record = report::candidate_at(ed, party.members[static_cast<size_t>(j)]))
            put_party_candidate(out, ed, j, *record, party.base_votes, places, sums);
    }
    out.printf("\nSum,%s,%d,%d,%lg,", short_party.c_str(), party.member_count, i32(sums.votes), sums.share);
    sums.cells.put(out, party.base_votes, report::share_of);
    put_header();
    out.put("\n,");
    places.put(out);
    put_help(out, ed, kPartyDetail);

    return finish(output, log, out, path, places, counts);
}

} // namespace quorix
