// processfiles takes the tracker files of its folder, the ones the
// processing window lists, and nothing else that lies there.
#include "core/globals.h"
#include "platform/db/cDatabase.h"
#include "tests/support/TestSupport.h"
#include "tools/makedb/MakeDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// A database, the settings that name it and the processing and unprocessed
// folders, and a folder of tracker files.
void MakeSetUp(testsupport::TempWorkspace& ws)
{
    for (const char* folder : {"config", "data", "process", "unprocessed", "tracks"})
        ASSERT_TRUE(QDir().mkpath(ws.File(folder)));
    ASSERT_EQ(MakeDatabase({ws.File("data/tracking.db"), QStringLiteral("Dispatcher"), QStringLiteral("s3cret word"),
                            kDefaultDBPassword}),
              QString());
    const QString ini = QStringLiteral("[PRIMARY]\nField1=%1/\nField2=tracking.db\nFieldFPP=%2/\nFieldUPP=%3/\n")
                            .arg(ws.File("data"), ws.File("process"), ws.File("unprocessed"));
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("config/Orvane.ini"), ini.toUtf8()));
}

// processfiles over a folder; its lines of output.
QStringList RunProcessFiles(testsupport::TempWorkspace& ws, const QString& folder)
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVANE_CONFIG_DIR"), ws.File("config"));
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral(ORV_BINARY_DIR "/bin/processfiles"), {folder});
    EXPECT_TRUE(run.waitForFinished(-1));
    return QString::fromLocal8Bit(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST(ProcessFiles, TakesTrackerFilesOnly)
{
    testsupport::TempWorkspace ws;
    MakeSetUp(ws);
    // A unit nobody knows: the file fails and is set aside.
    const QByteArray track = "*E12\r\n*V7\r\n*D20080315\r\n*T093000\r\n}3.0\r\n@KT100\r\n"
                             "$,083015,4807.0381,N,01131.0000,E,12.5,150308\r\n";
    const QStringList strays = {"E.FP.orig", "E.FP.orig.orig", "notes.txt"};
    for (const QString& name : QStringList{"E.FP", "f.gps"} + strays)
        ASSERT_TRUE(ws.WriteFile(QStringLiteral("tracks/") + name, track));

    const QStringList lines = RunProcessFiles(ws, ws.File("tracks"));
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("E.FP: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("f.gps: ")) << lines[1].toStdString();
    EXPECT_EQ(QDir(ws.File("tracks")).entryList(QDir::Files), strays);
}

// A file whose name holds a backslash is taken by its own name: stored and
// deleted, or set aside with its note under that name; each says so.
TEST(ProcessFiles, AFileNamedWithABackslashIsTakenByItsOwnName)
{
    testsupport::TempWorkspace ws;
    MakeSetUp(ws);
    {
        db::cDatabase db;
        ASSERT_TRUE(db.Open(ws.File("data/tracking.db"), kDefaultDBPassword));
        for (const char* sql :
             {"INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (12, 'Pat Doe')",
              "INSERT INTO VehicleInfo (VehicleNumber, TrackerSerialNumber, DriverNumber) VALUES (7, 'KT100', 12)",
              "INSERT INTO VehicleIssue (VehicleIssueID, VehicleNumber, EmployeeID, StartDateofIssue, "
              "EndDateofIssue, StartTimeofIssue, EndTimeofIssue) VALUES (1, 7, 12, 20080101, 20081231, 0, 235959)"})
            ASSERT_TRUE(db.Execute(QString::fromLatin1(sql))) << sql << " " << db.LastErrorText().toStdString();
    }
    const QByteArray points = "}3.0\r\n@KT100\r\n$,083015,4807.0381,N,01131.0000,E,12.5,150308\r\n"
                              "$,083020,4807.0500,N,01131.0200,E,0,150308\r\n";
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("tracks/a\\b.FP"), "*E12\r\n*V7\r\n*D20080315\r\n*T093000\r\n" + points));
    // An employee nobody has: set aside.
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("tracks/c\\d.FP"), "*E99\r\n*V7\r\n*D20080315\r\n*T093000\r\n" + points));

    const QStringList lines = RunProcessFiles(ws, ws.File("tracks"));
    EXPECT_EQ(lines, (QStringList{"a\\b.FP: processed", "c\\d.FP: -68"}));
    EXPECT_EQ(QDir(ws.File("tracks")).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(ws.File("unprocessed")).entryList(QDir::Files), QStringList{"c\\d.gps"});
    db::cDatabase db;
    ASSERT_TRUE(db.Open(ws.File("data/tracking.db"), kDefaultDBPassword));
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM GPSCoordinates").toInt(), 2);
    EXPECT_EQ(db.Scalar("SELECT Extra1 FROM Extra2 WHERE OtherID = ?", {QStringLiteral("c\\d.gps")}).toString(),
              "Employee not found");
}

// A run starts by settling what a run cut off midway left: the text marked
// to go with a file that is gone goes; a text no mark names stays, whether
// its file waits (set aside) or is gone without a word.
TEST(ProcessFiles, StartsBySettlingWhatACutOffRunLeft)
{
    testsupport::TempWorkspace ws;
    MakeSetUp(ws);
    const auto hashOf = [](const QByteArray& text) {
        return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
    };
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("unprocessed/A.gps"), "cleaned A"));
    const QString ofA = QStringLiteral("A.") + hashOf("cleaned A") + QLatin1Char('.') + hashOf("first A");
    const QString ofGone = QStringLiteral("B.") + hashOf("cleaned B") + QLatin1Char('.') + hashOf("first B");
    const QString ofUnknown = QStringLiteral("C.") + hashOf("cleaned C") + QLatin1Char('.') + hashOf("first C");
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("unprocessed.originals/") + ofA, "first A"));
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("unprocessed.originals/") + ofGone, "first B"));
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("unprocessed.originals/") + ofUnknown, "first C"));
    ASSERT_TRUE(QFile::link(ws.File("tracks/B.FP"), ws.File("unprocessed.originals/") + ofGone + ".gone"));
    EXPECT_EQ(RunProcessFiles(ws, ws.File("tracks")), QStringList());
    EXPECT_EQ(QDir(ws.File("unprocessed.originals")).entryList(QDir::Files | QDir::System),
              (QStringList{ofA, ofUnknown}));
}

}  // namespace
