#pragma once
// The message for the status a failed import scan leaves behind.
#include <QString>

namespace pontera {

struct ImportFailure {
    int status = 0;
    QString currentField;     // msCurrentField
    QString errorDetail;      // msErrorDetail
    int lengthLimit = 0;      // miLengthLimit
    long headingCount = 0;    // mlHeadingCount
    long lineNumber = 0;      // mlLineNumber
    QString unknownHeading;   // msUnknownHeading
};

// The exact text of the message box (lines joined by CR LF).
QString ImportErrorMessage(const ImportFailure& failure);

}  // namespace pontera
