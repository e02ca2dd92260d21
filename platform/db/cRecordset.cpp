/*
 * Implements a recordset over one SQLite connection in two modes: a dynaset that keeps only the
 * row ids of a simple single-table SELECT and reads each row again by id when positioned, and a
 * snapshot that copies every row into memory at load. Load picks the mode: LoadKeys tries to split
 * the statement with cSelectParts, and when that is refused LoadSnapshotRows reads the statement
 * as given. Moves go through Position, which skips slots marked deleted and marks rows another
 * connection has removed. Edits gather field values in a buffer between AddNew or Edit and Update,
 * which writes INSERT or UPDATE statements against the table. The object registers with its
 * cDatabase on construction, and Detach drops the row statement and all state when either side
 * closes.
 */
#include "platform/db/cDatabase.h"

#include "platform/db/SqlValue.h"
#include "platform/db/cSelectParts.h"

#include <QStringList>
#include <sqlite3.h>

namespace db {

namespace {

// Alias of the row id column that KeyedSql appends; LoadKeys reads that column by position as the
// last one, not by this name.
const QString kRowIdName = QStringLiteral("orv_rowid_");

QString NotOpenText() { return QStringLiteral("The recordset is closed."); }

}  // namespace

cRecordset::cRecordset(cDatabase* db, RecordsetType type, QString sql, Params params)
    : m_db(db), m_type(type), m_sql(std::move(sql)), m_params(std::move(params))
{
    // The constructor dereferences db at once, so a recordset needs a live connection object when
    // built; Close undoes this registration.
    m_db->Register(this);
}

cRecordset::~cRecordset()
{
    // After Close or Detach m_db is null, so a second Close skips Unregister and only clears state
    // that is already cleared.
    Close();
}

void cRecordset::Close()
{
    if (m_db) m_db->Unregister(this);
    Detach();
}

// Drops everything tied to the connection; the connection calls this when
// it closes before the recordset does.
void cRecordset::Detach()
{
    // sqlite3_finalize accepts a null statement, so this runs the same for snapshots, which never
    // prepare a row reader.
    sqlite3_finalize(m_rowStmt);
    m_rowStmt = nullptr;
    m_db = nullptr;
    m_open = false;
    m_keys.clear();
    m_deleted.clear();
    m_deletedCount = 0;
    m_rows.clear();
    m_current.clear();
    m_currentValid = false;
    m_pos = -1;
    m_bof = m_eof = true;
    m_editMode = EditMode::None;
    m_buffer.clear();
    ReleaseSeen();
}

void cRecordset::ReleaseSeen()
{
    // Each value here came from sqlite3_value_dup in LoadRow, so the recordset owns it and must
    // free it with sqlite3_value_free.
    for (sqlite3_value* v : m_seen) sqlite3_value_free(v);
    m_seen.clear();
}

void cRecordset::SetError(long no, const QString& text) const
{
    // Error fields are mutable so const readers such as Field and CheckRow can report failures.
    m_errNo = no;
    m_errText = text;
}

void cRecordset::SetErrorFromDb() const
{
    if (!m_db || !m_db->Handle()) {
        SetError(kErrObjectInvalid, NotOpenText());
        return;
    }
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db->Handle()));
    // MapError turns the extended SQLite code into the recordset's error number; the SQLite
    // message is kept as the text.
    SetError(cDatabase::MapError(sqlite3_extended_errcode(m_db->Handle()), message), message);
}

void cRecordset::ClearError() const
{
    m_errNo = kErrNone;
    m_errText.clear();
}

bool cRecordset::Updatable() const
{
    // Only a dynaset that actually read row ids can be edited; a dynaset whose statement fell back
    // to snapshot reading stays read-only.
    return m_open && m_keyed && m_type == RecordsetType::Dynaset;
}

long cRecordset::SlotCount() const
{
    // In keyed mode slots include rows marked deleted; RecordCount subtracts them.
    return static_cast<long>(m_keyed ? m_keys.size() : m_rows.size());
}

// ---- loading -------------------------------------------------------------

bool cRecordset::LoadSnapshotRows(const QString& sql)
{
    sqlite3_stmt* stmt = m_db->PrepareRaw(sql);
    if (!stmt) {
        SetError(m_db->LastErrorNumber(), m_db->LastErrorText());
        return false;
    }
    QString bindError;
    // BindParams returns kErrNone on success; on failure the statement is finalized here before
    // returning.
    const long bindNo = detail::BindParams(stmt, m_params, &bindError);
    if (bindNo != kErrNone) {
        SetError(bindNo, bindError);
        sqlite3_finalize(stmt);
        return false;
    }
    const int columns = sqlite3_column_count(stmt);
    // Column names come from the prepared statement, so they are known even when the statement
    // yields no rows.
    for (int c = 0; c < columns; ++c) m_names.push_back(QString::fromUtf8(sqlite3_column_name(stmt, c)));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<QVariant> row;
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) row.push_back(detail::ReadColumn(stmt, c));
        m_rows.push_back(std::move(row));
    }
    // Any end other than SQLITE_DONE records the connection's error; Load then returns false and
    // leaves the set closed.
    if (rc != SQLITE_DONE) SetErrorFromDb();
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// Dynaset over one table: a statement that reads one row by its id, and
// which field writes which column of the table.
bool cRecordset::PrepareRowReader(const cSelectParts& parts)
{
    m_rowStmt = m_db->PrepareRaw(parts.RowSql());
    if (!m_rowStmt) {
        // A failed prepare only means no row reader; the error is cleared because the caller falls
        // back to snapshot reading.
        m_db->ClearError();
        return false;
    }
    m_table = parts.Table();
    const QString tableName = parts.TableName();
    const int columns = sqlite3_column_count(m_rowStmt);
    for (int c = 0; c < columns; ++c) {
        m_names.push_back(QString::fromUtf8(sqlite3_column_name(m_rowStmt, c)));
        const char* table = sqlite3_column_table_name(m_rowStmt, c);
        const char* origin = sqlite3_column_origin_name(m_rowStmt, c);
        // A column counts as writable only when SQLite names an origin column in this table; for
        // "SELECT name AS n, price*2 FROM items" the origins are "name" and empty, and SetField
        // refuses empty ones.
        const bool own = table && origin
                      && QString::fromUtf8(table).compare(tableName, Qt::CaseInsensitive) == 0;
        m_origin.push_back(own ? QString::fromUtf8(origin) : QString());
    }
    return true;
}

// The row ids of a dynaset in statement order. Statements that cannot carry
// a row id (joins, groups, views, tables without row ids) are left to the
// snapshot reader: false without an error.
bool cRecordset::LoadKeys()
{
    cSelectParts parts;
    // Parse refusing the statement is not an error: Load then reads it as a snapshot.
    if (!parts.Parse(m_sql)) return false;
    // Views answer to "rowid" too, but their ids name no row: tables only.
    if (sqlite3_table_column_metadata(m_db->Handle(), nullptr, parts.TableName().toUtf8().constData(), nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    // KeyedSql appends the row id as the last column, which is why keyColumn below is the column
    // count minus one.
    sqlite3_stmt* keyStmt = m_db->PrepareRaw(parts.KeyedSql(kRowIdName));
    // Either statement failing sends the caller to snapshot reading, so the error is cleared and
    // the half-built key statement finalized.
    if (!keyStmt || !PrepareRowReader(parts)) {
        sqlite3_finalize(keyStmt);
        m_db->ClearError();
        return false;
    }
    // Set before binding so that a bind or step failure below makes Load return false instead of
    // retrying as a snapshot.
    m_keyed = true;
    QString bindError;
    const long bindNo = detail::BindParams(keyStmt, m_params, &bindError);
    if (bindNo != kErrNone) {
        SetError(bindNo, bindError);
        sqlite3_finalize(keyStmt);
        return false;
    }
    int rc;
    const int keyColumn = sqlite3_column_count(keyStmt) - 1;
    while ((rc = sqlite3_step(keyStmt)) == SQLITE_ROW) m_keys.push_back(sqlite3_column_int64(keyStmt, keyColumn));
    if (rc != SQLITE_DONE) SetErrorFromDb();
    sqlite3_finalize(keyStmt);
    // One flag per slot, kept parallel to m_keys; Position, Find and Delete set flags without
    // removing keys.
    m_deleted.assign(m_keys.size(), false);
    return rc == SQLITE_DONE;
}

bool cRecordset::Load()
{
    ClearError();
    m_open = false;
    m_keyed = false;
    sqlite3_finalize(m_rowStmt);
    m_rowStmt = nullptr;
    m_names.clear();
    m_origin.clear();
    m_index.clear();
    m_keys.clear();
    m_deleted.clear();
    m_deletedCount = 0;
    m_rows.clear();
    m_current.clear();
    m_currentValid = false;
    // Drops any pending edit and the values Edit duplicated, since they refer to rows of the old
    // load.
    CancelUpdate();
    if (!m_db || !m_db->Handle()) {
        SetError(kErrObjectInvalid, NotOpenText());
        return false;
    }

    // LoadKeys runs only for dynasets; when it returns false without setting m_keyed, the next
    // line lets the snapshot reader take over.
    const bool keysRead = m_type == RecordsetType::Dynaset && LoadKeys();
    if (m_keyed && !keysRead) return false;
    if (!m_keyed && !LoadSnapshotRows(m_sql)) return false;
    for (int i = 0; i < static_cast<int>(m_names.size()); ++i) {
        const QString key = m_names[static_cast<size_t>(i)].toLower();
        // Lower-cased names map to the first column of that name; with columns "id" and "ID", both
        // spellings find column 0.
        if (!m_index.contains(key)) m_index.insert(key, i);
    }
    m_open = true;
    // Stands on the first live row, or on EOF with BOF also true when the set is empty.
    Position(0, +1);
    ClearError();
    return true;
}

bool cRecordset::Requery()
{
    // Reruns the statement from scratch, so keys, rows, deletion marks and position are all
    // rebuilt.
    return Load();
}

// ---- rows and positions --------------------------------------------------

bool cRecordset::LoadRow(long pos, std::vector<sqlite3_value*>* seen) const
{
    m_currentValid = false;
    if (!m_rowStmt) {
        SetError(kErrObjectInvalid, NotOpenText());
        return false;
    }
    // The caller must pass a slot inside m_keys; nothing here checks the range.
    sqlite3_bind_int64(m_rowStmt, 1, m_keys[static_cast<size_t>(pos)]);
    const int rc = sqlite3_step(m_rowStmt);
    if (rc == SQLITE_ROW) {
        const int columns = static_cast<int>(m_names.size());
        m_current.resize(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) m_current[static_cast<size_t>(c)] = detail::ReadColumn(m_rowStmt, c);
        if (seen) {
            // Raw duplicates keep the stored type and bytes of each field for Update's comparison;
            // they belong to the caller's vector until ReleaseSeen.
            for (int c = 0; c < columns; ++c) seen->push_back(sqlite3_value_dup(sqlite3_column_value(m_rowStmt, c)));
        }
        m_currentValid = true;
    } else if (rc == SQLITE_DONE) {
        // No row for the id means the row was deleted; RowSql omits the statement's WHERE, so a
        // row that merely stopped matching the filter is still read.
        SetError(kErrChangedByOther, QStringLiteral("The row was deleted by another connection."));
    } else {
        SetErrorFromDb();
    }
    // Reset at once: a pending read would pin this connection to an old view.
    sqlite3_reset(m_rowStmt);
    return m_currentValid;
}

// Moves to the first live row from pos in the given direction; past the end
// it lands on EOF (direction +1) or BOF (-1). True when it stands on a row.
bool cRecordset::Position(long pos, int direction)
{
    // Snapshot mode breaks out at once and stands on pos; only keyed mode loads and skips rows.
    const long n = SlotCount();
    m_currentValid = false;
    while (pos >= 0 && pos < n) {
        if (!m_keyed) break;
        if (!m_deleted[static_cast<size_t>(pos)]) {
            if (LoadRow(pos)) break;
            // A read failure other than a vanished row stops here on that slot with the error set
            // and no valid current row.
            if (m_errNo != kErrChangedByOther) {
                m_pos = pos;
                m_bof = m_eof = false;
                return false;
            }
            ClearError();
            // Deleted by another connection since the keyset was read.
            m_deleted[static_cast<size_t>(pos)] = true;
            ++m_deletedCount;
        }
        // With keys [5, 7, 9] and row 7 deleted elsewhere, Position(1, +1) marks slot 1, steps to
        // slot 2 and stands on row 9.
        pos += direction;
    }
    if (pos >= 0 && pos < n) {
        m_pos = pos;
        m_bof = m_eof = false;
        return true;
    }
    if (direction > 0) {
        // EOF sits one past the last slot, so MovePrevious from it starts at slot n-1.
        m_pos = n;
        m_eof = true;
        m_bof = RecordCount() == 0;
    } else {
        m_pos = -1;
        m_bof = true;
        m_eof = RecordCount() == 0;
    }
    return false;
}

bool cRecordset::CheckRow() const
{
    if (!m_open) {
        SetError(kErrObjectInvalid, NotOpenText());
        return false;
    }
    if (m_pos < 0 || m_pos >= SlotCount()) {
        SetError(kErrNoCurrentRecord, QStringLiteral("No current record."));
        return false;
    }
    if (!m_keyed) return true;
    if (m_deleted[static_cast<size_t>(m_pos)]) {
        SetError(kErrRecordDeleted, QStringLiteral("Record is deleted."));
        return false;
    }
    // A keyed row is read again only when no valid copy is held, such as after Find or Delete.
    return m_currentValid || LoadRow(m_pos);
}

bool cRecordset::AtEOF() const { return m_eof; }
bool cRecordset::AtBOF() const { return m_bof; }

long cRecordset::RecordCount() const
{
    // Keyed count is live rows only: three keys with one marked deleted gives 2.
    return m_keyed ? static_cast<long>(m_keys.size()) - m_deletedCount : static_cast<long>(m_rows.size());
}

long cRecordset::AbsolutePosition() const
{
    if (!m_open || m_pos < 0 || m_pos >= SlotCount()) return -1;
    if (!m_keyed) return m_pos;
    // Counts deleted slots before the current one; with flags [F, T, F] and m_pos 2 the result is
    // 1.
    long before = 0;
    for (long i = 0; i < m_pos; ++i)
        if (m_deleted[static_cast<size_t>(i)]) ++before;
    return m_pos - before;
}

// Common start of every move: an open set, and no edit left pending (a
// move drops it, as CancelUpdate would).
bool cRecordset::BeginMove()
{
    ClearError();
    if (!m_open) {
        SetError(kErrObjectInvalid, NotOpenText());
        return false;
    }
    // Any move discards a pending AddNew or Edit and its buffered values.
    CancelUpdate();
    return true;
}

bool cRecordset::NoCurrentRecord() const
{
    // Keeps an error Position already set, such as a database failure, and always returns false so
    // callers can chain it with ||.
    if (m_errNo == kErrNone) SetError(kErrNoCurrentRecord, QStringLiteral("No current record."));
    return false;
}

bool cRecordset::MoveFirst()
{
    return BeginMove() && (Position(0, +1) || NoCurrentRecord());
}

bool cRecordset::MoveLast()
{
    return BeginMove() && (Position(SlotCount() - 1, -1) || NoCurrentRecord());
}

// Stepping onto EOF is no error; stepping from it is.
bool cRecordset::MoveNext()
{
    if (!BeginMove()) return false;
    // From EOF there is nothing further; onto EOF from the last row, Position returns false
    // without setting an error.
    if (m_eof) return NoCurrentRecord();
    return Position(m_pos + 1, +1);
}

bool cRecordset::MovePrevious()
{
    if (!BeginMove()) return false;
    if (m_bof) return NoCurrentRecord();
    return Position(m_pos - 1, -1);
}

bool cRecordset::Move(long absolutePosition)
{
    if (!BeginMove()) return false;
    // The range is over live rows, so an absolutePosition past RecordCount fails before any slot
    // search.
    if (absolutePosition < 0 || absolutePosition >= RecordCount()) return NoCurrentRecord();
    long slot = absolutePosition;
    if (m_keyed) {
        long live = -1;
        // Finds the slot of the absolutePosition-th live row: flags [F, T, F, F] and
        // absolutePosition 2 give slot 3.
        for (slot = 0; slot < SlotCount(); ++slot) {
            if (!m_deleted[static_cast<size_t>(slot)] && ++live == absolutePosition) break;
        }
    }
    // Position may still step past the slot if another connection deleted that row meanwhile.
    return Position(slot, +1);
}

// ---- fields --------------------------------------------------------------

int cRecordset::FieldCount() const
{
    return static_cast<int>(m_names.size());
}

QString cRecordset::FieldName(int index) const
{
    if (index < 0 || index >= FieldCount()) return QString();
    return m_names[static_cast<size_t>(index)];
}

int cRecordset::FieldIndex(const QString& name) const
{
    // Lookup lower-cases the name to match how Load built the index.
    return m_index.value(name.toLower(), -1);
}

QVariant cRecordset::Field(const QString& name) const
{
    const int index = FieldIndex(name);
    if (index < 0) {
        SetError(kErrItemNotFound, QStringLiteral("Item not found in this collection: %1").arg(name));
        return QVariant();
    }
    return Field(index);
}

QVariant cRecordset::Field(int index) const
{
    if (!m_open) {
        SetError(kErrObjectInvalid, NotOpenText());
        return QVariant();
    }
    if (index < 0 || index >= FieldCount()) {
        SetError(kErrItemNotFound, QStringLiteral("Item not found in this collection."));
        return QVariant();
    }
    if (m_editMode != EditMode::None) {
        // Buffered values win while editing; under AddNew a field not yet set reads as null
        // instead of the current row's value.
        for (const auto& [field, value] : m_buffer)
            if (field == index) return value;
        if (m_editMode == EditMode::AddNew) return QVariant();
    }
    if (!CheckRow()) return QVariant();
    if (m_keyed) return m_current[static_cast<size_t>(index)];
    // Snapshot rows are read straight from memory; m_pos was range-checked by CheckRow.
    return m_rows[static_cast<size_t>(m_pos)][static_cast<size_t>(index)];
}

bool cRecordset::IsNull(const QString& name) const
{
    return Field(name).isNull();
}

QString cRecordset::Text(const QString& name) const
{
    const QVariant value = Field(name);
    // A null field gives a null QString instead of the variant's text conversion.
    return value.isNull() ? QString() : value.toString();
}

// ---- searching -----------------------------------------------------------

bool cRecordset::Find(long from, const std::function<bool(const cRecordset&)>& match)
{
    // Set first so that every early return, including a failed BeginMove, reports no match.
    m_noMatch = true;
    if (!BeginMove()) return false;
    const long savedPos = m_pos;
    const long n = SlotCount();
    // FindNext passes m_pos + 1, so from BOF (-1) it starts at slot 0 and from EOF (slot n) it
    // finds nothing.
    for (long p = std::max(0L, from); p < n; ++p) {
        if (m_keyed) {
            if (m_deleted[static_cast<size_t>(p)]) continue;
            if (!LoadRow(p)) {
                if (m_errNo != kErrChangedByOther) break;
                ClearError();
                m_deleted[static_cast<size_t>(p)] = true;
                ++m_deletedCount;
                continue;
            }
        }
        // m_pos moves to the candidate before match runs, so the predicate's Field calls read this
        // slot through CheckRow.
        m_pos = p;
        if (match(*this)) {
            m_noMatch = false;
            m_bof = m_eof = false;
            return true;
        }
    }
    // No match: back where we were, with that row read again.
    const long err = m_errNo;
    const QString text = m_errText;
    m_pos = savedPos;
    m_currentValid = false;
    if (m_keyed && m_pos >= 0 && m_pos < n && !m_deleted[static_cast<size_t>(m_pos)]) LoadRow(m_pos);
    SetError(err, text);
    return false;
}

bool cRecordset::FindValue(long from, const QString& column, const QVariant& value)
{
    const int index = FieldIndex(column);
    if (index < 0) {
        m_noMatch = true;
        SetError(kErrItemNotFound, QStringLiteral("Item not found in this collection: %1").arg(column));
        return false;
    }
    // value is captured by reference; it lives for the whole Find call.
    return Find(from, [index, &value](const cRecordset& rs) { return detail::SqlEquals(rs.Field(index), value); });
}

bool cRecordset::FindFirst(const QString& column, const QVariant& value)
{
    return FindValue(0, column, value);
}

bool cRecordset::FindNext(const QString& column, const QVariant& value)
{
    return FindValue(m_pos + 1, column, value);
}

bool cRecordset::FindFirst(const std::function<bool(const cRecordset&)>& match)
{
    return Find(0, match);
}

bool cRecordset::FindNext(const std::function<bool(const cRecordset&)>& match)
{
    return Find(m_pos + 1, match);
}

// ---- editing -------------------------------------------------------------

bool cRecordset::CheckEditable()
{
    ClearError();
    if (!m_open || !m_db) {
        SetError(kErrObjectInvalid, NotOpenText());
        return false;
    }
    if (!Updatable()) {
        SetError(kErrNotUpdatable, QStringLiteral("Cannot update. Database or object is read-only."));
        return false;
    }
    return true;
}

// A current row that this recordset has not deleted (dynasets).
bool cRecordset::CheckCurrentSlot()
{
    // Indexes m_deleted, so it is only meaningful for keyed sets; CheckEditable runs first and
    // requires one.
    if (m_pos < 0 || m_pos >= SlotCount()) {
        SetError(kErrNoCurrentRecord, QStringLiteral("No current record."));
        return false;
    }
    if (m_deleted[static_cast<size_t>(m_pos)]) {
        SetError(kErrRecordDeleted, QStringLiteral("Record is deleted."));
        return false;
    }
    return true;
}

bool cRecordset::AddNew()
{
    if (!CheckEditable()) return false;
    // A pending edit is discarded; the position stays where it was, and Update later adds the new
    // row as the last slot.
    CancelUpdate();
    m_editMode = EditMode::AddNew;
    return true;
}

bool cRecordset::Edit()
{
    if (!CheckEditable()) return false;
    CancelUpdate();
    if (!CheckCurrentSlot()) return false;
    // Edit starts from the row as it is now, not as it was when positioned.
    if (!LoadRow(m_pos, &m_seen)) {
        ReleaseSeen();
        return false;
    }
    m_editMode = EditMode::Edit;
    return true;
}

bool cRecordset::SetField(const QString& name, const QVariant& value)
{
    ClearError();
    if (m_editMode == EditMode::None) {
        SetError(kErrNoEditInProgress, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
        return false;
    }
    const int index = FieldIndex(name);
    if (index < 0) {
        SetError(kErrItemNotFound, QStringLiteral("Item not found in this collection: %1").arg(name));
        return false;
    }
    // Empty origin marks an expression or foreign column, as set by PrepareRowReader.
    if (m_origin[static_cast<size_t>(index)].isEmpty()) {
        SetError(kErrFieldNotUpdatable, QStringLiteral("Field '%1' can't be updated.").arg(name));
        return false;
    }
    for (auto& entry : m_buffer) {
        // Setting a field twice replaces its value; the buffer keeps the order in which fields
        // were first set.
        if (entry.first == index) {
            entry.second = value;
            return true;
        }
    }
    m_buffer.emplace_back(index, value);
    return true;
}

void cRecordset::CancelUpdate()
{
    m_editMode = EditMode::None;
    m_buffer.clear();
    ReleaseSeen();
}

// Runs one write statement with values bound in order; returns the row id
// the statement returned (RETURNING rowid), 0 when it returned no row, -1 on
// failure.
static qint64 RunWrite(sqlite3* handle, const QString& sql, const std::vector<QVariant>& values,
                       const std::vector<sqlite3_value*>& stored = {})
{
    // The result is -1 on prepare, bind or step failure, 0 when the RETURNING clause produced no
    // row, else the returned row id.
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), static_cast<int>(text.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return -1;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        if (detail::BindValue(stmt, static_cast<int>(i) + 1, values[i]) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return -1;
        }
    }
    // Stored values follow, bound exactly as they were read.
    for (size_t i = 0; i < stored.size(); ++i) {
        // Stored values take parameter numbers after the plain values: with two values, stored[0]
        // binds to ?3.
        if (sqlite3_bind_value(stmt, static_cast<int>(values.size() + i) + 1, stored[i]) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return -1;
        }
    }
    qint64 rowId = 0;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        rowId = sqlite3_column_int64(stmt, 0);
        // The second step runs the statement to SQLITE_DONE so the write completes.
        rc = sqlite3_step(stmt);
    }
    // Finalize first: the error of a failed step is reported by the handle
    // only after the statement is done with.
    const int finalRc = sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE || finalRc != SQLITE_OK) return -1;
    return rowId;
}

bool cRecordset::Update()
{
    ClearError();
    if (m_editMode == EditMode::None) {
        SetError(kErrNoEditInProgress, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
        return false;
    }
    // CheckEditable runs after the mode test so that a missing edit reports the no-edit error
    // first.
    if (!CheckEditable()) return false;
    sqlite3* handle = m_db->Handle();
    std::vector<QVariant> values;
    values.reserve(m_buffer.size() + 1);
    QStringList columns;
    // Buffer order sets both the column order and the ?N numbers, pairing each column with its
    // value.
    for (const auto& [field, value] : m_buffer) {
        columns << detail::QuoteIdentifier(m_origin[static_cast<size_t>(field)]);
        values.push_back(value);
    }

    if (m_editMode == EditMode::AddNew) {
        QString sql = QStringLiteral("INSERT INTO ") + m_table;
        // With no fields set the row is inserted with the table's defaults.
        if (columns.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            // Two buffered fields a and b give "INSERT INTO t (a, b) VALUES (?1, ?2) RETURNING
            // rowid".
            for (int i = 1; i <= columns.size(); ++i) marks << QStringLiteral("?%1").arg(i);
            sql += QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                 + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        sql += QStringLiteral(" RETURNING rowid");
        const qint64 rowId = RunWrite(handle, sql, values);
        if (rowId < 0) {
            SetErrorFromDb();   // the buffer stays for a retry or CancelUpdate
            return false;
        }
        CancelUpdate();
        // The new row becomes the last slot whether or not it matches the statement's WHERE or
        // ORDER BY, and Position stands on it.
        m_keys.push_back(rowId);
        m_deleted.push_back(false);
        m_lastModified = rowId;
        Position(SlotCount() - 1, -1);
        return true;
    }

    // Edit checked m_pos, and any move cancels the edit, so the slot is still the one Edit read.
    const qint64 key = m_keys[static_cast<size_t>(m_pos)];
    if (!columns.isEmpty()) {
        QStringList sets;
        for (int i = 0; i < columns.size(); ++i) sets << columns[i] + QStringLiteral(" = ?%1").arg(i + 1);
        // The key takes the number after the set values: with two columns it is ?3.
        values.push_back(key);
        QString sql = QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ")
                    + sets.join(QStringLiteral(", "))
                    + QStringLiteral(" WHERE rowid = ?%1").arg(values.size());
        // Optimistic locking: the row is written only when its fields still
        // hold what Edit read, so a change made meanwhile by another
        // connection is not overwritten.
        std::vector<sqlite3_value*> stored;
        // With origins [id, a, b] and a and b set, the clause gains "AND id IS ?4 AND a IS ?5 AND
        // b IS ?6"; IS also matches stored NULLs.
        for (size_t f = 0; f < m_seen.size() && f < m_origin.size(); ++f) {
            if (m_origin[f].isEmpty()) continue;
            stored.push_back(m_seen[f]);
            sql += QStringLiteral(" AND ") + detail::QuoteIdentifier(m_origin[f])
                 + QStringLiteral(" IS ?%1").arg(values.size() + stored.size());
        }
        sql += QStringLiteral(" RETURNING rowid");
        const qint64 rowId = RunWrite(handle, sql, values, stored);
        if (rowId < 0) {
            SetErrorFromDb();
            return false;
        }
        // The statement ran but matched no row: the row changed since Edit or is gone; the buffer
        // stays.
        if (rowId == 0) {
            SetError(kErrChangedByOther,
                     QStringLiteral("The row was changed or deleted by another connection."));
            return false;
        }
        // Writing the integer primary key moves the row to a new id.
        m_keys[static_cast<size_t>(m_pos)] = rowId;
        m_lastModified = rowId;
    } else {
        // Nothing was set, so no statement runs and the row is only read again.
        m_lastModified = key;
    }
    CancelUpdate();
    // Reading the row again makes Field show what the table now holds, including values the table
    // itself changed.
    LoadRow(m_pos);
    return true;
}

bool cRecordset::Delete()
{
    if (!CheckEditable()) return false;
    CancelUpdate();
    if (!CheckCurrentSlot()) return false;
    // RETURNING rowid tells whether a row was actually removed: no returned row means it was
    // already gone.
    const qint64 rowId = RunWrite(m_db->Handle(),
                                  QStringLiteral("DELETE FROM ") + m_table
                                      + QStringLiteral(" WHERE rowid = ?1 RETURNING rowid"),
                                  {QVariant(m_keys[static_cast<size_t>(m_pos)])});
    if (rowId < 0) {
        SetErrorFromDb();
        return false;
    }
    // The slot is marked deleted in both outcomes, and the position stays on it, so reads report a
    // deleted record until the next move.
    m_deleted[static_cast<size_t>(m_pos)] = true;
    ++m_deletedCount;
    m_currentValid = false;
    if (rowId == 0) {
        SetError(kErrChangedByOther, QStringLiteral("The row was deleted by another connection."));
        return false;
    }
    return true;
}

}  // namespace db
