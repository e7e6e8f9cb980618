#include "ui/table_view.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "data/source_tables.h"
#include "data/startup.h"
#include "data/text_format.h"
#include "ui/controls.h"
#include "ui/election_choice.h"
#include "ui/menus.h"
#include "ui/session.h"

namespace quorix {

namespace {

constexpr int kMaxMdSeats = 9; // "MDC-1.csv" packs the seats into one decimal digit

int32_t selection_or(const Session& session, int id, int32_t current)
{
    const int selected = session.win.list_selected(id);
    return selected >= 0 ? selected : current;
}

void store_selections(Session& session)
{
    UiState& ui = session.ui;
    ui.menu1_choice = selection_or(session, ctl::Menu1, ui.menu1_choice);
    ui.menu2_choice = selection_or(session, ctl::Menu2, ui.menu2_choice);
    ui.prefecture_choice = selection_or(session, ctl::Prefecture, ui.prefecture_choice);
}

const ElectionProfile& table_profile(const ElectionData& ed, bool md_table)
{
    return md_table ? ed.md_profile : ed.sd_profile;
}

// Candidate slots of a district in the election's vote table.
int table_width(const ElectionData& ed, bool md_table)
{
    return md_table ? ed.md_votes.candidates() : ed.sd_votes.candidates();
}

// First slot of the last page of a vote table's grid (0 when one page shows
// every slot).
int last_page(const ElectionData& ed, bool md_table)
{
    return std::max(0, table_width(ed, md_table) - ctl::kGridColumns);
}

// Number of grid slots a stored candidate count fills (a count read from a
// file is not trusted to fit the table).
int shown_candidates(int32_t count, int width)
{
    return std::clamp<int32_t>(count, 0, width);
}

// Short names and files of the four source tables, by menu M2 index.
constexpr const char* kTableNames[kSourceTables] = {"SDC", "MDC", "SDP", "MDP"};
constexpr const char* kTableFiles[kSourceTables] = {"SDC-1.csv", "MDC-1.csv", "SDP-1.csv", "MDP-1.csv"};

// "SDP 東京都 第1区", with the slots on screen for a vote table of more slots
// than the grid ("MDP 東京都 第1区 スロット6～11").
std::string shown_text(const ElectionData& ed, const ShownTable& shown)
{
    if (shown.table < 0 || shown.table >= kSourceTables || shown.prefecture < 0 ||
        shown.prefecture >= kPrefectures)
        return std::string();
    std::string text =
        string_printf("%s %s 第%d区", kTableNames[shown.table],
                      short_name(prefecture_names[shown.prefecture]).c_str(), shown.district + 1);
    const bool md_table = shown.table == 3;
    if (shown.table >= 2 && last_page(ed, md_table) > 0) {
        // The slots on screen that hold a candidate; a district that fits the
        // grid names no slots.
        const int n = shown_candidates(md_table ? ed.md_districts[shown.prefecture][shown.district].candidates
                                                : ed.sd_candidates[shown.prefecture][shown.district],
                                       table_width(ed, md_table));
        if (n > ctl::kGridColumns || shown.page > 0)
            text += string_printf(" スロット%d～%d", shown.page,
                                  std::max(shown.page, std::min(shown.page + ctl::kGridColumns, n) - 1));
    }
    return text;
}

// The district of field 1003 as a 0-based index into the prefecture's rows of
// the current table, or -1 (after telling the user) when the number typed is
// not one of the prefecture's districts.
int checked_district(Session& session, bool md_table)
{
    const int p = session.ui.prefecture_choice;
    if (p < 0 || p >= kPrefectures)
        return -1;
    const int32_t districts = table_profile(session.ed, md_table).districts[static_cast<size_t>(p)];
    const std::optional<int64_t> k = parse_typed_int(session.win.text(ctl::District));
    if (!k || *k < 1 || *k > districts) {
        session.win.message_box(string_printf("選挙区番号が範囲外です：1～%dを指定してください", districts));
        return -1;
    }
    return static_cast<int>(*k) - 1;
}

std::string party_name(const ElectionProfile& profile, int32_t party, bool with_number)
{
    if (party < 0 || party >= kParties)
        return std::string();
    return with_number ? profile.party_display_name(party)
                       : profile.parties[static_cast<size_t>(party)].short_name;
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

// One page of a single-member district's candidates: slots page..page+5.
void show_sd_district(Session& session, int p, int d, int page)
{
    WindowOps& win = session.win;
    const int32_t count = session.ed.sd_candidates[p][d];
    win.set_text(ctl::Candidates, format_int(count));
    const int n = shown_candidates(count, table_width(session.ed, false));
    for (int i = 0; i < ctl::kGridColumns; ++i) {
        const int s = page + i;
        if (s < n) {
            const SdVote& vote = session.ed.sd_votes[p][d][s];
            win.set_text(ctl::GridSlot + i, format_int(s));
            show_candidate(win, i, vote.votes, format_int(vote.party),
                           party_name(session.ed.sd_profile, vote.party, false));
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
// (with a message naming the slot, returning false) a cell that holds no
// whole number ("12abc", "82.6", "" read as nothing, not as their leading
// digits), a negative vote count, one beyond what a vote table can hold, or
// a party number outside 0..10; `first_slot` numbers the columns in the
// message. Full-width digits read as their ASCII forms.
bool read_grid(Session& session, int columns, int first_slot, GridEntry (&entries)[ctl::kGridColumns])
{
    WindowOps& win = session.win;
    // Far beyond any vote: a longer number is seen as too large, not wrapped.
    constexpr int64_t kCap = int64_t{1} << 40;
    for (int i = 0; i < columns; ++i) {
        const int slot = first_slot + i;
        const std::string votes_text = win.text(ctl::GridVotes + i);
        const std::optional<int64_t> votes = parse_typed_int(votes_text, kCap);
        if (!votes) {
            win.message_box(
                string_printf("スロット%dの得票数「%s」は整数ではありません：0以上の整数を指定してください",
                              slot, votes_text.c_str()));
            return false;
        }
        if (*votes < 0) {
            win.message_box(string_printf("スロット%dの得票数が負の値です：0以上を指定してください", slot));
            return false;
        }
        // The loaders refuse the same: a vote the 32-bit tables cannot hold.
        if (*votes > INT32_MAX) {
            win.message_box(
                string_printf("スロット%dの得票数が扱える範囲を超えています：0～%sを指定してください", slot,
                              format_int_grouped(INT32_MAX).c_str()));
            return false;
        }
        entries[i].votes = static_cast<int32_t>(*votes);
        const std::string party_text = win.text(ctl::GridParty + i);
        const std::optional<int64_t> party = parse_typed_int(party_text);
        if (!party) {
            win.message_box(
                string_printf("スロット%dの政党番号「%s」は整数ではありません：0～%dの整数を指定してください",
                              slot, party_text.c_str(), kParties - 1));
            return false;
        }
        if (*party < 0 || *party >= kParties) {
            win.message_box(string_printf("スロット%dの政党番号が範囲外です：0～%dを指定してください", slot,
                                          kParties - 1));
            return false;
        }
        entries[i].party = static_cast<int32_t>(*party);
    }
    return true;
}

// True when the vote table's total stays within kMaxVoteTotal once `columns`
// entries are written from slot `first_slot` of a district. `total_without` is
// the table's total less the slots that are to be written, `stored` their
// votes now. Otherwise shows the slot that adds most to the table (the one to
// put right) and returns false.
bool total_within_limit(Session& session, int64_t total_without, int first_slot, int columns,
                        const GridEntry (&entries)[ctl::kGridColumns],
                        const int32_t (&stored)[ctl::kGridColumns], const char* file)
{
    int64_t total = total_without;
    int culprit = 0;
    for (int i = 0; i < columns; ++i) {
        total += entries[i].votes;
        if (int64_t{entries[i].votes} - stored[i] > int64_t{entries[culprit].votes} - stored[culprit])
            culprit = i;
    }
    if (total <= kMaxVoteTotal)
        return true;
    session.win.message_box(string_printf("スロット%dの得票数で%sの得票数の合計が上限 %s "
                                          "を超えます（ボルダ化の得点が整数の範囲に収まりません）",
                                          first_slot + culprit, file,
                                          format_int_grouped(static_cast<int32_t>(kMaxVoteTotal)).c_str()));
    return false;
}

// A count typed into field `id`: a whole number within 0..most, or nothing
// after a message naming the field.
std::optional<int32_t> typed_count(Session& session, int id, const char* field, int most)
{
    const std::string text = session.win.text(id);
    const std::optional<int64_t> value = parse_typed_int(text);
    if (!value) {
        session.win.message_box(string_printf("%s「%s」は整数ではありません：0～%dの整数を指定してください",
                                              field, text.c_str(), most));
        return std::nullopt;
    }
    if (*value < 0 || *value > most) {
        session.win.message_box(string_printf("%sが範囲外です：0～%dを指定してください", field, most));
        return std::nullopt;
    }
    return static_cast<int32_t>(*value);
}

// The table view's updates: each returns true when it wrote the table, and
// sets `changed` when a stored value differs from before.
bool update_sd_count(Session& session, int p, int d, bool& changed)
{
    const std::optional<int32_t> count =
        typed_count(session, ctl::Candidates, "候補者数", table_width(session.ed, false));
    if (!count)
        return false;
    changed = session.ed.sd_candidates[p][d] != *count;
    session.ed.sd_candidates[p][d] = *count;
    return true;
}

bool update_md_counts(Session& session, int p, int d, bool& changed)
{
    const std::optional<int32_t> count =
        typed_count(session, ctl::Candidates, "候補者数", table_width(session.ed, true));
    if (!count)
        return false;
    const std::optional<int32_t> seats = typed_count(session, ctl::Seats, "定員", kMaxMdSeats);
    if (!seats)
        return false;
    MdDistrict& district = session.ed.md_districts[p][d];
    changed = district.seats != *seats || district.candidates != *count;
    district = MdDistrict{*seats, *count};
    return true;
}

// Candidates of a district of SDP or MDP.
int32_t district_candidates(const ElectionData& ed, bool md_table, int k, int d)
{
    return md_table ? ed.md_districts[k][d].candidates : ed.sd_candidates[k][d];
}

// Votes and party of a slot of SDP or MDP (the multi-member vote also has
// flags the grid does not show).
template <typename Visit> void visit_vote(ElectionData& ed, bool md_table, int k, int d, int c, Visit visit)
{
    if (md_table)
        visit(ed.md_votes[k][d][c].votes, ed.md_votes[k][d][c].party);
    else
        visit(ed.sd_votes[k][d][c].votes, ed.sd_votes[k][d][c].party);
}

// Vote total of SDP or MDP over every district, as the loader adds it up,
// leaving out slots first..first+columns-1 of district (p, d).
int64_t total_without(ElectionData& ed, bool md_table, int p, int d, int first, int columns)
{
    const ElectionProfile& profile = table_profile(ed, md_table);
    const int width = table_width(ed, md_table);
    int64_t total = 0;
    for (int k = 0; k < kPrefectures; ++k) {
        for (int dd = 0; dd < profile.districts[static_cast<size_t>(k)]; ++dd) {
            const int n = shown_candidates(district_candidates(ed, md_table, k, dd), width);
            for (int c = 0; c < n; ++c) {
                if (k == p && dd == d && c >= first && c < first + columns)
                    continue;
                visit_vote(ed, md_table, k, dd, c, [&](int32_t votes, int32_t) { total += votes; });
            }
        }
    }
    return total;
}

// Writes the grid back into the vote table it shows (SDP or MDP), from the
// page's first slot.
bool update_votes(Session& session, bool md_table, int p, int d, bool& changed)
{
    ElectionData& ed = session.ed;
    const int page = std::clamp<int32_t>(session.ui.page_index, 0, last_page(ed, md_table));
    const int n = shown_candidates(district_candidates(ed, md_table, p, d), table_width(ed, md_table));
    // Columns on screen that hold a candidate: slots page .. n-1.
    const int columns = std::clamp(n - page, 0, ctl::kGridColumns);
    GridEntry entries[ctl::kGridColumns];
    if (!read_grid(session, columns, page, entries))
        return false;
    int32_t stored[ctl::kGridColumns] = {};
    for (int i = 0; i < columns; ++i)
        visit_vote(ed, md_table, p, d, page + i, [&](int32_t votes, int32_t) { stored[i] = votes; });
    if (!total_within_limit(session, total_without(ed, md_table, p, d, page, columns), page, columns, entries,
                            stored, kTableFiles[md_table ? 3 : 2]))
        return false;
    for (int i = 0; i < columns; ++i) {
        visit_vote(ed, md_table, p, d, page + i, [&](int32_t& votes, int32_t& party) {
            changed = changed || votes != entries[i].votes || party != entries[i].party;
            votes = entries[i].votes;
            party = entries[i].party;
        });
        // The cells show what was stored, as a display shows it: "32032" and
        // "３２，０３２" both become "32,032".
        session.win.set_text(ctl::GridVotes + i, format_int_grouped(entries[i].votes));
        session.win.set_text(ctl::GridParty + i, format_int(entries[i].party));
    }
    return true;
}

void clear_grid(WindowOps& win)
{
    for (int i = 0; i < ctl::kGridColumns; ++i) {
        win.set_text(ctl::GridSlot + i, "");
        clear_candidate(win, i);
    }
}

} // namespace

void clear_table_view(Session& session)
{
    clear_grid(session.win);
    session.win.set_text(ctl::Candidates, "");
    session.win.set_text(ctl::Seats, "");
    session.ui.shown = ShownTable{};
}

void district_number_changed(Session& session)
{
    const ShownTable& shown = session.ui.shown;
    if (shown.table < 0)
        return;
    if (parse_typed_int(session.win.text(ctl::District)) != shown.district + 1)
        clear_table_view(session);
}

std::string table_display_name(const Session& session, int table)
{
    if (table < 0 || table >= kSourceTables)
        return std::string();
    const ElectionProfile& profile = table_profile(session.ed, table % 2 != 0);
    std::string name = kTableFiles[table];
    if (!built_in_election(profile))
        name += string_printf("（%d年）", profile.year);
    return name;
}

std::string unsaved_table_names(const Session& session, int except)
{
    std::string names;
    for (int t = 0; t < kSourceTables; ++t) {
        if (!session.ui.unsaved[t] || t == except)
            continue;
        if (!names.empty())
            names += ", ";
        names += table_display_name(session, t);
    }
    return names;
}

const char* table_file_of(int table)
{
    return table >= 0 && table < kSourceTables ? kTableFiles[table] : "";
}

namespace {

// A folder as the user finds it: absolute, ending in '/'.
std::string folder_text(const std::string& folder)
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(folder.empty() ? "." : folder, error);
    std::string text = error ? folder : path.lexically_normal().string();
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

// "（ほかに未保存：MDP-1.csv）" while tables other than `table` hold unsaved
// updates, else "".
std::string other_unsaved(const Session& session, int table)
{
    const std::string others = unsaved_table_names(session, table);
    return others.empty() ? std::string() : "（ほかに未保存：" + others + "）";
}

} // namespace

void table_saved(Session& session, int table)
{
    if (table < 0 || table >= kSourceTables)
        return;
    session.ui.unsaved[table] = false;
    const ElectionKind kind = table % 2 != 0 ? ElectionKind::MultiMember : ElectionKind::SingleMember;
    session.win.set_status(table_display_name(session, table) + " を " +
                           folder_text(session.tables_folder(kind)) + " に保存しました" +
                           other_unsaved(session, table));
}

void display_table(Session& session)
{
    store_selections(session);
    if (activity_of(session.ui.menu1_choice) != Activity::Tables)
        return;
    const TableEntry entry = table_entry_of(session.ui.menu2_choice);
    if (!is_source_table(entry))
        return; // the restart entry shows nothing
    const int d = checked_district(session, is_md_table(entry));
    if (d < 0)
        return;
    const int p = session.ui.prefecture_choice;
    WindowOps& win = session.win;
    switch (entry) {
    case TableEntry::Sdc:
        // A count table has no grid: what an earlier display left there
        // belongs to another table.
        clear_table_view(session);
        show_party_legend(session, session.ed.sd_profile);
        win.set_text(ctl::Candidates, format_int(session.ed.sd_candidates[p][d]));
        session.ui.shown = ShownTable{0, p, d, 0};
        break;
    case TableEntry::Mdc:
        clear_table_view(session);
        show_party_legend(session, session.ed.md_profile);
        win.set_text(ctl::Seats, format_int(session.ed.md_districts[p][d].seats));
        win.set_text(ctl::Candidates, format_int(session.ed.md_districts[p][d].candidates));
        session.ui.shown = ShownTable{1, p, d, 0};
        break;
    case TableEntry::Sdp:
        show_party_legend(session, session.ed.sd_profile);
        win.set_text(ctl::Seats, "");
        session.ui.page_index = 0;
        show_sd_district(session, p, d, 0);
        session.ui.shown = ShownTable{2, p, d, 0};
        break;
    case TableEntry::Mdp:
        show_party_legend(session, session.ed.md_profile);
        session.ui.page_index = 0;
        show_md_page(session);
        break;
    case TableEntry::Restart:
    case TableEntry::None:
        break;
    }
}

void show_district(Session& session, int type, int prefecture, int district)
{
    if (prefecture < 0 || prefecture >= kPrefectures)
        return;
    const TableEntry entry = type == 0 ? TableEntry::Sdp : type == 1 ? TableEntry::Mdc : TableEntry::Mdp;
    UiState& ui = session.ui;
    WindowOps& win = session.win;
    if (ui.shown.table >= 0)
        clear_table_view(session);
    ui.menu1_choice = static_cast<int32_t>(Activity::Tables);
    win.list_select(ctl::Menu1, ui.menu1_choice);
    fill_menu2(session);
    ui.menu2_choice = static_cast<int32_t>(entry);
    win.list_select(ctl::Menu2, ui.menu2_choice);
    ui.prefecture_choice = prefecture;
    win.list_select(ctl::Prefecture, prefecture);
    enter_menu_state(session, ui.menu1_choice, ui.menu2_choice);
    const int32_t districts =
        table_profile(session.ed, is_md_table(entry)).districts[static_cast<size_t>(prefecture)];
    if (district < 1 || district > districts)
        return;
    win.set_text(ctl::District, format_int(district));
    display_table(session);
}

void show_md_page(Session& session)
{
    session.ui.prefecture_choice = selection_or(session, ctl::Prefecture, session.ui.prefecture_choice);
    const int d = checked_district(session, true);
    if (d < 0)
        return;
    const int p = session.ui.prefecture_choice;
    const int page = std::clamp<int32_t>(session.ui.page_index, 0, last_page(session.ed, true));
    WindowOps& win = session.win;
    const MdDistrict& district = session.ed.md_districts[p][d];
    win.set_text(ctl::Candidates, format_int(district.candidates));
    win.set_text(ctl::Seats, format_int(district.seats));
    const int n = shown_candidates(district.candidates, table_width(session.ed, true));
    for (int i = 0; i < ctl::kGridColumns; ++i) {
        const int s = page + i;
        win.set_text(ctl::GridSlot + i, format_int(s));
        if (s < n) {
            const MdVote& vote = session.ed.md_votes[p][d][s];
            show_candidate(win, i, vote.votes, format_int(vote.party),
                           party_name(session.ed.md_profile, vote.party, true));
        } else {
            clear_candidate(win, i);
        }
    }
    session.ui.shown = ShownTable{3, p, d, page};
}

bool pages_table(const Session& session, int m2)
{
    const TableEntry entry = table_entry_of(m2);
    return entry == TableEntry::Mdp || (entry == TableEntry::Sdp && last_page(session.ed, false) > 0);
}

namespace {

// The arrows step through the slots of the vote table under M2 by one.
void step_page(Session& session, int step)
{
    const int m2 = session.ui.menu2_choice;
    if (activity_of(session.ui.menu1_choice) != Activity::Tables || !pages_table(session, m2))
        return;
    const bool md_table = table_entry_of(m2) == TableEntry::Mdp;
    session.ui.page_index =
        std::clamp<int32_t>(session.ui.page_index + step, 0, last_page(session.ed, md_table));
    if (md_table) {
        show_md_page(session);
        return;
    }
    session.ui.prefecture_choice = selection_or(session, ctl::Prefecture, session.ui.prefecture_choice);
    const int d = checked_district(session, false);
    if (d < 0)
        return;
    show_sd_district(session, session.ui.prefecture_choice, d, session.ui.page_index);
    session.ui.shown = ShownTable{2, session.ui.prefecture_choice, d, session.ui.page_index};
}

} // namespace

void page_left(Session& session)
{
    step_page(session, -1);
}

void page_right(Session& session)
{
    step_page(session, 1);
}

namespace {

// Restart: everything comes back from the source files. Updates not saved are
// lost, so the user is asked first (as when ending).
void restart_from_source_files(Session& session)
{
    const std::string unsaved = unsaved_table_names(session);
    if (!unsaved.empty() &&
        !session.win.ask_yes_no_default_no("保存されていない更新があります：" + unsaved +
                                           "\n再起動すると更新は失われます。再起動しますか")) {
        session.win.set_status("再起動を取りやめました：更新はそのまま残っています（未保存：" + unsaved +
                               "）");
        return;
    }
    // The report folder the user chose is no table: it stays.
    const std::string output_folder = session.ed.output_folder;
    const int result = session.startup_load();
    session.ed.output_folder = output_folder;
    // The result has already been reported by the load itself. The repaint
    // brings the captions and fields in line with the reset menus.
    clear_table_view(session);
    for (bool& unsaved_table : session.ui.unsaved)
        unsaved_table = false;
    session.win.set_status(result == 0 ? "元テーブルを再読み込みしました：選挙タイプの指定から始めます"
                                       : "元テーブルの再読み込みが途中で止まりました");
    session.win.repaint();
}

// Whether the grid shows `selected`, so that it may be written back there:
// after a change of the table, prefecture, district or page it belongs to
// something else. Tells the user why not.
bool grid_shows(Session& session, const ShownTable& selected)
{
    if (session.ui.shown.table < 0) {
        session.win.message_box(
            "更新できません：表示中のデータがありません。「表示」してから更新してください");
        return false;
    }
    if (!(session.ui.shown == selected)) {
        session.win.message_box(
            "更新できません：表示中のデータ（" + shown_text(session.ed, session.ui.shown) + "）と選択（" +
            shown_text(session.ed, selected) + "）が違います。「表示」し直してから更新してください");
        return false;
    }
    return true;
}

// Writes the grid back into the source table of `entry`; `changed` is set
// when a stored value changed. False when nothing was written.
bool write_grid(Session& session, TableEntry entry, int p, int d, bool& changed)
{
    switch (entry) {
    case TableEntry::Sdc:
        return update_sd_count(session, p, d, changed);
    case TableEntry::Mdc:
        return update_md_counts(session, p, d, changed);
    case TableEntry::Sdp:
    case TableEntry::Mdp:
        return update_votes(session, is_md_table(entry), p, d, changed);
    case TableEntry::Restart:
    case TableEntry::None:
        break;
    }
    return false;
}

} // namespace

void update_table(Session& session)
{
    store_selections(session);
    if (activity_of(session.ui.menu1_choice) != Activity::Tables)
        return;
    const int m2 = session.ui.menu2_choice;
    const TableEntry entry = table_entry_of(m2);
    if (entry == TableEntry::Restart) {
        restart_from_source_files(session);
        return;
    }
    if (!is_source_table(entry))
        return;
    const bool md_table = is_md_table(entry);
    const int d = checked_district(session, md_table);
    if (d < 0)
        return;
    const int p = session.ui.prefecture_choice;
    const ShownTable selected{
        m2, p, d,
        is_vote_table(entry) ? std::clamp<int32_t>(session.ui.page_index, 0, last_page(session.ed, md_table))
                             : 0};
    bool changed = false;
    if (!grid_shows(session, selected) || !write_grid(session, entry, p, d, changed))
        return;
    session.ui.unsaved[m2] = session.ui.unsaved[m2] || changed;
    if (session.ui.unsaved[m2])
        session.win.set_status(shown_text(session.ed, selected) + " を更新しました：未保存です（「出力」で " +
                               table_display_name(session, m2) + " に保存）" + other_unsaved(session, m2));
    else
        session.win.set_status(shown_text(session.ed, selected) + "：変更はありません" +
                               other_unsaved(session, m2));
}

} // namespace quorix
