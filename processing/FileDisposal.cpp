#include "processing/FileDisposal.h"

#include "core/COM_Error.h"
#include "core/globals.h"
#include "platform/files/FileNames.h"
#include "platform/files/FilePaths.h"
#include "processing/CleanedOriginals.h"
#include "processing/FailureNotes.h"
#include "processing/ProcessedFiles.h"
#include "processing/ProcessingDb.h"
#include "processing/ProcessingState.h"
#include "processing/TrackWriters.h"

#include <QDir>
#include <QFile>

namespace {

// The file of that name in the folder, letters compared without regard to
// case (as the file system of the tracker units' world does); "" when none.
QString FindNoCase(const QString& folder, const QString& name)
{
    if (QFile::exists(folder + name))
        return folder + name;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + entry;
    return QString();
}

void DeleteIfThere(const QString& folder, const QString& name)
{
    const QString found = FindNoCase(folder, name);
    if (!found.isEmpty() && !RemoveWithOriginal(found))
        LogError(QStringLiteral("An Error has occurred in the Awk1 end procedure on frmProcessDataFiles\r\n")
                 + QStringLiteral("Cannot delete ") + found);
}

void EndPass(db::cTransaction& pass, bool commit)
{
    procdb::ResetStatements();
    if (commit)
        pass.Commit();
    else
        pass.Rollback();
}

FileFate SetAside(const QString& path, db::cTransaction& pass)
{
    EndPass(pass, false);
    if (!IsExistingFile(path)) {
        // Another run took it (and stored it): nothing failed here.
        LogError(QStringLiteral("The file ") + path + QStringLiteral(" was taken by another run; it is skipped."));
        return FileFate::Untouched;
    }
    const QString name = FileNameOf(path);
    const QString stem = FileStemOf(name);
    const QString note = FailureNoteText(gsResultCode);
    const QString unprocessed = FolderPath(gsUnprocessedPath);
    if (FindNoCase(unprocessed, name).isEmpty()) {
        // gps, gps1, gps2 ...: a later failure never overwrites an earlier file.
        QString target = stem + QStringLiteral("gps");
        for (int n = 1; !FindNoCase(unprocessed, target).isEmpty(); ++n)
            target = stem + QStringLiteral("gps") + QString::number(n);
        QDir().mkpath(unprocessed);
        // Its text before cleaning, if any, stays where it is: it belongs to
        // this text, not to a place.
        if (!QFile::rename(path, unprocessed + target))
            LogError(QStringLiteral("An Error has occurred in the Awk1 end procedure on frmProcessDataFiles\r\n")
                     + QStringLiteral("Cannot move ") + path + QStringLiteral(" to ") + unprocessed + target);
        const QString processing = FolderPath(gsProcessPath);
        DeleteIfThere(processing, stem + QStringLiteral("gpp"));
        DeleteIfThere(processing, stem + QStringLiteral("fp"));
    }
    if (SaveFailureNote(note, stem + QStringLiteral("gps")) != 0)
        LogError(QStringLiteral("An Error has occurred in the Awk1 end procedure on frmProcessDataFiles\r\n")
                 + QStringLiteral("The failure note of ") + name + QStringLiteral(" could not be stored."));
    return FileFate::Failed;
}

}  // namespace

std::function<void(const QString& path)> gAfterCommitHook;
std::function<void(const QString& path)> gBeforeFinishHook;

void DeleteAsAlreadyStored(const QString& path, const FileFingerprint& file, const QString& why)
{
    LogError(why);
    // The notes go before the file: cut off in between, the file is
    // deleted as stored on the next run all the same.
    db::cDatabase* d = procdb::Db();
    bool forgotten = false;
    if (d) {
        db::cSyncedCommits synced(*d);
        db::cTransaction tx(*d);
        forgotten = tx.Active() && DeleteFailedFileEntries(FileNameOf(path)) && ForgetDownloadCopy(file);
        procdb::ResetStatements();
        forgotten = forgotten && tx.Commit();
    }
    if (!forgotten)
        LogError(QStringLiteral("The failure notes of ") + path + QStringLiteral(" could not be deleted: ")
                 + procdb::LastErrorText());
    if (IsExistingFile(path) && !QFile::remove(path))
        LogError(QStringLiteral("Cannot delete ") + path);
    ForgetOriginal(OriginalKey(path, file.hash));
}

FileFate FinishProcessedFile(const QString& folder, db::cTransaction& pass, const StoredLines& stored)
{
    if (!gbProcessingRun) {
        EndPass(pass, false);
        return FileFate::Untouched;
    }
    const QString path = folder + gsProcessFileName;
    if (gBeforeFinishHook)
        gBeforeFinishHook(path);
    if (gbKillFile) {
        EndPass(pass, false);
        LogError(QStringLiteral("Request to kill file acknowledged for : ") + gsProcessFileName);
        const QString original = OriginalKeyOf(path);
        if (IsExistingFile(path))
            QFile::remove(path);
        ForgetOriginal(original);
        const QString name = FileNameOf(path);
        const int dot = name.indexOf(QLatin1Char('.'));
        const QString dir = path.left(path.size() - name.size());
        DeleteIfThere(dir, (dot < 0 ? name : name.left(dot)) + QStringLiteral(".GPP"));
        return FileFate::Killed;
    }
    if (!IsExistingFile(path))
        return SetAside(path, pass);  // gone: SetAside skips it without a note
    bool ok = false;
    const long code = gsResultCode.trimmed().toLong(&ok);
    const bool codeOk = ok && code >= 0 && glResultCode >= 0;
    const bool hasData = gbHasCoordinates || gbHasDataRecords;
    if (codeOk && !hasData && stored.count > 0) {
        // What the stored recordings were followed by holds nothing to store.
        if (const std::optional<FileFingerprint> file = FingerprintOf(path)) {
            EndPass(pass, false);
            DeleteAsAlreadyStored(path, *file,
                                  QStringLiteral("The recordings of ") + path
                                      + QStringLiteral(" were stored from an earlier download and add nothing; "
                                                       "the file is deleted as processed."));
            return FileFate::StoredBefore;
        }
    }
    if (!(codeOk && hasData))
        return SetAside(path, pass);
    // Read once: the pass writes rows, never the file.
    const std::optional<FileFingerprint> fingerprint = FingerprintOf(path);
    const StoringDownload download{gbWriteDownloadRow ? gDownload.DownloadID : -1, gDownload.VehicleID,
                                   gDownload.DownloadStartingDate, gDownload.DownloadStartingTime,
                                   gDownload.DownloadStopDate, gDownload.DownloadStoptime};
    // A unit never told to forget its recordings sends them again, and a
    // download cut off before it could tell the unit leaves its copy in the
    // processing folder: whichever copy comes second, on whichever road,
    // adds nothing.
    if (fingerprint && AreRecordingsStored(*fingerprint, download) == 1) {
        EndPass(pass, false);
        DeleteAsAlreadyStored(path, *fingerprint,
                              QStringLiteral("The recordings of ") + path
                                  + QStringLiteral(" were stored from an earlier download; the file is deleted as "
                                                   "processed."));
        return FileFate::StoredBefore;
    }
    if (stored.count > 0)
        LogError(QStringLiteral("The first recordings of ") + path
                 + QStringLiteral(" were stored from an earlier download; only those after them are stored."));

    if (gbWriteDownloadRow) {
        const long r = WriteDownloadInfo(glUserID, gDownload.VehicleID, gDownload.EmployeeID);
        if (r != 0) {
            LogError(QStringLiteral("An Error in Awk1 end after WriteDownload on frmProcessDataFiles\r\n")
                     + QStringLiteral("PlResult: %1 mlReturnProcessing: %2 Coordinates: %3\r\n Emp/Veh: %4/%5")
                           .arg(r).arg(glResultCode)
                           .arg(gbHasCoordinates ? QStringLiteral("True") : QStringLiteral("False"))
                           .arg(gDownload.EmployeeID).arg(gDownload.VehicleID));
            // A download row that cannot be completed leaves its points
            // without their download: the file fails instead.
            SetProcessingResult(-1, QStringLiteral("-1"), false);
            return SetAside(path, pass);
        }
    }
    if (!DeleteFailedFileEntries(FileNameOf(path))) {
        LogError(QStringLiteral("An Error has occurred in the Awk1 end procedure on frmProcessDataFiles\r\n")
                 + procdb::LastErrorText());
        SetProcessingResult(-1, QStringLiteral("-1"), false);
        return SetAside(path, pass);
    }
    // The record of the file goes with its rows: a file that survives the
    // commit is then never stored a second time.
    if (!fingerprint || !RecordProcessedFile(path, *fingerprint, download)) {
        LogError(QStringLiteral("An Error has occurred in the Awk1 end procedure on frmProcessDataFiles\r\n")
                 + QStringLiteral("The file ") + path + QStringLiteral(" could not be recorded as processed: ")
                 + procdb::LastErrorText());
        SetProcessingResult(-1, QStringLiteral("-1"), false);
        return SetAside(path, pass);
    }
    procdb::ResetStatements();
    if (!pass.Commit()) {
        LogError(QStringLiteral("An Error has occurred in the Awk1 end procedure on frmProcessDataFiles\r\n")
                 + QStringLiteral("The rows of ") + path + QStringLiteral(" could not be committed."));
        SetProcessingResult(-1, QStringLiteral("-1"), false);
        return SetAside(path, pass);
    }
    if (gAfterCommitHook)
        gAfterCommitHook(path);
    // Only now that the rows are safe does the file go.
    if (IsExistingFile(path) && !QFile::remove(path))
        LogError(QStringLiteral("An Error has occurred in the Awk1 end procedure on frmProcessDataFiles\r\n")
                 + QStringLiteral("Cannot delete ") + path);
    ForgetOriginal(OriginalKey(path, fingerprint->hash));
    return FileFate::Processed;
}
