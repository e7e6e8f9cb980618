#include "tally/multi_member.h"

#include <algorithm>
#include <limits>

#include "data/election_data.h"
#include "data/text_format.h"
#include "tally/blocs.h"
#include "tally/scratch.h"
#include "tally/single_member.h"
#include "tally/tally_arith.h"

namespace quorix {

using tally::order_all_by_votes;
using tally::Scratch;

namespace {

// Cv of the working election type, or -1 (no consolidation) while none is set.
int32_t current_cv(const ElectionData& ed)
{
    return (ed.TY >= 0 && ed.TY < kTypes) ? ed.Cv[ed.TY] : -1;
}

// seats + Cv as a consolidation limit on n candidates, computed without
// overflow and held to 0..n (a limit of n or more leaves everyone in place).
int consolidation_limit(int32_t seats, int32_t cv, int n)
{
    const int64_t limit = static_cast<int64_t>(seats) + cv;
    return static_cast<int>(std::clamp<int64_t>(limit, 0, n));
}

// Candidates counted under party code 10 (independents and, from a
// hand-edited table, codes outside 0..10): the same rule as party_stats.
bool counts_as_independent(int32_t party)
{
    return party_slot(party) == kIndependent;
}

// A record with every field 0, keeping the storage of its member list for the
// allocation runs that fill it again.
void reset_record(StatsRecord& record)
{
    std::vector<int32_t> members = std::move(record.members);
    members.clear();
    record = StatsRecord{};
    record.members = std::move(members);
}

// Single-member districts of prefecture k that the source tables hold.
int source_districts(const ElectionData& ed, int k)
{
    return clamp_count(ed.sd_profile.districts[static_cast<size_t>(k)], ed.sd_candidates.districts());
}

// Candidates of single-member district (k, s) that its vote table holds.
int source_candidates(const ElectionData& ed, int k, int s)
{
    return clamp_count(ed.sd_candidates[k][s], ed.sd_votes.candidates());
}

// Candidates of merged district i of prefecture k, whose group has `size` districts.
int merged_candidates(const ElectionData& ed, int k, int i, int size)
{
    int count = 0;
    for (int s = 3 * i; s < 3 * i + size && s < ed.sd_candidates.districts(); ++s)
        count += source_candidates(ed, k, s);
    return count;
}

// The merged districts of prefecture k: their number and the single-member
// districts (the seats) of each, in order; district i starts at 3i.
class MergedGroups
{
public:
    MergedGroups(const ElectionData& ed, int k)
        : sizes_(source_districts(ed, k)), count_(merged_group_sizes(source_districts(ed, k), sizes_))
    {
    }
    int count() const { return count_; }
    int size(int i) const { return sizes_.data()[i]; }

private:
    Scratch<int32_t> sizes_;
    int count_;
};

// What the working tables must take before a conversion: the most merged
// districts of a prefecture and the most candidates of a merged district;
// and the first merged district beyond merge_limit, if any.
struct MergeMeasure
{
    int most_groups = 0;
    int most_candidates = 0;
    bool oversized = false;
    int k = 0;
    int d = 0;
    int candidates = 0;
};

MergeMeasure measure_merges(const ElectionData& ed)
{
    const int limit = merge_limit(ed);
    MergeMeasure measure;
    for (int k = 0; k < kPrefectures; ++k) {
        const MergedGroups groups(ed, k);
        measure.most_groups = std::max(measure.most_groups, groups.count());
        for (int i = 0; i < groups.count(); ++i) {
            const int count = merged_candidates(ed, k, i, groups.size(i));
            if (count > limit) {
                measure.oversized = true;
                measure.k = k;
                measure.d = i;
                measure.candidates = count;
                return measure;
            }
            measure.most_candidates = std::max(measure.most_candidates, count);
        }
    }
    return measure;
}

// The totals of multi-member type e and the parties' counts, set to 0 for a
// new set-up.
void clear_type_totals(ElectionData& ed, int e)
{
    ed.total_votes[e] = 0;
    ed.independent_candidates[e] = 0;
    ed.total_seats[e] = 0;
    ed.total_candidates[e] = 0;
    ed.total_districts[e] = 0;
    for (StatsRecord& party : ed.party_stats)
        reset_record(party);
}

// Running totals of the districts stored: the candidates left and their points.
struct StoredTotals
{
    int32_t candidates = 0;
    int64_t points = 0;
};

// Stores working district (k, d) from its n candidates: the district's and
// the parties' votes as they are (after consolidation), then the Borda points,
// by which the slots are ordered; candidates left with no points (those
// consolidated away) drop out of the district's count.
void store_by_points(ElectionData& ed, const PartyBlocs& blocs, int k, int d,
                     const CandidateColumns& district, int n, MergeWork& work, StoredTotals& totals)
{
    const int32_t* const votes = district.votes;
    const int32_t* const parties = district.parties;
    StatsRecord& record = ed.district_stats[k][static_cast<size_t>(d)];
    WorkDistrict& wd = ed.work_districts[k][d];
    int64_t base = 0;
    for (int c = 0; c < n; ++c) {
        base += votes[c];
        add_saturating(ed.party_stats[party_slot(parties[c])].base_votes, votes[c]);
    }
    record.base_votes = saturate_int32(base);
    record.candidates_before = wd.candidates_before;

    int32_t* const B = work.points;
    int32_t* const order = work.order;
    borda_points(blocs, ed, votes, parties, B, n);
    int eligible = 0;
    const int32_t zero_place = order_all_by_votes(B, order, n, eligible);
    wd.candidates = zero_place >= 0 ? zero_place : eligible;
    totals.candidates += wd.candidates;
    WorkCandidate* const candidates = ed.work_candidates[k][d];
    CandidateSource* const sources = ed.work_sources[k][d];
    for (int c = 0; c < n; ++c) {
        const int o = order[c];
        WorkCandidate& slot = candidates[c];
        slot.votes = B[o];
        slot.party = parties[o];
        slot.votes_before = votes[o];
        sources[c] = CandidateSource{district.source_district[o], district.source_position[o]};
        totals.points += B[o];
    }
}

} // namespace

int merge_limit(const ElectionData& ed)
{
    const int32_t limit = ed.sd_profile.max_merged_candidates;
    return limit > 0 ? limit : std::numeric_limits<int>::max();
}

int merged_group_sizes(int n, int32_t* sizes)
{
    if (n < 1)
        return 0;
    if (n <= 3) {
        sizes[0] = n;
        return 1;
    }
    const int q = n / 3;
    int groups = 0;
    switch (n % 3) {
    case 0:
        for (int i = 0; i < q; ++i)
            sizes[groups++] = 3;
        break;
    case 1:
        for (int i = 0; i < q - 1; ++i)
            sizes[groups++] = 3;
        sizes[groups++] = 4;
        break;
    default:
        for (int i = 0; i < q; ++i)
            sizes[groups++] = 3;
        sizes[groups++] = 2;
        break;
    }
    return groups;
}

bool find_oversized_merge(const ElectionData& ed, int& k, int& d, int& candidates)
{
    const MergeMeasure measure = measure_merges(ed);
    if (!measure.oversized)
        return false;
    k = measure.k;
    d = measure.d;
    candidates = measure.candidates;
    return true;
}

std::string oversized_merge_message(int limit, int k, int d, int candidates)
{
    return string_printf(
        "候補者数が上限(%d)を超える中選挙区があるため作成できません:(k,d)=(%d,%d),候補者数=%d", limit, k, d,
        candidates);
}

SetupResult convert_to_multi_member(ElectionData& ed)
{
    SetupResult result;
    // A merged district that does not fit is refused before anything is
    // written, leaving the previous working election whole.
    const MergeMeasure measure = measure_merges(ed);
    if (measure.oversized) {
        result.messages.push_back(
            oversized_merge_message(merge_limit(ed), measure.k, measure.d, measure.candidates));
        result.status = -1;
        return result;
    }
    size_working_tables(ed, measure.most_groups, measure.most_candidates);
    clear_type_totals(ed, 1);

    // Every district is transformed with the same parameters: the explanation
    // of the Borda assumptions is written once.
    write_borda_note(ed, independent_weight(ed.borda_Y));

    // Each merged district is built in the work arrays and written to the
    // working tables once.
    const int32_t cv = current_cv(ed);
    const PartyBlocs blocs = working_blocs(ed);
    MergeWork work(ed.work_candidates.candidates());
    StoredTotals totals;
    int32_t districts_total = 0;
    for (int k = 0; k < kPrefectures; ++k) {
        const MergedGroups groups(ed, k);
        ed.district_stats[k].assign(static_cast<size_t>(groups.count()), StatsRecord{});
        for (int d = 0; d < groups.count(); ++d) {
            const int n = merge_districts(ed, k, 3 * d, groups.size(d), d, work);
            // A negative Cv (-1) leaves the candidates as they are.
            if (cv >= 0)
                consolidate_district(work, n, groups.size(d), cv, k, d, result.messages);
            store_by_points(ed, blocs, k, d, cv >= 0 ? work.ranked : work.merged, n, work, totals);
        }
        ed.district_count[1][k] = groups.count();
        districts_total += groups.count();
    }
    ed.total_districts[1] = districts_total;

    // Without the Borda transform the points are the votes, so the totals must agree.
    if (totals.points != ed.total_votes[1] && ed.borda_r == 0.0)
        result.messages.push_back(
            string_printf("(Tpt,G.Tpt)=(%lld,%d)", static_cast<long long>(totals.points), ed.total_votes[1]));

    ed.total_candidates[1] = totals.candidates;
    build_candidate_list(ed, 1);
    return result;
}

MergeWork::MergeWork(int width) : block_(11 * width)
{
    int32_t* next = block_;
    for (CandidateColumns* columns : {&merged, &ranked}) {
        for (int32_t** column :
             {&columns->votes, &columns->parties, &columns->source_district, &columns->source_position}) {
            *column = next;
            next += width;
        }
    }
    points = next;
    order = next + width;
    merge_buffer = next + 2 * width;
}

int merge_districts(ElectionData& ed, int k, int first, int size, int d, MergeWork& work)
{
    const CandidateColumns& into = work.merged;
    int cnt = 0;
    bool ordered_runs = size <= MergeWork::kMostRuns;
    // The type's totals are added to in registers, each vote saturated as
    // add_saturating would, and stored once.
    int32_t total_votes = ed.total_votes[1];
    int32_t independents = 0;
    for (int s = first; s < first + size; ++s) {
        const int m = source_candidates(ed, k, s);
        const SdVote* source = ed.sd_votes[k][s];
        for (int c = 0; c < m; ++c)
            ordered_runs &= source[c].votes >= 0 && (c == 0 || source[c - 1].votes >= source[c].votes);
        if (ordered_runs)
            work.run_ends[s - first] = cnt + m;
        for (int c = 0; c < m; ++c, ++cnt) {
            into.votes[cnt] = source[c].votes;
            into.parties[cnt] = source[c].party;
            into.source_district[cnt] = s;
            into.source_position[cnt] = c;
            total_votes = saturate_int32(static_cast<int64_t>(total_votes) + source[c].votes);
            independents += counts_as_independent(source[c].party) ? 1 : 0;
            ++ed.party_stats[party_slot(source[c].party)].candidate_count;
        }
    }
    ed.total_votes[1] = total_votes;
    ed.independent_candidates[1] += independents;
    work.runs = ordered_runs ? size : 0;
    ed.work_districts[k][d] = WorkDistrict{size, cnt, cnt};
    ed.total_seats[1] += size;
    return cnt;
}

namespace {

// The ranking order of candidates that come in runs each already in that
// order (most votes first, none below 0): the runs merged one after another,
// equal votes to the earlier run, which is the earlier index. `buffer` has
// room for every candidate.
void merge_ordered_runs(const int32_t* votes, const int32_t* run_ends, int runs, int32_t* order,
                        int32_t* buffer)
{
    int merged = run_ends[0];
    for (int c = 0; c < merged; ++c)
        order[c] = c;
    for (int r = 1; r < runs; ++r) {
        std::copy_n(order, merged, buffer);
        const int begin = run_ends[r - 1];
        const int end = run_ends[r];
        int i = 0;
        int j = begin;
        int at = 0;
        // No branch on the votes: each step takes the larger head.
        while (i < merged && j < end) {
            const int32_t a = buffer[i];
            const bool from_run = votes[j] > votes[a];
            order[at++] = from_run ? j : a;
            j += from_run ? 1 : 0;
            i += from_run ? 0 : 1;
        }
        while (i < merged)
            order[at++] = buffer[i++];
        while (j < end)
            order[at++] = j++;
        merged = end;
    }
}

} // namespace

void consolidate_district(MergeWork& work, int n, int32_t seats, int32_t Cv, int k, int d,
                          std::vector<std::string>& messages)
{
    const CandidateColumns& from = work.merged;
    const CandidateColumns& to = work.ranked;
    if (work.runs > 0 && work.run_ends[work.runs - 1] == n) {
        merge_ordered_runs(from.votes, work.run_ends, work.runs, work.order, work.merge_buffer);
    } else {
        int eligible = 0;
        order_all_by_votes(from.votes, work.order, n, eligible);
    }
    int64_t t0 = 0;
    for (int c = 0; c < n; ++c) {
        const int o = work.order[c];
        to.votes[c] = from.votes[o];
        to.parties[c] = from.parties[o];
        to.source_district[c] = from.source_district[o];
        to.source_position[c] = from.source_position[o];
        t0 += from.votes[o];
    }
    // In place: consolidate_votes reads every vote before it writes any.
    consolidate_votes(to.votes, to.parties, to.votes, consolidation_limit(seats, Cv, n), n);
    int64_t t1 = 0;
    for (int c = 0; c < n; ++c)
        t1 += to.votes[c];
    if (t0 != t1) {
        // Printed in 64 bits: a total beyond int32 (hand-edited votes) shows as it is.
        messages.push_back(string_printf("(t0,t1)=(%lld,%lld),(k,d)=(%d,%d)", static_cast<long long>(t0),
                                         static_cast<long long>(t1), k, d));
    }
}

namespace {

// Each party candidate's nearest colleague above it (-1 for none): the walks
// of the consolidation follow these chains instead of reading the whole list.
void link_colleagues(const int32_t* parties, int32_t* above, int n)
{
    int32_t last[kIndependent];
    std::fill(std::begin(last), std::end(last), -1);
    for (int k = 0; k < n; ++k) {
        const int32_t party = parties[k];
        if (party >= 0 && party < kIndependent) {
            above[k] = last[party];
            last[party] = k;
        } else if (is_independent(party)) {
            above[k] = -1; // passes nothing on
        } else {
            // A code below 0: its colleagues are looked for.
            int j = k - 1;
            while (j >= 0 && parties[j] != party)
                --j;
            above[k] = j;
        }
    }
}

// Hands the votes of candidate k to its better-placed colleagues, each in
// proportion to its votes; a candidate with no such colleague with votes
// keeps its own.
void hand_on_votes(int64_t* acc, const int32_t* above, int k)
{
    int64_t S = 0;
    int f = -1; // the best-placed colleague
    for (int j = above[k]; j >= 0; j = above[j]) {
        S += acc[j];
        f = j;
    }
    if (S <= 0)
        return;
    int64_t handed = 0;
    const int64_t given = acc[k];
    // Each share depends on the colleague's votes alone, so the order of
    // the walk changes nothing.
    for (int j = above[k]; j >= 0; j = above[j]) {
        if (acc[j] <= 0)
            continue;
        const int64_t t = round_half_away(static_cast<double>(given) * static_cast<double>(acc[j]) /
                                          static_cast<double>(S));
        acc[j] += t;
        handed += t;
    }
    // The rounding remainder goes to the party's best-placed candidate.
    acc[f] += given - handed;
    acc[k] = 0;
}

} // namespace

void consolidate_votes(const int32_t* votes, const int32_t* parties, int32_t* out, int L, int n)
{
    n = std::max(n, 0);
    if (L < 0)
        L = 0;
    Scratch<int64_t> acc(n);
    for (int i = 0; i < n; ++i)
        acc[i] = votes[i];
    Scratch<int32_t> above(n);
    link_colleagues(parties, above, n);
    // From the bottom up, so a candidate below L that received votes passes
    // them on, with its own, when its turn comes.
    for (int k = n - 1; k >= L; --k) {
        if (!is_independent(parties[k]))
            hand_on_votes(acc, above, k);
    }
    for (int i = 0; i < n; ++i)
        out[i] = saturate_int32(acc[i]);
}

namespace {

// The work columns of the 1993 set-up, one district at a time: the loaded
// votes and parties, the consolidated votes, the working candidates read
// back, their sources and their Borda points, and an ordering.
struct LoadedWork
{
    Scratch<int32_t> V, P, out, order, W, WP;
    Scratch<CandidateSource> source;
    Scratch<int32_t> B;

    explicit LoadedWork(int width)
        : V(width), P(width), out(width), order(width), W(width), WP(width), source(width), B(width)
    {
    }
};

// Reads loaded district (k, d) into V and P and adds it to the type's and
// the parties' totals; returns its candidates.
int read_loaded_district(ElectionData& ed, int k, int d, LoadedWork& work)
{
    // A hand-edited count beyond the vote table's slots reads only those.
    const int n = clamp_count(ed.md_districts[k][d].candidates, ed.md_votes.candidates());
    const int32_t seats = ed.md_districts[k][d].seats;
    WorkDistrict& wd = ed.work_districts[k][d];
    wd.seats = seats;
    add_saturating(ed.total_seats[2], seats);
    wd.candidates_before = n;
    ed.district_stats[k][static_cast<size_t>(d)].candidates_before = n;
    for (int c = 0; c < n; ++c) {
        work.V[c] = ed.md_votes[k][d][c].votes;
        work.P[c] = ed.md_votes[k][d][c].party;
        ++ed.party_stats[party_slot(work.P[c])].candidate_count;
        add_saturating(ed.total_votes[2], work.V[c]);
        if (counts_as_independent(work.P[c]))
            ++ed.independent_candidates[2];
    }
    return n;
}

// Writes the n candidates of district (k, d) to the working slots: as loaded,
// or with Cv 0 or more consolidated in table order (the loaded tables list
// candidates by votes) and ranked. Returns the candidates left.
int place_candidates(ElectionData& ed, int k, int d, int n, int32_t cv, LoadedWork& work)
{
    if (cv < 0) {
        for (int c = 0; c < n; ++c) {
            WorkCandidate& slot = ed.work_candidates[k][d][c];
            slot.votes = work.V[c];
            slot.party = work.P[c];
            ed.work_sources[k][d][c] = CandidateSource{d, c};
        }
        return n;
    }
    consolidate_votes(work.V, work.P, work.out, consolidation_limit(ed.work_districts[k][d].seats, cv, n), n);
    int eligible = 0;
    const int32_t zero_place = order_all_by_votes(work.out, work.order, n, eligible);
    for (int c = 0; c < n; ++c) {
        const int o = work.order[c];
        WorkCandidate& slot = ed.work_candidates[k][d][c];
        slot.votes = work.out[o];
        slot.party = work.P[o];
        ed.work_sources[k][d][c] = CandidateSource{d, o};
    }
    return zero_place >= 0 ? zero_place : eligible;
}

// Turns the first `candidates` working slots of district (k, d) into Borda
// points, ordered by them; their votes become the district's and the
// parties' base votes.
void rank_by_points(ElectionData& ed, const PartyBlocs& blocs, int k, int d, int candidates, LoadedWork& work)
{
    int64_t base = 0;
    for (int c = 0; c < candidates; ++c) {
        work.W[c] = ed.work_candidates[k][d][c].votes;
        work.WP[c] = ed.work_candidates[k][d][c].party;
        work.source[c] = ed.work_sources[k][d][c];
        base += work.W[c];
        add_saturating(ed.party_stats[party_slot(work.WP[c])].base_votes, work.W[c]);
    }
    ed.district_stats[k][static_cast<size_t>(d)].base_votes = saturate_int32(base);
    borda_points(blocs, ed, work.W, work.WP, work.B, candidates);
    int eligible = 0;
    order_all_by_votes(work.B, work.order, candidates, eligible);
    for (int c = 0; c < candidates; ++c) {
        const int o = work.order[c];
        WorkCandidate& slot = ed.work_candidates[k][d][c];
        slot.votes = work.B[o];
        slot.party = work.WP[o];
        slot.votes_before = work.W[o];
        ed.work_sources[k][d][c] = work.source[o];
    }
}

} // namespace

SetupResult setup_multi_member(ElectionData& ed)
{
    clear_type_totals(ed, 2);
    const int32_t cv = ed.Cv[2];
    write_borda_note(ed, independent_weight(ed.borda_Y));
    // The working tables take every district and candidate of the source tables.
    size_working_tables(ed, ed.md_districts.districts(), ed.md_votes.candidates());
    const PartyBlocs blocs = working_blocs(ed);
    LoadedWork work(ed.work_candidates.candidates());
    for (int k = 0; k < kPrefectures; ++k) {
        const int m =
            clamp_count(ed.md_profile.districts[static_cast<size_t>(k)], ed.md_districts.districts());
        ed.total_districts[2] += m;
        ed.district_count[2][k] = m;
        ed.district_stats[k].assign(static_cast<size_t>(m), StatsRecord{});
        for (int d = 0; d < m; ++d) {
            const int n = read_loaded_district(ed, k, d, work);
            const int candidates = place_candidates(ed, k, d, n, cv, work);
            ed.work_districts[k][d].candidates = candidates;
            ed.total_candidates[2] += candidates;
            rank_by_points(ed, blocs, k, d, candidates, work);
        }
    }
    build_candidate_list(ed, 2);
    return {};
}

} // namespace quorix
