#pragma once
// "Change User Name/Password": changes the login name or the password of
// one UserNames row, as the opener asked through gsChangeMode,
// glEditUserID and gsEditUserName.
#include "records/UserAccountChange.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmChangeUserNamePassword : public QDialog {
    Q_OBJECT
public:
    explicit frmChangeUserNamePassword(QWidget* parent = nullptr);

    // Sets the window up for the request; false (after telling the user)
    // when there is no row to change: the opener then does not show it.
    bool Form_Load();
    void SetUpForMode(const QString& mode);
    void cmdOK_Click();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChangeUserName();
    void ChangePassword();
    void ReportSaveFailure(const QString& error);
    void ClearPasswords();

    UserAccountChange m_change;
    QGroupBox* frmPrimary;
    QLabel* lblUsername;
    QLineEdit* txtUserName;
    QLabel* lblNewUserName;
    QLineEdit* txtNewUserName;
    QGroupBox* frmPasswordInfo;
    QLabel* lblPassword;
    QLineEdit* txtCurrentPassword;
    QLabel* lblNewPassword;
    QLineEdit* txtNewPassword;
    QLabel* Label2;
    QLineEdit* txtConfirmPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

// "Change Password": a password with its confirmation; OK keeps it in the
// window for its opener (NewPassword).
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);
    void cmdOK_Click();
    // The window's one public value; only its hide routine sets it.
    qint16 Value = 0;
    const QString& NewPassword() const { return m_newPassword; }

protected:
    void done(int result) override;
    // Sets Value to False and hides the window. Nothing calls it yet.
    void HideWithoutValue();

private:
    QLineEdit* txtPassword;
    QLineEdit* txtPassword2;
    QPushButton* cmdOK;
    QString m_newPassword;
};
