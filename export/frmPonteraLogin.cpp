/*
 * Builds the login dialog and runs its check. OK stores the typed user name in gsLoginUser, resets
 * the login flags and calls GetUserLite with the dialog's boxes. The dialog closes as accepted
 * only when that call returns true. Every close, accepted or not, empties the password box first.
 */
#include "export/frmPonteraLogin.h"

#include "core/COM_SECURITY.h"
#include "core/PlatformEvents.h"
#include "core/globals.h"
#include "export/PonteraServices.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pontera {

frmPonteraLogin::frmPonteraLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPonteraLogin"));
    setWindowTitle(kExportTitle);
    auto* layout = new QVBoxLayout(this);
    auto* lblPrompt = new QLabel(QStringLiteral("Log in with your Korvin Tracker Lite user name and password."), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    layout->addWidget(lblPrompt);
    auto* form = new QFormLayout;
    m_txtUser = new QLineEdit(this);
    m_txtUser->setObjectName(QStringLiteral("txtUser"));
    m_txtPassword = new QLineEdit(this);
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("USERNAME"), m_txtUser);
    form->addRow(QStringLiteral("PASSWORD"), m_txtPassword);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    layout->addLayout(buttons);
    // OK does not close the dialog by itself; only cmdOK_Click decides, through accept(), so a
    // failed check keeps the dialog open.
    connect(m_cmdOK, &QPushButton::clicked, this, &frmPonteraLogin::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // OK stays the default button: Enter in the password box logs in.
    InstallWindowRules(this, {m_cmdCancel});
    resize(340, 160);
}

void frmPonteraLogin::cmdOK_Click()
{
    // The globals are set before GetUserLite runs, so the check sees this user name and starts
    // from gbLoginOK true and gbLoginDone false.
    gsLoginUser = m_txtUser->text();
    gbLoginOK = true;
    gbLoginDone = false;
    if (GetUserLite(m_boxes)) accept();
}

void frmPonteraLogin::done(int result)
{
    // Runs for accept, reject and Cancel alike, so the typed password does not stay in the widget
    // once the dialog has closed.
    m_txtPassword->clear();
    QDialog::done(result);
}

bool AskPonteraLogin(QWidget* owner)
{
    // A stack dialog run modally; it is destroyed when this function returns.
    frmPonteraLogin login(owner);
    return login.exec() == QDialog::Accepted;
}

}  // namespace pontera

#include "moc_frmPonteraLogin.cpp"
