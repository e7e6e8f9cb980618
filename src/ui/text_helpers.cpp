/*
 * Turns numbers into text and text into numbers without reporting errors: input that does not
 * start with a number gives 0. The integer formatters go through string_printf, and
 * parse_grouped_int strips its text before handing it to c_atoi.
 */
#include "ui/text_helpers.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace quorix {

std::string string_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring consumes an argument list, so it runs on a copy and args stays fresh for the real
    // write.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        // One extra byte for the terminator vsnprintf writes, cut off again below.
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(length));
    }
    va_end(args);
    return text;
}

std::string format_int(int32_t value)
{
    return string_printf("%d", value);
}

int32_t c_atoi(const std::string& text)
{
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        // The cap is one above INT32_MAX so that "-2147483648" survives negation; "2147483648" is
        // cut to 2147483647 below.
        if (value > static_cast<long long>(INT32_MAX) + 1)
            value = static_cast<long long>(INT32_MAX) + 1; // saturate, keep reading digits
        ++p;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

double c_atof(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

} // namespace quorix

namespace quorix {

// Commas are dropped wherever they stand: "1,234" and "12,34" both give 1234.
int32_t parse_grouped_int(const std::string& text)
{
    std::string plain;
    plain.reserve(text.size());
    for (char c : text) {
        if (c != ',')
            plain += c;
    }
    return c_atoi(plain);
}

// Placeholders until the exact formatting rules are in.
std::string format_real(double value)
{
    return string_printf("%g", value);
}

std::string format_int_grouped(int32_t value)
{
    return format_int(value);
}

} // namespace quorix
