/*
 * Builds and runs the modal dialog that asks for the dates, times, stop interval and maximum speed
 * of a map or report query. The constructor fixes the query mode once, fills the controls from
 * ParametersToScreen through Show, then SetUpMode shows, hides and captions the controls for that
 * mode. Build gathers the controls into TrackingParameterInputs with Inputs, checks them with
 * ValidateTrackingParameters, and on success writes gTrackingParameters through
 * ParametersToStructure before handing over to the report window link or OnBuild. Close, the
 * program's close and the report close box end the dialog instead; m_done makes sure only the
 * first of these endings, or a Build, takes effect.
 */
#include "mapwindow/frmTrackingParameters.h"

#include "core/COM_Date.h"
#include "core/Com_UserInterface.h"
#include "core/EditingKeys.h"
#include "core/HelpSteps.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "mapwindow/Primary.h"
#include "mapwindow/ReportWindowLink.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// One message, shared by the key filter and by the paste guard of both time boxes.
const QString kNumericOnly = QStringLiteral("Please enter numeric values only!");

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QDateEdit* MakePicker(QWidget* parent, const QString& name)
{
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    // This format matches the one Build uses to parse the chosen list or combo date, so both read
    // the same text in the same way.
    picker->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    return picker;
}

QLineEdit* MakeTimeBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // The mask allows two digits, a colon and two digits; TimeBoxKey and the paste guard limit
    // what reaches it further.
    box->setInputMask(QStringLiteral("99:99"));
    box->setMaximumWidth(60);
    return box;
}
}  // namespace

frmTrackingParameters::frmTrackingParameters(QWidget* owner, const QDate& today)
    : QDialog(owner), m_mode(CurrentQueryMode())
{
    setObjectName(QStringLiteral("frmTrackingParameters"));
    setModal(true);
    BuildControls();
    // Load: ToScreen first, then the mode; the opener sets the captions after.
    ReportWindowLink& reports = GetReportWindowLink();
    // BuildControls runs first so the controls and date handlers exist when Show fills them;
    // SetUpMode runs after Show because it overrides some of Show's enabled states.
    Show(ParametersToScreen(goDatabase.get(), glReportEmployee, glReportVehicle, reports.CurrentReportID(), today));
    SetUpMode();
    // The opener's hourglass gives way while the dialog waits for the user.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<Primary*>(window); main && main->MousePointer() == kPointerHourglass)
            main->SetMousePointer(kPointerDefault);
}

void frmTrackingParameters::BuildControls()
{
    auto* outer = new QVBoxLayout(this);
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frmTrackingInformation"));
    m_frame->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(m_frame);

    m_lblStart = MakeLabel(m_frame, "lblStart", "Start Date:");
    m_start = MakePicker(m_frame, "dtpStartDate");
    m_lstDates = new QListWidget(m_frame);
    m_lstDates->setObjectName(QStringLiteral("lstDates"));
    m_lstDates->setMaximumHeight(64);
    m_cboDates = new QComboBox(m_frame);
    m_cboDates->setObjectName(QStringLiteral("cboDates"));
    m_lblStop = MakeLabel(m_frame, "lblStop", "Stop Date:");
    m_stop = MakePicker(m_frame, "dtpStopDate");
    m_label1 = MakeLabel(m_frame, "Label1", "Start Time:");
    m_label4 = MakeLabel(m_frame, "Label4", "Stop Time:");
    m_startTime = MakeTimeBox(m_frame, "mebStartTime");
    m_stopTime = MakeTimeBox(m_frame, "mebStopTime");

    grid->addWidget(m_lblStart, 0, 0, 1, 3);
    grid->addWidget(m_start, 1, 0, 1, 3);
    grid->addWidget(m_lstDates, 2, 0, 1, 3);
    grid->addWidget(m_cboDates, 3, 0, 1, 3);
    grid->addWidget(m_lblStop, 4, 0, 1, 3);
    grid->addWidget(m_stop, 5, 0, 1, 3);
    grid->addWidget(m_label1, 6, 0);
    grid->addWidget(m_label4, 6, 1, 1, 2);
    grid->addWidget(m_startTime, 7, 0);
    grid->addWidget(m_stopTime, 7, 1, 1, 2);

    grid->addWidget(MakeLabel(m_frame, "Label2_0", "Stops over:"), 8, 0);
    auto* intervalRow = new QHBoxLayout;
    m_duration = new QLineEdit(m_frame);
    m_duration->setObjectName(QStringLiteral("mebTimeDuration"));
    // The interval box takes no typing or focus; its text changes only through the up and down
    // buttons, which step it with StepIntervalUp and StepIntervalDown.
    m_duration->setReadOnly(true);
    m_duration->setMaximumWidth(44);
    m_duration->setFocusPolicy(Qt::NoFocus);
    m_upDown = new QWidget(m_frame);
    m_upDown->setObjectName(QStringLiteral("UpDown1"));
    auto* upDownLayout = new QVBoxLayout(m_upDown);
    upDownLayout->setContentsMargins(0, 0, 0, 0);
    upDownLayout->setSpacing(0);
    m_up = new QToolButton(m_upDown);
    m_up->setObjectName(QStringLiteral("UpDown1Up"));
    m_up->setArrowType(Qt::UpArrow);
    m_up->setFixedSize(16, 11);
    m_down = new QToolButton(m_upDown);
    m_down->setObjectName(QStringLiteral("UpDown1Down"));
    m_down->setArrowType(Qt::DownArrow);
    m_down->setFixedSize(16, 11);
    upDownLayout->addWidget(m_up);
    upDownLayout->addWidget(m_down);
    // The unit label is part of the input: Inputs reads its text back as DurationUnit, and the
    // stepping may rewrite it.
    m_unit = MakeLabel(m_frame, "Label3_0", kUnitMinutes);
    intervalRow->addWidget(m_duration);
    intervalRow->addWidget(m_upDown);
    intervalRow->addWidget(m_unit);
    intervalRow->addStretch();
    grid->addLayout(intervalRow, 8, 1, 1, 2);

    m_speedLabel = MakeLabel(m_frame, "Label2_1", "Max Speed:");
    m_maxSpeed = new QLineEdit(m_frame);
    m_maxSpeed->setObjectName(QStringLiteral("txtMaxSpeed"));
    m_maxSpeed->setMaximumWidth(44);
    m_maxSpeed->setToolTip(QStringLiteral("The speed setting in mph used to calculate in the summary"));
    m_mph = MakeLabel(m_frame, "Label3_1", "mph");
    grid->addWidget(m_speedLabel, 9, 0);
    grid->addWidget(m_maxSpeed, 9, 1);
    grid->addWidget(m_mph, 9, 2);
    outer->addWidget(m_frame);

    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("Build"), this);
    m_ok->setObjectName(QStringLiteral("cmdTrackingSubjects"));
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("cmdcancelTracking"));
    for (QPushButton* button : {m_ok, m_close}) InstallKeyAsClick(button);
    InstallWindowRules(this, {m_close});
    // For a report the frame's close hands nothing back, so the print asks
    // again; Escape and Close still end the print.
    SetCloseBoxSteps(this, [this] {
        if (m_mode != QueryMode::ReportScreen && m_mode != QueryMode::ReportPrinter) return false;
        m_done = true;
        reject();
        return true;
    });
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);
    outer->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &frmTrackingParameters::cmdTrackingSubjects_Click);
    connect(m_close, &QPushButton::clicked, this, &frmTrackingParameters::cmdcancelTracking_Click);
    connect(m_up, &QToolButton::clicked, this, [this] { UpDown1_Change(true); });
    connect(m_down, &QToolButton::clicked, this, [this] { UpDown1_Change(false); });
    // The dates are set only when they differ, which ends the ping-pong between the two handlers:
    // a start after the stop moves the stop, the stop handler then finds start not after stop and
    // changes nothing.
    connect(m_start, &QDateEdit::dateChanged, this, [this] {
        const QDate stop = StopDateAfterStartChange(m_start->date(), m_stop->date());
        if (stop != m_stop->date()) m_stop->setDate(stop);
    });
    connect(m_stop, &QDateEdit::dateChanged, this, [this] {
        const QDate start = StartDateAfterStopChange(m_start->date(), m_stop->date());
        if (start != m_start->date()) m_start->setDate(start);
    });
    // OK waits for a chosen date in the single-date map mode, and goes
    // back off when the choice is taken away.
    connect(m_lstDates, &QListWidget::itemSelectionChanged, this, [this] {
        // In the single-date map mode OK follows the selection both ways; in the other modes a
        // selection can only turn OK on.
        if (m_mode == QueryMode::MapSingle) m_ok->setEnabled(!m_lstDates->selectedItems().isEmpty());
        else if (!m_lstDates->selectedItems().isEmpty()) m_ok->setEnabled(true);
    });
    // activated comes only from the user's choice, not from setCurrentIndex in Show, so loading
    // does not enable OK by itself.
    connect(m_cboDates, &QComboBox::activated, this, [this] { m_ok->setEnabled(true); });
    // textEdited fires only for user typing; text that is not numeric is replaced by the last
    // numeric value, so typing "a" after "35" gives back "35".
    connect(m_maxSpeed, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (IsNumeric(text)) msLastMaxSpeed = text;
        else m_maxSpeed->setText(msLastMaxSpeed);
    });
    connect(m_maxSpeed, &QLineEdit::editingFinished, this, [this] {
        if (!IsNumeric(m_maxSpeed->text())) m_maxSpeed->setText(msLastMaxSpeed);
    });
    // These controls send their events to eventFilter: the time boxes for key and focus handling,
    // the pickers and the combo to block typed characters and to move on with Tab.
    for (QWidget* w : {static_cast<QWidget*>(m_start), static_cast<QWidget*>(m_stop),
                       static_cast<QWidget*>(m_cboDates), static_cast<QWidget*>(m_startTime),
                       static_cast<QWidget*>(m_stopTime)})
        w->installEventFilter(this);
    // A paste into a time box is kept only if it has digits and colons alone; otherwise the
    // numeric message shows.
    for (QLineEdit* box : {m_startTime, m_stopTime})
        GuardPastedText(box, [](const QString& text) { return IsDigitText(text, QStringLiteral(":")); },
                        [] { MsgBox(kNumericOnly, vbInformation, kProgramTitle); });
}

void frmTrackingParameters::Show(const TrackingParameterInputs& in)
{
    // Both date controls receive the same list; Inputs reads the dates back from the list alone.
    m_lstDates->addItems(in.Dates);
    m_cboDates->addItems(in.Dates);
    if (!in.Dates.isEmpty()) {
        // Row 0 becomes current without being selected, so in the single-date map mode OK stays
        // off until the user picks a date, while the combo shows its first date at once.
        m_lstDates->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        m_cboDates->setCurrentIndex(0);
    }
    // The date handlers are already connected: setting the start can first move the stop away from
    // the picker's initial date, and the next line then sets the loaded stop, which moves the
    // start only if it lies before the start.
    m_start->setDate(in.StartDate);
    m_stop->setDate(in.StopDate);
    m_duration->setText(in.TimeDuration);
    m_duration->setEnabled(in.DurationEnabled);
    m_upDown->setEnabled(in.UpDownEnabled);
    m_unit->setText(in.DurationUnit);
    m_startTime->setText(in.StartTime);
    m_stopTime->setText(in.StopTime);
    m_maxSpeed->setText(in.MaxSpeed);
    // When the loaded speed is not numeric, the fallback for bad typing is empty text.
    msLastMaxSpeed = IsNumeric(in.MaxSpeed) ? in.MaxSpeed : QString();
}

void frmTrackingParameters::SetUpMode()
{
    const bool report = m_mode == QueryMode::ReportScreen || m_mode == QueryMode::ReportPrinter;
    m_ok->setText(report ? QStringLiteral("Report") : QStringLiteral("Build"));
    m_ok->setToolTip(report ? QStringLiteral("Generate GPS Report by the given parameters.")
                            : QStringLiteral("Initiate GPS tracking by the given parameters."));
    // In the single-date map mode OK starts off; the list's selection handler turns it on.
    m_ok->setEnabled(m_mode != QueryMode::MapSingle);
    // The pickers serve only the printer report and the map range; in the other modes lblStart
    // heads the list or combo as "Date:".
    const bool pickers = m_mode == QueryMode::ReportPrinter || m_mode == QueryMode::MapRange;
    m_start->setVisible(pickers);
    m_stop->setVisible(pickers);
    m_lblStop->setVisible(pickers);
    m_lstDates->setVisible(m_mode == QueryMode::MapSingle);
    m_cboDates->setVisible(m_mode == QueryMode::ReportScreen);
    m_lblStart->setText(pickers ? QStringLiteral("Start Date:") : QStringLiteral("Date:"));
    const bool times = m_mode == QueryMode::ReportScreen;
    for (QWidget* w : {static_cast<QWidget*>(m_label1), static_cast<QWidget*>(m_label4),
                       static_cast<QWidget*>(m_startTime), static_cast<QWidget*>(m_stopTime)}) {
        w->setVisible(times);
        w->setEnabled(times);
    }
    // The max speed is for reports, and not for the catalogue's second report.
    const bool speed = report && GetReportWindowLink().CurrentReportPosition() != 1;
    m_speedLabel->setEnabled(speed);
    m_maxSpeed->setEnabled(speed);
    m_mph->setEnabled(speed);
    // The printer report always gets a working interval stepper, whatever ToScreen loaded for
    // UpDownEnabled.
    if (m_mode == QueryMode::ReportPrinter) m_upDown->setEnabled(true);
    setWindowTitle(report ? QStringLiteral("Print Detail") : QStringLiteral("Route Parameters"));
}

TrackingParameterInputs frmTrackingParameters::Inputs() const
{
    TrackingParameterInputs in;
    for (int i = 0; i < m_lstDates->count(); ++i) in.Dates << m_lstDates->item(i)->text();
    in.StartDate = m_start->date();
    in.StopDate = m_stop->date();
    in.TimeDuration = m_duration->text();
    in.DurationUnit = m_unit->text();
    in.DurationEnabled = m_duration->isEnabled();
    in.UpDownEnabled = m_upDown->isEnabled();
    in.StartTime = m_startTime->text();
    in.StopTime = m_stopTime->text();
    in.MaxSpeed = m_maxSpeed->text();
    in.SelectedDate = msSelectedDate;
    return in;
}

// The unit goes by reference because a step may change it; it is written to the label after the
// new interval text.
void frmTrackingParameters::UpDown1_Change(bool up)
{
    QString unit = m_unit->text();
    m_duration->setText(up ? StepIntervalUp(m_duration->text(), unit) : StepIntervalDown(m_duration->text(), unit));
    m_unit->setText(unit);
}

// Maps a validation code to the control the user should correct; code 7 and unknown codes lead to
// the interval box.
QWidget* frmTrackingParameters::FocusOfCode(int code) const
{
    switch (code) {
    case 1: case 5: return m_startTime;
    case 2: case 3: return m_start;
    case 4: return m_stop;
    case 6: return m_stopTime;
    default: return m_duration;
    }
}

void frmTrackingParameters::cmdTrackingSubjects_Click()
{
    // After a Build or a cancel, further clicks do nothing.
    if (m_done) return;
    if (gsHelpCard == QLatin1String("DisplayHistoricalMultiple") ||
        gsHelpCard == QLatin1String("DisplayHistoricalSingle")) {
        if (HelpSteps* help = GetHelpSteps()) help->ClearFrmHelp();
    }
    // The wait cursor is pushed once and each way out below restores it before returning or
    // accepting.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TrackingParameterInputs in = Inputs();
    // In the single-date modes both dates come from the chosen text; with no selection the text is
    // empty, so both dates are invalid when validation sees them.
    if (m_mode == QueryMode::MapSingle || m_mode == QueryMode::ReportScreen) {
        const QString chosen = m_mode == QueryMode::ReportScreen
                                   ? m_cboDates->currentText()
                                   : (m_lstDates->selectedItems().isEmpty() ? QString()
                                                                            : m_lstDates->currentItem()->text());
        in.StartDate = in.StopDate = QDate::fromString(chosen, QStringLiteral("MM/dd/yyyy"));
    }
    const int code = ValidateTrackingParameters(in, m_mode);
    if (code != kParametersValid) {
        QApplication::restoreOverrideCursor();
        MsgBox(ValidationMessage(code), vbInformation, kProgramTitle);
        // Controls hidden by the mode are not given focus.
        if (QWidget* focus = FocusOfCode(code); focus->isVisible()) focus->setFocus();
        return;
    }
    // Nothing chosen in a single-date mode: no query (OK is kept off then).
    const bool single = m_mode == QueryMode::MapSingle || m_mode == QueryMode::ReportScreen;
    // In the list modes only a selected item replaces msSelectedDate; with nothing selected the
    // earlier value stays.
    if (m_mode == QueryMode::ReportScreen) msSelectedDate = m_cboDates->currentText();
    else if (!m_lstDates->selectedItems().isEmpty()) msSelectedDate = m_lstDates->currentItem()->text();
    if (single && msSelectedDate.isEmpty()) {
        QApplication::restoreOverrideCursor();
        m_ok->setEnabled(false);
        return;
    }
    // The dialog hides and m_done is set before the query work starts, so a close or click while
    // it runs ends nothing.
    hide();
    in.SelectedDate = msSelectedDate;
    m_done = true;
    // The result is not checked: a failed settings write is logged by ParametersToStructure and
    // the query still goes ahead with the filled record.
    ParametersToStructure(in, m_mode, gTrackingParameters);
    // Report modes hand the record to the report window; map modes call OnBuild, and with no
    // OnBuild set only the record is updated.
    if (m_mode == QueryMode::ReportScreen || m_mode == QueryMode::ReportPrinter) {
        GetReportWindowLink().LoadTrackingParameters();
    } else if (OnBuild) {
        OnBuild();
    }
    QApplication::restoreOverrideCursor();
    accept();
}

void frmTrackingParameters::cmdcancelTracking_Click()
{
    if (m_done) return;
    // Set before reject so that any close event which follows finds the dialog already ended.
    m_done = true;
    CancelTrackingSelection();
    if (m_mode == QueryMode::ReportScreen || m_mode == QueryMode::ReportPrinter)
        GetReportWindowLink().LoadTrackingParameters();
    // Tells the opener that the query was abandoned.
    gbTrackQueryAborted = true;
    reject();
}

void frmTrackingParameters::closeEvent(QCloseEvent* event)
{
    // A close by the program is the Close button.
    cmdcancelTracking_Click();
    QDialog::closeEvent(event);
}

// Returns true to swallow the key, false to let the time box receive it.
bool frmTrackingParameters::TimeBoxKey(QLineEdit* box, QKeyEvent* key)
{
    const int code = key->key();
    // Escape is the dialog's, not a typed character.
    if (code == Qt::Key_Backspace || code == Qt::Key_Tab || code == Qt::Key_Backtab || code == Qt::Key_Left ||
        code == Qt::Key_Right || code == Qt::Key_Delete || code == Qt::Key_Home || code == Qt::Key_End ||
        code == Qt::Key_Escape)
        return false;
    if (IsEditingShortcut(*key)) return false;
    const QString text = key->text();
    // These two control characters are swallowed without the message.
    if (text.size() == 1 && (text[0] == QChar(10) || text[0] == QChar(12))) return true;
    if (text.size() == 1 && text[0].isDigit()) {
        // A digit typed into a start time of "24:00" first turns it into "23:59", and the digit
        // then edits that text.
        if (box == m_startTime && box->text() == QLatin1String("24:00")) box->setText(QStringLiteral("23:59"));
        return false;
    }
    // Keys with no text, such as modifiers alone, pass; Return, Enter and every other character
    // end at the message and are swallowed, so Enter in a time box does not reach the box or the
    // dialog.
    if (text.isEmpty() && code != Qt::Key_Return && code != Qt::Key_Enter) return false;  // modifiers alone
    MsgBox(kNumericOnly, vbInformation, kProgramTitle);
    return true;
}

bool frmTrackingParameters::eventFilter(QObject* watched, QEvent* event)
{
    auto* timeBox = watched == m_startTime ? m_startTime : watched == m_stopTime ? m_stopTime : nullptr;
    if (timeBox) {
        if (event->type() == QEvent::KeyPress) return TimeBoxKey(timeBox, static_cast<QKeyEvent*>(event));
        // Selecting all on entry lets the first digit typed replace the whole time.
        if (event->type() == QEvent::FocusIn) timeBox->selectAll();
        if (event->type() == QEvent::FocusOut) {
            timeBox->deselect();
            // Leaving a time box turns "24:00" into "23:59", so the box keeps a time within the
            // day.
            if (timeBox->text() == QLatin1String("24:00")) timeBox->setText(QStringLiteral("23:59"));
        }
        // Other events of the time boxes go on to the boxes unchanged.
        return false;
    }
    // Tab leaves a date picker for the next control, Shift+Tab for the one
    // before; the arrow keys move through its month, day and year.
    if ((watched == m_start || watched == m_stop) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            // Modifier combinations such as Ctrl+Tab are left to the picker.
            focusNextPrevChild(key->key() == Qt::Key_Tab);
            return true;
        }
    }
    // Pickers and the date combo take no typed characters; arrows and the
    // calendar still work.
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Only the pickers and the date combo reach this check; a printable character is dropped,
        // while arrows and keys with no text pass on.
        if (!text.isEmpty() && text[0].isPrint()) return true;
    }
    return QDialog::eventFilter(watched, event);
}

#include "moc_frmTrackingParameters.cpp"
