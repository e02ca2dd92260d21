// Scanning a tracker file: the work copy, counts and the day table, and the
// lines handed to the interpreter.
#include "processing/cFileScan.h"

#include "tests/processing/TrackerTestFiles.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using trackertest::DataFile;
using trackertest::ReadAll;

// Each test gets a temporary workspace. Its Db subfolder is the scanner's work folder, and the
// source file sits beside it.
class ScanTest : public ::testing::Test {
protected:
    // The work folder is a folder of its own, as the database folder is.
    void SetUp() override
    {
        ASSERT_TRUE(QDir(m_ws.Path()).mkdir(QStringLiteral("Db")));
        // The work folder is kept with a trailing "/", the form the path checks below compare
        // against.
        m_workFolder = m_ws.File(QStringLiteral("Db")) + QLatin1Char('/');
    }

    // Source writes the text as Unit.GPS in the workspace and returns its path; every call uses
    // that one name.
    QString Source(const QByteArray& text)
    {
        EXPECT_TRUE(m_ws.WriteFile(QStringLiteral("Unit.GPS"), text));
        return m_ws.File(QStringLiteral("Unit.GPS"));
    }

    // Every list SingleLine gives up to and including the end.
    static QList<QStringList> AllLines(cFileScan& scan)
    {
        QList<QStringList> lines;
        // The guard caps the reads at 1000 so a scanner that never reports the end cannot hang the
        // test. The end list itself is kept as the last entry.
        for (int guard = 0; guard < 1000; ++guard) {
            QStringList fields;
            scan.SingleLine(fields);
            lines.append(fields);
            if (fields.value(0) == cFileScan::kEndOfFile)
                break;
        }
        return lines;
    }

    // The ScanError events a scanner raised.
    struct Raised {
        QList<long> numbers;
        QStringList texts;
    };
    static void Listen(cFileScan& scan, Raised& raised)
    {
        // The handler records each number and text and leaves the ignore flag as it was.
        scan.SetScanErrorHandler([&raised](long number, const QString& text, bool&) {
            raised.numbers.append(number);
            raised.texts.append(text);
        });
    }

    // True for a work copy of this process in the work folder.
    bool IsOwnWorkCopy(const QString& path) const
    {
        // A work copy's name is the work folder, kWorkFilePrefix, this process id, "-", HostTag()
        // and "-". Something more follows, then kWorkFileSuffix, and the size check demands that
        // something.
        const QString prefix = m_workFolder + cFileScan::kWorkFilePrefix
                               + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-')
                               + cFileScan::HostTag() + QLatin1Char('-');
        return path.startsWith(prefix) && path.endsWith(cFileScan::kWorkFileSuffix)
               && path.size() > prefix.size() + cFileScan::kWorkFileSuffix.size();
    }

    // Names in the work folder.
    QStringList WorkFolderNames() const
    {
        // Folders are listed too, so a leftover directory counts as a name.
        return QDir(m_workFolder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    testsupport::TempWorkspace m_ws;
    QString m_workFolder;
};

// Each counted kind needs a fixed number of comma fields: "$" 8, "#I" 3, "[" 13, "!TIN"/"!JIN" 4,
// "!ODO" 5 and "!INV" 6. One too few or one too many clears FileIsValid. The last case shows a
// five-digit time and date pass.
TEST_F(ScanTest, FieldCountsPerKind)
{
    const struct {
        const char* line;
        bool valid;
    } cases[] = {
        {"$,083015,4807.0381,N,01131.0000,E,12.5,150308", true},
        {"$,083015,4807.0381,N,01131.0000,E,150308", false},
        {"$,083015,4807.0381,N,01131.0000,E,12.5,150308,9", false},
        {"#I1,150308,083016", true},
        {"#I1,150308,083016,1", false},
        {"#I0,150308", false},
        {"[7,1,2,3,Y,$,083015,4807.0381,N,01131.0000,E,12.5,150308", true},
        {"[7,1,2,3,Y,$,083015,4807.0381,N,01131.0000,E,150308", false},
        {"!TIN:5,12,083000,150308", true},
        {"!TOUT:5,12,083000", false},
        {"!JIN:5,12,083000,150308", true},
        {"!JOUT:5,12,083000,150308,1", false},
        {"!ODO:5,12,45000,083400,150308", true},
        {"!ODO:5,12,083400,150308", false},
        {"!INV:5,12,3,4,083500,150308", true},
        {"!INV:5,12,3,083500,150308", false},
        // Kinds without a count.
        {"!MRK:5", true},
        {"*E12,3,4", true},
        {"@1,2", true},
        {"S,a,b", true},
        {"|,|", true},
        // Dates and times of the wrong length.
        {"$,0830150,4807.0381,N,01131.0000,E,12.5,150308", false},
        {"$,083015,4807.0381,N,01131.0000,E,12.5,1503", false},
        {"#X,a,b", false},
        {"$,83015,4807.0381,N,01131.0000,E,12.5,50308", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        cFileScan scan;
        // Each line goes in alone, ended by CRLF, so LineCount is 1 whatever its kind.
        ASSERT_TRUE(scan.InitializeTheFile(Source(QByteArray(c.line) + "\r\n"), m_workFolder));
        EXPECT_EQ(scan.FileIsValid, c.valid);
        EXPECT_EQ(scan.LineCount, 1);
        // A failed count does not stop the scan: the line is still handed on.
        const QList<QStringList> lines = AllLines(scan);
        ASSERT_EQ(lines.size(), 2);
        // The first entry of a handed-on line is its field count, the number of commas plus one.
        EXPECT_EQ(lines[0].value(0).toInt(), QByteArray(c.line).count(',') + 1);
        // The end is answered as {"0"}, so kEndOfFile is the text "0".
        EXPECT_EQ(lines[1], QStringList{QStringLiteral("0")});
    }
}

TEST_F(ScanTest, CountsAndDayTable)
{
    cFileScan scan;
    ASSERT_TRUE(scan.InitializeTheFile(DataFile(QStringLiteral("scan_days.GPS")), m_workFolder));
    // LineCount, UnitIdText, HasEvmRecords and FileIsValid are all known after InitializeTheFile,
    // before any line is read.
    EXPECT_EQ(scan.LineCount, 15);
    EXPECT_EQ(scan.UnitIdText, QStringLiteral("3.0"));
    EXPECT_TRUE(scan.HasEvmRecords);
    EXPECT_TRUE(scan.FileIsValid);

    // Five digits and six digits of one day are two rows; a "[" record
    // without a fix adds nothing; first and last follow file order.
    const struct {
        const char* date;
        const char* first;
        const char* last;
    } days[] = {
        {"150308", "083015", "110000"},
        {"050308", "090000", "090000"},
        {"50308", "090500", "090500"},
        {"170308", "100500", "100500"},
    };
    // Days are numbered from 1 in the order they first appear.
    ASSERT_EQ(scan.DayCount, 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(scan.DayValue(i + 1), QLatin1String(days[i].date));
        EXPECT_EQ(scan.DayTimeStart(i + 1), QLatin1String(days[i].first));
        EXPECT_EQ(scan.DayTimeEnd(i + 1), QLatin1String(days[i].last));
    }
    // A number outside 1 to DayCount answers "0" for the day and for both times.
    for (const int outside : {0, 5, -1}) {
        EXPECT_EQ(scan.DayValue(outside), QStringLiteral("0"));
        EXPECT_EQ(scan.DayTimeStart(outside), QStringLiteral("0"));
        EXPECT_EQ(scan.DayTimeEnd(outside), QStringLiteral("0"));
    }
}

TEST_F(ScanTest, LinesHandedOnWithSkipLineAndEnd)
{
    cFileScan scan;
    ASSERT_TRUE(scan.InitializeTheFile(DataFile(QStringLiteral("scan_days.GPS")), m_workFolder));
    // The work copy must be this process's own and must match the source byte for byte.
    const QString workPath = scan.WorkPath();
    EXPECT_TRUE(IsOwnWorkCopy(workPath)) << workPath.toStdString();
    EXPECT_EQ(ReadAll(workPath), ReadAll(DataFile(QStringLiteral("scan_days.GPS"))));

    const QList<QStringList> lines = AllLines(scan);
    // The 18 lists are the 15 counted lines, the 2 kSkipLine answers that LineCount leaves out,
    // and the end.
    ASSERT_EQ(lines.size(), 18);
    EXPECT_EQ(lines[0], (QStringList{"1", "?1234567"}));
    EXPECT_EQ(lines[4], (QStringList{"8", "$", "083015", "4807.0381", "N", "01131.0000", "E", "12.5", "150308"}));
    EXPECT_EQ(lines[5], QStringList{cFileScan::kSkipLine});
    // A five-digit GPS time gets its leading zero back; the rest is as written.
    EXPECT_EQ(lines[6], (QStringList{"8", "$", "083010", "4807.0381", "N", "01131.0000", "E", "12.5", "150308"}));
    // The five-digit date "50308" is handed on as written; only the time is padded.
    EXPECT_EQ(lines[9], (QStringList{"8", "$", "090500", "4807.0381", "N", "01131.0000", "E", "12.5", "50308"}));
    EXPECT_EQ(lines[14], (QStringList{"1", "S status line"}));
    EXPECT_EQ(lines[15], QStringList{cFileScan::kSkipLine});
    EXPECT_EQ(lines[16], (QStringList{"1", "|"}));
    EXPECT_EQ(lines[17], QStringList{cFileScan::kEndOfFile});
    // The work copy goes with the end of the scan.
    EXPECT_FALSE(QFileInfo::exists(workPath));
    // Reading to the end is not a failure.
    EXPECT_FALSE(scan.ScanFailed());
}

TEST_F(ScanTest, FileOfEmptyLines)
{
    cFileScan scan;
    ASSERT_TRUE(scan.InitializeTheFile(DataFile(QStringLiteral("scan_empty.GPS")), m_workFolder));
    // A file of empty lines counts no lines and no days. Each of its four lines answers kSkipLine
    // before the end.
    EXPECT_EQ(scan.LineCount, 0);
    EXPECT_EQ(scan.DayCount, 0);
    EXPECT_FALSE(scan.HasEvmRecords);
    const QList<QStringList> lines = AllLines(scan);
    ASSERT_EQ(lines.size(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[i], QStringList{cFileScan::kSkipLine});
    EXPECT_EQ(lines[4], QStringList{cFileScan::kEndOfFile});
}

TEST_F(ScanTest, AbortEndsTheScanAndRemovesTheWorkCopy)
{
    cFileScan scan;
    ASSERT_TRUE(scan.InitializeTheFile(DataFile(QStringLiteral("scan_days.GPS")), m_workFolder));
    QStringList fields;
    scan.SingleLine(fields);
    EXPECT_EQ(fields, (QStringList{"1", "?1234567"}));
    ASSERT_TRUE(QFileInfo::exists(scan.WorkPath()));
    // Setting AbortScan makes the next SingleLine answer the end at once and delete the work copy,
    // though lines remain.
    scan.AbortScan = true;
    scan.SingleLine(fields);
    EXPECT_EQ(fields, QStringList{cFileScan::kEndOfFile});
    EXPECT_FALSE(QFileInfo::exists(scan.WorkPath()));
    // After CloseTheFile the scan keeps answering the end.
    scan.CloseTheFile();
    scan.SingleLine(fields);
    EXPECT_EQ(fields, QStringList{cFileScan::kEndOfFile});
}

TEST_F(ScanTest, FixedNameWorkCopyOfEarlierVersionsIsRemoved)
{
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("Db/WORK.TXT"), QByteArray("*E99\r\n*E98\r\n*E97\r\n")));
    cFileScan scan;
    // InitializeTheFile deletes the leftover WORK.TXT. Its three lines never reach the scan, which
    // counts and hands on only the source's "*E12".
    ASSERT_TRUE(scan.InitializeTheFile(Source("*E12\r\n"), m_workFolder));
    EXPECT_EQ(scan.LineCount, 1);
    EXPECT_FALSE(QFileInfo::exists(m_workFolder + QStringLiteral("WORK.TXT")));
    const QList<QStringList> lines = AllLines(scan);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], (QStringList{"1", "*E12"}));
}

// Two runs on one database scan side by side: each reads its own file.
TEST_F(ScanTest, TwoScansInOneFolderReadTheirOwnCopies)
{
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("A.GPS"), "*E1\r\n"));
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("B.GPS"), "*E2\r\n*E3\r\n"));
    cFileScan a, b;
    ASSERT_TRUE(a.InitializeTheFile(m_ws.File(QStringLiteral("A.GPS")), m_workFolder));
    ASSERT_TRUE(b.InitializeTheFile(m_ws.File(QStringLiteral("B.GPS")), m_workFolder));
    // Both copies end when their scans reach the end, so no name is left in the folder.
    EXPECT_NE(a.WorkPath(), b.WorkPath());
    EXPECT_EQ(AllLines(a), (QList<QStringList>{{"1", "*E1"}, {cFileScan::kEndOfFile}}));
    EXPECT_EQ(AllLines(b), (QList<QStringList>{{"1", "*E2"}, {"1", "*E3"}, {cFileScan::kEndOfFile}}));
    EXPECT_TRUE(WorkFolderNames().isEmpty()) << WorkFolderNames().join(' ').toStdString();
}

// Copies of processes that are gone are removed; copies of live ones stay.
TEST_F(ScanTest, WorkCopiesOfKilledRunsAreRemoved)
{
    // The child starts a scan and leaves through _exit, which runs no destructors, so its work
    // copy stays behind under the child's pid. The exit status reports whether InitializeTheFile
    // succeeded.
    const pid_t child = fork();
    if (child == 0) {
        // A run killed in the middle of its scan.
        cFileScan killed;
        _exit(killed.InitializeTheFile(Source("*E12\r\n"), m_workFolder) ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0);
    // The child's leftover copy begins with "WORK-" and the child's pid, and it is the only name
    // in the folder.
    const QString left = QStringLiteral("WORK-%1-").arg(child);
    ASSERT_EQ(WorkFolderNames().size(), 1);
    ASSERT_TRUE(WorkFolderNames().constFirst().startsWith(left)) << WorkFolderNames().join(' ').toStdString();
    // A live run of this machine, and a run of another machine sharing the
    // folder (whose processes cannot be asked).
    const QString live =
        QStringLiteral("WORK-%1-%2-another.TXT").arg(QCoreApplication::applicationPid()).arg(cFileScan::HostTag());
    const QString elsewhere = QStringLiteral("WORK-%1-otherhost-another.TXT").arg(child);
    for (const QString& name : {live, elsewhere})
        ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("Db/") + name, "*E5\r\n"));

    // The new scan removes only the dead child's copy. The live copy, the other host's copy and
    // its own remain: three names.
    cFileScan scan;
    ASSERT_TRUE(scan.InitializeTheFile(Source("*E12\r\n"), m_workFolder));
    const QStringList names = WorkFolderNames();
    EXPECT_EQ(names.size(), 3) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains(live));
    EXPECT_TRUE(names.contains(elsewhere));
    EXPECT_TRUE(names.contains(QFileInfo(scan.WorkPath()).fileName()));
}

// A scan that ends without reading to the end (a failure, a stop, an
// exception in the caller) takes its work copy along.
TEST_F(ScanTest, WorkCopyGoesWithTheScan)
{
    QString path;
    {
        // Leaving the block after one of two lines destroys the scan, and the work copy goes with
        // it.
        cFileScan scan;
        ASSERT_TRUE(scan.InitializeTheFile(Source("*E12\r\n*E13\r\n"), m_workFolder));
        QStringList fields;
        scan.SingleLine(fields);
        path = scan.WorkPath();
        ASSERT_TRUE(QFileInfo::exists(path));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(WorkFolderNames().isEmpty());
}

TEST_F(ScanTest, WorkFolderWrittenEitherWay)
{
    // Without the trailing separator, with "\" separators, case kept.
    QString folder = m_ws.File(QStringLiteral("Db"));
    // Both forms must yield a copy that IsOwnWorkCopy accepts, and that check compares against
    // m_workFolder written with "/".
    for (const QString& given : {folder, QString(folder).replace(QLatin1Char('/'), QLatin1Char('\\'))}) {
        SCOPED_TRACE(given.toStdString());
        cFileScan scan;
        ASSERT_TRUE(scan.InitializeTheFile(Source("*E12\r\n"), given));
        EXPECT_TRUE(IsOwnWorkCopy(scan.WorkPath())) << scan.WorkPath().toStdString();
        EXPECT_TRUE(QFileInfo::exists(scan.WorkPath()));
        // Reading to the end removes each copy before the next turn.
        AllLines(scan);
    }
}

TEST_F(ScanTest, MissingSourceFailsAndRaisesTheError)
{
    cFileScan scan;
    Raised raised;
    Listen(scan, raised);
    // These references let the checks read the lists the handler fills.
    const QList<long>& numbers = raised.numbers;
    const QStringList& texts = raised.texts;
    // A missing source makes InitializeTheFile return false and raise one error, number 1000 with
    // its fixed text, which LastErrorNumber also keeps.
    EXPECT_FALSE(scan.InitializeTheFile(m_ws.File(QStringLiteral("none.GPS")), m_workFolder));
    EXPECT_TRUE(scan.ScanFailed());
    ASSERT_EQ(numbers.size(), 1);
    EXPECT_EQ(numbers[0], 1000);
    EXPECT_EQ(texts[0], QStringLiteral("Unexpected DOS error in Function: cFileScan.InitializeTheFile"));
    EXPECT_EQ(scan.LastErrorNumber(), 1000);
}

TEST_F(ScanTest, LostWorkCopyAbortsInsteadOfRepeatingALine)
{
    cFileScan scan;
    QList<long> numbers;
    scan.SetScanErrorHandler([&](long number, const QString&, bool&) { numbers.append(number); });
    ASSERT_TRUE(scan.InitializeTheFile(Source("*E12\r\n*V7\r\n"), m_workFolder));
    // Removing the work copy after the counts are taken leaves SingleLine nothing to read.
    ASSERT_TRUE(QFile::remove(scan.WorkPath()));
    // The list is preset to the first line's fields, so the kSkipLine answer shows the call did
    // not hand that line on again.
    QStringList fields{"1", "*E12"};
    scan.SingleLine(fields);
    EXPECT_EQ(fields, QStringList{cFileScan::kSkipLine});
    EXPECT_TRUE(scan.ScanFailed());
    EXPECT_TRUE(scan.AbortScan);
    // The failed read raises 1011 once and sets AbortScan, and the call after it answers the end.
    ASSERT_EQ(numbers.size(), 1);
    EXPECT_EQ(numbers[0], 1011);
    EXPECT_EQ(scan.LastErrorText(), QStringLiteral("Opening File. Error in Procedure: cFileScan.SingleLine"));
    scan.SingleLine(fields);
    EXPECT_EQ(fields, QStringList{cFileScan::kEndOfFile});
}

TEST_F(ScanTest, IgnoredErrorOnALostWorkCopyEndsTheScan)
{
    // A handler that ignores the error leaves the copy unreadable all the
    // same: the scan must end, not answer "Skip Line" for ever.
    cFileScan scan;
    QList<long> numbers;
    scan.SetScanErrorHandler([&](long number, const QString&, bool& ignoreError) {
        numbers.append(number);
        ignoreError = true;
    });
    ASSERT_TRUE(scan.InitializeTheFile(Source("*E12\r\n*V7\r\n"), m_workFolder));
    ASSERT_TRUE(QFile::remove(scan.WorkPath()));
    QStringList fields{"1", "*E12"};
    scan.SingleLine(fields);
    // With the error ignored, the same failed read answers the end straight away instead of
    // kSkipLine.
    EXPECT_EQ(fields, QStringList{cFileScan::kEndOfFile});
    EXPECT_TRUE(scan.ScanFailed());
    ASSERT_EQ(numbers.size(), 1);
    EXPECT_EQ(numbers[0], 1011);
    // Asked again, it stays at the end and raises nothing more.
    scan.SingleLine(fields);
    EXPECT_EQ(fields, QStringList{cFileScan::kEndOfFile});
    EXPECT_EQ(numbers.size(), 1);
    // WorkPath still names the removed copy.
    EXPECT_FALSE(QFileInfo::exists(scan.WorkPath()));
}

TEST_F(ScanTest, SingleByteTextComesBackCharacterForCharacter)
{
    cFileScan scan;
    // Bytes above 0x7f are read as Latin-1, one character each. 0xe9 comes back as U+00E9, and
    // "\xff\x80" converts back to the same two bytes. The comma still splits, giving the count and
    // two fields.
    ASSERT_TRUE(scan.InitializeTheFile(Source("S caf\xe9,\xff\x80\r\n"), m_workFolder));
    QStringList fields;
    scan.SingleLine(fields);
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[1], QString(QStringLiteral("S caf") + QChar(0xe9)));
    EXPECT_EQ(fields[2], QString(QChar(0xff)) + QChar(0x80));
    EXPECT_EQ(fields[2].toLatin1(), QByteArray("\xff\x80"));
}

TEST_F(ScanTest, CopiesOfAnEarlierLineStayAsTheyWere)
{
    cFileScan scan;
    ASSERT_TRUE(scan.InitializeTheFile(
        Source("$,83015,4807.0381,N,01131.0000,E,12.5,150308\r\n*E12\r\n#I1,150308,083016\r\n"),
        m_workFolder));
    QStringList fields;
    scan.SingleLine(fields);
    // The later calls refill the same fields list. The copies taken here must keep the first
    // answer, including "083015" padded from "83015".
    const QStringList firstLine = fields;
    const QString firstTime = fields[2];
    scan.SingleLine(fields);
    EXPECT_EQ(fields, (QStringList{"1", "*E12"}));
    scan.SingleLine(fields);
    EXPECT_EQ(fields, (QStringList{"3", "#I1", "150308", "083016"}));
    EXPECT_EQ(firstLine, (QStringList{"8", "$", "083015", "4807.0381", "N", "01131.0000", "E", "12.5", "150308"}));
    EXPECT_EQ(firstTime, QStringLiteral("083015"));
}

TEST_F(ScanTest, AbandonedCopyThatCannotBeDeletedIsReportedAndTheScanGoesOn)
{
    // A folder in an old work copy's place cannot be deleted; the scan has a
    // copy of its own all the same.
    ASSERT_TRUE(QDir(m_workFolder).mkpath(QStringLiteral("WORK.TXT/inside")));
    cFileScan scan;
    Raised raised;
    Listen(scan, raised);
    // A folder named WORK.TXT, with an entry inside, stands where an old copy would be.
    // InitializeTheFile raises 1012 with its text but still returns true and counts the line, and
    // the folder stays.
    EXPECT_TRUE(scan.InitializeTheFile(Source("*E12\r\n"), m_workFolder));
    EXPECT_FALSE(scan.ScanFailed());
    EXPECT_EQ(raised.numbers, (QList<long>{1012}));
    EXPECT_EQ(raised.texts.value(0), QStringLiteral("Deleting File. Error in Procedure:cFileScan.InitializeTheFile"));
    EXPECT_EQ(scan.LineCount, 1);
    EXPECT_TRUE(QFileInfo(m_workFolder + QStringLiteral("WORK.TXT")).isDir());
}

TEST_F(ScanTest, DatesAndTimesOfTheWrongLength)
{
    // A date of the wrong length adds no day; a time of the wrong length
    // leaves the day in the table without times. Either clears FileIsValid.
    const struct {
        const char* line;
        bool valid;
        int days;
        const char* first;
    } cases[] = {
        {"$,083015,4807.0381,N,01131.0000,E,12.5,1503081", false, 0, "0"},
        {"#I1,1503,083015", false, 0, "0"},
        {"#I1,150308,0830", false, 1, "0"},
        {"!TIN:5,12,0830150,150308", false, 1, "0"},
        {"!ODO:5,12,45000,083400,", false, 0, "0"},
        {"!INV:5,12,3,4, 083500 , 150308 ", true, 1, "083500"},
        {"!JOUT:5,12,83500,50308", true, 1, "83500"},
    };
    // The spaces in the "!INV" case are trimmed before the lengths are checked, so the day table
    // holds "083500". The five-digit "!JOUT" time stays "83500" there, unpadded.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        cFileScan scan;
        ASSERT_TRUE(scan.InitializeTheFile(Source(QByteArray(c.line) + "\r\n"), m_workFolder));
        EXPECT_EQ(scan.FileIsValid, c.valid);
        EXPECT_EQ(scan.DayCount, c.days);
        // With no day, or a day without times, DayTimeStart(1) and DayTimeEnd(1) both answer "0".
        EXPECT_EQ(scan.DayTimeStart(1), QLatin1String(c.first));
        EXPECT_EQ(scan.DayTimeEnd(1), QLatin1String(c.first));
        // Reading to the end removes the copy before the next case.
        AllLines(scan);
    }
}

}  // namespace
