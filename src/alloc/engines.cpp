#include "alloc/engines.h"

#include <algorithm>
#include <vector>

#include "alloc/alloc_tables.h"
#include "app/quorix_dlg.h"
#include "tally/ordering.h"
#include "ui/text_helpers.h"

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

void log_line(CQuorixDlg& dlg, bool show, std::string text)
{
    dlg.ed.message_buffer = std::move(text);
    if (show)
        dlg.win.message_box(dlg.ed.message_buffer);
}

} // namespace

void Med1(CQuorixDlg& dlg)
{
    ElectionData& ed = dlg.ed;
    if (ed.TY < 0 || ed.TY >= kTypes)
        return;
    // The pass logs are for the user who chose district priority itself.
    const bool show = dlg.ui.menu2_choice == 1;

    struct Place
    {
        int k;
        int d;
    };
    std::vector<Place> districts;
    for (int k = 0; k < kPrefectures; ++k) {
        const int n = districts_of(ed, k);
        for (int d = 0; d < n; ++d) {
            districts.push_back({k, d});
            ed.district_stats[k][static_cast<size_t>(d)].closed = 0;
        }
    }
    for (CandidateRecord& rec : ed.candidate_list)
        rec.definitive = 0;

    int32_t Tov = 0;
    int32_t Rpc = 0;
    int32_t ABC = 0;
    std::vector<int64_t> open_votes(districts.size());
    std::vector<size_t> open;       // indexes into districts of the open ones
    std::vector<double> remainders; // parallel to open
    std::vector<int32_t> order;
    int32_t values[kWorkMaxCandidates];
    int32_t ranked[kWorkMaxCandidates];

    // Every pass that goes on closes at least one district, so there are at
    // most one more passes than districts.
    for (;;) {
        for (CandidateRecord& rec : ed.candidate_list)
            rec.provisional = 0;

        int64_t V = 0;
        for (size_t i = 0; i < districts.size(); ++i) {
            const auto [k, d] = districts[i];
            StatsRecord& st = ed.district_stats[k][static_cast<size_t>(d)];
            int64_t sum = 0;
            int32_t count = 0;
            if (!st.closed) {
                const int n = candidates_of(ed, k, d);
                for (int c = 0; c < n; ++c) {
                    const CandidateRecord* rec = record_at(ed, k, d, c);
                    if (!rec || rec->excluded)
                        continue;
                    sum += ed.work_candidates[k][d][c].votes;
                    ++count;
                }
            }
            st.open_votes = saturate(sum);
            st.open_candidates = count;
            open_votes[i] = sum;
            V += sum;
        }

        const int32_t Scn = saturate(static_cast<int64_t>(ed.target_seats) - Tov);
        int64_t Tad = Scn;
        open.clear();
        remainders.clear();
        for (size_t i = 0; i < districts.size(); ++i) {
            const auto [k, d] = districts[i];
            StatsRecord& st = ed.district_stats[k][static_cast<size_t>(d)];
            if (st.closed) {
                st.quota = 0.0;
                st.allocated = 0;
                st.remainder = 0.0;
                continue;
            }
            // Without open votes there is nothing to share the seats by: every
            // quota is 0 and the pass hands out no seat.
            const double quota =
                V > 0 ? static_cast<double>(open_votes[i]) * Scn / static_cast<double>(V) : 0.0;
            st.quota = quota;
            st.allocated = whole_seats(quota);
            Tad -= st.allocated;
            st.remainder = quota - st.allocated;
            if (ed.stage == 1 && Rpc == 0)
                st.expected_seats = quota;
            open.push_back(i);
            remainders.push_back(st.remainder);
        }
        if (V <= 0)
            Tad = 0;

        log_line(dlg, show,
                 string_printf("Med1-0,(Scn,Tov)=(%d,%d),Rpc=%d,Dcn=%d,Tad=%d", Scn, Tov, Rpc,
                               ed.total_districts[ed.TY], saturate(Tad)));

        // Seats left by the integer parts go to the largest remainders; equal
        // remainders keep prefecture, district order.
        order.assign(open.size(), -1);
        if (!open.empty())
            order_by_value(remainders.data(), order.data(), static_cast<int>(open.size()));
        for (int64_t j = 0; j < Tad && j < static_cast<int64_t>(order.size()); ++j) {
            if (order[static_cast<size_t>(j)] < 0)
                break;
            const auto [k, d] = districts[open[static_cast<size_t>(order[static_cast<size_t>(j)])]];
            ++ed.district_stats[k][static_cast<size_t>(d)].allocated;
        }

        int32_t nov = 0;
        for (size_t i : open) {
            const auto [k, d] = districts[i];
            StatsRecord& st = ed.district_stats[k][static_cast<size_t>(d)];
            const int32_t a = st.allocated;
            const int32_t m = st.open_candidates;
            const int n = candidates_of(ed, k, d);
            if (a <= m) {
                // Excluded candidates get -1 and are never ranked.
                for (int c = 0; c < n; ++c) {
                    const CandidateRecord* rec = record_at(ed, k, d, c);
                    values[c] = (!rec || rec->excluded) ? -1 : ed.work_candidates[k][d][c].votes;
                }
                order_by_votes(values, ranked, n);
                for (int j = 0; j < a && j < n; ++j) {
                    if (ranked[j] < 0)
                        break;
                    CandidateRecord* rec = record_at(ed, k, d, ranked[j]);
                    pick(rec->provisional, ABC);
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

        log_line(dlg, show, string_printf("Med1終了, Rpc=%d,nov=%d/Sta=%d", Rpc, nov, ed.stage));
        if (nov == 0)
            break;
        ++Rpc;
    }

    if (ABC > 0)
        dlg.win.message_box("ABC=" + format_int(ABC));
}

void prepare_party_lists(CQuorixDlg& dlg)
{
    ElectionData& ed = dlg.ed;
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

    for (int q = 0; q < kParties; ++q) {
        StatsRecord& st = ed.party_stats[q];
        st.votes = saturate(party_votes[q]);
        // Most votes first, equal votes in list order (a stable sort also keeps
        // members whose votes are negative, which ordering by votes would drop).
        std::stable_sort(st.members.begin(), st.members.end(), [&ed](int32_t a, int32_t b) {
            return votes_of(ed, ed.candidate_list[static_cast<size_t>(a)]) >
                   votes_of(ed, ed.candidate_list[static_cast<size_t>(b)]);
        });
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

void Pty1(CQuorixDlg& dlg)
{
    ElectionData& ed = dlg.ed;
    if (ed.TY < 0 || ed.TY >= kTypes)
        return;
    // The pass logs are for the user who chose party priority itself.
    const bool show = dlg.ui.menu2_choice == 2;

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

    int32_t Tov = 0;
    int32_t Rpc = 0;
    int32_t AGC = 0;
    std::vector<int64_t> unit_votes(N);
    std::vector<double> remainders(N);
    std::vector<int32_t> order(N);
    std::vector<int32_t> values;
    std::vector<int32_t> ranked;

    // Every pass that goes on closes a party or elects an independent
    // definitively, so the passes are bounded by the allocation parties; the
    // cap only guards against data that would break that.
    const size_t max_passes = N + 1;
    for (size_t pass = 0;; ++pass) {
        for (CandidateRecord& rec : ed.candidate_list)
            rec.provisional = 0;
        int32_t Nok = 0;

        int64_t V = 0;
        for (int q = 0; q < kIndependent; ++q) {
            StatsRecord& st = parties[q];
            int64_t sum = 0;
            int32_t count = 0;
            if (!st.closed) {
                for (int32_t g : st.members) {
                    const CandidateRecord* rec = record_of(ed, g);
                    if (!rec || rec->excluded)
                        continue;
                    sum += votes_of(ed, *rec);
                    ++count;
                }
            }
            st.open_votes = saturate(sum);
            st.open_candidates = count;
            unit_votes[static_cast<size_t>(q)] = sum;
            V += sum;
        }
        for (size_t i = 0; i < indeps; ++i) {
            const CandidateRecord* rec = record_of(ed, independents[i]);
            const int64_t v = (rec && !rec->excluded && !rec->definitive) ? votes_of(ed, *rec) : 0;
            unit_votes[kIndependent + i] = v;
            V += v;
        }

        const int32_t Scn = saturate(static_cast<int64_t>(ed.target_seats) - Tov);
        for (size_t p = 0; p < N; ++p) {
            // Without open votes there is nothing to share the seats by.
            const double x = V > 0 ? static_cast<double>(unit_votes[p]) * Scn / static_cast<double>(V) : 0.0;
            if (p < kIndependent) {
                StatsRecord& st = parties[p];
                if (st.closed) {
                    st.quota = 0.0;
                    st.allocated = 0;
                    st.remainder = 0.0;
                } else {
                    st.quota = x;
                    st.allocated = whole_seats(x);
                    st.remainder = x - st.allocated;
                    if (ed.stage == 2 && Rpc == 0)
                        st.expected_seats = x;
                }
                remainders[p] = st.remainder;
                continue;
            }
            const size_t i = p - kIndependent;
            const CandidateRecord* rec = record_of(ed, independents[i]);
            if (rec && rec->definitive) {
                ed.indep_quota[i] = 0.0;
                ed.indep_seats[i] = 0;
                ed.indep_remainder[i] = 0.0;
            } else {
                ed.indep_quota[i] = x;
                ed.indep_seats[i] = whole_seats(x);
                ed.indep_remainder[i] = x - ed.indep_seats[i];
                if (ed.stage == 2)
                    ed.indep_expected[i] = x;
            }
            remainders[p] = ed.indep_remainder[i];
        }
        if (ed.stage == 2) {
            // The independents' expected seats are the sum of each one's,
            // including those already elected definitively in an earlier pass.
            double sum = 0.0;
            for (double e : ed.indep_expected)
                sum += e;
            parties[kIndependent].expected_seats = sum;
        }

        double remainder_sum = 0.0;
        for (double r : remainders)
            remainder_sum += r;
        const int32_t adn = round_half_away(remainder_sum);
        log_line(dlg, show, string_printf("Pty1-1,adn=%d,Scn=%d", adn, Scn));

        // Seats left by the integer parts go to the largest remainders; equal
        // remainders go to the lower allocation party number.
        order_by_value(remainders.data(), order.data(), static_cast<int>(N));
        for (int32_t j = 0; j < adn && static_cast<size_t>(j) < N; ++j) {
            const int32_t p = order[static_cast<size_t>(j)];
            if (p < 0)
                break;
            if (p < kIndependent)
                ++parties[p].allocated;
            else
                ++ed.indep_seats[static_cast<size_t>(p - kIndependent)];
        }

        int32_t nov = 0;
        int32_t mov = 0;
        for (int q = 0; q < kIndependent; ++q) {
            StatsRecord& st = parties[q];
            if (st.closed)
                continue;
            const int32_t a = st.allocated;
            const int32_t m = st.open_candidates;
            if (a <= m) {
                // Excluded members get -1, so that they are never ranked even
                // when open members have no votes.
                const int n = static_cast<int>(st.members.size());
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
            CandidateRecord* rec = record_of(ed, independents[i]);
            if (!rec || rec->definitive)
                continue;
            const int32_t s = ed.indep_seats[i];
            if (s == 1) {
                if (!rec->excluded) {
                    pick(rec->provisional, AGC);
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

        log_line(dlg, show, string_printf("Pty1-2,(Rpc,nov,mov,Tov)(%d,%d,%d,%d)", Rpc, nov, mov, Tov));
        log_line(dlg, show,
                 string_printf("WST=%d,Ck(%d)=Nov(%d)+Nok(%d)+Tov(%d)", ed.target_seats,
                               saturate(static_cast<int64_t>(Nok) + nov + mov + Tov),
                               saturate(static_cast<int64_t>(nov) + mov), Nok, Tov));
        if (static_cast<int64_t>(nov) + mov <= 0 || pass + 1 >= max_passes)
            break;
        ++Rpc;
    }

    if (AGC > 0)
        dlg.win.message_box("AGC=" + format_int(AGC));
}

} // namespace quorix
