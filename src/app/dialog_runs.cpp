#include "app/dialog_runs.h"

#include "alloc/methods.h"
#include "app/quorix_dlg.h"

namespace quorix {

void show_messages(CQuorixDlg& dlg, const std::vector<std::string>& messages)
{
    for (const std::string& text : messages)
        dlg.win.message_box(text);
}

bool run_allocation_method(CQuorixDlg& dlg, int m)
{
    ElectionData& ed = dlg.ed;
    if (ed.TY != 1 && ed.TY != 2)
        return false;
    if (m < 0 || m >= kMethods)
        return false;
    // Only the method the user chose asks; the lower ones it runs first do not.
    const char* question = confirmation_question(m);
    if (question && dlg.ui.menu2_choice == m && !dlg.win.ask_yes_no(question))
        return false;
    MethodParams params;
    params.initial_seats = ed.initial_seats;
    params.chosen_method = dlg.ui.menu2_choice;
    params.fast_mode = dlg.ui.fast_mode != 0;
    MessageBoxLog log(dlg.win);
    run_allocation_method(ed, m, params, log);
    return true;
}

} // namespace quorix
