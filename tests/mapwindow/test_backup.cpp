// Data Backup: numbered names, the backup folder, Latest, and the copy made
// online through the open connection (nothing closed, nothing half-written).
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "mapwindow/BackupProgressWindow.h"
#include "mapwindow/DatabaseBackup.h"
#include "platform/db/FileSync.h"
#include "platform/ini/IniFile.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QFileInfo>
#include <QPixmap>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Each test gets a workspace with db, backups and program folders. The database globals point into
// db and the program folder into program, so program is the backup's fallback folder.
class BackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ws = std::make_unique<testsupport::TempWorkspace>();
        ResetGlobals();
        CloseLogFile();
        QDir(ws->Path()).mkpath(QStringLiteral("db"));
        QDir(ws->Path()).mkpath(QStringLiteral("backups"));
        QDir(ws->Path()).mkpath(QStringLiteral("program"));
        gsDBFolder = ws->Path() + QStringLiteral("/db/");
        gsDBName = QStringLiteral("tracking.db");
        gsSystemPath = ws->Path() + QStringLiteral("/program/");
        QString error;
        ASSERT_TRUE(testsupport::MakeSchemaDatabase(DatabasePath(), &error)) << error.toStdString();
        // This is the program's own connection; every backup in these tests is made through it
        // while it stays open.
        ASSERT_TRUE(database.Open(DatabasePath(), kDefaultDBPassword)) << database.LastErrorText().toStdString();
    }
    void TearDown() override
    {
        // The connection closes before the globals are reset, and the workspace is removed with
        // the fixture.
        database.Close();
        CloseLogFile();
        ResetGlobals();
    }
    // Ends in a slash so it joins directly with file names and matches BackupPath.
    QString Backups() const { return ws->Path() + QStringLiteral("/backups/"); }
    void SetPlacement(const QString& folder)
    {
        // The placement folder is stored under Selected/PlacementValue. An empty return means the
        // write succeeded.
        ASSERT_EQ(PutOneIniKey(QStringLiteral("Selected"), QStringLiteral("PlacementValue"), folder), QString());
    }
    // A fixed clock is passed to DatabaseBackup so the Latest text is predictable.
    static QDateTime FixedClock() { return QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9)); }
    QStringList FilesIn(const QString& folder) const
    {
        // Sorted by name so that list comparisons do not depend on directory order.
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

    std::unique_ptr<testsupport::TempWorkspace> ws;
    db::cDatabase database;
};

struct NameCase {
    const char* databaseName;
    std::vector<const char*> present;
    const char* expected;
};

// The name is the database name up to its first dot, plus .arN, where N is the smallest number not
// already present. With only ar2 present, ar1 is chosen. A name with several dots keeps only the
// part before the first one.
TEST_F(BackupTest, TakesTheFirstFreeNumberCutAtTheFirstDot)
{
    const NameCase cases[] = {
        {"tracking.db", {}, "tracking.ar1"},
        {"tracking.db", {"tracking.ar1", "tracking.ar2"}, "tracking.ar3"},
        {"tracking.db", {"tracking.ar2"}, "tracking.ar1"},
        {"tracking", {}, "tracking.ar1"},
        {"fleet.2026.backup.db", {}, "fleet.ar1"},
    };
    for (const NameCase& c : cases) {
        // Each case gets a fresh folder, so files from one case never affect the next.
        QTemporaryDir folder;
        for (const char* name : c.present) {
            QFile f(folder.filePath(QLatin1String(name)));
            // Opening for writing creates an empty file; only its existence matters to
            // FreeBackupName.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        const auto name = DatabaseBackup::FreeBackupName(folder.path() + QLatin1Char('/'), QLatin1String(c.databaseName));
        ASSERT_TRUE(name.has_value());
        EXPECT_EQ(*name, QLatin1String(c.expected)) << c.databaseName;
    }
}

TEST_F(BackupTest, CopiesIntoThePlacementFolderAndWritesLatest)
{
    // The placement has no trailing slash, and the expected BackupPath shows that one is added.
    SetPlacement(ws->Path() + QStringLiteral("/backups"));  // no closing "/"
    DatabaseBackup backup(database, FixedClock);
    ASSERT_EQ(backup.BackupDatabase(), kBackupDone);
    EXPECT_EQ(backup.BackupPath(), Backups() + QStringLiteral("tracking.ar1"));
    EXPECT_EQ(FilesIn(Backups()), QStringList{QStringLiteral("tracking.ar1")});
    QString latest;
    ASSERT_EQ(GetOneIniKey(QStringLiteral("Selected"), QStringLiteral("Latest"), latest), QString());
    // Latest holds the clock as MM/dd/yyyy, two spaces, then HH:mm:ss.
    EXPECT_EQ(latest, QStringLiteral("03/05/2026  07:08:09"));

    // The program's connection works on, and the copy is a whole database.
    EXPECT_TRUE(database.Execute(QStringLiteral("INSERT INTO VehicleInfo (VehicleDescription) VALUES (?)"), {QStringLiteral("Van 7")}))
        << database.LastErrorText().toStdString();
    db::cDatabase copy;
    ASSERT_TRUE(copy.Open(backup.BackupPath(), kDefaultDBPassword)) << copy.LastErrorText().toStdString();
    // The copy opens with the same password and has rows, so it is a usable database rather than a
    // partial file.
    EXPECT_TRUE(copy.Scalar(QStringLiteral("SELECT count(*) FROM UserNames")).toInt() >= 1);

    // The second backup takes ar2 because ar1 now exists.
    ASSERT_EQ(backup.BackupDatabase(), kBackupDone);
    EXPECT_EQ(backup.BackupPath(), Backups() + QStringLiteral("tracking.ar2"));
}

// A backup reported as done survives a power cut: its bytes are synced
// under the temporary name, then it is renamed, then the folder is synced.
TEST_F(BackupTest, TheCopyIsSyncedThenRenamedThenItsFolderSynced)
{
    SetPlacement(Backups());
    QStringList steps;
    // Each step is recorded with the workspace prefix cut off, so the paths compare as
    // /backups/....
    filesync::gStepObserver = [&](const QString& step, const QString& path) {
        steps << step + QLatin1Char(' ') + path.mid(ws->Path().size());
    };
    DatabaseBackup backup(database, FixedClock);
    const long code = backup.BackupDatabase();
    // The observer is cleared before any assertion, because a failing ASSERT returns early and
    // would otherwise leave it set for later tests.
    filesync::gStepObserver = nullptr;
    ASSERT_EQ(code, kBackupDone);
    EXPECT_EQ(steps, QStringList({QStringLiteral("sync-file /backups/tracking.ar1.part"),
                                  QStringLiteral("rename /backups/tracking.ar1"),
                                  QStringLiteral("sync-folder /backups")}));
}

TEST_F(BackupTest, WithoutAPlacementTheProgramFolderIsUsed)
{
    DatabaseBackup backup(database, FixedClock);
    ASSERT_EQ(backup.BackupDatabase(), kBackupDone);
    // With no PlacementValue, the copy lands in gsSystemPath.
    EXPECT_EQ(backup.BackupPath(), gsSystemPath + QStringLiteral("tracking.ar1"));
}

TEST_F(BackupTest, AFolderReadOnceIsKeptWhenTheSettingGoes)
{
    SetPlacement(Backups());
    EXPECT_EQ(DatabaseBackup::BackupFolder(), Backups());
    // Deletes the settings file; BackupFolder still returns the folder it read before.
    ASSERT_TRUE(QFile::remove(ResolveIniPath(QString())));
    EXPECT_EQ(DatabaseBackup::BackupFolder(), Backups());
}

TEST_F(BackupTest, NoDatabaseNameDoesNothing)
{
    gsDBName.clear();
    MsgBoxRecorder boxes;
    // A null parent is passed. An empty database name yields kBackupNoDatabase and exactly one
    // generic message.
    EXPECT_EQ(RunBackupCommand(nullptr, database, FixedClock), kBackupNoDatabase);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("There was a problem while attempting to perform your request!"));
}

TEST_F(BackupTest, MissingOrUnwritableFolderLeavesNoFileAndTheSameMessage)
{
    // The first folder does not exist. /proc exists, but ordinary files cannot be created in it.
    for (const QString& folder : {ws->Path() + QStringLiteral("/no-such-folder"), QStringLiteral("/proc")}) {
        SetPlacement(folder);
        MsgBoxRecorder boxes;
        const long code = RunBackupCommand(nullptr, database, FixedClock);
        EXPECT_LT(code, 0) << folder.toStdString();
        // Any negative code other than kBackupInUse is accepted, since the two folders may fail
        // differently.
        EXPECT_NE(code, kBackupInUse);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("There was a problem while attempting to perform your request!"));
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Korvin Tracker Lite"));
        QString latest;
        // A non-empty error text means Latest was never written.
        EXPECT_NE(GetOneIniKey(QStringLiteral("Selected"), QStringLiteral("Latest"), latest), QString());
    }
    EXPECT_TRUE(FilesIn(Backups()).isEmpty());
    CloseLogFile();
    QFile log(LogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // One logged error per failing folder gives a count of two.
    EXPECT_EQ(log.readAll().count("Error occurred in the BackupDatabase procedure in Primary."), 2);
}

TEST_F(BackupTest, AWriteLockHeldPastTheBusyTimeOutIsInUse)
{
    // Another program is in the middle of a long write.
    db::cDatabase other;
    ASSERT_TRUE(other.Open(DatabasePath(), kDefaultDBPassword));
    // The open transaction with an insert holds the write lock until Commit.
    ASSERT_TRUE(other.Begin());
    ASSERT_TRUE(other.Execute(QStringLiteral("INSERT INTO VehicleInfo (VehicleDescription) VALUES ('Held')")));
    const int oldTimeout = db::cDatabase::DefaultBusyTimeout();
    // Lowered so the backup stops waiting quickly. It is restored right after the call, before any
    // assertion that could return early.
    db::cDatabase::SetDefaultBusyTimeout(100);
    SetPlacement(Backups());
    MsgBoxRecorder boxes;
    const long code = RunBackupCommand(nullptr, database, FixedClock);
    db::cDatabase::SetDefaultBusyTimeout(oldTimeout);
    EXPECT_EQ(code, kBackupInUse);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("The database is being used by another user!\r"
                                                    "Please close all open copies of Korvin Tracker Lite first."));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Backup Failed"));
    EXPECT_EQ(boxes.shown[0].style, vbCritical);
    EXPECT_TRUE(FilesIn(Backups()).isEmpty());

    // Nothing was closed: once the writer is done, the program works on and
    // the next copy holds that write.
    ASSERT_TRUE(other.Commit());
    EXPECT_TRUE(database.Scalar(QStringLiteral("SELECT count(*) FROM UserNames")).isValid());
    DatabaseBackup again(database, FixedClock);
    ASSERT_EQ(again.BackupDatabase(), kBackupDone);
    db::cDatabase copy;
    ASSERT_TRUE(copy.Open(again.BackupPath(), kDefaultDBPassword));
    EXPECT_EQ(copy.Scalar(QStringLiteral("SELECT count(*) FROM VehicleInfo WHERE VehicleDescription = 'Held'")).toInt(), 1);
}

TEST_F(BackupTest, CancelLeavesNothing)
{
    SetPlacement(Backups());
    // Copied from the file, and page by page while an older reader keeps
    // the log from being written into the file.
    for (const bool olderReader : {false, true}) {
        SCOPED_TRACE(olderReader ? "page by page" : "from the file");
        db::cDatabase reader;
        ASSERT_TRUE(reader.Open(DatabasePath(), kDefaultDBPassword));
        if (olderReader) {
            // BEGIN followed by a SELECT holds a read snapshot open, which forces the backup onto
            // the page-by-page path.
            ASSERT_EQ(sqlite3_exec(reader.Handle(), "BEGIN; SELECT count(*) FROM VehicleInfo", nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        {
            db::cTransaction tx(database);
            // 2000 rows of 900 characters span enough pages that the backup reports more than two
            // steps.
            for (int i = 0; i < 2000; ++i)  // a few steps' worth of pages
                ASSERT_TRUE(database.Execute(QStringLiteral("INSERT INTO VehicleInfo (VehicleDescription) VALUES (?)"),
                                             {QString(900, QLatin1Char('a' + i % 26))}));
            ASSERT_TRUE(tx.Commit());
        }
        DatabaseBackup backup(database, FixedClock);
        int steps = 0;
        // The first report makes steps 1 and returns true. The second makes steps 2 and returns
        // false, so the backup cancels after two reports.
        EXPECT_EQ(backup.BackupDatabase([&steps](qint64, qint64) { return ++steps < 2; }), kBackupCancelled);
        EXPECT_EQ(steps, 2);
        // FilesIn lists every file, so this also covers a leftover temporary .part file.
        EXPECT_TRUE(FilesIn(Backups()).isEmpty());
        QString latest;
        EXPECT_NE(GetOneIniKey(QStringLiteral("Selected"), QStringLiteral("Latest"), latest), QString());
    }
    MsgBoxRecorder boxes;
    // A cancelled backup shows no message at all.
    ShowBackupResult(kBackupCancelled, QString());
    EXPECT_TRUE(boxes.shown.empty());
}

// The copy is the committed state at the moment writers are held off: rows
// committed but still only in the write-ahead log are in it; rows of a
// transaction that never committed (its pages spilled into the log, then
// rolled back) are not; and nobody commits while it is made. Taken from the
// file once the log is written into it, or page by page when a reader of an
// older state keeps the log from being written in.
TEST_F(BackupTest, TheCopyHoldsExactlyTheCommittedRows)
{
    SetPlacement(Backups());
    struct Case {
        const char* name;
        bool olderReader;
    };
    const Case cases[] = {{"log written into the file", false}, {"an older reader keeps the log", true}};
    const QString insert = QStringLiteral("INSERT INTO VehicleInfo (VehicleDescription) VALUES (?)");
    const QString count = QStringLiteral("SELECT count(*) FROM VehicleInfo WHERE VehicleDescription = ?");
    int kept = 0, after = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::cDatabase reader;
        ASSERT_TRUE(reader.Open(DatabasePath(), kDefaultDBPassword));
        if (c.olderReader) {
            ASSERT_EQ(sqlite3_exec(reader.Handle(), "BEGIN; SELECT count(*) FROM VehicleInfo", nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        db::cDatabase writer;
        ASSERT_TRUE(writer.Open(DatabasePath(), kDefaultDBPassword));
        // Automatic checkpoints are off, so committed pages stay in the write-ahead log.
        ASSERT_TRUE(writer.Execute(QStringLiteral("PRAGMA wal_autocheckpoint=0")));  // its commits stay in the log
        // With only ten cached pages, the uncommitted transaction below writes its pages into the
        // log before it ends.
        ASSERT_TRUE(writer.Execute(QStringLiteral("PRAGMA cache_size=10")));         // and its pages spill into it
        {
            // This scope has no Commit, so the Never rows must not appear in the copy.
            db::cTransaction never(writer);
            for (int i = 0; i < 300; ++i)
                ASSERT_TRUE(writer.Execute(insert, {QStringLiteral("Never") + QString(900, QLatin1Char('n'))}));
        }
        {
            db::cTransaction tx(writer);
            for (int i = 0; i < 50; ++i) ASSERT_TRUE(writer.Execute(insert, {QStringLiteral("Kept")}));
            ASSERT_TRUE(tx.Commit());
        }
        // Both cases share the one database, so the second copy expects 100 Kept rows.
        kept += 50;

        db::cDatabase late;
        ASSERT_TRUE(late.Open(DatabasePath(), kDefaultDBPassword));
        // With no busy wait, an insert attempted while writers are held off fails at once instead
        // of blocking the backup.
        late.SetBusyTimeout(0);
        int steps = 0;
        bool lateCommitted = false;
        DatabaseBackup backup(database, FixedClock);
        ASSERT_EQ(backup.BackupDatabase([&](qint64, qint64) {
            ++steps;
            // Once an insert succeeds, the flag stays true and no more are tried. Returning true
            // lets the backup go on.
            lateCommitted = lateCommitted || late.Execute(insert, {QStringLiteral("Late")});
            return true;
        }),
                  kBackupDone);
        EXPECT_GE(steps, 1);
        EXPECT_FALSE(lateCommitted);
        if (c.olderReader) {
            // Ends the older snapshot so it no longer holds the log.
            ASSERT_EQ(sqlite3_exec(reader.Handle(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        }

        db::cDatabase copy;
        ASSERT_TRUE(copy.Open(backup.BackupPath(), kDefaultDBPassword)) << copy.LastErrorText().toStdString();
        EXPECT_EQ(copy.Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(copy.Scalar(count, {QStringLiteral("Kept")}).toInt(), kept);
        EXPECT_EQ(copy.Scalar(QStringLiteral("SELECT count(*) FROM VehicleInfo WHERE VehicleDescription LIKE 'Never%'"))
                      .toInt(),
                  0);
        EXPECT_EQ(copy.Scalar(count, {QStringLiteral("Late")}).toInt(), 0);
        // After is 0 for the first copy and 1 for the second, because the row inserted after the
        // first backup is in the second copy.
        EXPECT_EQ(copy.Scalar(count, {QStringLiteral("After")}).toInt(), after);
        EXPECT_TRUE(late.Execute(insert, {QStringLiteral("After")}));  // writers go on once it is done
        ++after;
    }
}

TEST_F(BackupTest, TheCommandShowsWhereTheCopyWent)
{
    SetPlacement(Backups());
    MsgBoxRecorder boxes;
    // On success, the message names the full path of the copy.
    EXPECT_EQ(RunBackupCommand(nullptr, database, FixedClock), kBackupDone);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("A backup copy of your database was placed in ") + Backups()
                                         + QStringLiteral("tracking.ar1"));
    EXPECT_EQ(boxes.shown[0].style, vbExclamation);
}

TEST_F(BackupTest, TheProgressWindowCancels)
{
    BackupProgressWindow window;
    window.show();
    // One of four gives a bar value of 25, and true means go on.
    EXPECT_TRUE(window.Report(1, 4));
    EXPECT_EQ(window.Bar()->value(), 25);
    window.CancelButton()->click();
    // Once cancelled, every later report returns false, which stops the backup.
    EXPECT_FALSE(window.Report(2, 4));
    EXPECT_TRUE(window.Cancelled());
    EXPECT_FALSE(window.CancelButton()->isEnabled());
}

TEST_F(BackupTest, EscapeAndTheTitleBarAreTheProgressWindowsCancel)
{
    for (const bool titleBar : {false, true}) {
        BackupProgressWindow window;
        window.show();
        // Waits until the window is shown, so the Escape key and the title-bar close reach a real
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (titleBar) testsupport::CloseByTitleBar(&window);
        else QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_TRUE(window.Cancelled()) << titleBar;
        EXPECT_FALSE(window.Report(2, 4)) << titleBar;
        EXPECT_FALSE(window.CancelButton()->isEnabled()) << titleBar;
        EXPECT_TRUE(window.isVisible()) << titleBar << ": the backup closes it when it has stopped";
    }
}

TEST_F(BackupTest, ScreenshotOfTheProgressWindow)
{
    BackupProgressWindow window;
    window.show();
    // Two of five sets the bar to 40 before the grab.
    window.Report(2, 5);
    // Lets pending paint events run so that the grab shows the updated bar.
    QApplication::processEvents();
    const QPixmap picture = window.grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(testsupport::SaveScreenshot(picture, QStringLiteral("backup-progress.png")));
}

TEST_F(BackupTest, InstallsTheDataBackupCommand)
{
    QStringList names;
    // The callback receives each command the installer registers. Exactly one, mnuBackup, is
    // expected, and its opener must be set.
    InstallBackupCommand([&names](const QString& name, WindowOpener opener) {
        names << name;
        EXPECT_TRUE(static_cast<bool>(opener));
    });
    EXPECT_EQ(names, QStringList{QStringLiteral("mnuBackup")});
}

}  // namespace
