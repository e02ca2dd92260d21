// The unit maintenance window's own serial-port queries against the
// simulated unit: the port set-up, the version and settings reads into the
// window's record, their failures, and the window's small helpers.
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "platform/db/cDatabase.h"
#include "platform/track/cCommPort.h"
#include "tests/unitlink/UnitFixture.h"
#include "unitlink/UnitSerialQueries.h"
#include "unitlink/frmTrackerMaintenance.h"

#include <QFile>
#include <QTimer>

namespace {

// Drives the maintenance window's serial-query object against a simulated unit. For each test the
// fixture opens the program database, writes DownloadControl 3 to the INI file and sets the Erase
// mode. It then builds a window whose host ignores map clearing, cuts both high-speed waits to one
// second and resets the unit record. A test starts a unit with a chosen identity and faults, calls
// one query, and checks the return code, the record, the commands the unit heard, the recorded
// message boxes and the log. The static helpers are checked on their own, some without the
// fixture.
class NoHost : public UnitLinkHost {
public:
    void ClearMap(bool) override {}
};

class SerialQueriesTest : public UnitFixture {
protected:
    // The database is opened before the INI key and the window are touched; a fatal failure there
    // returns at once, so no later step runs against a database that did not open.
    void SetUp() override
    {
        UnitFixture::SetUp();
        OpenProgramDatabase();
        if (HasFatalFailure()) return;
        ASSERT_EQ(PutOneIniKey("GPS", "DownloadControl", "3"), QString());
        gsUnitMaintMode = QStringLiteral("Erase");
        window = std::make_unique<frmTrackerMaintenance>(QStringLiteral("Erase a Unit"), &host);
        queries = &window->SerialQueries();
        SerialQueryLimits limits;
        // One second for each wait keeps the tests that reach an unanswered high-speed probe
        // short.
        limits.highSpeedAnswerSeconds = 1;
        limits.highSpeedFallbackSeconds = 1;
        queries->SetLimits(limits);
        // Called once the limits are in place, so every test starts its record from the values
        // InitializemyTrackerInfo gives.
        queries->InitializemyTrackerInfo();
    }
    void TearDown() override
    {
        // Torn down in the reverse order of SetUp: the window first, then the log file, then the
        // database, and the base fixture last.
        window.reset();
        CloseLogFile();
        CloseProgramDatabase();
        UnitFixture::TearDown();
    }
    // Only the version varies between tests; the serial KT200, the 30-second rate and network
    // address 7 are what the settings checks expect back.
    UnitSimulator::Options Unit(QByteArray version = "2.9")
    {
        UnitSimulator::Options options;
        options.identity.serial = "KT200";
        options.identity.version = std::move(version);
        options.identity.rateSeconds = 30;
        options.identity.networkAddress = "7";
        return options;
    }
    QString Log() const
    {
        // The log is closed before it is read, so each call sees the file as written so far; a
        // file that cannot be opened gives an empty string, and then every Logged check fails.
        CloseLogFile();
        QFile file(LogFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
    // The log wraps long entries: compare without line breaks and indents.
    bool Logged(const QString& text) const
    {
        // simplified() turns line breaks and indents into single spaces, and then both sides lose
        // every space, so "Not a valid\n    unit!" and "Not a valid unit!" both become
        // "Notavalidunit!".
        return Log().simplified().remove(QLatin1Char(' ')).contains(QString(text).remove(QLatin1Char(' ')));
    }
    QStringList Prompts() const
    {
        // Joined into the failure text when a test expects no box but one was shown.
        QStringList prompts;
        for (const auto& shown : boxes.shown)
            prompts << shown.prompt;
        return prompts;
    }

    NoHost host;
    // Records each message box shown while the fixture lives, with its prompt, style and title.
    MsgBoxRecorder boxes;
    std::unique_ptr<frmTrackerMaintenance> window;
    // Points into the window, so it must be set again whenever the window is rebuilt.
    UnitSerialQueries* queries = nullptr;
};

// ---- the settings reads ------------------------------------------------------------

TEST_F(SerialQueriesTest, TheFQueryFillsSerialRateAndAddress)
{
    StartUnit(Unit());
    // A 2.9 unit is sent L, I, V and F, and the query returns 0 with no box, the port closed and
    // the window open and enabled.
    EXPECT_EQ(queries->SetCurrentTrackingInformation(), 0);
    const TrackerInfo& record = UnitRecord();
    EXPECT_EQ(record.serialNumber, QStringLiteral("KT200"));
    EXPECT_EQ(record.collectionRate, 30);
    // Not registered: the address the unit gave (7) is not kept either.
    EXPECT_EQ(record.networkAddress, -1);
    EXPECT_EQ(record.networkId, -1);
    EXPECT_EQ(record.version, QStringLiteral("2.9"));
    EXPECT_EQ(record.versionText2, QStringLiteral("0412"));
    EXPECT_EQ(Heard(), (QStringList{"L", "I", "V", "F"}));
    // The DownloadControl value 3 written in SetUp ends up in glDownloadControl.
    EXPECT_EQ(glDownloadControl, 3);
    EXPECT_TRUE(boxes.shown.empty()) << Prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(queries->XJCom1().PortOpen());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(window->Closed());
}

TEST_F(SerialQueriesTest, ARegisteredUnitTakesItsStoredNetworkFields)
{
    // The stored row carries the unit's serial KT200, so its address 12 and id 3 replace the -1
    // defaults, and the 7 the unit reports is not used.
    ASSERT_TRUE(goDatabase->Execute(
        "INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber, TrackerNetworkAddress, "
        "TrackerNetworkID) VALUES (1, 'Van 7', 'KT200', 12, 3)"));
    StartUnit(Unit());
    EXPECT_EQ(queries->SetCurrentTrackingInformation(), 0);
    EXPECT_EQ(UnitRecord().networkAddress, 12);
    EXPECT_EQ(UnitRecord().networkId, 3);
}

TEST_F(SerialQueriesTest, AddingAUnitAsksSerialThenRate)
{
    // With NewUnit set, the query sends S and C in place of F, each followed by the serial and a
    // carriage return; the rate 30 still reaches the record.
    window->NewUnit() = true;
    StartUnit(Unit());
    EXPECT_EQ(queries->SetCurrentTrackingInformation(), 0);
    EXPECT_EQ(UnitRecord().serialNumber, QStringLiteral("KT200"));
    EXPECT_EQ(UnitRecord().collectionRate, 30);
    EXPECT_EQ(UnitRecord().networkAddress, -1);  // a new unit is not registered yet
    // The serial number goes back after "S" and after "C".
    EXPECT_EQ(Heard(), (QStringList{"L", "I", "V", "S", "KT200\r", "C", "KT200\r"}));
}

TEST_F(SerialQueriesTest, AUnitAtTheHighSpeedIsFoundThere)
{
    UnitSimulator::Options options = Unit();
    // The unit answers only at 115200, so the first command it hears is L at that speed; the
    // command sequence then matches the normal-speed one.
    options.faults.highOnly = true;
    StartUnit(std::move(options));
    EXPECT_EQ(queries->SetCurrentTrackingInformation(), 0);
    EXPECT_EQ(UnitRecord().serialNumber, QStringLiteral("KT200"));
    EXPECT_EQ(unit->Commands().first(), QStringLiteral("L@115200"));
    EXPECT_EQ(Heard(), (QStringList{"L", "I", "V", "F"}));
}

// ---- failures ------------------------------------------------------------------------

TEST_F(SerialQueriesTest, ASilentVersionQueryGivesMinus999WithItsBox)
{
    UnitSimulator::Options options = Unit();
    // With V unanswered the query stops before F: it returns kNoVersionAnswer, shows one
    // information box, sets gbUnitTimedOut and still closes the port.
    options.faults.silent["V"] = true;
    StartUnit(std::move(options));
    EXPECT_EQ(queries->SetCurrentTrackingInformation(), UnitSerialQueries::kNoVersionAnswer);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral("The attached unit failed to properly respond to commands in a timely manner!\r"
                             "This procedure has timed out!\r"
                             "Please disonnect then reconnect the unit, check your Com Port Settings and try again!"));
    EXPECT_EQ(boxes.shown[0].style, vbInformation);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Korvin Tracker Lite"));
    EXPECT_TRUE(gbUnitTimedOut);
    EXPECT_FALSE(queries->XJCom1().PortOpen());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(Heard().contains(QStringLiteral("F")));
}

TEST_F(SerialQueriesTest, AVersionReplyWithoutItsFieldGivesMinus998)
{
    UnitSimulator::Options options = Unit();
    // A reply to V that lacks the field the query reads gives kNoVersionField and its own box, and
    // the window stays enabled.
    options.faults.reply["V"] = "V Tracker 2.9";
    StartUnit(std::move(options));
    EXPECT_EQ(queries->SetCurrentTrackingInformation(), UnitSerialQueries::kNoVersionField);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral("The attached unit failed to return required version information!\r"
                             "This procedure has timed out!\r"
                             "Please disconnect then reconnect the unit, check your Com Port Settings and try again!"));
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(SerialQueriesTest, VersionsTheQueriesRefuse)
{
    // Versions 3.0 and 1.0 are logged as not a valid unit, while 3.9 reaches the unknown-error
    // text; each returns -1, closes the window, sends no F and shows no box.
    const struct {
        const char* version;
        const char* logged;
    } cases[] = {
        {"3.0", "Error occurred in the obtain tracking information routine!\nNot a valid unit!"},
        {"1.0", "Error occurred in the obtain tracking information routine!\nNot a valid unit!"},
        {"3.9", "Error has occurred in the SetCurrentTrackingInformation! :Unknown Error"},
    };
    for (const auto& c : cases) {
        // A fresh window is built each round because the previous round closed its window.
        window = std::make_unique<frmTrackerMaintenance>(QStringLiteral("Erase a Unit"), &host);
        queries = &window->SerialQueries();
        StartUnit(Unit(c.version));
        EXPECT_EQ(queries->SetCurrentTrackingInformation(), -1) << c.version;
        // The expected text is simplified so that its line break compares equal to the log's
        // wrapping.
        EXPECT_TRUE(Logged(QString::fromLatin1(c.logged).simplified())) << c.version;
        EXPECT_TRUE(window->Closed()) << c.version;  // the "StartUp" state
        EXPECT_FALSE(Heard().contains(QStringLiteral("F"))) << c.version;
        EXPECT_TRUE(boxes.shown.empty()) << c.version;
    }
}

TEST_F(SerialQueriesTest, NoAnswerToTheWakeUpEndsInTheLog)
{
    UnitSimulator::Options options = Unit();
    // An unanswered L makes the port set-up itself fail. The full query then returns -1, logs that
    // the port settings could not be set up, and closes the window.
    options.faults.silent["L"] = true;
    StartUnit(std::move(options));
    EXPECT_EQ(queries->OpenPortForUnitQuery(), UnitSerialQueries::kErrSetUpFailed);
    EXPECT_FALSE(queries->XJCom1().PortOpen());
    EXPECT_TRUE(Logged(QStringLiteral("An Error has occurred in the setting the communications port! "
                                      "Failed to respond to initialization command!")));
    EXPECT_EQ(queries->SetCurrentTrackingInformation(), -1);
    EXPECT_TRUE(Logged(QStringLiteral("Error occurred in the obtain tracking information routine! "
                                      "Failed to Initialize Communications Port settings from INI file!")));
    EXPECT_TRUE(window->Closed());
}

TEST_F(SerialQueriesTest, PortSetUpFailuresWithoutAUnit)
{
    StartUnit(Unit());
    // A port number that names no device.
    ASSERT_EQ(PutOneIniKey("Communication", "GPSDLComPort", "9"), QString());
    // Port 9 gives kErrInvalidPort and a logged port error.
    EXPECT_EQ(queries->OpenPortForUnitQuery(), UnitSerialQueries::kErrInvalidPort);
    EXPECT_TRUE(Logged(QStringLiteral("An Error has occurred in the setting the communications port!")));
    // No DownloadControl setting: nothing is opened.
    ASSERT_EQ(PutOneIniKey("Communication", "GPSDLComPort", "1"), QString());
    // Deleting the INI file also removes its DownloadControl key. Set-up then fails before sending
    // anything, so the unit hears no command.
    QFile::remove(ResolveIniPath(QString()));
    EXPECT_EQ(queries->OpenPortForUnitQuery(), UnitSerialQueries::kErrSetUpFailed);
    EXPECT_TRUE(unit->Commands().isEmpty());
}

TEST_F(SerialQueriesTest, ASilentRateEndsWithItsTimeOutText)
{
    UnitSimulator::Options options = Unit();
    options.faults.reply["F"] = "FKT200";  // the serial only
    StartUnit(std::move(options));
    // With a serial but no rate in the reply, the query returns -1 and logs the rate time-out.
    EXPECT_EQ(queries->SetCurrentTrackingInformation(), -1);
    EXPECT_TRUE(Logged(QStringLiteral("Procedure timed out while processing for the Data Collection Rate!")));
}

TEST_F(SerialQueriesTest, ALineErrorDuringAWaitIsReportedAndClosesThePort)
{
    UnitSimulator::Options options = Unit();
    // V's answer comes 3 s late, well past the one-second limits, so the query is still waiting
    // when the timer raises a receive overflow at 300 ms.
    options.faults.lateMs["V"] = 3000;
    StartUnit(std::move(options));
    // The timer takes queries as its context, so it fires only if the wait lets the event loop
    // turn; the critical box shows that it did.
    QTimer::singleShot(300, queries, [this] { queries->XJCom1().RaiseCommEvent(comEventRxOver); });
    EXPECT_EQ(queries->SetCurrentTrackingInformation(), UnitSerialQueries::kNoVersionAnswer);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral("A critical communications error has occurred.\r Receive buffer overflow."));
    EXPECT_EQ(boxes.shown[0].style, vbCritical);
    // Outside a wait an event shows nothing.
    const size_t shown = boxes.shown.size();
    // A break raised after the query has returned adds no box.
    queries->XJCom1().RaiseCommEvent(comEventBreak);
    EXPECT_EQ(boxes.shown.size(), shown);
}

// ---- the version read through the window -------------------------------------------

TEST_F(SerialQueriesTest, GetUnitVersionNumberReadsAtTheHighSpeed)
{
    // A 3.9 unit is read at the high speed: H at 9600, then V, F and L at 115200, and the unit is
    // left listening at 9600 again.
    StartUnit(Unit("3.9"));
    // A stale serial shows that the F read overwrites it with KT200.
    UnitRecord().serialNumber = QStringLiteral("old");
    EXPECT_EQ(window->GetUnitVersionNumber(), 0);
    EXPECT_EQ(UnitRecord().version, QStringLiteral("3.9"));
    EXPECT_EQ(UnitRecord().serialNumber, QStringLiteral("KT200"));
    EXPECT_EQ(UnitRecord().collectionRate, 30);
    EXPECT_EQ(unit->Commands(),
              (QStringList{"H@9600", "V@115200", "F@115200", "L@115200"}));
    EXPECT_EQ(unit->ListeningBaud(), 9600);  // back where the unit link expects it
    EXPECT_FALSE(queries->XJCom1().PortOpen());
}

TEST_F(SerialQueriesTest, SetComByIniToHighSpeedFallsBackToI)
{
    UnitSimulator::Options options = Unit();
    options.faults.highOnly = true;
    StartUnit(std::move(options));
    EXPECT_EQ(queries->SetComByIniToHighSpeed(), 0);
    EXPECT_EQ(unit->Commands(), (QStringList{"I@115200"}));
    EXPECT_FALSE(queries->XJCom1().PortOpen());
}

// ---- helpers ---------------------------------------------------------------------------

TEST(SerialQueryHelpers, FilterBufferCutsRecordLines)
{
    using Q = UnitSerialQueries;
    // kFilterRecords drops lines that begin with a record marker, and also a record still arriving
    // at the end: "$,083015,4151.0000,N\r\nFKT200\r" leaves "FKT200\r". kFilterLineFeeds removes
    // only the line feeds, so "$,1\r\nA\r\n" becomes "$,1\rA\r". With no flag the bytes come back
    // unchanged.
    const struct {
        const char* in;
        int options;
        const char* out;
    } cases[] = {
        {"", Q::kFilterRecords, ""},
        {"FKT200\r", Q::kFilterRecords, "FKT200\r"},
        {"$,083015,4151.0000,N\r\nFKT200\r", Q::kFilterRecords, "FKT200\r"},
        {"#I0,140326,083040\r\n30\r", Q::kFilterRecords | Q::kFilterLineFeeds, "30\r"},
        {"|\r!JIN:12\rX\rSSKT1\r", Q::kFilterRecords, "SSKT1\r"},
        {"SSKX1$\r", Q::kFilterRecords, "SSKX1$\r"},  // markers count at a line start only
        {"10\r$,0830", Q::kFilterRecords, "10\r"},    // a record still arriving
        {"$,1\r\nA\r\n", Q::kFilterLineFeeds, "$,1\rA\r"},
        {"$,1\r\nA\r\n", 0, "$,1\r\nA\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Q::FilterBuffer(QByteArray(c.in), c.options), QByteArray(c.out)) << c.in;
}

TEST(SerialQueryHelpers, NumbersToLetters)
{
    // 1 to 26 give A to Z and 27 to 52 give a to z, so 27 maps to "a" and 52 to "z"; 0, 53 and
    // negative numbers give an empty string.
    const std::pair<int, const char*> cases[] = {{0, ""}, {1, "A"}, {26, "Z"}, {27, "a"}, {52, "z"}, {53, ""}, {-1, ""}};
    for (const auto& [n, letter] : cases)
        EXPECT_EQ(UnitSerialQueries::NumberToLetter(n), QString::fromLatin1(letter)) << n;
}

TEST(SerialQueryHelpers, CommEventTexts)
{
    EXPECT_EQ(UnitSerialQueries::CommEventText(comEventBreak), QStringLiteral("A Break was received."));
    EXPECT_EQ(UnitSerialQueries::CommEventText(comEventCTSTO), QStringLiteral(" CTS Timeout."));
    EXPECT_EQ(UnitSerialQueries::CommEventText(comEventRxOver), QStringLiteral(" Receive buffer overflow."));
    // Across the range from comEventBreak to comEventDCB, only code 1005 has no text.
    for (int code = comEventBreak; code <= comEventDCB; ++code)
        EXPECT_EQ(UnitSerialQueries::CommEventText(code).isEmpty(), code == 1005) << code;
    EXPECT_TRUE(UnitSerialQueries::CommEventText(comEvReceive).isEmpty());
}

TEST_F(SerialQueriesTest, TimeOutSetsTheFlagAndLogs)
{
    QElapsedTimer start;
    start.start();
    // The flag starts true so the first call can be seen to clear it.
    bool timedOut = true;
    // A 5-second limit that has just started has not run out, so both the flag and gbUnitTimedOut
    // stay false.
    UnitSerialQueries::TimeOut(start, 5, timedOut);
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(gbUnitTimedOut);
    // A limit of -1 has already passed, so the flag and the global are set and the time-out line
    // is logged.
    UnitSerialQueries::TimeOut(start, -1, timedOut);
    EXPECT_TRUE(timedOut);
    EXPECT_TRUE(gbUnitTimedOut);
    EXPECT_TRUE(Logged(QStringLiteral("A Time Out occurred in the procedures!  Procedure may not have properly completed!")));
}

TEST_F(SerialQueriesTest, CoordinateSensitivityReadAndWrite)
{
    // The first row of the fresh database reads 0.
    EXPECT_EQ(UnitSerialQueries::GetCoordinateSensitivityRange(), 0);
    EXPECT_EQ(UnitSerialQueries::SetCoordinateSensitivityRange(-1), -1);
    // A negative value is refused with -1; 25 is stored divided by 10000, as 0.0025.
    EXPECT_EQ(UnitSerialQueries::SetCoordinateSensitivityRange(25), 0);
    EXPECT_DOUBLE_EQ(goDatabase->Scalar("SELECT CoordinateSensitivityRange FROM SystemInfo").toDouble(), 0.0025);
    // The read gives the stored number as a whole number.
    ASSERT_TRUE(goDatabase->Execute("UPDATE SystemInfo SET CoordinateSensitivityRange = 3"));
    EXPECT_EQ(UnitSerialQueries::GetCoordinateSensitivityRange(), 3);
    // Only the first row counts.
    ASSERT_TRUE(goDatabase->Execute("INSERT INTO SystemInfo (SystemInfoID, CoordinateSensitivityRange) VALUES (0, 8)"));
    EXPECT_EQ(UnitSerialQueries::GetCoordinateSensitivityRange(), 8);
    // 10000 is written as 1.0 into the SystemInfoID 0 row, which is now the first, and row 1 keeps
    // its 3.0.
    EXPECT_EQ(UnitSerialQueries::SetCoordinateSensitivityRange(10000), 0);
    EXPECT_DOUBLE_EQ(goDatabase->Scalar("SELECT CoordinateSensitivityRange FROM SystemInfo WHERE SystemInfoID = 1").toDouble(), 3.0);
    EXPECT_EQ(UnitSerialQueries::GetCoordinateSensitivityRange(), 1);
    ASSERT_TRUE(goDatabase->Execute("DELETE FROM SystemInfo"));
    // With no row left, both the read and the write give -1.
    EXPECT_EQ(UnitSerialQueries::GetCoordinateSensitivityRange(), -1);
    EXPECT_EQ(UnitSerialQueries::SetCoordinateSensitivityRange(5), -1);
}

}  // namespace
