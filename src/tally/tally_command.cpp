#include "tally/tally_command.h"

#include <cmath>

#include "app/dialog_runs.h"
#include "app/quorix_dlg.h"
#include "tally/multi_member.h"
#include "tally/single_member.h"
#include "tally/tally_arith.h"
#include "ui/controls.h"
#include "ui/menus.h"
#include "ui/table_view.h"
#include "ui/text_helpers.h"

namespace quorix {

const char* const kBordaRateRefused = "ボルダ率Yrは0以上4以下の数値で指定してください";

bool borda_rate_valid(double yr)
{
    return std::isfinite(yr) && yr >= 0.0 && yr <= 4.0;
}

BordaParameters derive_borda_parameters(double yr)
{
    const double f = std::trunc(yr);
    const double g = yr - f;
    BordaParameters p;
    if ((f == 1.0 || f == 2.0 || f == 3.0 || f == 4.0) && g == 0.0) {
        p.Y = static_cast<int32_t>(f) - 1;
        p.r = 1.0;
    } else {
        p.Y = static_cast<int32_t>(f);
        p.r = g;
    }
    return p;
}

int32_t compute_initial_seats(int32_t fdn, int32_t total_seats)
{
    return tally::saturate(static_cast<int64_t>(fdn) * total_seats / 100);
}

int choose_election_type(CQuorixDlg& dlg, int e)
{
    ElectionData& ed = dlg.ed;
    if (e < 0 || e >= kTypes)
        return -1;

    ed.scratch_text = dlg.win.text(ctl::YrField);
    const double yr = c_atof(ed.scratch_text);
    // The transform is defined for 0 <= Yr <= 4 only (above 4 there is no
    // independents' weight, below 0 the rate would be negative): any other
    // rate is refused before anything changes, TY and the tables included.
    if (!borda_rate_valid(yr)) {
        dlg.win.message_box(kBordaRateRefused);
        return -1;
    }
    // Likewise a merged district that would not fit the working table.
    if (e == 1) {
        int k = 0;
        int d = 0;
        int candidates = 0;
        if (find_oversized_merge(ed, k, d, candidates)) {
            dlg.win.message_box(oversized_merge_message(k, d, candidates));
            return -1;
        }
    }

    ed.Yr[e] = yr;
    // Derived before the set-up: the multi-member set-ups apply the transform.
    const BordaParameters borda = derive_borda_parameters(yr);
    ed.borda_Y = borda.Y;
    ed.borda_r = borda.r;

    if (e == 0) {
        ed.TY = 0;
        ed.is_1993 = 0;
        setup_single_member(ed);
        dlg.win.message_box("指定しました");
    } else {
        ed.scratch_text = dlg.win.text(ctl::Param);
        ed.Cv[e] = c_atoi(ed.scratch_text);
        if (e == 1) {
            ed.TY = 1;
            ed.is_1993 = 0;
            show_messages(dlg, convert_to_multi_member(ed).messages);
            dlg.win.message_box("中選挙区を作成しました");
        } else {
            ed.TY = 2;
            ed.is_1993 = 1;
            show_messages(dlg, setup_1993(ed).messages);
            dlg.win.message_box("初期設定をしました");
        }
        dlg.win.set_text(ctl::Param, format_int(ed.Cv[ed.TY]));
    }

    dlg.win.set_read_only(ctl::YrLabel, true);
    dlg.win.set_text(ctl::YrLabel, "選挙タイプ");
    dlg.win.set_read_only(ctl::YrField, true);
    dlg.win.set_text(ctl::YrField, format_int(ed.TY));
    show_party_legend(dlg, ed.is_1993);
    return 0;
}

void tally_command(CQuorixDlg& dlg)
{
    ElectionData& ed = dlg.ed;
    dlg.ui.menu1_choice = dlg.win.list_selected(ctl::Menu1);
    dlg.ui.menu2_choice = dlg.win.list_selected(ctl::Menu2);
    dlg.ui.prefecture_choice = dlg.win.list_selected(ctl::Prefecture);
    const int m2 = dlg.ui.menu2_choice;

    switch (dlg.ui.menu1_choice) {
    case 0:
        choose_election_type(dlg, m2);
        break;
    case 1:
        if (ed.TY < 0 || ed.TY >= kTypes) {
            dlg.win.message_box("集計タイプが未設定です");
            break;
        }
        if (ed.TY == 0) {
            // No tally type selected (or one the single-member tally does not
            // have): nothing runs, so no end message either.
            if (m2 < 0 || m2 >= kTallyTypes)
                break;
            tally_single_member(ed, m2);
            dlg.win.message_box("集計は終了しました");
            break;
        }
        ed.scratch_text = dlg.win.text(ctl::Param);
        ed.Fdn = c_atoi(ed.scratch_text);
        ed.initial_seats = compute_initial_seats(ed.Fdn, ed.total_seats[ed.TY]);
        run_allocation_method(dlg, m2);
        break;
    case 3:
        // Items 0..3 write the table view back; item 4 runs the start-up load again.
        update_table(dlg);
        break;
    default:
        // M1 = 2: the reports have their own button.
        break;
    }
}

} // namespace quorix
