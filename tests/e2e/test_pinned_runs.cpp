// Regression pins: every run of tests/fixtures/pinned/runs.txt writes exactly
// the files of its folder there, byte for byte (reports, messages.txt, sweep
// tables). A moved line of code that changes one byte of any output shows here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace quorix {
namespace {

namespace fs = std::filesystem;

struct PinnedRun
{
    std::string name;
    std::string arguments;
};

const std::string kPinned = std::string(QUORIX_SOURCE_DIR) + "/tests/fixtures/pinned";

std::vector<PinnedRun> pinned_runs()
{
    std::vector<PinnedRun> runs;
    std::ifstream in(kPinned + "/runs.txt");
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        runs.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return runs;
}

std::set<std::string> file_names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class PinnedRuns : public testing::TestWithParam<PinnedRun>
{
};

TEST_P(PinnedRuns, WritesThePinnedFilesByteForByte)
{
    const PinnedRun& run = GetParam();
    test::TempDir out;
    const std::string command = "'" + std::string(QUORIX_BINARY_DIR) + "/quorix-batch' --data '" +
                                QUORIX_SOURCE_DIR + "/data/tables' --out '" + out.path() + "/run' " +
                                run.arguments + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::string expected_folder = kPinned + "/" + run.name;
    const std::string actual_folder = out.path() + "run";
    ASSERT_EQ(file_names(actual_folder), file_names(expected_folder));
    for (const std::string& name : file_names(expected_folder))
        EXPECT_TRUE(test::read_bytes(actual_folder + "/" + name) ==
                    test::read_bytes(expected_folder + "/" + name))
            << run.name << "/" << name << " differs";
}

std::string test_name(const testing::TestParamInfo<PinnedRun>& pinned)
{
    std::string name = pinned.param.name;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(ShippedTables, PinnedRuns, testing::ValuesIn(pinned_runs()), test_name);

} // namespace
} // namespace quorix
