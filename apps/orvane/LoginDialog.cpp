/*
 * Asks for a user name and password, pre-filling the name from gsLoginUser. OK copies both boxes
 * into gsLoginUser and gsLoginPassword, sets gbLoginOK and runs GetUserLite on a WidgetLoginWindow
 * wrapped around this dialog. The dialog is accepted only when that check passes. Exit sets
 * gbLoginExit and gbLoginDone and rejects.
 */
#include "apps/orvane/LoginDialog.h"

#include "core/COM_SECURITY.h"
#include "core/WidgetLoginWindow.h"
#include "core/globals.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Korvin Tracker Lite"));
    auto* form = new QFormLayout(this);
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("txtUser"));
    m_user->setText(gsLoginUser);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("User Name:"), m_user);
    form->addRow(QStringLiteral("Password:"), m_password);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QPushButton* exitButton = buttons->addButton(QStringLiteral("Exit"), QDialogButtonBox::RejectRole);
    exitButton->setObjectName(QStringLiteral("cmdExit"));
    form->addRow(buttons);
    connect(ok, &QPushButton::clicked, this, &LoginDialog::OnOK);
    connect(exitButton, &QPushButton::clicked, this, [this] {
        gbLoginExit = true;
        gbLoginDone = true;
        reject();
    });
    // When a remembered name is already filled in, focus goes straight to the password.
    if (m_user->text().isEmpty()) m_user->setFocus();
    else m_password->setFocus();
}

void LoginDialog::OnOK()
{
    gsLoginUser = m_user->text();
    gsLoginPassword = m_password->text();
    gbLoginOK = true;
    WidgetLoginWindow window(this);
    // A failed check leaves the dialog open, with the globals already holding the typed values and
    // gbLoginOK true.
    if (GetUserLite(window)) accept();
}
