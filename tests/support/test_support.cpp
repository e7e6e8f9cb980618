#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "data/log_sink.h"
#include "data/startup.h"

namespace quorix::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quorix-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern + "/";
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Make read-only folders writable again so they can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(path_, ec);
}

std::string shipped_tables_dir()
{
    return std::string(QUORIX_SOURCE_DIR) + "/data/tables/";
}

std::string fixtures_dir()
{
    return std::string(QUORIX_SOURCE_DIR) + "/tests/fixtures/";
}

std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    out << bytes;
}

void copy_file(const std::string& from, const std::string& to)
{
    write_bytes(to, read_bytes(from));
}

bool file_exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

void copy_shipped_tables(const std::string& dir)
{
    for (const char* name : {"SDC-1.csv", "SDP-1.csv", "MDC-1.csv", "MDP-1.csv"})
        copy_file(shipped_tables_dir() + name, dir + name);
}

std::shared_ptr<const ElectionData> load_shipped_tables()
{
    auto data = std::make_shared<ElectionData>();
    CollectingLog log;
    const StartupResult result = load_default_election(shipped_tables_dir(), *data, log);
    EXPECT_TRUE(result.ok()) << "the shipped source tables cannot be loaded from " << shipped_tables_dir();
    return data;
}

} // namespace quorix::test
