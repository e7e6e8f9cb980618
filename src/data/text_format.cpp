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

namespace {

// The ASCII form of a full-width character typed in a number, or 0 when the
// first three bytes of `wide` are none of them.
char ascii_of_wide(std::string_view wide)
{
    if (wide.size() < 3)
        return 0;
    const auto b0 = static_cast<unsigned char>(wide[0]);
    const auto b1 = static_cast<unsigned char>(wide[1]);
    const auto b2 = static_cast<unsigned char>(wide[2]);
    if (b0 == 0xEF && b1 == 0xBC) {
        if (b2 >= 0x90 && b2 <= 0x99) // U+FF10..U+FF19 "０".."９"
            return static_cast<char>('0' + (b2 - 0x90));
        switch (b2) {
        case 0x8B: // U+FF0B "＋"
            return '+';
        case 0x8C: // U+FF0C "，"
            return ',';
        case 0x8D: // U+FF0D "－"
            return '-';
        case 0x8E: // U+FF0E "．"
            return '.';
        default:
            return 0;
        }
    }
    if (b0 == 0xE2 && b1 == 0x88 && b2 == 0x92) // U+2212 "−"
        return '-';
    if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) // U+3000 ideographic blank
        return ' ';
    return 0;
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The typed text in ASCII without the blanks around it.
std::string_view trimmed(const std::string& text)
{
    size_t from = 0;
    size_t to = text.size();
    while (from < to && is_blank(text[from]))
        ++from;
    while (to > from && is_blank(text[to - 1]))
        --to;
    return std::string_view(text).substr(from, to - from);
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads digits grouped by commas from `at` on and appends them (without the
// commas) to `digits`. False when a comma breaks the grouping rule.
bool read_grouped_digits(std::string_view text, size_t& at, std::string& digits)
{
    size_t run = 0; // digits since the last comma
    bool grouped = false;
    while (at < text.size()) {
        const char c = text[at];
        if (is_digit(c)) {
            digits += c;
            ++run;
        } else if (c == ',') {
            // Before the first comma 1 to 3 digits, between two commas 3.
            if (run == 0 || run > 3 || (grouped && run != 3))
                return false;
            grouped = true;
            run = 0;
        } else {
            break;
        }
        ++at;
    }
    return !grouped || run == 3;
}

} // namespace

std::string ascii_number_text(std::string_view text)
{
    std::string ascii;
    ascii.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (const char c = ascii_of_wide(text.substr(i, 3)); c != 0) {
            ascii += c;
            i += 3;
        } else {
            ascii += text[i];
            ++i;
        }
    }
    return ascii;
}

std::optional<int64_t> parse_typed_int(std::string_view text, int64_t cap)
{
    const std::string ascii = ascii_number_text(text);
    const std::string_view number = trimmed(ascii);
    size_t at = 0;
    bool negative = false;
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) {
        negative = number[at] == '-';
        ++at;
    }
    std::string digits;
    if (!read_grouped_digits(number, at, digits) || digits.empty() || at != number.size())
        return std::nullopt;
    int64_t value = 0;
    for (const char c : digits)
        value = std::min(value * 10 + (c - '0'), cap); // held, digits still read
    return negative ? -value : value;
}

std::optional<double> parse_typed_real(std::string_view text)
{
    const std::string ascii = ascii_number_text(text);
    const std::string_view number = trimmed(ascii);
    size_t at = 0;
    std::string plain; // the number without its commas and without a "+"
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) {
        if (number[at] == '-')
            plain += '-';
        ++at;
    }
    std::string digits;
    if (!read_grouped_digits(number, at, digits))
        return std::nullopt;
    bool any_digit = !digits.empty();
    plain += digits;
    if (at < number.size() && number[at] == '.') {
        plain += '.';
        ++at;
        while (at < number.size() && is_digit(number[at])) {
            plain += number[at++];
            any_digit = true;
        }
    }
    if (!any_digit)
        return std::nullopt;
    if (at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
        plain += 'e';
        ++at;
        if (at < number.size() && (number[at] == '+' || number[at] == '-'))
            plain += number[at++];
        const size_t exponent_from = at;
        while (at < number.size() && is_digit(number[at]))
            plain += number[at++];
        if (at == exponent_from)
            return std::nullopt;
    }
    if (at != number.size())
        return std::nullopt;
    // The C library's reading of the same text, independent of the locale.
    double value = 0.0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size())
        return std::nullopt;
    return value;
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

namespace {

// Significant digits shown for a magnitude: 4, fewer for very small or large
// ones (their longer exponent), one fewer again beside a minus sign; at least 1.
int significant_digits(double magnitude, bool negative)
{
    int digits = 4;
    if (magnitude < 1e-99 || magnitude >= 1e100)
        digits = 2;
    else if (magnitude < 1e-9 || magnitude >= 1e10)
        digits = 3;
    if (negative)
        digits -= 1; // the minus sign takes the place of a digit
    return std::max(digits, 1);
}

// The magnitude rounded to `digits` significant digits: the digits and the
// exponent of the first of them, after rounding (so 9999.6 with four digits
// is 1000 and 4). False when the digits cannot be written.
bool rounded_digits(double magnitude, int digits, std::string& mantissa, int& exponent)
{
    // "d.ddde+XX"
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, digits - 1);
    if (error != std::errc())
        return false;
    const std::string_view scientific(buffer, static_cast<size_t>(end - buffer));
    const size_t e_pos = scientific.find('e');
    if (e_pos == std::string_view::npos)
        return false;
    for (size_t i = 0; i < e_pos; ++i) {
        if (scientific[i] != '.')
            mantissa += scientific[i];
    }
    exponent = magnitude == 0.0 ? 0 : std::atoi(std::string(scientific.substr(e_pos + 1)).c_str());
    return true;
}

void drop_trailing_zeros(std::string& digits)
{
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
}

// "d.ddde-X": the first digit, the point (kept before the exponent even
// without digits after it: "5.e-2"), the other digits without trailing zeros,
// and the exponent with its sign and without leading zeros.
std::string exponential_form(const std::string& mantissa, int exponent)
{
    std::string fraction = mantissa.substr(1);
    drop_trailing_zeros(fraction);
    return mantissa.substr(0, 1) + "." + fraction +
           string_printf("e%c%d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
}

// The digits with the point after the first exponent + 1 of them ("0." in
// front for exponent -1), without trailing zeros after the point, and without
// a point that has nothing after it.
std::string fixed_form(const std::string& mantissa, int exponent)
{
    const size_t whole = exponent >= 0 ? static_cast<size_t>(exponent) + 1 : 0;
    std::string text = exponent >= 0 ? mantissa.substr(0, whole) : "0";
    std::string fraction = mantissa.substr(whole);
    drop_trailing_zeros(fraction);
    if (!fraction.empty())
        text += "." + fraction;
    return text;
}

} // namespace

// Significant digits, then either fixed or exponential form. The digits come
// from std::to_chars, which rounds correctly and ignores the process locale
// (the window toolkit may switch LC_NUMERIC; these texts always use ".").
std::string format_real(double value)
{
    if (!std::isfinite(value))
        return "dta_e"; // no digits to show for infinities and NaN
    const double magnitude = std::fabs(value);
    const bool negative = value < 0.0; // -0.0 counts as zero, without a sign
    const int digits = significant_digits(magnitude, negative);
    std::string mantissa;
    int exponent = 0;
    if (!rounded_digits(magnitude, digits, mantissa, exponent))
        return "dta_e";
    // Exponential form below 0.1 and beyond the digits shown.
    const bool exponential = magnitude != 0.0 && (exponent < -1 || exponent > digits - 1);
    const std::string text =
        exponential ? exponential_form(mantissa, exponent) : fixed_form(mantissa, exponent);
    return negative ? "-" + text : text;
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
