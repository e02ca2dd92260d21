#pragma once
// The import window: data type, fields, file, scan with its confirmation
// view, and the import into the database. Map locations (full mode) and
// pinpoints (main-program mode), and customers, employees and vehicles
// (full mode), each as the user's rights allow.
#include "export/ImportFileTarget.h"
#include "import/cLocationImport.h"
#include "import/cRecordImport.h"

#include <QDialog>
#include <QDate>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class cSpreadGrid;

namespace pontera {

class frmImport : public QDialog, public ImportFileTarget {
    Q_OBJECT
public:
    explicit frmImport(QWidget* parent = nullptr);
    ~frmImport() override;

    // The file test of the scan: an existing file, not a folder.
    static bool CheckIfFileExists(const QString& path);

    void ShowChosenFile(const QString& folder, const QString& name) override;
    void ShowTableFields(const QString& listText);
    void FieldCheckClicked(int col, int row, int buttonDown);
    void HeaderClicked(int col);
    int TableCount() const { return m_tableCount; }
    QString StatusText() const;
    QString FormatText() const;
    QString TableName() const { return m_tableName; }
    // The import date of vehicles; tests fix it.
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

public slots:
    void cmdGetFile_Click();
    void cmdGetDifferentTable_Click();
    void cmdOk_Click();
    void cmdImportToDB_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOut();
    int StatusHeight() const;
    void SizeTo(const QSize& size);
    void FitToWidth();
    void TakeFocusOnlyInSight();
    void LoadImportTableList();
    void ResetImportState();
    void ListCheckedFields();
    std::vector<ImportGridRow> GridRows() const;
    void ShowFileControls(bool chosen);
    void SetStatus(const QString& text);
    // The values stored empty or 0, in their own box under the view, which
    // shows only while there are any; "" hides it.
    void ShowForgiven(const QString& text);

    QLabel* m_lblSelection;
    QListWidget* m_lstTables;
    cSpreadGrid* m_fpFields;
    QLabel* m_lblFileFormat;
    QPlainTextEdit* m_txtFormat;
    QPlainTextEdit* m_txtForgiven;
    QLabel* m_lblPath;
    QLineEdit* m_txtPath;
    QLabel* m_lblFileName;
    QLineEdit* m_txtName;
    QPushButton* m_cmdGetFile;
    QPushButton* m_cmdGetDifferentTable;
    QPushButton* m_cmdOk;
    QPushButton* m_cmdImportToDB;
    QPushButton* m_cmdCancel;
    QLabel* m_status;

    QString m_tableName;
    QString m_listText;
    int m_tableCount = 0;
    QSize m_smallSize;  // choosing a data type
    QSize m_largeSize;  // choosing fields and a file
    bool m_gridReady = true;
    std::unique_ptr<cReferenceLookups> m_lookups;
    LocationScan m_scan;
    RecordScan m_recordScan;
    bool RecordKindOf(RecordKind* kind) const;
};

// Opens the import window modally over the owner (the start window's Import).
void ShowImportWindow(QWidget* owner);

}  // namespace pontera
