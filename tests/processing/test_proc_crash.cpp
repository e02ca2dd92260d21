// Processing cut off by a crash, and processing beside other runs.
#include "core/TrackingDataDeletion.h"
#include "processing/CleanedOriginals.h"
#include "processing/FileDisposal.h"
#include "processing/ProcessFileList.h"
#include "processing/ProcessedFiles.h"
#include "test_proc_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace proctest {
namespace {

class ProcCrashTest : public ProcFixture {
protected:
    void TearDown() override
    {
        gAfterCommitHook = nullptr;
        gBeforeFinishHook = nullptr;
        ProcFixture::TearDown();
    }
};

// The file outlives the commit of its rows (a crash before the deletion):
// the next run deletes it and writes nothing.
TEST_F(ProcCrashTest, AFileCommittedBeforeACrashIsNotStoredAgain)
{
    struct Case {
        const char* data;   // stored in one pass, or cleaned and read again
        qlonglong points;
    };
    const Case cases[] = {{"proc_basic.GPS", 3}, {"proc_noposition.GPS", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        SetUp();
        const QString path = gsProcessPath + QStringLiteral("A.FP");
        const QString survivor = ws->Path() + QStringLiteral("/survivor");
        gAfterCommitHook = [&](const QString& committed) { ASSERT_TRUE(QFile::copy(committed, survivor)); };
        ASSERT_EQ(ProcessData(QLatin1String(c.data), QStringLiteral("A.FP")), 0);
        gAfterCommitHook = nullptr;
        ASSERT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 1);
        ASSERT_EQ(Count(QStringLiteral("GPSCoordinates")), c.points);
        EXPECT_EQ(Count(QStringLiteral("ProcessedFiles"),
                        QStringLiteral("FileName = 'A.FP' AND ContentHash NOT LIKE 'recordings:%'")), 1);
        const qlonglong recorded = Count(QStringLiteral("ProcessedFiles"));

        ASSERT_TRUE(QFile::rename(survivor, path));
        gsProcessFileName = QStringLiteral("A.FP");
        gbProcessingRun = true;
        EXPECT_EQ(ProcessCurrentFile(QStringLiteral("A.FP"), gsProcessPath, &window), 0);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 1);
        EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), c.points);
        EXPECT_EQ(Count(QStringLiteral("ProcessedFiles")), recorded);
        EXPECT_TRUE(LogText().simplified().contains(QLatin1String("were stored by an earlier run"))) << LogText().toStdString();
        TearDown();
    }
}

// Another file of the same name is new data and is stored, and so are the
// same bytes under another name, as far as their rows are not on file
// (their point is: they add nothing, not even a download of their own),
// and unless they are a download's recordings that are stored already.
TEST_F(ProcCrashTest, OnlyTheSameNameAndContentCountAsStored)
{
    ASSERT_EQ(ProcessData(QStringLiteral("proc_basic.GPS"), QStringLiteral("A.FP")), 0);
    ASSERT_EQ(ProcessData(QStringLiteral("proc_midnight.GPS"), QStringLiteral("A.FP")), 0);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 2);
    // Without a download's header (no "*D" and "*T" lines) there are no
    // recordings to know them by.
    const QByteArray noDownload = "*E12\r\n*V7\r\n}2.9\r\n$,090000,4807.0381,N,01131.0000,E,12.5,150308\r\n";
    ASSERT_EQ(Process(QStringLiteral("C.FP"), noDownload), 0);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 3);
    ASSERT_EQ(Process(QStringLiteral("D.FP"), noDownload), 0);
    EXPECT_FALSE(InProc(QStringLiteral("D.FP")));
    EXPECT_TRUE(LastFileWasStoredBefore());
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 3);
    ASSERT_EQ(ProcessData(QStringLiteral("proc_basic.GPS"), QStringLiteral("B.FP")), 0);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 3);
    EXPECT_EQ(Count(QStringLiteral("ProcessedFiles"), QStringLiteral("ContentHash NOT LIKE 'recordings:%'")), 3);
}

// The record holds the text a file was stored with, the cleaned one where
// it needed cleaning: the same bytes given again (from the user's archive)
// are known once cleaned, also without a download's header to know them by.
TEST_F(ProcCrashTest, TheSameFileGivenAgainIsKnownOnceCleaned)
{
    const QByteArray needsCleaning = "*E12\r\n*V7\r\n}2.9\r\n"
                                     "$,083015,4807.0381,N,01131.0000,E,12.5,150308\r\n"
                                     "$,083020,0000.0000,N,01131.0000,E,12.5,150308\r\n"
                                     "$,083025,4807.0600,N,01131.0300,E,10.0,150308\r\n";
    ASSERT_EQ(Process(QStringLiteral("A.FP"), needsCleaning), 0);
    ASSERT_EQ(Count(QStringLiteral("GPSCoordinates")), 2);
    ASSERT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 1);
    const qlonglong recorded = Count(QStringLiteral("ProcessedFiles"));

    EXPECT_EQ(Process(QStringLiteral("A.FP"), needsCleaning), 0);
    EXPECT_FALSE(QFileInfo::exists(gsProcessPath + QStringLiteral("A.FP")));
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), 2);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 1);
    EXPECT_EQ(Count(QStringLiteral("ProcessedFiles")), recorded);
    EXPECT_EQ(QDir(OriginalsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(LogText().simplified().contains(QLatin1String("were stored by an earlier run"))) << LogText().toStdString();

    // Stored no more once its download is gone: stored again, once.
    QString error;
    ASSERT_EQ(PurgeTrackingData(*goDAO->Db, 20080316, &error), 0) << error.toStdString();
    ASSERT_EQ(Count(QStringLiteral("GPSCoordinates")), 0);
    EXPECT_EQ(Process(QStringLiteral("A.FP"), needsCleaning), 0);
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), 2);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 1);
}

// A purge frees the key of the download that stored a unit's recordings and
// another download takes it: the recordings, coming again, are stored again,
// not taken for that other download's (each file handed on by a download).
TEST_F(ProcCrashTest, RecordingsWhoseDownloadKeyWentToAnotherAreStoredAgain)
{
    gbProcessFromDownload = true;
    ASSERT_EQ(ProcessData(QStringLiteral("proc_basic.GPS"), QStringLiteral("A.FP")), 0);
    QString error;
    ASSERT_EQ(PurgeTrackingData(*goDAO->Db, 20080316, &error), 0) << error.toStdString();
    ASSERT_EQ(Count(QStringLiteral("GPSCoordinates")), 0);
    ASSERT_EQ(ProcessData(QStringLiteral("proc_midnight.GPS"), QStringLiteral("B.FP")), 0);
    ASSERT_EQ(Value(QStringLiteral("SELECT DownloadID FROM DownloadTrackingTable")).toLongLong(), 1);
    const qlonglong points = Count(QStringLiteral("GPSCoordinates"));
    ASSERT_EQ(ProcessData(QStringLiteral("proc_basic.GPS"), QStringLiteral("C.FP")), 0);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 2);
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), points + 3);
}

// Rows of earlier versions name a file by its content alone and a
// download's recordings by the key of their download alone: they still
// count as stored.
TEST_F(ProcCrashTest, RecordsOfEarlierVersionsStillCount)
{
    const QByteArray bytes = ReadData(QStringLiteral("proc_basic.GPS"));
    ASSERT_EQ(Process(QStringLiteral("A.FP"), bytes), 0);
    ASSERT_TRUE(goDAO->Db->Execute(QStringLiteral("UPDATE ProcessedFiles SET ContentHash = "
                                                  "substr(ContentHash, 1, instr(ContentHash, ':') - 1) "
                                                  "WHERE ContentHash NOT LIKE 'recordings:%'")));
    const QString recordings =
        Value(QStringLiteral("SELECT ContentHash FROM ProcessedFiles WHERE ContentHash LIKE 'recordings:%'")).toString();
    QStringList parts = recordings.split(QLatin1Char(':'));
    ASSERT_EQ(parts.size(), 4) << recordings.toStdString();
    parts[2] = parts[2].section(QLatin1Char(','), 0, 0);
    ASSERT_TRUE(goDAO->Db->Execute(QStringLiteral("UPDATE ProcessedFiles SET ContentHash = ? WHERE ContentHash = ?"),
                                   {parts.join(QLatin1Char(':')), recordings}));

    for (const char* name : {"A.FP", "B.FP"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Process(QLatin1String(name), bytes), 0);
        EXPECT_FALSE(InProc(QLatin1String(name)));
        EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 1);
        EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), 3);
    }
    const QString log = LogText().simplified();
    EXPECT_TRUE(log.contains(QLatin1String("A.FP were stored by an earlier run"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("B.FP were stored from an earlier download"))) << log.toStdString();
}

// Two runs on one database while a third writer holds its lock, each in a
// process of its own, as two windows or a window beside a download are.
class ProcConcurrencyTest : public ProcFixture {
protected:
    static inline const QString kBusy = QStringLiteral("The database is busy; the file was left for the next run.");

    // Exit statuses of a run: 0 stored, 10 left for later with the busy
    // text, 20 anything else.
    int Run(const QString& name, int busyTimeoutMs)
    {
        db::cDatabase::SetDefaultBusyTimeout(busyTimeoutMs);
        goDAO = std::make_shared<cDAO>();
        if (!goDAO->DB_Connect(DbPath(), QStringLiteral("Zelk"), QStringLiteral("ADMIN"), kDefaultDBPassword))
            return 30;
        gsProcessFileName = name;
        gbProcessingRun = true;
        gsProcessFolder = gsProcessPath;
        const long result = ProcessCurrentFile(name, gsProcessPath, &window);
        if (result == 0)
            return InProc(name) ? 21 : 0;
        return gsProcessMessage == kBusy && InProc(name) ? 10 : 20;
    }

    pid_t Fork(const std::function<int()>& work)
    {
        const pid_t child = fork();
        if (child == 0)
            _exit(work());
        return child;
    }

    static int Wait(pid_t child)
    {
        int status = 0;
        if (child <= 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }
};

TEST_F(ProcConcurrencyTest, TwoRunsBesideAThirdWriterStoreOnlyTheirOwnFiles)
{
    struct Case {
        const char* name;
        int holdMs;        // how long the third writer holds the lock
        int busyTimeoutMs; // how long the runs wait for it
        int exitStatus;    // of both runs
        qlonglong downloads, points;
    };
    const Case cases[] = {
        {"lock released in time", 600, 5000, 0, 2, 5},
        {"lock held past the wait", 2000, 200, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // No connection may cross the forks.
        goDAO->DB_Close();
        goDAO.reset();
        const QByteArray a = ReadData(QStringLiteral("proc_basic.GPS"));
        const QByteArray b = ReadData(QStringLiteral("proc_midnight.GPS"));
        ASSERT_TRUE(ws->WriteFile(QStringLiteral("proc/A.FP"), a));
        ASSERT_TRUE(ws->WriteFile(QStringLiteral("proc/B.FP"), b));

        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t holder = Fork([&] {
            db::cDatabase third;
            if (!third.Open(DbPath(), kDefaultDBPassword) || !third.Begin())
                return 1;
            const char go = 'x';
            if (write(ready[1], &go, 1) != 1)
                return 2;
            usleep(static_cast<useconds_t>(c.holdMs) * 1000);
            third.Rollback();
            return 0;
        });
        char go = 0;
        ASSERT_EQ(read(ready[0], &go, 1), 1);
        close(ready[0]);
        close(ready[1]);
        // A copies its file and waits for the lock; then B does the same.
        const pid_t runA = Fork([&] { return Run(QStringLiteral("A.FP"), c.busyTimeoutMs); });
        usleep(150 * 1000);
        const pid_t runB = Fork([&] { return Run(QStringLiteral("B.FP"), c.busyTimeoutMs); });
        EXPECT_EQ(Wait(runA), c.exitStatus);
        EXPECT_EQ(Wait(runB), c.exitStatus);
        EXPECT_EQ(Wait(holder), 0);

        goDAO = std::make_shared<cDAO>();
        ASSERT_TRUE(goDAO->DB_Connect(DbPath(), QStringLiteral("Zelk"), QStringLiteral("ADMIN"), kDefaultDBPassword));
        EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), c.downloads);
        EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), c.points);
        // Each file's record holds its own content (its hash, then the
        // download that stored it).
        for (const auto& [name, bytes] : {std::pair{"A.FP", a}, std::pair{"B.FP", b}}) {
            const QString hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
            EXPECT_EQ(Count(QStringLiteral("ProcessedFiles"),
                            QStringLiteral("FileName = '%1' AND ContentHash LIKE '%2:%'").arg(QLatin1String(name), hash)),
                      c.downloads / 2)
                << name;
        }
        EXPECT_EQ(InProc(QStringLiteral("A.FP")), c.downloads == 0);
        EXPECT_EQ(InProc(QStringLiteral("B.FP")), c.downloads == 0);
        EXPECT_TRUE(QDir(gsDBFolder).entryList({QStringLiteral("WORK*")}, QDir::Files).isEmpty());
        TearDown();
    }
}

// Another run on the same folder took the file while this one read it: this
// run skips it, with neither a note nor a set-aside file nor rows.
TEST_F(ProcCrashTest, AFileAnotherRunTookIsSkippedWithoutANote)
{
    const char* cases[] = {"proc_basic.GPS", "proc_midfailure.GPS", "proc_year1997.GPS"};
    for (const char* data : cases) {
        SCOPED_TRACE(data);
        SetUp();
        gBeforeFinishHook = [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); };
        EXPECT_NE(ProcessData(QLatin1String(data), QStringLiteral("T.FP")), 0);
        gBeforeFinishHook = nullptr;
        EXPECT_EQ(Count(QStringLiteral("Extra2")), 0);
        EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), 0);
        EXPECT_EQ(Count(QStringLiteral("ProcessedFiles")), 0);
        EXPECT_TRUE(QDir(gsUnprocessedPath).isEmpty());
        EXPECT_TRUE(LogText().simplified().contains(QLatin1String("was taken by another run; it is skipped."))) << LogText().toStdString();
        TearDown();
    }
}

// Files of a folder that are no tracker files (the processing window and
// processfiles would take none of them, but a reader of the folder would).
QStringList Strays(const QString& folder)
{
    QStringList strays;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (!ProcessFileList::IsTrackerFileName(name)) strays << name;
    return strays;
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString KeyOf(const QString& path)
{
    const std::optional<FileFingerprint> fingerprint = FingerprintOf(path);
    return fingerprint ? OriginalKey(path, fingerprint->hash) : QString();
}

// The one kept text of the file at path ("" when none, or several).
QString OriginalPathOf(const QString& path)
{
    const QStringList kept = OriginalsOf(KeyOf(path));
    return kept.size() == 1 ? kept.first() : QString();
}

// A file cleaned for a second pass keeps its first text until it is stored,
// in a folder of its own: the tracker-file folders hold tracker files only.
TEST_F(ProcCrashTest, TheTextBeforeCleaningIsKeptOutOfTheTrackerFolders)
{
    struct Case {
        const char* data;
        const char* nowAt;  // where the file is afterwards ("" when stored)
    };
    const Case cases[] = {
        {"proc_year1997.GPS", "unproc/X.gps"},     // cleaned, still failing: set aside
        {"proc_elevenstatus.GPS", "proc/X.FP"},    // cleaned, still failing: kept in place
        {"proc_noposition.GPS", ""},               // cleaned and stored
        {"proc_midfailure.GPS", "unproc/X.gps"},   // set aside without cleaning
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        SetUp();
        const QByteArray original = ReadData(QLatin1String(c.data));
        ProcessData(QLatin1String(c.data), QStringLiteral("X.FP"));
        EXPECT_EQ(Strays(gsProcessPath), QStringList());
        EXPECT_EQ(Strays(gsUnprocessedPath), QStringList());
        const QString file = *c.nowAt ? ws->Path() + QLatin1Char('/') + QLatin1String(c.nowAt) : QString();
        ASSERT_EQ(QFile::exists(file), !file.isEmpty());
        const bool cleaned = !file.isEmpty() && ReadFile(file) != original;
        const QStringList kept = QDir(OriginalsFolder()).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(kept.size(), cleaned ? 1 : 0) << kept.join(QLatin1Char(' ')).toStdString();
        if (cleaned) {
            const QString found = OriginalPathOf(file);
            EXPECT_EQ(found, OriginalsFolder() + kept.first());
            EXPECT_EQ(ReadFile(found), original);
        }
        TearDown();
    }
}

// An original goes with its file, and a later file of the same name never
// gets it.
TEST_F(ProcCrashTest, AnOriginalGoesWithItsFile)
{
    const QByteArray noPosition = ReadData(QStringLiteral("proc_noposition.GPS"));  // stored once cleaned

    {
        SCOPED_TRACE("resubmitted and stored without a new cleaning");
        const QString proc = gsProcessPath + QStringLiteral("X.FP");
        ASSERT_TRUE(ws->WriteFile(QStringLiteral("proc/X.FP"), noPosition));
        ASSERT_TRUE(CleanGPSFile(proc));
        ASSERT_FALSE(OriginalPathOf(proc).isEmpty());
        ASSERT_TRUE(QFile::rename(proc, gsUnprocessedPath + QStringLiteral("X.gps")));
        gsProcessFileName = QStringLiteral("X.gps");
        gbProcessingRun = true;
        EXPECT_EQ(ProcessCurrentFile(gsProcessFileName, gsUnprocessedPath, &window), 0);
        EXPECT_TRUE(QDir(OriginalsFolder()).isEmpty());
        EXPECT_EQ(Strays(gsProcessPath), QStringList());
        EXPECT_EQ(Strays(gsUnprocessedPath), QStringList());
    }
    TearDown();
    SetUp();
    {
        SCOPED_TRACE("taken and stored by another run");
        const QString other = ws->Path() + QStringLiteral("/other/");
        ASSERT_TRUE(QDir().mkpath(other));
        gBeforeFinishHook = [&](const QString& path) { ASSERT_TRUE(QFile::rename(path, other + QStringLiteral("X.FP"))); };
        ProcessData(QStringLiteral("proc_noposition.GPS"), QStringLiteral("X.FP"));
        gBeforeFinishHook = nullptr;
        ASSERT_EQ(LastFileOutcome(), FileOutcome::Skipped);
        gsProcessFileName = QStringLiteral("X.FP");
        gbProcessingRun = true;
        EXPECT_EQ(ProcessCurrentFile(gsProcessFileName, other, &window), 0);
        EXPECT_TRUE(QDir(OriginalsFolder()).isEmpty());
        EXPECT_EQ(Strays(gsProcessPath), QStringList());
    }
    TearDown();
    SetUp();
    {
        SCOPED_TRACE("a later file of the same name");
        ProcessData(QStringLiteral("proc_elevenstatus.GPS"), QStringLiteral("X.FP"));
        ASSERT_EQ(LastFileOutcome(), FileOutcome::LeftInPlace);
        ASSERT_TRUE(QFile::remove(gsProcessPath + QStringLiteral("X.FP")));  // taken away by hand
        const QByteArray later = ReadData(QStringLiteral("proc_year1997.GPS"));
        ProcessData(QStringLiteral("proc_year1997.GPS"), QStringLiteral("X.FP"));
        ASSERT_EQ(LastFileOutcome(), FileOutcome::SetAside);
        EXPECT_EQ(ReadFile(OriginalPathOf(gsUnprocessedPath + QStringLiteral("X.gps"))), later);
        EXPECT_EQ(Strays(gsProcessPath), QStringList());
        EXPECT_EQ(Strays(gsUnprocessedPath), QStringList());
    }
}

}  // namespace
}  // namespace proctest
