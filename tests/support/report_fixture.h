// Small hand-made elections in the state the tallies and allocations leave
// them, for the report tests: prefecture 0 with two districts, prefecture 2
// with one, every other prefecture empty.
#pragma once

#include <functional>
#include <string>

#include "data/election_data.h"
#include "reports/report_writers.h"

namespace quorix::test {

// Election type 0 after tally type 4 (Yr 2.5: Y 2, r 0.5). Eleven candidates:
//   district (0,0): 100 自民, 80 民主, 30 共産, 10 無所; winners by tally 0,1,0,1,1
//   district (0,1):  50 民主, 40 自民,  5 公明;        winner 0 under every tally
//   district (2,0):  90 自民, 70 無所, 50 民主, 45 共産; winners 0,2,0,2,2
// The points of each tally are fixed in the fixture; districts, parties and
// candidates hold what the tally records from them.
void build_single_member_election(ElectionData& ed);

// Election type 1 (2014 set, Yr 2.5, Cv 1) or 2 (1993 set, Yr 0, Cv 1) after
// allocation method 5 with Fdn 50 on 4 seats. Working districts:
//   (0,0) 2 seats: 自民, 民主(社会), 自民, and a 自民 candidate removed by consolidation
//   (0,1) 1 seat:  無所, 共産
//   (2,0) 1 seat:  無所, 公明, 民主(社会)
// Every method's codes are fixed per candidate; the district and party records
// hold the counts the methods make of them.
void build_multi_member_election(ElectionData& ed, int type);

// Writes the bytes of a report file as readable text: CP932 decoded, CR LF as "\n".
std::string decode_report(const std::string& bytes);

// One report writer with everything but the election, the folder and the log
// bound, so that tables of cases can hold every kind alike.
using WriteReport = std::function<ReportStatus(const ElectionData&, const ReportOutput&, LogSink&)>;

WriteReport single_summary(ReportStatus (*writer)(const ElectionData&, const ReportOutput&, LogSink&,
                                                  WinnerPlaceCounts*));
WriteReport single_detail(ReportStatus (*writer)(const ElectionData&, const ReportOutput&, LogSink&, int,
                                                 WinnerPlaceCounts*),
                          int number);
WriteReport multi_detail(ReportStatus (*writer)(const ElectionData&, const ReportOutput&, LogSink&, int),
                         int number);

} // namespace quorix::test
