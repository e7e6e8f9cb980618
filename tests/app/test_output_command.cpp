// The output button: the folder question, the number edit, the dispatch to
// the writers and the messages; under the table menu the source-table savers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/quorix_dlg.h"
#include "support/report_fixture.h"
#include "support/test_support.h"
#include "ui/controls.h"

namespace quorix {
namespace {

using test::Session;
using test::TempDir;

// These texts are compared whole with the recorded message boxes, so a change of wording in the
// dialog has to be made here too.
const char kFolderQuestion[] = "出力フォルダーと任意のダミーファイル(.csv)を指定します";
const char kSaved[] = "正常に保存しました";
const char kNotSaved[] = "保存はできませんでした";

// The command reads only the selected indexes of the two menus.
void choose(ScriptedWindow& win, int m1, int m2)
{
    // Both lists are rebuilt with placeholder entries so that the index to be selected exists: 0
    // to 3 in the first menu, 0 to 5 in the second. The entry texts play no part.
    win.list_clear(ctl::Menu1);
    for (int i = 0; i < 4; ++i)
        win.list_append(ctl::Menu1, "M1-" + std::to_string(i));
    win.list_select(ctl::Menu1, m1);
    win.list_clear(ctl::Menu2);
    for (int i = 0; i < 6; ++i)
        win.list_append(ctl::Menu2, "M2-" + std::to_string(i));
    win.list_select(ctl::Menu2, m2);
}

// Returns bare file names in sorted order. Directory iteration has no specified order, so without
// the sort the comparisons with fixed lists could fail at random.
std::vector<std::string> files_in(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One dialog session with a temporary folder of its own. Each test, and each turn of a case loop,
// makes a new one, so files, messages and a chosen folder do not carry over. The accessors return
// references into the session and are valid only as long as it lives.
struct OutputSession
{
    Session session;
    TempDir out;
    ScriptedWindow& win() { return session.win; }
    ElectionData& ed() { return session.ed(); }
    // Selects in both menus and then runs the output command directly. The number edit is not
    // touched, so tests that need a number call choose and user_type themselves before on_output.
    void press(int m1, int m2)
    {
        choose(win(), m1, m2);
        session.dlg->on_output();
    }
};

TEST(OutputCommand, RefusesBeforeAnElectionTypeIsChosen)
{
    // No election is built in this session, so the type is still unset. The empty chooser list
    // shows that this check comes before the folder question.
    OutputSession s;
    s.press(2, 2);
    EXPECT_EQ(s.win().message_texts(), std::vector<std::string>{"集計タイプが未設定です"});
    EXPECT_TRUE(s.win().choosers.empty());
}

TEST(OutputCommand, AsksForTheFolderOnceAndWritesThere)
{
    OutputSession s;
    test::build_single_member_election(s.ed());
    // The chooser's answer is queued before the press because the command asks for it while it
    // runs. Only the folder part of the answer is used; the file name is arbitrary.
    s.win().queue_save_path(s.out.path() + "any name.csv");
    s.press(2, 0);
    EXPECT_EQ(s.win().message_texts(), (std::vector<std::string>{kFolderQuestion, kSaved}));
    ASSERT_EQ(s.win().choosers.size(), 1u);
    EXPECT_EQ(s.win().choosers[0].filter_text, " Any(*.csv) ");
    EXPECT_EQ(s.win().choosers[0].pattern, " *.csv");
    EXPECT_EQ(s.win().choosers[0].default_ext, "csv");
    // The stored folder keeps its trailing separator, as report names are appended to it directly.
    EXPECT_EQ(s.ed().output_folder, s.out.path());

    // Clears the message boxes but not the record of choosers, so the chooser count below still
    // covers both presses.
    s.win().clear_boxes();
    s.press(2, 1);
    EXPECT_EQ(s.win().message_texts(), std::vector<std::string>{kSaved});
    EXPECT_EQ(s.win().choosers.size(), 1u) << "the folder is asked for only once";
    EXPECT_EQ(files_in(s.out.path()), (std::vector<std::string>{"TDC-0.csv", "TDP-0.csv"}))
        << "the chosen file itself is never written";
}

TEST(OutputCommand, CancelledChooserStopsSilentlyAndAsksAgainNextTime)
{
    OutputSession s;
    test::build_multi_member_election(s.ed(), 1);
    s.press(2, 2); // nothing queued: the chooser is cancelled
    EXPECT_EQ(s.win().message_texts(), std::vector<std::string>{kFolderQuestion});
    // The folder stays empty after a cancel, and that is what makes the next press ask again.
    // Storing anything here would turn the second press into a write without a question.
    EXPECT_EQ(s.ed().output_folder, "");

    s.win().clear_boxes();
    s.win().queue_save_path(s.out.path() + "x.csv");
    s.press(2, 2);
    EXPECT_EQ(s.win().message_texts(), (std::vector<std::string>{kFolderQuestion, kSaved}));
    // Counts both presses: the cancelled chooser and the answered one.
    EXPECT_EQ(s.win().choosers.size(), 2u);
    EXPECT_EQ(files_in(s.out.path()), std::vector<std::string>{"DstStat-1.csv"});
}

// One accepted input. Type 0 builds the single-member election, any other value the multi-member
// election of that type; m2 is 4 for the prefecture report and 5 for the party report. The file is
// named after the prefecture or party, followed by the type.
struct NumberCase
{
    int type;
    int m2;
    const char* typed;
    const char* shown; // edit 1030 afterwards
    const char* file;
};

class OutputNumber : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(OutputNumber, IsReadAsAWholeNumberAndShownAsTheName)
{
    const NumberCase& c = GetParam();
    OutputSession s;
    if (c.type == 0)
        test::build_single_member_election(s.ed());
    else
        test::build_multi_member_election(s.ed(), c.type);
    // Setting the folder beforehand suppresses the folder question, so the saved message is the
    // only one expected.
    s.ed().output_folder = s.out.path();
    choose(s.win(), 2, c.m2);
    s.win().user_type(ctl::Param, c.typed);
    s.session.dlg->on_output();
    // The number is shown right-aligned in two places, followed by a colon and the name: "0"
    // becomes " 0:北海道" and "  14 " becomes "14:神奈川".
    EXPECT_EQ(s.win().text(ctl::Param), c.shown);
    EXPECT_EQ(s.win().message_texts(), std::vector<std::string>{kSaved});
    EXPECT_EQ(files_in(s.out.path()), std::vector<std::string>{c.file});

    // Pressing again reads the shown name back as the same number.
    s.win().clear_boxes();
    // The edit now holds the number with its name, so this press goes through the reading of that
    // form. The file list must stay the same, as the report is written again under the same name.
    s.session.dlg->on_output();
    EXPECT_EQ(s.win().text(ctl::Param), c.shown);
    EXPECT_EQ(s.win().message_texts(), std::vector<std::string>{kSaved});
    EXPECT_EQ(files_in(s.out.path()), std::vector<std::string>{c.file});
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputNumber,
                         ::testing::Values(NumberCase{0, 4, "46", "46:沖縄県", "沖縄県Stat-0.csv"},
                                           NumberCase{0, 4, "0", " 0:北海道", "北海道Stat-0.csv"},
                                           NumberCase{1, 4, "  14 ", "14:神奈川", "神奈川Stat-1.csv"},
                                           NumberCase{0, 5, "10", "10:無所", "無所Stat-0.csv"},
                                           NumberCase{2, 5, "2", " 2:社会", "社会Stat-2.csv"},
                                           // full-width digits, as an input method types them
                                           NumberCase{0, 4, "１４", "14:神奈川", "神奈川Stat-0.csv"},
                                           // the name a report left in the edit
                                           NumberCase{1, 5, " 0:自民", " 0:自民", "自民Stat-1.csv"}));

// A text that is no prefecture or party number is refused with a message:
// the edit keeps what was typed, no folder is asked for and nothing is
// written.
TEST(OutputCommand, RefusesANumberThatNamesNoPrefectureOrParty)
{
    // The two messages carry the accepted ranges: 0 to 46 for prefectures and 0 to 10 for parties,
    // both ends included.
    const char kPrefectureRefused[] = "県Noは0以上46以下の整数で指定してください";
    const char kPartyRefused[] = "政党Noは0以上10以下の整数で指定してください";
    struct Case
    {
        int type;
        int m2;
        const char* typed;
        const char* message;
    };
    // Besides plain non-numbers, the cases cover values just or far outside the range, such as 11
    // and 99999999999, which is too large for 32 bits, and numbers followed by the wrong name.
    // "14:横浜" fails because 14 is shown as 神奈川, and " 0:北海道" fails in the party report because
    // code 0 there is 自民.
    const Case cases[] = {
        {0, 4, "abc", kPrefectureRefused},  {0, 4, "99", kPrefectureRefused},
        {1, 4, "-3", kPrefectureRefused},   {0, 4, "", kPrefectureRefused},
        {0, 4, "14x", kPrefectureRefused},  {2, 4, "14:横浜", kPrefectureRefused},
        {0, 4, "1.5", kPrefectureRefused},  {1, 5, "xyz", kPartyRefused},
        {0, 5, "11", kPartyRefused},        {2, 5, "99999999999", kPartyRefused},
        {1, 5, " 0:北海道", kPartyRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        OutputSession s;
        if (c.type == 0)
            test::build_single_member_election(s.ed());
        else
            test::build_multi_member_election(s.ed(), c.type);
        choose(s.win(), 2, c.m2);
        s.win().user_type(ctl::Param, c.typed);
        // No folder is set for this press, so the absence of a chooser proves that the number is
        // checked before the folder question is asked.
        s.session.dlg->on_output();
        EXPECT_EQ(s.win().message_texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(s.win().text(ctl::Param), c.typed);
        EXPECT_TRUE(s.win().choosers.empty());

        // With a folder already chosen nothing is written either.
        s.win().clear_boxes();
        // With the folder known, the command could write at once; the second press shows that the
        // refusal does not depend on the missing folder.
        s.ed().output_folder = s.out.path();
        s.session.dlg->on_output();
        EXPECT_EQ(s.win().message_texts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(files_in(s.out.path()).empty());
    }
}

// An election other than 2014 shows its own party in the edit and names the
// file by it; a code it leaves unnamed (no candidates) writes nothing.
TEST(OutputCommand, PartyNumberShowsTheElectionsPartyAndAnUnnamedCodeWritesNothing)
{
    struct Case
    {
        const char* typed;
        const char* shown;
        std::vector<std::string> files;
        const char* message;
    };
    // Code 7 lies within 0 to 10, so it passes the range check and gets the not-saved message, not
    // the refusal. The edit then shows the number and colon with nothing behind them. The file of
    // code 2 uses the short name and ends in the election year.
    const Case cases[] = {
        {"2", " 2:中道", {"中道Stat-0-2026.csv"}, kSaved},
        {"7", " 7:", {}, kNotSaved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        OutputSession s;
        test::build_single_member_election(s.ed());
        // The year and names are changed after the fixture is built and before the command runs,
        // as the command reads them from the election's profile.
        s.ed().sd_profile.year = 2026;
        s.ed().sd_profile.parties[2].name = "中道改革連合";
        s.ed().sd_profile.parties[2].short_name = "中道";
        s.ed().sd_profile.parties[7].name.clear();
        s.ed().sd_profile.parties[7].short_name.clear();
        s.ed().output_folder = s.out.path();
        choose(s.win(), 2, 5);
        s.win().user_type(ctl::Param, c.typed);
        s.session.dlg->on_output();
        EXPECT_EQ(s.win().text(ctl::Param), c.shown);
        EXPECT_EQ(s.win().message_texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(files_in(s.out.path()), c.files);
    }
}

// Each failed write gives two messages, one from the writer naming the file and one from the
// command. The wording differs by report: DstStat is named with its full path, TDC by its file
// name alone.
TEST(OutputCommand, UnwritableFolderReportsBothFailures)
{
    OutputSession s;
    test::build_single_member_election(s.ed());
    const std::string missing = s.out.path() + "no such folder/";
    s.ed().output_folder = missing;
    s.press(2, 2);
    EXPECT_EQ(s.win().message_texts(),
              (std::vector<std::string>{missing + "DstStat-0.csv notFound", kNotSaved}));
    s.win().clear_boxes();
    s.press(2, 0);
    EXPECT_EQ(s.win().message_texts(), (std::vector<std::string>{"TDC-0.csv notFound", kNotSaved}));
    EXPECT_TRUE(files_in(s.out.path()).empty());
}

// The winner places a type-0 report counts stay in the election after the
// report was written, and only then.
TEST(OutputCommand, KeepsTheWinnerPlacesOfAWrittenSingleMemberReport)
{
    OutputSession s;
    test::build_single_member_election(s.ed());
    s.ed().output_folder = s.out.path();
    s.press(2, 2);
    // Rows are the winner's place, columns the tally type. Each column adds up to the three
    // winners of the fixture: tally 0 has 3 + 0 + 0, tally 1 has 1 + 1 + 1.
    const int32_t expected[3][5] = {{3, 1, 3, 1, 1}, {0, 1, 0, 1, 1}, {0, 1, 0, 1, 1}};
    for (int r = 0; r < 3; ++r)
        for (int t = 0; t < 5; ++t)
            EXPECT_EQ(s.ed().rank_winners[r][t], expected[r][t]) << r << "," << t;

    // Prefecture 2 alone has one first-place winner under tallies 0 and 2; a
    // report that cannot be written leaves the counts as they were, and the
    // source-table reports count nothing.
    s.ed().output_folder = s.out.path() + "missing/";
    // This report would change the counts if it were written. Its folder does not exist, so the
    // old counts must survive.
    choose(s.win(), 2, 4);
    s.win().user_type(ctl::Param, "2");
    s.session.dlg->on_output();
    // Restores the folder so that the source-table report really is written; the check that
    // follows then covers the failed report and this one together.
    s.ed().output_folder = s.out.path();
    s.press(2, 0);
    for (int r = 0; r < 3; ++r)
        for (int t = 0; t < 5; ++t)
            EXPECT_EQ(s.ed().rank_winners[r][t], expected[r][t]) << r << "," << t;

    // The same prefecture report, now with a writable folder, replaces the counts: first places
    // under tally 0 go from 3 to 1, second places under tally 1 from 1 to 0. This shows that the
    // unchanged counts above were due to the failure.
    choose(s.win(), 2, 4);
    s.win().user_type(ctl::Param, "2");
    s.session.dlg->on_output();
    EXPECT_EQ(s.ed().rank_winners[0][0], 1);
    EXPECT_EQ(s.ed().rank_winners[1][1], 0);
}

TEST(OutputCommand, DoesNothingOutsideTheReportAndTableMenus)
{
    // Election and folder are both ready, so nothing but the menu choice can keep the command from
    // writing. Not even a message box may appear.
    OutputSession s;
    test::build_single_member_election(s.ed());
    s.ed().output_folder = s.out.path();
    for (int m1 : {0, 1}) {
        for (int m2 = 0; m2 < 6; ++m2) {
            s.press(m1, m2);
        }
    }
    s.press(3, 4); // the restart entry is run by the command button
    EXPECT_TRUE(s.win().boxes.empty());
    EXPECT_TRUE(files_in(s.out.path()).empty());
}

TEST(OutputCommand, TableMenuAsksBeforeSavingASourceTable)
{
    // Indexed by the entry of the second menu, so the order must match the table menu. Each pair
    // holds the exact question and the file that a yes produces.
    const std::pair<const char*, const char*> tables[] = {
        {"SDC(2014小選挙区)更新情報を保存します\n宜しいですか(y/n)", "SDC-1.csv"},
        {"MDC(1993中選挙区)更新情報を保存します\n宜しいですか(y/n)", "MDC-1.csv"},
        {"SDP(2014小選挙区)情報を保存します\n宜しいですか(y/n)", "SDP-1.csv"},
        {"MDP(1993中選挙区)情報を保存します\n宜しいですか(y/n)", "MDP-1.csv"},
    };
    for (int m2 = 0; m2 < 4; ++m2) {
        SCOPED_TRACE(m2);
        OutputSession s;
        // The source tables are saved to the dialog's working folder, not to the election's output
        // folder, so no folder question appears and the yes/no box is the only one.
        s.session.dlg->working_folder = s.out.path();
        s.win().queue_answer(false);
        s.press(3, m2);
        ASSERT_EQ(s.win().boxes.size(), 1u);
        EXPECT_EQ(s.win().boxes[0].kind, ScriptedWindow::BoxKind::YesNo);
        EXPECT_EQ(s.win().boxes[0].text, tables[m2].first);
        EXPECT_TRUE(files_in(s.out.path()).empty()) << "No saves nothing";

        // The boxes are not cleared after the first press, so only the files are checked here. The
        // single file also shows that each entry saves its own table and no other.
        s.win().queue_answer(true);
        s.press(3, m2);
        EXPECT_EQ(files_in(s.out.path()), std::vector<std::string>{tables[m2].second});
    }
}

} // namespace
} // namespace quorix
