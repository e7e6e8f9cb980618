// Regression pins: every run of tests/fixtures/pinned/runs.txt writes exactly
// the files of its folder there, byte for byte (reports, messages.txt, sweep
// tables). A moved line of code that changes one byte of any output shows here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/batch_support.h"
#include "support/test_support.h"

namespace quorix {
namespace {

namespace fs = std::filesystem;

// One run from runs.txt. The name is also its folder under the pinned fixtures, and the arguments
// go to the shell as they stand, so any quoting must already be in runs.txt.
struct PinnedRun
{
    std::string name;
    std::string arguments;
};

// gtest finds this by argument-dependent lookup and shows the text for a failed case in place of
// the raw bytes of the struct.
void PrintTo(const PinnedRun& run, std::ostream* os)
{
    *os << run.name << ": " << run.arguments;
}

const std::string kPinned = std::string(QUORIX_SOURCE_DIR) + "/tests/fixtures/pinned";

// The runs of runs.txt (none when it cannot be read: PinnedRunsList fails then).
std::vector<PinnedRun> pinned_runs()
{
    // gtest calls this while registering the tests, outside any test, so nothing can be asserted
    // here; a stream that failed to open just yields no line.
    std::vector<PinnedRun> runs;
    std::ifstream in(kPinned + "/runs.txt");
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        // Blank lines, lines starting with # and lines without a tab are no runs. Only the first
        // tab splits; a later one stays in the arguments.
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        runs.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return runs;
}

std::set<std::string> file_names(const std::string& folder)
{
    // A set, so two folders compare equal whatever order the file system lists them in. The
    // iterator throws when the folder is missing.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class PinnedRuns : public testing::TestWithParam<PinnedRun>
{
};

// A plain TEST, so it still runs when the list is empty and the parameterized suite has no case at
// all.
TEST(PinnedRunsList, NamesRunsWhoseFoldersAreCommitted)
{
    ASSERT_TRUE(test::require_file(kPinned + "/runs.txt"));
    const std::vector<PinnedRun> runs = pinned_runs();
    EXPECT_FALSE(runs.empty()) << kPinned << "/runs.txt names no run";
    // messages.txt stands for the whole folder here: each run is expected to have pinned one.
    for (const PinnedRun& run : runs)
        EXPECT_TRUE(test::require_file(kPinned + "/" + run.name + "/messages.txt"));
}

TEST_P(PinnedRuns, WritesThePinnedFilesByteForByte)
{
    const PinnedRun& run = GetParam();
    const std::string expected_folder = kPinned + "/" + run.name;
    ASSERT_TRUE(test::require_file(expected_folder));
    ASSERT_TRUE(test::require_shipped_tables());
    ASSERT_TRUE(test::require_file(test::batch_binary()));
    test::TempDir out;
    // As write_pins.sh runs it.
    const std::string command = "'" + test::batch_binary() + "' --data '" + QUORIX_SOURCE_DIR +
                                "/data/tables' --out '" + out.path() + "run' " + run.arguments +
                                " >/dev/null 2>&1";
    // Both output streams are dropped, so the failure text gives the command to repeat by hand.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::string actual_folder = out.path() + "run";
    // Names come first: a missing or an extra file ends the test here, and the loop below opens
    // only files that both folders have.
    ASSERT_EQ(file_names(actual_folder), file_names(expected_folder));
    for (const std::string& name : file_names(expected_folder)) {
        const std::string difference = test::first_differing_lines(
            test::read_bytes(expected_folder + "/" + name), test::read_bytes(actual_folder + "/" + name));
        EXPECT_TRUE(difference.empty()) << run.name << "/" << name << ": " << difference;
    }
}

std::string test_name(const testing::TestParamInfo<PinnedRun>& pinned)
{
    // gtest accepts only letters, digits and underscores in a case name, so t0-tally0 becomes
    // t0_tally0. Two runs differing only in - and _ would clash.
    std::string name = pinned.param.name;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(ShippedTables, PinnedRuns, testing::ValuesIn(pinned_runs()), test_name);

} // namespace
} // namespace quorix
