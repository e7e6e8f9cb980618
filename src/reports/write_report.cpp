/*
 * Sends a report request to the writer for its kind and, for the summary and detail kinds, for a
 * single-member or multi-member working election. The writer's status goes back unchanged, and a
 * second function turns a status into the message for the user.
 */
#include "reports/report_writers.h"

namespace quorix {

ReportStatus write_report(const ElectionData& ed, ReportKind kind, int number, const ReportOutput& output,
                          LogSink& log, WinnerPlaceCounts* places)
{
    // Nothing is written while TY names no election type, for instance -1.
    if (ed.TY < 0 || ed.TY >= kTypes)
        return ReportStatus::NotWritten;
    // Type 0 is the single-member election; only its writers receive places.
    const bool single = ed.TY == 0;
    switch (kind) {
    case ReportKind::Tdc:
        return write_tdc_report(ed, output, log);
    case ReportKind::Tdp:
        return write_tdp_report(ed, output, log);
    case ReportKind::DistrictSummary:
        return single ? write_district_summary_single(ed, output, log, places)
                      : write_district_summary_multi(ed, output, log);
    case ReportKind::PartySummary:
        return single ? write_party_summary_single(ed, output, log, places)
                      : write_party_summary_multi(ed, output, log);
    case ReportKind::PrefectureDetail:
        return single ? write_prefecture_detail_single(ed, output, log, number, places)
                      : write_prefecture_detail_multi(ed, output, log, number);
    case ReportKind::PartyDetail:
        return single ? write_party_detail_single(ed, output, log, number, places)
                      : write_party_detail_multi(ed, output, log, number);
    }
    // Reached only by a kind value outside the cases above.
    return ReportStatus::NotWritten;
}

const char* report_outcome_message(ReportStatus status)
{
    // Each status other than Written gets the failure message.
    return status == ReportStatus::Written ? "正常に保存しました" : "保存はできませんでした";
}

} // namespace quorix
