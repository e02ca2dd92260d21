// What of a file is stored already, asked by a run while another stores
// the same recordings: under the pass's write lock, and never passed over
// when it cannot be answered. A pass inside a transaction begun elsewhere.
#include "processing/FileDisposal.h"
#include "processing/ProcessedFiles.h"
#include "test_proc_fixture.h"

#include <QFileInfo>
#include <functional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace proctest {
namespace {

// Download headers (the serial line opens the recordings), and a header
// that is no download's.
const QByteArray kCopyHeader = "*E12\r\n*V7\r\n*D20080315\r\n*T093000\r\n}3.0\r\n@KT100\r\n";
const QByteArray kLongerHeader = "*E12\r\n*V7\r\n*D20080315\r\n*T120000\r\n}3.0\r\n@KT100\r\n";
const QByteArray kPlainHeader = "*E12\r\n*V7\r\n}2.9\r\n";

// Recordings with a job, an inventory entry and a marked location, and
// what the unit recorded after them.
const QByteArray kFirstRecordings = "$,083015,4807.0381,N,01131.0000,E,12.5,150308\r\n"
                                    "!JIN:12,345,083016,150308\r\n"
                                    "!INV:12,345,678,5,083017,150308\r\n"
                                    "!MRK:12,9,083018,4807.0381,N,01131.0000,W,x,150308\r\n"
                                    "$,083025,4807.0600,N,01131.0300,E,10.0,150308\r\n";
const QByteArray kRecordedAfter = "$,090000,4807.0700,N,01131.0400,E,20.0,150308\r\n"
                                  "!JOUT:12,345,090010,150308\r\n"
                                  "$,090020,4807.0800,N,01131.0500,E,0,150308\r\n";

class ProcTwoRunsTest : public ProcFixture {
protected:
    void TearDown() override
    {
        gAfterStoredLookupHook = nullptr;
        ProcFixture::TearDown();
    }

    bool Write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    // One run in a process of its own on the file in the folder, on a
    // connection of its own; its exit status is 0 when it stored the file
    // or deleted it as stored.
    pid_t Fork(const QString& folder, const QString& name, const std::function<void()>& beforeRun)
    {
        const pid_t child = fork();
        if (child != 0)
            return child;
        goDAO = std::make_shared<cDAO>();
        if (!goDAO->DB_Connect(DbPath(), QStringLiteral("Zelk"), QStringLiteral("ADMIN"), kDefaultDBPassword))
            _exit(30);
        beforeRun();
        gsProcessFileName = name;
        gbProcessingRun = true;
        gsProcessFolder = folder;
        const long result = ProcessCurrentFile(name, folder, &window);
        CloseLogFile();
        _exit(result == 0 && !QFileInfo::exists(folder + name) ? 0 : 20);
    }

    static int Wait(pid_t child)
    {
        int status = 0;
        if (child <= 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    void Reconnect()
    {
        goDAO = std::make_shared<cDAO>();
        ASSERT_TRUE(goDAO->DB_Connect(DbPath(), QStringLiteral("Zelk"), QStringLiteral("ADMIN"), kDefaultDBPassword));
    }

    // The rows keyed in at the unit, and the points.
    QString Rows()
    {
        QStringList counts;
        for (const char* table : {"JobTimeRecords", "InventoryUpdates", "FieldMarkedLocations", "GPSCoordinates"})
            counts << QStringLiteral("%1=%2").arg(QLatin1String(table)).arg(Count(QLatin1String(table)));
        return counts.join(QLatin1Char(' '));
    }
};

// Two runs at once on two copies of one unit's recordings. The first looks
// up what is stored and is held there; the second is let go, and the first
// goes on once the second has stored its copy or waits for the first's
// lock. Each row is stored once, and both copies are gone.
TEST_F(ProcTwoRunsTest, TwoRunsAtOnceStoreEachRowOnce)
{
    struct Case {
        const char* name;
        QByteArray first;       // held after its look-up
        QByteArray second;      // let go meanwhile
        bool secondIsACopy;     // the second is a cut-off download's copy, on record
        const char* rows;
    };
    const Case cases[] = {
        {"the longer transfer and its copy", kLongerHeader + kFirstRecordings + kRecordedAfter,
         kCopyHeader + kFirstRecordings, true,
         "JobTimeRecords=2 InventoryUpdates=1 FieldMarkedLocations=1 GPSCoordinates=4"},
        {"the same file in two folders", kPlainHeader + kFirstRecordings, kPlainHeader + kFirstRecordings, false,
         "JobTimeRecords=1 InventoryUpdates=1 FieldMarkedLocations=1 GPSCoordinates=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const QString otherFolder = ws->Path() + QStringLiteral("/other/");
        ASSERT_TRUE(Write(gsProcessPath + QStringLiteral("A.FP"), c.first));
        ASSERT_TRUE(Write(otherFolder + QStringLiteral("A.FP"), c.second));
        if (c.secondIsACopy) {
            ASSERT_TRUE(RecordDownloadCopy(otherFolder + QStringLiteral("A.FP"), QStringLiteral("KT100")));
        }
        // No connection may cross the forks.
        goDAO->DB_Close();
        goDAO.reset();

        int lookedUp[2], goOn[2], secondWaits[2];
        ASSERT_EQ(pipe(lookedUp), 0);
        ASSERT_EQ(pipe(goOn), 0);
        const pid_t first = Fork(gsProcessPath, QStringLiteral("A.FP"), [&] {
            gAfterStoredLookupHook = [&](const QString&) {
                gAfterStoredLookupHook = nullptr;
                char byte = 'l';
                char go = 0;
                if (write(lookedUp[1], &byte, 1) != 1 || read(goOn[0], &go, 1) != 1)
                    _exit(40);
            };
        });
        char byte = 0;
        ASSERT_EQ(read(lookedUp[0], &byte, 1), 1);
        // The second says when it has to wait for a lock; it says nothing
        // when it gets through at once (its end of the pipe is the only one).
        ASSERT_EQ(pipe(secondWaits), 0);
        const pid_t second = Fork(otherFolder, QStringLiteral("A.FP"), [&] {
            close(secondWaits[0]);
            sqlite3_busy_handler(
                goDAO->Db->Handle(),
                [](void* fd, int tries) {
                    if (tries == 0) {
                        const char waits = 'w';
                        if (write(*static_cast<int*>(fd), &waits, 1) != 1)
                            return 0;
                    }
                    usleep(1000);
                    return tries < 20000 ? 1 : 0;
                },
                &secondWaits[1]);
        });
        close(secondWaits[1]);
        // Either the second waits for the first's lock, or it has ended.
        (void)!read(secondWaits[0], &byte, 1);
        close(secondWaits[0]);
        const char go = 'g';
        ASSERT_EQ(write(goOn[1], &go, 1), 1);
        EXPECT_EQ(Wait(first), 0);
        EXPECT_EQ(Wait(second), 0);
        for (int fd : {lookedUp[0], lookedUp[1], goOn[0], goOn[1]})
            close(fd);

        Reconnect();
        EXPECT_EQ(Rows().toStdString(), c.rows);
        EXPECT_FALSE(InProc(QStringLiteral("A.FP")));
        EXPECT_FALSE(QFileInfo::exists(otherFolder + QStringLiteral("A.FP")));
        TearDown();
    }
}

// The look-up of what of a file is stored fails (here: the record of
// processed files cannot be read until the pass writes its first row): the
// file stays where it is and nothing of it is stored, where it would
// otherwise store the records its stored beginning holds a second time.
// Asked again, it adds only what is new.
TEST_F(ProcTwoRunsTest, ALookUpThatFailsLeavesTheFileAndStoresNothing)
{
    ASSERT_EQ(Process(QStringLiteral("A.FP"), kCopyHeader + kFirstRecordings), 0);
    const QString once = Rows();
    ASSERT_EQ(once.toStdString(), "JobTimeRecords=1 InventoryUpdates=1 FieldMarkedLocations=1 GPSCoordinates=2");

    struct Refusal {
        bool on = true;
    } refusal;
    sqlite3_set_authorizer(
        goDAO->Db->Handle(),
        [](void* data, int action, const char* table, const char*, const char*, const char*) {
            auto* r = static_cast<Refusal*>(data);
            if (action == SQLITE_INSERT && table && qstrcmp(table, "ProcessedFiles") != 0)
                r->on = false;
            return r->on && action == SQLITE_READ && table && qstrcmp(table, "ProcessedFiles") == 0 ? SQLITE_DENY
                                                                                                      : SQLITE_OK;
        },
        &refusal);
    const QByteArray longer = kLongerHeader + kFirstRecordings + kRecordedAfter;
    EXPECT_NE(Process(QStringLiteral("B.FP"), longer), 0);
    sqlite3_set_authorizer(goDAO->Db->Handle(), nullptr, nullptr);
    EXPECT_TRUE(InProc(QStringLiteral("B.FP")));
    EXPECT_EQ(LastFileOutcome(), FileOutcome::LeftInPlace);
    EXPECT_EQ(Rows().toStdString(), once.toStdString());
    EXPECT_EQ(Count(QStringLiteral("Extra2")), 0);
    EXPECT_TRUE(LogText().contains(QLatin1String("could not be looked up"))) << LogText().toStdString();

    EXPECT_EQ(Process(QStringLiteral("B.FP"), longer), 0);
    EXPECT_FALSE(InProc(QStringLiteral("B.FP")));
    EXPECT_EQ(Rows().toStdString(), "JobTimeRecords=2 InventoryUpdates=1 FieldMarkedLocations=1 GPSCoordinates=4");
}

// A pass on a connection inside a transaction begun elsewhere would commit
// as a part of it, durably or not, and delete its file: it refuses, and the
// file stays as it was, whatever becomes of that transaction.
TEST_F(ProcTwoRunsTest, APassRefusesToRunInsideAnotherTransaction)
{
    struct Case {
        const char* name;
        std::function<bool(db::cDatabase&)> begin;
    };
    const Case cases[] = {
        {"begun through the connection", [](db::cDatabase& d) { return d.Begin(); }},
        {"begun by a statement", [](db::cDatabase& d) { return d.Execute(QStringLiteral("BEGIN")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const QByteArray bytes = ReadData(QStringLiteral("proc_basic.GPS"));
        ASSERT_TRUE(c.begin(*goDAO->Db));
        EXPECT_NE(Process(QStringLiteral("A.FP"), bytes), 0);
        EXPECT_TRUE(goDAO->Db->InTransaction());
        if (goDAO->Db->TransactionDepth() > 0)
            goDAO->Db->Rollback();
        else
            goDAO->Db->Execute(QStringLiteral("ROLLBACK"));
        QFile file(gsProcessPath + QStringLiteral("A.FP"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
        EXPECT_EQ(LastFileOutcome(), FileOutcome::LeftInPlace);
        EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), 0);
        EXPECT_EQ(Count(QStringLiteral("Extra2")), 0);
        EXPECT_TRUE(LogText().contains(QLatin1String("inside another transaction"))) << LogText().toStdString();

        // Outside it, the file is stored.
        EXPECT_EQ(Process(QStringLiteral("A.FP"), bytes), 0);
        EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), 3);
        TearDown();
    }
}

}  // namespace
}  // namespace proctest
