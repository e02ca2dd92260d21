// The same recordings reaching processing twice: a download cut off with its
// file in the processing folder while the unit still holds them, and the next
// download. Whichever copy comes second stores nothing; recordings count as
// stored only while the download that stored them is on file, and only for
// the unit that sent them.
#include "tests/unitlink/DownloadFixture.h"
#include "core/TrackingDataDeletion.h"
#include "processing/COM_Processing.h"
#include "processing/ProcessFileList.h"
#include "unitlink/UnitRemoval.h"

#include <ostream>
#include <tuple>

namespace {

using downloadtest::DownloadFixture;
using downloadtest::TwoDays;

// Fault lines separated by ";", "" for none.
UnitFaults FaultsOf(const QString& lines)
{
    UnitFaults faults;
    for (const QString& line : lines.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        EXPECT_TRUE(ParseFaultLine(line, faults)) << line.toStdString();
    return faults;
}

// The two days with a record of every other kind keyed in at the unit
// beside their job: a clock-in, an inventory entry, a marked location and
// the job of an employee not on file (an unissued job).
QByteArray EveryRecord()
{
    QByteArray all;
    for (const QByteArray& line : TwoDays().split('\n')) {
        if (line.isEmpty())
            continue;
        all += line + '\n';
        if (line.startsWith("!JIN"))
            all += "!TIN:12,345,083206,140326\r\n"
                   "!INV:12,345,678,5,083207,140326\r\n"
                   "!MRK:12,9,083208,4151.0300,N,08739.0300,W,x,140326\r\n"
                   "!JIN:55,345,083209,140326\r\n";
    }
    return all;
}

// Those records alone.
QByteArray DataOnly()
{
    QByteArray data;
    for (const QByteArray& line : EveryRecord().split('\n'))
        if (line.startsWith('!'))
            data += line + '\n';
    return data;
}

// What the unit records after the two days when the vehicle drives on: an
// evening point of the second day and a morning of a third, with a job.
QByteArray DrivenOn()
{
    return "$,180000,4151.0600,N,08739.0600,W,22.0,150326\r\n"
           "$,071500,4151.0700,N,08739.0700,W,24.0,160326\r\n"
           "!JOUT:12,345,071520,160326\r\n"
           "$,071530,4151.0800,N,08739.0800,W,0,160326\r\n";
}

const QByteArray kDownloadHeader = "*E12\r\n*V7\r\n*D20260316\r\n*T070000\r\n}3.9\r\n";

// One line a row: gtest shows a readable difference.
std::string Lines(const QStringList& rows)
{
    return rows.join(QLatin1Char('\n')).toStdString();
}

struct QuietProgress : ProcessingProgress {
    void SetStatusText(const QString&) override {}
    void SetProgressValue(int) override {}
    void ServeEvents() override {}
};

const QString kComplete = QStringLiteral("Download Complete!");
const QString kNoData = QStringLiteral("Download Routine found no data to download.");

class StoredOnceTest : public DownloadFixture {
protected:
    void TearDown() override
    {
        gDownloadEndHook = nullptr;
        DownloadFixture::TearDown();
    }

    // Every row of every table but the record of processed files, each
    // table's rows sorted; a download row without its Date and Time (the
    // moment its file's header names, which tells the two copies apart).
    QStringList Dump() const
    {
        QStringList tables;
        auto names = goDatabase->OpenRecordset(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'ProcessedFiles' ORDER BY name"));
        EXPECT_TRUE(names);
        for (; names && !names->AtEOF(); names->MoveNext())
            tables << names->Field(0).toString();
        QStringList dump;
        for (const QString& table : tables) {
            auto rs = goDatabase->OpenRecordset(QStringLiteral("SELECT * FROM \"") + table + QLatin1Char('"'));
            EXPECT_TRUE(rs) << table.toStdString();
            QStringList rows;
            for (; rs && !rs->AtEOF(); rs->MoveNext()) {
                QStringList fields;
                for (int i = 0; i < rs->FieldCount(); ++i) {
                    const QString name = rs->FieldName(i);
                    if (table == QLatin1String("DownloadTrackingTable")
                        && (name == QLatin1String("Date") || name == QLatin1String("Time")))
                        continue;
                    const QVariant value = rs->Field(i);
                    fields << name + QLatin1Char('=') + (value.isNull() ? QStringLiteral("NULL") : value.toString());
                }
                rows << table + QStringLiteral(": ") + fields.join(QStringLiteral(", "));
            }
            rows.sort();
            dump << rows;
        }
        return dump;
    }

    // The rows one store of these recordings gives, made by processing a
    // copy of them; the database is then emptied of them again.
    QStringList OneStore(const QByteArray& recordings)
    {
        const QStringList before = Dump();
        EXPECT_TRUE(workspace.WriteFile("process/ONCE.FP",
                                        "*E12\r\n*V7\r\n*D20260316\r\n*T070000\r\n}3.9\r\n" + recordings));
        ProcessFiles();
        const QStringList once = Dump();
        ForgetStores(before);
        return once;
    }

    // The rows of clean downloads, one for each memory the unit holds in
    // turn (each download empties it); the database is then emptied of
    // them again.
    QStringList CleanDownloads(const QList<QByteArray>& memories)
    {
        const QStringList before = Dump();
        QTime at(7, 0, 0);
        for (const QByteArray& memory : memories) {
            StartMemory(memory);
            EXPECT_TRUE(NextDownload(at).startsWith(kComplete)) << view.status.toStdString();
            EXPECT_EQ(unit->Memory().size(), 0);
            at = at.addSecs(600);
        }
        const QStringList clean = Dump();
        ForgetStores(before);
        return clean;
    }

    // Every row processing wrote, so the database is as it was before.
    void ForgetStores(const QStringList& before)
    {
        for (const char* table : {"DownloadTrackingTable", "EmployeeTrackActivity", "GPSCoordinates", "EVMData",
                                  "JobTimeRecords", "JobTimeUnIssued", "InventoryUpdates", "FieldMarkedLocations",
                                  "Extra2", "ProcessedFiles"})
            EXPECT_TRUE(goDatabase->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table)));
        EXPECT_EQ(Lines(Dump()), Lines(before));
    }

    // File > Process Files over the processing folder, all files.
    void ProcessFiles()
    {
        QuietProgress progress;
        for (const QString& name : ProcessFileList::ListTrackerFiles(gsProcessPath)) {
            gsProcessFileName = name;
            gsProcessFolder = gsProcessPath;
            gbProcessingRun = true;
            gbProcessingWindow = true;
            ProcessGPSFile(gsProcessPath, &progress);
        }
        gbProcessingWindow = false;
    }

    // A later download (10:00 unless said); its ending text.
    QString NextDownload(QTime at = QTime(10, 0, 0))
    {
        UnitDownload download(view);
        download.msDownloadFolder = downloadPath;
        download.clock = [at] { return QDateTime(QDate(2026, 3, 16), at); };
        download.cmdDownloadTracker_Click();
        return view.status;
    }

    // The first download, cut off at step as a kill would: nothing after it
    // runs, and the system closes the port.
    void DownloadKilledAt(const QString& step)
    {
        struct Killed {};
        gDownloadEndHook = [step](const QString& at) {
            if (at == step)
                throw Killed{};
        };
        bool killed = false;
        UnitDownload download(view);
        try {
            Run(download);
        } catch (const Killed&) {
            killed = true;
        }
        gDownloadEndHook = nullptr;
        GetTrackLibrary().EndComms(gsComPort.toLatin1());
        ASSERT_TRUE(killed) << "the run was not cut off at " << step.toStdString();
    }

    // A purge of the two days, or the removal of van 7 ("Van 7") and its
    // registration again: its downloads and points are gone.
    void TakeWhatWasStored(bool removal)
    {
        if (removal) {
            ASSERT_EQ(RemoveTracker(QStringLiteral("Van 7")), 0);
            ASSERT_TRUE(goDatabase->Execute(QStringLiteral("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, "
                                                           "TrackerSerialNumber, DriverNumber) VALUES (7, 'Van 7', 'KT100', 12)")));
        } else {
            QString error;
            ASSERT_EQ(PurgeTrackingData(*goDatabase, 20260315, &error), 0) << error.toStdString();
        }
        ASSERT_EQ(Count("DownloadTrackingTable"), 0);
        ASSERT_EQ(Count("GPSCoordinates"), 0);
    }

    // The unit switched off and on after the cut-off link, holding what it held.
    void RestartUnit()
    {
        const QByteArray held = unit->Memory();
        unit->Stop();
        StartMemory(held);
    }
};

// A fault of the "A"/"M" exchange and the step the run is killed at.
struct CutCase {
    const char* name;
    const char* fault;
    bool garbageM;      // the "M" after the "A" draws garbage (the one before the transfer is answered)
    const char* step;
    bool forgets;       // the unit forgot its recordings before the kill
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class CutOffDownload : public StoredOnceTest, public ::testing::WithParamInterface<std::tuple<CutCase, bool>> {};

TEST_P(CutOffDownload, StoresTheRecordingsOnceWhicheverComesFirst)
{
    const CutCase& c = std::get<0>(GetParam());
    const bool downloadFirst = std::get<1>(GetParam());
    const QStringList once = OneStore(TwoDays());
    ASSERT_EQ(once.filter(QRegularExpression("^DownloadTrackingTable:")).size(), 1);
    ASSERT_EQ(once.filter(QRegularExpression("^GPSCoordinates:")).size(), 8);
    ASSERT_EQ(once.filter(QRegularExpression("^JobTimeRecords:")).size(), 1);

    QString faults = QString::fromLatin1(c.fault);
    if (c.garbageM)
        faults += ";replies M=" + QString::number(0x10000 + TwoDays().size(), 16).toUpper().rightJustified(6, '0')
                  + "|#%garbage";
    StartMemory(TwoDays(), FaultsOf(faults));
    DownloadKilledAt(QString::fromLatin1(c.step));
    ASSERT_EQ(Lines(Files(gsProcessPath)), "20260316090507.FP");
    ASSERT_EQ(Lines(Files(downloadPath)), "");
    ASSERT_EQ(unit->Memory().size(), c.forgets ? 0 : TwoDays().size());
    ASSERT_EQ(Count("GPSCoordinates"), 0);
    RestartUnit();

    const QString next = c.forgets ? kNoData : kComplete;
    if (downloadFirst) {
        EXPECT_TRUE(NextDownload().startsWith(next)) << view.status.toStdString();
        ProcessFiles();
    } else {
        ProcessFiles();
        EXPECT_TRUE(NextDownload().startsWith(next)) << view.status.toStdString();
    }
    EXPECT_EQ(unit->Memory().size(), 0);
    EXPECT_EQ(Lines(Files(gsProcessPath)), "");
    EXPECT_EQ(Lines(Files(downloadPath)), "");
    EXPECT_EQ(Lines(Files(gsUnprocessedPath)), "");
    EXPECT_EQ(Lines(Dump()), Lines(once));
}

INSTANTIATE_TEST_SUITE_P(Faults, CutOffDownload, ::testing::Combine(::testing::Values(
    CutCase{"beforeA", "", false, "moved", false},
    CutCase{"acknowledged", "", false, "answered", true},
    CutCase{"lostAck", "lost-ack", false, "answered", true},
    CutCase{"noReply", "no-ack", false, "answered", false},
    CutCase{"noReplyGarbageM", "no-ack", true, "answered", false},
    CutCase{"lostAckGarbageM", "lost-ack", true, "answered", true}), ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name)
               + (std::get<1>(info.param) ? "_downloadFirst" : "_processFilesFirst");
    });

// A purge or the unit's removal deletes the download that stored the
// recordings, with its tracks and points, but neither deletes job, time,
// inventory or mark rows. When the recordings come again, alone or ahead
// of what the unit recorded since, they are stored again without the
// records keyed in at the unit that are still on file: the rows of one
// clean download.
struct DeletedCase {
    const char* name;
    bool removal;       // the unit removed and registered again, else a purge
    bool drivenOn;      // the unit recorded more before it was downloaded again
};
void PrintTo(const DeletedCase& c, std::ostream* os) { *os << c.name; }

class DeletedDownload : public StoredOnceTest, public ::testing::WithParamInterface<DeletedCase> {};

TEST_P(DeletedDownload, StoresTheSameRecordingsAgainAndTheirKeyedRecordsOnce)
{
    const DeletedCase& c = GetParam();
    ASSERT_TRUE(goDatabase->Execute(QStringLiteral("UPDATE VehicleInfo SET VehicleIdentifier = 'Van 7'")));
    const QByteArray again = c.drivenOn ? EveryRecord() + DrivenOn() : EveryRecord();
    const QStringList expected = CleanDownloads({again});
    ASSERT_EQ(expected.filter(QRegularExpression("^GPSCoordinates:")).size(), c.drivenOn ? 11 : 8);
    ASSERT_EQ(expected.filter(QRegularExpression("^JobTimeRecords:")).size(), c.drivenOn ? 3 : 2);
    for (const char* table : {"JobTimeUnIssued", "InventoryUpdates", "FieldMarkedLocations"})
        ASSERT_EQ(expected.filter(QRegularExpression(QStringLiteral("^") + QLatin1String(table) + ':')).size(), 1)
            << table;

    StartMemory(EveryRecord());
    ASSERT_TRUE(NextDownload().startsWith(kComplete)) << view.status.toStdString();
    TakeWhatWasStored(c.removal);

    StartMemory(again);
    EXPECT_TRUE(NextDownload(QTime(11, 0, 0)).startsWith(kComplete)) << view.status.toStdString();
    EXPECT_EQ(unit->Memory().size(), 0);
    EXPECT_EQ(Lines(Files(gsUnprocessedPath)), "");
    EXPECT_EQ(Lines(Dump()), Lines(expected));
}

INSTANTIATE_TEST_SUITE_P(Deletions, DeletedDownload, ::testing::Values(
    DeletedCase{"purge", false, false},
    DeletedCase{"removal", true, false},
    DeletedCase{"drivenOnAfterPurge", false, true},
    DeletedCase{"drivenOnAfterRemoval", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Two units whose memories hold the same bytes are two downloads.
TEST_F(StoredOnceTest, TwoUnitsWithTheSameRecordingsAreBothStored)
{
    ASSERT_TRUE(goDatabase->Execute(QStringLiteral(
        "INSERT INTO VehicleInfo (VehicleNumber, TrackerSerialNumber, DriverNumber) VALUES (8, 'KT200', 15)")));
    ASSERT_TRUE(goDatabase->Execute(QStringLiteral(
        "INSERT INTO VehicleIssue (VehicleIssueID, VehicleNumber, EmployeeID, StartDateofIssue, EndDateofIssue, "
        "StartTimeofIssue, EndTimeofIssue) VALUES (2, 8, 15, 20260101, 20271231, 0, 235959)")));
    StartMemory(TwoDays());
    ASSERT_TRUE(NextDownload().startsWith(kComplete)) << view.status.toStdString();
    StartMemory(TwoDays(), UnitFaults(), "KT200");
    EXPECT_TRUE(NextDownload(QTime(11, 0, 0)).startsWith(kComplete + "\rSuccessfully downloaded tracks for: \rSam Lee"))
        << view.status.toStdString();
    EXPECT_EQ(unit->Memory().size(), 0);
    EXPECT_EQ(Count("DownloadTrackingTable"), 2);
    EXPECT_EQ(goDatabase->Scalar(QStringLiteral("SELECT COUNT(DISTINCT VehicleID) FROM DownloadTrackingTable")).toLongLong(), 2);
    EXPECT_EQ(Count("EmployeeTrackActivity"), 4);
    EXPECT_EQ(Count("GPSCoordinates"), 16);
    EXPECT_EQ(Count("JobTimeRecords"), 2);
}

// A file given again, the same name and bytes (say from the user's
// archive), after a purge or the unit's removal took what it stored: it is
// stored again, but for its job, time, inventory and mark records, whose
// rows a purge and a removal keep. A file that stored such records only
// stays stored: it is deleted as processed and adds nothing.
struct GivenAgainCase {
    const char* name;
    const char* header;
    bool dataOnly;      // the file holds the records keyed in at the unit alone
    bool removal;       // the unit removed and registered again, else a purge
    bool cleaned;       // its power-on marker runs into its first point: stored once cleaned
};
void PrintTo(const GivenAgainCase& c, std::ostream* os) { *os << c.name; }

class GivenAgain : public StoredOnceTest, public ::testing::WithParamInterface<GivenAgainCase> {};

TEST_P(GivenAgain, IsStoredAgainOnceWhatItStoredIsGone)
{
    const GivenAgainCase& c = GetParam();
    ASSERT_TRUE(goDatabase->Execute(QStringLiteral("UPDATE VehicleInfo SET VehicleIdentifier = 'Van 7'")));
    QByteArray file = QByteArray(c.header) + (c.dataOnly ? DataOnly() : EveryRecord());
    if (c.cleaned)
        file.replace("|\r\n$", "|$");
    ASSERT_TRUE(workspace.WriteFile("process/A.FP", file));
    ProcessFiles();
    ASSERT_EQ(Lines(Files(gsProcessPath)), "");
    const QStringList once = Dump();
    ASSERT_EQ(Count("GPSCoordinates"), c.dataOnly ? 0 : 8);
    ASSERT_EQ(Count("JobTimeRecords"), 2);
    for (const char* table : {"JobTimeUnIssued", "InventoryUpdates", "FieldMarkedLocations"})
        ASSERT_EQ(Count(QLatin1String(table)), 1) << table;

    TakeWhatWasStored(c.removal);
    const QStringList deleted = Dump();

    ASSERT_TRUE(workspace.WriteFile("process/A.FP", file));
    ProcessFiles();
    EXPECT_EQ(Lines(Files(gsProcessPath)), "");
    EXPECT_EQ(Lines(Files(gsUnprocessedPath)), "");
    EXPECT_EQ(Lines(Dump()), Lines(c.dataOnly ? deleted : once));
}

INSTANTIATE_TEST_SUITE_P(Deletions, GivenAgain, ::testing::Values(
    GivenAgainCase{"downloadAfterPurge", kDownloadHeader.constData(), false, false, false},
    GivenAgainCase{"downloadAfterRemoval", kDownloadHeader.constData(), false, true, false},
    GivenAgainCase{"noDownloadHeaderAfterPurge", "*E12\r\n*V7\r\n}3.9\r\n", false, false, false},
    GivenAgainCase{"noDownloadHeaderAfterRemoval", "*E12\r\n*V7\r\n}3.9\r\n", false, true, false},
    GivenAgainCase{"cleanedAfterPurge", "*E12\r\n*V7\r\n}3.9\r\n", false, false, true},
    GivenAgainCase{"cleanedDownloadAfterRemoval", kDownloadHeader.constData(), false, true, true},
    GivenAgainCase{"dataOnlyAfterPurge", kDownloadHeader.constData(), true, false, false},
    GivenAgainCase{"dataOnlyAfterRemoval", kDownloadHeader.constData(), true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A download cut off with its copy in the processing folder while the unit
// keeps its recordings R; the vehicle drives on and the unit sends R
// followed by new recordings N. R is stored once: the copy first, the
// longer transfer adds only N under a download row of its own (the rows of
// a clean download of R and then of N); the longer transfer first, it
// holds R and the copy adds nothing (the rows of one clean download of R
// and N). A copy kept whole in the download folder is processed by the
// next download before its transfer.
struct LongerCase {
    const char* name;
    const char* fault;
    bool garbageM;          // the "M" after the "A" draws garbage
    const char* step;       // the first download is killed there; "" it ends itself
    bool downloadFirst;     // the next download before Process Files
    bool apart;             // R and N in downloads of their own
};
void PrintTo(const LongerCase& c, std::ostream* os) { *os << c.name; }

class LongerTransfer : public StoredOnceTest, public ::testing::WithParamInterface<LongerCase> {};

TEST_P(LongerTransfer, StoresTheRecordingsItBeginsWithOnce)
{
    const LongerCase& c = GetParam();
    const QByteArray r = TwoDays();
    const QByteArray n = DrivenOn();
    const QStringList expected = c.apart ? CleanDownloads({r, n}) : CleanDownloads({r + n});
    ASSERT_EQ(expected.filter(QRegularExpression("^DownloadTrackingTable:")).size(), c.apart ? 2 : 1);
    ASSERT_EQ(expected.filter(QRegularExpression("^GPSCoordinates:")).size(), 11);
    ASSERT_EQ(expected.filter(QRegularExpression("^JobTimeRecords:")).size(), 2);

    QString faults = QString::fromLatin1(c.fault);
    if (c.garbageM)
        faults += ";replies M=" + QString::number(0x10000 + r.size(), 16).toUpper().rightJustified(6, '0')
                  + "|#%garbage";
    StartMemory(r, FaultsOf(faults));
    if (*c.step) {
        DownloadKilledAt(QString::fromLatin1(c.step));
    } else {
        UnitDownload download(view);
        Run(download);
    }
    ASSERT_EQ(unit->Memory(), r);
    ASSERT_EQ(Count("GPSCoordinates"), 0);
    unit->Stop();
    StartMemory(r + n);

    if (c.downloadFirst) {
        EXPECT_TRUE(NextDownload(QTime(11, 0, 0)).startsWith(kComplete)) << view.status.toStdString();
        ProcessFiles();
    } else {
        ProcessFiles();
        EXPECT_TRUE(NextDownload(QTime(11, 0, 0)).startsWith(kComplete)) << view.status.toStdString();
    }
    EXPECT_EQ(unit->Memory().size(), 0);
    EXPECT_EQ(Lines(Files(gsProcessPath)), "");
    EXPECT_EQ(Lines(Files(downloadPath)), "");
    EXPECT_EQ(Lines(Files(gsUnprocessedPath)), "");
    EXPECT_EQ(Lines(Dump()), Lines(expected));
}

INSTANTIATE_TEST_SUITE_P(Orders, LongerTransfer, ::testing::Values(
    LongerCase{"beforeA_processFilesFirst", "", false, "moved", false, true},
    LongerCase{"beforeA_downloadFirst", "", false, "moved", true, false},
    LongerCase{"noReply_processFilesFirst", "no-ack", false, "answered", false, true},
    LongerCase{"noReply_downloadFirst", "no-ack", false, "answered", true, false},
    LongerCase{"keptWholeInTheDownloadFolder", "no-ack", true, "", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A download cut off with its copy in the processing folder; then the
// unit is swapped: its vehicle shows another serial, and the unit rides in
// another vehicle. The copy is the unit's recordings whichever vehicle
// shows it when it is processed: the unit's next, longer transfer stores
// the records keyed in at the unit and the points of the copy's part once,
// whichever comes first.
class SwappedUnit : public StoredOnceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SwappedUnit, TheCopyCountsAsTheUnitThatSentIt)
{
    const bool downloadFirst = GetParam();
    StartMemory(EveryRecord());
    DownloadKilledAt(QStringLiteral("moved"));
    ASSERT_EQ(Lines(Files(gsProcessPath)), "20260316090507.FP");
    ASSERT_EQ(unit->Memory(), EveryRecord());
    unit->Stop();
    for (const char* sql : {
             "UPDATE VehicleInfo SET TrackerSerialNumber = 'KT999' WHERE VehicleNumber = 7",
             "INSERT INTO VehicleInfo (VehicleNumber, TrackerSerialNumber, DriverNumber) VALUES (8, 'KT100', 15)",
             "INSERT INTO VehicleIssue (VehicleIssueID, VehicleNumber, EmployeeID, StartDateofIssue, EndDateofIssue, "
             "StartTimeofIssue, EndTimeofIssue) VALUES (2, 8, 15, 20260101, 20271231, 0, 235959)"})
        ASSERT_TRUE(goDatabase->Execute(QLatin1String(sql))) << goDatabase->LastErrorText().toStdString();
    StartMemory(EveryRecord() + DrivenOn());

    if (downloadFirst) {
        EXPECT_TRUE(NextDownload(QTime(11, 0, 0)).startsWith(kComplete)) << view.status.toStdString();
        ProcessFiles();
    } else {
        ProcessFiles();
        EXPECT_TRUE(NextDownload(QTime(11, 0, 0)).startsWith(kComplete)) << view.status.toStdString();
    }
    EXPECT_EQ(unit->Memory().size(), 0);
    EXPECT_EQ(Lines(Files(gsProcessPath)), "");
    EXPECT_EQ(Lines(Files(gsUnprocessedPath)), "");
    // The two days' eight points, a clock-in, a job, an inventory entry, a
    // mark and an unissued job, then three points and a job out.
    EXPECT_EQ(Count("GPSCoordinates"), 11);
    EXPECT_EQ(Count("JobTimeRecords") + Count("JobTimeUnIssued"), 4);
    EXPECT_EQ(Count("InventoryUpdates"), 1);
    EXPECT_EQ(Count("FieldMarkedLocations"), 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, SwappedUnit, ::testing::Bool(),
    [](const auto& info) { return std::string(info.param ? "downloadFirst" : "processFilesFirst"); });

// Recordings sent again ahead of what holds nothing to store (an ignition
// line alone): the file adds nothing and is deleted as processed.
TEST_F(StoredOnceTest, StoredRecordingsFollowedByNothingToStoreAddNothing)
{
    ASSERT_TRUE(workspace.WriteFile("process/A.FP", kDownloadHeader + TwoDays()));
    ProcessFiles();
    const QStringList once = Dump();
    ASSERT_EQ(Count("GPSCoordinates"), 8);
    ASSERT_TRUE(workspace.WriteFile("process/B.FP", kDownloadHeader + TwoDays() + "#I0,160326,071500\r\n"));
    ProcessFiles();
    EXPECT_EQ(Lines(Files(gsProcessPath)), "");
    EXPECT_EQ(Lines(Files(gsUnprocessedPath)), "");
    EXPECT_EQ(Lines(Dump()), Lines(once));
}

// The recordings a longer transfer begins with were stored by a download
// that a purge or the unit's removal has taken since: the longer transfer
// is stored whole but for the job, time, inventory and mark records of its
// beginning, which are still on file (the rows of one store of it).
class BeginningTaken : public StoredOnceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BeginningTaken, StoresTheLongerTransferAndTheKeyedRecordsOfItsBeginningOnce)
{
    const bool removal = GetParam();
    ASSERT_TRUE(goDatabase->Execute(QStringLiteral("UPDATE VehicleInfo SET VehicleIdentifier = 'Van 7'")));
    const QStringList whole = OneStore(EveryRecord() + DrivenOn());
    ASSERT_EQ(whole.filter(QRegularExpression("^GPSCoordinates:")).size(), 11);
    ASSERT_EQ(whole.filter(QRegularExpression("^JobTimeRecords:")).size(), 3);
    ASSERT_TRUE(workspace.WriteFile("process/A.FP", kDownloadHeader + EveryRecord()));
    ProcessFiles();
    ASSERT_EQ(Count("JobTimeRecords"), 2);
    TakeWhatWasStored(removal);
    ASSERT_TRUE(workspace.WriteFile("process/B.FP", kDownloadHeader + EveryRecord() + DrivenOn()));
    ProcessFiles();
    EXPECT_EQ(Lines(Files(gsProcessPath)), "");
    EXPECT_EQ(Lines(Files(gsUnprocessedPath)), "");
    EXPECT_EQ(Lines(Dump()), Lines(whole));
}

INSTANTIATE_TEST_SUITE_P(Deletions, BeginningTaken, ::testing::Bool(),
    [](const auto& info) { return std::string(info.param ? "removal" : "purge"); });

// A file set aside with "Employee not found" whose recordings are stored
// later from another file: once its employee is on file, Re-Submit deletes
// it as stored, and its note goes with it.
TEST_F(StoredOnceTest, ASetAsideFileDeletedAsStoredTakesItsNoteAlong)
{
    ASSERT_TRUE(goDatabase->Execute(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (99, 'Jo Poe')")));
    const QStringList expected = OneStore(TwoDays());
    ASSERT_TRUE(goDatabase->Execute(QStringLiteral("DELETE FROM EmployeeInfo WHERE EmployeeNumber = 99")));

    ASSERT_TRUE(workspace.WriteFile("process/A.FP", "*E99\r\n*V7\r\n*D20260316\r\n*T080000\r\n}3.9\r\n" + TwoDays()));
    ProcessFiles();
    ASSERT_EQ(Lines(Files(gsUnprocessedPath)), "A.gps");
    ASSERT_EQ(goDatabase->Scalar(QStringLiteral("SELECT Extra1 FROM Extra2 WHERE OtherID = 'A.gps'")).toString(),
              "Employee not found");
    ASSERT_TRUE(workspace.WriteFile("process/B.FP", kDownloadHeader + TwoDays()));
    ProcessFiles();
    ASSERT_EQ(Count("GPSCoordinates"), 8);
    ASSERT_TRUE(goDatabase->Execute(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (99, 'Jo Poe')")));

    // Re-Submit: the processing window processes it where it lies.
    QuietProgress progress;
    gsProcessFileName = QStringLiteral("A.gps");
    gsProcessFolder = gsUnprocessedPath;
    gbProcessingRun = true;
    gbProcessingWindow = true;
    EXPECT_EQ(ProcessCurrentFile(QStringLiteral("A.gps"), gsUnprocessedPath, &progress), 0);
    gbProcessingWindow = false;
    EXPECT_EQ(Lines(Files(gsUnprocessedPath)), "");
    EXPECT_EQ(Lines(Dump()), Lines(expected));
}

}  // namespace
