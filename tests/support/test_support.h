// Shared helpers of the test programs.
#pragma once

#include <memory>
#include <string>

#include "app/quorix_dlg.h"
#include "ui/scripted_window.h"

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

std::string read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::string& bytes);
void copy_file(const std::string& from, const std::string& to);
bool file_exists(const std::string& path);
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
