/*
 * Supplies the report writers with names, bloc numbers, source votes and records, and saves their
 * finished text. The lookups check their indices and answer a bad one with a neutral value (the
 * number as text, -1, 0, null or an empty record), so a writer can still print its row. Votes and
 * party of a source candidate go through one shared check that picks the table by election type.
 * Nothing here changes the election data.
 */
#include "reports/report_common.h"

#include <algorithm>

#include "data/text_format.h"

namespace quorix::report {

// Only a failed save is logged; the caller learns the outcome from the result.
bool save(const ReportOutput& output, LogSink& log, const TextFileWriter& out, const std::string& path,
          const std::string& shown_name)
{
    if (out.save(path, output.durability))
        return true;
    log.message(shown_name + " notFound");
    return false;
}

std::string party_display(const ElectionData& ed, int32_t party)
{
    if (party < 0 || party >= kParties)
        return format_int(party);
    return report_profile(ed).party_display_name(party);
}

std::string party_short(const ElectionData& ed, int32_t party)
{
    if (party < 0 || party >= kParties)
        return format_int(party);
    return report_profile(ed).parties[static_cast<size_t>(party)].short_name;
}

// The results 0 to 2 are used as indices into the bloc totals and labels, so their order must
// match those arrays.
int bloc_index(const ElectionData& ed, int32_t party)
{
    const std::optional<Bloc> bloc = report_profile(ed).bloc_of(party);
    if (!bloc)
        return -1;
    switch (*bloc) {
    case Bloc::Ruling:
        return 0;
    case Bloc::Opposition:
        return 1;
    case Bloc::Independent:
        return 2;
    }
    return -1;
}

// For type 1 the working districts come from the 2014 table, for type 2 from
// the 1993 one; any other type has no source table.
template <typename Visit>
static auto with_source(const ElectionData& ed, int k, const CandidateSource& source, Visit visit,
                        int32_t none)
{
    const int d = source.source_district;
    const int c = source.source_position;
    if (k < 0 || k >= kPrefectures || d < 0 || c < 0)
        return none;
    if (ed.TY == 1) {
        if (d >= ed.sd_votes.districts() || c >= ed.sd_votes.candidates())
            return none;
        return visit(ed.sd_votes[k][d][c]);
    }
    if (ed.TY == 2) {
        if (d >= ed.md_votes.districts() || c >= ed.md_votes.candidates())
            return none;
        return visit(ed.md_votes[k][d][c]);
    }
    return none;
}

int32_t source_votes(const ElectionData& ed, int k, const CandidateSource& source)
{
    return with_source(
        ed, k, source, [](const auto& vote) { return vote.votes; }, 0);
}

int32_t source_party(const ElectionData& ed, int k, const CandidateSource& source)
{
    return with_source(
        ed, k, source, [](const auto& vote) { return vote.party; }, -1);
}

// The pointer leads into the list itself, so it must not outlive a change to that list.
const CandidateRecord* candidate_at(const ElectionData& ed, int32_t global_index)
{
    if (global_index < 0 || static_cast<size_t>(global_index) >= ed.candidate_list.size())
        return nullptr;
    return &ed.candidate_list[static_cast<size_t>(global_index)];
}

// The stored count may differ from the length of the list, so it is limited to what can be
// indexed.
int member_entries(const StatsRecord& party)
{
    return std::clamp<int>(party.member_count, 0, static_cast<int>(party.members.size()));
}

int member_place(const ElectionData& ed, int32_t party, int32_t global_index)
{
    if (party < 0 || party >= kParties)
        return -1;
    const StatsRecord& record = ed.party_stats[party];
    const int entries = member_entries(record);
    for (int j = 0; j < entries; ++j) {
        if (record.members[static_cast<size_t>(j)] == global_index)
            return j;
    }
    return -1;
}

const StatsRecord& district_record(const ElectionData& ed, int k, int d)
{
    // Static because a reference to it is returned; a plain local would be gone by then.
    static const StatsRecord none;
    if (k < 0 || k >= kPrefectures || d < 0 || static_cast<size_t>(d) >= ed.district_stats[k].size())
        return none;
    return ed.district_stats[k][static_cast<size_t>(d)];
}

} // namespace quorix::report

namespace quorix {

// The range check comes first, as it guards the index into the profile. Codes without a name get
// no detail report.
bool party_has_detail(const ElectionData& ed, int party)
{
    return party >= 0 && party < kParties &&
           !report::report_profile(ed).parties[static_cast<size_t>(party)].name.empty();
}

} // namespace quorix
