#pragma once
// The common part of the record windows, apart from the widgets: the
// window's recordset (every row of one table in number order, updatable),
// navigation, the prefix search, re-initialisation on the remembered number,
// the next number, and the save protocol for locked rows and duplicate keys.
#include "platform/db/cDatabase.h"

#include <QString>
#include <functional>
#include <memory>

class RecordBrowser {
public:
    RecordBrowser(QString table, QString numberColumn, QString searchColumn);

    // Opens the recordset on goDatabase and stands on its first row.
    bool Open();
    void Close();
    bool IsOpen() const { return m_rs && m_rs->IsOpen(); }
    db::cRecordset* Recordset() const { return m_rs.get(); }
    long LastErrorNumber() const { return m_errNo; }
    QString LastErrorText() const { return m_errText; }

    bool HasRow() const;
    long RowCount() const;
    // Search is offered from 11 rows on.
    bool SearchOffered() const { return RowCount() > 10; }
    bool CanMoveNext() const;
    bool CanMovePrevious() const;
    void MoveFirst();
    void MovePrevious();
    void MoveNext();
    void MoveLast();

    long CurrentNumber() const;
    // Stands on the row with the number; false (position unchanged) when none.
    bool SeekNumber(long number);
    // Stands on the first row, in number order, whose search column begins
    // with the text (taken literally; ASCII letter case ignored) and
    // remembers its number; false (position unchanged) when none.
    bool SearchPrefix(const QString& text);
    // Reads the rows anew and stands on the remembered number's row, else on
    // the first row.
    bool ReInitialize();
    long Remembered = 0;

    // Highest number + 1; 1 for an empty table; 0 without a database
    // location or on a failure.
    long NextNumber() const;

private:
    QString m_table, m_numberColumn, m_searchColumn;
    std::unique_ptr<db::cRecordset> m_rs;
    long m_errNo = 0;
    QString m_errText;
};

// True when text begins with prefix, ASCII letters compared without regard
// to case and every other character exactly (as the database's LIKE does).
bool StartsWithIgnoringAsciiCase(const QString& text, const QString& prefix);

// Deletes the row the recordset stands on after relatedStep (which removes
// or converts the data that refers to it, and answers 0 on success), both in
// one transaction on goDatabase. 0, or the error number with the reason in
// error (relatedFailure when the related step failed).
long DeleteRowWithRelatedData(db::cRecordset& rs, const std::function<long()>& relatedStep,
                              const QString& relatedFailure, QString* error);

// The save protocol. attempt runs the whole action once (it starts its own
// edit or new row, in a transaction) and returns the database error number,
// 0 when saved. A duplicate key calls fixDuplicate (which writes the next
// number into the row's number column, and answers false when the number
// was not the duplicate) and tries again; a duplicate that persists after
// one retry is a failure. A locked row asks "Wait to save?": Yes waits
// three seconds, serving events, and repeats; No abandons.
enum class SaveOutcome { Saved, Abandoned, Failed };
SaveOutcome RunSaveProtocol(const std::function<long()>& attempt, const std::function<bool()>& fixDuplicate,
                            long* failedError = nullptr);
// The wait between two tries on a locked row (tests shorten it).
void SetLockedRowWait(int milliseconds);
