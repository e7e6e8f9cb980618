// Running the built quorix-batch from the end-to-end tests and reading the
// tables it writes.
#pragma once

#include <string>
#include <vector>

namespace quorix::test {

// The built quorix-batch.
std::string batch_binary();
// The built quorix-chart (missing in a build without the Qt window).
std::string chart_binary();

// Runs quorix-batch with `arguments` (shell words): its standard output is
// dropped, its standard error goes to `err_file`. Returns its exit status, or
// -1 when it did not exit or is not built (the test then fails, naming it).
int run_batch(const std::string& arguments, const std::string& err_file = "/dev/null");

// The parts of a text between separators (a last empty part is dropped).
std::vector<std::string> split(const std::string& text, char separator);

// The rows of a CSV text cut at every comma (the tables and reports quote
// nothing the tests read), from LF or CR LF lines; a line that ends in a comma
// has an empty last cell. Comment lines ("#", the run a table records) are
// left out.
std::vector<std::vector<std::string>> csv_rows(const std::string& text);

} // namespace quorix::test
