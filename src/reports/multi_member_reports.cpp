// Reports of election types 1 and 2: the six allocation methods side by side,
// for every district, every party, one prefecture's candidates or one party's
// candidates, with the raw, consolidated (Cv) and Borda (Yr) vote stages.
#include <cmath>
#include <span>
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
using report::share_of;
using report::Sum;

constexpr int kMethods = 6;
// Index i of a one-side array stands for method 3 + i throughout.
constexpr int kPartial = 3; // methods 3, 4 and 5 split into one side's winners

// Help and column-label variants: district summary, party summary, prefecture
// detail, party detail, independents' party detail.
enum Variant {
    // The values index the help tables, so their order matters. Tables with four entries have none
    // for kIndependents, which their callers turn into kPartyDetail first.
    kDistrictSummary = 0,
    kPartySummary = 1,
    kPrefectureDetail = 2,
    kPartyDetail = 3,
    kIndependents = 4
};

// Decides which side's winners a report shows for methods 3 to 5: the districts' in reports laid
// out by district, the parties' in the others.
bool district_side(Variant v)
{
    return v == kDistrictSummary || v == kPrefectureDetail;
}

// Index into the parameter arrays kept per election type (Cv, Yr). A type out of range falls back
// to 0, so the index stays within the arrays.
int type_index(const ElectionData& ed)
{
    return (ed.TY >= 0 && ed.TY < kTypes) ? ed.TY : 0;
}

// Borda points of these types are about twice the votes whenever a second
// preference was counted.
int tally_divisor(const ElectionData& ed)
{
    return ed.borda_r > 0 ? 2 : 1;
}

std::string file_suffix(const ElectionData& ed)
{
    return ed.TY == 1 ? "Stat-1.csv" : "Stat-2.csv";
}

// Continues the first row after its title cell. Title and six parameters fill seven cells, so the
// first remark stands in column 8, over the seats won. The runs of commas bring the second to
// column 17, over the representation, and the third to column 23, over the over-allocations.
// Adding a parameter or a column means adjusting them.
void put_parameters(TextFileWriter& out, const ElectionData& ed)
{
    const int e = type_index(ed);
    out.printf("TY=%d,Cv=%d,Yr=%lg,(Y=%d),(r=%lg),Fcn=%d,", ed.TY, ed.Cv[e], ed.Yr[e], ed.borda_Y, ed.borda_r,
               ed.initial_seats);
    out.put("//各集計方式での当選者数を表示→,");
    out.put(",,,,,,,,");
    out.put("//民意反映率=当選者への投票者合計/全投票者→,");
    out.put(",,,,,");
    out.put("//各集計方式処理中に対象候補者数を越える割り当て枠が発生して当選処理された候補者数→,");
}

// Labels for 28 columns, following the three that the caller writes: four for votes and expected
// seats, six methods, three one-side counts, six representations, six over-allocations and their
// three one-side counts. MethodCounts::put, CandidateSums::put and put_candidate_cells write their
// values in this same order.
void put_column_labels(TextFileWriter& out, Variant v)
{
    const bool district = district_side(v);
    out.put("原得票,Cv得票,Yr得票,期待当選,0:原当選,1:区優先,2:党優先,3:区＝党,4:区→党,5:党→区,");
    out.put(district ? "30:区当選,40:区当選,51:区当選," : "31:党当選,41:党当選,50:党当選,");
    out.put("0:原当選,1:区優先,2:党優先,3:区＝党,4:区→党,5:党→区,");
    for (int m = 0; m < kMethods; ++m)
        out.printf("%d;ov当選,", m);
    out.put(district ? "30:区ov,40:区ov,51:区ov," : "31:党ov,41:党ov,50:党ov,");
}

void put_lines(TextFileWriter& out, std::span<const char* const> lines)
{
    for (const char* line : lines)
        out.put(line);
}

// The help on the run's parameters: the election type, Cv, the Borda
// assumptions and Fdn.
void put_help_parameters(TextFileWriter& out, const ElectionData& ed)
{
    // Each parameter is explained with its value of this run, so the texts are built here and not
    // kept as constants.
    const int e = type_index(ed);
    // With the year of the election.
    const char* type_text = ed.TY == 1
                                ? "%d年の小選挙区区を纏めて定員(2～4)人の中選挙区として得票を集計します："
                                  "無所属以外の政党での複数候補者は調整します"
                            : ed.TY != 2 ? ""
                            // 1993 was the last election of multi-member districts.
                            : same_election(ed.md_profile, profile_1993())
                                ? "%d年の最期の中選挙区での衆議院選挙の得票をベースにしています"
                                : "%d年の中選挙区での衆議院選挙の得票をベースにしています";
    // A negative Cv stands for no consolidation within the parties; zero is a real setting, where
    // a party keeps as many candidates as the district's number of seats.
    const std::string consolidation =
        ed.Cv[e] >= 0 ? "政党内での候補者のレベルで、その選挙区の既定定数+" + std::to_string(ed.Cv[e]) +
                            "以下の候補者(無所属は除く)の票を同じ党の上位候補者に譲ります"
                      : std::string("政党内での候補者調整は行いません");
    // Shows both the percentage and the seats it came to, the latter as the run stored them in
    // initial_seats.
    const std::string initial_share = "(3:区→党)又は(4:党→区)での最初に試行する定数は全選挙区の合計定数の" +
                                      std::to_string(ed.Fdn) + "%=" + std::to_string(ed.initial_seats) +
                                      "です";
    out.put("\n\n,");
    // with_number puts the year into the text first, and the finished text is passed as an
    // argument. It must not become the format itself, where a percent sign would be read as a
    // conversion.
    out.printf("\nHelp1,TY%d,%s,", ed.TY, with_number(type_text, profile_of_type(ed, ed.TY).year).c_str());
    out.printf("\n,Cv=%d,%s,", ed.Cv[e], consolidation.c_str());
    out.printf("\n,%s,", ed.borda_note[0].c_str());
    out.printf("\n,%s,", ed.borda_note[1].c_str());
    out.printf("\n,Fdn=%d%%,%s,", ed.Fdn, initial_share.c_str());
    out.put("\n,");
}

// The help on the first columns: the numbering, the three vote stages and
// the expected seats.
void put_help_columns(TextFileWriter& out, Variant v)
{
    static constexpr const char* kNumbering[4] = {
        "\n,候補(原;Cv)=,原=原選挙区での候補番号;Cv=(Cv調整=Cvパラメータによる政党内調整後の候補者番号,",
        "\n,原候補=,Cv調整前の原選挙区での候補者総数;Cv候補=Cv調整後の候補者数,",
        "\n,政党sq=,当該候補の所属政党と政党内での得点順;候補(d:p)=当該候補の(原)選挙区番号;候補者番号(="
        "選挙区での得票順),",
        "\n,(原)(Cv)(d;p)=,,(原選挙区での)(Cv調整後の)(d;p)選挙区番号;候補者番号(=選挙区での得票順),",
    };
    // The independents' report numbers its rows like any party's, so it borrows that entry; index
    // 4 would lie past the end of this table.
    out.put(kNumbering[v == kIndependents ? kPartyDetail : v]);
    out.put("\n,原得票=,Cv調整前の原選挙区での生(候補者が実際に獲得した)の(候補者個人又は合計)得票,");
    out.put("\n,Cv得票=,Cv調整後の(候補者個人又は合計)得票,");
    out.put("\n,Yr得票=,ボルダ(Yr)投票結果を反映した(候補者個人又は合計)得票,");
    static constexpr const char* kExpected[5] = {
        "\n,期待当選=,各選挙区の総得票数に比例して割当てた各選挙区の当選枠,",
        "\n,期待当選=,各政党の総得票数に比例して各政党に割当てた当選枠：無所属は各候補者の期待当選数の合計,",
        "\n,期待当選=,各選挙区の期待当選数を当該選挙区の各候補の得票に比例して各候補に割当てた当選枠,",
        "\n,期待当選=,各政党の期待当選数を当該政党の各候補の得票に比例して各候補に割当てた当選枠,",
        "\n,期待当選=,各無所属候補を１名の政党と看做して、各候補の得票に比例して割当てた当選枠,",
    };
    // Here the independents do have an entry of their own, because their expected seats are found
    // candidate by candidate, so `v` is used directly.
    out.put(kExpected[v]);
    out.put("\n,");
}

// The help on the seats won by each method and on one side's winners.
void put_help_methods(TextFileWriter& out, bool district)
{
    out.put("\n,0:原当選=,通常選挙で決められた定数範囲内で各選挙区の(Brd)得票順に決めた当選数("
            "Cv又はBrd結果を反映し"
            "ている場合は、実際の当選者とは異なる可能性があります),");
    out.put("\n,1:区優先=,選挙区優先集計方式での当選数；選挙区の総票数に比例して選挙区に当選枠を割り当てる,");
    out.put("\n,2:党優先=,政党優先集計方式での当選数；政党の総取得票数に比例して各政党に当選枠を割り当てる,");
    out.put("\n,3:区＝党=,選挙区・政党平等集計方式での当選数；総定員数以上の仮定員を設定し(1:区優先)及び(2:"
            "党優先)"
            "の双方の集計で当選する候補者数が総定員に一致した時の当選者を当選とする,");
    out.put("\n,4:区→党=,総定員の指定割合を(1:区優先)の選挙区優先で当選者を決め残りの議席を残りの候補から(2:"
            "党優先)"
            "の政党優先で当選者を決める,");
    out.put(
        "\n,5:党→区=,総定員の指定割合を(2:党優先)の政党優先で当選者を決め残りの議席を残りの候補から(1:区優先)"
        "の選挙区優先で当選者を決める,");
    out.put("\n,");
    // The one-side winners of methods 3 to 5: the parties' side, the districts' side.
    static constexpr const char* kSideWinners[2][kPartial] = {
        {
            "\n,31:党当選=,3:区＝党での党のみでの当選者数,",
            "\n,41:党当選=,4:区→党での後半の党割り当てでの当選者,",
            "\n,50:党当選=,5:党→区での前半の党割り当てでの当選者,",
        },
        {
            "\n,30:区当選=,3:区＝党での選挙区のみでの当選者数,",
            "\n,40:区当選=,4:区→党での前半の選挙区割り当てでの当選者,",
            "\n,51:区当選=,5:党→区での後半の選挙区割り当てでの当選者,",
        },
    };
    // Row 0 holds the parties' side and row 1 the districts'. The labels pair method and side: 40
    // is method 4's district half, 41 its party half, and 51 the district half of method 5, which
    // comes second there.
    put_lines(out, kSideWinners[district ? 1 : 0]);
    out.put("\n,");
}

// The help on the representation and on the seats allocated beyond the
// candidates.
void put_help_over(TextFileWriter& out, Variant v, bool district)
{
    out.put(
        "\n, "
        "//"
        "民意反映率=,有権者が当選候補者に投票した割合;ボルダ投票下では、有権者は２人以上の候補者に投票できま"
        "すので、この値は１以上になることがあります,");
    static constexpr const char* kRepresentation[4] = {
        "\n,各選挙区毎に当該選挙区の有権者が当選候補に投票した割合を表示します,",
        "\n,各政党毎に当該政党に投票した有権者が当該政党の当選候補に投票した割合を表示します,",
        "\n,各選挙区の候補者毎に表示します;ここでは無所属も１つの政党と看做しでおります,",
        "\n,",
    };
    // The same substitution as for the numbering help: four entries, with the independents sharing
    // the party detail's.
    out.put(kRepresentation[v == kIndependents ? kPartyDetail : v]);
    out.put("\n,0:ov当選=,(0:原当選)の処理中に選挙区の当選枠に対して候補者が不足した;通常発生しません,");
    out.put("\n,1:ov当選=,(1:区優先)の処理中に選挙区の当選枠に対して候補者が不足した,");
    out.put("\n,2:ov当選=,(2:党優先)の処理中に政党の当選枠に対して候補者が不足した；無所属(=候補者１人の政党)"
            "で特に発生,");
    out.put("\n,3:ov当選=,(3:区＝党)の処理中(総定数以上の仮定員で試行される)に候補者不足が発生,");
    out.put("\n,4:ov当選=,(4:区→党)の処理中に候補者不足が発生,");
    out.put("\n,5:ov当選=,(5:党→区)の処理中に候補者不足が発生,");
    out.put("\n,");
    static constexpr const char* kSideOver[2][kPartial] = {
        {
            "\n,31:党Ov=,3:区＝党での党のみでの不足発生,",
            "\n,41:党Ov=,4:区→党での後半の党割り当てでの不足発生,",
            "\n,50:党Ov=,5:党→区での前半の党割り当てでの不足発生,",
        },
        {
            "\n,30:区Ov=,3:区＝党での選挙区のみでの不足発生,",
            "\n,40:区Ov=,4:区→党での前半の選挙区割り当てでの不足発生,",
            "\n,51:区Ov=,5:党→区での後半の選挙区割り当てでの不足発生,",
        },
    };
    put_lines(out, kSideOver[district ? 1 : 0]);
}

// Called after the table is complete. The sections follow the columns from left to right, and both
// side-dependent ones get the side that put_column_labels used for the same variant.
void put_help(TextFileWriter& out, const ElectionData& ed, Variant v)
{
    put_help_parameters(out, ed);
    put_help_columns(out, v);
    put_help_methods(out, district_side(v));
    put_help_over(out, v, district_side(v));
}

// The per-method integers of a district or party record, and their sums.
struct MethodCounts
{
    // The arrays are indexed by method, except the two partial ones, indexed by method minus 3.
    // All start at zero, so an object with one record added prints that record, and one with many
    // prints their sum.
    Sum won[kMethods] = {}, partial[kPartial] = {}, elected_votes[kMethods] = {};
    Sum over[kMethods] = {}, partial_over[kPartial] = {};

    // Takes the counts as the record holds them. A record must be added once per object, as
    // nothing here recognises a repeat.
    void add(const StatsRecord& record)
    {
        for (int m = 0; m < kMethods; ++m) {
            won[m] += record.elected[m];
            elected_votes[m] += record.elected_votes[m];
            over[m] += record.tally_total[m];
        }
        for (int i = 0; i < kPartial; ++i) {
            partial[i] += record.one_side[i];
            partial_over[i] += record.one_side_capped[i];
        }
    }

    // Seats won and partial counts; the representation of each method as its
    // winners' votes over `cv_votes` (0 throughout when `show_zero`);
    // over-allocations and their partial counts.
    void put(TextFileWriter& out, double cv_votes, bool show_zero) const
    {
        // The order of these five groups is that of put_column_labels. With `show_zero` the
        // representation is not divided at all, which callers use for parties and blocs where
        // cv_votes may be zero.
        put_counts(out, won);
        put_counts(out, partial);
        for (Sum value : elected_votes)
            out.printf("%lg,", show_zero ? 0.0 : static_cast<double>(value) / cv_votes);
        put_counts(out, over);
        put_counts(out, partial_over);
    }
};

// One candidate's cells, read from its allocation and definitive-seat codes.
struct CandidateFlags
{
    // Each cell is 0 or 1, so that summing the rows counts candidates.
    int won[kMethods] = {}, partial[kPartial] = {}, over[kMethods] = {}, partial_over[kPartial] = {};

    // `district` selects whose one-side winners fill the partial cells. A null record leaves all
    // cells at 0.
    CandidateFlags(const CandidateRecord* record, bool district)
    {
        if (!record)
            return; // a position removed by consolidation has no result
        for (int m = 0; m < kMethods; ++m) {
            // Methods 4 and 5 mark their winners with the side that elected them (2 or 3).
            won[m] = m <= 3 ? record->elected[m] == 1 : record->elected[m] >= 2;
            // The score codes follow the same scheme as the elected codes: 1 for methods 0 to 3,
            // and 2 or more for methods 4 and 5.
            over[m] = m <= 3 ? record->score[m] == 1 : record->score[m] >= 2;
        }
        // Code 2 means the district side and 3 the party side. A candidate with code 2 under
        // method 4 counts as won in both views, but as partial only in the district view. Under
        // method 3 the same code is no win, since that takes code 1, and it shows in the partial
        // cell alone.
        const int side = district ? 2 : 3;
        for (int i = 0; i < kPartial; ++i) {
            partial[i] = record->elected[3 + i] == side;
            partial_over[i] = record->score[3 + i] == side;
        }
    }
};

// Sums of a candidate table (one district, or one party's list).
struct CandidateSums
{
    // Filled in two halves per row, put_candidate_cells for the flags and add_votes for the votes;
    // both must run for a row, or the sum row mixes different sets of candidates.
    Sum entries = 0, raw = 0, cv = 0, yr = 0;
    double expected = 0.0;
    Sum won[kMethods] = {}, partial[kPartial] = {}, over[kMethods] = {}, partial_over[kPartial] = {};
    // Votes of the winners per method, already divided by the tally divisor, so that put can set
    // them against the Cv votes directly.
    Sum represented[kMethods] = {};

    // Adds a candidate row's votes at the three stages and its expected seats.
    void add_votes(int32_t raw_votes, const WorkCandidate& candidate, double expected_seats)
    {
        // The candidate holds two stages: votes_before after consolidation and votes after the
        // Borda count. The raw votes come from the source tables, so the caller passes them in.
        ++entries;
        raw += raw_votes;
        cv += candidate.votes_before;
        yr += candidate.votes;
        expected += expected_seats;
    }

    // Writes the columns after the expected seats, in the order of the candidate rows above it.
    // The representation is the winners' votes over the votes of the whole district or party, not
    // a mean of the rows.
    void put(TextFileWriter& out, double cv_votes) const
    {
        put_counts(out, won);
        put_counts(out, partial);
        for (Sum value : represented)
            out.printf("%lg,", share_of(static_cast<double>(value), cv_votes));
        put_counts(out, over);
        put_counts(out, partial_over);
    }
};

// Writes the flag cells of one candidate row and adds them into the sums.
void put_candidate_cells(TextFileWriter& out, const CandidateFlags& flags, int32_t yr_votes, int divisor,
                         double cv_votes, CandidateSums& sums)
{
    for (int value : flags.won)
        out.printf("%d,", value);
    for (int value : flags.partial)
        out.printf("%d,", value);
    // A loser's flag makes the product 0. A winner with 120000 Borda points, divisor 2 and 240000
    // Cv votes in the table gives 60000 / 240000 = 0.25. The cast comes first, so the division by
    // the divisor keeps its fraction.
    for (int m = 0; m < kMethods; ++m)
        out.printf("%lg,", share_of(static_cast<double>(flags.won[m]) * yr_votes / divisor, cv_votes));
    for (int value : flags.over)
        out.printf("%d,", value);
    for (int value : flags.partial_over)
        out.printf("%d,", value);

    // The totals take the same flags as the cells just written, so the sum row agrees with the
    // rows above it.
    for (int m = 0; m < kMethods; ++m) {
        sums.won[m] += flags.won[m];
        sums.over[m] += flags.over[m];
        sums.represented[m] += static_cast<Sum>(flags.won[m]) * yr_votes / divisor;
    }
    for (int i = 0; i < kPartial; ++i) {
        sums.partial[i] += flags.partial[i];
        sums.partial_over[i] += flags.partial_over[i];
    }
}

// Checks a candidate record's three coordinates before they index the work tables. The limits of
// district and candidate are asked of the table itself, as its size is not a constant here.
bool inside_work_tables(const ElectionData& ed, int k, int d, int c)
{
    return k >= 0 && k < kPrefectures && d >= 0 && d < ed.work_candidates.districts() && c >= 0 &&
           c < ed.work_candidates.candidates();
}

// The last step of all four reports: the text was collected in `out`, and a save that fails is
// passed on as NotWritten.
ReportStatus finish(const ReportOutput& output, LogSink& log, const TextFileWriter& out,
                    const std::string& path)
{
    return report::save(output, log, out, path, path) ? ReportStatus::Written : ReportStatus::NotWritten;
}

// --- District summary

using DistrictRatios = report::SeatRatios<report::DistrictPlace>;

// The sums of the district summary's rows, and the seats won over the seats
// expected district by district.
struct DistrictTotals
{
    // Candidates before and after consolidation, then the votes at the three stages, all summed
    // over the district rows.
    Sum districts = 0, before = 0, after = 0, raw = 0, cv = 0, yr = 0;
    double expected = 0.0;
    MethodCounts counts;
    // One entry per method, in method order. Each follows the ratio of seats won to seats expected
    // and remembers the district where the largest and the smallest occurred.
    std::vector<DistrictRatios> ratios = std::vector<DistrictRatios>(kMethods, DistrictRatios(0.0, 10.0, {}));
};

// Raw votes of the candidates of district (k, d) left after consolidation.
Sum raw_votes_left(const ElectionData& ed, int k, int d)
{
    // Consolidation keeps the remaining candidates in the first positions, so the loop ends at
    // their number. Votes given up by removed candidates are therefore missing from this sum,
    // although the Cv votes of the district include them. The lookup goes through work_sources,
    // which names the place a candidate had in the loaded tables.
    Sum raw = 0;
    const int left = clamp_count(ed.work_districts[k][d].candidates, ed.work_candidates.candidates());
    for (int c = 0; c < left; ++c)
        raw += report::source_votes(ed, k, ed.work_sources[k][d][c]);
    return raw;
}

// Writes the row of district (k, d) and adds it to the totals.
void put_district_row(TextFileWriter& out, const ElectionData& ed, int k, int d, DistrictTotals& totals)
{
    // The votes at the Cv and Borda stages and all method counts come from the district's record;
    // the raw votes alone are summed anew from the candidates.
    const StatsRecord& district = report::district_record(ed, k, d);
    const Sum raw = raw_votes_left(ed, k, d);
    const double expected = district.expected_seats;
    const std::string counts = string_printf("(%2d;%2d)", district.candidates_before, district.candidates);
    out.printf("\n%s,%d,%s,%d,%d,%d,%lg,", prefecture_names[k].c_str(), d, counts.c_str(), i32(raw),
               district.base_votes, district.votes, expected);
    // A fresh object holds this one district for printing; the running totals take the same record
    // separately at the end.
    MethodCounts row;
    row.add(district);
    row.put(out, district.base_votes, false);

    // Expected seats come from the district engine's first pass: after
    // method 0 alone they are 0, and such a district takes no part in
    // the ratios (as a party without expected seats in the party summary).
    if (expected > 0) {
        // The place {k, d} travels with the ratio, so that the Max and Min rows can name the
        // district.
        for (int m = 0; m < kMethods; ++m)
            totals.ratios[static_cast<size_t>(m)].add(district.elected[m], expected, {k, d});
    }
    // Counts the rows written, which the sum row shows in the column of the district numbers.
    ++totals.districts;
    totals.before += district.candidates_before;
    totals.after += district.candidates;
    totals.raw += raw;
    totals.cv += district.base_votes;
    totals.yr += district.votes;
    totals.expected += expected;
    totals.counts.add(district);
}

// The sum row and the column labels again.
void put_district_totals(TextFileWriter& out, const DistrictTotals& totals)
{
    const std::string counts = string_printf("(%d;%d)", i32(totals.before), i32(totals.after));
    out.printf("\nSum,%d,%s,%d,%d,%d,%lg,", i32(totals.districts), counts.c_str(), i32(totals.raw),
               i32(totals.cv), i32(totals.yr), totals.expected);
    // The total representation divides the sums of all districts, so large districts weigh more
    // than in a mean of the rows.
    totals.counts.put(out, static_cast<double>(totals.cv), false);
    out.put("\n県,区,候補(原;Cv),");
    put_column_labels(out, kDistrictSummary);
    out.put("\n,");
}

// The deviation row, then for the largest and for the smallest ratio a row of
// the values and a row of the districts holding them.
void put_district_spread(TextFileWriter& out, const DistrictTotals& totals)
{
    // Six empty cells and the label fill seven columns, so the values stand under the six methods'
    // seats. Each is the root of the method's deviation over all expected seats; with none
    // expected, as after method 0 alone, it is 0 and nothing is divided by zero.
    out.put("\n,,,,,,σ(偏差),");
    for (const DistrictRatios& r : totals.ratios)
        out.printf("%lg,", totals.expected > 0 ? std::sqrt(r.deviation / totals.expected) : 0.0);
    out.put(" //正規化偏差σ,");
    struct ExtremeRows
    {
        // The largest and the smallest ratio differ just in this flag and in their texts, so one
        // loop writes both pairs of rows.
        bool largest;
        const char* values;
        const char* values_remark;
        const char* places;
        const char* places_remark;
    };
    static constexpr ExtremeRows kRows[2] = {
        {true, "\n,,,,,,MaxVlu,", " //各集計当選数/期待当選数の最大値,", "\n,,,,,,Max(k;d),",
         " //各集計当選数/期待当選数が最大となる(k=県;d=選挙区),"},
        {false, "\n,,,,,,MinVlu,", " //各集計当選数/期待当選数の最小値,", "\n,,,,,,Min(k;d),",
         " //各集計当選数/期待当選数が最小となる(k=県;d=選挙区),"},
    };
    for (const ExtremeRows& rows : kRows) {
        out.put(rows.values);
        for (const DistrictRatios& r : totals.ratios)
            out.printf("%lg,", rows.largest ? r.ratio.max : r.ratio.min);
        out.put(rows.values_remark);
        out.put(rows.places);
        for (const DistrictRatios& r : totals.ratios) {
            const report::DistrictPlace& at = rows.largest ? r.ratio.max_at : r.ratio.min_at;
            // A semicolon joins prefecture and district, because a comma would split the pair over
            // two cells and shift the columns that follow.
            out.printf("(%d;%d),", at.k, at.d);
        }
        out.put(rows.places_remark);
    }
}

// --- Party summary

// The sums of a party summary's parties, all of them or one bloc's.
struct PartyTotals
{
    // `before` and `after` count candidates before and after consolidation, as in the district
    // totals.
    Sum before = 0, after = 0, raw = 0, cv = 0, yr = 0;
    double expected = 0.0;
    MethodCounts counts;

    // The raw votes are passed in since the caller has already summed them for the party's own
    // row, and that sum walks the whole member list.
    void add(const StatsRecord& party, Sum raw_votes)
    {
        before += party.candidate_count;
        after += party.member_count;
        raw += raw_votes;
        cv += party.base_votes;
        yr += party.votes;
        expected += party.expected_seats;
        counts.add(party);
    }

    // `show_zero` is for a sum without members or votes: its Cv votes would be the divisor of the
    // representation.
    void put(TextFileWriter& out, const char* label, bool show_zero) const
    {
        out.printf("\n%s,%d,%d,%d,%d,%d,%lg,", label, i32(before), i32(after), i32(raw), i32(cv), i32(yr),
                   expected);
        counts.put(out, static_cast<double>(cv), show_zero);
    }
};

// Raw votes of a party's listed candidates, from the loaded source tables.
Sum raw_votes_of_members(const ElectionData& ed, const StatsRecord& party)
{
    // Follows each member number to its candidate record, from there to the work tables and on to
    // the loaded source. Members removed by consolidation are not in the list and so add nothing.
    Sum raw = 0;
    const int entries = report::member_entries(party);
    for (int j = 0; j < entries; ++j) {
        const CandidateRecord* record = report::candidate_at(ed, party.members[static_cast<size_t>(j)]);
        // A missing record, or one pointing outside the tables, is skipped before its coordinates
        // are used as indices.
        if (record && inside_work_tables(ed, record->prefecture, record->district, record->position))
            raw +=
                report::source_votes(ed, record->prefecture,
                                     ed.work_sources[record->prefecture][record->district][record->position]);
    }
    return raw;
}

// The total rows of all parties and of each bloc, then the deviation and the
// extremes of the seats won over the seats expected.
void put_party_totals(TextFileWriter& out, const ElectionData& ed, const PartyTotals (&totals)[4],
                      const std::vector<report::SeatRatios<int>>& ratios)
{
    // Entry 3 is the sum of all parties and entries 0 to 2 are the blocs. As parties without votes
    // are left out of the blocs, the three need not add up to the whole in candidates.
    totals[3].put(out, "Sum", false);
    out.put("\n,");
    for (int b = 0; b < 3; ++b)
        totals[b].put(out, ed.bloc_total_labels[b].c_str(), totals[b].after == 0);
    out.put("\n,");
    // The deviation is measured against the expected seats of all parties, the same for each
    // method, so that the methods can be compared.
    const double expected = totals[3].expected;
    out.put("\n,,,,,,σ(偏差),");
    for (const report::SeatRatios<int>& r : ratios)
        out.printf("%lg,", expected > 0 ? std::sqrt(r.deviation / expected) : 0.0);
    out.put(" //正規化偏差σ,");
    report::put_party_extremes(out, "\n,,,,,,Max(p),", ratios, true,
                               " //各集計当選数/期待当選数の最大値とその政党No(p),");
    report::put_party_extremes(out, "\n,,,,,,Min(p),", ratios, false,
                               " //各集計当選数/期待当選数の最小値とその政党No(p),");
}

// --- Party detail

// Expected seats of the party's j-th listed candidate: its share of the
// party's; each independent is a party of its own, with the engine's.
double candidate_expected(const ElectionData& ed, int p, int j, const WorkCandidate& candidate)
{
    // A party with 8 expected seats and 120000 votes gives a candidate with 30000 of them 30000 *
    // 8 / 120000 = 2. Both vote figures are those of the Borda stage.
    const StatsRecord& party = ed.party_stats[p];
    if (p != kIndependent)
        return share_of(candidate.votes * party.expected_seats, party.votes);
    // indep_expected runs parallel to the independents' member list, so `j` must be the index in
    // that list. Entries past its end count as 0.
    return static_cast<size_t>(j) < ed.indep_expected.size() ? ed.indep_expected[static_cast<size_t>(j)]
                                                             : 0.0;
}

// Writes the rows of party p's listed candidates, by its member list.
void put_listed_candidates(TextFileWriter& out, const ElectionData& ed, int p, CandidateSums& sums)
{
    const StatsRecord& party = ed.party_stats[p];
    const double cv_votes = party.base_votes;
    // The loop index is also the row number and the key for the expected seats. A skipped entry
    // therefore leaves a gap in the numbering, and the rows after it keep their own j.
    const int entries = report::member_entries(party);
    for (int j = 0; j < entries; ++j) {
        const CandidateRecord* record = report::candidate_at(ed, party.members[static_cast<size_t>(j)]);
        if (!record || !inside_work_tables(ed, record->prefecture, record->district, record->position))
            continue; // a record that points outside the tables names no candidate
        const int k = record->prefecture, d = record->district, c = record->position;
        const WorkCandidate& candidate = ed.work_candidates[k][d][c];
        const CandidateSource& source = ed.work_sources[k][d][c];
        const int32_t raw = report::source_votes(ed, k, source);
        const double expected = candidate_expected(ed, p, j, candidate);
        // First the district and position in the loaded tables, then those after consolidation, so
        // a reader can trace a candidate back to the source.
        const std::string origin =
            string_printf("(%2d;%d)(%2d;%2d)", source.source_district, source.source_position, d, c);
        out.printf("\n%d,%s,%s,%d,%d,%d,%lg,", j, prefecture_names[k].c_str(), origin.c_str(), raw,
                   candidate.votes_before, candidate.votes, expected);
        // `false` selects the party side, matching the labels 31, 41 and 50. The divisor of the
        // shares is the party's whole Cv vote, so a cell tells what part of the party's voters
        // this winner stands for.
        put_candidate_cells(out, CandidateFlags(record, false), candidate.votes, tally_divisor(ed), cv_votes,
                            sums);
        sums.add_votes(raw, candidate, expected);
    }
}

// The rows numbered on after the listed candidates: party p's candidates
// that consolidation removed, with their raw votes.
struct RemovedRows
{
    // `row` is the next row number, `listed` the candidates counted so far and `raw` their votes.
    // The caller starts all three from the listed candidates, so the last sum row covers the whole
    // party.
    Sum row = 0, listed = 0, raw = 0;
};

// Goes through all districts, because the removed candidates no longer stand in the party's member
// list.
void put_removed_candidates(TextFileWriter& out, const ElectionData& ed, int p, RemovedRows& rows)
{
    for (int k = 0; k < kPrefectures; ++k) {
        const int n = listed_districts(ed, k);
        for (int d = 0; d < n; ++d) {
            const WorkDistrict& work = ed.work_districts[k][d];
            const int positions = clamp_count(work.candidates_before, ed.work_candidates.candidates());
            // Removed candidates lie behind the remaining ones: with 5 before and 3 left,
            // positions 3 and 4 are visited. Both ends are clamped to the table, and where nothing
            // was removed the loop does not run.
            for (int c = clamp_count(work.candidates, ed.work_candidates.candidates()); c < positions; ++c) {
                const CandidateSource& source = ed.work_sources[k][d][c];
                // The party is read from the loaded source, which consolidation leaves as it was.
                if (report::source_party(ed, k, source) != p)
                    continue;
                const int32_t raw = report::source_votes(ed, k, source);
                const std::string origin =
                    string_printf("(%2d;%d)(%d;%d)", source.source_district, source.source_position, d, c);
                // The row ends after the raw votes, since a removed candidate has no later vote
                // stage and no result.
                out.printf("\n%d,%s,%s,%d,", i32(rows.row), prefecture_names[k].c_str(), origin.c_str(), raw);
                ++rows.row;
                ++rows.listed;
                rows.raw += raw;
            }
        }
    }
}

} // namespace

ReportStatus write_district_summary_multi(const ElectionData& ed, const ReportOutput& output, LogSink& log)
{
    const std::string path = report::path_of(ed, output, ed.TY == 1 ? "DstStat-1.csv" : "DstStat-2.csv");

    TextFileWriter out;
    out.put("\n選挙区要約,");
    put_parameters(out, ed);
    out.put("\n県,区,候補(原;Cv),");
    put_column_labels(out, kDistrictSummary);
    // Filled while the rows are written, so the sum and spread rows must come after the loop.
    DistrictTotals totals;
    for (int k = 0; k < kPrefectures; ++k) {
        const int n = listed_districts(ed, k);
        for (int d = 0; d < n; ++d)
            put_district_row(out, ed, k, d, totals);
    }
    put_district_totals(out, totals);
    put_district_spread(out, totals);
    put_help(out, ed, kDistrictSummary);

    return finish(output, log, out, path);
}

ReportStatus write_party_summary_multi(const ElectionData& ed, const ReportOutput& output, LogSink& log)
{
    const std::string path = report::path_of(ed, output, ed.TY == 1 ? "PtyStat-1.csv" : "PtyStat-2.csv");

    TextFileWriter out;
    out.put("\n政党要約,");
    put_parameters(out, ed);
    out.put("\n政党名,原候補者,Cv候補者,");
    put_column_labels(out, kPartySummary);

    // Three blocs and, last, the whole, as put_party_totals expects.
    PartyTotals totals[4];
    // One entry per method with the party code as the place; -1 stands for no party until a ratio
    // is added.
    std::vector<report::SeatRatios<int>> ratios(kMethods, report::SeatRatios<int>(-1000000.0, 1000000.0, -1));
    for (int p = 0; p < kParties; ++p) {
        const StatsRecord& party = ed.party_stats[p];
        const Sum raw = raw_votes_of_members(ed, party);
        const double expected = party.expected_seats;
        out.printf("\n%s,%d,%d,%d,%d,%d,%lg,", report::party_display(ed, p).c_str(), party.candidate_count,
                   party.member_count, i32(raw), party.base_votes, party.votes, expected);
        MethodCounts row;
        row.add(party);
        // A party without Cv votes shows 0 as its representation instead of a division by zero.
        row.put(out, party.base_votes, party.base_votes <= 0);
        // A party without expected seats has no ratio and takes no part in the deviation or the
        // extremes.
        if (expected > 0) {
            for (int m = 0; m < kMethods; ++m)
                ratios[static_cast<size_t>(m)].add(party.elected[m], expected, p);
        }
        // A party without votes counts in the whole but not in its bloc.
        report::add_to_totals(totals, party.base_votes > 0 ? report::bloc_index(ed, p) : -1,
                              [&](PartyTotals& sum) { sum.add(party, raw); });
    }
    put_party_totals(out, ed, totals, ratios);
    put_help(out, ed, kPartySummary);

    return finish(output, log, out, path);
}

ReportStatus write_prefecture_detail_multi(const ElectionData& ed, const ReportOutput& output, LogSink& log,
                                           int prefecture)
{
    // Refused before the number indexes prefecture_names; nothing is written in that case.
    if (prefecture < 0 || prefecture >= kPrefectures)
        return ReportStatus::NoSuchEntry;
    const int k = prefecture;
    const std::string path = report::path_of(ed, output, short_name(prefecture_names[k]) + file_suffix(ed));
    const int divisor = tally_divisor(ed);

    TextFileWriter out;
    out.printf("\n%s,", prefecture_names[k].c_str());
    put_parameters(out, ed);

    const int n = listed_districts(ed, k);
    for (int d = 0; d < n; ++d) {
        const StatsRecord& district = report::district_record(ed, k, d);
        const WorkDistrict& work = ed.work_districts[k][d];
        // The Cv votes of the whole district are the base of each candidate's representation, so
        // the cells of its winners add up to the district's figure.
        const double cv_votes = district.base_votes;
        out.printf("\n%d,政党 sq,候補(d;p),", d);
        put_column_labels(out, kPrefectureDetail);

        // Every position the district had before consolidation; those removed
        // have no candidate record and show no result.
        const int positions = clamp_count(work.candidates_before, ed.work_candidates.candidates());
        // Positions from `left` on belong to candidates removed by consolidation.
        const int left = clamp_count(work.candidates, ed.work_candidates.candidates());
        CandidateSums sums;
        for (int c = 0; c < positions; ++c) {
            const WorkCandidate& candidate = ed.work_candidates[k][d][c];
            const CandidateSource& source = ed.work_sources[k][d][c];
            const int32_t raw = report::source_votes(ed, k, source);
            // The null record of a removed candidate carries on through the row: its place becomes
            // -1 and all its flags 0, while its votes are still read from the work tables.
            const CandidateRecord* record =
                c < left ? report::candidate_at(ed, candidate.global_index) : nullptr;
            const int place = record ? report::member_place(ed, candidate.party, candidate.global_index) : -1;
            const std::string sequence =
                report::party_short(ed, candidate.party) + string_printf("%3d", place);
            // The candidate's part of the district's expected seats, by votes of the Borda stage;
            // the party detail divides the party's expected seats instead, so the two reports can
            // differ for one candidate.
            const double expected = share_of(candidate.votes * district.expected_seats, district.votes);
            const std::string origin =
                string_printf("%2d;%2d", source.source_district, source.source_position);
            out.printf("\n%d,%s,%s,%d,%d,%d,%lg,", c, sequence.c_str(), origin.c_str(), raw,
                       candidate.votes_before, candidate.votes, expected);
            // `true` selects the district side, matching the labels 30, 40 and 51.
            put_candidate_cells(out, CandidateFlags(record, true), candidate.votes, divisor, cv_votes, sums);
            sums.add_votes(raw, candidate, expected);
        }
        // Sums start anew with each district, so this row covers one district and there is no
        // total for the prefecture. Its first number counts all positions, removed ones included.
        out.printf("\n%s,sum,%d,%d,%d,%d,%lg,", prefecture_names[k].c_str(), i32(sums.entries), i32(sums.raw),
                   i32(sums.cv), i32(sums.yr), sums.expected);
        sums.put(out, cv_votes);
        out.put("\n,");
    }
    put_help(out, ed, kPrefectureDetail);

    return finish(output, log, out, path);
}

ReportStatus write_party_detail_multi(const ElectionData& ed, const ReportOutput& output, LogSink& log,
                                      int party_code)
{
    // Checked before the code indexes party_stats; a party without a detail report ends here with
    // nothing written.
    if (!party_has_detail(ed, party_code))
        return ReportStatus::NoSuchEntry;
    const int p = party_code;
    const std::string short_party = report::party_short(ed, p);
    const std::string display = report::party_display(ed, p);
    const std::string path = report::path_of(ed, output, short_party + file_suffix(ed));
    const StatsRecord& party = ed.party_stats[p];

    TextFileWriter out;
    out.printf("\n%s要約,", short_party.c_str());
    put_parameters(out, ed);
    out.printf("\n%sSq,県,原Cv(d;p),", short_party.c_str());
    put_column_labels(out, kPartyDetail);
    CandidateSums sums;
    // Writes the rows and fills `sums`, which the sum row below and the start of the removed rows
    // both depend on.
    put_listed_candidates(out, ed, p, sums);
    // The party's candidates before consolidation, then those listed in the rows above.
    std::string counts = string_printf("(%d;%d)", party.candidate_count, i32(sums.entries));
    out.printf("\n%s,Sum,%s,%d,%d,%d,%lg,", display.c_str(), counts.c_str(), i32(sums.raw), i32(sums.cv),
               i32(sums.yr), sums.expected);
    sums.put(out, party.base_votes);
    out.printf("\n%sSq,県,(原)(Cv)(d;p),", short_party.c_str());
    put_column_labels(out, kPartyDetail);
    out.put("\n,");

    out.printf("\n%sSq,県,(原)(Cv)(d;p),原得票, //党内調整Cv=%dにて調整された候補者,", short_party.c_str(),
               ed.Cv[type_index(ed)]);
    // With 10 listed candidates and 3 removed, the new rows are numbered 10, 11 and 12 and the
    // count ends at 13. Starting from the sums of the first table makes the closing row a total of
    // both.
    RemovedRows removed{report::member_entries(party), sums.entries, sums.raw};
    put_removed_candidates(out, ed, p, removed);
    // The two numbers agree when the listed and the removed candidates together make up the
    // party's candidates before consolidation.
    counts = string_printf("(%d;%d)", party.candidate_count, i32(removed.listed));
    out.printf("\nSum,%s,%s,%d,", display.c_str(), counts.c_str(), i32(removed.raw));
    out.printf("\n%sSq,県,(原)(Cv)(d;p),原得票,", short_party.c_str());
    // Independents get their own variant because each counts as a party of one, which changes the
    // help on the expected seats.
    put_help(out, ed, p == kIndependent ? kIndependents : kPartyDetail);

    return finish(output, log, out, path);
}

} // namespace quorix
