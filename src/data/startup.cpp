#include "data/startup.h"

#include <string>

#include "app/quorix_dlg.h"
#include "data/election_data.h"
#include "data/source_tables.h"
#include "ui/controls.h"
#include "ui/menus.h"
#include "ui/text_helpers.h"

namespace quorix {
namespace {

// The parameters and window state every run starts from. They are set before
// any file is read, so a start that fails on a file still leaves them defined.
void set_defaults(CQuorixDlg& dlg)
{
    ElectionData& ed = dlg.ed;
    ed.Yr[0] = 2.5;
    ed.Yr[1] = 2.5;
    ed.Yr[2] = 0.0;
    ed.Cv[0] = 1;
    ed.Cv[1] = 1;
    ed.Cv[2] = -1;
    ed.Fdn = 50;
    ed.output_folder.clear();
    ed.bloc_total_labels[0] = "与党合計";
    ed.bloc_total_labels[1] = "野党合計";
    ed.bloc_total_labels[2] = "無所属計";

    // Fast mode off; the tally menu gives the check box its caption.
    UiState& ui = dlg.ui;
    dlg.win.set_checked(ctl::FastMode, false);
    ui.fast_mode = 0;
    dlg.win.set_text(ctl::FastMode, "");

    // The guidance panel: from the left edge of menu M1 to the right edge of
    // the message line, 4 pixels below the message line, 30 pixels high (in
    // window coordinates, where the panel is painted).
    ui.menu1_rect = dlg.win.control_rect(ctl::Menu1);
    ui.message_line_rect = dlg.win.control_rect(ctl::MessageLine);
    ui.panel_left = ui.menu1_rect.left;
    ui.panel_top = ui.message_line_rect.bottom + 4;
    ui.panel_width = ui.message_line_rect.right - ui.menu1_rect.left;
    ui.panel_height = 30;
}

int load_failed(CQuorixDlg& dlg, int step, const char* file_name)
{
    dlg.win.message_box(std::string("File") + file_name +
                        "がロードできませんでした\n当該Fileが所定Folerに存在するか\n使用中でないか調べます");
    return step;
}

} // namespace

int startup_load(CQuorixDlg& dlg)
{
    set_defaults(dlg);

    dlg.ui.menu1_choice = 0;
    dlg.ui.menu2_choice = 2;
    dlg.ui.prefecture_choice = 0;
    fill_menu1(dlg);
    fill_menu2(dlg);
    fill_prefectures(dlg);

    ElectionData& ed = dlg.ed;
    ed.TY = -1;
    for (int k = 0; k < kPrefectures; ++k) {
        ed.district_count[0][k] = sd_district_counts[k];
        ed.district_count[2][k] = md_district_counts[k];
    }

    if (sdc_file_io(dlg, 0) != 0)
        return load_failed(dlg, 1, "SDC-1.csv");

    // No election type yet: 1039 shows the type, read-only, until the
    // election-type menu makes it the Borda rate field again.
    dlg.win.set_read_only(ctl::YrField, true);
    dlg.win.set_text(ctl::YrField, format_int(ed.TY));

    if (sdp_file_io(dlg, 0) != 0)
        return load_failed(dlg, 2, "SDP-1.csv");
    if (mdc_file_io(dlg, 0) != 0)
        return load_failed(dlg, 3, "MDC-1.csv");
    if (mdp_file_io(dlg, 0) != 0)
        return load_failed(dlg, 4, "MDP-1.csv");
    return 0;
}

} // namespace quorix
