// The CSV report writers. Each reads the election it is given, builds its
// whole file in memory and writes it into the output folder in one go (code
// page 932, CR LF, every line begun by its break). When the file cannot be
// written each sends its own " notFound" message to the log and returns
// NotWritten; no partial file is left.
#pragma once

#include <cstdint>
#include <string>

#include "data/election_data.h"
#include "data/log_sink.h"
#include "data/text_file.h"

namespace quorix {

// Where reports go and how they reach the disk.
struct ReportOutput
{
    std::string folder; // ends in its separator: a file name is appended as is
    Durability durability = Durability::SyncEachFile;
};

enum class ReportStatus {
    Written,
    NotWritten,  // the file could not be written (message: name + " notFound")
    NoSuchEntry, // a prefecture or party number out of range: no message, no file
};

// The winner place counts of the type-0 reports: WinnerPlaceCounts
// (data/election_data.h).

// District definitions and votes of the working election: "TDC-<TY>.csv" and
// "TDP-<TY>.csv". The message names the file alone.
ReportStatus write_tdc_report(const ElectionData& ed, const ReportOutput& output, LogSink& log);
ReportStatus write_tdp_report(const ElectionData& ed, const ReportOutput& output, LogSink& log);

// Election type 0, the five tally types side by side; the message names the
// full path. When written, and `places` is given, the winner places counted
// for the report are stored there.
ReportStatus write_district_summary_single(const ElectionData& ed, const ReportOutput& output, LogSink& log,
                                           WinnerPlaceCounts* places = nullptr); // DstStat-0.csv
ReportStatus write_party_summary_single(const ElectionData& ed, const ReportOutput& output, LogSink& log,
                                        WinnerPlaceCounts* places = nullptr); // PtyStat-0.csv
ReportStatus write_prefecture_detail_single(const ElectionData& ed, const ReportOutput& output, LogSink& log,
                                            int prefecture,
                                            WinnerPlaceCounts* places = nullptr); // <name>Stat-0.csv
// <short name>Stat-0.csv; NoSuchEntry for a code without a detail (party_has_detail).
ReportStatus write_party_detail_single(const ElectionData& ed, const ReportOutput& output, LogSink& log,
                                       int party, WinnerPlaceCounts* places = nullptr);

// Whether party code `party` has a detail report: a code in 0..10 that the
// election's profile names. A code the profile leaves without a name had no
// candidates in that election, so its detail writers write nothing and
// return NoSuchEntry. The built-in elections name all 11 codes (2014 names
// code 8 although it had no candidates), so each of them has all 11 details.
bool party_has_detail(const ElectionData& ed, int party);

// Election types 1 and 2, the six allocation methods side by side; the message
// names the full path.
ReportStatus write_district_summary_multi(const ElectionData& ed, const ReportOutput& output,
                                          LogSink& log); // DstStat-1.csv / DstStat-2.csv
ReportStatus write_party_summary_multi(const ElectionData& ed, const ReportOutput& output,
                                       LogSink& log); // PtyStat-1.csv / PtyStat-2.csv
ReportStatus write_prefecture_detail_multi(const ElectionData& ed, const ReportOutput& output, LogSink& log,
                                           int prefecture); // <name>Stat-1.csv / -2
// <short name>Stat-1.csv / -2; NoSuchEntry for a code without a detail.
ReportStatus write_party_detail_multi(const ElectionData& ed, const ReportOutput& output, LogSink& log,
                                      int party);

// The reports of the output menu, in its order.
enum class ReportKind {
    Tdc = 0,
    Tdp = 1,
    DistrictSummary = 2,
    PartySummary = 3,
    PrefectureDetail = 4, // one per prefecture number 0..46
    PartyDetail = 5,      // one per party code 0..10 the election names
};
constexpr int kReportKinds = 6;

// Writes one report of the working election: the writer of its kind and
// election type, `number` choosing the prefecture or party of a detail. The
// type-0 writers count the winner places: when `places` is given they are
// stored there after a written report (a report that is not written, or
// counts none, leaves them as they were). NotWritten without a working
// election.
ReportStatus write_report(const ElectionData& ed, ReportKind kind, int number, const ReportOutput& output,
                          LogSink& log, WinnerPlaceCounts* places = nullptr);

// The message that follows a report in the window: "正常に保存しました" when
// it was written, "保存はできませんでした" otherwise.
const char* report_outcome_message(ReportStatus status);

} // namespace quorix
