#pragma once
// The pinpoint records window's table work: the dynaset over
// CommonLocations by number, neighbours, search, new numbers and the writes.
// No widgets; the window turns the results into its screens and messages.
#include "locations/PinpointFields.h"
#include "platform/db/cDatabase.h"

#include <QString>
#include <array>
#include <memory>

// Record fields a save writes, in the order they are set.
enum PinpointField { kPinName, kPinAddress1, kPinAddress2, kPinCity, kPinState, kPinZip, kPinField2, kPinFieldCount };

struct PinpointValues {
    std::array<QString, kPinFieldCount> text;
    // Modify writes only the fields marked here; the others keep what is
    // stored (a field may be unable to show its stored value).
    std::array<bool, kPinFieldCount> write{true, true, true, true, true, true, true};
};

// A marked map point for a new row; none when either coordinate is 0.
struct PinpointMark {
    bool fromMap = false;
    double longitude = 0;
    double latitude = 0;
};

struct PinpointWriteResult {
    long errNo = 0;          // 0 saved; else the engine's error number
    QString errText;
    long number = 0;         // the row's number after an add or a change
    bool Ok() const { return errNo == 0; }
};

// How many new numbers an add tries before a duplicate key counts as a failure.
constexpr int kPinpointNumberAttempts = 3;
// The most rows the window lets the user add.
constexpr long kMaxPinpoints = 100;

class cPinpointTable {
public:
    explicit cPinpointTable(db::cDatabase& database) : m_db(database) {}

    bool Open();
    void Close();
    bool IsOpen() const { return m_rs && m_rs->IsOpen(); }
    db::cRecordset* Records() const { return m_rs.get(); }
    bool HasCurrentRow() const;
    long CurrentNumber() const;  // 0 when no current row

    long RowCount() const;       // of the table, read now; -1 on a failure
    bool RowAfterCurrent();      // found by stepping, as the window's buttons need
    bool RowBeforeCurrent();

    // Moves to the row with the number; false (position kept) when none.
    bool FindNumber(long number);
    // Moves to the first matching row in number order; false when none.
    bool FindFirstMatch(const PinpointSearch& search);

    // Highest number + 1, 1 for an empty table; -1 on a failure.
    long NewNumber() const;

    // Starts editing the current row: what it holds now is what the save
    // expects to find (a change by another program meanwhile gives 3197).
    bool BeginModify();
    void CancelModify();
    bool ModifyPending() const;

    // Adds a row with the next free number, in one write transaction.
    PinpointWriteResult Add(const PinpointValues& values, const PinpointMark& mark);
    // Writes the pending modification of the current row.
    PinpointWriteResult SaveModify(const PinpointValues& values);
    PinpointWriteResult DeleteCurrent();

private:
    bool SetValues(const PinpointValues& values, bool onlyMarked);
    PinpointWriteResult Failure(long errNo, const QString& text) const;

    db::cDatabase& m_db;
    std::unique_ptr<db::cRecordset> m_rs;
};
