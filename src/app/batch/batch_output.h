// Where a batch run writes: OUTDIR, made when missing, its messages.txt (what
// the window would show, in order, one message a line) and the one sync of
// the folder once everything is written.
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

#include "app/batch/batch_options.h"
#include "data/log_sink.h"

namespace quorix::batch {

// The messages of a run into messages.txt, a line break inside a message
// written as \n.
class MessageLog final : public LogSink
{
public:
    explicit MessageLog(std::FILE* file) : file_(file) {}
    ~MessageLog() override { std::fclose(file_); }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    void message(std::string_view text) override;
    void flush() { std::fflush(file_); }

private:
    std::FILE* file_;
};

// OUTDIR (made when missing) and its messages.txt; nullptr, said on standard
// error, when it cannot be written.
std::unique_ptr<MessageLog> open_messages(const Options& options);

// The one sync of a batch: every report, messages.txt and the tables. False
// when the folder could not be synced; say_not_synced says so.
bool sync_output(const Options& options);
void say_not_synced(const Options& options);

} // namespace quorix::batch
