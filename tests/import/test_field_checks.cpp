// The import's field checks, case by case.
#include "import/FieldChecks.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace pontera;

namespace {

// One case for CheckCharacterText: the text passed in, the length limit, the code expected back
// and the text the check must leave in the value afterwards.
struct TextCase {
    const char* value;
    int limit;
    int code;
    // The check edits the value in place on success ("  Main St.  " comes back as "Main St."), but
    // leaves a blank or failing value as it was given.
    const char* valueAfter;
};
// Named in test listings and failures by what tells the cases apart.
void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.value << "\" limit " << c.limit; }

class CharacterText : public ::testing::TestWithParam<TextCase> {};

TEST_P(CharacterText, Codes)
{
    // Decoded from UTF-8 so that the non-ASCII case reaches the check as characters, not as raw
    // bytes.
    QString value = QString::fromUtf8(GetParam().value);
    CheckReport report;
    EXPECT_EQ(CheckCharacterText(value, "Address1", GetParam().limit, report), GetParam().code) << GetParam().value;
    EXPECT_EQ(value, QString::fromUtf8(GetParam().valueAfter));
    EXPECT_EQ(report.currentField, QStringLiteral("Address1"));
}

// The codes these cases expect: 99 for an empty or all-space value. 24 for a value over the limit,
// or one holding &, +, a comma, an underscore, @, a leading single quote or a non-ASCII letter. 0
// otherwise. Double quotes, #, parentheses, slash and hyphen all pass. The limit is inclusive:
// five characters pass a limit of 5, and six fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterText,
    ::testing::Values(TextCase{"", 30, 99, ""}, TextCase{"   ", 30, 99, "   "},
                      TextCase{"  Main St.  ", 30, 0, "Main St."}, TextCase{"Smith & Sons", 30, 24, "Smith & Sons"},
                      TextCase{"A+B", 30, 24, "A+B"}, TextCase{"1,2", 30, 24, "1,2"}, TextCase{"a_b", 30, 24, "a_b"},
                      TextCase{"me@home", 30, 24, "me@home"}, TextCase{"Caf\xC3\xA9", 30, 24, "Caf\xC3\xA9"},
                      TextCase{"#5 (rear)/B-2", 30, 0, "#5 (rear)/B-2"}, TextCase{"say \"hi\" now", 30, 0, "say \"hi\" now"},
                      TextCase{"abcde", 5, 0, "abcde"}, TextCase{"abcdef", 5, 24, "abcdef"},
                      TextCase{"'Main St", 30, 24, "'Main St"}));

// A shown value is cut after 60 characters, counted as characters: one
// beyond the basic plane (two UTF-16 units) is never split.
TEST(FieldChecks, AShownValueIsCutAfterSixtyCharacters)
{
    const QString wide = QString::fromUtf8("\xF0\x9F\x9A\x90");  // U+1F690, two units
    const QString a59(59, QLatin1Char('a'));
    // Each case puts 59 'a's first, so the 60th character is the one that decides the cut. "..."
    // is added only when something lies beyond the 60th character.
    const struct {
        const char* label;
        QString value;
        QString shown;
    } cases[] = {
        {"60 plain", a59 + "b", a59 + "b"},
        {"61 plain", a59 + "bc", a59 + "b..."},
        {"wide at place 60, nothing after", a59 + wide, a59 + wide},
        {"wide at place 60, more after", a59 + wide + "c", a59 + wide + "..."},
        {"wide at place 61", a59 + "b" + wide, a59 + "b..."},
        {"all wide", wide.repeated(61), wide.repeated(60) + "..."},
    };
    // Compared as std::string so that a failure prints both texts.
    for (const auto& c : cases) EXPECT_EQ(ShownValue(c.value).toStdString(), c.shown.toStdString()) << c.label;
}

TEST(FieldChecks, ReportsOfTheTextChecks)
{
    // One report serves every call, and each call replaces errorDetail. Each expectation therefore
    // reads it right after the call it belongs to.
    CheckReport report;
    QString value = "   ";
    CheckCharacterText(value, "City", 20, report);
    // Only the end of a blank value's detail is fixed; whatever precedes " Blank Field" is not
    // checked.
    EXPECT_TRUE(report.errorDetail.endsWith(" Blank Field"));
    value = "abcdef";
    CheckCharacterText(value, "City", 5, report);
    EXPECT_EQ(report.errorDetail, QStringLiteral("abcdef Invalid length"));
    value = "'Main St";
    // CheckAlphanumericText returns 25 for a leading single quote, with the bare value as its
    // detail. It returns 21 for other signs such as the period, with " - Non AlphaNumeric symbols"
    // appended, and 99 for a blank value.
    EXPECT_EQ(CheckAlphanumericText(value, "Name", 30, report), 25);
    EXPECT_EQ(report.errorDetail, QStringLiteral("'Main St"));
    value = "Main St.";
    EXPECT_EQ(CheckAlphanumericText(value, "Name", 30, report), 21);
    EXPECT_EQ(report.errorDetail, QStringLiteral("Main St. - Non AlphaNumeric symbols"));
    value = " ";
    EXPECT_EQ(CheckAlphanumericText(value, "Name", 30, report), 99);
    value = "Main St 5";
    EXPECT_EQ(CheckAlphanumericText(value, "Name", 30, report), 0);
    value = "  \"x\" ";
    // With 9 and 7 passed, a value in double quotes fails with 9, and one of ten characters fails
    // with 7, the last code passed. The second failure sets lengthLimit to 9.
    EXPECT_EQ(CheckValueLength(value, "Serial", 9, 7, report), 9);
    value = "1234567890";
    EXPECT_EQ(CheckValueLength(value, "Serial", 9, 7, report), 7);
    EXPECT_EQ(report.lengthLimit, 9);
    // Nine characters, the first of them non-ASCII, meet the limit of 9: length is counted in
    // characters.
    value = QString::fromUtf8("ÄB1234567");
    EXPECT_EQ(CheckValueLength(value, "Serial", 9, 7, report), 0);
}

TEST(FieldChecks, Numbers)
{
    CheckReport report;
    // CheckNonNegativeNumber returns the passed code 6 for a negative, non-numeric, empty, quoted
    // or ten-digit value. It returns 0 for a padded integer, for zero and for a decimal.
    for (const auto& [text, code] : std::vector<std::pair<QString, int>>{
             {" 12 ", 0}, {"0", 0}, {"1.5", 0}, {"-1", 6}, {"abc", 6}, {"", 6}, {"1234567890", 6}, {"\"5\"", 6}}) {
        QString value = text;
        EXPECT_EQ(CheckNonNegativeNumber(value, "BranchNumber", 6, report), code) << text.toStdString();
    }
    QString zero = "0";
    // CheckPositiveNumber rejects the "0" that CheckNonNegativeNumber accepts.
    EXPECT_EQ(CheckPositiveNumber(zero, "CustomerNumber", 6, report), 6);
    // Both bounds are inclusive: -180 and 180 pass, while 180.0001, an empty value and a
    // non-numeric value give 9.
    for (const auto& [text, code] : std::vector<std::pair<QString, int>>{
             {"180", 0}, {"-180", 0}, {"180.0001", 9}, {"", 9}, {"abc", 9}}) {
        QString value = text;
        EXPECT_EQ(CheckNumberRange(value, "Longitude", -180, 180, report), code) << text.toStdString();
    }
    // A passing value is rewritten in short form: "-095.50" becomes "-95.5", with its leading and
    // trailing zeros dropped.
    QString padded = "-095.50";
    EXPECT_EQ(CheckNumberRange(padded, "Longitude", -180, 180, report), 0);
    EXPECT_EQ(padded, QStringLiteral("-95.5"));
}

TEST(FieldChecks, StatesYearsAndZips)
{
    CheckReport report;
    // CheckStateCode accepts one or two capitals ("T" passes). Lower case, a leading space, three
    // letters or an empty value return the passed code 23.
    for (const auto& [text, code] : std::vector<std::pair<QString, int>>{
             {"TX", 0}, {"T", 0}, {"tx", 23}, {" TX", 23}, {"TXX", 23}, {"", 23}}) {
        EXPECT_EQ(CheckStateCode(text, "State", 23, report), code) << text.toStdString();
    }
    // A four-digit year passes; two digits, a negative value or five digits return the passed code
    // 11.
    for (const auto& [text, code] : std::vector<std::pair<QString, int>>{
             {"2001", 0}, {"01", 11}, {"-200", 11}, {"19999", 11}}) {
        EXPECT_EQ(CheckYearValue(text, 11, report), code) << text.toStdString();
    }
    // On success is_ZIP rewrites the value as five digits, a hyphen and four places. A missing
    // tail becomes four spaces, a space separator becomes a hyphen, and a five-digit tail is cut
    // to four. Nine digits run together, four digits, a three-digit tail or an empty value fail.
    // The blank pattern passes unchanged.
    for (const auto& [text, ok, after] : std::vector<std::tuple<QString, bool, QString>>{
             {"12345", true, "12345-    "}, {"12345-", true, "12345-    "}, {"12345-6789", true, "12345-6789"},
             {"12345 6789", true, "12345-6789"}, {"12345-67890", true, "12345-6789"}, {"123456789", false, ""},
             {"1234", false, ""}, {"12345-678", false, ""}, {"", false, ""}, {"     -    ", true, "     -    "}}) {
        QString zip = text;
        EXPECT_EQ(is_ZIP(zip, report), ok) << text.toStdString();
        if (ok) {
            EXPECT_EQ(zip, after) << text.toStdString();
        }
    }
    // is_ZIP takes no field name, yet it sets currentField to "ZipCode".
    EXPECT_EQ(report.currentField, QStringLiteral("ZipCode"));
}

TEST(FieldChecks, SettleFieldError)
{
    const QStringList required = {"1", "ADDRESS1"};
    int code = 0;
    // A code of 0 settles to 0.
    EXPECT_EQ(SettleFieldError(code, "x", nullptr), 0);
    code = 24;
    // A failing code on a field in the list returns -1 and keeps the code. The match ignores case
    // and surrounding spaces: " address1 " matches "ADDRESS1".
    EXPECT_EQ(SettleFieldError(code, " address1 ", &required), -1);
    EXPECT_EQ(code, 24);
    // A field not in the list, or any field when no list is passed, returns 1 and clears the code
    // to 0.
    EXPECT_EQ(SettleFieldError(code, "City", &required), 1);
    EXPECT_EQ(code, 0);
    code = 9;
    EXPECT_EQ(SettleFieldError(code, "Address1", nullptr), 1);
    EXPECT_EQ(code, 0);
    const QStringList empty = {"0"};
    code = 9;
    // A list holding only "0" names no field, so Address1 is not required and the result is 1.
    EXPECT_EQ(SettleFieldError(code, "Address1", &empty), 1);
}

}  // namespace
