/*
 * Wraps one SQLite prepared statement for a cDatabase connection and records the last failure in
 * m_errNo and m_errText. The connection is told of each statement at construction and at
 * destruction; Detach finalizes the statement early and drops both pointers. After that, every
 * bind, step or reset call fails through Usable with kErrObjectInvalid, and the column readers
 * return zero, empty or null values. A caller either binds, calls Step until it returns false and
 * then calls Reset, or calls Execute, which resets, binds and runs to the end in one call.
 */
#include "platform/db/cDatabase.h"

#include "platform/db/SqlValue.h"

#include <sqlite3.h>

namespace db {

cStatement::cStatement(cDatabase* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt)
{
    // Paired with Unregister in the destructor, so the connection knows every statement still
    // alive on it.
    m_db->Register(this);
}

cStatement::~cStatement()
{
    // m_db is null after Detach, so a detached statement does not call back into its connection;
    // finalizing the null handle left by Detach is a no-op in SQLite.
    if (m_db) m_db->Unregister(this);
    sqlite3_finalize(m_stmt);
}

// The connection closed under us: the statement goes with it.
void cStatement::Detach()
{
    sqlite3_finalize(m_stmt);
    // With m_stmt null, Usable fails from here on and the destructor's finalize does nothing.
    m_stmt = nullptr;
    m_db = nullptr;
}

bool cStatement::Usable()
{
    if (m_stmt) return true;
    m_errNo = kErrObjectInvalid;
    m_errText = QStringLiteral("The statement's connection is closed.");
    return false;
}

void cStatement::SetErrorFromDb(int rc)
{
    // With a live handle the connection's own message is used; a detached statement gets only
    // SQLite's generic text for the code.
    sqlite3* handle = m_stmt ? sqlite3_db_handle(m_stmt) : nullptr;
    m_errText = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
    m_errNo = cDatabase::MapError(rc, m_errText);
}

bool cStatement::BindResult(int rc)
{
    if (rc == SQLITE_OK) return true;
    SetErrorFromDb(rc);
    return false;
}

bool cStatement::Bind(int index, const QVariant& value)
{
    // Usable short-circuits, so a detached statement never reaches the binder with a null handle.
    return Usable() && BindResult(detail::BindValue(m_stmt, index, value));
}

bool cStatement::BindAll(const Params& params)
{
    if (!Usable()) return false;
    // The binder's code is stored even on success, so a successful BindAll also clears an earlier
    // error.
    m_errNo = detail::BindParams(m_stmt, params, &m_errText);
    return m_errNo == kErrNone;
}

bool cStatement::BindInt64(int index, qint64 value)
{
    return Usable() && BindResult(sqlite3_bind_int64(m_stmt, index, value));
}

bool cStatement::BindDouble(int index, double value)
{
    return Usable() && BindResult(sqlite3_bind_double(m_stmt, index, value));
}

bool cStatement::BindText(int index, const QString& value)
{
    return Usable() && BindResult(detail::BindString(m_stmt, index, value));
}

bool cStatement::BindNull(int index)
{
    return Usable() && BindResult(sqlite3_bind_null(m_stmt, index));
}

bool cStatement::Step()
{
    if (!Usable()) return false;
    // Returns true once per row, and false both at the end and on failure; m_done (set only on
    // SQLITE_DONE) or m_errNo tells the two apart.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
        m_done = true;
        return false;
    }
    m_done = false;
    SetErrorFromDb(rc);
    return false;
}

bool cStatement::Reset()
{
    if (!Usable()) return false;
    m_done = false;
    // The result repeats the last step's error, which Step already recorded.
    sqlite3_reset(m_stmt);
    return true;
}

bool cStatement::ClearBindings()
{
    return Usable() && BindResult(sqlite3_clear_bindings(m_stmt));
}

bool cStatement::Run()
{
    if (!Usable()) return false;
    m_errNo = kErrNone;
    m_errText.clear();
    int rc;
    do {
        // Rows are stepped over and discarded, e.g. a SELECT yielding 3 rows steps 4 times, the
        // last giving SQLITE_DONE.
        rc = sqlite3_step(m_stmt);
    } while (rc == SQLITE_ROW);
    if (rc != SQLITE_DONE) SetErrorFromDb(rc);
    // Reset afterwards, so the statement can be run again without a separate Reset call.
    sqlite3_reset(m_stmt);
    m_done = false;
    return rc == SQLITE_DONE;
}

bool cStatement::Execute(const Params& params)
{
    // Resetting first lets a statement that was stepped partway run again from the start.
    if (!Reset()) return false;
    m_errNo = kErrNone;
    m_errText.clear();
    // SQLite keeps bindings across a reset, so empty params re-runs with the values bound before.
    if (!params.isEmpty() && !BindAll(params)) return false;
    return Run();
}

int cStatement::ColumnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString cStatement::ColumnName(int index) const
{
    if (!m_stmt) return QString();
    const char* name = sqlite3_column_name(m_stmt, index);
    return name ? QString::fromUtf8(name) : QString();
}

QVariant cStatement::Column(int index) const
{
    return m_stmt ? detail::ReadColumn(m_stmt, index) : QVariant();
}

qint64 cStatement::ColumnInt64(int index) const
{
    return m_stmt ? sqlite3_column_int64(m_stmt, index) : 0;
}

double cStatement::ColumnDouble(int index) const
{
    return m_stmt ? sqlite3_column_double(m_stmt, index) : 0.0;
}

QString cStatement::ColumnText(int index) const
{
    if (!m_stmt) return QString();
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
    // The byte count keeps text holding embedded NULs whole; it is read after the text pointer, as
    // SQLite requires.
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, index)) : QString();
}

bool cStatement::ColumnIsNull(int index) const
{
    // A detached statement reads every column as null.
    return !m_stmt || sqlite3_column_type(m_stmt, index) == SQLITE_NULL;
}

}  // namespace db
