#include "core/DatabaseRebuild.h"

#include "platform/db/cDatabase.h"
#include "schema/ShippedSchema.h"

#include <QFileInfo>
#include <QFile>
#include <QStringList>
#include <limits>
#include <sqlite3.h>

namespace {

class Handle {
public:
    ~Handle() { sqlite3_close(m_db); }
    sqlite3* get() const { return m_db; }
    sqlite3** out() { return &m_db; }
private:
    sqlite3* m_db = nullptr;
};

class Stmt {
public:
    Stmt(sqlite3* db, const QString& sql) { m_rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &m_st, nullptr); }
    ~Stmt() { sqlite3_finalize(m_st); }
    bool ok() const { return m_rc == SQLITE_OK && m_st; }
    sqlite3_stmt* get() const { return m_st; }
private:
    sqlite3_stmt* m_st = nullptr;
    int m_rc = SQLITE_OK;
};

DbFileResult Failure(sqlite3* db, int rc)
{
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    return {false, db::cDatabase::MapError(rc, message), message};
}

DbFileResult Failure(long number, const QString& message)
{
    return {false, number, message};
}

DbFileResult Open(Handle& h, const QString& path, int flags)
{
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), h.out(), flags, nullptr);
    if (rc != SQLITE_OK) return Failure(h.get(), rc);
    sqlite3_extended_result_codes(h.get(), 1);
    return {};
}

DbFileResult Exec(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc == SQLITE_OK) return {};
    const QString message = QString::fromUtf8(err ? err : sqlite3_errstr(rc));
    sqlite3_free(err);
    return Failure(db::cDatabase::MapError(rc, message), message);
}

QString Quoted(const QString& identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Column names of a table in the source (read from the schema, not the rows).
QStringList Columns(sqlite3* db, const QString& table)
{
    QStringList names;
    Stmt st(db, QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(table)));
    if (!st.ok()) return names;
    while (sqlite3_step(st.get()) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1)));
    return names;
}

// Copies the named columns of the readable rows of one rowid table. A read
// that fails on a damaged page is retried further on (doubling steps), then
// the first readable rowid after the gap is searched back by halving.
bool CopyTable(sqlite3* src, sqlite3* dst, const QString& table, const QStringList& columns, long long& copied,
               long long& gaps, DbFileResult& error)
{
    if (columns.isEmpty()) return true;
    QStringList quoted, marks;
    for (const QString& c : columns) {
        quoted << Quoted(c);
        marks << QStringLiteral("?");
    }
    Stmt insert(dst, QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                         .arg(Quoted(table), quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    if (!insert.ok()) {
        error = Failure(dst, sqlite3_errcode(dst));
        return false;
    }
    const QString select = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid >= ? ORDER BY rowid")
                               .arg(quoted.join(QLatin1Char(',')), Quoted(table));
    constexpr long long kMax = std::numeric_limits<long long>::max();

    // First step of a scan from start: SQLITE_ROW, SQLITE_DONE or an error.
    auto firstStep = [&](long long start) {
        Stmt probe(src, select);
        if (!probe.ok()) return SQLITE_ERROR;
        sqlite3_bind_int64(probe.get(), 1, start);
        return sqlite3_step(probe.get());
    };

    long long start = std::numeric_limits<long long>::min();
    for (;;) {
        Stmt scan(src, select);
        if (!scan.ok()) {
            error = Failure(src, sqlite3_errcode(src));
            return false;
        }
        sqlite3_bind_int64(scan.get(), 1, start);
        int rc;
        while ((rc = sqlite3_step(scan.get())) == SQLITE_ROW) {
            const long long rowid = sqlite3_column_int64(scan.get(), 0);
            sqlite3_reset(insert.get());
            for (int i = 0; i < columns.size(); ++i)
                sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(scan.get(), i + 1));
            if (sqlite3_step(insert.get()) == SQLITE_DONE) ++copied;
            if (rowid == kMax) return true;
            start = rowid + 1;
        }
        if (rc == SQLITE_DONE) return true;
        // Unreadable stretch from start on: find a start beyond it.
        ++gaps;
        long long bad = start;
        long long step = 1;
        long long good = 0;
        bool found = false;
        for (;;) {
            if (bad > kMax - step) return true;  // nothing readable up to the end
            const long long probe = bad + step;
            const int prc = firstStep(probe);
            if (prc == SQLITE_DONE) return true;
            if (prc == SQLITE_ROW) {
                good = probe;
                found = true;
                break;
            }
            bad = probe;
            if (step < kMax / 2) step *= 2;
        }
        if (!found) return true;
        while (good - bad > 1) {
            const long long mid = bad + (good - bad) / 2;
            const int prc = firstStep(mid);
            if (prc == SQLITE_ROW || prc == SQLITE_DONE) good = mid;
            else bad = mid;
        }
        start = good;
    }
}

}  // namespace

QString DatabaseInUseText()
{
    return QStringLiteral("The database is in use by another program or window. Close it there and try again.");
}

DbFileResult CheckDatabaseFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return Failure(db::kErrCantOpen, QStringLiteral("Could not find file '%1'.").arg(path));
    Handle h;
    // Read-write so that a journal left by a broken writer is rolled back first.
    DbFileResult r = Open(h, path, SQLITE_OPEN_READWRITE);
    if (!r.ok) return r;
    Stmt st(h.get(), QStringLiteral("PRAGMA integrity_check(1)"));
    if (!st.ok()) return Failure(h.get(), sqlite3_errcode(h.get()));
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) return Failure(h.get(), rc);
    const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    if (answer != QLatin1String("ok")) return Failure(db::kErrOther, answer);
    return {};
}

namespace {

DbFileResult Rebuild(sqlite3* source, const QString& target, long long* rowsCopied, long long* gapsSkipped)
{
    if (QFileInfo::exists(target)) return Failure(db::kErrReadOnlyFile, QStringLiteral("Work file exists: ") + target);
    DbFileResult r;
    // The damaged file's schema is data, not code: nothing of it may run.
    Exec(source, QStringLiteral("PRAGMA trusted_schema = OFF"));
    // The first read tells a file that cannot be read at all.
    if (!(r = Exec(source, QStringLiteral("SELECT count(*) FROM sqlite_master"))).ok) return r;
    Handle dst;
    r = Open(dst, target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!r.ok) return r;
    auto fail = [&](const DbFileResult& failure) {
        sqlite3_close(dst.get());
        *dst.out() = nullptr;
        QFile::remove(target);
        return failure;
    };
    // The new file gets the shipped schema; of the damaged file only rows of
    // the shipped tables and columns are taken, by name, as bound values.
    const QString schemaError = ApplyShippedSchema(dst.get());
    if (!schemaError.isEmpty()) return fail(Failure(db::kErrOther, schemaError));
    QStringList tables;
    {
        Stmt st(dst.get(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                          "AND name NOT LIKE 'sqlite_%' ORDER BY rowid"));
        if (!st.ok()) return fail(Failure(dst.get(), sqlite3_errcode(dst.get())));
        while (sqlite3_step(st.get()) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    }
    if (!(r = Exec(dst.get(), QStringLiteral("BEGIN"))).ok) return fail(r);
    long long copied = 0, gaps = 0;
    for (const QString& table : tables) {
        QStringList shared;
        const QStringList wanted = Columns(dst.get(), table);
        for (const QString& column : Columns(source, table))
            if (wanted.contains(column, Qt::CaseInsensitive)) shared << column;
        if (shared.isEmpty()) continue;
        // The damaged file's rows replace the shipped starting rows (the
        // password hash of SchemaInfo among them).
        if (!(r = Exec(dst.get(), QStringLiteral("DELETE FROM %1").arg(Quoted(table)))).ok) return fail(r);
        if (!CopyTable(source, dst.get(), table, shared, copied, gaps, r)) return fail(r);
    }
    if (rowsCopied) *rowsCopied = copied;
    if (gapsSkipped) *gapsSkipped = gaps;
    if (!(r = Exec(dst.get(), QStringLiteral("COMMIT"))).ok) return fail(r);
    return {};
}

}  // namespace

DbFileResult RebuildDatabaseFile(const QString& source, const QString& target, long long* rowsCopied,
                                 long long* gapsSkipped)
{
    if (QFileInfo::exists(target)) return Failure(db::kErrReadOnlyFile, QStringLiteral("Work file exists: ") + target);
    Handle src;
    const DbFileResult r = Open(src, source, SQLITE_OPEN_READONLY);
    if (!r.ok) return r;
    return Rebuild(src.get(), target, rowsCopied, gapsSkipped);
}

DbFileResult RebuildDatabaseFile(const DatabaseHold& source, const QString& target, long long* rowsCopied,
                                 long long* gapsSkipped)
{
    if (!source.Held()) return Failure(db::kErrObjectInvalid, QStringLiteral("The database is not held."));
    return Rebuild(source.Handle(), target, rowsCopied, gapsSkipped);
}

DbFileResult CompactDatabaseFile(const DatabaseHold& source, const QString& target)
{
    if (!source.Held()) return Failure(db::kErrObjectInvalid, QStringLiteral("The database is not held."));
    Stmt st(source.Handle(), QStringLiteral("VACUUM INTO ?"));
    if (!st.ok()) return Failure(source.Handle(), sqlite3_errcode(source.Handle()));
    const QByteArray path = target.toUtf8();
    sqlite3_bind_text(st.get(), 1, path.constData(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_DONE) return Failure(source.Handle(), rc);
    return {};
}

DbFileResult DatabaseHold::Take(const QString& path, int busyMilliseconds)
{
    Release();
    if (!QFileInfo(path).isFile())
        return Failure(db::kErrCantOpen, QStringLiteral("Could not find file '%1'.").arg(path));
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const DbFileResult failure = Failure(handle, rc);
        sqlite3_close_v2(handle);
        return failure;
    }
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, busyMilliseconds);
    // In exclusive locking mode the lock of the first transaction is kept
    // until the connection closes; an exclusive transaction gets it only
    // once no other connection is open (each one of the write-ahead log
    // holds a shared lock for as long as it is open).
    DbFileResult r = Exec(handle, QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
    if (r.ok) r = Exec(handle, QStringLiteral("BEGIN EXCLUSIVE"));
    if (r.ok) r = Exec(handle, QStringLiteral("COMMIT"));
    if (r.ok) {
        Stmt checkpoint(handle, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const int step = checkpoint.ok() ? sqlite3_step(checkpoint.get()) : sqlite3_errcode(handle);
        if (step != SQLITE_ROW)
            r = Failure(handle, step);
        else if (sqlite3_column_int(checkpoint.get(), 0) != 0)
            r = Failure(db::kErrLocked, QString());
    }
    if (!r.ok) {
        sqlite3_close_v2(handle);
        if (r.number == db::kErrLocked) r.message = DatabaseInUseText();
        return r;
    }
    m_db = handle;
    return {};
}

DbFileResult DatabaseHold::WriteFrom(const QString& source)
{
    if (!m_db) return Failure(db::kErrObjectInvalid, QStringLiteral("The database is not held."));
    // A rollback journal keeps what the file held until the commit, and
    // unlike the log it takes a database of another page size. The file
    // goes back to the log when a program opens it next.
    {
        Stmt mode(m_db, QStringLiteral("PRAGMA journal_mode = DELETE"));
        const int step = mode.ok() ? sqlite3_step(mode.get()) : sqlite3_errcode(m_db);
        if (step != SQLITE_ROW) return Failure(m_db, step);
        const QString now = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0)));
        if (now.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            return Failure(db::kErrOther, QStringLiteral("The database's journal cannot be switched."));
    }
    DbFileResult r = Exec(m_db, QStringLiteral("PRAGMA synchronous = FULL"));
    if (!r.ok) return r;
    ::Handle src;  // the class, not the member
    if (!(r = Open(src, source, SQLITE_OPEN_READWRITE)).ok) return r;
    sqlite3_backup* backup = sqlite3_backup_init(m_db, "main", src.get(), "main");
    if (!backup) return Failure(m_db, sqlite3_errcode(m_db));
    const int step = sqlite3_backup_step(backup, -1);
    // Finishing an unfinished copy rolls the held file back to what it held.
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE) return Failure(m_db, finish != SQLITE_OK ? finish : step);
    if (finish != SQLITE_OK) return Failure(m_db, finish);
    return {};
}

void DatabaseHold::Release()
{
    if (!m_db) return;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool HasPendingJournal(const QString& path)
{
    for (const char* suffix : {"-journal", "-wal"}) {
        const QFileInfo side(path + QLatin1String(suffix));
        if (side.exists() && side.size() > 0) return true;
    }
    // The shared-memory file of the write-ahead log lives as long as any
    // connection has the file open (the last one to close removes it).
    return QFileInfo::exists(path + QStringLiteral("-shm"));
}

void RemoveEmptySideFiles(const QString& path)
{
    for (const char* suffix : {"-journal", "-wal"}) {
        const QFileInfo side(path + QLatin1String(suffix));
        if (side.exists() && side.size() == 0) QFile::remove(side.filePath());
    }
}
