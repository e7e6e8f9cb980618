// A text file built in memory and written in one go: lines are begun by "\n"
// in the buffer; on disk every break is CR LF and the text is code page 932.
// The file is written to a temporary name beside the target and renamed over
// it only when complete, so a failure never leaves half a file.
#pragma once

#include <string>

namespace quorix {

// When a written file reaches the disk. SyncEachFile: every file is synced
// before it is renamed into place (a window's save). SyncLater: files are
// renamed into place unsynced, and the caller syncs once when all are written
// (sync_folder), as the batch runner does after its 62 reports.
enum class Durability { SyncEachFile, SyncLater };

class TextFileWriter
{
public:
    void put(const std::string& text) { buffer_ += text; }
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const std::string& text() const { return buffer_; }

    // Converts and writes the whole buffer to path. False when the text cannot
    // be encoded or the file cannot be written; the target is then unchanged.
    bool save(const std::string& path, Durability durability = Durability::SyncEachFile) const;

private:
    std::string buffer_;
};

// Encodes UTF-8 text with "\n" breaks as CP932 with CR LF breaks.
bool encode_for_disk(const std::string& utf8_text, std::string& bytes);
// Writes bytes to path through a temporary file and a rename.
bool write_file_atomically(const std::string& path, const std::string& bytes,
                           Durability durability = Durability::SyncEachFile);
// Brings everything written into the file system of `folder` to the disk (as
// "sync -f" does), then the folder's own entries. False when it fails.
bool sync_folder(const std::string& folder);
// Reads a whole file; false when it cannot be opened or read.
bool read_whole_file(const std::string& path, std::string& bytes);
// `folder` with a '/' at its end (an empty folder stays empty).
std::string with_separator(std::string folder);

} // namespace quorix
