#include "processing/frmProcessFile.h"

#include "core/BusyCursor.h"
#include "core/COM_Error.h"
#include "core/Com_UserInterface.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "platform/events/ResumableWork.h"
#include "platform/ini/IniFile.h"
#include "processing/CleanedOriginals.h"
#include "processing/MainWindowServices.h"
#include "processing/ProcessFileList.h"
#include "processing/ProcessingState.h"
#include "processing/ProcessingSummary.h"
#include "processing/frmGetPathAndFile.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The window of the main window's command, while it is open.
frmProcessFile* gOpenWindow = nullptr;

const QString kNoFiles = QStringLiteral("No files to process");

// Headings and widths in twips of the file list.
struct GridColumn { const char* heading; int twips; };
constexpr GridColumn kColumns[] = {{"Name", 2090}, {"Date", 1995}, {"Size", 1140}, {"Message", 380}};
constexpr int kColumnCount = 4;

// Creates a folder that is not there yet; false when it cannot.
bool EnsureFolder(const QString& folder)
{
    if (folder.isEmpty()) return false;
    return QDir(folder).exists() || QDir().mkpath(folder);
}

}  // namespace

frmProcessFile::frmProcessFile(MainWindowServices* mainWindow, QWidget* parent, ProcessingDriver driver)
    : QDialog(parent), m_mainWindow(mainWindow), m_driver(std::move(driver))
{
    setObjectName(QStringLiteral("frmProcessFile"));
    BuildControls();
    OpenWindow();
}

frmProcessFile::~frmProcessFile() = default;

void frmProcessFile::ShowForMainWindow(MainWindowServices* mainWindow, QWidget* owner, ProcessingDriver driver)
{
    // A second window would run its files inside the first one's run.
    if (gOpenWindow) return;
    if (mainWindow) LockMainWindowForProcessing(*mainWindow);
    frmProcessFile window(mainWindow, owner, std::move(driver));
    gOpenWindow = &window;
    window.setModal(true);
    window.exec();
    gOpenWindow = nullptr;
}

void frmProcessFile::CloseForExit()
{
    if (!gOpenWindow) return;
    if (gOpenWindow->m_running) {
        gOpenWindow->m_stopAsked = true;
        gOpenWindow->m_closeAfterRun = true;
    } else {
        gOpenWindow->FinishCloseButton();
    }
}

void frmProcessFile::BuildControls()
{
    auto* layout = new QVBoxLayout(this);

    m_label1 = new QLabel(QStringLiteral("Process Selected File(s)"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(m_label1);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("ProcessGrid"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumHeight(180);
    layout->addWidget(m_grid, 1);
    // Tab leaves the grid for the next control, as on every other control;
    // it moves no cell and picks no row.
    m_grid->setTabKeyNavigation(false);
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { PickRow(row + 1); });
    // Moving through the rows with the keys picks a row as a click does;
    // the view's own moves of its current cell (on getting the focus) do not.
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int) {
        if (m_keyInGrid && row >= 0 && row + 1 != m_currentRow) PickRow(row + 1);
    });

    m_frame1 = new QFrame(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    auto* row1 = new QHBoxLayout(m_frame1);
    row1->setContentsMargins(0, 0, 0, 0);

    m_fraLocator = new QGroupBox(m_frame1);
    m_fraLocator->setObjectName(QStringLiteral("fraLocator"));
    auto* optLayout = new QHBoxLayout(m_fraLocator);
    m_optNew = new QRadioButton(QStringLiteral("New"), m_fraLocator);
    m_optNew->setObjectName(QStringLiteral("OptLocator0"));
    m_optResubmit = new QRadioButton(QStringLiteral("Resubmit"), m_fraLocator);
    m_optResubmit->setObjectName(QStringLiteral("OptLocator1"));
    optLayout->addWidget(m_optNew);
    optLayout->addWidget(m_optResubmit);
    m_optGroup = new QButtonGroup(this);
    m_optGroup->addButton(m_optNew, 0);
    m_optGroup->addButton(m_optResubmit, 1);
    connect(m_optGroup, &QButtonGroup::idClicked, this, &frmProcessFile::OptLocator_Click);
    row1->addWidget(m_fraLocator);

    m_chkAll = new QCheckBox(QStringLiteral("All"), m_frame1);
    m_chkAll->setObjectName(QStringLiteral("ChkALL"));
    m_chkAll->setToolTip(QStringLiteral("Check here to highlight all files listed above"));
    connect(m_chkAll, &QCheckBox::clicked, this, &frmProcessFile::ChkALL_Click);
    row1->addWidget(m_chkAll);
    row1->addStretch(1);
    layout->addWidget(m_frame1);

    m_frame2 = new QFrame(this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    auto* row2 = new QHBoxLayout(m_frame2);
    row2->setContentsMargins(0, 0, 0, 0);
    auto makeButton = [this, row2](const char* name, const char* caption, const char* tip) {
        auto* button = new QPushButton(QString::fromLatin1(caption), m_frame2);
        button->setObjectName(QString::fromLatin1(name));
        if (tip) button->setToolTip(QString::fromLatin1(tip));
        row2->addWidget(button);
        return button;
    };
    m_cmdNow = makeButton("cmdNow", "Process", "Process the selected files now");
    m_cmdLater = makeButton("cmdLater", "Later", "Set the selected files for timed processing");
    m_cmdDelete = makeButton("cmdDelete", "Delete", "Delete the selected file");
    m_cmdRefresh = makeButton("cmdRefresh", "Refresh", nullptr);
    m_cmdRelocate = makeButton("cmdRelocate", "Re-locate", nullptr);
    m_cmdResubmit = makeButton("cmdResubmit", "Re-Submit", "Re process the selected file");
    m_cmdClose = makeButton("cmdClose", "Close", "Return to the main map window");
    connect(m_cmdNow, &QPushButton::clicked, this, &frmProcessFile::cmdNow_Click);
    connect(m_cmdDelete, &QPushButton::clicked, this, &frmProcessFile::cmdDelete_Click);
    connect(m_cmdRefresh, &QPushButton::clicked, this, &frmProcessFile::cmdRefresh_Click);
    connect(m_cmdRelocate, &QPushButton::clicked, this, &frmProcessFile::cmdRelocate_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmProcessFile::cmdClose_Click);
    // Escape is the Close button (Stop while a file is processed).
    InstallWindowRules(this, {m_cmdClose});
    // The close box during a run is no Stop: the window goes at once.
    SetCloseBoxSteps(this, [this] {
        if (!m_running) return false;
        CloseDuringRun();
        return true;
    });
    layout->addWidget(m_frame2);

    m_statBar = new QStatusBar(this);
    m_statBar->setObjectName(QStringLiteral("StatBar"));
    m_statBar->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(m_statBar);
        m_panels[i]->setObjectName(QStringLiteral("StatBarPanel%1").arg(i + 1));
        m_panels[i]->setMinimumWidth(120);
        // The third panel holds the run's summary, the longest of the texts.
        m_statBar->addWidget(m_panels[i], i == 2 ? 2 : 1);
    }
    layout->addWidget(m_statBar);

    InitializeProcessGrid();
    resize(640, 400);
}

// Opening: folders from the settings, the view "New" and its list.
void frmProcessFile::OpenWindow()
{
    m_processPathUnreadable = false;
    DefaultPathChanged = false;
    SavedProcessPath.clear();
    m_cmdClose->setEnabled(true);
    m_cmdLater->setEnabled(false);
    m_cmdDelete->setEnabled(true);
    m_chkAll->setChecked(false);

    QString value;
    if (GetOneIniKey(QStringLiteral("Primary"), QStringLiteral("FieldFPP"), value).isEmpty()) {
        gsProcessPath = ProcessFileList::FolderWithSlash(value);
    } else {
        // The window closes as soon as it shows, without a message; nothing
        // else of the opening is of use then.
        m_processPathUnreadable = true;
        return;
    }

    auto invalidPath = [this](const QString& folder) {
        // Nothing was listed: nothing to process or delete until a folder
        // that exists is chosen (Re-locate stays available).
        SetNoFilesState();
        MsgBox(QStringLiteral("Please check the processing directory paths!  There is an invalid path specified"),
               vbInformation, kProgramTitle);
        LogError(QStringLiteral("Error occurred in the form load event of frmProcessFile!\r\n"
                                "Please check the wireless processing directory paths!  There is an invalid path specified.\r\n")
                 + QStringLiteral("Cannot create the folder ") + folder);
    };
    if (!EnsureFolder(gsProcessPath)) {
        invalidPath(gsProcessPath);
        return;
    }
    if (gsUnprocessedPath.isEmpty()) {
        if (GetOneIniKey(QStringLiteral("Primary"), QStringLiteral("FieldUPP"), value).isEmpty())
            gsUnprocessedPath = ProcessFileList::FolderWithSlash(value);
        else
            gsUnprocessedPath = ProcessFileList::FolderWithSlash(gsSystemPath) + QStringLiteral("UnProcessed/");
    }
    if (!EnsureFolder(gsUnprocessedPath)) {
        invalidPath(gsUnprocessedPath);
        return;
    }

    m_optNew->setChecked(true);
    setWindowTitle(gsProcessPath);
    InitializeProcessGrid();
    m_fraLocator->setVisible(true);
    m_cmdResubmit->setVisible(true);
    m_cmdResubmit->setEnabled(true);
    FillSelectedView();
    m_cmdRefresh->setEnabled(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);

    if (FileRowCount() == 0) {
        SetNoFilesState();
    } else {
        SetFileButtons(true, true, true);
        SetPanel(1, CurrentCellText());
    }
}

bool frmProcessFile::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid) {
        if (event->type() == QEvent::KeyPress) {
            m_keyInGrid = true;
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Until a row is picked the current cell is the heading row: the
            // first row the view made current on getting the focus is where
            // the first move lands, not where it starts.
            const bool move = key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown
                              || key == Qt::Key_PageUp || key == Qt::Key_Home || key == Qt::Key_End;
            if (move && m_currentRow == 0 && m_grid->currentIndex().isValid())
                m_grid->setCurrentCell(-1, -1, QItemSelectionModel::NoUpdate);
            // Space on the current row picks it, as a click does; the view
            // itself would only highlight it.
            if (key == Qt::Key_Space) {
                PickRow(m_grid->currentRow() + 1);
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusOut) m_keyInGrid = false;
    }
    return QDialog::eventFilter(watched, event);
}

void frmProcessFile::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_processPathUnreadable)
        QTimer::singleShot(0, this, [this] { close(); });
}

void frmProcessFile::InitializeProcessGrid()
{
    m_grid->clearSelection();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(kColumnCount);
    QStringList headings;
    for (const GridColumn& column : kColumns) headings << QString::fromLatin1(column.heading);
    m_grid->setHorizontalHeaderLabels(headings);
    for (int c = 0; c < kColumnCount; ++c)
        m_grid->setColumnWidth(c, TwipsToPixels(kColumns[c].twips));
    SetCurrentRow(0);
}

void frmProcessFile::LoadProcessGrid(const QString& folder)
{
    const auto rows = ProcessFileList::Load(folder, [this](const QString& name) { return GetFailureNote(name); });
    m_grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const ProcessFileRow& row = rows[static_cast<size_t>(r)];
        const QString cells[kColumnCount] = {row.Name, row.Date, row.Size, row.Message};
        for (int c = 0; c < kColumnCount; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

QString frmProcessFile::GetFailureNote(const QString& fileName) const
{
    return ProcessFileList::GetFailureNote(goDatabase.get(), fileName);
}

void frmProcessFile::ResetGridSelection()
{
    if (FileRowCount() == 0) return;
    const int current = CurrentRow();
    if (current >= 1) {
        const auto selected = m_grid->selectionModel()->selectedRows();
        const bool onlyCurrent = selected.size() == 1 && selected.first().row() == current - 1;
        if (!onlyCurrent) {
            m_grid->clearSelection();
            m_grid->selectRow(current - 1);
            SetPanel(1, CurrentCellText());
        }
    } else {
        m_grid->clearSelection();
    }
}

void frmProcessFile::DeleteSelectedFile(bool& deleted)
{
    deleted = false;
    BusyCursor busy;
    const QString name = CurrentRow() >= 1 ? CellText(CurrentRow(), 0) : QString();
    const QString path = ProcessFileList::JoinPath(ViewFolder(), name);
    // Only a listed file of the view's folder is ever deleted.
    if (!ProcessFileList::IsPlainFileName(name) || !IsExistingFile(path)) {
        MsgBox(QStringLiteral("Can't find the selected file - ") + path, vbInformation, kProgramTitle);
        return;
    }
    if (MsgBox(QStringLiteral("Are you sure you want to delete ") + path + QStringLiteral("?"), vbYesNo,
               QStringLiteral("Delete File?")) != vbYes)
        return;
    if (m_driver.DeleteFailedFileEntries && !m_driver.DeleteFailedFileEntries(name)) {
        LogError(QStringLiteral("Error occurred in the File Delete event of the frmProcessfiles\r\n")
                 + QStringLiteral("The failure notes of ") + name + QStringLiteral(" could not be deleted"));
        return;
    }
    if (!RemoveWithOriginal(path)) {
        LogError(QStringLiteral("Error occurred in the File Delete event of the frmProcessfiles\r\n")
                 + QStringLiteral("Cannot delete ") + path);
        return;
    }
    deleted = true;
}

QString frmProcessFile::GetProcessingTimeFromINIFile()
{
    QString value;
    if (GetOneIniKey(QStringLiteral("Parameters"), QStringLiteral("StartTimeToProcess"), value).isEmpty())
        return value;
    PutOneIniKey(QStringLiteral("Parameters"), QStringLiteral("StartTimeToProcess"), QStringLiteral("00:00"),
                 QVariant(QStringLiteral("Orvane.ini")));
    return QString();
}

int frmProcessFile::FileRowCount() const { return m_grid->rowCount(); }

QString frmProcessFile::CellText(int row, int column) const
{
    if (column < 0 || column >= kColumnCount) return QString();
    if (row == 0) return QString::fromLatin1(kColumns[column].heading);
    const QTableWidgetItem* item = m_grid->item(row - 1, column);
    return item ? item->text() : QString();
}

int frmProcessFile::CurrentRow() const { return m_currentRow; }

QString frmProcessFile::PanelText(int panel) const
{
    return panel >= 1 && panel <= 3 ? m_panels[panel - 1]->text() : QString();
}

bool frmProcessFile::ResubmitView() const { return m_optResubmit->isChecked(); }

QString frmProcessFile::ViewFolder() const { return ResubmitView() ? gsUnprocessedPath : gsProcessPath; }

// The grid's current cell is kept here: the view moves its own current
// index when it gets the focus, which is no pick of the user.
void frmProcessFile::SetCurrentRow(int row)
{
    m_currentRow = row >= 1 && row <= FileRowCount() ? row : 0;
    if (m_currentRow == 0)
        m_grid->setCurrentCell(-1, -1, QItemSelectionModel::NoUpdate);
    else
        m_grid->setCurrentCell(m_currentRow - 1, 0, QItemSelectionModel::NoUpdate);
}

QString frmProcessFile::CurrentCellText() const
{
    return CellText(m_currentRow, 0);
}

void frmProcessFile::PickRow(int row)
{
    if (FileRowCount() == 0 || row < 1 || row > FileRowCount()) return;
    // During a run nothing is offered that could start a second run or a deletion.
    if (!m_running) {
        m_cmdNow->setEnabled(true);
        m_cmdDelete->setEnabled(true);
    }
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (!m_chkAll->isChecked()) {
        m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
        m_grid->clearSelection();
    }
    SetCurrentRow(row);
    m_grid->selectRow(row - 1);
    SetPanel(1, CurrentCellText());
    SetPanel(2, QString());
    SetPanel(3, QString());
}

void frmProcessFile::SetPanel(int panel, const QString& text) { m_panels[panel - 1]->setText(text); }

void frmProcessFile::ClearPanels()
{
    for (int i = 1; i <= 3; ++i) SetPanel(i, QString());
}

void frmProcessFile::SetFileButtons(bool process, bool all, bool remove)
{
    m_cmdNow->setEnabled(process);
    m_chkAll->setEnabled(all);
    m_cmdDelete->setEnabled(remove);
}

void frmProcessFile::SetNoFilesState()
{
    SetFileButtons(false, false, false);
    SetPanel(1, kNoFiles);
}

void frmProcessFile::SetHighlightAll(bool all)
{
    QPalette palette = m_grid->palette();
    if (all) {
        palette.setColor(QPalette::Highlight, QApplication::palette().color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        m_grid->setSelectionMode(QAbstractItemView::MultiSelection);
    } else {
        palette = QApplication::palette(m_grid);
        m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    m_grid->setPalette(palette);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void frmProcessFile::FillSelectedView()
{
    LoadProcessGrid(ViewFolder());
}

void frmProcessFile::ChkALL_Click()
{
    if (m_running) return;
    if (m_chkAll->isChecked()) {
        if (FileRowCount() > 0) {
            m_cmdDelete->setEnabled(false);
            m_cmdNow->setEnabled(true);
            SetHighlightAll(true);
            m_grid->selectAll();
        } else {
            m_cmdNow->setEnabled(false);
            m_cmdDelete->setEnabled(false);
        }
    } else {
        SetHighlightAll(false);
        ResetGridSelection();
        m_cmdNow->setEnabled(false);
        m_cmdDelete->setEnabled(false);
    }
}

void frmProcessFile::OptLocator_Click(int index)
{
    // The view is the folder a run works on: it stays put during a run.
    if (m_running) {
        (index == 1 ? m_optNew : m_optResubmit)->setChecked(true);
        return;
    }
    ClearPanels();
    if (index == 1) {
        m_optResubmit->setChecked(true);
        setWindowTitle(gsUnprocessedPath);
        m_cmdRelocate->setEnabled(false);
    } else {
        m_optNew->setChecked(true);
        setWindowTitle(gsProcessPath);
        m_cmdRelocate->setEnabled(true);
    }
    RefreshSteps();
}

void frmProcessFile::cmdRefresh_Click()
{
    if (m_running) return;
    RefreshSteps();
}

void frmProcessFile::RefreshSteps()
{
    InitializeProcessGrid();
    FillSelectedView();
    if (FileRowCount() == 0) {
        SetNoFilesState();
        return;
    }
    if (m_chkAll->isChecked()) {
        m_cmdNow->setEnabled(true);
    } else {
        m_cmdNow->setEnabled(false);
        m_grid->clearSelection();
    }
    m_chkAll->setEnabled(true);
    m_cmdDelete->setEnabled(false);
    ClearPanels();
}

void frmProcessFile::cmdRelocate_Click()
{
    if (m_running || ResubmitView()) return;
    {
        frmGetPathAndFile chooser(this, this);
        chooser.exec();
    }
    // However the chooser closed, the window shows the folder that Process
    // and Delete act on (a Cancel after "Set As Default" changed it too).
    if (!PathPickCancelled || windowTitle() != gsProcessPath) {
        setWindowTitle(gsProcessPath);
        RefreshSteps();
    }
    PathPickCancelled = false;
}

void frmProcessFile::cmdDelete_Click()
{
    if (m_running) return;
    m_cmdNow->setEnabled(false);
    m_chkAll->setEnabled(false);
    bool deleted = false;
    DeleteSelectedFile(deleted);
    InitializeProcessGrid();
    SetHighlightAll(false);
    m_grid->clearSelection();
    FillSelectedView();
    if (FileRowCount() == 0) {
        SetNoFilesState();
    } else {
        SetFileButtons(false, true, false);
        SetCurrentRow(0);
        SetPanel(1, QString());
    }
}

void frmProcessFile::cmdNow_Click()
{
    if (m_running) return;  // one run at a time
    m_running = true;
    m_stopAsked = false;
    {
        BusyCursor busy;
        m_cmdClose->setEnabled(false);
        m_cmdNow->setEnabled(false);
        m_cmdDelete->setEnabled(false);
        m_cmdRefresh->setEnabled(false);
        m_chkAll->setEnabled(false);
        m_fraLocator->setEnabled(false);
        m_cmdRelocate->setEnabled(false);

        const QString folder = ViewFolder();
        gbProcessingRun = true;
        gbProcessingWindow = true;
        ProcessingTally tally;
        ForgetOrphanedOriginals();

        if (!m_chkAll->isChecked()) {
            // The heading row is no file: nothing is handed to processing
            // before a row has been picked.
            gsProcessFileName = CurrentRow() >= 1 ? CurrentCellText() : QString();
            if (!gsProcessFileName.isEmpty() && m_driver.ProcessCurrentFile) {
                RunResumable([&] { m_driver.ProcessCurrentFile(gsProcessFileName, folder, this); });
                tally.Count(m_driver.LastOutcome());
            }
        } else {
            m_cmdClose->setText(QStringLiteral("Stop"));
            m_cmdClose->setEnabled(true);
            const int rows = FileRowCount();
            for (int i = 1; i <= rows; ++i) {
                if (!gbProcessingRun || m_stopAsked) break;
                SetCurrentRow(i);
                gsProcessFileName = CellText(i, 0);
                SetPanel(1, QString());
                if (!gsProcessFileName.isEmpty() && m_driver.ProcessGPSFile) {
                    // The file goes on while a box or window opened meanwhile
                    // is open, also once this window is out of sight.
                    RunResumable([&] { m_driver.ProcessGPSFile(folder, this); });
                    tally.Count(m_driver.LastOutcome());
                }
                ServeEvents();
                // The title bar's close is answered once the events are
                // served (WindowRules): a close given while the file was in
                // hand counts before the next file starts, also when that
                // file waited for a database another program held.
                QCoreApplication::sendPostedEvents();
            }
            m_cmdClose->setText(QStringLiteral("Close"));
        }

        InitializeProcessGrid();
        LoadProcessGrid(folder);
        if (FileRowCount() > 0) {
            m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
            SetCurrentRow(1);
            m_grid->clearSelection();
            m_grid->selectRow(0);
            SetPanel(1, CurrentCellText());
            SetPanel(3, QString());
            m_chkAll->setEnabled(true);
            m_cmdNow->setEnabled(true);
            m_cmdDelete->setEnabled(true);
        } else {
            m_cmdNow->setEnabled(false);
            m_cmdDelete->setEnabled(false);
            SetPanel(1, kNoFiles);
        }
        if (tally.Handled() > 0) {
            const QString summary = ProcessingSummaryText(tally);
            SetPanel(3, summary);
            if (m_mainWindow) m_mainWindow->SetStatBarText(3, summary);
        }
    }
    m_cmdClose->setEnabled(true);
    m_cmdRefresh->setEnabled(true);
    m_chkAll->setEnabled(FileRowCount() > 0);
    m_fraLocator->setEnabled(true);
    m_cmdRelocate->setEnabled(!ResubmitView());
    gbProcessingRun = false;
    m_running = false;

    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        FinishCloseButton();
    }
}

void frmProcessFile::cmdClose_Click()
{
    if (m_running) {
        if (m_cmdClose->text() == QStringLiteral("Stop")) {
            MsgBox(QStringLiteral("Process Stopped"), vbOKOnly, kProgramTitle);
            m_stopAsked = true;
            m_cmdClose->setText(QStringLiteral("Close"));
            m_cmdLater->setEnabled(true);
        } else {
            // Close after Stop: the file in hand is finished first.
            m_stopAsked = true;
            m_closeAfterRun = true;
        }
        return;
    }
    FinishCloseButton();
}

// The Close button's own steps, then the window closes.
void frmProcessFile::FinishCloseButton()
{
    // The run flag is left alone: no run of this window goes on now, and
    // another window's run is not this one's to end.
    gsResultCode = QStringLiteral("0");
    if (!SavedProcessPath.isEmpty() && !DefaultPathChanged) gsProcessPath = SavedProcessPath;
    DefaultPathChanged = false;
    SavedProcessPath.clear();
    reject();  // runs the closing steps, also for a window already out of sight
}

// The close box during a run: the window goes now; the file in hand is
// finished and disposed of as usual, no further file is started, and the
// main window gets its controls back once the run has ended.
void frmProcessFile::CloseDuringRun()
{
    m_stopAsked = true;
    m_closeAfterRun = true;
    hide();
}

void frmProcessFile::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        // Processing writes into this window: it stays until the file in
        // hand is finished, then closes.
        m_stopAsked = true;
        m_closeAfterRun = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmProcessFile::reject()
{
    if (m_running) {
        m_stopAsked = true;
        m_closeAfterRun = true;
        return;
    }
    RunClosingSteps();
    QDialog::reject();
}

void frmProcessFile::RunClosingSteps()
{
    if (m_closingStepsDone) return;
    m_closingStepsDone = true;
    QString value;
    if (GetOneIniKey(QStringLiteral("Primary"), QStringLiteral("FieldFPP"), value).isEmpty())
        gsProcessPath = ProcessFileList::FolderWithSlash(value);
    EnsureFolder(gsProcessPath);
    if (m_mainWindow) UnlockMainWindowAfterProcessing(*m_mainWindow);
}

void frmProcessFile::SetStatusText(const QString& text) { SetPanel(2, text); }

void frmProcessFile::SetProgressValue(int percent)
{
    SetPanel(2, QString::number(percent) + QStringLiteral(" % Complete"));
}

void frmProcessFile::ServeEvents() { ServeEventsFromWork(); }

#include "moc_frmProcessFile.cpp"
