// Shared parts of the fuzz targets: a private working folder for the process,
// the checks every target makes, and the run of one source-table loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorix {
class CQuorixDlg;
class ScriptedWindow;
} // namespace quorix

namespace quorix::fuzz {

// QUORIX_FUZZ_VERBOSE set: the targets print what each input gave (replay).
bool verbose();

// A temporary folder of this process (ending in '/'), removed at exit.
const std::string& work_folder();
// Folder of the shipped source tables (ending in '/').
std::string shipped_folder();

void write_file(const std::string& path, const uint8_t* data, size_t size);
std::string read_file(const std::string& path);

// Stops the run with a message: the fuzzer reports it as a crash, the
// replay as a failed test.
[[noreturn]] void fail(const std::string& what);
#define QUORIX_FUZZ_CHECK(condition)                                                                         \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::quorix::fuzz::fail(std::string(__FILE__) + ":" + std::to_string(__LINE__) + ": " #condition);  \
    } while (false)

// Every message box shows text that is valid UTF-8 and not empty.
void check_boxes(const ScriptedWindow& win);

enum class Table { Sdc, Sdp, Mdc, Mdp };

// Writes data as the table's file into the working folder and loads it (after
// the shipped district table, for the vote tables). The load must end with 0
// or -2 and a message, keep the tables within their ranges, leave the file as
// it was, and a table that loaded must save and load back to the same table.
int run_table_load(Table table, const uint8_t* data, size_t size);

} // namespace quorix::fuzz
