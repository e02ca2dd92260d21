/*
 * Builds the start-up window and runs the login wait: the window first shows only its title and
 * loading text, and ShowLogin later reveals the user and password boxes with the Start and Cancel
 * buttons. Start and Cancel only set the login globals and end the local event loop that
 * WaitForButton runs; m_wait is the state they share with it. A click while no wait is running
 * still sets the globals but ends nothing. Escape, the title bar's close, reject and a key that
 * counts as a click on Cancel all lead to Cancel.
 */
#include "mapwindow/frmSplash.h"

#include "core/PlatformEvents.h"
#include "core/globals.h"

#include <QEventLoop>
#include <QFont>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmSplash::frmSplash(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Korvin Tracker Lite"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Korvin Tracker Lite"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* loading = new QLabel(QStringLiteral("Loading......Please Wait"), this);
    loading->setObjectName(QStringLiteral("lblLoading"));
    loading->setAlignment(Qt::AlignCenter);
    layout->addWidget(loading);

    m_frame2 = new QFrame(this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    m_frame2->setFrameShape(QFrame::StyledPanel);
    auto* form = new QFormLayout(m_frame2);
    m_txtUser = new QLineEdit(m_frame2);
    m_txtUser->setObjectName(QStringLiteral("txtUser"));
    m_txtPassword = new QLineEdit(m_frame2);
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("USERNAME"), m_txtUser);
    form->addRow(QStringLiteral("PASSWORD"), m_txtPassword);
    layout->addWidget(m_frame2);

    auto* buttons = new QHBoxLayout;
    m_cmdOK = new QPushButton(QStringLiteral("Start"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdExit = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // Lets eventFilter see Cancel's key presses, so a key that counts as a click cancels the same
    // way the mouse does.
    m_cmdExit->installEventFilter(this);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdExit);
    layout->addLayout(buttons);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmSplash::Start);
    connect(m_cmdExit, &QPushButton::clicked, this, &frmSplash::Cancel);
    // Start stays the default button: Enter in the password box logs in.
    // Escape and the title bar are Cancel once the login shows.
    InstallWindowRules(this, {m_cmdExit});

    // The login controls stay hidden until ShowLogin, so the loading phase offers no input and no
    // buttons.
    for (QWidget* w : {static_cast<QWidget*>(m_frame2), static_cast<QWidget*>(m_cmdOK),
                       static_cast<QWidget*>(m_cmdExit)})
        w->setVisible(false);
    resize(380, 240);
}

frmSplash::~frmSplash() = default;

void frmSplash::ShowLogin(const QString& user)
{
    for (QWidget* w : {static_cast<QWidget*>(m_frame2), static_cast<QWidget*>(m_cmdOK),
                       static_cast<QWidget*>(m_cmdExit)}) {
        w->setVisible(true);
        // Each call also enables the controls, so ShowLogin leaves every login control usable
        // however it was left before.
        w->setEnabled(true);
    }
    m_txtPassword->clear();
    m_txtUser->setText(user);
    // With a known user name only the password is missing, so the cursor starts in the password
    // box.
    if (user.isEmpty()) m_txtUser->setFocus();
    else m_txtPassword->setFocus();
}

void frmSplash::WaitForButton()
{
    QEventLoop loop;
    // Start and Cancel quit the loop through this pointer; it is cleared after exec returns, so a
    // later click finds no loop and only sets its flags.
    m_wait = &loop;
    loop.exec();
    m_wait = nullptr;
}

void frmSplash::Start()
{
    // Start neither hides nor closes the window; the code after WaitForButton decides what follows
    // from gbLoginOK and the typed name.
    gsLoginUser = m_txtUser->text();
    gbLoginOK = true;
    if (m_wait) m_wait->quit();
}

void frmSplash::Cancel()
{
    // Cancel sets both flags, while Start sets only gbLoginOK, so a caller can tell the two apart.
    gbLoginExit = true;
    gbLoginDone = true;
    if (m_wait) m_wait->quit();
}

void frmSplash::hideEvent(QHideEvent* event)
{
    // The window lives on hidden for the whole session: the password goes.
    m_txtPassword->clear();
    QDialog::hideEvent(event);
}

void frmSplash::reject()
{
    // The program's own closing of the window is the Cancel button too.
    Cancel();
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    // A key on the focused Cancel button cancels, as a click does.
    if (watched == m_cmdExit && event->type() == QEvent::KeyPress &&
        IsKeyPressClick(*static_cast<QKeyEvent*>(event))) {
        Cancel();
        // Returning true stops the key here, so the button does not receive it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

#include "moc_frmSplash.cpp"
