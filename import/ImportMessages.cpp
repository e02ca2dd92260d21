/*
 * Turns an ImportFailure into the text of its message box, chosen by its status, with its lines
 * joined by CR LF. For most statuses a "Found Value" line is appended when errorDetail is not
 * empty. Both the current field and the unknown heading are shortened by ShownValue before they
 * are shown.
 */
#include "import/ImportMessages.h"

namespace pontera {

namespace {
const QString kBreak = QStringLiteral("\r\n");
const QString kTipMatch = QStringLiteral("Each heading should match the field name you selected. ");
const QString kTipCommas =
    QStringLiteral("should be seperated by commas (no spaces between the comma and the heading).");
const QString kTipOrder = QStringLiteral("The heading should be in the same order as your field selection.");

QString InQuotes(const QString& text)
{
    // Wraps the text in two single quotes on each side, so InQuotes("City") gives ''City''.
    return QStringLiteral("''") + text + QStringLiteral("''");
}
}  // namespace

QString ImportErrorMessage(const ImportFailure& f)
{
    // A heading is shown as a refused value is: a file's line may be a
    // megabyte, and a box that holds it whole takes seconds to lay out.
    const QString field = ShownValue(f.currentField);
    const QString limit = QString::number(f.lengthLimit);
    QString text;
    // Only the unclosed-quote status and status 99 turn this off, because their errorDetail is not
    // a file value.
    bool foundValue = true;
    switch (f.status) {
    case -1:
        text = QStringLiteral("The field value ") + InQuotes(field) + QStringLiteral(" can not be empty.") + kBreak
               + QStringLiteral("Please enter the appropriate value for this field. ");
        break;
    case 1:
        text = QStringLiteral("The heading ") + InQuotes(field)
               + QStringLiteral(" is selected but does not exist in the text file or is in the wrong order.") + kBreak
               + QStringLiteral("1. ") + kTipMatch + kBreak
               + QStringLiteral("2. Each heading ") + kTipCommas
               + kBreak + QStringLiteral("3. The heading name should be in the same order as your field selection.")
               + kBreak + QStringLiteral("4. Modify your import file and try again.");
        break;
    case 2:
        text = QStringLiteral("The heading ") + InQuotes(field) + QStringLiteral(" exists in the text file but it is not selected.")
               + kBreak + QStringLiteral("1. ") + kTipMatch + kBreak
               + QStringLiteral("2. Each heading ") + kTipCommas
               + kBreak + QStringLiteral("3. ") + kTipOrder + kBreak
               + QStringLiteral("4. Modify your import file or select ") + field + QStringLiteral(" from the grid and try again.");
        break;
    // ScanImportFile sends 3 for an empty row or too few values and 4 for too many values; both
    // statuses share this text. headingCount is the expected number of fields, and for an empty
    // row "Empty Row" appears as the Found Value.
    case 3:
    case 4:
        text = QStringLiteral("Expecting ") + QString::number(f.headingCount) + QStringLiteral(" fields ")
               + QStringLiteral(" in record number ") + QString::number(f.lineNumber) + QStringLiteral(" of your text file:")
               + kBreak + QStringLiteral("1. The number of fields selected must match the number of fields in the text file. ")
               + kBreak + QStringLiteral("2. ") + kTipMatch + kBreak
               + QStringLiteral("3. Each heading ") + kTipCommas
               + kBreak + QStringLiteral("4. ") + kTipOrder + kBreak
               + QStringLiteral("5. Modify your import file and try again.");
        break;
    case 6:
        text = QStringLiteral("Data type mismatch: ") + InQuotes(field)
               + (f.fault == CheckFault::TooLong ? QStringLiteral(" must be an integer value of at most 9 characters.")
                                                 : QStringLiteral(" must be an integer value ."));
        break;
    case 7:
        text = QStringLiteral("Invalid field type or length: ") + InQuotes(field) + QStringLiteral(" ")
               + QStringLiteral("must be less than or equal to ") + limit
               + QStringLiteral(" characters and spaces in length.");
        break;
    case 8:
    case 10:
    case 13:
        text = QStringLiteral("The field ") + InQuotes(field) + QStringLiteral(" is not a valid entry in the database.") + kBreak
               + QStringLiteral("1. Enter the appropriate value in the text file or") + kBreak
               + QStringLiteral("2. Delete this field from the text file and  uncheck it from the grid.");
        break;
    case 9:
        text = QStringLiteral("The field ") + InQuotes(field) + QStringLiteral(" does not have the appropriate format.") + kBreak
               + QStringLiteral("Check the grid for the appropriate format.");
        break;
    case 11:
        text = QStringLiteral("The field ") + InQuotes(field) + QStringLiteral(" must be an integer value in the range 1950 - 2039.");
        break;
    case 15:
        text = QStringLiteral("The value, ") + InQuotes(field) + QStringLiteral(" ,does not have a corresponding header.") + kBreak
               + QStringLiteral("Check your import text file.");
        break;
    case 16:
        // Status 16 shows the unknown heading rather than currentField, shortened the same way.
        text = QStringLiteral("The heading ") + InQuotes(ShownValue(f.unknownHeading)) + QStringLiteral(" in your file is invalid.") + kBreak
               + QStringLiteral("1. ") + kTipMatch + kBreak
               + QStringLiteral("2. Each heading  ") + kTipCommas
               + kBreak + QStringLiteral("3. ") + kTipOrder + kBreak
               + QStringLiteral("4. Modify your import file and try again.");
        break;
    case 21:
        text = QStringLiteral("Invalid field provided: [") + field + QStringLiteral("] - must be less than or equal to ") + limit
               + QStringLiteral(" Alphas,Numbers & Spaces in length.");
        break;
    case 22:
        text = QStringLiteral("Invalid field provided: [") + field + QStringLiteral("] - must be 1 Capital Charachter in length.");
        break;
    case 23:
        text = QStringLiteral("Invalid field provided: [") + field + QStringLiteral("] - must be 2 Capital Characters in length.");
        break;
    case 24:
        text = QStringLiteral("Invalid field provided: [") + field + QStringLiteral("] - ");
        // The fault chooses among the three texts of status 24; any fault other than Symbol or
        // Quoted gets the length text.
        if (f.fault == CheckFault::Symbol)
            text += QStringLiteral("may hold only letters, digits, spaces and ! \" # % ' ( ) * - . /");
        else if (f.fault == CheckFault::Quoted)
            text += QStringLiteral("cannot begin or end with a single or double quote");
        else
            text += QStringLiteral("must be less than or equal to ") + limit + QStringLiteral(" Characters in length.");
        break;
    case 25:
        text = QStringLiteral("Invalid field provided: [") + field + QStringLiteral("] - cannot contain single or double quotes");
        break;
    case 26:
        // Status 26 has only a title line; the value itself arrives through the Found Value line.
        text = QStringLiteral("Zip Code format mismatch:");
        break;
    case kUnclosedQuote:
        text = QStringLiteral("Record number ") + QString::number(f.lineNumber)
               + QStringLiteral(" of your text file opens a quoted value that is never closed.") + kBreak
               + QStringLiteral("1. A quoted value begins and ends with a double quote; a double quote inside it is written twice.")
               + kBreak + QStringLiteral("2. Modify your import file and try again.");
        // The record number takes the place of a value here. errorDetail holds the scanner's error
        // text and is left out.
        foundValue = false;
        break;
    case kEmptyImportFile:
        text = QStringLiteral("The text file is empty: it holds no heading line.") + kBreak
               + QStringLiteral("Modify your import file and try again.");
        break;
    case 99:
        text = QStringLiteral("The field '") + field + QStringLiteral("' can not be empty.") + kBreak
               + QStringLiteral("Please enter the appropriate value for this field. ");
        foundValue = false;
        break;
    default:
        // The default branch also covers kUnexpectedImportError and kRowNotTaken. For these,
        // errorDetail, such as the scanner's error text, appears as the Found Value.
        text = QStringLiteral("The heading ") + InQuotes(field) + QStringLiteral(" has created an un-expected error.") + kBreak
               + QStringLiteral("1. Check your import text file. ") + kBreak + QStringLiteral("2. Try selecting the fields again.");
        break;
    }
    if (foundValue && !f.errorDetail.isEmpty()) text += kBreak + QStringLiteral("Found Value = ") + f.errorDetail;
    return text;
}

}  // namespace pontera
