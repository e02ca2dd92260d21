// The unit library against the simulated unit over a real pseudo-terminal:
// each operation's result and time-out, with shortened limits.
#include "platform/track/cTrack.h"
#include "tests/support/TestSupport.h"
#include "tools/unitsim/DriveGenerator.h"
#include "tools/unitsim/UnitSimulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Passed to SetTimeouts as the pair {reply, stall}. The reply limit bounds an ordinary answer;
// ErasingMayTakeUpToTheStallLimit shows that an erase may wait up to the stall limit instead.
constexpr int kReplyMs = 800;
constexpr int kStallMs = 1200;

// Unit memory made of `points` generated drive records, as DriveRecords writes them.
QByteArray Drive(long points)
{
    DriveOptions drive;
    drive.points = points;
    return DriveRecords(drive);
}

class TrackTest : public ::testing::Test {
protected:
    // Replaces any earlier simulator, stores its slave path as local 8-bit bytes for the cTrack
    // calls and sets the shortened limits before any link is opened. A failed ASSERT here returns
    // only from this helper, not from the test.
    void StartUnit(UnitSimulator::Options options = UnitSimulator::Options())
    {
        unit = std::make_unique<UnitSimulator>(std::move(options));
        QString error;
        ASSERT_TRUE(unit->Start(&error)) << error.toStdString();
        port = unit->SlavePath().toLocal8Bit();
        track.SetTimeouts({kReplyMs, kStallMs});
    }
    // Memory defaults to empty, which is what the empty-unit cases rely on.
    void StartUnitWith(const UnitFaults& faults, QByteArray memory = {})
    {
        UnitSimulator::Options options;
        options.faults = faults;
        options.memory = std::move(memory);
        StartUnit(options);
    }
    // Download steps until one is not 1; returns every result.
    std::vector<long> DownloadAll(const QByteArray& header, const QByteArray& file)
    {
        // Stops at the first result other than 1, which means more data follows, or after 1000
        // steps, so a download that never ends cannot hang the test. Results seen here: 3 for a
        // full download, 4 for an empty unit, 5 when a check fails, -1 for a time-out or a dropped
        // line.
        std::vector<long> results;
        do
            results.push_back(track.DownloadData(header, file));
        while (results.back() == 1 && results.size() < 1000);
        return results;
    }

    testsupport::TempWorkspace workspace;
    std::unique_ptr<UnitSimulator> unit;
    cTrack track;
    QByteArray port;
};

TEST_F(TrackTest, OpensEchoesAndReadsTheIdentity)
{
    StartUnit();
    // StartCommsLow and EndComms report success as 1.
    ASSERT_EQ(track.StartCommsLow(port), 1);
    EXPECT_TRUE(track.IsOpen());
    EXPECT_EQ(track.EchoCommandA("L"), "L");
    // ReceiveInitialize sends "?"; with 1 it also sends "H", as the command record in
    // TheHighSpeedIsTakenAfterHAndLeftAfterL shows.
    EXPECT_EQ(track.ReceiveInitialize(0), "3.9,KT100,10");
    EXPECT_EQ(track.EndComms(port), 1);
    EXPECT_FALSE(track.IsOpen());
}

// One command and the exact reply EchoCommandA must return for it.
struct EchoCase {
    const char* command;
    const char* reply;
};
// Named in test listings and failures by what tells the cases apart.
void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.command; }

class TrackEchoTest : public TrackTest, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(TrackEchoTest, EachCommandDrawsItsReply)
{
    UnitSimulator::Options options;
    // A fixed memory size makes the "M" reply known in advance, and the single fix gives "R" a
    // position to report.
    options.memory = QByteArray(1536, 'x');
    options.fixes = {"RY,120000,4151.0000,N,08739.0000,W,12.5,010124"};
    StartUnit(options);
    ASSERT_EQ(track.StartCommsLow(port), 1);
    // Replies come back without the carriage return the unit sends ("V" arrives as "V Tracker
    // FieldV 3.9:0412\r"). "A" without a pending transfer and the unknown "Q" return the unit's
    // error text as the reply.
    EXPECT_EQ(track.EchoCommandA(GetParam().command), GetParam().reply);
}

INSTANTIATE_TEST_SUITE_P(Commands, TrackEchoTest, ::testing::Values(
    EchoCase{"L", "L"}, EchoCase{"Z", "Z"}, EchoCase{"I", "I"}, EchoCase{"M", "010600"},
    EchoCase{"E", "EE"}, EchoCase{"V", "V Tracker FieldV 3.9:0412"}, EchoCase{"C", "C"},
    EchoCase{"S", "SSKT100"}, EchoCase{"F", "FKT100"}, EchoCase{"A", "Error no transfer to acknowledge"},
    EchoCase{"R", "RY,120000,4151.0000,N,08739.0000,W,12.5,010124"}, EchoCase{"Q", "Error unknown command"}));

TEST_F(TrackTest, TheIntervalLineAfterCIsEchoedAndBecomesTheRate)
{
    StartUnit();
    ASSERT_EQ(track.StartCommsLow(port), 1);
    EXPECT_EQ(track.EchoCommandA("C"), "C");
    // The line after "C" is sent as it stands and echoed without its carriage return.
    EXPECT_EQ(track.EchoCommandA("5\r"), "5");
    // The new interval changes the last field of the initialize reply from 10 to 30.
    EXPECT_EQ(track.ReceiveInitialize(0), "3.9,KT100,30");
}

TEST_F(TrackTest, AnErasedUnitReportsNoMemoryUsedAndNoFix)
{
    UnitSimulator::Options options;
    options.memory = Drive(10);
    StartUnit(options);
    ASSERT_EQ(track.StartCommsLow(port), 1);
    EXPECT_TRUE(track.EchoCommandA("R").startsWith("RY,060000,"));
    // "E" erases: afterwards "M" reports "010000" and the simulator's memory is empty.
    EXPECT_EQ(track.EchoCommandA("E"), "EE");
    EXPECT_EQ(track.EchoCommandA("M"), "010000");
    EXPECT_TRUE(unit->Memory().isEmpty());
}

TEST_F(TrackTest, ASilentUnitGivesAnEmptyReplyAtTheTimeOut)
{
    UnitFaults faults;
    faults.silent["L"] = true;
    StartUnitWith(faults);
    ASSERT_EQ(track.StartCommsLow(port), 1);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(track.EchoCommandA("L"), "");
    // The call waits the whole reply limit; the upper bound leaves room for a slow test machine.
    EXPECT_GE(timer.elapsed(), kReplyMs - 20);
    EXPECT_LT(timer.elapsed(), kReplyMs + 1000);
    EXPECT_TRUE(track.LastError().contains("timed out"));
}

TEST_F(TrackTest, ALateReplyIsNeverTakenForTheNextCommand)
{
    UnitFaults faults;
    // The reply comes 200 ms after the call has given up.
    faults.lateMs["L"] = kReplyMs + 200;
    StartUnitWith(faults);
    ASSERT_EQ(track.StartCommsLow(port), 1);
    EXPECT_EQ(track.EchoCommandA("L"), "");
    // msleep blocks without serving events, so the late "L" sits unread in the line when "I" is
    // sent; it must not be returned as the reply to "I".
    QThread::msleep(1000);   // the late "L" is waiting now
    EXPECT_EQ(track.EchoCommandA("I"), "I");
}

TEST_F(TrackTest, GarbageComesBackAsReceivedAndALongReplyEndsAt4KB)
{
    UnitFaults faults;
    faults.garbage["L"] = QByteArray("\x00\xff\x80zz", 5);
    faults.garbage["V"] = QByteArray(5000, 'x');
    StartUnitWith(faults);
    ASSERT_EQ(track.StartCommsLow(port), 1);
    // NUL and high bytes are returned as received, with no text conversion.
    EXPECT_EQ(track.EchoCommandA("L"), QByteArray("\x00\xff\x80zz", 5));
    // A 5000-byte reply is cut at 4096 bytes.
    EXPECT_EQ(track.EchoCommandA("V"), QByteArray(4096, 'x'));
}

TEST_F(TrackTest, ASecondOpenIsRefusedWhileTheLinkIsOpen)
{
    StartUnit();
    ASSERT_EQ(track.StartCommsLow(port), 1);
    // Both a second open by the same object and an open by another cTrack fail, and the first link
    // keeps working.
    EXPECT_NE(track.StartCommsLow(port), 1);
    cTrack other;
    EXPECT_NE(other.StartCommsLow(port), 1);
    EXPECT_EQ(track.EchoCommandA("L"), "L");
}

TEST_F(TrackTest, PortsThatNameNothingDoNotOpen)
{
    StartUnit();
    // "Com9" and "Com0" name no device, as the PortNames tests show.
    EXPECT_NE(track.StartCommsLow("Com9"), 1);
    EXPECT_NE(track.StartCommsLow("Com0"), 1);
    EXPECT_NE(track.StartCommsLow(QDir(workspace.Path()).filePath("no-such-tty").toLocal8Bit()), 1);
    // A plain file is no terminal.
    ASSERT_TRUE(workspace.WriteFile("plain", "x"));
    EXPECT_NE(track.StartCommsLow(workspace.File("plain").toLocal8Bit()), 1);
    EXPECT_FALSE(track.IsOpen());
}

TEST_F(TrackTest, AUnitAtTheOtherSpeedHearsNothing)
{
    UnitFaults faults;
    // The unit listens only at the high speed: the low-speed bytes are counted as ignored and none
    // is recorded as a command.
    faults.highOnly = true;
    StartUnitWith(faults);
    ASSERT_EQ(track.StartCommsLow(port), 1);
    EXPECT_EQ(track.EchoCommandA("L"), "");
    EXPECT_GT(unit->IgnoredBytes(), 0);
    EXPECT_TRUE(unit->Commands().isEmpty());
}

TEST_F(TrackTest, TheHighSpeedIsTakenAfterHAndLeftAfterL)
{
    StartUnit();
    ASSERT_EQ(track.StartCommsLow(port), 1);
    EXPECT_EQ(track.ReceiveInitialize(1), "3.9,KT100,10");
    EXPECT_EQ(unit->ListeningBaud(), 115200);
    ASSERT_EQ(track.StartCommsHigh(port), 1);
    EXPECT_EQ(track.EchoCommandA("I"), "I");
    EXPECT_EQ(track.EchoCommandA("L"), "L");
    EXPECT_EQ(unit->ListeningBaud(), 9600);
    EXPECT_EQ(track.EchoCommandA("V"), "V Tracker FieldV 3.9:0412");
    // Each command is recorded with the speed it arrived at. "?" and "H" come at 9600, after which
    // the unit listens at 115200; StartCommsHigh follows, so "I" and "L" go at 115200; "L" sends
    // both sides back to 9600, where "V" is heard.
    EXPECT_EQ(unit->Commands(), QStringList({"?@9600", "H@9600", "I@115200", "L@115200", "V@9600"}));
}

TEST_F(TrackTest, StartCommsHighFailsAtOnceWhenHWasRefused)
{
    UnitFaults faults;
    faults.reply["H"] = "Error 7";
    StartUnitWith(faults);
    ASSERT_EQ(track.StartCommsLow(port), 1);
    track.ReceiveInitialize(1);
    QElapsedTimer timer;
    timer.start();
    EXPECT_NE(track.StartCommsHigh(port), 1);
    // The refused "H" is known before StartCommsHigh is called, so it fails without waiting for a
    // reply limit.
    EXPECT_LT(timer.elapsed(), kReplyMs);
}

TEST_F(TrackTest, StartCommsHighWithoutHFails)
{
    StartUnit();
    ASSERT_EQ(track.StartCommsLow(port), 1);
    // With 0 no "H" is sent, so the unit never changes speed and StartCommsHigh is refused.
    track.ReceiveInitialize(0);
    EXPECT_NE(track.StartCommsHigh(port), 1);
}

TEST_F(TrackTest, TheAsynchronousEchoSignalsItsReply)
{
    StartUnit();
    ASSERT_EQ(track.StartCommsLow(port), 1);
    QByteArray got = "none";
    // "none" differs from any reply, so the loop below can tell whether EchoCommandDone has been
    // emitted; with no fix configured, "R" answers "RN".
    QObject::connect(&track, &TrackLibrary::EchoCommandDone, &track, [&](const QByteArray& reply) { got = reply; });
    track.EchoCommandAsync("R");
    QElapsedTimer timer;
    timer.start();
    while (got == "none" && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(got, "RN");
}

// --- Downloads -------------------------------------------------------------

const QByteArray kHeader = "*E1\r\n*V1\r\n@KT100\r\n";

TEST_F(TrackTest, AFullDownloadGivesHeaderAndMemoryByteForByteAndAnEmptyUnit)
{
    const QByteArray memory = Drive(400);
    // More than three 4096-byte buffers of memory, so the download needs several steps.
    ASSERT_GT(memory.size(), 3 * 4096);
    UnitSimulator::Options options;
    options.memory = memory;
    StartUnit(options);
    ASSERT_EQ(track.StartCommsLow(port), 1);
    ASSERT_EQ(track.EchoCommandA("I"), "I");
    const QByteArray file = workspace.File("unit.txt").toLocal8Bit();
    const std::vector<long> results = DownloadAll(kHeader, file);
    ASSERT_GE(results.size(), 4u);
    EXPECT_EQ(results.back(), 3);
    // Every step before the last returns 1.
    EXPECT_EQ(std::count(results.begin(), results.end(), 1L), static_cast<long>(results.size()) - 1);
    // 1 closes the still open download file; once it is closed, a second call gives 0, as at the
    // end of this test.
    EXPECT_EQ(track.CloseTrackerFileA(file), 1);
    EXPECT_EQ(workspace.ReadFile("unit.txt"), kHeader + memory);
    // The caller acknowledges once the file is safe: until then the unit keeps all.
    EXPECT_FALSE(unit->Commands().join(QLatin1Char(' ')).contains(QLatin1String("A@")));
    EXPECT_EQ(unit->Memory(), memory);
    // Only the explicit "A" empties the unit's memory.
    EXPECT_EQ(track.EchoCommandA("A"), "A");
    EXPECT_TRUE(unit->Memory().isEmpty());
    EXPECT_EQ(track.CloseTrackerFileA(file), 0);
}

TEST_F(TrackTest, AnEmptyUnitGivesFourAndAHeaderOnlyFile)
{
    StartUnit();
    ASSERT_EQ(track.StartCommsLow(port), 1);
    const QByteArray file = workspace.File("unit.txt").toLocal8Bit();
    // An empty unit ends at once with 4, yet the file is created and holds the header.
    EXPECT_EQ(track.DownloadData(kHeader, file), 4);
    EXPECT_EQ(track.CloseTrackerFileA(file), 1);
    EXPECT_EQ(workspace.ReadFile("unit.txt"), kHeader);
}

// One fault to inject, the final step result it must give and a piece of the last-error text.
struct BadTransfer {
    const char* name;
    std::function<void(UnitFaults&)> fault;
    long expected;
    const char* error;   // in the last-error text
};
void PrintTo(const BadTransfer& c, std::ostream* os) { *os << c.name; }

class TrackDownloadFaultTest : public TrackTest, public ::testing::WithParamInterface<BadTransfer> {};

TEST_P(TrackDownloadFaultTest, AFaultyTransferFailsAndTheUnitKeepsEverything)
{
    const QByteArray memory = Drive(400);
    UnitFaults faults;
    GetParam().fault(faults);
    StartUnitWith(faults, memory);
    ASSERT_EQ(track.StartCommsLow(port), 1);
    const QByteArray file = workspace.File("unit.txt").toLocal8Bit();
    const std::vector<long> results = DownloadAll(kHeader, file);
    EXPECT_EQ(results.back(), GetParam().expected) << track.LastError().toStdString();
    EXPECT_TRUE(track.LastError().contains(GetParam().error)) << track.LastError().toStdString();
    // After a hang-up the simulator's memory is not compared.
    if (!unit->HungUp()) {
        EXPECT_EQ(unit->Memory(), memory);
    }
    EXPECT_EQ(track.EndComms(port), 1);
    // What was taken stays: the file is never deleted.
    EXPECT_TRUE(workspace.ReadFile("unit.txt").startsWith(kHeader));
    // The file holds the header and then a prefix of the memory, so nothing that the unit did not
    // send is ever written.
    EXPECT_TRUE(memory.startsWith(workspace.ReadFile("unit.txt").mid(kHeader.size())));
}

INSTANTIATE_TEST_SUITE_P(Faults, TrackDownloadFaultTest, ::testing::Values(
    BadTransfer{"BadCrc", [](UnitFaults& f) { f.badCrcBuffer = 2; }, 5, "CRC"},
    BadTransfer{"WrongTotals", [](UnitFaults& f) { f.wrongTotals = true; }, 5, "totals"},
    BadTransfer{"NoMemoryReport", [](UnitFaults& f) { f.reply["M"] = "Error 9"; }, 5, "did not report its memory"},
    BadTransfer{"ErrorReply", [](UnitFaults& f) { f.reply["D"] = "Error 4"; }, 5, "frame 1 bad"},
    BadTransfer{"OversizedFrame", [](UnitFaults& f) { f.reply["D"] = "DATA 1 99999999 00000000"; }, 5, "frame 1 bad"},
    BadTransfer{"SequenceGap", [](UnitFaults& f) { f.reply["D"] = "DATA 2 10 00000000"; }, 5, "frame 1 bad"},
    BadTransfer{"Stall", [](UnitFaults& f) { f.stallInBuffer = 2; }, -1, "timed out inside buffer 2"},
    BadTransfer{"Silence", [](UnitFaults& f) { f.silent["D"] = true; }, -1, "timed out"},
    BadTransfer{"HangUp", [](UnitFaults& f) { f.hangUpInBuffer = 2; }, -1, "line dropped"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackTest, AnExistingFileIsNeverOverwritten)
{
    UnitSimulator::Options options;
    options.memory = Drive(10);
    StartUnit(options);
    ASSERT_EQ(track.StartCommsLow(port), 1);
    ASSERT_TRUE(workspace.WriteFile("unit.txt", "earlier download"));
    // An existing file gives -2 and keeps its content; a path in a missing folder also gives -2
    // and sets the error text. Neither step touches the unit's memory.
    EXPECT_EQ(track.DownloadData(kHeader, workspace.File("unit.txt").toLocal8Bit()), -2);
    EXPECT_EQ(workspace.ReadFile("unit.txt"), "earlier download");
    EXPECT_EQ(track.DownloadData(kHeader, workspace.File("missing/unit.txt").toLocal8Bit()), -2);
    EXPECT_FALSE(track.LastError().isEmpty());
    EXPECT_EQ(unit->Memory(), options.memory);
}

TEST_F(TrackTest, EndCommsClosesAnOpenDownloadFileAndKeepsIt)
{
    UnitSimulator::Options options;
    options.memory = Drive(400);
    StartUnit(options);
    ASSERT_EQ(track.StartCommsLow(port), 1);
    const QByteArray file = workspace.File("unit.txt").toLocal8Bit();
    // One step writes the header and part of the memory and leaves the file open.
    ASSERT_EQ(track.DownloadData(kHeader, file), 1);
    EXPECT_EQ(track.EndComms(port), 1);
    // EndComms already closed the file, so there is nothing left to close and the partial file
    // stays.
    EXPECT_EQ(track.CloseTrackerFileA(file), 0);
    EXPECT_GT(workspace.ReadFile("unit.txt").size(), kHeader.size());
}

TEST_F(TrackTest, DownloadAtTheHighSpeed)
{
    UnitSimulator::Options options;
    options.memory = Drive(400);
    StartUnit(options);
    ASSERT_EQ(track.StartCommsLow(port), 1);
    ASSERT_EQ(track.ReceiveInitialize(1), "3.9,KT100,10");
    ASSERT_EQ(track.StartCommsHigh(port), 1);
    ASSERT_EQ(track.EchoCommandA("I"), "I");
    const QByteArray file = workspace.File("unit.txt").toLocal8Bit();
    // At 115200 the transfer ends the same way and writes the same bytes.
    EXPECT_EQ(DownloadAll(kHeader, file).back(), 3);
    EXPECT_EQ(track.CloseTrackerFileA(file), 1);
    EXPECT_EQ(workspace.ReadFile("unit.txt"), kHeader + options.memory);
}

}  // namespace

namespace {

TEST_F(TrackTest, ACallOnTheGuiThreadKeepsTimersRunning)
{
    UnitFaults faults;
    faults.silent["L"] = true;
    StartUnitWith(faults);
    ASSERT_EQ(track.StartCommsLow(port), 1);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);
    EXPECT_EQ(track.EchoCommandA("L"), "");
    // The call waits the 800 ms reply limit while serving events, so a 50 ms timer ticks about 16
    // times; at least 5 ticks are required.
    EXPECT_GE(ticks, 5);
}

TEST_F(TrackTest, ErasingMayTakeUpToTheStallLimit)
{
    UnitFaults faults;
    faults.lateMs["E"] = 600;
    StartUnitWith(faults, "$,060000,3830.0000,N,08930.1200,W,22.0,111226\r\n");
    // Replaces the fixture's limits: the 600 ms erase reply is past the 200 ms reply limit but
    // within the 3000 ms stall limit, and it must still be taken.
    track.SetTimeouts({200, 3000});
    ASSERT_EQ(track.StartCommsLow(port), 1);
    EXPECT_EQ(track.EchoCommandA("E"), "EE");
    EXPECT_TRUE(unit->Memory().isEmpty());
}

}  // namespace
