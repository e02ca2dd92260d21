#pragma once
// The unit maintenance window: reads, adds, sets the interval of, erases and
// removes units. Each opening serves the task the opener's mode names; one
// of three panels shows at a time.
#include "unitlink/UnitLinkHost.h"
#include "unitlink/UnitMaintenancePanel.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class UnitSerialQueries;
class cComboPick;

class frmTrackerMaintenance : public QDialog, public UnitMaintenancePanel {
    Q_OBJECT
public:
    // caption: the opener's window caption ("Add a Unit", "Set Rate", ...);
    // the mode is gsUnitMaintMode.
    frmTrackerMaintenance(const QString& caption, UnitLinkHost* host, QWidget* owner = nullptr);
    ~frmTrackerMaintenance() override;

    void SetMaintenanceScreen(const QString& mode) override;
    // Fills the lists; loadcboDriver answers 0, -2 (no employee with a name)
    // or the error that stopped it.
    void loadcboCollectionIntervals();
    int loadcboDriver();
    void loadcboSpeed();
    // The window procedures behind the hidden picture buttons.
    void cmdAddKorvinTracker_Click();
    void cmdEraseTracker_Click();
    bool Closed() const { return m_closed; }
    // Reads the connected unit's version and settings over the window's own
    // serial-port control XJCom1 (see UnitSerialQueries); no command calls it.
    long GetUnitVersionNumber();
    UnitSerialQueries& SerialQueries();

    // UnitMaintenancePanel
    QString WindowCaption() const override { return windowTitle(); }
    QString ActionCaption() const override;
    bool CheckIdentifierEntry() override;
    bool CheckDriverEntry() override;
    QString IdentifierText() const override;
    void SetIdentifierText(const QString& text) override;
    void SetIdentifierState(bool locked, bool enabled, bool grey) override;
    void FocusIdentifier() override;
    QString DriverText() const override;
    std::optional<long> ChosenDriver() const override;
    void FocusDriver() override;
    void SetDriverText(const QString& text) override;
    bool DriverShown() const override;
    int DriverCount() const override;
    void SelectDriverByNumber(long number) override;
    void AddDriverEntry(const QString& name, long number) override;
    void SetDriverState(bool enabled, bool grey) override;
    int SelectedIntervalCode() const override;
    void SelectIntervalByCode(int code) override;
    void SetIntervalState(bool enabled, bool grey) override;
    void SelectSpeed(int index) override;
    void SetSpeedState(bool enabled, bool grey) override;
    void SetSerialText(const QString& text) override;
    QString SerialText() const override;
    void SetSerialState(bool locked, bool grey) override;
    void SetRateText(const QString& text) override;
    void SetVersionText(const QString& text) override;
    void SetActionEnabled(bool enabled) override;
    void SetCloseEnabled(bool enabled) override;
    void SetMemoryEnabled(bool enabled) override;
    void FocusClose() override;
    void SetWindowEnabled(bool enabled) override;
    void SetBusy(bool busy) override;
    void RefreshWindow() override;
    void SetEraseStatus(const QString& text) override;
    void ShowEraseNotice(bool shown) override;
    bool UnitCommandsLocked() const override;
    bool& NewUnit() override { return m_newUnit; }
    TrackerInfo& Record() override;
    long& NewDriverNumber() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildControls();
    void ApplyGetState();
    void ApplyAddState();
    void RemoveSelected();
    void FillTrackerList();
    void CloseWithHelpStep();

    UnitLinkHost* m_host;
    bool m_newUnit = false;
    bool m_closed = false;
    QString m_currentTrackUnit;
    QStringList m_plottedUnits;
    std::unique_ptr<UnitSerialQueries> m_serialQueries;

    QFrame* fraSetGetTrackerInfo = nullptr;
    QFrame* fraEraseLbl = nullptr;
    QFrame* frmRemoveTracker = nullptr;
    QFrame* FraErase = nullptr;
    QLineEdit* txtUniqueIdentifier = nullptr;
    QLineEdit* txtCollectionRate = nullptr;
    QComboBox* cboKorvinTrackerCollectionIntervals = nullptr;
    QComboBox* cboDriver = nullptr;
    cComboPick* m_driverPick = nullptr;
    QLineEdit* txtVersion = nullptr;
    QLabel* lblVersion = nullptr;
    QLineEdit* txtSerialNumber = nullptr;
    QComboBox* cboSpeed = nullptr;
    QPushButton* cmdSetTrackerInfo = nullptr;
    QPushButton* cmdMemory = nullptr;
    QPushButton* cmdCloseTrackerInformation = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* CMDErase = nullptr;
    QPushButton* cmdCancelerase = nullptr;
    QListWidget* lstTrackers = nullptr;
    QPushButton* cmdRemoveTracker = nullptr;
    QPushButton* cmdCancelTrackerRemoval = nullptr;
};

// The window record and new driver number live as long as the program.
TrackerInfo& UnitRecord();
