/*
 * Keeps one log file open in append mode between entries and writes each entry as a GMT header
 * line followed by the message wrapped into indented lines. LogError works out the path from the
 * database folder on every call, reopens the file when that path changes, and rotates the file
 * into numbered copies once it reaches kLogRotateBytes. Function-local statics hold the program
 * name and the open file, which all callers share, and a mutex in LogError keeps writers from
 * overlapping. A failed open caused by a missing folder is shown in a message box; every other
 * failure is dropped without notice.
 */
#include "core/COM_Error.h"

#include "core/COM_Date.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSysInfo>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

constexpr int kWrapAt = 68;        // a piece runs to the first blank at least this far on
// Number of numbered copies kept: rotation deletes copy 10 and moves copies 1 to 9 up by one.
constexpr int kOlderCopies = 10;
// Eight blanks placed before every wrapped line of a message.
const QString kIndent = QStringLiteral("        ");

QString& ProgramNameSetting()
{
    static QString name;
    return name;
}

// The kept-open log file; null when none is open.
std::unique_ptr<QFile>& OpenLog()
{
    static std::unique_ptr<QFile> file;
    return file;
}

QString LogFolder()
{
    QString folder = NormaliseFolder(gsDBFolder);
    // Before the database folder is known the log goes to the working folder.
    if (folder.isEmpty()) folder = QDir::currentPath();
    // A trailing slash is added so file names can be joined directly onto the folder.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

// A program name shorter than six characters is used whole.
QString LogBaseName() { return ProgramName().left(6); }

// Numbered copy n: base "orvane" with n 3 gives the folder followed by "orvane3.LOG".
QString CopyPath(const QString& folder, int n)
{
    return folder + LogBaseName() + QString::number(n) + QStringLiteral(".LOG");
}

// Opens the log for appending; errno tells why when it fails.
bool OpenForAppend(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    // errno is cleared first so an old value is not reported as the reason; EIO is set when QFile
    // fails without setting errno itself.
    errno = 0;
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (errno == 0) errno = EIO;
        return false;
    }
    // Only a successful open replaces the held file, so after a failure OpenLog stays as it was
    // before the call.
    OpenLog() = std::move(file);
    return true;
}

bool Rotate(const QString& folder, const QString& path)
{
    // The file is closed before any renaming, and is reopened only at the end.
    CloseLogFile();
    if (IsExistingFile(CopyPath(folder, kOlderCopies))
        && !QFile::remove(CopyPath(folder, kOlderCopies)))
        return false;
    // Copies move from the top down so each target name is already free: copy 9 becomes 10 once 10
    // is deleted, then 8 becomes 9, and so on.
    for (int n = kOlderCopies - 1; n >= 1; --n) {
        const QString from = CopyPath(folder, n);
        if (IsExistingFile(from)
            && std::rename(QFile::encodeName(from).constData(),
                           QFile::encodeName(CopyPath(folder, n + 1)).constData())
                != 0)
            return false;
    }
    // The live file becomes copy 1, and a new empty file is opened under the original path.
    if (std::rename(QFile::encodeName(path).constData(),
                    QFile::encodeName(CopyPath(folder, 1)).constData())
        != 0)
        return false;
    return OpenForAppend(path);
}

QString HeaderLine(const QString& machine)
{
    // The header shows month, day and time but no year, all in GMT.
    const QDateTime now = FromDateTimeValue(GetGMTNow());
    return now.toString(QStringLiteral("MM/dd HH:mm:ss")) + QStringLiteral(" GMT  System:")
        + QStringLiteral("  Form: ") + QStringLiteral("  User: ") + gsUserName
        + QStringLiteral("  Machine: ") + machine;
}

bool WriteLine(QFile& file, const QString& line)
{
    // Each line ends in CR LF; a short write counts as a failure.
    const QByteArray bytes = line.toUtf8() + "\r\n";
    return file.write(bytes) == bytes.size();
}

}  // namespace

void SetProgramName(const QString& name) { ProgramNameSetting() = name; }

QString ProgramName()
{
    // The name set by SetProgramName comes first, then the executable's base name, then the last
    // part of /proc/self/exe when no application object exists yet.
    if (!ProgramNameSetting().isEmpty()) return ProgramNameSetting();
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(QLatin1Char('/'), -1);
}

QString ComputerName()
{
    const QString name = QSysInfo::machineHostName();
    // The name must fit a 64-character buffer with its terminator.
    if (name.isEmpty() || name.size() >= 64) return QStringLiteral("Unknown");
    return name;
}

QString LogFilePath() { return LogFolder() + LogBaseName() + QStringLiteral(".LOG"); }

void CloseLogFile()
{
    if (OpenLog()) OpenLog()->close();
    OpenLog().reset();
}

QStringList WrapLogMessage(const QString& message)
{
    QStringList pieces;
    qsizetype start = 0;
    // Each piece runs up to and includes the first blank at least kWrapAt characters past its
    // start. Take 100 characters whose only blank is at index 80: the pieces are 81 and 19
    // characters long. With no such blank, the rest of the message is one piece, and an empty
    // message gives no pieces.
    while (start < message.size()) {
        const qsizetype blank = message.indexOf(QLatin1Char(' '), start + kWrapAt);
        if (blank < 0) {
            pieces.append(message.mid(start));
            break;
        }
        pieces.append(message.mid(start, blank - start + 1));
        start = blank + 1;
    }
    return pieces;
}

void LogError(const QString& message, const QString& /*unused*/)
{
    // Entries never interleave, even when a worker thread logs.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    // The machine name and folder are read again for every entry, so a change to gsDBFolder takes
    // effect with the next entry.
    const QString machine = ComputerName();
    const QString folder = LogFolder();
    const QString path = folder + LogBaseName() + QStringLiteral(".LOG");

    // The file stays open between entries; a new log folder means a new file.
    if (OpenLog() && OpenLog()->fileName() != path) CloseLogFile();
    bool ok = OpenLog() != nullptr || OpenForAppend(path);
    // errno is saved right after the open, before rotation or writing can change it; it is 0 when
    // the file was already open or the open succeeded.
    const int openError = ok ? 0 : errno;
    // The size check comes before writing, so an entry is never split across two files.
    if (ok && OpenLog()->size() >= kLogRotateBytes) ok = Rotate(folder, path);
    if (ok) {
        QFile& file = *OpenLog();
        ok = WriteLine(file, HeaderLine(machine));
        const QStringList pieces = WrapLogMessage(message);
        for (qsizetype i = 0; ok && i < pieces.size(); ++i) ok = WriteLine(file, kIndent + pieces[i]);
        // The flush runs even after a failed write, and ok stays true only when every step
        // succeeded.
        ok = file.flush() && ok;
    }
    if (ok) return;

    // On failure the handle is dropped, so the next entry starts with a fresh open.
    CloseLogFile();
    // The mutex is released before the modal box, so other threads can write entries while it is
    // shown.
    lock.unlock();
    // Only a missing path or folder at open time brings up the box; an openError of 0 means
    // rotation or writing failed, and no box is shown.
    if (openError == ENOENT || openError == ENOTDIR) {
        MsgBox(QStringLiteral("Cannot access the path specified for the Primary System Path: ")
                   + folder + QLatin1Char(' ')
                   + QStringLiteral("Please check this path and restart the program."),
               vbCritical, QStringLiteral("Cannot locate the Path"));
    }
}
