// Data cleanup: both ways through repair and compaction, their log lines,
// the start-up path, and the size state.
#include "records_fixture.h"

#include "core/DatabaseRebuild.h"
#include "core/DatabaseSizeText.h"
#include "core/clsDBUtil.h"
#include "platform/ini/IniFile.h"
#include "records/DataCleanup.h"
#include "records/frmMain.h"
#include "tests/support/TestSupport.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {
// Base setup runs first because the two INI keys store the folder and file name that the base
// fixture has just placed in gsDBFolder and gsDBName; teardown clears the repair flag that the
// start-up tests raise, so it does not carry into the next test.
class CleanupTest : public RecordsDbTest {
protected:
    void SetUp() override
    {
        RecordsDbTest::SetUp();
        PutOneIniKey("PRIMARY", "Field1", gsDBFolder);
        PutOneIniKey("PRIMARY", "Field2", gsDBName);
    }
    void TearDown() override
    {
        gbDBNeedsRepair = false;
        RecordsDbTest::TearDown();
    }

    // The menu handler's first steps, then the window (shown, not run modally).
    std::unique_ptr<frmMain> OpenFromMenu(const QString& switches = QString())
    {
        // Mirrors the menu handler: the host's connections close before the window opens, so
        // goDatabase is empty while the window is up. The switches text reaches clsDBUtil
        // unchanged, for example "/NOLOG".
        host.CloseDatabases();
        goDBUtil = std::make_shared<clsDBUtil>(switches);
        auto w = std::make_unique<frmMain>(host);
        w->show();
        return w;
    }

    static void Begin(frmMain& w)
    {
        // The work may finish after the click returns, so IsBusy is polled for up to 20 seconds
        // instead of being read once.
        w.findChild<QPushButton*>("cmdAction")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.IsBusy(), 20000);
    }

    // Log text with the wrapping undone.
    QString Log()
    {
        QString text = LogText();
        // A line break, with or without a carriage return, plus the indentation of the next line
        // becomes one space. For example, "Begin Compact\n    Operation" reads "Begin Compact
        // Operation", so whole phrases can be searched.
        text.replace(QRegularExpression("\\r?\\n\\s+"), " ");
        return text;
    }

    // Plain concatenation, so gsDBFolder must already end with a separator.
    QString Path() const { return gsDBFolder + gsDBName; }
};
TEST(DatabaseSize, Thresholds)
{
    struct Case { qint64 bytes; const char* text; bool caution; };
    // The cases sit on the boundaries. Exactly 500,000 KB still gives the plain text, which alone
    // ends in a space, and one more KB gives the maintenance text. One byte under 700,000 KB is
    // shown as 700,000 KB but brings no caution, so the caution check works on bytes, not on the
    // rounded figure.
    const Case cases[] = {
        {0, "Database Size - 0 KB ", false},
        {1024 * 1234, "Database Size - 1,234 KB ", false},
        {500000LL * 1024, "Database Size - 500,000 KB ", false},
        {500000LL * 1024 + 1024, "Routine Database Maintenance Needed - 500,001 KB", false},
        {700000LL * 1024 - 1, "Routine Database Maintenance Needed - 700,000 KB", false},
        {700000LL * 1024, "CAUTION - DB Maintenance Needed - 700,000 KB", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DatabaseSizeText(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
        EXPECT_EQ(DatabaseSizeNeedsCaution(c.bytes), c.caution) << c.bytes;
    }
}

TEST_F(CleanupTest, SizeStateOnTheStatusBarWithTheCautionBox)
{
    MsgBoxRecorder boxes;
    // The program drops its connection before the file is grown in place to exactly the caution
    // threshold of 700,000 × 1024 bytes.
    DisconnectProgram();
    QFile f(Path());
    ASSERT_TRUE(f.resize(700000LL * 1024));
    f.close();
    ShowDatabaseSizeState(host);
    EXPECT_EQ(host.panelText, "CAUTION - DB Maintenance Needed - 700,000 KB");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Caution");
    EXPECT_EQ(boxes.shown[0].style, vbCritical);
}

TEST_F(CleanupTest, WindowRepairsCompactsAndReopens)
{
    Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier) VALUES (1, 'A1')");
    auto w = OpenFromMenu();
    EXPECT_EQ(w->StatusText(), CleanupSteps::ReadyText());
    EXPECT_FALSE(goDatabase);
    Begin(*w);
    const QString path = Path();
    EXPECT_EQ(w->StatusText(), "Repairing " + path + "...\nRepair operation was successful.\n\nCompacting " + path +
                                   "...\nCompacting operation was successful.");
    EXPECT_FALSE(w->findChild<QPushButton*>("cmdAction")->isEnabled());
    EXPECT_EQ(w->findChild<QPushButton*>("cmdExit")->text(), "Exit");
    w->findChild<QPushButton*>("cmdExit")->click();
    EXPECT_FALSE(w->isVisible());
    // Exit first closes and then reopens the databases; the refreshed size text and the surviving
    // VehicleInfo row confirm that the reopened file is usable.
    EXPECT_EQ(host.calls.mid(0, 2), (QStringList{"CloseDatabases", "ReopenDatabases"}));
    EXPECT_TRUE(host.panelText.startsWith("Database Size - "));
    ASSERT_TRUE(goDatabase);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VehicleInfo"), 1);
    EXPECT_FALSE(goDBUtil);
    const QString log = Log();
    const QStringList lines = {"********Begin Orvane", "Orvane Parameters: ",
                               "Begin Cleanup Routine.  Database Name: " + path, "Repair operation successful",
                               "Begin Compact Operation.  Database: " + path, "Compact operation successful",
                               "********End Orvane"};
    // Each search starts where the previous line was found, so the lines must appear in this
    // order. A missing line leaves the position unchanged, so the lines after it are still
    // checked.
    qsizetype at = 0;
    for (const QString& line : lines) {
        const qsizetype found = log.indexOf(line, at);
        EXPECT_GE(found, 0) << line.toStdString();
        if (found >= 0) at = found;
    }
}

TEST_F(CleanupTest, FailedRepairSkipsTheCompactionAndShowsTheErrorBlock)
{
    auto w = OpenFromMenu();
    {
        // 4096 bytes of 'x' are not a database, so the repair fails. The unchanged size afterwards
        // shows that no compaction and no rewrite took place.
        QFile f(Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
    }
    Begin(*w);
    EXPECT_TRUE(w->StatusText().startsWith("ErrorNum: ")) << w->StatusText().toStdString();
    EXPECT_TRUE(w->StatusText().contains("\nErrorMsg: "));
    EXPECT_TRUE(w->StatusText().contains("\nErrorSrc: "));
    EXPECT_TRUE(goDBUtil->Success);
    EXPECT_FALSE(w->findChild<QPushButton*>("cmdAction")->isEnabled());
    EXPECT_EQ(w->findChild<QPushButton*>("cmdExit")->text(), "Exit");
    const QString log = Log();
    EXPECT_TRUE(log.contains("Repair Operation Failed"));
    EXPECT_FALSE(log.contains("Begin Compact Operation"));
    EXPECT_EQ(QFile(Path()).size(), 4096);
}

TEST_F(CleanupTest, RefusedWhileAnotherConnectionIsOpen)
{
    auto w = OpenFromMenu();
    db::cDatabase other;
    ASSERT_TRUE(other.Open(Path(), kDefaultDBPassword));
    // The file's bytes are captured while the second connection is open. Comparing them after the
    // refusal (3260, in use) proves that nothing was written.
    const QByteArray before = m_ws.ReadFile("tracking.mdb");
    Begin(*w);
    EXPECT_TRUE(w->StatusText().startsWith("ErrorNum: 3260")) << w->StatusText().toStdString();
    EXPECT_TRUE(w->StatusText().contains("ErrorMsg: " + DatabaseInUseText()));
    other.Close();
    EXPECT_EQ(m_ws.ReadFile("tracking.mdb"), before);
}

TEST_F(CleanupTest, NoLogWritesNoLines)
{
    auto w = OpenFromMenu("/NOLOG");
    Begin(*w);
    EXPECT_TRUE(w->StatusText().contains("Compacting operation was successful."));
    w->close();
    EXPECT_FALSE(Log().contains("Orvane"));
}

TEST_F(CleanupTest, UnattendedRunLogsAndLeavesTheProgramUsable)
{
    Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier) VALUES (1, 'A1')");
    // The unattended switch runs without a window, and its log wording differs from the window's:
    // "Begin Repair Process" instead of "Begin Cleanup Routine".
    mnuDatabaseCompactAndRepair_Click(host, "/AUTOEXEC");
    const QString path = Path();
    const QString log = Log();
    for (const QString& line : {QString("********Begin Orvane: AutoExec"), QString("Orvane Parameters: "),
                                "Begin Repair Process.  Database: " + path, QString("Repair successful"),
                                "Begin Compact Process.  Database: " + path, QString("Compact successful"),
                                QString("********End Orvane")})
        EXPECT_TRUE(log.contains(line)) << line.toStdString();
    EXPECT_FALSE(goDBUtil);
    ASSERT_TRUE(goDatabase);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VehicleInfo"), 1);
    EXPECT_TRUE(host.panelText.startsWith("Database Size - "));
}

TEST_F(CleanupTest, UnattendedRunWithNoLogWritesNothing)
{
    mnuDatabaseCompactAndRepair_Click(host, "/AUTOEXEC /NOLOG");
    EXPECT_FALSE(Log().contains("Orvane"));
}

TEST_F(CleanupTest, UnattendedFailedRepairIsLoggedAndTheFailedReopenTold)
{
    MsgBoxRecorder boxes;
    // The connections are closed before the file is overwritten. The one box that follows reports
    // the failed reopen and not the repair, which is only logged.
    host.CloseDatabases();
    {
        QFile f(Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
    }
    mnuDatabaseCompactAndRepair_Click(host, "/AUTOEXEC");
    const QString log = Log();
    EXPECT_TRUE(log.contains("Repair Failed")) << log.toStdString();
    EXPECT_TRUE(log.contains("ErrorNum: "));
    EXPECT_FALSE(log.contains("Begin Compact Process"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Unable to open the Qlen.mdb database.  Please check the path: " + Path());
    EXPECT_EQ(boxes.shown[0].title, "Korvin Tracker Lite");
}

TEST_F(CleanupTest, StartUpNoEndsTheProgram)
{
    MsgBoxRecorder boxes;
    DisconnectProgram();
    gbDBNeedsRepair = true;
    // With the repair flag raised, closing the window asks the repair question. No ends the
    // program with no other host call.
    boxes.answers = {vbNo};
    frmMain w(host);
    w.show();
    testsupport::CloseByTitleBar(&w);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Your database needs repair.Do you wish to repair now?");
    EXPECT_EQ(boxes.shown[0].title, "Database Corrupt");
    EXPECT_EQ(host.calls, QStringList{"EndProgram"});
    EXPECT_FALSE(w.isVisible());
}

TEST_F(CleanupTest, StartUpYesRepairsThenEndsTheProgram)
{
    MsgBoxRecorder boxes;
    DisconnectProgram();
    gbDBNeedsRepair = true;
    boxes.answers = {vbYes};
    frmMain w(host);
    w.show();
    testsupport::CloseByTitleBar(&w);
    // Yes runs the whole repair before the program ends; ReopenDatabases is never called on this
    // path.
    QTRY_VERIFY_WITH_TIMEOUT(host.calls.contains("EndProgram"), 20000);
    EXPECT_TRUE(w.StatusText().contains("Compacting operation was successful."));
    EXPECT_FALSE(host.calls.contains("ReopenDatabases"));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(CleanupTest, StartUpBeginEndsTheProgram)
{
    DisconnectProgram();
    gbDBNeedsRepair = true;
    frmMain w(host);
    w.show();
    Begin(w);
    EXPECT_EQ(host.calls, QStringList{"EndProgram"});
    EXPECT_FALSE(w.isVisible());
}

TEST_F(CleanupTest, Screenshot)
{
    auto w = OpenFromMenu();
    Begin(*w);
    // A fixed path, so the picture changes only when the window does.
    QString status = w->StatusText();
    // The temporary workspace path changes from run to run, so a fixed one replaces it before the
    // picture is taken.
    status.replace(Path(), "/home/user/Orvane/DB/tracking.mdb");
    w->SetStatusText(status);
    w->resize(560, 260);
    EXPECT_TRUE(SaveScreenshot(w.get(), "data-cleanup.png"));
    w->close();
}

}  // namespace
