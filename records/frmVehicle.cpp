/*
 * Shows one unit at a time from the VehicleInfo table through m_browser, and lets the user step
 * through units, search by the start of an identifier, and edit the assigned driver and the
 * comments. Every screen change goes through LoadfrmVehicle: it picks a mode with SetMode, which
 * decides which frames and buttons show, and then refills the controls from the browser's current
 * row. An edit records the unit's number and its stored values in cmdEdit_Click, and UpdateTable
 * saves to that number. After a save the table is reloaded with "ReInitialize". Errors the window
 * cannot recover from are logged, shown, and close the dialog through a deferred reject.
 */
#include "records/frmVehicle.h"

#include "core/BusyCursor.h"
#include "core/COM_Error.h"
#include "core/ComboPick.h"
#include "core/Com_UserInterface.h"
#include "core/EditingKeys.h"
#include "core/EmployeeDrivers.h"
#include "core/HelpSteps.h"
#include "core/KorvinMapper.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "records/RecordWindowParts.h"
#include "records/VehicleRecords.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The one message for rejected driver input, shared by the paste guard and the key filter in
// eventFilter.
const QString kAlphanumericOnly = QStringLiteral("Please enter alphanumeric values only!");


}  // namespace

// The browser is given the table name and its number and identifier columns. Every record move and
// search below goes through it.
frmVehicle::frmVehicle(QWidget* parent)
    : QDialog(parent), m_browser(QStringLiteral("VehicleInfo"), QStringLiteral("VehicleNumber"),
                                 QStringLiteral("VehicleIdentifier"))
{
    setObjectName(QStringLiteral("frmVehicle"));
    setWindowTitle(QStringLiteral("Unit View"));

    frmPrimary = Named(new QGroupBox(this), "frmPrimary");
    cboTrackerSerialNumbers = Named(new QComboBox(frmPrimary), "cboTrackerSerialNumbers");
    lblSerial = Named(new QLabel(frmPrimary), "lblSerial");
    lblDataCollection = Named(new QLabel(frmPrimary), "lblDataCollection");
    cboDriver = Named(new QComboBox(frmPrimary), "cboDriver");
    // The driver box is editable so a name can be typed, but NoInsert keeps typed text out of the
    // list. A typed name reaches the save through ReadScreen as driverText.
    cboDriver->setEditable(true);
    cboDriver->setInsertPolicy(QComboBox::NoInsert);
    m_driverPick = new cComboPick(cboDriver);
    txtVehicleDescription = Named(new QLineEdit(frmPrimary), "txtVehicleDescription");
    auto* form = new QFormLayout(frmPrimary);
    form->addRow(QStringLiteral("Unit Identifier :"), cboTrackerSerialNumbers);
    form->addRow(QStringLiteral("Unit Serial Number:"), lblSerial);
    form->addRow(QStringLiteral("Data Collection Rate:"), lblDataCollection);
    form->addRow(QStringLiteral("Assigned To :"), cboDriver);
    form->addRow(QStringLiteral("Comments:"), txtVehicleDescription);

    SearchFrame search;
    search.Create(this, QStringLiteral("Search Criteria"), QStringLiteral("Unit Identifier"), "txtSearchVehicleNumber");
    fraSearch = search.frame;
    txtSearchVehicleNumber = search.text;
    cmdBegin = search.cmdBegin;
    cmdCancelCrit = search.cmdCancelCrit;

    cmdEdit = Named(new QPushButton(QStringLiteral("&Edit"), this), "cmdEdit");
    cmdSaveChanges = Named(new QPushButton(QStringLiteral("Save Changes"), this), "cmdSaveChanges");
    cmdCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    cmdSearch = Named(new QPushButton(QStringLiteral("Search"), this), "cmdSearch");
    cmdClose = Named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    cmdDelete = Named(new QPushButton(QStringLiteral("&Delete"), this), "cmdDelete");
    // The Delete button is created and wired like the others but starts hidden.
    cmdDelete->hide();
    auto* nav = new QHBoxLayout;
    // The navigation buttons are placed into nav before the stretch, so they sit at the left of
    // that row.
    m_nav.Create(this, nav, true);
    nav->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdEdit, cmdSaveChanges, cmdCancel, cmdSearch, cmdDelete}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    txtVehicleDescription->setMinimumWidth(260);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmPrimary);
    layout->addWidget(fraSearch);
    layout->addLayout(nav);
    layout->addLayout(buttons);

    m_nav.Connect(this, [this](NavigationButtons::Move move) { Navigate(move); });
    ConnectRecordButtons(this, {{cmdEdit, [this] { cmdEdit_Click(); }},
                                {cmdSaveChanges, [this] { cmdSaveChanges_Click(); }},
                                {cmdCancel, [this] { cmdCancel_Click(); }},
                                {cmdSearch, [this] { cmdSearch_Click(); }},
                                {cmdClose, [this] { reject(); }},
                                {cmdBegin, [this] { cmdBegin_Click(); }},
                                {cmdCancelCrit, [this] { cmdCancelCrit_Click(); }},
                                {cmdDelete, [this] { cmdDelete_Click(); }}});
    // Escape and the title bar: the search's Cancel, the edit's Cancel (with
    // its question), else Close.
    InstallWindowRules(this, {cmdCancelCrit, cmdCancel, cmdClose});
    // Choosing an identifier moves the browser to that unit. Code that sets the index itself
    // blocks this signal so it does not seek again.
    connect(cboTrackerSerialNumbers, &QComboBox::currentIndexChanged, this, [this] { IdentifierChanged(); });
    // The filter goes on both the combo and its line edit, because key presses can reach either
    // one (see eventFilter).
    cboDriver->installEventFilter(this);
    cboDriver->lineEdit()->installEventFilter(this);
    GuardPastedText(cboDriver->lineEdit(), IsAlphanumericText, [] { MsgBox(kAlphanumericOnly, vbInformation, kProgramTitle); });
    for (QWidget* w : {static_cast<QWidget*>(cboTrackerSerialNumbers), static_cast<QWidget*>(txtVehicleDescription),
                       static_cast<QWidget*>(txtSearchVehicleNumber)})
        w->installEventFilter(this);

    // Loading.
    BusyCursor busy;
    // On failure the constructor returns before m_loaded is set, so Loaded() is false and
    // Form_Activate rejects the window. In the message, the two-argument arg fills %2 with the
    // error text and %3 with the form name.
    if (!m_browser.Open()) {
        const QString text = QStringLiteral("Error %1: %2; From: %3, Procedure: Form_Load, Form: frmVehicle")
                                 .arg(m_browser.LastErrorNumber())
                                 .arg(m_browser.LastErrorText(), QStringLiteral("frmVehicle"));
        MsgBox(text, vbInformation, kProgramTitle);
        LogError(text);
        return;
    }
    LoadcboTrackerSerialNumbers();
    SetMode(QStringLiteral("Standard"));
    // The first row is shown at once, so the window is filled before it is activated.
    LoadfrmVehicle(QStringLiteral("Move"));
    CenterForm(this);
    m_loaded = true;
}

// The browser is closed here even when Open failed in the constructor.
frmVehicle::~frmVehicle() { m_browser.Close(); }

// Qt calls showEvent each time the window is shown, but Form_Activate runs only the first time
// because of m_activated.
void frmVehicle::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Activation proper: shown, not every return from a message box.
    if (!m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

// Reloads the driver list, then returns to the first unit in browse mode. The identifier list is
// unlocked and the driver box disabled until Edit is pressed.
void frmVehicle::Form_Activate()
{
    if (!m_loaded) {
        // The reject is queued rather than called, so the close happens after the show event has
        // returned.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    loadcboDriver();
    cboDriver->setVisible(true);
    // With no rows, the message is shown and the window closes before any record is read.
    if (m_browser.RowCount() == 0) {
        MsgBox(QStringLiteral("There are no units to view at this time."), vbInformation, kProgramTitle);
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    m_browser.MoveFirst();
    SetMode(QStringLiteral("Standard"));
    LoadfrmVehicle(QStringLiteral("Move"));
    SetControlsLocked(cboTrackerSerialNumbers, false, QStringLiteral("cbo"));
    cboTrackerSerialNumbers->setEnabled(true);
    // Called directly because FillTextBoxes selects the list entry with its signal blocked.
    IdentifierChanged();
    cboDriver->setEnabled(false);
}

// Returns 0 when the list was filled, -2 when the query worked but found no drivers, and -1 when
// it failed and found none. A failed load that still returned entries is logged and then used.
int frmVehicle::loadcboDriver()
{
    cboDriver->clear();
    bool ok = true;
    const std::vector<DriverEntry> entries = LoadDriverEntries(&ok);
    if (!ok) LogError(QStringLiteral("Critical Error:  loadcboDriver: CommonRoutines\r\n") + goDatabase->LastErrorText());
    if (entries.empty()) return ok ? -2 : -1;
    // Index 0 is a blank entry with data 0, which stands for no driver. ReadScreen takes a chosen
    // driver only from index 1 on.
    cboDriver->addItem(QString(), 0);
    for (const DriverEntry& e : entries) cboDriver->addItem(e.name, static_cast<qlonglong>(e.number));
    m_driverPick->Show(-1);
    return 0;
}

// Refills the identifier list from the whole recordset, giving each entry the unit's number as
// data. Returns -2, leaving the list empty, when there is no recordset or it has no rows.
int frmVehicle::LoadcboTrackerSerialNumbers()
{
    // The blocker keeps clearing and adding from firing IdentifierChanged, which would seek the
    // browser row by row.
    const QSignalBlocker block(cboTrackerSerialNumbers);
    cboTrackerSerialNumbers->clear();
    db::cRecordset* rs = m_browser.Recordset();
    if (!rs || rs->RecordCount() == 0) return -2;
    // Each entry carries its unit's number: the identifier alone may be a
    // prefix of another unit's identifier. A unit without an identifier (as
    // imports create them) has an empty entry of its own.
    for (rs->MoveFirst(); !rs->AtEOF(); rs->MoveNext())
        cboTrackerSerialNumbers->addItem(rs->Text(QStringLiteral("VehicleIdentifier")),
                                         rs->Field(QStringLiteral("VehicleNumber")));
    // The loop leaves the recordset at EOF, so it is put back on its first row.
    rs->MoveFirst();
    // No entry is selected until FillTextBoxes selects the current unit's number.
    cboTrackerSerialNumbers->setCurrentIndex(-1);
    return 0;
}

// While an edit is open the list is pinned to the edited unit. Otherwise the browser seeks the
// unit number held by the selected entry.
void frmVehicle::IdentifierChanged()
{
    if (m_editNumber != 0) {
        // The save writes to the unit whose edit began; the list stays on it.
        const QSignalBlocker block(cboTrackerSerialNumbers);
        // If findData does not find the number it returns -1, and the list then shows no
        // selection.
        cboTrackerSerialNumbers->setCurrentIndex(cboTrackerSerialNumbers->findData(static_cast<qlonglong>(m_editNumber)));
        return;
    }
    const int index = cboTrackerSerialNumbers->currentIndex();
    // Nothing is reloaded when no entry is selected or the seek fails. Only the driver display is
    // reset.
    if (index < 0 || !m_browser.SeekNumber(static_cast<long>(cboTrackerSerialNumbers->itemData(index).toLongLong()))) {
        m_driverPick->Show(-1);
        return;
    }
    // Every field from the unit the list moved to.
    FillTextBoxes();
}

void frmVehicle::ShowDriver()
{
    // A Null DriverNumber converts to 0 and is treated as no driver.
    const long driver = static_cast<long>(m_browser.Recordset()->Field(QStringLiteral("DriverNumber")).toLongLong());
    // Example: DriverNumber 12 selects the entry whose data is 12. A number not in the list gives
    // -1, like 0 does.
    const int entry = driver == 0 ? -1 : cboDriver->findData(static_cast<qlonglong>(driver));
    m_driverPick->Show(entry);
    // The editable combo could keep text from the previous unit, so it is cleared when no entry
    // matches.
    if (entry < 0) cboDriver->setEditText(QString());
}

// The helper takes the opposite sense. SetDataLocked(false) during an edit passes true, just as
// cmdEdit_Click passes true for the driver box directly.
void frmVehicle::SetDataLocked(bool locked)
{
    SetControlsLocked(cboDriver, !locked, QStringLiteral("cbo"));
    SetControlsLocked(txtVehicleDescription, !locked, QStringLiteral("txt"));
}

void frmVehicle::ClearTextBoxes() { txtVehicleDescription->clear(); }

void frmVehicle::SetNavigationState() { m_nav.SetState(m_browser); }

// Refreshes the description, serial, rate, list selection and driver from the browser's current
// row. It always ends by updating the navigation buttons.
void frmVehicle::FillTextBoxes()
{
    if (!m_browser.HasRow()) {
        ClearTextBoxes();
        cmdEdit->setVisible(true);
        // With no current row, Edit is visible but disabled, so an edit cannot start without a
        // unit.
        cmdEdit->setEnabled(false);
    } else {
        cmdEdit->setVisible(true);
        db::cRecordset& rs = *m_browser.Recordset();
        const long number = m_browser.CurrentNumber();
        // A Null value shows as an empty text (the rate as its default).
        txtVehicleDescription->setText(rs.Text(QStringLiteral("VehicleDescription")));
        txtVehicleDescription->setCursorPosition(0);
        const QString serial = rs.Text(QStringLiteral("TrackerSerialNumber"));
        const QVariant rate = rs.Field(QStringLiteral("DataCollectionRate"));
        {
            // Blocked so that selecting the shown unit does not call IdentifierChanged and seek
            // again.
            const QSignalBlocker block(cboTrackerSerialNumbers);
            cboTrackerSerialNumbers->setCurrentIndex(cboTrackerSerialNumbers->findData(static_cast<qlonglong>(number)));
        }
        ShowDriver();
        lblSerial->setText(serial);
        lblDataCollection->setText(CollectionRateText(rate));
    }
    SetNavigationState();
}

// Accepts only "Standard", "Modify", "Add" and "Search". Any other text returns without changing
// anything.
void frmVehicle::SetMode(const QString& mode)
{
    const bool standard = mode == QLatin1String("Standard");
    const bool editing = mode == QLatin1String("Modify") || mode == QLatin1String("Add");
    const bool search = mode == QLatin1String("Search");
    if (!standard && !editing && !search) return;
    // Leaving an edit forgets the edited unit, so IdentifierChanged follows the list again.
    if (!editing) m_editNumber = 0;
    frmPrimary->setVisible(!search);
    fraSearch->setVisible(search);
    cmdSaveChanges->setVisible(editing);
    cmdCancel->setVisible(editing);
    cmdEdit->setEnabled(standard);
    cmdClose->setVisible(!search);
    cmdClose->setEnabled(standard);
    // Search is offered from 11 units on.
    cmdSearch->setVisible(standard && m_browser.SearchOffered());
    cmdSearch->setEnabled(standard && m_browser.SearchOffered());
    m_nav.SetVisible(!search);
    if (standard) {
        cmdEdit->setVisible(true);
        cboDriver->setVisible(true);
        SetNavigationState();
    } else if (editing) {
        // The navigation buttons stay visible but disabled, so the row cannot change during an
        // edit.
        m_nav.SetEnabled(false);
        SetDataLocked(false);
        // Add starts from an empty description. Modify keeps the text already shown.
        if (mode == QLatin1String("Add")) ClearTextBoxes();
    } else {
        cmdEdit->setEnabled(false);
        txtSearchVehicleNumber->clear();
    }
}

// Runs one step of the screen's flow. "Move" shows the current row locked. "Add"/"Modify" switch
// mode. "ReInitialize" reloads the table and returns to the remembered unit. "Search" runs the
// search text.
void frmVehicle::LoadfrmVehicle(const QString& mode)
{
    if (mode == QLatin1String("Move")) {
        SetMode(QStringLiteral("Standard"));
        FillTextBoxes();
        SetDataLocked(true);
    } else if (mode == QLatin1String("Add") || mode == QLatin1String("Modify")) {
        SetMode(mode);
    } else if (mode == QLatin1String("ReInitialize")) {
        // If the database folder or name is empty, or the reload fails, nothing changes and the
        // screen stays as it was.
        if (!gsDBFolder.isEmpty() && !gsDBName.isEmpty() && m_browser.ReInitialize()) {
            LoadcboTrackerSerialNumbers();
            // When the remembered unit is no longer found, the reload falls back to the first row.
            if (!m_browser.SeekNumber(m_browser.Remembered)) m_browser.MoveFirst();
            SetMode(QStringLiteral("Standard"));
            FillTextBoxes();
            SetDataLocked(true);
        }
    } else if (mode == QLatin1String("Search")) {
        const QString text = txtSearchVehicleNumber->text();
        // A blank or whitespace-only search never queries. A matching prefix is shown through the
        // ReInitialize path.
        if (!text.trimmed().isEmpty() && m_browser.SearchPrefix(text)) {
            LoadfrmVehicle(QStringLiteral("ReInitialize"));
            return;
        }
        // When AskSearchAgain returns false, the window goes back to browsing. Otherwise it stays
        // in search mode for another try.
        if (!AskSearchAgain(QStringLiteral("Unit"), text.trimmed().isEmpty())) LoadfrmVehicle(QStringLiteral("Move"));
    }
}

// move is a RecordBrowser member such as a step to the next row. It is applied to m_browser, and
// the new row is then shown locked.
void frmVehicle::Navigate(void (RecordBrowser::*move)())
{
    BusyCursor busy;
    (m_browser.*move)();
    LoadfrmVehicle(QStringLiteral("Move"));
}

void frmVehicle::cmdEdit_Click()
{
    if (gsHelpCard == QLatin1String("AssignDriver"))
        if (HelpSteps* help = GetHelpSteps()) help->FrmVehicleEdit();
    // The pending action is what cmdSaveChanges_Click later passes to UpdateTable.
    m_pendingAction = QStringLiteral("Modify");
    if (m_browser.HasRow()) {
        m_shownValues = VehicleShownValues(*m_browser.Recordset());
        // Set only with a current row. With none, m_editNumber stays 0, and UpdateTable's Modify
        // path returns 0 without saving.
        m_editNumber = m_browser.CurrentNumber();
    }
    SetMode(QStringLiteral("Modify"));
    cboDriver->setEnabled(true);
    SetControlsLocked(cboDriver, true, QStringLiteral("cbo"));
    // Taken after the mode switch, so m_atEdit holds the controls exactly as the edit starts.
    m_atEdit = ReadScreen();
}

VehicleSaveInput frmVehicle::ReadScreen() const
{
    VehicleSaveInput input;
    input.driverText = cboDriver->currentText();
    // A driver counts as chosen only when the pick reports one and the selection is past the blank
    // entry at index 0.
    if (const std::optional<QVariant> chosen = m_driverPick->Chosen(); chosen && cboDriver->currentIndex() > 0)
        input.chosenDriver = static_cast<long>(chosen->toLongLong());
    input.identifier = cboTrackerSerialNumbers->currentText();
    input.description = txtVehicleDescription->text();
    return input;
}

void frmVehicle::cmdSaveChanges_Click()
{
    if (gsHelpCard == QLatin1String("AssignDriver"))
        if (HelpSteps* help = GetHelpSteps()) help->FrmVehicleSave();
    // A typed name that matches no list entry is checked first. If more than one employee has that
    // name, the save stops and focus returns to the driver box.
    if (const VehicleSaveInput input = ReadScreen(); !input.chosenDriver && !input.driverText.trimmed().isEmpty()) {
        if (EmployeesNamed(input.driverText).size() > 1) {
            MsgBox(SeveralEmployeesNamedText(input.driverText), vbInformation, kProgramTitle);
            cboDriver->setFocus();
            return;
        }
    }
    BusyCursor busy;
    // -1 (an unknown action) still goes on to relock and reload. Only -2 stops here.
    const int result = UpdateTable(m_pendingAction);
    if (result == -2) return;  // the window is closing after an unexpected error
    SetDataLocked(true);
    // Reloading shows the saved values and any new driver entry. It returns to the unit remembered
    // by the browser.
    LoadfrmVehicle(QStringLiteral("ReInitialize"));
    m_pendingAction.clear();
    SetControlsLocked(cboDriver, false, QStringLiteral("cbo"));
    cboDriver->setEnabled(false);
}

void frmVehicle::cmdCancel_Click()
{
    // The MsgBox result is compared with vbYes, so any answer other than Yes keeps the edit open.
    if (MsgBox(QStringLiteral("Are you sure you want to cancel changes?"), vbQuestion + vbYesNo,
               QStringLiteral("Cancel Changes?")) != vbYes)
        return;
    // "Move" switches to Standard mode, which clears m_editNumber. The IdentifierChanged call that
    // follows therefore seeks the unit the list shows.
    LoadfrmVehicle(QStringLiteral("Move"));
    IdentifierChanged();
    cboDriver->setEnabled(false);
}

void frmVehicle::cmdSearch_Click()
{
    BusyCursor busy;
    // A pending action left by an edit makes the search first reload the table and lock the
    // fields.
    if (!m_pendingAction.isEmpty()) {
        SetDataLocked(true);
        LoadfrmVehicle(QStringLiteral("ReInitialize"));
    }
    SetMode(QStringLiteral("Search"));
    cboDriver->setEnabled(false);
    SetControlsLocked(cboDriver, false, QStringLiteral("cbo"));
}

void frmVehicle::cmdBegin_Click()
{
    BusyCursor busy;
    LoadfrmVehicle(QStringLiteral("Search"));
}

void frmVehicle::cmdCancelCrit_Click() { LoadfrmVehicle(QStringLiteral("Move")); }

// The result of UpdateTable is not checked. Errors are reported inside it.
void frmVehicle::cmdDelete_Click()
{
    if (MsgBox(QStringLiteral("Are you sure you want to delete this Vehicle?\r\nThis will delete the current vehicle "
                              "issueing record too."),
               vbQuestion + vbYesNo, QStringLiteral("Delete Vehicle?")) != vbYes)
        return;
    BusyCursor busy;
    UpdateTable(QStringLiteral("Delete"));
}

void frmVehicle::ReportUnexpected(const QString& text)
{
    MsgBox(text + QStringLiteral("\r\n\r\n") + gsSupportText, vbInformation, kProgramTitle);
    LogError(text);
    // Queued, so the message box has closed and the handler that called this has returned before
    // the dialog goes.
    QTimer::singleShot(0, this, &QDialog::reject);
}

// Returns 0 when done or when there is nothing to act on, -1 for an unknown action after a
// message, and -2 after an unexpected error, when the window is already closing.
int frmVehicle::UpdateTable(const QString& action)
{
    db::cRecordset* rs = m_browser.Recordset();
    // Each unexpected failure is reported with its error number and text and turns into -2.
    auto unexpected = [&](long number, const QString& description) {
        ReportUnexpected(QStringLiteral("Error %1: %2; From: %3, Procedure: UpdateTable, Form: frmVehicle")
                             .arg(number)
                             .arg(description, QStringLiteral("frmVehicle")));
        return -2;
    };
    if (action == QLatin1String("Delete")) {
        if (!rs || !m_browser.HasRow()) return 0;
        QString error;
        // A nonzero return is the error number. On success the table is reloaded so the deleted
        // unit disappears from the list.
        const long number = DeleteVehicleRow(*rs, &error);
        if (number != 0) return unexpected(number, error);
        LoadfrmVehicle(QStringLiteral("ReInitialize"));
        return 0;
    }
    if (action != QLatin1String("Modify") && action != QLatin1String("Add")) {
        MsgBox(QStringLiteral("Failed to identify action to be taken.  UpdateTable Routine."), vbInformation, kProgramTitle);
        return -1;
    }
    const bool add = action == QLatin1String("Add");
    if (!rs || (!add && !m_browser.HasRow())) return 0;
    VehicleSaveInput input = ReadScreen();
    // The values stored when the edit began go along with the input, so the save can compare them
    // with the row it finds.
    input.shownValues = m_shownValues;
    QString error;
    long created = 0;
    if (add) {
        long added = 0;
        // The new unit's number comes from GetVehicleNumber. If that fails it has already logged
        // and set m_numberFailed, so no second report is made.
        const long failed = AddVehicleRow(*rs, input, [this] { return GetVehicleNumber(); }, &added, &created, &error);
        if (failed != 0) return m_numberFailed ? -2 : unexpected(failed, error);  // a failed number is logged
        // A positive created is the number of an employee made from the typed driver name. It is
        // added to the list so the reload can show it.
        if (created > 0) {
            m_newDriverNumber = created;
            cboDriver->addItem(EmployeeNameAsStored(input.driverText), static_cast<qlonglong>(created));
        }
        return 0;
    }
    // An open edit saves to the unit it began on, even if the browser has moved since.
    const long number = m_editNumber != 0 ? m_editNumber : m_browser.CurrentNumber();
    if (m_editNumber != 0) KeepUntouchedColumns(input, m_atEdit);
    long failed = 0;
    const SaveOutcome outcome = RunSaveProtocol(
        [&] {
            // Every try stands on the unit anew (a wait may have let others write).
            rs->CancelUpdate();
            if (!m_browser.SeekNumber(number)) {
                error = QStringLiteral("The unit was deleted by another user.");
                // If the unit can no longer be found, the try returns the changed-by-another-user
                // error code with its own text.
                return db::kErrChangedByOther;
            }
            return SaveVehicleRow(*rs, input, &created, &error);
        },
        {}, &failed);
    if (outcome == SaveOutcome::Failed) return unexpected(failed, error);
    if (created > 0) {
        m_newDriverNumber = created;
        cboDriver->addItem(EmployeeNameAsStored(input.driverText), static_cast<qlonglong>(created));
    }
    return 0;
}

// A result of 0 or less is logged only when a database is configured and open. In that case
// m_numberFailed is set and the window closes afterwards. The number is returned either way.
long frmVehicle::GetVehicleNumber()
{
    BusyCursor busy;
    const long number = m_browser.NextNumber();
    if (number <= 0 && IsDatabaseConfigured() && goDatabase) {
        LogError(QStringLiteral("Error %1: %2; From: %3, Procedure: GetVehicleNumber, Form: frmVehicle")
                     .arg(goDatabase->LastErrorNumber())
                     .arg(goDatabase->LastErrorText(), QStringLiteral("frmVehicle")));
        m_numberFailed = true;
        QTimer::singleShot(0, this, &QDialog::reject);
    }
    return number;
}

bool frmVehicle::eventFilter(QObject* watched, QEvent* event)
{
    // The combo has the focus and hands typed keys on to its box itself.
    if ((watched == cboDriver || watched == cboDriver->lineEdit()) && event->type() == QEvent::KeyPress) {
        // A carriage return (code 13) moves the focus on and is consumed, so it never reaches the
        // combo.
        const int c = TypedCharacterCode(*static_cast<QKeyEvent*>(event));
        if (c == 13) {
            focusNextChild();
            return true;
        }
        // A code of 0 passes through unchanged. Any other character that is not alphanumeric is
        // refused with a message and not typed.
        if (c != 0 && !IsAlphanumericKey(QChar(c))) {
            MsgBox(kAlphanumericOnly, vbInformation, kProgramTitle);
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // The driver combo is not in this set, so it gets no select-on-focus handling.
        if (watched == cboTrackerSerialNumbers || watched == txtVehicleDescription || watched == txtSearchVehicleNumber)
            SelectTextOnFocus(static_cast<QWidget*>(watched), event->type() == QEvent::FocusIn);
    }
    return QDialog::eventFilter(watched, event);
}

#include "moc_frmVehicle.cpp"
