// The report window's print flow: period, record check, compilation and
// the report control's job.
#include "reports/frmReports1.h"

#include "core/BusyCursor.h"
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "mapwindow/frmTrackingParameters.h"
#include "platform/db/cDatabase.h"
#include "platform/report/cReportPreview.h"
#include "platform/windowrules/StopButtonHold.h"
#include "processing/ProcessingState.h"
#include "reports/ReportQueries.h"
#include "reports/TimeReportTables.h"
#include "reports/cReportRun.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <chrono>
#include <thread>

void frmReports1::LoadTrackingParameters()
{
    // Copies the period from gTrackingParameters into the report's parameters and then resets the
    // globals.
    ReportParametersRecord& p = m_state.ReportParameters;
    p.StartDate = gTrackingParameters.StartDate;
    p.StopDate = gTrackingParameters.StopDate;
    p.StartTime = gTrackingParameters.StartTime;
    p.StopTime = gTrackingParameters.StopTime;
    p.TimeInterval = gTrackingParameters.TimeInterval;
    ResetTrackingParameters();
}

long frmReports1::ProcessTimeReportHeader(long reportId, long startDate, long stopDate, bool flag)
{
    // Returns -1 without a database. Otherwise the window's CancelPrintFlag and the window itself,
    // as the progress display, are passed on, so the cancel buttons can stop the work.
    if (!goDatabase) return -1;
    cTimeReports time(*goDatabase);
    return time.ProcessTimeReportHeader(reportId, startDate, stopDate, flag, m_state.CancelPrintFlag, *this);
}

void frmReports1::cmdPrintReporttoPrinter_Click()
{
    RunPrintButton(QStringLiteral("Report-Printer"), QStringLiteral("ToPrinter"), false);
}

void frmReports1::cmdPrintToScreen_Click()
{
    RunPrintButton(QStringLiteral("Report-Screen"), QStringLiteral("ToScreen"), true);
}

void frmReports1::RunPrintButton(const QString& mode, const QString& destination, bool screen)
{
    {
        BusyCursor busy;
        gsReportMode = mode;
        // PrintReport runs nested event loops (ServeEvents, WaitForJob), so these buttons stay off
        // until it returns to keep a second print from starting inside the first.
        for (QPushButton* b : {m_cmdPrinttoScreen, m_cmdPrintReporttoPrinter, m_cmdPrinterSettings}) b->setEnabled(false);
        // Only a screen print sets gbSingleSubject; a printer print repaints so the disabled
        // buttons show before the blocking work starts.
        if (screen) gbSingleSubject = true;
        else repaint();
        PrintReport(destination);
        m_cmdPrinttoScreen->setEnabled(true);
        // The printer button comes back only when PrinterButtonFlag allows it.
        m_cmdPrintReporttoPrinter->setEnabled(PrinterButtonFlag);
        m_cmdPrinterSettings->setEnabled(true);
        gsReportMode.clear();
    }
    // Runs after the busy cursor ends; it clears AllEntryChecked and rebuilds the panel for the
    // current selection.
    lstReportTypes_Click();
}

// Asks for the period of a GPS report until one comes back. False when the
// print ends here (the dialog was cancelled, or the user declined).
bool frmReports1::AskForPeriod(long, bool& goOn)
{
    // The loop repeats the dialog until the start date, stop date, stop time and interval are all
    // non-zero. Only then are an abort or an all-negative period considered.
    goOn = false;
    ReportParametersRecord& p = m_state.ReportParameters;
    while (true) {
        if (p.StartDate != 0 && p.StopDate != 0 && p.StopTime != 0 && p.TimeInterval != 0) {
            if (gbTrackQueryAborted) {
                lstReportTypes_Click();
                return false;
            }
            const QString title = m_lstReportTypes->currentItem() ? m_lstReportTypes->currentItem()->text() : QString();
            const bool allNegative = p.StartDate < 0 && p.StopDate < 0 && p.StartTime < 0 && p.StopTime < 0
                                     && p.TimeInterval < 0;
            // For example, with a title starting "GPS" and all five values negative, the user is
            // asked. Yes clears the period and shows the dialog again; No ends the print with
            // every entry unticked.
            if (title.startsWith(QLatin1String("GPS")) && allNegative) {
                const int answer = MsgBox(
                    QStringLiteral("Parameters are required for this report.  Do you wish to print this report?"),
                    vbYesNo | vbQuestion, QStringLiteral("Continue to print this report?"));
                p = {};
                if (answer == vbYes) continue;
                // Declined: the entries are unchecked and the print ends quietly.
                m_lists.UncheckAll();
                SyncVehicleMarks();
                ApplyButtons(false, false);
                return false;
            }
            goOn = true;
            return true;
        }
        // The normal pointer over the dialog; the dialog may take it back itself.
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        if (ShowQueryDialog) {
            ShowQueryDialog();
        } else {
            frmTrackingParameters dialog(this);
            dialog.setWindowTitle(QStringLiteral("Print Detail"));
            dialog.OkButton()->setText(QStringLiteral("Print"));
            dialog.exec();
        }
        // Only the arrow override pushed above is popped, and only if the dialog has not already
        // removed it.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        if (cursor && cursor->shape() == Qt::ArrowCursor) QGuiApplication::restoreOverrideCursor();
    }
}

void frmReports1::PrintReport(const QString& destination)
{
    // The common exit: pointers back, Close enabled, and a cancel that was
    // asked for never outlives the print.
    struct CommonExit {
        frmReports1* w;
        ~CommonExit()
        {
            w->m_cmdClose->setEnabled(true);
            w->m_state.CancelPrintFlag = false;
        }
    } commonExit{this};
    m_cmdClose->setEnabled(false);
    BusyCursor busy;
    gbTrackQueryAborted = false;
    QString pendingNote;

    // The log always records both the error and pendingNote. The message shows the error, or
    // pendingNote when the error text is empty.
    const auto errorPath = [&](const QString& error) {
        SetReportStatusFrame(QStringLiteral("Regular"));
        m_frmPendingReport->hide();
        m_frmStatus->hide();
        // The wait cursor is released before the message box appears.
        busy.Release();
        LogError(QStringLiteral("Error Occurred:  PrintReport:frmReports1 : ") + error + QStringLiteral("\r\n") + pendingNote);
        MsgBox(QStringLiteral("The report could not be printed.\r\n")
                   + (error.isEmpty() ? pendingNote : error),
               vbExclamation, kProgramTitle);
    };
    const auto cancelled = [&] {
        MsgBox(QStringLiteral("Print Cancelled"), vbInformation, kProgramTitle);
        m_frmStatus->hide();
        m_prgBar1->setValue(0);
        m_prgBar2->setValue(0);
        m_lblStatus->clear();
        m_lblStatus2->clear();
    };

    const auto id = CurrentReportID();
    if (!id) return errorPath(QStringLiteral("No report is selected."));
    const bool gps = IsPrintableGPSReport(*id);
    if (gps) {
        // A GPS report with no ticked unit ends with a prompt, not an error.
        if (m_lists.CheckedPairs().empty()) {
            MsgBox(QStringLiteral("Please select the unit to report"), vbInformation, kProgramTitle);
            return;
        }
        bool goOn = false;
        // The return value is ignored; goOn alone decides whether the print continues.
        AskForPeriod(*id, goOn);
        if (!goOn) return;
    }
    // A cancel requested before any work starts is reported as a failure, using the note as its
    // text.
    if (m_state.CancelPrintFlag) {
        pendingNote = QStringLiteral("Failed to identify report type to be used");
        return errorPath(QString());
    }
    const QString reportFile = GetReportFilePath(QString::number(*id));
    if (!goDatabase) return errorPath(QStringLiteral("The database is not open."));
    const long cleared = ClearTimeReportTables(*goDatabase, *id);
    // A failed clear only records a note and the print goes on; the note surfaces if a later error
    // has no text. A result of -1 adds no database text.
    if (cleared != 0) {
        pendingNote = QStringLiteral("Failed to clear report tables for new report generation!");
        if (cleared != -1) pendingNote += QStringLiteral("\r\n") + goDatabase->LastErrorText();
    }
    ServeEvents();
    if (m_state.CancelPrintFlag) return cancelled();

    const ReportSelection selection = GetReportSelection(*id, m_state.ReportParameters, m_lists.CheckedPairs());
    QString checkError;
    const long found = CheckForReportRecords(*goDatabase, selection, *id, &checkError);
    // A result of 3 means no matching records: the period is cleared so the next print asks again,
    // and the panel is rebuilt.
    if (found == 3) {
        SetReportStatusFrame(QStringLiteral("Regular"));
        busy.Release();
        MsgBox(QStringLiteral("There are no records to report for the criteria you have selected!"), vbExclamation,
               kProgramTitle);
        m_state.ReportParameters = {};
        lstReportTypes_Click();
        return;
    }
    if (found != 0) return errorPath(checkError);
    ServeEvents();
    if (m_state.CancelPrintFlag) return cancelled();
    if (reportFile.isEmpty()) {
        SetReportStatusFrame(QStringLiteral("Regular"));
        busy.Release();
        MsgBox(QStringLiteral("Failed to locate report data file!"), vbInformation, kProgramTitle);
        return;
    }

    if (gps) {
        ServeEvents();
        repaint();
        if (m_state.CancelPrintFlag) return cancelled();
        long result = 0;
        {
            // The compilation gets its own connection, which closes at the end of this block
            // before the control runs.
            db::cDatabase runDb;
            if (!runDb.Open(DatabasePath(), gsDBPassword)) return errorPath(runDb.LastErrorText());
            cReportRun run(m_state, runDb, *this, AddressLookup ? *AddressLookup : DefaultReportAddressLookup());
            result = run.ProcessGPSReport(*id, selection.Gps->ToSql());
        }
        ServeEvents();
        // A result of 3 from the compilation is reported the same way as a user cancel.
        if (m_state.CancelPrintFlag || result == 3) return cancelled();
        // The compilation has logged its failure; the user hears of it too.
        if (result != 0)
            return errorPath(!m_state.FailureText.isEmpty() ? m_state.FailureText
                                                            : QStringLiteral("Error %1").arg(result));
        StartControl(*id, destination, GPSSelectionFormula(*id), true);
    } else {
        SetReportStatusFrame(QStringLiteral("CompilingReport"));
        // The "ALL" selection becomes an empty formula; any other formula is passed through
        // unchanged.
        const QString formula = selection.Formula == QLatin1String("ALL") ? QString() : selection.Formula;
        StartControl(*id, destination, formula, false);
        m_frmPendingReport->hide();
    }
    // Read after WaitForJob has returned. A failure that follows a cancel request is shown as a
    // cancel, not as an error.
    const int status = m_control->Status();
    if (status == cReportControl::kFailed) {
        if (m_state.CancelPrintFlag) return cancelled();
        return errorPath(m_control->LastError());
    }
}

void frmReports1::StartControl(long reportId, const QString& destination, const QString& formula, bool gpsReport)
{
    cReportControl& c = *m_control;
    c.SetReportFileName(GetReportFilePath(QString::number(reportId)));
    c.SetConnect(gsConnectString);
    c.SetDataFiles(0, DatabasePath());
    c.SetDiscardSavedData(true);
    if (gpsReport) ServeEvents();
    c.ReplaceSelectionFormula(formula);
    // Destination 0 is the screen and 1 is the printer, matching the checks in RunEngine and
    // ShowPreview.
    if (destination == QLatin1String("ToScreen")) {
        c.SetDestination(0);
        c.SetWindowOption(1, true);
        c.SetWindowOption(2, true);
        c.SetWindowOption(3, true);
        c.SetWindowOption(4, 2);
        c.SetWindowOption(5, true);
        // Option 6 is set only for reports that are not GPS reports.
        if (!gpsReport) c.SetWindowOption(6, 1);
    } else if (destination == QLatin1String("ToPrinter")) {
        c.SetDestination(1);
    }
    if (gpsReport) ServeEvents();
    m_frmStatus->hide();
    m_prgBar1->setValue(0);
    m_prgBar2->setValue(0);
    m_lblStatus->clear();
    m_lblStatus2->clear();
    // The pending frame is painted before SetAction; after that, WaitForJob polls the control's
    // status.
    m_frmPendingReport->show();
    repaint();
    c.SetAction(1);
    SetReportStatusFrame(QStringLiteral("Regular"));
    if (gpsReport && m_lstReportTypes->count() > 0) m_lstReportTypes->setCurrentRow(0);
    WaitForJob();
}

void frmReports1::WaitForJob()
{
    // While this is true, the cancel buttons also call CancelJob on the control.
    m_waitingForJob = true;
    {
        // Only paints and the job's Cancel Print get through. The title
        // bar's close does at once what it does while a report is made (Close
        // is disabled): Cancel Print.
        StopButtonHold hold(m_command1);
        while (true) {
            const int status = m_control->Status();
            // The loop ends on done, failed or idle status. Each round processes events for up to
            // 20 ms and then sleeps 2 ms.
            if (status == cReportControl::kDone || status == cReportControl::kFailed || status == cReportControl::kIdle)
                break;
            // Shown again on every round, so the frame stays visible whatever the processed events
            // do.
            m_frmPendingReport->show();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    m_waitingForJob = false;
}

void frmReports1::ShowPreview(const cReportControl::Job& job, bool ok)
{
    std::optional<cReportDocument> doc;
    {
        const std::lock_guard lock(m_builtMutex);
        // The swap leaves m_built empty for the next job, so a document from a failed or printer
        // job is dropped here, not kept.
        doc.swap(m_built);
    }
    if (!ok || !doc || job.Destination != 0) return;
    // The QPointer is null once an earlier preview has been deleted, so only a live preview is
    // closed.
    if (m_preview) m_preview->close();
    // The preview prints through m_printer, so the settings chosen in the printer dialog apply
    // there too.
    m_preview = new cReportPreview(std::move(*doc), job.WindowOptions, &m_printer, this);
    m_preview->ShowError = [](const QString& text) { MsgBox(text, vbInformation, kProgramTitle); };
    m_preview->show();
}
