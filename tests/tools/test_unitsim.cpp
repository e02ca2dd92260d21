// The unitsim program: its path line, the settings it writes, its options,
// and a unit that answers on that path until standard input closes.
#include "platform/ini/IniFile.h"
#include "platform/track/cTrack.h"
#include "tests/support/TestSupport.h"
#include "tools/unitsim/DriveGenerator.h"
#include "tools/unitsim/UnitFaults.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Each test starts the built simulator from this path.
const QString kProgram = QStringLiteral(ORV_BINARY_DIR "/bin/unitsim");

TEST(UnitsimProgram, PrintsItsPathServesAndEndsWhenStdinCloses)
{
    testsupport::TempWorkspace workspace;
    const QString ini = workspace.File("Orvane.ini");
    const QString log = workspace.File("unit.log");
    QProcess sim;
    sim.start(kProgram, {"--serial", "KT777", "--version", "4.0", "--rate", "5", "--points", "30",
                         "--start", "38.5,-89.5", "--ini", ini, "--com", "3", "--log", log});
    ASSERT_TRUE(sim.waitForStarted(5000));
    // The simulator's first line on standard output is the path of the device it serves; on a
    // timeout the test shows its standard error.
    ASSERT_TRUE(sim.waitForReadyRead(5000)) << sim.readAllStandardError().toStdString();
    const QString path = QString::fromLocal8Bit(sim.readLine()).trimmed();
    EXPECT_TRUE(path.startsWith("/dev/")) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));

    QString value;
    // GetOneIniKey returns an empty string on success; the ini must map the --com number to the
    // printed device path.
    EXPECT_EQ(GetOneIniKey("Communication", "GPSDLComPort", value, QVariant(ini)), QString());
    EXPECT_EQ(value, "3");
    EXPECT_EQ(GetOneIniKey("Communication", "Com3Device", value, QVariant(ini)), QString());
    EXPECT_EQ(value, path);

    cTrack track;
    track.SetTimeouts({2000, 2000});
    // StartCommsLow returns 1 once the connection on the printed path is open.
    ASSERT_EQ(track.StartCommsLow(path.toLocal8Bit()), 1);
    // The reply is version, serial and rate, with the rate written as two digits: --rate 5 becomes
    // "05".
    EXPECT_EQ(track.ReceiveInitialize(0), "4.0,KT777,05");
    // The first recorded point, its speed in knots as recorded (20.0).
    const QByteArray fix = track.EchoCommandA("R");
    // Latitude 38.5 becomes 38 degrees 30.0 minutes, hence "3830.0".
    EXPECT_TRUE(fix.startsWith("RY,060000,3830.0")) << fix.constData();
    // Index 6 is the speed field, after the tag, time, latitude with its hemisphere and longitude
    // with its hemisphere.
    EXPECT_EQ(fix.split(',').value(6), "20.0") << fix.constData();
    EXPECT_EQ(track.EchoCommandA("M").size(), 6);
    track.EndComms(path.toLocal8Bit());

    // Closing standard input is what tells the simulator to exit; each exchange is logged as
    // command, arrow, reply.
    sim.closeWriteChannel();
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_TRUE(workspace.ReadFile("unit.log").contains("? -> 4.0,KT777,05"));
}

// A user whose locale writes a decimal comma gets the fixes a unit sends,
// with a point: the first recorded point of a drive from 38.5,-89.5.
TEST(UnitsimProgram, SendsItsFixesWithAPointUnderACommaLocale)
{
    testsupport::CommaLocale comma;
    // The test is skipped only when locales can't be built here; any other setup failure is fatal.
    if (comma.NoLocaledef()) GTEST_SKIP() << comma.Failure().toStdString();
    ASSERT_TRUE(comma.Failure().isEmpty()) << comma.Failure().toStdString();
    testsupport::TempWorkspace workspace;
    QProcess sim;
    // Only the simulator runs under the comma locale, so only its formatting is being tested.
    sim.setProcessEnvironment(comma.Environment());
    sim.start(kProgram, {"--serial", "KT777", "--points", "30", "--start", "38.5,-89.5", "--ini",
                         workspace.File("Orvane.ini"), "--com", "3"});
    ASSERT_TRUE(sim.waitForStarted(5000));
    ASSERT_TRUE(sim.waitForReadyRead(5000)) << sim.readAllStandardError().toStdString();
    const QString path = QString::fromLocal8Bit(sim.readLine()).trimmed();

    cTrack track;
    track.SetTimeouts({2000, 2000});
    ASSERT_EQ(track.StartCommsLow(path.toLocal8Bit()), 1);
    const QList<QByteArray> fix = track.EchoCommandA("R").split(',');
    track.EndComms(path.toLocal8Bit());
    sim.closeWriteChannel();
    ASSERT_TRUE(sim.waitForFinished(5000));
    // A decimal comma would split a number in two and give more than eight fields, so the count
    // alone catches it.
    ASSERT_EQ(fix.size(), 8) << fix.join(',').constData();
    // The first point lies 0.00003 degrees east of the start: 0.00003 × 60 = 0.0018 minutes, so 30
    // minutes becomes 29.9982 west.
    EXPECT_EQ(fix.mid(0, 7).join(',').toStdString(), "RY,060000,3830.0000,N,08929.9982,W,20.0");
}

TEST(UnitsimProgram, RefusesAnUnknownFault)
{
    QProcess sim;
    // An unknown fault name must make it exit with a nonzero status and say "unknown fault" on
    // standard error.
    sim.start(kProgram, {"--fault", "melt down"});
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_NE(sim.exitCode(), 0);
    EXPECT_TRUE(sim.readAllStandardError().contains("unknown fault"));
}

TEST(UnitFaultScript, ReadsEveryKindOfFault)
{
    UnitFaults faults;
    // Each line of the fault script is one keyword, sometimes with a command, a number or a
    // command=value pair; every kind must parse into the one struct.
    for (const char* line : {"silent L", "silent-from 3", "reply ?=Error 3", "replies L=X|xL", "garbage V",
                             "late M=1500", "stall 2", "hangup 4", "bad-crc 1", "wrong-totals", "no-ack", "lost-ack", "high-only",
                             "frame-bytes 65536"})
        EXPECT_TRUE(ParseFaultLine(QString::fromLatin1(line), faults)) << line;
    EXPECT_TRUE(faults.silent.count("L"));
    EXPECT_EQ(faults.silentFrom, 3);
    EXPECT_EQ(faults.reply["?"], "Error 3");
    // Several replies for one command are split on '|' into a list, kept in order.
    EXPECT_EQ(faults.replies["L"], QList<QByteArray>({"X", "xL"}));
    EXPECT_TRUE(faults.garbage.count("V"));
    EXPECT_EQ(faults.lateMs["M"], 1500);
    EXPECT_EQ(faults.stallInBuffer, 2);
    EXPECT_EQ(faults.hangUpInBuffer, 4);
    EXPECT_EQ(faults.badCrcBuffer, 1);
    EXPECT_EQ(faults.frameBytes, 65536);
    EXPECT_TRUE(faults.wrongTotals && faults.noAck && faults.lostAck && faults.highOnly);
    // A stall count that isn't a number is rejected.
    EXPECT_FALSE(ParseFaultLine("stall soon", faults));
}

TEST(DriveGenerator, EndsOnTheGivenDayWithStopsAndMarkers)
{
    DriveOptions drive;
    drive.points = 25000;
    // 25000 points ending on a given day start on the day before, so the drive spans two days.
    drive.firstDay = DriveFirstDayEndingOn(drive.points, QDate(2026, 12, 12));
    EXPECT_EQ(drive.firstDay, QDate(2026, 12, 11));
    const QByteArray records = DriveRecords(drive);
    const QList<QByteArray> lines = records.split('\n');
    // The records begin at once with a position line at 060000; there is no '*' header line.
    EXPECT_TRUE(lines.first().startsWith("$,060000,4151."));
    EXPECT_TRUE(records.contains("#I0,111226,"));
    EXPECT_TRUE(records.contains("|\r\n"));
    // The last element after the split is empty because the text ends with '\n', so size() - 2 is
    // the last record: the ignition marker on the final day.
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith("#I1,121226,"));
    EXPECT_FALSE(records.startsWith("*"));
}

// The drive's records give a position as a unit writes it (DDMM.MMMM,
// DDDMM.MMMM, with a point), also under a locale that writes a decimal
// comma. The first point lies 0.00003 degrees east of the start.
TEST(DriveGenerator, WritesDegreesAndMinutesWithAPointUnderACommaLocale)
{
    testsupport::CommaLocale comma;
    if (comma.NoLocaledef()) GTEST_SKIP() << comma.Failure().toStdString();
    ASSERT_TRUE(comma.Failure().isEmpty()) << comma.Failure().toStdString();
    const struct {
        double latitude;
        double longitude;
        const char* position;
    } cases[] = {
        {41.85, -87.65, "4151.0000,N,08738.9982,W"},
        {38.5, -89.5, "3830.0000,N,08929.9982,W"},
        {-33.25, 151.12497, "3315.0000,S,15107.5000,E"},
        // Minutes that round to 60 are the next whole degree.
        {38.99999999999, -180.00002999999, "3900.0000,N,18000.0000,W"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        // A single point is enough to check the format of the first record.
        DriveOptions drive;
        drive.points = 1;
        drive.startLatitude = c.latitude;
        drive.startLongitude = c.longitude;
        drive.firstDay = QDate(2026, 12, 11);
        // The 0.00003-degree eastward offset is part of each expected value: 151.12497 + 0.00003 =
        // 151.125, or 7.5 minutes, and -180.00002999999 becomes -179.99999999999, whose minutes
        // round up to 18000.0000.
        EXPECT_EQ(DriveRecords(drive).split('\n').value(0).toStdString(),
                  "$,060000," + std::string(c.position) + ",20.0,111226\r");
    }
}

}  // namespace
