// Texts of numbers as the reports, logs and the window's fields show them, and
// the C-style conversions of typed texts. Pure functions of their arguments,
// usable from every layer.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorix {

// "%d".
std::string format_int(int32_t value);
// A short decimal text of 2 to 4 significant digits ("dta_e" when it fails).
std::string format_real(double value);
// Digits in groups of three separated by ",", "-" in front of negatives.
std::string format_int_grouped(int32_t value);
// Removes every "," and reads a decimal integer like atoi.
int32_t parse_grouped_int(const std::string& text);
// The same in 64 bits, the magnitude held at `cap` (a number far beyond what
// is accepted is seen as such instead of wrapping).
int64_t parse_grouped_int64(const std::string& text, int64_t cap);

// Like the C function atoi (leading blanks, optional sign, digits; anything
// else ends the number; no digits gives 0), but a value beyond the int32 range
// is clamped to it instead of being undefined.
int32_t c_atoi(const std::string& text);
// atoi in 64 bits, the magnitude held at `cap`.
int64_t c_atoll_held(const std::string& text, int64_t cap);
// Like the C function atof (no number gives 0.0).
double c_atof(const std::string& text);

// Numbers typed into the window's fields and grid cells. A Japanese input
// method types full-width forms: the digits "０".."９", the signs "＋" and
// "－" (and the minus sign "−"), the point "．", the comma "，" and the
// ideographic blank. They mean what their ASCII forms mean; every other
// character is kept as it is.
std::string ascii_number_text(std::string_view text);

// A typed whole number: blanks around it, an optional sign, and digits in
// which commas may group the digits by three ("32,032": a first group of 1
// to 3 digits, then groups of exactly 3). Full-width forms read as ASCII.
// nullopt for any other text: "", "12abc", "82.622", "1,2", "abc". The
// magnitude is held at `cap`, so an absurdly long number is seen as too
// large instead of wrapping.
std::optional<int64_t> parse_typed_int(std::string_view text, int64_t cap = int64_t{INT32_MAX} + 1);
// A typed real number: blanks around it, an optional sign, digits (grouped
// as above) with an optional point and fraction ("2.5", ".5", "2."), and an
// optional exponent ("1e-05"). Full-width forms read as ASCII. nullopt for
// any other text ("abc", "1.5x", "inf", "0x1p1") and for a number beyond
// the range of a double.
std::optional<double> parse_typed_real(std::string_view text);

// printf into a std::string (the C locale's formatting: "%d", "%lg", "%s").
std::string string_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Appends what vsnprintf makes of `format` and `args` to `out`.
void append_vprintf(std::string& out, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
// A text with every "%d" in it replaced by a whole number (for texts chosen
// at run time, which printf cannot check).
std::string with_number(std::string_view text, int32_t value);

} // namespace quorix
