#include "app/tally_command.h"

#include <algorithm>
#include <string>

#include "alloc/election_run.h"
#include "app/dialog_runs.h"
#include "app/quorix_dlg.h"
#include "data/text_format.h"
#include "tally/single_member.h"
#include "ui/controls.h"
#include "ui/menus.h"
#include "ui/table_view.h"

namespace quorix {

const char* const kInitialShareRefused = "初期定数Fdnは0以上100以下の整数で指定してください";

bool parse_initial_share(const std::string& text, int32_t& fdn)
{
    size_t i = 0;
    const auto blank = [&](size_t at) {
        return at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n');
    };
    while (blank(i))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t digits_from = i;
    int64_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), 1000);
        ++i;
    }
    if (i == digits_from)
        return false; // no number at all
    while (blank(i))
        ++i;
    if (i != text.size())
        return false; // "50%", "5.5", "50abc": not a whole number
    if (negative)
        value = -value;
    if (value < 0 || value > 100)
        return false;
    fdn = static_cast<int32_t>(value);
    return true;
}

int choose_election_type(CQuorixDlg& dlg, int e)
{
    ElectionData& ed = dlg.ed;
    if (e < 0 || e >= kTypes)
        return -1;
    // The fields are read as the window has always read them (like atof and
    // atoi); the set-up refuses a Borda rate outside 0..4.
    RunParameters params;
    params.yr = c_atof(dlg.win.text(ctl::YrField));
    params.cv = e == 0 ? ed.Cv[0] : c_atoi(dlg.win.text(ctl::Param));
    MessageBoxLog log(dlg.win);
    if (!set_up_election(ed, e, params, log).ok())
        return -1;
    if (e != 0)
        dlg.win.set_text(ctl::Param, format_int(ed.Cv[ed.TY]));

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
            TallySettings settings;
            settings.slot = m2;
            MessageBoxLog log(dlg.win);
            tally_election(ed, settings, log);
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
        }
        ed.Fdn = c_atoi(typed);
        ed.initial_seats = compute_initial_seats(ed.Fdn, ed.total_seats[ed.TY]);
        run_allocation_method(dlg, m2);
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
