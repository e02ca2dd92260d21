// The link services against the simulated unit over a pseudo-terminal.
#include "tests/unitlink/FakeTrack.h"
#include "tests/unitlink/UnitFixture.h"
#include <ostream>

namespace {

using CommsTest = UnitFixture;

// Everything but the faults keeps its default, so the unit has empty memory and the identity the
// other tests expect.
UnitSimulator::Options WithFaults(const UnitFaults& faults)
{
    UnitSimulator::Options options;
    options.faults = faults;
    return options;
}

TEST_F(CommsTest, AUnitAnsweringAtOnceIsOpenedWithOneEchoAndOneIdentity)
{
    StartUnit();
    // Starts non-empty so the check below shows success clears the message rather than leaving it
    // untouched.
    QString message = QStringLiteral("stale");
    EXPECT_EQ(InitializeComms(0, message), 1);
    EXPECT_EQ(message, QString());
    EXPECT_EQ(gsComPort, "Com1");
    EXPECT_EQ(gsUnitVersion, "3.9");
    EXPECT_EQ(gsUnitSerial, "KT100");
    EXPECT_EQ(gsUnitRate, "10");
    EXPECT_TRUE(GetTrackLibrary().IsOpen());
    // The identity is asked straight after the first echo because "L" came back at once.
    EXPECT_EQ(Heard(), QStringList({"L", "?"}));
    QString result;
    EXPECT_EQ(CloseComms(result), 1);
    EXPECT_EQ(result, "1");
    EXPECT_FALSE(GetTrackLibrary().IsOpen());
    // Closing sends "Z" before ending the port, and CloseComms reports 1 in both its return value
    // and its text.
    EXPECT_EQ(Heard(), QStringList({"L", "?", "Z"}));
}

// The first echo gets "X" and is refused; the second gets "xL", which is accepted, so only two
// echoes precede the identity request.
TEST_F(CommsTest, ATwoLetterReplyEndingInLWakesTheUnitAtOnce)
{
    UnitFaults faults;
    faults.replies["L"] = {"X", "xL"};
    StartUnit(WithFaults(faults));
    QString message;
    EXPECT_EQ(InitializeComms(0, message), 1);
    EXPECT_EQ(Heard(), QStringList({"L", "L", "?"}));
}

// Every echo gets "X", yet after the eleventh the identity is still requested and the link
// succeeds.
TEST_F(CommsTest, AUnitAnsweringOtherTextGetsElevenEchoesAndIsStillAsked)
{
    UnitFaults faults;
    faults.reply["L"] = "X";
    StartUnit(WithFaults(faults));
    QString message;
    EXPECT_EQ(InitializeComms(0, message), 1);
    QStringList expected(11, QStringLiteral("L"));
    expected << QStringLiteral("?");
    EXPECT_EQ(Heard(), expected);
}

// The unit answers the first "L" and goes quiet from the second, so set-up fails, the port is
// closed and the stale version is cleared to empty.
TEST_F(CommsTest, NoReplyToTheSecondEchoFailsWithoutAskingTheIdentity)
{
    UnitFaults faults;
    faults.reply["L"] = "X";
    faults.silentFrom = 2;
    StartUnit(WithFaults(faults));
    gsUnitVersion = QStringLiteral("old");
    QString message;
    EXPECT_EQ(InitializeComms(0, message), -1);
    EXPECT_FALSE(GetTrackLibrary().IsOpen());
    EXPECT_EQ(Heard(), QStringList({"L", "L"}));
    EXPECT_EQ(gsUnitVersion, QString());
}

// One identity reply with the result and the three globals and message it should leave.
struct IdentityCase {
    const char* reply;
    int result;
    const char* version;
    const char* serial;
    const char* rate;
    const char* message;
};
// Named in test listings and failures by what tells the cases apart.
void PrintTo(const IdentityCase& c, std::ostream* os) { *os << '"' << c.reply << '"'; }

class IdentityTest : public UnitFixture, public ::testing::WithParamInterface<IdentityCase> {};

// "4.1,12345,7,9" leaves "7,9" as the rate, since only the first two commas split. A reply with
// fewer than two commas fails, and the link stays open only when the result is 1.
TEST_P(IdentityTest, TheReplyIsSplitAtItsFirstTwoCommas)
{
    UnitFaults faults;
    faults.reply["?"] = GetParam().reply;
    StartUnit(WithFaults(faults));
    QString message;
    EXPECT_EQ(InitializeComms(0, message), GetParam().result);
    EXPECT_EQ(gsUnitVersion, GetParam().version);
    EXPECT_EQ(gsUnitSerial, GetParam().serial);
    EXPECT_EQ(gsUnitRate, GetParam().rate);
    EXPECT_EQ(message, GetParam().message);
    EXPECT_EQ(GetTrackLibrary().IsOpen(), GetParam().result == 1);
}

INSTANTIATE_TEST_SUITE_P(Replies, IdentityTest, ::testing::Values(
    IdentityCase{"4.1,12345,7", 1, "4.1", "12345", "7", ""},
    IdentityCase{"4.1,12345,7,9", 1, "4.1", "12345", "7,9", ""},
    IdentityCase{"4.1", -1, "", "", "", ""},
    IdentityCase{"4.1,12345", -1, "4.1", "", "", ""},
    IdentityCase{"Error 12", -1, "", "", "", "Could not Communicate. Will attempt to close the port."}));

// A silent identity request fails and closes the port.
TEST_F(CommsTest, AnEmptyIdentityFails)
{
    UnitFaults faults;
    faults.silent["?"] = true;
    StartUnit(WithFaults(faults));
    QString message;
    EXPECT_EQ(InitializeComms(0, message), -1);
    EXPECT_FALSE(GetTrackLibrary().IsOpen());
}

// With speed argument 1 an "H" follows the identity, and afterwards the unit echoes at the high
// speed.
TEST_F(CommsTest, TheSpeedArgumentAsksTheUnitForTheHighSpeed)
{
    StartUnit();
    QString message;
    ASSERT_EQ(InitializeComms(1, message), 1);
    EXPECT_EQ(Heard(), QStringList({"L", "?", "H"}));
    EXPECT_EQ(GetTrackLibrary().StartCommsHigh(gsComPort.toLatin1()), 1);
    EXPECT_EQ(GetTrackLibrary().EchoCommandA("I"), "I");
}

// The unit heard nothing at all, so each bad port number is refused before any port is opened.
TEST_F(CommsTest, APortOutsideOneToEightOpensNothing)
{
    StartUnit();
    for (const char* value : {"9", "0", "-1", "x"}) {
        ASSERT_EQ(PutOneIniKey("Communication", "GPSDLComPort", value), QString());
        QString message;
        EXPECT_EQ(InitializeComms(0, message), -1) << value;
    }
    EXPECT_TRUE(unit->Commands().isEmpty());
}

TEST_F(CommsTest, AMissingPortKeyOpensCom1)
{
    StartUnit(UnitSimulator::Options(), 1);
    ASSERT_EQ(PutOneIniKey("Communication", "Unrelated", "1"), QString());
    // Deletes the port line from the settings file directly, leaving the rest in place.
    QString ini = workspace.ReadFile("Orvane.ini");
    ini.remove(QRegularExpression(QStringLiteral("GPSDLComPort=[^\\n]*\\n")));
    ASSERT_TRUE(workspace.WriteFile("Orvane.ini", ini.toLatin1()));
    EXPECT_EQ(GetComPortFromIni(), "Com1");
    QString message;
    EXPECT_EQ(InitializeComms(0, message), 1);
    EXPECT_EQ(gsComPort, "Com1");
}

// No unit is started: reading the port name opens nothing.
TEST_F(CommsTest, ThePortNamesTheNumberRead)
{
    ASSERT_EQ(PutOneIniKey("Communication", "GPSDLComPort", "3"), QString());
    EXPECT_EQ(GetComPortFromIni(), "Com3");
}

// A second set-up is refused as such, and leaves the open link, its port
// and the unit's identity as they are: its caller opened nothing to end.
TEST_F(CommsTest, ASecondLinkLeavesTheOpenOneAlone)
{
    StartUnit();
    QString message;
    ASSERT_EQ(InitializeComms(0, message), 1);
    const QString serial = gsUnitSerial;
    ASSERT_FALSE(serial.isEmpty());
    ASSERT_EQ(PutOneIniKey("Communication", "GPSDLComPort", "2"), QString());
    // The refused second call reports kUnitLinkInUse, and the check below shows the first link
    // still echoes.
    EXPECT_EQ(InitializeComms(0, message), kUnitLinkInUse);
    EXPECT_TRUE(GetTrackLibrary().IsOpen());
    EXPECT_EQ(gsComPort, "Com1");
    EXPECT_EQ(gsUnitSerial, serial);
    EXPECT_EQ(gsUnitVersion, "3.9");
    EXPECT_EQ(GetTrackLibrary().EchoCommandA("L"), "L");
}

// 1536 bytes of memory give the pointer 0x010600; 0x010600 minus 0x010000 is 0x600, which is 1536
// bytes and shown as 1.5 KB.
TEST_F(CommsTest, TheMemoryPointerIsReadAfterLZAndTheWakeUp)
{
    UnitSimulator::Options options;
    options.memory = QByteArray(1536, 'x');
    StartUnit(options);
    QString message;
    ASSERT_EQ(InitializeComms(0, message), 1);
    const QString pointer = GetMemoryPointer();
    EXPECT_EQ(pointer, "010600");
    EXPECT_EQ(GetAmountOfLoadedMemory(pointer), "1.5 KB used");
    EXPECT_EQ(Heard(), QStringList({"L", "?", "L", "Z", "L", "M"}));
}

// A "Z" answered with "z" stops the read before "M" is ever sent.
TEST_F(CommsTest, TheMemoryPointerIsEmptyWhenZIsNotEchoed)
{
    UnitFaults faults;
    faults.reply["Z"] = "z";
    StartUnit(WithFaults(faults));
    QString message;
    ASSERT_EQ(InitializeComms(0, message), 1);
    EXPECT_EQ(GetMemoryPointer(), QString());
    EXPECT_FALSE(Heard().contains("M"));
}

struct MemoryCase {
    const char* pointer;
    const char* text;
};
void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.pointer; }

class MemoryTextTest : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryTextTest, ThePointerGivesTheUsedMemory)
{
    EXPECT_EQ(GetAmountOfLoadedMemory(GetParam().pointer), GetParam().text);
}

// The used amount is the pointer minus 0x010000. "00F000" gives 61440 - 65536 = -4096. "0103FF"
// stays in bytes at 1023. "01044C" is 1100 bytes, 1100/1024 shown as 1.07 KB. "0100G0" counts G as
// 0, giving 0. "FF010400" gives the same as "010400". An empty pointer gives empty text.
INSTANTIATE_TEST_SUITE_P(Pointers, MemoryTextTest, ::testing::Values(
    MemoryCase{"000000", "-65536 Bytes used"}, MemoryCase{"010000", "0 Bytes used"},
    MemoryCase{"010400", "1 KB used"}, MemoryCase{"010600", "1.5 KB used"},
    MemoryCase{"0103FF", "1023 Bytes used"}, MemoryCase{"029000", "100 KB used"},
    MemoryCase{"01044C", "1.07 KB used"}, MemoryCase{"0100G0", "0 Bytes used"},
    MemoryCase{"FF010400", "1 KB used"}, MemoryCase{"00F000", "-4096 Bytes used"},
    MemoryCase{"", ""}));

// " 1a " gives 0x1a = 26, so lower case is read and the outer spaces are not counted as digits.
// "G1" gives 1, "FFFFFF" gives 2^24 - 1.
TEST(HexToDecimal, ReadsHexDigitsAndCountsOthersAsZero)
{
    EXPECT_EQ(HexToDecimal(" 1a "), 26);
    EXPECT_EQ(HexToDecimal(""), 0);
    EXPECT_EQ(HexToDecimal("G1"), 1);
    EXPECT_EQ(HexToDecimal("FFFFFF"), 16777215);
}

// Replaces the program's library with the fake for each test and hands it back to nullptr
// afterwards.
class FakeTrackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        SetTrackLibrary(&fake);
    }
    void TearDown() override { SetTrackLibrary(nullptr); }
    FakeTrack fake;
};

// The library's value is passed straight through; the text becomes "1" only for 1 and is emptied
// otherwise, overwriting "stale". Each close sends "Z" before ending Com2.
TEST_F(FakeTrackTest, CloseCommsGivesTheLibrarysValueAndOneOnlyForOne)
{
    gsComPort = QStringLiteral("Com2");
    for (const long value : {1L, 0L, -1L, 2L}) {
        fake.endResult = value;
        QString result = QStringLiteral("stale");
        EXPECT_EQ(CloseComms(result), value);
        EXPECT_EQ(result, value == 1 ? QStringLiteral("1") : QString());
    }
    EXPECT_EQ(fake.sent.mid(0, 2), QList<QByteArray>({"Z", "end Com2"}));
}

// A start result of 0 still ends the port, and no echo or identity is sent in between.
TEST_F(FakeTrackTest, APortThatDoesNotOpenIsEnded)
{
    fake.startResult = 0;
    QString message;
    EXPECT_EQ(InitializeComms(0, message), -1);
    EXPECT_EQ(fake.sent, QList<QByteArray>({"start Com1", "end Com1"}));
}

// The stall limit is the download time-out in seconds times 1000: 7 gives 7000.
TEST_F(FakeTrackTest, TheStallLimitFollowsTheDownloadTimeOut)
{
    glDownloadTimeOut = 7;
    ApplyLinkTimeouts();
    EXPECT_EQ(fake.timeouts.stallMs, 7000);
}

}  // namespace
