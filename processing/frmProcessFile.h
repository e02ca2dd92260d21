#pragma once
// The processing window: lists the tracker files waiting in the processing
// folder ("New") or set aside in the unprocessed folder ("Resubmit") with
// their failure notes, and hands the picked file, or every listed file, to
// processing. Processing writes its progress into this window's status bar.
//
// Controls carry their object names: Label1, ProcessGrid, fraLocator,
// OptLocator0 ("New"), OptLocator1 ("Resubmit"), ChkALL, cmdNow, cmdLater,
// cmdDelete, cmdRefresh, cmdRelocate, cmdResubmit, cmdClose, StatBar with
// the panels StatBarPanel1..3, Frame1, Frame2.
#include "processing/ProcessingProgress.h"
#include "processing/ProcessingSummary.h"

#include <QDialog>
#include <functional>

class MainWindowServices;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableWidget;

// How the window reaches processing. The program uses
// DefaultProcessingDriver(); tests hand in their own.
struct ProcessingDriver {
    std::function<long(const QString& fileName, const QString& folder, ProcessingProgress* window)>
        ProcessCurrentFile;
    std::function<long(const QString& folder, ProcessingProgress* window)> ProcessGPSFile;
    std::function<bool(const QString& fileName)> DeleteFailedFileEntries;
    // What became of the file the last call above was given.
    std::function<FileOutcome()> LastOutcome;
};
ProcessingDriver DefaultProcessingDriver();

class frmProcessFile : public QDialog, public ProcessingProgress {
    Q_OBJECT
public:
    // mainWindow may be null (nothing to lock or unlock). The window reads
    // the settings and fills its list here, as it opens.
    explicit frmProcessFile(MainWindowServices* mainWindow, QWidget* parent = nullptr,
                            ProcessingDriver driver = DefaultProcessingDriver());
    ~frmProcessFile() override;

    // The main window's process-file command: locks the main window's
    // toolbar and menus, shows the window modally over the owner and
    // returns once it has closed (it unlocks them as it closes).
    // Only one such window at a time: while one is open (its run maybe
    // going on out of sight) this returns at once.
    static void ShowForMainWindow(MainWindowServices* mainWindow, QWidget* owner,
                                  ProcessingDriver driver = DefaultProcessingDriver());
    // The program is to end: the window ShowForMainWindow opened closes as
    // its Close button does, once the file in hand is finished and disposed
    // of when a run goes on (no further file is started).
    static void CloseForExit();

    // Written by the folder chooser while this window is open.
    bool PathPickCancelled = false;
    bool DefaultPathChanged = false;
    QString SavedProcessPath;  // processing folder before the chooser's OK

    void InitializeProcessGrid();
    void LoadProcessGrid(const QString& folder);
    QString GetFailureNote(const QString& fileName) const;
    void ResetGridSelection();
    void DeleteSelectedFile(bool& deleted);
    // [Parameters] StartTimeToProcess; when missing, "00:00" is written
    // under it and the result is empty.
    static QString GetProcessingTimeFromINIFile();

    // What the window shows, for the main window and for tests.
    bool ProcessPathUnreadable() const { return m_processPathUnreadable; }
    bool IsRunning() const { return m_running; }
    int FileRowCount() const;
    // Row 0 is the heading row, files from row 1.
    QString CellText(int row, int column) const;
    int CurrentRow() const;
    QString PanelText(int panel) const;  // 1 to 3
    bool ResubmitView() const;
    QString ViewFolder() const;
    // A click on a grid row (row 1 = first file).
    void PickRow(int row);

    // ProcessingProgress
    void SetStatusText(const QString& text) override;
    void SetProgressValue(int percent) override;
    void ServeEvents() override;

public slots:
    void cmdNow_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();
    void cmdRelocate_Click();
    void cmdClose_Click();
    void ChkALL_Click();
    void OptLocator_Click(int index);
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void OpenWindow();
    void RefreshSteps();
    void FillSelectedView();
    void SetPanel(int panel, const QString& text);
    void ClearPanels();
    void SetFileButtons(bool process, bool all, bool remove);
    void SetNoFilesState();
    void SetHighlightAll(bool all);
    void SetCurrentRow(int row);
    QString CurrentCellText() const;
    void RunClosingSteps();
    void FinishCloseButton();
    void CloseDuringRun();

    MainWindowServices* m_mainWindow;
    ProcessingDriver m_driver;

    bool m_processPathUnreadable = false;
    int m_currentRow = 0;  // 0: the heading row
    bool m_keyInGrid = false;
    bool m_running = false;
    bool m_stopAsked = false;
    bool m_closeAfterRun = false;
    bool m_closingStepsDone = false;

    QLabel* m_label1 = nullptr;
    QTableWidget* m_grid = nullptr;
    QGroupBox* m_fraLocator = nullptr;
    QRadioButton* m_optNew = nullptr;
    QRadioButton* m_optResubmit = nullptr;
    QButtonGroup* m_optGroup = nullptr;
    QCheckBox* m_chkAll = nullptr;
    QPushButton* m_cmdNow = nullptr;
    QPushButton* m_cmdLater = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    QPushButton* m_cmdRefresh = nullptr;
    QPushButton* m_cmdRelocate = nullptr;
    QPushButton* m_cmdResubmit = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QStatusBar* m_statBar = nullptr;
    QLabel* m_panels[3] = {nullptr, nullptr, nullptr};
    QFrame* m_frame1 = nullptr;
    QFrame* m_frame2 = nullptr;
};
