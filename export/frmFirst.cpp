/*
 * Builds the start window with Import and Export buttons, and runs the start sequence that decides
 * which buttons stay on. Start parses the command line, loads the settings, opens the database and
 * either trusts the launch token or runs the login prompt that was plugged in. The buttons check
 * the user's rights, then call the openers that were plugged in. Closing the window by any route
 * closes the database. frmAbout is a separate modeless window with fixed texts.
 */
#include "export/frmFirst.h"

#include "core/PlatformEvents.h"
#include "core/Version.h"
#include "core/globals.h"
#include "export/PonteraServices.h"
#include "export/StartRights.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace pontera {

frmFirst::frmFirst(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("frmFirst");
    setWindowTitle(QStringLiteral("Import/Export "));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_label1 = new QLabel(QStringLiteral("Merrow"), central);
    m_label1->setObjectName("Label1");
    m_label1->setAlignment(Qt::AlignCenter);
    QFont big = m_label1->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    m_label1->setFont(big);
    auto* line = new QFrame(central);
    line->setObjectName("Line1");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QHBoxLayout;
    m_cmdImport = new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("Import"), central);
    m_cmdImport->setObjectName("cmdImport");
    // The Export button is named cmdTime; Start and cmdTime_Click refer to it by that name.
    m_cmdTime = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Export"), central);
    m_cmdTime->setObjectName("cmdTime");
    for (QPushButton* b : {m_cmdImport, m_cmdTime}) {
        b->setMinimumSize(110, 60);
        b->setIconSize(QSize(32, 32));
        buttons->addWidget(b);
    }
    layout->addWidget(m_label1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    setCentralWidget(central);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName("mnuFile");
    QAction* exitAction = file->addAction(QStringLiteral("&Exit"));
    exitAction->setObjectName("mnuExit");
    QAction* about = menuBar()->addAction(QStringLiteral("&About"));
    about->setObjectName("mnuAbout");

    connect(m_cmdTime, &QPushButton::clicked, this, &frmFirst::cmdTime_Click);
    connect(m_cmdImport, &QPushButton::clicked, this, &frmFirst::cmdImport_Click);
    connect(about, &QAction::triggered, this, &frmFirst::mnuAbout_Click);
    // Exit goes through close, so closeEvent closes the database just as the title bar does.
    connect(exitAction, &QAction::triggered, this, &QWidget::close);
    // No Close or Cancel button: Escape does nothing, the title bar closes.
    InstallWindowRules(this, {});
}

int frmFirst::Start(const QString& commandLine)
{
    // Redeemed first, so the token is gone however the start ends.
    const bool fromOrvane = RedeemOrvaneLaunch();
    // Both buttons start enabled on each call; the steps below only turn them off.
    m_cmdTime->setEnabled(true);
    m_cmdImport->setEnabled(true);
    bool exportSwitch = false;
    // An unusable command line leaves both buttons off but still returns 0, so the program keeps
    // running with nothing to click.
    if (ParseLaunchArguments(commandLine, exportSwitch) != 1) {
        m_cmdTime->setEnabled(false);
        m_cmdImport->setEnabled(false);
        return 0;
    }
    // Without the launch token, any user ID from the command line is dropped, and the user must
    // log in below.
    if (!fromOrvane) gsUserID.clear();
    if (!pontera::SetGlobalsFromINIFile()) {
        CloseExportDatabase();
        return 1;
    }
    // A missing folder or name is not fatal: the message is shown and the start goes on with the
    // database closed, which later turns both buttons off.
    if (!gsDBFolder.isEmpty() && !gsDBName.isEmpty()) {
        if (!OpenExportDatabase()) {
            CloseExportDatabase();
            return 1;
        }
        gbDatabaseOpen = true;
    } else {
        ShowExportMessage(1, QStringLiteral("Cannot open database"));
        gbDatabaseOpen = false;
    }
    // Without the export switch, Export stays off even for a user who logs in.
    if (!exportSwitch) m_cmdTime->setEnabled(false);
    // A launch through the token needs no login and keeps its user ID.
    if (fromOrvane) return 0;
    if (!gbDatabaseOpen || !m_login) {
        // Nobody can log in: no user, no button.
        m_cmdTime->setEnabled(false);
        m_cmdImport->setEnabled(false);
        return 0;
    }
    if (!m_login(this)) {
        CloseExportDatabase();
        return kLoginCancelled;
    }
    // The logged-in user's numeric ID becomes the text user ID.
    gsUserID = QString::number(glUserID);
    return 0;
}

void frmFirst::cmdTime_Click()
{
    const RightsAnswer answer = CheckUserRights(QStringLiteral("EXPORT"));
    // The rights answer can turn the button off whether or not this click is allowed.
    if (answer.disableButton) m_cmdTime->setEnabled(false);
    // An allowed click with no opener plugged in does nothing.
    if (answer.allowed && m_openExport) m_openExport(this);
}

void frmFirst::cmdImport_Click()
{
    const RightsAnswer answer = CheckUserRights(QStringLiteral("IMPORT"));
    if (answer.disableButton) m_cmdImport->setEnabled(false);
    if (answer.allowed && m_openImport) m_openImport(this);
}

void frmFirst::mnuAbout_Click()
{
    // Each click opens a new modeless window that deletes itself when closed.
    auto* about = new frmAbout(this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
}

void frmFirst::closeEvent(QCloseEvent* event)
{
    CloseExportDatabase();
    // Closing is never refused, even when the database is already closed.
    event->accept();
}

frmAbout::frmAbout(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmAbout");
    setWindowTitle(QStringLiteral("About Pontera/Import"));
    auto* layout = new QGridLayout(this);
    auto* picIcon = new QLabel(this);
    picIcon->setObjectName("picIcon");
    picIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    auto* lblTitle = new QLabel(QStringLiteral("Pontera Import/Export\nMerrow"), this);
    lblTitle->setObjectName("lblTitle");
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    auto* lblVersion = new QLabel(QStringLiteral("Version ") + VersionText(), this);
    lblVersion->setObjectName("lblVersion");
    auto* lblDescription = new QLabel(QStringLiteral("The Pontera/Import System is designed to allow\n"
                                                     "gathered Velloran Data to be formatted and\n"
                                                     "exported/imported to/from a comma delimited text file."),
                                      this);
    lblDescription->setObjectName("lblDescription");
    auto* lblDisclaimer = new QLabel(QStringLiteral("Warning: this program is protected by copyright law."), this);
    lblDisclaimer->setObjectName("lblDisclaimer");
    lblDisclaimer->setWordWrap(true);
    auto* cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName("cmdOk");
    auto* cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName("cmdSysInfo");
    // The icon spans the first two rows of column 0. The texts take columns 1 and 2, the rule
    // crosses row 3, and the disclaimer takes rows 4 and 5 beside the stacked OK and System Info
    // buttons.
    layout->addWidget(picIcon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(lblTitle, 0, 1, 1, 2);
    layout->addWidget(lblVersion, 1, 1, 1, 2);
    layout->addWidget(lblDescription, 2, 1, 1, 2);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    layout->addWidget(rule, 3, 0, 1, 3);
    layout->addWidget(lblDisclaimer, 4, 0, 2, 2);
    layout->addWidget(cmdOk, 4, 2);
    layout->addWidget(cmdSysInfo, 5, 2);
    connect(cmdOk, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
    // OK is the window's Close.
    InstallWindowRules(this, {cmdOk});
}

void frmAbout::StartSysInfo()
{
    ShowExportMessage(0, QStringLiteral("System Information Is Unavailable At This Time"));
}

bool frmAbout::GetKeyValue(const QString&, const QString&, const QString&, QString& text)
{
    // Every argument is ignored.
    text.clear();
    return false;
}

}  // namespace pontera

#include "moc_frmFirst.cpp"
