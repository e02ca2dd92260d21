/*
 * Drives the repair-then-compact of the database held by a clsDBUtil in two forms. CleanupSteps
 * supplies the status texts and log lines a window shows around the repair and compaction, which
 * the window runs itself. RunUnattendedCleanup runs both operations and writes only to the log.
 * Both forms read each outcome from the utility's Success flag and format failures with
 * CleanupErrorBlock. After the work, ReopenAfterCleanup reopens the host's connections and then
 * refreshes the status bar's size panel through ShowDatabaseSizeState.
 */
#include "records/DataCleanup.h"

#include "core/COM_DbMain.h"
#include "core/DatabaseSizeText.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "core/clsDBUtil.h"
#include "core/globals.h"
#include "platform/ini/IniFile.h"
#include "records/RecordsHost.h"

#include <QFileInfo>

namespace {
// CR LF separates the lines of the status texts and log entries, so an error block reads as three
// separate lines.
const QString kCrLf = QStringLiteral("\r\n");
}

QString CleanupErrorBlock(const clsDBUtil& util)
{
    // The utility's last error number, message and source go on three labelled lines; both the
    // window's status and the log use this same block.
    return QStringLiteral("ErrorNum: ") + QString::number(util.ErrorNum) + kCrLf + QStringLiteral("ErrorMsg: ") +
           util.ErrorMsg + kCrLf + QStringLiteral("ErrorSrc: ") + util.ErrorSource;
}

QString CleanupSteps::ReadyText()
{
    return QStringLiteral("Click the 'Begin' button to start the Repair and Compact operation or click the 'Exit' "
                          "button to exit this application");
}

// No separator is added here, so the path is right only when DBLocation already ends with one.
QString CleanupSteps::Path() const { return m_util.DBLocation + m_util.DBName; }

void CleanupSteps::LogWindowStart()
{
    LogDBUtilMessage(QStringLiteral("********Begin ") + kCleanupProgramName);
    LogDBUtilMessage(kCleanupProgramName + QStringLiteral(" Parameters: ") + DBUtilSettingsText(m_util));
}

QString CleanupSteps::Start()
{
    LogDBUtilMessage(QStringLiteral("Begin Cleanup Routine.  Database Name: ") + Path());
    return QStringLiteral("Repairing ") + Path() + QStringLiteral("...");
}

bool CleanupSteps::AfterRepair(QString& status)
{
    // On failure the status is replaced rather than appended, so the window shows only the error
    // block. Success is then set back to true so the flag does not carry the failure into a later
    // step or run.
    if (!m_util.Success) {
        status = CleanupErrorBlock(m_util);
        LogDBUtilMessage(QStringLiteral("Repair Operation Failed ") + kCrLf + status);
        m_util.Success = true;
        return false;
    }
    LogDBUtilMessage(QStringLiteral("Repair operation successful"));
    LogDBUtilMessage(QStringLiteral("Begin Compact Operation.  Database: ") + Path());
    // Appends to the text Start returned, so one status holds the repair result and the compaction
    // notice.
    status += kCrLf + QStringLiteral("Repair operation was successful.") + kCrLf + kCrLf + QStringLiteral("Compacting ") +
              Path() + QStringLiteral("...");
    return true;
}

void CleanupSteps::AfterCompact(QString& status)
{
    if (m_util.Success) {
        LogDBUtilMessage(QStringLiteral("Compact operation successful"));
        status += kCrLf + QStringLiteral("Compacting operation was successful.");
        return;
    }
    // As in AfterRepair, the earlier status lines give way to the error block and Success is
    // reset.
    status = CleanupErrorBlock(m_util);
    LogDBUtilMessage(QStringLiteral("Compact Operation Failed ") + kCrLf + status);
    m_util.Success = true;
}

void CleanupSteps::LogWindowEnd() { LogDBUtilMessage(QStringLiteral("********End ") + kCleanupProgramName); }

void RunUnattendedCleanup(clsDBUtil& util)
{
    const QString path = util.DBLocation + util.DBName;
    LogDBUtilMessage(QStringLiteral("********Begin ") + kCleanupProgramName + QStringLiteral(": AutoExec"));
    LogDBUtilMessage(kCleanupProgramName + QStringLiteral(" Parameters: ") + DBUtilSettingsText(util));
    LogDBUtilMessage(QStringLiteral("Begin Repair Process.  Database: ") + path);
    util.Repair();
    // Compaction runs only after a successful repair; a failed repair skips it and logs its error
    // block instead.
    if (util.Success) {
        LogDBUtilMessage(QStringLiteral("Repair successful"));
        LogDBUtilMessage(QStringLiteral("Begin Compact Process.  Database: ") + path);
        util.Compact();
        if (util.Success)
            LogDBUtilMessage(QStringLiteral("Compact successful"));
        else
            LogDBUtilMessage(QStringLiteral("Compact Failed ") + kCrLf + CleanupErrorBlock(util));
    } else {
        LogDBUtilMessage(QStringLiteral("Repair Failed ") + kCrLf + CleanupErrorBlock(util));
    }
    // The end line is logged whatever the outcome, so every unattended run's entries are bracketed
    // by a begin line and an end line.
    LogDBUtilMessage(QStringLiteral("********End ") + kCleanupProgramName);
}

void ReopenAfterCleanup(RecordsHost& host)
{
    // A failed reopen only shows the message; the size state is refreshed afterwards regardless.
    if (!host.ReopenDatabases())
        MsgBox(QStringLiteral("Unable to open the Qlen.mdb database.  Please check the path: ") + gsDBFolder + gsDBName,
               vbCritical, kProgramTitle);
    ShowDatabaseSizeState(host);
}

void ShowDatabaseSizeState(RecordsHost& host)
{
    QString path = gsDBFolder;
    // A separator is added only when the folder lacks one, and either slash style is accepted. An
    // empty folder leaves the bare name, which QFileInfo resolves against the working directory.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    path += gsDBName;
    // With no name or no file this returns silently and leaves the panel as it was.
    if (gsDBName.isEmpty() || !IsExistingFile(path)) return;
    const qint64 bytes = QFileInfo(path).size();
    host.SetStatusPanelText(kDatabaseSizePanel, DatabaseSizeText(bytes));
    if (DatabaseSizeNeedsCaution(bytes))
        MsgBox(DatabaseSizeCautionText(), vbCritical, DatabaseSizeCautionTitle());
}
