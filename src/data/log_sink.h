// Where the core's messages go: the texts a command has to tell the user
// (a file that cannot be read, content that is refused, progress logs). The
// core writes them to the sink its caller passes and decides nothing about how
// they are shown: the window turns them into message boxes, the batch runner
// into lines of messages.txt, tests and tools keep them in a list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorix {

class LogSink
{
public:
    virtual ~LogSink() = default;
    virtual void message(std::string_view text) = 0;
};

// Keeps nothing: for runs whose messages nobody reads (sweeps, benchmarks).
class NullLog final : public LogSink
{
public:
    void message(std::string_view) override {}
};

// Keeps every message, in order.
class CollectingLog : public LogSink
{
public:
    void message(std::string_view text) override { messages.emplace_back(text); }
    std::vector<std::string> messages;
};

} // namespace quorix
