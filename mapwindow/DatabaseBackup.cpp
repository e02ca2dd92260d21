#include "mapwindow/DatabaseBackup.h"

#include "core/BusyCursor.h"
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "mapwindow/BackupProgressWindow.h"
#include "platform/db/FileSync.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {
const QString kProblem = QStringLiteral("There was a problem while attempting to perform your request!");
constexpr int kLastCounter = 32767;  // the counter is a 16-bit number
constexpr qint64 kPagesPerStep = 256;  // one progress report (and chance to cancel) per step

enum class FileCopy { Done, NotWhole, Cancelled, ReadFailed, WriteFailed };

// Copies the main file of the database behind `gate`, which must hold the
// write lock, as plain bytes: far cheaper than the page-by-page online copy.
// The file holds the committed state only once every logged commit is in it;
// a passive checkpoint needs no writer lock, and with ours held nothing
// commits or resets the log while we read. A reader still on an older state
// keeps the checkpoint short (NotWhole), and the caller copies page by page.
// The file is read through the engine's own handle: a descriptor of our own,
// once closed, would drop the locks this process holds on it.
FileCopy CopyCommittedFile(db::cDatabase& gate, const QString& target,
                           const db::cDatabase::BackupProgress& progress, QString& error)
{
    db::cDatabase checkpointer;
    if (!checkpointer.OpenUnchecked(gate.Path())) return FileCopy::NotWhole;
    int logged = 0, written = 0;
    if (sqlite3_wal_checkpoint_v2(checkpointer.Handle(), "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &written)
            != SQLITE_OK
        || logged != written)
        return FileCopy::NotWhole;
    checkpointer.Close();

    const qint64 pageSize = gate.Scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    const qint64 pages = gate.Scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    sqlite3_file* source = nullptr;
    if (pageSize <= 0 || pages <= 0
        || sqlite3_file_control(gate.Handle(), "main", SQLITE_FCNTL_FILE_POINTER, &source) != SQLITE_OK || !source
        || !source->pMethods)
        return FileCopy::NotWhole;

    const int out = ::open(target.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return FileCopy::WriteFailed;
    }
    std::vector<char> buffer(static_cast<size_t>(pageSize * kPagesPerStep));
    FileCopy result = FileCopy::Done;
    for (qint64 done = 0; done < pages && result == FileCopy::Done;) {
        const qint64 step = std::min(kPagesPerStep, pages - done);
        const int bytes = static_cast<int>(step * pageSize);
        if (source->pMethods->xRead(source, buffer.data(), bytes, done * pageSize) != SQLITE_OK) {
            error = QStringLiteral("disk I/O error");
            result = FileCopy::ReadFailed;
            break;
        }
        for (int put = 0; put < bytes;) {
            const ssize_t n = ::write(out, buffer.data() + put, static_cast<size_t>(bytes - put));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC));
                result = FileCopy::WriteFailed;
                break;
            }
            put += static_cast<int>(n);
        }
        done += step;
        if (result == FileCopy::Done && progress && !progress(done, pages)) result = FileCopy::Cancelled;
    }
    if (::close(out) != 0 && result == FileCopy::Done) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        result = FileCopy::WriteFailed;
    }
    return result;
}
}  // namespace

DatabaseBackup::DatabaseBackup(db::cDatabase& database, Clock clock)
    : m_database(database), m_clock(std::move(clock))
{
    if (!m_clock) m_clock = [] { return QDateTime::currentDateTime(); };
}

QString DatabaseBackup::BackupFolder()
{
    QString value;
    if (GetOneIniKey(QStringLiteral("Selected"), QStringLiteral("PlacementValue"), value).isEmpty())
        gsBackupFolder = value;
    QString folder = NormaliseFolder(gsBackupFolder.isEmpty() ? gsSystemPath : gsBackupFolder);
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

QString DatabaseBackup::BackupFileName(const QString& databaseName, int counter)
{
    const qsizetype dot = databaseName.indexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? databaseName : databaseName.left(dot);
    return stem + QStringLiteral(".ar") + QString::number(counter);
}

std::optional<QString> DatabaseBackup::FreeBackupName(const QString& folder, const QString& databaseName)
{
    for (int counter = 1; counter <= kLastCounter; ++counter) {
        const QString candidate = BackupFileName(databaseName, counter);
        if (!QFileInfo::exists(folder + candidate)) return candidate;
    }
    return std::nullopt;
}

QString DatabaseBackup::LatestText(const QDateTime& when)
{
    return when.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral("  ")
           + when.toString(QStringLiteral("HH:mm:ss"));
}

long DatabaseBackup::Fail(long code, const QString& description)
{
    LogError(QStringLiteral("Error occurred in the BackupDatabase procedure in Primary.\n") + description);
    return code;
}

long DatabaseBackup::BackupDatabase(const db::cDatabase::BackupProgress& progress)
{
    BusyCursor busy;
    m_backupPath.clear();
    if (gsDBName.isEmpty() || gsDBFolder.isEmpty()) return kBackupNoDatabase;

    const QString folder = BackupFolder();
    const QFileInfo folderInfo(folder);
    if (folder.isEmpty() || !folderInfo.isDir())
        return Fail(kBackupPathNotFound, QStringLiteral("Path not found: ") + folder);
    const std::optional<QString> name = FreeBackupName(folder, gsDBName);
    if (!name) return Fail(kBackupOverflow, QStringLiteral("Overflow"));

    const QString target = folder + *name;
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);  // left by a copy that was cut off
    // Writers wait while we copy, and a writer busy past the busy time-out
    // makes the database "in use": the copy then holds every write made
    // before the backup was asked for, not a state from mid-way through one.
    db::cDatabase gate;
    if (!gate.OpenUnchecked(m_database.Path()))
        return Fail(-gate.LastErrorNumber(), gate.LastErrorText());
    db::cTransaction writers(gate);
    if (!writers.Active()) {
        const long number = gate.LastErrorNumber();
        return Fail(number == db::kErrLocked ? kBackupInUse : -number,
                    QStringLiteral("Permission denied: ") + gate.LastErrorText());
    }
    QString copyError;
    switch (CopyCommittedFile(gate, partial, progress, copyError)) {
    case FileCopy::Done:
        break;
    case FileCopy::Cancelled:
        QFile::remove(partial);
        return kBackupCancelled;
    case FileCopy::ReadFailed:
        QFile::remove(partial);
        return Fail(-db::kErrOther, copyError);
    case FileCopy::WriteFailed:
        QFile::remove(partial);
        return Fail(-75, QStringLiteral("Path/File access error: ") + partial + QStringLiteral(": ") + copyError);
    case FileCopy::NotWhole:
        QFile::remove(partial);
        if (!m_database.BackupTo(partial, progress)) {
            const long number = m_database.LastErrorNumber();
            const QString text = m_database.LastErrorText();
            QFile::remove(partial);
            QFile::remove(partial + QStringLiteral("-journal"));
            if (number == db::kErrCancelled) return kBackupCancelled;
            if (number == db::kErrLocked) return Fail(kBackupInUse, QStringLiteral("Permission denied: ") + text);
            return Fail(number > 0 ? -number : -db::kErrOther, text);
        }
        break;
    }
    // The copy is whole: writers may go on while it is made durable.
    writers.Rollback();
    // Reported as done only once a power cut can no longer take it: the
    // bytes synced before the name is given, the name synced after.
    if (!filesync::SyncFile(partial)) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(partial);
        return Fail(-75, QStringLiteral("Path/File access error: ") + partial + QStringLiteral(": ") + reason);
    }
    if (!filesync::Rename(partial, target)) {
        QFile::remove(partial);
        return Fail(-75, QStringLiteral("Path/File access error: ") + target);
    }
    if (!filesync::SyncFolder(filesync::FolderOf(target)))
        return Fail(-75, QStringLiteral("Path/File access error: ") + folder);
    m_backupPath = target;

    const QString error = PutOneIniKey(QStringLiteral("Selected"), QStringLiteral("Latest"), LatestText(m_clock()));
    if (!error.isEmpty()) return Fail(kBackupSettingsFailed, error);
    return kBackupDone;
}

void ShowBackupResult(long code, const QString& backupPath)
{
    switch (code) {
    case kBackupDone:
        MsgBox(QStringLiteral("A backup copy of your database was placed in ") + backupPath, vbExclamation, kProgramTitle);
        break;
    case kBackupInUse:
        MsgBox(QStringLiteral("The database is being used by another user!\rPlease close all open copies of Korvin Tracker Lite first."),
               vbCritical, QStringLiteral("Backup Failed"));
        break;
    case kBackupSettingsFailed:
    case kBackupCancelled:
        break;  // logged, or asked for by the user
    default:
        MsgBox(kProblem, vbInformation, kProgramTitle);
        break;
    }
}

long RunBackupCommand(QWidget* owner, db::cDatabase& database, DatabaseBackup::Clock clock)
{
    BusyCursor busy;
    DatabaseBackup backup(database, std::move(clock));
    long code;
    {
        BackupProgressWindow progress(owner);
        progress.show();
        code = backup.BackupDatabase([&progress](qint64 done, qint64 total) { return progress.Report(done, total); });
    }
    busy.Release();
    ShowBackupResult(code, backup.BackupPath());
    return code;
}

void InstallBackupCommand(const WindowOpenerSink& sink)
{
    sink(QStringLiteral("mnuBackup"), [](QWidget* owner) {
        if (!goDatabase || !goDatabase->IsOpen()) {
            ShowBackupResult(kBackupNoDatabase, QString());
            return;
        }
        RunBackupCommand(owner, *goDatabase);
    });
}
