#pragma once
// "Database Compact and Repair Utility Options": shows and edits the
// settings of the repair-and-compact utility object. Nothing opens it.
#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

class frmOptions : public QDialog {
    Q_OBJECT
public:
    // Picks a file: (title, start folder, filter) -> path, "" when cancelled.
    using FilePicker = std::function<QString(const QString&, const QString&, const QString&)>;
    explicit frmOptions(QWidget* parent = nullptr, FilePicker picker = {});

    void EnableApplyButton();
    void ApplySettings();
    void cmdShowFiles_Click(int index);

protected:
    bool event(QEvent* e) override;

private:
    void NextTab();

    FilePicker m_picker;
    QTabWidget* tbsOptions;
    QCheckBox* chkShowParameters;
    QCheckBox* chkAutoExec;
    QCheckBox* chkUseLog;
    QLineEdit* txtDbName;
    QLineEdit* txtDbLocation;
    QLineEdit* txtIniFile;
    QCheckBox* chkSuccess;
    QLineEdit* txtErrorNum;
    QLineEdit* txtErrorMsg;
    QLineEdit* txtErrorSource;
    QPushButton* CMDOK;
    QPushButton* cmdCancel;
    QPushButton* cmdApply;
};
