/*
 * Hands a finished download to processing in two calls. preprocessfile moves the file into
 * gsProcessPath as ".FP" under a free name and records where it came from and went;
 * cmdProcessDataFiles_Click then uses that moved name when its source is the current
 * gsDownloadFile, runs processing with gbProcessFromDownload set for that single call, and turns
 * the result code into the status label and gsProcessMessage. The processing call, the
 * stored-before check and the move are replaceable function members, filled in by the constructor
 * with the program's own.
 */
#include "unitlink/DownloadHandOff.h"
#include "core/LineBreaks.h"

#include "core/COM_Error.h"
#include "core/globals.h"
#include "platform/db/FileSync.h"
#include "platform/files/FileNames.h"
#include "platform/ini/IniFile.h"
#include "processing/COM_Processing.h"
#include "processing/ProcessedFiles.h"
#include "processing/ProcessingState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

QString gsDownloadFile;

namespace {


// Cuts at the first dot: "A.B.TXT" gives "A"; a name without a dot is kept whole.
QString StemOf(const QString& name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// Checks the trimmed text but appends to the folder as it is; an empty folder becomes "/".
void EnsureTrailingSlash(QString& folder)
{
    if (!folder.trimmed().endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
}

}  // namespace

int MoveFileWhole(const QString& source, const QString& target, QString* error)
{
    return filesync::MoveWhole(source, target, error);
}

QString FreeFileName(const QString& folder, const QString& stem, const QString& ext)
{
    QString candidate = folder + stem + ext;
    // With "T.FP" and "T_1.FP" both present, the result is "T_2.FP".
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = folder + stem + QLatin1Char('_') + QString::number(n) + ext;
    return candidate;
}

QString DownloadDateText(long yyyymmdd)
{
    // Digits 5 to 6, then 7 to 8, then 1 to 4 joined by backslashes: 12345678 gives "56\78\1234".
    const QString t = QString::number(yyyymmdd);
    return t.mid(4, 2) + QLatin1Char('\\') + t.mid(6, 2) + QLatin1Char('\\') + t.left(4);
}

DownloadHandOff::DownloadHandOff(DownloadView& view)
    : processGPSFile([](const QString& folder, ProcessingProgress* window) { return ProcessGPSFile(folder, window); }),
      storedBefore(LastFileWasStoredBefore),
      moveFile(MoveFileWhole),
      m_view(view)
{
}

long DownloadHandOff::preprocessfile(const QString& path)
{
    // A missing file returns 1 at once, nothing moved and the last recorded move left as it was.
    if (IsMissingFile(path))
        return 1;
    const QString name = FileNameOf(path);
    // Adjusts the shared gsProcessPath itself, so later joins with file names need no separator.
    EnsureTrailingSlash(gsProcessPath);
    // A file of that name waiting for processing is another download: the
    // next free name keeps both.
    const QString target = FreeFileName(gsProcessPath, StemOf(name), QStringLiteral(".FP"));
    QString error;
    // A download's file was just read for the record of its copy:
    // processing takes that reading instead of the same bytes again.
    const int e = MoveKeepingFingerprint(path, target, [&] { return moveFile(path, target, &error); });
    // Only a successful move is recorded; cmdProcessDataFiles_Click relies on it to find a renamed
    // "_n" file.
    if (e == 0) {
        m_movedFrom = path;
        m_movedTo = target;
        return 0;
    }
    // The log holds the routine's heading, any pending gsProcessMessage and the move's own error
    // text.
    QString text = QStringLiteral("Error occurred in the preprocessfile routine on frmKTStraightDownload!") + kCRLF;
    if (!gsProcessMessage.isEmpty())
        text += gsProcessMessage + kCRLF;
    LogError(text + error);
    return e;
}

void DownloadHandOff::cmdProcessDataFiles_Click()
{
    const QString head = QStringLiteral("Error occurred in the cmdProcessDataFiles click routine of the frmKTStraightDownload.");
    // The recorded name is used only when it was the current download that moved; otherwise the
    // plain stem plus ".FP" is looked for, without any "_n".
    if (m_movedFrom == gsDownloadFile && !m_movedTo.isEmpty())
        gsProcessFileName = FileNameOf(m_movedTo);
    else
        gsProcessFileName = StemOf(FileNameOf(gsDownloadFile)) + QStringLiteral(".FP");

    if (!IsExistingFile(gsProcessPath + gsProcessFileName)) {
        // Nothing to process and nothing to set aside: say so, log it.
        gsProcessMessage = QStringLiteral("Failed to locate this gps File for processing!") + kCRLF + gsProcessPath
                           + gsProcessFileName;
        m_view.SetComStatus(gsProcessMessage);
        // Only the folder is made ready; nothing is moved into it here.
        if (!gsUnprocessedPath.isEmpty()) {
            QDir().mkpath(gsUnprocessedPath);
            EnsureTrailingSlash(gsUnprocessedPath);
        }
        LogError(head + kCRLF + gsProcessMessage);
        return;
    }

    // Processing reads these globals, so they are set before the call.
    gbProcessingWindow = false;
    gsProcessFolder = gsProcessPath;
    gbProcessFromDownload = true;
    const long r = processGPSFile(gsProcessFolder, &m_view);
    // Only this call is handed a download: a later run of the processing
    // window is not.
    gbProcessFromDownload = false;

    QString label;
    QString third;
    switch (r) {
    case 0:
        if (gbNoDownloadData) {
            label = QStringLiteral("Process Complete! - There was no data to download.");
        } else if (storedBefore()) {
            // Nothing of the file was read: no names, no dates to show.
            label = QStringLiteral("Download Complete!") + kCR
                    + QStringLiteral("These recordings were already stored; nothing new was added.") + kCR
                    + QStringLiteral("The unit has been cleared.");
        } else {
            label = QStringLiteral("Download Complete!") + kCR + QStringLiteral("Successfully downloaded tracks for: ") + kCR
                    + gFileHeader.EmployeeName + QStringLiteral(" of unit: ") + gFileHeader.VehicleName;
            // A download of one point has no stop date of its own.
            const long start = gDownload.DownloadStartingDate;
            // A stop date of zero falls back to the start date, giving "start thru start".
            const long stop = gDownload.DownloadStopDate > 0 ? gDownload.DownloadStopDate : start;
            // With no start date the dates line is left off.
            if (start > 0)
                label += kCR + QStringLiteral("on: ") + DownloadDateText(start) + QStringLiteral(" thru ")
                         + DownloadDateText(stop);
        }
        // The success path returns here without touching gsProcessMessage.
        m_view.SetComStatus(label);
        m_view.SetProgressValue(0);
        return;
    case -60:
        label = QStringLiteral("Process GPS File Returned! - There was no data to download.");
        third = QStringLiteral("There was no data to download.");
        break;
    case -66:
    case -67:
        label = QStringLiteral("Invalid Header for this tracking unit!");
        third = QStringLiteral("There was an invalid header in this download.");
        break;
    case -68:
        label = QStringLiteral("Invalid Driver selected for this download!");
        third = QStringLiteral("There was an invalid driver for this download.");
        break;
    case -69:
        label = QStringLiteral("Invalid Unit selected for this download!");
        third = QStringLiteral("There was an invalid vehicle for this download.");
        break;
    case -76:
        label = QStringLiteral("Invalid data was included in this download.  Some of the data may have been processed!  "
                               "View the contents of this download file for the error.");
        third = QStringLiteral("There was an invalid data in this download.");
        break;
    // With no third sentence, gsProcessMessage becomes this label plus " Returned: " and the code.
    default:
        label = QStringLiteral("An error occurred in the processing of this gps File!") + kCRLF + gsProcessPath
                + gsProcessFileName;
        break;
    }
    m_view.SetComStatus(label);
    const QString returned = QStringLiteral(" Returned: ") + QString::number(r);
    // For -68 this gives "Process Complete! - ", a CR, "There was an invalid driver for this
    // download." and " Returned: -68".
    gsProcessMessage = third.isEmpty() ? label + returned
                                       : QStringLiteral("Process Complete! - ") + kCR + third + returned;
}
