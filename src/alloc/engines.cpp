#include "alloc/engines.h"

#include <algorithm>
#include <array>
#include <limits>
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

// Picks (provisionally) the first `a` members of a unit in vote order and
// adds them to `picked`; returns how many it picked. Excluded members, and
// votes of -1 or less, are never ranked; with nobody excluded the winners are
// the unit's first members.
int32_t pick_leading(const EngineTables::Member* members, const EngineTables::Unit& unit, int32_t a,
                     bool excluded, int32_t& alarm, CandidateRecord** picked, size_t& n_picked)
{
    if (!excluded) {
        const int32_t last = unit.begin + std::clamp<int32_t>(a, 0, unit.rankable - unit.begin);
        for (int32_t c = unit.begin; c < last; ++c) {
            CandidateRecord* rec = members[c].rec;
            pick(rec->provisional, alarm);
            picked[n_picked++] = rec;
        }
        return last - unit.begin;
    }
    int32_t taken = 0;
    for (int32_t c = unit.begin; c < unit.rankable && taken < a; ++c) {
        CandidateRecord* rec = members[c].rec;
        if (rec->excluded)
            continue;
        pick(rec->provisional, alarm);
        picked[n_picked++] = rec;
        ++taken;
    }
    return taken;
}

// Room for n values in a working array of the engine tables: grown when too
// small, never cleared (every run writes the entries it reads first).
template <class T> T* room(std::vector<T>& values, size_t n)
{
    if (values.size() < n)
        values.resize(n);
    return values.data();
}

} // namespace

int32_t largest_remainder(const int64_t* votes, int n, int32_t seats, LeftOver rule, const Shares& out)
{
    int64_t V = 0;
    for (int i = 0; i < n; ++i)
        V += votes[i];
    int64_t parts = 0;
    double remainder_sum = 0.0;
    for (int i = 0; i < n; ++i) {
        // Multiplied first, then divided, in double precision.
        const double quota = V > 0 ? static_cast<double>(votes[i]) * seats / static_cast<double>(V) : 0.0;
        out.quota[i] = quota;
        out.seats[i] = whole_seats(quota);
        out.remainder[i] = quota - out.seats[i];
        parts += out.seats[i];
        remainder_sum += out.remainder[i];
    }
    int32_t left = 0;
    if (V > 0) {
        left = rule == LeftOver::seats_minus_parts ? saturate_int32(static_cast<int64_t>(seats) - parts)
                                                   : saturate_int32(round_half_away(remainder_sum));
    }
    if (left <= 0)
        return left;
    // The units that take part (a remainder above -1, as in order_by_value),
    // then the first `left` of them by remainder, equal remainders by index:
    // only which units those are matters, not their order among themselves.
    int eligible = 0;
    for (int i = 0; i < n; ++i) {
        if (out.remainder[i] > -1.0)
            out.order[eligible++] = i;
    }
    const double* remainder = out.remainder;
    const auto before = [remainder](int32_t a, int32_t b) {
        return remainder[a] > remainder[b] || (!(remainder[b] > remainder[a]) && a < b);
    };
    if (left < eligible)
        std::nth_element(out.order, out.order + left, out.order + eligible, before);
    for (int j = 0; j < left && j < eligible; ++j)
        ++out.seats[out.order[j]];
    return left;
}

namespace {

// Clears every candidate's picks of an earlier run and tells whether a
// candidate of the list is excluded: without any, the engines take each
// unit's votes and members from the tables instead of counting them.
bool clear_picks(ElectionData& ed)
{
    int32_t excluded = 0;
    for (CandidateRecord& rec : ed.candidate_list) {
        rec.definitive = 0;
        rec.provisional = 0;
        excluded |= rec.excluded;
    }
    return excluded != 0;
}

// The votes and number of a unit's members that are not excluded.
void open_members(const EngineTables::Member* members, const EngineTables::Unit& unit, bool excluded,
                  int64_t& votes, int32_t& count)
{
    if (!excluded) {
        votes = unit.votes;
        count = unit.end - unit.begin;
        return;
    }
    votes = 0;
    count = 0;
    for (int32_t j = unit.begin; j < unit.end; ++j) {
        if (members[j].rec->excluded)
            continue;
        votes += members[j].votes;
        ++count;
    }
}

// Writes the members `each` gives from `next` on, those that can be ranked
// (votes above -1) first, and orders those by votes (equal votes keep their
// list order; the lists come mostly in vote order already, where insertion
// costs one comparison a member). `each` is walked twice: once for the
// ranked members, once for the others. `next` moves past the unit.
template <typename Each>
EngineTables::Unit add_unit(EngineTables::Member* members, int32_t& next, Each&& each)
{
    EngineTables::Unit unit;
    unit.begin = next;
    int32_t at = next;
    int64_t votes = 0;
    each([members, &at, &votes](CandidateRecord* rec, int32_t v) {
        if (v > -1) {
            members[at++] = {rec, v};
            votes += v;
        }
    });
    unit.rankable = at;
    each([members, &at, &votes](CandidateRecord* rec, int32_t v) {
        if (!(v > -1)) {
            members[at++] = {rec, v};
            votes += v;
        }
    });
    unit.end = at;
    unit.votes = votes;
    next = at;
    EngineTables::Member* first = members + unit.begin;
    const int n = unit.rankable - unit.begin;
    for (int i = 1; i < n; ++i) {
        const EngineTables::Member member = first[i];
        int j = i;
        while (j > 0 && first[j - 1].votes < member.votes) {
            first[j] = first[j - 1];
            --j;
        }
        first[j] = member;
    }
    return unit;
}

} // namespace

void EngineTables::build(ElectionData& ed)
{
    // Room for every member at once: each district's candidates and each
    // party's members, counted before anything is written.
    int n_districts[kPrefectures];
    size_t district_count = 0;
    size_t member_count = 0;
    for (int k = 0; k < kPrefectures; ++k) {
        n_districts[k] = recorded_districts(ed, k);
        district_count += static_cast<size_t>(n_districts[k]);
        for (int d = 0; d < n_districts[k]; ++d)
            member_count += static_cast<size_t>(candidates_of(ed, k, d));
    }
    for (int q = 0; q < kIndependent; ++q)
        member_count += ed.party_stats[q].members.size();
    members.resize(member_count);
    districts.resize(district_count);
    Member* const out = members.data();
    int32_t next = 0;
    size_t i = 0;
    const int32_t records =
        static_cast<int32_t>(std::min<size_t>(ed.candidate_list.size(), std::numeric_limits<int32_t>::max()));
    CandidateRecord* const list = ed.candidate_list.data();
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < n_districts[k]; ++d) {
            const int n = candidates_of(ed, k, d);
            const WorkCandidate* const row = ed.work_candidates[k][d];
            const Unit unit = add_unit(out, next, [row, n, records, list](auto&& add) {
                for (int c = 0; c < n; ++c) {
                    const int32_t g = row[c].global_index;
                    if (g >= 0 && g < records)
                        add(list + g, row[c].votes);
                }
            });
            districts[i++] = {k, d, unit};
        }
    }
    const size_t n_records = ed.candidate_list.size();
    places.resize(n_records);
    for (size_t g = 0; g < n_records; ++g) {
        const CandidateRecord& rec = list[g];
        const WorkCandidate* work = work_of(ed, rec);
        Place& place = places[g];
        place.district = work && rec.district < n_districts[rec.prefecture]
                             ? &ed.district_stats[rec.prefecture][static_cast<size_t>(rec.district)]
                             : nullptr;
        const int32_t code = work ? work->party : kIndependent;
        place.party = &ed.party_stats[party_slot(code)];
        place.alloc_party = &ed.party_stats[std::clamp<int32_t>(rec.alloc_party, 0, kIndependent)];
        place.votes = work ? work->votes : 0;
    }
    const Place* const place_of = places.data();
    for (int q = 0; q < kIndependent; ++q) {
        const std::vector<int32_t>& party = ed.party_stats[q].members;
        parties[q] = add_unit(out, next, [&party, records, list, place_of](auto&& add) {
            for (int32_t g : party) {
                if (g >= 0 && g < records)
                    add(list + g, place_of[g].votes);
            }
        });
    }
    members.resize(static_cast<size_t>(next));
    const std::vector<int32_t>& indeps = ed.party_stats[kIndependent].members;
    independents.resize(indeps.size());
    for (size_t j = 0; j < indeps.size(); ++j) {
        const int32_t g = indeps[j];
        const bool known = g >= 0 && g < records;
        independents[j] = {known ? list + g : nullptr, known ? place_of[g].votes : 0};
    }
}

EngineResult Med1(ElectionData& ed, int32_t target_seats, Stage stage, bool pass_logs, LogSink& log)
{
    EngineTables tables;
    tables.build(ed);
    return Med1(ed, tables, target_seats, stage, pass_logs, log);
}

EngineResult Med1(ElectionData& ed, EngineTables& tables, int32_t target_seats, Stage stage, bool pass_logs,
                  LogSink& log, Picks picks)
{
    EngineResult result;
    if (ed.TY < 0 || ed.TY >= kTypes)
        return result;

    // Every district with the votes and number of its candidates that are not
    // excluded, which stay the same through the passes.
    const EngineTables::Member* members = tables.members.data();
    const int count = static_cast<int>(tables.districts.size());
    const size_t units = tables.districts.size();
    EngineTables::Scratch& work = tables.scratch;
    StatsRecord** stats = room(work.stats, units);
    int64_t* district_votes = room(work.votes, units);
    int32_t* district_members = room(work.unit_members, units);
    const bool excluded = picks == Picks::as_found ? clear_picks(ed) : false;
    for (int i = 0; i < count; ++i) {
        const EngineTables::District& district = tables.districts[static_cast<size_t>(i)];
        StatsRecord& st = ed.district_stats[district.k][static_cast<size_t>(district.d)];
        st.closed = 0;
        stats[static_cast<size_t>(i)] = &st;
        open_members(members, district.unit, excluded, district_votes[static_cast<size_t>(i)],
                     district_members[static_cast<size_t>(i)]);
    }

    int32_t* open = room(work.open, units);
    int64_t* open_votes = room(work.unit_votes, units);
    double* quota = room(work.quota, units);
    int32_t* seats = room(work.seats, units);
    double* remainder = room(work.remainder, units);
    int32_t* order = room(work.order, units);
    // The provisional picks of the pass, cleared when the next pass starts.
    // Every pass picks each unit's member at most once (and each
    // independent), so the members and the independents bound the picks.
    CandidateRecord** const picked = room(work.picked, tables.members.size() + tables.independents.size());
    size_t n_picked = 0;

    int32_t Tov = 0;
    int32_t Rpc = 0;
    int32_t ABC = 0;
    // Every pass that goes on closes at least one district, so there are at
    // most one more passes than districts.
    for (;;) {
        for (size_t j = 0; j < n_picked; ++j)
            picked[j]->provisional = 0;
        n_picked = 0;

        int n_open = 0;
        for (int i = 0; i < count; ++i) {
            StatsRecord& st = *stats[static_cast<size_t>(i)];
            if (st.closed) {
                st.open_votes = 0;
                st.open_candidates = 0;
                st.quota = 0.0;
                st.allocated = 0;
                st.remainder = 0.0;
                continue;
            }
            st.open_votes = saturate_int32(district_votes[static_cast<size_t>(i)]);
            st.open_candidates = district_members[static_cast<size_t>(i)];
            open[static_cast<size_t>(n_open)] = i;
            open_votes[static_cast<size_t>(n_open)] = district_votes[static_cast<size_t>(i)];
            ++n_open;
        }

        const int32_t Scn = saturate_int32(static_cast<int64_t>(target_seats) - Tov);
        const int32_t Tad = largest_remainder(open_votes, n_open, Scn, LeftOver::seats_minus_parts,
                                              Shares{quota, seats, remainder, order});
        for (int j = 0; j < n_open; ++j) {
            StatsRecord& st = *stats[static_cast<size_t>(open[static_cast<size_t>(j)])];
            st.quota = quota[static_cast<size_t>(j)];
            st.allocated = seats[static_cast<size_t>(j)];
            st.remainder = remainder[static_cast<size_t>(j)];
            if (stage == Stage::district_priority && Rpc == 0)
                st.expected_seats = st.quota;
        }
        if (pass_logs) {
            log.message(string_printf("Med1-0,(Scn,Tov)=(%d,%d),Rpc=%d,Dcn=%d,Tad=%d", Scn, Tov, Rpc,
                                      ed.total_districts[ed.TY], Tad));
        }

        int32_t nov = 0;
        for (int j = 0; j < n_open; ++j) {
            const int i = open[static_cast<size_t>(j)];
            const EngineTables::Unit& unit = tables.districts[static_cast<size_t>(i)].unit;
            StatsRecord& st = *stats[static_cast<size_t>(i)];
            const int32_t a = st.allocated;
            const int32_t m = st.open_candidates;
            if (a <= 0)
                continue;
            if (a <= m) {
                // The candidates with the most votes.
                pick_leading(members, unit, a, excluded, ABC, picked, n_picked);
            } else if (m > 0) {
                // The district's share exceeds its open candidates: all of them
                // are elected and the district leaves the competition.
                for (int32_t c = unit.begin; c < unit.end; ++c) {
                    CandidateRecord* rec = members[c].rec;
                    if (rec->excluded)
                        continue;
                    pick(rec->definitive, ABC);
                    ++nov;
                    ++Tov;
                }
                st.closed = 1;
            }
            // a > 0 with no open candidate: the seats stay unfilled this pass.
        }

        if (pass_logs)
            log.message(string_printf("Med1終了, Rpc=%d,nov=%d/Sta=%d", Rpc, nov, stage_number(stage)));
        if (nov == 0)
            break;
        ++Rpc;
    }

    result.passes = Rpc + 1;
    result.alarms = ABC;
    if (ABC > 0)
        log.message("ABC=" + string_printf("%d", ABC));
    return result;
}

void prepare_party_lists(ElectionData& ed)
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

    // Each candidate's party looked up once, and a key that sorts most votes
    // first and equal votes in list order: the votes inverted (any int32
    // value fits 32 bits once subtracted from the largest) above the index.
    const size_t n = ed.candidate_list.size();
    std::vector<uint64_t> keyed(n);
    std::vector<int8_t> party(n);
    int64_t party_votes[kParties] = {};
    for (size_t g = 0; g < n; ++g) {
        const WorkCandidate* work = work_of(ed, ed.candidate_list[g]);
        const int32_t code = work ? work->party : kIndependent;
        const int q = party_slot(code);
        const int32_t votes = work ? work->votes : 0;
        party[g] = static_cast<int8_t>(q);
        const uint64_t inverted = static_cast<uint64_t>(int64_t{std::numeric_limits<int32_t>::max()} - votes);
        keyed[g] = inverted << 32 | static_cast<uint32_t>(g);
        ++ed.party_stats[q].member_count;
        party_votes[q] += votes;
    }
    // Grouped by party (in list order), then each party by votes: most votes
    // first, equal votes in list order (members whose votes are negative are
    // kept too).
    size_t begin[kParties + 1];
    begin[0] = 0;
    for (int q = 0; q < kParties; ++q)
        begin[q + 1] = begin[q] + static_cast<size_t>(ed.party_stats[q].member_count);
    std::vector<uint64_t> grouped(n);
    size_t next[kParties];
    std::copy(begin, begin + kParties, next);
    for (size_t g = 0; g < n; ++g)
        grouped[next[party[g]]++] = keyed[g];
    for (int q = 0; q < kParties; ++q) {
        StatsRecord& st = ed.party_stats[q];
        st.votes = saturate_int32(party_votes[q]);
        const auto first = grouped.begin() + static_cast<std::ptrdiff_t>(begin[q]);
        const auto last = grouped.begin() + static_cast<std::ptrdiff_t>(begin[q + 1]);
        std::sort(first, last);
        st.members.resize(static_cast<size_t>(last - first));
        int32_t* const member = st.members.data();
        CandidateRecord* const list = ed.candidate_list.data();
        int32_t rank = 0;
        for (auto it = first; it != last; ++it, ++rank) {
            const auto index = static_cast<int32_t>(*it & 0xffffffffu);
            member[rank] = index;
            list[index].alloc_party = q < kIndependent ? q : kIndependent + rank;
        }
    }

    const size_t independents = ed.party_stats[kIndependent].members.size();
    ed.indep_seats.assign(independents, 0);
    ed.indep_quota.assign(independents, 0.0);
    ed.indep_remainder.assign(independents, 0.0);
    ed.indep_expected.assign(independents, 0.0);
}

EngineResult Pty1(ElectionData& ed, int32_t target_seats, Stage stage, bool pass_logs, LogSink& log)
{
    EngineTables tables;
    tables.build(ed);
    return Pty1(ed, tables, target_seats, stage, pass_logs, log);
}

EngineResult Pty1(ElectionData& ed, EngineTables& tables, int32_t target_seats, Stage stage, bool pass_logs,
                  LogSink& log, Picks picks)
{
    EngineResult result;
    if (ed.TY < 0 || ed.TY >= kTypes)
        return result;

    StatsRecord* parties = ed.party_stats;
    // The independents are the entries of party 10's member list, so the
    // per-independent arrays always match that list.
    const size_t indeps = tables.independents.size();
    ed.indep_seats.resize(indeps, 0);
    ed.indep_quota.resize(indeps, 0.0);
    ed.indep_remainder.resize(indeps, 0.0);
    ed.indep_expected.resize(indeps, 0.0);
    const size_t N = kIndependent + indeps;

    for (int q = 0; q < kParties; ++q)
        parties[q].closed = 0;
    const bool excluded = picks == Picks::as_found ? clear_picks(ed) : false;
    // What stays the same through the passes: each party's votes and number
    // of members that are not excluded, and each independent's votes (0 when
    // excluded).
    const EngineTables::Member* members = tables.members.data();
    int64_t party_votes[kIndependent];
    int32_t party_members[kIndependent];
    for (int q = 0; q < kIndependent; ++q)
        open_members(members, tables.parties[q], excluded, party_votes[q], party_members[q]);
    // Working arrays of the passes: each independent's votes, and each unit's
    // votes, quota, remainder, seats and order.
    EngineTables::Scratch& work = tables.scratch;
    int64_t* indep_votes = room(work.votes, indeps);
    int64_t* unit_votes = room(work.unit_votes, N);
    double* quota = room(work.quota, N);
    double* remainder = room(work.remainder, N);
    int32_t* seats = room(work.seats, N);
    int32_t* order = room(work.order, N);
    for (size_t i = 0; i < indeps; ++i) {
        const EngineTables::Member& indep = tables.independents[i];
        indep_votes[i] = (indep.rec && !indep.rec->excluded) ? indep.votes : 0;
    }
    // The provisional picks of the pass, cleared when the next pass starts.
    // Every pass picks each unit's member at most once (and each
    // independent), so the members and the independents bound the picks.
    CandidateRecord** const picked = room(work.picked, tables.members.size() + tables.independents.size());
    size_t n_picked = 0;

    int32_t Tov = 0;
    int32_t Rpc = 0;
    int32_t AGC = 0;
    // Every pass that goes on closes a party or elects an independent
    // definitively, so the passes are bounded by the allocation parties; the
    // cap only guards against data that would break that.
    const size_t max_passes = N + 1;
    for (size_t pass = 0;; ++pass) {
        for (size_t j = 0; j < n_picked; ++j)
            picked[j]->provisional = 0;
        n_picked = 0;
        int32_t Nok = 0;

        for (int q = 0; q < kIndependent; ++q) {
            StatsRecord& st = parties[q];
            const bool open = !st.closed;
            st.open_votes = open ? saturate_int32(party_votes[q]) : 0;
            st.open_candidates = open ? party_members[q] : 0;
            unit_votes[static_cast<size_t>(q)] = open ? party_votes[q] : 0;
        }
        for (size_t i = 0; i < indeps; ++i) {
            const CandidateRecord* rec = tables.independents[i].rec;
            unit_votes[kIndependent + i] = (rec && !rec->definitive) ? indep_votes[i] : 0;
        }

        // Closed parties and independents elected definitively bring no votes
        // and share nothing; their quota and remainder read 0.
        const int32_t Scn = saturate_int32(static_cast<int64_t>(target_seats) - Tov);
        const int32_t adn =
            largest_remainder(unit_votes, static_cast<int>(N), Scn, LeftOver::rounded_remainders,
                              Shares{quota, seats, remainder, order});
        for (int q = 0; q < kIndependent; ++q) {
            StatsRecord& st = parties[q];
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
        for (size_t i = 0; i < indeps; ++i) {
            const CandidateRecord* rec = tables.independents[i].rec;
            ed.indep_seats[i] = seats[kIndependent + i];
            if (rec && rec->definitive) {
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
            parties[kIndependent].expected_seats = expected_sum;
        if (pass_logs)
            log.message(string_printf("Pty1-1,adn=%d,Scn=%d", adn, Scn));

        int32_t nov = 0;
        int32_t mov = 0;
        for (int q = 0; q < kIndependent; ++q) {
            StatsRecord& st = parties[q];
            if (st.closed)
                continue;
            const EngineTables::Unit& unit = tables.parties[q];
            const int32_t a = st.allocated;
            const int32_t m = st.open_candidates;
            if (a <= m) {
                // The members with the most votes.
                Nok += pick_leading(members, unit, a, excluded, AGC, picked, n_picked);
            } else {
                // The party's share exceeds its open members: all of them are
                // elected and the party leaves the competition.
                for (int32_t j = unit.begin; j < unit.end; ++j) {
                    CandidateRecord* rec = members[j].rec;
                    if (rec->excluded)
                        continue;
                    pick(rec->definitive, AGC);
                    ++Tov;
                }
                st.closed = 1;
                nov = saturate_int32(static_cast<int64_t>(nov) + a - m);
            }
        }
        for (size_t i = 0; i < indeps; ++i) {
            CandidateRecord* rec = tables.independents[i].rec;
            if (!rec || rec->definitive)
                continue;
            const int32_t s = ed.indep_seats[i];
            if (s == 1) {
                if (!rec->excluded) {
                    pick(rec->provisional, AGC);
                    picked[n_picked++] = rec;
                    ++Nok;
                }
            } else if (s >= 2) {
                if (!rec->excluded) {
                    pick(rec->definitive, AGC);
                    ++Tov;
                }
                mov = saturate_int32(static_cast<int64_t>(mov) + s - 1);
            }
        }

        if (pass_logs) {
            log.message(string_printf("Pty1-2,(Rpc,nov,mov,Tov)(%d,%d,%d,%d)", Rpc, nov, mov, Tov));
            log.message(string_printf("WST=%d,Ck(%d)=Nov(%d)+Nok(%d)+Tov(%d)", target_seats,
                                      saturate_int32(static_cast<int64_t>(Nok) + nov + mov + Tov),
                                      saturate_int32(static_cast<int64_t>(nov) + mov), Nok, Tov));
        }
        if (static_cast<int64_t>(nov) + mov <= 0 || pass + 1 >= max_passes)
            break;
        ++Rpc;
    }

    result.passes = Rpc + 1;
    result.alarms = AGC;
    if (AGC > 0)
        log.message("AGC=" + string_printf("%d", AGC));
    return result;
}

} // namespace quorix
