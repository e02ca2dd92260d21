/*
 * Lets the user browse, add, edit, delete and search pinpoint records held in a table over the
 * shared database, in a modal dialog. The constructor builds the widgets, wires the handlers,
 * fills the state and deviation lists, opens the table and shows the browse screen. The screen in
 * use is kept as a string in m_screen ("Standard", "Add", "Modify" or "Search"). SetLocationScreen
 * sets which buttons show, LockTextBoxes sets whether the fields can be edited, and FillTextBoxes
 * copies the current row onto the fields and snapshots them. CollectValues compares against that
 * snapshot so a modify writes only the fields the user changed. Every save goes through
 * UpdateTable, which wraps the table call in WriteWithLockRetry and leaves its outcome in
 * m_lastWrite for the Save button to act on.
 */
#include "locations/frmCommonLocations.h"

#include "core/BusyCursor.h"
#include "core/COM_Error.h"
#include "core/COM_Mapping.h"
#include "core/Com_UserInterface.h"
#include "core/EditingKeys.h"
#include "core/EventPause.h"
#include "core/HelpSteps.h"
#include "core/KorvinMapper.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "processing/ProcessingDb.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The zip box's background once a row is shown (the scroll-bar colour).
const QColor kScrollBarColor(0xD4, 0xD0, 0xC8);

// Builds one of the four record-navigation arrows. StrongFocus lets the button take focus from
// both Tab and a click, and the event filter below needs that focus to turn Enter or other keys
// into a click.
QToolButton* ArrowButton(QWidget* parent, const char* name, Qt::ArrowType arrow, const char* tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setToolTip(QString::fromLatin1(tip));
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// Creates a command button in the record frame with an object name. An '&' in the caption marks
// its keyboard mnemonic, as in "&Add".
QPushButton* CommandButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Runs one step of the help walkthrough, passed as a member-function pointer. It does nothing
// unless a help card is loaded (gsHelpCard not empty) and the help object exists, so callers can
// call it on every click without checking.
void HelpStep(void (HelpSteps::*step)())
{
    if (gsHelpCard.isEmpty()) return;
    if (HelpSteps* help = GetHelpSteps()) (help->*step)();
}

}  // namespace

// Order matters here: the widgets must exist before handlers are connected and before the lists
// are loaded into them. The table is opened and the browse screen set up only after all of that.
frmCommonLocations::frmCommonLocations(PinpointRecordsHost* host, QWidget* owner)
    : QDialog(owner), m_host(host), m_table(*goDatabase)
{
    setObjectName(QStringLiteral("frmCommonLocations"));
    setWindowTitle(QStringLiteral("Define PinPoints"));
    setModal(true);
    BuildControls();
    ConnectHandlers();

    // Loading: the lists, the recordset and the browse screen.
    LoadcboStates(cboLocationStates);
    // Leaves no state selected until a row is shown or the user picks one.
    cboLocationStates->setCurrentIndex(-1);
    LoadDeviationList();
    if (IsDatabaseConfigured() && goDatabase) {
        BusyCursor busy;
        // The browse screen is set up only when the table opens. If the open fails, the buttons
        // stay as BuildControls left them.
        if (m_table.Open()) SetLocationScreen(QStringLiteral("Standard"));
    }
    CenterForm(this);
}

frmCommonLocations::~frmCommonLocations() = default;

// ---- controls ----------------------------------------------------------------

QLineEdit* frmCommonLocations::AddTextField(const char* name, int maxLength)
{
    // Every record field belongs to the fraInfo frame. maxLength caps typing; for example, the
    // PinPoint ID's 9 matches the key-release rule in eventFilter that moves focus on after nine
    // characters.
    auto* box = new QLineEdit(fraInfo);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    return box;
}

// Lays out the record frame as a grid. Labels go in column 0, fields in column 1, and the command
// buttons in column 2 spanning every field row, with the navigation arrows across the bottom. The
// search frame below it starts hidden.
void frmCommonLocations::BuildControls()
{
    auto* outer = new QVBoxLayout(this);

    fraInfo = new QGroupBox(this);
    fraInfo->setObjectName(QStringLiteral("fraInfo"));
    auto* info = new QGridLayout(fraInfo);

    txtCommonLocationNumber = AddTextField("txtCommonLocationNumber", 9);
    txtLocationName = AddTextField("txtLocationName", 20);
    txtLocationAddress1 = AddTextField("txtLocationAddress1", 20);
    txtLocationAddress2 = AddTextField("txtLocationAddress2", 20);
    txtLocationCity = AddTextField("txtLocationCity", 20);
    cboLocationStates = new QComboBox(fraInfo);
    cboLocationStates->setObjectName(QStringLiteral("cboLocationStates"));
    mebZipCode = AddTextField("mebZipCode", 10);
    mebZipCode->setInputMask(kZipInputMask);
    txtLocationLongitude = AddTextField("txtLocationLongitude", 8);
    txtLocationLatitude = AddTextField("txtLocationLatitude", 8);
    lstDeviation = new QComboBox(fraInfo);
    lstDeviation->setObjectName(QStringLiteral("lstDeviation"));
    lstDeviation->setToolTip(QStringLiteral("Target Area Deviation for this Pinpoint"));
    lblTargetArea = new QLabel(QStringLiteral("Target Area Deviation "), fraInfo);
    lblTargetArea->setObjectName(QStringLiteral("lblTargetArea"));

    const QList<std::pair<QString, QWidget*>> rows = {
        {QStringLiteral("PinPoint ID :"), txtCommonLocationNumber},
        {QStringLiteral("Name :"), txtLocationName},
        {QStringLiteral("Address 1 :"), txtLocationAddress1},
        {QStringLiteral("Address 2 :"), txtLocationAddress2},
        {QStringLiteral("City :"), txtLocationCity},
        {QStringLiteral("State : "), cboLocationStates},
        {QStringLiteral("Zip Code :"), mebZipCode},
    };
    // After this loop row is 7. The coordinates line then takes row 7, the deviation row takes row
    // 8, and row ends at 9. The buttons therefore span rows 0 to 8, and the navigation bar goes on
    // row 9 across all three columns.
    int row = 0;
    for (const auto& [label, field] : rows) {
        info->addWidget(new QLabel(label, fraInfo), row, 0);
        info->addWidget(field, row, 1);
        ++row;
    }
    auto* coordinates = new QHBoxLayout;
    coordinates->addWidget(new QLabel(QStringLiteral("Longitude "), fraInfo));
    coordinates->addWidget(txtLocationLongitude);
    coordinates->addWidget(new QLabel(QStringLiteral("Latitude "), fraInfo));
    coordinates->addWidget(txtLocationLatitude);
    info->addLayout(coordinates, row++, 0, 1, 2);
    info->addWidget(lblTargetArea, row, 0);
    info->addWidget(lstDeviation, row++, 1);

    cmdLocationAdd = CommandButton(fraInfo, "cmdLocationAdd", QStringLiteral("&Add"));
    cmdLocationEdit = CommandButton(fraInfo, "cmdLocationEdit", QStringLiteral("&Edit"));
    cmdLocationdelete = CommandButton(fraInfo, "cmdLocationdelete", QStringLiteral("Delete"));
    cmdLocationSaveChanges = CommandButton(fraInfo, "cmdLocationSaveChanges", QStringLiteral("Save Changes"));
    cmdLocationCancel = CommandButton(fraInfo, "cmdLocationCancel", QStringLiteral("Cancel"));
    cmdLocationClose = CommandButton(fraInfo, "cmdLocationClose", QStringLiteral("Close"));
    cmdLocationSearch = CommandButton(fraInfo, "cmdLocationSearch", QStringLiteral("Search"));
    auto* buttons = new QVBoxLayout;
    // This order is the top-to-bottom order in the button column, so Search sits above Close.
    for (QPushButton* button : {cmdLocationAdd, cmdLocationEdit, cmdLocationdelete, cmdLocationSaveChanges,
                                cmdLocationCancel, cmdLocationSearch, cmdLocationClose})
        buttons->addWidget(button);
    buttons->addStretch();
    info->addLayout(buttons, 0, 2, row, 1);

    // Up and down arrows stand for first and last; left and right stand for previous and next.
    cmdLocationFirst = ArrowButton(fraInfo, "cmdLocationFirst", Qt::UpArrow, "Go to First Common Location");
    cmdLocationPrevious = ArrowButton(fraInfo, "cmdLocationPrevious", Qt::LeftArrow, "Go to Previous Common Location");
    cmdLocationNext = ArrowButton(fraInfo, "cmdLocationNext", Qt::RightArrow, "Go to Next Common Location");
    cmdLocationLast = ArrowButton(fraInfo, "cmdLocationLast", Qt::DownArrow, "Go to Last Common Location");
    auto* navigation = new QHBoxLayout;
    navigation->addStretch();
    for (QToolButton* button : {cmdLocationFirst, cmdLocationPrevious, cmdLocationNext, cmdLocationLast})
        navigation->addWidget(button);
    navigation->addStretch();
    info->addLayout(navigation, row, 0, 1, 3);
    outer->addWidget(fraInfo);

    // The search panel takes the record frame's place only while OpenSearchPanel has it shown.
    fraSearch = new QGroupBox(QStringLiteral("Search Criteria"), this);
    fraSearch->setObjectName(QStringLiteral("fraSearch"));
    auto* search = new QGridLayout(fraSearch);
    txtSearchLocationName = new QLineEdit(fraSearch);
    txtSearchLocationName->setObjectName(QStringLiteral("txtSearchLocationName"));
    txtSearchLocationName->setToolTip(QStringLiteral("Enter Location Name here."));
    txtSearchAddress1 = new QLineEdit(fraSearch);
    txtSearchAddress1->setObjectName(QStringLiteral("txtSearchAddress1"));
    txtSearchAddress1->setToolTip(QStringLiteral("Enter the First Line of Address here."));
    search->addWidget(new QLabel(QStringLiteral("Location Name:"), fraSearch), 0, 0);
    search->addWidget(txtSearchLocationName, 0, 1);
    search->addWidget(new QLabel(QStringLiteral("Address 1 :"), fraSearch), 1, 0);
    search->addWidget(txtSearchAddress1, 1, 1);
    cmdBegin = new QToolButton(fraSearch);
    cmdBegin->setObjectName(QStringLiteral("cmdBegin"));
    cmdBegin->setText(QStringLiteral("Find PinPoint"));
    cmdBegin->setToolTip(QStringLiteral("Begin Search"));
    cmdBegin->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdBegin->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cmdCancelCrit = new QToolButton(fraSearch);
    cmdCancelCrit->setObjectName(QStringLiteral("cmdCancelCrit"));
    cmdCancelCrit->setText(QStringLiteral("&Cancel Search"));
    cmdCancelCrit->setToolTip(QStringLiteral("Cancel Search"));
    cmdCancelCrit->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cmdCancelCrit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* searchButtons = new QHBoxLayout;
    searchButtons->addStretch();
    searchButtons->addWidget(cmdBegin);
    searchButtons->addWidget(cmdCancelCrit);
    search->addLayout(searchButtons, 2, 0, 1, 2);
    fraSearch->hide();
    outer->addWidget(fraSearch);
}

void frmCommonLocations::ConnectHandlers()
{
    connect(cmdLocationAdd, &QPushButton::clicked, this, [this] { cmdLocationAdd_Click(); });
    connect(cmdLocationEdit, &QPushButton::clicked, this, [this] { cmdLocationEdit_Click(); });
    connect(cmdLocationdelete, &QPushButton::clicked, this, [this] { cmdLocationdelete_Click(); });
    connect(cmdLocationSaveChanges, &QPushButton::clicked, this, [this] { cmdLocationSaveChanges_Click(); });
    connect(cmdLocationCancel, &QPushButton::clicked, this, [this] { cmdLocationCancel_Click(); });
    connect(cmdLocationClose, &QPushButton::clicked, this, [this] { cmdLocationClose_Click(); });
    connect(cmdLocationSearch, &QPushButton::clicked, this, [this] { cmdLocationSearch_Click(); });
    // Navigate reads -2 as first, -1 as previous, 1 as next, and anything else (here 2) as last.
    connect(cmdLocationFirst, &QToolButton::clicked, this, [this] { Navigate(-2); });
    connect(cmdLocationPrevious, &QToolButton::clicked, this, [this] { Navigate(-1); });
    connect(cmdLocationNext, &QToolButton::clicked, this, [this] { Navigate(1); });
    connect(cmdLocationLast, &QToolButton::clicked, this, [this] { Navigate(2); });
    connect(cmdBegin, &QToolButton::clicked, this, [this] { cmdBegin_Click(); });
    connect(cmdCancelCrit, &QToolButton::clicked, this, [this] { cmdCancelCrit_Click(); });
    // Escape cancels the search or the edit in hand, else closes.
    InstallWindowRules(this, {cmdCancelCrit, cmdLocationCancel, cmdLocationClose});
    // The close box closes from every screen; an add or change in hand is
    // given up only on the Cancel question's Yes.
    SetCloseBoxSteps(this, [this] {
        // Returning false on the browse screen means these steps do nothing of their own.
        if (m_screen == QStringLiteral("Standard")) return false;
        // On Add or Modify the Cancel question runs first. If the answer is No, the screen stays
        // Add or Modify and true is returned without closing. If Yes on a map add, the cancel has
        // already closed the dialog (m_closing is set). If Yes otherwise, the screen is back on
        // Standard and execution falls through to the close. The Search screen goes straight to
        // the close.
        if (m_screen == QStringLiteral("Add") || m_screen == QStringLiteral("Modify")) {
            cmdLocationCancel_Click();
            if (m_closing || m_screen != QStringLiteral("Standard")) return true;
        }
        cmdLocationClose_Click();
        return true;
    });
    // The four free-text fields get the key filter and a paste guard. Each change passes through
    // TextFieldChanged, which trims outer spaces.
    for (QLineEdit* field : {txtLocationName, txtLocationAddress1, txtLocationAddress2, txtLocationCity}) {
        field->installEventFilter(this);
        GuardPastedText(field, IsPinpointFieldText,
                        [] { MsgBox(kCharacterValuesOnlyText, vbInformation, kProgramTitle); });
        connect(field, &QLineEdit::textChanged, this, [this, field] { TextFieldChanged(field); });
    }
    // These widgets are watched for Enter and click keys, the ID's auto-advance, and
    // select-on-focus.
    for (QWidget* w : std::initializer_list<QWidget*>{
             cboLocationStates, mebZipCode, txtCommonLocationNumber, cmdLocationAdd, cmdLocationEdit,
             cmdLocationdelete, cmdLocationSaveChanges, cmdLocationCancel, cmdLocationClose, cmdLocationSearch,
             cmdLocationFirst, cmdLocationPrevious, cmdLocationNext, cmdLocationLast, cmdBegin, cmdCancelCrit})
        w->installEventFilter(this);
}

// ---- events ----------------------------------------------------------------

bool frmCommonLocations::event(QEvent* e)
{
    // Runs Form_Activate each time the window becomes active, before the base class handles the
    // event.
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QDialog::event(e);
}

void frmCommonLocations::showEvent(QShowEvent* e)
{
    // Resets the per-showing flags so a map-driven Add starts only once per showing, and so the
    // close-box steps do not see a close left over from before.
    m_mapAddDone = false;
    m_closing = false;
    QDialog::showEvent(e);
}

void frmCommonLocations::Form_Activate()
{
    // Only the browse screen is refreshed: typing on the Add or Modify screen
    // survives a visit to the help panel or one of this window's messages.
    if (m_screen == QStringLiteral("Standard")) LoadfrmCommonLocations(QStringLiteral("Move"));
    // When opened to add a record from the map, the first activation goes straight to the Add
    // screen. The flag is set before the click so that an activation during its message boxes
    // cannot start a second Add.
    if (gbMapAddRecord && !m_mapAddDone) {
        m_mapAddDone = true;
        cmdLocationAdd_Click();
    }
}

void frmCommonLocations::closeEvent(QCloseEvent* e)
{
    // Set first so the close-box steps can tell that a close is already under way. Any pending
    // modify is then dropped before the table closes.
    m_closing = true;
    m_table.CancelModify();
    m_table.Close();
    if (m_host) {
        // Gives the host back the toolbar buttons and zoom menu items; the code that disables them
        // is not in this file.
        m_host->SetToolbarButtonEnabled(3, true);
        m_host->SetToolbarButtonEnabled(4, true);
        m_host->SetMenuItemEnabled(QStringLiteral("mnuZoomIN"), true);
        m_host->SetMenuItemEnabled(QStringLiteral("mnuZoomOut"), true);
    }
    QDialog::closeEvent(e);
}

bool frmCommonLocations::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        auto* field = qobject_cast<QLineEdit*>(watched);
        const bool isTextField = field == txtLocationName || field == txtLocationAddress1
                              || field == txtLocationAddress2 || field == txtLocationCity;
        // A typed character code is taken only for the four text fields. For every other widget it
        // is 0, so the character switch is skipped.
        const int typed = isTextField ? TypedCharacterCode(*key) : 0;
        if (typed != 0) {
            // The filter decides from the character and from whether the field is still empty. It
            // returns true when the key is consumed and false when the line edit should still
            // receive it.
            switch (FilterTypedCharacter(typed, field->text().isEmpty())) {
            case KeyFilterAction::Accept: return false;
            // Marks that the coming text change is a typed space, so TextFieldChanged does not
            // trim it. Without this, typing a space after "Main" would be trimmed away at once,
            // and "Main St" could never be typed.
            case KeyFilterAction::AcceptSpace: m_typedSpace = true; return false;
            case KeyFilterAction::DropSilently: return true;
            case KeyFilterAction::MoveFocusOn: focusNextChild(); return true;
            case KeyFilterAction::RefuseWithMessage:
                MsgBox(kCharacterValuesOnlyText, vbInformation, kProgramTitle);
                return true;
            }
        }
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button && button->isEnabled()) {
            // These buttons click on any key IsKeyPressClick accepts. Any enabled watched button
            // clicks on Enter, except Edit and Delete, which click on Enter only while pinpoints
            // are shown.
            const bool anyKey = button == cmdLocationSearch || button == cmdLocationNext || button == cmdLocationLast
                             || button == cmdBegin || button == cmdCancelCrit;
            const bool enterOnlyWhenShown = button == cmdLocationEdit || button == cmdLocationdelete;
            if ((anyKey && IsKeyPressClick(*key)) || (enter && (!enterOnlyWhenShown || gbShowPinpoints))) {
                button->click();
                return true;
            }
            // Enter on Edit or Delete while no pinpoints are shown is swallowed rather than passed
            // on.
            if (enter && enterOnlyWhenShown) return true;
        }
    } else if (e->type() == QEvent::KeyRelease && watched == txtCommonLocationNumber) {
        // Moves focus on once the ID holds nine characters, its maximum length.
        if (txtCommonLocationNumber->text().size() >= 9) focusNextChild();
    } else if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        const bool gained = e->type() == QEvent::FocusIn;
        if (watched == mebZipCode) {
            // Queued so the select-all runs after the focus change, and any click that caused it,
            // has been handled.
            if (gained) QMetaObject::invokeMethod(mebZipCode, &QLineEdit::selectAll, Qt::QueuedConnection);
            else mebZipCode->deselect();
        } else if (watched == txtLocationName || watched == txtLocationAddress1 || watched == txtLocationAddress2
                   || watched == txtLocationCity || watched == cboLocationStates) {
            SelectTextOnFocus(static_cast<QWidget*>(watched), gained);
        }
    }
    // Anything not consumed above goes to the base filter, which lets the event carry on to the
    // widget.
    return QDialog::eventFilter(watched, e);
}

void frmCommonLocations::TextFieldChanged(QLineEdit* field)
{
    // The flag covers exactly one change, the one caused by the typed space.
    if (m_typedSpace) {
        m_typedSpace = false;
        return;
    }
    const QString trimmed = field->text().trimmed();
    // Only outer whitespace is removed. setText raises textChanged again, but the second pass
    // finds nothing to trim and stops.
    if (trimmed != field->text()) field->setText(trimmed);
}

// ---- fields ----------------------------------------------------------------

void frmCommonLocations::LoadDeviationList()
{
    lstDeviation->clear();
    // Item i is deviation step i, so the selected index is what CollectValues stores as Field2 and
    // what DeviationPositionOf returns when a row is shown.
    for (int i = 0; i < kDeviationStepCount; ++i) lstDeviation->addItem(QString::fromLatin1(DeviationScaleStep(i).text));
    lstDeviation->setCurrentIndex(-1);
}

// Blanks the fields for a new record. The coordinates reset to "0" and the zip box to
// kEmptyZipText, which suits its input mask.
void frmCommonLocations::ClearTextBoxes()
{
    for (QLineEdit* box : {txtCommonLocationNumber, txtLocationName, txtLocationAddress1, txtLocationAddress2,
                           txtLocationCity})
        box->clear();
    cboLocationStates->setCurrentIndex(-1);
    txtLocationLongitude->setText(QStringLiteral("0"));
    txtLocationLatitude->setText(QStringLiteral("0"));
    mebZipCode->setText(kEmptyZipText);
}

// lock true gives the read-only browse look, and false the editable Add or Modify look. The
// coordinates stay locked and out of the tab order either way; only their enabled state follows
// lock. The ID is always locked and never disabled.
void frmCommonLocations::LockTextBoxes(bool lock)
{
    const QColor back = lock ? kLockedBackColor : kEditableBackColor;
    for (QWidget* field : std::initializer_list<QWidget*>{txtLocationName, txtLocationAddress1, txtLocationAddress2,
                                                          txtLocationCity, cboLocationStates, lstDeviation}) {
        SetControlLocked(field, lock);
        field->setEnabled(!lock);
        SetControlTabStop(field, !lock);
        SetControlBackColor(field, back);
    }
    mebZipCode->setEnabled(!lock);
    SetControlTabStop(mebZipCode, !lock);
    SetControlBackColor(mebZipCode, back);
    for (QLineEdit* box : {txtLocationLongitude, txtLocationLatitude}) {
        SetControlLocked(box, true);
        box->setEnabled(!lock);
        SetControlTabStop(box, false);
        SetControlBackColor(box, kLockedBackColor);
    }
    SetControlLocked(txtCommonLocationNumber, true);
    SetControlTabStop(txtCommonLocationNumber, false);
}

void frmCommonLocations::ShowCoordinate(QLineEdit* box, const QVariant& value)
{
    const QString text = CoordinateDmsText(value);
    // The box is as long as its text needs: a full west longitude keeps its
    // closing seconds mark.
    const int designed = text.startsWith(QLatin1Char('-')) ? 10 : 9;
    box->setMaxLength(std::max<int>(designed, static_cast<int>(text.size())));
    box->setText(text);
    // The width fits the text plus two spaces and 8 pixels, so the full value shows.
    box->setMinimumWidth(QFontMetrics(box->font()).horizontalAdvance(text + QStringLiteral("  ")) + 8);
}

int frmCommonLocations::FillTextBoxes()
{
    // With no current row (an empty table, for example) the fields are cleared and that empty
    // state is snapshotted. The result is 0.
    if (!m_table.HasCurrentRow()) {
        ClearTextBoxes();
        UpdateNavigationButtons();
        RememberShownValues();
        return 0;
    }
    const db::cRecordset& rs = *m_table.Records();
    const long number = m_table.CurrentNumber();
    txtCommonLocationNumber->setText(QString::number(number));
    txtLocationName->setText(rs.Text(QStringLiteral("LocationName")));
    txtLocationAddress1->setText(rs.Text(QStringLiteral("Address1")));
    txtLocationAddress2->setText(rs.Text(QStringLiteral("Address2")));
    txtLocationCity->setText(rs.Text(QStringLiteral("City")));

    // A failing field is reported, and every other field is still filled so
    // nothing of the previous row stays on screen to be saved into this one.
    bool fieldOk = true;
    // fieldOk turns false when Field2 cannot be read as a deviation step. The rest of the row is
    // still shown, and the problem is reported at the end.
    const int step = DeviationPositionOf(rs.Field(QStringLiteral("Field2")), &fieldOk);
    lstDeviation->setCurrentIndex(step);

    QStringList states;
    // The state lookup needs the combo's items as a list. StateEntryIndex gives the index to
    // select for the stored value.
    for (int i = 0; i < cboLocationStates->count(); ++i) states << cboLocationStates->itemText(i);
    cboLocationStates->setCurrentIndex(StateEntryIndex(states, rs.Field(QStringLiteral("State"))));
    mebZipCode->setText(PinpointZipText(rs.Field(QStringLiteral("ZipCode"))));
    SetControlBackColor(mebZipCode, kScrollBarColor);
    ShowCoordinate(txtLocationLongitude, rs.Field(QStringLiteral("Longitude")));
    ShowCoordinate(txtLocationLatitude, rs.Field(QStringLiteral("Latitude")));
    UpdateNavigationButtons();
    // The snapshot is taken only after every field is set, so it matches exactly what the user
    // sees before editing.
    RememberShownValues();
    // Returns -1 after logging and telling the user which record number failed; otherwise returns
    // 0.
    if (!fieldOk) {
        LogError(QStringLiteral("Error 13: Type mismatch; From: frmCommonLocations, Procedure: FillTextBoxes"));
        MsgBox(QStringLiteral("There was a problem loading a field in record #") + QString::number(number),
               vbExclamation, kProgramTitle);
        return -1;
    }
    return 0;
}

void frmCommonLocations::UpdateNavigationButtons()
{
    // Next and Last follow whether a row lies after the cursor; First and Previous follow whether
    // one lies before it.
    const bool after = m_table.RowAfterCurrent();
    const bool before = m_table.RowBeforeCurrent();
    cmdLocationNext->setEnabled(after);
    cmdLocationLast->setEnabled(after);
    cmdLocationFirst->setEnabled(before);
    cmdLocationPrevious->setEnabled(before);
}

void frmCommonLocations::RememberShownValues()
{
    // Keeps the shown text of each field. CollectValues(true) later compares against it to decide
    // which fields a modify writes.
    const PinpointValues shown = CollectValues(false);
    m_shown = shown.text;
}

PinpointValues frmCommonLocations::CollectValues(bool onlyChanged) const
{
    PinpointValues values;
    values.text[kPinName] = txtLocationName->text();
    values.text[kPinAddress1] = txtLocationAddress1->text();
    values.text[kPinAddress2] = txtLocationAddress2->text();
    values.text[kPinCity] = txtLocationCity->text();
    // With no state selected the value is an empty string rather than the combo's text. The zip
    // uses displayText, so mask placeholders are included.
    values.text[kPinState] = cboLocationStates->currentIndex() < 0 ? QString() : cboLocationStates->currentText();
    values.text[kPinZip] = mebZipCode->displayText();
    // Stores the deviation as its list index, which is -1 when nothing is selected.
    values.text[kPinField2] = QString::number(lstDeviation->currentIndex());
    // Example: a stored state missing from the list shows as no selection, both before and after
    // editing. Both sides are then empty, its write flag stays false, and the stored state is
    // kept.
    if (onlyChanged) {
        // What the fields could not show stays as stored unless the user
        // changed the field.
        for (int f = 0; f < kPinFieldCount; ++f)
            values.write[static_cast<size_t>(f)] = values.text[static_cast<size_t>(f)] != m_shown[static_cast<size_t>(f)];
    }
    return values;
}

// ---- screens and modes -----------------------------------------------------

void frmCommonLocations::SetLocationScreen(const QString& screen)
{
    // The row count is read once and drives every screen decision below.
    const long rows = m_table.RowCount();
    if (screen == QStringLiteral("Standard")) {
        fraSearch->hide();
        fraInfo->show();
        cmdLocationSaveChanges->hide();
        cmdLocationCancel->hide();
        for (QWidget* w : std::initializer_list<QWidget*>{cmdLocationAdd, cmdLocationClose}) {
            w->show();
            w->setEnabled(true);
        }
        for (QWidget* w : std::initializer_list<QWidget*>{cmdLocationEdit, cmdLocationdelete}) {
            w->show();
            w->setEnabled(rows > 0);
        }
        // Search is offered only when there are at least 11 rows.
        cmdLocationSearch->setVisible(rows >= 11);
        cmdLocationSearch->setEnabled(rows >= 11);
        for (QWidget* w : std::initializer_list<QWidget*>{cmdLocationFirst, cmdLocationPrevious, cmdLocationNext,
                                                          cmdLocationLast})
            w->show();
        UpdateNavigationButtons();
        // Whether pinpoints are shown follows the row count. Enter on Edit or Delete in
        // eventFilter depends on it.
        gbShowPinpoints = rows > 0;
        m_screen = screen;
    } else if (screen == QStringLiteral("Add")) {
        // At the limit the Add is refused and the screen stays as it was.
        if (rows >= kMaxPinpoints) {
            MsgBox(QStringLiteral("You cannot add more than 100 PinPoints to the program."), vbInformation,
                   QStringLiteral("Maximum PinPoints"));
            return;
        }
        fraSearch->hide();
        fraInfo->show();
        cmdLocationSaveChanges->show();
        cmdLocationCancel->show();
        cmdLocationCancel->setEnabled(true);
        for (QWidget* w : std::initializer_list<QWidget*>{cmdLocationAdd, cmdLocationEdit, cmdLocationdelete,
                                                          cmdLocationClose, cmdLocationFirst, cmdLocationPrevious,
                                                          cmdLocationNext, cmdLocationLast}) {
            w->show();
            w->setEnabled(false);
        }
        cmdLocationSearch->setEnabled(false);
        // Add starts from blank fields; Modify below keeps the shown row so the user edits its
        // values.
        ClearTextBoxes();
        LockTextBoxes(false);
        m_screen = screen;
    } else if (screen == QStringLiteral("Modify")) {
        fraSearch->hide();
        fraInfo->show();
        cmdLocationSaveChanges->show();
        cmdLocationCancel->show();
        // On Modify the buttons stay visible but disabled, leaving only Save Changes and Cancel
        // usable. An unknown screen name changes nothing.
        for (QWidget* w : std::initializer_list<QWidget*>{cmdLocationAdd, cmdLocationEdit, cmdLocationdelete,
                                                          cmdLocationClose, cmdLocationSearch, cmdLocationFirst,
                                                          cmdLocationPrevious, cmdLocationNext, cmdLocationLast})
            w->setEnabled(false);
        LockTextBoxes(false);
        m_screen = screen;
    }
}

// Routes a mode to its screen steps and always returns 0.
int frmCommonLocations::LoadfrmCommonLocations(const QString& mode)
{
    BusyCursor busy;
    if (mode == QStringLiteral("Move")) {
        // "Move" drops any modify in hand, then shows the current row read-only. m_currentNumber
        // keeps its number, or 0 when the ID box is empty.
        m_table.CancelModify();
        SetLocationScreen(QStringLiteral("Standard"));
        LockTextBoxes(true);
        FillTextBoxes();
        m_currentNumber = txtCommonLocationNumber->text().isEmpty() ? 0 : txtCommonLocationNumber->text().toLong();
    } else if (mode == QStringLiteral("Add") || mode == QStringLiteral("Modify")) {
        SetLocationScreen(mode);
    } else if (mode == QStringLiteral("ReInitialize")) {
        // "ReInitialize" reopens the table so changes made elsewhere are read. It then returns to
        // m_currentNumber before refilling. Without a configured database nothing happens.
        if (IsDatabaseConfigured() && goDatabase) {
            m_table.Open();
            m_table.FindNumber(m_currentNumber);
            SetLocationScreen(QStringLiteral("Standard"));
            LockTextBoxes(true);
            FillTextBoxes();
        }
    } else if (mode == QStringLiteral("Search")) {
        RunSearch();
    }
    return 0;
}

void frmCommonLocations::FindShownLocation()
{
    const QString text = txtCommonLocationNumber->text().trimmed();
    // Puts the cursor back on the row whose number is in the ID box. An empty box leaves the
    // cursor where it is.
    if (!text.isEmpty()) m_table.FindNumber(text.toLong());
}

// ---- search ----------------------------------------------------------------

void frmCommonLocations::OpenSearchPanel()
{
    txtSearchLocationName->clear();
    txtSearchAddress1->clear();
    fraSearch->show();
    fraInfo->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{cmdLocationAdd, cmdLocationEdit, cmdLocationdelete,
                                                      cmdLocationClose, cmdLocationSearch, cmdLocationFirst,
                                                      cmdLocationPrevious, cmdLocationNext, cmdLocationLast})
        w->hide();
    // Setting "Search" keeps Form_Activate from refreshing the hidden record screen. It also makes
    // the close-box steps close the dialog directly.
    m_screen = QStringLiteral("Search");
    txtSearchLocationName->setFocus();
    update();
}

void frmCommonLocations::RunSearch()
{
    const PinpointSearch search = BuildPinpointSearch(txtSearchLocationName->text(), txtSearchAddress1->text());
    // With no criteria, Yes reopens the panel and No returns to browsing.
    if (search.IsEmpty()) {
        const int answer = MsgBox(QStringLiteral("No Search Critieria has been given. Do you wish to try a search criteria?"),
                                  vbQuestion + vbYesNo, QStringLiteral("Try a search critieria?"));
        if (answer == vbYes) OpenSearchPanel();
        else LoadfrmCommonLocations(QStringLiteral("Move"));
        return;
    }
    // On a match the found row becomes the current record, and its number is kept for later
    // reloads.
    if (m_table.FindFirstMatch(search)) {
        SetLocationScreen(QStringLiteral("Standard"));
        LockTextBoxes(true);
        FillTextBoxes();
        m_currentNumber = m_table.CurrentNumber();
        if (txtLocationName->isEnabled()) txtLocationName->setFocus();
        return;
    }
    const int answer = MsgBox(QStringLiteral("Failed to locate this specific location. Do you wish to try a different search criteria?"),
                              vbQuestion + vbYesNo, QStringLiteral("Try different search critieria?"));
    if (answer == vbYes) {
        OpenSearchPanel();
        return;
    }
    // The fields were not refilled during the search, so the ID box still holds the row shown
    // before it. The cursor is moved back there.
    FindShownLocation();
    SetLocationScreen(QStringLiteral("Standard"));
    LockTextBoxes(true);
    FillTextBoxes();
}

// ---- writing ---------------------------------------------------------------

bool frmCommonLocations::CheckLocationName()
{
    // A name made only of spaces counts as empty.
    if (!txtLocationName->text().trimmed().isEmpty()) return true;
    MsgBox(QStringLiteral("Please enter a location name."), vbInformation, kProgramTitle);
    if (txtLocationName->isEnabled()) txtLocationName->setFocus();
    return false;
}

long frmCommonLocations::GetNewLocationNumber()
{
    // Without a configured database the new number is 0.
    if (!IsDatabaseConfigured()) return 0;
    return m_table.NewNumber();
}

// gaveUp tells the caller to stop quietly, keeping the screen and the typing, because the user has
// already been told.
PinpointWriteResult frmCommonLocations::WriteWithLockRetry(const std::function<PinpointWriteResult()>& write,
                                                           bool* gaveUp)
{
    *gaveUp = false;
    // Processing writes through the program's other connection: while its
    // pass holds the database, a save here would wait on our own run, which
    // cannot go on meanwhile. Nothing is written; the typing stays.
    if (const db::cDatabase* processing = procdb::Db(); processing && processing->TransactionDepth() > 0) {
        MsgBox(QStringLiteral("Files are being processed.\r\nSave the PinPoint again once processing has finished."),
               vbInformation, kProgramTitle);
        *gaveUp = true;
        PinpointWriteResult refused;
        refused.errNo = db::kErrLocked;
        return refused;
    }
    // Retries until the write returns anything other than a lock error, or until the user says No.
    // On No the last lock result is returned.
    for (;;) {
        PinpointWriteResult result = write();
        if (result.errNo != db::kErrLocked) return result;
        const int answer = MsgBox(QStringLiteral("This record is currently locked by another user in the system!\r\n"
                                                 "Do you wish to wait until the system is able to save your changes?"),
                                  vbQuestion + vbYesNo, QStringLiteral("Wait to save?"));
        if (answer != vbYes) {
            *gaveUp = true;
            return result;
        }
        // Waits m_lockRetryWaitMs while still serving events, so the window keeps repainting
        // between tries.
        PauseServingEvents(m_lockRetryWaitMs);
    }
}

void frmCommonLocations::ReportWriteFailure(const PinpointWriteResult& result, const QString& note)
{
    // The log line carries the error number, its text and an optional note. The user sees only the
    // error text.
    LogError(QStringLiteral("Error ") + QString::number(result.errNo) + QStringLiteral(": ") + result.errText
             + QStringLiteral("; From: frmCommonLocations, Procedure: UpdateTable, Form: frmCommonLocations\r\n") + note);
    MsgBox(QStringLiteral("The PinPoint could not be saved.\r\n") + result.errText, vbExclamation, kProgramTitle);
}

// Finds which row to show after the current one is deleted: the next row's number, else the
// previous row's, else 0 when it is the only row. Example: with rows numbered 4, 7 and 9 and the
// cursor on 9, the next move reaches EOF, so the result is 7.
long frmCommonLocations::NeighbourNumberOfCurrent()
{
    db::cRecordset* rs = m_table.Records();
    if (!m_table.HasCurrentRow()) return 0;
    const long position = rs->AbsolutePosition();
    long neighbour = 0;
    if (rs->MoveNext() && !rs->AtEOF()) {
        neighbour = m_table.CurrentNumber();
    } else {
        rs->Move(position);
        if (rs->MovePrevious() && !rs->AtBOF()) neighbour = m_table.CurrentNumber();
    }
    // The cursor goes back to its starting position so the delete removes the row the user is
    // looking at.
    rs->Move(position);
    return neighbour;
}

int frmCommonLocations::UpdateTable(const QString& action)
{
    BusyCursor busy;
    // Stays NotSaved unless a branch below sets it. Only an unknown action returns -1.
    m_lastWrite = WriteStatus::NotSaved;
    bool gaveUp = false;
    if (action == QStringLiteral("Add")) {
        PinpointMark mark;
        // A map-driven add carries the clicked map position to the table with the values.
        mark.fromMap = gbMapAddRecord;
        mark.longitude = gdMarkLongitude;
        mark.latitude = gdMarkLatitude;
        const PinpointValues values = CollectValues(false);
        const PinpointWriteResult result = WriteWithLockRetry([&] { return m_table.Add(values, mark); }, &gaveUp);
        if (gaveUp) return 0;
        if (!result.Ok()) {
            // A failure with error number 0 is logged with the note about not getting an ID.
            ReportWriteFailure(result, result.errNo == 0 ? QStringLiteral("Failed to obtain an ID for the new common locations record!")
                                                         : QString());
            return 0;
        }
        txtCommonLocationNumber->setText(QString::number(result.number));
        m_currentNumber = result.number;
    } else if (action == QStringLiteral("Modify")) {
        // Edit normally began the modify already; it is begun here only when none is pending.
        if (!m_table.ModifyPending()) m_table.BeginModify();
        m_currentNumber = m_table.CurrentNumber();
        const PinpointValues values = CollectValues(true);
        const PinpointWriteResult result = WriteWithLockRetry([&] { return m_table.SaveModify(values); }, &gaveUp);
        if (gaveUp) return 0;
        // The row changed since the edit began, so the edit is dropped and the row is re-read.
        // Refreshed tells the Save handler this reload has already happened.
        if (result.errNo == db::kErrChangedByOther) {
            MsgBox(QStringLiteral("This records has been changed by another system!\r\n"
                                  "The newly changed data will be presented\r\n"
                                  "Please make your changes to the new information"),
                   vbInformation, kProgramTitle);
            m_table.CancelModify();
            LoadfrmCommonLocations(QStringLiteral("ReInitialize"));
            m_lastWrite = WriteStatus::Refreshed;
            return 0;
        }
        if (!result.Ok()) {
            ReportWriteFailure(result, QString());
            return 0;
        }
    } else if (action == QStringLiteral("Delete")) {
        // The row to show next is found while the row to delete still exists.
        const long neighbour = NeighbourNumberOfCurrent();
        const PinpointWriteResult result = WriteWithLockRetry([&] { return m_table.DeleteCurrent(); }, &gaveUp);
        if (gaveUp) return 0;
        if (!result.Ok()) {
            LogError(QStringLiteral("Error ") + QString::number(result.errNo) + QStringLiteral(": ") + result.errText
                     + QStringLiteral("; From: frmCommonLocations, Procedure: UpdateTable, Form: frmCommonLocations\r\n"));
            MsgBox(QStringLiteral("The PinPoint could not be deleted.\r\n") + result.errText, vbExclamation, kProgramTitle);
            return 0;
        }
        // The next row is shown, else the previous one.
        m_currentNumber = neighbour;
        // Reloading at the neighbour also resets gbShowPinpoints from the new row count, for
        // example to false after the last row is deleted.
        LoadfrmCommonLocations(QStringLiteral("ReInitialize"));
        m_lastWrite = WriteStatus::Saved;
        return 0;
    } else {
        MsgBox(QStringLiteral("Failed to identify action to be taken."), vbCritical, kProgramTitle);
        return -1;
    }
    gbShowPinpoints = true;
    m_lastWrite = WriteStatus::Saved;
    return 0;
}

// ---- buttons ---------------------------------------------------------------

void frmCommonLocations::cmdLocationAdd_Click()
{
    // Save Changes reads m_pendingAction to choose between adding and modifying.
    m_pendingAction = QStringLiteral("Add");
    SetLocationScreen(QStringLiteral("Add"));
    if (txtLocationName->isEnabled()) txtLocationName->setFocus();
    HelpStep(&HelpSteps::cmdAddPinpoint);
}

void frmCommonLocations::cmdLocationEdit_Click()
{
    m_pendingAction = QStringLiteral("Modify");
    // What the row holds now is what the save expects to find there.
    m_table.BeginModify();
    SetLocationScreen(QStringLiteral("Modify"));
    if (txtLocationName->isEnabled()) txtLocationName->setFocus();
}

void frmCommonLocations::cmdLocationdelete_Click()
{
    // The delete runs only on Yes.
    if (MsgBox(QStringLiteral("Are you sure you want to delete this pinpoint?"), vbQuestion + vbYesNo,
               QStringLiteral("Delete Pinpoint?")) == vbYes)
        UpdateTable(QStringLiteral("Delete"));
}

void frmCommonLocations::cmdLocationSaveChanges_Click()
{
    // The name is checked before any write.
    if (!CheckLocationName()) return;
    UpdateTable(m_pendingAction);
    if (m_lastWrite == WriteStatus::NotSaved) return;  // the screen and the typing stay
    // A saved map add ends the dialog. Any other save is re-read from the table so the list and
    // cursor include it. Refreshed skips this because UpdateTable already reloaded.
    if (m_lastWrite == WriteStatus::Saved) {
        LockTextBoxes(true);
        if (gbMapAddRecord) {
            MsgBox(QStringLiteral("The new record has been successfully pinpointed."), vbExclamation, kProgramTitle);
            close();
        } else {
            LoadfrmCommonLocations(QStringLiteral("ReInitialize"));
        }
    }
    // This help step runs after both Saved and Refreshed, never after NotSaved.
    HelpStep(&HelpSteps::CmdCloseButton);
}

void frmCommonLocations::cmdLocationCancel_Click()
{
    HelpStep(&HelpSteps::ClearFrmHelp);
    int answer;
    // The question's wording depends on whether the record was started from the map.
    if (gbMapAddRecord) {
        answer = MsgBox(QStringLiteral("Are you sure you do not want to add this record?\rYou will be returned to the map view."),
                        vbQuestion + vbYesNo, QStringLiteral("Cancel New Record?"));
    } else {
        answer = MsgBox(QStringLiteral("Are you sure you want to cancel changes?"), vbQuestion + vbYesNo,
                        QStringLiteral("Cancel Changes?"));
    }
    if (answer != vbYes) return;
    // Cancelling a map add removes the host's fixed-location symbols and closes the dialog.
    if (gbMapAddRecord) {
        if (m_host) m_host->RemoveFixedLocationSymbols();
        close();
        return;
    }
    // Otherwise "Move" drops any pending modify and refills from the cursor, which an Add never
    // moved. The row shown before Add or Edit reappears.
    LoadfrmCommonLocations(QStringLiteral("Move"));
}

void frmCommonLocations::cmdLocationClose_Click()
{
    HelpStep(&HelpSteps::ClearFrmHelp);
    // The close runs closeEvent, which cancels any modify and closes the table.
    close();
}

void frmCommonLocations::cmdLocationSearch_Click()
{
    OpenSearchPanel();
}

void frmCommonLocations::cmdBegin_Click()
{
    LoadfrmCommonLocations(QStringLiteral("Search"));
}

void frmCommonLocations::cmdCancelCrit_Click()
{
    // Leaves the search without changing rows, going back to the row still named in the ID box.
    FindShownLocation();
    SetLocationScreen(QStringLiteral("Standard"));
    LockTextBoxes(true);
    FillTextBoxes();
    update();
}

void frmCommonLocations::Navigate(int direction)
{
    db::cRecordset* rs = m_table.Records();
    // Does nothing without a recordset or when it sits at EOF, as an empty one does.
    if (!rs || rs->AtEOF()) return;
    switch (direction) {
    case -2: rs->MoveFirst(); break;
    case -1: rs->MovePrevious(); break;
    case 1: rs->MoveNext(); break;
    default: rs->MoveLast(); break;
    }
    // Keeps the cursor on a real row. Example: Previous on the first row lands on BOF and moves
    // back to the first row, and Next on the last row is handled the same way at EOF.
    if (rs->AtBOF()) rs->MoveFirst();
    if (rs->AtEOF()) rs->MoveLast();
    // Reloading with "Move" also drops any pending modify before the new row is shown.
    LoadfrmCommonLocations(QStringLiteral("Move"));
}

#include "moc_frmCommonLocations.cpp"
