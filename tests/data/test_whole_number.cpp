/*
 * Checks that whole_number and decimal_number accept a text only when all of it is the number, and
 * give nullopt otherwise.
 */
#include <gtest/gtest.h>

#include <optional>

#include "data/whole_number.h"

namespace quorix {
namespace {

struct WholeCase
{
    const char* text;
    int32_t low;
    int32_t high;
    std::optional<int32_t> value;
};

TEST(WholeNumber, TheWholeTextIsTheNumber)
{
    // An empty value means refused. Both bounds are inclusive: 0 passes in 0..0, 100 fails in
    // 0..99, and 99999999999 is refused, not held at the maximum.
    const WholeCase cases[] = {
        {"12", 0, 99, 12},
        {"-1", -1, 99, -1},
        {"0", 0, 0, 0},
        {"12x", 0, 99, {}},
        {" 12", 0, 99, {}},
        {"12 ", 0, 99, {}},
        {"+12", 0, 99, {}},
        {"", 0, 99, {}},
        {"1,200", 0, 9999, {}},
        {"100", 0, 99, {}},
        {"-2", -1, 99, {}},
        {"99999999999", 0, 2147483647, {}},
        {"2147483647", 0, 2147483647, 2147483647},
    };
    for (const WholeCase& c : cases)
        EXPECT_EQ(whole_number(c.text, c.low, c.high), c.value) << "'" << c.text << "'";
}

TEST(DecimalNumber, FixedNotationOnly)
{
    EXPECT_EQ(decimal_number("2.5"), 2.5);
    EXPECT_EQ(decimal_number("-1"), -1.0);
    EXPECT_EQ(decimal_number(".5"), 0.5);
    // strtod would accept most of these.
    for (const char* refused : {"", "1e3", "2.5x", "inf", "nan", " 2"})
        EXPECT_EQ(decimal_number(refused), std::nullopt) << "'" << refused << "'";
}

} // namespace
} // namespace quorix
