#pragma once
// The field checks of the import: each answers a result code (0 = accepted)
// and leaves a report of what it tested, from which the message is made.
// Character classes go by the decoded character: A-Z, a-z, 0-9 and the
// space; every character above "z" (code 122) is outside all of them.
#include <QString>
#include <QStringList>

namespace pontera {

// What a failed check found wrong, where one code stands for several faults
// and the message should tell them apart.
enum class CheckFault { Other, Quoted, TooLong, Symbol };

struct CheckReport {
    QString currentField;   // msCurrentField
    QString errorDetail;    // msErrorDetail
    int lengthLimit = 0;    // miLengthLimit
    CheckFault fault = CheckFault::Other;
};

// A value as messages and lists show it: cut to kShownValueLength
// characters with "..." added, so a huge value never makes a huge text.
constexpr int kShownValueLength = 60;
QString ShownValue(const QString& value);

// Trims the caller's value, then: does it begin or end with " or '?
bool IsQuotedValue(QString& value);
bool IsBlank(const QString& value);

int CheckCharacterText(QString& value, const QString& field, int limit, CheckReport& report);
int CheckAlphanumericText(QString& value, const QString& field, int limit, CheckReport& report);
int CheckValueLength(QString& value, const QString& field, int limit, int failureCode, CheckReport& report);
int CheckNonNegativeNumber(QString& value, const QString& field, int failureCode, CheckReport& report);
int CheckPositiveNumber(QString& value, const QString& field, int failureCode, CheckReport& report);
int CheckNumberRange(QString& value, const QString& field, double minimum, double maximum, CheckReport& report);
int CheckCapitalLetters(const QString& value, const QString& field, int limit, int failureCode, CheckReport& report);
int CheckStateCode(const QString& value, const QString& field, int failureCode, CheckReport& report);
int CheckYearValue(const QString& value, int failureCode, CheckReport& report);
bool is_ZIP(QString& zip, CheckReport& report);

// Does the error stand? requiredFields: the upper-case names of the fields
// required for this file (null when the row kind has no list). -1: it
// stands (code unchanged); 0: the check had passed; 1: forgiven (code 0).
int SettleFieldError(int& code, const QString& field, const QStringList* requiredFields);

}  // namespace pontera
