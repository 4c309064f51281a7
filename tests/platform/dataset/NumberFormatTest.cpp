// Display formats of number fields.
#include "platform/dataset/NumberFormat.h"

#include <gtest/gtest.h>

using platform::NumberFormat;

namespace {

struct FormatCase
{
    double value;
    const char *pattern;
    const char *expected;
};

TEST(NumberFormatTest, FormatsWithGroupingFixedDecimalsAndHalfAwayRounding)
{
    // Rounding comes before grouping: 999.995 carries over to 1,000.00 and only then needs a
    // separator. A 0 in the pattern forces a digit (0.4 gives "0"), while an unused # leaves
    // nothing, not even the decimal point (100 with "#,#0.##" gives "100").
    const FormatCase cases[] = {
        {1234567.891, "#,#0", "1,234,568"},
        {1234567.891, "#,#0.0", "1,234,567.9"},
        {1234567.891, "#,#0.00", "1,234,567.89"},
        {1234567.891, "#,#0.000", "1,234,567.891"},
        {0, "#,#0.00", "0.00"},
        {0.4, "#,#0", "0"},
        {2.5, "#,#0", "3"},
        {-2.5, "#,#0", "-3"},
        {0.125, "#,#0.00", "0.13"}, // an exact half goes away from zero, not to even
        {1.005, "#,#0.00", "1.00"}, // the double is 1.00499999999999989...
        {999.995, "#,#0.00", "1,000.00"},
        {-0.001, "#,#0.00", "0.00"}, // no negative zero
        {-1234.5, "#,#0.00", "-1,234.50"},
        {12.5, "", "12.5"},
        {100, "#,#0.##", "100"},
        {0.5, "0.00", "0.50"},
        {1e-20, "#,#0.00", "0.00"},
        {123456789012.0, "#,#0", "123,456,789,012"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(NumberFormat::format(c.value, QString::fromLatin1(c.pattern)).toStdString(), c.expected)
            << c.value << " with " << c.pattern;
}

TEST(NumberFormatTest, AcceptsOnlyNumberPatterns)
{
    for (const char *good : {"", "#,#0", "#,#0.0", "#,#0.00", "#,#0.000", "0.##"})
        EXPECT_TRUE(NumberFormat::isValid(QString::fromLatin1(good))) << good;
    // Refused are a date pattern, a second section after a semicolon, a currency sign and a second
    // decimal point.
    for (const char *bad : {"yyyy/mm/dd", "#,#0.00;(#,#0.00)", "$#0", "0.0.0"})
        EXPECT_FALSE(NumberFormat::isValid(QString::fromLatin1(bad))) << bad;
}

TEST(NumberFormatTest, PlainTextHasFifteenSignificantDigits)
{
    // The sum is stored as 0.30000000000000004; fifteen significant digits hide that error. Plain
    // text also has no separators, and negative zero loses its sign.
    EXPECT_EQ(NumberFormat::plain(0.1 + 0.2), "0.3");
    EXPECT_EQ(NumberFormat::plain(150.4), "150.4");
    EXPECT_EQ(NumberFormat::plain(-0.0), "0");
    EXPECT_EQ(NumberFormat::plain(1234567), "1234567");
}

} // namespace
