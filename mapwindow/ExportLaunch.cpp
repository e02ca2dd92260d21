#include "mapwindow/ExportLaunch.h"

#include "core/BusyCursor.h"
#include "core/COM_Error.h"
#include "core/LaunchToken.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "platform/ini/IniFile.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWidget>

namespace {

bool gToolRunning = false;

// Set while the tool runs.
class ToolRunning {
public:
    ToolRunning() { gToolRunning = true; }
    ~ToolRunning() { gToolRunning = false; }
    ToolRunning(const ToolRunning&) = delete;
    ToolRunning& operator=(const ToolRunning&) = delete;
};

// Minimises the owner and disables every window of ours while the tool runs
// (nothing of ours may touch the database meanwhile); gives them back
// enabled, and the owner normal and shown, however the launch ends.
class WindowsAside {
public:
    explicit WindowsAside(QWidget* owner) : m_owner(owner)
    {
        if (m_owner) {
            m_wasMaximised = m_owner->isMaximized();
            m_frame = m_owner->frameGeometry().topLeft();
            m_size = m_owner->size();
            m_owner->showMinimized();
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->isEnabled()) {
                window->setEnabled(false);
                m_disabled << window;
            }
        }
        if (m_owner && m_owner->isEnabled()) {  // a hidden owner
            m_owner->setEnabled(false);
            m_disabled << m_owner;
        }
    }
    ~WindowsAside()
    {
        for (const QPointer<QWidget>& window : m_disabled)
            if (window) window->setEnabled(true);
        if (!m_owner) return;
        // The window comes back as it was: maximised, or its frame where it
        // stood (made normal, a maximised window kept its work-area size
        // with the title bar above the screen).
        m_owner->setWindowState(m_owner->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        if (m_wasMaximised) {
            m_owner->showMaximized();
        } else {
            m_owner->showNormal();
            m_owner->resize(m_size);
            m_owner->move(m_frame);
        }
        m_owner->raise();
        // Its tool windows (the speed legend) stay above it.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != m_owner && window->isVisible() && window->parentWidget() == m_owner) window->raise();
        m_owner->activateWindow();
    }
    WindowsAside(const WindowsAside&) = delete;
    WindowsAside& operator=(const WindowsAside&) = delete;

private:
    QPointer<QWidget> m_owner;
    QList<QPointer<QWidget>> m_disabled;
    bool m_wasMaximised = false;
    QPoint m_frame;
    QSize m_size;
};

}  // namespace

QString ExportProgramPath(const QString& programFolder)
{
    QString folder = NormaliseFolder(programFolder);
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + QStringLiteral("pontera");
}

QString ExportArgument(long userId)
{
    return QStringLiteral("11,orvane.ini,TRUE,") + QString::number(userId);
}

ExportLaunchResult RunExportCommand(QWidget* owner)
{
    QString folder;
    if (!GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("FieldPSP"), folder).isEmpty()) {
        MsgBox(QStringLiteral("Failed to locate Primary System Path!"), vbInformation, kProgramTitle);
        return ExportLaunchResult::NoProgramPath;
    }
    const QString program = ExportProgramPath(folder);
    if (!IsExistingFile(program)) {
        MsgBox(QStringLiteral("Failed to locate the export executable file!  Please contact technical support."),
               vbOKOnly, QStringLiteral("No Export Found!"));
        return ExportLaunchResult::NoProgram;
    }

    // The token vouches for the user id of the argument; without it the
    // tool asks for a login instead, so a failure here stops nothing.
    QString tokenError;
    const QByteArray token = IssueLaunchToken(&tokenError);
    if (token.isEmpty())
        LogError(QStringLiteral("Error occurred in the mnuCustom_Click event procedure.\nNo launch token: ") + tokenError);

    QString startError;
    {
        BusyCursor busy;
        WindowsAside aside(owner);
        QProcess tool;
        tool.setProgram(program);
        tool.setArguments({ExportArgument(glUserID)});
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QLatin1String(kLaunchTokenVariable));
        if (!token.isEmpty()) environment.insert(QLatin1String(kLaunchTokenVariable), QString::fromLatin1(token));
        tool.setProcessEnvironment(environment);
        tool.setProcessChannelMode(QProcess::ForwardedChannels);
        QEventLoop wait;
        QObject::connect(&tool, &QProcess::finished, &wait, &QEventLoop::quit);
        const ToolRunning running;
        tool.start();
        if (!tool.waitForStarted(-1)) {
            startError = tool.errorString();
        } else {
            busy.Release();
            // The window is disabled: the loop only keeps the screen drawn
            // until the tool ends.
            if (tool.state() != QProcess::NotRunning) wait.exec();
            // Whatever ended the loop early (the program asked to quit), the
            // tool is not killed with it: it is waited for.
            if (tool.state() != QProcess::NotRunning) tool.waitForFinished(-1);
        }
    }
    // A tool that ended before redeeming it leaves no token behind.
    WithdrawLaunchToken();
    if (!startError.isEmpty()) {
        LogError(QStringLiteral("Error occurred in the mnuCustom_Click event procedure.\n") + startError);
        MsgBox(startError, vbInformation, kProgramTitle);
        return ExportLaunchResult::StartFailed;
    }
    return ExportLaunchResult::Finished;
}

bool ExportToolRunning()
{
    return gToolRunning;
}

void InstallExportCommand(const WindowOpenerSink& sink)
{
    sink(QStringLiteral("mnuCustom"), [](QWidget* owner) { RunExportCommand(owner); });
}
