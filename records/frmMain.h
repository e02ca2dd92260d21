#pragma once
// "Data Cleanup Process": repairs and then compacts the tracking database.
// The work runs on a worker thread, so the window keeps painting; the
// window cannot be closed meanwhile.
#include <QDialog>
#include <memory>

class BusyCursor;
class CleanupSteps;
class QAction;
class QPlainTextEdit;
class QPushButton;
class RecordsHost;

class frmMain : public QDialog {
    Q_OBJECT
public:
    explicit frmMain(RecordsHost& host, QWidget* parent = nullptr);
    ~frmMain() override;

    void cmdAction_Click();
    bool IsBusy() const { return m_busy; }
    QString StatusText() const;
    void SetStatusText(const QString& text);

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetBusy(bool busy);
    void RunCompact(QString status);
    void Finish(const QString& status);

    RecordsHost& m_host;
    std::unique_ptr<CleanupSteps> m_steps;
    QPlainTextEdit* txtStatusMsg;
    QPushButton* cmdAction;
    QPushButton* cmdExit;
    QAction* mnuBegin;
    QAction* mnuExit;
    bool m_busy = false;
    bool m_programEnded = false;
    std::unique_ptr<BusyCursor> m_busyCursor;
};

// The main window's "Data Cleanup..." command: closes every connection,
// then runs unattended (AutoExec) or shows the window; either way the
// connections are open again afterwards and the size state is shown.
// switches: the program's command line (tests pass their own).
void mnuDatabaseCompactAndRepair_Click(RecordsHost& host, const QString& switches);
void mnuDatabaseCompactAndRepair_Click(RecordsHost& host);

// Start-up with a damaged database (gbDBNeedsRepair): shows the window;
// Begin, or the close box answered either way, ends the program through
// the host. No connection is opened on this path.
void ShowStartupRepair(RecordsHost& host);
