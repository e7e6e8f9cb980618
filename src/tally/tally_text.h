// printf into a std::string for the messages of the tally and allocation code
// (the C locale's "%d", "%lld", "%lg"), so that the computations need no text
// helper of the window.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace quorix::tally {

__attribute__((format(printf, 1, 2))) inline std::string format_text(const char* format, ...)
{
    char small[256];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0 && static_cast<size_t>(length) < sizeof small) {
        text.assign(small, static_cast<size_t>(length));
    } else if (length > 0) {
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(length));
    }
    va_end(args);
    return text;
}

} // namespace quorix::tally
