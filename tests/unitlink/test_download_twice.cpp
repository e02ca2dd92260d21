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

// The two days without their job record. A purge and a unit's removal keep
// job rows, so recordings stored again bring theirs a second time; without
// one, storing again gives exactly the rows of the first store.
QByteArray PointsOnly()
{
    QByteArray points;
    for (const QByteArray& line : TwoDays().split('\n'))
        if (!line.isEmpty() && !line.startsWith('!'))
            points += line + '\n';
    return points;
}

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
        for (const char* table : {"DownloadTrackingTable", "EmployeeTrackActivity", "GPSCoordinates", "EVMData",
                                  "JobTimeRecords", "JobTimeUnIssued", "InventoryUpdates", "FieldMarkedLocations",
                                  "ProcessedFiles"})
            EXPECT_TRUE(goDatabase->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table)));
        EXPECT_EQ(Lines(Dump()), Lines(before));
        return once;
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
// recordings: when they come again they are stored again, not dropped.
class DeletedDownload : public StoredOnceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DeletedDownload, LetsTheSameRecordingsBeStoredAgain)
{
    const bool removal = GetParam();
    ASSERT_TRUE(goDatabase->Execute(QStringLiteral("UPDATE VehicleInfo SET VehicleIdentifier = 'Van 7'")));
    StartMemory(PointsOnly());
    ASSERT_TRUE(NextDownload().startsWith(kComplete)) << view.status.toStdString();
    const QStringList once = Dump();
    ASSERT_EQ(once.filter(QRegularExpression("^GPSCoordinates:")).size(), 8);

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

    StartMemory(PointsOnly());
    EXPECT_TRUE(NextDownload(QTime(11, 0, 0)).startsWith(kComplete)) << view.status.toStdString();
    EXPECT_EQ(unit->Memory().size(), 0);
    EXPECT_EQ(Lines(Dump()), Lines(once));
}

INSTANTIATE_TEST_SUITE_P(Deletions, DeletedDownload, ::testing::Bool(),
    [](const auto& info) { return std::string(info.param ? "removal" : "purge"); });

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

}  // namespace
