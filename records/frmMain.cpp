/*
 * Builds the "Data Cleanup Process" dialog and uses the shared goDBUtil object to repair the
 * database and then, if the steps call for it, compact it. Begin, from the button or the menu,
 * disables the controls and asks CleanupSteps for the starting status. It runs Repair on a worker
 * and, when AfterRepair returns true, runs Compact the same way. Finish shows the final status and
 * leaves only Exit usable. The done override decides how the window may close: never while busy,
 * with a prompt and program end when gbDBNeedsRepair is set, and otherwise by logging the end,
 * releasing the utility objects and calling ReopenAfterCleanup for the host.
 */
#include "records/frmMain.h"

#include "core/BusyCursor.h"
#include "core/Com_UserInterface.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/clsDBUtil.h"
#include "core/globals.h"
#include "records/DataCleanup.h"
#include "records/RecordsHost.h"
#include "records/WorkerTask.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmMain::frmMain(RecordsHost& host, QWidget* parent) : QDialog(parent), m_host(host)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Data Cleanup Process"));

    auto* menuBar = new QMenuBar(this);
    QMenu* mnuFile = menuBar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuBegin = mnuFile->addAction(QStringLiteral("&Begin"));
    mnuBegin->setObjectName(QStringLiteral("mnuBegin"));
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuFileSep"));
    mnuExit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));

    txtStatusMsg = new QPlainTextEdit(this);
    txtStatusMsg->setObjectName(QStringLiteral("txtStatusMsg"));
    txtStatusMsg->setReadOnly(true);
    txtStatusMsg->setFont(QFont(QStringLiteral("Verdana"), 9));
    txtStatusMsg->setPlainText(QStringLiteral("Operation status"));
    txtStatusMsg->setMinimumSize(440, 160);

    cmdAction = new QPushButton(QStringLiteral("Begin"), this);
    cmdAction->setObjectName(QStringLiteral("cmdAction"));
    cmdExit = new QPushButton(QStringLiteral("Cancel"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    InstallKeyAsClick(cmdAction);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAction);
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(txtStatusMsg);
    layout->addLayout(buttons);

    connect(cmdAction, &QPushButton::clicked, this, [this] { cmdAction_Click(); });
    connect(mnuBegin, &QAction::triggered, this, [this] { cmdAction_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
    InstallWindowRules(this, {cmdExit});
    connect(mnuExit, &QAction::triggered, this, [this] { close(); });

    // Loading.
    if (gbDBNeedsRepair || !goDBUtil) goDBUtil = std::make_shared<clsDBUtil>();
    // Built after the line above has made sure goDBUtil exists: with gbDBNeedsRepair a fresh
    // utility object replaces any earlier one, otherwise an existing one is reused.
    m_steps = std::make_unique<CleanupSteps>(*goDBUtil);
    SetStatusText(CleanupSteps::ReadyText());
    m_steps->LogWindowStart();
    CenterForm(this);
}

frmMain::~frmMain() = default;

QString frmMain::StatusText() const { return txtStatusMsg->toPlainText(); }

void frmMain::SetStatusText(const QString& text)
{
    // The status lines are joined by CR LF; the box shows them as lines.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtStatusMsg->setPlainText(shown);
}

void frmMain::SetBusy(bool busy)
{
    m_busy = busy;
    cmdAction->setEnabled(!busy);
    mnuBegin->setEnabled(!busy);
    cmdExit->setEnabled(!busy);
    mnuExit->setEnabled(!busy);
    // The busy cursor is kept in a member so it lasts past this call, until SetBusy(false)
    // releases it.
    if (busy)
        m_busyCursor = std::make_unique<BusyCursor>();
    else
        m_busyCursor.reset();
}

void frmMain::cmdAction_Click()
{
    // Guards against re-entry: the button, the Begin menu item and done (when the user agrees to
    // repair) all call this. Once Finish has disabled cmdAction, a second run is refused.
    if (m_busy || !cmdAction->isEnabled()) return;
    SetBusy(true);
    const QString status = m_steps->Start();
    SetStatusText(status);
    // The worker lambda holds its own shared_ptr copy, so the utility object stays alive for the
    // thread even if goDBUtil is reset or replaced meanwhile.
    std::shared_ptr<clsDBUtil> util = goDBUtil;
    // The bool from the worker is ignored. Only AfterRepair's return value decides whether the
    // compact step follows, and it gets a mutable copy of the start status to build on.
    RunOnWorker<bool>(
        this,
        [util] {
            util->Repair();
            return util->Success;
        },
        [this, status](bool) {
            QString text = status;
            if (m_steps->AfterRepair(text))
                RunCompact(text);
            else
                Finish(text);
        });
}

void frmMain::RunCompact(QString status)
{
    SetStatusText(status);
    std::shared_ptr<clsDBUtil> util = goDBUtil;
    // Same pattern as the repair: Compact runs on the worker with its own shared_ptr, and on
    // completion AfterCompact and Finish run whatever the result.
    RunOnWorker<bool>(
        this,
        [util] {
            util->Compact();
            return util->Success;
        },
        [this, status](bool) {
            QString text = status;
            m_steps->AfterCompact(text);
            Finish(text);
        });
}

void frmMain::Finish(const QString& status)
{
    SetStatusText(status);
    SetBusy(false);
    // Another run needs the window to be opened again.
    cmdAction->setEnabled(false);
    mnuBegin->setEnabled(false);
    cmdExit->setText(QStringLiteral("Exit"));
    // On the start-up repair path a finished run ends the program. m_programEnded is set first so
    // any later call to done passes straight through without asking again.
    if (gbDBNeedsRepair) {
        m_programEnded = true;
        m_host.EndProgram();
        QDialog::done(Accepted);
    }
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // The close box is ignored while busy; done has its own m_busy check for routes such as Escape
    // that reach it without a close event.
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmMain::done(int result)
{
    if (m_busy) return;
    if (!m_steps) {  // already closed
        QDialog::done(result);
        return;
    }
    if (gbDBNeedsRepair) {
        if (m_programEnded) {
            QDialog::done(result);
            return;
        }
        const int answer = MsgBox(QStringLiteral("Your database needs repair.Do you wish to repair now?"), vbYesNo,
                                  QStringLiteral("Database Corrupt"));
        if (answer == vbYes) {
            // The user asked for the repair: run it (the program ends after it).
            cmdAction_Click();
            return;
        }
        // Declining the repair also ends the program; m_programEnded lets later done calls through
        // without the prompt.
        m_programEnded = true;
        m_host.EndProgram();
        QDialog::done(result);
        return;
    }
    {
        // m_steps is released while goDBUtil still holds the object it was built from. Resetting
        // m_steps also makes the "already closed" branch above take any later call.
        BusyCursor busy;
        m_steps->LogWindowEnd();
        m_steps.reset();
        goDBUtil.reset();
    }
    QDialog::done(result);
    // Runs after the base done, so the dialog is already hidden when the connections are reopened.
    ReopenAfterCleanup(m_host);
}

void mnuDatabaseCompactAndRepair_Click(RecordsHost& host, const QString& switches)
{
    // Connections are closed before a new utility object is built from the switches.
    host.CloseDatabases();
    goDBUtil = std::make_shared<clsDBUtil>(switches);
    // With AutoExec the window is skipped. The cleanup runs on this thread under a busy cursor,
    // and the connections are reopened at once.
    if (goDBUtil->AutoExec) {
        {
            BusyCursor busy;
            RunUnattendedCleanup(*goDBUtil);
        }
        goDBUtil.reset();
        // Every later database operation needs the connections again.
        ReopenAfterCleanup(host);
        return;
    }
    // Otherwise the modal window runs; its done override reopens the connections when it closes
    // normally.
    frmMain window(host, host.OwnerWindow());
    window.exec();
}

void mnuDatabaseCompactAndRepair_Click(RecordsHost& host)
{
    mnuDatabaseCompactAndRepair_Click(host, clsDBUtil::CommandLineText());
}

// Opens the window without closing connections or building a utility object; the constructor
// creates one, because gbDBNeedsRepair is set on this path.
void ShowStartupRepair(RecordsHost& host)
{
    frmMain window(host, host.OwnerWindow());
    window.exec();
}

#include "moc_frmMain.cpp"
