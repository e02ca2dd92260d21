#include "unitlink/DownloadHandOff.h"
#include "core/LineBreaks.h"

#include "core/COM_Error.h"
#include "core/globals.h"
#include "platform/db/FileSync.h"
#include "platform/files/FileNames.h"
#include "platform/ini/IniFile.h"
#include "processing/COM_Processing.h"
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


QString SystemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// Copies source to target byte for byte and syncs it: 0 or errno.
int CopySynced(const QString& source, const QString& target)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        return e;
    }
    int result = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result = errno;
            break;
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                result = errno;
                break;
            }
            done += w;
        }
        if (result)
            break;
    }
    if (!result && ::fsync(out) != 0)
        result = errno;
    if (::close(out) != 0 && !result)
        result = errno;
    ::close(in);
    return result;
}

QString StemOf(const QString& name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

void EnsureTrailingSlash(QString& folder)
{
    if (!folder.trimmed().endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
}

}  // namespace

int MoveFileWhole(const QString& source, const QString& target, QString* error)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    // Never over an existing file: the caller picks a free name.
    if (QFileInfo::exists(target)) {
        if (error) *error = SystemError(EEXIST);
        return EEXIST;
    }
    const QString targetFolder = filesync::FolderOf(target);
    const QString sourceFolder = filesync::FolderOf(source);
    // The new name first, then the old one's going: a power cut in between
    // leaves the file under both names, never under none.
    const auto syncFolders = [&]() -> int {
        if (!filesync::SyncFolder(targetFolder) || !filesync::SyncFolder(sourceFolder))
            return errno;
        return 0;
    };
    if (filesync::Rename(source, target)) {
        const int synced = syncFolders();
        if (synced != 0 && error) *error = SystemError(synced);
        return synced;
    }
    int e = errno;
    if (e != EXDEV) {
        if (error) *error = SystemError(e);
        return e;
    }
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    e = CopySynced(source, part);
    if (e == 0 && !filesync::Rename(part, target))
        e = errno;
    if (e == 0 && !filesync::SyncFolder(targetFolder))
        e = errno;
    if (e != 0) {
        QFile::remove(part);
        if (error) *error = SystemError(e);
        return e;
    }
    if (::unlink(from.constData()) != 0) {
        // The source stays: take the copy back, so the file is in one place.
        e = errno;
        ::unlink(to.constData());
        if (error) *error = SystemError(e);
        return e;
    }
    if (!filesync::SyncFolder(sourceFolder)) {
        e = errno;
        if (error) *error = SystemError(e);
        return e;
    }
    return 0;
}

QString FreeFileName(const QString& folder, const QString& stem, const QString& ext)
{
    QString candidate = folder + stem + ext;
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = folder + stem + QLatin1Char('_') + QString::number(n) + ext;
    return candidate;
}

QString DownloadDateText(long yyyymmdd)
{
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
    if (IsMissingFile(path))
        return 1;
    const QString name = FileNameOf(path);
    EnsureTrailingSlash(gsProcessPath);
    // A file of that name waiting for processing is another download: the
    // next free name keeps both.
    const QString target = FreeFileName(gsProcessPath, StemOf(name), QStringLiteral(".FP"));
    QString error;
    const int e = moveFile(path, target, &error);
    if (e == 0) {
        m_movedFrom = path;
        m_movedTo = target;
        return 0;
    }
    QString text = QStringLiteral("Error occurred in the preprocessfile routine on frmKTStraightDownload!") + kCRLF;
    if (!gsProcessMessage.isEmpty())
        text += gsProcessMessage + kCRLF;
    LogError(text + error);
    return e;
}

void DownloadHandOff::cmdProcessDataFiles_Click()
{
    const QString head = QStringLiteral("Error occurred in the cmdProcessDataFiles click routine of the frmKTStraightDownload.");
    if (m_movedFrom == gsDownloadFile && !m_movedTo.isEmpty())
        gsProcessFileName = FileNameOf(m_movedTo);
    else
        gsProcessFileName = StemOf(FileNameOf(gsDownloadFile)) + QStringLiteral(".FP");

    if (!IsExistingFile(gsProcessPath + gsProcessFileName)) {
        // Nothing to process and nothing to set aside: say so, log it.
        gsProcessMessage = QStringLiteral("Failed to locate this gps File for processing!") + kCRLF + gsProcessPath
                           + gsProcessFileName;
        m_view.SetComStatus(gsProcessMessage);
        if (!gsUnprocessedPath.isEmpty()) {
            QDir().mkpath(gsUnprocessedPath);
            EnsureTrailingSlash(gsUnprocessedPath);
        }
        LogError(head + kCRLF + gsProcessMessage);
        return;
    }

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
            const long stop = gDownload.DownloadStopDate > 0 ? gDownload.DownloadStopDate : start;
            if (start > 0)
                label += kCR + QStringLiteral("on: ") + DownloadDateText(start) + QStringLiteral(" thru ")
                         + DownloadDateText(stop);
        }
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
    default:
        label = QStringLiteral("An error occurred in the processing of this gps File!") + kCRLF + gsProcessPath
                + gsProcessFileName;
        break;
    }
    m_view.SetComStatus(label);
    const QString returned = QStringLiteral(" Returned: ") + QString::number(r);
    gsProcessMessage = third.isEmpty() ? label + returned
                                       : QStringLiteral("Process Complete! - ") + kCR + third + returned;
}
