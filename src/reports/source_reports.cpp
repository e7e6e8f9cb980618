// TDC- and TDP-: the working district tables of the current election type.
#include "data/text_format.h"
#include "reports/report_common.h"
#include "reports/report_writers.h"

namespace quorix {

using report::i32;
using report::Sum;

// Builds two CSV tables of the working districts in memory and hands each to report::save, whose
// success or failure decides the status returned. Both walk the prefectures and then the first
// listed_districts(ed, k) districts of each, so the indexes printed are those of work_districts.
// The first table gives one number per district, the second the votes and parties of its
// candidates plus the extremes of choice. Totals gather in Sum and are narrowed with i32 just for
// printing, and ed is read without being changed.
ReportStatus write_tdc_report(const ElectionData& ed, const ReportOutput& output, LogSink& log)
{
    const std::string name = string_printf("TDC-%d.csv", ed.TY);

    TextFileWriter out;
    out.printf("\n%s,", name.c_str());
    for (int column = 0; column <= 10; ++column)
        out.printf("%d,", column);

    Sum districts = 0, seats = 0, candidates = 0;
    for (int k = 0; k < kPrefectures; ++k) {
        out.printf("\n%d,", k);
        const int n = listed_districts(ed, k);
        for (int d = 0; d < n; ++d) {
            const WorkDistrict& district = ed.work_districts[k][d];
            // Two counts share one cell: 7 candidates for 4 seats print as 7.4. The digit after
            // the point reads as the seats as long as there are 9 or fewer.
            out.printf("%lg,", district.candidates + 0.1 * district.seats);
            ++districts;
            seats += district.seats;
            candidates += district.candidates;
        }
    }
    out.put("\n,選挙区,定員,候補者,");
    out.printf("\n,%d,%d,%d,", i32(districts), i32(seats), i32(candidates));

    return report::save(output, log, out, report::path_of(ed, output, name), name) ? ReportStatus::Written
                                                                                   : ReportStatus::NotWritten;
}

ReportStatus write_tdp_report(const ElectionData& ed, const ReportOutput& output, LogSink& log)
{
    const std::string name = string_printf("TDP-%d.csv", ed.TY);

    TextFileWriter out;
    if (ed.TY == 1)
        out.printf("\n%s,Cv=%d", name.c_str(), ed.Cv[1]);
    else
        out.printf("\n%s,", name.c_str());

    // The widest and narrowest choice (candidates beyond the seats); ties keep
    // the first district met.
    int max_spread = 0, max_k = -1, max_d = -1;
    int min_spread = 10, min_k = -1, min_d = -1;
    Sum districts = 0, seats = 0, candidates = 0, votes = 0;
    for (int k = 0; k < kPrefectures; ++k) {
        out.printf("\n%s", prefecture_names[k].c_str());
        out.put("\n,,");
        for (int c = 0; c < ed.work_candidates.candidates(); ++c)
            out.printf("%d,", c);
        const int n = listed_districts(ed, k);
        for (int d = 0; d < n; ++d) {
            const WorkDistrict& district = ed.work_districts[k][d];
            // Bounds the slots read below by the width of the candidate table. The candidate total
            // further down still adds the district's full count, while the vote total covers just
            // the slots shown.
            const int shown = clamp_count(district.candidates, ed.work_candidates.candidates());
            out.printf("\n%d,%d,", d, 0);
            for (int c = 0; c < shown; ++c) {
                // For the multi-member types this field holds the points left after consolidation
                // and the Borda step, not the votes_before kept beside it.
                out.printf("%d,", ed.work_candidates[k][d][c].votes);
                votes += ed.work_candidates[k][d][c].votes;
            }
            // Second row of the same district: a district 2 with 4 seats gives rows starting
            // "2,0," for votes and "2,4," for parties, with candidates in the same columns.
            out.printf("\n%d,%d,", d, district.seats);
            for (int c = 0; c < shown; ++c)
                out.printf("%s,", report::party_short(ed, ed.work_candidates[k][d][c].party).c_str());

            // Negative when there are fewer candidates than seats, which can then become the
            // minimum.
            const Sum spread = Sum{district.candidates} - district.seats;
            // If no district has more candidates than seats, Max stays 0 and both its indexes stay
            // -1.
            if (spread > max_spread) {
                max_spread = i32(spread);
                max_k = k;
                max_d = d;
            }
            if (spread < min_spread) {
                min_spread = i32(spread);
                min_k = k;
                min_d = d;
            }
            ++districts;
            seats += district.seats;
            candidates += district.candidates;
        }
    }
    out.put("\n,");
    // The Max row also carries the headings of the totals and the Min row their values, so these
    // four writes must keep their order for the columns to line up.
    out.printf("\n,Max=%d,県=%d,区=%d,", max_spread, max_k, max_d);
    out.put(",選挙区,定員,候補者,得票,");
    out.printf("\n,Min=%d,県=%d,区=%d,", min_spread, min_k, min_d);
    out.printf(",%d,%d,%d,%d,", i32(districts), i32(seats), i32(candidates), i32(votes));

    return report::save(output, log, out, report::path_of(ed, output, name), name) ? ReportStatus::Written
                                                                                   : ReportStatus::NotWritten;
}

} // namespace quorix
