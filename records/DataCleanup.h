#pragma once
// Repair-then-compact of the tracking database, apart from its window: the
// status texts and log lines of each step (the window's way and the
// unattended way differ in wording), and what follows the work on the main
// window (connections reopened, size state shown).
#include <QString>

class clsDBUtil;
class RecordsHost;

// The program's name in the log lines.
inline const QString kCleanupProgramName = QStringLiteral("Orvane");

// "ErrorNum: ..." CR LF "ErrorMsg: ..." CR LF "ErrorSrc: ...".
QString CleanupErrorBlock(const clsDBUtil& util);

// The window's steps. Each logs through LogDBUtilMessage (nothing with
// NoLog) and returns the status text to show; the repair and the
// compaction themselves run between them (on a worker thread).
class CleanupSteps {
public:
    explicit CleanupSteps(clsDBUtil& util) : m_util(util) {}
    static QString ReadyText();
    // Loading: "********Begin Orvane" and the parameters.
    void LogWindowStart();
    // Before the repair.
    QString Start();
    // After the repair: true (and the status so far) when the compaction is to
    // run; false with the error block when the repair failed.
    bool AfterRepair(QString& status);
    // After the compaction.
    void AfterCompact(QString& status);
    // Closing on the normal path.
    void LogWindowEnd();

private:
    QString Path() const;
    clsDBUtil& m_util;
};

// The unattended run (AutoExec): repair, then compact when the repair
// succeeded; the outcome goes to the log only.
void RunUnattendedCleanup(clsDBUtil& util);

// After the work on the menu path: the connections are opened anew (a goDAO
// that fails gets the "Unable to open" message) and the size state is shown.
void ReopenAfterCleanup(RecordsHost& host);

// The database size state in panel 3 of the main window's status bar, with
// the "Caution" message from 700000 KB on. Nothing when the file is missing.
void ShowDatabaseSizeState(RecordsHost& host);
