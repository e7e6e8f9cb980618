#include "alloc/methods.h"

#include <algorithm>
#include <vector>

#include "alloc/alloc_tables.h"
#include "alloc/engines.h"
#include "app/quorix_dlg.h"
#include "tally/ordering.h"
#include "ui/text_helpers.h"

namespace quorix {

using namespace alloc;

namespace {

// Asks the confirmation of method m when the user chose that method itself;
// false when the user answered "No".
bool confirmed(CQuorixDlg& dlg, int m, const char* question)
{
    return dlg.ui.menu2_choice != m || dlg.win.ask_yes_no(question);
}

// Step logs are suppressed in fast mode.
void step_log(CQuorixDlg& dlg, std::string text)
{
    dlg.ed.message_buffer = std::move(text);
    if (!dlg.ui.fast_mode)
        dlg.win.message_box(dlg.ed.message_buffer);
}

void clear_excluded(ElectionData& ed)
{
    for (CandidateRecord& rec : ed.candidate_list)
        rec.excluded = 0;
}

bool engine_elected(const CandidateRecord& rec)
{
    return rec.provisional + rec.definitive == 1;
}

// Runs one engine for a trial of method 3 and copies its winners into slot m;
// returns the number elected.
int32_t trial_side(CQuorixDlg& dlg, int m, void (*engine)(CQuorixDlg&))
{
    ElectionData& ed = dlg.ed;
    clear_excluded(ed);
    ed.stage = m;
    engine(dlg);
    int32_t count = 0;
    for (CandidateRecord& rec : ed.candidate_list) {
        rec.score[m] = rec.definitive;
        rec.elected[m] = rec.provisional + rec.definitive;
        if (rec.elected[m] == 1)
            ++count;
    }
    return count;
}

} // namespace

void allocate_plain(CQuorixDlg& dlg)
{
    ElectionData& ed = dlg.ed;
    if (!is_multi_member(ed))
        return;
    for (CandidateRecord& rec : ed.candidate_list) {
        rec.elected[0] = 0;
        rec.score[0] = 0;
    }

    int64_t seat_total = 0;
    int64_t vote_total = 0;
    int32_t values[kWorkMaxCandidates];
    int32_t ranked[kWorkMaxCandidates];
    for (int k = 0; k < kPrefectures; ++k) {
        const int districts = districts_of(ed, k);
        for (int d = 0; d < districts; ++d) {
            StatsRecord& st = ed.district_stats[k][static_cast<size_t>(d)];
            const WorkDistrict& wd = ed.work_districts[k][d];
            std::fill(std::begin(st.elected), std::end(st.elected), 0);
            std::fill(std::begin(st.tally_total), std::end(st.tally_total), 0);
            st.candidates = wd.candidates;
            if (ed.TY == 1)
                st.candidates_before = wd.candidates_before;
            seat_total += wd.seats;

            const int n = candidates_of(ed, k, d);
            int64_t votes = 0;
            for (int c = 0; c < n; ++c)
                votes += ed.work_candidates[k][d][c].votes;
            st.votes = saturate(votes);
            if (n < wd.seats) {
                // Fewer candidates than seats: all of them hold a definitive seat.
                for (int c = 0; c < n; ++c) {
                    if (CandidateRecord* rec = record_at(ed, k, d, c))
                        ++rec->score[0];
                }
            } else {
                st.closed = 0;
                for (int c = 0; c < n; ++c)
                    values[c] = ed.work_candidates[k][d][c].votes;
                order_by_votes(values, ranked, n);
                for (int j = 0; j < wd.seats && j < n; ++j) {
                    if (ranked[j] < 0)
                        break;
                    if (CandidateRecord* rec = record_at(ed, k, d, ranked[j]))
                        ++rec->provisional;
                }
            }
            vote_total += st.votes;
        }
    }
    ed.total_seats[ed.TY] = saturate(seat_total);
    ed.target_seats = ed.total_seats[ed.TY];
    ed.total_votes[ed.TY] = saturate(vote_total);
}

void count_method_results(CQuorixDlg& dlg, int m)
{
    ElectionData& ed = dlg.ed;
    if (!is_multi_member(ed) || m < 0 || m >= kSlots)
        return;
    for (int k = 0; k < kPrefectures; ++k) {
        const int districts = districts_of(ed, k);
        for (int d = 0; d < districts; ++d) {
            StatsRecord& st = ed.district_stats[k][static_cast<size_t>(d)];
            st.elected[m] = 0;
            st.elected_votes[m] = 0;
            st.tally_total[m] = 0;
        }
    }
    for (StatsRecord& st : ed.party_stats) {
        st.elected[m] = 0;
        st.elected_votes[m] = 0;
        st.tally_total[m] = 0;
    }

    // The working votes are Borda points, about twice the votes, whenever a
    // second preference is counted.
    const int32_t divisor = ed.borda_r == 0.0 ? 1 : 2;
    int32_t Scn = 0;
    for (const CandidateRecord& rec : ed.candidate_list) {
        // Method 3 counts only the common winners (code 1); the other methods
        // count every nonzero code.
        const bool elected = m == 3 ? rec.elected[m] == 1 : rec.elected[m] >= 1;
        const bool definitive = m == 3 ? rec.score[m] == 1 : rec.score[m] >= 1;
        StatsRecord* district = district_record_of(ed, rec);
        StatsRecord& party = ed.party_stats[party_of(ed, rec)];
        if (elected) {
            const int32_t share = votes_of(ed, rec) / divisor;
            if (district) {
                ++district->elected[m];
                district->elected_votes[m] =
                    saturate(static_cast<int64_t>(district->elected_votes[m]) + share);
            }
            ++party.elected[m];
            party.elected_votes[m] = saturate(static_cast<int64_t>(party.elected_votes[m]) + share);
            ++Scn;
        }
        if (definitive) {
            if (district)
                ++district->tally_total[m];
            ++party.tally_total[m];
        }
    }

    ed.message_buffer =
        string_printf("EditCAN=NG:(Scn,GST.Scn)=(%d,%d)@Sta=%d", Scn, ed.total_seats[ed.TY], m);
    if (Scn != ed.total_seats[ed.TY])
        dlg.win.message_box(ed.message_buffer);
}

void count_one_side(CQuorixDlg& dlg, int i)
{
    ElectionData& ed = dlg.ed;
    if (!is_multi_member(ed) || i < 0 || i >= 3)
        return;
    for (int k = 0; k < kPrefectures; ++k) {
        const int districts = districts_of(ed, k);
        for (int d = 0; d < districts; ++d) {
            ed.district_stats[k][static_cast<size_t>(d)].one_side[i] = 0;
            ed.district_stats[k][static_cast<size_t>(d)].one_side_capped[i] = 0;
        }
    }
    for (StatsRecord& st : ed.party_stats) {
        st.one_side[i] = 0;
        st.one_side_capped[i] = 0;
    }

    const int m = 3 + i;
    for (const CandidateRecord& rec : ed.candidate_list) {
        if (StatsRecord* district = district_record_of(ed, rec)) {
            if (rec.elected[m] == 2)
                ++district->one_side[i];
            if (rec.score[m] == 2)
                ++district->one_side_capped[i];
        }
        // Every independent counts under party code 10.
        const int q = std::clamp<int32_t>(rec.alloc_party, 0, kIndependent);
        if (rec.elected[m] == 3)
            ++ed.party_stats[q].one_side[i];
        if (rec.score[m] == 3)
            ++ed.party_stats[q].one_side_capped[i];
    }
}

void actual_winners(CQuorixDlg& dlg)
{
    ElectionData& ed = dlg.ed;
    if (!is_multi_member(ed))
        return;
    for (CandidateRecord& rec : ed.candidate_list)
        rec.provisional = 0;
    ed.stage = 0;
    prepare_party_lists(dlg);
    allocate_plain(dlg);
    for (CandidateRecord& rec : ed.candidate_list)
        rec.elected[0] = rec.provisional + rec.score[0] == 1 ? 1 : 0;
    count_method_results(dlg, 0);
    step_log(dlg, "Step0終了");
}

void district_priority(CQuorixDlg& dlg)
{
    ElectionData& ed = dlg.ed;
    if (!is_multi_member(ed))
        return;
    if (!confirmed(dlg, 1, "選挙区100%(Step1)までの集計をします。OK?(y/n)"))
        return;
    actual_winners(dlg);
    ed.target_seats = ed.total_seats[ed.TY];
    clear_excluded(ed);
    ed.stage = 1;
    Med1(dlg);
    for (CandidateRecord& rec : ed.candidate_list) {
        rec.score[1] = rec.definitive;
        rec.elected[1] = rec.definitive + rec.provisional;
    }
    count_method_results(dlg, 1);
    step_log(dlg, "Step1終了");
}

void party_priority(CQuorixDlg& dlg)
{
    ElectionData& ed = dlg.ed;
    if (!is_multi_member(ed))
        return;
    if (!confirmed(dlg, 2, "政党100%'Step2)での集計をします。OK?(y/n)"))
        return;
    district_priority(dlg);
    ed.target_seats = ed.total_seats[ed.TY];
    clear_excluded(ed);
    ed.stage = 2;
    Pty1(dlg);
    int32_t tcn = 0;
    for (CandidateRecord& rec : ed.candidate_list) {
        rec.score[2] = rec.definitive;
        rec.elected[2] = rec.definitive + rec.provisional;
        tcn += rec.elected[2];
    }
    count_method_results(dlg, 2);
    step_log(dlg, "Step2終了,tcn=" + format_int(tcn));
}

void equal_priority(CQuorixDlg& dlg)
{
    ElectionData& ed = dlg.ed;
    if (!is_multi_member(ed))
        return;
    if (!confirmed(dlg, 3, "選挙区/政党(50%/50%)までの集計をします。OK?(y/n)"))
        return;
    for (CandidateRecord& rec : ed.candidate_list) {
        rec.excluded = 0;
        rec.common_before = 0;
    }
    party_priority(dlg);

    const int32_t total = ed.total_seats[ed.TY];
    ed.target_seats = total;
    const bool show = dlg.ui.menu2_choice == 3 || !dlg.ui.fast_mode;
    const size_t n = ed.candidate_list.size();

    // Start from the candidates that methods 1 and 2 both elect.
    int32_t ComOk = 0;
    for (CandidateRecord& rec : ed.candidate_list) {
        const bool common = rec.elected[1] == 1 && rec.elected[2] == 1;
        rec.elected[3] = common ? 1 : 0;
        rec.score[3] = common ? rec.score[1] * rec.score[2] : 0;
        ComOk += common ? 1 : 0;
    }
    // The common winners of the last classification that fell short of the
    // total: the reference for the drop below when no trial gave exactly
    // total - 1.
    std::vector<char> last_short(n, 0);
    auto remember_short = [&] {
        for (size_t g = 0; g < n; ++g)
            last_short[g] = ed.candidate_list[g].elected[3] == 1;
    };
    if (ComOk < total)
        remember_short();

    bool snapshot_taken = false;
    bool failed = false;
    int32_t district_only = 0;
    int32_t party_only = 0;
    auto log_common = [&] {
        ed.message_buffer = string_printf("Scn,ComOk=%d,%d/for=%d\n(区,党)only=(%d,%d)", ed.target_seats,
                                          ComOk, total, district_only, party_only);
        if (show)
            dlg.win.message_box(ed.message_buffer);
    };

    // The trial seat count only grows, by at least one each time; once it
    // exceeds the candidates, an engine cannot fill it and the loop ends.
    while (ComOk < total) {
        const int64_t raise = std::max<int64_t>(1, (static_cast<int64_t>(total) - ComOk) / 2);
        ed.target_seats = saturate(ed.target_seats + raise);
        const int32_t c0 = trial_side(dlg, 4, Med1);
        const int32_t c1 = trial_side(dlg, 5, Pty1);
        if (c0 != ed.target_seats || c1 != ed.target_seats) {
            dlg.win.message_box(string_printf("(c0,c1,WST.Scn)=(%d,%d,%d)", c0, c1, ed.target_seats));
            ComOk = 0;
            failed = true;
            break;
        }

        ComOk = 0;
        district_only = 0;
        party_only = 0;
        for (CandidateRecord& rec : ed.candidate_list) {
            rec.elected[3] = 0;
            rec.score[3] = 0;
            const bool district_side = rec.elected[4] == 1;
            const bool party_side = rec.elected[5] == 1;
            if (district_side && party_side) {
                rec.elected[3] = 1;
                rec.score[3] = rec.score[4] * rec.score[5];
                ++ComOk;
            } else if (district_side) {
                rec.elected[3] = 2;
                rec.score[3] = 2 * rec.score[4];
                ++district_only;
            } else if (party_side) {
                rec.elected[3] = 3;
                rec.score[3] = 3 * rec.score[5];
                ++party_only;
            }
        }
        log_common();
        if (ComOk == total - 1) {
            for (CandidateRecord& rec : ed.candidate_list)
                rec.common_before = rec.elected[3] == 1 ? 1 : 0;
            snapshot_taken = true;
        }
        if (ComOk < total)
            remember_short();
    }

    if (!failed) {
        if (ComOk == total + 1) {
            // One common winner too many: drop the first (in list order) that
            // was not yet common one step below the total.
            if (!snapshot_taken) {
                for (size_t g = 0; g < n; ++g)
                    ed.candidate_list[g].common_before = last_short[g];
            }
            for (CandidateRecord& rec : ed.candidate_list) {
                if (rec.elected[3] == 1 && rec.common_before == 0) {
                    rec.elected[3] = 0;
                    rec.score[3] = 0;
                    --ComOk;
                    break;
                }
            }
            log_common();
        } else if (ComOk > total + 1) {
            dlg.win.message_box("異常結果：最終結果>目標当選+1");
        }
    }

    step_log(dlg, string_printf("2:集計最終結果,共通当選/仮定数=%d/%d,目標当選=%d", ComOk, ed.target_seats,
                                total));
    count_method_results(dlg, 3);
    count_one_side(dlg, 0);
}

namespace {

// Methods 4 and 5: one engine fills the initial share, then the other engine
// fills the rest among the candidates the first step left (its winners are
// excluded, so they add no votes and cannot be picked again).
struct TwoSteps
{
    int method;                  // 4 or 5: the slot written
    void (*first)(CQuorixDlg&);  // engine of the initial share
    int first_code;              // side code of its winners (2 district, 3 party)
    void (*second)(CQuorixDlg&); // engine of the rest
    int second_code;
    std::string (*first_log)(int32_t count, int32_t target);
    std::string (*second_log)(int32_t count, int32_t target, int32_t sd);
};

void run_two_steps(CQuorixDlg& dlg, const TwoSteps& steps)
{
    ElectionData& ed = dlg.ed;
    const int m = steps.method;

    // First step: the initial share.
    clear_excluded(ed);
    ed.target_seats = ed.initial_seats;
    ed.stage = m;
    steps.first(dlg);
    int32_t first_count = 0;
    for (CandidateRecord& rec : ed.candidate_list) {
        if (engine_elected(rec)) {
            rec.elected[m] = steps.first_code;
            rec.score[m] = steps.first_code * rec.definitive;
            rec.excluded = 1;
            ++first_count;
        } else {
            rec.elected[m] = 0;
            rec.score[m] = 0;
            rec.excluded = 0;
        }
    }
    step_log(dlg, steps.first_log(first_count, ed.target_seats));

    // Second step: the rest, among the others.
    ed.target_seats = saturate(static_cast<int64_t>(ed.total_seats[ed.TY]) - ed.initial_seats);
    ed.stage = m;
    steps.second(dlg);
    int32_t second_count = 0;
    int32_t sd = 0;
    for (CandidateRecord& rec : ed.candidate_list) {
        if (!engine_elected(rec))
            continue;
        if (rec.excluded) {
            ++sd;
        } else {
            rec.elected[m] = steps.second_code;
            rec.score[m] = steps.second_code * rec.definitive;
            ++second_count;
        }
    }
    step_log(dlg, steps.second_log(second_count, ed.target_seats, sd));
    count_method_results(dlg, m);
    count_one_side(dlg, m - 3);
}

} // namespace

void district_then_party(CQuorixDlg& dlg)
{
    if (!is_multi_member(dlg.ed))
        return;
    if (!confirmed(dlg, 4, "選挙区(指定%)→政党ベースまでの集計をします。OK?(y/n)"))
        return;
    equal_priority(dlg);
    run_two_steps(dlg, TwoSteps{4, Med1, 2, Pty1, 3,
                                [](int32_t count, int32_t target) {
                                    return string_printf("4:選挙区→政党：選挙区当選分/割当定員=%d/%d", count,
                                                         target);
                                },
                                [](int32_t count, int32_t target, int32_t sd) {
                                    return string_printf("4:選挙区→政党：政党当選分=%d,割当定員=%d,sd=%d",
                                                         count, target, sd);
                                }});
}

void party_then_district(CQuorixDlg& dlg)
{
    if (!is_multi_member(dlg.ed))
        return;
    if (!confirmed(dlg, 5, "政党(指定%)→選挙区ベースまでの集計をします。OK?(y/n)"))
        return;
    district_then_party(dlg);
    run_two_steps(dlg, TwoSteps{5, Pty1, 3, Med1, 2,
                                [](int32_t count, int32_t target) {
                                    return string_printf("5:政党→選挙区：政党当選分/割当定員=%d/%d", count,
                                                         target);
                                },
                                [](int32_t count, int32_t target, int32_t sd) {
                                    return string_printf("5:政党→選挙区：選挙区当選分=%d,割当定員=%d,sd=%d",
                                                         count, target, sd);
                                }});
    dlg.win.message_box("全て完了しました");
}

void run_allocation_method(CQuorixDlg& dlg, int m)
{
    switch (m) {
    case 0:
        actual_winners(dlg);
        break;
    case 1:
        district_priority(dlg);
        break;
    case 2:
        party_priority(dlg);
        break;
    case 3:
        equal_priority(dlg);
        break;
    case 4:
        district_then_party(dlg);
        break;
    case 5:
        party_then_district(dlg);
        break;
    default:
        break;
    }
}

} // namespace quorix
