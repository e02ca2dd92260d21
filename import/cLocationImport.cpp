#include "import/cLocationImport.h"

#include "core/MessageBox.h"
#include "export/ExportFileFormat.h"
#include "import/ImportScan.h"

#include <QSet>
#include <memory>

namespace pontera {

LocationScan ScanLocationFile(const QString& path, const std::vector<ImportGridRow>& grid, bool pinpoints,
                              const cReferenceLookups& lookups, const std::function<void(int)>& progress)
{
    LocationScan scan;
    ImportFailure& failure = scan.failure;
    cLocationValidator validator(pinpoints, lookups);
    for (const ImportGridRow& row : grid) {
        LocationField field;
        if (row.checked && validator.FieldOfName(row.name, &field)) scan.carried.push_back(field);
    }
    validator.SetSelectedFields(scan.carried);
    failure = ScanImportFile(path, grid, validator, scan.rows, scan.forgiven, progress);
    if (failure.status != 0) scan.rows.clear();
    return scan;
}

namespace {
bool Carried(const LocationScan& scan, LocationField field)
{
    return std::find(scan.carried.begin(), scan.carried.end(), field) != scan.carried.end();
}
}  // namespace

namespace {

// Rows whose name is on file, by the names on file now (the column compares
// without regard to case, and so does this set). false: the read failed.
bool NamesOnFile(db::cDatabase& database, const LocationScan& scan, QSet<QString>& onFile)
{
    onFile.clear();
    auto names = database.Prepare(QStringLiteral("SELECT LocationName FROM CommonLocations WHERE LocationName IS NOT NULL"));
    if (!names) return false;
    QSet<QString> taken;
    while (names->Step()) taken.insert(names->ColumnText(0).toUpper());
    if (!names->Done()) return false;
    for (const LocationImportRecord& row : scan.rows) {
        const QString key = row.LocationName.trimmed().toUpper();
        if (taken.contains(key)) onFile.insert(key);
    }
    return true;
}

}  // namespace

ImportWriteResult WriteLocationRecords(db::cDatabase& database, const LocationScan& scan,
                                       const std::function<int(const QString&)>& ask)
{
    ImportWriteResult result;
    if (scan.rows.empty() || scan.failure.status != 0) return result;
    const bool names = Carried(scan, LocationField::LocationName);

    // Names on file are checked inside the write transaction, so a name
    // another session stored meanwhile is seen; the questions are asked with
    // no transaction open, and again whenever the table gained a name the
    // user was not asked about. Names repeated inside the file are not asked.
    QSet<QString> approved;
    std::unique_ptr<db::cTransaction> transaction;
    const auto fail = [&](const QString& description) {
        if (transaction) transaction->Rollback();
        result.status = -1;
        result.written = 0;
        result.message = description + QStringLiteral("\r\nNo record was imported.");
        return result;
    };
    for (;;) {
        transaction.reset();
        transaction = std::make_unique<db::cTransaction>(database);
        if (!transaction->Active()) return fail(database.LastErrorText());
        QSet<QString> onFile;
        if (names && !NamesOnFile(database, scan, onFile)) return fail(database.LastErrorText());
        if (onFile.subtract(approved).isEmpty()) break;
        transaction->Rollback();
        for (const LocationImportRecord& row : scan.rows) {
            const QString name = row.LocationName.trimmed();
            if (!onFile.contains(name.toUpper())) continue;
            const QString question = QStringLiteral("The provided name ") + name + QStringLiteral(" already\r")
                                     + QStringLiteral("exists in the database.\rWould you like to add it anyway?\r\r")
                                     + QStringLiteral("If you click No, the Import process will stop.");
            if (ask(question) != vbYes) {
                result.status = 7;
                return result;
            }
        }
        approved.unite(onFile);
    }

    const QVariant highest = database.Scalar(QStringLiteral("SELECT IFNULL(MAX(CommonLocationNumber), 0) FROM CommonLocations"));
    if (!highest.isValid()) return fail(database.LastErrorText());
    qint64 next = highest.toLongLong() + 1;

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
    for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    auto insert = database.Prepare(QStringLiteral("INSERT INTO CommonLocations (") + columns.join(QStringLiteral(", "))
                                   + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
    if (!insert) return fail(database.LastErrorText());
    for (const LocationImportRecord& row : scan.rows) {
        insert->Reset();
        int p = 1;
        bool bound = insert->BindInt64(p++, next++)
                     && insert->BindInt64(p++, Carried(scan, LocationField::BranchNumber) ? row.BranchNumber : 0);
        for (const LocationField field : written) {
            switch (field) {
            case LocationField::LocationName: bound = bound && insert->BindText(p++, row.LocationName.trimmed()); break;
            case LocationField::Address1: bound = bound && insert->BindText(p++, row.Address1.trimmed()); break;
            case LocationField::Address2: bound = bound && insert->BindText(p++, row.Address2.trimmed()); break;
            case LocationField::City: bound = bound && insert->BindText(p++, row.City.trimmed()); break;
            case LocationField::State: bound = bound && insert->BindText(p++, row.State.trimmed().toUpper()); break;
            case LocationField::ZipCode: bound = bound && insert->BindText(p++, row.ZipCode); break;
            case LocationField::Longitude: bound = bound && insert->BindDouble(p++, row.Longitude); break;
            case LocationField::Latitude: bound = bound && insert->BindDouble(p++, row.Latitude); break;
            default: break;
            }
        }
        if (!bound || !insert->Run()) return fail(insert->LastErrorText());
        ++result.written;
    }
    insert.reset();
    if (!transaction->Commit()) return fail(database.LastErrorText());
    result.status = 0;
    return result;
}

}  // namespace pontera
