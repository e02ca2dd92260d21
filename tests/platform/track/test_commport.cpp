// The serial-port control and the port names, over the simulated unit.
#include "platform/ini/IniFile.h"
#include "platform/track/PortNames.h"
#include "platform/track/cCommPort.h"
#include "platform/track/cTrack.h"
#include "tests/support/TestSupport.h"
#include "tools/unitsim/UnitSimulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Serves events until the condition holds or a second passes.
template <class Condition>
bool ServeUntil(Condition condition, int ms = 2000)
{
    // Serves events in slices of at most 10 ms, so the simulator's replies and the port's read
    // notifications can arrive while the test waits; with the default the wait lasts at most 2000
    // ms.
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Checked once more after the loop, so a condition met during the last slice still reports
    // true even though the time ran out.
    return condition();
}

// Each test starts a simulated unit and writes its slave pseudo-terminal path under
// Communication/Com2Device, so port number 2 resolves to that simulator. Members are built in
// declaration order: the workspace before the unit and the port, and destroyed after them.
class CommPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        // A fatal failure in SetUp stops the test before its body runs, so no test ever talks to a
        // unit that did not start.
        ASSERT_TRUE(unit.Start(&error)) << error.toStdString();
        // PutOneIniKey reports success with an empty string; any other text is its error and fails
        // the setup.
        ASSERT_EQ(PutOneIniKey("Communication", "Com2Device", unit.SlavePath()), QString());
    }
    testsupport::TempWorkspace workspace;
    UnitSimulator unit;
    cCommPort port;
};

TEST_F(CommPortTest, WritesAndReadsWithoutBlocking)
{
    port.SetCommPort(2);
    ASSERT_TRUE(port.Open()) << port.LastErrorDetail().toStdString();
    EXPECT_TRUE(port.PortOpen());
    EXPECT_TRUE(port.Output("V"));
    // Output returns without waiting: the simulator answers only while events are served, so right
    // after the write nothing is buffered yet.
    EXPECT_EQ(port.InBufferCount(), 0);   // nothing yet: the reply comes while events are served
    // 26 bytes are the whole reply: "V " (2) plus "Tracker FieldV 3.9:0412\r" (24).
    ASSERT_TRUE(ServeUntil([&] { return port.InBufferCount() >= 26; }));
    // With an input length of 2, Input takes only the first two bytes and leaves the rest
    // buffered; a length of 0 then takes all that remains, which empties the buffer.
    port.SetInputLen(2);
    EXPECT_EQ(port.Input(), "V ");
    port.SetInputLen(0);
    EXPECT_EQ(port.Input(), "Tracker FieldV 3.9:0412\r");
    EXPECT_EQ(port.InBufferCount(), 0);
}

TEST_F(CommPortTest, TheSettingsTextChoosesTheSpeed)
{
    port.SetCommPort(2);
    // A settings text with even parity and seven data bits is refused, and the refusal leaves the
    // earlier accepted settings in place.
    EXPECT_TRUE(port.SetSettings("115200,N,8,1"));
    EXPECT_FALSE(port.SetSettings("9600,E,7,1"));
    EXPECT_EQ(port.Settings(), "115200,N,8,1");
    ASSERT_TRUE(port.Open());
    port.Output("L");
    // The condition never holds, so this serves events for the full 200 ms to give any reply time
    // to arrive.
    ServeUntil([] { return false; }, 200);
    EXPECT_EQ(port.InBufferCount(), 0);
    // The unit listens at the other speed: the byte sent at 115200 is counted as ignored and draws
    // no reply.
    EXPECT_EQ(unit.IgnoredBytes(), 1);
    // Settings changed on an open port are applied at once, so the next "L" at 9600 is heard and
    // answered.
    EXPECT_TRUE(port.SetSettings("9600,N,8,1"));   // taken by the open port
    port.Output("L");
    EXPECT_TRUE(ServeUntil([&] { return port.InBufferCount() >= 2; }));
}

TEST_F(CommPortTest, AReceiveEventFollowsTheThreshold)
{
    QList<int> events;
    QObject::connect(&port, &cCommPort::OnComm, [&](int code) { events << code; });
    port.SetCommPort(2);
    // With a receive threshold of 1, one buffered byte is enough to raise the first event, which
    // must be comEvReceive.
    port.SetRThreshold(1);
    ASSERT_TRUE(port.Open());
    port.Output("L");
    EXPECT_TRUE(ServeUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events.value(0), comEvReceive);
}

TEST_F(CommPortTest, MissingBusyAndPlainFilePortsDoNotOpen)
{
    // Both a port number with no device and a device path that does not exist give the same
    // "Invalid port number" text.
    port.SetCommPort(9);
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(port.LastError(), "Invalid port number");
    port.SetDevice(workspace.File("no-such-tty"));
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(port.LastError(), "Invalid port number");
    ASSERT_TRUE(workspace.WriteFile("plain", "x"));
    port.SetDevice(workspace.File("plain"));
    // A regular file exists yet still fails to open; only the detail text is checked, the short
    // error text is not fixed here.
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.LastErrorDetail().isEmpty());

    // A cTrack holding the same pseudo-terminal makes Open fail with "Port already open"; the
    // detail names the device path.
    cTrack holder;
    ASSERT_EQ(holder.StartCommsLow(unit.SlavePath().toLocal8Bit()), 1);
    // Clearing the device makes the port number 2 choose the device again.
    port.SetDevice(QString());
    port.SetCommPort(2);
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(port.LastError(), "Port already open");
    EXPECT_TRUE(port.LastErrorDetail().contains(unit.SlavePath()));
    EXPECT_FALSE(port.PortOpen());
    holder.EndComms("");
    // Once the holder ends its link the port opens, and a second Open on the already open port is
    // refused with the same text.
    EXPECT_TRUE(port.Open());
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(port.LastError(), "Port already open");
}

TEST_F(CommPortTest, AHungUpLineIsReportedAsThePortStateError)
{
    UnitFaults faults;
    // The simulator drops the line inside the first buffer of the transfer that "D" requests; its
    // memory holds one record so there is something to send.
    faults.hangUpInBuffer = 1;
    UnitSimulator::Options options;
    options.memory = "$,060000,3830.0000,N,08930.1200,W,22.0,111226\r\n";
    options.faults = faults;
    UnitSimulator dropping(options);
    ASSERT_TRUE(dropping.Start());
    QList<int> events;
    QObject::connect(&port, &cCommPort::OnComm, [&](int code) { events << code; });
    // This simulator has its own pseudo-terminal, so its path is set directly instead of going
    // through port number 2.
    port.SetDevice(dropping.SlavePath());
    ASSERT_TRUE(port.Open());
    port.Output("D");
    EXPECT_TRUE(ServeUntil([&] { return events.contains(comEventDCB); }));
    // The dropped line is reported as comEventDCB and leaves the port closed.
    EXPECT_FALSE(port.PortOpen());
}

TEST_F(CommPortTest, RaisedEventsReachTheListeners)
{
    QList<int> events;
    QObject::connect(&port, &cCommPort::OnComm, [&](int code) { events << code; });
    port.RaiseCommEvent(comEventFrame);
    // RaiseCommEvent reaches the listener without events being served; comEventFrame arrives as
    // 1004.
    EXPECT_EQ(events, QList<int>({1004}));
}

TEST(PortNames, ComNamesTheSettingsDeviceAndAPathIsTakenAsItIs)
{
    testsupport::TempWorkspace workspace;
    ASSERT_EQ(PutOneIniKey("Communication", "Com4Device", "/dev/pts/77"), QString());
    // "Com" followed by a number is matched in either case and looked up under the matching
    // ComNDevice key.
    EXPECT_EQ(ResolvePortDevice("Com4"), "/dev/pts/77");
    EXPECT_EQ(ResolvePortDevice("com4"), "/dev/pts/77");
    EXPECT_EQ(ResolvePortNumber(4), "/dev/pts/77");
    // A path is returned unchanged; a number with no key, zero, a non-number or an empty name all
    // give an empty string.
    EXPECT_EQ(ResolvePortDevice("/dev/ttyS3"), "/dev/ttyS3");
    EXPECT_EQ(ResolvePortDevice("Com9"), "");
    EXPECT_EQ(ResolvePortDevice("Com0"), "");
    EXPECT_EQ(ResolvePortDevice("COMx"), "");
    EXPECT_EQ(ResolvePortDevice(""), "");
    // Without a key, the system's list in its order.
    EXPECT_EQ(ResolvePortNumber(1), ListedSerialDevices().value(0));
}

TEST(PortNames, HandshakingFromTheSettings)
{
    testsupport::TempWorkspace workspace;
    // Without the GPSDLFlowControl key the setting reads 0.
    EXPECT_EQ(ReadFlowControlSetting(), 0);
    ASSERT_EQ(PutOneIniKey("Communication", "GPSDLFlowControl", "3"), QString());
    EXPECT_EQ(ReadFlowControlSetting(), 3);
    // 0 gives no handshaking, 1 software, 2 and 3 hardware; a value outside these, such as 7,
    // falls back to none.
    EXPECT_EQ(FlowControlFor(0), QSerialPort::NoFlowControl);
    EXPECT_EQ(FlowControlFor(1), QSerialPort::SoftwareControl);
    EXPECT_EQ(FlowControlFor(2), QSerialPort::HardwareControl);
    EXPECT_EQ(FlowControlFor(3), QSerialPort::HardwareControl);
    EXPECT_EQ(FlowControlFor(7), QSerialPort::NoFlowControl);
}

}  // namespace
