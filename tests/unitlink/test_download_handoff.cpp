// The move into the processing folder and the hand-off to processing, with
// processing's result codes played by a stand-in; and the status of a
// download whose recordings are stored already, from the simulated unit.
#include "tests/unitlink/DownloadFixture.h"
#include "processing/ProcessedFiles.h"
#include "unitlink/DownloadHandOff.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>

namespace {

using downloadtest::FakeView;
using downloadtest::ReadBytes;

class HandOff : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        base = ws.Path() + QLatin1Char('/');
        for (const char* d : {"download", "process", "unprocessed"})
            QDir(base).mkpath(QLatin1String(d));
        gsDBFolder = base;  // the log goes beside the database
        gsProcessPath = base + "process/";
        gsUnprocessedPath = base + "unprocessed/";
        gsDownloadFile = base + "download/20260316090507.GPS";
        ResetFileHeader();
        gFileHeader.EmployeeName = "Pat Doe";
        gFileHeader.VehicleName = "KT100";
        gDownload.DownloadStartingDate = 20260314;
        gDownload.DownloadStopDate = 20260315;
    }
    void TearDown() override
    {
        CloseLogFile();
        ResetGlobals();
    }
    // A download file moved into place, processed with the result r.
    void HandOver(long r)
    {
        ASSERT_TRUE(ws.WriteFile("download/20260316090507.GPS", "*E12\r\n"));
        ASSERT_EQ(handOff.preprocessfile(gsDownloadFile), 0);
        handOff.processGPSFile = [this, r](const QString& folder, ProcessingProgress* window) {
            folderSeen = folder;
            nameSeen = gsProcessFileName;
            fromDownloadSeen = gbProcessFromDownload;
            window->SetProgressValue(70);
            return r;
        };
        handOff.storedBefore = [this] { return storedBefore; };
        handOff.cmdProcessDataFiles_Click();
    }

    testsupport::TempWorkspace ws;
    QString base;
    FakeView view;
    DownloadHandOff handOff{view};
    QString folderSeen;
    QString nameSeen;
    bool fromDownloadSeen = false;
    bool storedBefore = false;  // what the stand-in says of its file
};

TEST_F(HandOff, SuccessNamesTheSubjectsAndTheDatesWithBackslashes)
{
    HandOver(0);
    EXPECT_EQ(view.status, "Download Complete!\rSuccessfully downloaded tracks for: \rPat Doe of unit: KT100\r"
                           "on: 03\\14\\2026 thru 03\\15\\2026");
    EXPECT_EQ(folderSeen, gsProcessPath);
    EXPECT_EQ(nameSeen, "20260316090507.FP");
    EXPECT_EQ(gsProcessFolder, gsProcessPath);
    EXPECT_FALSE(gbProcessingWindow);
    // Set for the processing of the download, and for nothing after it.
    EXPECT_TRUE(fromDownloadSeen);
    EXPECT_FALSE(gbProcessFromDownload);
    EXPECT_EQ(view.progress, (std::vector<int>{70, 0}));
}

TEST_F(HandOff, SuccessWithoutDataSaysSo)
{
    gbNoDownloadData = true;
    gsProcessMessage = "kept";
    HandOver(0);
    EXPECT_EQ(view.status, "Process Complete! - There was no data to download.");
    EXPECT_EQ(gsProcessMessage, "kept");
}

struct OutcomeCase {
    long r;
    const char* label;
    const char* message;  // after "Process Complete! - " CR; "" for the other row
};
// Named in test listings and failures by what tells the cases apart.
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << "result " << c.r; }

class Outcome : public HandOff, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(Outcome, ShowsTheTextAndKeepsItWithTheCode)
{
    const OutcomeCase& c = GetParam();
    HandOver(c.r);
    const QString returned = " Returned: " + QString::number(c.r);
    if (*c.message) {
        EXPECT_EQ(view.status, QString::fromLatin1(c.label));
        EXPECT_EQ(gsProcessMessage, "Process Complete! - \r" + QString::fromLatin1(c.message) + returned);
    } else {
        const QString label = "An error occurred in the processing of this gps File!\r\n" + gsProcessPath + "20260316090507.FP";
        EXPECT_EQ(view.status, label);
        EXPECT_EQ(gsProcessMessage, label + returned);
    }
    EXPECT_EQ(view.progress, std::vector<int>{70});
}

INSTANTIATE_TEST_SUITE_P(Codes, Outcome, ::testing::Values(
    OutcomeCase{-60, "Process GPS File Returned! - There was no data to download.", "There was no data to download."},
    OutcomeCase{-66, "Invalid Header for this tracking unit!", "There was an invalid header in this download."},
    OutcomeCase{-67, "Invalid Header for this tracking unit!", "There was an invalid header in this download."},
    OutcomeCase{-68, "Invalid Driver selected for this download!", "There was an invalid driver for this download."},
    OutcomeCase{-69, "Invalid Unit selected for this download!", "There was an invalid vehicle for this download."},
    OutcomeCase{-76, "Invalid data was included in this download.  Some of the data may have been processed!  "
                     "View the contents of this download file for the error.",
                "There was an invalid data in this download."},
    OutcomeCase{-70, "", ""}, OutcomeCase{-1, "", ""}));

TEST_F(HandOff, TheMoveKeepsEveryByteAndLeavesNoCopy)
{
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i)
        bytes += static_cast<char>(i * 7);
    ASSERT_TRUE(ws.WriteFile("download/20260316090507.GPS", bytes));
    EXPECT_EQ(handOff.preprocessfile(gsDownloadFile), 0);
    EXPECT_FALSE(QFileInfo::exists(gsDownloadFile));
    EXPECT_EQ(ReadBytes(gsProcessPath + "20260316090507.FP"), bytes);
}

TEST_F(HandOff, ATakenNameGetsTheNextFreeSuffix)
{
    ASSERT_TRUE(ws.WriteFile("process/20260316090507.FP", "first"));
    ASSERT_TRUE(ws.WriteFile("process/20260316090507_1.FP", "second"));
    HandOver(0);
    EXPECT_EQ(nameSeen, "20260316090507_2.FP");
    EXPECT_EQ(ReadBytes(gsProcessPath + "20260316090507.FP"), "first");
    EXPECT_EQ(ReadBytes(gsProcessPath + "20260316090507_1.FP"), "second");
    EXPECT_EQ(ReadBytes(gsProcessPath + "20260316090507_2.FP"), "*E12\r\n");
}

TEST_F(HandOff, TheProcessingFolderGetsItsClosingSlash)
{
    gsProcessPath.chop(1);
    HandOver(0);
    EXPECT_EQ(gsProcessPath, base + "process/");
    EXPECT_EQ(folderSeen, base + "process/");
}

TEST_F(HandOff, AMissingFileIsReportedAndNothingIsMoved)
{
    EXPECT_EQ(handOff.preprocessfile(gsDownloadFile), 1);
    gsUnprocessedPath.chop(1);
    bool called = false;
    handOff.processGPSFile = [&](const QString&, ProcessingProgress*) {
        called = true;
        return 0L;
    };
    handOff.cmdProcessDataFiles_Click();
    EXPECT_FALSE(called);
    const QString text = "Failed to locate this gps File for processing!\r\n" + gsProcessPath + "20260316090507.FP";
    EXPECT_EQ(view.status, text);
    EXPECT_EQ(gsProcessMessage, text);
    EXPECT_EQ(gsUnprocessedPath, base + "unprocessed/");
    EXPECT_TRUE(QDir(gsUnprocessedPath).isEmpty());
    CloseLogFile();
    EXPECT_TRUE(ReadBytes(LogFilePath()).contains("cmdProcessDataFiles click routine"));
}

TEST_F(HandOff, AFailedMoveIsLoggedWithItsNumber)
{
    ASSERT_TRUE(ws.WriteFile("download/20260316090507.GPS", "x"));
    handOff.moveFile = [](const QString&, const QString&, QString* error) {
        *error = "Permission denied";
        return EACCES;
    };
    EXPECT_EQ(handOff.preprocessfile(gsDownloadFile), EACCES);
    EXPECT_TRUE(QFileInfo::exists(gsDownloadFile));
    CloseLogFile();
    EXPECT_TRUE(ReadBytes(LogFilePath()).contains("Error occurred in the preprocessfile routine on frmKTStraightDownload!"));
}

// The file read for its copy's record just before the move is not read
// again after it, when it is the same file; one copied or written on the
// way is read anew. A file past 4 MB read through serves the events once,
// so the count tells a reading.
TEST_F(HandOff, TheMovedFileIsReadAgainOnlyWhenItMayHaveChanged)
{
    enum class Way { Renamed, RewrittenWithItsTimeBack, Copied };
    const struct {
        Way way;
        const char* name;
        int reads;
    } cases[] = {{Way::Renamed, "renamed", 0},
                 {Way::RewrittenWithItsTimeBack, "rewritten, its modification time put back", 1},
                 {Way::Copied, "copied", 1}};
    const QByteArray bytes = "*E12\r\n" + QByteArray((4 << 20) + 10, 'x');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ws.WriteFile("download/20260316090507.GPS", bytes));
        const std::optional<FileFingerprint> before = FingerprintOf(gsDownloadFile);
        ASSERT_TRUE(before);
        if (c.way == Way::RewrittenWithItsTimeBack) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(gsDownloadFile).constData(), &st), 0);
            QByteArray other = bytes;
            other[other.size() - 1] = 'y';
            ASSERT_TRUE(ws.WriteFile("download/20260316090507.GPS", other));
            const timespec times[2] = {st.st_atim, st.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(gsDownloadFile).constData(), times, 0), 0);
        }
        if (c.way == Way::Copied)
            handOff.moveFile = [](const QString& source, const QString& target, QString*) {
                return QFile::copy(source, target) && QFile::remove(source) ? 0 : EIO;
            };
        ASSERT_EQ(handOff.preprocessfile(gsDownloadFile), 0);
        const QString moved = gsProcessPath + "20260316090507.FP";
        int reads = 0;
        const std::optional<FileFingerprint> after = FingerprintOf(moved, [&] { ++reads; });
        ASSERT_TRUE(after);
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(after->name, "20260316090507.FP");
        EXPECT_EQ(after->hash == before->hash, c.way != Way::RewrittenWithItsTimeBack);
        ASSERT_TRUE(QFile::remove(moved));
    }
}

// A download of one point has no stop date of its own: its one day is shown,
// and no date at all is never shown as -1.
TEST_F(HandOff, SuccessShowsOnlyTheDatesItHas)
{
    gDownload.DownloadStopDate = -1;
    HandOver(0);
    EXPECT_EQ(view.status, "Download Complete!\rSuccessfully downloaded tracks for: \rPat Doe of unit: KT100\r"
                           "on: 03\\14\\2026 thru 03\\14\\2026");
    gDownload.DownloadStartingDate = -1;
    HandOver(0);
    EXPECT_EQ(view.status, "Download Complete!\rSuccessfully downloaded tracks for: \rPat Doe of unit: KT100");
}

// The unit sends recordings that are stored already (switched off before it
// could forget them): the status says so plainly, with neither empty names
// nor dates of -1, and nothing is stored twice. The parameter: whether the
// second download's file is named and headed as the first one's (the same
// second on the clock), or later.
class StoredAlready : public downloadtest::DownloadFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(StoredAlready, TheStatusSaysTheRecordingsWereStoredAlready)
{
    const bool sameSecond = GetParam();
    StartMemory(downloadtest::TwoDays());
    {
        UnitDownload first(view);
        Run(first);
    }
    ASSERT_TRUE(view.status.startsWith("Download Complete!\rSuccessfully downloaded tracks for: \rPat Doe of unit: KT100"))
        << view.status.toStdString();
    const qlonglong points = Count("GPSCoordinates");
    ASSERT_GT(points, 0);

    StartMemory(downloadtest::TwoDays());
    UnitDownload again(view);
    again.msDownloadFolder = downloadPath;
    again.clock = [sameSecond] { return QDateTime(QDate(2026, 3, 16), sameSecond ? QTime(9, 5, 7) : QTime(10, 0, 0)); };
    again.cmdDownloadTracker_Click();
    EXPECT_EQ(view.status.toStdString(), "Download Complete!\rThese recordings were already stored; nothing new was added.\r"
                                         "The unit has been cleared.");
    EXPECT_EQ(unit->Memory().size(), 0);
    EXPECT_EQ(Count("DownloadTrackingTable"), 1);
    EXPECT_EQ(Count("GPSCoordinates"), points);
    EXPECT_EQ(Files(gsProcessPath), QStringList());
    EXPECT_EQ(Files(gsUnprocessedPath), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Clock, StoredAlready, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "sameSecond" : "later"); });

// Across file systems the move copies into a work file of its own, syncs
// it and gives it its name before the source goes; no work file stays.
TEST(MoveFileWhole, AcrossFileSystemsTheFileEndsInOnePlace)
{
    ResetGlobals();
    QTemporaryDir other(QStringLiteral("/dev/shm/orv-move-XXXXXX"));
    if (!other.isValid())
        GTEST_SKIP() << "no second file system";
    testsupport::TempWorkspace ws;
    ASSERT_TRUE(ws.WriteFile("a.GPS", "bytes\r\n"));
    const QString target = other.path() + "/a.FP";
    QString error;
    ASSERT_EQ(MoveFileWhole(ws.File("a.GPS"), target, &error), 0) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ws.File("a.GPS")));
    EXPECT_EQ(ReadBytes(target), "bytes\r\n");
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"a.FP"});
    // Never over an existing file.
    ASSERT_TRUE(ws.WriteFile("b.GPS", "b"));
    EXPECT_EQ(MoveFileWhole(ws.File("b.GPS"), target, &error), EEXIST);
    EXPECT_EQ(ReadBytes(target), "bytes\r\n");
    EXPECT_TRUE(QFileInfo::exists(ws.File("b.GPS")));
}

}  // namespace
