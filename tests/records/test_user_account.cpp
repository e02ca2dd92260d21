// User name and password change: the checks in order, the stored hash, the
// names, and the small password dialog.
#include "records_fixture.h"

#include "core/COM_SECURITY.h"
#include "platform/ini/IniFile.h"
#include "records/UserAccountChange.h"
#include "records/frmChangeUserNamePassword.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
using C = UserAccountChange::PasswordCheck;

// Fixture for user account changes. User 2 is stored in the hash form and user 3 in the older
// encoded form. The test runs logged in as user 2, who is not an administrator.
class UserAccountTest : public RecordsDbTest {
protected:
    void SetUp() override
    {
        RecordsDbTest::SetUp();
        Exec("INSERT INTO UserNames (UserID, UserName, Password, Administrator) VALUES (2, 'jsmith', ?, 0)",
             {HashUserPassword("secret")});
        // EncodePassword with kPasswordKey gives the older stored form, which
        // LegacyStoredFormIsAccepted must still accept.
        Exec("INSERT INTO UserNames (UserID, UserName, Password, Administrator) VALUES (3, 'old', ?, 0)",
             {EncodePassword("legacy", kPasswordKey)});
        LoginAs(2, "jsmith", false);
    }

    // Sets the logged-in user and the edited user to the same account. That is the self-rename
    // case, which the other tests change by setting glEditUserID alone.
    void LoginAs(long id, const QString& name, bool administrator)
    {
        glUserID = id;
        gsUserName = name;
        gbAdministrator = administrator;
        glEditUserID = id;
        gsEditUserName = name;
    }

    QString StoredPassword(long id)
    {
        return goDatabase->Scalar("SELECT Password FROM UserNames WHERE UserID = ?", {static_cast<qlonglong>(id)})
            .toString();
    }

    std::unique_ptr<frmChangeUserNamePassword> Open(const QString& mode)
    {
        // gsChangeMode selects what the dialog changes. It is read by the dialog, so it is set
        // before construction and Form_Load.
        gsChangeMode = mode;
        auto w = std::make_unique<frmChangeUserNamePassword>();
        EXPECT_TRUE(w->Form_Load());
        w->show();
        return w;
    }

    static QLineEdit* Edit(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(name); }
};
// The checks run in a fixed order. For users who are not administrators, an empty current password
// wins, then an empty new password, an empty confirmation, a wrong current password and finally a
// mismatch. The comparison is case-sensitive. Administrators skip both checks on the current
// password.
TEST_F(UserAccountTest, PasswordChecksInTheUsersOrder)
{
    UserAccountChange user;
    ASSERT_TRUE(user.Load(2));
    struct Case { bool admin; const char* current; const char* next; const char* confirm; C expected; };
    const Case cases[] = {
        {false, "", "a", "a", C::CurrentEmpty},          // M3 even with both new boxes filled
        {false, "secret", "", "", C::NewEmpty},
        {false, "secret", "a", "", C::ConfirmEmpty},
        {false, "wrong", "a", "b", C::CurrentWrong},     // wrong password first
        {false, "Secret", "a", "a", C::CurrentWrong},    // case counts
        {false, "secret", "a", "b", C::ConfirmDiffers},
        {false, "secret", "New", "new", C::ConfirmDiffers},
        {false, "secret", "new", "new", C::Ok},
        {true, "", "", "", C::NewEmpty},                 // administrators skip the current password
        {true, "", "a", "", C::ConfirmEmpty},
        {true, "", "a", "b", C::ConfirmDiffers},
        {true, "", "a", "a", C::Ok},
    };
    for (const Case& c : cases)
        EXPECT_EQ(user.CheckPassword(c.admin, c.current, c.next, c.confirm), c.expected)
            << c.admin << " '" << c.current << "' '" << c.next << "' '" << c.confirm << "'";
    UserAccountChange none;
    // Loading an id with no row fails, and every check afterwards reports NoRow.
    EXPECT_FALSE(none.Load(99));
    EXPECT_EQ(none.CheckPassword(false, "x", "a", "a"), C::NoRow);
}

TEST_F(UserAccountTest, LegacyStoredFormIsAccepted)
{
    UserAccountChange user;
    ASSERT_TRUE(user.Load(3));
    // The older stored form is checked as well: the right password passes and any other is
    // CurrentWrong.
    EXPECT_EQ(user.CheckPassword(false, "legacy", "n", "n"), C::Ok);
    EXPECT_EQ(user.CheckPassword(false, "other", "n", "n"), C::CurrentWrong);
}

TEST_F(UserAccountTest, PasswordIsStoredAsAHashAndNeverLogged)
{
    MsgBoxRecorder boxes;
    auto w = Open("Password");
    Edit(*w, "txtCurrentPassword")->setText("secret");
    Edit(*w, "txtNewPassword")->setText("n3wPass");
    Edit(*w, "txtConfirmPassword")->setText("n3wPass");
    w->cmdOK_Click();
    EXPECT_TRUE(boxes.shown.empty());  // no warning for a user who is not an administrator
    EXPECT_FALSE(w->isVisible());
    const QString stored = StoredPassword(2);
    // The stored value is an Argon2id encoded string that verifies against the new password. The
    // plain password never appears in the log, and the new box is emptied.
    EXPECT_TRUE(stored.startsWith("$argon2id")) << stored.toStdString();
    EXPECT_TRUE(CheckUserPassword(stored, "n3wPass"));
    EXPECT_FALSE(LogText().contains("n3wPass"));
    EXPECT_TRUE(Edit(*w, "txtNewPassword")->text().isEmpty());
}

TEST_F(UserAccountTest, WrongCurrentPasswordShowsM4AndWritesNothing)
{
    MsgBoxRecorder boxes;
    const QString before = StoredPassword(2);
    auto w = Open("Password");
    Edit(*w, "txtCurrentPassword")->setText("wrong");
    Edit(*w, "txtNewPassword")->setText("a");
    Edit(*w, "txtConfirmPassword")->setText("b");
    // A wrong current password shows one critical box and empties the current box. The dialog
    // stays open and the stored password does not change.
    w->cmdOK_Click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith(" You have entered an incorrect current password! \r\n"));
    EXPECT_EQ(boxes.shown[0].title, "Password Change");
    EXPECT_EQ(boxes.shown[0].style, vbCritical);
    EXPECT_TRUE(Edit(*w, "txtCurrentPassword")->text().isEmpty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(StoredPassword(2), before);
}

TEST_F(UserAccountTest, MismatchTitlesDifferByRole)
{
    MsgBoxRecorder boxes;
    auto w = Open("Password");
    Edit(*w, "txtCurrentPassword")->setText("secret");
    Edit(*w, "txtNewPassword")->setText("a");
    Edit(*w, "txtConfirmPassword")->setText("b");
    // A mismatch for a user who is not an administrator uses the "PassWord Change" title and
    // empties both new boxes.
    w->cmdOK_Click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "PassWord Change");
    EXPECT_TRUE(Edit(*w, "txtNewPassword")->text().isEmpty());
    EXPECT_TRUE(Edit(*w, "txtConfirmPassword")->text().isEmpty());
}

TEST_F(UserAccountTest, AdministratorSeesNoCurrentBoxAndGetsTheWarning)
{
    MsgBoxRecorder boxes;
    LoginAs(1, "admin", true);
    auto w = Open("Password");
    // The current box is hidden for an administrator but keeps its 10-character limit. Saving
    // shows the warning box and stores a hash that verifies.
    EXPECT_FALSE(Edit(*w, "txtCurrentPassword")->isVisible());
    EXPECT_EQ(Edit(*w, "txtCurrentPassword")->maxLength(), 10);
    Edit(*w, "txtNewPassword")->setText("adminNew");
    Edit(*w, "txtConfirmPassword")->setText("adminNew");
    w->cmdOK_Click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "WARNING: Keep this password in a safe place.");
    EXPECT_TRUE(CheckUserPassword(StoredPassword(1), "adminNew"));
}

TEST_F(UserAccountTest, NoUserOrNoRowIsRefused)
{
    MsgBoxRecorder boxes;
    gsChangeMode = "Password";
    // -1 is refused as having no current user. Id 42 has no row and is refused as having no
    // security records, so each gets its own box.
    glEditUserID = -1;
    frmChangeUserNamePassword a;
    EXPECT_FALSE(a.Form_Load());
    glEditUserID = 42;
    frmChangeUserNamePassword b;
    EXPECT_FALSE(b.Form_Load());
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].prompt, "Failed to identify theCurrent User");
    EXPECT_EQ(boxes.shown[1].prompt, "Failed to locate security records!");
    EXPECT_EQ(boxes.shown[1].title, "Change Password");
}

TEST_F(UserAccountTest, NamesTakenInAnyCaseAreNotUnique)
{
    MsgBoxRecorder boxes;
    // Each spelling is refused regardless of letter case. The name box is emptied and the dialog
    // stays open, and user 2's row still holds its old name.
    for (const char* taken : {"jsmith", "JSmith", "ADMIN"}) {
        auto w = Open("UserName");
        Edit(*w, "txtNewUserName")->setText(taken);
        w->cmdOK_Click();
        EXPECT_TRUE(Edit(*w, "txtNewUserName")->text().isEmpty()) << taken;
        EXPECT_TRUE(w->isVisible());
    }
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[0].prompt, UserNameNotUniqueText());
    EXPECT_EQ(boxes.shown[0].title, "Korvin Tracker Lite");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM UserNames WHERE UserName = 'jsmith'"), 1);
}

TEST_F(UserAccountTest, RenamingOneselfUpdatesTheLoginNameSetting)
{
    MsgBoxRecorder boxes;
    // In "SecurityUserName" mode, renaming the logged-in user updates both name globals and
    // LastLoginUserName in the INI file. GetOneIniKey returns an empty string here while filling
    // last.
    auto w = Open("SecurityUserName");
    EXPECT_TRUE(Edit(*w, "txtNewUserName")->isVisible());
    Edit(*w, "txtNewUserName")->setText("O'Brien");
    w->cmdOK_Click();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(gsUserName, "O'Brien");
    EXPECT_EQ(gsEditUserName, "O'Brien");
    QString last;
    EXPECT_EQ(GetOneIniKey("Primary", "LastLoginUserName", last), "");
    EXPECT_EQ(last, "O'Brien");
    // The quote is stored literally. The SQL literal in this query doubles it only to match.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM UserNames WHERE UserID = 2 AND UserName = 'O''Brien'"), 1);
}

TEST_F(UserAccountTest, RenamingAnotherUserLeavesTheLoggedInName)
{
    MsgBoxRecorder boxes;
    // Editing user 3 while logged in as user 2: the edited name changes, the login name does not.
    // GetOneIniKey returns non-empty text, and no LastLoginUserName is written.
    glEditUserID = 3;
    gsEditUserName = "old";
    auto w = Open("UserName");
    Edit(*w, "txtNewUserName")->setText("newer");
    w->cmdOK_Click();
    EXPECT_EQ(gsUserName, "jsmith");
    EXPECT_EQ(gsEditUserName, "newer");
    QString last;
    EXPECT_NE(GetOneIniKey("Primary", "LastLoginUserName", last), "");
}

TEST_F(UserAccountTest, ADatabaseErrorIsReportedAndTheNameStays)
{
    MsgBoxRecorder boxes;
    auto w = Open("UserName");
    // The trigger aborts every update on UserNames. The dialog reports the failure, keeps the old
    // name and stays open.
    Exec("CREATE TRIGGER refuse BEFORE UPDATE ON UserNames BEGIN SELECT RAISE(ABORT, 'disk I/O'); END");
    Edit(*w, "txtNewUserName")->setText("fresh");
    w->cmdOK_Click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith("The change could not be saved."));
    EXPECT_EQ(gsUserName, "jsmith");
    EXPECT_TRUE(w->isVisible());
}

TEST_F(UserAccountTest, TheUniqueIndexIsTheLastGuard)
{
    UserAccountChange user;
    ASSERT_TRUE(user.Load(2));
    bool notUnique = false;
    // SaveUserName is called directly, without the dialog's earlier name check. It still fails and
    // sets notUnique for a name taken in another case.
    EXPECT_FALSE(user.SaveUserName("ADMIN", nullptr, &notUnique));
    EXPECT_TRUE(notUnique);
}

// Enter in a box changes nothing (OK is no default button); Escape is Cancel.
TEST_F(UserAccountTest, EnterInABoxIsNoOkAndEscapeIsCancel)
{
    MsgBoxRecorder boxes;
    auto w = Open("Password");
    Edit(*w, "txtCurrentPassword")->setText("secret");
    Edit(*w, "txtNewPassword")->setText("newer");
    Edit(*w, "txtConfirmPassword")->setText("newer");
    Edit(*w, "txtConfirmPassword")->setFocus();
    const QString before = StoredPassword(2);
    // Return in a box neither saves nor shows a box, and the stored password is unchanged.
    QTest::keyClick(Edit(*w, "txtConfirmPassword"), Qt::Key_Return);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(StoredPassword(2), before);
    // Escape closes the dialog as Rejected and saves nothing.
    QTest::keyClick(Edit(*w, "txtConfirmPassword"), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(StoredPassword(2), before);
}

TEST(FrmLogin, EqualPasswordsAreKeptUnequalOnesCleared)
{
    MsgBoxRecorder boxes;
    frmLogin w;
    w.show();
    auto* a = w.findChild<QLineEdit*>("txtPassword");
    auto* b = w.findChild<QLineEdit*>("txtPassword2");
    // Different passwords give one box and empty both boxes. Matching ones are returned by
    // NewPassword and the window hides.
    a->setText("abc");
    b->setText("abd");
    w.cmdOK_Click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Your Passwords do not agree. Re-enter them please.");
    EXPECT_EQ(boxes.shown[0].title, "Passwords Invalid");
    EXPECT_TRUE(a->text().isEmpty() && b->text().isEmpty());
    a->setText("abc");
    b->setText("abc");
    w.cmdOK_Click();
    EXPECT_EQ(w.NewPassword(), "abc");
    EXPECT_FALSE(w.isVisible());
}

TEST(FrmLogin, TheHideRoutineClearsThePublicValueAndHides)
{
    // The routine is the window's own; a subclass reaches it.
    struct Login : frmLogin {
        using frmLogin::HideWithoutValue;
    } w;
    // HideWithoutValue is not public. The local subclass brings it into reach, and it sets Value
    // from -1 back to 0 and hides the window.
    w.Value = -1;
    w.show();
    w.HideWithoutValue();
    EXPECT_EQ(w.Value, 0);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(UserAccountTest, Screenshots)
{
    auto w = Open("Password");
    EXPECT_TRUE(SaveScreenshot(w.get(), "change-password.png"));
    frmLogin login;
    login.show();
    EXPECT_TRUE(SaveScreenshot(&login, "new-password.png"));
}

}  // namespace
