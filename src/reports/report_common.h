// Pieces shared by the report writers: file naming and saving, and 32-bit
// sums; bounded look-ups into the election tables come from data/arith.h.
#pragma once

#include <cstdint>
#include <string>

#include "data/arith.h"
#include "data/election_data.h"
#include "data/log_sink.h"
#include "data/text_file.h"
#include "reports/report_writers.h"

namespace quorix::report {

// The folder already ends in its separator, so the name is appended as is
// (with the year of an election other than 2014 and 1993).
inline std::string path_of(const ElectionData& ed, const ReportOutput& output, const std::string& name)
{
    return output.folder + report_file_name(ed, name);
}

// Writes the report, synced as `output` says; when it cannot be written logs
// `shown_name` + " notFound" and returns false. Nothing is left behind on
// failure.
bool save(const ReportOutput& output, LogSink& log, const TextFileWriter& out, const std::string& path,
          const std::string& shown_name);

// Sums are kept wide so that no data can overflow them, and printed as the
// 32-bit numbers they are everywhere else in the program.
using Sum = int64_t;
inline int i32(Sum value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// The election the working election of the reports is built from: the
// multi-member one for type 2, the single-member one otherwise.
inline const ElectionProfile& report_profile(const ElectionData& ed)
{
    return profile_of_type(ed, ed.TY);
}

// Display (" 0:自民") and short ("自民") names of a party code of the
// election of the reports; a code outside 0..10 (hand-edited tables) is
// shown as its number.
std::string party_display(const ElectionData& ed, int32_t party);
std::string party_short(const ElectionData& ed, int32_t party);
// The bloc totals a party code counts in: 0 ruling, 1 opposition, 2
// independents, by the election's profile; -1 for a code outside 0..10.
int bloc_index(const ElectionData& ed, int32_t party);

// Raw votes and party of the loaded source candidate a working position came
// from: the 2014 table for type 1, the 1993 table for type 2; 0 and -1 when
// the source lies outside the table.
int32_t source_votes(const ElectionData& ed, int k, const CandidateSource& source);
int32_t source_party(const ElectionData& ed, int k, const CandidateSource& source);

// The candidate record of a global index, or nullptr when there is none.
const CandidateRecord* candidate_at(const ElectionData& ed, int32_t global_index);
// Place of a global index in a party's member list, -1 when it is not there.
int member_place(const ElectionData& ed, int32_t party, int32_t global_index);
// Number of usable entries of a party's member list.
int member_entries(const StatsRecord& party);

// The district statistics record (k, d), or a zero record when it is missing.
const StatsRecord& district_record(const ElectionData& ed, int k, int d);

} // namespace quorix::report
