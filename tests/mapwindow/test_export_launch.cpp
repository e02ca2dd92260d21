// Import/Export: pontera started from the program folder with one argument,
// the main window minimised and disabled while it runs and back afterwards.
// A stub pontera records what it was given.
#include "core/COM_Error.h"
#include "core/LaunchToken.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "mapwindow/ExportLaunch.h"
#include "mapwindow/Primary.h"
#include "platform/ini/IniFile.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary workspace, reset globals, a program folder whose path contains
// a blank, and a shown main window that the export run sets aside and then gives back.
class ExportLaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ws = std::make_unique<testsupport::TempWorkspace>();
        // Globals are reset and the log is closed before gsDBFolder is set, so the log reopens
        // inside this test's workspace.
        ResetGlobals();
        CloseLogFile();
        gsDBFolder = ws->Path() + QStringLiteral("/");  // the log goes there
        // A blank in the folder: the argument list never meets a shell.
        programFolder = ws->Path() + QStringLiteral("/program files");
        ASSERT_TRUE(QDir().mkpath(programFolder));
        // The window is shown in SetUp so that minimising, disabling and restoring act on a
        // visible window.
        window.resize(400, 300);
        window.show();
    }
    void TearDown() override
    {
        CloseLogFile();
        ResetGlobals();
    }

    // Writes an executable shell stub into the program folder, or one without the execute bit when
    // other permissions are passed in.
    void WriteStub(QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner)
    {
        const QString path = programFolder + QStringLiteral("/pontera");
        QFile stub(path);
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        // The stub records its argument count ($#) and then each argument on its own line in
        // arguments.txt. It saves the launch-token variable to token-environment.txt, and it saves
        // the token file's contents plus its octal mode (stat -c %a) to token-file.txt when that
        // file exists. It then sleeps 0.3 s so that a 100 ms timer fires while it is still
        // running.
        stub.write("#!/bin/sh\n"
                   "out=\"$(dirname \"$0\")/arguments.txt\"\n"
                   "echo \"$#\" > \"$out\"\n"
                   "for a in \"$@\"; do echo \"$a\" >> \"$out\"; done\n"
                   "echo \"$PONTERA_LAUNCH_TOKEN\" > \"$(dirname \"$0\")/token-environment.txt\"\n"
                   "t=\"$ORVANE_CONFIG_DIR/pontera.token\"\n"
                   "[ -f \"$t\" ] && { cat \"$t\"; echo; stat -c %a \"$t\"; } > \"$(dirname \"$0\")/token-file.txt\"\n"
                   "sleep 0.3\n");
        stub.close();
        ASSERT_TRUE(QFile::setPermissions(path, permissions));
    }
    void SetProgramFolder(const QString& folder)
    {
        // PutOneIniKey returns an empty QString when the write succeeds, and anything else fails
        // the test.
        ASSERT_EQ(PutOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("FieldPSP"), folder), QString());
    }
    // Reads a file the stub left in the program folder, one entry per line; a missing file gives
    // an empty list.
    QStringList Recorded(const QString& name = QStringLiteral("arguments.txt")) const
    {
        QFile f(programFolder + QLatin1Char('/') + name);
        if (!f.open(QIODevice::ReadOnly)) return {};
        // Empty parts are skipped, so the trailing newline from echo adds no blank entry.
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // After any run, successful or not, the window must be enabled, not minimised, visible, and
    // maximised only when it was maximised before.
    void ExpectWindowBack(bool maximised = false)
    {
        EXPECT_TRUE(window.isEnabled());
        EXPECT_FALSE(window.windowState() & Qt::WindowMinimized);
        EXPECT_EQ(bool(window.windowState() & Qt::WindowMaximized), maximised);
        EXPECT_TRUE(window.isVisible());
    }

    std::unique_ptr<testsupport::TempWorkspace> ws;
    QString programFolder;
    QMainWindow window;
};

TEST_F(ExportLaunchTest, BuildsThePathAndTheArgument)
{
    // Trailing slashes are dropped and backslashes become forward slashes before the program name
    // is added.
    EXPECT_EQ(ExportProgramPath(QStringLiteral("/opt/korvin")), QStringLiteral("/opt/korvin/pontera"));
    EXPECT_EQ(ExportProgramPath(QStringLiteral("/opt/korvin/")), QStringLiteral("/opt/korvin/pontera"));
    EXPECT_EQ(ExportProgramPath(QStringLiteral("C:\\korvin")), QStringLiteral("C:/korvin/pontera"));
    // The argument is a fixed comma-separated list whose last field is the user ID: 0 gives ",0"
    // and 42 gives ",42".
    EXPECT_EQ(ExportArgument(0), QStringLiteral("11,orvane.ini,TRUE,0"));
    EXPECT_EQ(ExportArgument(42), QStringLiteral("11,orvane.ini,TRUE,42"));
}

TEST_F(ExportLaunchTest, RunsPonteraWithTheUserWhileTheWindowIsAside)
{
    WriteStub();
    SetProgramFolder(programFolder);  // no closing "/"
    glUserID = 17;
    window.showMaximized();
    QWidget beside;  // a modeless window of ours, as the processing window
    beside.show();
    bool minimisedDuring = false;
    bool enabledDuring = true;
    bool besideEnabledDuring = true;
    // The stub sleeps 0.3 s, so this 100 ms timer runs while RunExportCommand is still waiting on
    // it and samples both windows mid-run.
    QTimer::singleShot(100, [&] {
        minimisedDuring = window.windowState() & Qt::WindowMinimized;
        enabledDuring = window.isEnabled();
        besideEnabledDuring = beside.isEnabled();
    });
    MsgBoxRecorder boxes;
    EXPECT_EQ(RunExportCommand(&window), ExportLaunchResult::Finished);
    EXPECT_TRUE(boxes.shown.empty());
    // The first recorded line, "1", is the stub's $# count: one argument arrives even though the
    // folder path contains a blank.
    EXPECT_EQ(Recorded(), (QStringList{QStringLiteral("1"), QStringLiteral("11,orvane.ini,TRUE,17")}));
    EXPECT_TRUE(minimisedDuring);
    EXPECT_FALSE(enabledDuring);
    EXPECT_FALSE(besideEnabledDuring);
    // The second window is enabled again afterwards, just as the main window is.
    EXPECT_TRUE(beside.isEnabled());
    ExpectWindowBack(true);  // as it was
}

// Whatever moved the window while it was aside (a manager mapping it back
// with its client area at the frame's place), it comes back where it was.
TEST_F(ExportLaunchTest, TheWindowComesBackWhereItWas)
{
    WriteStub();
    SetProgramFolder(programFolder);
    window.move(40, 30);
    window.resize(420, 310);
    // The frame geometry is captured before the run; the zero-delay timer then restores, moves and
    // shrinks the window while it is set aside.
    const QRect before = window.frameGeometry();
    QTimer::singleShot(0, [&] {
        window.showNormal();
        window.move(40, -25);
        window.resize(300, 200);
    });
    MsgBoxRecorder boxes;
    EXPECT_EQ(RunExportCommand(&window), ExportLaunchResult::Finished);
    ExpectWindowBack();
    // The run must put back the exact frame rectangle it saved, not the one the timer left behind.
    EXPECT_EQ(window.frameGeometry(), before);
}

TEST_F(ExportLaunchTest, HandsPonteraAFreshOwnerOnlyTokenThatIsGoneAfterwards)
{
    WriteStub();
    SetProgramFolder(programFolder);
    MsgBoxRecorder boxes;
    QStringList tokens;
    // Two runs are made so the tokens can be compared; each one must differ from the other.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(RunExportCommand(&window), ExportLaunchResult::Finished);
        const QStringList environment = Recorded(QStringLiteral("token-environment.txt"));
        const QStringList file = Recorded(QStringLiteral("token-file.txt"));
        ASSERT_EQ(environment.size(), 1);
        // token-file.txt holds two lines, the token and then its mode; the mode "600" means read
        // and write for the owner only.
        ASSERT_EQ(file.size(), 2);
        // The token handed over through the environment is 64 characters long.
        EXPECT_EQ(environment[0].size(), 64);
        EXPECT_EQ(file[0], environment[0]);  // the file beside the settings holds what the environment carries
        EXPECT_EQ(file[1], QStringLiteral("600"));
        // The stub never redeemed it: orvane takes it back.
        EXPECT_FALSE(QFile::exists(LaunchTokenPath()));
        tokens << environment[0];
    }
    EXPECT_NE(tokens[0], tokens[1]);
    EXPECT_TRUE(qgetenv(kLaunchTokenVariable).isEmpty());  // orvane's own environment stays clean
}

TEST_F(ExportLaunchTest, NoProgramFolderSettingStartsNothing)
{
    MsgBoxRecorder boxes;
    // With no program folder key under PRIMARY, nothing is started: one information box appears
    // and the window stays untouched.
    EXPECT_EQ(RunExportCommand(&window), ExportLaunchResult::NoProgramPath);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("Failed to locate Primary System Path!"));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Korvin Tracker Lite"));
    EXPECT_EQ(boxes.shown[0].style, vbInformation);
    ExpectWindowBack();
}

TEST_F(ExportLaunchTest, AMissingProgramSaysNoExportFound)
{
    // The folder exists and has a trailing slash, but no stub is written in it, so the program
    // itself is missing.
    SetProgramFolder(programFolder + QStringLiteral("/"));
    MsgBoxRecorder boxes;
    EXPECT_EQ(RunExportCommand(&window), ExportLaunchResult::NoProgram);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral("Failed to locate the export executable file!  Please contact technical support."));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("No Export Found!"));
    EXPECT_EQ(boxes.shown[0].style, vbOKOnly);
    ExpectWindowBack();
}

TEST_F(ExportLaunchTest, AProgramThatCannotStartGivesTheWindowBack)
{
    // The file exists but lacks the execute bit, so the process cannot start and the stub records
    // nothing.
    WriteStub(QFileDevice::ReadOwner | QFileDevice::WriteOwner);  // not executable
    SetProgramFolder(programFolder);
    MsgBoxRecorder boxes;
    EXPECT_EQ(RunExportCommand(&window), ExportLaunchResult::StartFailed);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // Only the title and style of the message are fixed; its prompt text merely has to be
    // non-empty.
    EXPECT_FALSE(boxes.shown[0].prompt.isEmpty());
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Korvin Tracker Lite"));
    EXPECT_EQ(boxes.shown[0].style, vbInformation);
    EXPECT_TRUE(Recorded().isEmpty());
    ExpectWindowBack();
}

// The main window's title bar while pontera runs (orvane's window is
// disabled and waits for it): pontera is not cut off and finishes the
// user's work; orvane ends as asked once pontera has ended.
TEST_F(ExportLaunchTest, ClosingTheMainWindowWhilePonteraRunsLetsItFinish)
{
    const QString path = programFolder + QStringLiteral("/pontera");
    {
        QFile stub(path);
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        // This stub polls every 0.02 s until a "go" file appears, then writes "saved", so the test
        // decides when it ends.
        stub.write("#!/bin/sh\n"
                   "d=\"$(dirname \"$0\")\"\n"
                   "while [ ! -f \"$d/go\" ]; do sleep 0.02; done\n"
                   "echo saved > \"$d/result.txt\"\n");
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    SetProgramFolder(programFolder);
    // The configuration file saved at shutdown acts as the sign that the application has ended:
    // absent during the close, present once the stub has finished.
    gsSystemPath = ws->Path() + QStringLiteral("/");
    const QString configuration = gsSystemPath + QStringLiteral("Orvane.cfg");
    Primary primary;
    // The export command is installed through the window's opener sink so that the "mnuCustom"
    // menu item runs it.
    InstallExportCommand(primary.OpenerSink());
    primary.show();
    // The close through the title bar is only attempted once the window has been exposed on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&primary));
    bool endedDuring = true;
    bool shownDuring = false;
    // The timer runs inside the wait on the stub: it closes the window, samples the state, and
    // only then creates "go" so the stub can finish.
    QTimer::singleShot(0, [&] {
        testsupport::CloseByTitleBar(&primary);
        endedDuring = QFile::exists(configuration);
        shownDuring = primary.isVisible();
        QFile go(programFolder + QStringLiteral("/go"));  // pontera may finish now
        EXPECT_TRUE(go.open(QIODevice::WriteOnly));
    });
    MsgBoxRecorder boxes;
    // trigger() returns only after the stub has ended, which is why the checks below see both the
    // stub's result and the saved configuration.
    primary.MenuItem(QStringLiteral("mnuCustom"))->trigger();
    EXPECT_FALSE(endedDuring);
    EXPECT_TRUE(shownDuring);
    EXPECT_EQ(Recorded(QStringLiteral("result.txt")), QStringList{QStringLiteral("saved")});
    EXPECT_TRUE(QFile::exists(configuration));
}

TEST_F(ExportLaunchTest, InstallsTheImportExportCommand)
{
    QStringList names;
    // Installing reports the command names it registers, and here that is exactly one,
    // "mnuCustom".
    InstallExportCommand([&names](const QString& name, WindowOpener) { names << name; });
    EXPECT_EQ(names, QStringList{QStringLiteral("mnuCustom")});
}

}  // namespace
