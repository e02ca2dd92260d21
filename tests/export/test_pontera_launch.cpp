// Whose rights pontera runs with: the user id of the command line only with
// orvane's single-use launch token; started any other way, the user who
// logs in, through the same check as orvane's.
#include "ExportFixture.h"
#include "PonteraScreenshots.h"
#include "core/COM_SECURITY.h"
#include "core/LaunchToken.h"
#include "export/StartRights.h"
#include "export/frmFirst.h"
#include "export/frmPonteraLogin.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

using namespace pontera;

namespace {

// Fixture on top of ExportDbTest. Before each test it writes both settings files and adds a clerk
// who has no rights. It also clears the launch token variable and closes the database, so each
// test drives frmFirst::Start from the same starting state.
class PonteraLaunch : public ExportDbTest {
protected:
    void SetUp() override
    {
        ExportDbTest::SetUp();
        // If the base SetUp failed fatally there is no workspace or database, so writing the files
        // and rows below would only add misleading failures.
        if (HasFatalFailure()) return;
        // Both settings files point Field1 at the workspace folder and Field2 at tracking.mdb.
        // That way the full-mode and main-program command lines reach the same database.
        const QByteArray settings = "[PRIMARY]\nField1=" + m_ws.Path().toUtf8() + "\nField2=tracking.mdb\n";
        ASSERT_TRUE(m_ws.WriteFile("orvane.ini", settings));
        // The same settings go under a second name because the command lines use "Pomel.ini" in
        // full mode and "orvane.ini" in the main program's mode.
        ASSERT_TRUE(m_ws.WriteFile("Pomel.ini", settings));
        // A clerk without any right; user 1 is the administrator "admin".
        Exec("INSERT INTO UserNames (UserID, UserName, Password, Administrator) VALUES (5, 'clerk', ?, 0)",
             {HashUserPassword("clerkpw")});
        Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName) VALUES (1, 'Depot')");
        CloseExportDatabase();  // the start opens it
        // Clears any token already in the environment, so only OrvaneHandsAToken puts one there.
        qunsetenv(kLaunchTokenVariable);
    }
    void TearDown() override
    {
        // Cleared again, so a token this test placed does not reach later tests run in the same
        // process.
        qunsetenv(kLaunchTokenVariable);
        ExportDbTest::TearDown();
    }

    // As orvane launches: a token in the file and the same in the environment.
    void OrvaneHandsAToken()
    {
        // IssueLaunchToken writes the token to the file at LaunchTokenPath and returns it. The
        // test expects 64 bytes.
        const QByteArray token = IssueLaunchToken();
        ASSERT_EQ(token.size(), 64);
        // Puts the same bytes in kLaunchTokenVariable, so the environment and the file hold one
        // value.
        qputenv(kLaunchTokenVariable, token);
    }

    // The real login window, filled and confirmed by the script.
    struct LoginScript {
        QString user, password;
        // Counts the calls Start makes to the prompt. The tests expect one call when no valid
        // token is offered and none when one is.
        int asked = 0;
        bool operator()(QWidget* owner)
        {
            ++asked;
            frmPonteraLogin login(owner);
            login.txtUser()->setText(user);
            login.txtPassword()->setText(password);
            // Calls the OK handler directly, so the real password check runs without showing the
            // window. The prompt reports success only if that check ended the dialog as Accepted.
            login.cmdOK_Click();
            return login.result() == QDialog::Accepted;
        }
    };
    // Returns a prompt that counts its call in *asked and always reports the login as refused,
    // like a user who cancels. The counter must outlive the window holding the prompt.
    static std::function<bool(QWidget*)> Refused(int* asked)
    {
        return [asked](QWidget*) {
            ++*asked;
            return false;
        };
    }

    // Wraps CheckUserRights in a MsgBoxRecorder, so any refusal message is recorded instead of
    // shown, and returns only the allowed flag.
    bool Allowed(const QString& mode)
    {
        MsgBoxRecorder boxes;
        return CheckUserRights(mode).allowed;
    }
};

TEST_F(PonteraLaunch, AForgedUserIdWithoutTheTokenGetsNoRights)
{
    // The administrator's id on the command line, in full mode and in the
    // main program's mode reached by another spelling of the name.
    for (const char* line : {"KTL11,Pomel.ini,TRUE,1", "KTL11,pomel.ini,TRUE,1", "11,orvane.ini,TRUE,1"}) {
        SCOPED_TRACE(line);
        int asked = 0;
        // A new window for each line, so one start's prompt and state do not carry into the next.
        frmFirst window;
        window.SetLoginPrompt(Refused(&asked));
        MsgBoxRecorder boxes;
        EXPECT_EQ(window.Start(QString::fromLatin1(line)), frmFirst::kLoginCancelled);
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(goDAO);  // the program ends with the database closed
        EXPECT_TRUE(gsUserID.isEmpty());
        // Start left the database closed, so it is reopened here only to ask the rights checks
        // directly.
        ASSERT_TRUE(OpenExportDatabase());
        EXPECT_FALSE(IsAdministratorUser());
        EXPECT_FALSE(CheckUserPermission(QStringLiteral("IMP"), 2));
        // Sets the full-mode settings file as the current one before the two CheckUserRights calls
        // below.
        gsIniFile = QStringLiteral("Pomel.ini");
        EXPECT_FALSE(Allowed(QStringLiteral("IMPORT")));
        EXPECT_FALSE(Allowed(QStringLiteral("EXPORT")));
        // Closed again, so the next line's Start opens the database itself, as in SetUp.
        CloseExportDatabase();
    }
}

TEST_F(PonteraLaunch, WithoutAWayToLogInBothButtonsStayDisabled)
{
    // No login prompt is set on this window. Start still returns 0 and leaves the database open,
    // but no user is set and both buttons stay disabled.
    MsgBoxRecorder boxes;
    frmFirst window;
    EXPECT_EQ(window.Start(QStringLiteral("KTL11,pomel.ini,TRUE,1")), 0);
    EXPECT_FALSE(window.cmdImport()->isEnabled());
    EXPECT_FALSE(window.cmdTime()->isEnabled());
    EXPECT_TRUE(gsUserID.isEmpty());
    EXPECT_TRUE(gbDatabaseOpen);
}

TEST_F(PonteraLaunch, OrvanesLaunchKeepsTheUserOfTheCommandLine)
{
    // With a token handed over, Start keeps user 1 from the command line without calling the
    // prompt. Both buttons are enabled and no message box appears.
    OrvaneHandsAToken();
    int asked = 0;
    frmFirst window;
    window.SetLoginPrompt(Refused(&asked));
    MsgBoxRecorder boxes;
    EXPECT_EQ(window.Start(QStringLiteral("11,orvane.ini,TRUE,1")), 0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(gsUserID, QStringLiteral("1"));
    EXPECT_TRUE(window.cmdImport()->isEnabled());
    EXPECT_TRUE(window.cmdTime()->isEnabled());
    EXPECT_TRUE(Allowed(QStringLiteral("EXPORT")));
    EXPECT_TRUE(Allowed(QStringLiteral("IMPORT")));
    EXPECT_TRUE(boxes.shown.empty());
    // Redeemed: the file is gone and the tool's own children do not inherit it.
    EXPECT_FALSE(QFile::exists(LaunchTokenPath()));
    EXPECT_TRUE(qgetenv(kLaunchTokenVariable).isEmpty());
}

TEST_F(PonteraLaunch, ATokenServesOnce)
{
    OrvaneHandsAToken();
    // Keeps a copy of the token, because the first start removes it from the environment.
    const QByteArray token = qgetenv(kLaunchTokenVariable);
    {
        frmFirst first;
        MsgBoxRecorder boxes;
        ASSERT_EQ(first.Start(QStringLiteral("KTL11,Pomel.ini,TRUE,1")), 0);
        EXPECT_EQ(gsUserID, QStringLiteral("1"));
    }
    // The first Start opened the database. Closing it gives the second start the state SetUp left.
    CloseExportDatabase();
    qputenv(kLaunchTokenVariable, token);  // the same token again
    int asked = 0;
    frmFirst second;
    second.SetLoginPrompt(Refused(&asked));
    MsgBoxRecorder boxes;
    // The file was deleted when the first start redeemed the token, so the same value offered
    // again finds nothing to match. The second start asks for a login and is cancelled.
    EXPECT_EQ(second.Start(QStringLiteral("KTL11,Pomel.ini,TRUE,1")), frmFirst::kLoginCancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(gsUserID.isEmpty());
}

// A refused offer also deletes the token file. After the first wrong try, every later offer fails,
// including the right token at the end of the list.
TEST_F(PonteraLaunch, AWrongTokenIsRefusedAndSpendsTheRightOne)
{
    const QByteArray right = IssueLaunchToken();
    QByteArray wrong = right;
    // Changes the first byte to another letter whatever it was. For example, "a…" becomes "b…" and
    // anything else becomes "a…". So wrong has the same length and differs in exactly one byte.
    wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
    // The offers are: one changed byte, a 63-byte prefix, a single byte, then the right token
    // after the file is already gone.
    for (const QByteArray& offered : {wrong, right.left(63), QByteArray("x"), right}) {
        EXPECT_FALSE(RedeemLaunchToken(offered)) << offered.constData();
        EXPECT_FALSE(QFile::exists(LaunchTokenPath()));
    }
    // An empty offer is refused too, with no file present.
    EXPECT_FALSE(RedeemLaunchToken(QByteArray()));
}

TEST_F(PonteraLaunch, ATokenFileOthersMayReadOrALinkIsRefused)
{
    QByteArray token = IssueLaunchToken();
    // Gives group and others read access (0644). Redeeming must then refuse even the matching
    // token.
    ASSERT_EQ(::chmod(QFile::encodeName(LaunchTokenPath()).constData(), 0644), 0);
    EXPECT_FALSE(RedeemLaunchToken(token));

    // A link in its place: redeeming refuses it, issuing replaces it.
    const QString elsewhere = m_ws.File(QStringLiteral("elsewhere"));
    token = IssueLaunchToken();
    // Moves the real file away and, on the next line, puts a link to it at the token path. The
    // link's target holds the valid token.
    ASSERT_TRUE(QFile::rename(LaunchTokenPath(), elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, LaunchTokenPath()));
    EXPECT_FALSE(RedeemLaunchToken(token));
    // The refused redeem removed the link, so it can be made again here to test issuing over a
    // link.
    ASSERT_TRUE(QFile::link(elsewhere, LaunchTokenPath()));
    token = IssueLaunchToken();
    EXPECT_FALSE(QFileInfo(LaunchTokenPath()).isSymLink());
    // The target keeps its old content: issuing wrote a new regular file in the link's place, not
    // through the link.
    EXPECT_NE(m_ws.ReadFile(QStringLiteral("elsewhere")), token);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(LaunchTokenPath()).constData(), &st), 0);
    // Only the owner may read and write the newly issued file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(RedeemLaunchToken(token));
}

TEST_F(PonteraLaunch, StartedAloneTheRightsAreThoseOfWhoLogsIn)
{
    // One login case: the command line, the credentials the script types, the user id expected
    // afterwards and the two rights expected.
    struct Case {
        QString line, user, password;
        QString userId;
        bool exportAllowed, importAllowed;
    };
    // The command line names the administrator each time; it does not count.
    const Case cases[] = {
        {"KTL11,Pomel.ini,TRUE,1", "admin", "admin", "1", true, true},
        {"KTL11,Pomel.ini,TRUE,1", "CLERK", "clerkpw", "5", false, false},
        // The main program's mode has no per-user rights, but needs a login.
        {"11,orvane.ini,TRUE,1", "clerk", "clerkpw", "5", true, true},
    };
    // In every case the line names user 1. The id comes from the login instead: "CLERK" in
    // capitals still becomes user 5, so user names are matched without regard to case.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.line + " " + c.user).toStdString());
        LoginScript script{c.user, c.password};
        frmFirst window;
        // std::ref keeps the script object in the test, so script.asked counts the calls Start
        // actually makes.
        window.SetLoginPrompt(std::ref(script));
        MsgBoxRecorder boxes;
        ASSERT_EQ(window.Start(c.line), 0);
        EXPECT_EQ(script.asked, 1);
        EXPECT_EQ(gsUserID, c.userId);
        EXPECT_EQ(Allowed(QStringLiteral("EXPORT")), c.exportAllowed);
        EXPECT_EQ(Allowed(QStringLiteral("IMPORT")), c.importAllowed);
        // Closed so the next case's Start opens the database from scratch.
        CloseExportDatabase();
    }
}

TEST_F(PonteraLaunch, TheLoginWindowChecksAsOrvaneDoes)
{
    // The login window checks credentials against the database, so it must be open before OK is
    // pressed.
    ASSERT_TRUE(OpenExportDatabase());
    MsgBoxRecorder boxes;
    frmPonteraLogin login;
    login.show();
    login.txtUser()->setText(QStringLiteral("clerk"));
    login.txtPassword()->setText(QStringLiteral("wrong"));
    login.cmdOK()->click();
    // A failed check leaves the dialog open, shows one message and clears only the password.
    EXPECT_TRUE(login.isVisible());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("Invalid password, please try again."));
    EXPECT_TRUE(login.txtPassword()->text().isEmpty());
    EXPECT_EQ(login.txtUser()->text(), QStringLiteral("clerk"));
    // An unknown user name with a valid password clears the user name box instead.
    login.txtUser()->setText(QStringLiteral("nobody"));
    login.txtPassword()->setText(QStringLiteral("clerkpw"));
    login.cmdOK()->click();
    EXPECT_EQ(boxes.shown.back().prompt, QStringLiteral("Invalid Username, please try again."));
    EXPECT_TRUE(login.txtUser()->text().isEmpty());
    login.txtUser()->setText(QStringLiteral("clerk"));
    login.txtPassword()->setText(QStringLiteral("clerkpw"));
    // Captured before OK, so the picture shows the filled-in window.
    SaveScreenshot(&login, QStringLiteral("pontera-login"));
    login.cmdOK()->click();
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_FALSE(login.isVisible());
    // A correct login sets glUserID to the clerk's id and accepts the dialog.
    EXPECT_EQ(glUserID, 5);
    EXPECT_TRUE(login.txtPassword()->text().isEmpty());  // not kept once checked
    // Shown again to check that Cancel ends the dialog as Rejected.
    login.show();
    login.cmdCancel()->click();
    EXPECT_EQ(login.result(), QDialog::Rejected);
}

}  // namespace
