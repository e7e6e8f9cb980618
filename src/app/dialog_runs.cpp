#include "app/dialog_runs.h"

#include "alloc/methods.h"
#include "app/quorix_dlg.h"

namespace quorix {

std::optional<StepStatus> run_allocation_method(CQuorixDlg& dialog, int method)
{
    ElectionData& ed = dialog.ed;
    if (ed.TY != 1 && ed.TY != 2)
        return std::nullopt;
    if (method < 0 || method >= kMethods)
        return std::nullopt;
    // Only the method the user chose asks; the lower ones it runs first do not.
    const char* question = confirmation_question(method);
    if (question && dialog.ui.menu2_choice == method && !dialog.win.ask_yes_no(question))
        return std::nullopt;
    TallySettings settings;
    settings.slot = method;
    settings.fdn = ed.Fdn;
    settings.chosen_method = dialog.ui.menu2_choice;
    settings.step_logs = dialog.ui.fast_mode == 0;
    MessageBoxLog log(dialog.win);
    return tally_election(ed, settings, log);
}

} // namespace quorix
