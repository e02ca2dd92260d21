#pragma once
// Name and password prompt shown before anything else opens. It answers the
// login check through the start-up window's boxes txtUser and txtPassword.
#include <QDialog>

class QLineEdit;

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* parent = nullptr);
private:
    void OnOK();
    QLineEdit* m_user;
    QLineEdit* m_password;
};
