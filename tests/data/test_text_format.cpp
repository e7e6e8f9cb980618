#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "data/text_format.h"

namespace quorix {
namespace {

struct RealCase
{
    double value;
    const char* text;
};

TEST(FormatReal, ExamplesAndEdgeCases)
{
    const RealCase cases[] = {
        // the documented examples
        {2.5, "2.5"},
        {12.0, "12"},
        {0.0, "0"},
        {0.4567, "0.4567"},
        {123.456, "123.5"},
        {-2.5, "-2.5"},
        {0.05, "5.e-2"},
        {0.0123, "1.23e-2"},
        {12345.6, "1.235e+4"},
        {1e-12, "1.e-12"},
        {1e10, "1.e+10"},
        {9999.0, "9999"},
        {1e100, "1.e+100"},
        {-0.5, "-0.5"},
        // the digit classes at their borders
        {1e-9, "1.e-9"},
        {9.87654e-10, "9.88e-10"},
        {9876543210.0, "9.877e+9"},
        {1e-100, "1.e-100"},
        {1.5e-320, "1.5e-320"},
        {-1e100, "-1.e+100"},    // one digit left beside the sign
        {-3.7e-105, "-4.e-105"}, // one digit, rounded
        {-1e10, "-1.e+10"},
        {-12.34, "-12.3"},
        // fixed form down to 0.1, exponential below
        {0.1, "0.1"},
        {0.099999, "0.1"}, // rounds up into fixed form
        {0.0999, "9.99e-2"},
        {-0.0123, "-1.23e-2"},
        // rounding carries into the exponent
        {9999.6, "1.e+4"},
        {999.96, "1000"},
        {1234.0, "1234"},
        {1230.0, "1230"}, // zeros of the integer part stay
        {100.0, "100"},
        {-123.0, "-123"},
        {1.0, "1"},
        {-0.0, "0"},
        {2.0e300, "2.e+300"},
        {1.7976931348623157e308, "1.8e+308"},
    };
    for (const RealCase& c : cases)
        EXPECT_EQ(format_real(c.value), c.text) << "value " << c.value;
}

TEST(FormatReal, NonFiniteValuesGiveTheFailureText)
{
    EXPECT_EQ(format_real(std::numeric_limits<double>::quiet_NaN()), "dta_e");
    EXPECT_EQ(format_real(std::numeric_limits<double>::infinity()), "dta_e");
    EXPECT_EQ(format_real(-std::numeric_limits<double>::infinity()), "dta_e");
}

TEST(FormatIntGrouped, Examples)
{
    const struct
    {
        int32_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {-45678, "-45,678"},
        {100000, "100,000"},
        {-1, "-1"},
        {-999, "-999"},
        {-1000, "-1,000"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {INT32_MAX, "2,147,483,647"},
        {-INT32_MAX, "-2,147,483,647"},
        {INT32_MIN, "-2,147,483,648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_int_grouped(c.value), c.text) << c.value;
        EXPECT_EQ(format_int(c.value), std::to_string(c.value));
    }
}

// Every power of ten and its neighbours, both signs, the extremes, and a
// stride across the whole range: the grouped text reads back to its value.
TEST(FormatIntGrouped, ParseGivesEveryValueBack)
{
    auto check = [](int64_t wide) {
        const int32_t value = static_cast<int32_t>(wide);
        ASSERT_EQ(parse_grouped_int(format_int_grouped(value)), value) << format_int_grouped(value);
    };
    for (int64_t p = 1; p <= INT32_MAX; p *= 10) {
        for (int64_t v : {p - 1, p, p + 1, 2 * p - 1, 5 * p}) {
            if (v <= INT32_MAX) {
                check(v);
                check(-v);
            }
        }
    }
    for (int64_t v = -INT32_MAX; v <= INT32_MAX; v += 104729) // a prime stride
        check(v);
    for (int64_t v : {int64_t{INT32_MAX}, int64_t{INT32_MAX} - 1, -int64_t{INT32_MAX}, int64_t{INT32_MIN}})
        check(v);
}

TEST(ParseGroupedInt, ReadsLikeAtoiAfterDroppingCommas)
{
    const struct
    {
        const char* text;
        int32_t value;
    } cases[] = {
        {"1,234", 1234},
        {"  -45,678", -45678},
        {"+12", 12},
        {"12a,34", 12},
        {"1,2,3", 123},
        {"", 0},
        {"abc", 0},
        {",,,", 0},
        {"9,999,999,999", INT32_MAX},
        {"-9,999,999,999", INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_grouped_int(c.text), c.value) << c.text;
}

// Texts typed into a field or cell, as a user with a Japanese input method may
// type them: full-width forms read as their ASCII forms; anything that is not
// a whole number is refused (nullopt), never cut to its leading digits.
TEST(ParseTypedInt, FullWidthFormsReadAsAsciiAndTheRestIsRefused)
{
    const struct
    {
        const char* text;
        std::optional<int64_t> value;
    } cases[] = {
        {"32032", 32032},
        {"32,032", 32032},
        {"  -45,678 ", -45678},
        {"+12", 12},
        {"0", 0},
        {"1,234,567", 1234567},
        {"１５６０", 1560},                   // full-width digits
        {"３２，０３２", 32032},              // full-width comma
        {"－１", -1},                         // full-width minus
        {"−１", -1},                          // minus sign
        {"＋７", 7},                          // full-width plus
        {"\xE3\x80\x80１０\xE3\x80\x80", 10}, // ideographic blanks around
        {"12abc", std::nullopt},
        {"82.622", std::nullopt},
        {"82.0", std::nullopt},
        {"１．５", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"1,2", std::nullopt}, // not a grouping by three
        {"12,34", std::nullopt},
        {"1234,567", std::nullopt},
        {",123", std::nullopt},
        {"123,", std::nullopt},
        {"1,,234", std::nullopt},
        {"1 2", std::nullopt},
        {"５０%", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_typed_int(c.text), c.value) << c.text;
}

TEST(ParseTypedInt, ALongNumberIsHeldAtTheCap)
{
    EXPECT_EQ(parse_typed_int("99999999999999999999999"), int64_t{INT32_MAX} + 1);
    EXPECT_EQ(parse_typed_int("-99,999,999,999", 1000), -1000);
}

TEST(ParseTypedReal, FullWidthFormsReadAsAsciiAndTheRestIsRefused)
{
    const struct
    {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"2.5", 2.5},
        {" 0 ", 0.0},
        {".5", 0.5},
        {"2.", 2.0},
        {"-0.5", -0.5},
        {"+3.25", 3.25},
        {"1e-05", 1e-05},
        {"2.5E0", 2.5},
        {"１．５", 1.5}, // full-width digits and point
        {"－０．５", -0.5},
        {"２", 2.0},
        {"1,000.5", 1000.5},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {" 3.25abc", std::nullopt},
        {"1.5.2", std::nullopt},
        {"1,5", std::nullopt}, // a decimal comma is not a grouping
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x1p1", std::nullopt},
        {"1e", std::nullopt},
        {"1e400", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_typed_real(c.text), c.value) << c.text;
}

// The texts the program itself writes into its fields read back as the same
// value: a vote grouped by format_int_grouped, Yr by format_real.
TEST(ParseTyped, TheProgramsOwnTextsReadBack)
{
    for (const int32_t v : {0, 999, 1000, 105918, 1234567, INT32_MAX, -45678})
        EXPECT_EQ(parse_typed_int(format_int_grouped(v)), v) << v;
    for (const double v : {0.0, 0.4, 1.0, 1.25, 2.5, 3.999, 4.0, 0.05, 1e-12})
        EXPECT_EQ(parse_typed_real(format_real(v)), std::strtod(format_real(v).c_str(), nullptr)) << v;
}

} // namespace
} // namespace quorix
