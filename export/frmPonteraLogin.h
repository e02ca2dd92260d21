#pragma once
// Pontera's login, asked when the tool was not started by orvane: a user
// name and a password checked as orvane checks them (GetUserLite). A failed
// check leaves the window open with the box to retype emptied.
#include "core/WidgetLoginWindow.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace pontera {

class frmPonteraLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmPonteraLogin(QWidget* parent = nullptr);

    QLineEdit* txtUser() const { return m_txtUser; }
    QLineEdit* txtPassword() const { return m_txtPassword; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

    // Runs the check; accepts the window when the user was found.
    void cmdOK_Click();

protected:
    void done(int result) override;

private:
    QLineEdit* m_txtUser;
    QLineEdit* m_txtPassword;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
    WidgetLoginWindow m_boxes{this};
};

// Shows the login modally; true when a user logged in (glUserID is theirs).
bool AskPonteraLogin(QWidget* owner);

}  // namespace pontera
