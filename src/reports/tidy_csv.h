// Small pieces shared by the tidy tables of the scenario analyses: cells,
// numbers written the same in every locale, and the one way such a table
// reaches the disk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/text_file.h"

namespace quorix {

// A cell as it stands, or between double quotes (inner quotes doubled) when
// it holds a comma, a quote or a line break.
std::string tidy_csv_cell(std::string_view text);

// A real number with a fixed number of decimals and a '.' whatever the
// locale; a value that rounds to zero is written without a minus sign.
std::string format_fixed(double value, int decimals);

// Writes UTF-8 text with "\n" breaks to path: as it is, or in code page 932
// with CR LF breaks (for spreadsheets that expect it). Through a temporary
// file and a rename, so a failure leaves any old file untouched; synced at
// once, or with SyncLater by the caller's sync of its folder. False with
// `error` set on failure.
bool write_tidy_csv(const std::string& utf8_text, const std::string& path, bool cp932, std::string& error,
                    Durability durability = Durability::SyncEachFile);

// The lines of a table read back, as UTF-8 without their breaks (LF or CR
// LF; a last empty line is dropped, and a leading byte-order mark). A table
// that is not UTF-8 was written in code page 932 and is decoded. The comment
// lines a table may open with (each beginning with "#": the run it records)
// are left out.
std::vector<std::string> tidy_csv_lines(const std::string& bytes);
// The comment lines a table opens with, as they stand.
std::vector<std::string> tidy_csv_comment_lines(const std::string& bytes);

} // namespace quorix
