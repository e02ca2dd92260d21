// Unit detection through the serial-port control, against the simulated
// unit over a pseudo-terminal, with short limits.
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "platform/track/cCommPort.h"
#include "platform/track/cTrack.h"
#include "tests/unitlink/UnitFixture.h"
#include "unitlink/PortDetection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

namespace {

// Logs what detection shows. Every display of a port is appended, so repeats show up.
class RecordingView : public DetectionView {
public:
    void ShowPortTried(int port) override
    {
        text = QString::number(port);
        tried << port;
    }
    QString PortText() const override { return text; }
    void SetVerifyText(const QString& t) override { verify = t; }
    // True when detection reports a connection.
    void ShowConnected(bool connected) override { front = connected; }

    QString text;
    QList<int> tried;
    QString verify;
    bool front = false;
};

// Detection through a real serial-port control, with every port's device pointed at a missing
// file.
class DetectionTest : public UnitFixture {
protected:
    void SetUp() override
    {
        UnitFixture::SetUp();
        detection.SetLimits({1, 1, 1, 10});
        // No port of the machine takes part: each names a missing device
        // until a test puts a unit there.
        for (int port = 1; port <= 8; ++port)
            ASSERT_EQ(PutOneIniKey("Communication", QStringLiteral("Com%1Device").arg(port),
                                   workspace.File(QStringLiteral("missing%1").arg(port))),
                      QString());
    }
    // The control is closed before the base tear-down ends the unit and restores the limits.
    void TearDown() override
    {
        comm.Close();
        UnitFixture::TearDown();
    }
    void StartUnitWith(const UnitFaults& faults, int port = 1)
    {
        UnitSimulator::Options options;
        options.faults = faults;
        StartUnit(options, port);
    }

    cCommPort comm;
    RecordingView view;
    // Declared after comm and view, so both exist by the time detection is built with them.
    PortDetection detection{comm, view};
    MsgBoxRecorder boxes;
};

// "Z" reaches the unit after DetectUnit returns, so events are pumped for up to two seconds before
// the commands are compared.
TEST_F(DetectionTest, AUnitOnTheFirstPortIsFoundAndTheControlStaysOpenAfterZ)
{
    StartUnit();
    EXPECT_EQ(detection.DetectUnit(-1), 0);
    EXPECT_TRUE(comm.PortOpen());
    EXPECT_EQ(comm.CommPort(), 1);
    EXPECT_EQ(comm.Settings(), "9600,N,8,1");
    EXPECT_EQ(comm.InputLen(), 1024);
    EXPECT_EQ(view.tried, QList<int>({1}));
    QElapsedTimer timer;
    timer.start();
    while (!unit->Commands().contains("Z@9600") && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(unit->Commands(), QStringList({"L@9600", "V@9600", "Z@9600"}));
    EXPECT_TRUE(boxes.shown.empty());
}

// The version reply begins with "Tracker", so the unit is refused and the port closed. A
// single-port try shows no box.
TEST_F(DetectionTest, AVersionReplyBeginningWithTrackerIsNotFound)
{
    UnitFaults faults;
    faults.reply["V"] = "Tracker FieldV 3.9:0412";
    StartUnitWith(faults);
    EXPECT_EQ(detection.DetectUnit(1), -1);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_TRUE(boxes.shown.empty());
}

// "L" as the third character of the reply is not accepted as an echo, so the high speed is tried
// next.
TEST_F(DetectionTest, AnEchoAsThirdCharacterIsNotTakenAndTheHighSpeedIsTried)
{
    UnitFaults faults;
    faults.reply["L"] = "xxL";
    StartUnitWith(faults);
    EXPECT_EQ(detection.DetectUnit(1), -1);
    // The unit listens at 9600: the "L" sent at 115200 was noise to it.
    EXPECT_EQ(unit->IgnoredBytes(), 1);
    EXPECT_EQ(unit->Commands(), QStringList({"L@9600"}));
}

// "L" is answered only at 115200, yet the version request goes out at 9600.
TEST_F(DetectionTest, AUnitAnsweringOnlyAtTheHighSpeedIsAskedItsVersionAtTheLowOne)
{
    UnitFaults faults;
    faults.highOnly = true;
    StartUnitWith(faults, 3);
    EXPECT_EQ(detection.DetectUnit(3), 0);
    EXPECT_EQ(unit->Commands().mid(0, 2), QStringList({"L@115200", "V@9600"}));
    EXPECT_EQ(comm.CommPort(), 3);
}

// All eight missing devices are tried, and the scan ends stopped with one information box and the
// failed text shown.
TEST_F(DetectionTest, AScanOverMissingDevicesEndsWithTheNoResponseMessage)
{
    EXPECT_EQ(detection.DetectUnit(-1), -1);
    // Each port is shown when tried and again by the failure handling.
    EXPECT_EQ(view.tried, QList<int>({1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8}));
    EXPECT_TRUE(detection.Stopped());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, PortDetection::NoResponseMessage());
    EXPECT_EQ(boxes.shown[0].style, vbInformation);
    EXPECT_EQ(boxes.shown[0].title, "Korvin Tracker Lite");
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith("There was no response from the Korvin Tracker Unit.\r\rPossible Cause:  \r1."));
    EXPECT_EQ(view.verify, "Connection Attempt Failed");
}

// The unit on port 8 hears "L" at 9600 and ignores the byte sent at 115200, so no version request
// follows.
TEST_F(DetectionTest, AScanWhosePortEightOpensButNeverAnswersEndsNotFound)
{
    UnitFaults faults;
    faults.silentFrom = 1;
    StartUnitWith(faults, 8);
    EXPECT_EQ(detection.DetectUnit(-1), -1);
    EXPECT_EQ(boxes.shown.size(), 1u);
    // Nothing came at either speed: the version is not asked.
    EXPECT_EQ(unit->Commands(), QStringList({"L@9600"}));
    EXPECT_EQ(unit->IgnoredBytes(), 1);
    EXPECT_FALSE(comm.PortOpen());
}

// The no-response box belongs to a full scan; a single missing port only shows its number twice.
TEST_F(DetectionTest, ASinglePortNotFoundShowsNoMessage)
{
    EXPECT_EQ(detection.DetectUnit(2), -1);
    EXPECT_EQ(view.tried, QList<int>({2, 2}));
    EXPECT_TRUE(boxes.shown.empty());
}

// A framing event raised after 200 ms ends the waits: the scan stops after port 1, well inside
// five seconds, and still shows its box.
TEST_F(DetectionTest, AFramingErrorEndsEveryWaitAndTheScanReportsNotFound)
{
    UnitFaults faults;
    faults.silentFrom = 1;
    StartUnitWith(faults);
    detection.SetLimits({25, 25, 20, 10});
    QTimer::singleShot(200, &comm, [this] { comm.RaiseCommEvent(comEventFrame); });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(detection.DetectUnit(-1), -1);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(view.tried, QList<int>({1}));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// Codes 1001 to 1004 and 1007 to 1011 set the stop flag; 1006, 2 and 1005 clear it.
TEST_F(DetectionTest, OverrunAndOtherCodesClearTheStopFlag)
{
    for (const int code : {1001, 1002, 1003, 1004, 1007, 1008, 1009, 1010, 1011}) {
        detection.SetStop(false);
        detection.OnCommEvent(code);
        EXPECT_TRUE(detection.Stopped()) << code;
    }
    for (const int code : {1006, 2, 1005}) {
        detection.SetStop(true);
        detection.OnCommEvent(code);
        EXPECT_FALSE(detection.Stopped()) << code;
    }
}

// A second cTrack holds the port first, so the control cannot open it and the failure is logged.
TEST_F(DetectionTest, APortThatCannotBeOpenedIsPassedOverAndLogged)
{
    StartUnit();
    CloseLogFile();
    gsDBFolder = workspace.Path() + QStringLiteral("/");
    cTrack other;   // another program holds the port
    ASSERT_EQ(other.StartCommsLow(unit->SlavePath().toLocal8Bit()), 1);
    EXPECT_EQ(detection.DetectUnit(1), -1);
    CloseLogFile();
    QFile log(LogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Removing CRLF followed by eight spaces rejoins wrapped log lines, so a path split across
    // lines still matches.
    const QString text = QString::fromLocal8Bit(log.readAll()).remove(QStringLiteral("\r\n        "));
    EXPECT_TRUE(text.contains("Com1 not opened")) << text.toStdString();
    EXPECT_TRUE(text.contains(unit->SlavePath())) << text.toStdString();
    other.EndComms("");
}

// A flow-control value of 2 in the settings becomes the control's handshaking.
TEST_F(DetectionTest, TheHandshakingComesFromTheSettings)
{
    ASSERT_EQ(PutOneIniKey("Communication", "GPSDLFlowControl", "2"), QString());
    StartUnit();
    EXPECT_EQ(detection.DetectUnit(1), 0);
    EXPECT_EQ(comm.Handshaking(), 2);
}

}  // namespace
