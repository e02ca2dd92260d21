#pragma once
// The Data Backup command: an online copy of the open tracking database into
// the backup folder, under the first free numbered name ("tracking.ar3").
// Nothing is closed: with other writers held off, the committed state is
// copied (the database file itself once the log is written into it, else page
// by page through the open connection), written as "<name>.part" and renamed
// only when complete and synced, so a failed or cancelled copy leaves no file
// and the program keeps its database.
#include "core/WindowOpener.h"
#include "platform/db/cDatabase.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Result codes of BackupDatabase (negative: minus an error number).
constexpr long kBackupDone = 0;
constexpr long kBackupNoDatabase = -1;        // database folder or name empty
constexpr long kBackupSettingsFailed = -2;    // Latest could not be written
constexpr long kBackupInUse = -70;            // a lock held past the busy time-out
constexpr long kBackupCancelled = -db::kErrCancelled;
constexpr long kBackupOverflow = -6;          // no free number left
constexpr long kBackupPathNotFound = -76;     // backup folder missing

class DatabaseBackup {
public:
    using Clock = std::function<QDateTime()>;
    explicit DatabaseBackup(db::cDatabase& database, Clock clock = {});

    // Copies the database; progress as cDatabase::BackupTo (false cancels).
    // Failures other than cancel are logged. The path of the copy made is
    // BackupPath() afterwards.
    long BackupDatabase(const db::cDatabase::BackupProgress& progress = {});
    QString BackupPath() const { return m_backupPath; }

    // The backup folder: Selected/PlacementValue when set (kept in
    // gsBackupFolder), else the program folder; always ending in "/".
    static QString BackupFolder();
    // "<database name up to its first '.'>.ar<counter>"; a name without a
    // dot is used whole.
    static QString BackupFileName(const QString& databaseName, int counter);
    // The first numbered name not present in the folder; none past 32767.
    static std::optional<QString> FreeBackupName(const QString& folder, const QString& databaseName);
    // Latest's text: "MM/dd/yyyy  HH:mm:ss".
    static QString LatestText(const QDateTime& when);

private:
    long Fail(long code, const QString& description);
    db::cDatabase& m_database;
    Clock m_clock;
    QString m_backupPath;
};

// The messages the command shows for a result code.
void ShowBackupResult(long code, const QString& backupPath);
// The whole command: busy pointer, progress window with Cancel, backup of
// the given connection, messages.
long RunBackupCommand(QWidget* owner, db::cDatabase& database, DatabaseBackup::Clock clock = {});
// Hands the main window the opener of "mnuBackup" (backs up goDatabase).
void InstallBackupCommand(const WindowOpenerSink& sink);
