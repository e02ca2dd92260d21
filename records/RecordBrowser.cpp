/*
 * Holds one dynaset over a whole table, ordered by its number column, and moves through it for a
 * record window, with guards that keep each move on an existing row. Seek and search restore the
 * previous position when they find nothing. A successful search stores the row's number in
 * Remembered, so ReInitialize can return to that row after a requery or a reopen. The free
 * functions serve the windows' saves and deletes. DeleteRowWithRelatedData runs a related step and
 * the delete in one transaction, and RunSaveProtocol repeats an attempt through duplicate keys and
 * locked rows.
 */
#include "records/RecordBrowser.h"

#include "core/KorvinMapper.h"
#include "core/MessageBox.h"
#include "core/globals.h"

#include <QEventLoop>
#include <QTimer>

namespace {
// Milliseconds RunSaveProtocol waits before retrying a locked row; SetLockedRowWait changes it.
int gLockedRowWait = 3000;
}

RecordBrowser::RecordBrowser(QString table, QString numberColumn, QString searchColumn)
    : m_table(std::move(table)), m_numberColumn(std::move(numberColumn)), m_searchColumn(std::move(searchColumn))
{
}

bool RecordBrowser::Open()
{
    // Any earlier recordset is closed and the error state cleared first, so a failed Open leaves
    // no recordset and only the new reason.
    Close();
    m_errNo = 0;
    m_errText.clear();
    if (!goDatabase) {
        m_errNo = db::kErrObjectInvalid;
        m_errText = QStringLiteral("The database is not open.");
        return false;
    }
    // Table and column names are the window's own, never user values.
    m_rs = goDatabase->OpenRecordset(QStringLiteral("Select * from ") + m_table + QStringLiteral(" ORDER BY ") +
                                         m_numberColumn,
                                     db::RecordsetType::Dynaset);
    if (!m_rs) {
        m_errNo = goDatabase->LastErrorNumber();
        m_errText = goDatabase->LastErrorText();
        return false;
    }
    return true;
}

void RecordBrowser::Close()
{
    if (m_rs) m_rs->Close();
    // reset runs even when there was nothing to close, so m_rs is null afterwards in every case.
    m_rs.reset();
}

// An empty or fully traversed recordset sits at EOF or BOF, which counts as having no row.
bool RecordBrowser::HasRow() const { return m_rs && !m_rs->AtEOF() && !m_rs->AtBOF(); }

long RecordBrowser::RowCount() const { return m_rs ? m_rs->RecordCount() : 0; }

bool RecordBrowser::CanMoveNext() const
{
    // Positions are zero-based: with 5 rows, moving next is allowed only from positions 0 to 3.
    return HasRow() && m_rs->AbsolutePosition() < m_rs->RecordCount() - 1;
}

bool RecordBrowser::CanMovePrevious() const { return HasRow() && m_rs->AbsolutePosition() > 0; }

void RecordBrowser::MoveFirst()
{
    // On an empty recordset there is no row to land on, so nothing moves.
    if (m_rs && m_rs->RecordCount() > 0) m_rs->MoveFirst();
}

void RecordBrowser::MovePrevious()
{
    if (CanMovePrevious()) m_rs->MovePrevious();
}

void RecordBrowser::MoveNext()
{
    if (CanMoveNext()) m_rs->MoveNext();
}

void RecordBrowser::MoveLast()
{
    if (m_rs && m_rs->RecordCount() > 0) m_rs->MoveLast();
}

long RecordBrowser::CurrentNumber() const
{
    // Gives 0 when there is no current row, which a caller cannot tell apart from a row numbered
    // 0.
    return HasRow() ? static_cast<long>(m_rs->Field(m_numberColumn).toLongLong()) : 0;
}

bool RecordBrowser::SeekNumber(long number)
{
    if (!m_rs || m_rs->RecordCount() == 0) return false;
    const long before = m_rs->AbsolutePosition();
    m_rs->FindFirst(m_numberColumn, static_cast<qlonglong>(number));
    if (m_rs->NoMatch()) {
        // A failed FindFirst moves the cursor, so the saved position is restored; a negative
        // position (no current row) is left alone.
        if (before >= 0) m_rs->Move(before);
        return false;
    }
    return true;
}

bool StartsWithIgnoringAsciiCase(const QString& text, const QString& prefix)
{
    if (prefix.size() > text.size()) return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        const QChar a = text[i], b = prefix[i];
        if (a == b) continue;
        // Non-ASCII characters must match exactly: "a" matches "A", but "é" does not match "É".
        if (a.unicode() < 128 && b.unicode() < 128 && a.toLower() == b.toLower()) continue;
        return false;
    }
    return true;
}

bool RecordBrowser::SearchPrefix(const QString& text)
{
    if (!m_rs || m_rs->RecordCount() == 0) return false;
    const long before = m_rs->AbsolutePosition();
    const QString column = m_searchColumn;
    m_rs->FindFirst([&](const db::cRecordset& rs) {
        // Null search fields never match, so rows without a value are skipped.
        return !rs.IsNull(column) && StartsWithIgnoringAsciiCase(rs.Text(column), text);
    });
    if (m_rs->NoMatch()) {
        if (before >= 0) m_rs->Move(before);
        return false;
    }
    // Only a search hit updates Remembered; SeekNumber leaves it as it was.
    Remembered = CurrentNumber();
    return true;
}

bool RecordBrowser::ReInitialize()
{
    if (!IsDatabaseConfigured()) return false;
    // Requery is tried first; a missing recordset or a failed requery falls back to a full Open.
    if (!m_rs || !m_rs->Requery()) {
        if (!Open()) return false;
    }
    // If the remembered row is gone, for example because it was deleted, the window lands on the
    // first row.
    if (!SeekNumber(Remembered)) MoveFirst();
    return true;
}

long RecordBrowser::NextNumber() const
{
    if (!IsDatabaseConfigured() || !goDatabase) return 0;
    const QVariant top = goDatabase->Scalar(QStringLiteral("SELECT ") + m_numberColumn + QStringLiteral(" FROM ") +
                                            m_table + QStringLiteral(" ORDER BY ") + m_numberColumn +
                                            QStringLiteral(" Desc LIMIT 1"));
    // No value and no error means an empty table, whose first number is 1; an error gives 0.
    if (!top.isValid()) return goDatabase->LastErrorNumber() == db::kErrNone ? 1 : 0;
    return static_cast<long>(top.toLongLong()) + 1;
}

long DeleteRowWithRelatedData(db::cRecordset& rs, const std::function<long()>& relatedStep,
                              const QString& relatedFailure, QString* error)
{
    if (!goDatabase) return db::kErrObjectInvalid;
    db::cDatabase& database = *goDatabase;
    db::cTransaction tx(database);
    if (!tx.Active()) {
        if (error) *error = database.LastErrorText();
        return database.LastErrorNumber();
    }
    // The related step's result decides what happens: 0 continues, a negative value is returned
    // negated (-5 gives 5), and a positive value becomes kErrOther.
    if (const long step = relatedStep(); step != 0) {
        if (error) *error = relatedFailure;
        return step < 0 ? -step : db::kErrOther;
    }
    if (!rs.Delete() || !tx.Commit()) {
        // The recordset's error is preferred; the database's error is used when the recordset
        // reports none, as when only the commit failed.
        if (error) *error = rs.LastErrorText().isEmpty() ? database.LastErrorText() : rs.LastErrorText();
        return rs.LastErrorNumber() ? rs.LastErrorNumber() : database.LastErrorNumber();
    }
    return 0;
}

void SetLockedRowWait(int milliseconds) { gLockedRowWait = milliseconds; }

SaveOutcome RunSaveProtocol(const std::function<long()>& attempt, const std::function<bool()>& fixDuplicate,
                            long* failedError)
{
    bool duplicateRetried = false;
    for (;;) {
        const long error = attempt();
        if (error == db::kErrNone) return SaveOutcome::Saved;
        if (error == db::kErrDuplicateKey) {
            // The number column's duplicate is mended as often as it occurs;
            // another column's duplicate gets one more try.
            const bool numberFixed = fixDuplicate && fixDuplicate();
            if (numberFixed) continue;
            // A duplicate that fixDuplicate could not resolve gets exactly one plain retry; a
            // second such duplicate falls through to failure.
            if (!duplicateRetried) {
                duplicateRetried = true;
                continue;
            }
        } else if (error == db::kErrLocked) {
            const int answer = MsgBox(QStringLiteral("This record is currently locked by another user in the system!\r\n"
                                                     "Do you wish to wait until the system is able to save your "
                                                     "changes?"),
                                      vbQuestion + vbYesNo, QStringLiteral("Wait to save?"));
            if (answer != vbYes) return SaveOutcome::Abandoned;
            // The wait runs a local event loop so the window keeps repainting and responding
            // during it.
            QEventLoop loop;
            QTimer::singleShot(gLockedRowWait, &loop, &QEventLoop::quit);
            loop.exec();
            continue;
        }
        // Any other error, or a duplicate that persists, ends the loop and reports the error
        // number when the caller asked for it.
        if (failedError) *failedError = error;
        return SaveOutcome::Failed;
    }
}
