// Cleaning of damaged tracker files: input files and the cleaned files
// expected from them, and the guarantee that a failed clean leaves the
// original as it was.
#include "processing/cFileAnalizer.h"

#include "core/globals.h"
#include "tests/processing/TrackerTestFiles.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using trackertest::DataFile;
using trackertest::kDamagedPositions;
using trackertest::ReadAll;

// Counts only '\n' bytes, so a last line with no line end adds nothing; the LineEndsBecomeCrLf
// test shows LinesRead counts such a line anyway.
int CountLines(const QByteArray& text)
{
    return int(text.count('\n'));
}

// The unit table of the fixture: one unit with a vehicle.
long FixtureVehicleLookup(const QString& serial)
{
    // Only "SN100" maps to vehicle 5. Every other serial, the empty one included, gives 0.
    return serial == QLatin1String("SN100") ? 5 : 0;
}

// The clock of every cleaning test stands at 20 March 2008.
const QDate kToday(2008, 3, 20);

// Each parameter names a pair of data files, clean_<name>.GPS and clean_<name>.expected. The input
// is written into a fresh workspace as UNIT.GPS and cleaned in place.
class CleanFileTest : public ::testing::TestWithParam<const char*> {
protected:
    // The global database folder points at this test's workspace, with a trailing slash, while the
    // test runs. TearDown clears it again so no later test sees a removed folder.
    void SetUp() override { gsDBFolder = m_ws.Path() + QLatin1Char('/'); }
    void TearDown() override { gsDBFolder.clear(); }
    testsupport::TempWorkspace m_ws;
};

TEST_P(CleanFileTest, CleansToTheExpectedFile)
{
    const QString name = QString::fromLatin1(GetParam());
    const QByteArray input = ReadAll(DataFile(QStringLiteral("clean_%1.GPS").arg(name)));
    const QByteArray expected = ReadAll(DataFile(QStringLiteral("clean_%1.expected").arg(name)));
    // The same path is both source and target: AnalizeFile is given UNIT.GPS and a work copy
    // beside it named UNIT.GPS_temp.
    const QString path = m_ws.File(QStringLiteral("UNIT.GPS"));
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("UNIT.GPS"), input));

    cFileAnalizer cleaner(FixtureVehicleLookup);
    // A fixed date keeps the expected files valid whatever day the suite runs on.
    cleaner.SetToday(kToday);
    ASSERT_TRUE(cleaner.AnalizeFile(path, path + QStringLiteral("_temp")));

    // After success the original path holds exactly the expected bytes, and the work copy is gone.
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("_temp")));
    EXPECT_EQ(cleaner.ReadResult, cFileAnalizer::kRead);
    EXPECT_EQ(cleaner.WriteResult, cFileAnalizer::kWritten);
    // LinesRead must equal the input's line count and LinesWritten the expected file's. So every
    // input line is read, and only the kept lines are written.
    EXPECT_EQ(cleaner.LinesRead, CountLines(input));
    EXPECT_EQ(cleaner.LinesWritten, CountLines(expected));
}

// The name generator returns the parameter itself, so a failing case is reported under its
// data-file name, such as .../noise. Each name must stay a valid test-name identifier.
INSTANTIATE_TEST_SUITE_P(Cases, CleanFileTest,
                         ::testing::Values("wellformed", "fivedigit", "runtogether", "noise",
                                           "poweron", "heldback", "midnight", "serial", "failall",
                                           "year", "future", "badpoint", "pendingcleared", "evm",
                                           "datarecords", "identity", "coordinates", "monthdays",
                                           "ignitionorder", "poweronlines", "poweronclears", "positions",
                                           "nospeed"),
                         [](const auto& info) { return std::string(info.param); });

class CleanLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { gsDBFolder = m_ws.Path() + QLatin1Char('/'); }
    void TearDown() override { gsDBFolder.clear(); }
    testsupport::TempWorkspace m_ws;
};

// Each version's point layout is cleaned as its own, the version taken from
// a "}", "&" or short "?" line: the layout's good points stay, true
// positions on a pole, on the date line and under one degree among them; a
// point with a damaged coordinate field, or in another layout, is dropped
// and nothing else.
TEST_F(CleanLayoutTest, EachLayoutKeepsItsPointsAndDropsOnlyTheDamagedOnes)
{
    // Every layout must keep these five coordinate pairs as written. They include 90 degrees south
    // on the 180th meridian, a point just short of both limits, and values under one degree.
    const char* const kKept[] = {"4807.0381,N,01131.0000,E", "9000.0000,S,18000.0000,W",
                                 "0000.5000,N,00007.1234,W", "8959.9999,N,17959.9999,E",
                                 "0000.0002,S,00000.0002,E"};
    // For each version line there are two tails. afterCoordinates is the correct tail for its
    // layout. otherLayout is the tail of a different layout, used for one point that must be
    // dropped. Only "?2.3" has no speed field.
    const struct {
        const char* versionLine;
        const char* afterCoordinates;  // speed and date as the layout has them
        const char* otherLayout;
    } layouts[] = {{"}1.0", ",12.5,150308", ",150308"},
                   {"?2.3", ",150308", ",12.5,150308"},
                   {"&2.9", ",12.5,150308", ",150308"},
                   {"}4.1", ",12.5,150308", ",150308"}};
    const QString path = m_ws.File(QStringLiteral("UNIT.GPS"));
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.versionLine);
        // A serial number on a "?" line leaves the layout as the version gave it.
        const QByteArray header = QByteArray(l.versionLine) + "\r\n?KT100X\r\n";
        // Input and expected start from the same header, so the version and serial lines must
        // survive cleaning unchanged.
        QByteArray input = header;
        QByteArray expected = header;
        // second restarts for each layout and counts up across all its points, so no two points
        // share a time. For example, the third point made gets "$,083002,".
        int second = 0;
        const auto point = [&second](const char* fields, const char* after) {
            return "$,0830" + QByteArray::number(second++).rightJustified(2, '0') + "," + fields + after + "\r\n";
        };
        // keep adds one identical line to both input and expected, for a point that must survive.
        const auto keep = [&](const char* fields) {
            const QByteArray line = point(fields, l.afterCoordinates);
            input += line;
            expected += line;
        };
        for (const char* fields : kKept)
            keep(fields);
        // Each damaged point goes into the input only and is followed by a kept point. The
        // expected file therefore differs by exactly that one line.
        for (const auto& d : kDamagedPositions) {
            input += point(d.fields, l.afterCoordinates);
            keep(kKept[0]);
        }
        // A well-formed point in another layout's shape is in the input only, so it must be
        // dropped. The kept point after it shows that nothing following it is lost.
        input += point(kKept[0], l.otherLayout);
        keep(kKept[0]);
        ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("UNIT.GPS"), input));

        // A new cleaner for each layout, so nothing from the previous version line carries over.
        cFileAnalizer cleaner(FixtureVehicleLookup);
        cleaner.SetToday(kToday);
        ASSERT_TRUE(cleaner.AnalizeFile(path, path + QStringLiteral("_temp")));
        EXPECT_EQ(ReadAll(path), expected);
    }
}

class CleanFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gsDBFolder = m_ws.Path() + QLatin1Char('/');
        // Only the path is set here; each test decides whether UNIT.GPS exists.
        m_path = m_ws.File(QStringLiteral("UNIT.GPS"));
    }
    void TearDown() override { gsDBFolder.clear(); }

    // A clean file of many points: large enough that the cleaner writes
    // it out in several pieces.
    QByteArray ManyPoints(int count) const
    {
        // Point i is stamped at t = i + 1 seconds. For example, i = 3660 gives t = 3661, written
        // "010101". Each line is 47 bytes, so 40000 points make about 1.9 MB.
        QByteArray text;
        for (int i = 0; i < count; ++i) {
            const int t = 1 + i;
            const int hh = t / 3600, mm = t / 60 % 60, ss = t % 60;
            text += QStringLiteral("$,%1%2%3,4807.0381,N,01131.0000,E,12.5,150308\r\n")
                        .arg(hh, 2, 10, QLatin1Char('0'))
                        .arg(mm, 2, 10, QLatin1Char('0'))
                        .arg(ss, 2, 10, QLatin1Char('0'))
                        .toLatin1();
        }
        return text;
    }

    testsupport::TempWorkspace m_ws;
    QString m_path;
};

// No file exists before the call. The cleaner must report kFileMissing and create neither the file
// nor a work copy.
TEST_F(CleanFailureTest, MissingFileIsReportedAndNothingIsMade)
{
    cFileAnalizer cleaner(FixtureVehicleLookup);
    EXPECT_FALSE(cleaner.AnalizeFile(m_path, m_path + QStringLiteral("_temp")));
    EXPECT_EQ(cleaner.ReadResult, cFileAnalizer::kFileMissing);
    EXPECT_FALSE(QFileInfo::exists(m_path));
    EXPECT_FALSE(QFileInfo::exists(m_path + QStringLiteral("_temp")));
}

// An empty file fails with kFileEmpty but stays where it is, and no work copy is made.
TEST_F(CleanFailureTest, EmptyFileIsReportedAndLeftAlone)
{
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("UNIT.GPS"), QByteArray()));
    cFileAnalizer cleaner(FixtureVehicleLookup);
    EXPECT_FALSE(cleaner.AnalizeFile(m_path, m_path + QStringLiteral("_temp")));
    EXPECT_EQ(cleaner.ReadResult, cFileAnalizer::kFileEmpty);
    EXPECT_TRUE(QFileInfo::exists(m_path));
    EXPECT_FALSE(QFileInfo::exists(m_path + QStringLiteral("_temp")));
}

TEST_F(CleanFailureTest, UnwritableWorkCopyLeavesTheOriginal)
{
    const QByteArray original = ReadAll(DataFile(QStringLiteral("clean_noise.GPS")));
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("UNIT.GPS"), original));
    cFileAnalizer cleaner(FixtureVehicleLookup);
    // The destination's folder does not exist, so the work copy cannot be opened.
    const QString dest = m_ws.File(QStringLiteral("no such folder/UNIT.GPS_temp"));
    EXPECT_FALSE(cleaner.AnalizeFile(m_path, dest));
    EXPECT_EQ(cleaner.WriteResult, cFileAnalizer::kWorkCopyFailed);
    EXPECT_FALSE(cleaner.ErrorText.isEmpty());
    EXPECT_EQ(ReadAll(m_path), original);
}

TEST_F(CleanFailureTest, WriteFailureInTheMiddleLeavesTheOriginal)
{
    // A leading junk line, then 40000 points, far beyond the 64 KiB limit set below.
    const QByteArray original = QByteArray("xx*E12\r\n") + ManyPoints(40000);
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("UNIT.GPS"), original));
    const QString dest = m_path + QStringLiteral("_temp");

    // Files may grow to 64 KiB only: the cleaner's first write of the
    // cleaned text, well into the walk, fails part-way.
    rlimit old{};
    // The current limit is saved so it can be restored right after the call.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignoring it makes
    // the write fail with an error instead, which the cleaner must handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, which the process may raise again to restore the old one.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    cFileAnalizer cleaner(FixtureVehicleLookup);
    cleaner.SetToday(kToday);
    const bool ok = cleaner.AnalizeFile(m_path, dest);
    // Restored before any check, so gtest's output and later tests are not held to 64 KiB.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(cleaner.WriteResult, cFileAnalizer::kWorkCopyFailed);
    // A count between zero and the total shows the failure came part-way through, not before
    // reading began or after the last line.
    EXPECT_GT(cleaner.LinesRead, 0);
    EXPECT_LT(cleaner.LinesRead, CountLines(original));
    EXPECT_EQ(ReadAll(m_path), original);
    // The partial work copy must be removed, not left behind.
    EXPECT_FALSE(QFileInfo::exists(dest));
}

TEST_F(CleanFailureTest, FailedReplaceLeavesTheOriginal)
{
    // A work copy on another file system cannot be renamed over the file.
    struct stat shm {}, work {};
    // The failure can be forced only if /dev/shm sits on a different device from the workspace; on
    // one device the rename would simply succeed.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(m_ws.Path()).constData(), &work) != 0
        || shm.st_dev == work.st_dev)
        GTEST_SKIP() << "no second file system to force the failure";
    const QByteArray original = ReadAll(DataFile(QStringLiteral("clean_noise.GPS")));
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("UNIT.GPS"), original));
    // The process id keeps parallel runs from sharing one work copy path.
    const QString dest = QStringLiteral("/dev/shm/orv_clean_%1_temp").arg(QCoreApplication::applicationPid());
    cFileAnalizer cleaner(FixtureVehicleLookup);
    cleaner.SetToday(kToday);
    EXPECT_FALSE(cleaner.AnalizeFile(m_path, dest));
    // The work copy is made, but putting it over the original fails. The original must stay as it
    // was, and the work copy must still be removed.
    EXPECT_EQ(cleaner.WriteResult, cFileAnalizer::kReplaceFailed);
    EXPECT_EQ(ReadAll(m_path), original);
    EXPECT_FALSE(QFileInfo::exists(dest));
}

TEST_F(CleanFailureTest, StaleWorkCopyIsReplaced)
{
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("UNIT.GPS"), ReadAll(DataFile(QStringLiteral("clean_heldback.GPS")))));
    // A leftover work copy from an earlier run must neither block the clean nor leak into the
    // result.
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("UNIT.GPS_temp"), QByteArray("left over\r\n")));
    cFileAnalizer cleaner(FixtureVehicleLookup);
    cleaner.SetToday(kToday);
    EXPECT_TRUE(cleaner.AnalizeFile(m_path, m_path + QStringLiteral("_temp")));
    EXPECT_EQ(ReadAll(m_path), ReadAll(DataFile(QStringLiteral("clean_heldback.expected"))));
    EXPECT_FALSE(QFileInfo::exists(m_path + QStringLiteral("_temp")));
}

TEST_F(CleanFailureTest, SingleByteTextKeepsEveryByte)
{
    // The first line holds bytes above 0x7F, some not forming valid UTF-8. The file must come back
    // byte for byte, so the cleaner may not convert the text to and from Unicode.
    const QByteArray text("S caf\xe9 \xff\x80 \xc3(\r\n"
                          "$,083015,4807.0381,N,01131.0000,E,12.5,150308\r\n");
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("UNIT.GPS"), text));
    cFileAnalizer cleaner(FixtureVehicleLookup);
    cleaner.SetToday(kToday);
    ASSERT_TRUE(cleaner.AnalizeFile(m_path, m_path + QStringLiteral("_temp")));
    EXPECT_EQ(ReadAll(m_path), text);
}

TEST_F(CleanFailureTest, LineEndsBecomeCrLf)
{
    // The input is one bare "\n" and a last line with no line end. Both come out as "\r\n", and
    // both counts are 2.
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("UNIT.GPS"), QByteArray("*E12\n*V7")));
    cFileAnalizer cleaner(FixtureVehicleLookup);
    ASSERT_TRUE(cleaner.AnalizeFile(m_path, m_path + QStringLiteral("_temp")));
    EXPECT_EQ(ReadAll(m_path), QByteArray("*E12\r\n*V7\r\n"));
    EXPECT_EQ(cleaner.LinesRead, 2);
    EXPECT_EQ(cleaner.LinesWritten, 2);
}

}  // namespace
