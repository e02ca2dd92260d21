#pragma once
// One open connection to the tracking database (SQLite underneath).
//
// Roles the suite needs, in engine-neutral form:
//  - cDatabase   : open/close, execute with bound parameters, open recordsets,
//                  prepare statements, transactions.
//  - cRecordset  : snapshot (rows read at open, read-only) or dynaset (a keyset
//                  of rows of one table; each row is read when positioned, so
//                  writes of other connections are seen; AddNew/Edit/Update/
//                  Delete).
//  - cStatement  : prepared statement for bulk readers and writers.
//  - cTransaction: RAII transaction (savepoint when nested).
//
// Nothing here throws: every failing call returns false / nullptr / an empty
// value and leaves the error in LastErrorNumber()/LastErrorText() of the
// object it was called on.
//
// Recordsets and statements belong to the connection that made them: closing
// the connection closes them too (they then fail with kErrObjectInvalid), so
// a recordset that outlives its connection is harmless.
#include "platform/db/DbErrors.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace db {

class cDatabase;
class cSelectParts;
class cStatement;

enum class RecordsetType { Snapshot, Dynaset };

// Values: a null QVariant (QVariant() or isNull()) is SQL NULL; integers are
// qlonglong, reals double, texts QString, blobs QByteArray. Booleans are
// stored as 0/1.
using Params = QVariantList;

class cRecordset {
public:
    ~cRecordset();
    cRecordset(const cRecordset&) = delete;
    cRecordset& operator=(const cRecordset&) = delete;

    RecordsetType Type() const { return m_type; }
    // A dynaset whose statement cannot carry a row id (joins, groups,
    // aggregates, views) is read like a snapshot and is not updatable.
    bool Updatable() const;

    // Navigation. A fresh recordset stands on its first row; an empty one is
    // at EOF and BOF at once. Moves answer true when they land on a row;
    // stepping onto EOF or BOF is no error, stepping on from there is
    // (kErrNoCurrentRecord). A move drops a pending AddNew/Edit. A dynaset
    // reads the row it lands on and skips rows that another connection deleted
    // since the keyset was read.
    bool AtEOF() const;
    bool AtBOF() const;
    long RecordCount() const;        // rows in the set (all read at open)
    long AbsolutePosition() const;   // 0-based, -1 at BOF/EOF
    bool MoveFirst();
    bool MoveLast();
    bool MoveNext();
    bool MovePrevious();
    bool Move(long absolutePosition);

    // Fields of the current row, by name (without regard to case) or index.
    // While AddNew/Edit is in progress they show the edit buffer.
    int FieldCount() const;
    QString FieldName(int index) const;
    int FieldIndex(const QString& name) const;  // -1 when unknown
    QVariant Field(const QString& name) const;  // invalid QVariant when no row/unknown
    QVariant Field(int index) const;
    QVariant operator[](const QString& name) const { return Field(name); }
    bool IsNull(const QString& name) const;
    // Text of a field the way a text box shows it: Null -> "".
    QString Text(const QString& name) const;

    // Searches from the first row (FindFirst) or after the current row
    // (FindNext). On no match the position is unchanged and NoMatch() is true.
    // Values compare as SQL compares them: numbers by value (also a number
    // against a text that reads as one), texts without regard to case. A null
    // value finds a Null field.
    bool FindFirst(const QString& column, const QVariant& value);
    bool FindNext(const QString& column, const QVariant& value);
    bool FindFirst(const std::function<bool(const cRecordset&)>& match);
    bool FindNext(const std::function<bool(const cRecordset&)>& match);
    bool NoMatch() const { return m_noMatch; }

    // Editing (dynasets only). AddNew/Edit start a buffer, SetField fills it,
    // Update writes it (the new row becomes the current row after AddNew),
    // CancelUpdate drops it. Delete removes the current row; the position then
    // stays on the deleted slot until the next move.
    bool AddNew();
    bool Edit();
    bool SetField(const QString& name, const QVariant& value);
    bool Update();
    void CancelUpdate();
    bool Delete();
    bool EditInProgress() const { return m_editMode != EditMode::None; }
    // Row id of the last row written by Update.
    qint64 LastModified() const { return m_lastModified; }

    // Reads the rows anew (snapshot: the statement runs again; dynaset: the
    // keyset is read again, so rows other connections added appear). Stands
    // on the first row afterwards.
    bool Requery();
    void Close();
    bool IsOpen() const { return m_open; }

    long LastErrorNumber() const { return m_errNo; }
    QString LastErrorText() const { return m_errText; }

private:
    friend class cDatabase;
    enum class EditMode { None, AddNew, Edit };
    cRecordset(cDatabase* db, RecordsetType type, QString sql, Params params);
    bool Load();
    bool LoadSnapshotRows(const QString& sql);
    bool LoadKeys();
    bool PrepareRowReader(const cSelectParts& parts);
    // seen (when given) receives copies of the row's values as stored.
    bool LoadRow(long pos, std::vector<sqlite3_value*>* seen = nullptr) const;
    bool Position(long pos, int direction);
    bool CheckRow() const;
    bool BeginMove();
    bool NoCurrentRecord() const;
    bool CheckEditable();
    bool CheckCurrentSlot();
    bool Find(long from, const std::function<bool(const cRecordset&)>& match);
    bool FindValue(long from, const QString& column, const QVariant& value);
    long SlotCount() const;
    void Detach();
    void ReleaseSeen();
    void SetError(long no, const QString& text) const;
    void SetErrorFromDb() const;
    void ClearError() const;

    cDatabase* m_db;
    RecordsetType m_type;
    QString m_sql;
    Params m_params;
    bool m_open = false;
    bool m_keyed = false;            // dynaset read through a row-id keyset
    QString m_table;                 // dynaset: the one table it edits
    sqlite3_stmt* m_rowStmt = nullptr;
    std::vector<QString> m_names;    // column names (without the row id)
    std::vector<QString> m_origin;   // dynaset: table column of each field ("" = computed)
    QHash<QString, int> m_index;     // lower-case name -> field index
    std::vector<qint64> m_keys;      // dynaset: row ids
    std::vector<bool> m_deleted;     // dynaset: rows deleted through this set
    long m_deletedCount = 0;
    std::vector<std::vector<QVariant>> m_rows;  // snapshot: all rows
    mutable std::vector<QVariant> m_current;    // dynaset: current row
    mutable bool m_currentValid = false;
    long m_pos = -1;                 // -1: BOF; size(): EOF
    bool m_bof = true;
    bool m_eof = true;
    bool m_noMatch = false;
    EditMode m_editMode = EditMode::None;
    std::vector<std::pair<int, QVariant>> m_buffer;  // edited fields
    // Edit: the row's fields as Edit read them; Update writes only when the
    // row still holds them (optimistic locking).
    std::vector<sqlite3_value*> m_seen;
    qint64 m_lastModified = 0;
    mutable long m_errNo = 0;
    mutable QString m_errText;
};

class cStatement {
public:
    ~cStatement();
    cStatement(const cStatement&) = delete;
    cStatement& operator=(const cStatement&) = delete;

    // Parameters are 1-based, as in SQL text "?" order.
    bool Bind(int index, const QVariant& value);
    // Binds the whole list; it must match the statement's parameters in
    // number (fewer: kErrUnknownName "Too few parameters", more: kErrOther).
    bool BindAll(const Params& params);
    // Fast paths for bulk writers (no QVariant on the way).
    bool BindInt64(int index, qint64 value);
    bool BindDouble(int index, double value);
    bool BindText(int index, const QString& value);
    bool BindNull(int index);
    // Runs the statement one step: true while a row is available.
    // Done() tells a finished statement from a failure when Step() is false.
    // A reader that stops before Done() calls Reset(), so the connection does
    // not keep an old read snapshot.
    bool Step();
    bool Done() const { return m_done; }
    bool Reset();          // keeps the bindings
    bool ClearBindings();
    // Execute = Reset + BindAll + step to the end. True on success. An empty
    // list keeps the current bindings.
    bool Execute(const Params& params = {});
    // Steps to the end with the current bindings, then resets. True on success.
    bool Run();

    int ColumnCount() const;
    QString ColumnName(int index) const;
    QVariant Column(int index) const;
    qint64 ColumnInt64(int index) const;
    double ColumnDouble(int index) const;
    QString ColumnText(int index) const;
    bool ColumnIsNull(int index) const;

    long LastErrorNumber() const { return m_errNo; }
    QString LastErrorText() const { return m_errText; }

private:
    friend class cDatabase;
    cStatement(cDatabase* db, sqlite3_stmt* stmt);
    bool Usable();
    bool BindResult(int rc);
    void SetErrorFromDb(int rc);
    void Detach();
    cDatabase* m_db;
    sqlite3_stmt* m_stmt;
    bool m_done = false;
    long m_errNo = 0;
    QString m_errText;
};

class cDatabase {
public:
    cDatabase();
    ~cDatabase();
    cDatabase(const cDatabase&) = delete;
    cDatabase& operator=(const cDatabase&) = delete;

    // Opens an existing database file shared and writable. The file must
    // exist (a missing file is not created: kErrCantOpen) and must be a
    // database of this suite (kErrNotADatabase otherwise). The password is
    // checked against the salted hash the database stores (kErrBadPassword).
    // A file that can only be read fails with kErrReadOnlyFile; a schema
    // version other than the program's with kErrOther.
    bool Open(const QString& path, const QString& password);
    // Opens without the password check; only for tools that create or repair
    // a file (the creation tool, repair). readOnly opens the file read-only.
    // The file must exist and be an SQLite file; SchemaInfo is not required.
    // Opened for writing, a file that can only be read fails as in Open.
    bool OpenUnchecked(const QString& path, bool readOnly = false);
    // For a worker's own connection: opened after this, it goes without
    // SQLite's lock around every call, so no two threads may use it at once
    // (as with every connection, whose own state is not locked either).
    void SetUnlocked(bool on) { m_unlocked = on; }
    // Closes every recordset and statement of the connection, writes the
    // journal back into the file as far as other connections allow, closes.
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    QString Path() const { return m_path; }

    // How long a connection waits for another one's lock before it gives up
    // with kErrLocked. The default applies to connections opened later.
    static void SetDefaultBusyTimeout(int milliseconds);
    static int DefaultBusyTimeout();
    void SetBusyTimeout(int milliseconds);

    // Runs one statement (or several separated by ";" when no parameters are
    // given). Parameter lists must match the statement's parameters in number,
    // here and wherever a statement takes Params.
    bool Execute(const QString& sql, const Params& params = {});
    // Rows changed by the last Execute/Update.
    qint64 RowsAffected() const;
    qint64 LastInsertRowId() const;

    std::unique_ptr<cRecordset> OpenRecordset(const QString& sql,
                                              RecordsetType type = RecordsetType::Snapshot,
                                              const Params& params = {});
    std::unique_ptr<cStatement> Prepare(const QString& sql);

    // First column of the first row, or an invalid QVariant (no row / error).
    // A Null value gives a valid QVariant that isNull().
    QVariant Scalar(const QString& sql, const Params& params = {});

    bool Begin();      // BEGIN IMMEDIATE, or a savepoint when nested
    bool Commit();     // on failure the transaction stays open for Rollback
    bool Rollback();
    int TransactionDepth() const { return m_txDepth; }
    // Whether the connection is inside a transaction, begun here or by any
    // statement run on it.
    bool InTransaction() const;
    // Connections commit with the log written but not synced (fast; a power
    // cut may take the last commits). A commit after which its source file
    // is deleted must be on disk first: synced commits until switched off.
    // Only outside a transaction (false inside one).
    bool SetSyncedCommits(bool on);

    long LastErrorNumber() const { return m_errNo; }
    QString LastErrorText() const { return m_errText; }
    void ClearError();

    sqlite3* Handle() const { return m_db; }

    // Maps an SQLite result code and message onto the suite's error numbers.
    static long MapError(int sqliteCode, const QString& message);

    // Online backup of this open database into a new file.
    bool BackupTo(const QString& targetPath);
    // Online backup of a closed database file into a new file (consistent
    // even while other connections hold unwritten journal pages). Returns the
    // error number, kErrNone on success; the text goes to errorText.
    static long BackupFile(const QString& sourcePath, const QString& targetPath,
                           QString* errorText = nullptr);

    // Online backup in steps: the copy is the state of one read transaction,
    // so writers of other connections neither block it nor restart it. The
    // progress call gets pages copied and pages in all after every step;
    // answering false stops the copy (kErrCancelled). A lock that keeps the
    // copy from reading past the busy time-out gives kErrLocked. The target
    // file is left as it is on failure; the caller removes it.
    using BackupProgress = std::function<bool(qint64 pagesDone, qint64 pagesTotal)>;
    bool BackupTo(const QString& targetPath, const BackupProgress& progress, int pagesPerStep = 256);

    // Hash form of a database password as the database stores it.
    static QString HashPassword(const QString& password);
    // Slow by design; successful checks are remembered for the process, so
    // opening the same database again with the same password is cheap.
    static bool VerifyPassword(const QString& storedHash, const QString& password);
    // Forgets the remembered checks: the next check of each is a slow one.
    static void ForgetVerifiedPasswords();
    // Replaces the password hash stored in the open database.
    bool SetPassword(const QString& password);

private:
    friend class cRecordset;
    friend class cStatement;
    bool SetErrorFromHandle(int rc);
    void SetError(long no, const QString& text);
    bool OpenHandle(const QString& path, bool readOnly);
    bool CheckSchemaVersion();
    void ConfigureConnection(bool readOnly);
    sqlite3_stmt* PrepareRaw(const QString& sql);
    void Register(cRecordset* rs) { m_recordsets.push_back(rs); }
    void Register(cStatement* st) { m_statements.push_back(st); }
    void Unregister(cRecordset* rs);
    void Unregister(cStatement* st);

    sqlite3* m_db = nullptr;
    QString m_path;
    bool m_unlocked = false;
    int m_txDepth = 0;
    long m_errNo = 0;
    QString m_errText;
    std::vector<cRecordset*> m_recordsets;
    std::vector<cStatement*> m_statements;
};

// Commits on Commit(); rolls back when it goes out of scope uncommitted or
// when the commit itself fails.
class cTransaction {
public:
    explicit cTransaction(cDatabase& db) : m_db(db), m_active(db.Begin()) {}
    ~cTransaction() { if (m_active) m_db.Rollback(); }
    cTransaction(const cTransaction&) = delete;
    cTransaction& operator=(const cTransaction&) = delete;
    bool Active() const { return m_active; }
    bool Commit()
    {
        if (!m_active) return false;
        m_active = false;
        if (m_db.Commit()) return true;
        m_db.Rollback();
        return false;
    }
    void Rollback() { if (m_active) { m_active = false; m_db.Rollback(); } }
private:
    cDatabase& m_db;
    bool m_active;
};

// Synced commits for as long as it lives (see SetSyncedCommits); declared
// before the transaction it covers, so it ends after that one.
class cSyncedCommits {
public:
    explicit cSyncedCommits(cDatabase& db) : m_db(db), m_on(db.SetSyncedCommits(true)) {}
    ~cSyncedCommits() { if (m_on) m_db.SetSyncedCommits(false); }
    cSyncedCommits(const cSyncedCommits&) = delete;
    cSyncedCommits& operator=(const cSyncedCommits&) = delete;
    bool Active() const { return m_on; }
private:
    cDatabase& m_db;
    bool m_on;
};

}  // namespace db
