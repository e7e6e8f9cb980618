#include "app/output_command.h"

#include <optional>
#include <string>
#include <string_view>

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

const char* const kPrefectureNumberRefused = "県Noは0以上46以下の整数で指定してください";
const char* const kPartyNumberRefused = "政党Noは0以上10以下の整数で指定してください";

// The number in edit 1030: a typed whole number (full-width digits read as
// ASCII), or the name the edit shows after a report (" 14:神奈川"), which
// begins with its number and a colon, so a second press reads the same number
// back. nullopt for any other text and for a number outside 0..highest.
template <typename NameOf>
std::optional<int> typed_report_number(const std::string& text, int highest, NameOf name_of)
{
    const size_t colon = text.find(':');
    const std::optional<int64_t> typed = parse_typed_int(std::string_view(text).substr(0, colon));
    if (!typed || *typed < 0 || *typed > highest)
        return std::nullopt;
    const int number = static_cast<int>(*typed);
    if (colon != std::string::npos && text != name_of(number))
        return std::nullopt; // "14:横浜" is neither a number nor a shown name
    return number;
}

// The prefecture or party a detail report is for, or nullopt (with the
// refusal shown) when the edit holds no such number.
std::optional<int> report_number(CQuorixDlg& dialog, ReportKind kind)
{
    const std::string text = dialog.win.text(ctl::Param);
    std::optional<int> number;
    if (kind == ReportKind::PrefectureDetail) {
        number = typed_report_number(text, kPrefectures - 1, [](int n) { return prefecture_names[n]; });
        if (!number)
            dialog.win.message_box(kPrefectureNumberRefused);
    } else if (kind == ReportKind::PartyDetail) {
        const ElectionProfile& profile = profile_of_type(dialog.ed, dialog.ed.TY);
        number =
            typed_report_number(text, kParties - 1, [&](int n) { return profile.party_display_name(n); });
        if (!number)
            dialog.win.message_box(kPartyNumberRefused);
    } else {
        number = 0; // the other reports are for the whole election
    }
    return number;
}

// The edit shows the name of the prefecture or party the report was for.
void show_report_number(CQuorixDlg& dialog, ReportKind kind, int number)
{
    if (kind == ReportKind::PrefectureDetail)
        dialog.win.set_text(ctl::Param, prefecture_names[number]);
    else if (kind == ReportKind::PartyDetail)
        dialog.win.set_text(ctl::Param, profile_of_type(dialog.ed, dialog.ed.TY).party_display_name(number));
}

void output_report(CQuorixDlg& dialog, int report)
{
    ElectionData& ed = dialog.ed;
    if (ed.TY < 0) {
        dialog.win.message_box("集計タイプが未設定です");
        return;
    }
    // A number that names no prefecture or party is refused before the
    // folder is asked for, and nothing is written.
    const bool chosen = report >= 0 && report < kReportKinds;
    const ReportKind kind = chosen ? static_cast<ReportKind>(report) : ReportKind::Tdc;
    const std::optional<int> number = report_number(dialog, kind);
    if (!number)
        return;
    if (ed.output_folder.empty() && !choose_output_folder(dialog))
        return;
    if (!chosen)
        return; // no report chosen

    // Every report the window saves reaches the disk before the next one.
    const ReportOutput output{ed.output_folder, Durability::SyncEachFile};
    MessageBoxLog log(dialog.win);
    show_report_number(dialog, kind, *number);
    dialog.win.message_box(
        report_outcome_message(write_report(ed, kind, *number, output, log, &ed.rank_winners)));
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
