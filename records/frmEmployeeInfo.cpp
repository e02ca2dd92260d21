/*
 * Browses, adds, edits and deletes driver rows through m_browser, a RecordBrowser over
 * EmployeeInfo keyed by EmployeeNumber. LoadfrmEmployeeInfo is the central switch, with the modes
 * Move, Add, Modify, ReInitialize and Search. SetMode moves the buttons between browsing and
 * editing. Whenever a row is shown, FillTextBoxes records m_shownNumber and m_shownValues, and
 * Edit also captures m_atEdit. A save passes all three to SaveEmployeeRow by way of UpdateTable,
 * SaveAction and RunSaveProtocol. When gbMapAddRecord is set, the window opens straight into Add
 * and closes once the new row is saved.
 */
#include "records/frmEmployeeInfo.h"

#include "core/BusyCursor.h"
#include "core/COM_Error.h"
#include "core/Com_UserInterface.h"
#include "core/EditingKeys.h"
#include "core/EmployeeDrivers.h"
#include "core/KorvinMapper.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "records/EmployeeRecords.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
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
// The same message serves both the typed-key check in eventFilter and the paste guard on txtid.
const QString kNumericOnly = QStringLiteral("Please enter numeric values only!");

// A maxLength of 0 leaves Qt's default limit. The zip box uses this because its input mask already
// fixes its length.
QLineEdit* Edit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = Named(new QLineEdit(parent), name);
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}
}  // namespace

frmEmployeeInfo::frmEmployeeInfo(QWidget* parent)
    : QDialog(parent), m_browser(QStringLiteral("EmployeeInfo"), QStringLiteral("EmployeeNumber"), QStringLiteral("Name"))
{
    setObjectName(QStringLiteral("frmEmployeeInfo"));
    setWindowTitle(QStringLiteral("Driver Records"));

    fraInfo = Named(new QGroupBox(this), "fraInfo");
    txtid = Edit(fraInfo, "txtid", 9);
    txtLastName = Edit(fraInfo, "txtLastName", kEmployeeNameLength);
    txtAddress1 = Edit(fraInfo, "txtAddress1", 30);
    txtAddress2 = Edit(fraInfo, "txtAddress2", 30);
    txtCity = Edit(fraInfo, "txtCity", 20);
    cboPatientStates = Named(new QComboBox(fraInfo), "cboPatientStates");
    mebZipCode = Edit(fraInfo, "mebZipCode", 0);
    // Digits optional, blanks shown as spaces; stored as displayed.
    mebZipCode->setInputMask(QStringLiteral("99999-9999; "));
    cmdSaveChanges = Named(new QPushButton(QStringLiteral("Save Changes"), fraInfo), "cmdSaveChanges");
    cmdCancel = Named(new QPushButton(QStringLiteral("Cancel"), fraInfo), "cmdCancel");
    cmdSearch = Named(new QPushButton(QStringLiteral("Search"), fraInfo), "cmdSearch");
    auto* grid = new QGridLayout(fraInfo);
    grid->addWidget(new QLabel(QStringLiteral("ID Number:"), fraInfo), 0, 0);
    grid->addWidget(txtid, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Name"), fraInfo), 1, 0);
    grid->addWidget(txtLastName, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Address"), fraInfo), 2, 0);
    grid->addWidget(txtAddress1, 2, 1, 1, 3);
    grid->addWidget(txtAddress2, 3, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("City"), fraInfo), 4, 0);
    grid->addWidget(txtCity, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("State"), fraInfo), 4, 2);
    grid->addWidget(cboPatientStates, 4, 3);
    grid->addWidget(new QLabel(QStringLiteral("Zip"), fraInfo), 5, 0);
    grid->addWidget(mebZipCode, 5, 1);
    auto* infoButtons = new QHBoxLayout;
    infoButtons->addStretch();
    for (QPushButton* b : {cmdSaveChanges, cmdCancel, cmdSearch}) infoButtons->addWidget(b);
    grid->addLayout(infoButtons, 6, 0, 1, 4);

    SearchFrame search;
    search.Create(this, QStringLiteral("Driver Search"), QStringLiteral("NAME :"), "txtSearchLastName");
    fraSearch = search.frame;
    txtSearchLastName = search.text;
    cmdBegin = search.cmdBegin;
    cmdCancelCrit = search.cmdCancelCrit;

    cmdAdd = Named(new QPushButton(QStringLiteral("&Add"), this), "cmdAdd");
    cmdEdit = Named(new QPushButton(QStringLiteral("&Edit"), this), "cmdEdit");
    cmdClose = Named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    cmdDelete = Named(new QPushButton(QStringLiteral("&Delete"), this), "cmdDelete");
    cmdDelete->hide();
    auto* bottom = new QHBoxLayout;
    m_nav.Create(this, bottom, false);
    bottom->addStretch();
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdClose}) bottom->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraInfo);
    layout->addWidget(fraSearch);
    layout->addLayout(bottom);

    m_nav.Connect(this, [this](NavigationButtons::Move move) { Navigate(move); });
    // The delete panel takes no key as its click.
    ConnectRecordButtons(this, {{cmdSaveChanges, [this] { cmdSaveChanges_Click(); }},
                                {cmdCancel, [this] { cmdCancel_Click(); }},
                                {cmdSearch, [this] { cmdSearch_Click(); }},
                                {cmdAdd, [this] { cmdAdd_Click(); }},
                                {cmdEdit, [this] { cmdEdit_Click(); }},
                                {cmdClose, [this] { reject(); }},
                                {cmdBegin, [this] { cmdBegin_Click(); }},
                                {cmdCancelCrit, [this] { cmdCancelCrit_Click(); }},
                                {cmdDelete, [this] { cmdDelete_Click(); }, false}});
    // Escape and the title bar: the search's Cancel, the edit's Cancel (with
    // its question), else Close.
    InstallWindowRules(this, {cmdCancelCrit, cmdCancel, cmdClose});
    // All eight widgets get select-on-focus from eventFilter. txtid also gets its digit-only key
    // check there.
    for (QWidget* w : {static_cast<QWidget*>(txtid), static_cast<QWidget*>(txtLastName),
                       static_cast<QWidget*>(txtAddress1), static_cast<QWidget*>(txtAddress2),
                       static_cast<QWidget*>(txtCity), static_cast<QWidget*>(txtSearchLastName),
                       static_cast<QWidget*>(cboPatientStates), static_cast<QWidget*>(mebZipCode)})
        w->installEventFilter(this);
    // Pasted text in txtid is tested with IsDigitText. The second lambda shows the numeric-only
    // message.
    GuardPastedText(txtid, [](const QString& text) { return IsDigitText(text); },
                    [] { MsgBox(kNumericOnly, vbInformation, kProgramTitle); });

    // Loading.
    BusyCursor busy;
    // The state list is filled here, so FillTextBoxes can find a stored state by its text.
    LoadcboStates(cboPatientStates);
    // A failed open is only logged. The window is still built and centred.
    if (!m_browser.Open())
        LogError(QStringLiteral("Error %1: %2; From: frmEmployeeINfo, Procedure: Form_Load")
                     .arg(m_browser.LastErrorNumber())
                     .arg(m_browser.LastErrorText()));
    CenterForm(this);
}

frmEmployeeInfo::~frmEmployeeInfo() { m_browser.Close(); }

// Each time the window is shown, it reloads at the browser's current row. For a map add, it goes
// straight on into Add.
void frmEmployeeInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    LoadfrmEmployeeInfo(QStringLiteral("Move"));
    if (gbMapAddRecord) cmdAdd_Click();
}

// An index of -1 leaves the state combo with no selection.
void frmEmployeeInfo::ClearTextBoxes()
{
    for (QLineEdit* e : {txtid, txtLastName, txtAddress1, txtAddress2, txtCity}) e->clear();
    cboPatientStates->setCurrentIndex(-1);
    mebZipCode->clear();
}

// With no row, the boxes are emptied, Edit is hidden and the baseline values are dropped.
// Otherwise the shown number and values become the baseline a later save compares against. A blank
// state, or one not in the list, leaves the combo unselected (-1).
void frmEmployeeInfo::FillTextBoxes()
{
    if (!m_browser.HasRow()) {
        ClearTextBoxes();
        cmdEdit->hide();
        m_shownValues.clear();
        return;
    }
    cmdEdit->show();
    const db::cRecordset& rs = *m_browser.Recordset();
    m_shownNumber = m_browser.CurrentNumber();
    m_shownValues = EmployeeShownValues(rs);
    txtid->setText(QString::number(m_shownNumber));
    txtLastName->setText(rs.Text(QStringLiteral("Name")));
    txtAddress1->setText(rs.Text(QStringLiteral("Address1")));
    txtAddress2->setText(rs.Text(QStringLiteral("Address2")));
    txtCity->setText(rs.Text(QStringLiteral("City")));
    const QString state = rs.Text(QStringLiteral("State"));
    cboPatientStates->setCurrentIndex(state.trimmed().isEmpty() ? -1 : cboPatientStates->findText(state));
    mebZipCode->setText(ZipDisplayText(rs.Field(QStringLiteral("Zip"))));
}

// SetControlsLocked is passed the inverse of locked. For example, SetDataLocked(true) passes false
// for every control.
void frmEmployeeInfo::SetDataLocked(bool locked)
{
    SetControlsLocked(cboPatientStates, !locked, QStringLiteral("cbo"));
    for (QLineEdit* e : {txtid, txtLastName, txtAddress1, txtAddress2, txtCity})
        SetControlsLocked(e, !locked, QStringLiteral("txt"));
    SetControlsLocked(mebZipCode, !locked, QStringLiteral("zelk"));
}

// "Standard" restores the buttons as far as m_mayAdd and m_mayModify allow, and shows Search only
// if the browser offers it. "Add" and "Modify" disable browsing and unlock the data. Add also
// clears every box. Any other string changes nothing. m_currentMode is only set in the two edit
// modes.
void frmEmployeeInfo::SetMode(const QString& mode)
{
    if (mode == QLatin1String("Standard")) {
        cmdSaveChanges->hide();
        cmdCancel->hide();
        cmdAdd->setEnabled(m_mayAdd);
        cmdEdit->setEnabled(m_mayModify);
        cmdClose->setEnabled(true);
        cmdSearch->setVisible(m_browser.SearchOffered());
        cmdSearch->setEnabled(true);
        m_nav.SetState(m_browser);
    } else if (mode == QLatin1String("Modify") || mode == QLatin1String("Add")) {
        const bool add = mode == QLatin1String("Add");
        if (add) txtid->clear();
        cmdSaveChanges->show();
        cmdCancel->show();
        for (QWidget* w : {static_cast<QWidget*>(cmdAdd), static_cast<QWidget*>(cmdEdit),
                           static_cast<QWidget*>(cmdClose)})
            w->setEnabled(false);
        m_nav.SetEnabled(false);
        cmdSearch->hide();
        m_currentMode = mode;
        SetDataLocked(false);
        if (add) ClearTextBoxes();
    }
}

// ReInitialize returns quietly, leaving the screen as it was, when the database folder or name is
// empty or the browser cannot reinitialise. After a successful reload, the current row's number is
// stored in m_browser.Remembered.
void frmEmployeeInfo::LoadfrmEmployeeInfo(const QString& mode)
{
    BusyCursor busy;
    if (mode == QLatin1String("Move")) {
        SetMode(QStringLiteral("Standard"));
        FillTextBoxes();
        SetDataLocked(true);
    } else if (mode == QLatin1String("Add") || mode == QLatin1String("Modify")) {
        SetMode(mode);
    } else if (mode == QLatin1String("ReInitialize")) {
        if (gsDBFolder.isEmpty() || gsDBName.isEmpty() || !m_browser.ReInitialize()) return;
        if (!m_browser.HasRow()) {
            SetMode(QStringLiteral("Standard"));
            cmdEdit->hide();
            ClearTextBoxes();
            return;
        }
        cmdEdit->show();
        SetMode(QStringLiteral("Standard"));
        FillTextBoxes();
        SetDataLocked(true);
        m_browser.Remembered = m_browser.CurrentNumber();
    } else if (mode == QLatin1String("Search")) {
        const QString text = txtSearchLastName->text();
        const bool blank = text.trimmed().isEmpty();
        // A blank search never reaches SearchPrefix. It goes straight to the search-again
        // question, with blank passed through.
        if (!blank && m_browser.SearchPrefix(text)) {
            LoadfrmEmployeeInfo(QStringLiteral("ReInitialize"));
            fraSearch->hide();
            fraInfo->show();
            txtLastName->setFocus();
            return;
        }
        // Yes keeps the search panel open for another try. No returns to the info panel at the
        // browser's current row.
        if (AskSearchAgain(QStringLiteral("driver"), blank)) {
            fraSearch->show();
            fraInfo->hide();
            return;
        }
        fraSearch->hide();
        fraInfo->show();
        LoadfrmEmployeeInfo(QStringLiteral("Move"));
    }
}

// move is a RecordBrowser member function, called on m_browser. The screen is then reloaded in
// Move mode.
void frmEmployeeInfo::Navigate(void (RecordBrowser::*move)())
{
    BusyCursor busy;
    (m_browser.*move)();
    LoadfrmEmployeeInfo(QStringLiteral("Move"));
}

void frmEmployeeInfo::cmdAdd_Click()
{
    m_pendingAction = QStringLiteral("Add");
    SetMode(QStringLiteral("Add"));
    txtid->setFocus();
}

// Refilling from the browser's row first means m_atEdit and the shown baseline describe the same
// stored row.
void frmEmployeeInfo::cmdEdit_Click()
{
    m_pendingAction = QStringLiteral("Modify");
    // The edit starts from the stored row, not from what the boxes were
    // moved to while browsing.
    FillTextBoxes();
    m_atEdit = ReadScreen();
    SetMode(QStringLiteral("Modify"));
    txtid->setFocus();
}

// An unselected state reads as an empty string. The zip is taken from displayText, which includes
// the mask's blanks. For example, "12345" typed alone reads as "12345-    ".
EmployeeInput frmEmployeeInfo::ReadScreen() const
{
    EmployeeInput input;
    input.name = txtLastName->text();
    input.address1 = txtAddress1->text();
    input.address2 = txtAddress2->text();
    input.city = txtCity->text();
    input.state = cboPatientStates->currentIndex() < 0 ? QString() : cboPatientStates->currentText();
    input.zip = mebZipCode->displayText();
    return input;
}

// A name that fails the check is cleared and refocused. Blank and numeric names get different
// messages.
bool frmEmployeeInfo::ValidateName()
{
    const NameCheck check = ValidateEmployeeName(txtLastName->text());
    if (check == NameCheck::Ok) return true;
    MsgBox(check == NameCheck::Blank
               ? QStringLiteral("You must enter a name in order\r\nto add or update driver information.")
               : QStringLiteral("You must enter a non numeric name in order\r\nto add or update driver information."),
           vbInformation, kProgramTitle);
    txtLastName->clear();
    txtLastName->setFocus();
    return false;
}

// UpdateTable returns -2 when the user must fix the number (focus goes back to txtid) and -3 when
// the window is already closing. In every other case the data is locked again. A map add then
// confirms and closes, and a normal save reloads.
void frmEmployeeInfo::cmdSaveChanges_Click()
{
    BusyCursor busy;
    if (!ValidateName()) return;
    const int result = UpdateTable(m_pendingAction);
    if (result == -2) {
        txtid->setFocus();
        return;
    }
    if (result == -3) return;  // closing after an unexpected error
    SetDataLocked(true);
    if (gbMapAddRecord) {
        MsgBox(QStringLiteral("The new record has been successfully saved."), vbExclamation, kProgramTitle);
        accept();
        return;
    }
    LoadfrmEmployeeInfo(QStringLiteral("ReInitialize"));
}

// When the question is answered No, editing simply continues. For a map add, Yes closes the
// window. Otherwise Yes reloads the stored row, which drops the edits.
void frmEmployeeInfo::cmdCancel_Click()
{
    const int answer =
        gbMapAddRecord ? MsgBox(QStringLiteral("Are you sure you do not want to add this record?"), vbQuestion + vbYesNo,
                                QStringLiteral("Cancel New Record?"))
                       : MsgBox(QStringLiteral("Are you sure you want to cancel changes?"), vbQuestion + vbYesNo,
                                QStringLiteral("Cancel Changes?"));
    if (answer != vbYes) return;
    if (gbMapAddRecord) {
        reject();
        return;
    }
    LoadfrmEmployeeInfo(QStringLiteral("Move"));
    SetDataLocked(true);
}

// While the search panel is open, the browsing buttons stay disabled. They come back through
// SetMode("Standard"), from either search Cancel or Search's return to Move.
void frmEmployeeInfo::cmdSearch_Click()
{
    txtSearchLastName->clear();
    fraSearch->show();
    fraInfo->hide();
    for (QWidget* w : {static_cast<QWidget*>(cmdAdd), static_cast<QWidget*>(cmdEdit), static_cast<QWidget*>(cmdClose),
                       static_cast<QWidget*>(cmdSearch)})
        w->setEnabled(false);
    m_nav.SetEnabled(false);
    txtSearchLastName->setFocus();
}

void frmEmployeeInfo::cmdBegin_Click() { LoadfrmEmployeeInfo(QStringLiteral("Search")); }

void frmEmployeeInfo::cmdCancelCrit_Click()
{
    fraSearch->hide();
    fraInfo->show();
    SetMode(QStringLiteral("Standard"));
}

// Answering No leaves everything as it was. UpdateTable asks its own further questions.
void frmEmployeeInfo::cmdDelete_Click()
{
    BusyCursor busy;
    if (MsgBox(QStringLiteral("Are you sure you want to delete this employee?  This will remove all other related "
                              "data, including Time and GPS Data."),
               vbQuestion + vbYesNo, QStringLiteral("Delete Employee and all related records?")) != vbYes)
        return;
    UpdateTable(QStringLiteral("Delete"));
}

// Returns -2 for a missing or refused number and -3 after an unexpected error. Otherwise it
// returns 0, including when there is no recordset at all. The free-number check is skipped when
// the typed value equals the starting one. For example, "05" typed for a shown row 5 compares as 5
// == 5. For an Add, typing 0 also skips the check.
int frmEmployeeInfo::SaveAction(bool add)
{
    db::cRecordset* rs = m_browser.Recordset();
    if (!rs) return 0;
    const QString typed = txtid->text();
    if (typed.isEmpty()) {
        MsgBox(add ? QStringLiteral("Please enter a unique driver number!")
                   : QStringLiteral(" Please enter an employee number!"),
               vbInformation, kProgramTitle);
        txtid->clear();
        txtid->setFocus();
        return -2;
    }
    // Numbers compare as numbers ("05" is 5). A new row starts at 0.
    const long typedNumber = typed.toLong();
    const long initial = add ? 0 : m_shownNumber;
    long number = typedNumber;
    if (typedNumber != initial && !IsEmployeeNumberFree(typedNumber)) {
        const QString question = add ? QStringLiteral("You have entered a driver number currently in use!\r\n")
                                     : QStringLiteral("This is not a unique driver number!\r\n");
        if (MsgBox(question + QStringLiteral("Would you like the system to assign an driver number for you?"),
                   vbQuestion + vbYesNo, QStringLiteral("Assign Driver Number?")) != vbYes) {
            txtid->clear();
            txtid->setFocus();
            return -2;
        }
        number = GetNextEmployeeNumber();
    }
    EmployeeInput input = ReadScreen();
    input.number = number;
    // The row is placed at the marked map point only for a map add, and only when both coordinates
    // are non-zero.
    input.atMarkedPoint = add && gbMapAddRecord && gdMarkLongitude != 0 && gdMarkLatitude != 0;
    input.longitude = gdMarkLongitude;
    input.latitude = gdMarkLatitude;
    m_browser.Remembered = number;

    QString error;
    long failed = 0;
    const long shownNumber = m_shownNumber;
    const QVariantList shownValues = m_shownValues;
    // The shown state and the row position are fixed before the save starts. The first lambda
    // moves back to that position for a modify and saves. The second lambda runs when the number
    // is no longer free. It replaces the number with the next free one and returns true only if
    // that number is greater than 0.
    const long position = rs->AbsolutePosition();
    const SaveOutcome outcome = RunSaveProtocol(
        [&] {
            if (!add && position >= 0) rs->Move(position);
            return SaveEmployeeRow(*rs, add, input, shownNumber, shownValues, &error, add ? nullptr : &m_atEdit);
        },
        [&] {
            // A number taken meanwhile: the next free one.
            if (IsEmployeeNumberFree(input.number)) return false;
            input.number = GetNextEmployeeNumber();
            return input.number > 0;
        },
        &failed);
    if (outcome == SaveOutcome::Failed) {
        // When another system changed the row, the user is told and the row is reloaded. The
        // function then returns 0, so the edit is not reported as failed.
        if (failed == db::kErrChangedByOther) {
            MsgBox(QStringLiteral("This records has been changed by another system!\r\nThe newly changed data will be "
                                  "presented\r\nPlease make your changes to the new information"),
                   vbOKOnly);
            LoadfrmEmployeeInfo(QStringLiteral("ReInitialize"));
            return 0;
        }
        return ReportUnexpected(failed, error);
    }
    return 0;
}

// The close is queued with a zero-delay timer, so it happens after the current handler returns.
// The -3 return tells cmdSaveChanges_Click to do nothing more.
int frmEmployeeInfo::ReportUnexpected(long number, const QString& description)
{
    // Logged, told with the support text, and the window closes.
    const QString text = QStringLiteral("Error %1: %2; From: frmEmployeeINfo, Procedure: UpdateTable, Form: "
                                        "frmEmployeeINfo")
                             .arg(number)
                             .arg(description);
    LogError(text + QStringLiteral("\r\n"));
    MsgBox(text + QStringLiteral("\r\n\r\n") + gsSupportText, vbInformation, kProgramTitle);
    QTimer::singleShot(0, this, &QDialog::reject);
    return -3;
}

// Any action other than Add, Modify or Delete gets a message and returns -1. A delete with no
// current row returns 0 and does nothing.
int frmEmployeeInfo::UpdateTable(const QString& action)
{
    BusyCursor busy;
    if (action == QLatin1String("Add")) return SaveAction(true);
    if (action == QLatin1String("Modify")) return SaveAction(false);
    if (action != QLatin1String("Delete")) {
        MsgBox(QStringLiteral("Failed to identify action to be taken."), vbExclamation, kProgramTitle);
        return -1;
    }
    db::cRecordset* rs = m_browser.Recordset();
    if (!rs || !m_browser.HasRow()) return 0;
    const QVariant user = rs->Field(QStringLiteral("UserID"));
    // A null UserID skips this check. A row linked to the logged-in glUserID cannot be deleted and
    // is reloaded instead.
    if (!user.isNull() && user.toLongLong() == glUserID) {
        MsgBox(QStringLiteral("You may not delete your own driver record!"), vbCritical,
               QStringLiteral("Korvin Tracker Lite System"));
        LoadfrmEmployeeInfo(QStringLiteral("Move"));
        return 0;
    }
    const bool convert =
        MsgBox(QStringLiteral("Do you wish to convert all the associated gps records to Vehicle-Only tracking?\r\n"
                              "This will allow you to retain the tracking coordinates that would otherwise be "
                              "deleted."),
               vbYesNo, QStringLiteral("Convert GPS to Vehicle-Only tracking records?")) == vbYes;
    QString error;
    // A non-zero result is an error number. It goes through the same report-and-close path as a
    // failed save.
    const long failed = DeleteEmployeeRow(*rs, convert, &error);
    if (failed != 0) {
        return ReportUnexpected(failed, error);
    }
    LoadfrmEmployeeInfo(QStringLiteral("ReInitialize"));
    return 0;
}

// Hands the call on to the free function of the same name.
QString frmEmployeeInfo::GetNextUserName(const QString& name) { return ::GetNextUserName(name); }

// In an editable txtid, code 13 moves focus on and is consumed. Digits and the codes 8, 9 and 10
// pass through, as does code 0. Any other typed character is consumed and triggers the
// numeric-only message.
bool frmEmployeeInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtid && event->type() == QEvent::KeyPress && !txtid->isReadOnly() && txtid->isEnabled()) {
        const int c = TypedCharacterCode(*static_cast<QKeyEvent*>(event));
        if (c == 13) {
            focusNextChild();
            return true;
        }
        if (c != 0 && !((c >= '0' && c <= '9') || c == 8 || c == 9 || c == 10)) {
            MsgBox(kNumericOnly, vbInformation, kProgramTitle);
            return true;
        }
    }
    // Nine characters is txtid's maxLength. Reaching it moves focus on, queued until after the key
    // has been handled.
    if (watched == txtid && event->type() == QEvent::KeyRelease && txtid->text().size() >= 9) {
        // The ninth digit moves on.
        QTimer::singleShot(0, this, [this] { focusNextChild(); });
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        SelectTextOnFocus(static_cast<QWidget*>(watched), event->type() == QEvent::FocusIn);
    return QDialog::eventFilter(watched, event);
}

// This uses a connection of its own. It returns 0 when the database is not configured, when the
// connection cannot open, or when the query fails. An empty UserNames table gives 1. Otherwise the
// result is the highest UserID plus one, so a top id of 41 gives 42.
long frmEmployeeInfo::GetNextUserID()
{
    if (!IsDatabaseConfigured()) return 0;
    BusyCursor busy;
    db::cDatabase connection;
    if (!connection.Open(DatabasePath(), gsDBPassword)) return 0;
    const QVariant top = connection.Scalar(QStringLiteral("SELECT UserID FROM UserNames ORDER BY UserID Desc LIMIT 1"));
    if (!top.isValid()) return connection.LastErrorNumber() == db::kErrNone ? 1 : 0;
    return static_cast<long>(top.toLongLong()) + 1;
}

// Without a row, glEditUserID keeps its previous value. frmChangeUserNamePassword::Form_Load reads
// this global to choose the row it changes.
void frmEmployeeInfo::SetEditUserFromRecord()
{
    if (!m_browser.HasRow()) return;
    glEditUserID = static_cast<long>(m_browser.Recordset()->Field(QStringLiteral("UserID")).toLongLong());
}

#include "moc_frmEmployeeInfo.cpp"
