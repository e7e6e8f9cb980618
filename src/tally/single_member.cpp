#include "tally/single_member.h"

#include <algorithm>
#include <vector>

#include "data/election_data.h"
#include "data/text_format.h"
#include "tally/blocs.h"
#include "tally/pacts.h"
#include "tally/scratch.h"
#include "tally/tally_arith.h"

namespace quorix {

using tally::Scratch;

namespace {

// Winner of a tally type: the largest result, ties to the lower position.
// Only a result above 0 can win, so a district whose results are all 0 or
// less (or that has no candidates) has no winner.
int largest_result(const int32_t* results, int n)
{
    int best = kNoWinner;
    for (int c = 0; c < n; ++c) {
        if (results[c] > 0 && (best == kNoWinner || results[c] > results[best]))
            best = c;
    }
    return best;
}

void clear_slots(int32_t (&slots)[kSlots])
{
    std::fill(std::begin(slots), std::end(slots), 0);
}

} // namespace

int32_t independent_weight(int32_t borda_Y)
{
    // borda_Y is 0..3 after the election-type choice; anything beyond is held
    // to the nearest end of the table.
    if (borda_Y <= 0)
        return 0;
    if (borda_Y == 1)
        return 1;
    if (borda_Y == 2)
        return 2;
    return 4;
}

int32_t borda_divisor(const ElectionData& ed)
{
    return ed.borda_r > 0.0 ? 2 : 1;
}

void build_candidate_list(ElectionData& ed, int e)
{
    ed.candidate_list.clear();
    if (e < 0 || e >= kTypes)
        return;
    // Counted first, so the list is exactly as long as the walk below.
    int32_t count = 0;
    for (int k = 0; k < kPrefectures; ++k) {
        const int districts = clamp_count(ed.district_count[e][k], ed.work_districts.districts());
        for (int d = 0; d < districts; ++d)
            count += clamp_count(ed.work_districts[k][d].candidates, ed.work_candidates.candidates());
    }
    ed.candidate_list.assign(static_cast<size_t>(count), CandidateRecord{});
    ed.total_candidates[e] = count;
    int32_t i = 0;
    for (int k = 0; k < kPrefectures; ++k) {
        const int districts = clamp_count(ed.district_count[e][k], ed.work_districts.districts());
        for (int d = 0; d < districts; ++d) {
            const int n = clamp_count(ed.work_districts[k][d].candidates, ed.work_candidates.candidates());
            for (int c = 0; c < n; ++c) {
                CandidateRecord& record = ed.candidate_list[static_cast<size_t>(i)];
                record.prefecture = k;
                record.district = d;
                record.position = c;
                record.excluded = 0;
                ed.work_candidates[k][d][c].global_index = i;
                ++i;
            }
        }
    }
}

namespace {

// Copies single-member district (k, d) from the source tables into the
// working tables and adds its candidates to their parties; returns the
// district's votes.
int64_t copy_source_district(ElectionData& ed, int k, int d)
{
    // A hand-edited count beyond the vote table's slots reads only those.
    const int n = clamp_count(ed.sd_candidates[k][d], ed.sd_votes.candidates());
    WorkDistrict& wd = ed.work_districts[k][d];
    wd.seats = 1;
    wd.candidates = n;
    wd.candidates_before = n;
    StatsRecord& district = ed.district_stats[k][static_cast<size_t>(d)];
    district.candidates_before = n;
    int64_t district_votes = 0;
    for (int c = 0; c < n; ++c) {
        const SdVote& source = ed.sd_votes[k][d][c];
        WorkCandidate& candidate = ed.work_candidates[k][d][c];
        candidate.votes = source.votes;
        candidate.party = source.party;
        candidate.votes_before = source.votes;
        district_votes += source.votes;
        StatsRecord& party = ed.party_stats[party_slot(source.party)];
        add_saturating(party.votes, source.votes);
        ++party.member_count;
        ++party.candidate_count;
    }
    district.votes = saturate_int32(district_votes);
    district.base_votes = district.votes;
    return district_votes;
}

// Copies every district of the source tables and sets the type's district
// and seat totals; returns the votes of all districts.
int64_t copy_source_districts(ElectionData& ed)
{
    int64_t all_votes = 0;
    int32_t districts_total = 0;
    for (int k = 0; k < kPrefectures; ++k) {
        const int districts =
            clamp_count(ed.sd_profile.districts[static_cast<size_t>(k)], ed.sd_candidates.districts());
        ed.district_count[0][k] = districts;
        districts_total += districts;
        ed.district_stats[k].assign(static_cast<size_t>(districts), StatsRecord{});
        for (int d = 0; d < districts; ++d)
            all_votes += copy_source_district(ed, k, d);
    }
    // One seat per single-member district.
    ed.total_districts[0] = districts_total;
    ed.total_seats[0] = districts_total;
    ed.independent_candidates[0] = ed.party_stats[kIndependent].member_count;
    return all_votes;
}

// Fills every party's member list in walking order and gives each member its
// vote share within its district, in the same order.
void list_members(ElectionData& ed, std::vector<double> (&shares)[kParties])
{
    for (StatsRecord& party : ed.party_stats) {
        party.members.clear();
        party.members.reserve(static_cast<size_t>(party.member_count));
        party.base_votes = party.votes;
    }
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < ed.district_count[0][k]; ++d) {
            const int32_t district_votes = ed.district_stats[k][static_cast<size_t>(d)].votes;
            for (int c = 0; c < ed.work_districts[k][d].candidates; ++c) {
                const WorkCandidate& candidate = ed.work_candidates[k][d][c];
                const int p = party_slot(candidate.party);
                ed.party_stats[p].members.push_back(candidate.global_index);
                // A district without votes gives every candidate the share 0
                // (no division by zero), and no share is below 0, so every
                // member takes part in the ordering.
                double share =
                    district_votes > 0 ? static_cast<double>(candidate.votes) / district_votes : 0.0;
                shares[p].push_back(std::max(share, 0.0));
            }
        }
    }
}

// Orders a party's members by their vote shares and sets its expected seats:
// its share of all votes times the type's seats.
void order_members(StatsRecord& party, const std::vector<double>& shares, int32_t seats, int64_t all_votes)
{
    const int n = static_cast<int>(party.members.size());
    std::vector<int32_t> order(static_cast<size_t>(n));
    order_by_value(shares.data(), order.data(), n);
    std::vector<int32_t> ordered(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ordered[static_cast<size_t>(i)] = party.members[static_cast<size_t>(order[static_cast<size_t>(i)])];
    party.members = std::move(ordered);
    party.member_count = n;
    party.expected_seats =
        all_votes > 0 ? static_cast<double>(party.votes) * seats / static_cast<double>(all_votes) : 0.0;
}

} // namespace

void setup_single_member(ElectionData& ed)
{
    // The party records are rebuilt from nothing: no field of an earlier
    // election type means anything for this one.
    for (StatsRecord& party : ed.party_stats)
        party = StatsRecord{};
    // The working tables take every district and candidate of the source tables.
    size_working_tables(ed, ed.sd_candidates.districts(), ed.sd_votes.candidates());
    const int64_t all_votes = copy_source_districts(ed);
    build_candidate_list(ed, 0);
    std::vector<double> shares[kParties];
    list_members(ed, shares);
    for (int p = 0; p < kParties; ++p)
        order_members(ed.party_stats[p], shares[p], ed.total_seats[0], all_votes);
}

void record_tally_result(ElectionData& ed, int t, int w, int k, int d, int divisor, const int32_t* results)
{
    if (t < 0 || t >= kSlots || k < 0 || k >= kPrefectures || d < 0 ||
        d >= static_cast<int>(ed.district_stats[k].size()) || d >= ed.sd_votes.districts() ||
        d >= ed.work_districts.districts())
        return;
    if (divisor < 1)
        divisor = 1;
    StatsRecord& district = ed.district_stats[k][static_cast<size_t>(d)];
    const int n = clamp_count(ed.work_districts[k][d].candidates,
                              std::min(ed.sd_votes.candidates(), ed.work_candidates.candidates()));
    if (w < 0 || w >= n)
        w = kNoWinner;
    const int64_t first = n > 0 ? ed.work_candidates[k][d][0].global_index : 0;
    for (int c = 0; c < n; ++c) {
        const int64_t g = first + c;
        if (g >= 0 && g < static_cast<int64_t>(ed.candidate_list.size())) {
            CandidateRecord& record = ed.candidate_list[static_cast<size_t>(g)];
            record.elected[t] = c == w ? 1 : 0;
            record.score[t] = results[c];
        }
        add_saturating(ed.party_stats[party_slot(ed.sd_votes[k][d][c].party)].tally_total[t], results[c]);
        add_saturating(district.tally_total[t], results[c]);
    }
    district.elected[t] = w;
    if (w == kNoWinner) {
        // No winner: no seat, no elected votes.
        district.elected_votes[t] = 0;
        return;
    }
    StatsRecord& party = ed.party_stats[party_slot(ed.sd_votes[k][d][w].party)];
    ++party.elected[t];
    const int32_t v = results[w] / divisor;
    district.elected_votes[t] = v;
    add_saturating(party.elected_votes[t], v);
}

namespace {

// Every result slot of the districts and parties back to zero for a new run.
void clear_tally_slots(ElectionData& ed)
{
    for (int k = 0; k < kPrefectures; ++k) {
        for (StatsRecord& district : ed.district_stats[k]) {
            clear_slots(district.elected_votes);
            clear_slots(district.tally_total);
        }
    }
    for (StatsRecord& party : ed.party_stats) {
        clear_slots(party.elected);
        clear_slots(party.elected_votes);
        clear_slots(party.tally_total);
    }
}

// What every district of one run shares: the types to run, the blocs, the
// pacts (nullptr: the cooperation of the opposition), the Borda divisor and
// the work columns.
struct DistrictTally
{
    int T;
    PartyBlocs blocs;
    const PactRule* pacts;
    int32_t divisor;
    int width;
    Scratch<int32_t> V, P, R, R2;

    DistrictTally(const ElectionData& ed, int types, const PactRule* rule)
        : T(types), blocs(working_blocs(ed)), pacts(rule), divisor(borda_divisor(ed)),
          width(std::min(ed.sd_votes.candidates(), ed.work_candidates.candidates())), V(width), P(width),
          R(width), R2(width)
    {
    }
};

// The cooperation step of tally types 1, 3 and 4 in a district of
// prefecture k: the pacts of the run, or without them the opposition's.
void cooperate(const DistrictTally& run, int k, const int32_t* values, const int32_t* parties, int32_t* out,
               int n)
{
    if (run.pacts)
        run.pacts->apply(k, values, parties, out, n);
    else
        opposition_cooperation(run.blocs, values, parties, out, n);
}

// Runs tally types 0..T over district (k, d) and records each outcome.
void tally_district(ElectionData& ed, DistrictTally& run, int k, int d)
{
    clear_slots(ed.district_stats[k][static_cast<size_t>(d)].elected);
    const int n = clamp_count(ed.work_districts[k][d].candidates, run.width);
    int32_t* const V = run.V;
    int32_t* const P = run.P;
    int32_t* const R = run.R;
    int32_t* const R2 = run.R2;
    for (int c = 0; c < n; ++c) {
        V[c] = ed.sd_votes[k][d][c].votes;
        P[c] = ed.sd_votes[k][d][c].party;
    }
    // Type 0 is the actual result: position 0 wins without comparing
    // votes, unless the district has nobody with a vote at all.
    record_tally_result(ed, 0, largest_result(V, n) == kNoWinner ? kNoWinner : 0, k, d, 1, V);
    if (run.T >= 1) {
        cooperate(run, k, V, P, R, n);
        record_tally_result(ed, 1, largest_result(R, n), k, d, 1, R);
    }
    if (run.T >= 2) {
        borda_points(run.blocs, ed, V, P, R, n);
        record_tally_result(ed, 2, largest_result(R, n), k, d, run.divisor, R);
    }
    if (run.T >= 3) {
        cooperate(run, k, V, P, R2, n);
        borda_points(run.blocs, ed, R2, P, R, n);
        record_tally_result(ed, 3, largest_result(R, n), k, d, run.divisor, R);
    }
    if (run.T >= 4) {
        borda_points(run.blocs, ed, V, P, R2, n);
        cooperate(run, k, R2, P, R, n);
        record_tally_result(ed, 4, largest_result(R, n), k, d, run.divisor, R);
    }
}

} // namespace

void tally_single_member(ElectionData& ed, int T)
{
    tally_single_member(ed, T, Pacts{});
}

void tally_single_member(ElectionData& ed, int T, const Pacts& pacts)
{
    if (T < 0 || T >= kTallyTypes)
        return;
    // Every run starts from zero.
    clear_tally_slots(ed);
    // Types 2..4 transform every district with the same parameters: the
    // explanation of the Borda assumptions is written once for the run.
    if (T >= 2)
        write_borda_note(ed, independent_weight(ed.borda_Y));
    const PactRule rule(pacts);
    DistrictTally run(ed, T, rule.empty() ? nullptr : &rule);
    for (int k = 0; k < kPrefectures; ++k) {
        const int districts =
            std::min({clamp_count(ed.district_count[0][k], ed.sd_votes.districts()),
                      ed.work_districts.districts(), static_cast<int>(ed.district_stats[k].size())});
        for (int d = 0; d < districts; ++d)
            tally_district(ed, run, k, d);
    }
}

void opposition_cooperation(const PartyBlocs& blocs, const int32_t* votes, const int32_t* parties,
                            int32_t* out, int n)
{
    int best = -1;
    int32_t best_votes = 0;
    for (int i = 0; i < n; ++i) {
        out[i] = votes[i];
        // Strictly more than every earlier opposition candidate, starting from 0:
        // ties go to the lower position, and nobody without votes is chosen.
        if (blocs.opposition(parties[i]) && votes[i] > best_votes) {
            best = i;
            best_votes = votes[i];
        }
    }
    if (best < 0)
        return;
    int64_t pooled = votes[best];
    for (int i = 0; i < n; ++i) {
        if (i != best && blocs.opposition(parties[i])) {
            pooled += votes[i];
            out[i] = 0;
        }
    }
    out[best] = saturate_int32(pooled);
}

void write_borda_note(ElectionData& ed, int32_t W)
{
    const double yr = (ed.TY >= 0 && ed.TY < kTypes) ? ed.Yr[ed.TY] : 0.0;
    if (W == 0)
        ed.borda_note[0] = string_printf("Yr(%lg)(Y=%d)=,,無所属扱い=,,ボルダ投票に於いて"
                                         "[無所属候補は与党系でも野党系でもない]と仮定します",
                                         yr, ed.borda_Y);
    else
        ed.borda_note[0] = string_printf("Yr(%lg)(Y=%d)=,,無所属扱い=,,ボルダ投票に於いて"
                                         "[無所属候補の%d/8は各々与党系又は野党系]だと仮定します",
                                         yr, ed.borda_Y, W);
    ed.borda_note[1] =
        string_printf("Yr(%lg)(r=%lg)=,,２位投票率=,,２位ボルダ投票に於いて２投票率=%lgを仮定します", yr,
                      ed.borda_r, ed.borda_r);
}

void borda_transform(ElectionData& ed, const int32_t* votes, const int32_t* parties, int32_t* out, int n)
{
    write_borda_note(ed, independent_weight(ed.borda_Y));
    borda_points(ed, votes, parties, out, n);
}

void borda_points(const ElectionData& ed, const int32_t* votes, const int32_t* parties, int32_t* out, int n)
{
    // Second preferences stay inside the blocs of the election's profile.
    borda_points(working_blocs(ed), ed, votes, parties, out, n);
}

namespace {

// Each candidate's group for second preferences: a party bloc, the
// independents (codes 10 and above, never in a party bloc), or none of these.
enum BordaGroup : int32_t { kRulingGroup, kOppositionGroup, kOtherGroup, kIndependentGroup, kBordaGroups };

// One district's candidates as their voters' second preferences see them.
struct BordaDistrict
{
    int64_t W = 0;                    // the independents' weight in eighths
    int64_t* weight = nullptr;        // the votes; an independent's times W/8
    int32_t* group = nullptr;         // BordaGroup
    int32_t* receivers = nullptr;     // candidates with a weight, grouped in the order of BordaGroup
    int begin[kBordaGroups + 1] = {}; // receivers of group g: begin[g] to begin[g + 1]
    // Weights summed once; the pools of one first choice leave out its own weight.
    int64_t bloc_weight[2] = {}; // ruling, opposition
    int64_t independent_weight = 0;
    int64_t party_weight = 0; // codes below 10 (any bloc)
};

// Weighs and groups the n candidates and sums the weights; counts gets the
// receivers of each group.
void weigh_candidates(BordaDistrict& b, const PartyBlocs& blocs, const int32_t* votes, const int32_t* parties,
                      int n, int (&counts)[kBordaGroups])
{
    // Summed in locals: the stores to the weights cannot then touch the sums.
    int64_t bloc_weight[2] = {};
    int64_t independent_weight = 0;
    int64_t party_weight = 0;
    for (int i = 0; i < n; ++i) {
        const int32_t party = parties[i];
        const bool independent = is_independent(party);
        const int64_t weight = independent ? static_cast<int64_t>(votes[i]) * b.W / 8 : votes[i];
        BordaGroup g = kOtherGroup;
        if (blocs.ruling(party))
            g = kRulingGroup;
        else if (blocs.opposition(party))
            g = kOppositionGroup;
        else if (independent)
            g = kIndependentGroup;
        if (g == kRulingGroup || g == kOppositionGroup)
            bloc_weight[g] += weight;
        if (independent)
            independent_weight += weight;
        else
            party_weight += weight;
        b.weight[i] = weight;
        b.group[i] = g;
        // Only candidates with a weight receive second preferences.
        if (weight != 0)
            ++counts[g];
    }
    b.bloc_weight[kRulingGroup] = bloc_weight[kRulingGroup];
    b.bloc_weight[kOppositionGroup] = bloc_weight[kOppositionGroup];
    b.independent_weight = independent_weight;
    b.party_weight = party_weight;
}

// Lists the receivers by group, each group in list order: every share is
// rounded on its own and the points are whole numbers, so the order in which
// a candidate's shares are added changes nothing.
void list_receivers(BordaDistrict& b, const int (&counts)[kBordaGroups], int n)
{
    b.begin[0] = 0;
    for (int g = 0; g < kBordaGroups; ++g)
        b.begin[g + 1] = b.begin[g] + counts[g];
    int next[kBordaGroups];
    std::copy(b.begin, b.begin + kBordaGroups, next);
    for (int i = 0; i < n; ++i) {
        if (b.weight[i] != 0)
            b.receivers[next[b.group[i]]++] = i;
    }
}

// Gives every receiver of groups first..last-1 but `own` its part of `share`:
// share x weight / pool, rounded, then times W/8 `Scalings` times. Inline:
// it is the inner loop of every first choice, and each call site keeps its
// scaling and its range in registers.
template <int Scalings>
inline void add_shares(const BordaDistrict& b, int64_t* points, int first, int last, int own, double share,
                       double pool)
{
    // Read once: the stores to the points cannot then touch them.
    const int64_t W = b.W;
    const int64_t* const weight = b.weight;
    const int32_t* const receivers = b.receivers;
    const int end = b.begin[last];
    for (int at = b.begin[first]; at < end; ++at) {
        const int i = receivers[at];
        if (i == own)
            continue; // no second preference for the first choice itself
        int64_t u = round_half_away(share * static_cast<double>(weight[i]) / pool);
        for (int s = 0; s < Scalings; ++s)
            u = u * W / 8;
        points[i] += u;
    }
}

// Shares out the second preferences of the voters of candidate j, who has
// `votes` first preferences: r of them, in proportion to the receivers'
// weights.
void give_second_preferences(const BordaDistrict& b, int64_t* points, int j, int32_t votes, double r)
{
    const int32_t g = b.group[j];
    // x = votes x r x weight / pool, multiplied in that order.
    const double share = static_cast<double>(votes) * r;
    if (g == kRulingGroup || g == kOppositionGroup) {
        // Second preferences stay in the own bloc, with the independents at weight W/8.
        const int64_t A = b.bloc_weight[g] - b.weight[j];
        const int64_t pool = A + b.independent_weight;
        if (pool <= 0)
            return;
        add_shares<0>(b, points, g, g + 1, j, share, static_cast<double>(pool));
        // No other candidate of the bloc: the independents' shares are scaled once more.
        if (A <= 0)
            add_shares<2>(b, points, kIndependentGroup, kBordaGroups, j, share, static_cast<double>(pool));
        else
            add_shares<1>(b, points, kIndependentGroup, kBordaGroups, j, share, static_cast<double>(pool));
    } else if (g == kIndependentGroup && b.W >= 1) {
        // Every party candidate (codes below 10), then the other independents.
        const int64_t A = b.party_weight;
        const int64_t pool = A + b.independent_weight - b.weight[j];
        if (pool <= 0)
            return;
        add_shares<1>(b, points, kRulingGroup, kIndependentGroup, j, share, static_cast<double>(pool));
        if (A <= 0)
            add_shares<3>(b, points, kIndependentGroup, kBordaGroups, j, share, static_cast<double>(pool));
        else
            add_shares<2>(b, points, kIndependentGroup, kBordaGroups, j, share, static_cast<double>(pool));
    }
    // An independent first choice with W = 0 (or a code outside every bloc)
    // gives only its own 2 points per vote.
}

} // namespace

void borda_points(const PartyBlocs& blocs, const ElectionData& ed, const int32_t* votes,
                  const int32_t* parties, int32_t* out, int n)
{
    n = std::max(n, 0);
    // borda_r is 0..1 after the election-type choice; hold anything else to that range.
    const double r = ed.borda_r > 0.0 ? std::min(ed.borda_r, 1.0) : 0.0;
    if (r == 0.0) {
        // No second preferences: the points are the votes.
        for (int i = 0; i < n; ++i)
            out[i] = votes[i];
        return;
    }
    // Points are about twice the votes: they are summed in 64 bits and stored
    // saturated, so no sum can overflow. One block for the points and weights,
    // one for the groups and the receivers.
    Scratch<int64_t, 64> wide(2 * n);
    Scratch<int32_t, 64> narrow(2 * n);
    int64_t* const points = wide;
    BordaDistrict b;
    b.W = independent_weight(ed.borda_Y);
    b.weight = points + n;
    b.group = narrow;
    b.receivers = b.group + n;
    int counts[kBordaGroups] = {};
    weigh_candidates(b, blocs, votes, parties, n, counts);
    list_receivers(b, counts, n);
    for (int j = 0; j < n; ++j) {
        points[j] += 2 * static_cast<int64_t>(votes[j]);
        // A first choice without voters (a consolidated candidate) gives no
        // second preference: every share would round to 0.
        if (votes[j] != 0)
            give_second_preferences(b, points, j, votes[j], r);
    }
    for (int i = 0; i < n; ++i)
        out[i] = saturate_int32(points[i]);
}

} // namespace quorix
