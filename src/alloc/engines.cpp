#include "alloc/engines.h"

#include <algorithm>
#include <array>
#include <vector>

#include "alloc/alloc_tables.h"
#include "tally/ordering.h"
#include "tally/tally_text.h"

namespace quorix {

using namespace alloc;
using tally::format_text;

namespace {

// Marks one more pick; a candidate picked twice raises the alarm counter.
void pick(int32_t& flag, int32_t& alarm)
{
    if (flag > 0)
        ++alarm;
    ++flag;
}

// Room for every working district of all prefectures.
size_t max_districts(const ElectionData& ed)
{
    return static_cast<size_t>(kPrefectures) * static_cast<size_t>(ed.work_districts.districts());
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
        left = rule == LeftOver::seats_minus_parts ? saturate(static_cast<int64_t>(seats) - parts)
                                                   : round_half_away(remainder_sum);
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

EngineResult Med1(ElectionData& ed, int32_t target_seats, Stage stage, bool pass_logs, LogSink& log)
{
    EngineResult result;
    if (ed.TY < 0 || ed.TY >= kTypes)
        return result;

    // Every district of the election with what stays the same through the
    // passes: the votes and number of its candidates that are not excluded,
    // and whether its candidates are listed by votes (then the candidates a
    // pass picks are the first open ones, with no ordering). At most 47 x 25
    // districts: kept on the stack.
    struct District
    {
        int k;
        int d;
        int n;           // candidates
        int64_t votes;   // of the candidates not excluded
        int32_t members; // candidates not excluded
        bool by_votes;
    };
    std::vector<District> districts(max_districts(ed));
    int count = 0;
    for (int k = 0; k < kPrefectures; ++k) {
        const int n_districts = districts_of(ed, k);
        for (int d = 0; d < n_districts; ++d) {
            ed.district_stats[k][static_cast<size_t>(d)].closed = 0;
            District& district = districts[static_cast<size_t>(count++)];
            district = {k, d, candidates_of(ed, k, d), 0, 0, true};
            for (int c = 0; c < district.n; ++c) {
                const CandidateRecord* rec = record_at(ed, k, d, c);
                const int32_t votes = ed.work_candidates[k][d][c].votes;
                if (!rec || (c > 0 && votes > ed.work_candidates[k][d][c - 1].votes))
                    district.by_votes = false;
                if (!rec || rec->excluded)
                    continue;
                district.votes += votes;
                ++district.members;
            }
        }
    }
    for (CandidateRecord& rec : ed.candidate_list)
        rec.definitive = 0;

    std::vector<int> open(max_districts(ed));
    std::vector<int64_t> open_votes(max_districts(ed));
    std::vector<double> quota(max_districts(ed));
    std::vector<int32_t> seats(max_districts(ed));
    std::vector<double> remainder(max_districts(ed));
    std::vector<int32_t> order(max_districts(ed));
    std::vector<int32_t> values_buffer(static_cast<size_t>(ed.work_candidates.candidates()));
    std::vector<int32_t> ranked_buffer(values_buffer.size());
    int32_t* const values = values_buffer.data();
    int32_t* const ranked = ranked_buffer.data();
    // The provisional picks of the pass, cleared when the next pass starts.
    std::vector<CandidateRecord*> picked;

    int32_t Tov = 0;
    int32_t Rpc = 0;
    int32_t ABC = 0;
    // Every pass that goes on closes at least one district, so there are at
    // most one more passes than districts.
    for (;;) {
        if (Rpc == 0) {
            for (CandidateRecord& rec : ed.candidate_list)
                rec.provisional = 0;
        } else {
            for (CandidateRecord* rec : picked)
                rec->provisional = 0;
        }
        picked.clear();

        int n_open = 0;
        for (int i = 0; i < count; ++i) {
            const District& district = districts[static_cast<size_t>(i)];
            StatsRecord& st = ed.district_stats[district.k][static_cast<size_t>(district.d)];
            if (st.closed) {
                st.open_votes = 0;
                st.open_candidates = 0;
                st.quota = 0.0;
                st.allocated = 0;
                st.remainder = 0.0;
                continue;
            }
            st.open_votes = saturate(district.votes);
            st.open_candidates = district.members;
            open[static_cast<size_t>(n_open)] = i;
            open_votes[static_cast<size_t>(n_open)] = district.votes;
            ++n_open;
        }

        const int32_t Scn = saturate(static_cast<int64_t>(target_seats) - Tov);
        const int32_t Tad =
            largest_remainder(open_votes.data(), n_open, Scn, LeftOver::seats_minus_parts,
                              Shares{quota.data(), seats.data(), remainder.data(), order.data()});
        for (int j = 0; j < n_open; ++j) {
            const District& district = districts[static_cast<size_t>(open[static_cast<size_t>(j)])];
            StatsRecord& st = ed.district_stats[district.k][static_cast<size_t>(district.d)];
            st.quota = quota[static_cast<size_t>(j)];
            st.allocated = seats[static_cast<size_t>(j)];
            st.remainder = remainder[static_cast<size_t>(j)];
            if (stage == Stage::district_priority && Rpc == 0)
                st.expected_seats = st.quota;
        }
        if (pass_logs) {
            log.message(format_text("Med1-0,(Scn,Tov)=(%d,%d),Rpc=%d,Dcn=%d,Tad=%d", Scn, Tov, Rpc,
                                    ed.total_districts[ed.TY], Tad));
        }

        int32_t nov = 0;
        for (int j = 0; j < n_open; ++j) {
            const District& district = districts[static_cast<size_t>(open[static_cast<size_t>(j)])];
            const int k = district.k;
            const int d = district.d;
            const int n = district.n;
            StatsRecord& st = ed.district_stats[k][static_cast<size_t>(d)];
            const int32_t a = st.allocated;
            const int32_t m = st.open_candidates;
            if (a <= 0)
                continue;
            if (a <= m) {
                // The candidates with the most votes; excluded ones, and votes
                // of -1 or less, are never ranked.
                if (district.by_votes) {
                    int32_t taken = 0;
                    for (int c = 0; c < n && taken < a; ++c) {
                        CandidateRecord* rec = record_at(ed, k, d, c);
                        if (rec->excluded || ed.work_candidates[k][d][c].votes <= -1)
                            continue;
                        pick(rec->provisional, ABC);
                        picked.push_back(rec);
                        ++taken;
                    }
                    continue;
                }
                for (int c = 0; c < n; ++c) {
                    const CandidateRecord* rec = record_at(ed, k, d, c);
                    values[c] = (!rec || rec->excluded) ? -1 : ed.work_candidates[k][d][c].votes;
                }
                order_by_votes(values, ranked, n);
                for (int r = 0; r < a && r < n; ++r) {
                    if (ranked[r] < 0)
                        break;
                    CandidateRecord* rec = record_at(ed, k, d, ranked[r]);
                    pick(rec->provisional, ABC);
                    picked.push_back(rec);
                }
            } else if (m > 0) {
                // The district's share exceeds its open candidates: all of them
                // are elected and the district leaves the competition.
                for (int c = 0; c < n; ++c) {
                    CandidateRecord* rec = record_at(ed, k, d, c);
                    if (!rec || rec->excluded)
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
            log.message(format_text("Med1終了, Rpc=%d,nov=%d/Sta=%d", Rpc, nov, stage_number(stage)));
        if (nov == 0)
            break;
        ++Rpc;
    }

    result.passes = Rpc + 1;
    result.alarms = ABC;
    if (ABC > 0)
        log.message("ABC=" + format_text("%d", ABC));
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
    }
    for (const CandidateRecord& rec : ed.candidate_list)
        ++ed.party_stats[party_of(ed, rec)].member_count;

    int64_t party_votes[kParties] = {};
    for (int q = 0; q < kParties; ++q) {
        ed.party_stats[q].members.clear();
        ed.party_stats[q].members.reserve(static_cast<size_t>(ed.party_stats[q].member_count));
    }
    for (size_t g = 0; g < ed.candidate_list.size(); ++g) {
        const CandidateRecord& rec = ed.candidate_list[g];
        const int q = party_of(ed, rec);
        ed.party_stats[q].members.push_back(static_cast<int32_t>(g));
        party_votes[q] += votes_of(ed, rec);
    }

    // Each member's votes looked up once, for the sort below.
    struct Member
    {
        int32_t votes;
        int32_t index;
    };
    std::vector<Member> keyed;
    for (int q = 0; q < kParties; ++q) {
        StatsRecord& st = ed.party_stats[q];
        st.votes = saturate(party_votes[q]);
        keyed.clear();
        for (int32_t g : st.members)
            keyed.push_back({votes_of(ed, ed.candidate_list[static_cast<size_t>(g)]), g});
        // Most votes first, equal votes in list order (a stable sort also keeps
        // members whose votes are negative, which ordering by votes would drop).
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const Member& a, const Member& b) { return a.votes > b.votes; });
        for (size_t i = 0; i < keyed.size(); ++i)
            st.members[i] = keyed[i].index;
        for (size_t i = 0; i < st.members.size(); ++i) {
            ed.candidate_list[static_cast<size_t>(st.members[i])].alloc_party =
                q < kIndependent ? q : kIndependent + static_cast<int32_t>(i);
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
    EngineResult result;
    if (ed.TY < 0 || ed.TY >= kTypes)
        return result;

    StatsRecord* parties = ed.party_stats;
    const std::vector<int32_t>& independents = parties[kIndependent].members;
    // The independents are the entries of party 10's member list, so the
    // per-independent arrays always match that list.
    const size_t indeps = independents.size();
    ed.indep_seats.resize(indeps, 0);
    ed.indep_quota.resize(indeps, 0.0);
    ed.indep_remainder.resize(indeps, 0.0);
    ed.indep_expected.resize(indeps, 0.0);
    const size_t N = kIndependent + indeps;

    for (int q = 0; q < kParties; ++q)
        parties[q].closed = 0;
    for (CandidateRecord& rec : ed.candidate_list)
        rec.definitive = 0;
    // What stays the same through the passes: each party's votes and number
    // of members that are not excluded, each independent's votes (0 when
    // excluded), and whether the member lists are in vote order (as
    // prepare_party_lists leaves them). Then the members a pass picks are the
    // first of the party's open members that rank at all (votes above -1),
    // listed once here, with no ordering per pass.
    bool sorted[kIndependent];
    int64_t party_votes[kIndependent];
    int32_t party_members[kIndependent];
    std::vector<CandidateRecord*> rankable;
    rankable.reserve(ed.candidate_list.size());
    size_t rankable_begin[kIndependent + 1];
    for (int q = 0; q < kIndependent; ++q) {
        rankable_begin[q] = rankable.size();
        bool by_votes = true;
        int32_t previous = 0;
        int64_t sum = 0;
        int32_t count = 0;
        const std::vector<int32_t>& members = parties[q].members;
        for (size_t j = 0; j < members.size(); ++j) {
            CandidateRecord* rec = record_of(ed, members[j]);
            if (!rec) {
                by_votes = false;
                continue;
            }
            const int32_t v = votes_of(ed, *rec);
            if (j > 0 && v > previous)
                by_votes = false;
            previous = v;
            if (rec->excluded)
                continue;
            sum += v;
            ++count;
            if (v > -1)
                rankable.push_back(rec);
        }
        sorted[q] = by_votes;
        party_votes[q] = sum;
        party_members[q] = count;
    }
    rankable_begin[kIndependent] = rankable.size();
    std::vector<CandidateRecord*> indep_record(indeps);
    std::vector<int64_t> indep_votes(indeps);
    for (size_t i = 0; i < indeps; ++i) {
        CandidateRecord* rec = record_of(ed, independents[i]);
        indep_record[i] = rec;
        indep_votes[i] = (rec && !rec->excluded) ? votes_of(ed, *rec) : 0;
    }

    std::vector<int64_t> unit_votes(N);
    std::vector<double> quota(N);
    std::vector<int32_t> seats(N);
    std::vector<double> remainder(N);
    std::vector<int32_t> order(N);
    std::vector<int32_t> values;
    std::vector<int32_t> ranked;
    // The provisional picks of the pass, cleared when the next pass starts.
    std::vector<CandidateRecord*> picked;

    int32_t Tov = 0;
    int32_t Rpc = 0;
    int32_t AGC = 0;
    // Every pass that goes on closes a party or elects an independent
    // definitively, so the passes are bounded by the allocation parties; the
    // cap only guards against data that would break that.
    const size_t max_passes = N + 1;
    for (size_t pass = 0;; ++pass) {
        if (pass == 0) {
            for (CandidateRecord& rec : ed.candidate_list)
                rec.provisional = 0;
        } else {
            for (CandidateRecord* rec : picked)
                rec->provisional = 0;
        }
        picked.clear();
        int32_t Nok = 0;

        for (int q = 0; q < kIndependent; ++q) {
            StatsRecord& st = parties[q];
            const bool open = !st.closed;
            st.open_votes = open ? saturate(party_votes[q]) : 0;
            st.open_candidates = open ? party_members[q] : 0;
            unit_votes[static_cast<size_t>(q)] = open ? party_votes[q] : 0;
        }
        for (size_t i = 0; i < indeps; ++i) {
            const CandidateRecord* rec = indep_record[i];
            unit_votes[kIndependent + i] = (rec && !rec->definitive) ? indep_votes[i] : 0;
        }

        // Closed parties and independents elected definitively bring no votes
        // and share nothing; their quota and remainder read 0.
        const int32_t Scn = saturate(static_cast<int64_t>(target_seats) - Tov);
        const int32_t adn =
            largest_remainder(unit_votes.data(), static_cast<int>(N), Scn, LeftOver::rounded_remainders,
                              Shares{quota.data(), seats.data(), remainder.data(), order.data()});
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
            const CandidateRecord* rec = indep_record[i];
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
            log.message(format_text("Pty1-1,adn=%d,Scn=%d", adn, Scn));

        int32_t nov = 0;
        int32_t mov = 0;
        for (int q = 0; q < kIndependent; ++q) {
            StatsRecord& st = parties[q];
            if (st.closed)
                continue;
            const int32_t a = st.allocated;
            const int32_t m = st.open_candidates;
            if (a <= m) {
                const int n = static_cast<int>(st.members.size());
                if (sorted[q]) {
                    if (a <= 0)
                        continue;
                    const size_t end =
                        std::min(rankable_begin[q] + static_cast<size_t>(a), rankable_begin[q + 1]);
                    for (size_t j = rankable_begin[q]; j < end; ++j) {
                        CandidateRecord* rec = rankable[j];
                        pick(rec->provisional, AGC);
                        picked.push_back(rec);
                        ++Nok;
                    }
                    continue;
                }
                // Excluded members get -1, so that they are never ranked even
                // when open members have no votes.
                values.assign(st.members.size(), -1);
                ranked.assign(st.members.size(), -1);
                for (int j = 0; j < n; ++j) {
                    const CandidateRecord* rec = record_of(ed, st.members[static_cast<size_t>(j)]);
                    if (rec && !rec->excluded)
                        values[static_cast<size_t>(j)] = votes_of(ed, *rec);
                }
                if (n > 0)
                    order_by_votes(values.data(), ranked.data(), n);
                for (int j = 0; j < a && j < n; ++j) {
                    if (ranked[static_cast<size_t>(j)] < 0)
                        break;
                    CandidateRecord* rec =
                        record_of(ed, st.members[static_cast<size_t>(ranked[static_cast<size_t>(j)])]);
                    pick(rec->provisional, AGC);
                    picked.push_back(rec);
                    ++Nok;
                }
            } else {
                // The party's share exceeds its open members: all of them are
                // elected and the party leaves the competition.
                for (int32_t g : st.members) {
                    CandidateRecord* rec = record_of(ed, g);
                    if (!rec || rec->excluded)
                        continue;
                    pick(rec->definitive, AGC);
                    ++Tov;
                }
                st.closed = 1;
                nov = saturate(static_cast<int64_t>(nov) + a - m);
            }
        }
        for (size_t i = 0; i < indeps; ++i) {
            CandidateRecord* rec = indep_record[i];
            if (!rec || rec->definitive)
                continue;
            const int32_t s = ed.indep_seats[i];
            if (s == 1) {
                if (!rec->excluded) {
                    pick(rec->provisional, AGC);
                    picked.push_back(rec);
                    ++Nok;
                }
            } else if (s >= 2) {
                if (!rec->excluded) {
                    pick(rec->definitive, AGC);
                    ++Tov;
                }
                mov = saturate(static_cast<int64_t>(mov) + s - 1);
            }
        }

        if (pass_logs) {
            log.message(format_text("Pty1-2,(Rpc,nov,mov,Tov)(%d,%d,%d,%d)", Rpc, nov, mov, Tov));
            log.message(format_text("WST=%d,Ck(%d)=Nov(%d)+Nok(%d)+Tov(%d)", target_seats,
                                    saturate(static_cast<int64_t>(Nok) + nov + mov + Tov),
                                    saturate(static_cast<int64_t>(nov) + mov), Nok, Tov));
        }
        if (static_cast<int64_t>(nov) + mov <= 0 || pass + 1 >= max_passes)
            break;
        ++Rpc;
    }

    result.passes = Rpc + 1;
    result.alarms = AGC;
    if (AGC > 0)
        log.message("AGC=" + format_text("%d", AGC));
    return result;
}

} // namespace quorix
