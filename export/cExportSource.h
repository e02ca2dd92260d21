#pragma once
// One data type's rows for the export: count, then a run that hands out the
// values of the chosen fields row by row (streamed from the database, so a
// large export never sits in memory as texts). Values are texts: numbers in
// their decimal form, Booleans "True"/"False", Null "".
#include "platform/db/cDatabase.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace pontera {

struct ExportSelection {
    bool byDate = false;
    qint32 start = 0;                 // YYYYMMDD, both ends included
    qint32 stop = 0;
    std::vector<qint64> subjects;     // GPS: one TrackID per subject
    bool formatDate = false;          // "Undo Date" shown: dates as MM/DD/YYYY
    bool formatTime = false;          // "Undo Time" shown: times as H:MM:SS
    qint32 exportFilterID = 0;
    bool severalSubjects = false;     // GPS: chosen from the list of subjects
};

class cExportSource {
public:
    virtual ~cExportSource() = default;
    // Why the selection cannot be read ("" when it can).
    virtual QString CheckSelection(const ExportSelection&) const { return QString(); }
    // Number of rows of the selection; false on failure (ErrorText).
    virtual bool Count(const ExportSelection& selection, long& count) = 0;
    // Starts a run producing the named fields in this order.
    virtual bool Start(const ExportSelection& selection, const QStringList& fieldNames) = 0;
    // Next row; false at the end or on failure (Failed()).
    virtual bool Next(QStringList& values) = 0;
    // Whether every value of the field at `index` (in the order Start was
    // given) that is not empty is a number in the very text a Number column
    // of the file gives it (ExportNumberText): the file then takes it as it
    // stands, without reading it back and writing it again.
    virtual bool GivesFileNumbers(size_t index) const
    {
        (void)index;
        return false;
    }
    bool Failed() const { return !m_error.isEmpty(); }
    // Count stopped because Cancelled answered true (GPS, between subjects).
    bool WasCancelled() const { return m_cancelled; }
    // Lets pending events run between subjects; true stops the count.
    std::function<bool()> Cancelled;
    QString ErrorText() const { return m_error; }

    // Time and inventory rows are marked once their file has landed.
    virtual bool MarksRows() const { return false; }
    // Keys of the rows handed out by the current run.
    const std::vector<qint64>& TakenKeys() const { return m_keys; }
    // Marks the given keys exported, in one transaction; the count marked.
    virtual bool MarkExported(const std::vector<qint64>&, long& marked)
    {
        marked = 0;
        return true;
    }

protected:
    void SetError(const QString& text) { m_error = text; }
    // Steps the run's statement: true on a row; at the end or on a failure
    // (kept in ErrorText) the statement is dropped.
    bool StepRows(std::unique_ptr<db::cStatement>& rows);
    void ClearState()
    {
        m_error.clear();
        m_keys.clear();
        m_cancelled = false;
    }
    std::vector<qint64> m_keys;
    bool m_cancelled = false;

private:
    QString m_error;
};

// Helpers shared by the sources.
QString ColumnTextOf(db::cStatement& st, int column);        // Null -> "", reals shortest
QString BooleanTextOf(db::cStatement& st, int column);       // "True"/"False", Null -> ""
QString DateValueText(const QString& stored, bool formatted);
QString TimeValueText(const QString& stored, bool formatted);

// A one-row lookup: Found fills row; Failed has shown failureMessage.
enum class LookupResult { Found, Missing, Failed };
LookupResult LookUpRow(db::cDatabase& database, const QString& sql, const db::Params& params, QVariantList& row,
                       const QString& failureMessage);

}  // namespace pontera
