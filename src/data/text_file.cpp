/*
 * Carries text between memory and disk. A writer gathers text in its buffer; saving it adds the
 * carriage returns, converts to code page 932 and hands the bytes to the atomic write. Files
 * written with SyncLater need a successful sync_folder call afterwards before they can be counted
 * on to be on the disk.
 */
#include "data/text_file.h"

#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "data/text_codec.h"
#include "data/text_format.h"

namespace quorix {

void TextFileWriter::printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    append_vprintf(buffer_, format, args);
    va_end(args);
}

bool TextFileWriter::save(const std::string& path, Durability durability) const
{
    std::string bytes;
    return encode_for_disk(buffer_, bytes) && write_file_atomically(path, bytes, durability);
}

bool encode_for_disk(const std::string& utf8_text, std::string& bytes)
{
    std::string crlf;
    crlf.reserve(utf8_text.size() + utf8_text.size() / 16);
    for (char c : utf8_text) {
        // Each "\n" gains a "\r" without a look at the byte before it: "a\nb" becomes "a\r\nb", so
        // the text must not hold CR LF already.
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return utf8_to_cp932(crlf, bytes);
}

bool write_file_atomically(const std::string& path, const std::string& bytes, Durability durability)
{
    const std::string temp = path + ".tmp~";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t written = 0;
    bool ok = true;
    // write may take fewer bytes than asked, so the loop goes on from the count so far.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<size_t>(n);
    }
    if (ok && durability == Durability::SyncEachFile && ::fsync(fd) != 0)
        ok = false;
    // close can still report a late write error, so its result is checked before the rename.
    if (::close(fd) != 0)
        ok = false;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

bool sync_folder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0 && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool read_whole_file(const std::string& path, std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::string data;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        data.append(chunk, n);
    // fread gives 0 at the end and on an error alike; ferror tells them apart.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    if (ok)
        bytes = std::move(data);
    return ok;
}

std::string with_separator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace quorix
