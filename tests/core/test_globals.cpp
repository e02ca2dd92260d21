// Program-wide settings and state: the settings keys, the SystemInfo row,
// the report file lookup and the common boxes.
#include "core/MessageBox.h"
#include "platform/ini/IniFile.h"
#include "tests/core/test_log_support.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The support text the settings routine always sets, expected after a successful read.
const QString kSupport = QStringLiteral("Contact Technical Support or your System Administrator immediately!");

// Globals live for the whole process, so each test resets them before and after. The log capture
// supplies a workspace folder, and the recorder collects message boxes instead of showing them.
class GlobalsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ResetGlobals();
        // The value gets a closing slash, the form the settings routine gives it.
        gsDBFolder = log.ws.Path() + "/";  // the log folder until the settings are read
    }
    void TearDown() override
    {
        ResetGlobals();
        // A derived fixture registers its own menus member, which dies with the fixture, so the
        // pointer is cleared here.
        SetSpeedBandMenus(nullptr);
    }
    // A failed write ends only this helper, not the calling test.
    void WriteSettings(const QByteArray& text) { ASSERT_TRUE(log.ws.WriteFile("Orvane.ini", text)); }
    LogCapture log;
    MsgBoxRecorder boxes;
};

TEST_F(GlobalsTest, ReadsEveryKey)
{
    // Backslashes become forward slashes, and every folder ends in one slash ("C:\Program\" gives
    // "C:/Program/"). The database path is the folder joined with the name.
    WriteSettings("[PRIMARY]\nField1=C:\\Data\nField2=tracking.db\nFieldPSP=C:\\Program\\\n"
                  "FieldFPP=/srv/process\nFieldUPP=/srv/failed/\n"
                  "[GPS]\nGPSTargetAreaDeviation=0.002\n[Communication]\nGPSTransferSpeed=True\n");
    EXPECT_TRUE(SetGlobalsFromINIFile());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(gsDBFolder, "C:/Data/");
    EXPECT_EQ(gsDBName, "tracking.db");
    EXPECT_EQ(DatabasePath(), "C:/Data/tracking.db");
    EXPECT_EQ(gsSystemPath, "C:/Program/");
    EXPECT_EQ(gsProcessPath, "/srv/process/");
    EXPECT_EQ(gsUnprocessedPath, "/srv/failed/");
    EXPECT_DOUBLE_EQ(gdTargetAreaDeviation, 0.002);
    EXPECT_TRUE(gbLowSpeedTransfer);
    EXPECT_EQ(gsSupportText, kSupport);
    // With no DBPassword key the default password is used and goes into the connect string.
    EXPECT_EQ(gsDBPassword, kDefaultDBPassword);
    EXPECT_EQ(gsConnectString, ";UID=;PWD=BrackenHue;");
}

struct FolderCase {
    QByteArray setting;
    QString folder;
};

TEST_F(GlobalsTest, DatabaseFolderGetsOneClosingSeparator)
{
    // Spaces around the setting are trimmed, and an empty setting stays empty rather than becoming
    // a lone slash.
    const std::vector<FolderCase> cases = {
        {"C:\\Data", "C:/Data/"}, {"C:\\Data\\", "C:/Data/"}, {"/srv/data", "/srv/data/"},
        {"/srv/data/", "/srv/data/"}, {" /srv/data ", "/srv/data/"}, {"", ""},
    };
    for (const FolderCase& c : cases) {
        WriteSettings("[PRIMARY]\nField1=" + c.setting + "\nField2=x.db\n");
        EXPECT_TRUE(SetGlobalsFromINIFile()) << c.setting.constData();
        EXPECT_EQ(gsDBFolder, c.folder) << c.setting.constData();
    }
    EXPECT_TRUE(boxes.shown.empty());
}

struct FatalCase {
    const char* label;
    QByteArray settings;
    QString message;
};

TEST_F(GlobalsTest, MissingDatabaseKeysAreFatal)
{
    // The folder key is checked before the file key, so a settings file with neither, or with no
    // [PRIMARY] section, reports the missing path.
    const std::vector<FatalCase> cases = {
        {"no Field2", "[PRIMARY]\nField1=/data\n", "Failed to locate Primary Database!"},
        {"no Field1", "[PRIMARY]\nField2=x.db\n", "Failed to locate Primary Database Path!"},
        {"neither: the folder is told first", "[PRIMARY]\nOther=1\n",
         "Failed to locate Primary Database Path!"},
        {"no section", "[GPS]\nGPSTargetAreaDeviation=1\n", "Failed to locate Primary Database Path!"},
    };
    for (const FatalCase& c : cases) {
        WriteSettings(c.settings);
        // Cleared for each case so that exactly one error box is expected per failure.
        boxes.shown.clear();
        EXPECT_FALSE(SetGlobalsFromINIFile()) << c.label;
        ASSERT_EQ(boxes.shown.size(), 1u) << c.label;
        EXPECT_EQ(boxes.shown[0].prompt, c.message) << c.label;
        EXPECT_EQ(boxes.shown[0].title, "Error");
        // The style is the sum of the critical-icon and OK-only flags.
        EXPECT_EQ(boxes.shown[0].style, vbCritical + vbOKOnly);
        // A fatal stop leaves the connect string unbuilt.
        EXPECT_TRUE(gsConnectString.isEmpty()) << c.label;
    }
    // A missing settings file is fatal the same way.
    QFile::remove(log.ws.File("Orvane.ini"));
    boxes.shown.clear();
    EXPECT_FALSE(SetGlobalsFromINIFile());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Failed to locate Primary Database Path!");
}

TEST_F(GlobalsTest, MissingOptionalKeysLeaveValuesAlone)
{
    // Only the two required keys are written, so every optional key is missing.
    WriteSettings("[PRIMARY]\nField1=/data\nField2=x.db\n");
    gsSystemPath = "/keep/";
    gsProcessPath = "/keep/process/";
    gdTargetAreaDeviation = 0.5;
    gbLowSpeedTransfer = true;
    EXPECT_TRUE(SetGlobalsFromINIFile());
    EXPECT_EQ(gsSystemPath, "/keep/");
    EXPECT_EQ(gsProcessPath, "/keep/process/");
    EXPECT_DOUBLE_EQ(gdTargetAreaDeviation, 0.5);
    // Unlike the other optional keys, a missing transfer speed resets the flag rather than leaving
    // true in place.
    EXPECT_FALSE(gbLowSpeedTransfer);  // a missing transfer speed means False
    EXPECT_EQ(gsConnectString, ";UID=;PWD=BrackenHue;");
}

struct SpeedCase {
    QByteArray setting;
    bool low;
};

TEST_F(GlobalsTest, TransferSpeedReadsAsTruthValue)
{
    // True and False read in any case; numbers read as truth values, so any non-zero value, -1
    // included, is true and 0 is false. None of these writes to the log.
    const std::vector<SpeedCase> cases = {
        {"True", true}, {"true", true}, {"False", false}, {"FALSE", false}, {"1", true},
        {"-1", true},   {"0", false},
    };
    for (const SpeedCase& c : cases) {
        WriteSettings("[PRIMARY]\nField1=/d\nField2=x.db\n[Communication]\nGPSTransferSpeed=" + c.setting + "\n");
        EXPECT_TRUE(SetGlobalsFromINIFile());
        EXPECT_EQ(gbLowSpeedTransfer, c.low) << c.setting.constData();
    }
    EXPECT_EQ(log.Text(), "");
}

struct BadValueCase {
    const char* label;
    QByteArray settings;
};

TEST_F(GlobalsTest, ValuesThatDoNotConvertStopTheRoutineAndAreLogged)
{
    // Each value fails to convert. The routine still returns true with no box, but it stops at
    // that step, after the database name and support text are set.
    const std::vector<BadValueCase> cases = {
        {"deviation not a number", "[GPS]\nGPSTargetAreaDeviation=wide\n"},
        {"empty deviation", "[GPS]\nGPSTargetAreaDeviation=\n"},
        {"transfer speed not a truth value", "[Communication]\nGPSTransferSpeed=fast\n"},
    };
    for (const BadValueCase& c : cases) {
        ResetGlobals();
        // The log is closed and deleted so each case's expected entry can only come from that
        // case.
        CloseLogFile();
        QFile::remove(log.Path());
        // Field1 keeps the database folder, which holds the log, at the workspace the capture
        // reads.
        WriteSettings("[PRIMARY]\nField1=" + log.ws.Path().toUtf8() + "\nField2=x.db\n" + c.settings);
        EXPECT_TRUE(SetGlobalsFromINIFile()) << c.label;
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(gsDBName, "x.db");
        EXPECT_EQ(gsSupportText, kSupport);
        // Later steps, the password among them, are not reached.
        EXPECT_TRUE(gsDBPassword.isEmpty()) << c.label;
        EXPECT_TRUE(gsConnectString.isEmpty()) << c.label;
        EXPECT_TRUE(log.Contains("        Error occurred in SetGlobalsFromINIFile:Globals\r\nType mismatch\r\n"))
            << c.label << log.Text().toStdString();
    }
}

TEST_F(GlobalsTest, DatabasePasswordIsASetting)
{
    WriteSettings("[PRIMARY]\nField1=/d\nField2=x.db\nDBPassword=Sitewide42\n");
    EXPECT_TRUE(SetGlobalsFromINIFile());
    EXPECT_EQ(gsDBPassword, "Sitewide42");
    EXPECT_EQ(gsConnectString, ";UID=;PWD=Sitewide42;");
    // The password reaches the connect string but is never written to the log.
    EXPECT_FALSE(log.Contains("Sitewide42"));
}

TEST_F(GlobalsTest, CriticalErrorBox)
{
    ShowCriticalError();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt,
              "A critical error has occured.  Please contact your system representative or "
              "technical support personnel immediately.");
    EXPECT_EQ(boxes.shown[0].title, "Error");
    // Unlike the settings errors, this box uses the critical icon alone, without the OK-only flag.
    EXPECT_EQ(boxes.shown[0].style, vbCritical);
}

TEST_F(GlobalsTest, ResetGlobalsClearsEverything)
{
    gsUserName = "u";
    glUserID = 4;
    gbAdministrator = true;
    gTrackingParameters.VehicleNumber = 12;
    gTrackingParameters.SubjectBitmap = "s";
    giSpeedBand = 10;
    ResetGlobals();
    EXPECT_TRUE(gsUserName.isEmpty());
    EXPECT_EQ(glUserID, 0);
    EXPECT_FALSE(gbAdministrator);
    // Vehicle number resets to -1, not 0.
    EXPECT_EQ(gTrackingParameters.VehicleNumber, -1);
    EXPECT_TRUE(gTrackingParameters.SubjectBitmap.isEmpty());
    EXPECT_EQ(giSpeedBand, 0);
    EXPECT_TRUE(gsDBFolder.isEmpty());
    // The database handle is released too, which leaves the next test without a database.
    EXPECT_FALSE(goDatabase);
}

TEST_F(GlobalsTest, SystemInfoWithoutDatabaseFallsBackToDefaults)
{
    gdTargetAreaDeviation = 0.3;
    glDownloadTimeOut = 99;
    // With no database open the read fails, so the defaults 0.0007 and 20 replace the values set
    // above, and the failure is logged.
    SetGlobalsBySystemInfo();
    EXPECT_DOUBLE_EQ(gdTargetAreaDeviation, 0.0007);
    EXPECT_EQ(glDownloadTimeOut, 20);
    EXPECT_TRUE(log.Contains("        Error occurred in the SetGlobalsBySystemInfo routine.\r\n"));
}

}  // namespace

namespace {

// Speed-band menu items as the main window would hold them.
struct RecordingMenus : SpeedBandMenus {
    std::vector<int> checked;
    // Records each band in the order it is checked, so a test can see both which items were
    // checked and how often.
    void SetSpeedBandChecked(int band) override { checked.push_back(band); }
};

// A database made from the shipped schema, open as the program-wide database.
class DatabaseGlobalsTest : public GlobalsTest {
public:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // Without the shipped schema the test is skipped; the derived fixture checks for this
        // before its own setup.
        if (!QFileInfo::exists(testsupport::SchemaPath())) GTEST_SKIP() << "no schema";
        QString error;
        ASSERT_TRUE(testsupport::MakeSchemaDatabase(log.ws.File("tracking.db"), &error, false))
            << error.toStdString();
        ASSERT_TRUE(QDir().mkpath(log.ws.File("program")));
        WriteSettings("[PRIMARY]\nField1=" + log.ws.Path().toUtf8() + "\nField2=tracking.db\n"
                      "FieldPSP=" + log.ws.File("program").toUtf8() + "\n"
                      "[GPS]\nGPSTargetAreaDeviation=0.001\n");
        // The settings are read before the database opens, since the path and password come from
        // them.
        ASSERT_TRUE(SetGlobalsFromINIFile());
        goDatabase = std::make_shared<db::cDatabase>();
        ASSERT_TRUE(goDatabase->Open(DatabasePath(), gsDBPassword)) << goDatabase->LastErrorText().toStdString();
        // Registered for the test's lifetime; GlobalsTest::TearDown clears it.
        SetSpeedBandMenus(&menus);
    }
    void SetSystemInfo(const QVariant& field1, const QVariant& field2, const QVariant& timeout)
    {
        // The update has no WHERE clause, so every SystemInfo row gets the values, and the first
        // row read carries them whatever it is.
        ASSERT_TRUE(goDatabase->Execute(
            "UPDATE SystemInfo SET Field1 = ?, Field2 = ?, DownloadTimeOutInSeconds = ?",
            {field1, field2, timeout}))
            << goDatabase->LastErrorText().toStdString();
    }
    RecordingMenus menus;
};

struct SystemInfoCase {
    QVariant field1;
    QVariant field2;
    int timeout;
    int band;
    bool intro;
    std::vector<int> checked;
};

TEST_F(DatabaseGlobalsTest, ReadsTheFirstSystemInfoRow)
{
    const QVariant null;
    // A null or empty Field1 gives speed band 0. Only a null or empty Field2 shows the intro, so
    // "0" and "x" hide it. Band 7 checks no menu item, while every other band checks exactly one.
    const std::vector<SystemInfoCase> cases = {
        {"5", null, 30, 5, true, {5}},
        {"7", "0", 30, 7, false, {}},  // no item for band 7: the menus stay as they are
        {null, "", 25, 0, true, {0}},
        {"", "0", 25, 0, false, {0}},
        {"10", "x", 45, 10, false, {10}},
        {"0", null, 60, 0, true, {0}},
    };
    for (const SystemInfoCase& c : cases) {
        SetSystemInfo(c.field1, c.field2, c.timeout);
        menus.checked.clear();
        // Zeroed so the 0.001 check proves the deviation was read again from the settings file.
        gdTargetAreaDeviation = 0;
        SetGlobalsBySystemInfo();
        EXPECT_EQ(giSpeedBand, c.band) << c.field1.toString().toStdString();
        EXPECT_EQ(gbShowIntro, c.intro) << c.field2.toString().toStdString();
        EXPECT_EQ(glDownloadTimeOut, c.timeout);
        EXPECT_EQ(menus.checked, c.checked) << c.field1.toString().toStdString();
        EXPECT_DOUBLE_EQ(gdTargetAreaDeviation, 0.001);
    }
    EXPECT_EQ(log.Text(), "");
}

struct SystemInfoFailure {
    const char* label;
    std::function<void(DatabaseGlobalsTest&)> arrange;
    QString message;
};

TEST_F(DatabaseGlobalsTest, FailuresFallBackToDefaults)
{
    // Every failure gives the defaults 0.0007 and 20 and logs its own message. Settings written by
    // one case stay for the next, so the no-row case still has the "wide" deviation, and its
    // message shows the missing row is met first.
    const std::vector<SystemInfoFailure> cases = {
        {"speed band not a number",
         [](DatabaseGlobalsTest& t) { t.SetSystemInfo("fast", QVariant(), 30); }, "Type mismatch"},
        {"no target-area key",
         [](DatabaseGlobalsTest& t) {
             t.SetSystemInfo("5", QVariant(), 30);
             t.WriteSettings("[PRIMARY]\nField1=x\n");
         },
         "Unknown Error"},
        {"target-area key not a number",
         [](DatabaseGlobalsTest& t) {
             t.SetSystemInfo("5", QVariant(), 30);
             t.WriteSettings("[GPS]\nGPSTargetAreaDeviation=wide\n");
         },
         "Type mismatch"},
        {"no row", [](DatabaseGlobalsTest&) { ASSERT_TRUE(goDatabase->Execute("DELETE FROM SystemInfo")); },
         "No current record."},
    };
    for (const SystemInfoFailure& c : cases) {
        // A failed assertion inside an arrange lambda ends only the lambda; the checks after it
        // still run.
        c.arrange(*this);
        CloseLogFile();
        QFile::remove(log.Path());
        gdTargetAreaDeviation = 0.5;
        glDownloadTimeOut = 99;
        SetGlobalsBySystemInfo();
        EXPECT_DOUBLE_EQ(gdTargetAreaDeviation, 0.0007) << c.label;
        EXPECT_EQ(glDownloadTimeOut, 20) << c.label;
        EXPECT_TRUE(log.Contains("        Error occurred in the SetGlobalsBySystemInfo routine.\r\n"
                                 + c.message + "\r\n"))
            << c.label << ": " << log.Text().toStdString();
    }
}

// Five catalogue rows, with layouts present only for 901 and 903 under the program folder and an
// Outside.rpt one level above it.
class ReportPathTest : public DatabaseGlobalsTest {
protected:
    void SetUp() override
    {
        DatabaseGlobalsTest::SetUp();
        // A skipped base setup leaves no database, so the inserts are not tried.
        if (IsSkipped()) return;
        for (const auto& [id, file] : std::vector<std::pair<int, QString>>{
                 {901, "Present.rpt"}, {902, "Absent.rpt"}, {903, "sub\\Nested.rpt"},
                 {904, "..\\Outside.rpt"}, {905, "/etc/hostname"}}) {
            ASSERT_TRUE(goDatabase->Execute(
                "INSERT INTO ReportsAvailable (ReportID, ReportFile) VALUES (?, ?)", {id, file}))
                << goDatabase->LastErrorText().toStdString();
        }
        ASSERT_TRUE(log.ws.WriteFile("program/Present.rpt", "layout"));
        ASSERT_TRUE(log.ws.WriteFile("program/sub/Nested.rpt", "layout"));
        ASSERT_TRUE(log.ws.WriteFile("Outside.rpt", "layout"));
        // Cleared so the lookup must read the program folder from the settings itself.
        gsSystemPath.clear();
    }
};

struct ReportCase {
    QString report;
    QString path;      // relative to the workspace; "" = no file
    QString logged;    // text after "Critical Error: GetReportFilePath:"; null = no entry
};

TEST_F(ReportPathTest, FindsTheLayoutFile)
{
    // Backslashes in a catalogue entry act as folder separators. A listed but missing file, a path
    // that climbs above the program folder, or an absolute one gives no file and no log entry. An
    // unknown ID logs its message. A non-numeric or empty report text logs the prefix with nothing
    // after it.
    const std::vector<ReportCase> cases = {
        {"901", "program/Present.rpt", QString()},
        {"903", "program/sub/Nested.rpt", QString()},
        {"902", "", QString()},  // in the catalogue, file missing: nothing logged
        {"904", "", QString()},  // outside the program folder: as if missing
        {"905", "", QString()},
        {"999", "", "Failed to locate the requested report information!"},
        {"901 OR 1=1", "", ""},
        {"", "", ""},
    };
    for (const ReportCase& c : cases) {
        CloseLogFile();
        QFile::remove(log.Path());
        const QString path = GetReportFilePath(c.report);
        // An expected path is the absolute path in the workspace; no file means a null string.
        EXPECT_EQ(path, c.path.isEmpty() ? QString() : log.ws.File(c.path)) << c.report.toStdString();
        // A null expectation means nothing may be logged; an empty but non-null one expects the
        // bare prefix.
        if (c.logged.isNull())
            EXPECT_EQ(log.Text(), "") << c.report.toStdString();
        else
            EXPECT_TRUE(log.Logged("Critical Error: GetReportFilePath:" + c.logged))
                << c.report.toStdString() << ": " << log.Text().toStdString();
    }
    // The lookups fill the cleared program folder from FieldPSP, with a closing slash.
    EXPECT_EQ(gsSystemPath, log.ws.File("program") + "/");
}

TEST_F(ReportPathTest, MissingProgramFolderKey)
{
    // The new settings have no FieldPSP. With the program folder cleared by setup, the lookup
    // finds none, returns an empty path and logs the critical error.
    WriteSettings("[PRIMARY]\nField1=" + log.ws.Path().toUtf8() + "\nField2=tracking.db\n");
    EXPECT_EQ(GetReportFilePath("901"), "");
    EXPECT_TRUE(log.Logged("Critical Error: GetReportFilePath:"));
}

}  // namespace
