// Menus, the menu state of each activity and the guidance panel, driven
// through the scripted window as a user would.
#include <gtest/gtest.h>

#include <ostream>

#include "support/ui_support.h"
#include "ui/controls.h"
#include "ui/menus.h"

namespace quorix::test {
namespace {

// Drives the menus in a scripted window and compares what the controls, window title, message
// boxes and guidance panel hold afterwards. A test brings a Session to its start-up state, may
// write election values straight into s.ed(), then picks an M1 entry and an M2 entry and reads the
// window back. The order matters: the M1 choice fills the M2 list and preselects an entry, and the
// tally list also depends on the election type in force at that moment. Repaints are mixed in to
// show that redrawing derives the form from stored state and discards text typed but not applied.
// Parameterized cases hold the expected texts, while the splitter for apostrophe-quoted guidance
// is also tested without a window.
const char* const kFast = "高速モードにすると経過表示をスキップします：";
// Expected title of the two election type entries that take a consolidation limit, M2 1 and M2 2,
// so both must show the same wording.
const char* const kCvCaption =
    "'集約限界(Cv)では、選挙区の定数+Cv(-1,0,1･･･)値以下の得票順位の候補者の得票を同じ政党の上位得票者("
    "無所属は除く)に献上して候補者から除外します:Cv=-1では本処理は行いません";
// Follows the guidance of a report entry until a report folder is set, and then drops out.
const char* const kFolderHint = "'出力'ボタン押下で'出力先Folder'の指定画面が開きます";

class MenuTest : public ::testing::Test
{
protected:
    // googletest builds a new fixture object for each test, so a changed type, limit or folder
    // does not reach the next test.
    void SetUp() override { reproduce_startup_state(s); }
    // Moves to an activity and choice as the user would: M1 first, then M2.
    void go(int m1, int m2)
    {
        // M1 has to come first because it refills the M2 list and selects an entry of its own; the
        // M2 choice then replaces that selection.
        choose_menu1(s, m1);
        choose_menu2(s, m2);
    }
    Session s;
};

TEST_F(MenuTest, StartupShowsTheElectionTypeFormForType2)
{
    const ScriptedWindow& w = s.win;
    // The size is asserted, not just expected, because the next line indexes the list with the
    // selected position. The same holds for the two lists below.
    ASSERT_EQ(w.list_items(ctl::Menu1).size(), 4u);
    EXPECT_EQ(w.list_items(ctl::Menu1)[w.list_selected(ctl::Menu1)], "0:選挙タイプ指定");
    ASSERT_EQ(w.list_items(ctl::Menu2).size(), 3u);
    EXPECT_EQ(w.list_items(ctl::Menu2)[w.list_selected(ctl::Menu2)], "2:1993年中選挙区直接");
    ASSERT_EQ(w.list_items(ctl::Prefecture).size(), 47u);
    EXPECT_EQ(w.list_selected(ctl::Prefecture), 0);
    // Entries carry their own index as a prefix, counted from 0, so the last of 47 prefectures is
    // number 46.
    EXPECT_EQ(w.list_items(ctl::Prefecture)[46], "46:沖縄県");

    EXPECT_EQ(w.text(ctl::ParamLabel), "集約限界Cv");
    EXPECT_EQ(w.text(ctl::Param), "-1");
    EXPECT_FALSE(w.read_only(ctl::Param));
    EXPECT_EQ(w.text(ctl::YrLabel), "ボルダ率Yr");
    EXPECT_EQ(w.text(ctl::YrField), "0");
    EXPECT_FALSE(w.read_only(ctl::YrField));
    EXPECT_EQ(w.text(ctl::Command), "指定");
    EXPECT_EQ(w.text(ctl::FastMode), "");
    EXPECT_FALSE(w.checked(ctl::FastMode));
    EXPECT_EQ(s.dlg->ui.fast_mode, 0);
    EXPECT_EQ(w.title, kCvCaption);
    EXPECT_EQ(
        drawn_guidance(w),
        "'1993年衆議院選挙'での中選挙区をそのまま集計します:'集約限界(Cv)↑'/'ボルダ率(Yr)'を指定します");
    EXPECT_TRUE(w.boxes.empty());
}

TEST_F(MenuTest, GuidanceIsDrawnInThePanelSegmentBySegment)
{
    const UiState& ui = s.dlg->ui;
    // Start-up has already drawn guidance into these records; clearing them leaves only what the
    // call below draws.
    s.win.drawn_texts.clear();
    s.win.filled_rects.clear();
    // The panel is painted directly with a fixed text, so the result does not depend on the menu
    // state. Two quoted parts, each followed by plain text, give four segments.
    paint_guidance(*s.dlg, "'2014年衆議院選挙'での小選挙区を集計:'ボルダ率(Yr)↑'を指定します");

    ASSERT_EQ(s.win.filled_rects.size(), 1u);
    const Rect panel = s.win.filled_rects[0];
    EXPECT_EQ(panel.left, ui.panel_left);
    EXPECT_EQ(panel.top, ui.panel_top);
    EXPECT_EQ(panel.width(), ui.panel_width);
    EXPECT_EQ(panel.height(), 30);

    const Rgb red{255, 0, 0}, black{0, 0, 0};
    // The apostrophes only switch the colour and are not drawn: text inside a pair is red, text
    // outside is black. As the input opens with a quote, no black segment comes before the first
    // red one.
    const std::vector<std::pair<std::string, Rgb>> expected = {{"2014年衆議院選挙", red},
                                                               {"での小選挙区を集計:", black},
                                                               {"ボルダ率(Yr)↑", red},
                                                               {"を指定します", black}};
    ASSERT_EQ(s.win.drawn_texts.size(), expected.size());
    // Segments share one line and touch without a gap: the first starts 2 to the right of the
    // panel edge and each later one starts where the previous width ends. With widths of 100 and
    // 50, the offsets from the panel edge would be 2, 102 and 152.
    int x = ui.panel_left + 2;
    for (size_t i = 0; i < expected.size(); ++i) {
        const ScriptedWindow::DrawnText& drawn = s.win.drawn_texts[i];
        EXPECT_EQ(drawn.text, expected[i].first);
        EXPECT_EQ(drawn.color, expected[i].second) << drawn.text;
        EXPECT_EQ(drawn.x, x) << drawn.text;
        EXPECT_EQ(drawn.y, ui.panel_top + 4);
        x += s.win.text_width(drawn.text);
    }
    EXPECT_TRUE(s.win.boxes.empty());
}

struct SplitCase
{
    const char* text;
    // Expected return value: false when an apostrophe has no partner, and also when a pair
    // encloses nothing.
    bool paired;
    // Segments expected in the output vector. On a false result these are the ones completed
    // before the bad quote, not an empty list.
    std::vector<GuidanceSegment> segments;
};
// googletest finds this overload by argument-dependent lookup and uses it to name the case in
// failure output; without it the struct would be shown as raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class SplitGuidance : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitGuidance, SplitsAtApostrophesAndStopsAtABadQuote)
{
    const SplitCase& c = GetParam();
    std::vector<GuidanceSegment> segments;
    EXPECT_EQ(split_guidance(c.text, segments), c.paired);
    // A length mismatch must end the test here, since the loop indexes both vectors with the same
    // counter.
    ASSERT_EQ(segments.size(), c.segments.size());
    for (size_t i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(segments[i].text, c.segments[i].text);
        EXPECT_EQ(segments[i].red, c.segments[i].red);
    }
}

// In the last case the first two quotes enclose the red part, the black part follows, and the
// third quote finds no partner: two segments and false. In the case before the last, the adjacent
// quotes stop the split, so the text behind them is not delivered although it is well formed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitGuidance,
    ::testing::Values(SplitCase{"", true, {}}, SplitCase{"黒だけ", true, {{"黒だけ", false}}},
                      SplitCase{"'赤'", true, {{"赤", true}}},
                      SplitCase{"a'b'c'd'", true, {{"a", false}, {"b", true}, {"c", false}, {"d", true}}},
                      SplitCase{"前'閉じない", false, {{"前", false}}},
                      SplitCase{"前''後", false, {{"前", false}}},
                      SplitCase{"'赤'黒'", false, {{"赤", true}, {"黒", false}}}));

TEST_F(MenuTest, UnpairedApostropheStopsDrawingWithAMessage)
{
    s.win.drawn_texts.clear();
    // Three segments are complete before the fourth part opens a quote that is not closed. They
    // stay drawn, and the message comes in addition to them, not in their place.
    paint_guidance(*s.dlg, "前の部分'赤'中'閉じない部分");
    ASSERT_EQ(s.win.drawn_texts.size(), 3u);
    EXPECT_EQ(s.win.drawn_texts[2].text, "中");
    EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{"'の使い方がペアになっていません"});

    // The message of the first call has to go, or the comparison below would find two texts where
    // it expects one.
    s.win.clear_boxes();
    s.win.drawn_texts.clear();
    // A pair with nothing inside counts as unpaired too: same message, and no segment drawn.
    paint_guidance(*s.dlg, "''");
    EXPECT_TRUE(s.win.drawn_texts.empty());
    EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{"'の使い方がペアになっていません"});
}

// Guidance and title of every menu state, with the per-type values they show.
struct StateCase
{
    // Election type in force before the menus are chosen; -1 means none yet. It decides which
    // tally list M1 1 offers: five entries for type 0, six otherwise.
    int ty;
    // Whether a report folder is set beforehand, which removes the folder hint from the guidance
    // of the report entries.
    bool folder_chosen;
    int m1, m2;
    std::string guidance, title;
};
void PrintTo(const StateCase& c, std::ostream* os)
{
    *os << "TY " << c.ty << (c.folder_chosen ? " with folder" : "") << " M1 " << c.m1 << " M2 " << c.m2;
}

class MenuStateTexts : public ::testing::TestWithParam<StateCase>
{
};

TEST_P(MenuStateTexts, ShowsItsGuidanceAndTitle)
{
    const StateCase& c = GetParam();
    // A session of its own, because this fixture carries only the parameter and does not derive
    // from MenuTest.
    Session s;
    reproduce_startup_state(s);
    // The type must be in place before M1 is chosen, since the M2 list of the tally menu is built
    // for it.
    s.ed().TY = c.ty;
    s.ed().total_seats[0] = 295;
    s.ed().total_seats[1] = 295;
    // Type 2 gets a total different from the others, so a title that reads the wrong element shows
    // 295 where 511 is expected.
    s.ed().total_seats[2] = 511;
    if (c.folder_chosen)
        s.ed().output_folder = "/tmp/reports/";
    choose_menu1(s, c.m1);
    choose_menu2(s, c.m2);
    // The texts are read after a further repaint, so they must come out of the redraw and not
    // merely survive from the choice.
    repaint(s);
    EXPECT_EQ(drawn_guidance(s.win), c.guidance);
    EXPECT_EQ(s.win.title, c.title);
    EXPECT_TRUE(s.win.boxes.empty());
}

// The seat total goes between head and tail: for type 1 the title reads "(=295)". Without a type,
// a word for "not set" takes the place of the number.
const std::string kEqualHead =
    "十分大きな仮定数を設定して'1:区優先'及び'2:党優先'何れでも'当選できる候補者'数が総定員(=";
const std::string kEqualTail = ")に一致したところでその時の候補者を当選とします";
const std::string kTableCaption =
    "集計タイプの指定とは無関係に基本情報を表示/更新(出来るのは得票情報のみです)します";
// Shared by table entries 0 and 1, which can be viewed but not updated or saved; entries 2 and 3
// use the vote text below.
const std::string kDefinitionGuidance =
    "選挙区毎の'候補者数'(1993の場合は'定数'も)の指定テーブルを対象にします：'更新/保存は不可'です";
const std::string kVoteGuidance =
    "選挙区毎の候補者の'得票'テーブルを対象にします：'更新'したら'保存'して、次の'再起動'を実行します";

// Types change the wording only where the cases differ by them: M1 1 has one set of texts for type
// 0 and another for types 1, 2 and -1. The last tally entry, 4 or 5 depending on that list, adds
// to its title that all the tallies run in one go. For reports the title changes between M2 1 and
// M2 2.
INSTANTIATE_TEST_SUITE_P(
    AllStates, MenuStateTexts,
    ::testing::Values(
        StateCase{-1, false, 0, 0, "'2014年衆議院選挙'での小選挙区を集計:'ボルダ率(Yr)↑'を指定します",
                  "ボルダ率(Yr)=2位指定する投票者の割合(r=0～1)と無所属の与野党率Yを指定します：Yr=0("
                  "ボルダ指定なし),0＜Yr≦1(Y=0:無所属は対象外),1＜Yr≦2(Y=1/8),2＜Yr≦3(Y=2/8),3<Yr≦4(Y=4/8)"},
        StateCase{-1, false, 0, 1,
                  "'2014年衆議院選挙'での県内での'小選挙区'を纏めて中選挙区を形成します:'集約限界(Cv)↑'/"
                  "'ボルダ率(Yr)'を指定します",
                  kCvCaption},
        StateCase{0, false, 1, 0, "'0:単純集計'：特別な操作は行いません：'実選挙'のままです", kFast},
        StateCase{0, false, 1, 1,
                  "'1:野党協力集計'：0:実行後,'野党協力'(野党の最大得票候補に得票を集結)を実行します", kFast},
        StateCase{0, false, 1, 2,
                  "'2:ボルダ化集計'：0:～1:実行後,2位指定の'ボルダ化'(ボルダ率Yr)を実行します", kFast},
        StateCase{0, false, 1, 3, "'3:協力→ボルダ'：0:～2:実行後,'野党協力'した結果に'ボルダ化'を実行します",
                  ""},
        StateCase{0, false, 1, 4,
                  "'4:ボルダ→協力'：0:～3:実行後,'ボルダ化'した結果に'野党協力'を実行します'↑'",
                  std::string(kFast) +
                      "本処理を指定すると、0から4の全ての処理を一括して実行し結果を個別に出力します"},
        StateCase{1, false, 1, 0, "'0:原当選'=上位得票候補から定数分を当選とします('0:単純集計')", kFast},
        StateCase{2, false, 1, 1,
                  "'1:区優先'=各(中)選挙区の総得票に比例して当該選挙区の定員を割り当てます('1:選挙区100')",
                  kFast},
        StateCase{1, false, 1, 2,
                  "'2:党優先'=各政党の総得票に比例して当該政党の当選枠を割り当てます：'"
                  "無所属も党員１名の政党'とみなします('2:政党100')",
                  kFast},
        StateCase{1, false, 1, 3, "'3:区党等'=選挙区/政党双方に平等に当選枠を割当てます('3:平等(50:50))↑'",
                  kEqualHead + "295" + kEqualTail},
        StateCase{2, false, 1, 3, "'3:区党等'=選挙区/政党双方に平等に当選枠を割当てます('3:平等(50:50))↑'",
                  kEqualHead + "511" + kEqualTail},
        // No election type yet: no per-type total exists to show.
        StateCase{-1, false, 1, 3, "'3:区党等'=選挙区/政党双方に平等に当選枠を割当てます('3:平等(50:50))↑'",
                  kEqualHead + "未設定" + kEqualTail},
        StateCase{1, false, 1, 4,
                  "'4:区→党'='初期定数(%)'の当選枠で'1:区優先'を実行し、残りの候補を'2:党優先'"
                  "で当選者を決めます('4:選挙区(?)→政党')",
                  std::string(kFast) + "'4:区→党'又は'5:党→区'では、最初の当選枠（？%)を指定します"},
        StateCase{-1, false, 1, 5,
                  "'5:党→区'='初期定数(%)'の当選枠で'2:党優先'を実行し、残りの候補を'1:区優先'"
                  "で当選者を決めます('5:政党(?)→選挙区↑')",
                  std::string(kFast) +
                      "本処理を指定すると、0:原当選から5:党→区の全ての集計を一括し結果を個別に出力します"},
        StateCase{0, true, 2, 0, "'選挙区定義情報'をファイル出力します",
                  "(メニュー(M1=0:),M2=(0:,1:,2:)で集計指示された集計タイプのファイルが出力されます"},
        StateCase{0, true, 2, 1, "選挙区の候補者毎の'得票情報'をファイル出力します",
                  "(メニュー(M1=0:),M2=(0:,1:,2:)で集計指示された集計タイプのファイルが出力されます"},
        StateCase{0, true, 2, 2, "集計結果の'選挙区要約'情報をファイル出力します",
                  "実際の集計結果がメニューM2の指定に従って、出力されます"},
        StateCase{0, true, 2, 3, "集計結果の'政党要約'情報をファイル出力します",
                  "実際の集計結果がメニューM2の指定に従って、出力されます"},
        StateCase{0, true, 2, 4, "指定県の詳細('候補者毎')情報をファイル保存します",
                  "実際の集計結果がメニューM2の指定に従って、出力されます"},
        StateCase{0, false, 2, 5,
                  std::string("指定政党の詳細('候補者毎')情報をファイル保存します") + kFolderHint,
                  "実際の集計結果がメニューM2の指定に従って、出力されます"},
        StateCase{-1, false, 3, 0, kDefinitionGuidance, kTableCaption},
        StateCase{-1, false, 3, 1, kDefinitionGuidance, kTableCaption},
        StateCase{-1, false, 3, 2, kVoteGuidance, kTableCaption},
        StateCase{-1, false, 3, 3, kVoteGuidance, kTableCaption},
        StateCase{-1, false, 3, 4,
                  "本システム起動後と同じ状態に'初期化'します：メニュー(M1=0:)から開始する必要があります",
                  kTableCaption}));

// Walks through the combinations of type, folder state, M1 and M2, beyond those with a listed
// text. An unpaired quote raises a message box, so a window without boxes shows that the text was
// split to its end.
TEST(MenuStates, EveryGuidanceTextIsWellPaired)
{
    Session s;
    reproduce_startup_state(s);
    // Starts at -1 to include the state before an election type is chosen.
    for (int ty = -1; ty < kTypes; ++ty) {
        for (bool folder : {false, true}) {
            s.ed().TY = ty;
            s.ed().output_folder = folder ? "/tmp/x/" : "";
            for (int m1 = 0; m1 < 4; ++m1) {
                choose_menu1(s, m1);
                // The count is read after the M1 choice because it varies with the menu and the
                // type; the tally menu has five entries for type 0 and six before a type is set.
                const int entries = static_cast<int>(s.win.list_items(ctl::Menu2).size());
                // With no entries the inner loop would not run and the test would pass without
                // checking anything.
                ASSERT_GT(entries, 0);
                for (int m2 = 0; m2 < entries; ++m2) {
                    choose_menu2(s, m2);
                    repaint(s);
                    // Boxes are not cleared between rounds, so one bad text makes the later
                    // combinations fail as well; the first one reported is the cause.
                    EXPECT_TRUE(s.win.boxes.empty()) << "TY " << ty << " M1 " << m1 << " M2 " << m2;
                    EXPECT_FALSE(s.win.drawn_texts.empty()) << "TY " << ty << " M1 " << m1 << " M2 " << m2;
                }
            }
        }
    }
}

TEST_F(MenuTest, TallyMenuBeforeAndAfterType0)
{
    choose_menu1(s, 1);
    const std::vector<std::string> methods = {"0:単純集計",      "1:選挙区優先↑",      "2:政党優先↑",
                                              "3:選挙区＝政党↑", "4:選挙区(?%)→政党↑", "5:政党(?%)→選挙区↑"};
    EXPECT_EQ(s.win.list_items(ctl::Menu2), methods);
    // Choosing M1 1 preselects the last entry of its list: position 5 of six here, and position 4
    // of five once the type is 0.
    EXPECT_EQ(s.win.list_selected(ctl::Menu2), 5);
    EXPECT_EQ(s.dlg->ui.menu2_choice, 5);
    EXPECT_TRUE(s.win.checked(ctl::FastMode));
    EXPECT_EQ(s.win.text(ctl::FastMode), "高速モード");
    EXPECT_EQ(s.dlg->ui.fast_mode, 1);
    // The tally menu reuses the Yr field to display the election type.
    EXPECT_EQ(s.win.text(ctl::YrField), "タイプ=-1");
    EXPECT_EQ(s.win.text(ctl::Command), "集計");
    // Without an election type the initial share is not offered: 1030 keeps its text.
    EXPECT_EQ(s.win.text(ctl::ParamLabel), "集約限界Cv");

    s.ed().TY = 0;
    // Leaving M1 1 and coming back rebuilds the M2 list, which was filled for type -1 before TY
    // changed.
    choose_menu1(s, 0);
    choose_menu1(s, 1);
    const std::vector<std::string> tallies = {"0:単純集計", "1:野党協力集計↑", "2:ボルダ化集計↑",
                                              "3:協力→ボルダ↑", "4:ボルダ→協力↑"};
    EXPECT_EQ(s.win.list_items(ctl::Menu2), tallies);
    EXPECT_EQ(s.win.list_selected(ctl::Menu2), 4);
    EXPECT_TRUE(s.win.checked(ctl::FastMode));
    EXPECT_EQ(s.win.text(ctl::YrField), "タイプ=0");
    EXPECT_EQ(s.win.title,
              std::string(kFast) +
                  "本処理を指定すると、0から4の全ての処理を一括して実行し結果を個別に出力します");

    // A user who unticks fast mode gets it ticked again by the next repaint.
    s.win.set_checked(ctl::FastMode, false);
    // Setting the check mark alters only the control; the click handler carries it into
    // ui.fast_mode, which is why both steps are needed.
    s.dlg->on_fast_mode_clicked();
    EXPECT_EQ(s.dlg->ui.fast_mode, 0);
    repaint(s);
    EXPECT_TRUE(s.win.checked(ctl::FastMode));
    EXPECT_EQ(s.dlg->ui.fast_mode, 1);
}

TEST_F(MenuTest, InitialShareFieldUnderMethods4And5)
{
    s.ed().TY = 1;
    s.ed().Fdn = 40;
    // Method 4 turns the parameter field over to the initial share held in Fdn; under M1 0 the
    // same field shows a consolidation limit.
    go(1, 4);
    EXPECT_EQ(s.win.text(ctl::ParamLabel), "初期定数(%)");
    EXPECT_EQ(s.win.text(ctl::Param), "40");
    EXPECT_FALSE(s.win.read_only(ctl::Param));
    // Typed text is not taken over by a repaint: the field is written again from Fdn, so 30 gives
    // way to 40.
    s.win.user_type(ctl::Param, "30");
    repaint(s);
    EXPECT_EQ(s.win.text(ctl::Param), "40");
}

TEST_F(MenuTest, ParameterFieldFollowsTheElectionType)
{
    // Each value is set for one type only, so a field that reads another type's element does not
    // match.
    s.ed().Cv[1] = 3;
    s.ed().Yr[0] = 1.5;
    // Start-up already stands on M1 0, so choosing M2 is enough to switch the form.
    choose_menu2(s, 0);
    // Type 0 takes no consolidation limit, so its field is locked, while the Yr field still shows
    // that type's value.
    EXPECT_TRUE(s.win.read_only(ctl::Param));
    EXPECT_EQ(s.win.text(ctl::Param), "");
    EXPECT_EQ(s.win.text(ctl::ParamLabel), "");
    EXPECT_EQ(s.win.text(ctl::YrField), "1.5");

    choose_menu2(s, 1);
    EXPECT_FALSE(s.win.read_only(ctl::Param));
    EXPECT_EQ(s.win.text(ctl::ParamLabel), "集約限界Cv");
    EXPECT_EQ(s.win.text(ctl::Param), "3");

    // Type 2 always starts from "no consolidation".
    s.ed().Cv[2] = 4;
    choose_menu2(s, 2);
    EXPECT_EQ(s.win.text(ctl::Param), "-1");
    // The reset reaches the stored limit as well as the field: the 4 set above is gone from the
    // election.
    EXPECT_EQ(s.ed().Cv[2], -1);
}

// Drawing the window shows the form's values and never changes the election:
// a type-2 election built with a consolidation limit keeps it through any
// number of repaints of the form, which shows "-1" afresh each time.
TEST_F(MenuTest, RepaintShowsTheType2FormWithoutChangingTheElection)
{
    choose_menu2(s, 2);
    // The limit is stored after the form is chosen, because choosing type 2 sets it to -1 and
    // would wipe out the 5.
    s.ed().Cv[2] = 5;
    s.ed().Yr[2] = 1.5;
    s.win.user_type(ctl::Param, "5");
    repaint(s);
    // A second repaint catches a redraw that behaves differently once it has already run.
    repaint(s);
    EXPECT_EQ(s.win.text(ctl::Param), "-1");
    EXPECT_EQ(s.win.text(ctl::YrField), "1.5");
    EXPECT_EQ(s.ed().Cv[2], 5);

    // Choosing the form again is what starts it from "no consolidation".
    choose_menu2(s, 1);
    choose_menu2(s, 2);
    EXPECT_EQ(s.ed().Cv[2], -1);
}

TEST_F(MenuTest, ReportMenuFieldsAndFolderHint)
{
    go(2, 4);
    EXPECT_EQ(s.win.text(ctl::ParamLabel), "県No(0-46)");
    // The field offers prefecture 7 from the range 0 to 46. Entry 5 below uses the same field for
    // a party and offers 10, the last number of its range.
    EXPECT_EQ(s.win.text(ctl::Param), "7");
    EXPECT_FALSE(s.win.read_only(ctl::Param));
    EXPECT_EQ(s.win.text(ctl::Output), "出力");
    EXPECT_EQ(s.win.text(ctl::YrField), "-1");
    EXPECT_FALSE(s.win.checked(ctl::FastMode));
    EXPECT_EQ(s.win.text(ctl::FastMode), "");
    // As with the initial share, a number typed but not applied is replaced on repaint, here by 7.
    s.win.user_type(ctl::Param, "12");
    repaint(s);
    EXPECT_EQ(s.win.text(ctl::Param), "7");

    choose_menu2(s, 5);
    EXPECT_EQ(s.win.text(ctl::ParamLabel), "政党(0-10)");
    EXPECT_EQ(s.win.text(ctl::Param), "10");
    EXPECT_EQ(drawn_guidance(s.win),
              std::string("指定政党の詳細('候補者毎')情報をファイル保存します") + kFolderHint);

    // No menu is chosen again: the repaint alone works out the guidance anew and drops the hint.
    s.ed().output_folder = "/tmp/reports/";
    repaint(s);
    EXPECT_EQ(drawn_guidance(s.win), "指定政党の詳細('候補者毎')情報をファイル保存します");

    choose_menu2(s, 2);
    EXPECT_EQ(s.win.text(ctl::ParamLabel), "");
    EXPECT_EQ(s.win.text(ctl::Param), "");
}

// Captions and labels of each table-menu entry.
struct TableCase
{
    // Entry of the M2 list under M1 3, the table menu.
    int m2;
    const char *display, *command, *output, *left, *right;
    const char *district_label, *candidates_label, *seats_label;
};
void PrintTo(const TableCase& c, std::ostream* os)
{
    *os << "M2 " << c.m2;
}

class TableMenu : public ::testing::TestWithParam<TableCase>
{
};

TEST_P(TableMenu, SetsCaptionsAndLabels)
{
    const TableCase& c = GetParam();
    Session s;
    reproduce_startup_state(s);
    choose_menu1(s, 3);
    // Entry 3 fills the most controls, so a caption or label that the next choice fails to take
    // back shows up as a mismatch. For case 3 itself, the same entry is chosen twice.
    choose_menu2(s, 3); // arrows captioned and labels set before switching
    choose_menu2(s, c.m2);
    const ScriptedWindow& w = s.win;
    EXPECT_EQ(w.text(ctl::Display), c.display);
    EXPECT_EQ(w.text(ctl::Command), c.command);
    EXPECT_EQ(w.text(ctl::Output), c.output);
    EXPECT_EQ(w.text(ctl::PageLeft), c.left);
    EXPECT_EQ(w.text(ctl::PageRight), c.right);
    EXPECT_EQ(w.text(ctl::DistrictLabel), c.district_label);
    EXPECT_EQ(w.text(ctl::CandidatesLabel), c.candidates_label);
    EXPECT_EQ(w.text(ctl::SeatsLabel), c.seats_label);
    // These controls are expected to be the same for all table entries, so the values stand here
    // and not in the cases.
    EXPECT_EQ(w.text(ctl::YrField), "");
    EXPECT_EQ(w.text(ctl::YrLabel), "");
    EXPECT_EQ(w.text(ctl::Param), "");
    EXPECT_EQ(w.text(ctl::Seats), "");
    EXPECT_FALSE(w.checked(ctl::FastMode));
}

// Entries 1 and 3 work on the multi-seat districts and therefore show a seats label. Entries 2 and
// 3 hold votes and offer update and output; only entry 3 adds the paging arrows.
INSTANTIATE_TEST_SUITE_P(
    Entries, TableMenu,
    ::testing::Values(TableCase{0, "表示", "", "", "", "", "小選挙区", "候補", ""},
                      TableCase{1, "表示", "", "", "", "", "中選挙区", "候補", "定員"},
                      TableCase{2, "表示", "更新", "出力", "", "", "小選挙区", "候補", ""},
                      TableCase{3, "表示", "更新", "出力", "←", "→", "中選挙区", "候補", "定員"},
                      // The restart entry works on no table: no district label (the
                      // "中選挙区" of MDP would sit beside a 2014 count).
                      TableCase{4, "", "実行", "", "", "", "", "", ""}));

TEST_F(MenuTest, LeavingTheTableMenuClearsItsCaptions)
{
    // Begins at the entry with the most captions, so there is something to clear in the controls
    // checked below.
    go(3, 3);
    choose_menu1(s, 0);
    EXPECT_EQ(s.win.text(ctl::PageLeft), "");
    EXPECT_EQ(s.win.text(ctl::PageRight), "");
    EXPECT_EQ(s.win.text(ctl::Display), "");
    EXPECT_EQ(s.win.text(ctl::Output), "");
    EXPECT_EQ(s.win.text(ctl::DistrictLabel), "");
    EXPECT_EQ(s.win.text(ctl::SeatsLabel), "");
    EXPECT_EQ(s.win.text(ctl::District), "");
    EXPECT_EQ(s.win.text(ctl::DistrictCount), "");
}

struct CounterCase
{
    // The prefecture is an index from 0 to 46; districts is its expected count in the table chosen
    // by m2.
    int m2, prefecture, districts;
};
void PrintTo(const CounterCase& c, std::ostream* os)
{
    *os << "M2 " << c.m2 << " prefecture " << c.prefecture;
}

class DistrictCounter : public ::testing::TestWithParam<CounterCase>
{
};

TEST_P(DistrictCounter, PrefectureChangeSetsCountAndSpinner)
{
    const CounterCase& c = GetParam();
    Session s;
    reproduce_startup_state(s);
    choose_menu1(s, 3);
    choose_menu2(s, c.m2);
    // A stale 9 shows that the change resets the field. For prefecture 7 it would be valid with 11
    // as well as 25 districts, so merely limiting it to the new range would not produce the
    // expected 1.
    s.win.user_type(ctl::District, "9");
    choose_prefecture(s, c.prefecture);
    EXPECT_EQ(s.dlg->ui.prefecture_choice, c.prefecture);
    EXPECT_EQ(s.win.text(ctl::DistrictCount), std::to_string(c.districts));
    EXPECT_EQ(s.win.text(ctl::District), "1");
    EXPECT_EQ(s.win.spinner_lowest(ctl::Spinner), 1);
    // District numbers run from 1 to the count, so with a single district both ends of the spinner
    // range are 1.
    EXPECT_EQ(s.win.spinner_highest(ctl::Spinner), c.districts);
    EXPECT_EQ(s.win.spinner_pos(ctl::Spinner), 1);
}

// Entries 0 and 2 count the same kind of district, as do 1 and 3, so prefecture 7 gives 25 for the
// first pair and 11 for the second.
INSTANTIATE_TEST_SUITE_P(Tables, DistrictCounter,
                         ::testing::Values(CounterCase{0, 7, 25}, CounterCase{2, 7, 25},
                                           CounterCase{1, 7, 11}, CounterCase{3, 7, 11},
                                           CounterCase{3, 12, 1}, CounterCase{2, 0, 12},
                                           CounterCase{1, 46, 1}));

// The restart entry has no table, so no district counter: a prefecture change
// (or the entry itself) leaves the district fields and their label empty.
TEST_F(MenuTest, RestartEntryShowsNoDistrictCounter)
{
    choose_menu1(s, 3);
    choose_menu2(s, 3);
    choose_prefecture(s, 7);
    // Confirms that a count was on show, so the empty fields after the switch come from clearing.
    EXPECT_EQ(s.win.text(ctl::DistrictCount), "11");
    choose_menu2(s, 4);
    // The first round checks the effect of choosing the entry, the second that of the prefecture
    // change and repaint that end the first round.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(s.win.text(ctl::DistrictLabel), "");
        EXPECT_EQ(s.win.text(ctl::District), "");
        EXPECT_EQ(s.win.text(ctl::DistrictCount), "");
        choose_prefecture(s, 7);
        repaint(s);
    }
}

TEST_F(MenuTest, PrefectureChangeOutsideTheTableMenuLeavesTheDistrictFieldsEmpty)
{
    for (int m1 = 0; m1 < 3; ++m1) {
        choose_menu1(s, m1);
        choose_prefecture(s, 7);
        EXPECT_EQ(s.win.text(ctl::District), "") << m1;
        EXPECT_EQ(s.win.text(ctl::DistrictCount), "") << m1;
    }
}

TEST_F(MenuTest, RepaintReappliesTheSameState)
{
    for (int m1 = 0; m1 < 4; ++m1) {
        // M2 is left at the entry that each M1 choice preselects.
        choose_menu1(s, m1);
        // Title, guidance and texts are copied before the repaints, which write to the same window
        // again.
        const std::string title = s.win.title;
        const std::string guidance = drawn_guidance(s.win);
        std::vector<std::string> texts;
        // Treats the control ids from District to YrLabel as one numeric range; subtracting
        // District turns an id into its index in texts. Renumbering the controls changes what this
        // test covers.
        for (int id = ctl::District; id <= ctl::YrLabel; ++id)
            texts.push_back(s.win.text(id));
        repaint(s);
        repaint(s);
        EXPECT_EQ(s.win.title, title);
        EXPECT_EQ(drawn_guidance(s.win), guidance);
        for (int id = ctl::District; id <= ctl::YrLabel; ++id)
            EXPECT_EQ(s.win.text(id), texts[id - ctl::District]) << "M1 " << m1 << " control " << id;
    }
}

TEST_F(MenuTest, PartyLegendJoinsTheElevenNames)
{
    // Numbers are padded to two characters and entries joined by a bare comma, so a single digit
    // appears as ", 1:" and the last entry as ",10:".
    show_party_legend(*s.dlg, profile_2014());
    EXPECT_EQ(s.win.text(ctl::MessageLine),
              " 0:自民, 1:公明, 2:民主, 3:維新, 4:次世, 5:共産, 6:生活, 7:社民, 8:改革, 9:諸派,10:無所");
    // The second call replaces the line instead of adding to it. The names come from the profile
    // passed in: number 2 changes between the two elections, while 9 and 10 keep their names.
    show_party_legend(*s.dlg, profile_1993());
    EXPECT_EQ(s.win.text(ctl::MessageLine),
              " 0:自民, 1:公明, 2:社会, 3:新生, 4:日新, 5:共産, 6:民社, 7:さき, 8:社連, 9:諸派,10:無所");
}

} // namespace
} // namespace quorix::test
