/*
 * Implements the export dialog. The user picks a data type from a list and ticks fields, whose
 * tick order becomes the preview columns. The user then chooses all records, a date range, or GPS
 * subjects plus dates; a scan reads up to 20 rows into a record grid through a cExportSource from
 * MakeSource, which are turned into text lines and written to a file by RunExport. Button captions
 * ("Cancel"/"Close", "Preview File"/"Create File", "Undo Date"/"Undo Time") are read back as mode
 * flags, and m_selectionMode records All or Date. m_cancel, set by Cancel or a close, is polled
 * through ServeEvents inside long loops. m_running tells CancelAction and closeEvent to leave the
 * stopping to the loop, and globals such as glSubjectTrackIDs and gsCalendarDate carry results
 * back from the subject chooser and the date window.
 */
#include "export/frmExport.h"

#include "core/COM_Date.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/globals.h"
#include "export/ExportPreviewText.h"
#include "export/PonteraServices.h"
#include "export/StartRights.h"
#include "export/cGpsSource.h"
#include "export/cLocationSource.h"
#include "export/cTimeInventorySource.h"
#include "export/frmExportCalendar.h"
#include "export/frmTrackSubjects.h"
#include "platform/dialogs/CommonDialog.h"
#include "platform/grid/cSpreadGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace pontera {

namespace {

// Upper bound on the rows RunPreview reads into the record grid; the scan stops at 20 even when
// Count reports more.
constexpr int kPreviewRows = 20;
// Compared with m_availableCount in ReturnToRecordsView; since m_availableCount is set only for
// Time, every other type gets Select All back (0 <= 200).
constexpr long kRecordLimit = 200;
// Back colour of boxes and cells the user can act on; ButtonFace marks the locked ones.
const QColor kWhite(255, 255, 255);

// The button is owned by parent through Qt's parent-child ownership, and its object name matches
// the member it is stored in.
QPushButton* Button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QColor ButtonFace()
{
    return QApplication::palette().color(QPalette::Button);
}

// Window colour of the application palette, used for date boxes that are cleared and not open for
// a date.
QColor ScrollBarColour()
{
    return QApplication::palette().color(QPalette::Window);
}

// Only the Base role changes, so the box's text colour and frame stay as they are.
void SetBoxColour(QLineEdit* box, const QColor& colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

}  // namespace

frmExport::frmExport(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmExport");
    setWindowTitle(QStringLiteral("Export"));
    // The event pump and the two child windows are reached only through these members, so
    // ServeEvents, cmdAll_Click and the date buttons run whatever callables they hold.
    // cmdAll_Click reads glSubjectTrackID after the chooser closes, and the date handlers read
    // gsCalendarDate after the calendar closes.
    ProcessEvents = [] { QApplication::processEvents(); };
    ShowSubjectChooser = [](frmExport* owner) {
        frmTrackSubjects chooser(owner);
        chooser.exec();
    };
    ShowCalendar = [](frmExport* owner) {
        // The calendar gets the table name and filter ID, both set in SelectDataType before any
        // date button can be used.
        frmExportCalendar calendar(owner->ExportTableName, owner->ExportFilterID, owner);
        calendar.exec();
    };

    auto* layout = new QVBoxLayout(this);
    m_lstTables = new QListWidget(this);
    m_lstTables->setObjectName("lstTables");
    m_lblSelection = new QLabel(QStringLiteral("Select One"), this);
    m_lblSelection->setObjectName("lblSelection");
    // Field grid: column 1 is a checkbox, 2 the tick order, 3 the field name, 4 the data type and
    // 5 the heading written to the text file; row 0 holds the headings and data rows start at 1.
    m_fpFields = new cSpreadGrid(this);
    m_fpFields->setObjectName("fpFields");
    m_fpFields->SetMaxCols(5);
    const QStringList headings = {"Chck Field", "Field Order", "Field Name", "Data Type", "Text File Header"};
    // SetText takes the column first, then the row; row 0 is the heading row.
    for (int c = 1; c <= 5; ++c) m_fpFields->SetText(c, 0, headings[c - 1]);
    m_fpFields->verticalHeader()->hide();
    m_fpFields->horizontalHeader()->setStretchLastSection(true);
    // Record grid: column 1 numbers the records, and columns 2 onward follow the ticked fields in
    // tick order (see BuildPreviewColumns).
    m_fpRecords = new cSpreadGrid(this);
    m_fpRecords->setObjectName("fpRecords");
    m_fpRecords->SetMaxCols(1);
    m_fpRecords->SetText(1, 0, QStringLiteral("Record Number"));
    m_fpRecords->verticalHeader()->hide();
    // One column, with one row per line of the text preview: row 1 is the heading line and each
    // later row is one record.
    m_previewTextFile = new cSpreadGrid(this);
    m_previewTextFile->setObjectName("previewTextFile");
    m_previewTextFile->SetMaxCols(1);
    m_previewTextFile->horizontalHeader()->hide();
    // Its lines are shown whole and scroll sideways, as in a list box.
    m_previewTextFile->setTextElideMode(Qt::ElideNone);
    m_previewTextFile->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Resize events of the viewport reach eventFilter, which refits the single column to the new
    // width.
    m_previewTextFile->viewport()->installEventFilter(this);
    m_previewTextFile->hide();
    m_lblFilePreview = new QLabel(QStringLiteral("Text File Preview"), this);
    m_lblFilePreview->setObjectName("lblFilePreview");
    m_lblFilePreview->hide();

    m_cmdAll = Button("cmdAll", QStringLiteral("Select All Records"), this);
    m_cmdDate = Button("cmdDate", QStringLiteral("Select Records by Date"), this);
    m_lblStart = new QLabel(QStringLiteral("From:"), this);
    m_lblStart->setObjectName("lblStart");
    m_lblStop = new QLabel(QStringLiteral("Thru:"), this);
    m_lblStop->setObjectName("lblStop");
    m_txtStart = new QLineEdit(this);
    m_txtStart->setObjectName("txtStart");
    m_txtStop = new QLineEdit(this);
    m_txtStop->setObjectName("txtStop");
    for (QLineEdit* box : {m_txtStart, m_txtStop}) {
        box->setReadOnly(true);  // filled through the date window only
        box->setMaximumWidth(100);
        // Clicks on the boxes reach eventFilter, which opens the date window when the matching
        // button is enabled.
        box->installEventFilter(this);
    }
    m_cmdStart = Button("cmdStart", QStringLiteral("..."), this);
    m_cmdStop = Button("cmdStop", QStringLiteral("..."), this);
    m_cmdStart->setFixedWidth(32);
    m_cmdStop->setFixedWidth(32);
    m_cmdOk = Button("cmdOk", QStringLiteral("Scan Database"), this);
    m_cmdPreviewExport = Button("cmdPreviewExport", QStringLiteral("Preview File"), this);
    m_cmdCancelClose = Button("cmdCancelClose", QStringLiteral("Close"), this);
    m_cmdFormatDate = Button("cmdFormatDate", QStringLiteral("Format Date"), this);
    m_cmdFormatTime = Button("cmdFormatTime", QStringLiteral("Format Time"), this);
    m_status = new QLabel(this);
    m_status->setObjectName("StatBar");
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setFrameShadow(QFrame::Sunken);

    // m_grids is kept so that SelectDataType can change the stretch of the two halves.
    auto* grids = m_grids = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(m_lblSelection);
    left->addWidget(m_lstTables);
    left->addWidget(m_fpFields, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(m_lblFilePreview);
    right->addWidget(m_fpRecords, 1);
    right->addWidget(m_previewTextFile, 1);
    // While only the type list shows, it takes the whole width; the grids
    // share it once a type is chosen.
    grids->addLayout(left, 1);
    grids->addLayout(right, 0);
    auto* selection = new QHBoxLayout;
    selection->addWidget(m_cmdAll);
    selection->addWidget(m_cmdDate);
    selection->addSpacing(12);
    selection->addWidget(m_lblStart);
    selection->addWidget(m_txtStart);
    selection->addWidget(m_cmdStart);
    selection->addWidget(m_lblStop);
    selection->addWidget(m_txtStop);
    selection->addWidget(m_cmdStop);
    selection->addStretch();
    auto* actions = new QHBoxLayout;
    actions->addWidget(m_cmdOk);
    actions->addWidget(m_cmdFormatDate);
    actions->addWidget(m_cmdFormatTime);
    actions->addStretch();
    actions->addWidget(m_cmdPreviewExport);
    actions->addWidget(m_cmdCancelClose);
    layout->addLayout(grids, 1);
    layout->addLayout(selection);
    layout->addLayout(actions);
    layout->addWidget(m_status);

    // Both activation and click choose the type; SelectDataType ignores every call after the
    // first, so a click that raises both signals sets the window up only once.
    connect(m_lstTables, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { SelectDataType(item->text()); });
    connect(m_lstTables, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { SelectDataType(item->text()); });
    // Only checkbox changes in column 1 are acted on; FieldGridButtonClicked filters out the rest.
    connect(m_fpFields, &cSpreadGrid::ButtonClicked, this, &frmExport::FieldGridButtonClicked);
    connect(m_cmdAll, &QPushButton::clicked, this, &frmExport::cmdAll_Click);
    connect(m_cmdDate, &QPushButton::clicked, this, &frmExport::cmdDate_Click);
    connect(m_cmdStart, &QPushButton::clicked, this, &frmExport::cmdStart_Click);
    connect(m_cmdStop, &QPushButton::clicked, this, &frmExport::cmdStop_Click);
    connect(m_cmdOk, &QPushButton::clicked, this, &frmExport::cmdOk_Click);
    connect(m_cmdPreviewExport, &QPushButton::clicked, this, &frmExport::cmdPreviewExport_Click);
    connect(m_cmdCancelClose, &QPushButton::clicked, this, &frmExport::cmdCancelClose_Click);
    InstallWindowRules(this, {m_cmdCancelClose});
    connect(m_cmdFormatDate, &QPushButton::clicked, this, &frmExport::cmdFormatDate_Click);
    connect(m_cmdFormatTime, &QPushButton::clicked, this, &frmExport::cmdFormatTime_Click);

    // Until a data type is chosen only the list is usable.
    for (QWidget* w : std::initializer_list<QWidget*>{m_fpFields, m_fpRecords, m_cmdAll, m_cmdDate, m_cmdStart,
                                                      m_cmdStop, m_cmdOk, m_cmdPreviewExport, m_cmdFormatDate,
                                                      m_cmdFormatTime, m_lblStart, m_lblStop})
        w->setEnabled(false);
    // Everything except the type list, the selection label, the status bar and Close is hidden
    // until a type is chosen.
    for (QWidget* w : std::initializer_list<QWidget*>{m_fpFields, m_fpRecords, m_cmdAll, m_cmdDate, m_lblStart, m_lblStop,
                                                      m_txtStart, m_txtStop, m_cmdStart, m_cmdStop, m_cmdOk,
                                                      m_cmdFormatDate, m_cmdFormatTime, m_cmdPreviewExport})
        w->hide();
    SetGlobalsFromINIFile();
    LoadDataTypeList();
    // The window is small while only the list shows; SelectDataType enlarges it to 880 by 560.
    resize(260, 300);
}

frmExport::~frmExport() = default;

// Returns 1 when CommonLocations has at least one row. Returns -1 when there is no goDAO or its
// last error is non-zero; the status and a message report that case, and Preview File is disabled.
// Otherwise returns 0 with a "no records" status. A failed Records_Exist and an empty table are
// told apart only by LastErrorNumber.
int frmExport::CheckLocationDataExists()
{
    if (goDAO && Records_Exist(*goDAO, QStringLiteral("SELECT 1 FROM CommonLocations LIMIT 1"), {})) return 1;
    if (!goDAO || goDAO->LastErrorNumber != 0) {
        // The extra text comes from the database object when there is one; otherwise the message
        // carries only the fixed text.
        const QString description = goDAO && goDAO->Db ? goDAO->Db->LastErrorText() : QString();
        SetStatus(QStringLiteral("Error opening Pinpoint  data."));
        m_cmdPreviewExport->setEnabled(false);
        ShowExportMessage(0, QStringLiteral("Error opening Pinpoint  data.\r") + description);
        return -1;
    }
    SetStatus(QStringLiteral("There are no records available."));
    return 0;
}

void frmExport::LoadDataTypeList()
{
    m_lstTables->clear();
    // The callback answers true only for a result of 1, so a read error counts the same as no
    // location data when the offered list is built.
    const OfferedTypes offered = pontera::LoadDataTypeList([this] { return CheckLocationDataExists() == 1; });
    // With nothing offered, the list holds one placeholder and is disabled, so no type can be
    // chosen.
    if (offered.listTexts.isEmpty()) {
        m_lstTables->addItem(QStringLiteral("No Selection Available"));
        m_lstTables->setEnabled(false);
        return;
    }
    m_lstTables->addItems(offered.listTexts);
    // Wide enough for its longest entry, so no entry is cut.
    m_lstTables->setMinimumWidth(m_lstTables->sizeHintForColumn(0) + 2 * m_lstTables->frameWidth() + 8);
}

void frmExport::SetStatus(const QString& text)
{
    m_status->setText(text);
}

QString frmExport::StatusText() const
{
    return m_status->text();
}

// Each call makes a new source with its own statement and lookup state, so counting, the scan and
// the file run never share reads. MapLocations and Pinpoints share cLocationSource, and only a
// type outside the switch gives null.
std::unique_ptr<cExportSource> frmExport::MakeSource() const
{
    switch (m_type) {
    case ExportDataType::Time:
        return std::make_unique<cTimeInventorySource>(*goDatabase, cTimeInventorySource::Kind::Time);
    case ExportDataType::Inventory:
        return std::make_unique<cTimeInventorySource>(*goDatabase, cTimeInventorySource::Kind::Inventory);
    case ExportDataType::Gps: return std::make_unique<cGpsSource>(*goDatabase);
    case ExportDataType::MapLocations:
    case ExportDataType::Pinpoints: return std::make_unique<cLocationSource>(*goDatabase);
    }
    return nullptr;
}

// Runs once per window: m_typeChosen stays set, and a list text DataTypeOfListText doesn't know,
// or a missing database, leaves the window unchanged. It fills the field grid, probes for any rows
// to export, then swaps the type list for the grids and the selection buttons.
void frmExport::SelectDataType(const QString& listText)
{
    if (m_typeChosen || !DataTypeOfListText(listText, &m_type) || !goDatabase) return;
    m_typeChosen = true;
    // A new choice starts from filter 0 and all records; ExportTableName and ExportFilterID are
    // what the date window receives.
    ExportFilterID = 0;
    m_selectionMode = QStringLiteral("All");
    const ExportDataTypeInfo info = InfoOf(m_type);
    ExportTableName = info.tableName;
    m_lblSelection->setText(info.caption);
    m_fields = FieldListOf(m_type);

    // The field grid: only the heading column can be typed into.
    m_gridReady = false;
    // m_order is sized to the field count before any tick arrives, and the order numbers it hands
    // out are indexed by grid row.
    m_fpFields->SetMaxRows(int(m_fields.size()));
    m_order.Reset(int(m_fields.size()));
    for (int r = 1; r <= int(m_fields.size()); ++r) {
        const ExportFieldDef& f = m_fields[size_t(r - 1)];
        m_fpFields->SetCheckBox(1, r);
        m_fpFields->SetText(3, r, f.name);
        m_fpFields->SetText(4, r, f.type);
        // The file heading starts as the field name and is the only cell left editable; Columns
        // reads it back when the file is built.
        m_fpFields->SetText(5, r, f.name);
        for (int c = 2; c <= 4; ++c) m_fpFields->SetLocked(c, r, true);
        m_fpFields->SetLocked(5, r, false);
    }
    m_fpFields->resizeColumnsToContents();
    m_gridReady = true;

    // The probe: anything to export at all?
    auto source = MakeSource();
    // m_probe ends as 1 (rows exist), 0 (none) or -1 (read error); non-GPS sources are counted
    // with a default-constructed selection.
    long count = 0;
    ExportSelection any;
    QString failure;
    // GPS is probed by looking for any GPSCoordinates row directly, not through its source; an
    // error is told apart from an empty table by goDAO's LastErrorNumber, and its text is taken
    // from goDatabase.
    if (m_type == ExportDataType::Gps) {
        const bool rows = goDAO && Records_Exist(*goDAO, QStringLiteral("SELECT 1 FROM GPSCoordinates LIMIT 1"), {});
        m_probe = rows ? 1 : (goDAO && goDAO->LastErrorNumber ? -1 : 0);
        if (m_probe < 0) failure = goDatabase->LastErrorText();
    } else if (source->Count(any, count)) {
        m_probe = count > 0 ? 1 : 0;
    } else {
        m_probe = -1;
        failure = source->ErrorText();
    }
    // Only Time keeps its count, because ReturnToRecordsView compares it with kRecordLimit; for
    // every other type it stays 0.
    m_availableCount = m_type == ExportDataType::Time ? count : 0;
    // The wording for a failed probe comes from FailureTextOf for ExportStep::Probe.
    if (m_probe < 0) ReportFailure(ExportStep::Probe, false, 0, failure);
    if (m_probe == 0) SetStatus(QStringLiteral("There are no records available."));
    // Rows to export: what the status said before (the load's location probe) is gone.
    const bool tableProbe = m_type == ExportDataType::Gps || m_type == ExportDataType::Time
                         || m_type == ExportDataType::Inventory;
    if (m_probe > 0 && tableProbe) SetStatus(QString());

    // The left half (type list, field grid) gets 5 parts of the width and the right half (records,
    // preview) gets 6.
    m_grids->setStretch(0, 5);
    m_grids->setStretch(1, 6);
    m_fpFields->show();
    m_fpRecords->show();
    // The record grid holds no rows until a scan, and BuildPreviewColumns resets its columns on
    // every tick.
    m_fpRecords->SetMaxCols(int(m_fields.size()) + 1);
    m_fpRecords->SetMaxRows(0);
    m_fpRecords->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{m_cmdAll, m_cmdDate, m_lblStart, m_lblStop, m_txtStart,
                                                      m_txtStop, m_cmdStart, m_cmdStop, m_cmdOk, m_cmdFormatDate,
                                                      m_cmdFormatTime, m_cmdPreviewExport})
        w->show();
    // For GPS the first button chooses subjects instead of selecting all records; cmdAll_Click
    // recognises that mode by these captions.
    if (m_type == ExportDataType::Gps) {
        m_cmdAll->setText(IsFullMode() ? QStringLiteral("Select Employee") : QStringLiteral("Select Unit"));
        if (!IsFullMode()) m_cmdDate->setText(QStringLiteral("Select Date"));
    }
    // Both selection buttons wait for a ticked field; UpdateSelectionButtons enables them.
    m_cmdAll->setEnabled(false);
    m_cmdDate->setEnabled(false);
    SetBoxColour(m_txtStart, ButtonFace());
    SetBoxColour(m_txtStop, ButtonFace());
    resize(880, 560);
    // With nothing to export or an unreadable database, the field grid stays disabled, so no field
    // can be ticked and the selection buttons are never enabled.
    if (m_probe == 0) {
        m_fpFields->setEnabled(false);
        ShowExportMessage(0, QStringLiteral("There are no records available."));
    } else if (m_probe < 0) {
        m_fpFields->setEnabled(false);
        ShowExportMessage(0, QStringLiteral("Cannot read database."));
    } else {
        m_fpFields->setEnabled(true);
    }
    // Hidden last, so the focus a keyboard user had in the list goes on to
    // the field grid when it is usable.
    m_lstTables->hide();
}

// Returns the grid row (from 1) whose field-name column equals name, or 0 if none matches; Columns
// uses 0 to fall back to the name itself.
int frmExport::FieldRowOf(const QString& name) const
{
    for (int r = 1; r <= m_fpFields->MaxRows(); ++r) {
        if (m_fpFields->Text(3, r) == name) return r;
    }
    return 0;
}

// buttonDown is 1 for a tick. m_gridReady is false while SelectDataType fills the grid or
// ApplyFormat rewrites cells, so button signals raised during those rewrites are not taken as user
// ticks.
void frmExport::FieldGridButtonClicked(int col, int row, int buttonDown)
{
    m_cancel = false;
    if (!m_gridReady || col != 1) return;
    if (buttonDown == 1) m_order.Tick(row);
    else m_order.Untick(row);
    // Every row is refreshed from m_order, not only the clicked one, so the order column matches
    // its state after this change whatever other rows it renumbers.
    for (int r = 1; r <= m_fpFields->MaxRows(); ++r) m_fpFields->SetText(2, r, m_order.OrderText(r));
    // Any change of fields discards the scanned rows, dates and formatting, since the preview
    // columns no longer match them.
    ResetSelection();
    BuildPreviewColumns();
}

// Puts the selection back to the point before a scan: format buttons back to their plain captions
// and disabled, date boxes emptied and coloured as closed, Scan disabled, and preview rows
// dropped.
void frmExport::ResetSelection()
{
    m_cmdFormatDate->setText(QStringLiteral("Format Date"));
    m_cmdFormatTime->setText(QStringLiteral("Format Time"));
    m_cmdFormatDate->setEnabled(false);
    m_cmdFormatTime->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{m_cmdOk, m_lblStart, m_lblStop, m_cmdStart, m_cmdStop})
        w->setEnabled(false);
    m_txtStart->clear();
    m_txtStop->clear();
    SetBoxColour(m_txtStart, ScrollBarColour());
    SetBoxColour(m_txtStop, ScrollBarColour());
    ClearPreviewRows();
}

// Drops the scanned rows together with the values saved before formatting; with the saved values
// empty, an undo in ApplyFormat restores nothing instead of writing old values into new rows.
void frmExport::ClearPreviewRows()
{
    m_cmdPreviewExport->setEnabled(false);
    m_fpRecords->SetMaxRows(0);
    m_recordCount = 0;
    m_fpRecords->setEnabled(true);
    m_savedDates.clear();
    m_savedTimes.clear();
}

// Column 1 stays the record number, and the field at position i of RowsInOrder lands in column
// i+2. For example, RowsInOrder of {4, 2} puts row 4's name in column 2 and row 2's name in column
// 3.
void frmExport::BuildPreviewColumns()
{
    const std::vector<int> rows = m_order.RowsInOrder();
    m_fpRecords->SetMaxCols(1 + int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString name = m_fpFields->Text(3, rows[i]);
        m_fpRecords->SetText(int(i) + 2, 0, name);
        m_fpRecords->SetColWidthChars(int(i) + 2, PreviewColumnWidth(name));
    }
    UpdateSelectionButtons();
}

// With no field ticked, nothing can be selected. Only Time and Inventory offer the date button
// here; for the other types the first button (the subject choice for GPS) is the only way on, and
// GPS gets its date button later from cmdAll_Click or cmdOk_Click.
void frmExport::UpdateSelectionButtons()
{
    const bool ticked = !m_order.RowsInOrder().empty();
    if (m_type == ExportDataType::Time || m_type == ExportDataType::Inventory) {
        m_cmdAll->setText(QStringLiteral("Select All Records"));
        m_cmdAll->setEnabled(ticked);
        m_cmdDate->setEnabled(ticked);
    } else {
        m_cmdAll->setEnabled(ticked);
        m_cmdDate->setEnabled(false);
    }
}

// Builds one entry per preview column from column 2 onward: the field name, the user's file
// heading from field-grid column 5, and the data type from column 4. A column whose name matches
// no field row keeps its name as the heading and gets an empty type.
std::vector<ExportColumn> frmExport::Columns() const
{
    std::vector<ExportColumn> columns;
    for (int c = 2; c <= m_fpRecords->MaxCols(); ++c) {
        const QString name = m_fpRecords->Text(c, 0);
        const int row = FieldRowOf(name);
        columns.push_back({name, row ? m_fpFields->Text(5, row) : name, row ? m_fpFields->Text(4, row) : QString()});
    }
    return columns;
}

// Built from the widgets on every call. GPS always selects by date; for other types the date mode
// holds only when both boxes convert to positive numbers, so a half-filled range falls back to all
// records.
ExportSelection frmExport::CurrentSelection() const
{
    ExportSelection s;
    s.exportFilterID = ExportFilterID;
    s.byDate = m_selectionMode == QLatin1String("Date") || m_type == ExportDataType::Gps;
    s.start = m_txtStart->text().isEmpty() ? 0 : ConvertStandard2FieldDate(m_txtStart->text()).toInt();
    s.stop = m_txtStop->text().isEmpty() ? 0 : ConvertStandard2FieldDate(m_txtStop->text()).toInt();
    if (m_type != ExportDataType::Gps && (s.start <= 0 || s.stop <= 0)) s.byDate = false;
    if (m_type == ExportDataType::Gps) {
        s.severalSubjects = glSubjectTrackIDs.size() > 1;
        // With several IDs in glSubjectTrackIDs, the first element is skipped and the rest become
        // the subjects; with one or none, glSubjectTrackID is used when positive. For example {a,
        // b, c} gives subjects {b, c}.
        if (s.severalSubjects) s.subjects.assign(glSubjectTrackIDs.begin() + 1, glSubjectTrackIDs.end());
        else if (glSubjectTrackID > 0) s.subjects.push_back(glSubjectTrackID);
    }
    // The format flags follow the button captions, where "Undo ..." means the format is applied in
    // the grid; CreateFile passes them on, and cmdOk_Click clears them for the scan.
    s.formatDate = m_cmdFormatDate->text() == QLatin1String("Undo Date");
    s.formatTime = m_cmdFormatTime->text() == QLatin1String("Undo Time");
    return s;
}

// Returns true only when the probe found no rows; it then disables the selection buttons, and the
// status shows m_recordCount.
bool frmExport::NothingToSelect()
{
    if (m_probe != 0) return false;
    m_cmdAll->setEnabled(false);
    m_cmdDate->setEnabled(false);
    SetStatus(QString::number(m_recordCount) + QStringLiteral("  Record(s) found"));
    return true;
}

// For non-GPS types this arms Scan for all records. For GPS, whose button reads Select Unit or
// Select Employee, it opens the subject chooser instead and enables the date button only once a
// subject was chosen (glSubjectTrackID non-zero).
void frmExport::cmdAll_Click()
{
    m_cancel = false;
    if (NothingToSelect()) return;
    for (QWidget* w : std::initializer_list<QWidget*>{m_cmdOk, m_cmdPreviewExport, m_cmdFormatDate, m_cmdFormatTime,
                                                      m_cmdStart, m_cmdStop})
        w->setEnabled(false);
    // Subject and calendar results from an earlier selection are dropped before a new one starts.
    glSubjectTrackID = 0;
    m_recordCount = 0;
    m_txtStart->clear();
    m_txtStop->clear();
    SetBoxColour(m_txtStart, ScrollBarColour());
    SetBoxColour(m_txtStop, ScrollBarColour());
    m_selectionMode = QStringLiteral("All");
    gsCalendarDate.clear();
    if (m_cmdAll->text() == QLatin1String("Select Unit") || m_cmdAll->text() == QLatin1String("Select Employee")) {
        glSubjectTrackIDs.clear();
        ShowSubjectChooser(this);
        if (glSubjectTrackID == 0) return;
        m_cmdAll->setEnabled(false);
        m_cmdDate->setEnabled(true);
        return;
    }
    ClearPreviewRows();
    m_cmdDate->setEnabled(false);
    m_cmdAll->setEnabled(false);
    m_cmdOk->setEnabled(true);
    m_lblStart->setEnabled(false);
    m_lblStop->setEnabled(false);
    // From here the Close button cancels, and CancelAction returns the window to the field view.
    m_cmdCancelClose->setText(QStringLiteral("Cancel"));
}

// Switches to a date range. The start and stop buttons open for Time, Inventory and GPS, and Time
// and Inventory also get Select All back so the user can switch to all records.
void frmExport::cmdDate_Click()
{
    m_cancel = false;
    if (NothingToSelect()) return;
    m_selectionMode = QStringLiteral("Date");
    for (QWidget* w : std::initializer_list<QWidget*>{m_cmdFormatDate, m_cmdFormatTime, m_cmdPreviewExport, m_cmdOk})
        w->setEnabled(false);
    SetStatus(QString());
    // Leaving the Undo caption turns off the format flag that CurrentSelection reads from it.
    if (m_cmdFormatDate->text() == QLatin1String("Undo Date")) m_cmdFormatDate->setText(QStringLiteral("format Date"));
    if (m_cmdFormatTime->text() == QLatin1String("Undo Time")) m_cmdFormatTime->setText(QStringLiteral("format Time"));
    m_fpRecords->setEnabled(false);
    if (m_type == ExportDataType::Time || m_type == ExportDataType::Inventory || m_type == ExportDataType::Gps) {
        ClearPreviewRows();
        m_cmdStart->setEnabled(true);
        m_cmdStop->setEnabled(true);
        SetBoxColour(m_txtStart, kWhite);
        SetBoxColour(m_txtStop, kWhite);
        m_lblStart->setEnabled(true);
        m_lblStop->setEnabled(true);
        if (m_type != ExportDataType::Gps) m_cmdAll->setEnabled(true);
    }
    m_cmdDate->setEnabled(false);
}

// Opens the date window in start mode; it returns its choice in gsCalendarDate, where empty or
// "00/00/0000" means no choice and keeps the old box text. Scan opens only when a stop date is
// also set and is not earlier; a start that converts to a larger number than the stop disables
// Scan and shows a message.
void frmExport::cmdStart_Click()
{
    gsCalendarMode = QStringLiteral("Export-Start");
    ShowCalendar(this);
    if (!gsCalendarDate.isEmpty() && gsCalendarDate != QLatin1String("00/00/0000")) m_txtStart->setText(gsCalendarDate);
    gsCalendarDate.clear();
    if (m_txtStart->text().isEmpty()) return;
    // The start and stop dates are kept as converted numbers so they can be compared as integers;
    // m_stopDate holds whatever cmdStop_Click last set.
    m_startDate = ConvertStandard2FieldDate(m_txtStart->text()).toInt();
    if (!m_txtStop->text().isEmpty()) {
        if (m_stopDate >= m_startDate) {
            m_cmdOk->setEnabled(true);
        } else {
            m_cmdOk->setEnabled(false);
            ShowExportMessage(0, QStringLiteral("Reset your time values!Invalid Time Entry."));
        }
    }
    m_cmdCancelClose->setText(QStringLiteral("Cancel"));
}

// Works like cmdStart_Click for the end of the range, except that no valid choice disables Scan at
// once, even with a stop date still in the box. A valid range also disables Select All.
void frmExport::cmdStop_Click()
{
    gsCalendarMode = QStringLiteral("Export-Stop");
    ShowCalendar(this);
    if (gsCalendarDate.isEmpty() || gsCalendarDate == QLatin1String("00/00/0000")) {
        m_cmdOk->setEnabled(false);
        return;
    }
    m_txtStop->setText(gsCalendarDate);
    gsCalendarDate.clear();
    m_stopDate = ConvertStandard2FieldDate(m_txtStop->text()).toInt();
    if (!m_txtStart->text().isEmpty()) {
        if (m_stopDate >= m_startDate) {
            m_cmdOk->setEnabled(true);
            m_cmdAll->setEnabled(false);
        } else {
            m_cmdOk->setEnabled(false);
            ShowExportMessage(0, QStringLiteral("Reset your time values!Invalid Time Entry."));
        }
    }
    m_cmdCancelClose->setText(QStringLiteral("Cancel"));
}

// Lets queued events run, including clicks on Cancel and closes, then reports whether one of them
// set m_cancel; the long loops poll this to know when to stop.
bool frmExport::ServeEvents()
{
    ProcessEvents();
    return m_cancel;
}

// All failure wording comes from FailureTextOf, and index names the record for messages at the
// record level. Preview File is disabled in every case, so no file can be built after a failure
// until a new scan.
void frmExport::ReportFailure(ExportStep step, bool byDate, long index, const QString& description)
{
    const ExportFailureText text =
        FailureTextOf(m_type, step, byDate, index, glSubjectTrackIDs.size() > 1, description);
    if (!text.keepsStatus) SetStatus(text.status);
    m_cmdPreviewExport->setEnabled(false);
    if (!text.message.isEmpty()) ShowExportMessage(0, text.message);
}

// Counts the rows, then reads up to kPreviewRows of them into the record grid. Returns false only
// after a failure has been reported; a cancel, an empty result or a declined question returns true
// and leaves m_recordCount and m_cancel for EndPreview to act on.
bool frmExport::RunPreview(const ExportSelection& selection)
{
    auto source = MakeSource();
    long count = 0;
    // Subjects are counted one by one, and the user may cancel in between.
    source->Cancelled = [this] { return ServeEvents(); };
    if (!source->Count(selection, count)) {
        if (source->WasCancelled()) return true;
        ReportFailure(ExportStep::Count, selection.byDate, 0, source->ErrorText());
        return false;
    }
    // The hook is dropped after counting; the read loop below polls ServeEvents itself.
    source->Cancelled = nullptr;
    m_recordCount = count;
    // With no rows, MapLocations just says so, Pinpoints reports a failure, and GPS with several
    // subjects stops quietly; the other cases fall through.
    if (count < 1) {
        switch (m_type) {
        case ExportDataType::MapLocations:
            ShowExportMessage(0, kNoRecordsFound);
            m_cmdAll->setEnabled(false);
            return true;
        case ExportDataType::Pinpoints:
            // Pinpoints are read from their first row, which is missing.
            ReportFailure(ExportStep::Count, false, 0, QString());
            return false;
        case ExportDataType::Gps:
            if (selection.severalSubjects) return true;
            break;
        case ExportDataType::Time:
        case ExportDataType::Inventory: break;
        }
        // Nothing to preview: back to the start of the selection.
        if (m_cmdCancelClose->text() != QLatin1String("Close")) {
            m_cancel = true;
            ReturnToRecordsView();
        }
        return true;
    }
    // Large location exports ask first, and declining clears the count and cancels like an empty
    // result. For example, 350 locations asks, while 150 goes on without a question.
    if (m_type == ExportDataType::MapLocations && count > 200
        && AskExportQuestion(0, LongExportQuestion(count)) != vbYes) {
        m_recordCount = 0;
        m_cancel = true;
        if (m_cmdCancelClose->text() != QLatin1String("Close")) ReturnToRecordsView();
        return true;
    }
    QStringList names;
    for (int c = 2; c <= m_fpRecords->MaxCols(); ++c) names << m_fpRecords->Text(c, 0);
    if (!source->Start(selection, names)) {
        ReportFailure(ExportStep::Preview, selection.byDate, 0, source->ErrorText());
        return false;
    }
    // The preview shows an empty name or unit of a GPS point as "Unknown";
    // the file keeps it empty.
    std::vector<bool> unknownWhenEmpty;
    static const QStringList lookedUp = {"EmployeeFirstName", "Assigned To", "EmployeeLastName", "Unit Identifier"};
    // Marks the columns whose empty value the grid shows as "Unknown": only for GPS, and only the
    // four looked-up name and unit columns.
    for (const QString& name : names) unknownWhenEmpty.push_back(m_type == ExportDataType::Gps && lookedUp.contains(name));
    QStringList values;
    int row = 0;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // Next fills values in the order of names, and cell i goes to column i+2, while column 1
    // numbers the rows from 1.
    while (row < kPreviewRows && source->Next(values)) {
        ++row;
        m_fpRecords->SetMaxRows(row);
        m_fpRecords->SetText(1, row, QString::number(row));
        for (qsizetype i = 0; i < values.size(); ++i) {
            const bool unknown = values.at(i).isEmpty() && size_t(i) < unknownWhenEmpty.size() && unknownWhenEmpty[size_t(i)];
            m_fpRecords->SetText(int(i) + 2, row, unknown ? QStringLiteral("Unknown") : values.at(i));
        }
        // The status and the event pump run at most every 50 ms, so a fast source is not slowed by
        // repaints; a cancel returns true with the rows read so far.
        if (sinceEvents.elapsed() >= 50) {
            sinceEvents.restart();
            SetStatus(QStringLiteral("Retrieving Record # ") + QString::number(row) + QStringLiteral(" Of ")
                      + QString::number(count));
            if (ServeEvents()) return true;
        }
    }
    // Next returning false ends the loop both at the end of the data and on an error, and Failed
    // tells the two apart. row + 1 is the record that could not be read, for example 7 after six
    // good rows.
    if (source->Failed()) {
        ReportFailure(ExportStep::Preview, selection.byDate, row + 1, source->ErrorText());
        return false;
    }
    return true;
}

// Handles Scan Database: clears and re-reads the preview for the current selection, with the field
// grid disabled while it runs.
void frmExport::cmdOk_Click()
{
    ExportFilterID = 0;
    m_cmdOk->setEnabled(false);
    m_fpRecords->setEnabled(false);
    m_fpFields->setEnabled(false);
    m_cmdCancelClose->setText(QStringLiteral("Cancel"));
    if (m_selectionMode == QLatin1String("All")) {
        ClearPreviewRows();
        for (QWidget* w : std::initializer_list<QWidget*>{m_cmdFormatDate, m_cmdFormatTime, m_lblStart, m_lblStop,
                                                          m_cmdStart, m_cmdStop, m_cmdDate, m_cmdOk})
            w->setEnabled(false);
        // GPS in All mode has no scan of its own: Scan only opens the date button, since GPS
        // always reads by date.
        if (m_type == ExportDataType::Gps) {
            m_cmdDate->setEnabled(true);
            return;
        }
    } else {
        m_cmdAll->setEnabled(false);
        m_cmdStart->setEnabled(false);
        m_cmdStop->setEnabled(false);
    }
    ExportSelection selection = CurrentSelection();
    selection.formatDate = selection.formatTime = false;  // the grid shows stored values
    // m_running makes CancelAction and closeEvent only set flags while RunPreview's loops are
    // active, leaving the unwinding to the loop.
    m_running = true;
    const bool read = RunPreview(selection);
    m_running = false;
    if (!read) {
        m_cmdPreviewExport->setEnabled(false);
        return;
    }
    // A close requested during the run was held back by closeEvent and happens now.
    if (m_closeAfterRun) {
        close();
        return;
    }
    EndPreview();
}

// Settles the buttons after a scan. A cancel clears everything, and zero rows let the user choose
// again. Otherwise the rows are locked, Preview File opens, and each format button opens only when
// its field is ticked.
void frmExport::EndPreview()
{
    if (m_cancel) {
        ClearPreviewRows();
        m_cmdStart->setEnabled(false);
        m_cmdStop->setEnabled(false);
        SetStatus(QStringLiteral("Cancel"));
        m_cancel = false;
        return;
    }
    if (m_recordCount < 1) {
        m_cmdAll->setEnabled(true);
        SetStatus(QString::number(m_recordCount) + QStringLiteral("  Record(s)"));
        return;
    }
    m_fpRecords->setEnabled(true);
    m_cmdOk->setEnabled(false);
    m_cmdPreviewExport->setEnabled(true);
    m_cmdStart->setEnabled(false);
    m_cmdStop->setEnabled(false);
    for (int r = 1; r <= m_fpRecords->MaxRows(); ++r)
        for (int c = 1; c <= m_fpRecords->MaxCols(); ++c) m_fpRecords->SetLocked(c, r, true);
    for (const int r : m_order.RowsInOrder()) {
        if (m_fpFields->Text(3, r) == QLatin1String("Date")) m_cmdFormatDate->setEnabled(true);
        if (m_fpFields->Text(3, r) == QLatin1String("Time")) m_cmdFormatTime->setEnabled(true);
    }
    SetStatus(PreviewSummaryText(m_recordCount));
}

// Apply saves each row's stored text in saved (index 0 is unused, so 20 rows need 21 entries) and
// leaves empty cells as they are; undo writes the saved texts back. An empty saved vector, as left
// by ClearPreviewRows, makes undo restore nothing.
void frmExport::ApplyFormat(const QString& field, bool apply, std::vector<QString>& saved)
{
    m_gridReady = false;
    if (apply) saved.assign(size_t(m_fpRecords->MaxRows()) + 1, QString());
    for (int c = 2; c <= m_fpRecords->MaxCols(); ++c) {
        if (m_fpRecords->Text(c, 0) != field) continue;
        for (int r = 1; r <= m_fpRecords->MaxRows() && size_t(r) < saved.size(); ++r) {
            if (apply) {
                const QString stored = m_fpRecords->Text(c, r);
                saved[size_t(r)] = stored;
                if (stored.isEmpty()) continue;
                // Date text is turned into a number and back before conversion, so a cell that is
                // not a number becomes 0; times go through FormatFieldTimeAmPm.
                m_fpRecords->SetText(c, r, field == QLatin1String("Date")
                                               ? ConvertField2StandardDate(QString::number(stored.toLong()))
                                               : FormatFieldTimeAmPm(stored.toLong(), false));
            } else {
                m_fpRecords->SetText(c, r, saved[size_t(r)]);
            }
        }
    }
    m_gridReady = true;
}

// Toggles by its own caption: any caption other than "Undo Date" applies, and the original values
// stay in m_savedDates until they are restored or cleared.
void frmExport::cmdFormatDate_Click()
{
    const bool apply = m_cmdFormatDate->text() != QLatin1String("Undo Date");
    ApplyFormat(QStringLiteral("Date"), apply, m_savedDates);
    m_cmdFormatDate->setText(apply ? QStringLiteral("Undo Date") : QStringLiteral("Format Date"));
}

void frmExport::cmdFormatTime_Click()
{
    const bool apply = m_cmdFormatTime->text() != QLatin1String("Undo Time");
    ApplyFormat(QStringLiteral("Time"), apply, m_savedTimes);
    m_cmdFormatTime->setText(apply ? QStringLiteral("Undo Time") : QStringLiteral("Format Time"));
}

// Returns the text preview lines as shown, heading line first.
QStringList frmExport::PreviewLines() const
{
    QStringList lines;
    for (int r = 1; r <= m_previewTextFile->MaxRows(); ++r) lines << m_previewTextFile->Text(1, r);
    return lines;
}

// Greys the grid while the file preview is up; only the checkbox (1) and heading (5) columns
// change lock state, since the others stay locked from SelectDataType.
void frmExport::LockFieldGrid(bool locked)
{
    for (int r = 1; r <= m_fpFields->MaxRows(); ++r) {
        for (int c = 1; c <= 5; ++c) {
            m_fpFields->SetBackColor(c, r, locked ? ButtonFace() : kWhite);
            if (c == 1 || c == 5) m_fpFields->SetLocked(c, r, locked);
        }
    }
}

// Called on each viewport resize, so a widened view leaves no gap to the right of the lines.
void frmExport::FitPreviewColumn()
{
    // As wide as the longest line, and at least as wide as the view.
    m_previewTextFile->resizeColumnToContents(0);
    const int longest = m_previewTextFile->columnWidth(0);
    m_previewTextFile->setColumnWidth(0, std::max(longest, m_previewTextFile->viewport()->width()));
}

// The button has two roles, told apart by its caption: Preview File turns the record grid into
// text lines here, and Create File hands over to CreateFile.
void frmExport::cmdPreviewExport_Click()
{
    if (m_cmdPreviewExport->text() == QLatin1String("Create File")) {
        CreateFile();
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_cmdPreviewExport, m_cmdAll, m_cmdDate, m_cmdOk,
                                                      m_cmdFormatDate, m_cmdFormatTime})
        w->setEnabled(false);
    m_lblFilePreview->show();
    m_fpRecords->hide();
    m_previewTextFile->show();

    // The headings are the user's file headings from Columns, not the field names the record grid
    // shows.
    const std::vector<ExportColumn> columns = Columns();
    QStringList headings;
    QStringList types;
    for (const ExportColumn& c : columns) {
        headings << c.heading;
        types << c.type;
    }
    const int rows = m_fpRecords->MaxRows();
    m_previewTextFile->SetMaxRows(1 + rows);
    m_previewTextFile->SetText(1, 1, PreviewHeadingText(headings));
    // The second bound matters because ServeEvents can run Cancel, which, with no run marked,
    // clears the record grid at once through ReturnToRecordsView.
    for (int r = 1; r <= rows && r <= m_fpRecords->MaxRows(); ++r) {
        QStringList cells;
        for (int c = 2; c <= m_fpRecords->MaxCols(); ++c) cells << m_fpRecords->Text(c, r);
        m_previewTextFile->SetText(1, r + 1, PreviewLineText(cells, types));
        SetStatus(QStringLiteral("Preview ") + QString::number(r) + QStringLiteral(" Record(s) out Of ")
                  + QString::number(m_recordCount));
        if (ServeEvents()) {
            SetStatus(QStringLiteral("Cancel"));
            m_cmdCancelClose->setText(QStringLiteral("Close"));
            break;
        }
    }
    FitPreviewColumn();
    // Only an uninterrupted preview arms Create File and locks the field grid.
    if (!m_cancel) {
        m_cmdPreviewExport->setText(QStringLiteral("Create File"));
        m_cmdPreviewExport->setEnabled(true);
        m_cmdCancelClose->setText(QStringLiteral("Cancel"));
        LockFieldGrid(true);
    }
    m_cmdCancelClose->setEnabled(true);
    m_cancel = false;
}

// Asks for a path, then RunExport reads a fresh source with the current selection and writes the
// file, reporting through the hooks. A ReadOnly outcome restores the buttons and status and
// returns without locking the preview.
void frmExport::CreateFile()
{
    m_cmdPreviewExport->setEnabled(false);
    SetStatus(QStringLiteral("Saving File ..."));
    const QString path = GetSaveFileName(this, QStringLiteral("Save"), QString(), QStringLiteral("Text files (*.txt)"));
    auto source = MakeSource();
    ExportRunHooks hooks;
    hooks.status = [this](const QString& text) { SetStatus(text); };
    hooks.cancelled = [this] { return ServeEvents(); };
    const ExportSelection selection = CurrentSelection();
    // selection is captured by reference and lives until RunExport returns.
    hooks.readFailed = [this, &selection](long record, const QString& description) {
        ReportFailure(ExportStep::Retrieve, selection.byDate, record, description);
    };
    // Cancel stays usable while the rows are gathered, not once lines are written.
    hooks.writing = [this] { m_cmdCancelClose->setEnabled(false); };
    m_running = true;
    // The question RunExport may ask is turned off for MapLocations and Pinpoints.
    const bool asks = m_type != ExportDataType::MapLocations && m_type != ExportDataType::Pinpoints;
    const ExportRunResult result = RunExport(*source, selection, Columns(), path, asks, hooks);
    m_running = false;
    if (result.outcome == ExportRunResult::Outcome::ReadOnly) {
        m_cmdPreviewExport->setEnabled(true);
        m_cmdCancelClose->setEnabled(true);
        SetStatus(QString());
        return;
    }
    // After any outcome other than ReadOnly, the preview lines are locked and greyed.
    for (int r = 1; r <= m_previewTextFile->MaxRows(); ++r) {
        m_previewTextFile->SetLocked(1, r, true);
        m_previewTextFile->SetBackColor(1, r, ButtonFace());
    }
    // Stopping while rows were still being collected drops the preview; a cancel during writing
    // returns to the field view only if the button still reads Cancel.
    if (result.stoppedCollecting) {
        ClearPreviewRows();
        SetStatus(QStringLiteral("Cancel"));
        m_cmdCancelClose->setText(QStringLiteral("Close"));
    } else if (result.outcome == ExportRunResult::Outcome::Cancelled) {
        m_cmdCancelClose->setEnabled(true);
        if (m_cmdCancelClose->text() == QLatin1String("Cancel")) CancelAction();
        SetStatus(QStringLiteral("Process cancel"));
    } else {
        SetStatus(result.status);
        m_cmdCancelClose->setText(QStringLiteral("Close"));
        if (result.outcome == ExportRunResult::Outcome::Failed) m_cmdPreviewExport->setEnabled(true);
    }
    m_cmdCancelClose->setEnabled(true);
    m_cancel = false;
    if (m_closeAfterRun) close();
}

// A cancel during a run only raises the flag, which the loop sees through ServeEvents; otherwise
// the view returns to the field grid at once.
void frmExport::CancelAction()
{
    m_cancel = true;
    if (m_running) return;  // the running loop notices and stops
    ReturnToRecordsView();
}

// Returns from the preview or a cancelled selection to the point after fields were ticked. The
// field grid is unlocked and enabled, the date boxes are cleared and closed, the record grid
// replaces the text preview, the buttons go back to Preview File and Close, and the rows are
// cleared.
void frmExport::ReturnToRecordsView()
{
    LockFieldGrid(false);
    for (int r = 1; r <= m_previewTextFile->MaxRows(); ++r) m_previewTextFile->SetBackColor(1, r, kWhite);
    // Date selection comes back only for Time and Inventory.
    if (m_type == ExportDataType::Time || m_type == ExportDataType::Inventory) m_cmdDate->setEnabled(true);
    // All records are offered again only while they fit one run.
    if (m_availableCount <= kRecordLimit) m_cmdAll->setEnabled(true);
    m_fpFields->setEnabled(true);
    m_cmdStart->setEnabled(false);
    m_cmdStop->setEnabled(false);
    SetBoxColour(m_txtStart, ScrollBarColour());
    SetBoxColour(m_txtStop, ScrollBarColour());
    m_txtStart->clear();
    m_txtStop->clear();
    m_fpRecords->show();
    m_previewTextFile->hide();
    m_lblFilePreview->hide();
    m_cmdOk->setEnabled(false);
    m_cmdPreviewExport->setText(QStringLiteral("Preview File"));
    m_cmdCancelClose->setText(QStringLiteral("Close"));
    SetStatus(QString());
    m_cmdFormatDate->setEnabled(false);
    m_cmdFormatTime->setEnabled(false);
    m_cmdFormatDate->setText(QStringLiteral("Format Date"));
    m_cmdFormatTime->setText(QStringLiteral("Format Time"));
    ClearPreviewRows();
}

// One button with two roles by caption: Cancel stops or unwinds the current step, and Close shuts
// the window.
void frmExport::cmdCancelClose_Click()
{
    if (m_cmdCancelClose->text() == QLatin1String("Cancel")) {
        CancelAction();
        return;
    }
    close();
}

// Handles resizes of the preview viewport and clicks on the date boxes; every event except the
// clicks it consumes goes on to QDialog.
bool frmExport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_previewTextFile->viewport() && event->type() == QEvent::Resize) FitPreviewColumn();
    // A click into a date box opens the date window, as its button does; a
    // box whose button is locked does nothing. A click is the left button.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == m_txtStart && m_cmdStart->isEnabled()) {
            cmdStart_Click();
            return true;
        }
        if (watched == m_txtStop && m_cmdStop->isEnabled()) {
            cmdStop_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A close during a run becomes a cancel. Otherwise the globals this window set are reset, so the
// next export window starts with no table and no subject.
void frmExport::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        // A close during a run cancels it; the window closes after the loop.
        m_cancel = true;
        m_closeAfterRun = true;
        event->ignore();
        return;
    }
    ExportTableName.clear();
    m_recordCount = 0;
    glSubjectTrackID = 0;
    QDialog::closeEvent(event);
}

// Opens the export database only when both the folder and the name are set; gbExportDatabaseOpen
// holds the result either way.
bool frmExport::OpenDatabaseFromSettings()
{
    if (!gsDBFolder.isEmpty() && !gsDBName.isEmpty()) {
        gbExportDatabaseOpen = OpenExportDatabase();
    } else {
        ShowExportMessage(1, QStringLiteral("Cannot open database"));
        gbExportDatabaseOpen = false;
    }
    return gbExportDatabaseOpen;
}

// Reads every GPSCoordinates row, in rowid order and without the kPreviewRows cap, into seven
// record-grid columns (the number plus six fields), and sets m_recordCount to the row count.
// Returns false without a database or a statement; otherwise returns what Done reports once Step
// stops.
bool frmExport::PreviewAllGPSPoints()
{
    if (!goDatabase) return false;
    auto st = goDatabase->Prepare(QStringLiteral(
        "SELECT TrackID, Longitude, Latitude, RCVDate, RCVTime, Speed FROM GPSCoordinates ORDER BY rowid"));
    if (!st) return false;
    m_fpRecords->SetMaxCols(7);
    const QStringList names = {"TrackID", "Longitude", "Latitude", "Date", "Time", "Speed"};
    for (int c = 0; c < names.size(); ++c) m_fpRecords->SetText(c + 2, 0, names[c]);
    int row = 0;
    while (st->Step()) {
        m_fpRecords->SetMaxRows(++row);
        m_fpRecords->SetText(1, row, QString::number(row));
        for (int c = 0; c < 6; ++c) m_fpRecords->SetText(c + 2, row, ColumnTextOf(*st, c));
    }
    m_recordCount = row;
    return st->Done();
}

// Shows the dialog modally; it is destroyed when exec returns.
void ShowExportWindow(QWidget* owner)
{
    frmExport window(owner);
    window.exec();
}

}  // namespace pontera

#include "moc_frmExport.cpp"
