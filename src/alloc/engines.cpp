#include "alloc/engines.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "alloc/alloc_tables.h"
#include "data/text_format.h"

namespace quorix {

using namespace alloc;

namespace {

// Marks one more pick; a candidate picked twice raises the alarm counter.
void pick(int32_t& flag, int32_t& alarm)
{
    if (flag > 0)
        ++alarm;
    ++flag;
}

// The order in which units take the left-over seats: the larger remainder
// first, equal remainders by the lower index.
struct LargerRemainderFirst
{
    const double* remainder;

    bool operator()(int32_t a, int32_t b) const
    {
        if (remainder[a] != remainder[b])
            return remainder[a] > remainder[b];
        return a < b;
    }
};

// The `left` left-over seats, one each to the units that take part (a
// remainder above -1) in the order above. Only which units take one
// matters, not their order among themselves, so a selection finds them.
void hand_out_left_over(int32_t left, Shares& out)
{
    std::vector<int32_t> order;
    for (size_t i = 0; i < out.remainder.size(); ++i) {
        if (out.remainder[i] > -1.0)
            order.push_back(static_cast<int32_t>(i));
    }
    const size_t taken = std::min(static_cast<size_t>(left), order.size());
    const auto end = order.begin() + static_cast<std::ptrdiff_t>(taken);
    std::nth_element(order.begin(), end, order.end(), LargerRemainderFirst{out.remainder.data()});
    for (auto unit = order.begin(); unit != end; ++unit)
        ++out.seats[static_cast<size_t>(*unit)];
}

} // namespace

int32_t largest_remainder(std::span<const int64_t> votes, int32_t seats, LeftOver rule, Shares& out)
{
    const size_t n = votes.size();
    out.quota.resize(n);
    out.seats.resize(n);
    out.remainder.resize(n);
    int64_t V = 0;
    for (const int64_t v : votes)
        V += v;
    int64_t parts = 0;
    double remainder_sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        // Multiplied first, then divided, in double precision.
        const double quota = V > 0 ? static_cast<double>(votes[i]) * seats / static_cast<double>(V) : 0.0;
        out.quota[i] = quota;
        out.seats[i] = whole_seats(quota);
        out.remainder[i] = quota - out.seats[i];
        parts += out.seats[i];
        remainder_sum += out.remainder[i];
    }
    if (V <= 0)
        return 0;
    const int32_t left = rule == LeftOver::seats_minus_parts
                             ? saturate_int32(static_cast<int64_t>(seats) - parts)
                             : saturate_int32(round_half_away(remainder_sum));
    if (left > 0)
        hand_out_left_over(left, out);
    return left;
}

namespace {

using Member = EngineTables::Member;
using Unit = EngineTables::Unit;

// Orders a unit's ranked members by votes, most first; equal votes keep
// their list order. The lists come mostly in vote order already, where
// insertion costs one comparison a member.
void order_by_votes(Member* first, int n)
{
    for (int i = 1; i < n; ++i) {
        const Member member = first[i];
        int j = i;
        while (j > 0 && first[j - 1].votes < member.votes) {
            first[j] = first[j - 1];
            --j;
        }
        first[j] = member;
    }
}

// Appends a unit's members, given in list order, to `members`: those that
// can be ranked (votes above -1) first, ordered by votes, then the others.
Unit add_unit(const std::vector<Member>& listed, std::vector<Member>& members)
{
    Unit unit;
    unit.begin = static_cast<int32_t>(members.size());
    for (const Member& member : listed) {
        if (member.votes > -1)
            members.push_back(member);
    }
    unit.rankable = static_cast<int32_t>(members.size());
    for (const Member& member : listed) {
        if (!(member.votes > -1))
            members.push_back(member);
    }
    unit.end = static_cast<int32_t>(members.size());
    order_by_votes(members.data() + unit.begin, unit.rankable - unit.begin);
    return unit;
}

// Whether a candidate_list index names a record.
bool names_record(const ElectionData& ed, int32_t g)
{
    return g >= 0 && static_cast<size_t>(g) < ed.candidate_list.size();
}

// Where the counts of results put each candidate of the list.
void place_candidates(ElectionData& ed, std::vector<EngineTables::Place>& places)
{
    const size_t n = ed.candidate_list.size();
    places.resize(n);
    for (size_t g = 0; g < n; ++g) {
        const CandidateRecord& rec = ed.candidate_list[g];
        const WorkCandidate* work = work_of(ed, rec);
        EngineTables::Place& place = places[g];
        place.district = work ? district_record_of(ed, rec) : nullptr;
        const int32_t code = work ? work->party : kIndependent;
        place.party = &ed.party_stats[party_slot(code)];
        place.alloc_party = &ed.party_stats[std::clamp<int32_t>(rec.alloc_party, 0, kIndependent)];
        place.votes = work ? work->votes : 0;
    }
}

} // namespace

void EngineTables::build(ElectionData& ed)
{
    members.clear();
    districts.clear();
    district_units.clear();
    std::vector<Member> listed;
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < recorded_districts(ed, k); ++d) {
            listed.clear();
            const WorkCandidate* const row = ed.work_candidates[k][d];
            for (int c = 0; c < candidates_of(ed, k, d); ++c) {
                if (names_record(ed, row[c].global_index))
                    listed.push_back({row[c].global_index, row[c].votes});
            }
            districts.push_back({k, d});
            district_units.push_back(add_unit(listed, members));
        }
    }
    place_candidates(ed, places);
    for (int q = 0; q < kIndependent; ++q) {
        listed.clear();
        for (const int32_t g : ed.party_stats[q].members) {
            if (names_record(ed, g))
                listed.push_back({g, places[static_cast<size_t>(g)].votes});
        }
        parties[q] = add_unit(listed, members);
    }
    independents.clear();
    for (const int32_t g : ed.party_stats[kIndependent].members) {
        if (names_record(ed, g))
            independents.push_back({g, places[static_cast<size_t>(g)].votes});
        else
            independents.push_back({-1, 0});
    }
    marks.provisional.assign(ed.candidate_list.size(), 0);
    marks.definitive.assign(ed.candidate_list.size(), 0);
    marks.excluded.assign(ed.candidate_list.size(), 0);
}

void EngineTables::Marks::clear()
{
    std::fill(provisional.begin(), provisional.end(), 0);
    std::fill(definitive.begin(), definitive.end(), 0);
    std::fill(excluded.begin(), excluded.end(), 0);
}

namespace {

// What an engine run carries from pass to pass: the tables' members and
// marks, the seats filled definitively ("Tov") and the candidates picked
// twice (the alarm, "ABC" of Med1, "AGC" of Pty1).
struct EngineRun
{
    const std::vector<Member>& members;
    EngineTables::Marks& marks;
    int32_t Tov = 0;
    int32_t alarm = 0;
};

// Starts a run: every pick of an earlier run cleared; the exclusions stay as
// the caller set them.
EngineRun start_run(EngineTables& tables)
{
    std::fill(tables.marks.provisional.begin(), tables.marks.provisional.end(), 0);
    std::fill(tables.marks.definitive.begin(), tables.marks.definitive.end(), 0);
    return EngineRun{tables.members, tables.marks};
}

// The votes and the number of a unit's members that are not excluded.
struct OpenMembers
{
    int64_t votes = 0;
    int32_t count = 0;
};

OpenMembers open_members(const EngineRun& run, const Unit& unit)
{
    OpenMembers open;
    for (int32_t c = unit.begin; c < unit.end; ++c) {
        if (run.marks.excluded[run.members[c].g] == 0) {
            open.votes += run.members[c].votes;
            ++open.count;
        }
    }
    return open;
}

// A pass starts without the provisional picks of the last one.
void clear_provisional(EngineRun& run)
{
    std::fill(run.marks.provisional.begin(), run.marks.provisional.end(), 0);
}

// Picks provisionally the first `a` members of a unit in vote order that
// are not excluded (the members with votes of -1 or less are never ranked);
// returns how many it picked.
int32_t pick_leading(EngineRun& run, const Unit& unit, int32_t a)
{
    int32_t picked = 0;
    for (int32_t c = unit.begin; c < unit.rankable && picked < a; ++c) {
        const int32_t g = run.members[c].g;
        if (run.marks.excluded[g] == 0) {
            pick(run.marks.provisional[g], run.alarm);
            ++picked;
        }
    }
    return picked;
}

// A unit's share exceeds its open members: every one of them is elected
// definitively. Returns how many.
int32_t elect_all_open(EngineRun& run, const Unit& unit)
{
    int32_t elected = 0;
    for (int32_t c = unit.begin; c < unit.end; ++c) {
        const int32_t g = run.members[c].g;
        if (run.marks.excluded[g] == 0) {
            pick(run.marks.definitive[g], run.alarm);
            ++elected;
        }
    }
    run.Tov += elected;
    return elected;
}

// The end of a run: its passes and alarm count; a raised alarm is logged
// with its label.
EngineResult end_run(const EngineRun& run, int32_t Rpc, const char* alarm_label, LogSink& log)
{
    if (run.alarm > 0)
        log.message(alarm_label + string_printf("%d", run.alarm));
    return EngineResult{Rpc + 1, run.alarm};
}

// The district engine's working arrays: per district its record and its
// open votes and members, which stay the same through the passes; per pass
// the open districts, their votes and their shares.
struct DistrictWork
{
    std::vector<StatsRecord*> stats;
    std::vector<int64_t> votes;
    std::vector<int32_t> members;
    std::vector<int32_t> open;
    std::vector<int64_t> open_votes;
    Shares shares;
};

// Opens every district for a run and counts the votes and members of each
// that are not excluded.
DistrictWork open_every_district(ElectionData& ed, const EngineTables& tables, const EngineRun& run)
{
    DistrictWork work;
    for (size_t i = 0; i < tables.districts.size(); ++i) {
        const EngineTables::District& district = tables.districts[i];
        StatsRecord& st = ed.district_stats[district.k][static_cast<size_t>(district.d)];
        st.closed = 0;
        work.stats.push_back(&st);
        const OpenMembers open = open_members(run, tables.district_units[i]);
        work.votes.push_back(open.votes);
        work.members.push_back(open.count);
    }
    return work;
}

// Step 2 of a pass: the open districts with their votes and candidates; a
// closed district has none and shares nothing.
void list_open_districts(DistrictWork& work)
{
    work.open.clear();
    work.open_votes.clear();
    for (size_t i = 0; i < work.stats.size(); ++i) {
        StatsRecord& st = *work.stats[i];
        if (st.closed) {
            st.open_votes = 0;
            st.open_candidates = 0;
            st.quota = 0.0;
            st.allocated = 0;
            st.remainder = 0.0;
            continue;
        }
        st.open_votes = saturate_int32(work.votes[i]);
        st.open_candidates = work.members[i];
        work.open.push_back(static_cast<int32_t>(i));
        work.open_votes.push_back(work.votes[i]);
    }
}

// Steps 3 to 6: the Scn seats shared among the open districts by largest
// remainders, each district's quota (also its expected seats when
// `expected`), seats and remainder recorded. Returns the seats left over
// after the integer parts ("Tad").
int32_t share_among_districts(DistrictWork& work, int32_t Scn, bool expected)
{
    const int32_t Tad = largest_remainder(work.open_votes, Scn, LeftOver::seats_minus_parts, work.shares);
    for (size_t j = 0; j < work.open.size(); ++j) {
        StatsRecord& st = *work.stats[static_cast<size_t>(work.open[j])];
        st.quota = work.shares.quota[j];
        st.allocated = work.shares.seats[j];
        st.remainder = work.shares.remainder[j];
        if (expected)
            st.expected_seats = st.quota;
    }
    return Tad;
}

// Step 7: each open district's seats go to its candidates with the most votes;
// a district whose share exceeds its open candidates has all of them elected
// and closes. Returns the candidates elected so ("nov").
int32_t elect_in_districts(const EngineTables& tables, const DistrictWork& work, EngineRun& run)
{
    int32_t nov = 0;
    for (const int32_t i : work.open) {
        const Unit& unit = tables.district_units[static_cast<size_t>(i)];
        StatsRecord& st = *work.stats[static_cast<size_t>(i)];
        const int32_t a = st.allocated;
        const int32_t m = st.open_candidates;
        if (a <= 0)
            continue;
        if (a <= m) {
            pick_leading(run, unit, a);
        } else if (m > 0) {
            nov += elect_all_open(run, unit);
            st.closed = 1;
        }
        // a > 0 with no open candidate: the seats stay unfilled this pass.
    }
    return nov;
}

} // namespace

EngineResult Med1(ElectionData& ed, EngineTables& tables, int32_t target_seats, Stage stage, bool pass_logs,
                  LogSink& log)
{
    if (ed.TY < 0 || ed.TY >= kTypes)
        return {};
    EngineRun run = start_run(tables);
    DistrictWork work = open_every_district(ed, tables, run);

    // Every pass that goes on closes at least one district, so there are at
    // most one more passes than districts.
    int32_t Rpc = 0;
    for (;;) {
        clear_provisional(run);
        list_open_districts(work);
        const int32_t Scn = saturate_int32(static_cast<int64_t>(target_seats) - run.Tov);
        const int32_t Tad = share_among_districts(work, Scn, stage == Stage::district_priority && Rpc == 0);
        if (pass_logs) {
            log.message(string_printf("Med1-0,(Scn,Tov)=(%d,%d),Rpc=%d,Dcn=%d,Tad=%d", Scn, run.Tov, Rpc,
                                      ed.total_districts[ed.TY], Tad));
        }
        const int32_t nov = elect_in_districts(tables, work, run);
        if (pass_logs)
            log.message(string_printf("Med1終了, Rpc=%d,nov=%d/Sta=%d", Rpc, nov, stage_number(stage)));
        if (nov == 0)
            break;
        ++Rpc;
    }
    return end_run(run, Rpc, "ABC=", log);
}

namespace {

// Every party record's members and counts back to none.
void clear_party_records(ElectionData& ed)
{
    for (StatsRecord& st : ed.party_stats) {
        st.votes = 0;
        st.closed = 0;
        st.member_count = 0;
        st.allocated = 0;
        std::fill(std::begin(st.elected), std::end(st.elected), 0);
        std::fill(std::begin(st.tally_total), std::end(st.tally_total), 0);
        st.members.clear();
    }
}

} // namespace

void prepare_party_lists(ElectionData& ed)
{
    clear_party_records(ed);
    const size_t n = ed.candidate_list.size();
    std::vector<int> party(n);
    std::vector<int32_t> votes(n);
    for (size_t g = 0; g < n; ++g) {
        const WorkCandidate* work = work_of(ed, ed.candidate_list[g]);
        party[g] = party_slot(work ? work->party : kIndependent);
        votes[g] = work ? work->votes : 0;
    }
    // Each party's members by votes, most first, equal votes in list order.
    std::vector<int32_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&party, &votes](int32_t a, int32_t b) {
        const size_t i = static_cast<size_t>(a), j = static_cast<size_t>(b);
        if (party[i] != party[j])
            return party[i] < party[j];
        return votes[i] > votes[j];
    });

    int64_t party_votes[kParties] = {};
    for (const int32_t g : order) {
        const int q = party[static_cast<size_t>(g)];
        StatsRecord& st = ed.party_stats[q];
        const auto rank = static_cast<int32_t>(st.members.size());
        ed.candidate_list[static_cast<size_t>(g)].alloc_party = q < kIndependent ? q : kIndependent + rank;
        st.members.push_back(g);
        ++st.member_count;
        party_votes[q] += votes[static_cast<size_t>(g)];
    }
    for (int q = 0; q < kParties; ++q)
        ed.party_stats[q].votes = saturate_int32(party_votes[q]);

    const size_t independents = ed.party_stats[kIndependent].members.size();
    ed.indep_seats.assign(independents, 0);
    ed.indep_quota.assign(independents, 0.0);
    ed.indep_remainder.assign(independents, 0.0);
    ed.indep_expected.assign(independents, 0.0);
}

namespace {

// The party engine's working arrays for its allocation parties (the codes
// 0..9, then one an independent): each party's votes and members that are
// not excluded and each independent's votes, which stay the same through the
// passes, and per pass each allocation party's votes and shares.
struct PartyWork
{
    int64_t party_votes[kIndependent] = {};
    int32_t party_members[kIndependent] = {};
    std::vector<int64_t> indep_votes;
    std::vector<int64_t> unit_votes;
    Shares shares;
};

// Opens every party and independent for a run. The independents are the
// entries of party 10's member list, so the per-independent arrays of the
// election are sized to that list.
void open_every_party(ElectionData& ed, const EngineTables& tables, const EngineRun& run, PartyWork& work)
{
    const size_t indeps = tables.independents.size();
    ed.indep_seats.resize(indeps, 0);
    ed.indep_quota.resize(indeps, 0.0);
    ed.indep_remainder.resize(indeps, 0.0);
    ed.indep_expected.resize(indeps, 0.0);
    for (int q = 0; q < kIndependent; ++q) {
        const OpenMembers open = open_members(run, tables.parties[q]);
        work.party_votes[q] = open.votes;
        work.party_members[q] = open.count;
    }
    work.indep_votes.assign(indeps, 0);
    for (size_t i = 0; i < indeps; ++i) {
        const Member& indep = tables.independents[i];
        if (indep.g >= 0 && run.marks.excluded[indep.g] == 0)
            work.indep_votes[i] = indep.votes;
    }
    work.unit_votes.resize(kIndependent + indeps);
}

// Step 2 of a pass: the votes of every allocation party. A closed party and
// an independent elected definitively bring none.
void count_open_votes(ElectionData& ed, const EngineTables& tables, const EngineRun& run, PartyWork& work)
{
    for (int q = 0; q < kIndependent; ++q) {
        StatsRecord& st = ed.party_stats[q];
        if (st.closed) {
            st.open_votes = 0;
            st.open_candidates = 0;
            work.unit_votes[q] = 0;
        } else {
            st.open_votes = saturate_int32(work.party_votes[q]);
            st.open_candidates = work.party_members[q];
            work.unit_votes[q] = work.party_votes[q];
        }
    }
    for (size_t i = 0; i < work.indep_votes.size(); ++i) {
        const int32_t g = tables.independents[i].g;
        work.unit_votes[kIndependent + i] = 0;
        if (g >= 0 && run.marks.definitive[g] == 0)
            work.unit_votes[kIndependent + i] = work.indep_votes[i];
    }
}

// Steps 3 to 7: the Scn seats shared among the allocation parties by largest
// remainders, each party's and independent's quota, seats and remainder
// recorded (0 for a closed party or an independent elected definitively); in
// the party-priority stage the expected seats, the parties' from the first
// pass only, the independents' (and their sum) from every pass. Returns the
// seats handed out by remainder ("adn").
int32_t share_among_parties(ElectionData& ed, const EngineTables& tables, const EngineRun& run,
                            PartyWork& work, int32_t Scn, Stage stage, int32_t Rpc)
{
    const int32_t adn = largest_remainder(work.unit_votes, Scn, LeftOver::rounded_remainders, work.shares);
    const std::vector<double>& quota = work.shares.quota;
    const std::vector<double>& remainder = work.shares.remainder;
    const std::vector<int32_t>& seats = work.shares.seats;
    for (int q = 0; q < kIndependent; ++q) {
        StatsRecord& st = ed.party_stats[q];
        st.allocated = seats[static_cast<size_t>(q)];
        if (st.closed) {
            st.quota = 0.0;
            st.remainder = 0.0;
        } else {
            st.quota = quota[static_cast<size_t>(q)];
            st.remainder = remainder[static_cast<size_t>(q)];
            if (stage == Stage::party_priority && Rpc == 0)
                st.expected_seats = st.quota;
        }
    }
    double expected_sum = 0.0;
    for (size_t i = 0; i < work.indep_votes.size(); ++i) {
        const int32_t g = tables.independents[i].g;
        ed.indep_seats[i] = seats[kIndependent + i];
        if (g >= 0 && run.marks.definitive[g]) {
            ed.indep_quota[i] = 0.0;
            ed.indep_remainder[i] = 0.0;
        } else {
            ed.indep_quota[i] = quota[kIndependent + i];
            ed.indep_remainder[i] = remainder[kIndependent + i];
            if (stage == Stage::party_priority)
                ed.indep_expected[i] = ed.indep_quota[i];
        }
        // The independents' expected seats are the sum of each one's,
        // including those already elected definitively in an earlier pass.
        expected_sum += ed.indep_expected[i];
    }
    if (stage == Stage::party_priority)
        ed.party_stats[kIndependent].expected_seats = expected_sum;
    return adn;
}

// What the elections of a pass count: the excess seats of capped parties
// ("nov") and of capped independents ("mov"), and the provisional picks ("Nok").
struct PassCounts
{
    int32_t nov = 0;
    int32_t mov = 0;
    int32_t Nok = 0;
};

// Step 8: each open party's seats go to its members with the most votes; a
// party whose share exceeds its open members has all of them elected and
// closes.
void elect_in_parties(ElectionData& ed, const EngineTables& tables, EngineRun& run, PassCounts& counts)
{
    for (int q = 0; q < kIndependent; ++q) {
        StatsRecord& st = ed.party_stats[q];
        if (st.closed)
            continue;
        const Unit& unit = tables.parties[q];
        const int32_t a = st.allocated;
        const int32_t m = st.open_candidates;
        if (a <= m) {
            counts.Nok += pick_leading(run, unit, a);
        } else {
            elect_all_open(run, unit);
            st.closed = 1;
            counts.nov = saturate_int32(static_cast<int64_t>(counts.nov) + a - m);
        }
    }
}

// Step 9: an independent with one seat is picked provisionally; one with more
// is elected definitively, the seats beyond the first counted as excess.
void elect_independents(const ElectionData& ed, const EngineTables& tables, EngineRun& run,
                        PassCounts& counts)
{
    for (size_t i = 0; i < tables.independents.size(); ++i) {
        const int32_t g = tables.independents[i].g;
        if (g < 0 || run.marks.definitive[g])
            continue;
        const int32_t s = ed.indep_seats[i];
        if (s == 1) {
            if (!run.marks.excluded[g]) {
                pick(run.marks.provisional[g], run.alarm);
                ++counts.Nok;
            }
        } else if (s >= 2) {
            if (!run.marks.excluded[g]) {
                pick(run.marks.definitive[g], run.alarm);
                ++run.Tov;
            }
            counts.mov = saturate_int32(static_cast<int64_t>(counts.mov) + s - 1);
        }
    }
}

} // namespace

EngineResult Pty1(ElectionData& ed, EngineTables& tables, int32_t target_seats, Stage stage, bool pass_logs,
                  LogSink& log)
{
    if (ed.TY < 0 || ed.TY >= kTypes)
        return {};
    for (int q = 0; q < kParties; ++q)
        ed.party_stats[q].closed = 0;
    EngineRun run = start_run(tables);
    PartyWork work;
    open_every_party(ed, tables, run, work);

    // Every pass that goes on closes a party or elects an independent
    // definitively, so the passes are bounded by the allocation parties; the
    // cap only guards against data that would break that.
    const size_t max_passes = work.unit_votes.size() + 1;
    int32_t Rpc = 0;
    for (size_t pass = 0;; ++pass) {
        clear_provisional(run);
        count_open_votes(ed, tables, run, work);
        const int32_t Scn = saturate_int32(static_cast<int64_t>(target_seats) - run.Tov);
        const int32_t adn = share_among_parties(ed, tables, run, work, Scn, stage, Rpc);
        if (pass_logs)
            log.message(string_printf("Pty1-1,adn=%d,Scn=%d", adn, Scn));
        PassCounts counts;
        elect_in_parties(ed, tables, run, counts);
        elect_independents(ed, tables, run, counts);
        if (pass_logs) {
            const int32_t Tov = run.Tov;
            log.message(
                string_printf("Pty1-2,(Rpc,nov,mov,Tov)(%d,%d,%d,%d)", Rpc, counts.nov, counts.mov, Tov));
            log.message(string_printf(
                "WST=%d,Ck(%d)=Nov(%d)+Nok(%d)+Tov(%d)", target_seats,
                saturate_int32(static_cast<int64_t>(counts.Nok) + counts.nov + counts.mov + Tov),
                saturate_int32(static_cast<int64_t>(counts.nov) + counts.mov), counts.Nok, Tov));
        }
        if (static_cast<int64_t>(counts.nov) + counts.mov <= 0 || pass + 1 >= max_passes)
            break;
        ++Rpc;
    }
    return end_run(run, Rpc, "AGC=", log);
}

} // namespace quorix
