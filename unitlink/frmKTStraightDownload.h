#pragma once
// The download window "Route Download": readies the download, processing
// and unprocessed folders when it loads, downloads the connected unit once
// each time it is shown (and again on "Download"), and shows each step and
// the outcome in its status label.
#include "core/WindowOpener.h"
#include "unitlink/DownloadView.h"
#include "unitlink/UnitDownload.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class frmKTStraightDownload : public QDialog, public DownloadView {
    Q_OBJECT
public:
    explicit frmKTStraightDownload(QWidget* owner = nullptr);
    ~frmKTStraightDownload() override;

    void SetScreen(const QString& state) override;
    int Aborting2() { return m_download.Aborting2(); }
    void cmdDownloadTracker_Click();
    void cmdProcessDataFiles_Click();

    // DownloadView.
    void SetComStatus(const QString& text) override;
    QString ComStatus() const override { return m_comStatus; }
    void SetLabel1(const QString& text) override;
    void HideLabel1() override;
    void SetWindowEnabled(bool enabled) override;
    void EnableExit() override;
    QString AskDriverNumber(const QString& prompt, const QString& title) override;
    void Repaint() override;
    // ProcessingProgress.
    void SetStatusText(const QString&) override {}
    void SetProgressValue(int percent) override;
    void ServeEvents() override;

    bool CloseOnActivate() const { return mbCloseOnActivate; }
    UnitDownload& Download() { return m_download; }
    // The driver prompt; tests answer it. Default: an input box.
    std::function<QString(const QString& prompt, const QString& title)> driverPrompt;

    void done(int result) override;

    // The subject screen's lists; nothing in the system shows that screen.
    void LoadcboEmployee();
    void LoadcboVehicles();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void Command1_Click();
    void BuildControls();

    UnitDownload m_download;
    QString m_comStatus;
    bool mbCloseOnActivate = false;
    bool m_activatedThisShowing = false;
    bool m_closeRequested = false;
    bool m_unloaded = false;

    QFrame* frmDownloadKT = nullptr;
    QLabel* lblComStatus = nullptr;
    QPushButton* cmdDownloadTracker = nullptr;
    QPushButton* cmdExit = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* frmFileProcessing = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblCurrentFile = nullptr;
    QPushButton* cmdProcessDataFiles = nullptr;
    QFrame* frmProcessInfo = nullptr;
    QFrame* frmDownloadTarget = nullptr;
    QComboBox* cboEmployeeName = nullptr;
    QComboBox* cboVehicle = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdDownloadGPSToDatabase = nullptr;
};

// Registers the download window's opener with the main window:
// "mnuDownloadKorvinTracker" (the toolbar's Download uses the same key).
void InstallDownloadWindows(const WindowOpenerSink& sink);
// What that opener does: the help card's step, the download mode, then the
// window modal over the owner.
void OpenDownloadWindow(QWidget* owner);
