/*
 * Checks the number-to-text conversions against expected strings. The plain forms give the same
 * text whether returned as a QString, returned as bytes or appended to existing text, never use an
 * exponent and keep about fifteen significant digits. The exact form keeps every digit a double
 * needs to read back unchanged. Values that are not finite get names instead of digits.
 */
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One input value and the exact Latin-1 text it must produce.
struct NumberCase {
    double value;
    const char* text;
};

// The edges where a shortest or six-digit form turns to an exponent: whole
// hours stored as HHMMSS, round powers of ten, tiny coordinates, and values
// whose binary form carries noise past the fifteenth digit.
TEST(PlainNumberText, NeverWritesAnExponent)
{
    // The plain form rounds to fifteen significant digits and pads with zeros: 1234567890123456
    // has sixteen digits, so its last 6 rounds the 5 up to 6 and the end is written as 0, giving
    // 1234567890123460.
    const NumberCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {100000, "100000"},
        {200000, "200000"},
        {235959, "235959"},
        {1000000, "1000000"},
        {3000000, "3000000"},
        {10000000, "10000000"},
        {20040301, "20040301"},
        {0.0005, "0.0005"},
        {-0.0005, "-0.0005"},
        {-0.0001, "-0.0001"},
        {0.00001, "0.00001"},
        {1e-7, "0.0000001"},
        {1e15, "1000000000000000"},
        {1e20, "100000000000000000000"},
        {-180, "-180"},
        {90, "90"},
        {38.500205000000005, "38.500205"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {-89.502, "-89.502"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1234567890123460"},
        {2.5e-10, "0.00000000025"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(orv::PlainNumberText(c.value), QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(orv::PlainNumberBytes(c.value), c.text) << c.text;
        // Starting from "x," shows the number is added after text already there and does not
        // replace it.
        QString appended = QStringLiteral("x,");
        orv::AppendPlainNumber(appended, c.value);
        EXPECT_EQ(appended, QStringLiteral("x,") + QString::fromLatin1(c.text));
    }
}

TEST(PlainNumberText, ReadsBackToTheValueUpToFifteenDigits)
{
    for (double v : {0.1, 1.0 / 3, 2.0 / 3 * 1e-6, 12345.678901234, -179.99999833333, 1e-300, 1.7e308}) {
        const QString text = orv::PlainNumberText(v);
        EXPECT_FALSE(text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('E'))) << text.toStdString();
        bool ok = false;
        const double back = text.toDouble(&ok);
        ASSERT_TRUE(ok) << text.toStdString();
        // The allowed error scales with the value: for 0.1 it is 1e-15, about one unit in the
        // fifteenth significant digit.
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-14) << text.toStdString();
    }
}

TEST(ExactNumberText, KeepsEveryDigitWithoutAnExponent)
{
    const NumberCase cases[] = {{0.1 + 0.2, "0.30000000000000004"}, {38.50020500000001, "38.50020500000001"},
                                {100000, "100000"}, {1e-7, "0.0000001"}, {-1e15, "-1000000000000000"},
                                {0, "0"}};
    for (const NumberCase& c : cases) EXPECT_EQ(orv::ExactNumberText(c.value), QString::fromLatin1(c.text)) << c.text;
    // These must read back exactly, including the smallest subnormal and the largest double.
    for (double v : {0.1 + 0.2, 1.0 / 3, -179.99999833333, 4.9e-324, 1.7976931348623157e308})
        EXPECT_EQ(orv::ExactNumberText(v).toDouble(), v);
}

TEST(PlainNumberText, NamesValuesThatAreNoNumber)
{
    EXPECT_EQ(orv::PlainNumberText(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NaN"));
    EXPECT_EQ(orv::PlainNumberText(std::numeric_limits<double>::infinity()), QStringLiteral("Infinity"));
    EXPECT_EQ(orv::PlainNumberText(-std::numeric_limits<double>::infinity()), QStringLiteral("-Infinity"));
}

}  // namespace
