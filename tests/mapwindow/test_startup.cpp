// Start-up: second copy, settings, the database's states, the login
// attempts, Cancel, the intro and the size text.
#include "MainWindowFixture.h"

#include "core/DatabaseSizeText.h"
#include "mapwindow/frmSplash.h"
#include "mapwindow/frmSplash1.h"
#include "platform/streetmap/cStreetMap.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTest>

using namespace mainwindowtest;
using Outcome = StartupSequence::eOutcome;

namespace {
// Each test builds a fresh main window and start-up sequence through Start. Boxes records every
// message box with the answers given, and Prompt plays the scripted login entries in order.
class StartupTest : public MainWindowTest {
protected:
    // The script must be in place before the sequence is made, because LoadPrimary takes its login
    // answers from Prompt. The outcome is one such as Running, Ended, Aborted or Repair.
    Outcome Start(std::deque<ScriptedPrompt::Entry> script)
    {
        Prompt.Script = std::move(script);
        Window = MakeWindow();
        Sequence = std::make_unique<StartupSequence>(*Window, Prompt);
        return Sequence->LoadPrimary();
    }
    // Gives the prompt text of each box shown, in the order shown, so a test can compare the whole
    // list at once.
    QStringList Prompts() const
    {
        QStringList out;
        for (const auto& shown : Boxes.shown) out << shown.prompt;
        return out;
    }
    // Writes 0xff over bytes 16 up to 100 (16 + 84) and leaves the first 16 bytes as they were.
    // The file is still there, but its header cannot be read, which the tests expect to be
    // reported as a damaged database rather than a missing one.
    void Damage()
    {
        QFile f(DbPath);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(16);
        f.write(QByteArray(84, '\xff'));  // page size and the rest of the header
    }

    MsgBoxRecorder Boxes;
    ScriptedPrompt Prompt;
    // Sequence is declared after Window, so the sequence, which was given the window, is destroyed
    // before it.
    std::unique_ptr<Primary> Window;
    std::unique_ptr<StartupSequence> Sequence;
};
// The login the fixture's database accepts, as the Running outcome of the first test shows.
const ScriptedPrompt::Entry kAdmin{"admin", "admin"};
TEST_F(StartupTest, AcceptedLoginOpensEverythingAndRemembersTheUser)
{
    ASSERT_EQ(Start({kAdmin}), Outcome::Running);
    EXPECT_TRUE(goDAO && goDAO->IsConnected);
    ASSERT_TRUE(goDatabase && goDatabase->IsOpen());
    ASSERT_NE(Window->ZelkMapDB(), nullptr);
    // The map keeps its own connection, separate from the shared goDatabase, though both are open
    // after the login.
    EXPECT_NE(Window->ZelkMapDB(), goDatabase.get());
    EXPECT_TRUE(Window->DatabaseOpen());
    EXPECT_EQ(Get("PRIMARY", "LastLoginUserName"), "admin");
    EXPECT_EQ(Window->ZelkMap()->DataFolder1(), MapFolder);
    // A fresh start shows the widest view: zoom level 1 matches the "500 mi" entry in the
    // magnitude box.
    EXPECT_EQ(Window->ZelkMap()->ZoomLevel(), 1);
    EXPECT_EQ(Window->cboMagnitude()->currentText(), "500 mi");
    EXPECT_TRUE(Window->MenuItemChecked("mnuViewAirports"));
    // No map extract in the folder: the CD message, start-up goes on.
    EXPECT_TRUE(Prompts().contains("The Korvin Tracker Lite CD must be in the drive\nto view and report street level map data."));
}

// What runs after the start (orvane's take-up of left-over downloads) runs
// once, with the login accepted and the database open; never after Cancel.
TEST_F(StartupTest, TheAfterStartCallRunsOnceAfterAnAcceptedLogin)
{
    const struct {
        ScriptedPrompt::Entry entry;
        Outcome outcome;
        int calls;
    } cases[] = {{kAdmin, Outcome::Running, 1}, {{"", "", true}, Outcome::Ended, 0}};
    for (const auto& c : cases) {
        // The sequence goes before the window it refers to. The new pair is then built as Start
        // does, except that AfterStart is set before LoadPrimary.
        Sequence.reset();
        Window.reset();
        Prompt.Script = {c.entry};
        Window = MakeWindow();
        Sequence = std::make_unique<StartupSequence>(*Window, Prompt);
        int calls = 0;
        bool databaseOpen = false;
        Sequence->AfterStart = [&] {
            ++calls;
            // Records whether the database was already open at the moment of the call, not after
            // LoadPrimary returns.
            databaseOpen = goDatabase && goDatabase->IsOpen();
        };
        EXPECT_EQ(Sequence->LoadPrimary(), c.outcome);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(databaseOpen, c.calls > 0);
    }
}

TEST_F(StartupTest, WrongNameThenWrongPasswordThenRightKeepsWaiting)
{
    // The name check ignores case: "ADMIN" first fails only on its password, then is accepted with
    // the right one.
    ASSERT_EQ(Start({{"nobody", "admin"}, {"ADMIN", "wrong"}, {"ADMIN", "admin"}}), Outcome::Running);
    // A wrong name clears and focuses the user box. A wrong password clears and focuses the
    // password box, with no ClearUser event.
    EXPECT_EQ(Prompt.Events.mid(0, 5),
              QStringList({"ShowLogin()", "ClearUser", "FocusUser", "ClearPassword", "FocusPassword"}));
    ASSERT_GE(Prompts().size(), 2);
    EXPECT_EQ(Prompts()[0], "Invalid Username, please try again.");
    EXPECT_EQ(Prompts()[1], "Invalid password, please try again.");
    // As typed, not as stored.
    EXPECT_EQ(Get("PRIMARY", "LastLoginUserName"), "ADMIN");
}

TEST_F(StartupTest, QuotesInTheUserNameAreJustAName)
{
    // The quoted text is looked up as a plain name and refused. The second entry cancels, so the
    // sequence ends.
    EXPECT_EQ(Start({{"x' OR '1'='1", "admin"}, {"Cancel", "", true}}), Outcome::Ended);
    EXPECT_EQ(Prompts().value(0), "Invalid Username, please try again.");
}

TEST_F(StartupTest, CancelWritesNothing)
{
    EXPECT_EQ(Start({{"", "", true}}), Outcome::Ended);
    EXPECT_FALSE(Has("PRIMARY", "LastLoginUserName"));
    // A cancelled login leaves no Orvane.cfg settings file behind.
    EXPECT_FALSE(QFile::exists(Ws.File("Orvane.cfg")));
}

TEST_F(StartupTest, LastUserIsOfferedForTheNextStart)
{
    // The last user name stored before Start is the one the login is shown with.
    Put("PRIMARY", "LastLoginUserName", "dispatch");
    Start({{"", "", true}});
    EXPECT_EQ(Prompt.ShownUser, "dispatch");
}

TEST_F(StartupTest, FocusGoesToThePasswordWhenTheUserIsKnown)
{
    frmSplash splash;
    splash.show();
    splash.ShowLogin("dispatch");
    QApplication::processEvents();
    EXPECT_EQ(splash.focusWidget(), splash.txtPassword());
    EXPECT_EQ(splash.txtUser()->text(), "dispatch");
    // An empty name sends the focus back to the user box, and the OK button stays visible.
    splash.ShowLogin("");
    QApplication::processEvents();
    EXPECT_EQ(splash.focusWidget(), splash.txtUser());
    EXPECT_TRUE(splash.cmdOK()->isVisible());
}

TEST_F(StartupTest, AnyKeyOnTheFocusedCancelButtonCancels)
{
    frmSplash splash;
    splash.show();
    splash.ShowLogin("");
    // An ordinary key pressed on the focused Cancel button sets both the exit flag and the done
    // flag.
    QTest::keyClick(splash.cmdExit(), Qt::Key_A);
    EXPECT_TRUE(gbLoginExit);
    EXPECT_TRUE(gbLoginDone);
}

TEST_F(StartupTest, TabOrAModifierOnTheFocusedCancelButtonDoesNothing)
{
    frmSplash splash;
    splash.show();
    splash.ShowLogin("");
    // None of these four presses (Tab, Shift alone, Alt alone, Alt+Tab) sets either flag.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Shift, Qt::ShiftModifier},
                                         {Qt::Key_Alt, Qt::AltModifier}, {Qt::Key_Tab, Qt::AltModifier}}) {
        QTest::keyClick(splash.cmdExit(), key, modifiers);
        EXPECT_FALSE(gbLoginExit) << key;
        EXPECT_FALSE(gbLoginDone) << key;
    }
}

// Escape and the title bar are the login's Cancel.
TEST_F(StartupTest, EscapeAndTheTitleBarCancelTheLogin)
{
    for (const bool titleBar : {false, true}) {
        // The flags are globals, so each pass resets them to false before the login is shown.
        gbLoginExit = gbLoginDone = false;
        frmSplash splash;
        splash.show();
        // The window must be exposed before a title-bar close can be sent to it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
        splash.ShowLogin("");
        if (titleBar) testsupport::CloseByTitleBar(&splash);
        else QTest::keyClick(splash.txtUser(), Qt::Key_Escape);
        EXPECT_TRUE(gbLoginExit) << titleBar;
        EXPECT_TRUE(gbLoginDone) << titleBar;
        EXPECT_FALSE(gbLoginOK) << titleBar;
    }
}

// The intro window has no default button: Enter on its check box closes
// nothing; Escape and the title bar are its Close, which keeps the tick.
TEST_F(StartupTest, TheIntroWindowClosesByItsCloseOnly)
{
    for (const bool titleBar : {false, true}) {
        gbShowIntro = true;
        frmSplash1 intro;
        intro.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&intro));
        intro.Check1()->setFocus();
        // Ticks the box first, so the later checks show that the tick survives closing by Escape
        // or by the title bar.
        QTest::keyClick(intro.Check1(), Qt::Key_Space);
        ASSERT_TRUE(intro.Check1()->isChecked());
        QTest::keyClick(intro.Check1(), Qt::Key_Return);
        EXPECT_TRUE(intro.isVisible()) << titleBar;
        if (titleBar) testsupport::CloseByTitleBar(&intro);
        else QTest::keyClick(intro.Check1(), Qt::Key_Escape);
        EXPECT_FALSE(intro.isVisible()) << titleBar;
        // Both ways of closing end Accepted, and the tick clears gbShowIntro.
        EXPECT_EQ(intro.result(), QDialog::Accepted) << titleBar << ": Close's steps";
        EXPECT_FALSE(gbShowIntro) << titleBar;
    }
}

TEST_F(StartupTest, AKeyboardUserTypesNameTabPasswordAndEnter)
{
    frmSplash splash;
    splash.show();
    splash.activateWindow();
    splash.ShowLogin("");
    QApplication::processEvents();
    ASSERT_EQ(splash.focusWidget(), splash.txtUser());
    QTest::keyClicks(splash.txtUser(), "admin");
    // Keys go to whichever widget has the focus, so Tab must really move the focus to the password
    // box for the typing to land there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), splash.txtPassword());
    QTest::keyClicks(QApplication::focusWidget(), "Secret123");
    EXPECT_EQ(splash.txtPassword()->text(), "Secret123");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(gsLoginUser, "admin");
    // The password is read back from the form's Boxes, not from a global; only the user name is
    // copied to gsLoginUser.
    EXPECT_EQ(splash.Boxes().TypedPassword(), "Secret123");
    EXPECT_TRUE(gbLoginOK);
}

TEST_F(StartupTest, StartButtonCopiesTheUserAndLeavesThePasswordInItsBox)
{
    frmSplash splash;
    splash.show();
    splash.ShowLogin("");
    splash.txtUser()->setText("admin");
    splash.txtPassword()->setText("pw");
    splash.cmdOK()->click();
    EXPECT_EQ(gsLoginUser, "admin");
    EXPECT_EQ(splash.Boxes().TypedPassword(), "pw");
    EXPECT_TRUE(gbLoginOK);
    // OK sets gbLoginOK but not gbLoginDone, which the Cancel paths set.
    EXPECT_FALSE(gbLoginDone);
    // Hidden after the login, the window keeps no password for the session.
    splash.hide();
    EXPECT_TRUE(splash.txtPassword()->text().isEmpty());
    EXPECT_TRUE(splash.Boxes().TypedPassword().isEmpty());
}

TEST_F(StartupTest, SecondCopyIsRefusedBeforeTheDatabaseOpens)
{
    // Taking the lock first, without waiting, makes the sequence find another copy already
    // running.
    QLockFile other(StartupSequence::LockFilePath());
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_EQ(Start({kAdmin}), Outcome::Ended);
    EXPECT_EQ(Prompts(), QStringList({"There is already a copy of this system running!"}));
    // The refusal comes before any database is opened, so goDatabase stays empty.
    EXPECT_FALSE(goDatabase);
}

TEST_F(StartupTest, StaleLockOfACrashedRunIsTakenOver)
{
    // QLockFile treats a lock as stale when the process it names is not running on this host. The
    // file is therefore written as a process id line, an application name line and a host name
    // line.
    QFile lock(StartupSequence::LockFilePath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // A process id no running process has.
    lock.write("4194300\norvane\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    EXPECT_EQ(Start({kAdmin}), Outcome::Running);
}

// A copy of the settings left by a writer killed before its rename goes at
// start-up; one written this minute may be a peer's and stays, and so does
// a user's own copy.
TEST_F(StartupTest, StaleSettingsCopiesGoAtStartUp)
{
    const QString settings = ResolveIniPath("");
    // Both copies carry the writing suffix; only their file times differ.
    const QString stale = settings + ".~writing-k3Xq9Z", fresh = settings + ".~writing-Pq7rT2";
    const QString own = settings + ".before";
    for (const QString& path : {stale, fresh, own}) {
        QFile copy(path);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write("[PRIMARY]\n");
        copy.flush();
        // The fresh copy is dated now and the other two an hour back. The old ".before" copy still
        // stays, because its name lacks the writing suffix.
        ASSERT_TRUE(copy.setFileTime(QDateTime::currentDateTime().addSecs(path == fresh ? 0 : -3600),
                                     QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(Start({kAdmin}), Outcome::Running);
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_TRUE(QFile::exists(own));
}

TEST_F(StartupTest, MissingDatabaseFolderKeyEnds)
{
    // With the settings file removed, only Field2, the database name, is written back, so the
    // folder key is missing.
    QFile::remove(ResolveIniPath(""));
    Put("PRIMARY", "Field2", "tracking.mdb");
    EXPECT_EQ(Start({kAdmin}), Outcome::Ended);
    EXPECT_EQ(Prompts(), QStringList({"Failed to locate Primary Database Path!"}));
}

TEST_F(StartupTest, EmptyDatabaseNameAbortsWithTheGeneralBox)
{
    Put("PRIMARY", "Field2", "");
    // An empty name is an abort, not an end, and it gets a single critical box.
    EXPECT_EQ(Start({kAdmin}), Outcome::Aborted);
    ASSERT_EQ(Boxes.shown.size(), 1u);
    EXPECT_EQ(Boxes.shown[0].style, vbCritical);
    EXPECT_TRUE(LogText().isEmpty());  // an invalid path is not logged
}

TEST_F(StartupTest, DatabaseThatCannotBeOpenedEnds)
{
    // The expected text ends with the workspace folder, a slash and each case's file name.
    const QString unable = "Unable to open the Qlen.mdb database.  Please check the path: " + Ws.Path() + "/";
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QString file;
    };
    const Case cases[] = {
        {"missing", [&] { QFile::remove(DbPath); }, "tracking.mdb"},
        {"foreign text", [&] { Ws.WriteFile("notes.txt", "just some text, not a database at all"); }, "notes.txt"},
        {"wrong password", [&] { Put("PRIMARY", "DBPassword", "not-the-password"); }, "tracking.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh workspace, so a removed file or a changed password does not carry
        // into the next case.
        TearDown();
        SetUp();
        c.prepare();
        Put("PRIMARY", "Field2", c.file);
        // Only this case's boxes count in the comparison below.
        Boxes.shown.clear();
        EXPECT_EQ(Start({kAdmin}), Outcome::Ended);
        EXPECT_EQ(Prompts(), QStringList({unable + c.file}));
        EXPECT_TRUE(LogText().contains("Unable to access the Qlen.mdb database file."));
        // None of these three files is marked for repair; the next tests show that a damaged file
        // is.
        EXPECT_FALSE(gbDBNeedsRepair);
    }
}

TEST_F(StartupTest, DamagedDatabaseOffersRepair)
{
    Damage();
    // The single answer is No to the repair offer.
    Boxes.answers = {vbNo};
    EXPECT_EQ(Start({kAdmin}), Outcome::Ended);
    ASSERT_EQ(Boxes.shown.size(), 1u);
    EXPECT_EQ(Boxes.shown[0].title, "Database Corrupt");
    EXPECT_TRUE(Boxes.shown[0].prompt.startsWith("Unrecognized Database Format : " + DbPath + " is corrupt."));
    EXPECT_TRUE(LogText().contains("Error no. 3343: "));
    EXPECT_TRUE(LogText().contains("Primary:Form_load"));
    EXPECT_FALSE(gbDBNeedsRepair);
    EXPECT_TRUE(Prompt.Events.isEmpty());  // no login on a damaged file
}

TEST_F(StartupTest, DamagedDatabaseRepairYesWithoutTheUtilityWindowSaysSo)
{
    Damage();
    // Yes to the repair offer, then OK on the box saying no utility window is available.
    Boxes.answers = {vbYes, vbOK};
    EXPECT_EQ(Start({kAdmin}), Outcome::Repair);
    EXPECT_TRUE(gbDBNeedsRepair);
    ASSERT_EQ(Boxes.shown.size(), 2u);
    EXPECT_TRUE(Boxes.shown[1].prompt.startsWith("No database utility window is available"));
    EXPECT_TRUE(LogText().contains("needs repair"));
}

TEST_F(StartupTest, DamagedDatabaseRepairYesRunsTheUtilityWindow)
{
    Damage();
    Boxes.answers = {vbYes};
    Prompt.Script = {kAdmin};
    Window = MakeWindow();
    Sequence = std::make_unique<StartupSequence>(*Window, Prompt);
    int repairs = 0;
    // The repair window is given the main window as its owner and runs once, and the main window
    // itself stays hidden.
    Sequence->RepairWindow = [&](QWidget* owner) {
        EXPECT_EQ(owner, Window.get());
        ++repairs;
    };
    EXPECT_EQ(Sequence->Run(), Outcome::Repair);
    EXPECT_EQ(repairs, 1);
    EXPECT_FALSE(Window->isVisible());
}

TEST_F(StartupTest, ForeignSqliteFileIsNotOfferedRepair)
{
    db::cDatabase other;
    QFile::copy(DbPath, Ws.File("other.db"));
    ASSERT_TRUE(other.OpenUnchecked(Ws.File("other.db")));
    // Dropping SchemaInfo leaves a readable database file without that table. Such a file, like a
    // missing one, is not counted as damaged, while a file with an overwritten header is.
    ASSERT_TRUE(other.Execute("DROP TABLE SchemaInfo"));
    other.Close();
    EXPECT_FALSE(IsDamagedDatabaseFile(Ws.File("other.db")));
    Damage();
    EXPECT_TRUE(IsDamagedDatabaseFile(DbPath));
    EXPECT_FALSE(IsDamagedDatabaseFile(Ws.File("missing.db")));
}

TEST_F(StartupTest, MissingMapFolderKeyEndsAfterTheLogin)
{
    ASSERT_TRUE(QFile::remove(ResolveIniPath("")));
    // The settings are then rewritten by hand with the folder, the database name and data1, but no
    // data2 key.
    WriteSettings();
    // Rewrite without data2.
    QFile::remove(ResolveIniPath(""));
    Put("PRIMARY", "Field1", Ws.Path() + "/");
    Put("PRIMARY", "Field2", "tracking.mdb");
    Put("GPS", "data1", MapFolder);
    EXPECT_EQ(Start({kAdmin}), Outcome::Ended);
    EXPECT_EQ(Prompts(), QStringList({"Failed to locate data2 data files Path!"}));
    // The user name is already stored when the map folder check fails, so that check comes after
    // the login is recorded.
    EXPECT_EQ(Get("PRIMARY", "LastLoginUserName"), "admin");
}

TEST_F(StartupTest, IntroShowsUntilItsBoxIsTicked)
{
    {
        // A NULL in SystemInfo.Field2 leaves the intro to be shown at the next start.
        db::cDatabase database;
        ASSERT_TRUE(database.Open(DbPath, kDefaultDBPassword));
        ASSERT_TRUE(database.Execute("UPDATE SystemInfo SET Field2 = NULL"));
    }
    // Unticked and rejected, the intro shows again at the next start. Ticked and accepted, Field2
    // becomes "0" and the third start skips the intro.
    Prompt.OnIntro = [] {
        frmSplash1 intro;
        intro.Check1()->setChecked(false);
        intro.reject();
    };
    ASSERT_EQ(Start({kAdmin}), Outcome::Running);
    EXPECT_EQ(Prompt.IntroShown, 1);
    Window.reset();
    Sequence.reset();

    // The counter is reset by hand between starts; the window and sequence were destroyed first,
    // so the next Start builds new ones.
    Prompt.IntroShown = 0;
    Prompt.OnIntro = [] {
        frmSplash1 intro;
        intro.Check1()->setChecked(true);
        intro.accept();
    };
    ASSERT_EQ(Start({kAdmin}), Outcome::Running);
    EXPECT_EQ(Prompt.IntroShown, 1);
    EXPECT_FALSE(gbShowIntro);
    EXPECT_EQ(goDatabase->Scalar("SELECT Field2 FROM SystemInfo").toString(), "0");
    Window.reset();
    Sequence.reset();

    Prompt.IntroShown = 0;
    ASSERT_EQ(Start({kAdmin}), Outcome::Running);
    EXPECT_EQ(Prompt.IntroShown, 0);
}

TEST_F(StartupTest, RunShowsTheMainWindowAndTheSizeText)
{
    Prompt.Script = {kAdmin};
    Window = MakeWindow();
    Sequence = std::make_unique<StartupSequence>(*Window, Prompt);
    ASSERT_EQ(Sequence->Run(), Outcome::Running);
    EXPECT_TRUE(Window->isVisible());
    // The size text goes into status bar panel 3.
    EXPECT_TRUE(Window->StatBarText(3).startsWith("Database Size - "));
    EXPECT_TRUE(Prompt.Events.contains("Close"));
}

TEST(DatabaseSizeText, Thresholds)
{
    struct Case {
        qint64 kb;
        QString text;
        bool caution;
    };
    // Sizes are given in KB and passed as bytes (KB times 1024). Up to 500,000 KB gives the plain
    // text with a trailing space, 500,001 to 699,999 asks for maintenance, and from 700,000 the
    // text is a caution. A small size such as 12 KB takes the plain form.
    const Case cases[] = {
        {500000, "Database Size - 500,000 KB ", false},
        {500001, "Routine Database Maintenance Needed - 500,001 KB", false},
        {699999, "Routine Database Maintenance Needed - 699,999 KB", false},
        {700000, "CAUTION - DB Maintenance Needed - 700,000 KB", true},
        {1234567, "CAUTION - DB Maintenance Needed - 1,234,567 KB", true},
        {12, "Database Size - 12 KB ", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DatabaseSizeText(c.kb * 1024), c.text);
        EXPECT_EQ(DatabaseSizeNeedsCaution(c.kb * 1024), c.caution);
    }
}

TEST_F(StartupTest, DatabasesCloseForMaintenanceAndReopen)
{
    ASSERT_EQ(Start({kAdmin}), Outcome::Running);
    // With both connections closed, DatabaseOpen and the DAO's connection flag both turn false.
    Window->CloseDatabases();
    EXPECT_FALSE(Window->DatabaseOpen());
    EXPECT_FALSE(goDAO->IsConnected);
    // With every connection closed the file can be replaced.
    ASSERT_TRUE(QFile::rename(DbPath, DbPath + ".old"));
    // The copy puts the same content back at the same path, so ReopenDatabases finds a file there
    // again.
    ASSERT_TRUE(QFile::copy(DbPath + ".old", DbPath));
    ASSERT_TRUE(Window->ReopenDatabases());
    EXPECT_TRUE(Window->DatabaseOpen());
    EXPECT_TRUE(goDAO->IsConnected);
    EXPECT_TRUE(goDatabase->Scalar("SELECT count(*) FROM UserNames").isValid());
    Window->CloseDatabases();
    QFile::remove(DbPath);
    // With the file gone, reopening fails and the databases stay closed.
    EXPECT_FALSE(Window->ReopenDatabases());
    EXPECT_FALSE(Window->DatabaseOpen());
}

}  // namespace
