/*
 * Gives the test programs their file handling: temporary folders, paths into the source tree,
 * byte-exact reading and writing, presence checks and a readable comparison of two files. Each
 * presence check exists as a message that is empty on success, which assertion() turns into a
 * GoogleTest result. The comparison works on raw bytes split by raw_lines and uses readable_line
 * only for display, so differences in line breaks or encoding still count. Folder paths end in
 * '/', and callers append file names directly.
 */
#include "support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "data/log_sink.h"
#include "data/startup.h"
#include "data/text_codec.h"

namespace quorix::test {

namespace {

::testing::AssertionResult assertion(const std::string& missing)
{
    // An empty message means nothing is missing; any other text becomes the failure message.
    if (missing.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << missing;
}

// Whether the bytes are UTF-8 (lead and trail bytes in their places).
bool is_utf8(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many trail bytes follow. The value 4 marks a byte that cannot
        // lead, such as a stray trail byte 0x80 to 0xBF.
        const size_t trail = byte < 0x80             ? 0
                             : (byte & 0xE0) == 0xC0 ? 1
                             : (byte & 0xF0) == 0xE0 ? 2
                             : (byte & 0xF8) == 0xF0 ? 3
                                                     : 4;
        // The second test catches a character cut off at the end: a lead byte 0xE3 with one byte
        // after it needs 2 but has 1.
        if (trail == 4 || trail > text.size() - 1 - i)
            return false;
        for (size_t k = 1; k <= trail; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += trail;
    }
    return true;
}

// One line of a file as UTF-8 text: as it is when it is UTF-8 (the tables),
// decoded when it is CP932 (the reports), else its bytes in hex.
std::string readable_line(std::string line)
{
    // LF must go first, since the CR of a CR LF pair is last only after that.
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // UTF-8 is tried first because its bytes can often be decoded as CP932 too, giving wrong
    // characters.
    if (is_utf8(line))
        return line;
    std::string text;
    if (cp932_to_utf8(line, text))
        return text;
    static const char digits[] = "0123456789abcdef";
    text.clear();
    for (const char c : line) {
        // Without the unsigned type a byte from 0x80 up could be negative and index outside the
        // digits. 0xE3 becomes \xe3.
        const auto byte = static_cast<unsigned char>(c);
        text += "\\x";
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

// The lines of a file, each with its line break ("\r\n" or "\n") when it has one.
std::vector<std::string> raw_lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = bytes.find('\n', start);
        // A last line without a break ends at the end of the bytes; npos + 1 would wrap to 0 and
        // restart the loop. "a\r\nb" gives "a\r\n" and "b", and a final break adds no empty line.
        const size_t next = end == std::string::npos ? bytes.size() : end + 1;
        lines.push_back(bytes.substr(start, next - start));
        start = next;
    }
    return lines;
}

} // namespace

TempDir::TempDir()
{
    // mkdtemp replaces the X's in place, so it needs this writable string, which then holds the
    // real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "quorix-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern + "/";
}

TempDir::~TempDir()
{
    // The error_code overloads keep a failed clean-up from throwing out of the destructor, which
    // would end the program.
    std::error_code ec;
    // Make read-only folders writable again so they can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // The iterator enters a folder only on the next increment, so the rights added here
        // already apply when it goes in.
        if (it->is_directory(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    }
    // The iterator visits only what lies inside the folder, so the folder itself needs its own
    // call.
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

std::string election_dir(int year)
{
    return std::string(QUORIX_SOURCE_DIR) + "/data/" + std::to_string(year) + "/";
}

std::string read_bytes(const std::string& path)
{
    // Binary mode keeps CR LF as it is, which the byte comparisons depend on.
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
    // The source is read completely before the target is opened and emptied.
    write_bytes(to, read_bytes(from));
}

bool file_exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

std::string missing_file(const std::string& path)
{
    if (file_exists(path))
        return "";
    // A match at position 0 only, so the folder must be the start of the path. The '/' at its end
    // keeps a sibling such as data2/ from matching data/.
    const auto under = [&](const std::string& folder) { return path.rfind(folder, 0) == 0; };
    const char* what = under(std::string(QUORIX_BINARY_DIR) + "/")
                           ? "a program of this build: build its target"
                       : under(fixtures_dir())                            ? "a committed test fixture"
                       : under(std::string(QUORIX_SOURCE_DIR) + "/data/") ? "committed data"
                                                                          : "needed by the test";
    return path + " is missing (" + what + ")";
}

::testing::AssertionResult require_file(const std::string& path)
{
    return assertion(missing_file(path));
}

std::string missing_shipped_tables()
{
    for (const char* name : {"SDC-1.csv", "SDP-1.csv", "MDC-1.csv", "MDP-1.csv"}) {
        if (std::string missing = missing_file(shipped_tables_dir() + name); !missing.empty())
            return missing;
    }
    return "";
}

::testing::AssertionResult require_shipped_tables()
{
    return assertion(missing_shipped_tables());
}

std::string first_differing_lines(const std::string& expected_bytes, const std::string& actual_bytes,
                                  int shown)
{
    if (expected_bytes == actual_bytes)
        return "";
    const std::vector<std::string> expected = raw_lines(expected_bytes);
    const std::vector<std::string> actual = raw_lines(actual_bytes);
    // Lines are compared by position up to the longer file's end, so one inserted line can make
    // all the following ones differ.
    const size_t count = std::max(expected.size(), actual.size());
    std::string shown_lines;
    size_t differing = 0;
    for (size_t i = 0; i < count; ++i) {
        const bool in_expected = i < expected.size(), in_actual = i < actual.size();
        if (in_expected && in_actual && expected[i] == actual[i])
            continue;
        // Differences past the limit are still counted: with shown = 3 the fourth one raises the
        // total but adds no text.
        if (static_cast<int>(differing++) >= shown)
            continue;
        const std::string e = in_expected ? readable_line(expected[i]) : "(end of file)";
        const std::string a = in_actual ? readable_line(actual[i]) : "(end of file)";
        shown_lines += "\n  line " + std::to_string(i + 1) + "\n    expected: " + e + "\n      actual: " + a;
        // This happens for "a\r\n" against "a\n": the bytes differ but both display as "a".
        if (in_expected && in_actual && e == a)
            shown_lines += "\n    (the same text: the line break or the encoding differs)";
    }
    return std::to_string(differing) + " of " + std::to_string(count) + " lines differ" +
           (differing > static_cast<size_t>(shown) ? ", the first " + std::to_string(shown) : std::string()) +
           ":" + shown_lines;
}

bool build_has_chart()
{
    return QUORIX_HAS_CHART;
}

void copy_shipped_tables(const std::string& dir)
{
    // The folder must already exist, since opening a file for writing does not create it.
    for (const char* name : {"SDC-1.csv", "SDP-1.csv", "MDC-1.csv", "MDP-1.csv"})
        copy_file(shipped_tables_dir() + name, dir + name);
}

std::shared_ptr<const ElectionData> load_shipped_tables()
{
    auto data = std::make_shared<ElectionData>();
    CollectingLog log;
    // The expectations do not stop the function, as ASSERT cannot be used where a value is
    // returned. The caller gets a non-null object even after a failed load.
    EXPECT_TRUE(require_shipped_tables());
    const StartupResult result = load_default_election(shipped_tables_dir(), *data, log);
    EXPECT_TRUE(result.ok()) << "the shipped source tables cannot be loaded from " << shipped_tables_dir();
    return data;
}

} // namespace quorix::test
