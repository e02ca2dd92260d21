// The rotating log: header, wrapping, the kept-open file and rotation.
#include "core/COM_Date.h"
#include "core/MessageBox.h"
#include "tests/core/test_log_support.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <thread>

namespace {

QString Repeat(const QString& piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

struct WrapCase {
    const char* label;
    QString message;
    std::vector<int> lengths;
};

// Each piece ends at the first blank found at or after the 69th character, and that blank stays at
// the end of its piece. Joining the pieces must give the message back unchanged. For "123456789 "
// repeated 20 times the blanks fall at 10, 20, …, 70, so the first piece ends at 70; the next also
// takes 70, and the 60 left over form the last piece. A blank only at the 68th character never
// triggers a cut, so all 78 characters stay together.
TEST(LogWrap, PiecesEndAtTheFirstBlankFrom69thCharacter)
{
    const std::vector<WrapCase> cases = {
        {"150 characters without blanks", QString(150, 'x'), {150}},
        {"200 characters, a blank every 10", Repeat("123456789 ", 20), {70, 70, 60}},
        {"one character", "x", {1}},
        {"empty", "", {}},
        {"blank at the 69th character", QString(68, 'a') + " b", {69, 1}},
        {"blank at the 68th character only", QString(67, 'a') + " " + QString(10, 'b'), {78}},
        {"closing blank", QString(68, 'a') + " ", {69}},
        {"line breaks stay inside a piece", "first\r\nsecond", {13}},
    };
    // Lengths are compared as a whole vector, so an extra empty piece (for example after a closing
    // blank) or a missing one fails the case, as would a wrong split point.
    for (const WrapCase& c : cases) {
        const QStringList pieces = WrapLogMessage(c.message);
        std::vector<int> lengths;
        for (const QString& p : pieces) lengths.push_back(int(p.size()));
        EXPECT_EQ(lengths, c.lengths) << c.label;
        EXPECT_EQ(pieces.join(QString()), c.message) << c.label;
    }
}

// Each test gets its own LogCapture, so the log file starts closed and lives in a fresh temporary
// folder. TearDown clears gsUserName because it is global and would otherwise appear in the
// headers of later tests.
class LogTest : public ::testing::Test {
protected:
    void TearDown() override { gsUserName.clear(); }
    // Lines of the log, split at CR LF.
    QStringList Lines() const
    {
        QStringList lines = log.Text().split(QStringLiteral("\r\n"));
        // A log that ends in CR LF splits into a trailing empty string, which is dropped here so
        // the count is the number of real lines; an absent or empty log gives an empty list.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    // Rotated copies carry the six-character program prefix followed by their number, so
    // CopyPath(3) is CoreTe3.LOG in the workspace.
    QString CopyPath(int n) const { return log.ws.File(QStringLiteral("CoreTe%1.LOG").arg(n)); }
    static bool Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // Truncates any existing file; returns false when the file cannot be opened or fewer bytes
        // were written than given.
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        // An absent file reads as "<missing>" rather than as empty bytes, so a comparison against
        // expected content cannot pass by accident.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    LogCapture log;
};

TEST_F(LogTest, EntryIsHeaderAndIndentedBody)
{
    // The header time is checked to lie between these two readings; the fixed-width MM/dd HH:mm:ss
    // text compares as strings in time order.
    const QString before = FromDateTimeValue(GetGMTNow()).toString("MM/dd HH:mm:ss");
    LogError("Something failed", "");
    const QString after = FromDateTimeValue(GetGMTNow()).toString("MM/dd HH:mm:ss");
    EXPECT_EQ(LogFilePath(), log.Path());
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 2);
    const QString header = lines[0];
    // System and Form are empty and fields are separated by two blanks; with no user name set the
    // User field is empty too, and the machine name ends the line.
    const QRegularExpression rx(
        R"(^(\d\d/\d\d \d\d:\d\d:\d\d) GMT  System:  Form:   User:   Machine: (.+)$)");
    const QRegularExpressionMatch m = rx.match(header);
    ASSERT_TRUE(m.hasMatch()) << header.toStdString();
    EXPECT_GE(m.captured(1), before);
    EXPECT_LE(m.captured(1), after);
    EXPECT_EQ(m.captured(2), ComputerName());
    // Body lines are indented by eight blanks.
    EXPECT_EQ(lines[1], "        Something failed");
    EXPECT_TRUE(log.Text().endsWith("\r\n"));
}

TEST_F(LogTest, HeaderNamesTheUser)
{
    gsUserName = "dispatch";
    LogError("x");
    // A set user name sits between "User: " and the two blanks before Machine.
    EXPECT_TRUE(Lines().value(0).contains(" GMT  System:  Form:   User: dispatch  Machine: "));
}

TEST_F(LogTest, BodyShapes)
{
    LogError(Repeat("123456789 ", 20));
    LogError("");
    LogError("first\r\nsecond");
    const QStringList lines = Lines();
    // Eight lines: the 200-character message gives a header plus three pieces (70, 70 and 60
    // characters), the empty message gives only its header, and the message with a line break
    // gives a header plus two lines.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[1], "        " + Repeat("123456789 ", 7));
    EXPECT_EQ(lines[2], "        " + Repeat("123456789 ", 7));
    EXPECT_EQ(lines[3], "        " + Repeat("123456789 ", 6));
    EXPECT_TRUE(lines[4].contains(" GMT  System:"));  // empty message: header alone
    EXPECT_TRUE(lines[5].contains(" GMT  System:"));
    EXPECT_EQ(lines[6], "        first");
    // Only the start of each piece is indented, so the text after the embedded CR LF begins at the
    // left margin.
    EXPECT_EQ(lines[7], "second");
}

// After "one" the log stays open: a rename does not stop "two" from reaching the renamed file, and
// the old path is not recreated. Only CloseLogFile makes the next entry open the path anew.
TEST_F(LogTest, FileStaysOpenBetweenEntries)
{
    LogError("one");
    // The kept handle goes on writing into the file under its new name.
    ASSERT_TRUE(QFile::rename(log.Path(), log.ws.File("moved.LOG")));
    LogError("two");
    EXPECT_FALSE(QFile::exists(log.Path()));
    EXPECT_TRUE(Read(log.ws.File("moved.LOG")).contains("        two\r\n"));
    // Closed, the next entry opens the log afresh.
    CloseLogFile();
    LogError("three");
    EXPECT_TRUE(log.Contains("        three\r\n"));
    EXPECT_FALSE(log.Contains("two"));
}

// 58500 bytes already in the file is not enough to rotate; the entry is appended after the
// existing bytes.
TEST_F(LogTest, NoRotationAt58500Bytes)
{
    ASSERT_TRUE(Write(log.Path(), QByteArray(58500, 'a')));
    LogError("appended");
    EXPECT_FALSE(QFile::exists(CopyPath(1)));
    const QByteArray text = Read(log.Path());
    EXPECT_TRUE(text.startsWith(QByteArray(58500, 'a')));
    EXPECT_TRUE(text.endsWith("        appended\r\n"));
}

// A file already at kLogRotateBytes is rotated before the entry is written. The current file
// becomes copy 1, each copy n moves to n+1, the old copy 10 is dropped rather than becoming an
// 11th, and the fresh log holds only the new entry.
TEST_F(LogTest, RotationAt58501BytesThroughTenCopies)
{
    const QByteArray current(kLogRotateBytes, 'c');
    ASSERT_TRUE(Write(log.Path(), current));
    for (int n = 1; n <= 10; ++n) ASSERT_TRUE(Write(CopyPath(n), "copy " + QByteArray::number(n)));
    LogError("fresh");
    EXPECT_EQ(Read(CopyPath(1)), current);
    for (int n = 2; n <= 10; ++n) EXPECT_EQ(Read(CopyPath(n)), "copy " + QByteArray::number(n - 1)) << n;
    EXPECT_FALSE(QFile::exists(CopyPath(11)));
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], "        fresh");
}

// Only copies that exist move up one number: 1→2, 2→3 and 5→6. The missing 3 and 4 leave gaps, so
// afterwards 4 and 5 do not exist.
TEST_F(LogTest, RotationKeepsGapsInTheCopies)
{
    ASSERT_TRUE(Write(log.Path(), QByteArray(60000, 'c')));
    for (int n : {1, 2, 5}) ASSERT_TRUE(Write(CopyPath(n), "copy " + QByteArray::number(n)));
    LogError("fresh");
    EXPECT_EQ(Read(CopyPath(1)), QByteArray(60000, 'c'));
    EXPECT_EQ(Read(CopyPath(2)), "copy 1");
    EXPECT_EQ(Read(CopyPath(3)), "copy 2");
    EXPECT_EQ(Read(CopyPath(6)), "copy 5");
    for (int n : {4, 5, 7, 8, 9, 10}) EXPECT_FALSE(QFile::exists(CopyPath(n))) << n;
}

// The size is checked before an entry is written: the first entry pushes the file past the limit
// without rotating, and the next entry rotates the open file, so "after" is the first body line of
// the new log.
TEST_F(LogTest, RotatesWhileKeptOpen)
{
    LogError(QString(kLogRotateBytes, 'x'));
    EXPECT_FALSE(QFile::exists(CopyPath(1)));
    LogError("after");
    EXPECT_TRUE(QFile::exists(CopyPath(1)));
    EXPECT_EQ(Lines().value(1), "        after");
}

// With gsDBFolder empty, the log goes to the current directory; the previous working directory is
// put back at the end.
TEST_F(LogTest, WorkingFolderBeforeTheDatabaseFolderIsKnown)
{
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(log.ws.Path()));
    gsDBFolder.clear();
    LogError("early");
    EXPECT_TRUE(log.Contains("        early\r\n"));
    EXPECT_EQ(LogFilePath(), QDir::currentPath() + "/CoreTe.LOG");
    QDir::setCurrent(old);
}

// A folder written with backslashes and no closing separator still reaches the same log.
TEST_F(LogTest, BackslashDatabaseFolder)
{
    QString folder = log.ws.Path();
    folder.replace('/', '\\');
    gsDBFolder = folder;  // no closing separator either
    LogError("slashes");
    EXPECT_TRUE(log.Contains("        slashes\r\n"));
}

// An unreachable folder produces exactly one critical box and drops the entry. Once the folder is
// valid again, the next entry is written and no further box appears.
TEST_F(LogTest, MissingFolderShowsThePathBoxAndReturns)
{
    MsgBoxRecorder boxes;
    gsDBFolder = log.ws.File("no/such/folder/");
    LogError("lost");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Cannot locate the Path");
    EXPECT_EQ(boxes.shown[0].style, vbCritical);
    EXPECT_EQ(boxes.shown[0].prompt,
              "Cannot access the path specified for the Primary System Path: " + gsDBFolder
                  + " Please check this path and restart the program.");
    // Once the folder is back the next entry is written.
    gsDBFolder = log.ws.Path() + "/";
    LogError("found");
    EXPECT_TRUE(log.Contains("        found\r\n"));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// Four threads each write 50 entries, giving 200 entries of two lines, or 400 lines. Headers must
// fall on even indexes and bodies on odd ones, so no entry is split by another thread's lines.
TEST_F(LogTest, EntriesFromSeveralThreadsStayWhole)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) LogError(QStringLiteral("thread %1 entry %2").arg(t).arg(i));
        });
    }
    for (std::thread& th : threads) th.join();
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 400);
    for (int i = 0; i < lines.size(); i += 2) {
        EXPECT_TRUE(lines[i].contains(" GMT  System:")) << i;
        EXPECT_TRUE(lines[i + 1].startsWith("        thread ")) << i;
    }
}

// The log name takes at most six characters of the program name ("pontera" becomes "ponter"),
// while a shorter name such as "orv" is kept whole. The last call restores the name LogCapture
// uses.
TEST(LogNames, ProgramAndMachine)
{
    SetProgramName("pontera");
    EXPECT_TRUE(LogFilePath().endsWith("/ponter.LOG"));
    SetProgramName("orv");
    EXPECT_TRUE(LogFilePath().endsWith("/orv.LOG"));
    SetProgramName("CoreTests");
    EXPECT_FALSE(ComputerName().isEmpty());
}

}  // namespace
