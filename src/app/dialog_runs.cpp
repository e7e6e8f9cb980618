#include "app/dialog_runs.h"

#include "alloc/methods.h"
#include "app/quorix_dlg.h"

namespace quorix {

std::optional<StepStatus> run_allocation_method(CQuorixDlg& dlg, int m)
{
    ElectionData& ed = dlg.ed;
    if (ed.TY != 1 && ed.TY != 2)
        return std::nullopt;
    if (m < 0 || m >= kMethods)
        return std::nullopt;
    // Only the method the user chose asks; the lower ones it runs first do not.
    const char* question = confirmation_question(m);
    if (question && dlg.ui.menu2_choice == m && !dlg.win.ask_yes_no(question))
        return std::nullopt;
    TallySettings settings;
    settings.slot = m;
    settings.fdn = ed.Fdn;
    settings.chosen_method = dlg.ui.menu2_choice;
    settings.step_logs = dlg.ui.fast_mode == 0;
    MessageBoxLog log(dlg.win);
    return tally_election(ed, settings, log);
}

} // namespace quorix
