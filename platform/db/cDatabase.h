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
#include "platform/db/DbErrors.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class cDatabase;
class cStatement;

enum class RecordsetType { Snapshot, Dynaset };

// Values: a null QVariant (QVariant() or isNull()) is SQL NULL; integers are
// qlonglong, reals double, texts QString, blobs QByteArray.
using Params = QVariantList;

class cRecordset {
public:
    ~cRecordset();
    cRecordset(const cRecordset&) = delete;
    cRecordset& operator=(const cRecordset&) = delete;

    RecordsetType Type() const { return m_type; }
    bool Updatable() const;

    // Navigation. A fresh recordset stands on its first row; an empty one is
    // at EOF and BOF at once.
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

    // Reads the rows anew (snapshot: the statement runs again).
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
    bool LoadRow(long pos) const;
    void SetError(long no, const QString& text) const;
    void ClearError() const;

    cDatabase* m_db;
    RecordsetType m_type;
    QString m_sql;
    Params m_params;
    bool m_open = false;
    QString m_table;                 // dynaset: the one table it edits
    std::vector<QString> m_names;    // column names (without the row id)
    std::vector<qint64> m_keys;      // dynaset: row ids
    std::vector<bool> m_deleted;     // dynaset: rows deleted through this set
    std::vector<std::vector<QVariant>> m_rows;  // snapshot: all rows
    mutable std::vector<QVariant> m_current;    // dynaset: current row
    mutable bool m_currentValid = false;
    long m_pos = -1;                 // -1: BOF; size(): EOF
    bool m_bof = true;
    bool m_eof = true;
    bool m_noMatch = false;
    EditMode m_editMode = EditMode::None;
    std::vector<std::pair<int, QVariant>> m_buffer;  // edited fields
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
    bool BindAll(const Params& params);
    // Runs the statement one step: true while a row is available.
    // Done() tells a finished statement from a failure when Step() is false.
    bool Step();
    bool Done() const { return m_done; }
    bool Reset();          // keeps the bindings
    bool ClearBindings();
    // Execute = Reset + BindAll + step to the end. True on success.
    bool Execute(const Params& params = {});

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
    bool Open(const QString& path, const QString& password);
    // Opens without the password check; only for tools that create or repair
    // a file (the creation tool, repair). readOnly opens the file read-only.
    bool OpenUnchecked(const QString& path, bool readOnly = false);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    QString Path() const { return m_path; }

    bool Execute(const QString& sql, const Params& params = {});
    // Rows changed by the last Execute/Update.
    qint64 RowsAffected() const;
    qint64 LastInsertRowId() const;

    std::unique_ptr<cRecordset> OpenRecordset(const QString& sql,
                                              RecordsetType type = RecordsetType::Snapshot,
                                              const Params& params = {});
    std::unique_ptr<cStatement> Prepare(const QString& sql);

    // First column of the first row, or an invalid QVariant (no row / error).
    QVariant Scalar(const QString& sql, const Params& params = {});

    bool Begin();      // BEGIN IMMEDIATE, or a savepoint when nested
    bool Commit();
    bool Rollback();
    int TransactionDepth() const { return m_txDepth; }

    long LastErrorNumber() const { return m_errNo; }
    QString LastErrorText() const { return m_errText; }
    void ClearError();

    sqlite3* Handle() const { return m_db; }

    // Maps an SQLite result code and message onto the suite's error numbers.
    static long MapError(int sqliteCode, const QString& message);

    // Online backup of this open database into a new file.
    bool BackupTo(const QString& targetPath);

    // Hash form of a database password as the database stores it.
    static QString HashPassword(const QString& password);
    static bool VerifyPassword(const QString& storedHash, const QString& password);
    // Replaces the password hash stored in the open database.
    bool SetPassword(const QString& password);

private:
    friend class cRecordset;
    friend class cStatement;
    bool SetErrorFromHandle(int rc);
    void SetError(long no, const QString& text);
    bool OpenHandle(const QString& path, bool readOnly);

    sqlite3* m_db = nullptr;
    QString m_path;
    int m_txDepth = 0;
    long m_errNo = 0;
    QString m_errText;
};

// Commits on Commit(); rolls back when it goes out of scope uncommitted.
class cTransaction {
public:
    explicit cTransaction(cDatabase& db) : m_db(db), m_active(db.Begin()) {}
    ~cTransaction() { if (m_active) m_db.Rollback(); }
    cTransaction(const cTransaction&) = delete;
    cTransaction& operator=(const cTransaction&) = delete;
    bool Active() const { return m_active; }
    bool Commit() { if (!m_active) return false; m_active = false; return m_db.Commit(); }
    void Rollback() { if (m_active) { m_active = false; m_db.Rollback(); } }
private:
    cDatabase& m_db;
    bool m_active;
};

}  // namespace db
