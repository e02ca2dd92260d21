// Login check: names without regard to case, passwords exactly, hashed
// storage, and the old encoding accepted once.
#include "core/COM_SECURITY.h"
#include "core/LoginWindow.h"
#include "core/WidgetLoginWindow.h"
#include "test_coreservices_support.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>

namespace {

// Stands in for the login window: it returns the password set in the field and records each clear
// or focus request by name, in the order made.
struct FakeLoginWindow : LoginWindow {
    QStringList calls;
    QString password;
    QString TypedPassword() const override { return password; }
    void ClearUser() override { calls << "ClearUser"; }
    void ClearPassword() override { calls << "ClearPassword"; }
    void FocusUser() override { calls << "FocusUser"; }
    void FocusPassword() override { calls << "FocusPassword"; }
};

// On top of the base fixture's user 1 (accepted as admin/admin), this adds user 2 with the old
// encoding of "Secret" and user 3 "O'Neil" with a hash of "pw".
class LoginTest : public CoreDbTest {
protected:
    void SetUp() override
    {
        CoreDbTest::SetUp();
        // Stops if the base fixture failed, so no rows are inserted without a database.
        if (HasFatalFailure()) return;
        const QString u = "INSERT INTO UserNames (UserID, UserName, Password, Administrator) VALUES (?,?,?,?)";
        Exec(u, {2, "Legacy", EncodePassword("Secret", kPasswordKey), 0});
        Exec(u, {3, "O'Neil", HashUserPassword("pw"), 0});
    }
    QString Stored(long id)
    {
        // Reads the stored Password text; the id is widened to qlonglong for the query parameter.
        return goDatabase->Scalar("SELECT Password FROM UserNames WHERE UserID = ?", {static_cast<qlonglong>(id)})
            .toString();
    }
    // Sets the globals GetUserLite reads. gbLoginOK is forced true and gbLoginDone false
    // beforehand, so a refusal shows as gbLoginOK turning false and an acceptance as gbLoginDone
    // turning true.
    bool Login(const QString& user, const QString& password, FakeLoginWindow& window)
    {
        gsLoginUser = user;
        window.password = password;
        gbLoginOK = true;
        gbLoginDone = false;
        return GetUserLite(window);
    }
};

TEST_F(LoginTest, Outcomes)
{
    struct Case {
        QString user, password;
        bool accepted;
        QStringList calls;
        QString prompt;
        int style;
    };
    // User names match without regard to case, but passwords must match exactly. An unknown name
    // clears and focuses the user box and shows a critical, system-modal box. A wrong or empty
    // password clears and focuses the password box and shows an OK-only box. A quote in a name is
    // matched as a character.
    const Case cases[] = {
        {"admin", "admin", true, {}, "", 0},
        {"ADMIN", "admin", true, {}, "", 0},
        {"admin", "ADMIN", false, {"ClearPassword", "FocusPassword"}, "Invalid password, please try again.", vbOKOnly},
        {"nobody", "admin", false, {"ClearUser", "FocusUser"}, "Invalid Username, please try again.",
         vbCritical | kSystemModal},
        {"x' OR '1'='1", "admin", false, {"ClearUser", "FocusUser"}, "Invalid Username, please try again.",
         vbCritical | kSystemModal},
        {"o'neil", "pw", true, {}, "", 0},
        {"admin", "", false, {"ClearPassword", "FocusPassword"}, "Invalid password, please try again.", vbOKOnly},
    };
    for (const Case& c : cases) {
        MsgBoxRecorder boxes;
        FakeLoginWindow window;
        const QString before = Stored(1);
        EXPECT_EQ(Login(c.user, c.password, window), c.accepted) << c.user.toStdString();
        EXPECT_EQ(gbLoginDone, c.accepted) << c.user.toStdString();
        EXPECT_FALSE(gbLoginExit);
        EXPECT_EQ(window.calls, c.calls) << c.user.toStdString();
        if (c.accepted) {
            EXPECT_TRUE(boxes.shown.empty());
            // gsUserName takes the name as typed, so "ADMIN" stays in capitals.
            EXPECT_EQ(gsUserName, c.user);
            EXPECT_TRUE(gbLoginOK);
        } else {
            EXPECT_FALSE(gbLoginOK);
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].prompt, c.prompt);
            EXPECT_EQ(boxes.shown[0].title, "Invalid Login");
            EXPECT_EQ(boxes.shown[0].style, c.style);
        }
        // No attempt, accepted or refused, changes the hash already stored for user 1.
        EXPECT_EQ(Stored(1), before);  // a hash is never rewritten
    }
}

TEST_F(LoginTest, ResultsOfASuccessfulLogin)
{
    FakeLoginWindow window;
    // glUserID and gbAdministrator come from the matching row, and each successful login
    // overwrites the values from the one before.
    ASSERT_TRUE(Login("Admin", "admin", window));
    EXPECT_EQ(gsUserName, "Admin");
    EXPECT_EQ(glUserID, 1);
    EXPECT_TRUE(gbAdministrator);
    ASSERT_TRUE(Login("O'Neil", "pw", window));
    EXPECT_EQ(glUserID, 3);
    EXPECT_FALSE(gbAdministrator);
}

// A password in the old encoding is checked once, in exact case. On success the row is rewritten
// to a hash that does not contain the plain text, later logins are checked against that hash
// without changing it again, and the old stored text itself is refused as a password.
TEST_F(LoginTest, LegacyEncodingIsAcceptedOnceThenHashed)
{
    MsgBoxRecorder boxes;
    FakeLoginWindow window;
    const QString legacy = Stored(2);
    EXPECT_FALSE(Login("legacy", "secret", window));  // another case: refused, row untouched
    EXPECT_EQ(Stored(2), legacy);
    ASSERT_TRUE(Login("legacy", "Secret", window));
    const QString hashed = Stored(2);
    EXPECT_TRUE(IsPasswordHash(hashed));
    EXPECT_FALSE(hashed.contains("Secret"));
    EXPECT_TRUE(Login("LEGACY", "Secret", window));
    EXPECT_EQ(Stored(2), hashed);
    EXPECT_FALSE(Login("legacy", legacy, window));  // the old stored text is no password
}

// When the query cannot run, GetUserLite logs the error and returns false. It leaves both flags
// false and makes no calls to the window.
TEST_F(LoginTest, FailureIsLoggedAndCountsAsFailed)
{
    DisconnectProgram();
    FakeLoginWindow window;
    EXPECT_FALSE(Login("admin", "admin", window));
    EXPECT_FALSE(gbLoginOK);
    EXPECT_FALSE(gbLoginDone);
    EXPECT_TRUE(window.calls.isEmpty());
    EXPECT_TRUE(LogText().contains("ERROR occurred in GetUserLite routine"));
}

TEST(EncodePasswordTest, Forms)
{
    // An empty password still gives the "||" separator between an empty hex part and an empty
    // number part.
    EXPECT_EQ(EncodePassword("", kPasswordKey), "||");
    EXPECT_EQ(EncodePassword("abc", "K"), "614B634CB2||00030005000700090011");
    EXPECT_EQ(EncodePassword("abc", "K"), EncodePassword("abc", "K"));
    EXPECT_NE(EncodePassword("abc", "K"), EncodePassword("abd", "K"));
    const QString six = EncodePassword("secret", kPasswordKey);
    const QStringList parts = six.split("||");
    ASSERT_EQ(parts.size(), 2);
    // "secret" has six characters, which give ten four-digit numbers after the separator; likewise
    // "abc" gives five.
    EXPECT_EQ(parts[1].size(), 10 * 4);  // 2+2+1 numbers for each three characters
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]+$").match(parts[0]).hasMatch());
}

// Two hashes of the same password differ, so each carries its own salt. CheckUserPassword reports
// through legacy whether the stored text was the old encoding, and it compares passwords with
// case.
TEST(PasswordHashTest, HashesAreSaltedAndChecked)
{
    const QString a = HashUserPassword("pw");
    const QString b = HashUserPassword("pw");
    EXPECT_NE(a, b);
    EXPECT_TRUE(IsPasswordHash(a));
    bool legacy = true;
    EXPECT_TRUE(CheckUserPassword(a, "pw", &legacy));
    EXPECT_FALSE(legacy);
    EXPECT_FALSE(CheckUserPassword(a, "PW"));
    EXPECT_TRUE(CheckUserPassword(EncodePassword("pw", kPasswordKey), "pw", &legacy));
    EXPECT_TRUE(legacy);
}

// WidgetLoginWindow finds the two line edits on the given widget by the object names txtUser and
// txtPassword; clearing one box leaves the other untouched.
TEST(WidgetLoginWindowTest, ReachesTheBoxesByName)
{
    QWidget splash;
    auto* user = new QLineEdit("someone", &splash);
    user->setObjectName("txtUser");
    auto* password = new QLineEdit("secret", &splash);
    password->setObjectName("txtPassword");
    WidgetLoginWindow window(&splash);
    EXPECT_EQ(window.TypedPassword(), "secret");
    window.ClearPassword();
    EXPECT_EQ(user->text(), "someone");
    EXPECT_EQ(password->text(), "");
    window.ClearUser();
    EXPECT_EQ(user->text(), "");
    window.FocusUser();  // no crash without a shown window
}

}  // namespace
