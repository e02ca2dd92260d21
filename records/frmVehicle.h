#pragma once
// "Unit View": steps through the units (VehicleInfo) in number order, finds
// one by the beginning of its identifier, and changes its driver and
// comments.
#include "records/RecordBrowser.h"
#include "records/RecordWindowParts.h"
#include "records/VehicleRecords.h"

#include <QDialog>
#include <QVariantList>

class QComboBox;
class cComboPick;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class frmVehicle : public QDialog {
    Q_OBJECT
public:
    explicit frmVehicle(QWidget* parent = nullptr);
    ~frmVehicle() override;

    // False when the window could not be loaded (it is not shown then).
    bool Loaded() const { return m_loaded; }

    int UpdateTable(const QString& action);
    // Highest unit number + 1 (1 for none); 0 after a failure, which is
    // logged and closes the window.
    long GetVehicleNumber();
    void LoadfrmVehicle(const QString& mode);
    RecordBrowser& Browser() { return m_browser; }

    // Handlers, public for the tests' sake.
    void cmdEdit_Click();
    void cmdSaveChanges_Click();
    void cmdCancel_Click();
    void cmdSearch_Click();
    void cmdBegin_Click();
    void cmdCancelCrit_Click();
    void cmdDelete_Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Activate();
    void SetMode(const QString& mode);
    void FillTextBoxes();
    void ClearTextBoxes();
    void SetDataLocked(bool locked);
    void SetNavigationState();
    void IdentifierChanged();
    void ShowDriver();
    VehicleSaveInput ReadScreen() const;
    int loadcboDriver();
    int LoadcboTrackerSerialNumbers();
    void Navigate(void (RecordBrowser::*move)());
    void ReportUnexpected(const QString& text);

    RecordBrowser m_browser;
    QString m_pendingAction;
    long m_newDriverNumber = 0;
    bool m_numberFailed = false;
    QVariantList m_shownValues;  // the unit as stored when the edit began
    VehicleSaveInput m_atEdit;   // the controls when the edit began
    long m_editNumber = 0;       // the unit being edited; 0 while browsing
    bool m_loaded = false;
    bool m_activated = false;

    QGroupBox* frmPrimary;
    QComboBox* cboTrackerSerialNumbers;
    QLabel* lblSerial;
    QLabel* lblDataCollection;
    QComboBox* cboDriver;
    cComboPick* m_driverPick = nullptr;
    QLineEdit* txtVehicleDescription;
    QGroupBox* fraSearch;
    QLineEdit* txtSearchVehicleNumber;
    QPushButton* cmdBegin;
    QPushButton* cmdCancelCrit;
    QPushButton* cmdEdit;
    QPushButton* cmdSaveChanges;
    QPushButton* cmdCancel;
    QPushButton* cmdSearch;
    QPushButton* cmdClose;
    QPushButton* cmdDelete;
    NavigationButtons m_nav;
};
