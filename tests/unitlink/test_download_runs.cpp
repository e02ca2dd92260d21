// Downloads of the simulated unit over a pseudo-terminal, one per ending.
#include "tests/unitlink/DownloadFixture.h"
#include "platform/db/FileSync.h"
#include "platform/ini/IniFile.h"
#include "tools/unitsim/DriveGenerator.h"

#include <cerrno>
#include <ostream>

namespace {

using downloadtest::DownloadFixture;
using downloadtest::ReadBytes;
using downloadtest::TwoDays;

QByteArray Drive(long points)
{
    DriveOptions drive;
    drive.points = points;
    drive.firstDay = QDate(2026, 3, 14);
    return DriveRecords(drive);
}

// One fault, or several separated by ";".
UnitFaults Fault(const QString& lines)
{
    UnitFaults faults;
    for (const QString& line : lines.split(QLatin1Char(';')))
        EXPECT_TRUE(ParseFaultLine(line, faults)) << line.toStdString();
    return faults;
}

const QString kHalted = QStringLiteral("Error Condition occurred!\r\nDownload Halted!\rError in DownloadData Routine: returned ");
const QString kStillHolds = QStringLiteral("\r\nThe unit still holds its recordings.");

class DownloadRun : public DownloadFixture {
protected:
    // Replaces processing with a reader of the moved file.
    void CaptureProcessing(UnitDownload& download)
    {
        download.handOff.processGPSFile = [this](const QString& folder, ProcessingProgress*) {
            processed = ReadBytes(folder + gsProcessFileName);
            QFile::remove(folder + gsProcessFileName);
            return 0L;
        };
    }
    QStringList HeaderOf(const QByteArray& file) const
    {
        QStringList lines;
        for (const QByteArray& line : file.split('\n').mid(0, 5))
            lines << QString::fromLatin1(line.trimmed());
        return lines;
    }
    // The commands heard, a run of "D" as one "D…".
    QStringList HeardRuns() const
    {
        QStringList runs;
        for (const QString& c : Heard())
            if (c != "D" || runs.isEmpty() || runs.back() != QStringLiteral("D…"))
                runs << (c == "D" ? QStringLiteral("D…") : c);
        return runs;
    }
    QByteArray processed;
};

TEST_F(DownloadRun, SuccessStoresTheTwoDaysAndEmptiesTheUnit)
{
    StartMemory(TwoDays());
    UnitDownload download(view);
    Run(download);

    EXPECT_EQ(HeardRuns(), QStringList({"L", "?", "H", "I", "M", "D…", "A", "L"}));
    EXPECT_EQ(unit->Memory(), QByteArray());
    EXPECT_EQ(view.status, "Download Complete!\rSuccessfully downloaded tracks for: \rPat Doe of unit: KT100\r"
                           "on: 03\\14\\2026 thru 03\\15\\2026");
    EXPECT_EQ(Count("DownloadTrackingTable"), 1);
    EXPECT_EQ(Count("EmployeeTrackActivity"), 2);
    EXPECT_EQ(Count("GPSCoordinates"), 8);
    EXPECT_EQ(Count("JobTimeRecords"), 1);
    EXPECT_TRUE(Files(downloadPath).isEmpty());
    EXPECT_TRUE(Files(gsProcessPath).isEmpty());
    EXPECT_TRUE(Files(gsUnprocessedPath).isEmpty());
    EXPECT_EQ(gsDownloadFile, downloadPath + "20260316090507.GPS");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Unit has been cleared and reset!\rYou may disconnect it now.");
    EXPECT_EQ(boxes.shown[0].style, vbInformation);
    EXPECT_EQ(view.screens.back(), "DOWNLOAD");
    EXPECT_TRUE(view.screens.contains("Processingfile"));
    EXPECT_TRUE(view.enabled);
    EXPECT_EQ(view.progress.back(), 0);
    EXPECT_FALSE(GetTrackLibrary().IsOpen());
    EXPECT_FALSE(download.IsRunning());
}

TEST_F(DownloadRun, TheFileNameAndTheHeaderShareOneReadingOfTheClock)
{
    StartMemory(TwoDays());
    UnitDownload download(view);
    CaptureProcessing(download);
    Run(download);
    EXPECT_EQ(gsDownloadFile, downloadPath + "20260316090507.GPS");
    EXPECT_EQ(HeaderOf(processed), QStringList({"*E12", "*V7", "*D20260316", "*T090507", "}3.9"}));
    EXPECT_EQ(processed.mid(processed.indexOf("}3.9\r\n") + 6), TwoDays());
}

TEST_F(DownloadRun, ASecondDownloadInTheSameSecondTakesTheNextFreeName)
{
    // An earlier download of that second that could not be handed on.
    ASSERT_TRUE(workspace.WriteFile("download/20260316090507.GPS", "earlier"));
    StartMemory(TwoDays());
    UnitDownload download(view);
    CaptureProcessing(download);
    download.handOff.moveFile = [this](const QString& from, const QString& to, QString* error) {
        return from == downloadPath + "20260316090507.GPS" ? EACCES : MoveFileWhole(from, to, error);
    };
    Run(download);
    EXPECT_EQ(gsDownloadFile, downloadPath + "20260316090507_1.GPS");
    EXPECT_EQ(ReadBytes(downloadPath + "20260316090507.GPS"), "earlier");
    EXPECT_EQ(HeaderOf(processed).value(3), "*T090507");
}

TEST_F(DownloadRun, TheLabelCountsBuffersFromTheThird)
{
    StartMemory(Drive(300));
    UnitDownload download(view);
    CaptureProcessing(download);
    Run(download);
    const QString attempting = "Attempting Download - Please DO NOT disconnect the unit at this time.";
    const qsizetype first = view.statuses.indexOf(attempting);
    ASSERT_GE(first, 0);
    EXPECT_EQ(view.statuses.value(first + 1), attempting);
    EXPECT_EQ(view.statuses.value(first + 2), "Processing Buffer # 3\r" + attempting);
    EXPECT_EQ(view.statuses.value(first + 3), "Processing Buffer # 4\r" + attempting);
    EXPECT_EQ(processed.mid(processed.indexOf("}3.9\r\n") + 6), Drive(300));
}

TEST_F(DownloadRun, ARefusedMoveTwiceKeepsTheFileInTheDownloadFolder)
{
    StartMemory(TwoDays());
    UnitDownload download(view);
    int attempts = 0;
    download.handOff.moveFile = [&](const QString&, const QString&, QString* error) {
        ++attempts;
        *error = QStringLiteral("Permission denied");
        return EACCES;
    };
    Run(download);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(view.status, "Unit was downloaded but there was a problem with the file.");
    EXPECT_EQ(gsProcessMessage, "Unit was downloaded but there was a problem with the file. Return from PreProcess = 1 NoData: False");
    // Not in the processing folder: the unit is not told to forget.
    EXPECT_EQ(HeardRuns(), QStringList({"L", "?", "H", "I", "M", "D…", "L", "Z"}));
    EXPECT_EQ(unit->Memory(), TwoDays());
    EXPECT_EQ(Files(downloadPath), QStringList({"20260316090507.GPS"}));
    EXPECT_TRUE(Files(gsProcessPath).isEmpty());
    EXPECT_EQ(Count("GPSCoordinates"), 0);
    CloseLogFile();
    EXPECT_TRUE(ReadBytes(LogFilePath()).contains("Error PreProcessing the file: returned Locked 13 for file: "));
    EXPECT_TRUE(view.enabled);
    EXPECT_GE(view.exitEnabled, 1);
}

TEST_F(DownloadRun, AMoveRefusedOnceSucceedsOnTheSecondTry)
{
    StartMemory(TwoDays());
    UnitDownload download(view);
    int attempts = 0;
    download.handOff.moveFile = [&](const QString& from, const QString& to, QString* error) {
        return ++attempts == 1 ? EBUSY : MoveFileWhole(from, to, error);
    };
    Run(download);
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(view.status.startsWith("Download Complete!"));
    EXPECT_EQ(Count("GPSCoordinates"), 8);
}

// The header-only file of an empty unit is not left behind.
TEST_F(DownloadRun, AnEmptyUnitLeavesNoFile)
{
    StartMemory(QByteArray());
    UnitDownload download(view);
    Run(download);
    EXPECT_EQ(view.status, "Download Routine found no data to download.");
    EXPECT_EQ(gsProcessMessage, "Process Complete! - \rThere was no data to download. Return from PreProcess = 1 NoData: True");
    EXPECT_TRUE(gbNoDownloadData);
    EXPECT_EQ(Heard(), QStringList({"L", "?", "H", "I", "M", "D", "L", "Z"}));
    EXPECT_TRUE(Files(downloadPath).isEmpty());
    EXPECT_TRUE(Files(gsProcessPath).isEmpty());
    EXPECT_FALSE(GetTrackLibrary().IsOpen());
}

// Endings before any file is made.
struct EarlyCase {
    const char* name;
    const char* fault;      // a fault line, "" for none
    const char* serial;
    const char* status;
    const char* heardLast;  // the last command the unit heard
};
// Named in test listings and failures by what tells the cases apart.
void PrintTo(const EarlyCase& c, std::ostream* os) { *os << c.name; }

class EarlyEnding : public DownloadFixture, public ::testing::WithParamInterface<EarlyCase> {};

TEST_P(EarlyEnding, EndsWithItsTextAndNoFile)
{
    const EarlyCase& c = GetParam();
    StartMemory(TwoDays(), *c.fault ? Fault(QString::fromLatin1(c.fault)) : UnitFaults(), c.serial);
    UnitDownload download(view);
    Run(download);
    EXPECT_EQ(view.status, QString::fromLatin1(c.status));
    EXPECT_TRUE(Files(downloadPath).isEmpty());
    EXPECT_EQ(unit->Memory(), TwoDays());
    EXPECT_EQ(Heard().value(Heard().size() - 1), c.heardLast);
    EXPECT_FALSE(GetTrackLibrary().IsOpen());
    EXPECT_TRUE(view.enabled);
    EXPECT_EQ(view.screens.back(), "DOWNLOAD");
    EXPECT_EQ(Count("DownloadTrackingTable"), 0);
}

INSTANTIATE_TEST_SUITE_P(Endings, EarlyEnding, ::testing::Values(
    EarlyCase{"E2", "reply H=X", "KT100",
              "Unit is not communicating with your software.\r\nCheck your connection and com port setting.", "Z"},
    EarlyCase{"E3", "reply I=X", "KT100",
              "Unit is not communicating with your software: EchoI.\r\nCheck your connection and com port setting.", "Z"},
    EarlyCase{"E4", "", "KT999", "", "Z"},
    EarlyCase{"E4quote", "", "KT'1", "", "Z"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadRun, NoUnitOnThePortEndsFirst)
{
    ASSERT_EQ(PutOneIniKey("Communication", "GPSDLComPort", "1"), QString());
    ASSERT_EQ(PutOneIniKey("Communication", "Com1Device", workspace.File("no-such-tty")), QString());
    UnitDownload download(view);
    Run(download);
    EXPECT_EQ(view.status, "The unit is not communicating with your software.\r\n"
                           "Please check your com port settings and your connection.");
    EXPECT_EQ(view.label1, "");
    EXPECT_TRUE(Files(downloadPath).isEmpty());
    EXPECT_TRUE(view.enabled);
}

// A set-up refused because another window's link is open ends nothing: that
// link stays open and its unit hears nothing more; the status says the unit
// is in use.
TEST_F(DownloadRun, ARefusedSetUpLeavesTheLinkOpenAlone)
{
    StartMemory(TwoDays());
    QString message;
    ASSERT_EQ(InitializeComms(0, message), 1);
    UnitDownload download(view);
    Run(download);
    EXPECT_EQ(view.status, UnitInUseText());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Heard(), QStringList({"L", "?"}));
    EXPECT_TRUE(GetTrackLibrary().IsOpen());
    EXPECT_EQ(GetTrackLibrary().EchoCommandA("L"), "L");
    EXPECT_EQ(unit->Memory(), TwoDays());
    EXPECT_TRUE(Files(downloadPath).isEmpty());
    EXPECT_TRUE(view.enabled);
}

TEST_F(DownloadRun, AnUnknownUnitShowsItsBoxAndSendsLBeforeZ)
{
    StartMemory(TwoDays(), UnitFaults(), "KT999");
    UnitDownload download(view);
    Run(download);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown[0].prompt,
              "Cannot locate this unit (KT999) in your database, verify the unit was added before continuing.");
    EXPECT_EQ(boxes.shown[0].style, vbCritical);
    EXPECT_EQ(Heard(), QStringList({"L", "?", "H", "I", "L", "Z"}));
    EXPECT_EQ(download.mlVehicleNumber, -1);
}

TEST_F(DownloadRun, AnEmptyDriverEntryEndsWithoutLAtTheHighSpeed)
{
    SetDriver(-1);
    StartMemory(TwoDays());
    UnitDownload download(view);
    Run(download);
    EXPECT_EQ(view.prompts, 1);
    EXPECT_EQ(Heard(), QStringList({"L", "?", "H", "I", "Z"}));
    EXPECT_TRUE(Files(downloadPath).isEmpty());
    EXPECT_EQ(unit->Memory(), TwoDays());
    EXPECT_TRUE(view.enabled);
}

TEST_F(DownloadRun, AnEmptyDriverEntryAtTheLowSpeedSendsL)
{
    gbLowSpeedTransfer = true;
    SetDriver(-1);
    StartMemory(TwoDays());
    UnitDownload download(view);
    Run(download);
    EXPECT_EQ(Heard(), QStringList({"L", "?", "I", "L", "Z"}));
}

struct DriverCase {
    const char* name;
    QVariant stored;
    QStringList answers;
    int prompts;
    const char* line;
};
void PrintTo(const DriverCase& c, std::ostream* os) { *os << c.name; }

class DriverPrompt : public DownloadFixture, public ::testing::WithParamInterface<DriverCase> {};

TEST_P(DriverPrompt, TheHeaderCarriesTheDriver)
{
    const DriverCase& c = GetParam();
    SetDriver(c.stored);
    StartMemory(TwoDays());
    UnitDownload download(view);
    view.answers = c.answers;
    QByteArray processedFile;
    download.handOff.processGPSFile = [&](const QString& folder, ProcessingProgress*) {
        processedFile = ReadBytes(folder + gsProcessFileName);
        return 0L;
    };
    Run(download);
    EXPECT_EQ(view.prompts, c.prompts);
    EXPECT_TRUE(processedFile.startsWith(QByteArray(c.line) + "\r\n*V7\r\n")) << processedFile.left(40).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drivers, DriverPrompt, ::testing::Values(
    DriverCase{"asked", -1, {"x", "99999999999", " 15 "}, 3, "*E15"},
    DriverCase{"nullAsked", QVariant(), {"15"}, 1, "*E15"},
    DriverCase{"vehicleOnly", -99, {}, 0, "*E-99"},
    DriverCase{"none", 0, {}, 0, "*E0"},
    DriverCase{"registered", 12, {}, 0, "*E12"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadRun, AUnitWithoutADriverIsProcessed)
{
    SetDriver(0);
    StartMemory(TwoDays());
    UnitDownload download(view);
    Run(download);
    EXPECT_EQ(view.status, "Download Complete!\rSuccessfully downloaded tracks for: \rUnAssigned Vehicle of unit: KT100\r"
                           "on: 03\\14\\2026 thru 03\\15\\2026");
    EXPECT_EQ(Count("GPSCoordinates"), 8);
}

// A transfer that breaks: the error ending, the file kept as far as it
// came, the unit still full.
struct BrokenCase {
    const char* name;
    const char* fault;
    long code;
    bool box;
};
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenTransfer : public DownloadFixture, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTransfer, KeepsTheUnitFullAndTheFileUnprocessed)
{
    const BrokenCase& c = GetParam();
    const QByteArray memory = Drive(300);
    StartMemory(memory, Fault(QString::fromLatin1(c.fault)));
    UnitDownload download(view);
    Run(download);
    const QString file = downloadPath + "20260316090507.GPS";
    EXPECT_EQ(view.status, kHalted + QString::number(c.code) + " for file: " + file + kStillHolds);
    EXPECT_EQ(unit->Memory(), memory);
    EXPECT_EQ(Files(downloadPath), QStringList({"20260316090507.GPS.part"}));
    const QByteArray kept = ReadBytes(file + ".part");
    const QByteArray header = "*E12\r\n*V7\r\n*D20260316\r\n*T090507\r\n}3.9\r\n";
    ASSERT_TRUE(kept.startsWith(header));
    EXPECT_TRUE(memory.startsWith(kept.mid(header.size())));
    EXPECT_TRUE(kept.endsWith("\r\n"));
    EXPECT_TRUE(Files(gsProcessPath).isEmpty());
    EXPECT_EQ(Count("DownloadTrackingTable"), 0);
    EXPECT_EQ(gbUnitTimedOut, c.code == -1);
    EXPECT_EQ(!boxes.shown.empty() && boxes.shown[0].prompt == "Error in Download Data Routine", c.box);
    EXPECT_FALSE(GetTrackLibrary().IsOpen());
    EXPECT_TRUE(view.enabled);
    CloseLogFile();
    EXPECT_TRUE(ReadBytes(LogFilePath()).contains("Error occurred in cmdDownloadTracker_Click routine of frmKTStraightDownload!"));
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenTransfer, ::testing::Values(
    BrokenCase{"badCrc", "bad-crc 2", 5, false},
    BrokenCase{"wrongTotals", "wrong-totals", 5, false},
    BrokenCase{"noAck", "silent A", 5, false},
    BrokenCase{"stall", "stall 2", -1, true},
    BrokenCase{"hangUp", "hangup 2", -1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The unit forgets only what is whole and synced in the processing folder.
TEST_F(DownloadRun, TheUnitIsToldToForgetOnlyOnceTheFileIsSyncedInTheProcessingFolder)
{
    StartMemory(TwoDays());
    UnitDownload download(view);
    CaptureProcessing(download);
    QStringList steps;
    const QString base = workspace.Path();
    filesync::gStepObserver = [&](const QString& step, const QString& path) {
        steps << step + QLatin1Char(' ') + QString(path).remove(base) + (Heard().contains("A") ? " (after A)" : "");
    };
    Run(download);
    filesync::gStepObserver = nullptr;
    EXPECT_EQ(steps, QStringList({"rename /download/20260316090507.GPS", "sync-folder /download",
                                  "rename /process/20260316090507.FP", "sync-folder /process", "sync-folder /download"}));
    EXPECT_EQ(HeardRuns(), QStringList({"L", "?", "H", "I", "M", "D…", "A", "L"}));
    EXPECT_EQ(unit->Memory(), QByteArray());
    EXPECT_EQ(processed.mid(processed.indexOf("}3.9\r\n") + 6), TwoDays());
}

// Before the next download: a whole file never handed on is processed, a
// partial one is removed, each with a log line.
TEST_F(DownloadRun, LeftoversOfAnEarlierDownloadAreTakenUpFirst)
{
    const QByteArray whole = "*E12\r\n*V7\r\n*D20260316\r\n*T080000\r\n}3.9\r\n" + TwoDays();
    ASSERT_TRUE(workspace.WriteFile("download/20260316080000.GPS", whole));
    ASSERT_TRUE(workspace.WriteFile("download/20260316070000.GPS.part", whole.left(60)));
    StartMemory(QByteArray());
    UnitDownload download(view);
    Run(download);
    EXPECT_EQ(Count("GPSCoordinates"), 8);
    EXPECT_EQ(Count("DownloadTrackingTable"), 1);
    EXPECT_TRUE(Files(gsProcessPath).isEmpty());
    EXPECT_TRUE(Files(downloadPath).isEmpty());
    CloseLogFile();
    const QByteArray log = ReadBytes(LogFilePath());
    EXPECT_TRUE(log.contains("A download cut off before its end was removed: " + (downloadPath + "20260316070000.GPS.part").toLocal8Bit()));
    EXPECT_TRUE(log.contains("A whole download left in the download folder is processed: " + (downloadPath + "20260316080000.GPS").toLocal8Bit()));
}

// At start-up the same take-up runs with no window, the download folder read
// from the settings as the download window reads it; unset, nothing is touched.
TEST_F(DownloadRun, LeftoversAreTakenUpAtStartUp)
{
    const QByteArray whole = "*E12\r\n*V7\r\n*D20260316\r\n*T080000\r\n}3.9\r\n" + TwoDays();
    ASSERT_TRUE(workspace.WriteFile("download/20260316080000.GPS", whole));
    ASSERT_TRUE(workspace.WriteFile("download/20260316070000.GPS.part", whole.left(60)));
    TakeUpDownloadLeftoversAtStartup();
    EXPECT_EQ(Files(downloadPath), QStringList({"20260316070000.GPS.part", "20260316080000.GPS"}));
    EXPECT_EQ(Count("GPSCoordinates"), 0);

    ASSERT_EQ(PutOneIniKey(QStringLiteral("Primary"), QStringLiteral("FieldIMP"), downloadPath), QString());
    gbProcessingRun = false;
    TakeUpDownloadLeftoversAtStartup();
    EXPECT_EQ(Count("GPSCoordinates"), 8);
    EXPECT_EQ(Count("DownloadTrackingTable"), 1);
    EXPECT_TRUE(Files(downloadPath).isEmpty());
    EXPECT_TRUE(Files(gsProcessPath).isEmpty());
    EXPECT_FALSE(gbProcessingRun);
    CloseLogFile();
    const QByteArray log = ReadBytes(LogFilePath());
    EXPECT_TRUE(log.contains("A download cut off before its end was removed: " + (downloadPath + "20260316070000.GPS.part").toLocal8Bit()));
    EXPECT_TRUE(log.contains("A whole download left in the download folder is processed: " + (downloadPath + "20260316080000.GPS").toLocal8Bit()));
}

// A unit that sends more than it said it holds (or than any unit can), or
// sends it too slowly: a failed transfer, the unit still full, nothing
// processed. Times are the test's clock's.
TEST_F(DownloadRun, ATransferPastTheUnitsReportedMemoryOrItsTimeFails)
{
    // A byte cap is met within a few frames of an endless unit; its case
    // gets a stall time (and with it a time allowance) no busy machine uses
    // up on the way.
    constexpr long kUnreachableSeconds = 120;
    struct Case {
        const char* fault;
        const char* logged;
        long stallSeconds;     // the system's download time-out
        long points = 300;     // the unit's memory
    };
    const Case cases[] = {
        {"endless", "goes past the ", kUnreachableSeconds},
        {"reply M=010010;endless", "goes past the 16 bytes the unit reported", kUnreachableSeconds},
        // A byte well inside the stall time, but the whole far too slow.
        {"reply M=010010;trickle 300", "the transfer took longer than 16 bytes may take at this line speed", 1},
        {"reply M=nonsense", "the unit did not report its memory: nonsense", 1},
        // A unit claiming more than any holds is held to the most one can.
        // Sent in the largest frames the protocol allows, to get there sooner.
        {"reply M=FFFFFFFFFFFF;endless;frame-bytes 65536", "goes past the 16711679 bytes a unit can hold",
         kUnreachableSeconds, 4000},
        // Its time would be long: the pace it keeps cuts it off first.
        {"reply M=FFFFFFFFFFFF;trickle 300", "far below the line's speed", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        glDownloadTimeOut = c.stallSeconds;
        const QByteArray memory = Drive(c.points);
        StartMemoryOnTestClock(memory, Fault(QString::fromLatin1(c.fault)));
        UnitDownload download(view);
        Run(download);
        unit->Stop();  // a trickling unit is still busy with its buffer
        EXPECT_EQ(view.status, kHalted + "5 for file: " + downloadPath + "20260316090507.GPS" + kStillHolds);
        EXPECT_EQ(unit->Memory(), memory);
        EXPECT_FALSE(Heard().contains("A"));
        EXPECT_TRUE(Files(gsProcessPath).isEmpty());
        EXPECT_EQ(Count("GPSCoordinates"), 0);
        CloseLogFile();
        const QString log = QString::fromLatin1(ReadBytes(LogFilePath())).simplified();
        EXPECT_TRUE(log.contains(QLatin1String(c.logged))) << log.toStdString();
        QFile::remove(LogFilePath());
        for (const QString& name : Files(downloadPath))
            QFile::remove(downloadPath + name);
    }
}

// A drive as large as a unit can hold, in whole lines.
QByteArray LargestDrive()
{
    const QByteArray drive = Drive(kLargestUnitMemoryBytes / 45);
    return drive.left(drive.lastIndexOf("\r\n", kLargestUnitMemoryBytes - 2) + 2);
}

// An honest unit is never cut off, however much it holds and however long
// its line takes: hours at the low speed, on the test's clock.
TEST_F(DownloadRun, AnHonestUnitIsDownloadedWholeAtEitherSpeedHoweverLongItsLineTakes)
{
    const QByteArray largest = LargestDrive();
    ASSERT_GT(largest.size(), kLargestUnitMemoryBytes - 100);
    for (const int baud : {9600, 115200}) {
        SCOPED_TRACE(baud);
        gbLowSpeedTransfer = baud == 9600;
        *lineClockUs = 0;
        StartMemoryOnTestClock(largest);
        UnitDownload download(view);
        CaptureProcessing(download);
        processed.clear();
        Run(download);
        const qsizetype header = processed.indexOf("}3.9\r\n") + 6;
        EXPECT_TRUE(header > 6 && processed.mid(header) == largest) << processed.size() << " bytes processed";
        EXPECT_EQ(unit->Memory(), QByteArray());
        EXPECT_TRUE(Heard().contains("A"));
        // Its bytes at ten bits each: nearly five hours at the low speed.
        EXPECT_GE(TestClockSeconds(), largest.size() * 10.0 / baud);
        EXPECT_TRUE(Files(downloadPath).isEmpty());
        CloseLogFile();
        const QByteArray log = ReadBytes(LogFilePath());
        EXPECT_FALSE(log.contains("Error")) << QString::fromLatin1(log).simplified().toStdString();
        QFile::remove(LogFilePath());
    }
}

// A unit that sends far below its line's speed for a whole stretch is cut
// off then, long before the hours the memory it claims would take (about
// 9.7 at the low speed, 48 minutes at the high), as any broken transfer:
// it keeps its recordings, and the file keeps the frames that came whole.
TEST_F(DownloadRun, ATricklingUnitIsCutOffAfterAStretchKeepingItsRecordings)
{
    // About 47 KB: well over an hour at ten bytes a second.
    const QByteArray memory = Drive(1000);
    for (const bool low : {true, false}) {
        SCOPED_TRACE(low ? "low speed" : "high speed");
        gbLowSpeedTransfer = low;
        *lineClockUs = 0;
        // Ten bytes a second, in frames of four lines (about 19 seconds each).
        StartMemoryOnTestClock(memory, Fault("reply M=FFFFFF;trickle 100;frame-bytes 200"));
        UnitDownload download(view);
        Run(download);
        unit->Stop();  // still busy with its frame
        EXPECT_EQ(view.status, kHalted + "5 for file: " + downloadPath + "20260316090507.GPS" + kStillHolds);
        EXPECT_EQ(unit->Memory(), memory);
        EXPECT_FALSE(Heard().contains("A"));
        EXPECT_TRUE(Files(gsProcessPath).isEmpty());
        // A stretch is two minutes and the stall allowance (one second
        // here); the unit is at most one frame ahead of what the library read.
        EXPECT_GE(TestClockSeconds(), 121.0);
        EXPECT_LT(TestClockSeconds(), 121.0 + 25.0);
        ASSERT_EQ(Files(downloadPath), QStringList({"20260316090507.GPS.part"}));
        const QByteArray partial = ReadBytes(downloadPath + "20260316090507.GPS.part");
        const QByteArray taken = partial.mid(partial.indexOf("}3.9\r\n") + 6);
        EXPECT_TRUE(partial.startsWith("*E12\r\n*V7\r\n*D20260316\r\n*T090507\r\n}3.9\r\n"));
        EXPECT_FALSE(taken.isEmpty());
        EXPECT_TRUE(taken.size() < memory.size() && memory.startsWith(taken));
        CloseLogFile();
        const QString log = QString::fromLatin1(ReadBytes(LogFilePath())).simplified();
        EXPECT_TRUE(log.contains(QLatin1String("far below the line's speed"))) << log.toStdString();
        QFile::remove(LogFilePath());
        QFile::remove(downloadPath + "20260316090507.GPS.part");
    }
}

// "A" drew no reply: the unit is asked what it holds. Gone from it, the
// recordings are processed; still there, they come again and the copy
// goes; when the unit does not say, the copy is kept whole for the next
// download, which stores the recordings once.
struct UnacknowledgedCase {
    const char* name;
    const char* fault;      // of the "A"
    bool saysNothing;       // the "M" after it draws no answer
    bool forgot;            // the unit forgot its recordings
    const char* left;       // in the download folder after the run, "" none
    qlonglong downloads;    // rows after the run
};
void PrintTo(const UnacknowledgedCase& c, std::ostream* os) { *os << c.name; }

class UnacknowledgedTransfer : public DownloadFixture, public ::testing::WithParamInterface<UnacknowledgedCase> {};

TEST_P(UnacknowledgedTransfer, IsKeptUnlessTheUnitStillHoldsIt)
{
    const UnacknowledgedCase& c = GetParam();
    QString fault = QString::fromLatin1(c.fault);
    if (c.saysNothing)
        fault += ";replies M=" + QString::number(0x10000 + TwoDays().size(), 16).toUpper().rightJustified(6, '0')
                 + "|Error busy";
    StartMemory(TwoDays(), Fault(fault));
    UnitDownload download(view);
    Run(download);
    EXPECT_EQ(unit->Memory(), c.forgot ? QByteArray() : TwoDays());
    EXPECT_EQ(Files(downloadPath), *c.left ? QStringList({c.left}) : QStringList());
    EXPECT_TRUE(Files(gsProcessPath).isEmpty());
    EXPECT_EQ(Count("DownloadTrackingTable"), c.downloads);
    if (c.downloads == 1)
        EXPECT_TRUE(view.status.startsWith("Download Complete!")) << view.status.toStdString();
    else
        EXPECT_TRUE(view.status.startsWith(kHalted)) << view.status.toStdString();
    EXPECT_EQ(view.status.endsWith(kStillHolds), QString::fromLatin1(c.left).endsWith(".part"));

    // The next download, an hour later, the unit answering again: a unit
    // that kept its recordings sends them again in a file of another name
    // and header, which only the recordings check knows for stored.
    unit->SetFaults(UnitFaults());
    Run(download, QTime(10, 5, 7));
    EXPECT_EQ(unit->Memory(), QByteArray());
    EXPECT_EQ(Count("DownloadTrackingTable"), 1);
    EXPECT_EQ(Count("EmployeeTrackActivity"), 2);
    EXPECT_EQ(Count("GPSCoordinates"), 8);
    EXPECT_EQ(Count("JobTimeRecords"), 1);
    EXPECT_TRUE(Files(downloadPath).isEmpty());
    EXPECT_TRUE(Files(gsProcessPath).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Replies, UnacknowledgedTransfer, ::testing::Values(
    UnacknowledgedCase{"keptAndSaidSo", "silent A", false, false, "20260316090507.GPS.part", 0},
    UnacknowledgedCase{"forgotReplyLost", "lost-ack", false, true, "", 1},
    UnacknowledgedCase{"forgotAndSaidNothing", "lost-ack", true, true, "20260316090507.GPS", 0},
    UnacknowledgedCase{"keptAndSaidNothing", "silent A", true, false, "20260316090507.GPS", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A whole download never handed on is processed before the next download or
// at start-up; the unit, never told to forget, then sends the same
// recordings again, and they add no rows.
class LeftoverWholeDownload : public DownloadFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(LeftoverWholeDownload, IsStoredOnce)
{
    const bool atStartUp = GetParam();
    const QByteArray whole = "*E12\r\n*V7\r\n*D20260316\r\n*T080000\r\n}3.9\r\n" + TwoDays();
    ASSERT_TRUE(workspace.WriteFile("download/20260316080000.GPS", whole));
    if (atStartUp) {
        ASSERT_EQ(PutOneIniKey(QStringLiteral("Primary"), QStringLiteral("FieldIMP"), downloadPath), QString());
        TakeUpDownloadLeftoversAtStartup();
        ASSERT_EQ(Count("DownloadTrackingTable"), 1);
    }
    StartMemory(TwoDays());
    UnitDownload download(view);
    Run(download);
    EXPECT_EQ(view.status.toStdString(), "Download Complete!\rThese recordings were already stored; nothing new was added.\r"
                                         "The unit has been cleared.");
    EXPECT_EQ(unit->Memory(), QByteArray());
    EXPECT_EQ(Count("DownloadTrackingTable"), 1);
    EXPECT_EQ(Count("EmployeeTrackActivity"), 2);
    EXPECT_EQ(Count("GPSCoordinates"), 8);
    EXPECT_EQ(Count("JobTimeRecords"), 1);
    EXPECT_TRUE(Files(downloadPath).isEmpty());
    EXPECT_TRUE(Files(gsProcessPath).isEmpty());
    CloseLogFile();
    EXPECT_TRUE(ReadBytes(LogFilePath()).contains("were stored from an earlier download; the file is deleted as processed."));
}

INSTANTIATE_TEST_SUITE_P(TakenUp, LeftoverWholeDownload, ::testing::Bool(),
    [](const auto& info) { return std::string(info.param ? "atStartUp" : "byTheNextDownload"); });

TEST_F(DownloadRun, TheLowSpeedRunsWithoutHAndWithoutL)
{
    gbLowSpeedTransfer = true;
    StartMemory(TwoDays());
    UnitDownload download(view);
    Run(download);
    EXPECT_EQ(HeardRuns(), QStringList({"L", "?", "I", "M", "D…", "A"}));
    EXPECT_TRUE(view.status.startsWith("Download Complete!"));
    EXPECT_EQ(unit->Memory(), QByteArray());
}

TEST_F(DownloadRun, TheLowSpeedEmptyUnitEndsWithoutL)
{
    gbLowSpeedTransfer = true;
    StartMemory(QByteArray());
    UnitDownload download(view);
    Run(download);
    EXPECT_EQ(Heard(), QStringList({"L", "?", "I", "M", "D", "Z"}));
}

TEST_F(DownloadRun, ADatabaseFailureTakesTheErrorEnding)
{
    StartMemory(TwoDays());
    goDatabase->Close();
    UnitDownload download(view);
    Run(download);
    EXPECT_EQ(view.status, "Error Condition occurred!\r\nDownload Halted!");
    EXPECT_EQ(unit->Memory(), TwoDays());
    EXPECT_TRUE(Files(downloadPath).isEmpty());
    EXPECT_TRUE(view.enabled);
}

// The copy of a whole download cannot be recorded (the database is held by
// another program past the wait, or the connection is inside a transaction
// whose commit would not be the record's): the unit is not told to forget,
// and the copy goes back as a partial download. The next download, once the
// database is free, stores the recordings once.
class UnrecordedCopy : public DownloadRun, public ::testing::WithParamInterface<bool> {};

TEST_P(UnrecordedCopy, KeepsTheUnitFull)
{
    const bool otherProgram = GetParam();
    StartMemory(TwoDays());
    db::cDatabase other;
    if (otherProgram) {
        ASSERT_TRUE(other.Open(DatabasePath(), kDefaultDBPassword));
        ASSERT_TRUE(other.Begin());
        goDAO->Db->SetBusyTimeout(50);
    } else {
        ASSERT_TRUE(goDAO->Db->Begin());
    }
    UnitDownload download(view);
    Run(download);
    EXPECT_TRUE(view.status.startsWith("Error Condition occurred!\r\nDownload Halted!\rThe download could not be "
                                       "recorded in the database"))
        << view.status.toStdString();
    EXPECT_TRUE(view.status.endsWith(kStillHolds)) << view.status.toStdString();
    EXPECT_EQ(unit->Memory(), TwoDays());
    EXPECT_FALSE(Heard().contains("A"));
    EXPECT_EQ(Files(downloadPath), QStringList({"20260316090507.GPS.part"}));
    EXPECT_TRUE(Files(gsProcessPath).isEmpty());
    EXPECT_FALSE(GetTrackLibrary().IsOpen());
    if (otherProgram)
        other.Rollback();
    else
        goDAO->Db->Rollback();
    EXPECT_EQ(Count("GPSCoordinates"), 0);

    UnitDownload next(view);
    Run(next, QTime(10, 0, 0));
    EXPECT_TRUE(view.status.startsWith("Download Complete!")) << view.status.toStdString();
    EXPECT_EQ(unit->Memory(), QByteArray());
    EXPECT_TRUE(Files(downloadPath).isEmpty());
    EXPECT_TRUE(Files(gsProcessPath).isEmpty());
    EXPECT_EQ(Count("GPSCoordinates"), 8);
    EXPECT_EQ(Count("JobTimeRecords"), 1);
}

INSTANTIATE_TEST_SUITE_P(Causes, UnrecordedCopy, ::testing::Bool(),
    [](const auto& info) { return std::string(info.param ? "heldByAnotherProgram" : "insideATransaction"); });

TEST_F(DownloadRun, AFileThatCannotBeMadeTakesTheErrorEndingAndKeepsTheUnitFull)
{
    StartMemory(TwoDays());
    UnitDownload download(view);
    download.clock = [] { return QDateTime(QDate(2026, 3, 16), QTime(9, 5, 7)); };
    download.msDownloadFolder = workspace.File("missing/");
    download.cmdDownloadTracker_Click();
    EXPECT_EQ(view.status, kHalted + "-2 for file: " + workspace.File("missing/20260316090507.GPS") + kStillHolds);
    EXPECT_EQ(unit->Memory(), TwoDays());
    EXPECT_FALSE(Heard().contains("A"));
    EXPECT_FALSE(gbUnitTimedOut);
    EXPECT_TRUE(boxes.shown.empty() || boxes.shown[0].prompt != "Error in Download Data Routine");
}

}  // namespace
