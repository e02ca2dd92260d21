#pragma once
// The message for the status a failed import scan leaves behind.
#include "import/FieldChecks.h"

#include <QString>

namespace pontera {

// Statuses of faults in the file as a whole, beside the checks' codes.
constexpr int kUnclosedQuote = 27;    // a quoted value runs to the end of the file
constexpr int kEmptyImportFile = 28;  // not even a heading line
// A failure no check names (the file unreadable): the "un-expected error" message.
constexpr int kUnexpectedImportError = 30;

struct ImportFailure {
    int status = 0;
    QString currentField;     // msCurrentField
    QString errorDetail;      // msErrorDetail
    int lengthLimit = 0;      // miLengthLimit
    long headingCount = 0;    // mlHeadingCount
    long lineNumber = 0;      // mlLineNumber
    QString unknownHeading;   // msUnknownHeading
    CheckFault fault = CheckFault::Other;
};

// The exact text of the message box (lines joined by CR LF).
QString ImportErrorMessage(const ImportFailure& failure);

}  // namespace pontera
