/*
 * Fills an ElectionData by hand with the results of a finished tally or allocation, so that the
 * report writers can run without the engines. Both builders first empty the lists, counts and
 * records of an earlier build, set the type and its parameters, then walk a literal table once,
 * entering each candidate in the vote table, the working district and the district and party
 * records together. Totals, member order and expected seats come after that walk because they need
 * complete sums. The remaining functions decode report bytes and bind the writers' extra arguments
 * into one call shape.
 */
#include "support/report_fixture.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "data/text_codec.h"

namespace quorix::test {
namespace {

// Empties what the builders append to or add up in, so a second build on the same object starts
// from zero. The vote tables and working arrays are not touched; the builders overwrite the
// entries they use.
void clear_election(ElectionData& ed)
{
    // Only the inner lists are emptied. The builders resize those of prefectures 0 and 2
    // afterwards and so get fresh records.
    for (auto& districts : ed.district_stats)
        districts.clear();
    for (StatsRecord& party : ed.party_stats)
        party = StatsRecord{};
    ed.candidate_list.clear();
    ed.indep_seats.clear();
    ed.indep_quota.clear();
    ed.indep_remainder.clear();
    ed.indep_expected.clear();
    for (auto& counts : ed.district_count)
        std::fill(std::begin(counts), std::end(counts), 0);
    ed.bloc_total_labels[0] = "与党合計";
    ed.bloc_total_labels[1] = "野党合計";
    ed.bloc_total_labels[2] = "無所属計";
}

// TY must be set before the call, since Yr is stored per election type. The weight of the
// independents, in eighths, is kept only in the note text: 2 reads as 2/8, and 0 picks the wording
// that counts them with neither side.
void set_borda(ElectionData& ed, double yr, int y, double r, int weight)
{
    ed.Yr[ed.TY] = yr;
    ed.borda_Y = y;
    ed.borda_r = r;
    char text[256];
    if (weight == 0)
        std::snprintf(text, sizeof text,
                      "Yr(%lg)(Y=%d)=,,無所属扱い=,,ボルダ投票に於いて[無所属候補は与党系でも野党系でもない]"
                      "と仮定します",
                      yr, y);
    else
        std::snprintf(text, sizeof text,
                      "Yr(%lg)(Y=%d)=,,無所属扱い=,,ボルダ投票に於いて[無所属候補の%d/"
                      "8は各々与党系又は野党系]だと仮定します",
                      yr, y, weight);
    ed.borda_note[0] = text;
    std::snprintf(text, sizeof text,
                  "Yr(%lg)(r=%lg)=,,２位投票率=,,２位ボルダ投票に於いて２投票率=%lgを仮定します", yr, r, r);
    ed.borda_note[1] = text;
}

// Orders a party's members by a key, largest first, equal keys in list order.
void order_members(std::vector<int32_t>& members, const std::vector<double>& key)
{
    // The key is indexed by global candidate index, the same numbers the member list holds, so it
    // needs one entry per candidate record.
    std::stable_sort(members.begin(), members.end(), [&key](int32_t a, int32_t b) {
        return key[static_cast<size_t>(a)] > key[static_cast<size_t>(b)];
    });
}

// One district of the single-member fixture. Votes, parties and each points list run parallel by
// candidate position and must have the same length.
struct SingleDistrict
{
    int k, d;
    std::vector<int32_t> votes, parties;
    // Given, not computed: these points alone decide the winners. Tallies 2 to 4 are on a doubled
    // scale, which is halved again for the winners' votes.
    std::vector<int32_t> points[5]; // per tally type
};

} // namespace

void build_single_member_election(ElectionData& ed)
{
    clear_election(ed);
    ed.TY = 0;
    set_borda(ed, 2.5, 2, 0.5, 2);

    const std::vector<SingleDistrict> districts = {
        {0,
         0,
         {100, 80, 30, 10},
         {0, 2, 5, 10},
         {{100, 80, 30, 10}, {100, 110, 0, 10}, {200, 175, 98, 23}, {200, 220, 0, 26}, {200, 273, 0, 23}}},
        {0,
         1,
         {50, 40, 5},
         {2, 0, 1},
         {{50, 40, 5}, {50, 40, 5}, {100, 83, 30}, {100, 83, 30}, {100, 83, 30}}},
        {2,
         0,
         {90, 70, 50, 45},
         {0, 10, 2, 5},
         {{90, 70, 50, 45}, {90, 70, 95, 0}, {205, 148, 128, 113}, {205, 150, 215, 0}, {205, 148, 241, 0}}},
    };
    ed.district_count[0][0] = 2;
    ed.district_count[0][2] = 1;
    // The records must exist before the loop takes references to them, and the sizes must agree
    // with district_count.
    ed.district_stats[0].resize(2);
    ed.district_stats[2].resize(1);

    int32_t all_votes = 0, candidates = 0;
    std::vector<double> share;
    for (const SingleDistrict& district : districts) {
        const int n = static_cast<int>(district.votes.size());
        ed.sd_candidates[district.k][district.d] = n;
        ed.work_districts[district.k][district.d] = WorkDistrict{1, n, n};
        StatsRecord& stats = ed.district_stats[district.k][static_cast<size_t>(district.d)];
        stats.candidates_before = n;
        stats.votes = std::accumulate(district.votes.begin(), district.votes.end(), 0);
        stats.base_votes = stats.votes;
        for (int c = 0; c < n; ++c) {
            const int32_t votes = district.votes[static_cast<size_t>(c)];
            const int32_t party = district.parties[static_cast<size_t>(c)];
            ed.sd_votes[district.k][district.d][c] = SdVote{votes, party};
            // The global index is the list's size before the push below, which is the place this
            // candidate's record is about to take.
            ed.work_candidates[district.k][district.d][c] =
                WorkCandidate{votes, party, static_cast<int32_t>(ed.candidate_list.size()), votes};
            CandidateRecord record;
            record.prefecture = district.k;
            record.district = district.d;
            record.position = c;
            record.alloc_party = party;
            ed.candidate_list.push_back(record);
            // The share is taken within the district, so that candidates of differently sized
            // districts can be ranked together. Party 2 has 80/220 = 0.364, 50/95 = 0.526 and
            // 50/255 = 0.196, so its members end in the order 4, 1, 9.
            share.push_back(static_cast<double>(votes) / stats.votes);
            StatsRecord& party_stats = ed.party_stats[party];
            party_stats.votes += votes;
            party_stats.base_votes += votes;
            ++party_stats.member_count;
            ++party_stats.candidate_count;
            party_stats.members.push_back(static_cast<int32_t>(ed.candidate_list.size()) - 1);
            all_votes += votes;
            ++candidates;
        }
        // Each tally: the largest points win (ties to the lower position).
        for (int t = 0; t < 5; ++t) {
            const std::vector<int32_t>& points = district.points[t];
            const int w = static_cast<int>(std::max_element(points.begin(), points.end()) - points.begin());
            // Halving drops the remainder: the 273 points that win tally 4 in the first district
            // are recorded as 136 votes, while the candidate's score stays 273.
            const int divisor = (t >= 2 && ed.borda_r > 0) ? 2 : 1;
            // A district's candidates were pushed one after another, so the record of position c
            // sits at first + c.
            const int32_t first = ed.work_candidates[district.k][district.d][0].global_index;
            for (int c = 0; c < n; ++c) {
                CandidateRecord& record = ed.candidate_list[static_cast<size_t>(first + c)];
                record.elected[t] = c == w ? 1 : 0;
                record.score[t] = points[static_cast<size_t>(c)];
                ed.party_stats[district.parties[static_cast<size_t>(c)]].tally_total[t] +=
                    points[static_cast<size_t>(c)];
                stats.tally_total[t] += points[static_cast<size_t>(c)];
            }
            StatsRecord& winner_party = ed.party_stats[district.parties[static_cast<size_t>(w)]];
            ++winner_party.elected[t];
            // The district record keeps the winner's position here, where the party record counts
            // wins.
            stats.elected[t] = w;
            stats.elected_votes[t] = points[static_cast<size_t>(w)] / divisor;
            winner_party.elected_votes[t] += stats.elected_votes[t];
        }
    }
    ed.total_districts[0] = ed.total_seats[0] = 3;
    ed.total_candidates[0] = candidates;
    ed.total_votes[0] = all_votes;
    ed.independent_candidates[0] = ed.party_stats[kIndependent].member_count;
    for (StatsRecord& party : ed.party_stats) {
        order_members(party.members, share);
        // The proportional share of the 3 seats: party 0 has 100 + 40 + 90 = 230 of 570 votes,
        // giving 230 * 3 / 570 = 1.21.
        party.expected_seats = static_cast<double>(party.votes) * ed.total_seats[0] / all_votes;
    }
}

namespace {

// One row of the multi-member fixture: a place in a working district, the place in the loaded
// table it came from, its votes at each stage and the fixed codes of the six methods.
struct MultiCandidate
{
    int k, d, c;
    int source_district, source_position;
    int32_t raw_votes, raw_party; // in the loaded table
    // The first row's Cv count of 120 is its raw 100 plus the 20 of the removed row, whose own
    // counts are 0. Type 2 uses cv_votes in place of yr_votes.
    int32_t cv_votes, yr_votes, party;
    int elected[6], score[6]; // method codes; all 0 for a removed position
    bool removed;
};

} // namespace

// Both types share one table; the type decides which vote table is filled and whether yr_votes or
// cv_votes feed the sums. The order matters: the independents' ranks need sorted member lists, and
// the counts per method need those ranks.
void build_multi_member_election(ElectionData& ed, int type)
{
    clear_election(ed);
    ed.TY = type;
    if (type == 2)
        set_borda(ed, 0.0, 0, 0.0, 0); // no second preferences: Yr votes equal the Cv votes
    else
        set_borda(ed, 2.5, 2, 0.5, 2);
    ed.Cv[type] = 1;
    ed.Fdn = 50;

    // clang-format off
    const std::vector<MultiCandidate> table = {
        {0, 0, 0, 0, 0, 100, 0, 120, 250, 0, {1, 1, 1, 1, 2, 3}, {0, 0, 0, 0, 0, 0}, false},
        {0, 0, 1, 1, 0, 100, 2, 100, 190, 2, {1, 1, 1, 1, 3, 3}, {0, 0, 0, 0, 0, 3}, false},
        {0, 0, 2, 0, 1,  60, 0,  60, 130, 0, {0, 0, 0, 3, 0, 0}, {0, 0, 0, 0, 0, 0}, false},
        {0, 0, 3, 1, 1,  20, 0,   0,   0, 0, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, true},
        {0, 1, 0, 2, 0,  80, 10, 80, 170, 10, {1, 1, 0, 2, 0, 2}, {0, 0, 0, 2, 0, 0}, false},
        {0, 1, 1, 2, 1,  70, 5,  70, 140, 5, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, false},
        {2, 0, 0, 0, 0,  90, 10, 90, 185, 10, {1, 1, 1, 1, 2, 2}, {0, 0, 1, 1, 2, 2}, false},
        {2, 0, 1, 0, 1,  85, 1,  85, 180, 1, {0, 0, 1, 1, 3, 0}, {0, 0, 0, 0, 3, 0}, false},
        {2, 0, 2, 1, 0,  40, 2,  40,  95, 2, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, false},
    };
    // clang-format on
    ed.district_count[type][0] = 2;
    ed.district_count[type][2] = 1;
    ed.district_stats[0].resize(2);
    ed.district_stats[2].resize(1);
    // The candidate counts start at zero because the loop adds to them; only the seats are given,
    // 2 + 1 + 1 = 4.
    ed.work_districts[0][0] = WorkDistrict{2, 0, 0};
    ed.work_districts[0][1] = WorkDistrict{1, 0, 0};
    ed.work_districts[2][0] = WorkDistrict{1, 0, 0};

    std::vector<double> yr_votes;
    for (const MultiCandidate& row : table) {
        if (type == 2)
            ed.md_votes[row.k][row.source_district][row.source_position] =
                MdVote{row.raw_votes, row.raw_party, 0};
        else
            ed.sd_votes[row.k][row.source_district][row.source_position] =
                SdVote{row.raw_votes, row.raw_party};
        const int32_t yr = type == 2 ? row.cv_votes : row.yr_votes;
        WorkDistrict& district = ed.work_districts[row.k][row.d];
        ++district.candidates_before;
        // A working district can merge several source districts: (0,0) takes its four positions
        // from source districts 0 and 1. This entry keeps the way back to the raw votes.
        ed.work_sources[row.k][row.d][row.c] = CandidateSource{row.source_district, row.source_position};
        // Counted under the raw party and before the removal test, so party 0 has three candidates
        // but only two members.
        ed.party_stats[row.raw_party].candidate_count += 1;
        StatsRecord& stats = ed.district_stats[row.k][static_cast<size_t>(row.d)];
        ++stats.candidates_before;
        // A removed position keeps a working entry but gets no record, adds no votes and joins no
        // member list. The global index 0 written for it belongs to another candidate.
        if (row.removed) {
            ed.work_candidates[row.k][row.d][row.c] = WorkCandidate{yr, row.party, 0, row.cv_votes};
            continue;
        }
        ++district.candidates;
        ++stats.candidates;
        const int32_t g = static_cast<int32_t>(ed.candidate_list.size());
        ed.work_candidates[row.k][row.d][row.c] = WorkCandidate{yr, row.party, g, row.cv_votes};
        CandidateRecord record;
        record.prefecture = row.k;
        record.district = row.d;
        record.position = row.c;
        record.alloc_party = row.party;
        std::copy(std::begin(row.elected), std::end(row.elected), record.elected);
        std::copy(std::begin(row.score), std::end(row.score), record.score);
        ed.candidate_list.push_back(record);
        // Pushed together with the record, so g indexes both lists.
        yr_votes.push_back(yr);
        stats.votes += yr;
        stats.base_votes += row.cv_votes;
        StatsRecord& party = ed.party_stats[row.party];
        party.votes += yr;
        party.base_votes += row.cv_votes;
        ++party.member_count;
        party.members.push_back(g);
    }
    // The 1993 table differs from the 2014 one in one raw count, so a report
    // reading the wrong table shows it.
    if (type == 2)
        ed.md_votes[0][0][0].votes = 101;

    int32_t all_yr = 0, all_seats = 0;
    // Going through the records leaves out the removed position. The sum is 1340 for type 1 and
    // 645 for type 2.
    for (const CandidateRecord& record : ed.candidate_list)
        all_yr += ed.work_candidates[record.prefecture][record.district][record.position].votes;
    for (int k : {0, 2})
        for (int d = 0; d < ed.district_count[type][k]; ++d)
            all_seats += ed.work_districts[k][d].seats;
    ed.total_districts[type] = 3;
    ed.total_seats[type] = all_seats;
    ed.total_votes[type] = all_yr;
    ed.total_candidates[type] = static_cast<int32_t>(ed.candidate_list.size());
    // Fdn works as a percentage in whole numbers: 4 * 50 / 100 gives 2 seats.
    ed.initial_seats = all_seats * ed.Fdn / 100;

    // Party lists by votes; the independents are each a party of one, ranked by votes.
    for (StatsRecord& party : ed.party_stats)
        order_members(party.members, yr_votes);
    // The list is sorted by now, so a place in it is the rank. In type 1 the independents with 185
    // and 170 votes get kIndependent and kIndependent + 1, with 185 * 4 / 1340 = 0.55 and 170 * 4
    // / 1340 = 0.51 expected seats. The party in their working entries stays the common one.
    const std::vector<int32_t>& independents = ed.party_stats[kIndependent].members;
    ed.independent_candidates[type] = static_cast<int32_t>(independents.size());
    for (size_t rank = 0; rank < independents.size(); ++rank) {
        ed.candidate_list[static_cast<size_t>(independents[rank])].alloc_party =
            kIndependent + static_cast<int>(rank);
        ed.indep_expected.push_back(yr_votes[static_cast<size_t>(independents[rank])] * all_seats /
                                    static_cast<double>(all_yr));
    }
    // First-round quotas of the engines: seats in proportion to the votes.
    for (int k : {0, 2})
        for (StatsRecord& district : ed.district_stats[k])
            district.expected_seats = district.votes * all_seats / static_cast<double>(all_yr);
    // For party 0 in type 1 this is (250 + 130) * 4 / 1340 = 1.13.
    for (StatsRecord& party : ed.party_stats)
        party.expected_seats = party.votes * all_seats / static_cast<double>(all_yr);

    // What the methods count from the codes: winners (method 3 only its
    // common winners), their votes in votes, definitive seats, one side's winners.
    const int divisor = ed.borda_r > 0 ? 2 : 1;
    for (const CandidateRecord& record : ed.candidate_list) {
        const WorkCandidate& work = ed.work_candidates[record.prefecture][record.district][record.position];
        StatsRecord& district = ed.district_stats[record.prefecture][static_cast<size_t>(record.district)];
        StatsRecord& party = ed.party_stats[work.party];
        for (int m = 0; m < 6; ++m) {
            const bool won = m == 3 ? record.elected[m] == 1 : record.elected[m] >= 1;
            const bool definitive = m == 3 ? record.score[m] == 1 : record.score[m] >= 1;
            // The party record is found through the working entry, so all independents are added
            // up in one record here.
            for (StatsRecord* stats : {&district, &party}) {
                stats->elected[m] += won ? 1 : 0;
                stats->elected_votes[m] += won ? work.votes / divisor : 0;
                stats->tally_total[m] += definitive ? 1 : 0;
            }
        }
        // The alloc_party numbers of the independents run on past kIndependent; the cap brings
        // them back to the record they share.
        StatsRecord& alloc_party = ed.party_stats[std::min(record.alloc_party, kIndependent)];
        // Index i stands for method 3 + i. Code 2 is credited to the district and code 3 to the
        // party: under method 3 the first candidate of (0,1) has code 2 and raises the district's
        // one_side[0], while the third of (0,0) has code 3 and raises the party's. Neither counts
        // as a method 3 winner above.
        for (int i = 0; i < 3; ++i) {
            district.one_side[i] += record.elected[3 + i] == 2 ? 1 : 0;
            district.one_side_capped[i] += record.score[3 + i] == 2 ? 1 : 0;
            alloc_party.one_side[i] += record.elected[3 + i] == 3 ? 1 : 0;
            alloc_party.one_side_capped[i] += record.score[3 + i] == 3 ? 1 : 0;
        }
    }
}

// Bytes that do not decode give a fixed marker text, so a failed comparison shows the reason.
std::string decode_report(const std::string& bytes)
{
    std::string text;
    if (!cp932_to_utf8(bytes, text))
        return "(not CP932)";
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the CR of a CR LF pair is dropped; a CR standing alone stays in the text.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        plain += text[i];
    }
    return plain;
}

// The lambda holds the function pointer by value, so the result can outlive this call. The counts
// argument is bound to null.
WriteReport single_summary(ReportStatus (*writer)(const ElectionData&, const ReportOutput&, LogSink&,
                                                  WinnerPlaceCounts*))
{
    return [writer](const ElectionData& ed, const ReportOutput& output, LogSink& log) {
        return writer(ed, output, log, nullptr);
    };
}

WriteReport single_detail(ReportStatus (*writer)(const ElectionData&, const ReportOutput&, LogSink&, int,
                                                 WinnerPlaceCounts*),
                          int number)
{
    return [writer, number](const ElectionData& ed, const ReportOutput& output, LogSink& log) {
        return writer(ed, output, log, number, nullptr);
    };
}

// These writers take no counts argument, so only the number is bound.
WriteReport multi_detail(ReportStatus (*writer)(const ElectionData&, const ReportOutput&, LogSink&, int),
                         int number)
{
    return [writer, number](const ElectionData& ed, const ReportOutput& output, LogSink& log) {
        return writer(ed, output, log, number);
    };
}

} // namespace quorix::test
