#pragma once
// The start-up window: "Loading......Please Wait", then the login frame
// Frame2 (txtUser, txtPassword) with Start (cmdOK) and Cancel (cmdExit).
// Start copies the typed user name and sets gbLoginOK (the login check reads
// the password from its box, which is emptied when the window hides); Cancel sets gbLoginExit
// and gbLoginDone. The start-up sequence waits for either with
// WaitForButton, a local event loop.
#include "core/WidgetLoginWindow.h"

#include <QDialog>

class QEventLoop;
class QFrame;
class QLineEdit;
class QPushButton;

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    ~frmSplash() override;

    // Shows the login frame; the user box gets `user`, the focus goes to
    // the password box when a user was filled in, else to the user box.
    void ShowLogin(const QString& user);
    // Returns after the next Start or Cancel (or when the window closes).
    void WaitForButton();
    LoginWindow& Boxes() { return m_boxes; }

    QLineEdit* txtUser() const { return m_txtUser; }
    QLineEdit* txtPassword() const { return m_txtPassword; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdExit() const { return m_cmdExit; }
    QFrame* Frame2() const { return m_frame2; }

    bool StartupAborted = false;

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void Start();
    void Cancel();
    QLineEdit* m_txtUser = nullptr;
    QLineEdit* m_txtPassword = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdExit = nullptr;
    QFrame* m_frame2 = nullptr;
    QEventLoop* m_wait = nullptr;
    WidgetLoginWindow m_boxes{this};
};
