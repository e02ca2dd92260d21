/*
 * Declares the pinpoint dialog's state and controls; no behaviour is defined here. Each instance
 * holds one cPinpointTable and a PinpointRecordsHost pointer, and tracks the shown row number, the
 * current screen name and a pending action. It also keeps the text last shown for every field and
 * the outcome of the last write. Line edits and combo boxes hold the fields, tool buttons move
 * between rows, and a second group box holds the two search fields.
 */
#pragma once
// "Define PinPoints": browses, searches, adds, changes and deletes the rows
// of CommonLocations one at a time in number order. Also opened from the map
// (gbMapAddRecord) to store a marked point on a new row.
#include "locations/PinpointRecordsHost.h"
#include "locations/PinpointTable.h"

#include <QDialog>
#include <QString>
#include <array>

// Forward declarations are enough because every widget member is held by pointer.
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class frmCommonLocations : public QDialog {
    Q_OBJECT
public:
    // The host pointer is kept in m_host; owner becomes the Qt parent of the dialog.
    explicit frmCommonLocations(PinpointRecordsHost* host, QWidget* owner = nullptr);
    ~frmCommonLocations() override;

    // The window's two public operations (status 0, or -1).
    int UpdateTable(const QString& action);
    // Both return 0 or -1, as the comment above says; the string chooses the action or mode.
    int LoadfrmCommonLocations(const QString& mode);

    // What each activation does: the browse screen shows its row afresh; a
    // window opened from the map starts adding once per showing.
    void Form_Activate();

    // These read-only accessors and Table() expose state without going through the window's
    // buttons.
    QString CurrentScreen() const { return m_screen; }
    long CurrentNumber() const { return m_currentNumber; }
    cPinpointTable& Table() { return m_table; }
    // How long a locked save waits before it tries again (tests shorten it).
    void SetLockRetryWait(int milliseconds) { m_lockRetryWaitMs = milliseconds; }

protected:
    // Four Qt event hooks are overridden: generic events, showing, closing and filtered child
    // events.
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The three outcomes of a write; m_lastWrite starts as Saved before any write has run.
    enum class WriteStatus { Saved, Refreshed, NotSaved };

    void BuildControls();
    QLineEdit* AddTextField(const char* name, int maxLength);
    void ConnectHandlers();

    bool CheckLocationName();
    long GetNewLocationNumber();
    void SetLocationScreen(const QString& screen);
    void FindShownLocation();
    void LoadDeviationList();
    void ClearTextBoxes();
    void LockTextBoxes(bool lock);
    int FillTextBoxes();
    void ShowCoordinate(QLineEdit* box, const QVariant& value);
    void UpdateNavigationButtons();
    void RememberShownValues();
    PinpointValues CollectValues(bool onlyChanged) const;
    // The write is passed in as a callable so one retry loop can serve any kind of write; gaveUp
    // reports that the retries ended without success.
    PinpointWriteResult WriteWithLockRetry(const std::function<PinpointWriteResult()>& write, bool* gaveUp);
    void ReportWriteFailure(const PinpointWriteResult& result, const QString& note);
    long NeighbourNumberOfCurrent();
    void OpenSearchPanel();
    void RunSearch();
    void TextFieldChanged(QLineEdit* field);

    void cmdLocationAdd_Click();
    void cmdLocationEdit_Click();
    void cmdLocationdelete_Click();
    void cmdLocationSaveChanges_Click();
    void cmdLocationCancel_Click();
    void cmdLocationClose_Click();
    void cmdLocationSearch_Click();
    void cmdBegin_Click();
    void cmdCancelCrit_Click();
    void Navigate(int direction);

    PinpointRecordsHost* m_host;
    cPinpointTable m_table;
    // Holds 0 until a row is chosen.
    long m_currentNumber = 0;
    QString m_pendingAction;
    QString m_screen;
    // All three flags start false.
    bool m_typedSpace = false;
    bool m_mapAddDone = false;
    bool m_closing = false;
    // Default wait of 1000 ms between locked-save attempts, changed only through SetLockRetryWait.
    int m_lockRetryWaitMs = 1000;
    WriteStatus m_lastWrite = WriteStatus::Saved;
    // One string per pinpoint field, sized by kPinFieldCount.
    std::array<QString, kPinFieldCount> m_shown;

    // Every widget pointer starts as nullptr until the controls are created.
    QGroupBox* fraInfo = nullptr;
    QGroupBox* fraSearch = nullptr;
    QLineEdit* txtCommonLocationNumber = nullptr;
    QLineEdit* txtLocationName = nullptr;
    QLineEdit* txtLocationAddress1 = nullptr;
    QLineEdit* txtLocationAddress2 = nullptr;
    QLineEdit* txtLocationCity = nullptr;
    QComboBox* cboLocationStates = nullptr;
    QLineEdit* mebZipCode = nullptr;
    QLineEdit* txtLocationLongitude = nullptr;
    QLineEdit* txtLocationLatitude = nullptr;
    QComboBox* lstDeviation = nullptr;
    QLabel* lblTargetArea = nullptr;
    QPushButton* cmdLocationAdd = nullptr;
    QPushButton* cmdLocationEdit = nullptr;
    QPushButton* cmdLocationdelete = nullptr;
    QPushButton* cmdLocationSaveChanges = nullptr;
    QPushButton* cmdLocationCancel = nullptr;
    QPushButton* cmdLocationClose = nullptr;
    QPushButton* cmdLocationSearch = nullptr;
    QToolButton* cmdLocationFirst = nullptr;
    QToolButton* cmdLocationPrevious = nullptr;
    QToolButton* cmdLocationNext = nullptr;
    QToolButton* cmdLocationLast = nullptr;
    QLineEdit* txtSearchLocationName = nullptr;
    QLineEdit* txtSearchAddress1 = nullptr;
    QToolButton* cmdBegin = nullptr;
    QToolButton* cmdCancelCrit = nullptr;
};
