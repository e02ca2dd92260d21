/*
 * Implements the employee record rules: how a stored zip is shown, name validation, choosing an
 * unused user name, checking whether an employee number is free, and saving or deleting an
 * employee row. All database work goes through goDatabase. The save checks the row against the
 * values shown when editing began and writes only the changed fields inside a transaction. When
 * the number changes, the save also renumbers each referring column listed in kEmployeeReferences.
 * Deletion passes its tracking-data step to DeleteRowWithRelatedData so that both share one
 * transaction.
 */
#include "records/EmployeeRecords.h"

#include "core/COM_Date.h"
#include "core/TrackingDataDeletion.h"
#include "core/globals.h"
#include "records/RecordBrowser.h"

#include <vector>

namespace {
// EmployeeShownValues reads these columns in this order, and the save compares two lists built
// from it position by position.
const char* const kShownColumns[] = {"EmployeeNumber", "Name", "Address1", "Address2", "City", "State", "Zip"};

// Every column that refers to an employee by number.
const char* const kEmployeeReferences[][2] = {
    {"EmployeeTrackActivity", "EmployeeNumber"}, {"DownloadTrackingTable", "EmployeeID"},
    {"VehicleInfo", "DriverNumber"},             {"VehicleIssue", "EmployeeID"},
    {"JobTimeRecords", "EmployeeNumber"},        {"InventoryHistory", "EmployeeID"},
};
}  // namespace

QString ZipDisplayText(const QVariant& stored)
{
    // Null, invalid, blank and both spellings of an empty mask all show as the empty mask.
    if (stored.isNull() || !stored.isValid()) return kEmptyZip;
    const QString zip = stored.toString();
    const QString trimmed = zip.trimmed();
    if (trimmed.isEmpty() || zip == kEmptyZip || zip == QLatin1String("     -") || trimmed == QLatin1String("-"))
        return kEmptyZip;
    // A zip whose trimmed text has five characters is padded to the mask's width: "12345" shows as
    // "12345-    ". Any other length is shown unchanged.
    if (trimmed.size() == 5) return zip + QStringLiteral("-    ");
    return zip;
}

NameCheck ValidateEmployeeName(const QString& name)
{
    if (name.trimmed().isEmpty()) return NameCheck::Blank;
    // Blankness is checked first, so a blank name reports Blank even when IsNumeric would accept
    // it.
    if (IsNumeric(name)) return NameCheck::Numeric;
    return NameCheck::Ok;
}

QString GetNextUserName(const QString& name)
{
    // Without a database the name is returned untested.
    if (!goDatabase) return name;
    auto taken = [](const QString& candidate) {
        const QVariant n = goDatabase->Scalar(
            QStringLiteral("Select COUNT(*) from UserNames where UserName = ? COLLATE NOCASE"), {candidate});
        // A failed query counts as not taken, which ends the search at the current candidate.
        return n.isValid() && n.toLongLong() > 0;
    };
    QString candidate = name;
    // Each pass replaces a trailing digit with the counter or appends the counter: "jsmith"
    // becomes "jsmith1" and then "jsmith2", while "bob7" becomes "bob1".
    for (long counter = 1; taken(candidate); ++counter) {
        const QString trimmed = candidate.trimmed();
        if (!trimmed.isEmpty() && trimmed.back().isDigit())
            candidate = candidate.left(candidate.size() - 1) + QString::number(counter);
        else
            candidate += QString::number(counter);
    }
    return candidate;
}

bool IsEmployeeNumberFree(long number)
{
    if (!goDatabase) return false;
    const QVariant n = goDatabase->Scalar(QStringLiteral("Select COUNT(*) from EmployeeInfo Where EmployeeNumber = ?"),
                                          {static_cast<qlonglong>(number)});
    // A failed query counts as taken, so a number is reported free only on a confirmed count of
    // zero.
    return n.isValid() && n.toLongLong() == 0;
}

QVariantList EmployeeShownValues(const db::cRecordset& rs)
{
    QVariantList values;
    // Values come in kShownColumns order so that two lists can be compared position by position.
    for (const char* column : kShownColumns) values << rs.Field(QString::fromLatin1(column));
    return values;
}

long SaveEmployeeRow(db::cRecordset& rs, bool add, const EmployeeInput& input, long shownNumber,
                     const QVariantList& shownValues, QString* error, const EmployeeInput* atEdit)
{
    if (!goDatabase) return db::kErrObjectInvalid;
    struct TextColumn {
        const char* column;
        QString EmployeeInput::*value;
    };
    static const TextColumn kTexts[] = {{"Name", &EmployeeInput::name},   {"Address1", &EmployeeInput::address1},
                                        {"Address2", &EmployeeInput::address2}, {"City", &EmployeeInput::city},
                                        {"State", &EmployeeInput::state}, {"Zip", &EmployeeInput::zip}};
    // An untouched box is not written back: its stored value (Null, a zip
    // without the mask's blanks, a state not in the list) stays as it was.
    const bool numberChanged = add || input.number != shownNumber;
    std::vector<const TextColumn*> texts;
    for (const TextColumn& text : kTexts)
        if (add || !atEdit || input.*text.value != atEdit->*text.value) texts.push_back(&text);
    // When nothing changed, the save reports success without opening a transaction or writing
    // anything.
    if (!add && !numberChanged && texts.empty()) return 0;
    db::cDatabase& database = *goDatabase;
    // Every failure cancels the pending edit and never returns 0; a failure without its own error
    // number becomes kErrOther.
    auto fail = [&](long number, const QString& text) {
        rs.CancelUpdate();
        if (error) *error = text;
        return number ? number : db::kErrOther;
    };
    // The row write and every renumbering run inside tx, which is committed only after all of them
    // have succeeded.
    db::cTransaction tx(database);
    if (!tx.Active()) return fail(database.LastErrorNumber(), database.LastErrorText());
    if (!add) {
        // Read the row again: another user may have changed it since it was shown.
        const long position = rs.AbsolutePosition();
        // A negative position or a failed move means the row can no longer be found, and this is
        // treated like a change by another user.
        if (position < 0 || !rs.Move(position) || EmployeeShownValues(rs) != shownValues)
            return fail(db::kErrChangedByOther, QStringLiteral("The row was changed by another user."));
    }
    const bool started = add ? rs.AddNew() : rs.Edit();
    // The number is written only on add or when it changed. The && chain skips every later write
    // once one write fails.
    bool ok = started &&
              (!numberChanged || rs.SetField(QStringLiteral("EmployeeNumber"), static_cast<qlonglong>(input.number)));
    for (const TextColumn* text : texts) ok = ok && rs.SetField(QString::fromLatin1(text->column), input.*text->value);
    // The marked map point's coordinates are written, and IsMarked set to 1, only when the input
    // asks for it.
    if (ok && input.atMarkedPoint)
        ok = rs.SetField(QStringLiteral("Longitude"), input.longitude) &&
             rs.SetField(QStringLiteral("Latitude"), input.latitude) && rs.SetField(QStringLiteral("IsMarked"), 1);
    if (!ok || !rs.Update()) return fail(rs.LastErrorNumber(), rs.LastErrorText());
    // The old shown number is the key for renumbering: changing 12 to 15 sets every EmployeeNumber
    // 12 in JobTimeRecords to 15, and likewise for each listed column.
    if (!add && input.number != shownNumber) {
        for (const auto& ref : kEmployeeReferences) {
            const QString table = QString::fromLatin1(ref[0]);
            const QString column = QString::fromLatin1(ref[1]);
            if (!database.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column +
                                      QStringLiteral(" = ? Where ") + column + QStringLiteral(" = ?"),
                                  {static_cast<qlonglong>(input.number), static_cast<qlonglong>(shownNumber)}))
                return fail(database.LastErrorNumber(), database.LastErrorText());
        }
    }
    if (!tx.Commit()) return fail(database.LastErrorNumber(), database.LastErrorText());
    return 0;
}

long DeleteEmployeeRow(db::cRecordset& rs, bool convert, QString* error)
{
    // The number is read up front for the related step's lambda.
    const long employee = static_cast<long>(rs.Field(QStringLiteral("EmployeeNumber")).toLongLong());
    // With convert set, AdjustGPSCoordinates keeps the tracking data; otherwise
    // DeleteGPSCoordinates removes it. A nonzero result from either stops the delete and reports
    // the given message.
    return DeleteRowWithRelatedData(
        rs,
        [&] { return convert ? AdjustGPSCoordinates(employee, -1) : DeleteGPSCoordinates(employee, -1, 0, 0); },
        QStringLiteral("Failed to remove the driver's tracking data.  Deletion Halted!"), error);
}
