#include "ui/menus.h"

#include <array>

#include "data/text_format.h"
#include "ui/controls.h"
#include "ui/election_choice.h"
#include "ui/session.h"
#include "ui/table_view.h"

namespace quorix {

namespace {

// clang-format off
const std::array<const char*, 4> kMenu1Entries = {
    "0:選挙タイプ指定",
    "1:集計:当選者決定",
    "2:集計結果出力",
    "3:元テーブル編集",
};

// Entries of the election-type menu: the year of the single-member election
// (types 0 and 1) or of the multi-member one (type 2) goes before each text.
const std::array<const char*, 3> kTypeEntryTexts = {
    "0:%d年小選挙区直接",
    "1:%d年小→中変換",
    "2:%d年中選挙区直接",
};
const std::vector<std::string> kTallyEntries = {
    "0:単純集計", "1:野党協力集計↑", "2:ボルダ化集計↑", "3:協力→ボルダ↑", "4:ボルダ→協力↑",
};
const std::vector<std::string> kMethodEntries = {
    "0:単純集計",          "1:選挙区優先↑",         "2:政党優先↑",
    "3:選挙区＝政党↑",     "4:選挙区(?%)→政党↑",    "5:政党(?%)→選挙区↑",
};
const std::vector<std::string> kReportEntries = {
    "0:選挙区定義情報(TDC)", "1:選挙区得票情報(TDP)", "2:全選挙区統計",
    "3:全政党統計",          "4:県(No入力)別詳細",    "5:政党(No入力)詳細",
};
const std::vector<std::string> kTableEntries = {
    "0:小選挙区設定(SDC)", "1:中選挙区設定(MDC)", "2:小選挙区得票(SDP)", "3:中選挙区得票(MDP)", "4:再起動",
};

// Texts of the election-type menu, by type, with the year of its election.
const std::array<const char*, 3> kTypeGuidance = {
    "'%d年衆議院選挙'での小選挙区を集計:'ボルダ率(Yr)↑'を指定します",
    "'%d年衆議院選挙'での県内での'小選挙区'を纏めて中選挙区を形成します:'集約限界(Cv)↑'/'ボルダ率(Yr)'を指定します",
    "'%d年衆議院選挙'での中選挙区をそのまま集計します:'集約限界(Cv)↑'/'ボルダ率(Yr)'を指定します",
};
const char* const kBordaCaption =
    "ボルダ率(Yr)=2位指定する投票者の割合(r=0～1)と無所属の与野党率Yを指定します：Yr=0(ボルダ指定なし),0＜Yr≦1(Y=0:無所属は対象外),1＜Yr≦2(Y=1/8),2＜Yr≦3(Y=2/8),3<Yr≦4(Y=4/8)";
const char* const kCvCaption =
    "'集約限界(Cv)では、選挙区の定数+Cv(-1,0,1･･･)値以下の得票順位の候補者の得票を同じ政党の上位得票者(無所属は除く)に献上して候補者から除外します:Cv=-1では本処理は行いません";

// Texts of the tally menu.
const char* const kFastHint = "高速モードにすると経過表示をスキップします：";
const std::array<const char*, 5> kTallyGuidance = {
    "'0:単純集計'：特別な操作は行いません：'実選挙'のままです",
    "'1:野党協力集計'：0:実行後,'野党協力'(野党の最大得票候補に得票を集結)を実行します",
    "'2:ボルダ化集計'：0:～1:実行後,2位指定の'ボルダ化'(ボルダ率Yr)を実行します",
    "'3:協力→ボルダ'：0:～2:実行後,'野党協力'した結果に'ボルダ化'を実行します",
    "'4:ボルダ→協力'：0:～3:実行後,'ボルダ化'した結果に'野党協力'を実行します'↑'",
};
const std::array<const char*, 6> kMethodGuidance = {
    "'0:原当選'=上位得票候補から定数分を当選とします('0:単純集計')",
    "'1:区優先'=各(中)選挙区の総得票に比例して当該選挙区の定員を割り当てます('1:選挙区100')",
    "'2:党優先'=各政党の総得票に比例して当該政党の当選枠を割り当てます：'無所属も党員１名の政党'とみなします('2:政党100')",
    "'3:区党等'=選挙区/政党双方に平等に当選枠を割当てます('3:平等(50:50))↑'",
    "'4:区→党'='初期定数(%)'の当選枠で'1:区優先'を実行し、残りの候補を'2:党優先'で当選者を決めます('4:選挙区(?)→政党')",
    "'5:党→区'='初期定数(%)'の当選枠で'2:党優先'を実行し、残りの候補を'1:区優先'で当選者を決めます('5:政党(?)→選挙区↑')",
};
const char* const kAllTallyHint = "本処理を指定すると、0から4の全ての処理を一括して実行し結果を個別に出力します";
const char* const kEqualCaptionHead =
    "十分大きな仮定数を設定して'1:区優先'及び'2:党優先'何れでも'当選できる候補者'数が総定員(=";
const char* const kEqualCaptionTail = ")に一致したところでその時の候補者を当選とします";
// Shown in place of the total seats while no election type has been chosen.
const char* const kNoTypeSeats = "未設定";
const char* const kInitialShareHint = "'4:区→党'又は'5:党→区'では、最初の当選枠（？%)を指定します";
const char* const kAllMethodHint = "本処理を指定すると、0:原当選から5:党→区の全ての集計を一括し結果を個別に出力します";

// Texts of the report menu.
const std::array<const char*, 6> kReportGuidance = {
    "'選挙区定義情報'をファイル出力します",
    "選挙区の候補者毎の'得票情報'をファイル出力します",
    "集計結果の'選挙区要約'情報をファイル出力します",
    "集計結果の'政党要約'情報をファイル出力します",
    "指定県の詳細('候補者毎')情報をファイル保存します",
    "指定政党の詳細('候補者毎')情報をファイル保存します",
};
const char* const kFolderHint = "'出力'ボタン押下で'出力先Folder'の指定画面が開きます";
const char* const kTypeReportCaption =
    "(メニュー(M1=0:),M2=(0:,1:,2:)で集計指示された集計タイプのファイルが出力されます";
const char* const kResultReportCaption = "実際の集計結果がメニューM2の指定に従って、出力されます";

// Texts of the table menu.
const char* const kTableCaption = "集計タイプの指定とは無関係に基本情報を表示/更新(出来るのは得票情報のみです)します";
// With the year of the multi-member election.
const char* const kDefinitionGuidance =
    "選挙区毎の'候補者数'(%dの場合は'定数'も)の指定テーブルを対象にします：'更新/保存は不可'です";
const char* const kVoteGuidance =
    "選挙区毎の候補者の'得票'テーブルを対象にします：'更新'したら'保存'して、次の'再起動'を実行します";
const char* const kRestartGuidance =
    "本システム起動後と同じ状態に'初期化'します：メニュー(M1=0:)から開始する必要があります";

const char* const kUnpairedQuote = "'の使い方がペアになっていません";
// clang-format on

const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
const Rgb kWhite{255, 255, 255};

// The year of the election an election type is built from.
int type_year(const ElectionData& ed, int type)
{
    return profile_of_type(ed, type).year;
}

std::vector<std::string> type_entries(const ElectionData& ed)
{
    std::vector<std::string> entries;
    for (int type = 0; type < kTypes; ++type)
        entries.push_back(with_number(kTypeEntryTexts[static_cast<size_t>(type)], type_year(ed, type)));
    return entries;
}

std::vector<std::string> menu2_entries(int m1, const ElectionData& ed)
{
    switch (activity_of(m1)) {
    case Activity::ElectionType:
        return type_entries(ed);
    case Activity::Tally:
        return ed.TY == 0 ? kTallyEntries : kMethodEntries;
    case Activity::Output:
        return kReportEntries;
    case Activity::Tables:
        return kTableEntries;
    case Activity::None:
        break;
    }
    return {};
}

int menu2_default(int m1, int ty)
{
    // The tally menu starts on its last entry, which runs every other one.
    if (activity_of(m1) == Activity::Tally)
        return ty == 0 ? 4 : 5;
    return 2;
}

// The selected index of a list, or the stored choice when the list has no
// selection (an empty list gives -1, which must never reach an array index).
int32_t selection_or(const Session& session, int id, int32_t current)
{
    const int selected = session.win.list_selected(id);
    return selected >= 0 ? selected : current;
}

template <size_t N> const char* text_at(const std::array<const char*, N>& texts, int index)
{
    return index >= 0 && static_cast<size_t>(index) < N ? texts[static_cast<size_t>(index)] : "";
}

void set_arrow_captions(WindowOps& win, const char* left, const char* right)
{
    win.set_text(ctl::PageLeft, left);
    win.set_text(ctl::PageRight, right);
}

void set_button_captions(WindowOps& win, const char* display, const char* command, const char* output)
{
    win.set_text(ctl::Display, display);
    win.set_text(ctl::Command, command);
    win.set_text(ctl::Output, output);
}

void set_fast_mode(Session& session, bool on)
{
    session.win.set_checked(ctl::FastMode, on);
    session.ui.fast_mode = on ? 1 : 0;
    session.win.set_text(ctl::FastMode, on ? "高速モード" : "");
}

void clear_district_fields(WindowOps& win)
{
    win.set_text(ctl::DistrictLabel, "");
    win.set_text(ctl::District, "");
    win.set_text(ctl::DistrictCount, "");
}

struct MenuTexts
{
    std::string guidance_line;
    std::string caption_line;
    std::string district_label;
    std::string candidates_label;
    std::string seats_label;
};

void type_menu_state(Session& session, int m2, MenuTexts& texts)
{
    WindowOps& win = session.win;
    const ElectionData& ed = session.ed;
    const bool valid_type = m2 >= 0 && m2 < kTypes;

    win.set_text(ctl::YrLabel, "ボルダ率Yr");
    win.set_read_only(ctl::YrField, false);
    win.set_text(ctl::YrField, valid_type ? format_real(ed.Yr[m2]) : std::string());

    clear_district_fields(win);

    if (m2 == 1 || m2 == 2) {
        // Type 2 starts from "no consolidation" every time its form is shown
        // (the choice of the form stores it, see enter_menu_state); the
        // election-type command takes whatever the field holds then.
        win.set_text(ctl::ParamLabel, "集約限界Cv");
        win.set_read_only(ctl::Param, false);
        win.set_text(ctl::Param, m2 == 1 ? format_int(ed.Cv[1]) : std::string("-1"));
    } else {
        win.set_text(ctl::ParamLabel, "");
        win.set_read_only(ctl::Param, true);
        win.set_text(ctl::Param, "");
    }

    set_button_captions(win, "", "指定", "");
    set_arrow_captions(win, "", "");

    if (valid_type)
        texts.guidance_line = with_number(kTypeGuidance[static_cast<size_t>(m2)], type_year(ed, m2));
    if (m2 == 0)
        texts.caption_line = kBordaCaption;
    else if (m2 == 1 || m2 == 2)
        texts.caption_line = kCvCaption;
}

void tally_menu_state(Session& session, int m2, MenuTexts& texts)
{
    WindowOps& win = session.win;
    const ElectionData& ed = session.ed;

    set_button_captions(win, "", "集計", "");
    set_arrow_captions(win, "", "");
    win.set_text(ctl::YrField, "タイプ=" + format_int(ed.TY));
    set_fast_mode(session, true);
    clear_district_fields(win);

    if (m2 >= 4 && ed.TY >= 1) {
        win.set_text(ctl::ParamLabel, "初期定数(%)");
        win.set_read_only(ctl::Param, false);
        win.set_text(ctl::Param, format_int(ed.Fdn));
    } else if (ed.TY >= 1) {
        // Methods 0 to 3 fill no initial share: neither it nor the
        // consolidation limit left from the type's form is offered here.
        win.set_text(ctl::ParamLabel, "");
        win.set_read_only(ctl::Param, true);
        win.set_text(ctl::Param, "");
    }

    if (ed.TY == 0) {
        texts.guidance_line = text_at(kTallyGuidance, m2);
        if (m2 >= 0 && m2 <= 2)
            texts.caption_line = kFastHint;
        else if (m2 == 4)
            texts.caption_line = std::string(kFastHint) + kAllTallyHint;
        return;
    }

    // Allocation methods; also listed while no election type has been chosen.
    texts.guidance_line = text_at(kMethodGuidance, m2);
    switch (m2) {
    case 0:
    case 1:
    case 2:
        texts.caption_line = kFastHint;
        break;
    case 3: {
        // The per-type totals exist only once an election type has been chosen.
        const std::string seats =
            ed.TY >= 0 && ed.TY < kTypes ? format_int(ed.total_seats[ed.TY]) : kNoTypeSeats;
        texts.caption_line = std::string(kEqualCaptionHead) + seats + kEqualCaptionTail;
        break;
    }
    case 4:
        texts.caption_line = std::string(kFastHint) + kInitialShareHint;
        break;
    case 5:
        texts.caption_line = std::string(kFastHint) + kAllMethodHint;
        break;
    default:
        break;
    }
}

void report_menu_state(Session& session, int m2, MenuTexts& texts)
{
    WindowOps& win = session.win;
    const ElectionData& ed = session.ed;

    win.set_text(ctl::ParamLabel, "");
    win.set_text(ctl::Param, "");
    win.set_read_only(ctl::Param, false);
    set_button_captions(win, "", "", "出力");
    set_arrow_captions(win, "", "");
    win.set_text(ctl::YrField, format_int(ed.TY));
    set_fast_mode(session, false);
    clear_district_fields(win);

    if (m2 == 4) {
        win.set_text(ctl::ParamLabel, "県No(0-46)");
        win.set_text(ctl::Param, "7");
    } else if (m2 == 5) {
        win.set_text(ctl::ParamLabel, "政党(0-10)");
        win.set_text(ctl::Param, "10");
    }

    texts.guidance_line = text_at(kReportGuidance, m2);
    if (ed.output_folder.empty())
        texts.guidance_line += kFolderHint;
    if (m2 == 0 || m2 == 1)
        texts.caption_line = kTypeReportCaption;
    else if (m2 >= 2)
        texts.caption_line = kResultReportCaption;
}

void table_menu_state(Session& session, int m2, MenuTexts& texts)
{
    WindowOps& win = session.win;

    win.set_text(ctl::YrField, "");
    win.set_text(ctl::YrLabel, "");
    win.set_text(ctl::ParamLabel, "");
    win.set_text(ctl::Param, "");

    const TableEntry entry = table_entry_of(m2);
    const bool vote_table = is_vote_table(entry);
    set_button_captions(win, entry != TableEntry::Restart ? "表示" : "", vote_table ? "更新" : "",
                        vote_table ? "出力" : "");
    if (pages_table(session, m2))
        set_arrow_captions(win, "←", "→");
    else
        set_arrow_captions(win, "", "");
    set_fast_mode(session, false);

    session.ui.prefecture_choice = selection_or(session, ctl::Prefecture, session.ui.prefecture_choice);
    refresh_district_counter(session, Activity::Tables, session.ui.prefecture_choice);

    win.set_text(ctl::Seats, "");

    const bool md_table = is_md_table(entry);
    texts.candidates_label = "候補";
    texts.district_label = md_table ? "中選挙区" : "小選挙区";
    texts.seats_label = md_table ? "定員" : "";
    texts.caption_line = kTableCaption;
    if (entry == TableEntry::Sdc || entry == TableEntry::Mdc)
        texts.guidance_line = with_number(kDefinitionGuidance, session.ed.md_profile.year);
    else if (vote_table)
        texts.guidance_line = kVoteGuidance;

    if (entry == TableEntry::Restart) {
        set_button_captions(win, "", "実行", "");
        set_arrow_captions(win, "", "");
        // The restart works on no table: no district number, count or label
        // (a label left from the table before would not match the count).
        clear_district_fields(win);
        texts.candidates_label.clear();
        texts.district_label.clear();
        texts.seats_label.clear();
        texts.guidance_line = kRestartGuidance;
    }
}

} // namespace

void fill_menu1(Session& session)
{
    session.win.list_clear(ctl::Menu1);
    for (const char* entry : kMenu1Entries)
        session.win.list_append(ctl::Menu1, entry);
    session.win.list_select(ctl::Menu1, session.ui.menu1_choice);
}

void fill_menu2(Session& session)
{
    const int m1 = session.ui.menu1_choice;
    session.win.list_clear(ctl::Menu2);
    const std::vector<std::string> entries = menu2_entries(m1, session.ed);
    for (const std::string& entry : entries)
        session.win.list_append(ctl::Menu2, entry);
    if (entries.empty())
        return;
    session.ui.menu2_choice = menu2_default(m1, session.ed.TY);
    session.win.list_select(ctl::Menu2, session.ui.menu2_choice);
}

void refill_menu2(Session& session)
{
    const int kept = session.ui.menu2_choice;
    fill_menu2(session);
    if (kept >= 0 && kept < static_cast<int>(menu2_entries(session.ui.menu1_choice, session.ed).size())) {
        session.ui.menu2_choice = kept;
        session.win.list_select(ctl::Menu2, kept);
    }
}

void fill_prefectures(Session& session)
{
    session.ui.menu1_choice = selection_or(session, ctl::Menu1, session.ui.menu1_choice);
    session.win.list_clear(ctl::Prefecture);
    for (const std::string& name : prefecture_names)
        session.win.list_append(ctl::Prefecture, name);
    session.win.list_select(ctl::Prefecture, session.ui.prefecture_choice);
}

// A form chosen from the menus. Choosing the type-2 form starts its
// consolidation limit again from "none" (-1, what the form shows). This is
// stored here, on the user's choice, and not by the form's repaint: drawing
// the window never changes the election.
void enter_menu_state(Session& session, int m1, int m2)
{
    if (activity_of(m1) == Activity::ElectionType && m2 == 2)
        session.ed.Cv[2] = -1;
    refresh_menu_state(session, m1, m2);
    // The legend names the parties of the type just chosen in the type
    // menu, before "指定": the user sees whose numbers the type uses.
    if (activity_of(m1) == Activity::ElectionType && m2 >= 0 && m2 < kTypes)
        show_party_legend(session, profile_of_type(session.ed, m2));
}

void menu1_selection_changed(Session& session)
{
    UiState& ui = session.ui;
    ui.menu1_choice = selection_or(session, ctl::Menu1, ui.menu1_choice);
    ui.menu2_choice = selection_or(session, ctl::Menu2, ui.menu2_choice);
    ui.prefecture_choice = selection_or(session, ctl::Prefecture, ui.prefecture_choice);
    fill_menu2(session);
    // The table menu's M2 starts again from its default: a grid shown before
    // belongs to the table chosen then.
    if (ui.shown.table >= 0)
        clear_table_view(session);
    enter_menu_state(session, ui.menu1_choice, ui.menu2_choice);
}

void menu2_selection_changed(Session& session)
{
    UiState& ui = session.ui;
    ui.menu1_choice = selection_or(session, ctl::Menu1, ui.menu1_choice);
    ui.menu2_choice = selection_or(session, ctl::Menu2, ui.menu2_choice);
    ui.prefecture_choice = selection_or(session, ctl::Prefecture, ui.prefecture_choice);
    if (ui.shown.table >= 0 && ui.menu2_choice != ui.shown.table)
        clear_table_view(session);
    enter_menu_state(session, ui.menu1_choice, ui.menu2_choice);
}

void prefecture_selection_changed(Session& session)
{
    UiState& ui = session.ui;
    ui.prefecture_choice = selection_or(session, ctl::Prefecture, ui.prefecture_choice);
    ui.menu1_choice = selection_or(session, ctl::Menu1, ui.menu1_choice);
    if (ui.shown.table >= 0 && ui.prefecture_choice != ui.shown.prefecture)
        clear_table_view(session);
    refresh_district_counter(session, activity_of(ui.menu1_choice), ui.prefecture_choice);
}

void refresh_menu_state(Session& session, int m1, int m2)
{
    // Every text is rebuilt from the stored values, so running this again
    // (it runs at every repaint) sets the same texts.
    MenuTexts texts;
    switch (activity_of(m1)) {
    case Activity::ElectionType:
        type_menu_state(session, m2, texts);
        break;
    case Activity::Tally:
        tally_menu_state(session, m2, texts);
        break;
    case Activity::Output:
        report_menu_state(session, m2, texts);
        break;
    case Activity::Tables:
        table_menu_state(session, m2, texts);
        break;
    case Activity::None:
        break;
    }

    WindowOps& win = session.win;
    win.set_text(ctl::CandidatesLabel, texts.candidates_label);
    win.set_text(ctl::SeatsLabel, texts.seats_label);
    // For M2 = 4 and above every branch has cleared the district label already.
    if (m2 >= 0 && m2 <= 3)
        win.set_text(ctl::DistrictLabel, texts.district_label);
    paint_guidance(session, texts.guidance_line);
    win.set_title(elections_in_title(session) + texts.caption_line);
}

void refresh_district_counter(Session& session, Activity activity, int prefecture)
{
    WindowOps& win = session.win;
    const TableEntry entry = table_entry_of(session.ui.menu2_choice);
    if (activity != Activity::Tables || entry == TableEntry::Restart || prefecture < 0 ||
        prefecture >= kPrefectures) {
        // Outside the table menu (and under its restart entry) the district
        // fields mean nothing: keep them empty, as the menu state leaves them.
        win.set_text(ctl::District, "");
        win.set_text(ctl::DistrictCount, "");
        return;
    }
    const ElectionProfile& profile = is_md_table(entry) ? session.ed.md_profile : session.ed.sd_profile;
    const int32_t n = profile.districts[static_cast<size_t>(prefecture)];
    win.set_text(ctl::DistrictCount, format_int(n));
    win.set_spinner_range(ctl::Spinner, 1, n);
    win.set_spinner_pos(ctl::Spinner, 1);
}

void show_party_legend(Session& session, const ElectionProfile& profile)
{
    std::string legend;
    for (int p = 0; p < kParties; ++p) {
        // A code no candidate of the election has is left out.
        if (profile.parties[static_cast<size_t>(p)].short_name.empty())
            continue;
        if (!legend.empty())
            legend += ",";
        legend += profile.party_display_name(p);
    }
    session.win.set_text(ctl::MessageLine, legend);
}

bool split_guidance(const std::string& text, std::vector<GuidanceSegment>& segments)
{
    // The apostrophe is ASCII and never occurs inside a multi-byte character,
    // so a byte search is a character search.
    segments.clear();
    size_t pos = 0;
    for (;;) {
        const size_t open = text.find('\'', pos);
        if (open == std::string::npos) {
            if (pos < text.size())
                segments.push_back({text.substr(pos), false});
            return true;
        }
        if (open > pos)
            segments.push_back({text.substr(pos, open - pos), false});
        const size_t close = text.find('\'', open + 1);
        if (close == std::string::npos || close == open + 1)
            return false;
        segments.push_back({text.substr(open + 1, close - open - 1), true});
        pos = close + 1;
    }
}

void paint_guidance(Session& session, const std::string& text)
{
    WindowOps& win = session.win;
    const UiState& ui = session.ui;
    win.fill_rect(
        Rect{ui.panel_left, ui.panel_top, ui.panel_left + ui.panel_width, ui.panel_top + ui.panel_height},
        kWhite);
    win.select_font("ＭＳ ゴシック", 20, 400);

    std::vector<GuidanceSegment> segments;
    const bool paired = split_guidance(text, segments);
    int x = 0;
    for (const GuidanceSegment& segment : segments) {
        win.set_text_color(segment.red ? kRed : kBlack);
        win.draw_text(ui.panel_left + 2 + x, ui.panel_top + 4, segment.text);
        x += win.text_width(segment.text);
    }
    if (!paired)
        win.message_box(kUnpairedQuote);
}

} // namespace quorix
