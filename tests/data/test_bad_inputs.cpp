// Damaged source tables and failing disks: every case ends with its message
// and result code, the tables in memory stay as they were, and no file on
// disk changes except by a save that completes.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "data/source_tables.h"
#include "data/startup.h"
#include "data/text_codec.h"
#include "support/data_support.h"
#include "support/test_support.h"
#include "ui/controls.h"

// The C library's rename, replaced in this test program so that a test can
// step in between the writing of a temporary file and its rename (a disk that
// fails at that moment, a folder that goes away). Without a hook it is the
// library's own.
namespace {
std::function<int(const char*, const char*)> rename_hook;

int real_rename(const char* from, const char* to)
{
    using Rename = int (*)(const char*, const char*);
    static const auto library_rename = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    return library_rename(from, to);
}
} // namespace

extern "C" int rename(const char* from, const char* to) noexcept
{
    if (rename_hook)
        return rename_hook(from, to);
    return real_rename(from, to);
}

namespace quorix {
namespace {

using test::read_bytes;
using test::Session;
using test::TempDir;

const char* const kFiles[] = {"SDC-1.csv", "SDP-1.csv", "MDC-1.csv", "MDP-1.csv"};
const TableKind kOps[] = {TableKind::SDC, TableKind::SDP, TableKind::MDC, TableKind::MDP};

int file_index(const std::string& name)
{
    for (int i = 0; i < 4; ++i) {
        if (name == kFiles[i])
            return i;
    }
    throw std::invalid_argument(name);
}

std::string step_message(const std::string& file)
{
    return "File" + file +
           "がロードできませんでした\n当該Fileが所定Folerに存在するか\n使用中でないか調べます";
}

// --- Damage done to a shipped file's bytes.

std::string replaced(std::string bytes, const std::string& from, const std::string& to)
{
    const size_t at = bytes.find(from);
    if (at == std::string::npos)
        throw std::invalid_argument("not in the file: " + from);
    return bytes.replace(at, from.size(), to);
}

// Cut just before the text marker (which must occur in the file).
std::string cut_before(const std::string& bytes, const std::string& marker)
{
    const size_t at = bytes.find(marker);
    if (at == std::string::npos)
        throw std::invalid_argument("not in the file: " + marker);
    return bytes.substr(0, at);
}

std::string lf_only(const std::string& bytes)
{
    std::string out;
    for (char c : bytes) {
        if (c != '\r')
            out += c;
    }
    return out;
}

std::string as_utf8(const std::string& bytes, bool with_bom)
{
    std::string utf8;
    if (!cp932_to_utf8(bytes, utf8))
        throw std::invalid_argument("not code page 932");
    return (with_bom ? "\xEF\xBB\xBF" : "") + utf8;
}

enum class Kind {
    Missing, // the file is removed
    Edited,  // the file's bytes are replaced by edit(shipped bytes)
};

struct BadInput
{
    const char* what;
    const char* file;
    Kind kind;
    std::function<std::string(const std::string&)> edit;
    int step;                // result of the start-up load: 0, or the step that failed
    TableStatus load_result; // status of the file's own loader
    const char* message;     // the loader's message; null when it loads without one
    bool same_tables = true; // the tables are those of the shipped files after the load
};

const BadInput kBadInputs[] = {
    {"missing SDC", "SDC-1.csv", Kind::Missing, nullptr, 1, TableStatus::NotFound, "SDC-1.csv not loaded"},
    {"missing MDP", "MDP-1.csv", Kind::Missing, nullptr, 4, TableStatus::NotFound, "MDP-1.csv notFound"},
    {"empty SDC", "SDC-1.csv", Kind::Edited, [](const std::string&) { return std::string(); }, 1,
     TableStatus::Refused, "2,(k,dm)=(0,-1)"},
    {"empty SDP", "SDP-1.csv", Kind::Edited, [](const std::string&) { return std::string(); }, 2,
     TableStatus::Refused,
     "SDP-1.csv: 0:北海道 第1区 "
     "候補1の得票数がありません（ファイルが途中で終わっています）。読み込みを中止しました"},
    {"only the header of MDC", "MDC-1.csv", Kind::Edited,
     [](const std::string& b) { return cut_before(b, "\r\n0,"); }, 3, TableStatus::Refused,
     "2,(k,dm)=(0,-1)"},
    {"only the header of MDP", "MDP-1.csv", Kind::Edited,
     [](const std::string& b) { return cut_before(b, "\r\n "); }, 4, TableStatus::Refused,
     "MDP-1.csv: 0:北海道 第1区 "
     "候補1の得票数がありません（ファイルが途中で終わっています）。読み込みを中止しました"},
    {"SDC cut in the middle of a row", "SDC-1.csv", Kind::Edited,
     [](const std::string& b) { return cut_before(b, "3,4,3,3,3,\r\n6,"); }, 1, TableStatus::Refused,
     "SDC-1.csv: 5:茨城県 "
     "第3区の候補者数がありません（ファイルが途中で終わっています）。読み込みを中止しました"},
    {"SDC cut inside its last cell", "SDC-1.csv", Kind::Edited,
     [](const std::string& b) { return b.substr(0, b.size() - 1); }, 1, TableStatus::Refused,
     "SDC-1.csv: 46:沖縄県 "
     "第4区の候補者数がありません（ファイルが途中で終わっています）。読み込みを中止しました"},
    {"SDP cut in the middle of a votes line", "SDP-1.csv", Kind::Edited,
     [](const std::string& b) { return cut_before(b, "105918,32031,"); }, 2, TableStatus::Refused,
     "SDP-1.csv: 0:北海道 第1区 "
     "候補2の得票数がありません（ファイルが途中で終わっています）。読み込みを中止しました"},
    {"MDP cut in the middle of a party line", "MDP-1.csv", Kind::Edited,
     [](const std::string& b) { return cut_before(b, "4,0,2,5,3,0,10,10,10,"); }, 4, TableStatus::Refused,
     "MDP-1.csv: 0:北海道 第1区 "
     "候補4の政党番号がありません（ファイルが途中で終わっています）。読み込みを中止しました"},
    {"SDC row label out of order", "SDC-1.csv", Kind::Edited,
     [](const std::string& b) { return replaced(b, "\r\n5,3,2,3,4,", "\r\n6,3,2,3,4,"); }, 1,
     TableStatus::Refused, "2,(k,dm)=(5,6)"},
    {"MDC row label out of order", "MDC-1.csv", Kind::Edited,
     [](const std::string& b) { return replaced(b, "\r\n12,", "\r\n21,"); }, 3, TableStatus::Refused,
     "2,(k,dm)=(12,21)"},
    {"count 7 in SDC", "SDC-1.csv", Kind::Edited,
     [](const std::string& b) { return replaced(b, "\r\n1,3,3,3,3,", "\r\n1,3,7,3,3,"); }, 1,
     TableStatus::Refused,
     "SDC-1.csv: 1:青森県 第2区の候補者数 7 は 0～6 の範囲外です。読み込みを中止しました"},
    {"negative count in SDC", "SDC-1.csv", Kind::Edited,
     [](const std::string& b) { return replaced(b, "\r\n46,3,2,2,2,", "\r\n46,3,2,-2,2,"); }, 1,
     TableStatus::Refused,
     "SDC-1.csv: 46:沖縄県 第3区の候補者数 -2 は 0～6 の範囲外です。読み込みを中止しました"},
    {"count 13 in MDC", "MDC-1.csv", Kind::Edited,
     [](const std::string& b) { return replaced(b, "\r\n1,7.4,5.3,", "\r\n1,7.4,13.3,"); }, 3,
     TableStatus::Refused,
     "MDC-1.csv: 1:青森県 第2区の値 13.3 は範囲外です（候補者数は 0～12）。読み込みを中止しました"},
    {"negative count in MDC", "MDC-1.csv", Kind::Edited,
     [](const std::string& b) { return replaced(b, "\r\n1,7.4,5.3,", "\r\n1,-7.4,5.3,"); }, 3,
     TableStatus::Refused,
     "MDC-1.csv: 1:青森県 第1区の値 -7.4 は範囲外です（候補者数は 0～12）。読み込みを中止しました"},
    {"vote of 3,000,000,000 in SDP", "SDP-1.csv", Kind::Edited,
     [](const std::string& b) { return replaced(b, ",116398,", ",3000000000,"); }, 2, TableStatus::Refused,
     "SDP-1.csv: 0:北海道 第1区 候補1の得票数 3000000000 "
     "は扱える範囲（-2147483648～2147483647）を超えています。"
     "読み込みを中止しました"},
    {"vote of 3,000,000,000 in MDP", "MDP-1.csv", Kind::Edited,
     [](const std::string& b) { return replaced(b, ",186192,", ",3000000000,"); }, 4, TableStatus::Refused,
     "MDP-1.csv: 0:北海道 第1区 候補1の得票数 3000000000 "
     "は扱える範囲（-2147483648～2147483647）を超えています。"
     "読み込みを中止しました"},
    {"negative vote in SDP", "SDP-1.csv", Kind::Edited,
     [](const std::string& b) { return replaced(b, ",105918,", ",-105918,"); }, 2, TableStatus::Refused,
     "SDP-1.csv: 0:北海道 第1区 候補2の得票数 -105918 は負の値です。読み込みを中止しました"},
    // The Borda points count a vote up to three times: the votes of a table
    // may add up to 500,000,000 (the shipped MDP holds 62,804,103).
    {"MDP votes adding up beyond 500,000,000", "MDP-1.csv", Kind::Edited,
     [](const std::string& b) { return replaced(b, ",186192,", ",437382090,"); }, 4, TableStatus::Refused,
     "MDP-1.csv: 46:沖縄県 第1区 候補7までの得票数の合計が上限 500000000 "
     "を超えています（ボルダ化の得点が整数の"
     "範囲に収まりません）。読み込みを中止しました"},
    {"party 11 in SDP", "SDP-1.csv", Kind::Edited,
     [](const std::string& b) { return replaced(b, "\r\n0,1,2,0,5,10,", "\r\n0,1,2,0,5,11,"); }, 2,
     TableStatus::Refused,
     "SDP-1.csv: 0:北海道 第1区 候補4の政党番号 11 は 0～10 の範囲外です。読み込みを中止しました"},
    // A cell that is no number reads as 0 and the load goes on without a message.
    {"letters in an SDP vote", "SDP-1.csv", Kind::Edited,
     [](const std::string& b) { return replaced(b, ",116398,", ",11a398,"); }, 0, TableStatus::Ok, nullptr,
     false},
    {"LF-only SDC", "SDC-1.csv", Kind::Edited, lf_only, 0, TableStatus::Ok, nullptr},
    {"LF-only MDP", "MDP-1.csv", Kind::Edited, lf_only, 0, TableStatus::Ok, nullptr},
    // The loaders read numbers only, and UTF-8 keeps them as they are.
    {"UTF-8 SDP", "SDP-1.csv", Kind::Edited, [](const std::string& b) { return as_utf8(b, false); }, 0,
     TableStatus::Ok, nullptr},
    {"UTF-8 MDP with a byte-order mark", "MDP-1.csv", Kind::Edited,
     [](const std::string& b) { return as_utf8(b, true); }, 0, TableStatus::Ok, nullptr},
    {"UTF-8 SDC with a byte-order mark", "SDC-1.csv", Kind::Edited,
     [](const std::string& b) { return as_utf8(b, true); }, 0, TableStatus::Ok, nullptr},
};

class BadInputs : public ::testing::TestWithParam<BadInput>
{
protected:
    void SetUp() override
    {
        test::copy_shipped_tables(dir.path());
        ASSERT_EQ(shipped.open(test::shipped_tables_dir()), 0);
    }
    TempDir dir;
    Session shipped;
};

// A restart on the damaged folder after a good start: the tables hold what
// they held before, the messages say what went wrong, and no file changes.
TEST_P(BadInputs, RestartOnTheDamagedFolder)
{
    const BadInput& c = GetParam();
    Session s;
    ASSERT_EQ(s.open(dir.path()), 0);
    const std::string path = dir.file(c.file);
    if (c.kind == Kind::Missing)
        std::filesystem::remove(path);
    else
        test::write_bytes(path, c.edit(read_bytes(path)));
    std::vector<std::string> before;
    for (const char* name : kFiles)
        before.push_back(test::file_exists(dir.file(name)) ? read_bytes(dir.file(name)) : "(none)");

    s.win.clear_boxes();
    EXPECT_EQ(s.dlg->startup_load(), c.step);
    std::vector<std::string> expected;
    if (c.message) {
        expected.push_back(c.message);
        expected.push_back(step_message(c.file));
    }
    EXPECT_EQ(s.win.message_texts(), expected);
    EXPECT_EQ(s.ed().TY, -1);
    if (c.same_tables) {
        EXPECT_TRUE(test::same_source_tables(s.ed(), shipped.ed()));
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(test::file_exists(dir.file(kFiles[i])) ? read_bytes(dir.file(kFiles[i])) : "(none)",
                  before[i])
            << kFiles[i];
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().extension(), ".csv") << entry.path(); // nothing written beside them
    }

    // The file's own loader, on a fresh session, gives the result code.
    Session fresh;
    fresh.dlg->working_folder = test::shipped_tables_dir();
    const int index = file_index(c.file);
    if (index % 2 == 1) { // the vote tables read their district table first
        ASSERT_EQ(test::load(fresh, kOps[index - 1]), TableStatus::Ok);
    }
    fresh.dlg->working_folder = dir.path();
    EXPECT_EQ(test::load(fresh, kOps[index]), c.load_result);
}

INSTANTIATE_TEST_SUITE_P(Table, BadInputs, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& param_info) {
                             std::string name;
                             for (const char* p = param_info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(BadInputValues, LettersInAVoteReadAsZeroAndTheRestLoads)
{
    TempDir dir;
    test::copy_shipped_tables(dir.path());
    test::replace_in_file(dir.file("SDP-1.csv"), ",116398,", ",11a398,");
    Session s;
    ASSERT_EQ(s.open(dir.path()), 0);
    Session shipped;
    ASSERT_EQ(shipped.open(test::shipped_tables_dir()), 0);
    EXPECT_EQ(s.ed().sd_votes[0][0][0].votes, 0);
    s.ed().sd_votes[0][0][0].votes = 116398;
    s.ed().total_votes[0] += 116398;
    EXPECT_TRUE(test::same_source_tables(s.ed(), shipped.ed()));
}

void select_menus(Session& s, int m1, int m2, int prefecture)
{
    s.win.user_select(ctl::Menu1, m1);
    s.dlg->on_menu1_changed();
    s.win.user_select(ctl::Menu2, m2);
    s.dlg->on_menu2_changed();
    s.win.user_select(ctl::Prefecture, prefecture);
    s.dlg->on_prefecture_changed();
}

// Votes adding up to the largest total a table may hold load, and the Borda
// tally of them fits its counts: no total is held at the int32 limit.
TEST(BadInputValues, VotesAtTheLimitTallyWithoutOverflow)
{
    TempDir dir;
    test::copy_shipped_tables(dir.path());
    // The shipped SDP holds 52,939,709 votes: one candidate gets the rest.
    test::replace_in_file(dir.file("SDP-1.csv"), ",116398,", ",447176689,");
    Session s;
    ASSERT_EQ(s.open(dir.path()), 0);
    ASSERT_EQ(s.ed().total_votes[0], 500000000);
    select_menus(s, 0, 0, 0);
    s.win.user_type(ctl::YrField, "4"); // the largest second-preference share
    s.dlg->on_command();
    select_menus(s, 1, 4, 0); // every tally type, the Borda ones included
    s.dlg->on_command();
    ASSERT_EQ(s.win.message_texts().back(), "集計は終了しました");
    const ElectionData& ed = s.ed();
    for (int t = 0; t < 5; ++t) {
        for (const StatsRecord& party : ed.party_stats)
            EXPECT_LT(party.tally_total[t], INT32_MAX) << t;
        for (int k = 0; k < kPrefectures; ++k) {
            for (const StatsRecord& district : ed.district_stats[k]) {
                EXPECT_LT(district.tally_total[t], INT32_MAX) << t;
                EXPECT_GE(district.tally_total[t], 0) << t;
            }
        }
    }
    // The big district's winner alone brings its party twice its votes and more.
    EXPECT_GT(ed.party_stats[2].tally_total[2], 2 * 447176689);
}

// Twelve seats cannot be packed into one decimal digit: in a file the first
// decimal digit is the seat count, and a table holding twelve seats is not saved.
TEST(BadInputValues, TwelveSeatsInTheDistrictTable)
{
    TempDir dir;
    test::copy_shipped_tables(dir.path());
    test::replace_in_file(dir.file("MDC-1.csv"), "\r\n1,7.4,5.3,", "\r\n1,7.4,5.12,");
    Session s;
    ASSERT_EQ(s.open(dir.path()), 0);
    EXPECT_TRUE(s.win.boxes.empty());
    EXPECT_EQ(s.ed().md_districts[1][1].candidates, 5);
    EXPECT_EQ(s.ed().md_districts[1][1].seats, 1);

    const std::string before = read_bytes(dir.file("MDC-1.csv"));
    s.ed().md_districts[1][1].seats = 12;
    EXPECT_EQ(test::save(s, TableKind::MDC), TableStatus::Refused);
    EXPECT_EQ(s.win.message_texts(),
              std::vector<std::string>{
                  "MDC-1.csv: 1:青森県 第2区の定数 12 は 0～9 の範囲外です。書き込むと読み戻せない"
                  "値のため、保存を中止しました"});
    EXPECT_EQ(read_bytes(dir.file("MDC-1.csv")), before);
}

// The same through the table view: twelve seats typed for a 1993 district are
// refused there, so the output button saves the table as it was.
TEST(BadInputValues, TwelveSeatsTypedInTheTableView)
{
    TempDir dir;
    test::copy_shipped_tables(dir.path());
    Session s;
    ASSERT_EQ(s.open(dir.path()), 0);
    select_menus(s, 3, 1, 1); // table editing, MDC, 1:青森県
    s.win.user_type(ctl::District, "2");
    s.dlg->on_display();
    const MdDistrict before = s.ed().md_districts[1][1];
    s.win.user_type(ctl::Seats, "12");
    s.win.clear_boxes();
    s.dlg->on_command();
    EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{"定員が範囲外です：0～9を指定してください"});
    EXPECT_EQ(s.ed().md_districts[1][1].seats, before.seats);
    EXPECT_EQ(s.ed().md_districts[1][1].candidates, before.candidates);

    s.win.queue_answer(true);
    s.dlg->on_output();
    EXPECT_EQ(read_bytes(dir.file("MDC-1.csv")), read_bytes(test::shipped_tables_dir() + "MDC-1.csv"));
}

// --- Saves that the disk or the folder lets down.

class FailingSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::copy_shipped_tables(dir.path());
        ASSERT_EQ(s.open(dir.path()), 0);
        // Edits that a completed save writes into every file; they keep the
        // totals, so the tables read back compare equal as they are.
        ElectionData& ed = s.ed();
        ed.sd_candidates[0][0] -= 1; // the last candidate moves to the next district
        ed.sd_candidates[0][1] += 1;
        ed.sd_votes[0][1][ed.sd_candidates[0][1] - 1] = ed.sd_votes[0][0][ed.sd_candidates[0][0]];
        ed.sd_votes[0][0][ed.sd_candidates[0][0]] = SdVote{};
        ed.md_districts[0][0].seats -= 1;
        ed.md_districts[0][1].seats += 1;
        ed.md_votes[0][1][0].party = 9;
        s.win.clear_boxes();
    }
    void TearDown() override
    {
        rename_hook = nullptr;
        ::rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        std::signal(SIGXFSZ, SIG_DFL);
    }

    // The save of table i fails with " notFound" and -1, and the file on disk
    // is the shipped one, byte for byte.
    void expect_failed_save_keeps_the_file(int i, const std::string& folder)
    {
        s.win.clear_boxes();
        EXPECT_EQ(test::save(s, kOps[i]), TableStatus::NotFound) << kFiles[i];
        EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{std::string(kFiles[i]) + " notFound"});
        EXPECT_EQ(read_bytes(folder + kFiles[i]), read_bytes(test::shipped_tables_dir() + kFiles[i]))
            << kFiles[i];
    }

    // After the fault is gone the same save completes, and the file loads
    // back as the edited table.
    void expect_save_completes_afterwards()
    {
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(test::save(s, kOps[i]), TableStatus::Ok) << kFiles[i];
        Session back;
        ASSERT_EQ(back.open(dir.path()), 0);
        EXPECT_TRUE(test::same_source_tables(back.ed(), s.ed()));
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            EXPECT_EQ(entry.path().extension(), ".csv") << entry.path(); // no temporary file left
        }
    }

    TempDir dir;
    Session s;
};

TEST_F(FailingSave, DiskFailsBetweenTheTemporaryFileAndTheRename)
{
    int renames = 0;
    rename_hook = [&](const char*, const char*) {
        ++renames;
        errno = EIO;
        return -1;
    };
    for (int i = 0; i < 4; ++i)
        expect_failed_save_keeps_the_file(i, dir.path());
    EXPECT_EQ(renames, 4); // each save got as far as the rename
    rename_hook = nullptr;
    expect_save_completes_afterwards();
}

TEST_F(FailingSave, FolderTakenAwayBetweenTheTemporaryFileAndTheRename)
{
    // The folder is moved away just before the rename: the rename and the
    // removal of the temporary file both fail, the original is untouched at
    // the folder's new place.
    const std::string moved = dir.path().substr(0, dir.path().size() - 1) + "-moved/";
    rename_hook = [&](const char* from, const char* to) {
        real_rename(dir.path().c_str(), moved.c_str());
        return real_rename(from, to);
    };
    for (int i = 0; i < 4; ++i) {
        expect_failed_save_keeps_the_file(i, moved);
        EXPECT_FALSE(test::file_exists(dir.path()));
        std::filesystem::remove(moved + kFiles[i] + ".tmp~"); // the temporary file stayed behind there
        ASSERT_EQ(real_rename(moved.c_str(), dir.path().c_str()), 0);
    }
    rename_hook = nullptr;
    expect_save_completes_afterwards();
}

TEST_F(FailingSave, DiskFullWhileTheTemporaryFileIsWritten)
{
    if (!test::file_exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    for (int i = 0; i < 4; ++i) {
        // Every write to the temporary file fails as on a full disk.
        const std::string temp = dir.file(kFiles[i]) + ".tmp~";
        std::filesystem::create_symlink("/dev/full", temp);
        expect_failed_save_keeps_the_file(i, dir.path());
        EXPECT_FALSE(test::file_exists(temp) || std::filesystem::is_symlink(temp));
    }
    expect_save_completes_afterwards();
}

TEST_F(FailingSave, FileSizeLimitCutsTheTemporaryFile)
{
    // The temporary file gets its first bytes and then no more, as when a
    // quota runs out in the middle of the write.
    std::signal(SIGXFSZ, SIG_IGN);
    ::rlimit limit{100, RLIM_INFINITY};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    for (int i = 0; i < 4; ++i) {
        expect_failed_save_keeps_the_file(i, dir.path());
        EXPECT_FALSE(test::file_exists(dir.file(kFiles[i]) + ".tmp~"));
    }
    ::rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &unlimited), 0);
    expect_save_completes_afterwards();
}

TEST_F(FailingSave, FolderThatVanishedOrIsAFile)
{
    for (int i = 0; i < 4; ++i) {
        for (const char* blocked : {"vanished/", "plain-file/"}) {
            const std::string folder = dir.path() + blocked;
            if (std::string(blocked) == "plain-file/")
                test::write_bytes(dir.path() + "plain-file", "x");
            s.dlg->working_folder = folder;
            s.win.clear_boxes();
            EXPECT_EQ(test::save(s, kOps[i]), TableStatus::NotFound) << kFiles[i] << " in " << blocked;
            EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{std::string(kFiles[i]) + " notFound"});
            EXPECT_FALSE(test::file_exists(folder));
            std::filesystem::remove(dir.path() + "plain-file");
        }
        EXPECT_EQ(read_bytes(dir.file(kFiles[i])), read_bytes(test::shipped_tables_dir() + kFiles[i]));
    }
    s.dlg->working_folder = dir.path();
    expect_save_completes_afterwards();
}

} // namespace
} // namespace quorix

namespace quorix {
namespace {

// --- The output folder of the reports: gone, blocked, or failing at the
// rename. The report is not written, both messages say so, an earlier report
// of the same name stays as it was, and the source tables are not touched.
TEST(BadOutputFolder, ReportIsNotWrittenAndNothingElseChanges)
{
    TempDir dir;
    TempDir out;
    test::copy_shipped_tables(dir.path());
    Session s;
    ASSERT_EQ(s.open(dir.path()), 0);
    select_menus(s, 0, 0, 0); // election type 0
    s.win.user_type(ctl::YrField, "2.5");
    s.dlg->on_command();
    select_menus(s, 1, 4, 0); // all five tally types
    s.dlg->on_command();
    ASSERT_EQ(s.ed().TY, 0);

    select_menus(s, 2, 2, 0); // district summary
    s.win.queue_save_path(out.path() + "any.csv");
    s.win.clear_boxes();
    s.dlg->on_output();
    ASSERT_EQ(s.win.message_texts().back(), "正常に保存しました");
    const std::string report = out.file("DstStat-0.csv");
    const std::string written = read_bytes(report);
    Session shipped;
    ASSERT_EQ(shipped.open(test::shipped_tables_dir()), 0);

    const std::vector<std::string> failed = {report + " notFound", "保存はできませんでした"};
    struct Case
    {
        const char* what;
        std::function<void()> before; // makes the fault
        std::function<void()> after;  // takes it away again
    };
    const std::string moved = out.path().substr(0, out.path().size() - 1) + "-moved";
    const std::string folder = out.path().substr(0, out.path().size() - 1);
    const Case cases[] = {
        {"folder vanished", [&] { real_rename(folder.c_str(), moved.c_str()); },
         [&] { real_rename(moved.c_str(), folder.c_str()); }},
        {"folder replaced by a file",
         [&] {
             real_rename(folder.c_str(), moved.c_str());
             test::write_bytes(folder, "not a folder");
         },
         [&] {
             EXPECT_EQ(read_bytes(folder), "not a folder");
             std::filesystem::remove(folder);
             real_rename(moved.c_str(), folder.c_str());
         }},
        {"disk fails at the rename",
         [&] {
             rename_hook = [](const char*, const char*) {
                 errno = EIO;
                 return -1;
             };
         },
         [&] { rename_hook = nullptr; }},
    };
    for (const Case& c : cases) {
        c.before();
        s.win.clear_boxes();
        s.dlg->on_output();
        c.after();
        EXPECT_EQ(s.win.message_texts(), failed) << c.what;
        EXPECT_EQ(read_bytes(report), written) << c.what;
        for (const auto& entry : std::filesystem::directory_iterator(out.path())) {
            EXPECT_EQ(entry.path().filename(), "DstStat-0.csv") << c.what; // no temporary file left
        }
        EXPECT_TRUE(test::same_source_tables(s.ed(), shipped.ed())) << c.what;
        for (const char* name : kFiles) {
            EXPECT_EQ(read_bytes(dir.file(name)), read_bytes(test::shipped_tables_dir() + name)) << c.what;
        }
    }

    // With the folder back the same report is written again.
    s.win.clear_boxes();
    s.dlg->on_output();
    EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{"正常に保存しました"});
    EXPECT_EQ(read_bytes(report), written);
}

} // namespace
} // namespace quorix
