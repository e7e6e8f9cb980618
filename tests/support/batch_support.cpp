/*
 * Builds the paths of the programs under test, runs the batch one through the shell, and cuts CSV
 * text into rows and cells.
 */
#include "support/batch_support.h"

#include <cstdlib>
#include <sstream>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace quorix::test {

std::string batch_binary()
{
    return std::string(QUORIX_BINARY_DIR) + "/quorix-batch";
}

std::string chart_binary()
{
    return std::string(QUORIX_BINARY_DIR) + "/quorix-chart";
}

int run_batch(const std::string& arguments, const std::string& err_file)
{
    if (!file_exists(batch_binary())) {
        ADD_FAILURE() << missing_file(batch_binary());
        return -1;
    }
    const std::string command = "'" + batch_binary() + "' " + arguments + " >/dev/null 2>'" + err_file + "'";
    const int status = std::system(command.c_str());
    // The status from system() is packed, so it must be decoded; a shell ended by a signal has no
    // exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

std::vector<std::vector<std::string>> csv_rows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    for (std::string line : split(text, '\n')) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '#')
            continue; // the run a table records, as a data frame reader skips it
        std::vector<std::string> cells = split(line, ',');
        // split() yields nothing after a last separator, so "a,b," comes back as two cells and the
        // empty third is added here.
        if (!line.empty() && line.back() == ',')
            cells.emplace_back();
        rows.push_back(std::move(cells));
    }
    return rows;
}

} // namespace quorix::test
