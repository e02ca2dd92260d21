#pragma once
// "RealTime Tracking": the small panel of live tracking. Opens the unit link
// for real time, starts and pauses the poll, opens the map's route dialog,
// ends the link and closes; shows its progress in its title, on a status
// light and on one status line.
#include "unitlink/RealTimeHost.h"
#include "unitlink/RealTimeTracking.h"

#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

class frmReal : public QDialog, public RealTimeView {
    Q_OBJECT
public:
    explicit frmReal(RealTimeHost& host, QWidget* owner = nullptr);
    ~frmReal() override;

    RealTimeTracking& Tracking() { return *m_tracking; }
    // The light shown: 0 green, 1 red, 2 yellow; -1 none.
    int LightShown() const;

    // RealTimeView
    void SetTitle(const QString& title) override;
    void ShowLight(int index) override;
    void SetStatusLine(const QString& text) override;
    void SetBusy(bool busy) override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildControls();
    void cmdConnect_Click();
    void cmdPlot_Click();
    void cmdPause_Click();
    void cmdClose_Click();
    void cmdRoute_Click();
    void cmdStop_Click();
    void OnLoopEnded();
    // The closing steps, once, however the window goes.
    void Unload();
    void GiveBackMainWindowControls();

    RealTimeHost& m_host;
    std::unique_ptr<RealTimeTracking> m_tracking;
    bool m_connecting = false;
    bool m_unloaded = false;
    bool m_deleteAfterAttempt = false;

    QPushButton* cmdConnect = nullptr;
    QPushButton* cmdPlot = nullptr;
    QPushButton* cmdRoute = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdPause = nullptr;
    QCheckBox* chkCenter = nullptr;
    QPushButton* cmdStop = nullptr;
    std::array<QLabel*, 3> Traffic{};
    QLabel* Label1 = nullptr;
};
