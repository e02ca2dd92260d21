#pragma once
// The export window: data type, fields and their order and headings,
// record selection, preview, and the file. The work is done by the data
// sources and RunExport; the window reads its controls and shows results.
#include "export/ExportFailureTexts.h"
#include "export/ExportFields.h"
#include "export/cExportRun.h"

#include <QDialog>
#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class cSpreadGrid;

namespace pontera {

class frmExport : public QDialog {
    Q_OBJECT
public:
    explicit frmExport(QWidget* parent = nullptr);
    ~frmExport() override;

    // Public state read by the writer and the date window.
    QString ExportTableName;
    qint32 ExportFilterID = 0;

    // Choosers; tests replace them. Each returns after setting the globals
    // (glSubjectTrackID..., gsCalendarDate) as the windows do.
    std::function<void(frmExport*)> ShowSubjectChooser;
    std::function<void(frmExport*)> ShowCalendar;
    // Lets pending events run (tests may count or cancel here).
    std::function<void()> ProcessEvents;

    void SelectDataType(const QString& listText);
    void FieldGridButtonClicked(int col, int row, int buttonDown);
    QString StatusText() const;
    long RecordCount() const { return m_recordCount; }
    bool CancelRequested() const { return m_cancel; }
    QStringList PreviewLines() const;

    // Kept though no action of the window calls them: opening the database
    // from the settings already read, and a preview of every GPS point.
    bool OpenDatabaseFromSettings();
    bool PreviewAllGPSPoints();

public slots:
    void cmdAll_Click();
    void cmdDate_Click();
    void cmdStart_Click();
    void cmdStop_Click();
    void cmdOk_Click();
    void cmdPreviewExport_Click();
    void cmdCancelClose_Click();
    void cmdFormatDate_Click();
    void cmdFormatTime_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadDataTypeList();
    // Locations on file: 1 yes, 0 none (said in the status bar), -1 the
    // table could not be read (said in a message).
    int CheckLocationDataExists();
    void BuildPreviewColumns();
    void ClearPreviewRows();
    void ResetSelection();
    void SetStatus(const QString& text);
    void UpdateSelectionButtons();
    // The probe found nothing: both selection buttons off, and true.
    bool NothingToSelect();
    std::unique_ptr<cExportSource> MakeSource() const;
    ExportSelection CurrentSelection() const;
    std::vector<ExportColumn> Columns() const;
    int FieldRowOf(const QString& name) const;
    bool RunPreview(const ExportSelection& selection);
    void EndPreview();
    void ApplyFormat(const QString& field, bool apply, std::vector<QString>& saved);
    void CancelAction();
    void ReturnToRecordsView();
    // A read failed: the data type's own message and status.
    void ReportFailure(ExportStep step, bool byDate, long index, const QString& description);
    // Lets pending events run; true when the user cancelled meanwhile.
    bool ServeEvents();
    void CreateFile();
    void LockFieldGrid(bool locked);
    void FitPreviewColumn();

    QListWidget* m_lstTables;
    QHBoxLayout* m_grids;
    QLabel* m_lblSelection;
    cSpreadGrid* m_fpFields;
    cSpreadGrid* m_fpRecords;
    cSpreadGrid* m_previewTextFile;
    QLabel* m_lblFilePreview;
    QPushButton* m_cmdAll;
    QPushButton* m_cmdDate;
    QLabel* m_lblStart;
    QLabel* m_lblStop;
    QLineEdit* m_txtStart;
    QLineEdit* m_txtStop;
    QPushButton* m_cmdStart;
    QPushButton* m_cmdStop;
    QPushButton* m_cmdOk;
    QPushButton* m_cmdPreviewExport;
    QPushButton* m_cmdCancelClose;
    QPushButton* m_cmdFormatDate;
    QPushButton* m_cmdFormatTime;
    QLabel* m_status;

    ExportDataType m_type = ExportDataType::Gps;
    bool m_typeChosen = false;
    cFieldOrder m_order;
    std::vector<ExportFieldDef> m_fields;
    QString m_selectionMode = QStringLiteral("All");
    qint32 m_startDate = 0;
    qint32 m_stopDate = 0;
    int m_probe = 0;
    long m_availableCount = 0;  // time records waiting when the type was chosen
    long m_recordCount = 0;
    bool m_cancel = false;
    bool m_gridReady = true;
    bool m_running = false;
    bool m_closeAfterRun = false;
    std::vector<QString> m_savedDates;
    std::vector<QString> m_savedTimes;
};

// Opens the export window modally over the owner (the start window's Export).
void ShowExportWindow(QWidget* owner);

}  // namespace pontera
