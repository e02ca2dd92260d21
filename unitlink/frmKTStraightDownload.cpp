/*
 * Builds and runs the modal download window. Loading reads the download, processing and
 * unprocessed folders from the ini file (or keeps global values already set), creates any that are
 * missing and stores each with a closing "/". The first non-spontaneous show of each showing
 * queues Form_Activate, which starts the download in the UnitDownload member; that member drives
 * this window through the DownloadView calls. While a run is active, done only records the close
 * request, and the click wrapper closes the window once the run returns. Form_Unload runs at most
 * once, from done or from the destructor.
 */
#include "unitlink/frmKTStraightDownload.h"
#include "core/LineBreaks.h"

#include "core/COM_DBValues.h"
#include "core/COM_Error.h"
#include "core/HelpSteps.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "platform/ini/IniFile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Heading placed before every load-time error that goes to the log.
const QString kLoadHead = QStringLiteral("Error occurred in the form load event of frmKTStraightDownload!");

// Sets the Qt object name and returns the same pointer, so a widget can be created, named and
// stored in one expression.
template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Bordered panel that groups one screen's controls; SetScreen shows and hides these panels as a
// whole.
QFrame* Frame(const char* name)
{
    auto* frame = Named(new QFrame, name);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

// Folders are kept with a closing "/".
QString WithSlash(QString folder)
{
    // For example "C:/data" becomes "C:/data/", while "C:/data/" and "" are returned unchanged.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

bool MakeFolder(const QString& folder)
{
    // Succeeds when the folder is empty, already a directory, or could be created along with its
    // parents. An empty path therefore passes without any check.
    return folder.isEmpty() || QFileInfo(folder).isDir() || QDir().mkpath(folder);
}

}  // namespace

// m_download is built from this view before the body runs. Form_Load runs inside the constructor,
// so its messages appear before the window is shown, and a failure can only take effect later
// through mbCloseOnActivate.
frmKTStraightDownload::frmKTStraightDownload(QWidget* owner) : QDialog(owner), m_download(*this)
{
    setObjectName(QStringLiteral("frmKTStraightDownload"));
    setWindowTitle(QStringLiteral("Route Download"));
    setModal(true);
    // Default driver-number prompt is a text input box over this window. Tests replace
    // driverPrompt, and AskDriverNumber returns an empty string when it is cleared.
    driverPrompt = [this](const QString& prompt, const QString& title) {
        return QInputDialog::getText(this, title, prompt);
    };
    BuildControls();
    Form_Load();
}

frmKTStraightDownload::~frmKTStraightDownload()
{
    // Safe to call after done has already unloaded, because Form_Unload checks m_unloaded.
    Form_Unload();
}

void frmKTStraightDownload::BuildControls()
{
    auto* top = new QVBoxLayout(this);

    auto* frame1 = Frame("Frame1");
    auto* banner = new QHBoxLayout(frame1);
    auto* picture = Named(new QLabel, "Picture1");
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    banner->addWidget(picture);
    auto* product = Named(new QLabel(QStringLiteral("Download")), "lblCompanyProduct");
    QFont big = product->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    product->setFont(big);
    banner->addWidget(product, 1);
    top->addWidget(frame1);

    frmDownloadKT = Frame("frmDownloadKT");
    auto* link = new QVBoxLayout(frmDownloadKT);
    Label1 = Named(new QLabel(QStringLiteral("Initializing Communications...")), "Label1");
    link->addWidget(Label1);
    lblComStatus = Named(new QLabel, "lblComStatus");
    lblComStatus->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lblComStatus->setWordWrap(true);
    lblComStatus->setAlignment(Qt::AlignCenter);
    lblComStatus->setMinimumHeight(120);
    link->addWidget(lblComStatus, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdDownloadTracker = Named(new QPushButton(QStringLiteral("Download")), "cmdDownloadTracker");
    cmdExit = Named(new QPushButton(QStringLiteral("Exit")), "cmdExit");
    buttons->addWidget(cmdDownloadTracker);
    buttons->addWidget(cmdExit);
    buttons->addStretch(1);
    link->addLayout(buttons);
    top->addWidget(frmDownloadKT, 1);

    frmFileProcessing = Frame("frmFileProcessing");
    auto* processing = new QVBoxLayout(frmFileProcessing);
    lblCurrentFile = Named(new QLabel(QStringLiteral("Currently Processing Download")), "lblCurrentFile");
    processing->addWidget(lblCurrentFile);
    ProgressBar1 = Named(new QProgressBar, "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    processing->addWidget(ProgressBar1);
    cmdProcessDataFiles = Named(new QPushButton(QStringLiteral("Process Data File")), "cmdProcessDataFiles");
    processing->addWidget(cmdProcessDataFiles, 0, Qt::AlignCenter);
    top->addWidget(frmFileProcessing);

    frmProcessInfo = Frame("frmProcessInfo");
    top->addWidget(frmProcessInfo);

    frmDownloadTarget = Frame("frmDownloadTarget");
    auto* target = new QVBoxLayout(frmDownloadTarget);
    target->addWidget(Named(new QLabel(QStringLiteral("Individual Tracking Subject :")), "lblIndividualTracked"));
    cboEmployeeName = Named(new QComboBox, "cboEmployeeName");
    cboEmployeeName->setToolTip(QStringLiteral("Employee to be assigned the downloaded coordinates"));
    target->addWidget(cboEmployeeName);
    cboVehicle = Named(new QComboBox, "cboVehicle");
    cboVehicle->setToolTip(QStringLiteral("Vehicle to be assigned the downloaded coordinates"));
    target->addWidget(cboVehicle);
    auto* targetButtons = new QHBoxLayout;
    cmdDownloadGPSToDatabase = Named(new QPushButton(QStringLiteral("DownLoad")), "cmdDownloadGPSToDatabase");
    cmdDownloadGPSToDatabase->setToolTip(QStringLiteral("Download GPS Coordinates from a Qlen unit."));
    Command1 = Named(new QPushButton(QStringLiteral("Close")), "Command1");
    Command1->setToolTip(QStringLiteral("Exit to Main Menu"));
    targetButtons->addWidget(cmdDownloadGPSToDatabase);
    targetButtons->addWidget(Command1);
    target->addLayout(targetButtons);
    top->addWidget(frmDownloadTarget);
    // The processing and subject panels start hidden; SetScreen brings them up.
    frmFileProcessing->hide();
    frmDownloadTarget->hide();

    connect(cmdDownloadTracker, &QPushButton::clicked, this, [this] { cmdDownloadTracker_Click(); });
    // Exit goes through the overridden done, so it cannot end the dialog in the middle of a run.
    connect(cmdExit, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(cmdProcessDataFiles, &QPushButton::clicked, this, [this] { cmdProcessDataFiles_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // Escape and the title bar: Exit, or the target panel's Close; nothing
    // while a download runs (the window is disabled then).
    InstallWindowRules(this, {cmdExit, Command1});
}

void frmKTStraightDownload::Form_Load()
{
    if (HelpSteps* help = GetHelpSteps())
        help->PinTopLeft();

    QString value;
    // GetOneIniKey returns an error text, which is empty on success, and puts the key's value in
    // its third argument.
    if (GetOneIniKey(QStringLiteral("Primary"), QStringLiteral("FieldIMP"), value).isEmpty()) {
        gsDownloadPath = NormaliseFolder(value.trimmed());
    } else {
        MsgBox(QStringLiteral("Failed to locate critical path!"), vbExclamation, kProgramTitle);
        mbCloseOnActivate = true;
    }
    // Any folder that cannot be found or created is reported both to the user and to the log, and
    // makes the window close as soon as it activates.
    const auto pathError = [this](const QString& folder) {
        MsgBox(QStringLiteral("Please check the wireless processing directory paths!  There is an invalid path specified"),
               vbOKOnly);
        LogError(kLoadHead + kCRLF
                 + QStringLiteral("Please check the wireless processing directory paths!  There is an invalid path specified.")
                 + kCRLF + QStringLiteral("Path/File access error: ") + folder);
        mbCloseOnActivate = true;
    };
    if (!MakeFolder(gsDownloadPath))
        return pathError(gsDownloadPath);
    gsDownloadPath = WithSlash(gsDownloadPath);
    // The unit download writes into the normalised download folder, which includes its closing
    // "/".
    m_download.msDownloadFolder = gsDownloadPath;

    // The processing and unprocessed folders are read from the ini file only when no earlier
    // window has already set the global.
    if (gsProcessPath.isEmpty()) {
        if (!GetOneIniKey(QStringLiteral("Primary"), QStringLiteral("FieldFPP"), value).isEmpty()) {
            LogError(kLoadHead + kCRLF + QStringLiteral("Failed to locate the File processing Path in the ini file!"));
            mbCloseOnActivate = true;
            return;
        }
        gsProcessPath = NormaliseFolder(value.trimmed());
    }
    if (!MakeFolder(gsProcessPath))
        return pathError(gsProcessPath);
    gsProcessPath = WithSlash(gsProcessPath);

    if (gsUnprocessedPath.isEmpty()) {
        // When the ini file has no unprocessed key, the folder falls back to "UnProcessed" under
        // the system path, for example "/srv/app/UnProcessed".
        if (GetOneIniKey(QStringLiteral("Primary"), QStringLiteral("FieldUPP"), value).isEmpty())
            gsUnprocessedPath = NormaliseFolder(value.trimmed());
        else
            gsUnprocessedPath = WithSlash(gsSystemPath) + QStringLiteral("UnProcessed");
    }
    if (!MakeFolder(gsUnprocessedPath))
        return pathError(gsUnprocessedPath);
    gsUnprocessedPath = WithSlash(gsUnprocessedPath);

    frmDownloadKT->show();
    frmProcessInfo->hide();
    SetComStatus(QStringLiteral("Please verify the unit is connected and the power is on!"));

    // Layouts place the controls; the ratios stay for the report window.
    const QWidget* owner = parentWidget();
    const QSize own = sizeHint();
    // For example, an owner 1200 pixels wide and a hint 400 wide give a ratio of 3.0. Without an
    // owner, or with a zero-sized hint, the ratio is 1.0.
    gsngScaleX = owner && own.width() > 0 ? static_cast<float>(owner->width()) / own.width() : 1.0f;
    gsngScaleY = owner && own.height() > 0 ? static_cast<float>(owner->height()) / own.height() : 1.0f;
    setWindowState(windowState() | Qt::WindowMaximized);
}

void frmKTStraightDownload::Form_Activate()
{
    // A failed load closes the window the moment it is first activated, instead of starting a
    // download.
    if (mbCloseOnActivate) {
        done(QDialog::Rejected);
        return;
    }
    // Goes through this window's wrapper, so a close requested during the automatic run is still
    // carried out.
    cmdDownloadTracker_Click();
}

void frmKTStraightDownload::Form_Unload()
{
    // The help card is unloaded only once, even though both done and the destructor reach this
    // method.
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (HelpSteps* help = GetHelpSteps())
        help->Unload();
}

void frmKTStraightDownload::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // One download per showing: a message box closing during the run
    // activates the window again, which must not start a second one.
    if (m_activatedThisShowing || event->spontaneous())
        return;
    m_activatedThisShowing = true;
    // The zero-delay timer lets the show finish and the window paint before the blocking download
    // starts from the event loop.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmKTStraightDownload::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Only a hide the program asked for re-arms the automatic download; a system hide, such as
    // minimising, does not.
    if (!event->spontaneous())
        m_activatedThisShowing = false;
}

void frmKTStraightDownload::done(int result)
{
    // The unit and the file are never left half-handled: closing waits for
    // the run, which ends within the library's stall limit.
    if (m_download.IsRunning()) {
        // The request is acted on by cmdDownloadTracker_Click once m_download's run returns.
        m_closeRequested = true;
        return;
    }
    Form_Unload();
    QDialog::done(result);
}

void frmKTStraightDownload::cmdDownloadTracker_Click()
{
    // Cleared first so that a request left from an earlier run does not close the window.
    m_closeRequested = false;
    m_download.cmdDownloadTracker_Click();
    if (m_closeRequested)
        done(QDialog::Rejected);
}

void frmKTStraightDownload::cmdProcessDataFiles_Click()
{
    m_download.handOff.cmdProcessDataFiles_Click();
}

void frmKTStraightDownload::SetScreen(const QString& state)
{
    // Screen names are compared without regard to case, so "Download" and "DOWNLOAD" select the
    // same layout. Any other name changes no panel and only resets the cursor.
    const QString s = state.toUpper();
    if (s == QLatin1String("DOWNLOAD")) {
        frmFileProcessing->hide();
        frmDownloadKT->show();
        frmDownloadTarget->hide();
        lblComStatus->show();
    } else if (s == QLatin1String("GETDOWNLOADDATA")) {
        frmFileProcessing->hide();
        frmDownloadKT->hide();
        // The status label keeps whatever visibility it had; only the panels change.
        frmDownloadTarget->show();
    } else if (s == QLatin1String("DOWNLOADACTIVE")) {
        frmFileProcessing->hide();
        frmDownloadKT->show();
        frmDownloadTarget->hide();
    } else if (s == QLatin1String("PROCESSINGFILE")) {
        frmFileProcessing->show();
        frmDownloadKT->hide();
        frmDownloadTarget->hide();
        lblCurrentFile->show();
    }
    unsetCursor();
}

void frmKTStraightDownload::Command1_Click()
{
    frmDownloadKT->show();
    frmProcessInfo->hide();
    SetScreen(QStringLiteral("Download"));
}

void frmKTStraightDownload::LoadcboEmployee()
{
    cboEmployeeName->clear();
    // The database folder and name are read from the ini file only when either global is empty,
    // and they are stored only if both keys can be read.
    if (gsDBFolder.isEmpty() || gsDBName.isEmpty()) {
        QString folder, name;
        if (GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("Field1"), folder).isEmpty()
            && GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("Field2"), name).isEmpty()) {
            gsDBFolder = WithSlash(NormaliseFolder(folder.trimmed()));
            gsDBName = name;
        }
    }
    auto rs = goDatabase ? goDatabase->OpenRecordset(QStringLiteral("Select * from employeeinfo ORDER BY EmployeeNumber"))
                         : nullptr;
    // With no database or no recordset, the error is logged and the list stays empty, without even
    // its "none" entry.
    if (!rs) {
        LogError(QStringLiteral("Critical Error:  LoadcboEmployee: CommonRoutines"));
        return;
    }
    // -99 is the item data of the "none" entry; every other entry carries the employee number.
    cboEmployeeName->addItem(QStringLiteral(" None-Vehicle Tracking Only"), -99);
    for (; !rs->AtEOF(); rs->MoveNext()) {
        const long number = static_cast<long>(rs->Field(QStringLiteral("EmployeeNumber")).toLongLong());
        cboEmployeeName->addItem(GetEmployeeDisplayName(number, QStringLiteral("ORVANE")), static_cast<qlonglong>(number));
    }
}

void frmKTStraightDownload::LoadcboVehicles()
{
    cboVehicle->clear();
    auto rs = goDatabase ? goDatabase->OpenRecordset(QStringLiteral("Select * from VehicleInfo ORDER BY VehicleNumber"))
                         : nullptr;
    if (!rs) {
        LogError(QStringLiteral("Critical Error:  LoadcboVehicles: CommonRoutines"));
        return;
    }
    cboVehicle->addItem(QStringLiteral("None-Subject Tracking Only"), -99);
    for (; !rs->AtEOF(); rs->MoveNext())
        cboVehicle->addItem(rs->Text(QStringLiteral("Year")) + QStringLiteral("  ") + rs->Text(QStringLiteral("Make"))
                                + QStringLiteral(":  ") + rs->Text(QStringLiteral("Model")),
                            rs->Field(QStringLiteral("VehicleNumber")));
}

void frmKTStraightDownload::SetComStatus(const QString& text)
{
    // The unaltered text is kept for ComStatus, so callers read back exactly what they set.
    m_comStatus = text;
    QString shown = text;
    // CRLF pairs are replaced before lone CRs; replacing CRs first would turn each "\r\n" into two
    // line breaks.
    shown.replace(kCRLF, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lblComStatus->setText(shown);
}

void frmKTStraightDownload::SetLabel1(const QString& text)
{
    Label1->setText(text);
}

void frmKTStraightDownload::HideLabel1()
{
    Label1->hide();
}

void frmKTStraightDownload::SetWindowEnabled(bool enabled)
{
    setEnabled(enabled);
    // The wait cursor stays on for exactly as long as the window is disabled during a run.
    if (enabled)
        unsetCursor();
    else
        setCursor(Qt::WaitCursor);
}

void frmKTStraightDownload::EnableExit()
{
    cmdExit->setEnabled(true);
}

QString frmKTStraightDownload::AskDriverNumber(const QString& prompt, const QString& title)
{
    return driverPrompt ? driverPrompt(prompt, title) : QString();
}

void frmKTStraightDownload::Repaint()
{
    // The synchronous repaint plus event processing lets the labels update while a blocking
    // download is still on the stack.
    repaint();
    ServeEvents();
}

void frmKTStraightDownload::SetProgressValue(int percent)
{
    ProgressBar1->setValue(percent);
}

void frmKTStraightDownload::ServeEvents()
{
    QCoreApplication::processEvents();
}

void OpenDownloadWindow(QWidget* owner)
{
    if (!gsHelpCard.isEmpty())
        if (HelpSteps* help = GetHelpSteps())
            help->frmDownloadCmdExit();
    // Set before the window is built, so the load and the first download already see the download
    // mode.
    gsDownloadMode = QStringLiteral("DOWNLOAD");
    // The window lives on the stack; exec blocks until it closes, and the destructor unloads it on
    // return.
    frmKTStraightDownload window(owner);
    window.setWindowTitle(QStringLiteral("Route Download"));
    window.exec();
}

void InstallDownloadWindows(const WindowOpenerSink& sink)
{
    sink(QStringLiteral("mnuDownloadKorvinTracker"), OpenDownloadWindow);
}

#include "moc_frmKTStraightDownload.cpp"
