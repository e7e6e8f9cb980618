#include "app/tally_command.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>

#include "app/dialog_runs.h"
#include "app/quorix_dlg.h"
#include "data/text_format.h"
#include "reports/seat_summary.h"
#include "tally/multi_member.h"
#include "tally/single_member.h"
#include "tally/tally_arith.h"
#include "ui/controls.h"
#include "ui/menus.h"
#include "ui/table_view.h"

namespace quorix {

const char* const kBordaRateRefused = "ボルダ率Yrは0以上4以下の数値で指定してください";
const char* const kInitialShareRefused = "初期定数Fdnは0以上100以下の整数で指定してください";
const char* const kConsolidationRefused = "集約限界Cvは整数(-1,0,1･･･)で指定してください";

bool parse_initial_share(const std::string& text, int32_t& fdn)
{
    const std::optional<int64_t> value = parse_typed_int(text, 1000);
    if (!value || *value < 0 || *value > 100)
        return false; // "abc", "150", "-1", "50%", "5.5"
    fdn = static_cast<int32_t>(*value);
    return true;
}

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

namespace {

// Districts of the single-member tally left without a winner under some tally
// type 0..T (a district without candidates, or without any vote): one line per
// such type with the seats filled and the districts, or "" when every seat is
// filled.
std::string unfilled_seats_message(const ElectionData& ed, int T)
{
    constexpr int kListed = 5; // districts named per line; the rest are counted
    std::string message;
    for (int t = 0; t <= T && t < kTallyTypes; ++t) {
        int districts = 0;
        std::string names;
        int unfilled = 0;
        for (int k = 0; k < kPrefectures; ++k) {
            const int count =
                std::min(std::clamp<int32_t>(ed.district_count[0][k], 0, ed.work_districts.districts()),
                         static_cast<int>(ed.district_stats[k].size()));
            for (int d = 0; d < count; ++d) {
                ++districts;
                if (ed.district_stats[k][static_cast<size_t>(d)].elected[t] != kNoWinner)
                    continue;
                if (unfilled < kListed)
                    names += string_printf("%s%s 第%d区", unfilled > 0 ? "、" : "",
                                           short_name(prefecture_names[k]).c_str(), d + 1);
                ++unfilled;
            }
        }
        if (unfilled == 0)
            continue;
        if (unfilled > kListed)
            names += string_printf(" ほか%d区", unfilled - kListed);
        message += string_printf("\n集計タイプ%d：%d議席中%d議席（当選者なし%d区：%s）", t, districts,
                                 districts - unfilled, unfilled, names.c_str());
    }
    if (message.empty())
        return message;
    return "当選者が決まらない選挙区があり、埋まらない議席があります" + message;
}

// The status line after a tally or allocation run: what was computed, for
// which election and with which parameters (in fast mode a method may show
// no box at all).
std::string ran_text(const ElectionData& ed, int slot)
{
    const std::string name = election_type_name(ed.TY, profile_of_type(ed, ed.TY).year);
    std::string text =
        name + "：" + slot_label(ed.TY, slot, ed.Fdn) + "まで集計しました（Yr=" + format_real(ed.Yr[ed.TY]);
    if (ed.TY != 0)
        text += string_printf(", Cv=%d", ed.Cv[ed.TY]);
    if (ed.TY != 0 && slot >= 4)
        text += string_printf(", Fdn=%d%%", ed.Fdn);
    return text + string_printf("）：計%d議席", collect_seats(ed, slot).slot_total(slot));
}

} // namespace

int32_t compute_initial_seats(int32_t fdn, int32_t total_seats)
{
    return saturate_int32(static_cast<int64_t>(fdn) * total_seats / 100);
}

int choose_election_type(CQuorixDlg& dlg, int e)
{
    ElectionData& ed = dlg.ed;
    if (e < 0 || e >= kTypes)
        return -1;

    // Yr is read from 1039 only while it shows Yr: after a choice it shows
    // the type (read-only), and a second "指定" keeps the Yr stored.
    double yr = ed.Yr[e];
    if (!dlg.win.read_only(ctl::YrField)) {
        // The transform is defined for 0 <= Yr <= 4 only (above 4 there is
        // no independents' weight, below 0 the rate would be negative): any
        // other rate, or a text that is no number, is refused before anything
        // changes, TY and the tables included.
        const std::optional<double> typed = parse_typed_real(dlg.win.text(ctl::YrField));
        if (!typed || !borda_rate_valid(*typed)) {
            dlg.win.message_box(kBordaRateRefused);
            return -1;
        }
        yr = *typed;
    }
    int32_t cv = ed.Cv[e];
    if (e >= 1) {
        const std::optional<int64_t> typed = parse_typed_int(dlg.win.text(ctl::Param));
        if (!typed || *typed < INT32_MIN || *typed > INT32_MAX) {
            dlg.win.message_box(kConsolidationRefused);
            return -1;
        }
        cv = static_cast<int32_t>(*typed);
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
        ed.Cv[e] = cv;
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
    show_party_legend(dlg, profile_of_type(ed, ed.TY));
    return 0;
}

void tally_command(CQuorixDlg& dlg)
{
    ElectionData& ed = dlg.ed;
    dlg.ui.menu1_choice = dlg.win.list_selected(ctl::Menu1);
    dlg.ui.menu2_choice = dlg.win.list_selected(ctl::Menu2);
    dlg.ui.prefecture_choice = dlg.win.list_selected(ctl::Prefecture);
    const int m2 = dlg.ui.menu2_choice;

    switch (activity_of(dlg.ui.menu1_choice)) {
    case Activity::ElectionType:
        choose_election_type(dlg, m2);
        break;
    case Activity::Tally: {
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
            // A district without candidates (the tables allow it) fills no
            // seat: said before the end message, so no short count passes
            // for a complete result.
            if (const std::string unfilled = unfilled_seats_message(ed, m2); !unfilled.empty())
                dlg.win.message_box(unfilled);
            dlg.win.message_box("集計は終了しました");
            dlg.win.set_status(ran_text(ed, m2));
            break;
        }
        const std::string typed = dlg.win.text(ctl::Param);
        if (m2 >= 4) {
            // Methods 4 and 5 fill Fdn % of the seats first: a share outside
            // 0..100 would elect more than the seats (or fewer than none). It
            // is refused before anything runs, every result kept as it was.
            int32_t fdn = 0;
            if (!parse_initial_share(typed, fdn)) {
                dlg.win.message_box(kInitialShareRefused);
                break;
            }
            ed.Fdn = fdn;
        } else if (const std::optional<int64_t> fdn = parse_typed_int(typed); fdn && *fdn >= INT32_MIN) {
            // Methods 0 to 3 fill no initial share, and the window shows no
            // share field for them; a whole number typed there all the same
            // (the batch runner types one for every method) is kept as the
            // share the reports print.
            ed.Fdn = static_cast<int32_t>(std::min<int64_t>(*fdn, INT32_MAX));
        }
        ed.initial_seats = compute_initial_seats(ed.Fdn, ed.total_seats[ed.TY]);
        if (run_allocation_method(dlg, m2))
            dlg.win.set_status(ran_text(ed, m2));
        break;
    }
    case Activity::Tables:
        // Items 0..3 write the table view back; item 4 runs the start-up load again.
        update_table(dlg);
        break;
    case Activity::Output: // the reports have their own button
    case Activity::None:
        break;
    }
}

} // namespace quorix
