/*
 * Checks the start-up sequence, which resets the election parameters and window state, then loads
 * the tables SDC, SDP, MDC and MDP in that order and stops at the first failure. The tests open a
 * Session on a temporary copy of the shipped tables, often with one removed or damaged, and read
 * back the step, the message boxes and the data. The step is 0 for success, otherwise the position
 * of the failed table. Where dirty() plants stale values before open(), expect_defaults() must
 * hold afterwards whether or not the load succeeded.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/log_sink.h"
#include "data/startup.h"
#include "support/data_support.h"
#include "support/test_support.h"
#include "ui/controls.h"

namespace quorix {
namespace {

using test::Session;
using test::TempDir;

// The name follows "File" with no space and the text holds two line breaks, because callers
// compare whole messages for equality.
std::string load_failure(const std::string& file)
{
    return "File" + file +
           "がロードできませんでした\n当該Fileが所定Folerに存在するか\n使用中でないか調べます";
}

// Values a previous run could have left, so the start-up is seen to reset them.
void dirty(Session& s)
{
    // Planted values such as 9.0 for Yr[0], where expect_defaults() requires 2.5, make a left-out
    // reset show up as a failure.
    ElectionData& ed = s.ed();
    ed.TY = 1;
    ed.Yr[0] = 9.0;
    ed.Yr[2] = 3.0;
    ed.Cv[1] = 4;
    ed.Cv[2] = 2;
    ed.Fdn = 20;
    ed.output_folder = "/somewhere/";
    ed.bloc_total_labels[1].clear();
    ed.district_count[0][7] = 3;
    s.dlg->ui.menu1_choice = 3;
    s.dlg->ui.menu2_choice = 4;
    s.dlg->ui.prefecture_choice = 12;
    s.dlg->ui.fast_mode = 1;
    s.win.set_checked(ctl::FastMode, true);
    s.win.set_text(ctl::FastMode, "高速モード");
}

void expect_defaults(Session& s)
{
    const ElectionData& ed = s.ed();
    EXPECT_EQ(ed.TY, -1);
    EXPECT_EQ(ed.Yr[0], 2.5);
    EXPECT_EQ(ed.Yr[1], 2.5);
    EXPECT_EQ(ed.Yr[2], 0.0);
    EXPECT_EQ(ed.Cv[0], 1);
    EXPECT_EQ(ed.Cv[1], 1);
    EXPECT_EQ(ed.Cv[2], -1);
    EXPECT_EQ(ed.Fdn, 50);
    EXPECT_EQ(ed.output_folder, "");
    EXPECT_EQ(ed.bloc_total_labels[0], "与党合計");
    EXPECT_EQ(ed.bloc_total_labels[1], "野党合計");
    EXPECT_EQ(ed.bloc_total_labels[2], "無所属計");
    // These counts must match the profiles even when no table could be read, unlike
    // total_districts, which is still 0 after a failure at step 1.
    for (int k = 0; k < kPrefectures; ++k) {
        EXPECT_EQ(ed.district_count[0][k], profile_2014().districts[static_cast<size_t>(k)]);
        EXPECT_EQ(ed.district_count[2][k], profile_1993().districts[static_cast<size_t>(k)]);
    }
    const UiState& ui = s.dlg->ui;
    EXPECT_EQ(ui.menu1_choice, 0);
    EXPECT_EQ(ui.menu2_choice, 2);
    EXPECT_EQ(ui.prefecture_choice, 0);
    EXPECT_EQ(ui.fast_mode, 0);
    EXPECT_FALSE(s.win.checked(ctl::FastMode));
    EXPECT_EQ(s.win.text(ctl::FastMode), "");
    // From the rectangles of menu M1 and the message line.
    const Rect a = s.win.control_rect(ctl::Menu1);
    const Rect b = s.win.control_rect(ctl::MessageLine);
    // In the scripted layout the message line has its bottom at 252 and its right edge at 844, so
    // the panel starts at 252 + 4 = 256 and is 844 - 10 = 834 wide.
    EXPECT_EQ(ui.panel_left, a.left);
    EXPECT_EQ(ui.panel_top, b.bottom + 4);
    EXPECT_EQ(ui.panel_width, b.right - a.left);
    EXPECT_EQ(ui.panel_height, 30);
    EXPECT_EQ(ui.menu1_rect.left, a.left);
    EXPECT_EQ(ui.message_line_rect.bottom, b.bottom);
}

TEST(StartupLoad, AllFourTablesLoadWithoutAMessage)
{
    TempDir dir;
    test::copy_shipped_tables(dir.path());
    Session s;
    dirty(s);
    EXPECT_EQ(s.open(dir.path()), 0);
    EXPECT_TRUE(s.win.boxes.empty());
    expect_defaults(s);
    EXPECT_TRUE(s.win.read_only(ctl::YrField));
    EXPECT_EQ(s.win.text(ctl::YrField), "-1");
    EXPECT_EQ(s.dlg->ui.panel_left, 10); // the scripted window's layout
    EXPECT_EQ(s.dlg->ui.panel_top, 256);
    EXPECT_EQ(s.dlg->ui.panel_width, 834);
    EXPECT_EQ(s.ed().total_districts[0], 295);
    EXPECT_EQ(s.ed().total_seats[0], 295);
    EXPECT_EQ(s.ed().total_districts[2], 129);
}

struct Failure
{
    const char* missing; // removed from the folder ("" for none)
    const char* also_missing;
    // Position of the failing table in the load order, counted from 1; open() must return it, and
    // the checks below use it to tell which tables were read.
    int step;
    std::vector<std::string> messages;
};

TEST(StartupLoad, FailedFileStopsTheSequenceWithTwoMessages)
{
    const Failure cases[] = {
        {"SDC-1.csv", "", 1, {"SDC-1.csv not loaded", load_failure("SDC-1.csv")}},
        {"SDP-1.csv", "", 2, {"SDP-1.csv notFound", load_failure("SDP-1.csv")}},
        // MDP is not opened after MDC fails: its absence would add a third box.
        {"MDC-1.csv", "MDP-1.csv", 3, {"MDC-1.csv notFound", load_failure("MDC-1.csv")}},
        {"MDP-1.csv", "", 4, {"MDP-1.csv notFound", load_failure("MDP-1.csv")}},
    };
    Session shipped;
    ASSERT_EQ(shipped.open(test::shipped_tables_dir()), 0);
    for (const Failure& c : cases) {
        TempDir dir;
        test::copy_shipped_tables(dir.path());
        std::remove(dir.file(c.missing).c_str());
        if (*c.also_missing)
            std::remove(dir.file(c.also_missing).c_str());
        Session s;
        dirty(s);
        EXPECT_EQ(s.open(dir.path()), c.step) << c.missing;
        EXPECT_EQ(s.win.message_texts(), c.messages);
        // The parameters are defined whatever failed.
        expect_defaults(s);
        // 1039 is switched to the type display once SDC has loaded.
        EXPECT_EQ(s.win.read_only(ctl::YrField), c.step > 1) << c.missing;
        const ElectionData& ed = s.ed();
        // Steps 3 and 4 mean that SDC and SDP were both read, and a later failure must not undo
        // them.
        if (c.step > 2) { // the 2014 tables loaded, with their totals
            EXPECT_EQ(ed.total_votes[0], shipped.ed().total_votes[0]);
            EXPECT_EQ(ed.total_candidates[0], 959);
            EXPECT_EQ(ed.sd_votes[46][3][1].votes, shipped.ed().sd_votes[46][3][1].votes);
        }
        if (c.step == 1) {
            EXPECT_EQ(ed.total_districts[0], 0);
            EXPECT_EQ(ed.total_votes[0], 0);
        }
        // Up to step 3 the multi-member data must still be empty; at step 4 MDC has already been
        // read, so the check no longer applies.
        if (c.step <= 3) {
            EXPECT_EQ(ed.total_districts[2], 0);
            EXPECT_EQ(ed.md_votes[0][0][0].votes, 0);
        }

        // Without a window: the load names the table and why it failed, and
        // logs the same messages in the same order.
        auto bare = std::make_unique<ElectionData>();
        // A stale type shows that load_source_tables() does the reset itself, without the window
        // code.
        bare->TY = 2;
        CollectingLog log;
        const StartupResult result = load_source_tables(dir.path(), *bare, log);
        // This has to be fatal, since the next line dereferences the optional.
        ASSERT_TRUE(result.failed.has_value()) << c.missing;
        EXPECT_EQ(table_file_name(*result.failed), std::string(c.missing));
        EXPECT_EQ(result.status, TableStatus::NotFound);
        EXPECT_EQ(result.step(), c.step);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(log.messages, c.messages);
        EXPECT_EQ(bare->TY, -1);
    }
}

TEST(StartupLoad, RowLabelMismatchShowsTheLoaderMessageThenTheStepMessage)
{
    TempDir dir;
    test::copy_shipped_tables(dir.path());
    // The leading line break ties the match to the start of a row, so the row label turns from 5
    // to 6. The loader's message then pairs the expected 5 with the 6 it read.
    test::replace_in_file(dir.file("SDC-1.csv"), "\r\n5,3,2,3,4,", "\r\n6,3,2,3,4,");
    Session s;
    EXPECT_EQ(s.open(dir.path()), 1);
    EXPECT_EQ(s.win.message_texts(), (std::vector<std::string>{"2,(k,dm)=(5,6)", load_failure("SDC-1.csv")}));
    EXPECT_EQ(s.ed().TY, -1);
}

TEST(StartupLoad, RefusedContentStopsTheSequence)
{
    TempDir dir;
    test::copy_shipped_tables(dir.path());
    // Only the second value of the row labelled 1 changes, which the message reports as district
    // 2. Its whole part, 13, is one above the limit of 12 candidates.
    test::replace_in_file(dir.file("MDC-1.csv"), "\r\n1,7.4,5.3,", "\r\n1,7.4,13.3,");
    Session s;
    EXPECT_EQ(s.open(dir.path()), 3);
    EXPECT_EQ(
        s.win.message_texts(),
        (std::vector<std::string>{
            "MDC-1.csv: 1:青森県 第2区の値 13.3 は範囲外です（候補者数は 0～12）。読み込みを中止しました",
            load_failure("MDC-1.csv")}));
}

TEST(StartupLoad, RestartBringsBackTheFileValuesAfterAnEdit)
{
    TempDir dir;
    test::copy_shipped_tables(dir.path());
    Session s;
    ASSERT_EQ(s.open(dir.path()), 0);
    const int32_t votes = s.ed().sd_votes[7][0][0].votes;
    // Both edits must vanish on the second open(). The vote is checked directly, the seat count
    // only through the comparison with a fresh session.
    s.ed().sd_votes[7][0][0].votes = 1;
    s.ed().md_districts[7][0].seats = 9;
    ASSERT_EQ(s.open(dir.path()), 0);
    EXPECT_EQ(s.ed().sd_votes[7][0][0].votes, votes);
    Session fresh;
    ASSERT_EQ(fresh.open(dir.path()), 0);
    EXPECT_TRUE(test::same_source_tables(s.ed(), fresh.ed()));
    EXPECT_TRUE(s.win.boxes.empty());
}

} // namespace
} // namespace quorix
