// Choosing the elections the window works on: the lists offer what the
// working folder and the shipped data hold, a shipped election is copied
// before it is used, and the menus, table view and saves follow the choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "support/data_support.h"
#include "support/ui_support.h"
#include "ui/controls.h"
#include "ui/election_choice.h"
#include "ui/table_view.h"

namespace quorix::test {
namespace {

constexpr int kTokyo = 7;

// The shipped data folder: the one holding "tables/" and the year folders.
std::string shipped_data_root()
{
    std::string tables = shipped_tables_dir();
    return tables.substr(0, tables.size() - std::string("tables/").size());
}

int entry_index(const ScriptedWindow& win, int list, const std::string& entry)
{
    const std::vector<std::string>& items = win.list_items(list);
    const auto found = std::find(items.begin(), items.end(), entry);
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

std::string selected_entry(const ScriptedWindow& win, int list)
{
    const int index = win.list_selected(list);
    return index < 0 ? std::string() : win.list_items(list)[static_cast<size_t>(index)];
}

class ElectionChoice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        copy_shipped_tables(work.path());
        s.dlg->shipped_folder = shipped_data_root();
        ASSERT_EQ(s.open(work.path()), 0);
        repaint(s);
    }
    // Picks an entry of an election list as the user does, running its handler.
    void choose(int list, const std::string& entry)
    {
        const int index = entry_index(s.win, list, entry);
        ASSERT_GE(index, 0) << entry;
        s.win.user_select(list, index);
        if (list == ctl::SdElection)
            s.dlg->on_sd_election_changed();
        else
            s.dlg->on_md_election_changed();
    }
    void show_tokyo_sdp(int district)
    {
        choose_menu1(s, 3);
        choose_menu2(s, 2);
        choose_prefecture(s, kTokyo);
        s.win.user_type(ctl::District, std::to_string(district));
        s.dlg->on_display();
    }

    TempDir work;
    Session s;
};

TEST_F(ElectionChoice, ListsOfferTheBuiltInAndShippedElectionsOfEachKind)
{
    EXPECT_EQ(s.win.list_items(ctl::SdElection),
              (std::vector<std::string>{"1996年", "2000年", "2003年", "2005年", "2009年", "2012年", "2014年",
                                        "2017年", "2021年", "2024年", "2026年"}));
    EXPECT_EQ(s.win.list_items(ctl::MdElection), (std::vector<std::string>{"1983年", "1986年", "1993年"}));
    EXPECT_EQ(selected_entry(s.win, ctl::SdElection), "2014年");
    EXPECT_EQ(selected_entry(s.win, ctl::MdElection), "1993年");
    // The built-in elections keep the title they always had.
    EXPECT_EQ(s.win.title.find("小選挙区・"), std::string::npos);
}

TEST_F(ElectionChoice, ChosenElectionIsCopiedAndNamedInTheMenusAndTitle)
{
    const std::string shipped = shipped_data_root() + "2024/";
    choose(ctl::SdElection, "2024年");

    for (const char* file : {"profile.txt", "SDC-1.csv", "SDP-1.csv"})
        EXPECT_EQ(read_bytes(work.file(std::string("2024/") + file)), read_bytes(shipped + file)) << file;
    EXPECT_EQ(s.ed().sd_profile.year, 2024);
    EXPECT_EQ(s.ed().md_profile.year, 1993);
    EXPECT_EQ(s.ed().sd_candidates[kTokyo][29], 5) << "東京30区 exists from 2024";
    EXPECT_EQ(s.win.status, "2024年小選挙区選挙を読み込みました");

    choose_menu1(s, 0);
    EXPECT_EQ(
        s.win.list_items(ctl::Menu2),
        (std::vector<std::string>{"0:2024年小選挙区直接", "1:2024年小→中変換", "2:1993年中選挙区直接"}));
    choose_menu2(s, 1);
    EXPECT_EQ(drawn_guidance(s.win).rfind("'2024年衆議院選挙'での県内での", 0), 0u);
    EXPECT_EQ(s.win.title.rfind("2024年小選挙区・1993年中選挙区：", 0), 0u);

    choose(ctl::MdElection, "1986年");
    EXPECT_EQ(s.ed().md_profile.year, 1986);
    choose_menu1(s, 0);
    EXPECT_EQ(s.win.list_items(ctl::Menu2)[2], "2:1986年中選挙区直接");
    choose_menu1(s, 3);
    choose_menu2(s, 1);
    EXPECT_NE(drawn_guidance(s.win).find("(1986の場合は'定数'も)"), std::string::npos);
}

TEST_F(ElectionChoice, TypeCommandShowsTheChosenElectionsLegend)
{
    choose(ctl::MdElection, "1983年");
    choose_menu1(s, 0);
    choose_menu2(s, 2);
    s.dlg->on_command();
    EXPECT_EQ(s.ed().TY, 2);
    // Codes 7 and 8 had no candidates in 1983: the legend leaves them out.
    EXPECT_EQ(s.win.text(ctl::MessageLine),
              " 0:自民, 1:公明, 2:社会, 3:共産, 4:民社, 5:新自ク, 6:社民連, 9:諸派,10:無所属");

    // A new multi-member election undoes the type built from the former one;
    // a new single-member one leaves type 2 alone.
    choose(ctl::SdElection, "2017年");
    EXPECT_EQ(s.ed().TY, 2);
    choose(ctl::MdElection, "1986年");
    EXPECT_EQ(s.ed().TY, -1);
    EXPECT_EQ(s.win.status, "1986年中選挙区選挙を読み込みました：選挙タイプの指定から始めます");
}

TEST_F(ElectionChoice, TableViewPagesAndSavesTheChosenElectionsTables)
{
    const std::string shipped_sdp = read_bytes(shipped_data_root() + "2024/SDP-1.csv");
    choose(ctl::SdElection, "2024年");

    choose_menu1(s, 3);
    choose_menu2(s, 0);
    choose_prefecture(s, kTokyo);
    EXPECT_EQ(s.win.text(ctl::DistrictCount), "30");
    EXPECT_EQ(s.win.spinner_highest(ctl::Spinner), 30);

    // 東京1区 had nine candidates: the grid pages through them as through MDP.
    show_tokyo_sdp(1);
    EXPECT_EQ(s.win.text(ctl::Candidates), "9");
    EXPECT_EQ(s.win.text(ctl::PageRight), "→");
    EXPECT_EQ(grid_column(s.win, 5).slot, "5");
    s.dlg->on_page_right();
    s.dlg->on_page_right();
    s.dlg->on_page_right();
    s.dlg->on_page_right(); // the last page starts at slot 3
    EXPECT_EQ(grid_column(s.win, 0).slot, "3");
    EXPECT_EQ(grid_column(s.win, 5).slot, "8");
    EXPECT_FALSE(grid_column(s.win, 5).votes.empty());
    const int32_t last = s.ed().sd_votes[kTokyo][0][8].votes;
    const int32_t first_on_page = s.ed().sd_votes[kTokyo][0][3].votes;
    s.win.user_type(ctl::GridVotes + 5, std::to_string(last + 1));
    s.dlg->on_command();
    EXPECT_EQ(s.ed().sd_votes[kTokyo][0][8].votes, last + 1);
    EXPECT_EQ(s.ed().sd_votes[kTokyo][0][3].votes, first_on_page);
    EXPECT_EQ(s.win.status.rfind("SDP 東京都 第1区 スロット3～8 を更新しました", 0), 0u) << s.win.status;

    // The status names the election's year wherever the table is named.
    EXPECT_NE(s.win.status.find("（「出力」で SDP-1.csv（2024年） に保存）"), std::string::npos)
        << s.win.status;
    // A district that fits the grid names no slots (東京30区 had five candidates).
    show_tokyo_sdp(30);
    s.win.user_type(ctl::GridVotes, "1");
    s.dlg->on_command();
    EXPECT_EQ(s.win.status.rfind("SDP 東京都 第30区 を更新しました", 0), 0u) << s.win.status;

    s.win.queue_answer(true);
    s.dlg->on_output();
    ASSERT_FALSE(s.win.boxes.empty());
    EXPECT_NE(s.win.boxes.back().text.find("SDP(2024小選挙区)"), std::string::npos);
    // ... and the folder the file went to.
    EXPECT_EQ(s.win.status, "SDP-1.csv（2024年） を " + work.path() + "2024/ に保存しました");
    EXPECT_NE(read_bytes(work.file("2024/SDP-1.csv")), shipped_sdp);
    EXPECT_EQ(read_bytes(shipped_data_root() + "2024/SDP-1.csv"), shipped_sdp);
    // The 2014 table in the working folder is untouched.
    EXPECT_EQ(read_bytes(work.file("SDP-1.csv")), read_bytes(shipped_tables_dir() + "SDP-1.csv"));

    // The saved copy is the one offered and loaded from now on.
    Session again;
    again.dlg->shipped_folder = shipped_data_root();
    ASSERT_EQ(again.open(work.path()), 0);
    const int index = entry_index(again.win, ctl::SdElection, "2024年");
    again.win.user_select(ctl::SdElection, index);
    again.dlg->on_sd_election_changed();
    EXPECT_EQ(again.ed().sd_votes[kTokyo][0][8].votes, last + 1);
}

// Saving one table while another holds unsaved updates: the status line
// names the file saved, its folder, and what is still unsaved.
TEST_F(ElectionChoice, SavingOneTableNamesTheOthersStillUnsaved)
{
    choose(ctl::SdElection, "2024年");
    show_tokyo_sdp(1);
    s.win.user_type(ctl::GridVotes, "1");
    s.dlg->on_command();
    choose_menu2(s, 3);
    s.win.user_type(ctl::District, "1");
    s.dlg->on_display();
    s.win.user_type(ctl::GridVotes, "2");
    s.dlg->on_command();
    ASSERT_TRUE(s.dlg->ui.unsaved[2] && s.dlg->ui.unsaved[3]);
    s.win.queue_answer(true);
    s.dlg->on_output();
    EXPECT_EQ(s.win.status,
              "MDP-1.csv を " + work.path() + " に保存しました（ほかに未保存：SDP-1.csv（2024年））");
    EXPECT_EQ(unsaved_table_names(*s.dlg), "SDP-1.csv（2024年）");
}

// The party legend names the parties of the election chosen last, at once:
// no "指定" or "表示" is needed first.
TEST_F(ElectionChoice, LegendFollowsTheChosenElectionAtOnce)
{
    const std::string legend_2014 =
        " 0:自民, 1:公明, 2:民主, 3:維新, 4:次世, 5:共産, 6:生活, 7:社民, 8:改革, "
        "9:諸派,10:無所";
    choose(ctl::SdElection, "2024年");
    choose_menu1(s, 0);
    choose_menu2(s, 0);
    s.dlg->on_command();
    ASSERT_EQ(s.ed().TY, 0);
    choose(ctl::SdElection, "2026年");
    EXPECT_EQ(s.win.text(ctl::MessageLine),
              " 0:自民, 1:維新, 2:中道, 3:国民, 4:参政, 5:共産, 6:減ゆ, 7:れいわ, "
              "8:みらい, 9:諸派,10:無所属");
    show_tokyo_sdp(1);
    choose(ctl::SdElection, "2014年");
    EXPECT_EQ(s.win.text(ctl::MessageLine), legend_2014);
    choose(ctl::MdElection, "1986年");
    EXPECT_EQ(s.win.text(ctl::MessageLine).rfind(" 0:自民, 1:新自ク, 2:社会,", 0), 0u)
        << s.win.text(ctl::MessageLine);
}

// In the type menu the legend names the parties of the type the M2 entry
// chooses, before "指定".
TEST_F(ElectionChoice, LegendFollowsTheTypeChosenInTheTypeMenu)
{
    choose(ctl::SdElection, "2024年");
    choose_menu1(s, 0);
    struct Case
    {
        int m2;
        const char* legend_start;
    };
    const Case cases[] = {{2, " 0:自民, 1:公明, 2:社会, 3:新生,"},
                          {0, " 0:自民, 1:公明, 2:立憲, 3:維新,"},
                          {1, " 0:自民, 1:公明, 2:立憲, 3:維新,"},
                          {2, " 0:自民, 1:公明, 2:社会, 3:新生,"}};
    for (const Case& c : cases) {
        choose_menu2(s, c.m2);
        EXPECT_EQ(s.win.text(ctl::MessageLine).rfind(c.legend_start, 0), 0u)
            << c.m2 << ": " << s.win.text(ctl::MessageLine);
    }
    EXPECT_EQ(s.ed().TY, -1) << "choosing an entry sets no type";
}

// Switching the election of the type in use under the tally menu: the type
// went with the former tables, so the window goes back to the type menu on
// that type, instead of offering the methods of no type ("タイプ=-1").
TEST_F(ElectionChoice, SwitchUnderTheTallyMenuGoesBackToTheTypeMenu)
{
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type);
        choose(ctl::SdElection, type == 0 ? "2024年" : "2014年");
        choose_menu1(s, 0);
        choose_menu2(s, type);
        s.dlg->on_command();
        ASSERT_EQ(s.ed().TY, type);
        choose_menu1(s, 1);
        choose(ctl::SdElection, type == 0 ? "2026年" : "2024年");
        EXPECT_EQ(s.ed().TY, -1);
        EXPECT_EQ(s.win.list_selected(ctl::Menu1), 0);
        EXPECT_EQ(s.win.list_selected(ctl::Menu2), type);
        EXPECT_EQ(s.win.list_items(ctl::Menu2)[0].rfind("0:", 0), 0u);
        EXPECT_NE(s.win.list_items(ctl::Menu2)[2], "2:政党優先↑");
        EXPECT_EQ(s.win.text(ctl::YrField).find("タイプ="), std::string::npos) << s.win.text(ctl::YrField);
        EXPECT_EQ(s.win.text(ctl::YrLabel), "ボルダ率Yr");
        EXPECT_NE(s.win.status.find("選挙タイプの指定から始めます"), std::string::npos) << s.win.status;
        // "指定" there sets the type on the new election.
        s.dlg->on_command();
        EXPECT_EQ(s.ed().TY, type);
    }
    // A switch of the other kind's election keeps the tally menu.
    choose_menu1(s, 1);
    choose(ctl::MdElection, "1986年");
    EXPECT_EQ(s.win.list_selected(ctl::Menu1), 1);
    EXPECT_EQ(s.ed().TY, 1);
}

TEST_F(ElectionChoice, UnsavedEditsAreGivenUpOnlyAfterAQuestion)
{
    show_tokyo_sdp(1);
    s.win.user_type(ctl::GridVotes, "1");
    s.dlg->on_command();
    ASSERT_TRUE(s.dlg->ui.unsaved[2]);

    s.win.queue_answer(false);
    choose(ctl::SdElection, "2021年");
    ASSERT_FALSE(s.win.boxes.empty());
    EXPECT_EQ(s.win.boxes.back().kind, ScriptedWindow::BoxKind::YesNo);
    EXPECT_TRUE(s.win.boxes.back().default_no);
    EXPECT_EQ(s.win.boxes.back().text, "保存されていない更新があります：SDP-1.csv（2014年）\n"
                                       "選挙を切り替えると更新は失われます。切り替えますか");
    EXPECT_EQ(s.ed().sd_profile.year, 2014);
    EXPECT_EQ(selected_entry(s.win, ctl::SdElection), "2014年");
    EXPECT_EQ(s.ed().sd_votes[kTokyo][0][0].votes, 1);

    // A change of the other kind asks nothing.
    const size_t boxes = s.win.boxes.size();
    choose(ctl::MdElection, "1986年");
    EXPECT_EQ(s.win.boxes.size(), boxes);
    EXPECT_TRUE(s.dlg->ui.unsaved[2]);

    s.win.queue_answer(true);
    choose(ctl::SdElection, "2021年");
    EXPECT_EQ(s.ed().sd_profile.year, 2021);
    EXPECT_FALSE(s.dlg->ui.unsaved[2]);
    EXPECT_EQ(s.dlg->ui.shown.table, -1) << "the grid showed a table of the former election";
}

TEST_F(ElectionChoice, RestartReloadsTheChosenElections)
{
    choose(ctl::SdElection, "2026年");
    choose(ctl::MdElection, "1983年");
    show_tokyo_sdp(1);
    s.win.user_type(ctl::GridVotes, "1");
    s.dlg->on_command();
    ASSERT_EQ(s.ed().sd_votes[kTokyo][0][0].votes, 1);

    choose_menu1(s, 3);
    choose_menu2(s, 4);
    update_table(*s.dlg);
    EXPECT_EQ(s.ed().sd_profile.year, 2026);
    EXPECT_EQ(s.ed().md_profile.year, 1983);
    EXPECT_NE(s.ed().sd_votes[kTokyo][0][0].votes, 1);
    EXPECT_EQ(selected_entry(s.win, ctl::SdElection), "2026年");
    EXPECT_EQ(selected_entry(s.win, ctl::MdElection), "1983年");
}

TEST_F(ElectionChoice, ElectionThatCannotBeLoadedLeavesTheBuiltInOne)
{
    // A working copy whose vote table is damaged: the profile is read, the table is not.
    std::filesystem::create_directories(work.file("2021"));
    for (const char* file : {"profile.txt", "SDC-1.csv"})
        copy_file(shipped_data_root() + "2021/" + file, work.file(std::string("2021/") + file));
    write_bytes(work.file("2021/SDP-1.csv"), "not a table\r\n");
    Session fresh;
    fresh.dlg->shipped_folder = shipped_data_root();
    ASSERT_EQ(fresh.open(work.path()), 0);
    const ElectionData before = fresh.ed();

    fresh.win.user_select(ctl::SdElection, entry_index(fresh.win, ctl::SdElection, "2021年"));
    fresh.dlg->on_sd_election_changed();
    EXPECT_FALSE(fresh.win.boxes.empty());
    EXPECT_EQ(fresh.ed().sd_profile.year, 2014);
    EXPECT_TRUE(same_source_tables(fresh.ed(), before));
    EXPECT_EQ(selected_entry(fresh.win, ctl::SdElection), "2014年");
    EXPECT_EQ(fresh.win.status, "2021年小選挙区選挙を読み込めませんでした：2014年小選挙区選挙に戻しました");
}

TEST_F(ElectionChoice, SavedTablesSurviveADamagedProfile)
{
    // The user chose 2024, saved an edit, then broke profile.txt by hand.
    choose(ctl::SdElection, "2024年");
    show_tokyo_sdp(1);
    s.win.user_type(ctl::GridVotes, "12345");
    s.dlg->on_command();
    s.win.queue_answer(true);
    s.dlg->on_output();
    choose(ctl::SdElection, "2014年");
    const std::string saved_sdp = read_bytes(work.file("2024/SDP-1.csv"));
    ASSERT_NE(saved_sdp, read_bytes(shipped_data_root() + "2024/SDP-1.csv"));
    std::string profile = read_bytes(work.file("2024/profile.txt"));
    profile.replace(profile.find("ordinal = 50"), 12, "ordinal = 5O");
    write_bytes(work.file("2024/profile.txt"), profile);

    // Restarted: the list names the folder with its error instead of offering
    // the shipped 2024, and choosing it explains, copying nothing over it.
    Session again;
    again.dlg->shipped_folder = shipped_data_root();
    ASSERT_EQ(again.open(work.path()), 0);
    const std::vector<std::string>& items = again.win.list_items(ctl::SdElection);
    const auto entry = std::find_if(items.begin(), items.end(),
                                    [](const std::string& item) { return item.rfind("2024年", 0) == 0; });
    ASSERT_NE(entry, items.end());
    EXPECT_EQ(*entry, "2024年 (profile.txt 3行目: ordinal must be a whole number from 1 to 999)");
    EXPECT_EQ(std::count_if(items.begin(), items.end(),
                            [](const std::string& item) { return item.rfind("2024年", 0) == 0; }),
              1);
    again.win.user_select(ctl::SdElection, static_cast<int>(entry - items.begin()));
    again.dlg->on_sd_election_changed();
    ASSERT_FALSE(again.win.boxes.empty());
    EXPECT_NE(again.win.boxes.back().text.find("profile.txt 3行目"), std::string::npos)
        << again.win.boxes.back().text;
    EXPECT_EQ(again.ed().sd_profile.year, 2014);
    EXPECT_EQ(selected_entry(again.win, ctl::SdElection), "2014年");
    EXPECT_EQ(read_bytes(work.file("2024/SDP-1.csv")), saved_sdp);
    EXPECT_EQ(read_bytes(work.file("2024/profile.txt")), profile);
}

TEST_F(ElectionChoice, ShippedElectionIsNotCopiedOverAFolderOfTheSameYear)
{
    // A folder 2021/ that is neither a readable election nor holds tables of
    // a kind: it is listed in both lists with its error, never replaced.
    std::filesystem::create_directories(work.file("2021"));
    write_bytes(work.file("2021/notes.txt"), "mine");
    Session again;
    again.dlg->shipped_folder = shipped_data_root();
    ASSERT_EQ(again.open(work.path()), 0);
    EXPECT_GE(entry_index(again.win, ctl::SdElection, "2021年 (profile.txt: cannot be read)"), 0);
    EXPECT_GE(entry_index(again.win, ctl::MdElection, "2021年 (profile.txt: cannot be read)"), 0);
    again.win.user_select(ctl::SdElection,
                          entry_index(again.win, ctl::SdElection, "2021年 (profile.txt: cannot be read)"));
    again.dlg->on_sd_election_changed();
    EXPECT_EQ(again.ed().sd_profile.year, 2014);
    EXPECT_FALSE(test::file_exists(work.file("2021/profile.txt")));
    EXPECT_EQ(read_bytes(work.file("2021/notes.txt")), "mine");
}

TEST_F(ElectionChoice, ShippedElectionThatCannotBeCopiedLeavesTheFormerOne)
{
    // A file named 2024 in the working folder: no folder of that year to list,
    // and none can be made for the copy.
    write_bytes(work.file("2024"), "mine");
    Session again;
    again.dlg->shipped_folder = shipped_data_root();
    ASSERT_EQ(again.open(work.path()), 0);
    again.win.clear_boxes();
    again.win.user_select(ctl::SdElection, entry_index(again.win, ctl::SdElection, "2024年"));
    again.dlg->on_sd_election_changed();
    ASSERT_EQ(again.win.boxes.size(), 1u);
    EXPECT_EQ(again.win.boxes[0].text.rfind("選挙データを作業フォルダーに複写できませんでした：", 0), 0u)
        << again.win.boxes[0].text;
    EXPECT_EQ(again.ed().sd_profile.year, 2014);
    EXPECT_EQ(selected_entry(again.win, ctl::SdElection), "2014年");
    EXPECT_EQ(again.win.status, "");
    EXPECT_EQ(read_bytes(work.file("2024")), "mine");
}

} // namespace
} // namespace quorix::test
