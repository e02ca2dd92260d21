/*
 * Scans vehicle, employee or customer files into kept rows, then writes all of them to their table
 * inside one transaction. ScanRecordFile keeps every accepted row because WriteRecordRows checks
 * the whole set before inserting any. Key numbers already in use are asked about and renumbered,
 * and a vehicle licence already on file stops the import. The key check runs inside the write
 * transaction and is repeated after each round of questions, which are asked with the transaction
 * rolled back. Each row then becomes an INSERT that names only the columns it supplies, with masks
 * in place of missing phones and zip codes.
 */
#include "import/cRecordImport.h"

#include "core/EmployeeDrivers.h"
#include "core/MessageBox.h"
#include "export/PonteraServices.h"

#include <QRegularExpression>
#include <QSet>
#include <memory>
#include <set>

namespace pontera {

RecordScan ScanRecordFile(const QString& path, const std::vector<ImportGridRow>& grid, RecordKind kind,
                          const cReferenceLookups& lookups, const std::function<void(int)>& progress)
{
    RecordScan scan;
    scan.kind = kind;
    cRecordValidator validator(kind, lookups);
    for (const ImportGridRow& row : grid) {
        // The checked grid names, in grid order, serve both as the validator's fields and as what
        // the writer later tests with carried().
        if (row.checked) scan.carried << row.name;
    }
    validator.SetSelectedFields(scan.carried);
    // The writers look at every row before the first is stored (numbers in
    // use, licences), so the rows are kept.
    const std::function<bool(long, RecordImportRow&)> keep = [&](long, RecordImportRow& row) {
        // Each accepted row is moved in and kept; returning true lets the scan go on.
        scan.rows.push_back(std::move(row));
        return true;
    };
    scan.failure = ScanImportFile(path, grid, validator, keep, scan.forgiven, progress);
    // A failed scan keeps no rows, so WriteRecordRows returns at once for it.
    if (scan.failure.status != 0) scan.rows.clear();
    return scan;
}

namespace {

// Stored in place of a phone number or zip code that the file lacks or leaves blank.
const QString kPhoneMask = QStringLiteral("(   )    -    ");
const QString kZipMask = QStringLiteral("     -    ");

struct KindTable {
    QString table;
    QString key;        // key column and grid name
    QString question;   // "... number = "
    QString questionEnd;
};

KindTable TableOf(RecordKind kind)
{
    // Shared end of the question; the customer question adds a final period.
    const QString end = QStringLiteral(" is already in use.\rWould you like the system to select a number for you?");
    switch (kind) {
    case RecordKind::Vehicle: return {"VehicleInfo", "VehicleNumber", "Vehicle number = ", end};
    case RecordKind::Employee: return {"EmployeeInfo", "EmployeeNumber", "EmployeeNumber = ", end};
    case RecordKind::Customer: return {"CustomerInfo", "CustomerNumber", "Customer number = ", end + QLatin1Char('.')};
    }
    // Only for a kind outside the enum, which gives empty names.
    return {};
}

// Defined sizes of the text columns (VARCHAR(n)), read from the table.
QHash<QString, int> ColumnSizes(db::cDatabase& database, const QString& table)
{
    QHash<QString, int> sizes;
    auto st = database.Prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"));
    if (!st || !st->Bind(1, table)) return sizes;
    // Only declared types of the form VARCHAR(n) give a size, e.g. "varchar(40)" gives 40. Other
    // columns are absent and read as 0, which Fitted treats as no limit.
    static const QRegularExpression rx(QStringLiteral(R"(VARCHAR\((\d+)\))"), QRegularExpression::CaseInsensitiveOption);
    while (st->Step()) {
        const QRegularExpressionMatch m = rx.match(st->ColumnText(1));
        if (m.hasMatch()) sizes.insert(st->ColumnText(0).toUpper(), m.captured(1).toInt());
    }
    return sizes;
}

struct KeyCheck {
    std::vector<size_t> unasked;                       // rows to ask about, in file order
    std::vector<std::pair<size_t, qint32>> renumbered;  // approved rows and their new numbers
};

// Key numbers in use in the table or earlier in the file; an approved row
// takes the next number above both. false: the table could not be read.
bool CheckKeys(db::cDatabase& database, const KindTable& kt, const std::vector<RecordImportRow>& rows,
               const std::set<size_t>& approved, KeyCheck& check)
{
    QSet<qint64> used;
    auto keys = database.Prepare(QStringLiteral("SELECT ") + kt.key + QStringLiteral(" FROM ") + kt.table);
    if (!keys) return false;
    qint64 highest = 0;
    while (keys->Step()) {
        used.insert(keys->ColumnInt64(0));
        highest = std::max(highest, keys->ColumnInt64(0));
    }
    // A read that did not run to its end counts as an unreadable table.
    if (!keys->Done()) return false;
    keys.reset();
    // Numbers in the file raise highest too, so a new number never equals one that a later row
    // carries.
    for (const RecordImportRow& row : rows) highest = std::max<qint64>(highest, row.Number(kt.key));
    // Example: table keys 1 and 2, file rows 2, 5, 2, with rows 0 and 2 approved. highest is 5,
    // row 0 becomes 6, row 1 keeps 5, and row 2 becomes 7. Without approval, both repeated rows
    // would go to unasked.
    for (size_t i = 0; i < rows.size(); ++i) {
        qint64 key = rows[i].Number(kt.key);
        if (used.contains(key)) {
            if (approved.count(i) == 0) {
                check.unasked.push_back(i);
            } else {
                key = ++highest;
                check.renumbered.emplace_back(i, qint32(key));
            }
        }
        // The number the row ends up with is marked as used, so a later repeat within the file is
        // caught as well.
        used.insert(key);
    }
    return true;
}

QString Fitted(const QString& value, int size)
{
    QString text = value.trimmed();
    // Trimmed, cut to the column size, then any trailing blanks the cut exposed are dropped: "Main
    // Street" at size 5 gives "Main".
    if (size > 0 && text.size() > size) text = text.left(size);
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

}  // namespace

ImportWriteResult WriteRecordRows(db::cDatabase& database, RecordScan& scan,
                                  const std::function<int(const QString&)>& ask, const QDate& today)
{
    ImportWriteResult result;
    // Nothing to write, or a failed scan: status stays -1 and there is no message.
    if (scan.rows.empty() || scan.failure.status != 0) return result;
    const KindTable kt = TableOf(scan.kind);
    const auto carried = [&](const char* name) { return scan.carried.contains(QString::fromLatin1(name)); };
    const auto stopWith = [&](const QString& text) {
        result.status = -1;
        // Reports zero written regardless of any rows inserted before the stop, in line with the
        // message.
        result.written = 0;
        result.message = text + QStringLiteral("\r\nNo record was imported.");
        return result;
    };

    // Key numbers in use and licence numbers on file are checked inside the
    // write transaction, so rows another session stored meanwhile are seen;
    // the questions are asked with no transaction open, and again whenever
    // the table took a number the user was not asked about.
    const bool keyed = carried(kt.key.toLatin1().constData());
    const bool licensed = scan.kind == RecordKind::Vehicle && carried("LicenseNumber");
    std::set<size_t> approved;  // rows the user let renumber
    std::unique_ptr<db::cTransaction> transaction;
    for (;;) {
        // The previous transaction is ended before a new one begins, so two never exist at once on
        // the connection.
        transaction.reset();
        transaction = std::make_unique<db::cTransaction>(database);
        if (!transaction->Active()) return stopWith(database.LastErrorText());
        KeyCheck keys;
        if (keyed && !CheckKeys(database, kt, scan.rows, approved, keys)) return stopWith(database.LastErrorText());
        // No unasked row left: the new numbers go into the rows, and the loop exits with the
        // transaction still open for the writes.
        if (keys.unasked.empty()) {
            for (const auto& [row, key] : keys.renumbered) scan.rows[row].values.insert(kt.key, key);
            break;
        }
        // Rolled back so that no transaction is held while the user answers.
        transaction->Rollback();
        for (const size_t row : keys.unasked) {
            // Any answer other than Yes stops the import with 7 and nothing written. A Yes only
            // marks the row; the next round assigns its number.
            if (ask(kt.question + QString::number(scan.rows[row].Number(kt.key)) + kt.questionEnd) != vbYes) {
                result.status = 7;
                return result;
            }
            approved.insert(row);
        }
    }
    // A licence number on file (any case, surrounding blanks ignored) stops
    // the import; one repeated inside the file does not.
    if (licensed) {
        QSet<QString> licences;
        auto st = database.Prepare(QStringLiteral("SELECT LicenseNumber FROM VehicleInfo WHERE LicenseNumber IS NOT NULL"));
        if (!st) return stopWith(database.LastErrorText());
        while (st->Step()) licences.insert(st->ColumnText(0).trimmed().toUpper());
        if (!st->Done()) return stopWith(database.LastErrorText());
        st.reset();
        for (const RecordImportRow& row : scan.rows) {
            const QString licence = row.Text("LicenseNumber").trimmed();
            if (licences.contains(licence.toUpper())) {
                // Rolled back before the message is shown. Unlike stopWith, the message is
                // displayed here and result.message stays empty.
                transaction->Rollback();
                ShowExportMessage(0, QStringLiteral("Vehicle LicenseNumber = ") + licence
                                         + QStringLiteral(" is already in use.\rCheck your file and correct the problem."));
                result.status = 7;
                return result;
            }
        }
    }

    // Prepared once and reset around each use, so the same statement serves every row.
    auto branch = database.Prepare(QStringLiteral("SELECT 1 FROM BranchInfo WHERE BranchNumber = ?"));
    if (!branch) return stopWith(database.LastErrorText());
    const QHash<QString, int> sizes = ColumnSizes(database, kt.table);
    // Columns with no VARCHAR size come back as 0, so the value is only trimmed.
    const auto fit = [&](const QString& value, const QString& column) { return Fitted(value, sizes.value(column.toUpper())); };
    // k is the 1-based record number used in messages.
    long k = 0;
    for (const RecordImportRow& row : scan.rows) {
        ++k;
        QStringList columns;
        db::Params params;
        const auto put = [&](const char* column, const QVariant& value) {
            columns << QString::fromLatin1(column);
            params << value;
        };
        const auto trimmed = [&](const char* field) { return row.Text(field).trimmed(); };
        const auto maskOr = [&](const char* field, const QString& mask) {
            const QString v = trimmed(field);
            return carried(field) && !v.isEmpty() ? v : mask;
        };
        if (carried("BranchNumber")) {
            branch->Reset();
            // Reset on both sides, so each row starts from a fresh statement and leaves none
            // running.
            const bool found = branch->Bind(1, row.Number("BranchNumber")) && branch->Step();
            branch->Reset();
            if (!found) {
                const QString number = QString::number(row.Number("BranchNumber"));
                // Vehicle and employee messages give the record number (after two and one blanks
                // respectively); customer messages give only the branch number.
                const QString where = scan.kind == RecordKind::Vehicle ? QStringLiteral("  in record # ") + QString::number(k)
                                      : scan.kind == RecordKind::Employee ? QStringLiteral(" in record # ") + QString::number(k)
                                                                          : QString();
                return stopWith(QStringLiteral("BranchNumber = ") + number + where
                                + QStringLiteral(" is not a valid entry in the database."));
            }
        }
        if (scan.kind == RecordKind::Vehicle) {
            if (carried("VehicleNumber")) put("VehicleNumber", row.Number("VehicleNumber"));
            // A VIN that is not carried is stored as 0 rather than left out.
            put("VINNumber", carried("VINNumber") ? QVariant(trimmed("VINNumber")) : QVariant(0));
            if (carried("LicenseNumber")) put("LicenseNumber", trimmed("LicenseNumber"));
            put("BranchNumber", carried("BranchNumber") ? row.Number("BranchNumber") : 0);
            // The acquisition date is the passed-in day as an integer of the form yyyyMMdd.
            put("DateAcquired", today.toString(QStringLiteral("yyyyMMdd")).toInt());
            if (carried("Year")) put("Year", row.Number("Year"));
            if (carried("Make")) put("Make", trimmed("Make"));
            if (carried("Model")) put("Model", trimmed("Model"));
            put("VehicleDescription", QStringLiteral("?"));
            if (carried("TrackerSerialNumber")) put("TrackerSerialNumber", trimmed("TrackerSerialNumber"));
            // GroupID has no column of its own and is stored in Field1.
            if (carried("GroupID")) put("Field1", trimmed("GroupID"));
        } else if (scan.kind == RecordKind::Employee) {
            for (const char* name : {"LastName", "FirstName"}) {
                // A carried name that is blank after trimming stops the whole import and names the
                // record.
                if (carried(name) && trimmed(name).isEmpty())
                    return stopWith(QString::fromLatin1(name) + QStringLiteral(" = ''") + row.Text(name)
                                    + QStringLiteral("''  in record # ") + QString::number(k)
                                    + QStringLiteral(" can not be an empty field."));
            }
            if (carried("EmployeeNumber")) put("EmployeeNumber", row.Number("EmployeeNumber"));
            put("BranchNumber", carried("BranchNumber") ? row.Number("BranchNumber") : 0);
            for (const char* name : {"AccountingID", "Address1", "Address2", "City", "LastName", "MI", "FirstName", "State"}) {
                if (carried(name)) put(name, trimmed(name));
            }
            // Every list of drivers, and a driver typed by name, goes by Name.
            const QString name = EmployeeNameFromParts(carried("FirstName") ? trimmed("FirstName") : QString(),
                                                       carried("LastName") ? trimmed("LastName") : QString());
            // Name is left out when EmployeeNameFromParts returns empty.
            if (!name.isEmpty()) put("Name", name);
            // ZipCode and HomePhone go to the Zip and Phone columns; Pager has no source and
            // always gets the mask.
            put("Zip", maskOr("ZipCode", kZipMask));
            put("MobilePhone", maskOr("MobilePhone", kPhoneMask));
            put("WorkPhone", maskOr("WorkPhone", kPhoneMask));
            put("Phone", maskOr("HomePhone", kPhoneMask));
            put("Pager", kPhoneMask);
        } else {
            const std::vector<std::pair<const char*, const char*>> names = {
                {"CompanyName", "CompanyName"}, {"LastName", "LastName"}, {"FirstName", "FirstName"}};
            for (const auto& [field, label] : names) {
                if (carried(field) && trimmed(field).isEmpty())
                    return stopWith(QString::fromLatin1(label) + QStringLiteral("  = ''") + row.Text(field)
                                    + QStringLiteral("''  in record # ") + QString::number(k)
                                    + QStringLiteral("  can not be an empty field."));
            }
            if (carried("CustomerNumber")) put("CustomerNumber", row.Number("CustomerNumber"));
            // The customer grid name is "Accounting ID", with a blank, while the column is
            // AccountingID.
            if (carried("Accounting ID")) put("AccountingID", trimmed("Accounting ID"));
            put("BranchNumber", carried("BranchNumber") ? row.Number("BranchNumber") : 0);
            // CompanyName is always written, and is empty when the grid does not carry it.
            put("CompanyName", carried("CompanyName") ? fit(row.Text("CompanyName"), "COMPANYNAME") : QString());
            for (const char* name : {"Address1", "Address2", "City"}) {
                if (carried(name)) put(name, fit(row.Text(name), QString::fromLatin1(name)));
            }
            if (carried("LastName")) put("ContactLastName", fit(row.Text("LastName"), "CONTACTLASTNAME"));
            if (carried("MI")) put("ContactMI", fit(row.Text("MI"), "CONTACTMI"));
            if (carried("FirstName")) put("ContactFirstName", fit(row.Text("FirstName"), "CONTACTFIRSTNAME"));
            if (carried("State")) put("State", fit(row.Text("State"), "STATE"));
            QString zip = kZipMask;
            const QString zipText = trimmed("ZipCode");
            if (carried("ZipCode") && !zipText.isEmpty())
                zip = zipText.size() == 6 && zipText.at(5) == QLatin1Char('-') ? zipText + QStringLiteral("    ")
                                                                              : fit(zipText, "ZIP");
            put("Zip", zip);
            put("MobilePhone", carried("MobilePhone") && !trimmed("MobilePhone").isEmpty()
                                   ? fit(row.Text("MobilePhone"), "MOBILEPHONE") : kPhoneMask);
            put("WorkPhone", carried("WorkPhone") && !trimmed("WorkPhone").isEmpty()
                                 ? fit(row.Text("WorkPhone"), "WORKPHONE") : kPhoneMask);
            // For customers, the home phone goes to the Pager column.
            put("Pager", maskOr("HomePhone", kPhoneMask));
        }
        QStringList marks;
        // One placeholder per column put, so params line up with columns in order.
        for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT INTO ") + kt.table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                            + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        // A failed insert stops the import with the database's error text.
        if (!database.Execute(sql, params)) return stopWith(database.LastErrorText());
        ++result.written;
    }
    // The branch statement is released before the commit, so it is no longer open when the
    // transaction ends.
    branch.reset();
    if (!transaction->Commit()) return stopWith(database.LastErrorText());
    result.status = 0;
    result.forgiven = scan.forgiven;  // the rows stored are the rows scanned
    return result;
}

}  // namespace pontera
