/*
 * Opens messages.txt in OUTDIR, writes each message as one line and, at the end of a run, syncs
 * the folder.
 */
#include "app/batch/batch_output.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "data/text_file.h"

namespace quorix::batch {

void MessageLog::message(std::string_view text)
{
    std::string line;
    line.reserve(text.size() + 1);
    for (char c : text) {
        // A break inside a message becomes two characters, so "a", break, "b" still fills one
        // line.
        if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    line += '\n';
    std::fputs(line.c_str(), file_);
}

std::unique_ptr<MessageLog> open_messages(const Options& options)
{
    std::error_code ec;
    // `ec` keeps this from throwing; a folder that could not be made shows as the failed fopen
    // below.
    std::filesystem::create_directories(options.out_dir, ec);
    std::FILE* messages = std::fopen((with_separator(options.out_dir) + "messages.txt").c_str(), "w");
    if (!messages) {
        std::fprintf(stderr, "quorix-batch: cannot write into the output folder %s: %s\n",
                     options.out_dir.c_str(), std::strerror(errno));
        return nullptr;
    }
    return std::make_unique<MessageLog>(messages);
}

bool sync_output(const Options& options)
{
    // Callers flush the log first, since text still in the stdio buffer would miss the sync.
    return sync_folder(with_separator(options.out_dir));
}

void say_not_synced(const Options& options)
{
    std::fprintf(stderr, "quorix-batch: the output folder %s could not be synced to the disk\n",
                 options.out_dir.c_str());
}

} // namespace quorix::batch
