/*
 * Shows the report catalogue read from the database and, for GPS reports, a checkable vehicle list
 * that mirrors the entries kept in m_lists. It also implements the progress display that the
 * compilation drives. The constructor wires the report control to the window. The engine callback
 * builds the document on the control's worker: printer jobs are printed there, and screen jobs are
 * parked in m_built under m_builtMutex. OnFinished later hands a parked document to ShowPreview.
 * Every check change goes to m_lists first, and the widgets' marks are then copied back from it
 * with signals blocked. The destructor cancels and waits for the job before the printer and
 * document it uses go away.
 */
#include "reports/frmReports1.h"

#include "core/BusyCursor.h"
#include "core/COM_Error.h"
#include "core/Com_UserInterface.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "platform/db/cDatabase.h"
#include "platform/grid/CheckClicks.h"
#include "platform/report/cReportEngine.h"
#include "platform/report/cReportPreview.h"
#include "reports/ReportQueries.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPrintDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {


// Reports in this set reload the vehicle list every time they are selected. Any other report that
// IsPrintableGPSReport accepts reloads it only while m_vehicleListFilled is still false, and keeps
// the existing ticks after that.
bool InPanelSet(long id)
{
    return id == 1 || id == 2 || id == 21 || id == 22 || id == 28 || id == 30;
}

// The parent owns and deletes the button, and the object name matches the control names listed in
// the header.
QPushButton* Button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// A styled-panel frame that groups one panel's widgets, owned by its parent.
QFrame* Frame(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

}  // namespace

frmReports1::frmReports1(QWidget* owner) : QDialog(owner), m_control(std::make_unique<cReportControl>())
{
    setObjectName(QStringLiteral("frmReports1"));
    setWindowTitle(QStringLiteral("Route Detail"));
    setModal(true);
    BuildControls();
    // Left null, so AskForPeriod falls back to the built-in tracking-parameters dialog; tests can
    // assign their own.
    ShowQueryDialog = nullptr;
    // Runs modally on m_printer, so the settings chosen there are the ones that both the printer
    // job and the preview use. It returns true only when the dialog is accepted.
    ShowPrinterDialog = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    // Every finished job goes here; ShowPreview itself drops failed jobs and jobs not sent to the
    // screen.
    m_control->OnFinished = [this](const cReportControl::Job& job, bool ok) { ShowPreview(job, ok); };
    // The engine runs on the control's worker: the screen gets the document
    // through the preview, the printer gets it here.
    m_control->RunEngine = [this](const cReportControl::Job& job) {
        QString error;
        auto doc = reportengine::BuildJobDocument(job, &error);
        // An empty returned string means success; any other text is the failure the control
        // reports.
        if (!doc) return error;
        if (job.Destination == 1) {
            if (!doc->Print(m_printer, &error)) return error;
            return QString();
        }
        // ShowPreview swaps m_built out under the same mutex, so the worker's write and the
        // window's read never overlap.
        const std::lock_guard lock(m_builtMutex);
        m_built = std::move(doc);
        return QString();
    };

    // Load.
    PrinterButtonFlag = true;
    // m_lists keeps its own copy of the flag; each check change refreshes it from
    // PrinterButtonFlag before m_lists decides the buttons.
    m_lists.PrinterButtonFlag = true;
    {
        BusyCursor busy;
        // Cleared before the first selection, just as every catalogue click clears it.
        m_lists.AllEntryChecked = false;
        loadlstReportTypes();
        // With an empty catalogue, after a failed load or an empty table, no row is selected and
        // no panel is set up.
        if (m_lstReportTypes->count() > 0) {
            m_lstReportTypes->setCurrentRow(0);
            lstReportTypes_Click();
        }
    }
    // Centred only after the first panel is laid out, so the final size is the one used.
    CenterForm(this);
}

frmReports1::~frmReports1()
{
    // The job's engine uses the window's printer and document: it ends first.
    m_control->CancelJob();
    m_control->Wait();
    // Only a link that still points at this window is cleared, so a newer report window that took
    // the link keeps it.
    if (&GetReportWindowLink() == this) SetReportWindowLink(nullptr);
}

void frmReports1::BuildControls()
{
    auto* outer = new QVBoxLayout(this);

    m_fraStart = Frame(this, "fraStart");
    auto* startLayout = new QVBoxLayout(m_fraStart);
    m_lstReportTypes = new QListWidget(m_fraStart);
    m_lstReportTypes->setObjectName(QStringLiteral("lstReportTypes"));
    m_lstReportTypes->setSortingEnabled(true);
    startLayout->addWidget(m_lstReportTypes);
    // The catalogue and the vehicle frame get stretch 2; the pending frame, status frame and
    // button row keep their natural heights.
    outer->addWidget(m_fraStart, 2);

    m_frmGPSInfo = Frame(this, "frmGPSInfo");
    auto* gpsLayout = new QVBoxLayout(m_frmGPSInfo);
    m_lblListInfo = Label(m_frmGPSInfo, "lblListInfo", QStringLiteral("Component:"));
    m_lstVehicle = new QListWidget(m_frmGPSInfo);
    m_lstVehicle->setObjectName(QStringLiteral("lstVehicle"));
    m_lstSubject = new QListWidget(m_frmGPSInfo);
    m_lstSubject->setObjectName(QStringLiteral("lstSubject"));
    MakeCheckClicksCurrent(m_lstSubject);
    // The subject list is built but hidden; SetReportInformationPanel only ever shows the vehicle
    // list.
    m_lstSubject->hide();
    gpsLayout->addWidget(m_lblListInfo);
    gpsLayout->addWidget(m_lstVehicle);
    gpsLayout->addWidget(m_lstSubject);
    // Stays hidden until SetReportStatusFrame("GPSRelated") shows it.
    m_frmGPSInfo->hide();
    outer->addWidget(m_frmGPSInfo, 2);

    m_frmPendingReport = Frame(this, "frmPendingReport");
    auto* pending = new QVBoxLayout(m_frmPendingReport);
    pending->addWidget(Label(m_frmPendingReport, "Label3", QStringLiteral("Building Report Form")), 0, Qt::AlignHCenter);
    pending->addWidget(Label(m_frmPendingReport, "Label2", QStringLiteral(" Please be patient... ")), 0, Qt::AlignHCenter);
    m_command1 = Button(m_frmPendingReport, "Command1", QStringLiteral("Cancel Print"));
    pending->addWidget(m_command1, 0, Qt::AlignHCenter);
    m_frmPendingReport->hide();
    outer->addWidget(m_frmPendingReport);

    m_frmStatus = Frame(this, "frmStatus");
    // The whole status frame shows a wait cursor, but its cancel button gets an arrow so it still
    // looks clickable.
    m_frmStatus->setCursor(Qt::WaitCursor);
    auto* status = new QVBoxLayout(m_frmStatus);
    m_lblStatus = Label(m_frmStatus, "lblStatus", QString());
    m_lblStatus->setStyleSheet(QStringLiteral("color: red;"));
    m_prgBar1 = new QProgressBar(m_frmStatus);
    m_prgBar1->setObjectName(QStringLiteral("prgBar1"));
    m_line1 = new QFrame(m_frmStatus);
    m_line1->setObjectName(QStringLiteral("Line1"));
    m_line1->setFrameShape(QFrame::HLine);
    m_lblStatus2 = Label(m_frmStatus, "lblStatus2", QString());
    // This darker yellow is the same one SetTrackStatus substitutes for pure yellow.
    m_lblStatus2->setStyleSheet(QStringLiteral("color: #b8a000;"));
    m_prgBar2 = new QProgressBar(m_frmStatus);
    m_prgBar2->setObjectName(QStringLiteral("prgBar2"));
    m_cmdCancelPrintJob = Button(m_frmStatus, "cmdCancelPrintJob", QStringLiteral("Cancel Print"));
    m_cmdCancelPrintJob->setCursor(Qt::ArrowCursor);
    for (QWidget* w : std::initializer_list<QWidget*>{m_lblStatus, m_prgBar1, m_line1, m_lblStatus2, m_prgBar2})
        status->addWidget(w);
    status->addWidget(m_cmdCancelPrintJob, 0, Qt::AlignHCenter);
    m_frmStatus->hide();
    outer->addWidget(m_frmStatus);

    auto* buttons = new QHBoxLayout;
    m_cmdPrinttoScreen = Button(this, "cmdPrinttoScreen", QStringLiteral("Print to Screen"));
    m_cmdPrintReporttoPrinter = Button(this, "cmdPrintReporttoPrinter", QStringLiteral("Print to Printer"));
    m_cmdPrinterSettings = Button(this, "cmdPrinterSettings", QStringLiteral("Printer Settings"));
    m_cmdClose = Button(this, "cmdClose", QStringLiteral("Close"));
    for (QPushButton* b : {m_cmdPrinttoScreen, m_cmdPrintReporttoPrinter, m_cmdPrinterSettings, m_cmdClose})
        buttons->addWidget(b);
    outer->addLayout(buttons);

    ConnectSelectionClick(m_lstReportTypes, [this] { lstReportTypes_Click(); });
    // Arrow keys move the current row without a click, so the event filter refreshes the panel
    // when they are released.
    m_lstReportTypes->installEventFilter(this);
    for (QPushButton* b : {m_cmdPrintReporttoPrinter, m_cmdPrinterSettings, m_cmdClose}) InstallKeyAsClick(b);
    connect(m_cmdPrinttoScreen, &QPushButton::clicked, this, [this] { cmdPrintToScreen_Click(); });
    connect(m_cmdPrintReporttoPrinter, &QPushButton::clicked, this, [this] { cmdPrintReporttoPrinter_Click(); });
    connect(m_cmdPrinterSettings, &QPushButton::clicked, this, [this] { cmdPrinterSettings_Click(); });
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { close(); });
    // Escape and the title bar: Cancel Print while a report is made (Close is
    // disabled then), else Close.
    InstallWindowRules(this, {m_cmdCancelPrintJob, m_cmdClose, m_command1});
    // Both cancel buttons set the flag that the print flow polls. The control's job is cancelled
    // only while WaitForJob is waiting, because no job exists before then.
    for (QPushButton* b : {m_command1, m_cmdCancelPrintJob})
        connect(b, &QPushButton::clicked, this, [this] {
            m_state.CancelPrintFlag = true;
            if (m_waitingForJob) m_control->CancelJob();
        });
    connect(m_lstVehicle, &QListWidget::itemChanged, this, &frmReports1::VehicleItemChanged);
    connect(m_lstSubject, &QListWidget::itemChanged, this, &frmReports1::SubjectItemChanged);
    resize(520, 520);
}

// Runs on key release, after the list has already moved its current row. Unlike a click, it leaves
// AllEntryChecked unchanged. The event is always passed on, so the list still handles the key
// itself.
bool frmReports1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease && watched == m_lstReportTypes) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)
            SetReportInformationPanel();
    }
    return QDialog::eventFilter(watched, event);
}

// Returns 0 once at least one row is loaded, and -1 after a reported failure or an empty table; in
// both failure cases the list stays cleared. Sorting orders the rows by name, so each ReportID is
// kept in Qt::UserRole rather than relying on row order.
int frmReports1::loadlstReportTypes()
{
    m_lstReportTypes->clear();
    // A missing database and a failed query share the same log-and-message path; only the error
    // text differs.
    auto rs = goDatabase ? goDatabase->OpenRecordset(QStringLiteral("SELECT ReportID, ReportName FROM ReportsAvailable"))
                         : nullptr;
    if (!rs) {
        const QString text = goDatabase ? goDatabase->LastErrorText() : QStringLiteral("The database is not open.");
        LogError(QStringLiteral("Critical Error:  loadlstReportTypes: frmReports1\r\n") + text + QStringLiteral("\r\n"));
        MsgBox(text + QStringLiteral("\r\n"), vbInformation, kProgramTitle);
        return -1;
    }
    if (rs->AtEOF()) {
        MsgBox(QStringLiteral("There are no reports available to load."), vbInformation, kProgramTitle);
        return -1;
    }
    for (; !rs->AtEOF(); rs->MoveNext()) {
        auto* item = new QListWidgetItem(rs->Text(QStringLiteral("ReportName")));
        item->setData(Qt::UserRole, rs->Field(QStringLiteral("ReportID")).toLongLong());
        m_lstReportTypes->addItem(item);
    }
    return 0;
}

void frmReports1::lstReportTypes_Click()
{
    m_lists.AllEntryChecked = false;
    SetReportInformationPanel();
}

// Always resets to the catalogue frame and hides the pending and status frames. It then rebuilds
// the vehicle panel when the selected report calls for one. Any other report changes nothing
// further. It returns -1 only when the list has rows but none is selected.
int frmReports1::SetReportInformationPanel()
{
    BusyCursor busy;
    m_frmStatus->hide();
    m_frmPendingReport->hide();
    m_fraStart->show();
    if (m_lstReportTypes->count() > 0) {
        const auto id = CurrentReportID();
        // Reached when the current item is missing or not selected; see CurrentReportID.
        if (!id) {
            LogError(QStringLiteral("Critical Error:  SetReportInformationPanel: frmReports1\r\nNo report is selected.\r\n0"));
            MsgBox(QStringLiteral("No report is selected.\r\n0"), vbInformation, kProgramTitle);
            return -1;
        }
        // Reports 8, 12 and 31 keep the list and its ticks, but show them:
        // what prints is what the user sees chosen. Chosen before any list
        // was filled, they fill it, or no unit could ever be checked for them.
        const bool otherGps = !InPanelSet(*id) && IsPrintableGPSReport(*id);
        if (otherGps && m_vehicleListFilled) {
            // A period left from an earlier print is on no screen: asked anew.
            m_state.ReportParameters = {};
            SetReportStatusFrame(QStringLiteral("GPSRelated"));
            m_lblListInfo->show();
            m_lblListInfo->setText(QStringLiteral("Please select the unit to report"));
            m_lstSubject->hide();
            m_lstVehicle->show();
            SyncVehicleMarks();
            // Both buttons are enabled only if at least one kept vehicle is ticked; ApplyButtons
            // also requires PrinterButtonFlag for the printer button.
            const bool ticked = std::any_of(m_lists.Vehicles.begin(), m_lists.Vehicles.end(),
                                            [](const ReportListEntry& e) { return e.Checked; });
            ApplyButtons(ticked, ticked);
        } else if (InPanelSet(*id) || otherGps) {
            // The period is cleared, so the next print's AskForPeriod opens the dialog again.
            m_state.ReportParameters = {};
            SetReportStatusFrame(QStringLiteral("GPSRelated"));
            m_lblListInfo->show();
            m_lblListInfo->setText(QStringLiteral("Korvin Tracker Lite Unit"));
            // Both print buttons stay off after a reload until a tick arrives through
            // VehicleItemChanged.
            m_cmdPrintReporttoPrinter->setEnabled(false);
            m_cmdPrinttoScreen->setEnabled(false);
            m_lstSubject->hide();
            m_lstVehicle->show();
            m_lblListInfo->setText(QStringLiteral("Please select the unit to report"));
            // Rebuilds m_lists.Vehicles; ShowVehicleList then recreates every widget item from it,
            // with ticks taken from the entries.
            m_lists.loadaoObject(true, -1);
            m_vehicleListFilled = true;
            ShowVehicleList();
        }
    }
    update();
    return 0;
}

// Maps a state name to the visibility of the four frames; for example "Processing" shows only the
// status frame. Any other name, such as "Regular", leaves the frames as they are and only
// repaints.
void frmReports1::SetReportStatusFrame(const QString& state)
{
    struct Frames { bool gps, start, pending, status; };
    std::optional<Frames> f;
    if (state == QLatin1String("GPSRelated")) f = Frames{true, true, false, false};
    else if (state == QLatin1String("Pre-Processing")) f = Frames{false, false, false, false};
    else if (state == QLatin1String("Processing")) f = Frames{false, false, false, true};
    else if (state == QLatin1String("CompilingReport")) f = Frames{false, false, true, false};
    if (f) {
        m_frmGPSInfo->setVisible(f->gps);
        m_fraStart->setVisible(f->start);
        m_frmPendingReport->setVisible(f->pending);
        m_frmStatus->setVisible(f->status);
    }
    update();
}

void frmReports1::SetStatusLine(const QString& text, const QColor& colour)
{
    m_lblStatus->setText(text);
    // The colour is applied through a style sheet using its #rrggbb name.
    m_lblStatus->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

void frmReports1::SetRunProgress(int percent) { m_prgBar1->setValue(percent); }

void frmReports1::SetTrackStatus(bool visible, const QString& text, const QColor& colour)
{
    m_lblStatus2->setVisible(visible);
    m_prgBar2->setVisible(visible);
    m_line1->setVisible(visible);
    m_lblStatus2->setText(text);
    // Yellow on the window's light face is unreadable: a darker yellow.
    m_lblStatus2->setStyleSheet(QStringLiteral("color: %1;").arg(colour == QColor(255, 255, 0) ? QStringLiteral("#b8a000")
                                                                                             : colour.name()));
}

void frmReports1::SetTrackProgress(int percent) { m_prgBar2->setValue(percent); }

// Lets paints and cancel clicks through during long compilation steps; the print flow checks
// CancelPrintFlag after each call.
void frmReports1::ServeEvents() { QCoreApplication::processEvents(); }

// Returns nullopt when no row is current or the current row is not selected. Otherwise it returns
// the ReportID that loadlstReportTypes stored on the row.
std::optional<long> frmReports1::CurrentReportID()
{
    const QListWidgetItem* item = m_lstReportTypes->currentItem();
    if (!item || !item->isSelected()) return std::nullopt;
    return long(item->data(Qt::UserRole).toLongLong());
}

int frmReports1::CurrentReportPosition()
{
    // The row is the position after sorting by name; an empty list gives -1.
    return m_lstReportTypes->count() > 0 ? m_lstReportTypes->currentRow() : -1;
}

void frmReports1::cmdPrinterSettings_Click()
{
    gbSkipPrimaryLayout = true;
    // The dialog's result is ignored; whatever was accepted stays in m_printer.
    if (ShowPrinterDialog) ShowPrinterDialog(m_printer);
}

void frmReports1::ShowVehicleList()
{
    // Signals are blocked so that clearing and re-ticking the items does not call
    // VehicleItemChanged for each one.
    const QSignalBlocker block(m_lstVehicle);
    m_lstVehicle->clear();
    for (const ReportListEntry& e : m_lists.Vehicles) {
        auto* item = new QListWidgetItem(e.Text, m_lstVehicle);
        item->setData(Qt::UserRole, qlonglong(e.ItemData));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.Checked ? Qt::Checked : Qt::Unchecked);
    }
}

void frmReports1::SyncVehicleMarks()
{
    const QSignalBlocker block(m_lstVehicle);
    gbSuppressItemCheck = true;
    // Copies the marks row by row up to the shorter of the widget and m_lists.Vehicles.
    // gbSuppressItemCheck is raised only for the length of this loop.
    for (int i = 0; i < m_lstVehicle->count() && i < int(m_lists.Vehicles.size()); ++i)
        m_lstVehicle->item(i)->setCheckState(m_lists.Vehicles[size_t(i)].Checked ? Qt::Checked : Qt::Unchecked);
    gbSuppressItemCheck = false;
}

void frmReports1::ApplyButtons(bool screen, bool printer)
{
    m_cmdPrinttoScreen->setEnabled(screen);
    // The printer button needs both the caller's verdict and PrinterButtonFlag.
    m_cmdPrintReporttoPrinter->setEnabled(printer && PrinterButtonFlag);
}

void frmReports1::VehicleItemChanged(QListWidgetItem* item)
{
    m_lists.PrinterButtonFlag = PrinterButtonFlag;
    const int row = m_lstVehicle->row(item);
    m_lstVehicle->setCurrentRow(row);
    // m_lists decides the result and may change other entries too, so every mark is copied back
    // afterwards. The buttons change only when it returns a verdict.
    const auto buttons = m_lists.VehicleCheckChanged(row, item->checkState() == Qt::Checked);
    SyncVehicleMarks();
    if (buttons) ApplyButtons(buttons->Screen, buttons->Printer);
}

void frmReports1::SubjectItemChanged(QListWidgetItem* item)
{
    m_lists.PrinterButtonFlag = PrinterButtonFlag;
    const int row = m_lstSubject->row(item);
    const auto buttons = m_lists.SubjectCheckChanged(row, item->checkState() == Qt::Checked);
    // Blocked only after m_lists has decided, so copying the marks back cannot call this handler
    // again.
    const QSignalBlocker block(m_lstSubject);
    for (int i = 0; i < m_lstSubject->count() && i < int(m_lists.Subjects.size()); ++i)
        m_lstSubject->item(i)->setCheckState(m_lists.Subjects[size_t(i)].Checked ? Qt::Checked : Qt::Unchecked);
    // Unlike a vehicle change, a subject change always updates the buttons.
    ApplyButtons(buttons.Screen, buttons.Printer);
}

#include "moc_frmReports1.cpp"
