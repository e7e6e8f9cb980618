/*
 * Routes a report request to its writer, chosen by kind and, for the summaries and details, by
 * whether the working type is 0. Winner counts travel from ed.rank_winners into a local copy,
 * through the single-member writers that are given its address, and back into ed after the switch.
 */
#include "reports/report_writers.h"

namespace quorix {

ReportStatus write_report(ElectionData& ed, ReportKind kind, int number, const ReportOutput& output,
                          LogSink& log)
{
    // Comes first so that an election type out of range, such as a negative one, returns before
    // any writer runs or any count is copied.
    if (ed.TY < 0 || ed.TY >= kTypes)
        return ReportStatus::NotWritten;
    const bool single = ed.TY == 0;
    // The counts start from the stored ones and are stored back, so a report
    // that counts none, or is not written, leaves them as they were.
    WinnerPlaceCounts places;
    for (int r = 0; r < 3; ++r)
        for (int t = 0; t < 5; ++t)
            places.count[r][t] = ed.rank_winners[r][t];
    // Stands if kind matches none of the cases.
    ReportStatus result = ReportStatus::NotWritten;
    switch (kind) {
    case ReportKind::Tdc:
        result = write_tdc_report(ed, output, log);
        break;
    case ReportKind::Tdp:
        result = write_tdp_report(ed, output, log);
        break;
    case ReportKind::DistrictSummary:
        result = single ? write_district_summary_single(ed, output, log, &places)
                        : write_district_summary_multi(ed, output, log);
        break;
    case ReportKind::PartySummary:
        result = single ? write_party_summary_single(ed, output, log, &places)
                        : write_party_summary_multi(ed, output, log);
        break;
    case ReportKind::PrefectureDetail:
        // Only the two detail kinds use number; the others ignore it.
        result = single ? write_prefecture_detail_single(ed, output, log, number, &places)
                        : write_prefecture_detail_multi(ed, output, log, number);
        break;
    case ReportKind::PartyDetail:
        result = single ? write_party_detail_single(ed, output, log, number, &places)
                        : write_party_detail_multi(ed, output, log, number);
        break;
    }
    // Runs whatever the status, so each writer given places must leave it fit to store even when
    // its report is not saved.
    for (int r = 0; r < 3; ++r)
        for (int t = 0; t < 5; ++t)
            ed.rank_winners[r][t] = places.count[r][t];
    return result;
}

const char* report_outcome_message(ReportStatus status)
{
    return status == ReportStatus::Written ? "正常に保存しました" : "保存はできませんでした";
}

} // namespace quorix
