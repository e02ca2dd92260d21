/*
 * Builds a new database in two passes. The raw SQLite engine first creates the file and runs the
 * shipped schema. The suite's database layer then stores the database password, the report and
 * form catalogue and administrator user 1 in one transaction, and finally reopens the file with
 * that password as a check. MakeDatabase validates the spec first, and if either pass fails it
 * deletes the file along with its journal, WAL and shared-memory companions.
 */
#include "tools/makedb/MakeDatabase.h"

#include "core/COM_SECURITY.h"
#include "dbupdate/CatalogueUpdate.h"
#include "platform/db/cDatabase.h"
#include "schema/ShippedSchema.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

// Creates the file and runs the schema on it with the plain engine: the
// database layer opens only files that already are databases of the suite.
QString CreateWithSchema(const QString& path)
{
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // A failed open may leave no handle, in which case the message comes from the result code
        // alone. sqlite3_close accepts a null handle.
        const QString text = QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_close(handle);
        return QStringLiteral("Cannot create %1: %2").arg(path, text);
    }
    const QString error = ApplyShippedSchema(handle);
    sqlite3_close(handle);
    // Empty text from the schema step means success.
    return error.isEmpty() ? QString() : QStringLiteral("Schema failed: %1").arg(error);
}

QString FillDatabase(const NewDatabaseSpec& spec)
{
    db::cDatabase database;
    if (!database.OpenUnchecked(spec.path))
        return QStringLiteral("Cannot open %1: %2").arg(spec.path, database.LastErrorText());
    db::cTransaction transaction(database);
    // Each failure below returns before Commit, so the transaction is left uncommitted.
    if (!transaction.Active()) return database.LastErrorText();
    if (!database.SetPassword(spec.databasePassword))
        return QStringLiteral("Cannot store the database password: %1").arg(database.LastErrorText());
    // The catalogue rows live in the update tool; a new database gets them
    // from there.
    QString error;
    if (!dbupdate::UpdateReportsAvailable(database, &error))
        return QStringLiteral("Cannot fill ReportsAvailable: %1").arg(error);
    if (!dbupdate::UpdateFormList(database, &error))
        return QStringLiteral("Cannot fill FormList: %1").arg(error);
    const QString hash = HashUserPassword(spec.adminPassword);
    // An empty hash counts as a failure instead of storing an empty password.
    if (hash.isEmpty()) return QStringLiteral("Cannot hash the administrator's password");
    if (!database.Execute(QStringLiteral("INSERT INTO UserNames (UserID, UserName, Password, Administrator) "
                                         "VALUES (1, ?1, ?2, 1)"),
                          {spec.adminName, hash}))
        return QStringLiteral("Cannot add the administrator: %1").arg(database.LastErrorText());
    if (!transaction.Commit()) return database.LastErrorText();
    // The writing connection is closed first, so the check uses a fresh connection.
    database.Close();

    // The file must open the way the programs open it.
    db::cDatabase check;
    if (!check.Open(spec.path, spec.databasePassword))
        return QStringLiteral("The new database does not open: %1").arg(check.LastErrorText());
    check.Close();
    return QString();
}

}  // namespace

QString MakeDatabase(const NewDatabaseSpec& spec)
{
    if (spec.path.isEmpty()) return QStringLiteral("No database file given");
    // The name is trimmed before the test, so a name made only of spaces is refused. The passwords
    // are tested exactly as given.
    if (spec.adminName.trimmed().isEmpty()) return QStringLiteral("The administrator's name is empty");
    if (spec.adminPassword.isEmpty()) return QStringLiteral("The administrator's password is empty");
    if (spec.databasePassword.isEmpty()) return QStringLiteral("The database password is empty");
    // Refusing an existing file also stops the cleanup below from deleting a file that was already
    // there.
    if (QFileInfo::exists(spec.path))
        return QStringLiteral("%1 exists already; it is not overwritten").arg(spec.path);

    QString error = CreateWithSchema(spec.path);
    // Filling runs only after creation and the schema succeeded, so error holds the first step
    // that failed.
    if (error.isEmpty()) error = FillDatabase(spec);
    if (!error.isEmpty()) {
        QFile::remove(spec.path);
        QFile::remove(spec.path + QStringLiteral("-journal"));
        QFile::remove(spec.path + QStringLiteral("-wal"));
        QFile::remove(spec.path + QStringLiteral("-shm"));
    }
    return error;
}
