#pragma once
// One "Create File": rows of a data type are read anew, written to the
// chosen file, and (time and inventory) the rows written are marked as
// exported once the file has landed. Headless, so the window and the
// benchmark drive the same code.
#include "export/cExportFileWriter.h"
#include "export/cExportSource.h"

#include <QString>
#include <functional>

namespace pontera {

struct ExportColumn {
    QString fieldName;
    QString heading;
    QString type;   // type text of the field grid
};

struct ExportRunHooks {
    // Yes/No question before a long run; answers vbYes or vbNo.
    std::function<int(const QString&)> ask;
    // Status panel text; called at most every 50 ms during the rows.
    std::function<void(const QString&)> status;
    // Lets pending events run and tells whether the user cancelled; called
    // at most every 50 ms.
    std::function<bool()> cancelled;
    // Longest pause between two calls of status and cancelled.
    qint64 eventIntervalMs = 50;
    // The rows could not be read: record is the one being read (0 before
    // the first); the run then ends as failed.
    std::function<void(long record, const QString& description)> readFailed;
    // Called once, just before the first line is written: from here on
    // the run cannot be cancelled by the window's button.
    std::function<void()> writing;
    // Tests: prepares the writer (e.g. an injected write failure).
    std::function<void(cExportFileWriter&)> prepareWriter;
};

struct ExportRunResult {
    enum class Outcome { Written, ReadOnly, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    QString status;          // final status panel text
    long rows = 0;           // record lines written
    long marked = 0;         // rows marked exported
    bool markingFailed = false;
    bool utf8 = false;       // written as UTF-8 with a byte-order mark
    bool stoppedCollecting = false;  // cancelled before the first line
};

inline const QString kFileNameEmpty = QStringLiteral("File name is empty");
inline const QString kExportCompleted = QStringLiteral("Export Completed Successfully");
inline const QString kExportUnsuccessful = QStringLiteral(". Export unsuccessful");

// The read-only refusal shown before the user chooses again.
QString ReadOnlyMessage();
// "There are N records to be exported. ..."
QString LongExportQuestion(long count);

// asksAbove200: the data type asks before more than 200 rows.
ExportRunResult RunExport(cExportSource& source, const ExportSelection& selection,
                          const std::vector<ExportColumn>& columns, const QString& path, bool asksAbove200,
                          const ExportRunHooks& hooks);

}  // namespace pontera
