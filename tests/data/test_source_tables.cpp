/*
 * Exercises loading and saving of the four source tables: two district tables with candidate
 * counts, and two vote tables that are read with those counts. Tests copy the shipped files to a
 * temporary folder, damage a copy or the data in memory, and then compare status, message boxes
 * and contents with an untouched load. A district table has to be loaded before its vote table, so
 * most checks go through one helper that keeps this order. File names and table kinds are paired
 * by index throughout, and a failure is reported as that index.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/log_sink.h"
#include "data/source_tables.h"
#include "support/data_support.h"
#include "support/test_support.h"

namespace quorix {
namespace {

using test::read_bytes;
using test::replace_in_file;
using test::Session;
using test::TempDir;

// Runs parallel to kOps: entry i of both names the same table. Even entries are district tables,
// and the vote table that depends on each one follows it directly.
const char* const kFiles[] = {"SDC-1.csv", "SDP-1.csv", "MDC-1.csv", "MDP-1.csv"};
const TableKind kOps[] = {TableKind::SDC, TableKind::SDP, TableKind::MDC, TableKind::MDP};

// Loads the four tables in the start-up order; the index of the first failure, or -1.
int load_all(Session& s, const std::string& dir)
{
    // The folder stays set after the call, so later single loads and saves in the same session use
    // it too.
    s.dlg->working_folder = dir;
    for (int i = 0; i < 4; ++i) {
        if (test::load(s, kOps[i]) != TableStatus::Ok)
            return i;
    }
    return -1;
}

class SourceTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test edits its own copy, so the shipped files are never written to and no edit
        // reaches another test.
        test::copy_shipped_tables(dir.path());
        s.dlg->working_folder = dir.path();
        // Only the comparison session is loaded here. The session s just gets its folder, so a
        // test can edit the files before its first load.
        ASSERT_EQ(load_all(shipped, test::shipped_tables_dir()), -1);
        ASSERT_TRUE(shipped.win.boxes.empty());
    }
    std::string file(const char* name) const { return dir.file(name); }

    TempDir dir;
    Session s;
    Session shipped; // the shipped tables, for comparison
};

TEST_F(SourceTables, LoadSaveLoadGivesTheSameTablesAndTheSameBytes)
{
    ASSERT_EQ(load_all(s, dir.path()), -1);
    EXPECT_TRUE(s.win.boxes.empty());

    // Saving goes to a second, empty folder, so the bytes compared below can only come from this
    // save and not from the copied originals.
    TempDir out;
    s.dlg->working_folder = out.path();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(test::save(s, kOps[i]), TableStatus::Ok) << kFiles[i];
        EXPECT_EQ(read_bytes(out.file(kFiles[i])), read_bytes(test::shipped_tables_dir() + kFiles[i]))
            << kFiles[i];
        // A save works through a temporary file beside the target, and a successful one must not
        // leave it behind.
        EXPECT_FALSE(test::file_exists(out.file(std::string(kFiles[i]) + ".tmp~")));
    }
    EXPECT_TRUE(s.win.boxes.empty());

    // A fresh session proves that the saved files alone carry the data, with nothing left over
    // from the session that wrote them.
    Session again;
    ASSERT_EQ(load_all(again, out.path()), -1);
    EXPECT_TRUE(test::same_source_tables(again.ed(), shipped.ed()));
}

TEST_F(SourceTables, LineBreaksOfAnyWhiteSpaceReadTheSame)
{
    const struct
    {
        const char* name;
        // Put in place of each CR LF pair. The second variant turns one break into two, with a
        // blank and a tab before the next row's label.
        const char* line_break;
    } variants[] = {{"LF only", "\n"}, {"blank lines and indentation", "\n\r\n \t"}};
    for (const auto& variant : variants) {
        TempDir other;
        for (const char* name : kFiles) {
            std::string bytes = read_bytes(file(name));
            std::string changed;
            for (size_t i = 0; i < bytes.size(); ++i) {
                if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                    changed += variant.line_break;
                    // Skips the LF as well, since the pair is replaced as a whole.
                    ++i;
                } else {
                    changed += bytes[i];
                }
            }
            test::write_bytes(other.file(name), changed);
        }
        Session session;
        EXPECT_EQ(load_all(session, other.path()), -1) << variant.name;
        EXPECT_TRUE(session.win.boxes.empty()) << variant.name;
        EXPECT_TRUE(test::same_source_tables(session.ed(), shipped.ed())) << variant.name;
    }
}

TEST_F(SourceTables, NumbersWhoseTrailingCommaIsMissingKeepTheirValues)
{
    // A spreadsheet may drop the comma at the end of each line: the last value
    // of a row still reads as written, not as 0.
    TempDir other;
    for (const char* name : kFiles) {
        std::string bytes = read_bytes(file(name));
        std::string changed;
        for (size_t i = 0; i < bytes.size(); ++i) {
            // Drops a comma only where CR LF follows. The comma that closes the last row has no
            // line break after it, so it stays.
            if (bytes.compare(i, 3, ",\r\n") != 0)
                changed += bytes[i];
        }
        // Guards against a test that passes without testing: if no comma was dropped, the load
        // below would prove nothing.
        ASSERT_NE(changed, bytes) << name;
        test::write_bytes(other.file(name), changed);
    }
    Session session;
    EXPECT_EQ(load_all(session, other.path()), -1);
    EXPECT_TRUE(session.win.boxes.empty());
    EXPECT_TRUE(test::same_source_tables(session.ed(), shipped.ed()));
}

TEST_F(SourceTables, HeaderAndNameLinesOfAnyContentAreAccepted)
{
    // 0x95 0x5C is a two-byte character whose second byte is a backslash.
    replace_in_file(file("SDC-1.csv"), ",1,2,3,4,5,", "head\x95\x5c,1,2,");
    // The replacement has no comma at all, so the load cannot depend on the number of cells in the
    // heading.
    replace_in_file(file("SDP-1.csv"), "SPD-1,TY=,", "x");
    replace_in_file(file("MDC-1.csv"), "MDC-1,", "\x95\x5c\x95\x5c");
    replace_in_file(file("MDP-1.csv"), "MPD-1,", "MPD-9");
    ASSERT_EQ(load_all(s, dir.path()), -1);
    EXPECT_TRUE(s.win.boxes.empty());
    EXPECT_TRUE(test::same_source_tables(s.ed(), shipped.ed()));
}

TEST_F(SourceTables, FileThatCannotBeOpenedLeavesTheTablesAlone)
{
    // The exact texts matter: the first table reports a failed load in other words than the
    // remaining three.
    const char* const messages[] = {"SDC-1.csv not loaded", "SDP-1.csv notFound", "MDC-1.csv notFound",
                                    "MDP-1.csv notFound"};
    for (int i = 0; i < 4; ++i) {
        for (bool as_folder : {false, true}) {
            // Holds none of the four files, so the first round tests a missing file and the second
            // a folder in its place.
            TempDir empty;
            if (as_folder) // something of that name that is not a readable file
                std::filesystem::create_directory(empty.file(kFiles[i]));
            Session session;
            session.dlg->working_folder = empty.path();
            EXPECT_EQ(test::load(session, kOps[i]), TableStatus::NotFound) << kFiles[i];
            EXPECT_EQ(session.win.message_texts(), std::vector<std::string>{messages[i]});
            // The session is new, so totals of 0 show that the failed load stored nothing.
            EXPECT_EQ(session.ed().total_districts[0], 0);
            EXPECT_EQ(session.ed().total_votes[2], 0);
        }
    }
}

TEST_F(SourceTables, RowLabelMismatchStopsTheLoadAndKeepsTheRowsRead)
{
    // Row 5 now claims to be row 6. The message gives the expected label first and the one found
    // second, hence (5,6).
    replace_in_file(file("SDC-1.csv"), "\r\n5,3,2,3,4,", "\r\n6,3,2,3,4,");
    EXPECT_EQ(test::load(s, TableKind::SDC), TableStatus::Refused);
    EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{"2,(k,dm)=(5,6)"});
    // The loader itself only logs: the message is the log's one entry.
    {
        // Calls the loader directly with its own data and log, without the session that turns the
        // log entry into a message box.
        auto ed = std::make_unique<ElectionData>();
        CollectingLog log;
        EXPECT_EQ(load_table(TableKind::SDC, dir.path(), *ed, log), TableStatus::Refused);
        EXPECT_EQ(log.messages, std::vector<std::string>{"2,(k,dm)=(5,6)"});
    }
    for (int k = 0; k < 5; ++k) {
        for (int d = 0; d < profile_2014().districts[static_cast<size_t>(k)]; ++d)
            EXPECT_EQ(s.ed().sd_candidates[k][d], shipped.ed().sd_candidates[k][d]);
    }
    // The label is checked before the row's cells are stored, so the mismatched row itself stays
    // at 0.
    EXPECT_EQ(s.ed().sd_candidates[5][0], 0);
    EXPECT_EQ(s.ed().total_districts[0], 0); // totals only after the last row
    EXPECT_EQ(s.ed().total_candidates[0], 0);

    // Boxes pile up over the life of a session, and the next check compares the whole list.
    s.win.clear_boxes();
    replace_in_file(file("MDC-1.csv"), "\r\n5,6.4,5.3,8.5,", "\r\n6,6.4,5.3,8.5,");
    EXPECT_EQ(test::load(s, TableKind::MDC), TableStatus::Refused);
    EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{"2,(k,dm)=(5,6)"});
    // Row 4 is the last one before the mismatch, so its values must already be in place.
    EXPECT_EQ(s.ed().md_districts[4][1].candidates, shipped.ed().md_districts[4][1].candidates);
    EXPECT_EQ(s.ed().total_seats[2], 0);
}

TEST_F(SourceTables, MissingOrUnreadableRowLabelCountsAsMismatch)
{
    const struct
    {
        const char* name;
        const char* from;
        // An empty string means that the file is cut at the start of the matched text instead of
        // having it replaced.
        const char* to;
        const char* message;
    } cases[] = {
        {"SDC-1.csv", "\r\n46,", "", "2,(k,dm)=(46,-1)"}, // file ends before the last row
        {"SDC-1.csv", "\r\n3,3,5,", "\r\nx3,3,5,", "2,(k,dm)=(3,-1)"},
        {"MDC-1.csv", "\r\n2,8.4,", "\r\n2 ,8.4,", "2,(k,dm)=(2,-1)"}, // a label needs its comma at once
        {"MDC-1.csv", "\r\n1,7.4,", "\r\n99999999999,7.4,", "2,(k,dm)=(1,2147483647)"},
    };
    // A missing or unreadable label is reported as -1, and one too large for an int as 2147483647.
    // Neither can match a row number, so both end as an ordinary mismatch.
    for (const auto& c : cases) {
        TempDir other;
        // A new copy for each case keeps the edits from adding up, as several cases change the
        // same file.
        test::copy_shipped_tables(other.path());
        std::string bytes = read_bytes(other.file(c.name));
        if (std::string(c.to).empty())
            bytes.erase(bytes.find(c.from)); // cut the file there
        else
            bytes.replace(bytes.find(c.from), std::string(c.from).size(), c.to);
        test::write_bytes(other.file(c.name), bytes);
        Session session;
        session.dlg->working_folder = other.path();
        const TableKind kind = std::string(c.name) == "SDC-1.csv" ? TableKind::SDC : TableKind::MDC;
        EXPECT_EQ(test::load(session, kind), TableStatus::Refused) << c.message;
        EXPECT_EQ(session.win.message_texts(), std::vector<std::string>{c.message});
    }
}

TEST_F(SourceTables, PackedDistrictValuesSplitIntoCandidatesAndSeats)
{
    // One cell packs both numbers: the whole part is the candidates and the tenths are the seats.
    // The new cells cover a second decimal, no decimal point, zero, a fraction that rounds up and
    // a leading plus sign.
    replace_in_file(file("MDC-1.csv"), "\r\n0,12.6,6.4,7.3,7.5,9.5,", "\r\n0,3.14,5,0.0,4.96,+12.5,");
    ASSERT_EQ(test::load(s, TableKind::MDC), TableStatus::Ok);
    const MdDistrict* row = s.ed().md_districts[0];
    // The tenths are rounded without a carry: 3.14 gives 1 seat, while 4.96 gives 4 candidates and
    // 10 seats, not 5 and 0.
    const int expected[5][2] = {{3, 1}, {5, 0}, {0, 0}, {4, 10}, {12, 5}}; // candidates, seats
    for (int d = 0; d < 5; ++d) {
        EXPECT_EQ(row[d].candidates, expected[d][0]) << d;
        EXPECT_EQ(row[d].seats, expected[d][1]) << d;
    }
    EXPECT_TRUE(s.win.boxes.empty());
}

TEST_F(SourceTables, EverySeatAndCandidateCountThatFitsReadsBack)
{
    ASSERT_EQ(load_all(s, dir.path()), -1);
    int combination = 0;
    for (int round = 0; round < 2; ++round) { // 130 combinations over 129 districts
        s.win.clear_boxes();
        for (int k = 0; k < kPrefectures; ++k) {
            for (int d = 0; d < profile_1993().districts[static_cast<size_t>(k)]; ++d, ++combination) {
                // The last digit gives the seats 0 to 9 and the rest the candidates 0 to 12. Code
                // 126 is 6 seats and 12 candidates, stored as 12.6. The first round ends at code
                // 128, and the second starts with 129, the one still missing, before it wraps to
                // 0.
                const int code = combination % 130;
                s.ed().md_districts[k][d] = MdDistrict{code % 10, code / 10};
            }
        }
        ASSERT_EQ(test::save(s, TableKind::MDC), TableStatus::Ok);
        // Read back into a new session, so that a value the load failed to store could not pass as
        // the one set above.
        Session back;
        back.dlg->working_folder = dir.path();
        ASSERT_EQ(test::load(back, TableKind::MDC), TableStatus::Ok);
        for (int k = 0; k < kPrefectures; ++k) {
            for (int d = 0; d < profile_1993().districts[static_cast<size_t>(k)]; ++d) {
                EXPECT_EQ(back.ed().md_districts[k][d].seats, s.ed().md_districts[k][d].seats);
                EXPECT_EQ(back.ed().md_districts[k][d].candidates, s.ed().md_districts[k][d].candidates);
            }
        }
    }
}

TEST_F(SourceTables, CellsThatAreNotNumbersReadAsZero)
{
    // The second cell is no number and the third is empty. Both must still take up their column,
    // or the last 3 would move to the wrong district.
    replace_in_file(file("SDC-1.csv"), "\r\n1,3,3,3,3,", "\r\n1,3,x,,3,");
    ASSERT_EQ(test::load(s, TableKind::SDC), TableStatus::Ok);
    const int32_t* row = s.ed().sd_candidates[1];
    EXPECT_EQ(std::vector<int32_t>(row, row + 4), (std::vector<int32_t>{3, 0, 0, 3}));
    EXPECT_EQ(s.ed().sd_candidates[2][0], shipped.ed().sd_candidates[2][0]); // reading went on
    // Two districts with 3 candidates each now count as 0, which takes 6 off the total.
    EXPECT_EQ(s.ed().total_candidates[0], shipped.ed().total_candidates[0] - 6);

    // Vote cells, with the shipped district tables.
    TempDir other;
    test::copy_shipped_tables(other.path());
    // The cell with a blank between its digits must be rejected as a whole: it reads as 0, not as
    // 1.
    replace_in_file(other.file("SDP-1.csv"), "\r\n0,1,2,0,5,10,", "\r\n0,1,2,abc,5,1 0,");
    replace_in_file(other.file("MDP-1.csv"), "\r\n0,0,186192,171089,", "\r\n0,0,186192,,");
    Session t;
    ASSERT_EQ(load_all(t, other.path()), -1);
    EXPECT_TRUE(t.win.boxes.empty());
    const SdVote* votes = t.ed().sd_votes[0][0];
    EXPECT_EQ(votes[0].party, 2);
    EXPECT_EQ(votes[1].party, 0);
    EXPECT_EQ(votes[2].party, 5);
    EXPECT_EQ(votes[3].party, 0);
    EXPECT_EQ(t.ed().sd_votes[0][1][0].votes, shipped.ed().sd_votes[0][1][0].votes); // reading went on
    EXPECT_EQ(t.ed().md_votes[0][0][1].votes, 0);
    EXPECT_EQ(t.ed().md_votes[0][0][2].votes, shipped.ed().md_votes[0][0][2].votes);
    // The total is added up from the cells as read, so it falls by exactly the emptied cell.
    EXPECT_EQ(t.ed().total_votes[2], shipped.ed().total_votes[2] - 171089);

    // A packed district value.
    replace_in_file(other.file("MDC-1.csv"), "\r\n1,7.4,5.3,", "\r\n1,7.4,five,");
    Session u;
    u.dlg->working_folder = other.path();
    ASSERT_EQ(test::load(u, TableKind::MDC), TableStatus::Ok);
    // An unreadable packed cell clears both numbers, and the next row is still read as usual.
    EXPECT_EQ(u.ed().md_districts[1][1].candidates, 0);
    EXPECT_EQ(u.ed().md_districts[1][1].seats, 0);
    EXPECT_EQ(u.ed().md_districts[2][0].candidates, 8);
}

struct RefusedLoad
{
    const char* name; // file edited and then loaded
    // Starts with the line break, so that the text matches at the beginning of a row and not in
    // the middle of another.
    const char* from;
    const char* to;
    const char* message;
};

// Content the tables cannot hold: refused with a message naming the place,
// result -2, and nothing written beyond the tables.
TEST(SourceTableContent, OutOfRangeValuesAreRefusedOnLoad)
{
    // Messages number prefectures from 0 but districts and candidates from 1, and they quote the
    // cell as written, even 1e999. The vote limit applies to the running sum: 400000000 and
    // 200000000 are each below 500000000, but together they pass it at candidate 2, which is the
    // one named.
    const RefusedLoad cases[] = {
        {"SDC-1.csv", "\r\n1,3,3,3,3,", "\r\n1,3,7,3,3,",
         "SDC-1.csv: 1:青森県 第2区の候補者数 7 は 0～6 の範囲外です。読み込みを中止しました"},
        {"SDC-1.csv", "\r\n1,3,3,3,3,", "\r\n1,3,3,3,-1,",
         "SDC-1.csv: 1:青森県 第4区の候補者数 -1 は 0～6 の範囲外です。読み込みを中止しました"},
        {"SDC-1.csv", "\r\n1,3,3,3,3,", "\r\n1,99999999999,3,3,3,",
         "SDC-1.csv: 1:青森県 第1区の候補者数 99999999999 は 0～6 の範囲外です。読み込みを中止しました"},
        {"MDC-1.csv", "\r\n1,7.4,5.3,", "\r\n1,7.4,13.3,",
         "MDC-1.csv: 1:青森県 第2区の値 13.3 は範囲外です（候補者数は 0～12）。読み込みを中止しました"},
        {"MDC-1.csv", "\r\n1,7.4,5.3,", "\r\n1,-0.5,5.3,",
         "MDC-1.csv: 1:青森県 第1区の値 -0.5 は範囲外です（候補者数は 0～12）。読み込みを中止しました"},
        {"MDC-1.csv", "\r\n1,7.4,5.3,", "\r\n1,nan,5.3,",
         "MDC-1.csv: 1:青森県 第1区の値 nan は範囲外です（候補者数は 0～12）。読み込みを中止しました"},
        {"MDC-1.csv", "\r\n1,7.4,5.3,", "\r\n1,7.4,1e999,",
         "MDC-1.csv: 1:青森県 第2区の値 1e999 は範囲外です（候補者数は 0～12）。読み込みを中止しました"},
        {"SDP-1.csv", "\r\n0,0,116398,105918,", "\r\n0,0,116398,3000000000,",
         "SDP-1.csv: 0:北海道 第1区 候補2の得票数 3000000000 は扱える範囲（-2147483648～2147483647）を超えて"
         "います。読み込みを中止しました"},
        {"SDP-1.csv", "\r\n0,0,116398,105918,", "\r\n0,0,400000000,200000000,",
         "SDP-1.csv: 0:北海道 第1区 候補2までの得票数の合計が上限 500000000 "
         "を超えています（ボルダ化の得点が整数"
         "の範囲に収まりません）。読み込みを中止しました"},
        {"SDP-1.csv", "\r\n0,1,2,0,5,10,", "\r\n0,1,2,0,5,11,",
         "SDP-1.csv: 0:北海道 第1区 候補4の政党番号 11 は 0～10 の範囲外です。読み込みを中止しました"},
        {"SDP-1.csv", "\r\n0,1,2,0,5,10,", "\r\n0,1,-1,0,5,10,",
         "SDP-1.csv: 0:北海道 第1区 候補1の政党番号 -1 は 0～10 の範囲外です。読み込みを中止しました"},
        {"MDP-1.csv", "\r\n0,1,0,1,2,4,", "\r\n0,1,0,1,2,40,",
         "MDP-1.csv: 0:北海道 第1区 候補4の政党番号 40 は 0～10 の範囲外です。読み込みを中止しました"},
    };
    for (const RefusedLoad& c : cases) {
        TempDir dir;
        test::copy_shipped_tables(dir.path());
        replace_in_file(dir.file(c.name), c.from, c.to);
        Session s;
        const int failed = load_all(s, dir.path());
        // The load order must stop at the edited file itself, neither earlier nor at a later
        // table.
        EXPECT_EQ(kFiles[failed], std::string(c.name)) << c.message;
        // Compared before the load is repeated, because the second refusal adds another box with
        // the same text.
        EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(test::load(s, kOps[failed]), TableStatus::Refused)
            << c.message; // the same again, to see the result
    }
}

TEST(SourceTableContent, VoteTablesNeverReadBeyondTheirSlots)
{
    // Counts that only an edit in memory could give: the vote loaders refuse
    // them instead of reading past the six (twelve) slots.
    Session s;
    TempDir dir;
    test::copy_shipped_tables(dir.path());
    // The full load makes the files and counts agree first, so the two edits below are the only
    // cause of a refusal.
    ASSERT_EQ(load_all(s, dir.path()), -1);
    s.ed().sd_candidates[7][0] = 7;
    s.ed().md_districts[7][0].candidates = 13;
    // Only the vote table is loaded again. Loading the district table first would replace the
    // edited count with the valid one from the file.
    EXPECT_EQ(test::load(s, TableKind::SDP), TableStatus::Refused);
    EXPECT_EQ(test::load(s, TableKind::MDP), TableStatus::Refused);
    EXPECT_EQ(s.win.message_texts(),
              (std::vector<std::string>{
                  "SDP-1.csv: 7:東京都 第1区の候補者数 7 は 0～6 の範囲外です。読み込みを中止しました",
                  "MDP-1.csv: 7:東京都 第1区の候補者数 13 は 0～12 の範囲外です。読み込みを中止しました"}));
}

TEST_F(SourceTables, SaveRefusesWhatCouldNotBeReadBack)
{
    struct Case
    {
        int op; // index into kOps
        // Changes the loaded data in memory just before the save. The lambdas below capture
        // nothing, which is what lets them convert to this plain function pointer.
        void (*edit)(ElectionData&);
        const char* message;
    };
    // Seats stop at 9 because they share a cell with the candidates and have a single decimal
    // digit. The vote tables also check the counts from the district tables, since these decide
    // how many cells are written per row.
    const Case cases[] = {
        {2, [](ElectionData& ed) { ed.md_districts[7][3].seats = 10; },
         "MDC-1.csv: 7:東京都 第4区の定数 10 は 0～9 の範囲外です。書き込むと読み戻せない値のため、保存を中止"
         "しました"},
        {2, [](ElectionData& ed) { ed.md_districts[7][3].seats = -1; },
         "MDC-1.csv: 7:東京都 第4区の定数 -1 は 0～9 の範囲外です。書き込むと読み戻せない値のため、保存を中止"
         "しました"},
        {2, [](ElectionData& ed) { ed.md_districts[0][0].candidates = 13; },
         "MDC-1.csv: 0:北海道 第1区の候補者数 13 は 0～12 の範囲外です。保存を中止しました"},
        {0, [](ElectionData& ed) { ed.sd_candidates[7][3] = 7; },
         "SDC-1.csv: 7:東京都 第4区の候補者数 7 は 0～6 の範囲外です。保存を中止しました"},
        {0, [](ElectionData& ed) { ed.sd_candidates[7][3] = -1; },
         "SDC-1.csv: 7:東京都 第4区の候補者数 -1 は 0～6 の範囲外です。保存を中止しました"},
        {1, [](ElectionData& ed) { ed.sd_candidates[7][3] = 7; },
         "SDP-1.csv: 7:東京都 第4区の候補者数 7 は 0～6 の範囲外です。保存を中止しました"},
        {1, [](ElectionData& ed) { ed.sd_votes[0][0][2].party = 11; },
         "SDP-1.csv: 0:北海道 第1区 候補3の政党番号 11 は 0～10 の範囲外です。保存を中止しました"},
        {1,
         [](ElectionData& ed) {
             // This value alone is over the limit of 500000000, so the message names candidate 1
             // although the second vote is just as large.
             ed.sd_votes[0][1][0].votes = INT32_MAX;
             ed.sd_votes[0][1][1].votes = INT32_MAX;
         },
         "SDP-1.csv: 0:北海道 第2区 候補1までの得票数の合計が上限 500000000 "
         "を超えています（ボルダ化の得点が整数"
         "の範囲に収まりません）。保存を中止しました"},
        {3, [](ElectionData& ed) { ed.md_votes[46][0][6].party = -1; },
         "MDP-1.csv: 46:沖縄県 第1区 候補7の政党番号 -1 は 0～10 の範囲外です。保存を中止しました"},
        {3, [](ElectionData& ed) { ed.md_districts[46][0].candidates = 13; },
         "MDP-1.csv: 46:沖縄県 第1区の候補者数 13 は 0～12 の範囲外です。保存を中止しました"},
    };
    for (const Case& c : cases) {
        Session session;
        // All cases can load from the same folder, because a refused save must leave its files as
        // they were.
        ASSERT_EQ(load_all(session, dir.path()), -1);
        c.edit(session.ed());
        EXPECT_EQ(test::save(session, kOps[c.op]), TableStatus::Refused) << c.message;
        EXPECT_EQ(session.win.message_texts(), std::vector<std::string>{c.message});
        // Equal bytes show that the refusal came before anything was written to the target.
        EXPECT_EQ(read_bytes(file(kFiles[c.op])), read_bytes(test::shipped_tables_dir() + kFiles[c.op]));
    }
}

TEST_F(SourceTables, FailedSaveKeepsTheOriginalFile)
{
    ASSERT_EQ(load_all(s, dir.path()), -1);
    s.ed().sd_candidates[0][0] = 2; // a change that is not written
    // With this and the change above, a district table that did get written would differ from the
    // shipped bytes compared below.
    s.ed().md_districts[0][0].seats = 1;
    for (int i = 0; i < 4; ++i) {
        // The temporary file beside the target cannot be created: a folder holds its name.
        const std::string blocker = file(kFiles[i]) + ".tmp~";
        std::filesystem::create_directory(blocker);
        s.win.clear_boxes();
        EXPECT_EQ(test::save(s, kOps[i]), TableStatus::NotFound) << kFiles[i];
        EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{std::string(kFiles[i]) + " notFound"});
        EXPECT_EQ(read_bytes(file(kFiles[i])), read_bytes(test::shipped_tables_dir() + kFiles[i]));
        // Clears the way, so that the next failure can only come from the missing folder.
        std::filesystem::remove(blocker);

        // A folder that does not exist.
        s.dlg->working_folder = dir.path() + "missing/";
        s.win.clear_boxes();
        EXPECT_EQ(test::save(s, kOps[i]), TableStatus::NotFound);
        EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{std::string(kFiles[i]) + " notFound"});
        // Back to the real folder, which the next table needs for its own blocked save.
        s.dlg->working_folder = dir.path();
    }
}

TEST_F(SourceTables, DistrictWithoutCandidatesKeepsItsTwoLabelLines)
{
    ASSERT_EQ(load_all(s, dir.path()), -1);
    // The district had 4 candidates, which is the difference expected in the total below.
    s.ed().sd_candidates[0][1] = 0;
    // The count has to be saved along with the votes, because the later load takes from this file
    // how many cells to expect.
    ASSERT_EQ(test::save(s, TableKind::SDC), TableStatus::Ok);
    ASSERT_EQ(test::save(s, TableKind::SDP), TableStatus::Ok);
    const std::string sdp = read_bytes(file("SDP-1.csv"));
    // Each district has a line labelled 0 for votes and one labelled 1 for parties. Here both
    // remain without cells, so the labels of the next district still follow in order.
    EXPECT_NE(sdp.find("\r\n0,1,2,0,5,10,\r\n1,0,\r\n1,1,\r\n2,0,92649,"), std::string::npos);
    Session back;
    ASSERT_EQ(load_all(back, dir.path()), -1);
    EXPECT_EQ(back.ed().total_candidates[0], shipped.ed().total_candidates[0] - 4);
    EXPECT_EQ(back.ed().sd_votes[0][2][0].votes, 92649);
}

TEST_F(SourceTables, SavedFilesHaveTheirExactLayout)
{
    ASSERT_EQ(load_all(s, dir.path()), -1);
    TempDir out;
    s.dlg->working_folder = out.path();
    for (TableKind kind : kOps)
        ASSERT_EQ(test::save(s, kind), TableStatus::Ok);
    const std::string sdc = read_bytes(out.file("SDC-1.csv"));
    const std::string mdc = read_bytes(out.file("MDC-1.csv"));
    const std::string sdp = read_bytes(out.file("SDP-1.csv"));
    const std::string mdp = read_bytes(out.file("MDP-1.csv"));
    const struct
    {
        const std::string* bytes;
        // Each expected beginning includes the empty first line, as the files open with a line
        // break.
        std::string head;
    } heads[] = {
        {&sdc, "\r\n,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,\r\n0,4,4,4,3,"},
        {&mdc, "\r\nMDC-1,0,1,2,3,4,5,6,7,8,9,10,\r\n0,12.6,6.4,7.3,7.5,9.5,\r\n1,7.4,5.3,"},
        // " 0:北海道" in code page 932, with its leading blank
        {&sdp,
         "\r\nSPD-1,TY=,\r\n 0:\x96\x6b\x8a\x43\x93\xb9\r\n,,1,2,3,4,5,6,\r\n0,0,116398,105918,32031,13444,"
         "\r\n0,1,2,0,5,10,\r\n1,0,"},
        {&mdp, "\r\nMPD-1,\r\n 0:\x96\x6b\x8a\x43\x93\xb9\r\n,,1,2,3,4,5,6,7,8,9,10,11,12,\r\n0,0,186192,"},
    };
    for (const auto& h : heads)
        EXPECT_EQ(h.bytes->substr(0, h.head.size()), h.head);
    // The last 13 bytes: 2 for the line break, 3 for the label 46 with its comma and 8 for four
    // cells.
    EXPECT_EQ(sdc.substr(sdc.size() - 13), "\r\n46,3,2,2,2,");
    // Line breaks come before rows and not after them, so none may close the file.
    for (const std::string* bytes : {&sdc, &mdc, &sdp, &mdp})
        EXPECT_NE(bytes->back(), '\n');
}

} // namespace
} // namespace quorix

namespace quorix {
namespace {

// Cut or garbled files: every load ends with a defined result and stays
// within the tables (run under the sanitizers to see the second part).
TEST(SourceTableContent, CutAndGarbledFilesEndWithADefinedResult)
{
    TempDir dir;
    test::copy_shipped_tables(dir.path());
    for (int i = 0; i < 4; ++i) {
        const std::string original = read_bytes(test::shipped_tables_dir() + kFiles[i]);
        // Steps through the file in strides of 307 bytes, so the damage lands at varying places
        // within rows without trying each byte.
        for (size_t at = 1; at < original.size(); at += 307) {
            // Variant 0 keeps only the bytes before the position, variant 1 puts a digit there and
            // variant 2 a line break that may split a row.
            for (int variant = 0; variant < 3; ++variant) {
                std::string bytes = original;
                if (variant == 0)
                    bytes.erase(at);
                else
                    bytes[at] = variant == 1 ? '9' : '\n';
                test::write_bytes(dir.file(kFiles[i]), bytes);
                // A new session each time, so no counts from an earlier damaged load can affect
                // this one.
                Session s;
                const int failed = load_all(s, dir.path());
                // Only the damaged file can fail, or (for a district table)
                // the vote file read with its counts.
                ASSERT_TRUE(failed == -1 || failed == i || (failed == i + 1 && i % 2 == 0))
                    << kFiles[i] << " at " << at << " variant " << variant;
                // Many damaged files still load, for instance when one digit replaces another. A
                // load that does fail must tell the user.
                if (failed >= 0) {
                    EXPECT_FALSE(s.win.boxes.empty());
                }
            }
        }
        // Repairs this file before the next one is damaged, since the check above allows for
        // damage in one file only.
        test::write_bytes(dir.file(kFiles[i]), original);
    }
}

} // namespace
} // namespace quorix
