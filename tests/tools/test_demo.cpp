// The demo as run-demo.sh makes it, processed on a clock years ahead: its
// files carry fixed past dates and its assignments run for decades, so one
// file is stored and the other fails on its unknown employee, whenever the
// demo is run. And the demo folder as tools/demo/make-demo.sh makes it, run
// on its own settings: Unit > Download from the simulated unit, and
// pontera's full-mode import of the sample files of tools/demo/import/.
#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "export/PonteraServices.h"
#include "import/ImportDefinitions.h"
#include "import/cRecordImport.h"
#include "import/frmImport.h"
#include "platform/ini/IniFile.h"
#include "mapwindow/TrackLoader.h"
#include "mapwindow/frmTrackingParameters.h"
#include "platform/db/cDAO.h"
#include "processing/COM_Processing.h"
#include "processing/ProcessingState.h"
#include "records/VehicleRecords.h"
#include "tests/support/TestSupport.h"
#include "tools/makedb/MakeDatabase.h"
#include "unitlink/frmKTStraightDownload.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

const QString kDemo = QStringLiteral(ORV_SOURCE_DIR "/tools/demo/");

class DemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ws = std::make_unique<testsupport::TempWorkspace>();
        ResetGlobals();
        CloseLogFile();
        for (const char* d : {"data", "process", "unprocessed"}) QDir(ws->Path()).mkpath(QLatin1String(d));
        gsDBFolder = ws->Path() + QStringLiteral("/data/");
        gsDBName = QStringLiteral("tracking.db");
        gsProcessPath = ws->Path() + QStringLiteral("/process/");
        gsUnprocessedPath = ws->Path() + QStringLiteral("/unprocessed/");
        NewDatabaseSpec spec{DatabasePath(), QStringLiteral("demo"), QStringLiteral("demo-pw"), kDefaultDBPassword};
        ASSERT_EQ(MakeDatabase(spec), QString());
        goDAO = std::make_shared<cDAO>();
        ASSERT_TRUE(goDAO->DB_Connect(DatabasePath(), QStringLiteral("Zelk"), QStringLiteral("ADMIN"), kDefaultDBPassword));
        QFile records(kDemo + QStringLiteral("records.sql"));
        ASSERT_TRUE(records.open(QIODevice::ReadOnly));
        ASSERT_TRUE(goDAO->Db->Execute(QString::fromUtf8(records.readAll()))) << goDAO->Db->LastErrorText().toStdString();
        for (const char* name : {"DEMO0001.FP", "DEMO0002.FP"})
            ASSERT_TRUE(QFile::copy(kDemo + QLatin1String(name), gsProcessPath + QLatin1String(name)));
        glUserID = 1;
        gbProcessingWindow = true;
    }
    void TearDown() override
    {
        SetClockForTests(QDateTime());
        if (goDAO) goDAO->DB_Close();
        CloseLogFile();
        ResetGlobals();
    }
    long Process(const QString& name)
    {
        gsProcessFileName = name;
        gbProcessingRun = true;
        gsProcessFolder = gsProcessPath;
        return ProcessCurrentFile(name, gsProcessPath, nullptr);
    }
    qlonglong Scalar(const QString& sql, const db::Params& params = {})
    {
        return goDAO->Db->Scalar(sql, params).toLongLong();
    }
    std::unique_ptr<testsupport::TempWorkspace> ws;
};

TEST_F(DemoTest, ProcessesAlikeYearsAhead)
{
    for (const QDateTime& now : {QDateTime(QDate(2031, 6, 15), QTime(12, 0), Qt::UTC),
                                 QDateTime(QDate(2045, 1, 2), QTime(8, 30), Qt::UTC)}) {
        SCOPED_TRACE(now.toString(Qt::ISODate).toStdString());
        SetClockForTests(now);
        if (!QFile::exists(gsProcessPath + QStringLiteral("DEMO0001.FP"))) {
            // Second round: the demo anew, as run-demo.sh --reset makes it.
            TearDown();
            SetUp();
            SetClockForTests(now);
        }
        EXPECT_EQ(Process(QStringLiteral("DEMO0001.FP")), 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM DownloadTrackingTable")), 1);
        // Thursday of the demo's week, the day after its tracks.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT min(TrackingDate) FROM EmployeeTrackActivity")), 20261210);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT max(TrackingDate) FROM EmployeeTrackActivity")), 20261210);
        EXPECT_GT(Scalar(QStringLiteral("SELECT count(*) FROM GPSCoordinates")), 0);
        EXPECT_FALSE(QFile::exists(gsProcessPath + QStringLiteral("DEMO0001.FP")));

        EXPECT_NE(Process(QStringLiteral("DEMO0002.FP")), 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM DownloadTrackingTable")), 1);
        EXPECT_EQ(goDAO->Db->Scalar(QStringLiteral("SELECT Extra1 FROM Extra2 WHERE OtherID = ?"),
                                    {QStringLiteral("DEMO0002.gps")}).toString(),
                  QStringLiteral("Employee not found"));
        EXPECT_TRUE(QFile::exists(gsUnprocessedPath + QStringLiteral("DEMO0002.gps")));
    }
}

// The demo folder made by the script run-demo.sh runs, with the settings
// it writes as the program's settings.
class MadeDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        CloseLogFile();
        demo = ws.Path() + QStringLiteral("/demo");
        QProcess make;
        make.setProcessChannelMode(QProcess::MergedChannels);
        make.start(QStringLiteral("bash"), {kDemo + QStringLiteral("make-demo.sh"), demo,
                                            QStringLiteral(ORV_BINARY_DIR "/bin"), QStringLiteral("demo"),
                                            QStringLiteral("demo-pw")});
        ASSERT_TRUE(make.waitForFinished(120000));
        ASSERT_EQ(make.exitCode(), 0) << make.readAll().toStdString();
        qputenv("ORVANE_CONFIG_DIR", QFile::encodeName(demo + QStringLiteral("/config")));
        ASSERT_TRUE(SetGlobalsFromINIFile());
        goDAO = std::make_shared<cDAO>();
        ASSERT_TRUE(goDAO->DB_Connect(DatabasePath(), QString(), QStringLiteral("Admin"), gsDBPassword));
        goDatabase = goDAO->Db;
        glUserID = 1;
    }
    void TearDown() override
    {
        pontera::gsIniFile.clear();
        pontera::gsUserID.clear();
        pontera::gbDatabaseOpen = false;
        goDatabase.reset();
        if (goDAO) goDAO->DB_Close();
        goDAO.reset();
        CloseLogFile();
        ResetGlobals();
    }
    // Pontera as the README starts it on the demo: full mode, the first
    // administrator logged in, on the same database.
    static void StartPonteraInFullMode()
    {
        pontera::gsIniFile = pontera::kFullModeIniFile;
        pontera::gsUserID = QStringLiteral("1");
        pontera::gbDatabaseOpen = true;
    }
    // Import window: a data type, a file, OK, Import to Database; the status
    // it ends with.
    static QString Import(const QString& dataType, const QString& folder, const QString& file)
    {
        pontera::frmImport window;
        window.ShowTableFields(dataType);
        window.ShowChosenFile(folder, file);
        window.cmdOk_Click();
        window.cmdImportToDB_Click();
        return window.StatusText();
    }
    long Process(const QString& name, const QString& folder)
    {
        gsProcessFileName = name;
        gbProcessingRun = true;
        gsProcessFolder = folder;
        return ProcessCurrentFile(name, folder, nullptr);
    }
    qlonglong Scalar(const QString& sql, const db::Params& params = {})
    {
        return goDatabase->Scalar(sql, params).toLongLong();
    }
    QByteArray Log()
    {
        CloseLogFile();
        QFile log(LogFilePath());
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

    testsupport::TempWorkspace ws;  // restores ORVANE_CONFIG_DIR at the end
    QString demo;
};

TEST_F(MadeDemo, DownloadsFromTheSimulatedUnitThroughItsOwnSettings)
{
    // The unit as run-demo.sh starts it, naming itself as Com1 in the demo's settings.
    QProcess unitsim;
    unitsim.start(QStringLiteral(ORV_BINARY_DIR "/bin/unitsim"),
                  {"--serial", "KT100", "--rate", "15", "--points", "300", "--map", demo + QStringLiteral("/maps/data1"),
                   "--ini", demo + QStringLiteral("/config/Orvane.ini"), "--com", "1"});
    ASSERT_TRUE(unitsim.waitForStarted(5000));
    ASSERT_TRUE(unitsim.waitForReadyRead(5000));
    ASSERT_TRUE(unitsim.readLine().startsWith("/dev/"));
    const qlonglong downloads = Scalar(QStringLiteral("SELECT count(*) FROM DownloadTrackingTable"));
    const QDateTime before = QDateTime::currentDateTime();
    const qlonglong tracks = Scalar(QStringLiteral("SELECT count(*) FROM EmployeeTrackActivity WHERE VehicleNumber = 7"));

    MsgBoxRecorder boxes;
    {
        frmKTStraightDownload window;
        window.show();
        QTest::qWait(20);
        for (const auto& box : boxes.shown)
            EXPECT_FALSE(box.prompt.contains(QStringLiteral("Failed"))) << box.prompt.toStdString();
        EXPECT_TRUE(window.ComStatus().startsWith(QStringLiteral("Download Complete!"))) << window.ComStatus().toStdString();
        window.done(QDialog::Rejected);
    }
    unitsim.closeWriteChannel();
    EXPECT_TRUE(unitsim.waitForFinished(5000));

    EXPECT_EQ(gsDownloadPath, demo + QStringLiteral("/download/"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM DownloadTrackingTable")), downloads + 1);
    EXPECT_GT(Scalar(QStringLiteral("SELECT count(*) FROM EmployeeTrackActivity WHERE VehicleNumber = 7 "
                                    "AND EmployeeNumber = 12")),
              tracks);
    EXPECT_TRUE(QDir(demo + QStringLiteral("/download")).entryList(QDir::Files).isEmpty());
    // The unit's days were over before it was asked for them: the last point
    // (in local time, as stored) lies before the download.
    const QString lastPoint = goDatabase->Scalar(QStringLiteral(
        "SELECT max(printf('%08d%06d', RCVDate, RCVTime)) FROM GPSCoordinates WHERE DownloadID = "
        "(SELECT max(DownloadID) FROM DownloadTrackingTable)")).toString();
    ASSERT_EQ(lastPoint.size(), 14);
    EXPECT_LT(QDateTime::fromString(lastPoint, QStringLiteral("yyyyMMddHHmmss")), before) << lastPoint.toStdString();
    // A point every 15 seconds, as the unit's rate says, between stops.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT DataCollectionRate FROM VehicleInfo WHERE VehicleNumber = 7")), 3);
    EXPECT_FALSE(Log().contains("Failed to locate critical path"));
}

// Opening a track as Track > Display > Historical > Single does: the query
// window on the demo's settings (no dates stored yet), then the day's track.
// The missing start and stop dates are logged by the date conversion, once
// each; the track itself logs no invalid date.
TEST_F(MadeDemo, OpeningATrackLogsOnlyTheMissingStoredDates)
{
    glReportEmployee = 12;
    glReportVehicle = 7;
    gbSingleSubject = true;
    {
        frmTrackingParameters query;
        query.show();
        QTest::qWait(5);
    }
    EXPECT_EQ(Log().count("Date_1:ConvertField2StandardDate:ERROR:Invalid Parameter"), 2) << Log().toStdString();
    CloseLogFile();
    QFile::remove(LogFilePath());
    TrackingInfoTable table{};
    TrackSymbolPool pool;
    const TrackLoadResult result = LoadTrackingSubjectArray(*goDatabase, table, SubjectDayRequest(12, 7, 20261207, 2), pool);
    ASSERT_EQ(result.Outcome, TrackLoadOutcome::Loaded);
    EXPECT_GT(result.PointCount, 0);
    const QByteArray log = Log();
    EXPECT_FALSE(log.contains("ConvertField2StandardDate")) << log.toStdString();
}

// The demo's vans as a dispatcher would believe them: town streets at 20-35
// mph, the roads out of town at 45-55, a few points a little over the limit.
TEST_F(MadeDemo, TheVansDriveAtBelievableSpeeds)
{
    const auto number = [this](const char* sql) { return goDatabase->Scalar(QString::fromLatin1(sql)).toDouble(); };
    const double points = number("SELECT count(*) FROM GPSCoordinates");
    ASSERT_GT(points, 500);
    // The town's street grid, west of Lincoln Road; pulling away and up left out.
    const char* town = " FROM GPSCoordinates WHERE Speed > 15 AND Longitude BETWEEN -89.5105 AND -89.4905 "
                       "AND Latitude BETWEEN 38.4915 AND 38.5085";
    ASSERT_GT(number((QByteArray("SELECT count(*)") + town).constData()), 50);
    const double townAverage = number((QByteArray("SELECT avg(Speed)") + town).constData());
    EXPECT_GE(townAverage, 20.0);
    EXPECT_LE(townAverage, 35.0);
    EXPECT_LE(number((QByteArray("SELECT max(Speed)") + town).constData()), 39.0);
    // Out of town: Lincoln Road and Pine Hollow Road at 55.
    EXPECT_GE(number("SELECT max(Speed) FROM GPSCoordinates"), 55.0);
    EXPECT_LE(number("SELECT max(Speed) FROM GPSCoordinates"), 60.0);
    const double over = number("SELECT count(*) FROM GPSCoordinates WHERE Speed >= 55");
    EXPECT_GT(over, 0);
    EXPECT_LT(over, points * 0.05);
    // The query's maximum speed starts at that limit.
    QString maxSpeed;
    EXPECT_EQ(GetOneIniKey(QStringLiteral("Parameters"), QStringLiteral("MaxSpeed"), maxSpeed), QString());
    EXPECT_EQ(maxSpeed, QStringLiteral("55"));
}

// Each unit's collection rate as Unit View shows it is the spacing of the
// points it recorded while moving.
TEST_F(MadeDemo, EachUnitsRateIsTheSpacingOfItsPoints)
{
    auto units = goDatabase->OpenRecordset(QStringLiteral("SELECT VehicleNumber, DataCollectionRate FROM VehicleInfo "
                                                          "ORDER BY VehicleNumber"));
    ASSERT_TRUE(units);
    int checked = 0;
    for (; !units->AtEOF(); units->MoveNext()) {
        const qlonglong vehicle = units->Field(QStringLiteral("VehicleNumber")).toLongLong();
        SCOPED_TRACE(vehicle);
        // The commonest gap between a track's consecutive points, in seconds.
        const QVariant spacing = goDatabase->Scalar(QStringLiteral(
            "SELECT gap FROM (SELECT (RCVTime / 10000 * 3600 + RCVTime / 100 % 100 * 60 + RCVTime % 100) - "
            "lag(RCVTime / 10000 * 3600 + RCVTime / 100 % 100 * 60 + RCVTime % 100) OVER "
            "(PARTITION BY g.TrackID ORDER BY RCVTime) AS gap FROM GPSCoordinates g JOIN EmployeeTrackActivity e "
            "ON e.TrackID = g.TrackID WHERE e.VehicleNumber = ?) WHERE gap IS NOT NULL "
            "GROUP BY gap ORDER BY count(*) DESC LIMIT 1"),
            {vehicle});
        if (spacing.isNull()) continue;  // a unit without tracks
        EXPECT_EQ(CollectionRateText(units->Field(QStringLiteral("DataCollectionRate"))),
                  QString::number(spacing.toLongLong()) + QStringLiteral(" seconds"));
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

// Every day of a van starts and ends at the depot, standing; every stop (a
// gap of a minute or more) is at a pinpoint's place; the unit is switched
// off over lunch and on again, so the power reports have rows.
TEST_F(MadeDemo, TheVansStartEndAndStopAtPlaces)
{
    auto pinpoint = [this](double x, double y) {
        return goDatabase->Scalar(QStringLiteral("SELECT LocationName FROM CommonLocations WHERE abs(Longitude - ?) <= 0.0007 "
                                                 "AND abs(Latitude - ?) <= 0.0007"),
                                  {x, y}).toString();
    };
    auto tracks = goDatabase->OpenRecordset(QStringLiteral("SELECT TrackID FROM EmployeeTrackActivity ORDER BY TrackID"));
    ASSERT_TRUE(tracks);
    int trackCount = 0;
    for (; !tracks->AtEOF(); tracks->MoveNext()) {
        const qlonglong track = tracks->Field(QStringLiteral("TrackID")).toLongLong();
        SCOPED_TRACE(track);
        ++trackCount;
        auto rs = goDatabase->OpenRecordset(
            QStringLiteral("SELECT Longitude, Latitude, Speed, RCVTime, PowerOnOFF FROM GPSCoordinates WHERE TrackID = ? "
                           "ORDER BY RCVDate, RCVTime"),
            db::RecordsetType::Snapshot, {track});
        ASSERT_TRUE(rs && !rs->AtEOF());
        double x = 0, y = 0, speed = 0;
        long lastSecond = -1;
        int stops = 0, powerOn = 0;
        bool first = true;
        for (; !rs->AtEOF(); rs->MoveNext()) {
            const long time = rs->Field(QStringLiteral("RCVTime")).toLongLong();
            const long second = time / 10000 * 3600 + time / 100 % 100 * 60 + time % 100;
            x = rs->Field(QStringLiteral("Longitude")).toDouble();
            y = rs->Field(QStringLiteral("Latitude")).toDouble();
            speed = rs->Field(QStringLiteral("Speed")).toDouble();
            if (rs->Text(QStringLiteral("PowerOnOFF")) == QLatin1String("ON")) ++powerOn;
            if (first) {
                EXPECT_EQ(pinpoint(x, y), QStringLiteral("Depot"));
                EXPECT_EQ(speed, 0.0);
            } else if (second - lastSecond >= 60) {
                ++stops;
                EXPECT_FALSE(pinpoint(x, y).isEmpty()) << "stop at " << x << "," << y << " " << time;
                EXPECT_EQ(speed, 0.0);
            }
            first = false;
            lastSecond = second;
        }
        EXPECT_EQ(pinpoint(x, y), QStringLiteral("Depot"));
        EXPECT_EQ(speed, 0.0);
        EXPECT_GE(stops, 4);
        EXPECT_EQ(powerOn, 2);  // in the morning and after lunch
    }
    EXPECT_EQ(trackCount, 9);
}

// A new user's first imports, as the README tells them: the sample vehicle
// in the demo's group, into the demo as it is made; the sample employee, the
// driver DEMO0002 names, after which that file, set aside by the first run,
// is stored from the unprocessed folder, and the group stays.
TEST_F(MadeDemo, TheSampleFilesImportAndPutDemo0002Right)
{
    StartPonteraInFullMode();
    MsgBoxRecorder boxes;
    const QString samples = kDemo + QStringLiteral("import/");
    EXPECT_EQ(Import(QStringLiteral("Vehicle Data"), samples, QStringLiteral("good-vehicle.txt")).toStdString(),
              "Importing File ''good-vehicle.txt'' Completed Successfully");
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM VehicleInfo WHERE VehicleNumber = 15 AND "
                                    "LicenseNumber = 'KT 15' AND Field1 = '1' AND BranchNumber = 1")),
              1);

    gbProcessingWindow = true;
    EXPECT_EQ(Process(QStringLiteral("DEMO0001.FP"), gsProcessPath), 0);
    EXPECT_NE(Process(QStringLiteral("DEMO0002.FP"), gsProcessPath), 0);
    ASSERT_TRUE(QFile::exists(gsUnprocessedPath + QStringLiteral("DEMO0002.gps")));
    const qlonglong downloads = Scalar(QStringLiteral("SELECT count(*) FROM DownloadTrackingTable"));
    EXPECT_EQ(Import(QStringLiteral("Employee Data"), samples, QStringLiteral("good-employee.txt")).toStdString(),
              "Importing File ''good-employee.txt'' Completed Successfully");
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM EmployeeInfo WHERE EmployeeNumber = 99 AND "
                                    "LastName = 'Lane' AND FirstName = 'Kim' AND BranchNumber = 1")),
              1);
    for (const auto& box : boxes.shown) ADD_FAILURE() << box.prompt.toStdString();

    EXPECT_EQ(Process(QStringLiteral("DEMO0002.gps"), gsUnprocessedPath), 0);
    EXPECT_EQ(gFileHeader.EmployeeName, QStringLiteral("Kim Lane"));  // named as Driver Records shows her
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM DownloadTrackingTable")), downloads + 1);
    EXPECT_FALSE(QFile::exists(gsUnprocessedPath + QStringLiteral("DEMO0002.gps")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Extra2 WHERE OtherID IS NOT NULL")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Extra2 WHERE UniqueID = 1")), 1);
}

// The demo's own vehicles and employees (the -99 that stands for "no
// employee" aside), each written as a line of the columns it fills, are
// lines its own import takes whole: nothing refused, nothing dropped.
TEST_F(MadeDemo, ItsOwnVehiclesAndEmployeesPassItsOwnImport)
{
    StartPonteraInFullMode();
    const pontera::cReferenceLookups lookups(*goDatabase);
    struct Case {
        const char* dataType;
        pontera::RecordKind kind;
        const char* columns;  // in grid order
        const char* select;
    };
    const Case cases[] = {
        {"Vehicle Data", pontera::RecordKind::Vehicle, "VehicleNumber,LicenseNumber,GroupID,TrackerSerialNumber,BranchNumber",
         "SELECT VehicleNumber, LicenseNumber, Field1, TrackerSerialNumber, BranchNumber FROM VehicleInfo"},
        {"Employee Data", pontera::RecordKind::Employee, "EmployeeNumber,LastName,FirstName,BranchNumber",
         "SELECT EmployeeNumber, LastName, FirstName, BranchNumber FROM EmployeeInfo WHERE EmployeeNumber > 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataType);
        const QStringList headings = QString::fromLatin1(c.columns).split(QLatin1Char(','));
        QByteArray text = QByteArray(c.columns) + "\r\n";
        auto rs = goDatabase->OpenRecordset(QString::fromLatin1(c.select));
        ASSERT_TRUE(rs);
        int lines = 0;
        for (; !rs->AtEOF(); rs->MoveNext(), ++lines) {
            QStringList values;
            for (int i = 0; i < headings.size(); ++i) values << rs->Field(i).toString();
            text += values.join(QLatin1Char(',')).toUtf8() + "\r\n";
        }
        ASSERT_GT(lines, 1);
        const QString file = ws.Path() + QStringLiteral("/own.txt");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(text) == text.size());
        out.close();
        // The grid as the window shows it, with the file's optional columns ticked.
        std::vector<pontera::ImportGridRow> grid;
        for (const QString& d : pontera::FieldDefinitionsOf(QString::fromLatin1(c.dataType), true)) {
            const pontera::FieldDefinition def = *pontera::ParseFieldDefinition(d);
            const QString name = def.texts.value(0);
            grid.push_back({name, def.mandatory || headings.contains(name), def.mandatory});
        }
        const pontera::RecordScan scan = pontera::ScanRecordFile(file, grid, c.kind, lookups);
        EXPECT_EQ(scan.failure.status, 0) << pontera::ImportErrorMessage(scan.failure).toStdString() << "\n"
                                          << text.toStdString();
        EXPECT_EQ(scan.rows.size(), size_t(lines));
        EXPECT_EQ(scan.forgiven.total, 0) << text.toStdString();
    }
}

}  // namespace
