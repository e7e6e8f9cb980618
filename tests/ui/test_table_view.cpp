// The table view: showing a district of a source table in the edit grid,
// paging through the 1993 candidates and writing edits back, on tables set up
// in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>

#include "data/source_tables.h"
#include "support/data_support.h"
#include "support/ui_support.h"
#include "ui/controls.h"
#include "ui/table_view.h"

namespace quorix::test {
namespace {

// Puts known counts and votes into an in-memory session, drives the table dialog through its
// scripted window, and compares cell texts, read-only states, message boxes and stored records.
// Data goes out from the tables to the grid at on_display, so a test fills the tables and picks
// table, prefecture and district before that call. Edits come back the other way: typed text
// reaches the tables when update_table runs. MdpTest and TypedCells extend the common fixture,
// while TableRefusals builds a session of its own.
constexpr int kTokyo = 7;

class TableViewTest : public ::testing::Test
{
protected:
    // A derived fixture that overrides this must call it first, since menus, controls and tables
    // are used from the startup state it sets.
    void SetUp() override { reproduce_startup_state(s); }

    // Table m2 of the table menu, prefecture and district number as the user picks them.
    void open_table(int m2, int prefecture, int district)
    {
        // Entry 3 of the first menu is the table menu; it has to be chosen before m2, which picks
        // a table inside it.
        choose_menu1(s, 3);
        choose_menu2(s, m2);
        choose_prefecture(s, prefecture);
        // The typed number counts from 1 while the tables index from 0, so district 3 is record
        // [2]. Nothing is displayed yet: the caller still has to call on_display.
        s.win.user_type(ctl::District, std::to_string(district));
    }
    void type_cell(int id, const std::string& text) { s.win.user_type(id, text); }

    Session s;
    // Refers to the session's live tables, so a test can change them between two dialog calls and
    // read back what an update stored.
    ElectionData& ed() { return s.ed(); }
};

// A count of four must fill four columns and leave the last two blank and read-only, whatever they
// held before.
TEST_F(TableViewTest, SdpShowsAFourCandidateDistrict)
{
    ed().sd_candidates[kTokyo][2] = 4;
    // The values cover the formatting edges: 123456 needs a comma, 1000 is the smallest number
    // that does, 999 needs none, and a candidate with 0 votes is still shown.
    const SdVote votes[4] = {{123456, 0}, {1000, 2}, {999, 10}, {0, 5}};
    for (int c = 0; c < 4; ++c)
        ed().sd_votes[kTokyo][2][c] = votes[c];
    ed().sd_votes[kTokyo][2][4] = {777, 1}; // beyond the count: never shown
    open_table(2, kTokyo, 3);
    // Left-overs of an earlier display in the columns that must empty.
    for (int i = 4; i < 6; ++i) {
        type_cell(ctl::GridVotes + i, "5");
        // Unlocked on purpose: the read-only checks at the end then hold only if the display
        // itself locks these cells.
        s.win.set_read_only(ctl::GridVotes + i, false);
    }

    s.dlg->on_display();

    EXPECT_EQ(s.win.text(ctl::Candidates), "4");
    EXPECT_EQ(s.win.text(ctl::MessageLine),
              " 0:自民, 1:公明, 2:民主, 3:維新, 4:次世, 5:共産, 6:生活, 7:社民, 8:改革, 9:諸派,10:無所");
    // Columns are slot, votes, party number and party name. The 2014 table shows the bare name,
    // unlike the 1993 table, which shows the number with it.
    const std::vector<std::vector<std::string>> shown = {{"0", "123,456", "0", "自民"},
                                                         {"1", "1,000", "2", "民主"},
                                                         {"2", "999", "10", "無所"},
                                                         {"3", "0", "5", "共産"}};
    for (int i = 0; i < 4; ++i) {
        const GridColumn c = grid_column(s.win, i);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        EXPECT_EQ((std::vector<std::string>{c.slot, c.votes, c.party, c.name}), shown[i]) << "column " << i;
        EXPECT_FALSE(c.votes_read_only);
        EXPECT_FALSE(c.party_read_only);
    }
    for (int i = 4; i < 6; ++i) {
        const GridColumn c = grid_column(s.win, i);
        // The joined text is empty only if all four cells are empty.
        EXPECT_EQ(c.slot + c.votes + c.party + c.name, "") << "column " << i;
        EXPECT_TRUE(c.votes_read_only);
        EXPECT_TRUE(c.party_read_only);
    }
    EXPECT_TRUE(s.win.boxes.empty());
}

// Covers tables 0 and 1, which show counts instead of votes, one after the other in the same
// session.
TEST_F(TableViewTest, CountTablesShowTheirCounts)
{
    ed().sd_candidates[3][5] = 5;
    // Seats come first and candidates second: {3, 8} is shown below as 8 candidates and 3 seats.
    ed().md_districts[3][1] = {3, 8};
    open_table(0, 3, 6);
    s.dlg->on_display();
    EXPECT_EQ(s.win.text(ctl::Candidates), "5");

    open_table(1, 3, 2);
    s.dlg->on_display();
    EXPECT_EQ(s.win.text(ctl::Candidates), "8");
    EXPECT_EQ(s.win.text(ctl::Seats), "3");
    // The party list follows the election of the table: number 2 is 社会 here but 民主 for the 2014
    // tables.
    EXPECT_EQ(s.win.text(ctl::MessageLine),
              " 0:自民, 1:公明, 2:社会, 3:新生, 4:日新, 5:共産, 6:民社, 7:さき, 8:社連, 9:諸派,10:無所");
}

// Starts each test with district 2 of prefecture 0 already displayed from the 1993 vote table, at
// the first page.
class MdpTest : public TableViewTest
{
protected:
    void SetUp() override
    {
        TableViewTest::SetUp();
        ed().md_districts[0][1] = {3, kCandidates};
        // All twelve slots get values although the count is 8, so a display or update that ignores
        // the count would be noticed. Slot 7 holds 8000 votes for party 7 with spare 47; the
        // distinct spare values reveal any overwrite.
        for (int slot = 0; slot < kMdMaxCandidates; ++slot)
            ed().md_votes[0][1][slot] = {1000 * (slot + 1), slot % kParties, 40 + slot};
        open_table(3, 0, 2);
        s.dlg->on_display();
    }
    // Slot numbers and candidate names of the six columns.
    std::vector<std::string> slots() const
    {
        std::vector<std::string> texts;
        // The ids of the six cells run on from GridSlot, from left to right.
        for (int i = 0; i < 6; ++i)
            texts.push_back(s.win.text(ctl::GridSlot + i));
        return texts;
    }
    // More than the six columns, so paging is needed, but fewer than twelve, so the last page has
    // blank columns. SetUp can use it above its declaration because member function bodies see the
    // whole class.
    static constexpr int kCandidates = 8;
};

TEST_F(MdpTest, PagesThroughTheTwelveSlots)
{
    // page_index is the slot shown in the leftmost column, not a count of full pages.
    EXPECT_EQ(s.dlg->ui.page_index, 0);
    EXPECT_EQ(slots(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(s.win.text(ctl::Candidates), "8");
    EXPECT_EQ(s.win.text(ctl::Seats), "3");
    EXPECT_EQ(grid_column(s.win, 2).name, " 2:社会"); // the whole 1993 entry

    // One press moves the view by one slot, so six presses bring slots 6 to 11 on screen.
    for (int press = 0; press < 6; ++press)
        s.dlg->on_page_right();
    EXPECT_EQ(slots(), (std::vector<std::string>{"6", "7", "8", "9", "10", "11"}));
    // Column 1 at page index 6 is slot 7, the last of the 8 candidates, with 1000 * (7 + 1) votes.
    GridColumn last = grid_column(s.win, 1);
    EXPECT_EQ(last.votes, "8,000");
    EXPECT_EQ(last.party, "7");
    EXPECT_EQ(last.name, " 7:さき");
    EXPECT_FALSE(last.votes_read_only);
    // Columns 2 to 5 are slots 8 to 11, past the count: their slot numbers remain, but the other
    // cells are blank and locked even though the table holds votes there.
    for (int i = 2; i < 6; ++i) {
        const GridColumn c = grid_column(s.win, i);
        EXPECT_EQ(c.votes + c.party + c.name, "") << "column " << i;
        EXPECT_TRUE(c.votes_read_only && c.party_read_only) << "column " << i;
    }

    // A seventh press changes nothing: index 6 already puts slot 11 in the last column, and one
    // more would run past the twelve slots.
    s.dlg->on_page_right();
    EXPECT_EQ(s.dlg->ui.page_index, 6);
    EXPECT_EQ(slots(), (std::vector<std::string>{"6", "7", "8", "9", "10", "11"}));

    for (int press = 0; press < 6; ++press)
        s.dlg->on_page_left();
    EXPECT_EQ(s.dlg->ui.page_index, 0);
    // At index 0 a further press to the left must not go negative.
    s.dlg->on_page_left();
    EXPECT_EQ(s.dlg->ui.page_index, 0);
    EXPECT_EQ(slots(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(grid_column(s.win, 0).votes, "1,000");
    EXPECT_TRUE(s.win.boxes.empty());
}

TEST_F(MdpTest, ArrowsDoNothingOutsideTheMdpTable)
{
    choose_menu2(s, 2);
    // The slot cells are blanked first, so that a redraw by the arrow would leave numbers behind
    // and be caught.
    for (int i = 0; i < 6; ++i)
        s.win.set_text(ctl::GridSlot + i, "");
    s.dlg->on_page_right();
    EXPECT_EQ(s.dlg->ui.page_index, 0);
    EXPECT_EQ(slots(), std::vector<std::string>(6, ""));
}

// The update has to translate columns into slots by the page index and stop at the candidate
// count, both at once.
TEST_F(MdpTest, UpdateOnPage2WritesTheCandidatesOnScreen)
{
    // With 7 candidates and page index 2, columns 0 to 4 are slots 2 to 6 and column 5 is slot 7,
    // just past the count. The display after this line makes the grid take up the new count.
    ed().md_districts[0][1].candidates = 7;
    s.dlg->on_display();
    s.dlg->on_page_right();
    s.dlg->on_page_right();
    // Column 5 is typed into as well although it is locked, to show that its text is not written.
    for (int i = 0; i < 6; ++i) {
        s.win.user_type(ctl::GridVotes + i, "9,00" + std::to_string(i));
        s.win.user_type(ctl::GridParty + i, "3");
    }
    MdVote before[kMdMaxCandidates];
    std::memcpy(before, ed().md_votes[0][1], sizeof before);

    update_table(*s.dlg);

    for (int slot = 0; slot < kMdMaxCandidates; ++slot) {
        const MdVote& vote = ed().md_votes[0][1][slot];
        // Slot 4, for example, is column 2 and must receive 9002, while slot 7 keeps its 8000
        // despite the 9,005 typed in column 5.
        if (slot >= 2 && slot < 7) {
            EXPECT_EQ(vote.votes, 9000 + (slot - 2)) << "slot " << slot;
            EXPECT_EQ(vote.party, 3) << "slot " << slot;
        } else {
            EXPECT_EQ(vote.votes, before[slot].votes) << "slot " << slot;
            EXPECT_EQ(vote.party, before[slot].party) << "slot " << slot;
        }
        // The spare field has no cell in the grid, so the update must carry it through unchanged
        // in written and unwritten slots alike.
        EXPECT_EQ(vote.spare, 40 + slot);
    }
    // No message and no redisplay: the names still show the old parties.
    EXPECT_TRUE(s.win.boxes.empty());
    // Column 0 is slot 2, whose stored party is now 3; the old name 社会 stays until the next
    // display.
    EXPECT_EQ(grid_column(s.win, 0).name, " 2:社会");
    EXPECT_EQ(grid_column(s.win, 5).votes, "9,005");
}

// A text typed into a votes or party cell of the grid, as a user types it,
// with a Japanese input method too: a whole number (full-width digits, sign
// and commas read as ASCII) is stored and shown back as a display shows it;
// any other text is refused with a message naming the slot, and nothing
// changes (the cell keeps the text, so the user can mend it).
struct TypedCell
{
    // Serves both as the name of the generated test and as the text PrintTo gives for a failing
    // case.
    const char* name;
    bool votes; // the votes cell, else the party cell
    std::string text;
    // Not looked at when a refusal is expected; those rows just carry 0.
    int32_t stored;      // the value stored when accepted
    std::string shown;   // the cell's text afterwards when accepted
    std::string refusal; // "" = accepted
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const TypedCell& c, std::ostream* os)
{
    *os << c.name;
}

class TypedCells : public TableViewTest, public ::testing::WithParamInterface<TypedCell>
{
};

TEST_P(TypedCells, AWholeNumberIsStoredAnythingElseRefused)
{
    const TypedCell& c = GetParam();
    // Three candidates put the edited slot 1 between two others, each with its own values.
    ed().sd_candidates[kTokyo][0] = 3;
    ed().sd_votes[kTokyo][0][0] = {1, 1};
    ed().sd_votes[kTokyo][0][1] = {2, 2};
    ed().sd_votes[kTokyo][0][2] = {3, 3};
    open_table(2, kTokyo, 1);
    s.dlg->on_display();
    // The + 1 picks column 1, which is slot 1 in this table; that is why the expected refusals
    // name スロット1.
    const int cell = (c.votes ? ctl::GridVotes : ctl::GridParty) + 1;
    type_cell(cell, c.text);
    // Copied after typing and before the update, so the comparison shows what the update alone
    // changed.
    const auto before = std::make_unique<SourceTables>(ed());

    update_table(*s.dlg);

    if (!c.refusal.empty()) {
        EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{c.refusal});
        EXPECT_TRUE(*before == SourceTables(ed()));
        EXPECT_FALSE(s.dlg->ui.unsaved[2]);
        EXPECT_EQ(s.win.text(cell), c.text);
        return;
    }
    EXPECT_TRUE(s.win.boxes.empty()) << ::testing::PrintToString(s.win.message_texts());
    const SdVote& vote = ed().sd_votes[kTokyo][0][1];
    EXPECT_EQ(c.votes ? vote.votes : vote.party, c.stored);
    // Slot 1 began as {2, 2}, so the cell that was not typed into must still give 2.
    EXPECT_EQ(c.votes ? vote.party : vote.votes, 2); // the other cell as it was
    // The update rewrites an accepted cell in display form: "32032" becomes "32,032" and " 7 "
    // becomes "7".
    EXPECT_EQ(s.win.text(cell), c.shown);
}

// Follows the quoted cell text in a refusal. Votes have just a lower bound here, while the party
// message below names the range 0 to 10.
const std::string kNotVotes = "は整数ではありません：0以上の整数を指定してください";
const std::string kNotParty = "は整数ではありません：0～10の整数を指定してください";

// Commas must group by threes, so "12,345" passes and "12,34" does not. Text that is no whole
// number and a whole number out of range get different messages: "－５" parses and is refused as
// negative. The last argument turns the case names into test names, so they must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, TypedCells,
    ::testing::Values(
        TypedCell{"Grouped", true, "12,345", 12345, "12,345", ""},
        TypedCell{"Ungrouped", true, "32032", 32032, "32,032", ""},
        TypedCell{"Blanks", true, " 7 ", 7, "7", ""},
        TypedCell{"FullWidthDigits", true, "１５６０", 1560, "1,560", ""},
        TypedCell{"FullWidthComma", true, "３２，０３２", 32032, "32,032", ""},
        TypedCell{"FullWidthZero", true, "０", 0, "0", ""},
        TypedCell{"IdeographicBlank", true, "\xE3\x80\x80５", 5, "5", ""},
        TypedCell{"LettersAfterDigits", true, "12abc", 0, "", "スロット1の得票数「12abc」" + kNotVotes},
        TypedCell{"Decimal", true, "82.622", 0, "", "スロット1の得票数「82.622」" + kNotVotes},
        TypedCell{"FullWidthDecimal", true, "８２．６", 0, "", "スロット1の得票数「８２．６」" + kNotVotes},
        TypedCell{"Letters", true, "abc", 0, "", "スロット1の得票数「abc」" + kNotVotes},
        TypedCell{"Empty", true, "", 0, "", "スロット1の得票数「」" + kNotVotes},
        TypedCell{"BadGrouping", true, "12,34", 0, "", "スロット1の得票数「12,34」" + kNotVotes},
        TypedCell{"FullWidthMinus", true, "－５", 0, "",
                  "スロット1の得票数が負の値です：0以上を指定してください"},
        TypedCell{"Party", false, " 4", 4, "4", ""}, TypedCell{"FullWidthParty", false, "４", 4, "4", ""},
        TypedCell{"FullWidthParty10", false, "１０", 10, "10", ""},
        TypedCell{"PartyLetters", false, "abc", 0, "", "スロット1の政党番号「abc」" + kNotParty},
        TypedCell{"PartyDecimal", false, "1.5", 0, "", "スロット1の政党番号「1.5」" + kNotParty},
        TypedCell{"PartyEmpty", false, "", 0, "", "スロット1の政党番号「」" + kNotParty},
        TypedCell{"FullWidthParty11", false, "１１", 0, "",
                  "スロット1の政党番号が範囲外です：0～10を指定してください"}),
    [](const ::testing::TestParamInfo<TypedCell>& param_info) { return std::string(param_info.param.name); });

TEST_F(TableViewTest, CountsTypedInFullWidthAreStored)
{
    open_table(1, 0, 1);
    s.dlg->on_display();
    type_cell(ctl::Candidates, "１２");
    type_cell(ctl::Seats, "５");
    update_table(*s.dlg);
    EXPECT_TRUE(s.win.boxes.empty());
    EXPECT_EQ(ed().md_districts[0][0].candidates, 12);
    EXPECT_EQ(ed().md_districts[0][0].seats, 5);

    // The district number too.
    ed().md_districts[0][1] = {4, 9};
    // Typing a new district and displaying again is enough; table and prefecture stay chosen.
    // District 2 is record [0][1], whose 9 candidates must appear.
    type_cell(ctl::District, "２");
    s.dlg->on_display();
    EXPECT_TRUE(s.win.boxes.empty());
    EXPECT_EQ(s.win.text(ctl::Candidates), "9");
}

// The count table decides how many columns the vote table shows, so an edit in one has to take
// effect in the other.
TEST_F(TableViewTest, RaisedSdcCountWidensTheSdpDisplay)
{
    // Six slots hold votes but the count admits three. Raising it to 5 uncovers the stored 400 and
    // 500 of slots 3 and 4, and slot 5 stays hidden.
    ed().sd_candidates[5][1] = 3;
    for (int c = 0; c < kSdMaxCandidates; ++c)
        ed().sd_votes[5][1][c] = {100 * (c + 1), c};
    open_table(0, 5, 2);
    s.dlg->on_display();
    type_cell(ctl::Candidates, "5");
    update_table(*s.dlg);
    EXPECT_EQ(ed().sd_candidates[5][1], 5);

    open_table(2, 5, 2);
    s.dlg->on_display();
    EXPECT_EQ(s.win.text(ctl::Candidates), "5");
    // All these values are below 1000, so plain to_string matches the display without commas.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(grid_column(s.win, i).votes, std::to_string(100 * (i + 1))) << "column " << i;
    EXPECT_FALSE(grid_column(s.win, 4).votes_read_only);
    EXPECT_TRUE(grid_column(s.win, 5).votes_read_only);
}

TEST_F(TableViewTest, MdcUpdateWritesSeatsAndCandidates)
{
    open_table(1, 13, 5);
    s.dlg->on_display(); // the update writes back what is shown
    type_cell(ctl::Seats, "4");
    type_cell(ctl::Candidates, "12");
    update_table(*s.dlg);
    // District 5 is record [4]; one update stores both cells, each in its own field.
    EXPECT_EQ(ed().md_districts[13][4].seats, 4);
    EXPECT_EQ(ed().md_districts[13][4].candidates, 12);
    EXPECT_TRUE(s.win.boxes.empty());
}

TEST_F(TableViewTest, DisplayOutsideTheTableMenuShowsNothing)
{
    ed().sd_candidates[0][0] = 2;
    open_table(2, 0, 1);
    // Leaves the table menu while table, prefecture and district had been picked, so the display
    // and the update that follow must both do nothing.
    choose_menu1(s, 2);
    s.dlg->on_display();
    update_table(*s.dlg);
    EXPECT_EQ(s.win.text(ctl::Candidates), "");
    EXPECT_EQ(s.win.text(ctl::GridSlot), "");
    EXPECT_EQ(ed().sd_candidates[0][0], 2);
}

// Input the source tables cannot hold: refused with one message, nothing written.
struct Refusal
{
    const char* name;
    int m2, prefecture;
    // Text rather than a number, so that a case can also type something like "abc".
    std::string district;
    // Pairs of control id and text; the id is Candidates, Seats, or a grid id plus the column. An
    // empty list marks a case about the district number itself.
    std::vector<std::pair<int, std::string>> cells; // typed after the display
    std::string message;
};
void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.name;
}

// Takes no part in TableViewTest; each case builds and fills its own session in the test body.
class TableRefusals : public ::testing::TestWithParam<Refusal>
{
};

TEST_P(TableRefusals, RefuseWithAMessageAndWriteNothing)
{
    const Refusal& c = GetParam();
    auto session = std::make_unique<Session>();
    Session& s = *session;
    reproduce_startup_state(s);
    // Filling all districts with valid counts and parties leaves the typed input as the one reason
    // for a refusal.
    for (int p = 0; p < kPrefectures; ++p) {
        for (int d = 0; d < kSdMaxDistricts; ++d) {
            s.ed().sd_candidates[p][d] = 4;
            for (int i = 0; i < kSdMaxCandidates; ++i)
                s.ed().sd_votes[p][d][i] = {10 + i, i};
        }
        for (int d = 0; d < kMdMaxDistricts; ++d) {
            s.ed().md_districts[p][d] = {3, 8};
            for (int i = 0; i < kMdMaxCandidates; ++i)
                s.ed().md_votes[p][d][i] = {20 + i, i % kParties, 0};
        }
    }
    choose_menu1(s, 3);
    choose_menu2(s, c.m2);
    choose_prefecture(s, c.prefecture);
    s.dlg->on_display(); // district 1: always valid
    for (const auto& [id, text] : c.cells)
        s.win.user_type(id, text);
    // Typed last, after the valid display. For a bad number the update must report the range, not
    // that the grid shows another district.
    s.win.user_type(ctl::District, c.district);
    const auto before = std::make_unique<SourceTables>(s.ed());
    const std::string grid_before = s.win.text(ctl::GridVotes) + "|" + s.win.text(ctl::Candidates);

    update_table(*s.dlg);
    EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{c.message});
    EXPECT_TRUE(*before == SourceTables(s.ed()));

    // Cases with typed cells end here, because their district is valid and a display would
    // succeed.
    if (c.cells.empty()) {
        // A district number the prefecture does not have is shown nothing for.
        s.win.clear_boxes();
        s.dlg->on_display();
        EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{c.message});
        // A refused display must leave the earlier grid and count as they were, not clear them.
        EXPECT_EQ(s.win.text(ctl::GridVotes) + "|" + s.win.text(ctl::Candidates), grid_before);
        // Table 3 is the one that pages; the arrow has to check the district as well and give the
        // same message.
        if (c.m2 == 3) {
            s.win.clear_boxes();
            s.dlg->on_page_right();
            EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{c.message});
        }
    }
}

// The district range depends on prefecture and election: Tokyo has 25 in tables 0 and 2 but 11 in
// tables 1 and 3. A district of "abc" gets the range message, while letters in a count cell get
// the not-an-integer one. Seats cases type a valid candidate count too, so that the seats alone
// cause the refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableRefusals,
    ::testing::Values(
        Refusal{"DistrictZero", 2, kTokyo, "0", {}, "選挙区番号が範囲外です：1～25を指定してください"},
        Refusal{
            "DistrictPastTokyo2014", 0, kTokyo, "26", {}, "選挙区番号が範囲外です：1～25を指定してください"},
        Refusal{
            "DistrictPastTokyo1993", 3, kTokyo, "12", {}, "選挙区番号が範囲外です：1～11を指定してください"},
        Refusal{
            "DistrictPastYamanashi1993", 1, 12, "2", {}, "選挙区番号が範囲外です：1～1を指定してください"},
        Refusal{"DistrictNotANumber", 2, 0, "abc", {}, "選挙区番号が範囲外です：1～12を指定してください"},
        Refusal{"SdcCountAbove6",
                0,
                0,
                "1",
                {{ctl::Candidates, "7"}},
                "候補者数が範囲外です：0～6を指定してください"},
        Refusal{"SdcCountNegative",
                0,
                0,
                "1",
                {{ctl::Candidates, "-1"}},
                "候補者数が範囲外です：0～6を指定してください"},
        Refusal{"MdcCountAbove12",
                1,
                0,
                "1",
                {{ctl::Candidates, "13"}, {ctl::Seats, "3"}},
                "候補者数が範囲外です：0～12を指定してください"},
        Refusal{"SdcCountLetters",
                0,
                0,
                "1",
                {{ctl::Candidates, "3x"}},
                "候補者数「3x」は整数ではありません：0～6の整数を指定してください"},
        Refusal{"MdcSeatsDecimal",
                1,
                0,
                "1",
                {{ctl::Candidates, "5"}, {ctl::Seats, "2.5"}},
                "定員「2.5」は整数ではありません：0～9の整数を指定してください"},
        Refusal{"MdcSeats10",
                1,
                0,
                "1",
                {{ctl::Candidates, "12"}, {ctl::Seats, "10"}},
                "定員が範囲外です：0～9を指定してください"},
        Refusal{"MdcSeatsNegative",
                1,
                0,
                "1",
                {{ctl::Candidates, "5"}, {ctl::Seats, "-2"}},
                "定員が範囲外です：0～9を指定してください"},
        // A valid first column is not written when a later one is refused.
        Refusal{"SdpParty11",
                2,
                0,
                "1",
                {{ctl::GridVotes, "5,000"}, {ctl::GridParty + 2, "11"}},
                "スロット2の政党番号が範囲外です：0～10を指定してください"},
        Refusal{"SdpPartyNegative",
                2,
                0,
                "1",
                {{ctl::GridVotes, "5,000"}, {ctl::GridParty + 3, "-1"}},
                "スロット3の政党番号が範囲外です：0～10を指定してください"},
        Refusal{"SdpNegativeVotes",
                2,
                0,
                "1",
                {{ctl::GridVotes, "5,000"}, {ctl::GridVotes + 1, "-5"}},
                "スロット1の得票数が負の値です：0以上を指定してください"},
        Refusal{"MdpParty11",
                3,
                0,
                "1",
                {{ctl::GridVotes, "5,000"}, {ctl::GridParty + 5, "12"}},
                "スロット5の政党番号が範囲外です：0～10を指定してください"}),
    [](const ::testing::TestParamInfo<Refusal>& param_info) { return std::string(param_info.param.name); });

} // namespace
} // namespace quorix::test
