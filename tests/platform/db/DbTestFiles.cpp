/*
 * Builds small SQLite database files for tests straight through the sqlite3 C API, using cDatabase
 * only to hash the password. MakeTestDatabase deletes any earlier file of the name and its -wal
 * and -shm files, creates a new one, and can write a SchemaInfo table holding the password hash
 * and the shipped schema version, which also goes into user_version. Then it runs the caller's
 * DDL. RawExec runs SQL on an existing file through its own connection. Exec is the shared helper:
 * it discards SQLite's message and reports only success.
 */
#include "tests/platform/db/DbTestFiles.h"

#include "platform/db/cDatabase.h"
#include "schema/ShippedSchema.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace dbtest {

// Hashing is slow by design: one hash serves every file of the run.
static const QString& PasswordHash()
{
    // A function-local static is initialised once, on the first call, and reused after that.
    static const QString hash = db::cDatabase::HashPassword(kPassword);
    return hash;
}

static bool Exec(sqlite3* handle, const QString& sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message);
    // sqlite3_free accepts null, so the message is freed whether or not one was set; callers see
    // only the boolean.
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

bool MakeTestDatabase(const QString& path, const QString& ddl, bool withSchemaInfo)
{
    // The journal files go too, so the new file starts without leftovers from an earlier file of
    // the same name.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, and that handle must still be
        // closed.
        sqlite3_close(handle);
        return false;
    }
    bool ok = true;
    if (withSchemaInfo) {
        ok = Exec(handle, QStringLiteral("CREATE TABLE SchemaInfo (Key TEXT PRIMARY KEY COLLATE NOCASE, Value TEXT)"));
        sqlite3_stmt* stmt = nullptr;
        // Each step is chained with && and runs only if every earlier one succeeded; if prepare
        // fails, stmt stays null and finalize on null does nothing.
        ok = ok && sqlite3_prepare_v2(handle, "INSERT INTO SchemaInfo (Key, Value) VALUES ('PasswordHash', ?1)",
                                      -1, &stmt, nullptr) == SQLITE_OK;
        const QByteArray hash = PasswordHash().toUtf8();
        // An empty hash counts as failure. SQLITE_TRANSIENT makes SQLite copy the bytes, because
        // hash is a local buffer.
        ok = ok && !hash.isEmpty()
             && sqlite3_bind_text(stmt, 1, hash.constData(), static_cast<int>(hash.size()), SQLITE_TRANSIENT) == SQLITE_OK
             && sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_finalize(stmt);
        ok = ok && Exec(handle, QStringLiteral("INSERT INTO SchemaInfo (Key, Value) VALUES ('SchemaVersion', '%1');"
                                               "PRAGMA user_version = %1").arg(kShippedSchemaVersion));
    }
    // The DDL runs last so its tables sit beside SchemaInfo; an empty DDL only skips this step.
    if (ok && !ddl.isEmpty()) ok = Exec(handle, ddl);
    sqlite3_close(handle);
    return ok;
}

bool RawExec(const QString& path, const QString& sql)
{
    sqlite3* handle = nullptr;
    // There is no SQLITE_OPEN_CREATE, so a path that does not exist fails instead of producing a
    // new empty file.
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return false;
    }
    // The 2000 ms busy timeout lets the statement wait for a lock another connection holds instead
    // of failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(handle, 2000);
    const bool ok = Exec(handle, sql);
    sqlite3_close(handle);
    return ok;
}

bool FileExists(const QString& path)
{
    return QFileInfo::exists(path);
}

}  // namespace dbtest
