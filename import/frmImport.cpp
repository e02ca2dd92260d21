/*
 * The Import dialog works in steps. Picking a table in the list shows its fields in a check grid
 * and enlarges the window; Browse then chooses a text file. OK scans and checks the file with the
 * record or location scanner, keeps the scan in m_recordScan or m_scan, and shows the confirmation
 * view and any forgiven values. Import to Database writes the kept scan and then drops it. Any
 * change to the field selection also drops the scan, so only a scan of the current selection can
 * be written. Layout is computed once into a small size for the list and a large size for the
 * grid.
 */
#include "import/frmImport.h"

#include "core/BusyCursor.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/globals.h"
#include "export/PonteraServices.h"
#include "import/ImportConfirmation.h"
#include "import/ImportDefinitions.h"
#include "platform/dialogs/CommonDialog.h"
#include "platform/events/InputHold.h"
#include "platform/grid/cSpreadGrid.h"
#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace pontera {

namespace {

// Sets the object name and returns the same widget, so it can be created and named in one
// expression.
template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

}  // namespace

frmImport::frmImport(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmImport");
    setWindowTitle(QStringLiteral("Import"));
    m_lblSelection = Named(new QLabel(QStringLiteral("Select Data to Import to the Database"), this), "lblSelection");
    m_lstTables = Named(new QListWidget(this), "lstTables");
    m_fpFields = Named(new cSpreadGrid(this), "fpFields");
    m_fpFields->SetMaxCols(5);
    const QStringList headings = {"Chck Field", "Field Name", "Data Type", "Max Length", "Format"};
    // The headings go in row 0, columns 1 to 5; field rows start at row 1.
    for (int c = 1; c <= 5; ++c) m_fpFields->SetText(c, 0, headings[c - 1]);
    m_fpFields->verticalHeader()->hide();
    m_fpFields->horizontalHeader()->setStretchLastSection(true);
    m_fpFields->hide();
    m_lblFileFormat = Named(new QLabel(this), "lblFileFormat");
    m_lblFileFormat->hide();
    m_txtFormat = Named(new QPlainTextEdit(this), "txtFormat");
    m_txtFormat->setReadOnly(true);
    m_txtFormat->hide();
    m_txtForgiven = Named(new QPlainTextEdit(this), "txtForgiven");
    m_txtForgiven->setReadOnly(true);
    m_txtForgiven->hide();
    m_lblPath = Named(new QLabel(QStringLiteral("File Path:"), this), "lblPath");
    m_txtPath = Named(new QLineEdit(this), "txtPath");
    m_lblFileName = Named(new QLabel(QStringLiteral("File Name:"), this), "lblFileName");
    m_txtName = Named(new QLineEdit(this), "txtName");
    for (QWidget* w : std::initializer_list<QWidget*>{m_lblPath, m_txtPath, m_lblFileName, m_txtName}) w->hide();
    m_txtPath->setReadOnly(true);
    m_txtName->setReadOnly(true);
    m_cmdGetFile = Named(new QPushButton(QStringLiteral("&Browse Files for Import"), this), "cmdGetFile");
    m_cmdGetDifferentTable = Named(new QPushButton(QStringLiteral("Change &Data Type"), this), "cmdGetDifferentTable");
    m_cmdOk = Named(new QPushButton(QStringLiteral("&OK"), this), "cmdOk");
    m_cmdOk->hide();
    m_cmdOk->setEnabled(false);
    m_cmdImportToDB = Named(new QPushButton(QStringLiteral("&Import to Database"), this), "cmdImportToDB");
    m_cmdImportToDB->setEnabled(false);
    m_cmdCancel = Named(new QPushButton(QStringLiteral("&Close"), this), "cmdCancel");
    m_status = new QLabel(this);
    m_status->setObjectName("StatBar");
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setFrameShadow(QFrame::Sunken);

    connect(m_lstTables, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { ShowTableFields(it->text()); });
    connect(m_lstTables, &QListWidget::itemActivated, this, [this](QListWidgetItem* it) { ShowTableFields(it->text()); });
    connect(m_fpFields, &cSpreadGrid::ButtonClicked, this, &frmImport::FieldCheckClicked);
    // Header sections count from 0, while grid columns count from 1, so the check column is
    // section 0.
    connect(m_fpFields->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { HeaderClicked(c + 1); });
    connect(m_cmdGetFile, &QPushButton::clicked, this, &frmImport::cmdGetFile_Click);
    connect(m_cmdGetDifferentTable, &QPushButton::clicked, this, &frmImport::cmdGetDifferentTable_Click);
    connect(m_cmdOk, &QPushButton::clicked, this, &frmImport::cmdOk_Click);
    connect(m_cmdImportToDB, &QPushButton::clicked, this, &frmImport::cmdImportToDB_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmImport::cmdCancel_Click);
    InstallWindowRules(this, {m_cmdCancel});
    // The close box unloads the window in every state; while a file waits
    // for the import it is no Cancel that backs out of the file.
    SetCloseBoxSteps(this, [this] {
        close();
        return true;
    });

    for (QLineEdit* box : {m_txtPath, m_txtName}) box->installEventFilter(this);

    // Loading.
    ResetImportState();
    SetGlobalsFromINIFile();
    LayOut();
    SizeTo(m_smallSize);
    LoadImportTableList();
}

void frmImport::LayOut()
{
    // The design's places, each moved down as far as the texts above it need
    // at the current font, so no control covers another's text.
    const auto height = [](QWidget* w, int design) { return std::max(design / 15, w->sizeHint().height()); };
    // Lefts and widths in twips as designed; tops and heights in pixels.
    const auto place = [](QWidget* w, int left, int top, int width, int h) { w->setGeometry(left / 15, top, width / 15, h); };
    // 120 twips gives a top of 8 pixels; the label then sits at x 8, with a width of 5415/15 =
    // 361.
    int y = 120 / 15;
    place(m_lblSelection, 120, y, 5415, height(m_lblSelection, 255));
    y += m_lblSelection->height() + 2;
    place(m_lstTables, 120, y, 3495, 2220 / 15);
    place(m_fpFields, 120, y, 8415, 2415 / 15);
    const int statusHeight = StatusHeight();
    // The small window is 3775/15 = 251 pixels wide and ends just below the list, which leaves the
    // grid and buttons out of sight.
    m_smallSize = QSize(3775 / 15, m_lstTables->geometry().bottom() + 1 + 8 + statusHeight);
    y = m_fpFields->geometry().bottom() + 1 + 4;
    place(m_lblFileFormat, 120, y, 8175, height(m_lblFileFormat, 255));
    y += m_lblFileFormat->height() + 2;
    place(m_txtFormat, 120, y, 8415, 1215 / 15);
    y = m_txtFormat->geometry().bottom() + 1 + 6;
    // The forgiven box takes room only while shown, so ShowForgiven lays the window out again when
    // it appears or goes.
    if (!m_txtForgiven->isHidden()) {
        place(m_txtForgiven, 120, y, 8415, 1215 / 15);
        y = m_txtForgiven->geometry().bottom() + 1 + 6;
    }
    const int labelHeight = std::max(height(m_lblPath, 255), height(m_lblFileName, 255));
    place(m_lblPath, 120, y, 1215, labelHeight);
    place(m_lblFileName, 2880, y, 1335, labelHeight);
    y += labelHeight + 1;
    const int boxHeight = std::max(height(m_txtPath, 285), height(m_txtName, 285));
    place(m_txtPath, 120, y, 2535, boxHeight);
    place(m_txtName, 2760, y, 2175, boxHeight);
    // The buttons end level with the text boxes they stand beside.
    int buttonHeight = 0;
    for (QPushButton* b : {m_cmdGetFile, m_cmdGetDifferentTable, m_cmdOk, m_cmdImportToDB, m_cmdCancel})
        buttonHeight = std::max(buttonHeight, height(b, 375));
    // A button wider than designed, for its caption, moves the ones after it.
    const int bottom = y + boxHeight;
    int right = 0;
    const std::vector<std::tuple<QPushButton*, int, int>> buttons = {
        {m_cmdGetFile, 240, 2295}, {m_cmdGetDifferentTable, 2640, 2295}, {m_cmdOk, 5040, 615},
        {m_cmdImportToDB, 5760, 1815}, {m_cmdCancel, 7680, 855}};
    for (const auto& [button, left, width] : buttons) {
        const QFontMetrics metrics = button->fontMetrics();
        // cmdCancel also reads "Cancel", the longer of its two captions.
        const QString caption = button == m_cmdCancel ? QStringLiteral("Cancel") : QString(button->text()).remove('&');
        // Each button starts at its design left or 6 pixels past the previous one's right. If
        // cmdGetFile (x 16) needs 170 pixels, it ends at 186, and the next button starts at
        // max(176, 192) = 192.
        const int x = std::max(left / 15, right + 6);
        const int w = std::max(width / 15, metrics.horizontalAdvance(caption) + 2 * metrics.averageCharWidth());
        button->setGeometry(x, bottom - buttonHeight, w, buttonHeight);
        right = x + w;
    }
    // The large window is at least 8700/15 = 580 pixels wide, or wider if the buttons need it.
    m_largeSize = QSize(std::max(8700 / 15, right + 8), bottom + 8 + statusHeight);
}

bool frmImport::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the chosen folder or name chooses the file anew; a click is
    // the left button.
    if ((watched == m_txtPath || watched == m_txtName) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        cmdGetFile_Click();
        // Returning true consumes the release, so the read-only box does no text selection of its
        // own.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

frmImport::~frmImport() = default;

void frmImport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Nothing to offer: the window closes as soon as it shows.
    if (m_tableCount == 0) QTimer::singleShot(0, this, &QDialog::reject);
}

void frmImport::SetStatus(const QString& text)
{
    m_status->setText(text);
}

void frmImport::ShowForgiven(const QString& text)
{
    m_txtForgiven->setPlainText(text);
    // Nothing changes in layout when the box's visibility already matches whether the text is
    // empty.
    if (m_txtForgiven->isHidden() == text.isEmpty()) return;
    m_txtForgiven->setVisible(!text.isEmpty());
    LayOut();
    // The window grows or shrinks with the box while fields are shown.
    if (!m_fpFields->isHidden()) SizeTo(m_largeSize);
}

int frmImport::StatusHeight() const
{
    // Tall enough for a line of text whether or not it holds one now.
    return std::max(300 / 15, m_status->fontMetrics().height() + 2 * m_status->frameWidth() + 2);
}

void frmImport::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FitToWidth();
}

void frmImport::SizeTo(const QSize& size)
{
    // A hidden window gets its resize event only when shown: fit now.
    resize(size);
    FitToWidth();
}

void frmImport::FitToWidth()
{
    // The status bar runs along the lower edge; the step's title ends
    // inside the window.
    const int h = StatusHeight();
    // Run after every resize, so the status bar and the title always match the current window
    // width.
    m_status->setGeometry(0, height() - h, width(), h);
    // The title is kept within 361 pixels and within the window less its left margin on both
    // sides.
    m_lblSelection->resize(std::min(5415 / 15, width() - 2 * m_lblSelection->x()), m_lblSelection->height());
    TakeFocusOnlyInSight();
}

void frmImport::TakeFocusOnlyInSight()
{
    // The small window leaves the buttons below its edge: a control the user
    // cannot see takes no focus until the window grows to show it.
    const char* const kPolicy = "FocusPolicyInSight";
    bool focusOutOfSight = false;
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The designed policy is saved once in a property. A widget that starts with NoFocus never
        // gets the property and is always skipped.
        if (!w->property(kPolicy).isValid()) {
            if (w->focusPolicy() == Qt::NoFocus) continue;
            w->setProperty(kPolicy, int(w->focusPolicy()));
        }
        const bool inSight = rect().intersects(w->geometry());
        w->setFocusPolicy(inSight ? Qt::FocusPolicy(w->property(kPolicy).toInt()) : Qt::NoFocus);
        if (!inSight && w->hasFocus()) focusOutOfSight = true;
    }
    // Focus on a control now out of sight moves on to the next control.
    if (focusOutOfSight) focusNextChild();
}

QString frmImport::StatusText() const
{
    return m_status->text();
}

QString frmImport::FormatText() const
{
    return m_txtFormat->toPlainText();
}

bool frmImport::CheckIfFileExists(const QString& path)
{
    // A bare drive such as "C:" or a path ending in a separator names no file, so it fails before
    // the file test.
    if (path.isEmpty() || path.endsWith(QLatin1Char(':')) || path.endsWith(QLatin1Char('/'))
        || path.endsWith(QLatin1Char('\\')))
        return false;
    return IsExistingFile(path);
}

void frmImport::LoadImportTableList()
{
    m_lstTables->clear();
    m_lstTables->setEnabled(true);
    m_tableCount = 0;
    for (const QString& text : pontera::LoadImportTableList()) {
        m_lstTables->addItem(text);
        ++m_tableCount;
    }
    m_lstTables->show();
    // With no tables, a disabled placeholder item is shown. ShowTableFields ignores it, and
    // showEvent closes the window because m_tableCount stays 0.
    if (m_tableCount == 0) {
        m_lstTables->addItem(QStringLiteral("No Selection Available"));
        m_lstTables->setEnabled(false);
    }
}

void frmImport::ResetImportState()
{
    m_txtFormat->clear();
    ShowForgiven(QString());
    SetStatus(QString());
    m_cmdImportToDB->setEnabled(false);
    // Both scans are dropped, so Import to Database cannot write results made for an earlier
    // selection or file.
    m_scan = LocationScan();
    m_recordScan = RecordScan();
}

bool frmImport::RecordKindOf(RecordKind* kind) const
{
    // Only these three tables are record kinds; for any other table false is returned and *kind is
    // left unset.
    if (m_tableName == QLatin1String("VehicleInfo")) *kind = RecordKind::Vehicle;
    else if (m_tableName == QLatin1String("EmployeeInfo")) *kind = RecordKind::Employee;
    else if (m_tableName == QLatin1String("CustomerInfo")) *kind = RecordKind::Customer;
    else return false;
    return true;
}

std::vector<ImportGridRow> frmImport::GridRows() const
{
    std::vector<ImportGridRow> rows;
    for (int r = 1; r <= m_fpFields->MaxRows(); ++r)
        rows.push_back({m_fpFields->Text(2, r), m_fpFields->Checked(1, r), m_fpFields->Locked(1, r)});
    return rows;
}

void frmImport::ListCheckedFields()
{
    QStringList names;
    for (const ImportGridRow& row : GridRows()) {
        if (row.checked) names << row.name;
    }
    // Appended to the format box, so callers clear it first when a fresh list is wanted.
    m_txtFormat->setPlainText(m_txtFormat->toPlainText() + CheckedFieldsText(names));
}

void frmImport::ShowTableFields(const QString& listText)
{
    const std::optional<ImportTableInfo> table = ImportTableOf(listText);
    if (!table || !m_lstTables->isEnabled()) return;
    BusyCursor busy;
    m_listText = listText;
    m_tableName = table->tableName;
    m_lblSelection->setText(table->selectionCaption);
    m_lblFileFormat->setText(table->fileFormatCaption);
    // The lookups are rebuilt on each table choice; whether any branch is on file picks the field
    // definitions to show.
    if (goDatabase) m_lookups = std::make_unique<cReferenceLookups>(*goDatabase);
    const bool branches = m_lookups && m_lookups->BranchExists(-1);
    // While the grid fills, m_gridReady is false, so FieldCheckClicked ignores the button signals
    // the filling raises.
    m_gridReady = false;
    const QStringList definitions = FieldDefinitionsOf(listText, branches);
    m_fpFields->SetMaxRows(int(definitions.size()));
    for (const QString& d : definitions) AddFieldDefinition(*m_fpFields, d);
    m_fpFields->resizeColumnsToContents();
    // An empty Tag makes the next header click check every field.
    m_fpFields->Tag.clear();
    m_gridReady = true;
    m_fpFields->show();
    m_txtFormat->clear();
    ListCheckedFields();
    m_lstTables->hide();
    m_cmdOk->show();
    m_txtFormat->show();
    m_lblFileFormat->show();
    SizeTo(m_largeSize);
}

void frmImport::HeaderClicked(int col)
{
    if (col != 1) return;
    // The header click alternates: with Tag empty every box is checked; otherwise only locked
    // boxes stay checked.
    const bool all = m_fpFields->Tag.isEmpty();
    m_fpFields->Tag = all ? QStringLiteral("1") : QString();
    for (int r = 1; r <= m_fpFields->MaxRows(); ++r)
        m_fpFields->SetChecked(1, r, m_fpFields->Locked(1, r) || all);
}

void frmImport::FieldCheckClicked(int col, int row, int buttonDown)
{
    Q_UNUSED(col);
    Q_UNUSED(row);
    if (!m_gridReady) return;
    // Changing the selection allows a fresh OK when a file is chosen, and drops any scan already
    // made.
    if (!m_txtPath->text().isEmpty() && !m_txtName->text().isEmpty()) m_cmdOk->setEnabled(true);
    ResetImportState();
    ListCheckedFields();
    // A release (buttonDown 0) clears Tag, so the next header click checks all fields again.
    if (buttonDown == 0) m_fpFields->Tag.clear();
}

void frmImport::ShowFileControls(bool chosen)
{
    m_cmdGetFile->setVisible(!chosen);
    m_cmdGetDifferentTable->setVisible(!chosen);
    for (QWidget* w : std::initializer_list<QWidget*>{m_lblPath, m_txtPath, m_lblFileName, m_txtName}) w->setVisible(chosen);
}

void frmImport::ShowChosenFile(const QString& folder, const QString& name)
{
    ShowFileControls(true);
    QFont bold = m_txtPath->font();
    bold.setBold(true);
    m_txtPath->setFont(bold);
    m_txtName->setFont(bold);
    m_txtPath->setText(folder);
    m_txtName->setText(name);
    m_cmdOk->setEnabled(true);
    m_cmdImportToDB->setEnabled(false);
    SetStatus(QString());
    ShowForgiven(QString());
}

void frmImport::cmdGetFile_Click()
{
    const QString path = GetOpenFileName(this, QStringLiteral("Open"), QString(),
                                         QStringLiteral("Text Files (*.txt);;All Files (*)"));
    if (path.isEmpty()) return;
    const QFileInfo info(path);
    QString folder = info.absolutePath();
    // A trailing slash is added because cmdOk_Click forms the file path by joining folder and
    // name.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    ShowChosenFile(folder, info.fileName());
}

void frmImport::cmdGetDifferentTable_Click()
{
    // The grid is emptied with m_gridReady false, so no check handler runs on the removed rows.
    m_gridReady = false;
    m_fpFields->SetMaxRows(0);
    m_gridReady = true;
    m_lblSelection->setText(QStringLiteral("Select Data to Import to the Database"));
    m_lblFileFormat->hide();
    m_txtFormat->clear();
    ShowForgiven(QString());
    SetStatus(QString());
    m_fpFields->hide();
    m_txtFormat->hide();
    m_cmdOk->hide();
    // The list first, so that a focus the small window leaves out of sight
    // has it to go to.
    LoadImportTableList();
    SizeTo(m_smallSize);
}

void frmImport::cmdOk_Click()
{
    BusyCursor busy;
    m_txtFormat->clear();
    ShowForgiven(QString());
    ListCheckedFields();
    const QString file = m_txtPath->text() + m_txtName->text();
    if (!CheckIfFileExists(file)) {
        ShowExportMessage(0, QStringLiteral("File does not exist : ") + file);
        return;
    }
    // Without a database there are no lookups, and OK does nothing more.
    if (!m_lookups && goDatabase) m_lookups = std::make_unique<cReferenceLookups>(*goDatabase);
    if (!m_lookups) return;
    // The reference tables are read again, so the scan checks against what is on file now.
    m_lookups->Refresh();
    const auto progress = [this](int percent) {
        SetStatus(QString::number(percent) + QStringLiteral(" % Completed"));
        QCoreApplication::processEvents();
    };
    RecordKind kind;
    const bool records = RecordKindOf(&kind);
    ImportFailure failure;
    const bool shown = isVisible();
    {
        // The scan takes no user input; a title-bar close given meanwhile
        // closes the window as the scan returns.
        InputHold hold;
        // The result is kept in the member for Import to Database, and only its failure is read
        // here. Location files are scanned in the lighter mode when not in full mode.
        failure = records ? (m_recordScan = ScanRecordFile(file, GridRows(), kind, *m_lookups, progress)).failure
                          : (m_scan = ScanLocationFile(file, GridRows(), !IsFullMode(), *m_lookups, progress)).failure;
    }
    // If the window was closed during the scan, nothing more is shown.
    if (shown && !isVisible()) return;  // closed by its title bar during the scan
    // On a failed scan both scans are cleared, and Browse returns so another file can be chosen.
    if (failure.status != 0) {
        ShowExportMessage(0, ImportErrorMessage(failure));
        m_scan = LocationScan();
        m_recordScan = RecordScan();
        ShowFileControls(false);
        return;
    }
    SetStatus(QStringLiteral("Getting Data to Import"));
    // The view is built on top of the checked-field list already in the box.
    m_txtFormat->setPlainText(records ? RecordConfirmationView(m_txtFormat->toPlainText(), m_recordScan.rows,
                                                               m_recordScan.carried, kind)
                                      : LocationConfirmationView(m_txtFormat->toPlainText(), m_scan.rows, m_scan.carried));
    ShowForgiven(ForgivenValuesText(records ? m_recordScan.forgiven : m_scan.forgiven));
    m_cmdImportToDB->setEnabled(true);
    SetStatus(QStringLiteral("Text File is ready to be imported."));
    m_cmdOk->setEnabled(false);
    // The caption switches cmdCancel to backing out of this file; cmdCancel_Click checks the
    // caption to decide.
    m_cmdCancel->setText(QStringLiteral("Cancel"));
}

void frmImport::cmdImportToDB_Click()
{
    BusyCursor busy;
    ImportWriteResult result;
    const auto ask = [](const QString& q) { return AskExportQuestion(0, q); };
    RecordKind kind;
    // Writing needs an open database. Records are written only in full mode, and locations only
    // for CommonLocations, each only when the scan has rows.
    if (goDatabase && gbDatabaseOpen) {
        if (RecordKindOf(&kind) && IsFullMode() && !m_recordScan.rows.empty())
            result = WriteRecordRows(*goDatabase, m_recordScan, ask, Today());
        else if (m_tableName == QLatin1String("CommonLocations") && !m_scan.rows.empty())
            result = WriteLocationRecords(*goDatabase, m_scan, ask);
    }
    if (!result.message.isEmpty()) ShowExportMessage(0, result.message);
    m_cmdImportToDB->setEnabled(false);
    m_cmdGetFile->show();
    m_cmdGetDifferentTable->show();
    m_cmdCancel->setText(QStringLiteral("Close"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_lblPath, m_lblFileName, m_txtPath, m_txtName}) w->hide();
    // Nothing is stored on a stop or an error: the values that "will be
    // stored empty or 0" are not, so their list goes.
    ShowForgiven(result.status == 0 ? ForgivenValuesText(result.forgiven, true) : QString());
    if (result.status == 0) {
        // The completion text uses the file name before the boxes are cleared below.
        SetStatus(ImportCompletedText(m_txtName->text(), result.forgiven.total));
        m_txtName->clear();
        m_txtPath->clear();
    } else if (result.status == 7) {
        SetStatus(QStringLiteral("Cancel Importing File. Duplicate Value"));
        m_cmdOk->setEnabled(false);
    } else {
        SetStatus(QStringLiteral("Error Importing File. Check your file"));
        m_cmdOk->setEnabled(false);
    }
    // Both scans are dropped whatever the outcome, so the same scan is never written twice.
    m_scan = LocationScan();
    m_recordScan = RecordScan();
}

void frmImport::cmdCancel_Click()
{
    m_txtFormat->clear();
    ShowForgiven(QString());
    // With the "Cancel" caption, the click backs out of the file but keeps the table and its field
    // selection; with "Close" it closes the window.
    if (m_cmdCancel->text() == QLatin1String("Cancel")) {
        ListCheckedFields();
        m_cmdImportToDB->setEnabled(false);
        ShowFileControls(false);
        m_txtPath->clear();
        m_txtName->clear();
        m_cmdCancel->setText(QStringLiteral("Close"));
        return;
    }
    reject();
}

void ShowImportWindow(QWidget* owner)
{
    // The window is modal and is destroyed when exec returns.
    frmImport window(owner);
    window.exec();
}

}  // namespace pontera

#include "moc_frmImport.cpp"
