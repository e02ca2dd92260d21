/*
 * Runs the per-value checks of the import. Most checks first write the field name and, where it
 * applies, the length limit, the shown value and the fault into the caller's CheckReport, then
 * answer 0 or a result code. Several checks take the value by reference and leave it trimmed of
 * spaces through IsQuotedValue, so the caller keeps the trimmed form. is_ZIP rewrites a zip into
 * its ten-character form, and CheckNumberRange rewrites a number into orv::ExactNumberText of it.
 * SettleFieldError then decides, from the list of required fields, whether a failed code stands or
 * is forgiven to 0.
 */
#include "import/FieldChecks.h"

#include "core/NumberText.h"
#include "export/ExportFileFormat.h"

#include <algorithm>
#include <utility>

namespace pontera {

namespace {

// "Reads as a number" and its value in one pass (no regular expression:
// this runs for several values of every line).
std::optional<double> NumberOf(const QString& text)
{
    return ReadNumberText(text);
}

bool IsCapital(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
bool IsSmall(QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); }
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool IsLetterOrDigit(QChar c) { return IsCapital(c) || IsSmall(c) || IsDigit(c); }

// Space and these punctuation marks may appear inside a character value. A " or ' is let through
// here, but IsQuotedValue refuses it at either end, so it passes only in the middle.
bool IsAllowedSymbol(QChar c)
{
    switch (c.unicode()) {
    case ' ': case '!': case '"': case '#': case '%': case '\'': case '(': case ')': case '*': case '-': case '.': case '/':
        return true;
    default:
        return false;
    }
}

// Strips only the space character, not tabs or other white space, from both ends. For example, "
// ab " gives "ab", and an all-space text gives an empty one.
QString TrimSpaces(const QString& text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == QLatin1Char(' ')) ++b;
    while (e > b && text[e - 1] == QLatin1Char(' ')) --e;
    return text.mid(b, e - b);
}

// Shared body of the two number checks. The fault is reset to Other first, so only the length
// failure is marked TooLong. IsQuotedValue trims the caller's value before it is read, so the
// nine-unit limit counts the trimmed text.
int CheckNumber(QString& value, const QString& field, int failureCode, CheckReport& report, bool positive)
{
    report.currentField = field;
    report.errorDetail = ShownValue(value);
    report.fault = CheckFault::Other;
    if (IsQuotedValue(value)) return failureCode;
    const std::optional<double> number = NumberOf(value);
    if (!number) return failureCode;
    if (value.size() > 9) {
        report.fault = CheckFault::TooLong;
        return failureCode;
    }
    // Positive refuses zero: "0" passes the non-negative check but fails the positive one.
    return (positive ? *number > 0 : *number >= 0) ? 0 : failureCode;
}

}  // namespace

// Walks at most kShownValueLength characters and adds "..." only if units remain after them. A
// 60-character value comes back whole, while a 61-character one becomes its first 60 plus "...". A
// high surrogate with no low one after it counts as one character.
QString ShownValue(const QString& value)
{
    // Counted in characters: one beyond the basic plane takes two UTF-16
    // units and is never split.
    qsizetype units = 0;
    for (int characters = 0; units < value.size() && characters < kShownValueLength; ++characters) {
        const bool pair = value.at(units).isHighSurrogate() && units + 1 < value.size()
                       && value.at(units + 1).isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return units < value.size() ? value.left(units) + QStringLiteral("...") : value;
}

bool IsQuotedValue(QString& value)
{
    // The trim is written back, so every caller that passes its value here keeps the trimmed form,
    // even when the answer is false.
    value = TrimSpaces(value);
    const QString& trimmed = value;  // read only: no copy of a shared text
    if (trimmed.isEmpty()) return false;
    const auto quote = [](QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); };
    // A quote at either end is enough: "'abc" and "abc'" both count.
    return quote(trimmed.front()) || quote(trimmed.back());
}

// Only the space counts, and an empty value is blank too, since the loop never runs.
bool IsBlank(const QString& value)
{
    for (const QChar c : value) {
        if (c != QLatin1Char(' ')) return false;
    }
    return true;
}

int CheckCharacterText(QString& value, const QString& field, int limit, CheckReport& report)
{
    // The detail is written only when the check fails: this runs for most
    // values of every line, and an accepted value's detail is never shown.
    report.currentField = field;
    report.lengthLimit = limit;
    report.fault = CheckFault::Other;
    // Most values are already clean: nothing to trim, no quote at either end,
    // short enough, allowed characters only. They pass without a copy.
    // (Read through a const view: a non-const access would copy a shared text.)
    const QString& clean = value;
    const auto edge = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('"') || c == QLatin1Char('\''); };
    // A value with no space or quote at either end cannot change when trimmed and cannot be
    // quoted. If it is also non-empty, within the limit and made only of allowed characters, it
    // passes here just as the slower checks below would pass it.
    if (!clean.isEmpty() && clean.size() <= limit && !edge(clean.front()) && !edge(clean.back())
        && std::all_of(clean.begin(), clean.end(), [](QChar c) { return IsLetterOrDigit(c) || IsAllowedSymbol(c); }))
        return 0;
    // The empty value lands here too and gets 99, with " Blank Field" after an empty shown value.
    if (IsBlank(value)) {
        report.errorDetail = ShownValue(value) + QStringLiteral(" Blank Field");
        return 99;
    }
    // Copied before IsQuotedValue trims value: the length message shows the value as passed, the
    // symbol message the trimmed one.
    const QString asPassed = value;
    const auto fail = [&](CheckFault fault) {
        report.fault = fault;
        report.errorDetail = fault == CheckFault::Symbol ? ShownValue(value) + QStringLiteral(" Unacceptable symbols")
                                                         : ShownValue(asPassed) + QStringLiteral(" Invalid length");
        return 24;
    };
    // Quoted and TooLong both answer 24; the report's fault tells them apart.
    if (IsQuotedValue(value)) return fail(CheckFault::Quoted);
    // Length is counted after trimming: with limit 5, "abc  " leaves the fast path for its
    // trailing space but passes here as "abc".
    if (value.size() > limit) return fail(CheckFault::TooLong);
    for (const QChar c : std::as_const(value)) {
        if (!IsLetterOrDigit(c) && !IsAllowedSymbol(c)) return fail(CheckFault::Symbol);
    }
    return 0;
}

// Unlike CheckCharacterText, this never sets report.fault, and it answers 99 on a blank value
// without writing a detail.
int CheckAlphanumericText(QString& value, const QString& field, int limit, CheckReport& report)
{
    report.currentField = field;
    report.lengthLimit = limit;
    if (IsBlank(value)) return 99;
    if (IsQuotedValue(value)) {
        report.errorDetail = ShownValue(value);
        return 25;
    }
    // The detail is preset before each test so that it names the test that fails; an accepted
    // value leaves the Non AlphaNumeric text behind.
    const QString shown = ShownValue(value);
    report.errorDetail = shown + QStringLiteral(" - Invalid Length");
    if (value.size() > limit) return 21;
    report.errorDetail = shown + QStringLiteral(" - Non AlphaNumeric symbols");
    for (const QChar c : std::as_const(value)) {
        if (!IsLetterOrDigit(c) && c != QLatin1Char(' ')) return 21;
    }
    return 0;
}

// A quoted value answers 9 whatever failureCode is; otherwise only the trimmed length is tested,
// with no character check.
int CheckValueLength(QString& value, const QString& field, int limit, int failureCode, CheckReport& report)
{
    report.currentField = field;
    report.lengthLimit = limit;
    const bool quoted = IsQuotedValue(value);
    report.errorDetail = ShownValue(value);
    if (quoted) return 9;
    return value.size() > limit ? failureCode : 0;
}

int CheckNonNegativeNumber(QString& value, const QString& field, int failureCode, CheckReport& report)
{
    return CheckNumber(value, field, failureCode, report, false);
}

int CheckPositiveNumber(QString& value, const QString& field, int failureCode, CheckReport& report)
{
    return CheckNumber(value, field, failureCode, report, true);
}

int CheckNumberRange(QString& value, const QString& field, double minimum, double maximum, CheckReport& report)
{
    // An empty value answers 9 before the report is touched, so the report still holds the
    // previous check's field and detail.
    if (value.isEmpty()) return 9;
    const std::optional<double> number = NumberOf(value);
    if (number) value = orv::ExactNumberText(*number);
    report.errorDetail = ShownValue(value);
    report.currentField = field;
    report.lengthLimit = 0;
    if (!number) return 9;
    // The range is inclusive at both ends, and every failure here is code 9.
    return *number >= minimum && *number <= maximum ? 0 : 9;
}

// No trimming: the length must be 1 to limit and every character A-Z, so "ny" or " NY" fail.
int CheckCapitalLetters(const QString& value, const QString& field, int limit, int failureCode, CheckReport& report)
{
    report.currentField = field;
    report.errorDetail = ShownValue(value);
    report.lengthLimit = limit;
    if (value.isEmpty() || value.size() > limit) return failureCode;
    for (const QChar c : value) {
        if (!IsCapital(c)) return failureCode;
    }
    return 0;
}

int CheckStateCode(const QString& value, const QString& field, int failureCode, CheckReport& report)
{
    // Accepts one or two capitals: "C" passes as well as "CA".
    return CheckCapitalLetters(value, field, 2, failureCode, report);
}

// No trim: the value must be exactly four UTF-16 units long and read as a number of at least 0.
// "0000" passes; "99" and "19999" fail on length.
int CheckYearValue(const QString& value, int failureCode, CheckReport& report)
{
    report.currentField = QStringLiteral("Year");
    report.errorDetail = ShownValue(value);
    report.lengthLimit = 0;
    const std::optional<double> number = NumberOf(value);
    if (!number || value.size() != 4) return failureCode;
    return *number >= 0 ? 0 : failureCode;
}

bool is_ZIP(QString& zip, CheckReport& report)
{
    report.currentField = QStringLiteral("ZipCode");
    // The detail (the zip as passed in and the valid forms) is written when the zip fails.
    const QString asPassed = zip;
    const auto refuse = [&]() {
        report.errorDetail = ShownValue(asPassed) + QStringLiteral("\r\rValid formats are:\r5NUMBERS, DASH, 4NUMBERS  or\r"
                                                       "5NUMBERS, DASH, 4SPACES  or\r5SPACES,  DASH, 4SPACES  or\r"
                                                       "5NUMBERS, DASH or\r5NUMBERS\r");
        return false;
    };
    // The all-blank form, five spaces, a dash and four spaces, is accepted as it stands.
    if (zip == QLatin1String("     -    ")) return true;
    // The full form, as most files write it, is already what is stored.
    const QString& full = zip;  // read only: no copy of a shared text
    const auto digits = [&](qsizetype from, qsizetype count) {
        for (qsizetype i = from; i < from + count; ++i) {
            if (full[i] < QLatin1Char('0') || full[i] > QLatin1Char('9')) return false;
        }
        return true;
    };
    // The size test comes first so that digits() never reads past a shorter text.
    if (full.size() == 10 && full[5] == QLatin1Char('-') && digits(0, 5) && digits(6, 4)) return true;
    // The zip is padded with spaces or cut to ten units and written back even if it is then
    // refused. The sixth character is dropped and replaced by a dash below, so "12345 6789"
    // becomes "12345-6789" and "12345" becomes "12345-    ".
    zip = (zip + QString(10, QLatin1Char(' '))).left(10);
    const QString five = zip.left(5);
    const QString four = zip.right(4);
    const QString fiveTrimmed = TrimSpaces(five);
    // The five must still be five characters once trimmed, so " 1234" is refused. For "123456789",
    // the four is "789 ", which trims to three characters and is refused.
    if (fiveTrimmed.size() != 5 || !NumberOf(fiveTrimmed)) return refuse();
    if (IsBlank(four)) {
        zip = five + QStringLiteral("-    ");
        return true;
    }
    const QString fourTrimmed = TrimSpaces(four);
    if (fourTrimmed.size() == 4 && NumberOf(fourTrimmed)) {
        zip = five + QLatin1Char('-') + four;
        return true;
    }
    return refuse();
}

// Element 0 of requiredFields holds the count of the names that follow, bounded by the list's
// size. With {"2","YEAR","MAKE"}, field " Year" stands (-1), while "Model" is forgiven: its code
// is set to 0 and the answer is 1. A null or empty list, or a count that is not an integer,
// forgives every failure.
int SettleFieldError(int& code, const QString& field, const QStringList* requiredFields)
{
    if (code == 0) return 0;
    const QString name = field.trimmed().toUpper();
    if (requiredFields && !requiredFields->isEmpty()) {
        bool ok = false;
        const int count = requiredFields->at(0).toInt(&ok);
        for (int i = 1; ok && i <= count && i < requiredFields->size(); ++i) {
            if (requiredFields->at(i) == name) return -1;
        }
    }
    code = 0;
    return 1;
}

}  // namespace pontera
