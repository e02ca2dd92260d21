/*
 * Holds the unit window's data rules: the collection-rate text, the snapshot of shown columns that
 * detects another user's change, the choice of columns to write, and the save, add and delete of a
 * unit row. SaveVehicleRow does the work in one transaction on goDatabase, resolving the driver
 * text to an employee number and creating an employee when none matches. AddVehicleRow repeats
 * that save under RunSaveProtocol with fresh unit numbers. Every result is a database error
 * number, 0 for success.
 */
#include "records/VehicleRecords.h"

#include "core/COM_DBValues.h"
#include "core/EmployeeDrivers.h"
#include "core/TrackingDataDeletion.h"
#include "core/globals.h"
#include "records/RecordBrowser.h"

QString CollectionRateText(const QVariant& code)
{
    static const char* const texts[] = {"10 seconds", "3 seconds",  "7 seconds",  "15 seconds", "20 seconds",
                                        "30 seconds", "45 seconds", "60 seconds", "90 seconds", "120 seconds"};
    if (code.isNull() || !code.isValid()) return QString::fromLatin1(texts[0]);
    // Compared as text, as the codes are stored.
    const QString text = code.toString().trimmed();
    // The stored code is an index into texts: 3 gives 15 seconds, and anything outside 0 to 9,
    // such as 12, falls back to 10 seconds.
    for (int i = 0; i < 10; ++i)
        if (text == QString::number(i)) return QString::fromLatin1(texts[i]);
    return QString::fromLatin1(texts[0]);
}

QVariantList VehicleShownValues(const db::cRecordset& rs)
{
    QVariantList values;
    for (const char* column :
         {"VehicleIdentifier", "TrackerSerialNumber", "DataCollectionRate", "DriverNumber", "VehicleDescription"})
        values << rs.Field(QString::fromLatin1(column));
    return values;
}

void KeepUntouchedColumns(VehicleSaveInput& input, const VehicleSaveInput& atEdit)
{
    // The driver counts as changed when either its text or its chosen entry differs, so picking
    // another list entry with the same name is still written.
    input.writeDriver = input.driverText != atEdit.driverText || input.chosenDriver != atEdit.chosenDriver;
    input.writeIdentifier = input.identifier != atEdit.identifier;
    input.writeDescription = input.description != atEdit.description;
}

long SaveVehicleRow(db::cRecordset& rs, const VehicleSaveInput& input, long* newDriver, QString* error)
{
    if (newDriver) *newDriver = 0;
    if (!goDatabase) {
        if (error) *error = QStringLiteral("The database is not open.");
        return db::kErrObjectInvalid;
    }
    db::cDatabase& database = *goDatabase;
    // Every failure cancels the recordset's pending edit and turns an error number of 0 into
    // kErrOther, so a failure never reads as success.
    auto fail = [&](long number, const QString& text) {
        if (error) *error = text;
        rs.CancelUpdate();
        return number ? number : db::kErrOther;
    };
    const bool add = input.addNumber > 0;
    // With nothing to write, the save succeeds before any transaction is opened.
    if (!add && !input.writeDriver && !input.writeIdentifier && !input.writeDescription) return 0;
    db::cTransaction tx(database);
    if (!tx.Active()) return fail(database.LastErrorNumber(), database.LastErrorText());

    // The row as it is now must equal what the window showed when the edit began; any difference
    // in a column is refused as another user's change.
    if (!add && !input.shownValues.isEmpty() && VehicleShownValues(rs) != input.shownValues)
        return fail(db::kErrChangedByOther, QStringLiteral("The unit was changed by another user."));

    long driver = 0;
    if (input.writeDriver && !input.driverText.isEmpty()) {
        if (input.chosenDriver) {
            driver = *input.chosenDriver;
        } else {
            bool ok = true;
            const std::vector<long> named = EmployeesNamed(input.driverText, &ok);
            if (!ok) return fail(db::kErrOther, QStringLiteral("The employee names could not be read."));
            // Several employees of that name make the text ambiguous; when there are none, a new
            // employee is added and reported through newDriver.
            if (named.size() > 1) return fail(db::kErrOther, SeveralEmployeesNamedText(input.driverText));
            if (named.size() == 1) {
                driver = named.front();
            } else {
                QString reason;
                driver = AddNewDriver(EmployeeNameAsStored(input.driverText), &reason);
                if (driver < 0) return fail(database.LastErrorNumber(), reason);
                if (newDriver) *newDriver = driver;
            }
        }
    }
    // Comments of only whitespace are written as a null QString.
    const QString description = input.description.trimmed().isEmpty() ? QString() : input.description;
    const bool started = add ? rs.AddNew() && rs.SetField(QStringLiteral("VehicleNumber"),
                                                          static_cast<qlonglong>(input.addNumber))
                             : rs.Edit();
    // The && chain stops at the first failed SetField, so Update runs only when every flagged
    // column was set.
    const bool written =
        started &&
        (!input.writeDriver || rs.SetField(QStringLiteral("DriverNumber"), static_cast<qlonglong>(driver))) &&
        (!input.writeIdentifier || rs.SetField(QStringLiteral("VehicleIdentifier"), input.identifier)) &&
        (!input.writeDescription || rs.SetField(QStringLiteral("VehicleDescription"), description)) &&
        rs.Update();
    if (!written) {
        if (newDriver) *newDriver = 0;
        return fail(rs.LastErrorNumber(), rs.LastErrorText());
    }
    if (!tx.Commit()) {
        if (newDriver) *newDriver = 0;
        return fail(database.LastErrorNumber(), database.LastErrorText());
    }
    return 0;
}

long AddVehicleRow(db::cRecordset& rs, VehicleSaveInput input, const std::function<long()>& nextNumber, long* added,
                   long* newDriver, QString* error)
{
    input.addNumber = nextNumber();
    long failed = 0;
    const SaveOutcome outcome = RunSaveProtocol(
        [&] {
            // Each attempt first drops any pending edit left by an earlier failed attempt.
            rs.CancelUpdate();
            if (input.addNumber <= 0) {
                if (error) *error = QStringLiteral("The next unit number could not be read.");
                return db::kErrOther;
            }
            return SaveVehicleRow(rs, input, newDriver, error);
        },
        [&] {
            const long next = nextNumber();
            // No new number, or the same number again, ends the retries, because saving again
            // would fail the same way.
            if (next <= 0 || next == input.addNumber) return false;
            input.addNumber = next;
            return true;
        },
        &failed);
    if (added) *added = outcome == SaveOutcome::Saved ? input.addNumber : 0;
    if (outcome == SaveOutcome::Saved) return 0;
    return failed ? failed : db::kErrOther;
}

long DeleteVehicleRow(db::cRecordset& rs, QString* error)
{
    // The number is read before the row is deleted, so the related-data deletion can use it.
    const long vehicle = static_cast<long>(rs.Field(QStringLiteral("VehicleNumber")).toLongLong());
    return DeleteRowWithRelatedData(
        rs, [&] { return DeleteGPSCoordinates(-1, vehicle, 0, 0); },
        QStringLiteral("Failed to delete all related vehicle records.  Deletion Halted!"), error);
}
