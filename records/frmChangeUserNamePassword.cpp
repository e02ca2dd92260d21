/*
 * Builds two Qt dialogs. The first changes either the login name or the password of one user row.
 * The second takes a new password typed twice and keeps it for its opener. In the first dialog,
 * Form_Load must run before the window is shown: it lays out the controls from the global
 * gsChangeMode and loads the row glEditUserID into m_change. OK later reads gsChangeMode again and
 * calls ChangeUserName or ChangePassword. Each of these validates through m_change, saves, and
 * accepts only on success. Both dialogs wipe their password boxes in done, which accept and reject
 * both pass through.
 */
#include "records/frmChangeUserNamePassword.h"

#include "core/COM_Error.h"
#include "core/Com_UserInterface.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "platform/ini/IniFile.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The edit is parented to the group box or dialog, so Qt frees it along with the window. maxLength
// caps typed text: 50 for user names, 10 for passwords. Password mode masks the echo.
QLineEdit* MakeEdit(QWidget* parent, const char* name, int maxLength, bool password)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    if (password) edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// The buddy makes the label's mnemonic move focus to its edit. For example, the "&P" in "Enter New
// &Password:" moves focus to txtPassword.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}
}  // namespace

frmChangeUserNamePassword::frmChangeUserNamePassword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangeUserNamePassword"));
    setWindowTitle(QStringLiteral("Change User Name/Password"));

    frmPrimary = new QGroupBox(this);
    frmPrimary->setObjectName(QStringLiteral("frmPrimary"));
    txtUserName = MakeEdit(frmPrimary, "txtUserName", 50, false);
    lblUsername = MakeLabel(frmPrimary, "lblUsername", QStringLiteral("USERNAME:"), txtUserName);
    txtNewUserName = MakeEdit(frmPrimary, "txtNewUserName", 50, false);
    lblNewUserName = MakeLabel(frmPrimary, "lblNewUserName", QStringLiteral("New User Name :"), txtNewUserName);
    auto* primary = new QFormLayout(frmPrimary);
    primary->addRow(lblUsername, txtUserName);
    primary->addRow(lblNewUserName, txtNewUserName);

    frmPasswordInfo = new QGroupBox(QStringLiteral("Change Password"), this);
    frmPasswordInfo->setObjectName(QStringLiteral("frmPasswordInfo"));
    txtCurrentPassword = MakeEdit(frmPasswordInfo, "txtCurrentPassword", 10, true);
    lblPassword = MakeLabel(frmPasswordInfo, "lblPassword", QStringLiteral("Current Password :"), txtCurrentPassword);
    txtNewPassword = MakeEdit(frmPasswordInfo, "txtNewPassword", 10, true);
    lblNewPassword = MakeLabel(frmPasswordInfo, "lblNewPassword", QStringLiteral("New Password :"), txtNewPassword);
    txtConfirmPassword = MakeEdit(frmPasswordInfo, "txtConfirmPassword", 10, true);
    Label2 = MakeLabel(frmPasswordInfo, "Label2", QStringLiteral("Confirm New Password :"), txtConfirmPassword);
    auto* passwords = new QFormLayout(frmPasswordInfo);
    passwords->addRow(lblPassword, txtCurrentPassword);
    passwords->addRow(lblNewPassword, txtNewPassword);
    passwords->addRow(Label2, txtConfirmPassword);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    InstallKeyAsClick(cmdCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmPrimary);
    layout->addWidget(frmPasswordInfo);
    layout->addLayout(buttons);

    // txtUserName is left out because it is read-only and only shows the name. The other four
    // edits get select-all on focus from eventFilter.
    for (QLineEdit* edit : {txtNewUserName, txtCurrentPassword, txtNewPassword, txtConfirmPassword})
        edit->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    InstallWindowRules(this, {cmdCancel});
}

// The order matters. SetUpForMode writes gsUserName into the name box, and the line after the row
// loads replaces it with gsEditUserName, so the box ends up showing the row being edited. Both
// failure paths tell the user and return false before that line.
bool frmChangeUserNamePassword::Form_Load()
{
    SetUpForMode(gsChangeMode);
    // A negative id means the opener named no row. The load is not attempted.
    if (glEditUserID < 0) {
        MsgBox(QStringLiteral("Failed to identify theCurrent User"), vbCritical, QStringLiteral("Change Password"));
        return false;
    }
    if (!m_change.Load(glEditUserID)) {
        MsgBox(QStringLiteral("Failed to locate security records!"), vbCritical, QStringLiteral("Change Password"));
        return false;
    }
    txtUserName->setText(gsEditUserName);
    CenterForm(this);
    return true;
}

// Exactly "Password" shows the password group. "UserName" and "SecurityUserName" both show the
// new-name row. Any other string hides both and leaves only the locked name box. An administrator
// sets a password without typing the current one, so that row is hidden for them.
void frmChangeUserNamePassword::SetUpForMode(const QString& mode)
{
    txtUserName->setText(gsUserName);
    txtUserName->setReadOnly(true);
    SetControlBackColor(txtUserName, kLockedBackColor);
    const bool password = mode == QLatin1String("Password");
    const bool userName = mode == QLatin1String("UserName") || mode == QLatin1String("SecurityUserName");
    frmPasswordInfo->setVisible(password);
    txtNewUserName->setVisible(userName);
    lblNewUserName->setVisible(userName);
    if (password) {
        txtCurrentPassword->setVisible(!gbAdministrator);
        lblPassword->setVisible(!gbAdministrator);
    }
    // The window shrinks or grows to fit whichever controls are left visible.
    adjustSize();
}

// The mode is read from the global again, not from the argument SetUpForMode got. With an
// unrecognised mode, OK does nothing and the window stays open.
void frmChangeUserNamePassword::cmdOK_Click()
{
    if (gsChangeMode == QLatin1String("UserName") || gsChangeMode == QLatin1String("SecurityUserName"))
        ChangeUserName();
    else if (gsChangeMode == QLatin1String("Password"))
        ChangePassword();
}

// The log gets the detailed error. The user sees only the generic text plus gsSupportText.
void frmChangeUserNamePassword::ReportSaveFailure(const QString& error)
{
    LogError(QStringLiteral("Error occurred in frmChangeUserNamePassword: the change was not saved.\r\n") + error);
    MsgBox(QStringLiteral("The change could not be saved. Nothing was changed.\r\n") + gsSupportText, vbCritical,
           kProgramTitle);
}

// An empty new name returns silently and the window stays open. A duplicate name is caught twice:
// before the save by IsUserNameUnique, and during it through the duplicate flag. Both routes clear
// the box and refocus it.
void frmChangeUserNamePassword::ChangeUserName()
{
    const QString name = txtNewUserName->text();
    if (name.isEmpty()) return;
    auto notUnique = [this] {
        MsgBox(UserNameNotUniqueText(), vbCritical, kProgramTitle);
        txtNewUserName->clear();
        txtNewUserName->setFocus();
    };
    if (!UserAccountChange::IsUserNameUnique(name)) {
        notUnique();
        return;
    }
    // This is computed before gsEditUserName is overwritten below. When users rename their own
    // row, gsUserName and the LastLoginUserName ini key also take the new name.
    const bool ownRow = gsUserName == gsEditUserName;
    QString error;
    bool duplicate = false;
    if (!m_change.SaveUserName(name, &error, &duplicate)) {
        if (duplicate)
            notUnique();
        else
            ReportSaveFailure(error);
        return;
    }
    // The globals follow the row only once it is written.
    gsEditUserName = name;
    if (ownRow) {
        gsUserName = name;
        PutOneIniKey(QStringLiteral("Primary"), QStringLiteral("LastLoginUserName"), name);
    }
    accept();
}

// The check result decides which message appears and which box is cleared or focused. NoRow
// returns without any message.
void frmChangeUserNamePassword::ChangePassword()
{
    using C = UserAccountChange::PasswordCheck;
    const C check = m_change.CheckPassword(gbAdministrator, txtCurrentPassword->text(), txtNewPassword->text(),
                                           txtConfirmPassword->text());
    switch (check) {
    case C::NoRow:
        return;
    case C::NewEmpty:
    case C::ConfirmEmpty:
        MsgBox(PasswordCheckText(check), vbCritical, PasswordCheckTitle(check, gbAdministrator));
        txtNewPassword->setFocus();
        return;
    case C::CurrentEmpty:
        MsgBox(PasswordCheckText(check), vbCritical, PasswordCheckTitle(check, gbAdministrator));
        txtCurrentPassword->setFocus();
        return;
    case C::CurrentWrong:
        MsgBox(PasswordCheckText(check), vbCritical, PasswordCheckTitle(check, gbAdministrator));
        txtCurrentPassword->clear();
        txtCurrentPassword->setFocus();
        return;
    case C::ConfirmDiffers:
        MsgBox(PasswordCheckText(check), vbCritical, PasswordCheckTitle(check, gbAdministrator));
        txtNewPassword->clear();
        txtConfirmPassword->clear();
        // Both boxes are cleared either way. Focus moves back to the new-password box only for an
        // administrator, and only if that box is enabled.
        if (gbAdministrator && txtNewPassword->isEnabled()) txtNewPassword->setFocus();
        return;
    case C::Ok:
        break;
    }
    // This is a notice, not a question. Its answer is ignored and the save always follows.
    if (gbAdministrator)
        MsgBox(QStringLiteral("You will not be able to access Korvin Tracker Lite without this password!"), vbCritical,
               QStringLiteral("WARNING: Keep this password in a safe place."));
    QString error;
    // The text saved is the confirmation box's text.
    if (!m_change.SavePassword(txtConfirmPassword->text(), &error)) {
        ReportSaveFailure(error);
        return;
    }
    accept();
}

void frmChangeUserNamePassword::ClearPasswords()
{
    for (QLineEdit* edit : {txtCurrentPassword, txtNewPassword, txtConfirmPassword}) edit->clear();
}

// Every close comes through here, so clearing the boxes here covers OK, Cancel and Escape alike.
void frmChangeUserNamePassword::done(int result)
{
    // No typed password outlives the window.
    ClearPasswords();
    QDialog::done(result);
}

// The event is never consumed. The base filter still sees it, so the edit gets its focus change as
// normal.
bool frmChangeUserNamePassword::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::FocusIn)
            edit->selectAll();
        else if (event->type() == QEvent::FocusOut)
            edit->deselect();
    }
    return QDialog::eventFilter(watched, event);
}

// The labels are built inline and owned by the dialog. Only the two edits and OK are kept as
// members.
frmLogin::frmLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Change Password"));
    txtPassword = MakeEdit(this, "txtPassword", 10, true);
    txtPassword2 = MakeEdit(this, "txtPassword2", 10, true);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    auto* form = new QFormLayout;
    form->addRow(MakeLabel(this, "lblPassword", QStringLiteral("Enter New &Password:"), txtPassword), txtPassword);
    form->addRow(MakeLabel(this, "lblPassword2", QStringLiteral("Reenter Password:"), txtPassword2), txtPassword2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // No Cancel: Escape does nothing, the title bar closes.
    InstallWindowRules(this, {});
    CenterForm(this);
}

// Equal texts are accepted as they are, so two empty boxes give an empty m_newPassword. On a
// mismatch, both boxes are cleared before the message appears.
void frmLogin::cmdOK_Click()
{
    if (txtPassword->text() == txtPassword2->text()) {
        m_newPassword = txtPassword->text();
        accept();
        return;
    }
    txtPassword->clear();
    txtPassword2->clear();
    MsgBox(QStringLiteral("Your Passwords do not agree. Re-enter them please."), vbOKOnly,
           QStringLiteral("Passwords Invalid"));
}

// hide() does not go through done, so the boxes keep their text on this path.
void frmLogin::HideWithoutValue()
{
    Value = 0;
    hide();
}

// m_newPassword is not cleared, so NewPassword still returns the accepted value after the window
// closes.
void frmLogin::done(int result)
{
    txtPassword->clear();
    txtPassword2->clear();
    QDialog::done(result);
}

#include "moc_frmChangeUserNamePassword.cpp"
