/*
 * Wraps one dynaset over CommonLocations in number order, plus the scalar queries beside it. Open
 * must run before navigation or writes. Most methods check IsOpen or HasCurrentRow first and
 * otherwise answer false, 0 or a Failure result. Counts, new numbers and search matches come from
 * separate queries, and the set is then moved to the row found by number.
 */
#include "locations/PinpointTable.h"

namespace {
const QString kSelectAll = QStringLiteral("SELECT * FROM CommonLocations ORDER BY CommonLocationNumber");
const std::array<const char*, kPinFieldCount> kColumns = {
    "LocationName", "Address1", "Address2", "City", "State", "ZipCode", "Field2"};
}  // namespace

bool cPinpointTable::Open()
{
    // Any earlier set is closed first, so calling Open again reloads the rows.
    Close();
    m_rs = m_db.OpenRecordset(kSelectAll, db::RecordsetType::Dynaset);
    return m_rs != nullptr;
}

void cPinpointTable::Close()
{
    if (m_rs) m_rs->Close();
    m_rs.reset();
}

bool cPinpointTable::HasCurrentRow() const
{
    return m_rs && m_rs->IsOpen() && !m_rs->AtEOF() && !m_rs->AtBOF();
}

long cPinpointTable::CurrentNumber() const
{
    if (!HasCurrentRow()) return 0;
    return static_cast<long>(m_rs->Field(QStringLiteral("CommonLocationNumber")).toLongLong());
}

long cPinpointTable::RowCount() const
{
    // The count is read from the table at each call, not from the set.
    const QVariant count = m_db.Scalar(QStringLiteral("SELECT COUNT(*) FROM CommonLocations"));
    return count.isValid() ? static_cast<long>(count.toLongLong()) : -1;
}

bool cPinpointTable::RowAfterCurrent()
{
    if (!HasCurrentRow()) return false;
    const long position = m_rs->AbsolutePosition();
    m_rs->MoveNext();
    const bool found = !m_rs->AtEOF();
    // Stepping moves the cursor; moving back to the saved position leaves the current row as it
    // was.
    m_rs->Move(position);
    return found;
}

bool cPinpointTable::RowBeforeCurrent()
{
    if (!HasCurrentRow()) return false;
    const long position = m_rs->AbsolutePosition();
    m_rs->MovePrevious();
    const bool found = !m_rs->AtBOF();
    m_rs->Move(position);
    return found;
}

bool cPinpointTable::FindNumber(long number)
{
    if (!IsOpen()) return false;
    // The rows stand in number order: halving finds a row of an import-sized
    // table in a few reads. A table changed under the set falls back to the
    // row-by-row search.
    const long start = m_rs->AtEOF() || m_rs->AtBOF() ? -1 : m_rs->AbsolutePosition();
    long low = 0;
    long high = m_rs->RecordCount() - 1;
    // Example: with the numbers 1, 2, 5, 9 and a search for 5, middle 1 reads 2, so low becomes 2;
    // middle 2 then reads 5 and that row is current.
    while (low <= high) {
        const long middle = low + (high - low) / 2;
        // A failed move, or a position other than the one asked for, ends the halving; the
        // row-by-row search below then decides.
        if (!m_rs->Move(middle) || m_rs->AbsolutePosition() != middle) break;
        const long found = CurrentNumber();
        if (found == number) return true;
        if (found < number) low = middle + 1;
        else high = middle - 1;
    }
    if (m_rs->FindFirst(QStringLiteral("CommonLocationNumber"), static_cast<qlonglong>(number))) return true;
    // When nothing is found, the row that was current stays current, or the first row when there
    // was none.
    if (start >= 0) m_rs->Move(start);
    else m_rs->MoveFirst();
    return false;
}

bool cPinpointTable::FindFirstMatch(const PinpointSearch& search)
{
    if (!IsOpen() || search.IsEmpty()) return false;
    // The lowest matching number comes from one query with the bound parameters; the set then
    // moves to that row.
    const QVariant number = m_db.Scalar(QStringLiteral("SELECT CommonLocationNumber FROM CommonLocations WHERE ")
                                            + search.where + QStringLiteral(" ORDER BY CommonLocationNumber LIMIT 1"),
                                        search.params);
    if (!number.isValid() || number.isNull()) return false;
    return FindNumber(static_cast<long>(number.toLongLong()));
}

long cPinpointTable::NewNumber() const
{
    const QVariant highest = m_db.Scalar(QStringLiteral("SELECT MAX(CommonLocationNumber) FROM CommonLocations"));
    if (!highest.isValid()) return -1;
    // MAX over an empty table is Null, which gives 1.
    return highest.isNull() ? 1 : static_cast<long>(highest.toLongLong()) + 1;
}

bool cPinpointTable::BeginModify()
{
    return HasCurrentRow() && m_rs->Edit();
}

void cPinpointTable::CancelModify()
{
    if (m_rs && m_rs->EditInProgress()) m_rs->CancelUpdate();
}

bool cPinpointTable::ModifyPending() const
{
    return m_rs && m_rs->EditInProgress();
}

bool cPinpointTable::SetValues(const PinpointValues& values, bool onlyMarked)
{
    for (int f = 0; f < kPinFieldCount; ++f) {
        if (onlyMarked && !values.write[static_cast<size_t>(f)]) continue;
        // The first field that cannot be set stops the loop with false.
        if (!m_rs->SetField(QString::fromLatin1(kColumns[static_cast<size_t>(f)]), values.text[static_cast<size_t>(f)]))
            return false;
    }
    return true;
}

PinpointWriteResult cPinpointTable::Failure(long errNo, const QString& text) const
{
    PinpointWriteResult result;
    // A zero error number becomes kErrOther, so a failure never reads as Ok.
    result.errNo = errNo ? errNo : db::kErrOther;
    result.errText = text;
    return result;
}

PinpointWriteResult cPinpointTable::Add(const PinpointValues& values, const PinpointMark& mark)
{
    if (!IsOpen()) return Failure(db::kErrObjectInvalid, QStringLiteral("The PinPoint table is not open."));
    PinpointWriteResult last;
    for (int attempt = 0; attempt < kPinpointNumberAttempts; ++attempt) {
        // The number is read inside the write transaction, so two programs
        // adding at once cannot take the same one.
        db::cTransaction transaction(m_db);
        if (!transaction.Active()) return Failure(m_db.LastErrorNumber(), m_db.LastErrorText());
        const long number = NewNumber();
        if (number < 0) return Failure(m_db.LastErrorNumber(), m_db.LastErrorText());
        if (!m_rs->AddNew()) return Failure(m_rs->LastErrorNumber(), m_rs->LastErrorText());
        bool ok = m_rs->SetField(QStringLiteral("CommonLocationNumber"), static_cast<qlonglong>(number));
        // The mark is written only for a map point with both coordinates non-zero, and IsMarked is
        // set to 1 along with them.
        if (ok && mark.fromMap && mark.longitude != 0 && mark.latitude != 0) {
            ok = m_rs->SetField(QStringLiteral("Longitude"), mark.longitude)
              && m_rs->SetField(QStringLiteral("Latitude"), mark.latitude)
              && m_rs->SetField(QStringLiteral("IsMarked"), 1);
        }
        ok = ok && SetValues(values, false) && m_rs->Update();
        if (ok && transaction.Commit()) {
            PinpointWriteResult saved;
            saved.number = number;
            return saved;
        }
        // When every write succeeded, the commit is what failed, so the error is the database's;
        // otherwise it is the recordset's.
        last = ok ? Failure(m_db.LastErrorNumber(), m_db.LastErrorText())
                  : Failure(m_rs->LastErrorNumber(), m_rs->LastErrorText());
        m_rs->CancelUpdate();
        // The pending new row is dropped first. Only a duplicate key leads to another attempt,
        // which reads the number anew in a new transaction.
        if (last.errNo != db::kErrDuplicateKey) return last;
    }
    return last;
}

PinpointWriteResult cPinpointTable::SaveModify(const PinpointValues& values)
{
    if (!ModifyPending()) return Failure(db::kErrNoEditInProgress, QStringLiteral("No change in progress."));
    // The number is read before Update and returned with the result.
    const long number = CurrentNumber();
    if (!SetValues(values, true) || !m_rs->Update()) {
        const PinpointWriteResult failed = Failure(m_rs->LastErrorNumber(), m_rs->LastErrorText());
        return failed;
    }
    PinpointWriteResult saved;
    saved.number = number;
    return saved;
}

PinpointWriteResult cPinpointTable::DeleteCurrent()
{
    if (!HasCurrentRow()) return Failure(db::kErrNoCurrentRecord, QStringLiteral("No current record."));
    // The number is read while the row is still current, before Delete removes it.
    const long number = CurrentNumber();
    if (!m_rs->Delete()) return Failure(m_rs->LastErrorNumber(), m_rs->LastErrorText());
    PinpointWriteResult deleted;
    deleted.number = number;
    return deleted;
}
