/*
 * Imports map locations or pinpoints into CommonLocations in two steps. ScanLocationFile reads the
 * file once and keeps the first ten accepted rows for the view, the count of accepted lines, the
 * forgiven values, and the file's size and modified time. WriteLocationRecords takes that scan,
 * checks the stamp, and reads the file again inside a transaction, inserting each row as it
 * arrives and numbering it after the table's highest number. When names already on file turn up,
 * it rolls back, asks about each of them, and repeats the pass until no unasked names remain.
 */
#include "import/cLocationImport.h"

#include "core/MessageBox.h"
#include "export/ExportFileFormat.h"
#include "import/ImportScan.h"

#include <QFileInfo>
#include <QSet>
#include <memory>

namespace pontera {

namespace {

constexpr size_t kViewRows = 10;  // rows the confirmation view shows

LocationScan::FileStamp StampOf(const QString& path)
{
    const QFileInfo info(path);
    // A change in either the size or the modified time tells the writer that the file is no longer
    // the one that was scanned.
    return {info.size(), info.lastModified()};
}

// One pass over the file: every accepted row goes to take.
ImportFailure PassOverFile(const LocationScan& scan, const cReferenceLookups& lookups,
                           const std::function<bool(long, LocationImportRecord&)>& take,
                           ForgivenValues& forgiven, const std::function<void(int)>& progress)
{
    // Each pass uses a fresh validator built on the lookups it is given. The writer passes lookups
    // read inside its own transaction.
    cLocationValidator validator(scan.pinpoints, lookups);
    validator.SetSelectedFields(scan.carried);
    return ScanImportFile(scan.path, scan.grid, validator, take, forgiven, progress);
}

// Why the second reading of the file refused a line the scan accepted. A
// state is never required here, so only a branch can stop it unchanged.
QString ChangedText(const ImportFailure& pass, bool sameFile)
{
    const QString record = QStringLiteral(" of record ") + QString::number(pass.lineNumber);
    // Status 8 is the branch check, and errorDetail holds the branch value that was refused.
    if (pass.status == 8)
        return QStringLiteral("The branch list changed after the file was read: BranchNumber ")
               + pass.errorDetail.trimmed() + record + QStringLiteral(" is no longer on file.");
    // The stamp is unchanged but the line was still refused, so the new refusal's own message is
    // shown.
    if (sameFile)
        return QStringLiteral("The file reads differently than when it was scanned:\r\n") + ImportErrorMessage(pass);
    return QStringLiteral("The file changed after it was read. Read it again before you import it.");
}

bool Carried(const LocationScan& scan, LocationField field)
{
    return std::find(scan.carried.begin(), scan.carried.end(), field) != scan.carried.end();
}

}  // namespace

LocationScan ScanLocationFile(const QString& path, const std::vector<ImportGridRow>& grid, bool pinpoints,
                              const cReferenceLookups& lookups, const std::function<void(int)>& progress)
{
    LocationScan scan;
    scan.path = path;
    scan.grid = grid;
    scan.pinpoints = pinpoints;
    scan.stamp = StampOf(path);
    const cLocationValidator names(pinpoints, lookups);
    for (const ImportGridRow& row : grid) {
        LocationField field;
        // carried lists the checked grid rows whose names the validator knows, in grid order; any
        // other name is dropped.
        if (row.checked && names.FieldOfName(row.name, &field)) scan.carried.push_back(field);
    }
    // Only the rows the view shows are kept; the writer reads the file again.
    const std::function<bool(long, LocationImportRecord&)> keep = [&](long, LocationImportRecord& row) {
        // Copies only the first kViewRows rows, while lines counts every accepted row.
        if (scan.rows.size() < kViewRows) scan.rows.push_back(row);
        ++scan.lines;
        return true;
    };
    scan.failure = PassOverFile(scan, lookups, keep, scan.forgiven, progress);
    if (scan.failure.status != 0) {
        // After a failure the rows and the count are emptied, so the writer's first guard refuses
        // this scan.
        scan.rows.clear();
        scan.lines = 0;
    }
    return scan;
}

ImportWriteResult WriteLocationRecords(db::cDatabase& database, const LocationScan& scan,
                                       const std::function<int(const QString&)>& ask)
{
    ImportWriteResult result;
    // A scan with no lines or a failure returns the default result, with nothing written.
    if (scan.lines == 0 || scan.failure.status != 0) return result;
    const bool names = Carried(scan, LocationField::LocationName);

    std::unique_ptr<db::cTransaction> transaction;
    // Rolls back any open transaction, zeroes written, and returns the result with status -1 and
    // the reason.
    const auto fail = [&](const QString& description) {
        if (transaction) transaction->Rollback();
        result.status = -1;
        result.written = 0;
        result.message = description + QStringLiteral("\r\nNo record was imported.");
        return result;
    };
    const QString changed = QStringLiteral("The file changed after it was read. Read it again before you import it.");
    if (!(StampOf(scan.path) == scan.stamp)) return fail(changed);

    // The number and the branch are always inserted. The other columns are added only when
    // carried, in this fixed order, which store's binding loop follows.
    QStringList columns = {QStringLiteral("CommonLocationNumber"), QStringLiteral("BranchNumber")};
    const std::vector<std::pair<LocationField, QString>> optional = {
        {LocationField::LocationName, "LocationName"}, {LocationField::Address1, "Address1"},
        {LocationField::Address2, "Address2"},         {LocationField::City, "City"},
        {LocationField::State, "State"},               {LocationField::ZipCode, "ZipCode"},
        {LocationField::Longitude, "Longitude"},       {LocationField::Latitude, "Latitude"}};
    std::vector<LocationField> written;
    for (const auto& [field, column] : optional) {
        if (Carried(scan, field)) {
            columns << column;
            written.push_back(field);
        }
    }
    QStringList marks;
    // One placeholder per column; for example, name and City carried gives 4 columns and "?, ?, ?,
    // ?".
    for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    const QString insertSql = QStringLiteral("INSERT INTO CommonLocations (") + columns.join(QStringLiteral(", "))
                              + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    const bool branches = Carried(scan, LocationField::BranchNumber);

    // The file is read again inside the write transaction and each row stored
    // as it comes. Names on file are checked there too, so a name another
    // session stored meanwhile is seen; the questions are asked with no
    // transaction open, and again whenever the table gained a name the user
    // was not asked about. Names repeated inside the file are not asked.
    QSet<QString> approved;
    for (;;) {
        // The previous transaction object is destroyed before the new one is made, so only one is
        // open at a time.
        transaction.reset();
        transaction = std::make_unique<db::cTransaction>(database);
        if (!transaction->Active()) return fail(database.LastErrorText());
        QSet<QString> onFile;
        if (names) {
            auto read = database.Prepare(QStringLiteral("SELECT LocationName FROM CommonLocations WHERE LocationName IS NOT NULL"));
            if (!read) return fail(database.LastErrorText());
            // The column compares without regard to case, and so does this set.
            while (read->Step()) onFile.insert(read->ColumnText(0).toUpper());
            if (!read->Done()) return fail(database.LastErrorText());
        }
        // Read anew on each pass, inside the transaction. IFNULL makes an empty table start at 1.
        const QVariant highest = database.Scalar(QStringLiteral("SELECT IFNULL(MAX(CommonLocationNumber), 0) FROM CommonLocations"));
        if (!highest.isValid()) return fail(database.LastErrorText());
        qint64 next = highest.toLongLong() + 1;
        // Branch and state lists are read inside this transaction, so the checks see what is on
        // file now.
        const cReferenceLookups lookups(database);
        auto insert = database.Prepare(insertSql);
        if (!insert) return fail(database.LastErrorText());

        QStringList unasked;  // names on file the user was not asked about, in file order
        QString failure;
        // Restarted on each pass, because a pass that was undone wrote nothing.
        result.written = 0;
        const std::function<bool(long, LocationImportRecord&)> store = [&](long, LocationImportRecord& row) {
            const QString name = row.LocationName.trimmed();
            if (!onFile.isEmpty()) {
                const QString key = name.toUpper();
                // Only names already in the table are collected. onFile is empty when the name is
                // not carried, and then no name is checked.
                if (onFile.contains(key) && !approved.contains(key)) unasked << name;
            }
            // Once any unasked name is found, the pass stops inserting. The rows inserted before
            // it are undone by the rollback below.
            if (!unasked.isEmpty()) return true;  // this pass is undone; only the names are collected
            insert->Reset();
            int p = 1;
            // next advances once per row. The branch is stored as 0 when it is not carried.
            bool bound = insert->BindInt64(p++, next++) && insert->BindInt64(p++, branches ? row.BranchNumber : 0);
            for (const LocationField field : written) {
                switch (field) {
                case LocationField::LocationName: bound = bound && insert->BindText(p++, name); break;
                case LocationField::Address1: bound = bound && insert->BindText(p++, row.Address1.trimmed()); break;
                case LocationField::Address2: bound = bound && insert->BindText(p++, row.Address2.trimmed()); break;
                case LocationField::City: bound = bound && insert->BindText(p++, row.City.trimmed()); break;
                case LocationField::State: bound = bound && insert->BindText(p++, row.State.trimmed().toUpper()); break;
                // Unlike the other text fields, the zip code is stored without trimming.
                case LocationField::ZipCode: bound = bound && insert->BindText(p++, row.ZipCode); break;
                case LocationField::Longitude: bound = bound && insert->BindDouble(p++, row.Longitude); break;
                case LocationField::Latitude: bound = bound && insert->BindDouble(p++, row.Latitude); break;
                default: break;
                }
            }
            // Returning false stops the scan with kRowNotTaken, and the saved text explains why.
            if (!bound || !insert->Run()) {
                failure = insert->LastErrorText();
                return false;
            }
            ++result.written;
            return true;
        };
        result.forgiven = ForgivenValues();
        const ImportFailure pass = PassOverFile(scan, lookups, store, result.forgiven, {});
        insert.reset();
        // This is tested before pass.status, because a failed insert makes the pass report
        // kRowNotTaken.
        if (!failure.isEmpty()) return fail(failure);
        if (pass.status != 0) return fail(ChangedText(pass, StampOf(scan.path) == scan.stamp));
        if (unasked.isEmpty()) break;
        // Rolls back before asking, so no transaction stays open while the user answers.
        transaction->Rollback();
        for (const QString& name : unasked) {
            const QString question = QStringLiteral("The provided name ") + name + QStringLiteral(" already\r")
                                     + QStringLiteral("exists in the database.\rWould you like to add it anyway?\r\r")
                                     + QStringLiteral("If you click No, the Import process will stop.");
            // Any answer other than vbYes ends the import with status 7 and nothing written.
            if (ask(question) != vbYes) {
                result.status = 7;
                result.written = 0;
                return result;
            }
            // approved lasts across passes, so each name is asked about once; a later pass asks
            // only about names that reached the table since.
            approved.insert(name.toUpper());
        }
    }
    // A count that differs from the scan's count means the second reading accepted a different
    // number of lines.
    if (result.written != scan.lines) return fail(changed);
    if (!transaction->Commit()) return fail(database.LastErrorText());
    result.status = 0;
    // A branch or state taken off its list since the scan is forgiven now:
    // the user hears of values the confirmation did not show.
    if (result.forgiven.total != scan.forgiven.total)
        result.message = QStringLiteral("The branch or state list changed after the file was read: ")
                         + QString::number(result.forgiven.total) + QStringLiteral(" value(s) were stored empty or 0, not ")
                         + QString::number(scan.forgiven.total) + QStringLiteral(". The window lists them.");
    return result;
}

}  // namespace pontera
