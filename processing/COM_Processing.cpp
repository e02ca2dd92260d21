#include "processing/COM_Processing.h"

#include "core/BusyCursor.h"
#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "core/KorvinMapper.h"
#include "core/globals.h"
#include "platform/files/FilePaths.h"
#include "processing/CleanedOriginals.h"
#include "processing/FileDisposal.h"
#include "processing/ProcessedFiles.h"
#include "processing/ProcessingPhases.h"
#include "processing/ProcessingDb.h"
#include "processing/RecordInterpreter.h"
#include "processing/StoredRows.h"
#include "processing/TrackerTime.h"
#include "processing/cFileAnalizer.h"
#include "processing/cFileScan.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <optional>

namespace {

// How often the window gets its progress and its events while a file is
// read: often enough that Stop answers within a tenth of a second, rarely
// enough that a million lines are not slowed by repainting.
constexpr qint64 kProgressEveryMs = 5;

FileFate gLastFate = FileFate::Untouched;
FileOutcome gLastOutcome = FileOutcome::Skipped;

// A file no pass settled is still in its folder, unless another run took it.
FileOutcome OutcomeOf(FileFate fate, const QString& path)
{
    switch (fate) {
    case FileFate::Processed:
    case FileFate::StoredBefore: return FileOutcome::Stored;
    case FileFate::Failed: return FileOutcome::SetAside;
    case FileFate::Killed: return FileOutcome::Deleted;
    case FileFate::NotMoved: return FileOutcome::LeftInPlace;
    case FileFate::Untouched: break;
    }
    return IsExistingFile(path) ? FileOutcome::LeftInPlace : FileOutcome::Skipped;
}

bool IsRetryCode(const QString& code)
{
    return code == QLatin1String("-1") || code == QLatin1String("-2") || code == QLatin1String("-3")
           || code == QLatin1String("-79") || code == QLatin1String("-95");
}

void ShowProgress(ProcessingProgress* window, int percent)
{
    if (!window)
        return;
    if (gbProcessingWindow)
        window->SetStatusText(QString::number(percent) + QStringLiteral(" % Complete"));
    else
        window->SetProgressValue(percent);
}

// A failure of the run itself (not of a record): the file stays where it is.
void RunFailure(const QString& text)
{
    LogError(QStringLiteral("CycleRead: ") + text);
    if (glResultCode == 0 || gsResultCode == QLatin1String("0"))
        SetProcessingResult(-1, QStringLiteral("-1"), false);
}

// Lets the window's events run while a large file is read through before
// its first record.
std::function<void()> ServingEvents(ProcessingProgress* window)
{
    if (!window)
        return {};
    return [window] { window->ServeEvents(); };
}

// A file whose rows an earlier run committed (and was cut off before it
// could delete it) is deleted as processed, and nothing is written; not
// once a purge or a removal took what it stored. The answer that deletes
// it is taken under the write lock, held until the file is gone; a file
// not stored (most are) is passed on without waiting for the lock.
bool DeleteIfAlreadyStored(const QString& path, ProcessingProgress* window)
{
    db::cDatabase* d = procdb::Db();
    if (!d)
        return false;
    const std::optional<FileFingerprint> file = FingerprintOf(path, ServingEvents(window));
    if (!file || IsRecordedAsProcessed(*file) != 1)
        return false;
    db::cTransaction lock(*d);
    if (!lock.Active() || IsRecordedAsProcessed(*file) != 1) {
        procdb::ResetStatements();
        return false;
    }
    DeleteAsAlreadyStored(path, *file,
                          QStringLiteral("The rows of ") + path
                              + QStringLiteral(" were stored by an earlier run; the file is deleted as processed."),
                          lock);
    return true;
}

// A connection inside a transaction begun elsewhere: a pass would run as a
// part of it, its commit neither its own nor durable, yet its file would go.
bool RefusedInsideTransaction(db::cDatabase* d, const QString& path)
{
    if (!d || !d->InTransaction())
        return false;
    gsProcessMessage = QStringLiteral("The database connection is inside another transaction; the file was left as it is.");
    LogError(QStringLiteral("CycleRead: ") + gsProcessMessage + QStringLiteral(" File: ") + path);
    SetProcessingResult(-1, QStringLiteral("-1"), false);
    return true;
}

enum class PassEnd { Settled, Retry, Abandoned };

// One pass over the file, inside one transaction. mayClean: a failure on
// bad data asks for a cleaned second pass instead of settling the file.
PassEnd ReadPass(const QString& folder, ProcessingProgress* window, bool& retry, bool mayClean)
{
    const QString path = folder + gsProcessFileName;
    db::cDatabase* d = procdb::Db();
    if (!d) {
        RunFailure(QStringLiteral("The database is not open."));
        return PassEnd::Abandoned;
    }
    QElapsedTimer phase;
    phase.start();
    cFileScan scan;
    scan.ServeEvents = ServingEvents(window);
    const bool scanned = scan.InitializeTheFile(path, FolderPath(gsDBFolder));
    gProcessingPhases.scanNs += phase.nsecsElapsed();
    if (!scanned) {
        RunFailure(QStringLiteral("The file could not be read: ") + scan.LastErrorText());
        return PassEnd::Abandoned;
    }
    giEvmFile = scan.HasEvmRecords ? 1 : 0;
    const auto dropScan = [&scan] {
        scan.AbortScan = true;
        QStringList none;
        scan.SingleLine(none);  // closes and removes the work copy
    };
    long lineNumber = 0;
    ResetProcessingState();
    if (RefusedInsideTransaction(d, path)) {
        dropScan();
        return PassEnd::Abandoned;
    }
    // The file is deleted right after this pass commits: the commit must be
    // on disk by then, or a power cut loses both.
    db::cSyncedCommits synced(*d);
    PassTransaction pass(*d);
    if (!pass.Active()) {
        dropScan();
        if (d->LastErrorNumber() == db::kErrLocked) {
            // Another run or program holds the database past the wait: the
            // file is not at fault and stays for the next run.
            gsProcessMessage = QStringLiteral("The database is busy; the file was left for the next run.");
            RunFailure(gsProcessMessage + QStringLiteral(" File: ") + path);
        } else {
            RunFailure(QStringLiteral("No transaction could be started: ") + d->LastErrorText());
        }
        return PassEnd::Abandoned;
    }
    // What of the file is stored already decides what the pass writes: it is
    // asked under the pass's write lock (held from its beginning), so that
    // another run storing the same recordings commits either before it, and
    // is seen, or after this pass.
    StoredBeginning storedBefore;
    const std::optional<FileFingerprint> file = FingerprintOf(path, ServingEvents(window));
    if (!file || FindStoredBeginning(path, *file, storedBefore) < 0) {
        const QString why = file ? procdb::LastErrorText() : QStringLiteral("the file could not be read");
        dropScan();
        procdb::ResetStatements();
        pass.Rollback();
        gsProcessMessage = QStringLiteral("What of the file is stored already could not be looked up; the file was "
                                          "left for the next run.");
        RunFailure(gsProcessMessage + QStringLiteral(" File: ") + path + QStringLiteral(": ") + why);
        return PassEnd::Abandoned;
    }
    if (gAfterStoredLookupHook)
        gAfterStoredLookupHook(path);
    // The rows keyed in at the unit that are on file, read under the same lock.
    const storedrows::PassScope rowsOnFile;
    if (storedBefore.wholeFile) {
        // Another run stored it since it was first asked.
        dropScan();
        procdb::ResetStatements();
        pass.UndoWrites();
        DeleteAsAlreadyStored(path, *file,
                              QStringLiteral("The rows of ") + path
                                  + QStringLiteral(" were stored by an earlier run; the file is deleted as processed."),
                              pass.Lock());
        gLastFate = FileFate::StoredBefore;
        return PassEnd::Settled;
    }
    const StoredLines& stored = storedBefore.rows;

    // Records whose rows are stored already are read for what they tell of
    // the unit and the records after them; their rows are taken back.
    std::optional<db::cTransaction> storedSpan;
    bool spanFailed = false;
    const auto endStoredSpan = [&] {
        if (!storedSpan)
            return;
        procdb::ResetStatements();
        storedSpan->Rollback();
        storedSpan.reset();
        ForgetRecordsTakenBack();
        storedrows::ForgetNotes();
    };
    bool stopped = false;
    phase.restart();
    if (scan.LineCount <= 0) {
        // Nothing but empty lines: a failure of its own, not worth cleaning.
        gsProcessMessage = QStringLiteral("Error occurred in processing.\r\nThe file holds no records.");
        LogError(gsProcessMessage + QStringLiteral(" File: ") + path);
        SetProcessingResult(-1, QStringLiteral("-1"), false);
        scan.AbortScan = true;
        QStringList none;
        scan.SingleLine(none);
    } else {
        QElapsedTimer shown;
        shown.start();
        QStringList fields;
        for (;;) {
            scan.SingleLine(fields);
            const QString head = fields.isEmpty() ? QStringLiteral("0") : fields.at(0);
            const bool skip = head.compare(cFileScan::kSkipLine, Qt::CaseInsensitive) == 0;
            if (!skip && head == cFileScan::kEndOfFile)
                break;
            ++lineNumber;
            const int percent = static_cast<int>(
                std::min<qint64>(100, CIntRound(static_cast<double>(lineNumber) * 100.0 / scan.LineCount)));
            if (lineNumber == stored.first && stored.count > 0 && !storedSpan.emplace(*d).Active()) {
                spanFailed = true;
                scan.AbortScan = true;
                scan.SingleLine(fields);
                break;
            }
            // Data records an earlier pass stored keep their rows through a
            // purge or a removal: read, not written again.
            gbDataRecordStoredBefore = storedBefore.dataRecords.Holds(lineNumber);
            if (!skip && InterpretRecord(fields, lineNumber, percent) != 0) {
                if (mayClean && IsRetryCode(gsResultCode))
                    retry = !retry;
                scan.AbortScan = true;
                scan.SingleLine(fields);  // closes and removes the work copy
                break;
            }
            if (lineNumber == stored.first + stored.count - 1)
                endStoredSpan();
            if (shown.elapsed() >= kProgressEveryMs) {
                ShowProgress(window, percent);
                if (window)
                    window->ServeEvents();
                shown.restart();
                if (!gbProcessingRun) {
                    stopped = true;
                    scan.AbortScan = true;
                    scan.SingleLine(fields);
                    break;
                }
            }
        }
    }
    scan.CloseTheFile();
    gbDataRecordStoredBefore = false;
    endStoredSpan();
    gProcessingPhases.recordsNs += phase.nsecsElapsed();
    if (spanFailed) {
        procdb::ResetStatements();
        pass.Rollback();
        RunFailure(QStringLiteral("No transaction could be started: ") + d->LastErrorText());
        return PassEnd::Abandoned;
    }
    if (scan.ScanFailed() && !stopped && glResultCode == 0) {
        procdb::ResetStatements();
        pass.Rollback();
        RunFailure(QStringLiteral("The file could not be read to its end: ") + scan.LastErrorText());
        return PassEnd::Abandoned;
    }
    if (retry) {
        procdb::ResetStatements();
        pass.Rollback();
        return PassEnd::Retry;
    }
    phase.restart();
    if (gbProcessingWindow) {
        gLastFate = FinishProcessedFile(folder, pass, stored);
        if (window)
            window->SetStatusText(QStringLiteral("100 % Complete"));
    } else {
        if (window)
            window->SetProgressValue(100);
        gLastFate = FinishProcessedFile(folder, pass, stored);
    }
    gProcessingPhases.finishNs += phase.nsecsElapsed();
    return PassEnd::Settled;
}

// What became of a cleaning: read but not replaced (its text could not be
// kept, or the cleaned copy could not be made or put in place) leaves the
// file as it was; Failed: the file could not be read.
enum class Cleaning { Cleaned, NotReplaced, Failed };

Cleaning CleanFile(const QString& path)
{
    cFileAnalizer cleaner([](const QString& serial) { return GetVehicleFromTracker(serial); });
    const bool cleaned = CleanKeepingOriginal(path, [&](const BeforeReplaceStep& keep) {
        cleaner.BeforeReplace = keep;
        return cleaner.AnalizeFile(path, cFileAnalizer::WorkCopyOf(path));
    });
    if (cleaned)
        return Cleaning::Cleaned;
    if (cleaner.ReadResult != cFileAnalizer::kRead)
        return Cleaning::Failed;
    if (cleaner.WriteResult != cFileAnalizer::kNotReplaced)
        LogError(QStringLiteral("CycleRead: the file could not be cleaned (") + cleaner.ErrorText
                 + QStringLiteral("); it is set aside as it is: ") + path);
    return Cleaning::NotReplaced;
}

}  // namespace

ProcessingPhases gProcessingPhases;

std::function<void(const QString& path)> gAfterStoredLookupHook;

bool CleanGPSFile(const QString& path) { return CleanFile(path) == Cleaning::Cleaned; }

long CycleRead(const QString& folder, ProcessingProgress* window)
{
    gLastFate = FileFate::Untouched;
    gbEvmDateErrorLogged = false;
    trackertime::ClearOffsetCache();
    bool retry = false;
    bool cleaned = false;
    do {
        if (retry && !cleaned) {
            cleaned = true;
            const Cleaning cleaning = CleanFile(folder + gsProcessFileName);
            if (cleaning == Cleaning::NotReplaced) {
                // Left as it is, it would fail the same way on every run:
                // read once more as it is, it is set aside with its note.
                retry = false;
                ReadPass(folder, window, retry, false);
                break;
            }
            if (cleaning == Cleaning::Failed) {
                LogError(QStringLiteral("CycleRead: the file could not be cleaned: ") + folder + gsProcessFileName);
                break;
            }
            // The record holds the text a file was stored with: the cleaned
            // one, for the same bytes given again.
            if (DeleteIfAlreadyStored(folder + gsProcessFileName, window)) {
                gLastFate = FileFate::StoredBefore;
                break;
            }
        }
        retry = false;
        if (ReadPass(folder, window, retry, true) != PassEnd::Retry)
            break;
    } while (retry && !cleaned);
    procdb::ClearStatements();
    return 0;
}

long ProcessGPSFile(const QString& folder, ProcessingProgress* window)
{
    BusyCursor busy;
    gsResultCode = QStringLiteral("0");
    ResetFileHeader();
    ResetDownloadIds();
    gLastFate = FileFate::Untouched;
    gLastOutcome = FileOutcome::Skipped;
    gProcessingPhases = {};
    if (RefusedInsideTransaction(procdb::Db(), folder + gsProcessFileName)) {
        gLastOutcome = IsExistingFile(folder + gsProcessFileName) ? FileOutcome::LeftInPlace : FileOutcome::Skipped;
        return -1;
    }
    if (!IsExistingFile(folder + gsProcessFileName)) {
        gsProcessMessage = QStringLiteral("Failed to locate indicated gps data file\r\n") + gsProcessFolder;
        LogError(QStringLiteral("Error occurred in the ProcessGPSFile routine on the frmProcessDataFiles form\r\n")
                 + gsProcessMessage);
        return -1;
    }
    QElapsedTimer check;
    check.start();
    const bool alreadyStored = DeleteIfAlreadyStored(folder + gsProcessFileName, window);
    gProcessingPhases.checkNs = check.nsecsElapsed();
    if (alreadyStored) {
        gLastFate = FileFate::StoredBefore;
        gLastOutcome = FileOutcome::Stored;
        return 0;
    }
    CycleRead(folder, window);
    busy.Release();
    gLastOutcome = OutcomeOf(gLastFate, folder + gsProcessFileName);
    if (gLastFate == FileFate::Processed || gLastFate == FileFate::StoredBefore)
        return 0;
    // Not processed: never report 0, so no caller takes the file for done.
    bool ok = false;
    const long code = gsResultCode.trimmed().toLong(&ok);
    return ok && code < 0 ? code : -1;
}

long ProcessCurrentFile(const QString& fileName, const QString& folder, ProcessingProgress* window)
{
    BusyCursor busy;
    ResetFileHeader();
    ResetDownloadIds();
    const QString path = folder + fileName;
    gLastOutcome = FileOutcome::Skipped;
    if (!IsExistingFile(path)) {
        LogError(QStringLiteral("Error  in ProcessCurrentFile  procedure on frmProcessDataFiles: "
                                "Failed to locate this gps File for processing!\r\n")
                 + gsProcessPath + folder);
        // Not found is no success: the code ProcessGPSFile gives a file it cannot find.
        gsProcessMessage = QStringLiteral("Failed to locate indicated gps data file\r\n") + gsProcessFolder;
        return -1;
    }
    const long result = ProcessGPSFile(folder, window);
    if (result == 0 && gLastFate == FileFate::Processed && IsExistingFile(path))
        RemoveWithOriginal(path);
    return result;
}

FileOutcome LastFileOutcome() { return gLastOutcome; }

bool LastFileWasStoredBefore() { return gLastFate == FileFate::StoredBefore; }
