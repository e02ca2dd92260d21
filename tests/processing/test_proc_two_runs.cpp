// What of a file is stored already, asked by a run while another stores
// the same recordings: under the pass's write lock, and never passed over
// when it cannot be answered. A file found stored is deleted under that
// lock, while another program purges. A pass inside a transaction begun
// elsewhere.
#include "core/TrackingDataDeletion.h"
#include "processing/FileDisposal.h"
#include "processing/ProcessedFiles.h"
#include "test_proc_fixture.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <ostream>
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

// A beginning with a record of every kind keyed in at the unit: a job, a
// clock-in, an odometer reading, the job of an employee not on file (an
// unissued job), an inventory entry and a marked location.
const QByteArray kKeyedRecordings = "$,083015,4807.0381,N,01131.0000,E,12.5,150308\r\n"
                                    "!JIN:12,345,083016,150308\r\n"
                                    "!TIN:12,345,083020,150308\r\n"
                                    "!ODO:54321,12,345,083021,150308\r\n"
                                    "!JIN:55,345,083019,150308\r\n"
                                    "!INV:12,345,678,5,083017,150308\r\n"
                                    "!MRK:12,9,083018,4807.0381,N,01131.0000,W,x,150308\r\n"
                                    "$,083025,4807.0600,N,01131.0300,E,10.0,150308\r\n";
// What the unit recorded after them, with the clock-in recorded a second
// time: a file that holds it twice stores it twice.
const QByteArray kAfterWithTheClockInAgain = kRecordedAfter + "!TIN:12,345,083020,150308\r\n";

class ProcTwoRunsTest : public ProcFixture {
protected:
    void TearDown() override
    {
        gAfterStoredLookupHook = nullptr;
        gBeforeStoredFileGoesHook = nullptr;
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

    // Every row keyed in at the unit but for its key and its download (which
    // tell the same record stored from one file or another apart), sorted;
    // then the number of points.
    QStringList KeyedRows()
    {
        const struct {
            const char* table;
            const char* columns;
        } tables[] = {
            {"JobTimeRecords", "Date, Time, VehicleBlock, EmployeeBlock, EmployeeNumber, CustomerNumber, IsJobInRecord, "
                               "IsTimeInRecord, IsJobOutRecord, IsTimeOutRecord, OdometerReading, Approved, ExportID"},
            {"JobTimeUnIssued", "Date, Time, UnAssignedVehicle, UnAssignedEmployee, EmployeeNumber, CustomerNumber, "
                                "IsJobInRecord, IsTimeInRecord, IsJobOutRecord, IsTimeOutRecord, OdometerReading"},
            {"InventoryUpdates", "Date, Time, VehicleBlock, EmployeeBlock, EmployeeID, CustomerID, Quantity, "
                                 "InventoryNumber"},
            {"FieldMarkedLocations", "Date, Time, Longitude, Latitude, Field1, EmployeeNumberEntered, "
                                     "CustomerNumberEntered"},
        };
        QStringList dump;
        for (const auto& t : tables) {
            auto rs = goDAO->Db->OpenRecordset(QStringLiteral("SELECT %1 FROM %2")
                                                   .arg(QLatin1String(t.columns), QLatin1String(t.table)));
            EXPECT_TRUE(rs) << t.table;
            QStringList rows;
            for (; rs && !rs->AtEOF(); rs->MoveNext()) {
                QStringList fields;
                for (int i = 0; i < rs->FieldCount(); ++i)
                    fields << rs->FieldName(i) + QLatin1Char('=') + rs->Field(i).toString();
                rows << QLatin1String(t.table) + QStringLiteral(": ") + fields.join(QStringLiteral(", "));
            }
            rows.sort();
            dump << rows;
        }
        dump << QStringLiteral("GPSCoordinates=%1").arg(Count(QStringLiteral("GPSCoordinates")));
        return dump;
    }

    // The rows one store of the file gives, in the fixture's fresh
    // database; then a fresh one again for what follows.
    QStringList StoredAlone(const QByteArray& bytes)
    {
        EXPECT_EQ(Process(QStringLiteral("ALONE.FP"), bytes), 0);
        const QStringList rows = KeyedRows();
        TearDown();
        SetUp();
        return rows;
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

// Two copies of one unit's recordings, as two runs or one run after the
// other take them: the first (held after its look-up when the two run at
// once), the second; whether the second is a cut-off download's copy, on
// record; what the second adds, and the downloads then on file.
struct TwoCopies {
    const char* name;
    QByteArray first;
    QByteArray second;
    bool secondIsACopy;
    const char* rows;
    long downloads;
    bool secondAddsNothing;
    const QByteArray& Longer() const { return first.size() > second.size() ? first : second; }
};
void PrintTo(const TwoCopies& c, std::ostream* os) { *os << c.name; }
std::string NameOf(const ::testing::TestParamInfo<TwoCopies>& info) { return info.param.name; }

const QByteArray kLonger = kLongerHeader + kKeyedRecordings + kRecordedAfter;
const QByteArray kHandMadeCopy = kCopyHeader + kKeyedRecordings;
const char* const kKeyedRowCounts = "JobTimeRecords=4 InventoryUpdates=1 FieldMarkedLocations=1 GPSCoordinates=4";

class TwoRunsAtOnce : public ProcTwoRunsTest, public ::testing::WithParamInterface<TwoCopies> {};

// Two runs at once on two copies of one unit's recordings. The first looks
// up what is stored and is held there; the second is let go, and the first
// goes on once the second has stored its copy or waits for the first's
// lock. Each row is stored once (the rows of one store of the longer
// copy), and both copies are gone.
TEST_P(TwoRunsAtOnce, StoreEachRowOnce)
{
    const TwoCopies& c = GetParam();
    const QStringList expected = StoredAlone(c.Longer());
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
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), c.downloads);
    EXPECT_EQ(KeyedRows().join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    EXPECT_FALSE(InProc(QStringLiteral("A.FP")));
    EXPECT_FALSE(QFileInfo::exists(otherFolder + QStringLiteral("A.FP")));
}

INSTANTIATE_TEST_SUITE_P(Copies, TwoRunsAtOnce, ::testing::Values(
    TwoCopies{"LongerTransferAndItsCopy", kLongerHeader + kFirstRecordings + kRecordedAfter,
              kCopyHeader + kFirstRecordings, true,
              "JobTimeRecords=2 InventoryUpdates=1 FieldMarkedLocations=1 GPSCoordinates=4", 1, true},
    TwoCopies{"SameFileInTwoFolders", kPlainHeader + kFirstRecordings, kPlainHeader + kFirstRecordings, false,
              "JobTimeRecords=1 InventoryUpdates=1 FieldMarkedLocations=1 GPSCoordinates=2", 1, true},
    TwoCopies{"LongerTransferFirstThenACopyMadeByHand", kLonger, kHandMadeCopy, false, kKeyedRowCounts, 1, true},
    TwoCopies{"CopyMadeByHandFirstThenTheLongerTransfer", kHandMadeCopy, kLonger, false, kKeyedRowCounts, 2, false}),
    NameOf);

const QByteArray kPlainLonger = kPlainHeader + kKeyedRecordings + kRecordedAfter;
const QByteArray kPlainCopy = kPlainHeader + kKeyedRecordings;
const QByteArray kLongerWithTheClockInTwice = kLongerHeader + kKeyedRecordings + kAfterWithTheClockInAgain;

class OneAfterTheOther : public ProcTwoRunsTest, public ::testing::WithParamInterface<TwoCopies> {};

// One unit's recordings in two files, one the beginning of the other (a
// copy made by hand, not a download's copy on record), processed one after
// the other. Whichever comes first, every job, time, odometer, inventory
// and mark record is stored once: as many times as the longer file holds
// it. A copy processed after the longer file adds nothing and is deleted
// as stored, without a download row of its own.
TEST_P(OneAfterTheOther, StoreEachKeyedRecordOnce)
{
    const TwoCopies& c = GetParam();
    const QStringList expected = StoredAlone(c.Longer());
    ASSERT_EQ(expected.filter(QRegularExpression(QStringLiteral("^JobTimeRecords:"))).size(),
              c.Longer().count("!TIN") + 3);
    ASSERT_EQ(expected.filter(QRegularExpression(QStringLiteral("^JobTimeUnIssued:"))).size(), 1);
    ASSERT_EQ(Process(QStringLiteral("A.FP"), c.first), 0);
    EXPECT_EQ(Process(QStringLiteral("B.FP"), c.second), 0);
    EXPECT_FALSE(InProc(QStringLiteral("B.FP")));
    EXPECT_EQ(LastFileOutcome(), FileOutcome::Stored);
    EXPECT_EQ(LastFileWasStoredBefore(), c.secondAddsNothing);
    EXPECT_EQ(KeyedRows().join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), c.downloads);
}

INSTANTIATE_TEST_SUITE_P(Copies, OneAfterTheOther, ::testing::Values(
    TwoCopies{"LongerTransferFirst", kLonger, kHandMadeCopy, false, "", 1, true},
    TwoCopies{"CopyFirst", kHandMadeCopy, kLonger, false, "", 2, false},
    TwoCopies{"NoDownloadHeaderLongerFirst", kPlainLonger, kPlainCopy, false, "", 1, true},
    TwoCopies{"NoDownloadHeaderShorterFirst", kPlainCopy, kPlainLonger, false, "", 2, false},
    TwoCopies{"ARecordTheLongerHoldsTwiceLongerFirst", kLongerWithTheClockInTwice, kHandMadeCopy, false, "", 1, true},
    TwoCopies{"ARecordTheLongerHoldsTwiceCopyFirst", kHandMadeCopy, kLongerWithTheClockInTwice, false, "", 2, false}),
    NameOf);

// An entry whose time the unit could not give (no date and time stored)
// cannot be told from another entry of its kind: the same entry from
// another file is stored beside it, not taken for a copy.
TEST_F(ProcTwoRunsTest, EntriesWithoutADateAndTimeAreNeverTakenForCopies)
{
    const QByteArray noMoment = "!INV:12,345,678,5,83017,150308\r\n"
                                "!TIN:12,345,83020,150308\r\n";
    ASSERT_EQ(Process(QStringLiteral("A.FP"),
                      kPlainHeader + "$,083015,4807.0381,N,01131.0000,E,12.5,150308\r\n" + noMoment), 0);
    ASSERT_EQ(Process(QStringLiteral("B.FP"),
                      kPlainHeader + "$,093015,4807.0500,N,01131.0200,E,12.5,150308\r\n" + noMoment), 0);
    EXPECT_EQ(Count(QStringLiteral("InventoryUpdates"), QStringLiteral("Date = 888888 AND Time = 888888")), 2);
    EXPECT_EQ(Count(QStringLiteral("JobTimeRecords")) + Count(QStringLiteral("JobTimeUnIssued")), 2);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 2);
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

// A file found stored, on each road that deletes it as such, while another
// program purges all tracking data on a connection of its own just before
// the file is removed (it does not wait for a lock). The purge never commits
// between the answer and the removal: the file is deleted under the lock
// that found it stored, so it never goes once what made it stored is gone.
TEST_F(ProcTwoRunsTest, APurgeNeverLeavesNeitherTheFileNorItsRows)
{
    const QByteArray copy = kCopyHeader + kFirstRecordings;
    const struct {
        const char* name;
        QByteArray first;
        QByteArray again;
        const char* againAs;
    } cases[] = {
        // Asked before the file is read.
        {"the same file again", copy, copy, "A.FP"},
        // Asked as the pass ends.
        {"the same recordings under another name", copy, copy, "B.FP"},
        {"a copy made by hand of a stored beginning", kLonger, kHandMadeCopy, "B.FP"},
        {"a stored beginning followed by nothing to store", copy, kLongerHeader + kFirstRecordings + "\r\n", "B.FP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_EQ(Process(QStringLiteral("A.FP"), c.first), 0);
        ASSERT_GT(Count(QStringLiteral("DownloadTrackingTable")), 0);
        bool purged = false;
        int asked = 0;
        gBeforeStoredFileGoesHook = [&](const QString&) {
            ++asked;
            db::cDatabase other;
            ASSERT_TRUE(other.Open(DbPath(), kDefaultDBPassword));
            other.SetBusyTimeout(0);
            purged = PurgeTrackingData(other, 20991231) == 0;
        };
        const QString name = QLatin1String(c.againAs);
        EXPECT_EQ(Process(name, c.again), 0);
        gBeforeStoredFileGoesHook = nullptr;
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(LastFileWasStoredBefore());
        EXPECT_FALSE(goDAO->Db->InTransaction());
        EXPECT_TRUE(InProc(name) || Count(QStringLiteral("DownloadTrackingTable")) > 0)
            << "purged: " << purged << ", points: " << Count(QStringLiteral("GPSCoordinates"));
        EXPECT_TRUE(!purged || InProc(name));
        TearDown();
    }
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
