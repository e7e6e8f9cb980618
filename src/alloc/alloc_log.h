// Where the allocation engines and methods send the texts meant for the
// user: progress logs, count checks and alarms, one text per message, in the
// order they arise. The caller decides what to do with them (the main dialog
// shows each one in a message box; a sweep drops them).
#pragma once

#include <string_view>

namespace quorix {

class AllocLog
{
public:
    virtual ~AllocLog() = default;
    virtual void message(std::string_view text) = 0;
};

// A log that keeps nothing.
class NullLog final : public AllocLog
{
public:
    void message(std::string_view) override {}
};

} // namespace quorix
