#include "processing/FileDisposal.h"

#include "core/COM_Error.h"
#include "core/globals.h"
#include "platform/db/FileSync.h"
#include "platform/files/FileNames.h"
#include "platform/files/FilePaths.h"
#include "processing/CleanedOriginals.h"
#include "processing/FailureNotes.h"
#include "processing/ProcessedFiles.h"
#include "processing/ProcessingDb.h"
#include "processing/ProcessingState.h"
#include "processing/StoredRows.h"
#include "processing/TrackWriters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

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

void EndPass(PassTransaction& pass, bool commit)
{
    procdb::ResetStatements();
    if (commit)
        pass.Commit();
    else
        pass.Rollback();
}

const QString kEndProcedure = QStringLiteral("An Error has occurred in the Awk1 end procedure on frmProcessDataFiles\r\n");

void StoreNote(const QString& note, const QString& noteName, const QString& name)
{
    if (SaveFailureNote(note, noteName) != 0)
        LogError(kEndProcedure + QStringLiteral("The failure note of ") + name + QStringLiteral(" could not be stored."));
}

// A failed file that cannot be moved stays where it is, with its note under
// its own name: it is not deleted.
FileFate LeaveInPlace(const QString& path, const QString& note, const QString& why)
{
    LogError(kEndProcedure + why + QStringLiteral("; the file stays where it is: ") + path);
    StoreNote(note, FileNameOf(path), FileNameOf(path));
    return FileFate::NotMoved;
}

// The first free name of the stem in the unprocessed folder: stem + "gps",
// then "gps1", "gps2" ...; a stem too long for those takes the short form its
// kept texts are named by. "" when no name fits.
QString SetAsideName(const QString& unprocessed, const QString& stem)
{
    for (const QString& s : {stem, KeptTextStem(stem)}) {
        for (int n = 0;; ++n) {
            const QString name = s + QStringLiteral("gps") + (n == 0 ? QString() : QString::number(n));
            if (!FileNameFits(unprocessed, name))
                break;
            if (FindNoCase(unprocessed, name).isEmpty())
                return name;
        }
    }
    return QString();
}

// A companion in the processing folder (same stem, "gpp" or "fp") goes only
// when what it holds is kept or stored: the bytes of the file just set aside,
// nothing at all, or a file or recordings recorded as stored. Else it waits
// for a run of its own.
void DeleteCompanion(const QString& folder, const QString& name, const FileFingerprint& setAside)
{
    const QString found = FindNoCase(folder, name);
    if (found.isEmpty())
        return;
    const std::optional<FileFingerprint> companion = FingerprintOf(found);
    if (!companion)
        return;
    const bool same = companion->size == setAside.size && companion->hash == setAside.hash;
    const bool stored = same || companion->size == 0 || IsRecordedAsProcessed(*companion) == 1
                        || AreRecordingsStored(*companion, StoringDownload{}) == 1;
    if (!stored) {
        LogError(QStringLiteral("The file ") + found + QStringLiteral(" shares its name with the file set aside but holds "
                                                                       "recordings of its own; it stays to be processed."));
        return;
    }
    if (!RemoveWithOriginal(found))
        LogError(kEndProcedure + QStringLiteral("Cannot delete ") + found);
}

FileFate SetAside(const QString& path, PassTransaction& pass)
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
    if (!FindNoCase(unprocessed, name).isEmpty()) {
        // In the unprocessed folder already (processed from there), or a file
        // of its name waits there: it stays where it is.
        StoreNote(note, name, name);
        return QDir(filesync::FolderOf(path)) == QDir(unprocessed) ? FileFate::Failed : FileFate::NotMoved;
    }
    if (unprocessed.isEmpty())
        return LeaveInPlace(path, note, QStringLiteral("No unprocessed folder is set"));
    QString unsynced;
    if (!filesync::MakeFolders(unprocessed, &unsynced) && unsynced.isEmpty()) {
        const QString cause = QString::fromLocal8Bit(std::strerror(errno));
        const QFileInfo inTheWay(QDir::cleanPath(unprocessed));
        return LeaveInPlace(path, note, QStringLiteral("The unprocessed folder ") + unprocessed
                                            + QStringLiteral(" cannot be made: ")
                                            + (inTheWay.exists() && !inTheWay.isDir()
                                                   ? QStringLiteral("a file stands in its place")
                                                   : cause));
    }
    const std::optional<FileFingerprint> moved = FingerprintOf(path);
    const OriginalsOwner owner = OwnerOfOriginals(path);
    QString target;
    int error = EEXIST;
    QString why;
    QStringList carried;  // texts kept for a copy before the file goes
    // A name another run takes meanwhile: the next free one.
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        target = SetAsideName(unprocessed, stem);
        if (target.isEmpty())
            return LeaveInPlace(path, note, QStringLiteral("No name of the stem ") + stem
                                                + QStringLiteral(" fits in the unprocessed folder ") + unprocessed);
        // Across file systems the copy takes the file's text along before
        // the file goes, the old text marked to go with it.
        const QString copy = unprocessed + target;
        error = filesync::MoveWhole(path, copy, &why, [&] { carried = CarryOriginals(owner, copy); });
    }
    if (error != 0 && (IsExistingFile(path) || !IsExistingFile(unprocessed + target))) {
        for (const QString& text : carried) QFile::remove(text);
        return LeaveInPlace(path, note, QStringLiteral("Cannot move ") + path + QStringLiteral(" to ") + unprocessed
                                            + target + QStringLiteral(": ") + why);
    }
    if (error != 0)  // moved, but the folders could not be synced
        LogError(kEndProcedure + QStringLiteral("The move of ") + path + QStringLiteral(" to ") + unprocessed + target
                 + QStringLiteral(" could not be synced: ") + why);
    CarryOriginals(owner, unprocessed + target);
    if (moved) {
        const QString processing = FolderPath(gsProcessPath);
        DeleteCompanion(processing, stem + QStringLiteral("gpp"), *moved);
        DeleteCompanion(processing, stem + QStringLiteral("fp"), *moved);
    }
    StoreNote(note, FileStemOf(target) + QStringLiteral("gps"), name);
    return FileFate::Failed;
}

}  // namespace

std::function<void(const QString& path)> gAfterCommitHook;
std::function<void(const QString& path)> gBeforeFinishHook;
std::function<void(const QString& path)> gBeforeStoredFileGoesHook;

void DeleteAsAlreadyStored(const QString& path, const FileFingerprint& file, const QString& why,
                           db::cTransaction& lock)
{
    LogError(why);
    db::cDatabase* d = procdb::Db();
    bool forgotten = false;
    if (d && lock.Active()) {
        db::cTransaction notes(*d);
        forgotten = notes.Active() && DeleteFailedFileEntries(FileNameOf(path)) && ForgetDownloadCopy(file);
        procdb::ResetStatements();
        forgotten = forgotten && notes.Commit();
    }
    // The file goes while the lock that found it stored is held: a purge or
    // a removal committing in between would leave neither the file nor its
    // rows. What makes it stored was committed before and is on disk; cut
    // off before the commit below, only its notes and the record of a
    // waiting copy stay behind, with no file to go with them.
    if (gBeforeStoredFileGoesHook)
        gBeforeStoredFileGoesHook(path);
    if (IsExistingFile(path) && !RemoveWithOriginal(path))
        LogError(QStringLiteral("Cannot delete ") + path);
    procdb::ResetStatements();
    forgotten = lock.Commit() && forgotten;
    if (!forgotten)
        LogError(QStringLiteral("The failure notes of ") + path + QStringLiteral(" could not be deleted: ")
                 + procdb::LastErrorText());
}

FileFate FinishProcessedFile(const QString& folder, PassTransaction& pass, const StoredLines& stored)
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
        if (IsExistingFile(path) && !RemoveWithOriginal(path))
            LogError(kEndProcedure + QStringLiteral("Cannot delete ") + path);
        const QString name = FileNameOf(path);
        const int dot = name.indexOf(QLatin1Char('.'));
        const QString dir = path.left(path.size() - name.size());
        const QString gpp = FindNoCase(dir, (dot < 0 ? name : name.left(dot)) + QStringLiteral(".GPP"));
        if (!gpp.isEmpty() && !RemoveWithOriginal(gpp))
            LogError(kEndProcedure + QStringLiteral("Cannot delete ") + gpp);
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
            procdb::ResetStatements();
            pass.UndoWrites();
            DeleteAsAlreadyStored(path, *file,
                                  QStringLiteral("The recordings of ") + path
                                      + QStringLiteral(" were stored from an earlier download and add nothing; "
                                                       "the file is deleted as processed."),
                                  pass.Lock());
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
    // adds nothing. Nor does a file every point and record of which is on
    // file (a copy of the beginning of recordings a longer file stored), not
    // even a download of its own.
    if (fingerprint && (AreRecordingsStored(*fingerprint, download) == 1 || storedrows::PassAddsNothing())) {
        procdb::ResetStatements();
        pass.UndoWrites();
        DeleteAsAlreadyStored(path, *fingerprint,
                              QStringLiteral("The recordings of ") + path
                                  + QStringLiteral(" were stored from an earlier download; the file is deleted as "
                                                   "processed."),
                              pass.Lock());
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
    // Only now that the rows are safe does the file go.
    const auto afterCommit = [&path] {
        if (gAfterCommitHook)
            gAfterCommitHook(path);
    };
    if (!IsExistingFile(path))
        afterCommit();
    else if (!RemoveWithOriginal(path, afterCommit) && IsExistingFile(path))
        LogError(kEndProcedure + QStringLiteral("Cannot delete ") + path);
    return FileFate::Processed;
}
