/*
 * Owns one SQLite connection together with the error state of every operation on it. Each public
 * call starts with ClearError, and failures go through SetError or SetErrorFromHandle, where
 * MapError turns an SQLite result code and message into a kErr number. Open checks, in order, that
 * the file is a database, has a SchemaInfo table, accepts the password and carries the shipped
 * schema version; only then does it switch to WAL. Recordsets and statements listed in
 * m_recordsets and m_statements are detached by Close before the handle goes. Begin, Commit and
 * Rollback nest through savepoints counted by m_txDepth, and passwords are hashed with libsodium.
 */
#include "platform/db/cDatabase.h"

#include "platform/db/SqlValue.h"
#include "schema/ShippedSchema.h"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <sodium.h>
#include <sqlite3.h>
#include <string>

namespace db {

namespace {

// Milliseconds, atomic so any thread may change it. It is applied to each handle when OpenHandle
// opens it; handles already open keep their value until SetBusyTimeout is called.
std::atomic<int> gDefaultBusyTimeout{5000};

// The engine's allocation statistics take a process-wide lock at every
// allocation, and nothing here reads them. Set before the engine starts.
[[maybe_unused]] const bool gEngineStatisticsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

bool InitSodium()
{
    // The static local runs sodium_init once, with the thread-safe initialisation C++ gives
    // statics. A negative result means the library could not start.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// Passwords that opened a database in this process, kept as a keyed hash
// (never the password itself) beside the stored hash they matched.
class VerifiedPasswords {
public:
    using Digest = std::array<unsigned char, crypto_generichash_BYTES>;

    // Entries are keyed by the pair (stored hash, digest). A password counts as verified only
    // against the same stored hash, so after SetPassword writes a new hash, the old entry no
    // longer matches.
    bool Contains(const std::string& storedHash, const QString& password)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries.count({storedHash, DigestOf(password)}) != 0;
    }
    void Add(const std::string& storedHash, const QString& password)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.insert({storedHash, DigestOf(password)});
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
    }

private:
    Digest DigestOf(const QString& password)
    {
        // The key is drawn at the first use and reused for the life of the process; callers reach
        // this while holding m_mutex. Because the key is random per process, the digests mean
        // nothing outside it.
        if (!m_keyReady) {
            randombytes_buf(m_key.data(), m_key.size());
            m_keyReady = true;
        }
        QByteArray bytes = password.toUtf8();
        Digest d{};
        crypto_generichash(d.data(), d.size(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                           static_cast<unsigned long long>(bytes.size()), m_key.data(), m_key.size());
        // The UTF-8 copy of the password is zeroed before the buffer is freed.
        sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
        return d;
    }

    std::mutex m_mutex;
    std::array<unsigned char, crypto_generichash_KEYBYTES> m_key{};
    bool m_keyReady = false;
    std::set<std::pair<std::string, Digest>> m_entries;
};

VerifiedPasswords& Verified()
{
    static VerifiedPasswords cache;
    return cache;
}

bool Contains(const QString& message, const char* part)
{
    return message.contains(QLatin1String(part), Qt::CaseInsensitive);
}

}  // namespace

cDatabase::cDatabase() = default;

cDatabase::~cDatabase()
{
    Close();
}

void cDatabase::SetError(long no, const QString& text)
{
    m_errNo = no;
    m_errText = text;
}

void cDatabase::ClearError()
{
    m_errNo = kErrNone;
    m_errText.clear();
}

// Always returns false, so callers can write return SetErrorFromHandle(rc). It uses the
// connection's own message while a handle exists, and otherwise the generic text for rc.
bool cDatabase::SetErrorFromHandle(int rc)
{
    const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                 : QString::fromUtf8(sqlite3_errstr(rc));
    SetError(MapError(rc, message), message);
    return false;
}

long cDatabase::MapError(int sqliteCode, const QString& message)
{
    // Extended result codes, switched on at open, keep the primary code in the low byte. Masking
    // with 0xff therefore sends, for example, SQLITE_CONSTRAINT_UNIQUE to the SQLITE_CONSTRAINT
    // case.
    const int primary = sqliteCode & 0xff;
    switch (primary) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return kErrNone;
    case SQLITE_CONSTRAINT:
        // A constraint failure counts as a duplicate key for the unique, primary-key and rowid
        // kinds, or when the message names a UNIQUE failure. Other constraint failures, such as
        // NOT NULL or CHECK, give kErrOther.
        if (sqliteCode == SQLITE_CONSTRAINT_UNIQUE || sqliteCode == SQLITE_CONSTRAINT_PRIMARYKEY
            || sqliteCode == SQLITE_CONSTRAINT_ROWID || Contains(message, "UNIQUE constraint failed"))
            return kErrDuplicateKey;
        return kErrOther;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return kErrLocked;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        // A damaged file is what the repair offer at start-up looks for.
        return kErrNotADatabase;
    case SQLITE_READONLY:
        return kErrReadOnlyFile;
    case SQLITE_CANTOPEN:
        return kErrCantOpen;
    case SQLITE_ERROR:
        // The message checks run in this order and the first match wins; any other SQLITE_ERROR
        // message gives kErrOther.
        if (Contains(message, "no such column")) return kErrUnknownName;
        if (Contains(message, "no such table")) return kErrNoSuchTable;
        if (Contains(message, "syntax error") || Contains(message, "incomplete input")
            || Contains(message, "unrecognized token"))
            return kErrSyntax;
        return kErrOther;
    default:
        return kErrOther;
    }
}

void cDatabase::SetDefaultBusyTimeout(int milliseconds)
{
    // Negative values are clamped to 0, and a timeout of 0 turns SQLite's busy waiting off.
    gDefaultBusyTimeout = std::max(0, milliseconds);
}

int cDatabase::DefaultBusyTimeout()
{
    return gDefaultBusyTimeout;
}

void cDatabase::SetBusyTimeout(int milliseconds)
{
    if (m_db) sqlite3_busy_timeout(m_db, std::max(0, milliseconds));
}

// The file and its folder (where the journal and the log's side files go)
// must both be writable.
static bool CanWriteBeside(const QString& path)
{
    const QFileInfo info(path);
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    // Uses POSIX access, so the test is made with the process's real user and group ids.
    return ::access(file.constData(), W_OK) == 0 && ::access(folder.constData(), W_OK) == 0;
}

bool cDatabase::OpenHandle(const QString& path, bool readOnly)
{
    Close();
    ClearError();
    const QFileInfo info(path);
    // A missing path is refused here, because the open flags below never allow SQLite to create
    // the file.
    if (path.trimmed().isEmpty() || !info.isFile()) {
        SetError(kErrCantOpen, QStringLiteral("Could not find file '%1'.").arg(path));
        return false;
    }
    // SQLite would quietly fall back to reading only (and leave its side
    // files behind); a writer must learn at once that it cannot write.
    const QString readOnlyText = QStringLiteral("The database is read-only: %1").arg(path);
    if (!readOnly && !CanWriteBeside(path)) {
        SetError(kErrReadOnlyFile, readOnlyText);
        return false;
    }
    // Never SQLITE_OPEN_CREATE: opening must not leave an empty file behind.
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | (m_unlocked ? SQLITE_OPEN_NOMUTEX : 0);
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle))
                                       : QString::fromUtf8(sqlite3_errstr(rc));
        // SQLite can hand back a handle even when the open fails, and that handle must be closed;
        // closing a null handle does nothing.
        sqlite3_close_v2(handle);
        SetError(MapError(rc, message), message);
        return false;
    }
    // SQLite may open read-only even when read-write was asked for, for example when the file
    // cannot be written. This catches that case.
    if (!readOnly && sqlite3_db_readonly(handle, "main") == 1) {
        sqlite3_close_v2(handle);
        SetError(kErrReadOnlyFile, readOnlyText);
        return false;
    }
    m_db = handle;
    m_path = path;
    // MapError relies on extended codes to tell the constraint kinds apart.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, gDefaultBusyTimeout);

    // The first read tells a foreign file from a database.
    rc = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        SetErrorFromHandle(rc);
        if (m_errNo == kErrNotADatabase)
            m_errText = QStringLiteral("Unrecognized database format '%1'.").arg(path);
        // The number and text are saved and set again after Close, so the reported error is the
        // one from the test read.
        const long no = m_errNo;
        const QString text = m_errText;
        Close();
        SetError(no, text);
        return false;
    }
    return true;
}

void cDatabase::ConfigureConnection(bool readOnly)
{
    if (!readOnly) {
        // A read-only file cannot switch its journal; it still opens for reading.
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    }
    sqlite3_exec(m_db, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
    // In WAL mode, NORMAL leaves out the sync at each commit; SetSyncedCommits switches to FULL
    // when that sync is wanted.
    sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
}

bool cDatabase::SetSyncedCommits(bool on)
{
    // The engine refuses a change of its safety level inside a transaction.
    if (!m_db || !sqlite3_get_autocommit(m_db))
        return false;
    return sqlite3_exec(m_db, on ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr,
                        nullptr) == SQLITE_OK;
}

// Opens with no SchemaInfo, password or version checks. BackupFile uses this to read a source file
// without knowing its password.
bool cDatabase::OpenUnchecked(const QString& path, bool readOnly)
{
    if (!OpenHandle(path, readOnly)) return false;
    ConfigureConnection(readOnly);
    return true;
}

bool cDatabase::Open(const QString& path, const QString& password)
{
    if (!OpenHandle(path, false)) return false;
    // Scalar gives an invalid QVariant both when no row comes back and on error, so a missing
    // SchemaInfo table and a failed read both end here.
    const QVariant hasInfo = Scalar(QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type='table' AND name='SchemaInfo' COLLATE NOCASE"));
    if (!hasInfo.isValid()) {
        // With no error set, the file is a readable database but not one of ours, and is reported
        // as kErrNotADatabase.
        const long no = m_errNo != kErrNone ? m_errNo : kErrNotADatabase;
        Close();
        SetError(no, QStringLiteral("Unrecognized database format '%1'.").arg(path));
        return false;
    }
    const QVariant stored = Scalar(QStringLiteral("SELECT Value FROM SchemaInfo WHERE Key='PasswordHash'"));
    if (m_errNo != kErrNone) {
        const long no = m_errNo;
        const QString text = m_errText;
        Close();
        SetError(no, text);
        return false;
    }
    // A missing PasswordHash row reads as an empty hash, which VerifyPassword always rejects, so
    // such a file reports a bad password.
    if (!VerifyPassword(stored.toString(), password)) {
        Close();
        SetError(kErrBadPassword, QStringLiteral("Not a valid password."));
        return false;
    }
    if (!CheckSchemaVersion()) {
        const long no = m_errNo;
        const QString text = m_errText;
        Close();
        SetError(no, text);
        return false;
    }
    // Only now: switching the journal writes to the file, and a refused open
    // must leave a file that is not ours (or not for us) as it was.
    ConfigureConnection(false);
    ClearError();
    return true;
}

// There are no migrations yet: a file of another schema version is refused
// before anything is written to it.
bool cDatabase::CheckSchemaVersion()
{
    // Two versions are checked: the engine header's user_version, and an optional SchemaVersion
    // row. If the row is missing or not an integer, only user_version decides. If user_version
    // matches the shipped version but the row is lower, the file must be brought up to date.
    const int engine = Scalar(QStringLiteral("PRAGMA user_version")).toInt();
    const QVariant ours = Scalar(QStringLiteral("SELECT Value FROM SchemaInfo WHERE Key='SchemaVersion'"));
    bool haveOurs = false;
    const int recorded = ours.toString().trimmed().toInt(&haveOurs);
    // The newer test comes first, so a file that is newer by one measure and older by the other is
    // reported as newer.
    if (engine > kShippedSchemaVersion || (haveOurs && recorded > kShippedSchemaVersion)) {
        SetError(kErrOther, QStringLiteral("This database was made by a newer version of the suite."));
        return false;
    }
    if (engine < kShippedSchemaVersion || (haveOurs && recorded < kShippedSchemaVersion)) {
        SetError(kErrOther, QStringLiteral("This database must be brought up to date."));
        return false;
    }
    return true;
}

void cDatabase::Close()
{
    if (!m_db) return;
    // Copies so that Detach may unregister while we walk.
    const auto recordsets = m_recordsets;
    for (cRecordset* rs : recordsets) rs->Detach();
    const auto statements = m_statements;
    for (cStatement* st : statements) st->Detach();
    m_recordsets.clear();
    m_statements.clear();
    // An open transaction is rolled back, so uncommitted work is dropped on close.
    if (m_txDepth > 0 && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_txDepth = 0;
    // Write the journal back now, so a plain copy of the file is complete;
    // passive, because another connection's reader must not stall the close.
    sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // If statements are still unfinalised, sqlite3_close_v2 defers the close until they are
    // finalised instead of failing.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void cDatabase::Unregister(cRecordset* rs)
{
    // Erase-remove drops every entry equal to the pointer, so a repeated Unregister does no harm.
    m_recordsets.erase(std::remove(m_recordsets.begin(), m_recordsets.end(), rs), m_recordsets.end());
}

void cDatabase::Unregister(cStatement* st)
{
    m_statements.erase(std::remove(m_statements.begin(), m_statements.end(), st), m_statements.end());
}

sqlite3_stmt* cDatabase::PrepareRaw(const QString& sql)
{
    if (!m_db) {
        SetError(kErrObjectInvalid, QStringLiteral("The database is not open."));
        return nullptr;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement in the text is compiled; any text after it is ignored here, since
    // no tail pointer is asked for.
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        SetErrorFromHandle(rc);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    // A statement handle that is null with SQLITE_OK means the text held only blanks or comments.
    if (!stmt) {
        SetError(kErrSyntax, QStringLiteral("Empty statement."));
        return nullptr;
    }
    return stmt;
}

// True when text holds another statement (not only blanks and comments).
static bool HasStatement(sqlite3* handle, const char* text, const char* end)
{
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(handle, text, static_cast<int>(end - text), &stmt, nullptr);
    // A prepare error also counts as a statement, so unreadable text after the first statement is
    // treated as more SQL.
    const bool has = rc != SQLITE_OK || stmt != nullptr;
    sqlite3_finalize(stmt);
    return has;
}

// Several statements run one after the other; a failure stops the run and
// leaves the earlier ones done unless the caller holds a transaction.
bool cDatabase::Execute(const QString& sql, const Params& params)
{
    ClearError();
    if (!m_db) {
        SetError(kErrObjectInvalid, QStringLiteral("The database is not open."));
        return false;
    }
    const QByteArray text = sql.toUtf8();
    const char* next = text.constData();
    const char* end = next + text.size();
    bool ranOne = false;
    while (next < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(m_db, next, static_cast<int>(end - next), &stmt, &tail);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return SetErrorFromHandle(rc);
        }
        next = tail;
        if (!stmt) continue;   // only blanks or comments left
        // With parameters, any further statement causes a refusal before even the first one runs.
        // For example, "INSERT ...; DELETE ..." with a parameter list runs nothing.
        if (!params.isEmpty() && HasStatement(m_db, next, end)) {
            sqlite3_finalize(stmt);
            SetError(kErrSyntax, QStringLiteral("Parameters are bound to one statement only."));
            return false;
        }
        QString bindError;
        // Every statement is bound with the same list. With an empty list, a statement containing
        // ? fails as "Too few parameters".
        const long bindNo = detail::BindParams(stmt, params, &bindError);
        if (bindNo != kErrNone) {
            sqlite3_finalize(stmt);
            SetError(bindNo, bindError);
            return false;
        }
        // Result rows are stepped through and discarded, so a SELECT in the text runs to its end.
        do {
            rc = sqlite3_step(stmt);
        } while (rc == SQLITE_ROW);
        if (rc != SQLITE_DONE) {
            SetErrorFromHandle(rc);
            sqlite3_finalize(stmt);
            return false;
        }
        sqlite3_finalize(stmt);
        ranOne = true;
    }
    // Text such as "" or "-- note" prepares no statement at all and is reported as empty.
    if (!ranOne) {
        SetError(kErrSyntax, QStringLiteral("Empty statement."));
        return false;
    }
    return true;
}

qint64 cDatabase::RowsAffected() const
{
    // Counts only the rows changed by the most recent INSERT, UPDATE or DELETE; SetPassword uses
    // this to choose between update and insert.
    return m_db ? sqlite3_changes64(m_db) : 0;
}

qint64 cDatabase::LastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

std::unique_ptr<cRecordset> cDatabase::OpenRecordset(const QString& sql, RecordsetType type, const Params& params)
{
    ClearError();
    if (!m_db) {
        SetError(kErrObjectInvalid, QStringLiteral("The database is not open."));
        return nullptr;
    }
    std::unique_ptr<cRecordset> rs(new cRecordset(this, type, sql, params));
    // The recordset's own error number and text are copied, so callers read them from the
    // database.
    if (!rs->Load()) {
        SetError(rs->LastErrorNumber(), rs->LastErrorText());
        return nullptr;
    }
    return rs;
}

std::unique_ptr<cStatement> cDatabase::Prepare(const QString& sql)
{
    ClearError();
    sqlite3_stmt* stmt = PrepareRaw(sql);
    if (!stmt) return nullptr;
    return std::unique_ptr<cStatement>(new cStatement(this, stmt));
}

// There are three kinds of result: a value; a QVariant holding nullptr when the first column is
// Null; and an invalid QVariant for no row or for an error, which m_errNo tells apart.
QVariant cDatabase::Scalar(const QString& sql, const Params& params)
{
    ClearError();
    sqlite3_stmt* stmt = PrepareRaw(sql);
    if (!stmt) return QVariant();
    QString bindError;
    const long bindNo = detail::BindParams(stmt, params, &bindError);
    if (bindNo != kErrNone) {
        sqlite3_finalize(stmt);
        SetError(bindNo, bindError);
        return QVariant();
    }
    QVariant result;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        result = detail::ReadColumn(stmt, 0);
        // A Null first column is still a row: tell it from "no row".
        if (result.isNull()) result = QVariant::fromValue(nullptr);
    } else if (rc != SQLITE_DONE) {
        SetErrorFromHandle(rc);
    }
    sqlite3_finalize(stmt);
    return result;
}

bool cDatabase::Begin()
{
    ClearError();
    if (!m_db) {
        SetError(kErrObjectInvalid, QStringLiteral("The database is not open."));
        return false;
    }
    // BEGIN IMMEDIATE takes the write lock at once, so any wait for another writer happens here
    // under the busy timeout. Trace: Begin gives BEGIN and depth 1, a second Begin gives SAVEPOINT
    // orv_sp1 and depth 2, Commit releases orv_sp1 back to depth 1, and Commit then runs COMMIT to
    // reach 0.
    const QString sql = m_txDepth == 0 ? QStringLiteral("BEGIN IMMEDIATE")
                                       : QStringLiteral("SAVEPOINT orv_sp%1").arg(m_txDepth);
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return SetErrorFromHandle(rc);
    ++m_txDepth;
    return true;
}

bool cDatabase::InTransaction() const
{
    // Asks the engine rather than m_txDepth, so a transaction started through Execute("BEGIN")
    // also counts.
    return m_db && !sqlite3_get_autocommit(m_db);
}

bool cDatabase::Commit()
{
    ClearError();
    if (!m_db || m_txDepth == 0) {
        SetError(kErrOther, QStringLiteral("No transaction is active."));
        return false;
    }
    const QString sql = m_txDepth == 1 ? QStringLiteral("COMMIT")
                                       : QStringLiteral("RELEASE orv_sp%1").arg(m_txDepth - 1);
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return SetErrorFromHandle(rc);
    --m_txDepth;
    return true;
}

// Leaves an earlier error (a failed Commit) in place when it succeeds.
bool cDatabase::Rollback()
{
    if (!m_db || m_txDepth == 0) {
        SetError(kErrOther, QStringLiteral("No transaction is active."));
        return false;
    }
    // Autocommit here, while m_txDepth is still above 0, means the engine has already ended the
    // transaction itself.
    if (sqlite3_get_autocommit(m_db)) {
        // The engine already rolled the whole transaction back (for example
        // after a disk-full error): nothing is left to undo at any level.
        m_txDepth = 0;
        return true;
    }
    int rc = SQLITE_OK;
    if (m_txDepth == 1) {
        rc = sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const QString name = QStringLiteral("orv_sp%1").arg(m_txDepth - 1);
        // ROLLBACK TO undoes the work but keeps the savepoint open, so RELEASE is needed to remove
        // it. At depth 3 this acts on orv_sp2.
        const QString sql = QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(name);
        rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    // The depth goes down before the result is checked, so a failed rollback still leaves this
    // level.
    --m_txDepth;
    if (rc != SQLITE_OK) return SetErrorFromHandle(rc);
    return true;
}

bool cDatabase::BackupTo(const QString& targetPath)
{
    ClearError();
    if (!m_db) {
        SetError(kErrObjectInvalid, QStringLiteral("The database is not open."));
        return false;
    }
    sqlite3* target = nullptr;
    int rc = sqlite3_open_v2(targetPath.toUtf8().constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", m_db, "main");
        if (backup) {
            // Copies all pages in one step (-1), holding the source for the whole copy.
            sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
        }
        // sqlite3_backup_finish also records its error on the destination handle, so a failed copy
        // shows up here.
        rc = sqlite3_errcode(target);
    }
    if (rc != SQLITE_OK) {
        const QString message = target ? QString::fromUtf8(sqlite3_errmsg(target))
                                       : QString::fromUtf8(sqlite3_errstr(rc));
        SetError(MapError(rc, message), message);
    }
    sqlite3_close_v2(target);
    return rc == SQLITE_OK;
}

long cDatabase::BackupFile(const QString& sourcePath, const QString& targetPath, QString* errorText)
{
    // A temporary read-only connection with no schema or password checks; its destructor closes it
    // on every return path.
    cDatabase source;
    if (!source.OpenUnchecked(sourcePath, true)) {
        if (errorText) *errorText = source.LastErrorText();
        return source.LastErrorNumber();
    }
    if (!source.BackupTo(targetPath)) {
        if (errorText) *errorText = source.LastErrorText();
        return source.LastErrorNumber();
    }
    return kErrNone;
}

bool cDatabase::BackupTo(const QString& targetPath, const BackupProgress& progress, int pagesPerStep)
{
    ClearError();
    if (!m_db) {
        SetError(kErrObjectInvalid, QStringLiteral("The database is not open."));
        return false;
    }
    // One read transaction for the whole copy: a consistent state that other
    // connections' writes do not restart. Opening it is where another
    // connection's lock makes us wait the busy time-out.
    const bool ownRead = sqlite3_get_autocommit(m_db) != 0;
    // Pages read through a mapping of the file rather than copied in.
    sqlite3_exec(m_db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    if (ownRead) {
        // BEGIN alone is deferred. The SELECT is what takes the read lock, so any busy wait
        // happens on that read.
        int rc = sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(m_db, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
            if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_exec(m_db, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr);
            SetError(MapError(rc, message), message);
            return false;
        }
    }
    sqlite3* target = nullptr;
    int rc = sqlite3_open_v2(targetPath.toUtf8().constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool cancelled = false;
    if (rc == SQLITE_OK) {
        // The target is a new file that the caller drops on any failure: no
        // journal and no sync per step, written as a plain file copy is.
        sqlite3_exec(target, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", m_db, "main");
        if (!backup) {
            rc = sqlite3_errcode(target);
        } else {
            do {
                // pagesPerStep is clamped to at least 1, so a value of 0 copies one page per step.
                rc = sqlite3_backup_step(backup, std::max(1, pagesPerStep));
                if ((rc == SQLITE_OK || rc == SQLITE_DONE) && progress) {
                    const qint64 total = sqlite3_backup_pagecount(backup);
                    // progress gets (pages copied, total pages). Returning false stops the loop
                    // after the current step.
                    if (!progress(total - sqlite3_backup_remaining(backup), total)) cancelled = true;
                }
            } while (rc == SQLITE_OK && !cancelled);
            sqlite3_backup_finish(backup);
            // SQLITE_DONE from the final step counts as success.
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
    }
    QString message;
    if (rc != SQLITE_OK)
        message = target ? QString::fromUtf8(sqlite3_errmsg(target)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(target);
    // Ends our read transaction, which wrote nothing; mmap_size is reset whatever the outcome.
    if (ownRead) sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr);
    // A cancel is reported only when no engine error came first.
    if (cancelled && rc == SQLITE_OK) {
        SetError(kErrCancelled, QStringLiteral("Operation canceled by user."));
        return false;
    }
    if (rc != SQLITE_OK) {
        // The target's message can be empty or "not an error" when the failing code was never set
        // on that handle; the generic text for rc is used instead.
        if (message.isEmpty() || message == QLatin1String("not an error"))
            message = QString::fromUtf8(sqlite3_errstr(rc));
        SetError(MapError(rc, message), message);
        return false;
    }
    return true;
}

QString cDatabase::HashPassword(const QString& password)
{
    if (!InitSodium()) return QString();
    QByteArray bytes = password.toUtf8();
    // crypto_pwhash_str writes a zero-terminated ASCII string of at most crypto_pwhash_STRBYTES
    // bytes, so fromLatin1 reads it whole.
    char hash[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str(hash, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                                     crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    // An empty string marks failure; SetPassword and VerifyPassword both treat an empty hash as
    // unusable.
    if (rc != 0) return QString();
    return QString::fromLatin1(hash);
}

bool cDatabase::VerifyPassword(const QString& storedHash, const QString& password)
{
    // An empty stored hash never verifies.
    if (storedHash.isEmpty() || !InitSodium()) return false;
    const std::string stored = storedHash.toStdString();
    // A cache hit skips crypto_pwhash_str_verify, which is slow by design. Only successful checks
    // are added, so a wrong password is checked in full every time.
    if (Verified().Contains(stored, password)) return true;
    QByteArray bytes = password.toUtf8();
    const bool ok = crypto_pwhash_str_verify(stored.c_str(), bytes.constData(),
                                             static_cast<unsigned long long>(bytes.size())) == 0;
    sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    if (ok) Verified().Add(stored, password);
    return ok;
}

void cDatabase::ForgetVerifiedPasswords()
{
    // After this, the next verification of every password runs the full check again.
    Verified().Clear();
}

bool cDatabase::SetPassword(const QString& password)
{
    ClearError();
    const QString hash = HashPassword(password);
    if (hash.isEmpty()) {
        SetError(kErrOther, QStringLiteral("The password could not be hashed."));
        return false;
    }
    // The update and the possible insert run in one transaction, so at most one PasswordHash row
    // is written by this call.
    cTransaction tx(*this);
    if (!tx.Active()) return false;
    if (!Execute(QStringLiteral("UPDATE SchemaInfo SET Value = ?1 WHERE Key = 'PasswordHash'"), {hash}))
        return false;
    // When no row was updated, the PasswordHash key is missing and is inserted instead.
    if (RowsAffected() == 0
        && !Execute(QStringLiteral("INSERT INTO SchemaInfo (Key, Value) VALUES ('PasswordHash', ?1)"), {hash}))
        return false;
    return tx.Commit();
}

}  // namespace db
