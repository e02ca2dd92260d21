#pragma once
// "Driver Records": the employees (EmployeeInfo) in number order; adds,
// changes (a changed number renumbers every row that refers to it) and
// deletes them, and finds them by the beginning of the name.
#include "records/EmployeeRecords.h"
#include "records/RecordBrowser.h"
#include "records/RecordWindowParts.h"

#include <QDialog>
#include <QVariantList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class frmEmployeeInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmEmployeeInfo(QWidget* parent = nullptr);
    ~frmEmployeeInfo() override;

    int UpdateTable(const QString& action);
    void cmdAdd_Click();
    QString GetNextUserName(const QString& name);
    // Highest UserID + 1 (1 when there is none, 0 without a database
    // location), read on a connection of its own. Nothing calls it yet.
    long GetNextUserID();
    // The shown employee's UserID becomes the user being edited
    // (glEditUserID). Nothing calls it yet.
    void SetEditUserFromRecord();
    RecordBrowser& Browser() { return m_browser; }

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
    void ClearTextBoxes();
    void FillTextBoxes();
    void LoadfrmEmployeeInfo(const QString& mode);
    void SetDataLocked(bool locked);
    void SetMode(const QString& mode);
    bool ValidateName();
    void Navigate(void (RecordBrowser::*move)());
    int SaveAction(bool add);
    EmployeeInput ReadScreen() const;
    int ReportUnexpected(long number, const QString& description);

    RecordBrowser m_browser;
    QString m_pendingAction;
    QString m_currentMode;
    long m_shownNumber = 0;
    QVariantList m_shownValues;
    EmployeeInput m_atEdit;  // the boxes when the edit began
    bool m_mayAdd = true;
    bool m_mayModify = true;

    QGroupBox* fraInfo;
    QLineEdit* txtid;
    QLineEdit* txtLastName;
    QLineEdit* txtAddress1;
    QLineEdit* txtAddress2;
    QLineEdit* txtCity;
    QComboBox* cboPatientStates;
    QLineEdit* mebZipCode;
    QGroupBox* fraSearch;
    QLineEdit* txtSearchLastName;
    QPushButton* cmdBegin;
    QPushButton* cmdCancelCrit;
    QPushButton* cmdSaveChanges;
    QPushButton* cmdCancel;
    QPushButton* cmdSearch;
    QPushButton* cmdAdd;
    QPushButton* cmdEdit;
    QPushButton* cmdClose;
    QPushButton* cmdDelete;
    NavigationButtons m_nav;
};
