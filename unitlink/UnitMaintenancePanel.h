#pragma once
// The unit maintenance window as its actions see it: the boxes, lists and
// buttons they read and set, by role. The window implements it; the actions
// (registration, erase and memory read-out) hold no widgets.
#include <QString>
#include <optional>

// The window's record of the connected unit.
struct TrackerInfo {
    QString serialNumber;
    int collectionRate = -1;
    QString version;
    QString versionText2;
    int networkAddress = -1;
    int networkId = -1;
};

class UnitMaintenancePanel {
public:
    virtual ~UnitMaintenancePanel() = default;

    virtual QString WindowCaption() const = 0;
    virtual QString ActionCaption() const = 0;  // cmdSetTrackerInfo
    // The entry checks of the identifier box and of a driver name typed as
    // new (their messages shown); false stops the action.
    virtual bool CheckIdentifierEntry() = 0;
    virtual bool CheckDriverEntry() = 0;

    virtual QString IdentifierText() const = 0;
    virtual void SetIdentifierText(const QString& text) = 0;
    virtual void SetIdentifierState(bool locked, bool enabled, bool grey) = 0;
    virtual void FocusIdentifier() = 0;

    virtual QString DriverText() const = 0;  // trimmed
    // The employee of the list entry the box shows as chosen (picked by the
    // user or shown by the program); nullopt for a typed name.
    virtual std::optional<long> ChosenDriver() const = 0;
    virtual void FocusDriver() = 0;
    virtual void SetDriverText(const QString& text) = 0;
    virtual bool DriverShown() const = 0;
    virtual int DriverCount() const = 0;
    virtual void SelectDriverByNumber(long number) = 0;  // none matching: none selected
    virtual void AddDriverEntry(const QString& name, long number) = 0;
    virtual void SetDriverState(bool enabled, bool grey) = 0;

    virtual int SelectedIntervalCode() const = 0;  // -1 when none is selected
    virtual void SelectIntervalByCode(int code) = 0;
    virtual void SetIntervalState(bool enabled, bool grey) = 0;
    virtual void SelectSpeed(int index) = 0;
    virtual void SetSpeedState(bool enabled, bool grey) = 0;

    virtual void SetSerialText(const QString& text) = 0;
    virtual QString SerialText() const = 0;
    virtual void SetSerialState(bool locked, bool grey) = 0;
    virtual void SetRateText(const QString& text) = 0;
    virtual void SetVersionText(const QString& text) = 0;

    // cmdSetTrackerInfo, cmdCloseTrackerInformation, cmdMemory.
    virtual void SetActionEnabled(bool enabled) = 0;
    virtual void SetCloseEnabled(bool enabled) = 0;
    virtual void SetMemoryEnabled(bool enabled) = 0;
    virtual void FocusClose() = 0;
    virtual void SetWindowEnabled(bool enabled) = 0;
    virtual void SetBusy(bool busy) = 0;
    virtual void RefreshWindow() = 0;

    // The erase panel's status line and notice frame.
    virtual void SetEraseStatus(const QString& text) = 0;
    virtual void ShowEraseNotice(bool shown) = 0;

    // True while the main window's lock keeps its unit commands out of
    // reach (a processing run, real-time tracking): no action may reach
    // the unit then.
    virtual bool UnitCommandsLocked() const = 0;

    virtual void SetMaintenanceScreen(const QString& mode) = 0;
    virtual bool& NewUnit() = 0;              // mbNewUnit
    virtual TrackerInfo& Record() = 0;        // myTrackerInfo
    virtual long& NewDriverNumber() = 0;      // mlNewDriverNumber
};

// The troubleshooting message of a unit that cannot be reached.
void ShowCouldNotCommunicate();
// The rate as the boxes show it: one leading "0" dropped, then " seconds".
QString UnitRateText(const QString& rate);
