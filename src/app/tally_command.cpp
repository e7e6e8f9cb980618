#include "app/tally_command.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "alloc/election_run.h"
#include "app/dialog_runs.h"
#include "app/quorix_dlg.h"
#include "data/text_format.h"
#include "reports/seat_summary.h"
#include "tally/single_member.h"
#include "ui/controls.h"
#include "ui/menus.h"
#include "ui/table_view.h"

namespace quorix {

const char* const kConsolidationRefused = "集約限界Cvは整数(-1,0,1･･･)で指定してください";

bool parse_initial_share(const std::string& text, int32_t& fdn)
{
    const std::optional<int64_t> value = parse_typed_int(text, 1000);
    if (!value || !fdn_valid(*value))
        return false; // "abc", "150", "-1", "50%", "5.5"
    fdn = static_cast<int32_t>(*value);
    return true;
}

namespace {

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

// The status line after a run that completed: what was computed, and the
// check alarms it raised (their messages have been shown), so a run with
// alarms does not read as a clean one.
std::string completed_text(const ElectionData& ed, int slot, const StepStatus& status)
{
    std::string text = ran_text(ed, slot);
    if (!status.alarms.empty())
        text += string_printf("（チェック警告%d件）", static_cast<int>(status.alarms.size()));
    return text;
}

// The parameters typed for election type e: Yr from 1039 while it shows Yr
// (after a choice it shows the type, read-only, and a second "指定" keeps the
// Yr stored), Cv from 1030 for types 1 and 2. A text that is no number, or a
// value outside its range, is refused with its message before anything
// changes, TY and the tables included.
std::optional<RunParameters> typed_parameters(CQuorixDlg& dialog, int e)
{
    const ElectionData& ed = dialog.ed;
    RunParameters params;
    params.yr = ed.Yr[e];
    if (!dialog.win.read_only(ctl::YrField)) {
        const std::optional<double> typed = parse_typed_real(dialog.win.text(ctl::YrField));
        if (!typed || !yr_valid(*typed)) {
            dialog.win.message_box(kBordaRateRefused);
            return std::nullopt;
        }
        params.yr = *typed;
    }
    params.cv = ed.Cv[e];
    if (e >= 1) {
        const std::optional<int64_t> typed = parse_typed_int(dialog.win.text(ctl::Param));
        if (!typed) {
            dialog.win.message_box(kConsolidationRefused);
            return std::nullopt;
        }
        if (!cv_valid(*typed)) {
            dialog.win.message_box(kConsolidationRangeRefused);
            return std::nullopt;
        }
        params.cv = static_cast<int32_t>(*typed);
    }
    return params;
}

// The tally (type 0) or allocation method m of the chosen election type.
void run_tally(CQuorixDlg& dialog, int m)
{
    ElectionData& ed = dialog.ed;
    if (ed.TY < 0 || ed.TY >= kTypes) {
        dialog.win.message_box("集計タイプが未設定です");
        return;
    }
    if (ed.TY == 0) {
        // No tally type selected (or one the single-member tally does not
        // have): nothing runs, so no end message either.
        if (m < 0 || m >= kTallyTypes)
            return;
        TallySettings settings;
        settings.slot = m;
        settings.pacts = dialog.pacts_in_force();
        MessageBoxLog log(dialog.win);
        const StepStatus status = tally_election(ed, settings, log);
        if (status.ok())
            dialog.win.set_status(completed_text(ed, m, status));
        return;
    }
    const std::string typed = dialog.win.text(ctl::Param);
    if (m >= 4) {
        // Methods 4 and 5 fill Fdn % of the seats first: a share outside
        // 0..100 would elect more than the seats (or fewer than none). It
        // is refused before anything runs, every result kept as it was.
        int32_t fdn = 0;
        if (!parse_initial_share(typed, fdn)) {
            dialog.win.message_box(kInitialShareRefused);
            return;
        }
        ed.Fdn = fdn;
    } else if (const std::optional<int64_t> fdn = parse_typed_int(typed); fdn && *fdn >= INT32_MIN) {
        // Methods 0 to 3 fill no initial share, and the window shows no
        // share field for them; a whole number typed there all the same
        // is kept as the share the reports print.
        ed.Fdn = static_cast<int32_t>(std::min<int64_t>(*fdn, INT32_MAX));
    }
    ed.initial_seats = compute_initial_seats(ed.Fdn, ed.total_seats[ed.TY]);
    if (const std::optional<StepStatus> status = run_allocation_method(dialog, m); status && status->ok())
        dialog.win.set_status(completed_text(ed, m, *status));
}

} // namespace

int choose_election_type(CQuorixDlg& dialog, int e)
{
    ElectionData& ed = dialog.ed;
    if (e < 0 || e >= kTypes)
        return -1;
    const std::optional<RunParameters> params = typed_parameters(dialog, e);
    if (!params)
        return -1;
    MessageBoxLog log(dialog.win);
    if (!set_up_election(ed, e, *params, log).ok())
        return -1;
    if (e != 0)
        dialog.win.set_text(ctl::Param, format_int(ed.Cv[ed.TY]));

    dialog.win.set_read_only(ctl::YrLabel, true);
    dialog.win.set_text(ctl::YrLabel, "選挙タイプ");
    dialog.win.set_read_only(ctl::YrField, true);
    dialog.win.set_text(ctl::YrField, format_int(ed.TY));
    show_party_legend(dialog, profile_of_type(ed, ed.TY));
    // The status line spoke of the former type's result: it now names the type set up.
    dialog.win.set_status(election_type_name(ed.TY, profile_of_type(ed, ed.TY).year) + "を指定しました");
    return 0;
}

void tally_command(CQuorixDlg& dialog)
{
    dialog.ui.menu1_choice = dialog.win.list_selected(ctl::Menu1);
    dialog.ui.menu2_choice = dialog.win.list_selected(ctl::Menu2);
    dialog.ui.prefecture_choice = dialog.win.list_selected(ctl::Prefecture);
    const int m2 = dialog.ui.menu2_choice;

    switch (activity_of(dialog.ui.menu1_choice)) {
    case Activity::ElectionType:
        choose_election_type(dialog, m2);
        break;
    case Activity::Tally:
        run_tally(dialog, m2);
        break;
    case Activity::Tables:
        // Items 0..3 write the table view back; item 4 runs the start-up load again.
        update_table(dialog);
        break;
    case Activity::Output: // the reports have their own button
    case Activity::None:
        break;
    }
}

} // namespace quorix
