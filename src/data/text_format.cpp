#include "data/text_format.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "data/arith.h"

namespace quorix {

void append_vprintf(std::string& out, const char* format, va_list args)
{
    // Most pieces fit a small buffer: one formatting pass instead of two.
    char small[256];
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length <= 0)
        return;
    if (static_cast<size_t>(length) < sizeof small) {
        out.append(small, static_cast<size_t>(length));
        return;
    }
    const size_t old_size = out.size();
    out.resize(old_size + static_cast<size_t>(length) + 1);
    std::vsnprintf(out.data() + old_size, static_cast<size_t>(length) + 1, format, args);
    out.resize(old_size + static_cast<size_t>(length));
}

std::string string_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text;
    append_vprintf(text, format, args);
    va_end(args);
    return text;
}

std::string format_int(int32_t value)
{
    return string_printf("%d", value);
}

int64_t c_atoll_held(const std::string& text, int64_t cap)
{
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = std::min(value * 10 + (*p - '0'), cap); // held, digits still read
        ++p;
    }
    return negative ? -value : value;
}

int32_t c_atoi(const std::string& text)
{
    return saturate_int32(c_atoll_held(text, int64_t{INT32_MAX} + 1));
}

double c_atof(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

} // namespace quorix

namespace quorix {

int64_t parse_grouped_int64(const std::string& text, int64_t cap)
{
    std::string plain;
    plain.reserve(text.size());
    for (char c : text) {
        if (c != ',')
            plain += c;
    }
    return c_atoll_held(plain, cap);
}

int32_t parse_grouped_int(const std::string& text)
{
    return saturate_int32(parse_grouped_int64(text, int64_t{INT32_MAX} + 1));
}

// Significant digits, then either fixed or exponential form. The digits come
// from std::to_chars, which rounds correctly and ignores the process locale
// (the window toolkit may switch LC_NUMERIC; these texts always use ".").
std::string format_real(double value)
{
    if (!std::isfinite(value))
        return "dta_e"; // no digits to show for infinities and NaN

    const double magnitude = std::fabs(value);
    int digits = 4;
    if (magnitude < 1e-99 || magnitude >= 1e100)
        digits = 2;
    else if (magnitude < 1e-9 || magnitude >= 1e10)
        digits = 3;
    const bool negative = value < 0.0; // -0.0 counts as zero, without a sign
    if (negative)
        digits -= 1; // the minus sign takes the place of a digit
    if (digits < 1)
        digits = 1;

    // "d.ddde+XX": the rounded digits and the exponent of the first of them
    // (after rounding, so 9999.6 with four digits is 1.000e+4).
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, digits - 1);
    if (error != std::errc())
        return "dta_e";
    const std::string scientific(buffer, end);
    const size_t e_pos = scientific.find('e');
    if (e_pos == std::string::npos)
        return "dta_e";
    std::string mantissa;
    for (size_t i = 0; i < e_pos; ++i) {
        if (scientific[i] != '.')
            mantissa += scientific[i];
    }
    const int exponent = magnitude == 0.0 ? 0 : std::atoi(scientific.c_str() + e_pos + 1);

    std::string text = negative ? "-" : "";
    bool has_point = false;
    if (magnitude != 0.0 && (exponent < -1 || exponent > digits - 1)) {
        text += mantissa[0];
        text += '.';
        has_point = true;
        std::string fraction = mantissa.substr(1);
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
        text += fraction;
        text += string_printf("e%c%03d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    } else {
        // Fixed form with digits - 1 - exponent places after the point.
        std::string integer_part;
        std::string fraction;
        if (exponent >= 0) {
            integer_part = mantissa.substr(0, static_cast<size_t>(exponent) + 1);
            fraction = mantissa.substr(static_cast<size_t>(exponent) + 1);
        } else { // exponent -1: 0.dddd
            integer_part = "0";
            fraction = mantissa;
        }
        text += integer_part;
        if (!fraction.empty()) {
            has_point = true;
            while (!fraction.empty() && fraction.back() == '0')
                fraction.pop_back();
            text += '.';
            text += fraction;
        }
    }

    // Shorten the three-digit exponent: drop up to two leading zeros.
    const size_t e_at = text.find('e');
    if (e_at != std::string::npos && e_at > 0) {
        const size_t first_digit = e_at + 2;
        for (int i = 0; i < 2; ++i) {
            if (first_digit < text.size() && text[first_digit] == '0')
                text.erase(first_digit, 1);
        }
    }
    // A point with nothing after it goes, except before an exponent ("5.e-2").
    if (has_point && text.back() == '.')
        text.pop_back();
    return text;
}

// The smallest int32 has no positive counterpart; its magnitude is taken in 64
// bits, so it is grouped like every other value: "-2,147,483,648" (and
// parse_grouped_int reads that text back to the same value).
std::string format_int_grouped(int32_t value)
{
    const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string text;
    text.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0)
        text += '-';
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

std::string with_number(std::string_view text, int32_t value)
{
    const std::string number = format_int(value);
    std::string result;
    size_t pos = 0;
    for (size_t mark = text.find("%d"); mark != std::string_view::npos; mark = text.find("%d", pos)) {
        result.append(text.substr(pos, mark - pos));
        result += number;
        pos = mark + 2;
    }
    result.append(text.substr(pos));
    return result;
}

} // namespace quorix
