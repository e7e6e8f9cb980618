#include "app/output_command.h"

#include <algorithm>

#include "app/quorix_dlg.h"
#include "data/source_tables.h"
#include "data/text_file.h"
#include "data/text_format.h"
#include "reports/report_writers.h"
#include "ui/controls.h"
#include "ui/table_view.h"

namespace quorix {
namespace {

// Asks once for the folder that receives the reports: the user picks any file
// name inside it. False when the chooser was cancelled.
bool choose_output_folder(CQuorixDlg& dialog)
{
    dialog.win.message_box("出力フォルダーと任意のダミーファイル(.csv)を指定します");
    const std::optional<std::string> chosen = dialog.win.choose_save_path(" Any(*.csv) ", " *.csv", "csv");
    // The folder is taken from whatever came back, so a cancelled chooser
    // leaves it empty and the next press asks again.
    const std::string path = chosen.value_or(std::string());
    const size_t separator = path.rfind('/');
    dialog.ed.output_folder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    return chosen.has_value();
}

// Reads the number typed into edit 1030 like atoi (full-width digits read as
// ASCII), clamps it and shows the chosen name there instead; the name begins
// with the number, so a second press reads the same number back.
template <typename NameOf> int read_number(CQuorixDlg& dialog, int highest, NameOf name_of)
{
    const int number =
        std::clamp<int32_t>(c_atoi(ascii_number_text(dialog.win.text(ctl::Param))), 0, highest);
    dialog.win.set_text(ctl::Param, name_of(number));
    return number;
}

void output_report(CQuorixDlg& dialog, int report)
{
    ElectionData& ed = dialog.ed;
    if (ed.TY < 0) {
        dialog.win.message_box("集計タイプが未設定です");
        return;
    }
    if (ed.output_folder.empty() && !choose_output_folder(dialog))
        return;
    if (report < 0 || report >= kReportKinds)
        return; // no report chosen

    // Every report the window saves reaches the disk before the next one.
    const ReportOutput output{ed.output_folder, Durability::SyncEachFile};
    MessageBoxLog log(dialog.win);
    const ReportKind kind = static_cast<ReportKind>(report);
    int number = 0;
    if (kind == ReportKind::PrefectureDetail) {
        number = read_number(dialog, kPrefectures - 1, [](int n) { return prefecture_names[n]; });
    } else if (kind == ReportKind::PartyDetail) {
        const ElectionProfile& profile = profile_of_type(ed, ed.TY);
        number = read_number(dialog, kParties - 1, [&](int n) { return profile.party_display_name(n); });
    }
    dialog.win.message_box(
        report_outcome_message(write_report(ed, kind, number, output, log, &ed.rank_winners)));
}

// Saves one edited source table after a question; the saver's failure is shown
// as its own message box.
void save_source_table(CQuorixDlg& dialog, int table)
{
    struct Saver
    {
        const char* question; // with the year of the table's election
        TableKind kind;
    };
    static const Saver savers[] = {
        {"SDC(%d小選挙区)更新情報を保存します\n宜しいですか(y/n)", TableKind::SDC},
        {"MDC(%d中選挙区)更新情報を保存します\n宜しいですか(y/n)", TableKind::MDC},
        {"SDP(%d小選挙区)情報を保存します\n宜しいですか(y/n)", TableKind::SDP},
        {"MDP(%d中選挙区)情報を保存します\n宜しいですか(y/n)", TableKind::MDP},
    };
    if (table < 0 || table >= 4)
        return; // the restart entry is run by the command button
    const int year = (table % 2 != 0 ? dialog.ed.md_profile : dialog.ed.sd_profile).year;
    if (dialog.win.ask_yes_no(with_number(savers[table].question, year)) &&
        dialog.save_source_table(savers[table].kind) == TableStatus::Ok)
        table_saved(dialog, table);
}

} // namespace

void output_command(CQuorixDlg& dialog)
{
    dialog.ui.menu1_choice = dialog.win.list_selected(ctl::Menu1);
    dialog.ui.menu2_choice = dialog.win.list_selected(ctl::Menu2);
    const Activity activity = activity_of(dialog.ui.menu1_choice);
    if (activity == Activity::Output)
        output_report(dialog, dialog.ui.menu2_choice);
    else if (activity == Activity::Tables)
        save_source_table(dialog, dialog.ui.menu2_choice);
}

} // namespace quorix
