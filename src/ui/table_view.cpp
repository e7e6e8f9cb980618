#include "ui/table_view.h"

#include <algorithm>

#include "app/quorix_dlg.h"
#include "data/startup.h"
#include "ui/controls.h"
#include "ui/menus.h"
#include "ui/text_helpers.h"

namespace quorix {

namespace {

constexpr int kMaxPageIndex = kMdMaxCandidates - ctl::kGridColumns; // last page shows slots 6-11
constexpr int kMaxMdSeats = 9; // "MDC-1.csv" packs the seats into one decimal digit

int32_t selection_or(const CQuorixDlg& dlg, int id, int32_t current)
{
    const int selected = dlg.win.list_selected(id);
    return selected >= 0 ? selected : current;
}

void store_selections(CQuorixDlg& dlg)
{
    UiState& ui = dlg.ui;
    ui.menu1_choice = selection_or(dlg, ctl::Menu1, ui.menu1_choice);
    ui.menu2_choice = selection_or(dlg, ctl::Menu2, ui.menu2_choice);
    ui.prefecture_choice = selection_or(dlg, ctl::Prefecture, ui.prefecture_choice);
}

bool is_md_table(int m2)
{
    return m2 == 1 || m2 == 3;
}

// The district of field 1003 as a 0-based index into the prefecture's rows of
// the current table, or -1 (after telling the user) when the number typed is
// not one of the prefecture's districts.
int checked_district(CQuorixDlg& dlg, bool md_table)
{
    const int p = dlg.ui.prefecture_choice;
    if (p < 0 || p >= kPrefectures)
        return -1;
    const int32_t districts = md_table ? md_district_counts[p] : sd_district_counts[p];
    const int32_t k = c_atoi(dlg.win.text(ctl::District));
    if (k < 1 || k > districts) {
        dlg.win.message_box(string_printf("選挙区番号が範囲外です：1～%dを指定してください", districts));
        return -1;
    }
    return k - 1;
}

// Number of grid slots a stored candidate count fills (a count read from a
// file is not trusted to fit the table).
int shown_candidates(int32_t count, int width)
{
    return std::clamp<int32_t>(count, 0, width);
}

std::string party_name(int set, int32_t party, bool with_number)
{
    if (party < 0 || party >= kParties)
        return std::string();
    const std::string& name = party_names[set][party];
    return with_number ? name : short_name(name);
}

void show_candidate(WindowOps& win, int column, int32_t votes, const std::string& party_text,
                    const std::string& name)
{
    win.set_read_only(ctl::GridVotes + column, false);
    win.set_text(ctl::GridVotes + column, format_int_grouped(votes));
    win.set_read_only(ctl::GridParty + column, false);
    win.set_text(ctl::GridParty + column, party_text);
    win.set_text(ctl::GridName + column, name);
}

void clear_candidate(WindowOps& win, int column)
{
    win.set_text(ctl::GridVotes + column, "");
    win.set_text(ctl::GridParty + column, "");
    win.set_text(ctl::GridName + column, "");
    win.set_read_only(ctl::GridVotes + column, true);
    win.set_read_only(ctl::GridParty + column, true);
}

void show_sd_district(CQuorixDlg& dlg, int p, int d)
{
    WindowOps& win = dlg.win;
    const int32_t count = dlg.ed.sd_candidates[p][d];
    win.set_text(ctl::Candidates, format_int(count));
    const int n = shown_candidates(count, kSdMaxCandidates);
    for (int i = 0; i < ctl::kGridColumns; ++i) {
        if (i < n) {
            const SdVote& vote = dlg.ed.sd_votes[p][d][i];
            win.set_text(ctl::GridSlot + i, format_int(i));
            show_candidate(win, i, vote.votes, format_int(vote.party), party_name(0, vote.party, false));
        } else {
            win.set_text(ctl::GridSlot + i, "");
            clear_candidate(win, i);
        }
    }
}

struct GridEntry
{
    int32_t votes = 0;
    int32_t party = 0;
};

// Reads the votes and party cells of the first `columns` grid columns. Refuses
// (with a message, returning false) a negative vote count or a party number
// outside 0..10; `first_slot` numbers the columns in the message.
bool read_grid(CQuorixDlg& dlg, int columns, int first_slot, GridEntry (&entries)[ctl::kGridColumns])
{
    WindowOps& win = dlg.win;
    for (int i = 0; i < columns; ++i) {
        entries[i].votes = parse_grouped_int(win.text(ctl::GridVotes + i));
        entries[i].party = c_atoi(win.text(ctl::GridParty + i));
        if (entries[i].votes < 0) {
            win.message_box(
                string_printf("スロット%dの得票数が負の値です：0以上を指定してください", first_slot + i));
            return false;
        }
        if (entries[i].party < 0 || entries[i].party >= kParties) {
            win.message_box(string_printf("スロット%dの政党番号が範囲外です：0～%dを指定してください",
                                          first_slot + i, kParties - 1));
            return false;
        }
    }
    return true;
}

void update_sd_count(CQuorixDlg& dlg, int p, int d)
{
    const int32_t count = c_atoi(dlg.win.text(ctl::Candidates));
    if (count < 0 || count > kSdMaxCandidates) {
        dlg.win.message_box(string_printf("候補者数が範囲外です：0～%dを指定してください", kSdMaxCandidates));
        return;
    }
    dlg.ed.sd_candidates[p][d] = count;
}

void update_md_counts(CQuorixDlg& dlg, int p, int d)
{
    const int32_t seats = c_atoi(dlg.win.text(ctl::Seats));
    const int32_t count = c_atoi(dlg.win.text(ctl::Candidates));
    if (count < 0 || count > kMdMaxCandidates) {
        dlg.win.message_box(string_printf("候補者数が範囲外です：0～%dを指定してください", kMdMaxCandidates));
        return;
    }
    if (seats < 0 || seats > kMaxMdSeats) {
        dlg.win.message_box(string_printf("定員が範囲外です：0～%dを指定してください", kMaxMdSeats));
        return;
    }
    dlg.ed.md_districts[p][d] = MdDistrict{seats, count};
}

void update_sd_votes(CQuorixDlg& dlg, int p, int d)
{
    const int n = shown_candidates(dlg.ed.sd_candidates[p][d], kSdMaxCandidates);
    GridEntry entries[ctl::kGridColumns];
    if (!read_grid(dlg, n, 0, entries))
        return;
    for (int i = 0; i < n; ++i)
        dlg.ed.sd_votes[p][d][i] = SdVote{entries[i].votes, entries[i].party};
}

void update_md_votes(CQuorixDlg& dlg, int p, int d)
{
    const int page = std::clamp<int32_t>(dlg.ui.page_index, 0, kMaxPageIndex);
    const int n = shown_candidates(dlg.ed.md_districts[p][d].candidates, kMdMaxCandidates);
    // Columns on screen that hold a candidate: slots page .. n-1.
    const int columns = std::clamp(n - page, 0, ctl::kGridColumns);
    GridEntry entries[ctl::kGridColumns];
    if (!read_grid(dlg, columns, page, entries))
        return;
    for (int i = 0; i < columns; ++i) {
        MdVote& vote = dlg.ed.md_votes[p][d][page + i];
        vote.votes = entries[i].votes;
        vote.party = entries[i].party;
    }
}

} // namespace

void display_table(CQuorixDlg& dlg)
{
    store_selections(dlg);
    if (dlg.ui.menu1_choice != 3)
        return;
    const int m2 = dlg.ui.menu2_choice;
    if (m2 < 0 || m2 > 3)
        return; // the restart entry shows nothing
    const int d = checked_district(dlg, is_md_table(m2));
    if (d < 0)
        return;
    const int p = dlg.ui.prefecture_choice;
    WindowOps& win = dlg.win;
    switch (m2) {
    case 0:
        show_party_legend(dlg, 0);
        win.set_text(ctl::Candidates, format_int(dlg.ed.sd_candidates[p][d]));
        break;
    case 1:
        show_party_legend(dlg, 1);
        win.set_text(ctl::Seats, format_int(dlg.ed.md_districts[p][d].seats));
        win.set_text(ctl::Candidates, format_int(dlg.ed.md_districts[p][d].candidates));
        break;
    case 2:
        show_party_legend(dlg, 0);
        show_sd_district(dlg, p, d);
        break;
    case 3:
        show_party_legend(dlg, 1);
        dlg.ui.page_index = 0;
        show_md_page(dlg);
        break;
    default:
        break;
    }
}

void show_md_page(CQuorixDlg& dlg)
{
    dlg.ui.prefecture_choice = selection_or(dlg, ctl::Prefecture, dlg.ui.prefecture_choice);
    const int d = checked_district(dlg, true);
    if (d < 0)
        return;
    const int p = dlg.ui.prefecture_choice;
    const int page = std::clamp<int32_t>(dlg.ui.page_index, 0, kMaxPageIndex);
    WindowOps& win = dlg.win;
    const MdDistrict& district = dlg.ed.md_districts[p][d];
    win.set_text(ctl::Candidates, format_int(district.candidates));
    win.set_text(ctl::Seats, format_int(district.seats));
    const int n = shown_candidates(district.candidates, kMdMaxCandidates);
    for (int i = 0; i < ctl::kGridColumns; ++i) {
        const int s = page + i;
        win.set_text(ctl::GridSlot + i, format_int(s));
        if (s < n) {
            const MdVote& vote = dlg.ed.md_votes[p][d][s];
            show_candidate(win, i, vote.votes, format_int(vote.party), party_name(1, vote.party, true));
        } else {
            clear_candidate(win, i);
        }
    }
}

void page_left(CQuorixDlg& dlg)
{
    if (dlg.ui.menu1_choice != 3 || dlg.ui.menu2_choice != 3)
        return;
    if (dlg.ui.page_index > 0)
        --dlg.ui.page_index;
    show_md_page(dlg);
}

void page_right(CQuorixDlg& dlg)
{
    if (dlg.ui.menu1_choice != 3 || dlg.ui.menu2_choice != 3)
        return;
    if (dlg.ui.page_index < kMaxPageIndex)
        ++dlg.ui.page_index;
    show_md_page(dlg);
}

void update_table(CQuorixDlg& dlg)
{
    store_selections(dlg);
    if (dlg.ui.menu1_choice != 3)
        return;
    const int m2 = dlg.ui.menu2_choice;
    if (m2 == 4) {
        // Restart: everything comes back from the source files; the result
        // has already been reported by the load itself. The repaint brings
        // the captions and fields in line with the reset menus.
        dlg.startup_load();
        dlg.win.repaint();
        return;
    }
    if (m2 < 0 || m2 > 3)
        return;
    const int d = checked_district(dlg, is_md_table(m2));
    if (d < 0)
        return;
    const int p = dlg.ui.prefecture_choice;
    switch (m2) {
    case 0:
        update_sd_count(dlg, p, d);
        break;
    case 1:
        update_md_counts(dlg, p, d);
        break;
    case 2:
        update_sd_votes(dlg, p, d);
        break;
    case 3:
        update_md_votes(dlg, p, d);
        break;
    default:
        break;
    }
}

} // namespace quorix
