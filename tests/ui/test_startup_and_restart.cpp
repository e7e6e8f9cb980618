// The window after a real start-up on the shipped source tables, and the
// restart item of the table menu with and without a saved edit.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/source_tables.h"
#include "support/data_support.h"
#include "support/ui_support.h"
#include "ui/controls.h"
#include "ui/table_view.h"

namespace quorix::test {
namespace {

constexpr int kTokyo = 7;

class StartedSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        copy_shipped_tables(dir.path());
        ASSERT_EQ(s.open(dir.path()), 0);
        repaint(s);
    }
    // Shows Tokyo district 1 of the 2014 vote table.
    void show_tokyo_sdp()
    {
        choose_menu1(s, 3);
        choose_menu2(s, 2);
        choose_prefecture(s, kTokyo);
        s.dlg->on_display();
    }
    void restart()
    {
        choose_menu1(s, 3);
        choose_menu2(s, 4);
        const int repaints = s.win.repaint_count;
        update_table(*s.dlg);
        EXPECT_EQ(s.win.repaint_count, repaints + 1);
        repaint(s);
    }

    TempDir dir;
    Session s;
};

TEST_F(StartedSession, OpensOnTheElectionTypeForm)
{
    const ScriptedWindow& w = s.win;
    EXPECT_TRUE(w.boxes.empty());
    EXPECT_EQ(w.list_items(ctl::Menu1)[w.list_selected(ctl::Menu1)], "0:選挙タイプ指定");
    EXPECT_EQ(w.list_items(ctl::Menu2)[w.list_selected(ctl::Menu2)], "2:1993年中選挙区直接");
    EXPECT_EQ(w.text(ctl::ParamLabel), "集約限界Cv");
    EXPECT_EQ(w.text(ctl::Param), "-1");
    EXPECT_EQ(w.text(ctl::YrField), "0");
    EXPECT_FALSE(w.read_only(ctl::YrField));
    EXPECT_EQ(w.text(ctl::Command), "指定");
    EXPECT_EQ(w.text(ctl::FastMode), "");
    EXPECT_FALSE(w.checked(ctl::FastMode));
    EXPECT_EQ(w.title.rfind("'集約限界(Cv)では、", 0), 0u) << w.title;
    // The panel lies below the message line, across the window.
    EXPECT_GT(s.dlg->ui.panel_top, w.control_rect(ctl::MessageLine).bottom);
    EXPECT_FALSE(w.drawn_texts.empty());
}

// The restart with updates not saved: a question first (default No) naming
// the tables, as ending does. No keeps everything; Yes brings back the file's
// values and the start state, the report folder chosen kept.
TEST_F(StartedSession, RestartWithUnsavedUpdatesAsksFirst)
{
    const int32_t original = s.ed().sd_votes[kTokyo][0][0].votes;
    ASSERT_GT(original, 0);
    for (const bool yes : {false, true}) {
        show_tokyo_sdp();
        s.win.user_type(ctl::GridVotes, "1,234");
        update_table(*s.dlg);
        ASSERT_EQ(s.ed().sd_votes[kTokyo][0][0].votes, 1234);

        s.ed().TY = 0;
        s.ed().Fdn = 30;
        s.ed().output_folder = "/tmp/reports/";
        s.win.clear_boxes();
        s.win.queue_answer(yes);
        choose_menu1(s, 3);
        choose_menu2(s, 4);
        update_table(*s.dlg);
        ASSERT_EQ(s.win.boxes.size(), 1u);
        EXPECT_EQ(s.win.boxes[0].kind, ScriptedWindow::BoxKind::YesNo);
        EXPECT_TRUE(s.win.boxes[0].default_no);
        EXPECT_EQ(s.win.boxes[0].text,
                  "保存されていない更新があります：SDP-1.csv\n再起動すると更新は失われます。再起動しますか");
        if (!yes) {
            EXPECT_EQ(s.ed().sd_votes[kTokyo][0][0].votes, 1234);
            EXPECT_TRUE(s.dlg->ui.unsaved[2]);
            EXPECT_EQ(s.ed().TY, 0);
            EXPECT_EQ(s.ed().Fdn, 30);
            EXPECT_EQ(s.win.status,
                      "再起動を取りやめました：更新はそのまま残っています（未保存：SDP-1.csv）");
            continue;
        }
        repaint(s);
        EXPECT_EQ(s.ed().sd_votes[kTokyo][0][0].votes, original);
        EXPECT_FALSE(s.dlg->ui.unsaved[2]);
        // Everything returns to the start state but the report folder.
        EXPECT_EQ(s.ed().TY, -1);
        EXPECT_EQ(s.ed().Fdn, 50);
        EXPECT_EQ(s.ed().output_folder, "/tmp/reports/");
        EXPECT_EQ(s.dlg->ui.menu1_choice, 0);
        EXPECT_EQ(s.dlg->ui.menu2_choice, 2);
        EXPECT_EQ(s.win.list_selected(ctl::Prefecture), 0);
        EXPECT_EQ(s.win.text(ctl::Command), "指定");
        EXPECT_EQ(s.win.text(ctl::Param), "-1");
    }
}

TEST_F(StartedSession, RestartAfterSavingKeepsTheEdit)
{
    show_tokyo_sdp();
    s.win.user_type(ctl::GridVotes, "1,234");
    s.win.user_type(ctl::GridParty, "9");
    update_table(*s.dlg);
    ASSERT_EQ(test::save(s, TableKind::SDP), TableStatus::Ok);
    table_saved(*s.dlg, 2);
    s.win.clear_boxes();

    restart();
    EXPECT_TRUE(s.win.boxes.empty()); // nothing unsaved: no question
    EXPECT_EQ(s.ed().sd_votes[kTokyo][0][0].votes, 1234);
    EXPECT_EQ(s.ed().sd_votes[kTokyo][0][0].party, 9);

    show_tokyo_sdp();
    const GridColumn c = grid_column(s.win, 0);
    EXPECT_EQ(c.votes, "1,234");
    EXPECT_EQ(c.name, "諸派");
}

// A table gone from the folder since the start: the restart's load stops
// there (its boxes tell which file) and the status line says it stopped.
TEST_F(StartedSession, RestartThatCannotReadATableSaysItStopped)
{
    std::filesystem::remove(dir.file("MDP-1.csv"));
    s.win.clear_boxes();
    restart();
    EXPECT_FALSE(s.win.boxes.empty());
    EXPECT_EQ(s.win.status, "元テーブルの再読み込みが途中で止まりました");
}

} // namespace
} // namespace quorix::test
