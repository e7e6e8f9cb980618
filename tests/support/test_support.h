// Shared helpers of the test programs.
#pragma once

#include <memory>
#include <string>

#include "app/quorix_dlg.h"
#include "drivers/scripted_window.h"

namespace testing {
class AssertionResult;
} // namespace testing

namespace quorix::test {

// A fresh temporary folder, removed with everything in it at the end of the scope.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // The folder's path, ending in '/'.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

// Folder of the shipped source tables (ending in '/').
std::string shipped_tables_dir();
// Folder of the test fixtures and golden files, tests/fixtures/ (ending in '/').
std::string fixtures_dir();
// Folder of a shipped election, data/YEAR/ (ending in '/').
std::string election_dir(int year);

std::string read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::string& bytes);
void copy_file(const std::string& from, const std::string& to);
bool file_exists(const std::string& path);

// What the tests read or run of this project itself: the committed data
// (data/tables/, data/YEAR/, tests/fixtures/) and the programs this build
// makes. A test that needs one fails, naming it, when it is missing, so a lost
// file or an unbuilt program cannot pass unseen as a skipped test.
//
// The message that names the missing file or program, empty when it is there.
std::string missing_file(const std::string& path);
// ASSERT_TRUE(test::require_file(path)) in a GoogleTest test.
::testing::AssertionResult require_file(const std::string& path);
// The four source tables of data/tables/: the message naming the first one
// missing, empty when all are there; and the assertion.
std::string missing_shipped_tables();
::testing::AssertionResult require_shipped_tables();
// Whether this build makes quorix-chart (it is configured with the Qt
// window). Without it the chart tests skip; with it, a missing quorix-chart
// fails them.
bool build_has_chart();

// Where two files differ, for a failure message: the number of lines that
// differ and the first `shown` of them (line number, expected, actual), each
// line readable (UTF-8 as it is, CP932 decoded to UTF-8). Empty when the bytes
// are equal.
std::string first_differing_lines(const std::string& expected_bytes, const std::string& actual_bytes,
                                  int shown = 3);

// The shipped 2014 and 1993 tables loaded as the window starts (default
// parameters, no election type). A test on them fails, naming the folder,
// when they cannot be loaded: committed data are never skipped.
std::shared_ptr<const ElectionData> load_shipped_tables();

// Copies the four shipped source tables into dir.
void copy_shipped_tables(const std::string& dir);

// A main dialog on a scripted window (heap-allocated: ElectionData is large).
struct Session
{
    ScriptedWindow win;
    std::unique_ptr<CQuorixDlg> dlg = std::make_unique<CQuorixDlg>(win);
    ElectionData& ed() { return dlg->ed; }
    // Runs the window initialisation (the start-up load) on the tables in dir.
    int open(const std::string& dir)
    {
        dlg->working_folder = dir;
        return dlg->OnInitDialog();
    }
};

} // namespace quorix::test
