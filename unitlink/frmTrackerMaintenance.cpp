/*
 * A maintenance window for tracking units, holding three panels that fill the same client area:
 * set/get unit details, erase, and remove units from the active list. SetMaintenanceScreen picks
 * which panel shows, and how it is set up, from a mode string; the constructor applies
 * gsUnitMaintMode once its controls exist. The actual work is done by classes handed this form
 * (cUnitRegistration, ReadUnitMemory, EraseUnit, UnitSerialQueries), which read and steer it
 * through the small accessors at the end of the file. The unit record and the new driver number
 * are file-scope globals, so every instance and every caller of UnitRecord() sees the same values.
 * The StartUp mode is the one way out that clears the global unit strings before closing.
 */
#include "unitlink/frmTrackerMaintenance.h"

#include "core/COM_Error.h"
#include "core/ComboPick.h"
#include "core/Com_UserInterface.h"
#include "core/EditingKeys.h"
#include "core/EmployeeDrivers.h"
#include "core/HelpSteps.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/ProgramTitle.h"
#include "core/TextValidation.h"
#include "core/globals.h"
#include "platform/db/cDatabase.h"
#include "unitlink/UnitMemory.h"
#include "unitlink/UnitRegistration.h"
#include "unitlink/UnitRemoval.h"
#include "unitlink/UnitSerialQueries.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyleOptionComboBox>

namespace {
// Shared by the key filter and the paste guard, so a typed and a pasted bad character get the same
// message.
const QString kAlphanumericOnly = QStringLiteral("Please enter alphanumeric values only!");

// One record for the whole program: it outlives any window and is reached both through Record()
// and the free UnitRecord().
TrackerInfo gUnitRecord;
// Starts at 0 and is handed out by reference, so writers change the global itself.
long gNewDriverNumber = 0;

// The label is owned by its parent widget, so no delete is needed; it is returned only for the few
// kept in members.
QLabel* Caption(QWidget* parent, const char* name, const char* text, const QRect& where)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(where);
    return label;
}

// Same pattern as Caption: parent-owned, named, placed, returned.
QPushButton* Button(QWidget* parent, const char* name, const char* text, const QRect& where)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(where);
    return button;
}

// Changes only the back colour; enabled and locked states are set by separate calls.
void Grey(QWidget* w, bool grey)
{
    SetControlBackColor(w, grey ? kLockedBackColor : kEditableBackColor);
}

// Width a drop-down list needs to show each of the texts whole at its font.
int ListWidthForEntries(const QComboBox* list, const QStringList& texts)
{
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, list->fontMetrics().horizontalAdvance(text));
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    // Pads the widest text by 4 pixels across and 2 down; sizeFromContents then adds the style's
    // own frame and arrow, so the result is the whole box width.
    const QSize content(widest + 4, list->fontMetrics().height() + 2);
    return list->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, list).width();
}

}  // namespace

// The same object Record() returns, for code that has no form at hand.
TrackerInfo& UnitRecord()
{
    return gUnitRecord;
}

// BuildControls must run first, since every mode touches the controls; Label1's text set here
// replaces the one BuildControls gave it.
frmTrackerMaintenance::frmTrackerMaintenance(const QString& caption, UnitLinkHost* host, QWidget* owner)
    : QDialog(owner), m_host(host)
{
    setObjectName(QStringLiteral("frmTrackerMaintenance"));
    setWindowTitle(caption);
    BuildControls();
    Label1->setText(QStringLiteral("Connect Unit then click Erase"));
    SetMaintenanceScreen(gsUnitMaintMode);
}

frmTrackerMaintenance::~frmTrackerMaintenance() = default;

// Created on first use, bound to this form, and kept for the form's lifetime, so later calls reuse
// one instance.
UnitSerialQueries& frmTrackerMaintenance::SerialQueries()
{
    if (!m_serialQueries)
        m_serialQueries = std::make_unique<UnitSerialQueries>(*this);
    return *m_serialQueries;
}

long frmTrackerMaintenance::GetUnitVersionNumber()
{
    return SerialQueries().GetUnitVersionNumber();
}

// Not per form: two windows open at once would share and overwrite this record.
TrackerInfo& frmTrackerMaintenance::Record()
{
    return gUnitRecord;
}

// A reference, so a caller can store a new number straight into the global.
long& frmTrackerMaintenance::NewDriverNumber()
{
    return gNewDriverNumber;
}

void frmTrackerMaintenance::BuildControls()
{
    fraSetGetTrackerInfo = new QFrame(this);
    fraSetGetTrackerInfo->setObjectName(QStringLiteral("fraSetGetTrackerInfo"));
    QWidget* u = fraSetGetTrackerInfo;
    cboKorvinTrackerCollectionIntervals = new QComboBox(u);
    cboKorvinTrackerCollectionIntervals->setObjectName(QStringLiteral("cboKorvinTrackerCollectionIntervals"));
    // Wider than designed: our fonts need the room the labels take, and the
    // box column is as wide as the interval list needs to show its entries
    // whole; the buttons and the window's edge move along with it.
    QStringList intervals;
    for (const IntervalEntry& entry : kCollectionIntervals) intervals << QString::fromLatin1(entry.text);
    // Extra pixels the list needs beyond the designed 2040 twips, never negative. If the entries
    // need 24 pixels more, widen is 24: every box grows by 24, every button and the Velocity
    // controls move right by 24, and the window grows by 24.
    const int widen = std::max(0, ListWidthForEntries(cboKorvinTrackerCollectionIntervals, intervals) - TwipsToPixels(2040));
    const auto box = [widen](int top) { return TwipsRect(3060, top, 2040, 315).adjusted(0, 0, widen, 0); };
    const auto button = [widen](int top) { return TwipsRect(5220, top, 1260, 420).translated(widen, 0); };
    // Converts with a fixed 15 twips per pixel, giving 440 by 169 pixels before widen is added.
    setFixedSize(6600 / 15 + widen, 2535 / 15);
    // All three panels take this rectangle, so they overlap exactly and only the mode decides
    // which one is seen.
    const QRect client = TwipsRect(0, 0, 6600, 2535).adjusted(0, 0, widen, 0);

    fraSetGetTrackerInfo->setGeometry(client);
    Caption(u, "lblUnitSerialNumber", "Unit Identifier:", TwipsRect(120, 180, 2900, 285));
    txtUniqueIdentifier = new QLineEdit(u);
    txtUniqueIdentifier->setObjectName(QStringLiteral("txtUniqueIdentifier"));
    txtUniqueIdentifier->setMaxLength(20);
    txtUniqueIdentifier->setGeometry(box(150));
    Caption(u, "lblCollectionInterval", "Collection Interval (Seconds) :", TwipsRect(120, 600, 2900, 285));
    txtCollectionRate = new QLineEdit(u);
    txtCollectionRate->setObjectName(QStringLiteral("txtCollectionRate"));
    txtCollectionRate->setGeometry(box(570));
    // The rate box and the interval list share one place; the Get state shows the box, the Add
    // state shows the list.
    txtCollectionRate->hide();
    cboKorvinTrackerCollectionIntervals->setGeometry(box(570));
    Caption(u, "lblBranchNumber", "Assigned To :", TwipsRect(120, 1020, 2900, 285));
    cboDriver = new QComboBox(u);
    cboDriver->setObjectName(QStringLiteral("cboDriver"));
    // Editable, but with NoInsert a typed name never becomes a list item; the list holds only
    // loaded or explicitly added drivers.
    cboDriver->setEditable(true);
    cboDriver->setInsertPolicy(QComboBox::NoInsert);
    m_driverPick = new cComboPick(cboDriver);
    cboDriver->setGeometry(box(990));
    lblVersion = Caption(u, "lblVersion", "Version:", TwipsRect(120, 1440, 2900, 285));
    txtVersion = new QLineEdit(u);
    txtVersion->setObjectName(QStringLiteral("txtVersion"));
    // Version and serial are display only: the user never types in them.
    txtVersion->setEnabled(false);
    txtVersion->setGeometry(box(1410));
    Caption(u, "Label2", "Serial Number :", TwipsRect(120, 1860, 2900, 285));
    txtSerialNumber = new QLineEdit(u);
    txtSerialNumber->setObjectName(QStringLiteral("txtSerialNumber"));
    txtSerialNumber->setEnabled(false);
    txtSerialNumber->setGeometry(box(1830));
    // Velocity sits beyond the panel's right edge.
    Caption(u, "lblSpeed", "Velocity:", TwipsRect(6800, 180, 900, 285).translated(widen, 0));
    cboSpeed = new QComboBox(u);
    cboSpeed->setObjectName(QStringLiteral("cboSpeed"));
    cboSpeed->setGeometry(TwipsRect(6800, 480, 900, 315).translated(widen, 0));
    // Out of sight, so out of the Tab order: a control the user cannot see
    // takes no focus.
    cboSpeed->setFocusPolicy(Qt::NoFocus);
    // Left blank here; each state gives it its caption (Get, Add or Set).
    cmdSetTrackerInfo = Button(u, "cmdSetTrackerInfo", "", button(150));
    cmdMemory = Button(u, "cmdMemory", "Memory", button(690));
    cmdMemory->setToolTip(QStringLiteral("Get amount of loaded memory"));
    cmdCloseTrackerInformation = Button(u, "cmdCloseTrackerInformation", "Close", button(1230));

    fraEraseLbl = new QFrame(this);
    fraEraseLbl->setObjectName(QStringLiteral("fraEraseLbl"));
    fraEraseLbl->setGeometry(client);
    // Hidden until the Erase mode shows it.
    fraEraseLbl->hide();
    Label1 = Caption(fraEraseLbl, "Label1", "Connect Unit for Erase", TwipsRect(240, 240, 5000, 400));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    CMDErase = Button(fraEraseLbl, "CMDErase", "Erase", TwipsRect(1500, 1800, 1260, 420));
    cmdCancelerase = Button(fraEraseLbl, "cmdCancelerase", "Cancel", TwipsRect(3600, 1800, 1260, 420));
    // The "Erasing Unit" notice inside the erase panel, hidden until ShowEraseNotice(true).
    FraErase = new QFrame(fraEraseLbl);
    FraErase->setObjectName(QStringLiteral("FraErase"));
    FraErase->setFrameShape(QFrame::Box);
    FraErase->setGeometry(TwipsRect(1500, 720, 3360, 900));
    Caption(FraErase, "lblErasing", "Erasing Unit...", TwipsRect(120, 90, 2800, 330));
    Caption(FraErase, "lblPatient", "Please Be Patient!", TwipsRect(120, 450, 2800, 330));
    FraErase->hide();

    frmRemoveTracker = new QFrame(this);
    frmRemoveTracker->setObjectName(QStringLiteral("frmRemoveTracker"));
    frmRemoveTracker->setGeometry(client);
    Caption(frmRemoveTracker, "lblNumberofTrackers", "Active Units:", TwipsRect(120, 120, 2900, 285));
    lstTrackers = new QListWidget(frmRemoveTracker);
    lstTrackers->setObjectName(QStringLiteral("lstTrackers"));
    // One unit at a time, so the question always concerns the one highlighted.
    lstTrackers->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list grows with the box column so the panel keeps its proportions.
    lstTrackers->setGeometry(TwipsRect(120, 450, 4900, 1900).adjusted(0, 0, widen, 0));
    cmdRemoveTracker = Button(frmRemoveTracker, "cmdRemoveTracker", "Remove", button(450));
    cmdCancelTrackerRemoval = Button(frmRemoveTracker, "cmdCancelTrackerRemoval", "Cancel", button(990));

    // Keys on these controls go through eventFilter below, which allows only alphanumeric
    // characters.
    txtUniqueIdentifier->installEventFilter(this);
    cboDriver->installEventFilter(this);
    // A key on a focused button acts as a click.
    for (QPushButton* button : {cmdSetTrackerInfo, cmdMemory, cmdCloseTrackerInformation, CMDErase, cmdCancelerase,
                                cmdRemoveTracker, cmdCancelTrackerRemoval})
        InstallKeyAsClick(button);
    // An editable combo types into its own line edit, so that one needs the filter too to catch
    // keys.
    if (cboDriver->lineEdit()) cboDriver->lineEdit()->installEventFilter(this);
    for (QLineEdit* box : {txtUniqueIdentifier, cboDriver->lineEdit()})
        GuardPastedText(box, IsAlphanumericText, [] { MsgBox(kAlphanumericOnly, vbInformation, kProgramTitle); });

    // Each click makes a fresh registration action working on this form; it is destroyed when the
    // lambda returns.
    connect(cmdSetTrackerInfo, &QPushButton::clicked, this, [this] {
        cUnitRegistration action(*this);
        action.Run();
    });
    connect(cmdMemory, &QPushButton::clicked, this, [this] { ReadUnitMemory(*this); });
    connect(cmdCloseTrackerInformation, &QPushButton::clicked, this, [this] { CloseWithHelpStep(); });
    // The window closes after an erase whether it worked or not.
    connect(CMDErase, &QPushButton::clicked, this, [this] {
        cmdEraseTracker_Click();
        close();  // whatever the outcome
    });
    // Cancel on either panel goes through StartUp, which clears the unit strings and closes the
    // window.
    connect(cmdCancelerase, &QPushButton::clicked, this, [this] { SetMaintenanceScreen(QStringLiteral("StartUp")); });
    connect(cmdCancelTrackerRemoval, &QPushButton::clicked, this,
            [this] { SetMaintenanceScreen(QStringLiteral("StartUp")); });
    connect(cmdRemoveTracker, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    // Escape is the shown panel's Cancel, else Close.
    InstallWindowRules(this, {cmdCancelerase, cmdCancelTrackerRemoval, cmdCloseTrackerInformation});
    // Remove is offered only while a unit is selected.
    ConnectSelectionClick(lstTrackers, [this] {
        // Enabled only with a real row selected; the kNoUnitsAvailable placeholder row never
        // counts.
        cmdRemoveTracker->setEnabled(lstTrackers->count() > 0 && lstTrackers->item(0)->text() != kNoUnitsAvailable
                                     && !lstTrackers->selectedItems().isEmpty());
    });
}

// ---- states ------------------------------------------------------------------

void frmTrackerMaintenance::SetMaintenanceScreen(const QString& mode)
{
    // Raised during each switch and dropped at the end; StartUp drops it itself because it returns
    // early.
    gbMapBusy = true;
    // Names starting with "mnu" lead into the same states: mnuAddKorvTrack goes through
    // cmdAddKorvinTracker_Click so m_newUnit gets set, and mnuRemoveKorvTrack recurses once.
    if (mode == QStringLiteral("mnuGetKorvTrack")) {
        ApplyGetState();
    } else if (mode == QStringLiteral("mnuAddKorvTrack")) {
        cmdAddKorvinTracker_Click();
    } else if (mode == QStringLiteral("AddKorvTrack")) {
        ApplyAddState();
    } else if (mode == QStringLiteral("Erase")) {
        // Shows only the panel; the erasing notice stays hidden until the erase itself turns it
        // on.
        fraSetGetTrackerInfo->hide();
        frmRemoveTracker->hide();
        fraEraseLbl->show();
    } else if (mode == QStringLiteral("mnuRemoveKorvTrack")) {
        SetMaintenanceScreen(QStringLiteral("RemoveKorvTrack"));
    } else if (mode == QStringLiteral("RemoveKorvTrack")) {
        fraSetGetTrackerInfo->hide();
        fraEraseLbl->hide();
        frmRemoveTracker->show();
        // Refilling clears the selection, so Remove is disabled until a row is picked again.
        FillTrackerList();
        cmdRemoveTracker->setEnabled(false);
    } else if (mode == QStringLiteral("StartUp")) {
        cmdCloseTrackerInformation->setEnabled(true);
        gsUnitSerial.clear();
        gsUnitVersion.clear();
        gsUnitRate.clear();
        fraEraseLbl->hide();
        gbMapBusy = false;
        m_closed = true;
        close();
        return;
    } else {
        fraSetGetTrackerInfo->hide();
        frmRemoveTracker->hide();
    }
    gbMapBusy = false;
}

// Get state: the identifier is locked, greyed and out of the Tab order; rate and version boxes are
// cleared, locked and shown in place of the interval list; driver and speed are disabled; the
// action button reads Get and becomes the default.
void frmTrackerMaintenance::ApplyGetState()
{
    frmRemoveTracker->hide();
    loadcboSpeed();
    loadcboDriver();
    SetIdentifierText(QString());
    SetIdentifierState(true, true, true);
    SetControlTabStop(txtUniqueIdentifier, false);
    for (QLineEdit* box : {txtCollectionRate, txtVersion}) {
        box->clear();
        SetControlLocked(box, true);
        Grey(box, true);
        box->show();
    }
    lblVersion->show();
    cboKorvinTrackerCollectionIntervals->hide();
    SetDriverState(false, true);
    SetSpeedState(false, true);
    txtSerialNumber->clear();
    SetSerialState(true, true);
    SetControlTabStop(txtSerialNumber, false);
    cmdSetTrackerInfo->setText(QStringLiteral("Get"));
    cmdSetTrackerInfo->show();
    cmdSetTrackerInfo->setEnabled(true);
    cmdSetTrackerInfo->setDefault(true);
}

// Add state: the identifier is open and in the Tab order, and the interval list replaces the rate
// box. With the caption "Set Rate" the button reads Set instead, identifier and driver are shut,
// and only the interval stays selectable.
void frmTrackerMaintenance::ApplyAddState()
{
    frmRemoveTracker->hide();
    SetIdentifierText(QString());
    SetIdentifierState(false, true, false);
    SetControlTabStop(txtUniqueIdentifier, true);
    txtCollectionRate->hide();
    cboKorvinTrackerCollectionIntervals->show();
    loadcboCollectionIntervals();
    // Starts on the third interval entry.
    cboKorvinTrackerCollectionIntervals->setCurrentIndex(2);
    loadcboDriver();
    loadcboSpeed();
    txtSerialNumber->clear();
    SetSerialState(true, true);
    SetControlTabStop(txtSerialNumber, false);
    cmdSetTrackerInfo->setText(QStringLiteral("Add"));
    cmdSetTrackerInfo->show();
    cmdSetTrackerInfo->setEnabled(true);
    cmdSetTrackerInfo->setDefault(true);
    if (gsUnitMaintCaption != QStringLiteral("Set Rate")) {
        SetDriverState(true, false);
        m_driverPick->Show(-1);
    } else {
        cmdSetTrackerInfo->setText(QStringLiteral("Set"));
        txtUniqueIdentifier->setEnabled(false);
        Grey(txtUniqueIdentifier, true);
        cboKorvinTrackerCollectionIntervals->setEnabled(true);
        SetDriverState(false, true);
        m_driverPick->Show(-1);
    }
}

// The flag is set after the state is applied, so it marks the form as adding a unit.
void frmTrackerMaintenance::cmdAddKorvinTracker_Click()
{
    SetMaintenanceScreen(QStringLiteral("AddKorvTrack"));
    m_newUnit = true;
}

// The erase routine drives this form through its status, notice and busy accessors.
void frmTrackerMaintenance::cmdEraseTracker_Click()
{
    EraseUnit(*this);
}

// The erase window is the one that leaves the main window usable: it asks
// the main window's lock as the menus do.
bool frmTrackerMaintenance::UnitCommandsLocked() const
{
    // With no host nothing counts as locked.
    return m_host && m_host->CommandLocked(QStringLiteral("mnuEraseTracker"));
}

// ---- lists -------------------------------------------------------------------

void frmTrackerMaintenance::loadcboCollectionIntervals()
{
    // Each entry carries its code as item data, which SelectedIntervalCode and
    // SelectIntervalByCode use.
    cboKorvinTrackerCollectionIntervals->clear();
    for (const IntervalEntry& entry : kCollectionIntervals)
        cboKorvinTrackerCollectionIntervals->addItem(QString::fromLatin1(entry.text), entry.code);
}

// Returns 0 on success and also when no database is set up, leaving the list empty; a database
// error number, or -1, on a failed read; -2 when no driver is found. On success a blank first row
// comes before the drivers, so two drivers give a count of 3.
int frmTrackerMaintenance::loadcboDriver()
{
    cboDriver->clear();
    if (gsDBFolder.isEmpty() || gsDBName.isEmpty() || !goDatabase) return 0;
    // Every employee with a name: one without is passed over, never the end
    // of the list.
    bool ok = true;
    const std::vector<DriverEntry> entries = LoadDriverEntries(&ok);
    if (!ok) {
        // A read that failed with no error number reported gives -1, so a failure never returns 0.
        const long number = goDatabase->LastErrorNumber() ? goDatabase->LastErrorNumber() : -1;
        LogError(QStringLiteral("Critical Error:  loadcboDriver: CommonRoutines\r\n") + QString::number(number));
        return static_cast<int>(number);
    }
    if (entries.empty()) return -2;
    cboDriver->addItem(QString());
    for (const DriverEntry& entry : entries) cboDriver->addItem(entry.name, static_cast<qlonglong>(entry.number));
    m_driverPick->Show(-1);
    return 0;
}

void frmTrackerMaintenance::loadcboSpeed()
{
    cboSpeed->clear();
    // Nine entries, 1 to 9 mph, each with its number as data; index 5 is "6 mph".
    for (int mph = 1; mph <= 9; ++mph) cboSpeed->addItem(QStringLiteral("%1 mph").arg(mph), mph);
    cboSpeed->setCurrentIndex(5);
}

void frmTrackerMaintenance::FillTrackerList()
{
    // With no host, no vehicle counts as plotted.
    const UnitList list =
        LoadTrackerList(gTrackingParameters.VehicleNumber, m_host ? m_host->PlottedVehicles() : QList<qint64>{});
    lstTrackers->clear();
    lstTrackers->addItems(list.entries);
    // Replaced on each fill, unlike m_currentTrackUnit below.
    m_plottedUnits = list.plottedUnits;
    // Kept when a later filling finds no row of the shown track.
    if (!list.currentTrackUnit.isEmpty()) m_currentTrackUnit = list.currentTrackUnit;
}

void frmTrackerMaintenance::RemoveSelected()
{
    // The selected unit (the list holds one selection) is confirmed first;
    // its rows go in one transaction.
    QStringList confirmed;
    bool clearsMap = false;
    // Each selected row is asked about in turn; a No answer leaves that unit out.
    for (int i = 0; i < lstTrackers->count(); ++i) {
        QListWidgetItem* item = lstTrackers->item(i);
        if (!item->isSelected() || item->text() == kNoUnitsAvailable) continue;
        const QString identifier = item->text();
        // Any plotted track of the unit: a slot left behind would draw the
        // next track that takes its numbers.
        const bool onMap = identifier == m_currentTrackUnit || m_plottedUnits.contains(identifier);
        QString question = QStringLiteral("Are you certain you wish to remove this tracking unit from your active list?\r\n"
                                          "Doing so will remove all related GPS data for the unit.");
        if (onMap)
            question += QStringLiteral("\r\nAlso, the current track on the map belongs to this unit. Once it is removed, "
                                       "the track will be cleared.");
        if (MsgBox(question, vbYesNo + vbCritical, QStringLiteral("Remove Tracking Unit?")) != vbYes) continue;
        confirmed << identifier;
        clearsMap = clearsMap || onMap;
    }
    if (!confirmed.isEmpty()) {
        // The map is cleared before the rows are removed, and only when a confirmed unit has a
        // plotted track.
        if (clearsMap && m_host) m_host->ClearMap(false);  // before the data go
        // A nonzero result means the removal failed; the user is told, and the list is refreshed
        // anyway.
        if (RemoveTrackers(confirmed) != 0)
            MsgBox(QStringLiteral("Failed to remove the requested tracking unit!"), vbExclamation, kProgramTitle);
    }
    // Refills the list and disables Remove again, whether or not anything was removed.
    SetMaintenanceScreen(QStringLiteral("RemoveKorvTrack"));
}

// The DownloadUnit help card moves on to its download step; any other card clears help. The window
// then closes through StartUp.
void frmTrackerMaintenance::CloseWithHelpStep()
{
    if (!gsHelpCard.isEmpty()) {
        if (HelpSteps* help = GetHelpSteps()) {
            if (gsHelpCard == QStringLiteral("DownloadUnit")) help->cmdDownloadUnit();
            else help->ClearFrmHelp();
        }
    }
    SetMaintenanceScreen(QStringLiteral("StartUp"));
}

// ---- events ------------------------------------------------------------------

bool frmTrackerMaintenance::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const bool entryBox = watched == txtUniqueIdentifier || watched == cboDriver
                           || (cboDriver->lineEdit() && watched == cboDriver->lineEdit());
        // Only entry boxes get a character code; anything else gets 0 and passes through
        // untouched.
        const int c = entryBox ? TypedCharacterCode(*static_cast<QKeyEvent*>(e)) : 0;
        // Letters, digits and blanks; Enter moves on.
        if (c == 13) {
            // Enter is swallowed and moves focus, so in these boxes it never presses the default
            // button.
            focusNextChild();
            return true;
        }
        if (c != 0 && !IsAlphanumericKey(QChar(c))) {
            MsgBox(kAlphanumericOnly, vbInformation, kProgramTitle);
            // A refused character is swallowed after the message, so it never reaches the box.
            return true;
        }
    } else if (e->type() == QEvent::FocusOut && (watched == cboDriver || watched == cboDriver->lineEdit())) {
        // Trimmed once the typing is done, so a two-word name can be typed.
        const QString trimmed = cboDriver->currentText().trimmed();
        // Set only when trimming changed something, so the text is not rewritten needlessly.
        if (trimmed != cboDriver->currentText()) cboDriver->setEditText(trimmed);
    }
    return QDialog::eventFilter(watched, e);
}

void frmTrackerMaintenance::closeEvent(QCloseEvent* e)
{
    // Set on every close, including the title bar's, not only through StartUp.
    m_closed = true;
    QDialog::closeEvent(e);
}

// ---- panel -------------------------------------------------------------------

QString frmTrackerMaintenance::ActionCaption() const
{
    return cmdSetTrackerInfo->text();
}

bool frmTrackerMaintenance::CheckIdentifierEntry()
{
    return IsCtrlTextLegal(txtUniqueIdentifier, QStringLiteral("Unit Identifier"), QString(), 4, true, QString(), true,
                           QString(), false);
}

bool frmTrackerMaintenance::CheckDriverEntry()
{
    // Trimmed in the box itself, so the check and later DriverText see the same text.
    cboDriver->setEditText(cboDriver->currentText().trimmed());
    return IsCtrlTextLegal(cboDriver, QStringLiteral("Assign To"), QStringLiteral(" "), 3, true, QString(), true,
                           QString(), false);
}

QString frmTrackerMaintenance::IdentifierText() const
{
    return txtUniqueIdentifier->text();
}

void frmTrackerMaintenance::SetIdentifierText(const QString& text)
{
    txtUniqueIdentifier->setText(text);
}

void frmTrackerMaintenance::SetIdentifierState(bool locked, bool enabled, bool grey)
{
    SetControlLocked(txtUniqueIdentifier, locked);
    txtUniqueIdentifier->setEnabled(enabled);
    Grey(txtUniqueIdentifier, grey);
}

void frmTrackerMaintenance::FocusIdentifier()
{
    if (txtUniqueIdentifier->isEnabled()) txtUniqueIdentifier->setFocus();
}

QString frmTrackerMaintenance::DriverText() const
{
    return cboDriver->currentText().trimmed();
}

std::optional<long> frmTrackerMaintenance::ChosenDriver() const
{
    // No choice gives nullopt; the data was stored as qlonglong by loadcboDriver and
    // AddDriverEntry.
    const std::optional<QVariant> chosen = m_driverPick->Chosen();
    if (!chosen) return std::nullopt;
    return static_cast<long>(chosen->toLongLong());
}

void frmTrackerMaintenance::FocusDriver()
{
    if (cboDriver->isEnabled()) cboDriver->setFocus();
}

void frmTrackerMaintenance::SetDriverText(const QString& text)
{
    cboDriver->setEditText(text);
}

bool frmTrackerMaintenance::DriverShown() const
{
    return !cboDriver->isHidden();
}

int frmTrackerMaintenance::DriverCount() const
{
    return cboDriver->count();
}

void frmTrackerMaintenance::SelectDriverByNumber(long number)
{
    // findData gives -1 for a number not in the list.
    m_driverPick->Show(cboDriver->findData(static_cast<qlonglong>(number)));
}

void frmTrackerMaintenance::AddDriverEntry(const QString& name, long number)
{
    // Appends after the loaded entries; no blank row is added.
    cboDriver->addItem(name, static_cast<qlonglong>(number));
}

void frmTrackerMaintenance::SetDriverState(bool enabled, bool grey)
{
    cboDriver->setEnabled(enabled);
    Grey(cboDriver, grey);
}

int frmTrackerMaintenance::SelectedIntervalCode() const
{
    const int index = cboKorvinTrackerCollectionIntervals->currentIndex();
    // -1 when nothing is selected, else the code stored by loadcboCollectionIntervals.
    return index < 0 ? -1 : cboKorvinTrackerCollectionIntervals->itemData(index).toInt();
}

void frmTrackerMaintenance::SelectIntervalByCode(int code)
{
    // A code not in the list makes findData return -1, which clears the selection.
    cboKorvinTrackerCollectionIntervals->setCurrentIndex(cboKorvinTrackerCollectionIntervals->findData(code));
}

void frmTrackerMaintenance::SetIntervalState(bool enabled, bool grey)
{
    cboKorvinTrackerCollectionIntervals->setEnabled(enabled);
    Grey(cboKorvinTrackerCollectionIntervals, grey);
}

void frmTrackerMaintenance::SelectSpeed(int index)
{
    // Takes a list index, not a speed: index 5 is 6 mph.
    cboSpeed->setCurrentIndex(index);
}

void frmTrackerMaintenance::SetSpeedState(bool enabled, bool grey)
{
    cboSpeed->setEnabled(enabled);
    Grey(cboSpeed, grey);
}

void frmTrackerMaintenance::SetSerialText(const QString& text)
{
    txtSerialNumber->setText(text);
}

QString frmTrackerMaintenance::SerialText() const
{
    return txtSerialNumber->text();
}

void frmTrackerMaintenance::SetSerialState(bool locked, bool grey)
{
    SetControlLocked(txtSerialNumber, locked);
    Grey(txtSerialNumber, grey);
}

void frmTrackerMaintenance::SetRateText(const QString& text)
{
    txtCollectionRate->setText(text);
}

void frmTrackerMaintenance::SetVersionText(const QString& text)
{
    txtVersion->setText(text);
}

void frmTrackerMaintenance::SetActionEnabled(bool enabled)
{
    cmdSetTrackerInfo->setEnabled(enabled);
}

void frmTrackerMaintenance::SetCloseEnabled(bool enabled)
{
    cmdCloseTrackerInformation->setEnabled(enabled);
}

void frmTrackerMaintenance::SetMemoryEnabled(bool enabled)
{
    cmdMemory->setEnabled(enabled);
}

void frmTrackerMaintenance::FocusClose()
{
    if (cmdCloseTrackerInformation->isEnabled()) cmdCloseTrackerInformation->setFocus();
}

void frmTrackerMaintenance::SetWindowEnabled(bool enabled)
{
    setEnabled(enabled);
}

void frmTrackerMaintenance::SetBusy(bool busy)
{
    // The wait cursor covers this window only.
    if (busy) setCursor(Qt::WaitCursor);
    else unsetCursor();
}

void frmTrackerMaintenance::RefreshWindow()
{
    // Only queues a repaint; it happens when the event loop next runs.
    update();
}

void frmTrackerMaintenance::SetEraseStatus(const QString& text)
{
    Label1->setText(text);
}

void frmTrackerMaintenance::ShowEraseNotice(bool shown)
{
    FraErase->setVisible(shown);
    // Paints at once rather than queueing, so the notice is visible before a long erase blocks the
    // event loop.
    FraErase->repaint();
}

#include "moc_frmTrackerMaintenance.cpp"
