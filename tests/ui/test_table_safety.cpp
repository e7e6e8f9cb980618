// Keeping the analyst's table edits safe: the update writes back only what the
// grid shows, holds to the vote limits of the loaders, reports in the status
// line, and ending the program asks while edits are unsaved.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>

#include "data/source_tables.h"
#include "support/data_support.h"
#include "support/ui_support.h"
#include "ui/controls.h"
#include "ui/table_view.h"

namespace quorix::test {
namespace {

constexpr int kTokyo = 7;

// Every district of both elections filled: 4 candidates with 10.. votes in
// 2014, 8 candidates with 20.. votes and 3 seats in 1993.
void fill_tables(ElectionData& ed)
{
    for (int p = 0; p < kPrefectures; ++p) {
        for (int d = 0; d < kSdMaxDistricts; ++d) {
            ed.sd_candidates[p][d] = 4;
            for (int i = 0; i < kSdMaxCandidates; ++i)
                ed.sd_votes[p][d][i] = {10 + i, i};
        }
        for (int d = 0; d < kMdMaxDistricts; ++d) {
            ed.md_districts[p][d] = {3, 8};
            for (int i = 0; i < kMdMaxCandidates; ++i)
                ed.md_votes[p][d][i] = {20 + i, i % kParties, 0};
        }
    }
}

class TableSafety : public ::testing::Test
{
protected:
    void SetUp() override
    {
        reproduce_startup_state(s);
        fill_tables(s.ed());
    }
    void show(int m2, int prefecture, int district)
    {
        choose_menu1(s, 3);
        choose_menu2(s, m2);
        choose_prefecture(s, prefecture);
        s.win.user_type(ctl::District, std::to_string(district));
        s.dlg->on_display();
    }
    bool grid_empty() const
    {
        for (int i = 0; i < ctl::kGridColumns; ++i) {
            const GridColumn c = grid_column(s.win, i);
            if (!(c.slot + c.votes + c.party + c.name).empty() || !c.votes_read_only || !c.party_read_only)
                return false;
        }
        return true;
    }
    // Presses "更新" and expects exactly one refusal with `message` and no change.
    void expect_refused(const std::string& message)
    {
        const auto before = std::make_unique<SourceTables>(s.ed());
        s.win.clear_boxes();
        update_table(*s.dlg);
        EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{message});
        EXPECT_TRUE(*before == SourceTables(s.ed()));
        EXPECT_FALSE(s.dlg->ui.unsaved[0] || s.dlg->ui.unsaved[1] || s.dlg->ui.unsaved[2] ||
                     s.dlg->ui.unsaved[3]);
    }

    Session s;
};

const std::string kNothingShown =
    "更新できません：表示中のデータがありません。「表示」してから更新してください";

// The sequence from the field: MDP of Tokyo 1 shown, M1 to 0 and back to 3
// (M2 back at SDP, prefecture and district kept), "更新" without "表示".
TEST_F(TableSafety, GridOfAnotherTableIsClearedAndNeverWritten)
{
    show(3, kTokyo, 1);
    EXPECT_EQ(grid_column(s.win, 0).votes, "20");
    choose_menu1(s, 0);
    EXPECT_TRUE(grid_empty());
    EXPECT_EQ(s.win.text(ctl::Candidates), "");
    choose_menu1(s, 3);
    choose_prefecture(s, kTokyo);
    s.win.user_type(ctl::District, "1");
    // Typed into the cleared cells all the same: still nothing is written.
    s.win.user_type(ctl::GridVotes, "99");
    expect_refused(kNothingShown);
}

// What changes the selection after a display, and whether it clears the grid.
struct StaleCase
{
    const char* name;
    int m2;
    std::function<void(Session&)> change;
    bool clears; // the change itself empties the grid
    std::string message;
};
void PrintTo(const StaleCase& c, std::ostream* os)
{
    *os << c.name;
}

class StaleGrid : public TableSafety, public ::testing::WithParamInterface<StaleCase>
{
};

TEST_P(StaleGrid, UpdateRefusesWhatTheGridDoesNotShow)
{
    const StaleCase& c = GetParam();
    show(c.m2, kTokyo, 2);
    c.change(s);
    EXPECT_EQ(grid_empty(), c.clears);
    expect_refused(c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StaleGrid,
    ::testing::Values(
        StaleCase{"TableChanged", 3, [](Session& s) { choose_menu2(s, 2); }, true, kNothingShown},
        StaleCase{"PrefectureChanged", 2, [](Session& s) { choose_prefecture(s, 8); }, true, kNothingShown},
        StaleCase{"DistrictEdited", 2,
                  [](Session& s) {
                      s.win.user_type(ctl::District, "3");
                      s.dlg->on_district_edited();
                  },
                  true, kNothingShown},
        // A repaint puts the district field back to 1 without an edit: the
        // grid stays (no typed cell is lost) but is not written into district 1.
        StaleCase{"DistrictResetByARepaint", 2, [](Session& s) { repaint(s); }, false,
                  "更新できません：表示中のデータ（SDP 東京都 第2区）と選択（SDP 東京都 第1区）が違います。"
                  "「表示」し直してから更新してください"},
        StaleCase{"MdpPageMovedWithoutRedraw", 3, [](Session& s) { s.dlg->ui.page_index = 2; }, false,
                  "更新できません：表示中のデータ（MDP 東京都 第2区 スロット0～5）と選択（MDP 東京都 第2区 "
                  "スロット2～7）が違います。「表示」し直してから更新してください"},
        StaleCase{"SdcCountOfAnotherPrefecture", 0, [](Session& s) { choose_prefecture(s, 0); }, true,
                  kNothingShown}),
    [](const ::testing::TestParamInfo<StaleCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(TableSafety, ShowingACountTableClearsTheGridOfAVoteTable)
{
    show(3, kTokyo, 1);
    EXPECT_EQ(grid_column(s.win, 0).name, " 0:自民");
    choose_menu2(s, 0);
    s.win.user_type(ctl::District, "1");
    s.dlg->on_display();
    EXPECT_TRUE(grid_empty());
    EXPECT_EQ(s.win.text(ctl::Candidates), "4");
    EXPECT_EQ(s.win.text(ctl::MessageLine).rfind(" 0:自民, 1:公明, 2:民主,", 0), 0u);
}

TEST_F(TableSafety, PagingKeepsTheGridWritable)
{
    show(3, kTokyo, 1);
    s.dlg->on_page_right();
    s.win.user_type(ctl::GridVotes, "1,000");
    s.win.clear_boxes();
    update_table(*s.dlg);
    EXPECT_TRUE(s.win.boxes.empty());
    EXPECT_EQ(s.ed().md_votes[kTokyo][0][1].votes, 1000);
}

// Votes the update refuses as the loaders do: beyond the int32 range in one
// cell, or a table total beyond kMaxVoteTotal; the slot is named.
struct LimitCase
{
    const char* name;
    int m2;
    int64_t others; // added to the votes of another district before the display
    std::vector<std::pair<int, std::string>> cells;
    std::string message; // "" = accepted
};
void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class VoteLimits : public TableSafety, public ::testing::WithParamInterface<LimitCase>
{
};

TEST_P(VoteLimits, UpdateHoldsToTheLoadersLimits)
{
    const LimitCase& c = GetParam();
    // The shipped-like load: a table total near the limit sits in one district.
    if (c.m2 == 2)
        s.ed().sd_votes[0][0][0].votes += static_cast<int32_t>(c.others);
    else
        s.ed().md_votes[0][0][0].votes += static_cast<int32_t>(c.others);
    show(c.m2, kTokyo, 1);
    for (const auto& [id, text] : c.cells)
        s.win.user_type(id, text);
    if (!c.message.empty()) {
        expect_refused(c.message);
        return;
    }
    s.win.clear_boxes();
    update_table(*s.dlg);
    EXPECT_TRUE(s.win.boxes.empty());
    EXPECT_TRUE(s.dlg->ui.unsaved[c.m2]);
}

// Sums of the filled tables: 2014 = 295 districts x (10+11+12+13); 1993 = 129 x (20+..+27).
constexpr int64_t kSdTotal = 295 * 46;
constexpr int64_t kMdTotal = 129 * 188;

INSTANTIATE_TEST_SUITE_P(
    Cases, VoteLimits,
    ::testing::Values(
        LimitCase{"SdpElevenDigits",
                  2,
                  0,
                  {{ctl::GridVotes + 1, "99999999999"}},
                  "スロット1の得票数が扱える範囲を超えています：0～2,147,483,647を指定してください"},
        LimitCase{"SdpGroupedElevenDigits",
                  2,
                  0,
                  {{ctl::GridVotes, "99,999,999,999"}},
                  "スロット0の得票数が扱える範囲を超えています：0～2,147,483,647を指定してください"},
        LimitCase{"MdpInt32Max",
                  3,
                  0,
                  {{ctl::GridVotes + 3, "2,147,483,647"}},
                  "スロット3の得票数でMDP-1.csvの得票数の合計が上限 500,000,000 を超えます（ボルダ化の得点が"
                  "整数の範囲に収まりません）"},
        // Each vote alone is fine; together they pass the limit, slot 2 adding most.
        LimitCase{"SdpTotalPassedAtSlot2",
                  2,
                  400000000,
                  {{ctl::GridVotes + 1, "50,000,000"}, {ctl::GridVotes + 2, "60,000,000"}},
                  "スロット2の得票数でSDP-1.csvの得票数の合計が上限 500,000,000 を超えます（ボルダ化の得点が"
                  "整数の範囲に収まりません）"},
        // Exactly the limit: accepted, like the loader accepts it.
        LimitCase{"SdpTotalAtTheLimit",
                  2,
                  0,
                  {{ctl::GridVotes, std::to_string(kMaxVoteTotal - kSdTotal + 10)}},
                  ""},
        LimitCase{"MdpTotalOneAbove",
                  3,
                  0,
                  {{ctl::GridVotes, std::to_string(kMaxVoteTotal - kMdTotal + 21)}},
                  "スロット0の得票数でMDP-1.csvの得票数の合計が上限 500,000,000 を超えます（ボルダ化の得点が"
                  "整数の範囲に収まりません）"}),
    [](const ::testing::TestParamInfo<LimitCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(TableSafety, StatusLineTellsWhatTheUpdateDid)
{
    show(2, kTokyo, 1);
    update_table(*s.dlg); // nothing typed
    EXPECT_EQ(s.win.status, "SDP 東京都 第1区：変更はありません");
    EXPECT_FALSE(s.dlg->ui.unsaved[2]);
    s.win.user_type(ctl::GridVotes, "12,345");
    update_table(*s.dlg);
    EXPECT_EQ(s.win.status, "SDP 東京都 第1区 を更新しました：未保存です（「出力」で SDP-1.csv に保存）");
    show(3, kTokyo, 1);
    s.dlg->on_page_right();
    s.win.user_type(ctl::GridParty, "2");
    update_table(*s.dlg);
    // The other table still unsaved is named too.
    EXPECT_EQ(s.win.status, "MDP 東京都 第1区 スロット1～6 を更新しました：未保存です（「出力」で MDP-1.csv "
                            "に保存）（ほかに未保存：SDP-1.csv）");
    EXPECT_EQ(unsaved_table_names(*s.dlg), "SDP-1.csv, MDP-1.csv");
    // The status line is no message box.
    EXPECT_TRUE(s.win.boxes.empty());
}

// Ending the program: a question (default No) naming the unsaved tables, only
// while there are any.
TEST_F(TableSafety, EndingAsksOnlyWhileEditsAreUnsaved)
{
    EXPECT_TRUE(s.dlg->can_end());
    EXPECT_TRUE(s.win.boxes.empty());

    show(2, kTokyo, 1);
    s.win.user_type(ctl::GridVotes, "7");
    update_table(*s.dlg);
    const std::string question =
        "保存されていない更新があります：SDP-1.csv\n終了すると更新は失われます。終了しますか";
    for (const bool yes : {false, true}) {
        s.win.clear_boxes();
        s.win.queue_answer(yes);
        EXPECT_EQ(s.dlg->can_end(), yes);
        ASSERT_EQ(s.win.boxes.size(), 1u);
        EXPECT_EQ(s.win.boxes[0].kind, ScriptedWindow::BoxKind::YesNo);
        EXPECT_EQ(s.win.boxes[0].text, question);
        EXPECT_TRUE(s.win.boxes[0].default_no);
    }
}

// Saving and restarting on files: the status line names the file or the
// reload, and ending no longer asks.
TEST(TableSafetyFiles, SaveAndRestartLeaveNothingUnsaved)
{
    ASSERT_TRUE(require_shipped_tables());
    TempDir dir;
    copy_shipped_tables(dir.path());
    for (const bool restart : {false, true}) {
        Session s;
        ASSERT_EQ(s.open(dir.path()), 0);
        choose_menu1(s, 3);
        choose_menu2(s, 3);
        s.dlg->on_display();
        // (The first round saves its value into the folder's file.)
        s.win.user_type(ctl::GridVotes, restart ? "4,321" : "1,234");
        update_table(*s.dlg);
        ASSERT_TRUE(s.dlg->ui.unsaved[3]) << ::testing::PrintToString(s.win.message_texts());
        if (restart) {
            choose_menu2(s, 4);
            update_table(*s.dlg);
            EXPECT_EQ(s.win.status, "元テーブルを再読み込みしました：選挙タイプの指定から始めます");
            EXPECT_EQ(s.ed().md_votes[0][0][0].votes, 1234); // as saved, not as updated
            EXPECT_EQ(s.dlg->ui.shown.table, -1);            // the grid of the old tables is gone
        } else {
            s.win.queue_answer(true);
            s.dlg->on_output();
            // The folder the file went to, in full.
            EXPECT_EQ(s.win.status, "MDP-1.csv を " + dir.path() + " に保存しました");
        }
        s.win.clear_boxes();
        EXPECT_TRUE(s.dlg->can_end());
        EXPECT_TRUE(s.win.boxes.empty());
    }
}

} // namespace
} // namespace quorix::test
