#pragma once
// The report window "Route Detail": the catalogue, the vehicle list of a GPS
// report, and the two print buttons that run the print flow (query dialog,
// record check, compilation, report control). It is the main window's
// report-window link while it is open and the compilation's progress display.
//
// Controls: fraStart, lstReportTypes, frmGPSInfo, lstVehicle, lstSubject,
// lblListInfo, frmPendingReport (Label3, Label2, Command1), frmStatus
// (prgBar1, prgBar2, lblStatus, lblStatus2, Line1, cmdCancelPrintJob),
// cmdPrinttoScreen, cmdPrintReporttoPrinter, cmdPrinterSettings, cmdClose.
#include "mapwindow/ReportWindowLink.h"
#include "platform/report/cReportControl.h"
#include "platform/report/cReportDocument.h"
#include "platform/report/cReportPreview.h"
#include "reports/ReportLists.h"
#include "reports/ReportRecords.h"
#include "reports/ReportServices.h"

#include <QDialog>
#include <QPointer>
#include <QPrinter>
#include <mutex>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;

class frmReports1 : public QDialog, public ReportWindowLink, public ReportProgress {
    Q_OBJECT
public:
    // Loads as the window's load event does (catalogue, first entry picked).
    explicit frmReports1(QWidget* owner = nullptr);
    ~frmReports1() override;

    // Public members.
    QString MaxSpeedText() const { return m_state.MaxSpeedText; }
    void LoadTrackingParameters() override;
    void cmdPrintReporttoPrinter_Click();
    void cmdPrintToScreen_Click();
    // The time-report header of a report from its day headers (cancellable
    // through the window's cancel buttons): 0, -99 cancelled, or the error number.
    long ProcessTimeReportHeader(long reportId, long startDate, long stopDate, bool flag);

    // ReportWindowLink.
    std::optional<long> CurrentReportID() override;
    int CurrentReportPosition() override;
    void SetMaxSpeedText(const QString& text) override { m_state.MaxSpeedText = text; }

    // ReportProgress (the compilation's display).
    void SetReportStatusFrame(const QString& state) override;
    void SetStatusLine(const QString& text, const QColor& colour) override;
    void SetRunProgress(int percent) override;
    void SetTrackStatus(bool visible, const QString& text, const QColor& colour) override;
    void SetTrackProgress(int percent) override;
    void ServeEvents() override;

    int loadlstReportTypes();
    int SetReportInformationPanel();
    // A click on an entry of the catalogue: the report selection.
    void lstReportTypes_Click();
    void cmdPrinterSettings_Click();

    // Shows the query dialog modally (tests replace it).
    std::function<void()> ShowQueryDialog;
    // Shows the printer dialog on the window's printer; false on cancel (tests replace it).
    std::function<bool(QPrinter&)> ShowPrinterDialog;
    // The nearest street address for the compilation.
    ReportAddressLookup* AddressLookup = nullptr;

    ReportState& State() { return m_state; }
    cReportLists& Lists() { return m_lists; }
    cReportControl& Crystal1() { return *m_control; }
    // The preview of the last print to the screen, while it is open.
    cReportPreview* Preview() const { return m_preview; }
    QPrinter& Printer() { return m_printer; }
    bool PrinterButtonFlag = true;

    QListWidget* lstReportTypes() const { return m_lstReportTypes; }
    QListWidget* lstVehicle() const { return m_lstVehicle; }
    QListWidget* lstSubject() const { return m_lstSubject; }
    QLabel* lblListInfo() const { return m_lblListInfo; }
    QFrame* fraStart() const { return m_fraStart; }
    QFrame* frmGPSInfo() const { return m_frmGPSInfo; }
    QFrame* frmPendingReport() const { return m_frmPendingReport; }
    QFrame* frmStatus() const { return m_frmStatus; }
    QPushButton* cmdPrinttoScreen() const { return m_cmdPrinttoScreen; }
    QPushButton* cmdPrintReporttoPrinter() const { return m_cmdPrintReporttoPrinter; }
    QPushButton* cmdPrinterSettings() const { return m_cmdPrinterSettings; }
    QPushButton* cmdClose() const { return m_cmdClose; }
    QPushButton* Command1() const { return m_command1; }
    QPushButton* cmdCancelPrintJob() const { return m_cmdCancelPrintJob; }
    QLabel* lblStatus() const { return m_lblStatus; }
    QLabel* lblStatus2() const { return m_lblStatus2; }
    QProgressBar* prgBar1() const { return m_prgBar1; }
    QProgressBar* prgBar2() const { return m_prgBar2; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void PrintReport(const QString& destination);
    void RunPrintButton(const QString& mode, const QString& destination, bool screen);
    bool AskForPeriod(long reportId, bool& goOn);
    void StartControl(long reportId, const QString& destination, const QString& formula, bool gpsReport);
    void WaitForJob();
    void ShowVehicleList();
    void SyncVehicleMarks();
    void VehicleItemChanged(QListWidgetItem* item);
    void SubjectItemChanged(QListWidgetItem* item);
    void ApplyButtons(bool screen, bool printer);
    void ShowPreview(const cReportControl::Job& job, bool ok);

    ReportState m_state;
    cReportLists m_lists{m_state.CancelPrintFlag};
    std::unique_ptr<cReportControl> m_control;
    QPrinter m_printer;
    bool m_waitingForJob = false;
    // The vehicle list has been filled once in this window.
    bool m_vehicleListFilled = false;
    // The document the engine built for the screen, handed to the preview.
    std::mutex m_builtMutex;
    std::optional<cReportDocument> m_built;
    QPointer<cReportPreview> m_preview;

    QFrame* m_fraStart = nullptr;
    QListWidget* m_lstReportTypes = nullptr;
    QFrame* m_frmGPSInfo = nullptr;
    QListWidget* m_lstVehicle = nullptr;
    QListWidget* m_lstSubject = nullptr;
    QLabel* m_lblListInfo = nullptr;
    QFrame* m_frmPendingReport = nullptr;
    QPushButton* m_command1 = nullptr;
    QFrame* m_frmStatus = nullptr;
    QProgressBar* m_prgBar1 = nullptr;
    QProgressBar* m_prgBar2 = nullptr;
    QLabel* m_lblStatus = nullptr;
    QLabel* m_lblStatus2 = nullptr;
    QFrame* m_line1 = nullptr;
    QPushButton* m_cmdCancelPrintJob = nullptr;
    QPushButton* m_cmdPrinttoScreen = nullptr;
    QPushButton* m_cmdPrintReporttoPrinter = nullptr;
    QPushButton* m_cmdPrinterSettings = nullptr;
    QPushButton* m_cmdClose = nullptr;
};
