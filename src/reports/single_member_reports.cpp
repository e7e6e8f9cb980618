// Reports of election type 0: the five tally types side by side, for every
// district, every party, one prefecture's candidates or one party's candidates.
#include <cmath>
#include <string>

#include "data/text_format.h"
#include "reports/report_common.h"
#include "reports/report_writers.h"

namespace quorix {
namespace {

using report::i32;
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

} // namespace

// Adds up the points of all parties first, then makes one pass over the prefectures and their
// districts that prints the rows and gathers the sums, extremes and winner places for the lines
// below the table. The text is built up in the writer and saved at the end.
ReportStatus write_district_summary_single(const ElectionData& ed, const ReportOutput& output, LogSink& log,
                                           WinnerPlaceCounts* counts)
{
    // Held as double so that the expected seats below are worked out in floating point. With 300
    // seats and 60,000,000 votes in all, a district of 200,000 votes expects 300 * 200,000 /
    // 60,000,000 = 1 seat.
    const double seats = ed.total_seats[0];
    const double votes = ed.total_votes[0];
    // The nationwide points per tally must be complete before the district loop, because each
    // district's deviation is measured against them.
    Sum party_points[kTallies] = {};
    for (const StatsRecord& party : ed.party_stats)
        for (int t = 0; t < kTallies; ++t)
            party_points[t] += party.tally_total[t];

    TextFileWriter out;
    out.put("\n選挙区要約,");
    put_parameters(out, ed);
    out.put("//各選挙区当選者の原投票での得票順(0=Top)→,");
    out.put(kColumnGuide);

    WinnerPlaces places;
    Sum candidates_sum = 0, votes_sum = 0, points_sum[kTallies] = {}, elected_votes_sum[kTallies] = {};
    double expected_sum = 0.0, deviation[kTallies] = {};
    // Starting values for the search. The indices stay -1 if no district replaces them.
    double max_expected = 0.0, min_expected = 100.0;
    int max_k = -1, max_d = -1, min_k = -1, min_d = -1;
    for (int k = 0; k < kPrefectures; ++k) {
        out.printf("\n%s,", prefecture_names[k].c_str());
        out.put("区,候補者数,合計得票,期待当選,");
        out.put(kColumnLabels);
        const int n = listed_districts(ed, k);
        for (int d = 0; d < n; ++d) {
            const StatsRecord& district = report::district_record(ed, k, d);
            const int32_t total = district.base_votes;
            const int32_t candidates = ed.work_districts[k][d].candidates;
            const double expected = seats * total / votes;
            out.printf("\n,%d,%d,%d,%lg,", d, candidates, total, expected);
            for (int t = 0; t < kTallies; ++t)
                out.printf("%d,", district.elected[t]);
            for (int t = 0; t < kTallies; ++t)
                out.printf("%d,", district.tally_total[t]);
            // The votes behind the winner as a fraction of the district's base votes. The cast
            // keeps this from being an integer division.
            for (int t = 0; t < kTallies; ++t)
                out.printf("%lg,", district.elected_votes[t] / static_cast<double>(total));

            candidates_sum += candidates;
            votes_sum += total;
            expected_sum += expected;
            for (int t = 0; t < kTallies; ++t) {
                points_sum[t] += district.tally_total[t];
                elected_votes_sum[t] += district.elected_votes[t];
                // In a district record elected[t] is the winner's candidate index, which is also
                // the place in the raw votes; a negative one is ignored by add.
                places.add(t, district.elected[t]);
                // One seat against the seats this district's share of the points would give.
                // A tally type that has not run leaves no points: it adds nothing (σ reads 0)
                // instead of 0/0.
                if (district.tally_total[t] > 0 && seats > 0) {
                    // w is the one seat divided by the seats that the district's points would
                    // earn. With 60,000,000 points in all, 300 seats and 100,000 points here, the
                    // points earn half a seat and w = 2. At w = 1 the district adds nothing.
                    const double w = static_cast<double>(party_points[t]) /
                                     (seats * static_cast<double>(district.tally_total[t]));
                    deviation[t] += w * (w - 1) * (w - 1);
                }
            }
            // The comparisons are strict, so among districts with equal values the first one is
            // reported.
            if (expected > max_expected) {
                max_expected = expected;
                max_k = k;
                max_d = d;
            }
            if (expected < min_expected) {
                min_expected = expected;
                min_k = k;
                min_d = d;
            }
        }
    }

    out.put("\n,");
    out.printf("\n合計,,%d,%d,%lg,", i32(candidates_sum), i32(votes_sum), expected_sum);
    for (int t = 0; t < kTallies; ++t)
        out.printf("%d,", ed.total_seats[0]); // every tally elects one winner a district
    for (int t = 0; t < kTallies; ++t)
        out.printf("%d,", i32(points_sum[t]));
    // A ratio of sums, not a mean of the district ratios, so large districts weigh more.
    for (int t = 0; t < kTallies; ++t)
        out.printf("%lg,", static_cast<double>(elected_votes_sum[t]) / static_cast<double>(votes_sum));
    places.put(out);
    out.printf("\n,,,,Max,%lg,k=%d,d=%d,", max_expected, max_k, max_d);
    out.put(",, //最大期待当選数とその(k=県No;d=選挙区No)(k;d),");
    out.printf("\n,,,,Min,%lg,k=%d,d=%d,", min_expected, min_k, min_d);
    out.put(",, //最小期待当選数とその(k=県No;d=選挙区No)(k;d),");
    out.put("\n,,,,σ(偏差),");
    for (int t = 0; t < kTallies; ++t)
        out.printf("%lg, ", std::sqrt(deviation[t] / expected_sum));
    out.put("//正規化偏差σ,");
    put_help(out, ed, kDistrictSummary);

    return finish(output, log, out, report::path_of(ed, output, "DstStat-0.csv"), places, counts);
}

// One row per party code, with each party also added to its bloc and to the overall totals. Seats
// and reflected votes come from the party record, while points and winner places are gathered from
// the party's candidates.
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

    // Index 0..2 the blocs, 3 all parties.
    struct Totals
    {
        // The votes field sums base_votes, the divisor of the reflection columns.
        Sum members = 0, votes = 0, seats[kTallies] = {}, points[kTallies] = {}, elected_votes[kTallies] = {};
        double expected = 0.0;
    } totals[4];
    WinnerPlaces places;
    double max_ratio[kTallies], min_ratio[kTallies], deviation[kTallies] = {};
    int max_party[kTallies], min_party[kTallies];
    for (int t = 0; t < kTallies; ++t) {
        // If no party has expected seats above 0, these starting values are what gets printed:
        // 0(-1) as the maximum and 10(-1) as the minimum.
        max_ratio[t] = 0.0;
        min_ratio[t] = 10.0;
        max_party[t] = min_party[t] = -1;
    }

    for (int p = 0; p < kParties; ++p) {
        const StatsRecord& party = ed.party_stats[p];
        const double expected = party.expected_seats;
        out.printf("\n%d,%s,%d,%d,%lg,", p, report::party_short(ed, p).c_str(), party.member_count,
                   party.votes, expected);
        // In a party record elected[t] is a number of seats, unlike the candidate index in a
        // district record and the 0 or 1 flag in a candidate record.
        for (int t = 0; t < kTallies; ++t)
            out.printf("%d,", party.elected[t]);
        Sum points[kTallies] = {};
        const int entries = report::member_entries(party);
        for (int j = 0; j < entries; ++j) {
            // A member entry without a candidate record is skipped, so it adds neither points nor
            // a winner.
            const CandidateRecord* candidate =
                report::candidate_at(ed, party.members[static_cast<size_t>(j)]);
            if (!candidate)
                continue;
            for (int t = 0; t < kTallies; ++t) {
                // The points stay undivided here, so under the Borda tallies they are on the
                // doubled scale.
                points[t] += candidate->score[t];
                if (candidate->elected[t] == 1)
                    places.add(t, candidate->position);
            }
        }
        for (int t = 0; t < kTallies; ++t)
            out.printf("%d,", i32(points[t]));
        // A party without base votes shows 0 instead of dividing by zero.
        for (int t = 0; t < kTallies; ++t)
            out.printf("%lg,", party.base_votes > 0
                                   ? party.elected_votes[t] / static_cast<double>(party.base_votes)
                                   : 0.0);
        // Without expected seats the ratio is undefined, and the party takes no part in the
        // maximum, the minimum or the deviation. A party that expects 20 seats and wins 30 has q =
        // 1.5 and adds 0.5 * 0.5 * 20 = 5.
        if (expected > 0) {
            for (int t = 0; t < kTallies; ++t) {
                const double q = party.elected[t] / expected;
                if (q > max_ratio[t]) {
                    max_ratio[t] = q;
                    max_party[t] = p;
                }
                if (q < min_ratio[t]) {
                    min_ratio[t] = q;
                    min_party[t] = p;
                }
                deviation[t] += (q - 1) * (q - 1) * expected;
            }
        }
        // The bloc of the election's profile: which parties were governing
        // differs from one election to the next.
        const int bloc = report::bloc_index(ed, p);
        // Runs twice for a party in a bloc, once for the bloc and once for everything. A party
        // outside the blocs gives a null pointer and is counted in totals[3] alone, so the three
        // blocs need not add up to the total.
        for (Totals* sum : {bloc >= 0 ? &totals[bloc] : nullptr, &totals[3]}) {
            if (!sum)
                continue;
            sum->members += party.member_count;
            sum->votes += party.base_votes;
            sum->expected += expected;
            for (int t = 0; t < kTallies; ++t) {
                sum->seats[t] += party.elected[t];
                sum->points[t] += points[t];
                sum->elected_votes[t] += party.elected_votes[t];
            }
        }
    }

    // Prints the fifteen tally cells of a total row; the caller prints the five leading cells
    // first. Shared by the overall row and the bloc rows, so their columns agree.
    auto put_totals = [&out](const Totals& sum) {
        for (int t = 0; t < kTallies; ++t)
            out.printf("%d,", i32(sum.seats[t]));
        for (int t = 0; t < kTallies; ++t)
            out.printf("%d,", i32(sum.points[t]));
        for (int t = 0; t < kTallies; ++t)
            out.printf("%lg,", static_cast<double>(sum.elected_votes[t]) / static_cast<double>(sum.votes));
    };
    out.printf("\n合計,,%d,%d,%lg,", i32(totals[3].members), i32(totals[3].votes), totals[3].expected);
    put_totals(totals[3]);
    out.put("\n,");
    for (int b = 0; b < 3; ++b) {
        // The labels are indexed by the same bloc number that report::bloc_index returned for the
        // parties.
        out.printf("\n,%s,%d,%d,%lg,", ed.bloc_total_labels[b].c_str(), i32(totals[b].members),
                   i32(totals[b].votes), totals[b].expected);
        put_totals(totals[b]);
    }
    out.put("\n,,,,σ(偏差),");
    for (int t = 0; t < kTallies; ++t)
        out.printf("%lg,", deviation[t] / totals[3].expected);
    out.put(" //正規化偏差σ,");
    out.put("\n,,,,Max(p),");
    // The ratio and the party code share one cell, with four significant digits: 1.5 for party 1
    // reads 1.5(1).
    for (int t = 0; t < kTallies; ++t)
        out.printf("%s,", string_printf("%.4lg(%d)", max_ratio[t], max_party[t]).c_str());
    out.put(" //当選数/期待当選数の最大値とその(p=政党No),");
    out.put("\n,,,,Min(p),");
    for (int t = 0; t < kTallies; ++t)
        out.printf("%s,", string_printf("%.4lg(%d)", min_ratio[t], min_party[t]).c_str());
    out.put(" //当選数/期待当選数の最小値とその(p=政党No),");
    out.put("\n,");
    places.put(out);
    put_help(out, ed, kPartySummary);

    return finish(output, log, out, report::path_of(ed, output, "PtyStat-0.csv"), places, counts);
}

// Writes one block per district: a heading row, a row per candidate and a sum row. Winner places
// are collected over the whole prefecture and printed once at the end.
ReportStatus write_prefecture_detail_single(const ElectionData& ed, const ReportOutput& output, LogSink& log,
                                            int prefecture, WinnerPlaceCounts* counts)
{
    // Checked first, since the number indexes prefecture_names for the file name and the tables
    // after it.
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
        // An empty row separates the blocks, so none is needed before the first.
        if (d > 0)
            out.put("\n,");
        const StatsRecord& district = report::district_record(ed, k, d);
        // As a double it makes the shares below floating-point divisions.
        const double total = district.base_votes;
        out.printf("\n%d,政党 sq,候補者sq,原得票,期待当選,", d);
        out.put(kColumnLabels);

        // The raw votes come from the loaded single-member table.
        const int candidates = clamp_count(ed.work_districts[k][d].candidates, ed.sd_votes.candidates());
        Sum raw_sum = 0, won[kTallies] = {}, points[kTallies] = {}, won_points[kTallies] = {};
        double share_sum = 0.0;
        for (int c = 0; c < candidates; ++c) {
            const WorkCandidate& work = ed.work_candidates[k][d][c];
            // The record can be null. The candidate's row is still printed with the raw votes, and
            // the scores then read 0.
            const CandidateRecord* record = report::candidate_at(ed, work.global_index);
            // The party's short name followed by the candidate's place among its members, padded
            // to three characters.
            const std::string sequence =
                report::party_short(ed, work.party) +
                string_printf("%3d", report::member_place(ed, work.party, work.global_index));
            const int32_t raw = ed.sd_votes[k][d][c].votes;
            // 50,000 raw votes in a district of 200,000 give a share of 0.25.
            const double share = raw / total;
            out.printf("\n%d,%s,%d,%d,%lg,", d, sequence.c_str(), c, raw, share);
            int flag[kTallies], score[kTallies];
            for (int t = 0; t < kTallies; ++t) {
                // The district record names the winner by index, so comparing it with c gives the
                // 1 or 0 for this row. The same c is the raw-vote place handed to places.add.
                flag[t] = district.elected[t] == c ? 1 : 0;
                score[t] = record ? record->score[t] : 0;
                if (flag[t])
                    places.add(t, c);
                out.printf("%d,", flag[t]);
            }
            for (int t = 0; t < kTallies; ++t)
                out.printf("%d,", score[t]);
            // Multiplying by the flag leaves 0 for losers. Since the cast comes first, halving
            // keeps the fraction: a winning score of 90,000 with divisor 2 in a district of
            // 150,000 gives 0.3.
            for (int t = 0; t < kTallies; ++t)
                out.printf("%lg,", static_cast<double>(score[t]) * flag[t] / tally_divisor(ed, t) / total);

            raw_sum += raw;
            share_sum += share;
            for (int t = 0; t < kTallies; ++t) {
                won[t] += flag[t];
                points[t] += score[t];
                // This halving is done in integers, so an odd score loses half a vote: 90,001 adds
                // 45,000.
                won_points[t] += score[t] * flag[t] / tally_divisor(ed, t);
            }
        }
        // The sum row carries the prefecture name and district number in its first cell, which
        // tells it apart from the candidate rows.
        const std::string first_cell = prefecture_names[k] + std::to_string(d);
        out.printf("\n%s,sum,%d,%d,%lg,", first_cell.c_str(), candidates, i32(raw_sum), share_sum);
        for (int t = 0; t < kTallies; ++t)
            out.printf("%d,", i32(won[t]));
        for (int t = 0; t < kTallies; ++t)
            out.printf("%d,", i32(points[t]));
        for (int t = 0; t < kTallies; ++t)
            out.printf("%lg,", static_cast<double>(won_points[t]) / total);
    }
    out.put("\n,");
    places.put(out);
    put_help(out, ed, kPrefectureDetail);

    return finish(output, log, out, path, places, counts);
}

// Lists one party's candidates across the country. Unlike the prefecture report, the reflection
// columns divide by the party's own votes, so the candidates' fractions build up to the party's
// fraction in the sum row.
ReportStatus write_party_detail_single(const ElectionData& ed, const ReportOutput& output, LogSink& log,
                                       int party_code, WinnerPlaceCounts* counts)
{
    // Has to come before the code is used as an index into party_stats.
    if (!party_has_detail(ed, party_code))
        return ReportStatus::NoSuchEntry;
    const int p = party_code;
    const std::string short_party = report::party_short(ed, p);
    const std::string path = report::path_of(ed, output, short_party + "Stat-0.csv");
    const StatsRecord& party = ed.party_stats[p];
    // The divisor of the reflection columns; where it is 0 or less they print 0.
    const int32_t base = party.base_votes;

    TextFileWriter out;
    out.printf("\n%s要約,", short_party.c_str());
    put_parameters(out, ed);
    out.put("//各候補の(各集計後の)当(1)落(0)状況→,");
    out.put(kColumnGuide);
    // A lambda because the column header is printed twice, above the candidates and again below
    // the sum row.
    auto put_header = [&] {
        out.printf("\n%sSq,県,(区;No),合計得票,期待当選,", short_party.c_str());
        out.put(kColumnLabels);
    };
    put_header();

    WinnerPlaces places;
    Sum votes_sum = 0, won[kTallies] = {}, points[kTallies] = {}, won_points[kTallies] = {};
    double share_sum = 0.0;
    const int entries = report::member_entries(party);
    // The printed number is the member index j, so a skipped entry leaves a gap in the numbering.
    for (int j = 0; j < entries; ++j) {
        const CandidateRecord* record = report::candidate_at(ed, party.members[static_cast<size_t>(j)]);
        if (!record)
            continue;
        const int k = record->prefecture, d = record->district, c = record->position;
        if (k < 0 || k >= kPrefectures || d < 0 || d >= ed.sd_votes.districts() || c < 0 ||
            c >= ed.sd_votes.candidates())
            continue; // a record that points outside the tables names no candidate
        // The share is taken within the candidate's district: 60,000 of 150,000 votes give 0.4.
        // The double avoids an integer division.
        const double district_votes = report::district_record(ed, k, d).votes;
        const double share = ed.sd_votes[k][d][c].votes / district_votes;
        // District and candidate number share one cell, separated by a semicolon because a comma
        // would start a new column.
        const std::string place = string_printf("(%d;%d)", d, c);
        out.printf("\n%d,%s,  %s,%d,%lg,", j, prefecture_names[k].c_str(), place.c_str(), record->score[0],
                   share);
        int flag[kTallies];
        for (int t = 0; t < kTallies; ++t) {
            // Any value other than 1 counts as not elected, so the flag can be used as a factor
            // below.
            flag[t] = record->elected[t] == 1 ? 1 : 0;
            if (flag[t])
                places.add(t, c);
            out.printf("%d,", flag[t]);
        }
        for (int t = 0; t < kTallies; ++t)
            out.printf("%d,", record->score[t]);
        // A winner with a score of 80,000, divisor 1 and a party base of 400,000 shows 0.2; a
        // losing candidate shows 0.
        for (int t = 0; t < kTallies; ++t)
            out.printf("%lg,", base > 0 ? static_cast<double>(record->score[t]) * flag[t] /
                                              tally_divisor(ed, t) / base
                                        : 0.0);

        share_sum += share;
        votes_sum += ed.work_candidates[k][d][c].votes;
        for (int t = 0; t < kTallies; ++t) {
            won[t] += flag[t];
            points[t] += record->score[t];
            // Halved in integers as in the prefecture report, so the sum row can lie slightly
            // below the added-up fractions of the rows.
            won_points[t] += record->score[t] * flag[t] / tally_divisor(ed, t);
        }
    }
    // The member count is taken from the party record, not from the rows printed, so skipped
    // entries do not lower it.
    out.printf("\nSum,%s,%d,%d,%lg,", short_party.c_str(), party.member_count, i32(votes_sum), share_sum);
    for (int t = 0; t < kTallies; ++t)
        out.printf("%d,", i32(won[t]));
    for (int t = 0; t < kTallies; ++t)
        out.printf("%d,", i32(points[t]));
    for (int t = 0; t < kTallies; ++t)
        out.printf("%lg,", base > 0 ? static_cast<double>(won_points[t]) / base : 0.0);
    put_header();
    out.put("\n,");
    places.put(out);
    put_help(out, ed, kPartyDetail);

    // The path was fixed at the start from the party's short name. The winner counts reach the
    // caller once the save has succeeded.
    return finish(output, log, out, path, places, counts);
}

} // namespace quorix
