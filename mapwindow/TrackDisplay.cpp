// The historical display: panel and lists, commands, presentation and the
// drawing hook. The loading, slots, bands and drawing are plain classes.
#include "mapwindow/TrackDisplay.h"

#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "core/COM_Mapping.h"
#include "core/HelpSteps.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "core/WindowPlacement.h"
#include "core/globals.h"
#include "mapwindow/LocationServices.h"
#include "mapwindow/Primary.h"
#include "mapwindow/SpeedBands.h"
#include "mapwindow/frmSpeed.h"
#include "mapwindow/frmTrackingParameters.h"
#include "platform/db/cDatabase.h"
#include "platform/grid/CheckClicks.h"
#include "platform/ini/IniFile.h"
#include "platform/streetmap/cMapCanvas.h"
#include "platform/streetmap/cStreetMap.h"
#include "processing/ProcessingState.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <sqlite3.h>

namespace {
// A removed subject's slot: free, its times and pen -1.
void EmptyTrackingSlot(TrackingInfoRecord& record)
{
    // The record is reset to its defaults, then given the -1 values that the comment above calls a
    // free slot.
    record = TrackingInfoRecord{};
    record.StartDate = record.StopDate = record.StartTime = record.StopTime = -1;
    record.TrackPen = -1;
    record.TimeInterval = -1;
}

const QString kNonCritical =
    QStringLiteral("A non-critical error has occurred.  Advise technical support as soon as possible.");
const QString kSlotsFull = QStringLiteral("All 31 track slots are in use. Untick a subject first.");
const QString kNotBuiltLocations = QStringLiteral("Not built yet: map locations");
// Track icons use the id block 500 to 2999 (first 500, 2500 ids). RemoveSymbolBlock frees the
// whole block at once, and ids outside it are kept.
constexpr int kTrackIconBlockFirst = 500;
constexpr int kTrackIconBlockCount = 2500;

// A null or blank value becomes "UnAssigned". Any other text is trimmed, so "  Van 3 " gives "Van
// 3".
QString NameText(const QVariant& value)
{
    const QString text = value.isNull() ? QString() : value.toString().trimmed();
    return text.isEmpty() ? QStringLiteral("UnAssigned") : text;
}

// Shows the hourglass for one scope unless a custom pointer is up. The destructor always restores
// the normal pointer, on every return path.
class PointerGuard {
public:
    explicit PointerGuard(Primary& window) : m_window(window)
    {
        if (m_window.MousePointer() != kPointerCustom) m_window.SetMousePointer(kPointerHourglass);
    }
    ~PointerGuard() { m_window.SetNormalPointer(); }

private:
    Primary& m_window;
};
}  // namespace

// Builds the panel and the bottom bar, and registers the menu openers: single and multiple go to
// their handlers, and the three speed items go to SpeedMenu_Click with their own name. Each map
// drawing then reaches DrawTracks.
TrackDisplay::TrackDisplay(Primary& window) : QObject(&window), m_window(window)
{
    setObjectName(QStringLiteral("TrackDisplay"));
    BuildPanel();
    for (const char* name : {"mnuSingle", "mnuMultiple"}) {
        const QString command = QString::fromLatin1(name);
        // The command string is captured by value, so each opener keeps the name from its own pass
        // of the loop.
        m_window.SetWindowOpener(command, [this, command](QWidget*) {
            command == QLatin1String("mnuSingle") ? mnuSingle_Click() : mnuMultiple_Click();
        });
    }
    for (const char* name : {"mnuTen", "mnuFive", "mnuNoSpeed"}) {
        const QString command = QString::fromLatin1(name);
        m_window.SetWindowOpener(command, [this, command](QWidget*) { SpeedMenu_Click(command); });
    }
    connect(&m_window, &Primary::MapDrawnByPrimary, this,
            [this](streetmap::cMapCanvas& canvas, bool printed) { DrawTracks(canvas, printed); });
    // The default runs the route dialog modally. Replacing RunQueryDialog lets the Build step run
    // without a real dialog.
    RunQueryDialog = [](frmTrackingParameters& dialog) { dialog.exec(); };
    // The map's resizes and moves come to eventFilter, which keeps the legend in the map's corner.
    m_window.ZelkMap()->installEventFilter(this);
    m_window.AdoptEventWatcher(this);
}

// The legend keeps to the map's corner when a side panel narrows the map,
// unless the user has moved it.
bool TrackDisplay::eventFilter(QObject* watched, QEvent* event)
{
    // The legend is placed again only while it sits exactly where PlaceLegend last put it. Once
    // the user drags it, the positions differ and it stays put.
    if (watched == m_window.ZelkMap() && (event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
        m_legend && m_legend->isVisible() && m_legend->pos() == m_legendPlacedAt)
        PlaceLegend();
    return QObject::eventFilter(watched, event);
}

void TrackDisplay::PlaceLegend()
{
    PlaceInCorner(*m_legend, *m_window.ZelkMap(), Qt::TopRightCorner);
    // This position is what eventFilter and chkSpeedBar_Click compare against.
    m_legendPlacedAt = m_legend->pos();
}

TrackDisplay::~TrackDisplay()
{
    // OnUnload captures this object, so it is cleared to stop a later close of the legend from
    // calling back into a destroyed display.
    if (m_legend) m_legend->OnUnload = nullptr;
}

void TrackDisplay::BuildPanel()
{
    m_panel = new QFrame(&m_window);
    m_panel->setObjectName(QStringLiteral("frmTrackingSubjects"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setFixedWidth(220);
    auto* layout = new QVBoxLayout(m_panel);
    m_label9 = new QLabel(QStringLiteral("Select a Track:"), m_panel);
    m_label9->setObjectName(QStringLiteral("Label9"));
    m_list = new QListWidget(m_panel);
    m_list->setObjectName(QStringLiteral("lstTrackingSubject"));
    MakeCheckClicksCurrent(m_list);
    m_present = new QPushButton(QStringLiteral("Return to Map"), m_panel);
    m_present->setObjectName(QStringLiteral("cmdPresentMap"));
    m_present->setToolTip(
        QStringLiteral("This takes the entered parameters and loads the data for presentation on the map"));
    layout->addWidget(m_label9);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_present);
    // Stays hidden until ShowTrackingSubjectsPanel(true). The main window takes the panel as a
    // side panel.
    m_panel->hide();
    m_window.AddSidePanel(m_panel);

    // The lists of the plotted item sit under the map.
    m_bar = new QToolBar(QStringLiteral("Track"), &m_window);
    m_bar->setObjectName(QStringLiteral("tbrTrackLists"));
    m_bar->setMovable(false);
    m_plotted = new QComboBox(m_bar);
    m_plotted->setObjectName(QStringLiteral("cboPlottedItems"));
    m_plotted->setEditable(true);
    // The read-only line edit lets SetPlottedItemText put any text in the box without adding list
    // entries.
    m_plotted->lineEdit()->setReadOnly(true);
    // A text box that names the plotted item: Enter adds nothing to its list.
    m_plotted->setInsertPolicy(QComboBox::NoInsert);
    m_plotted->setMinimumWidth(280);
    m_dates = new QComboBox(m_bar);
    m_dates->setObjectName(QStringLiteral("cboDatesAvailable"));
    m_dates->setMinimumWidth(110);
    m_stops = new QComboBox(m_bar);
    m_stops->setObjectName(QStringLiteral("cboStops"));
    m_stops->setMinimumWidth(150);
    m_speedBar = new QCheckBox(QStringLiteral("Speed Legend"), m_bar);
    m_speedBar->setObjectName(QStringLiteral("chkSpeedBar"));
    // A widget on a tool bar shows and hides through its action.
    for (QWidget* w : {static_cast<QWidget*>(m_plotted), static_cast<QWidget*>(m_dates),
                       static_cast<QWidget*>(m_stops), static_cast<QWidget*>(m_speedBar)})
        m_barActions.insert(w, m_bar->addWidget(w));
    m_window.addToolBar(Qt::BottomToolBarArea, m_bar);
    for (QWidget* w : {static_cast<QWidget*>(m_plotted), static_cast<QWidget*>(m_dates),
                       static_cast<QWidget*>(m_stops)})
        SetShown(w, false);
    m_speedBar->setEnabled(giSpeedBand != 0);
    // Without the location service, the stops list can only show, and its tooltip says so.
    if (!GetLocationServices().CanMarkLocation()) m_stops->setToolTip(kNotBuiltLocations);

    connect(m_present, &QPushButton::clicked, this, &TrackDisplay::cmdPresentMap_Click);
    // itemChanged fires for any change of the item, including the setData below. UserRole + 1
    // holds the last tick that was handled, so only a real change of the tick reaches
    // lstTrackingSubject_ItemCheck. For example, a stored false with a new tick stores true and
    // calls the handler. The itemChanged that this raises then finds the two equal and returns.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = m_list->row(item);
        const bool checked = item->checkState() == Qt::Checked;
        // Only a change of the tick counts.
        if (item->data(Qt::UserRole + 1).toBool() == checked) return;
        item->setData(Qt::UserRole + 1, checked);
        lstTrackingSubject_ItemCheck(row);
    });
    connect(m_dates, &QComboBox::activated, this, [this] { cboDatesAvailable_Click(); });
    connect(m_stops, &QComboBox::activated, this, [this] { cboStops_Click(); });
    connect(m_speedBar, &QCheckBox::clicked, this, [this] { chkSpeedBar_Click(); });
}

void TrackDisplay::SetShown(QWidget* widget, bool shown)
{
    // A widget that was never added to the bar has no action, and the call does nothing.
    if (QAction* action = m_barActions.value(widget)) action->setVisible(shown);
}

bool TrackDisplay::IsShown(QWidget* widget) const
{
    const QAction* action = m_barActions.value(widget);
    // A widget without a bar action counts as hidden.
    return action && action->isVisible();
}

QString TrackDisplay::PlottedItemText() const
{
    return m_plotted->currentText();
}

void TrackDisplay::SetPlottedItemText(const QString& text)
{
    m_plotted->setEditText(text);
}

// ---- Speed -------------------------------------------------------------------

int TrackDisplay::SpeedBandOfMenus() const
{
    if (m_window.MenuItemChecked(QStringLiteral("mnuTen"))) return 10;
    if (m_window.MenuItemChecked(QStringLiteral("mnuFive"))) return 5;
    return 0;
}

void TrackDisplay::SpeedMenu_Click(const QString& name)
{
    // Exactly one of the three items ends up checked: the one that was clicked.
    for (const char* item : {"mnuTen", "mnuFive", "mnuNoSpeed"})
        m_window.SetMenuItemChecked(QString::fromLatin1(item), name == QLatin1String(item));
    SetSpeedHighlight();
    // Coloured tracks bring their legend box back (a track built without
    // colours hid it), and an open legend shows the new bands.
    if (giSpeedBand != 0) {
        SetShown(m_speedBar, true);
        if (m_legend) m_legend->PaintSpeed();
    }
    m_window.ZelkMap()->Redraw();
}

void TrackDisplay::SetSpeedHighlight()
{
    // giSpeedBand is recomputed from the menus before anything else, so the drawing and the box
    // agree even when no database is open.
    giSpeedBand = SpeedBandOfMenus();
    m_speedBar->setEnabled(giSpeedBand != 0);
    if (!goDatabase || !goDatabase->IsOpen()) return;
    // The lasting copy of the choice: the first SystemInfo row, if any.
    const QVariant first = goDatabase->Scalar(QStringLiteral("SELECT MIN(SystemInfoID) FROM SystemInfo"));
    if (!first.isValid() || first.isNull()) return;
    if (!goDatabase->Execute(QStringLiteral("UPDATE SystemInfo SET Field1 = ? WHERE SystemInfoID = ?"),
                             {QString::number(giSpeedBand), first}))
        LogError(QStringLiteral("Error occurred in SetSpeedHighlight.\r\n") + goDatabase->LastErrorText());
}

// Ticking makes the legend once and then shows and paints it. Unticking closes and deletes it. The
// legend's own close unticks the box through OnUnload.
void TrackDisplay::chkSpeedBar_Click()
{
    if (m_speedBar->isChecked()) {
        if (!m_legend) {
            m_legend = new frmSpeed(&m_window);
            // The legend is deleted when it closes, which is why OnUnload must untick the box.
            m_legend->setAttribute(Qt::WA_DeleteOnClose);
            m_legend->OnUnload = [this] {
                // The signals are blocked so that unticking from the legend's close does not run
                // this handler again.
                const QSignalBlocker block(m_speedBar);
                m_speedBar->setChecked(false);
            };
            // Beside the track, clear of the route dialog in the middle.
            PlaceLegend();
        }
        m_legend->show();
        // The position is taken again after show, so that eventFilter compares against where the
        // legend really appears.
        m_legendPlacedAt = m_legend->pos();
        m_legend->PaintSpeed();
    } else if (m_legend) {
        // The callback is cleared before the close, so that closing from the box does not call
        // back into it.
        m_legend->OnUnload = nullptr;
        m_legend->close();
        delete m_legend;
    }
}

// The box's visibility follows the menus. A ticked box is unticked and ticked again through the
// handler, which closes the old legend and makes, places and paints a new one.
void TrackDisplay::ResetSpeedBar()
{
    if (m_window.MenuItemChecked(QStringLiteral("mnuNoSpeed"))) {
        SetShown(m_speedBar, false);
    } else if (SpeedBandOfMenus() != 0) {
        SetShown(m_speedBar, true);
        m_speedBar->setEnabled(true);
    }
    if (m_speedBar->isChecked()) {
        m_speedBar->setChecked(false);
        chkSpeedBar_Click();
        m_speedBar->setChecked(true);
        chkSpeedBar_Click();
    }
}

// ---- Panel and menus ------------------------------------------------------------

void TrackDisplay::ShowTrackingSubjectsPanel(bool show)
{
    // gbMapBusy is held across the menu and panel changes, and set back to false before the
    // recentring.
    gbMapBusy = true;
    if (!show) {
        // Hiding takes the fixed block off and frees its ids (a stop's
        // marker among them); shown pinpoints are placed again.
        LocationServices& locations = GetLocationServices();
        // Hiding frees the fixed block, a stop's marker included, and shown pinpoints are then
        // placed again.
        locations.ClearFixedSymbols(*m_window.ZelkMap());
        if (locations.CommonLocationsShown()) locations.LoadFixedMapObjects(QStringLiteral("PinPoint Locators"), 0);
    }
    for (const char* menu : {"mnuDatabaseCompactAndRepair", "mnuOpen", "mnuDatabasePurge", "mnuDownloadKorvinTracker",
                             "mnuTools", "mnuMarkALocation"})
        m_window.SetMenuItemEnabled(QString::fromLatin1(menu), !show);
    // Toolbar buttons 10 and 7 and the listed menus can be used only while the panel is hidden.
    m_window.SetToolbarButtonEnabled(10, !show);
    m_window.SetToolbarButtonEnabled(7, !show);
    m_window.RefreshToolbar();
    m_panel->setVisible(show);
    // One side panel at a time.
    for (const char* other : {"frmMarkALocation", "frmFixedMapLocations"})
        if (QWidget* panel = m_window.findChild<QWidget*>(QString::fromLatin1(other))) panel->setVisible(false);
    gbMapBusy = false;
    // A mark with either coordinate exactly 0 counts as no mark, and the map is not recentred.
    if (gdMarkLongitude != 0.0 && gdMarkLatitude != 0.0) m_window.ZelkMap()->CenterOn(gdMarkLongitude, gdMarkLatitude);
}

void TrackDisplay::cmdPresentMap_Click()
{
    gbMapBusy = true;
    // The count is of the ticked entries: the list is never empty (it says
    // when there is no track), and only a ticked one is presented.
    gbTrackShown = false;
    // gbTrackShown becomes true when any entry is ticked. When none is, an open legend is closed.
    for (int i = 0; i < m_list->count(); ++i) gbTrackShown = gbTrackShown || ItemChecked(i);
    if (!gbTrackShown && m_legend) m_legend->close();
    ShowTrackingSubjectsPanel(false);
    // ShowTrackingSubjectsPanel ends by clearing gbMapBusy, so it is set again for the steps that
    // follow.
    gbMapBusy = true;
    m_stops->setEnabled(true);
    for (const char* menu : {"mnuKorvinTracker", "mnuPinPoint", "mnuProcessFile"})
        m_window.SetMenuItemEnabled(QString::fromLatin1(menu), true);
    m_window.SetToolbarButtonEnabled(6, true);
    m_window.SetToolbarButtonEnabled(5, true);
    // The stops list is enabled here but stays hidden until BuildStopsList shows it.
    SetShown(m_stops, false);
    gbMapBusy = false;
}

void TrackDisplay::mnuSingle_Click()
{
    if (HelpSteps* help = GetHelpSteps(); help && gsHelpCard == QLatin1String("DisplayHistoricalSingle"))
        help->HistoricalSingle();
    // Single mode changes the bar: the dates box stays hidden, and BuildStopsList runs on each
    // plot.
    gbSingleSubject = true;
    // false keeps the common locations as they are. The subject list is rebuilt and every loaded
    // slot is emptied.
    ClearMap(false);
    ShowTrackingSubjectsPanel(true);
    m_window.SetMenuItemEnabled(QStringLiteral("mnuKorvinTracker"), false);
    m_window.SetMenuItemEnabled(QStringLiteral("mnuPinPoint"), false);
    m_window.SetToolbarButtonEnabled(5, false);
    m_window.SetToolbarButtonEnabled(6, false);
    m_window.RefreshToolbar();
}

void TrackDisplay::mnuMultiple_Click()
{
    if (HelpSteps* help = GetHelpSteps()) {
        if (gsHelpCard == QLatin1String("DisplayHistoricalSingle")) help->HistoricalSingle();
        else if (gsHelpCard == QLatin1String("DisplayHistoricalMultiple")) help->HistoricalMultiple();
    }
    // Multiple mode leaves toolbar button 5 enabled and shows the dates box once a track is
    // loaded.
    gbSingleSubject = false;
    ClearMap(false);
    ShowTrackingSubjectsPanel(true);
    m_window.SetMenuItemEnabled(QStringLiteral("mnuKorvinTracker"), false);
    m_window.SetMenuItemEnabled(QStringLiteral("mnuPinPoint"), false);
    m_window.SetToolbarButtonEnabled(6, false);
}

void TrackDisplay::UnplotAllTicked()
{
    for (int i = 0; i < m_list->count(); ++i) {
        if (!ItemChecked(i)) continue;
        // With suppression off, the untick at the end of each pass reaches
        // lstTrackingSubject_ItemCheck through the itemChanged handler.
        gbSuppressItemCheck = false;
        // UserRole holds the TrackID that LoadTrackingSubjectList stored for the entry.
        const qint32 trackId = m_list->item(i)->data(Qt::UserRole).toInt();
        RemoveTrackingSubject(trackId, FindTrackingSlotByTrackID(trackId));
        SetShown(m_dates, false);
        SetPlottedItemText(QString());
        ResetTrackingParameters();
        SetItemChecked(i, false);
    }
}

void TrackDisplay::ReloadPinpoints()
{
    LocationServices& locations = GetLocationServices();
    // With common locations hidden, the array is reloaded and every symbol is removed from the
    // map. With them shown, the pinpoints are placed first and the array reloaded after.
    if (!locations.CommonLocationsShown()) {
        locations.LoadFixedMapObjectsArray();
        m_window.ZelkMap()->RemoveAllSymbols();
    } else {
        locations.LoadFixedMapObjects(QStringLiteral("PinPoint Locators"), 0);
        locations.LoadFixedMapObjectsArray();
    }
}

void TrackDisplay::ClearMap(bool flag)
{
    // flag true also switches off shown common locations through their own menu handler. Drawing
    // is held off while the list and slots are rebuilt.
    streetmap::cStreetMap* map = m_window.ZelkMap();
    ResetSpeedBar();
    map->ResetMode();
    LocationServices& locations = GetLocationServices();
    if (flag && locations.CommonLocationsShown()) locations.mnuCommonLocations_Click();
    map->Redraw();
    m_window.RefreshToolbar();
    map->SetRedrawEnabled(false);
    m_stops->setEnabled(false);
    m_dates->setEnabled(false);
    // false means the list was rebuilt or holds only a placeholder. For too many tracks (true) the
    // slots and icons are left as they are.
    if (!LoadTrackingSubjectList()) {
        // Entries whose subject still holds a slot are ticked first, so UnplotAllTicked can remove
        // them one by one.
        MarkLoadedSubjects();
        UnplotAllTicked();
        // Slots whose subject is not in the rebuilt list point at rows
        // about to go: they are emptied too.
        for (int slot = 0; slot < kTrackingSlotCount; ++slot)
            if (!IsTrackingSlotFree(TrackingInfo[slot])) ClearTrackingInfoRecord(TrackingInfo, qint16(slot));
        // The per-day data goes from every slot, whether it was just emptied or already free.
        for (auto& slot : TrackingInfo) slot.TrackDays.clear();
        m_window.TrackItemPlotted = false;
        // The icon block and the pool are freed together, so the next drawing starts with every
        // track id free.
        map->RemoveSymbolBlock(kTrackIconBlockFirst, kTrackIconBlockCount);
        TrackSymbols.Reset();
        // Slot contents changed, so cached points keyed on them are dropped.
        DropPointCache();
        ReloadPinpoints();
    }
    map->SetRedrawEnabled(true);
    locations.UpdatePinpoints();
    map->Redraw();
}

// ---- Subject list ---------------------------------------------------------------

bool TrackDisplay::ItemChecked(int item) const
{
    const QListWidgetItem* entry = m_list->item(item);
    // An index out of range gives false.
    return entry && entry->checkState() == Qt::Checked;
}

void TrackDisplay::SetItemChecked(int item, bool checked)
{
    if (QListWidgetItem* entry = m_list->item(item)) entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Returns true only when there are too many tracks. Every other path returns false, with the list
// holding either the subjects or one placeholder row that has no tick box.
bool TrackDisplay::LoadTrackingSubjectList()
{
    const bool suppressed = gbSuppressItemCheck;
    gbSuppressItemCheck = true;
    m_list->clear();
    FirstTrackDates.clear();
    // The caller's earlier suppression is put back rather than forced off.
    gbSuppressItemCheck = suppressed;
    db::cDatabase* database = m_window.ZelkMapDB();
    if (!database || !database->IsOpen()) {
        m_list->addItem(kNoTrackActivity);
        return false;
    }
    // One pass: each pairing with its earliest track (SQLite takes the bare
    // columns from the row that gives MIN), its names, and the count.
    auto rows = database->OpenRecordset(QStringLiteral(
        "SELECT p.EmployeeNumber, p.VehicleNumber, p.FirstDate, p.TrackID, "
        "e.EmployeeNumber AS HasEmployee, e.Name, v.VehicleNumber AS HasVehicle, v.VehicleIdentifier "
        "FROM (SELECT EmployeeNumber, VehicleNumber, MIN(TrackingDate) AS FirstDate, TrackID "
        "      FROM EmployeeTrackActivity GROUP BY EmployeeNumber, VehicleNumber) p "
        "LEFT JOIN EmployeeInfo e ON e.EmployeeNumber = p.EmployeeNumber "
        "LEFT JOIN VehicleInfo v ON v.VehicleNumber = p.VehicleNumber "
        "ORDER BY p.EmployeeNumber, p.VehicleNumber"));
    if (!rows) {
        LogError(QStringLiteral("Error occurred in LoadTrackingSubjectList.\r\n") + database->LastErrorText());
        m_list->addItem(kNoTrackActivity);
        return false;
    }
    // At or over kMaxSubjectEntries only the "not available" row is shown, and the caller keeps
    // its slots.
    if (rows->RecordCount() >= kMaxSubjectEntries) {
        MsgBox(QStringLiteral("There are more than 2500 tracks to display.  You must purge some data in order to view."),
               vbInformation, QStringLiteral("Too many records"));
        m_list->addItem(kTrackActivityNotAvailable);
        return true;
    }
    // Adding checkable items with their ticks set must not count as user ticks.
    gbSuppressItemCheck = true;
    for (; !rows->AtEOF(); rows->MoveNext()) {
        // A missing employee row gives "UnAssigned Individual", a blank name "UnAssigned". A
        // vehicle "Van 3" with no employee row is listed as "Van 3 - UnAssigned Individual".
        const QString employee = rows->IsNull(QStringLiteral("HasEmployee")) ? QStringLiteral("UnAssigned Individual")
                                                                             : NameText(rows->Field("Name"));
        const QString vehicle = rows->IsNull(QStringLiteral("HasVehicle"))
                                    ? QStringLiteral("UnAssigned Vehicle")
                                    : NameText(rows->Field("VehicleIdentifier"));
        auto* item = new QListWidgetItem(vehicle + " - " + employee);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // UserRole holds the pairing's earliest TrackID, and UserRole + 1 holds the last tick
        // handled, which starts as false.
        item->setData(Qt::UserRole, rows->Field("TrackID").toInt());
        item->setData(Qt::UserRole + 1, false);
        m_list->addItem(item);
        // FirstTrackDates is indexed like the list rows. PresentTrackingInfo takes a new subject's
        // default start date from it.
        FirstTrackDates.push_back(rows->Field("FirstDate").toInt());
    }
    gbSuppressItemCheck = suppressed;
    if (m_list->count() == 0) m_list->addItem(kNoTrackActivity);
    return false;
}

void TrackDisplay::MarkLoadedSubjects()
{
    for (int i = 0; i < m_list->count(); ++i) {
        // Placeholder rows have no tick box and are skipped.
        if (!(m_list->item(i)->flags() & Qt::ItemIsUserCheckable)) continue;
        const int slot = FindTrackingSlotByTrackID(m_list->item(i)->data(Qt::UserRole).toInt());
        // The tick is set under suppression. The itemChanged handler still records the new tick in
        // UserRole + 1, but lstTrackingSubject_ItemCheck returns at once.
        gbSuppressItemCheck = true;
        SetItemChecked(i, slot >= 0);
        gbSuppressItemCheck = false;
    }
}

void TrackDisplay::lstTrackingSubject_ItemCheck(int item)
{
    // The help steps move on before the suppression check, so they follow even ticks made by the
    // code.
    if (HelpSteps* help = GetHelpSteps()) {
        if (gsHelpCard == QLatin1String("DisplayHistoricalSingle")) help->HistoricalSingleListDate();
        else if (gsHelpCard == QLatin1String("DisplayHistoricalMultiple")) help->HistoricalMultipleListDate();
    }
    PointerGuard pointer(m_window);
    if (gbSuppressItemCheck) return;
    QListWidgetItem* entry = m_list->item(item);
    if (!entry) return;
    // A placeholder row cannot be ticked, so its tick is taken off again under suppression.
    if (entry->text() == kTrackActivityNotAvailable || entry->text() == kNoTrackActivity) {
        gbSuppressItemCheck = true;
        SetItemChecked(item, false);
        gbTrackShown = false;
        gbSuppressItemCheck = false;
        return;
    }
    // The row becomes current without changing the selection, because LoadTrackingSubjectArray
    // builds its request from the current item's text.
    m_list->setCurrentRow(item, QItemSelectionModel::NoUpdate);
    if (ItemChecked(item)) {
        // Fills the parameters and runs the route dialog, whose Build loads the slot. A failed
        // Build sets gbTrackQueryAborted.
        PresentTrackingInfo(item);
        if (gbTrackQueryAborted) {
            SetItemChecked(item, false);
            ResetTrackingParameters();
            gbTrackShown = false;
            return;
        }
        RefreshPlottedItemDates();
        // After a track is loaded, the fixed locations are applied again through their OK handler.
        GetLocationServices().cmdMapFixedLocationOK_Click();
        gbTrackShown = true;
        if (gbSingleSubject) BuildStopsList();
        m_window.ZelkMap()->Redraw();
        return;
    }
    // Unticking removes the subject's slot and icons, then lets a subject that is still loaded
    // take over the display.
    const qint32 trackId = entry->data(Qt::UserRole).toInt();
    RemoveTrackingSubject(trackId, FindTrackingSlotByTrackID(trackId));
    SetShown(m_dates, false);
    SetPlottedItemText(QString());
    m_window.ZelkMap()->Redraw();
    ResetTrackingParameters();
    SetShown(m_stops, false);
    SetShown(m_dates, false);
    PlotRemainingSubject();
}

// The subjects still ticked stay on the map: the drawing, the dates and
// the read-out follow slot 0 and the plotted-item text, so the first loaded
// slot moves into slot 0 and the text names it.
void TrackDisplay::PlotRemainingSubject()
{
    int remaining = 0;
    while (remaining < kTrackingSlotCount && IsTrackingSlotFree(TrackingInfo[remaining])) ++remaining;
    if (remaining == kTrackingSlotCount) return;
    if (remaining != 0) {
        // The loaded slot moves into slot 0 and its old place is emptied, so the count of used
        // slots stays the same.
        TrackingInfo[0] = std::move(TrackingInfo[remaining]);
        EmptyTrackingSlot(TrackingInfo[remaining]);
    }
    QString subject;
    for (int i = 0; i < m_list->count() && subject.isEmpty(); ++i)
        if (ItemChecked(i) && FindTrackingSlotByTrackID(m_list->item(i)->data(Qt::UserRole).toInt()) == 0)
            subject = m_list->item(i)->text();
    const auto& days = TrackingInfo[0].TrackDays;
    // The last entry of TrackDays is not a date, so the last date is the second-to-last entry.
    // With four entries, days[2] gives the date. With one entry or none, the date is 0.
    const qint32 lastDate = days.size() > 1 ? days[days.size() - 2].TrackDate : 0;
    const QString text = PlottedTrackText(subject, gbSingleSubject, lastDate);
    SetPlottedItemText(text);
    m_window.SetStatBarText(3, text);
    SetShown(m_plotted, true);
    // The dates box is shown and enabled only in multiple mode.
    SetShown(m_dates, !gbSingleSubject);
    m_dates->setEnabled(!gbSingleSubject);
    RefreshPlottedItemDates();
    if (gbSingleSubject) BuildStopsList();
    m_window.ZelkMap()->Redraw();
}

// The slot held by the track's employee and vehicle numbers takes precedence over the slot passed
// in. When a lookup fails, the slot passed in is used, and a slot out of range (such as -1)
// empties nothing. The icons are freed either way, and the result is always false.
bool TrackDisplay::RemoveTrackingSubject(qint32 trackId, int slot)
{
    PointerGuard pointer(m_window);
    const QString employee = GetEmployeeInfoFromTrackID(trackId);
    const QString vehicle = GetVehicleInfoFromTrackID(trackId);
    if (employee != QLatin1String("Error") && vehicle != QLatin1String("Error")) {
        // Each lookup has the form "number|text": "12|Ann" gives 12, and "-99|Vehicle Only" gives
        // -99.
        const int held = FindTrackingSlotBySubject(TrackingInfo, employee.section('|', 0, 0).toInt(),
                                                   vehicle.section('|', 0, 0).toInt());
        if (held >= 0) slot = held;
    }
    if (slot >= 0 && slot < kTrackingSlotCount) EmptyTrackingSlot(TrackingInfo[slot]);
    // Only the track icons go; shown pinpoints stay.
    m_window.ZelkMap()->RemoveSymbolBlock(kTrackIconBlockFirst, kTrackIconBlockCount);
    TrackSymbols.Reset();
    DropPointCache();
    return false;
}

// ---- Presentation -----------------------------------------------------------------

int TrackDisplay::FindTrackingSlotByTrackID(qint32 trackId) const
{
    db::cDatabase* database = m_window.ZelkMapDB();
    if (!database) return -1;
    auto row = database->OpenRecordset(
        QStringLiteral("SELECT EmployeeNumber, VehicleNumber FROM EmployeeTrackActivity WHERE TrackID = ?"),
        db::RecordsetType::Snapshot, {qlonglong(trackId)});
    if (!row || row->AtEOF()) return -1;
    return FindTrackingSlotBySubject(TrackingInfo, row->Field("EmployeeNumber").toInt(),
                                     row->Field("VehicleNumber").toInt());
}

QString TrackDisplay::LookupFailure(const QString& logText)
{
    LogError(logText);
    MsgBox(kNonCritical, vbCritical, kProgramTitle);
    // The literal "Error" is the failure value that callers compare against.
    return QStringLiteral("Error");
}

// One side of a track's subject: its number from the track row, "|", and
// its display text from the employee or vehicle row.
QString TrackDisplay::SubjectInfoFromTrackID(qint32 trackId, const SubjectLookup& lookup)
{
    db::cDatabase* database = m_window.ZelkMapDB();
    if (!database) return LookupFailure(lookup.FailureLog);
    const QVariant number = database->Scalar(
        QStringLiteral("SELECT %1 FROM EmployeeTrackActivity WHERE TrackID = ?").arg(lookup.NumberColumn),
        {qlonglong(trackId)});
    if (!number.isValid() || number.isNull()) return LookupFailure(lookup.FailureLog);
    const qint32 subject = number.toInt();
    if (subject == -99) return QStringLiteral("-99|") + lookup.NoneText;
    if (subject < 0) return LookupFailure(lookup.FailureLog);
    auto row = database->OpenRecordset(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(lookup.TextColumn, lookup.Table, lookup.NumberColumn),
        db::RecordsetType::Snapshot, {qlonglong(subject)});
    if (!row) return LookupFailure(lookup.FailureLog);
    QString text = row->AtEOF() ? lookup.MissingText : row->Text(lookup.TextColumn).trimmed();
    if (text.isEmpty()) text = lookup.BlankText;
    return QString::number(subject) + "|" + text;
}

QString TrackDisplay::GetEmployeeInfoFromTrackID(qint32 trackId)
{
    static const SubjectLookup employee{
        QStringLiteral("EmployeeNumber"), QStringLiteral("EmployeeInfo"), QStringLiteral("Name"),
        QStringLiteral("Vehicle Only"), QStringLiteral("UnAssigned Individual"), QStringLiteral("UnAssigned"),
        QStringLiteral("ERROR occurred in GetEmployeeInfoFromTrackID: Primary")};
    return SubjectInfoFromTrackID(trackId, employee);
}

QString TrackDisplay::GetVehicleInfoFromTrackID(qint32 trackId)
{
    // A blank serial number still names the vehicle, as a missing row does.
    static const SubjectLookup vehicle{
        QStringLiteral("VehicleNumber"), QStringLiteral("VehicleInfo"), QStringLiteral("TrackerSerialNumber"),
        QStringLiteral("Subject Only"), QStringLiteral("UnAssigned Tracker"), QStringLiteral("UnAssigned Tracker"),
        QStringLiteral("ERROR occurred in GetVehicleInfoFromTrackID: Primary")};
    return SubjectInfoFromTrackID(trackId, vehicle);
}

void TrackDisplay::PresentTrackingInfo(int index)
{
    // The parameters come from the slot when the subject is already plotted. Otherwise they come
    // from defaults and fresh lookups. The route dialog then edits them and its Build loads the
    // slot.
    ResetTrackingParameters();
    QListWidgetItem* entry = m_list->item(index);
    if (!entry) {
        gbTrackQueryAborted = true;
        return;
    }
    const qint32 trackId = entry->data(Qt::UserRole).toInt();
    const int slot = FindTrackingSlotByTrackID(trackId);
    TrackingParameters& p = gTrackingParameters;
    if (slot >= 0) {
        const TrackingInfoRecord& r = TrackingInfo[slot];
        // The slot is passed on through CurrentTrackingSlot, which becomes part of the load
        // request. -1 means a new subject.
        CurrentTrackingSlot = qint16(slot);
        p.StartDate = r.StartDate;
        p.StopDate = r.StopDate;
        p.StartTime = r.StartTime;
        p.StopTime = r.StopTime;
        p.TimeInterval = r.TimeInterval;
        p.Reserved = r.TrackPen;
        p.SubjectBitmap = r.SubjectBitmap;
        p.EmployeeNumber = r.EmployeeNumber;
        p.EmployeeText = r.EmployeeText;
        p.VehicleText = r.VehicleText;
        p.VehicleNumber = r.VehicleNumber;
    } else {
        CurrentTrackingSlot = -1;
        // The start defaults to the subject's first track date for this row. A row beyond
        // FirstTrackDates gives -1.
        p.StartDate = index < int(FirstTrackDates.size()) ? FirstTrackDates[std::size_t(index)] : -1;
        // Today is turned into text in MM/dd/yyyy form and then into the stored field form.
        p.StopDate = ConvertStandard2FieldDate(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"))).toInt();
        p.StartTime = 60000;
        p.StopTime = 220000;
        p.TimeInterval = 2;
        p.SubjectBitmap = GetNextBitmap(QStringLiteral("Serv*.bmp"));
        const QString employee = GetEmployeeInfoFromTrackID(trackId);
        // The vehicle is not looked up after an employee failure, so at most one failure box
        // shows.
        const QString vehicle = employee == QLatin1String("Error") ? employee : GetVehicleInfoFromTrackID(trackId);
        if (employee == QLatin1String("Error") || vehicle == QLatin1String("Error")) {
            LogError(QStringLiteral("A error has occurred in loading the track information!"));
            gbTrackQueryAborted = true;
            return;
        }
        p.EmployeeNumber = employee.section('|', 0, 0).toInt();
        p.EmployeeText = employee.section('|', 1);
        p.VehicleNumber = vehicle.section('|', 0, 0).toInt();
        p.VehicleText = vehicle.section('|', 1);
    }
    glReportEmployee = p.EmployeeNumber;
    glReportVehicle = p.VehicleNumber;
    // Only the Build's failure outcomes set the flag again. The report mode is cleared for the
    // dialog and restored after it.
    gbTrackQueryAborted = false;
    const QString savedMode = gsReportMode;
    gsReportMode.clear();
    frmTrackingParameters dialog(&m_window);
    dialog.setWindowTitle(QStringLiteral("Route Parameters"));
    dialog.OkButton()->setText(QStringLiteral("Build"));
    dialog.OnBuild = [this] { LoadTrackingSubjectArray(); };
    RunQueryDialog(dialog);
    gsReportMode = savedMode;
    // Toolbar button 6 gets the focus after the dialog, as it does after start-up.
    if (QPushButton* strip = m_window.ToolbarSimulate(6)) strip->setFocus();
}

bool TrackDisplay::LoadTrackingSubjectArray()
{
    PointerGuard pointer(m_window);
    db::cDatabase* database = m_window.ZelkMapDB();
    QListWidgetItem* current = m_list->currentItem();
    // The request carries the global parameters, the slot chosen by PresentTrackingInfo, the mode
    // and the current entry's text.
    TrackLoadRequest request{gTrackingParameters, CurrentTrackingSlot, gbSingleSubject,
                             current ? current->text() : QString()};
    // Slots are about to change, so cached points are dropped before the load.
    DropPointCache();
    TrackLoadResult result;
    if (database) {
        // The leading :: calls the free loader of the same name, not this member.
        result = ::LoadTrackingSubjectArray(*database, TrackingInfo, request, TrackSymbols);
    } else {
        result.Outcome = TrackLoadOutcome::Failed;
        result.ErrorText = QStringLiteral("Error no. 3420: Object invalid or no longer set.; From: Orvane: Module: "
                                          "LoadTrackingSubjectArray in ZelkMap.frm");
    }
    // The main window takes the load's error text whatever the outcome.
    m_window.FormErrorText = result.ErrorText;
    switch (result.Outcome) {
    case TrackLoadOutcome::Loaded:
        SetPlottedItemText(result.PlottedItemText);
        m_window.SetStatBarText(3, result.PlottedItemText);
        SetShown(m_dates, result.DatesBoxVisible);
        m_dates->setEnabled(result.DatesBoxVisible);
        // The plotted box shows only when the load gave text to name.
        SetShown(m_plotted, !PlottedItemText().isEmpty());
        return false;
    case TrackLoadOutcome::NoFreeSlot:
        LogError(result.ErrorText);
        MsgBox(kSlotsFull, vbInformation, kProgramTitle);
        gbTrackQueryAborted = true;
        // A load with no free slot is logged and reported, but it returns false like a success.
        return false;
    case TrackLoadOutcome::NoPoints:
        gbTrackQueryAborted = true;
        // The entry's tick is taken off under suppression, so lstTrackingSubject_ItemCheck does
        // not remove anything.
        gbSuppressItemCheck = true;
        MsgBox(QStringLiteral("There are no coordinates available for the time period requested!"), vbInformation,
               kProgramTitle);
        if (current) current->setCheckState(Qt::Unchecked);
        SetPlottedItemText(QString());
        m_window.SetStatBarText(2, QString());
        m_window.SetStatBarText(3, QString());
        gbSuppressItemCheck = false;
        LogError(result.ErrorText);
        return false;
    case TrackLoadOutcome::Failed:
        gbTrackQueryAborted = true;
        LogError(result.ErrorText);
        // Only a failed load returns true.
        return true;
    }
    return false;
}

void TrackDisplay::LoadTrackingDates()
{
    // DatesLoading keeps cboDatesAvailable_Click from centring while the box fills.
    DatesLoading = true;
    m_dates->clear();
    // Dates are listed only when the plotted text starts with "t" or "T".
    if (PlottedItemText().trimmed().left(1).toUpper() == QLatin1String("T")) {
        const auto& days = TrackingInfo[0].TrackDays;
        // The list stops before the last entry, or at the first date of 0. Each item's data is its
        // day index, so four entries with nonzero dates give three items with data 0, 1 and 2.
        for (std::size_t i = 0; i + 1 < days.size() && days[i].TrackDate != 0; ++i)
            m_dates->addItem(ConvertField2StandardDate(QString::number(days[i].TrackDate)), int(i));
    }
    if (m_dates->count() == 0) SetShown(m_dates, false);
    DatesLoading = false;
}

void TrackDisplay::RefreshPlottedItemDates()
{
    if (gbMapAddRecord) return;
    // Here the first letter is compared as it stands, so a lower-case "t" returns.
    if (PlottedItemText().trimmed().left(1) != QLatin1String("T")) return;
    m_window.TrackItemPlotted = true;
    LoadTrackingDates();
    // The first date is selected and the map centred on it.
    if (m_dates->count() > 0) {
        m_dates->setCurrentIndex(0);
        cboDatesAvailable_Click();
    }
}

void TrackDisplay::cboDatesAvailable_Click()
{
    if (DatesLoading || PlottedItemText().trimmed().left(1).toUpper() != QLatin1String("T")) return;
    if (m_dates->currentIndex() < 0) return;
    const int day = m_dates->currentData().toInt();
    const auto& days = TrackingInfo[0].TrackDays;
    // A stale index outside slot 0's days is ignored.
    if (day < 0 || std::size_t(day) >= days.size()) return;
    // The end point is kept in gdMark*, so that hiding the panel recentres on it later.
    gdMarkLongitude = days[std::size_t(day)].EndLongitude;
    gdMarkLatitude = days[std::size_t(day)].EndLatitude;
    m_window.ZelkMap()->CenterOn(gdMarkLongitude, gdMarkLatitude);
}

void TrackDisplay::BuildStopsList()
{
    m_stops->clear();
    // StopEntries gets a blank first element, so combo index p matches StopEntries[p + 1].
    StopEntries.assign(1, StopEntry{});
    StopsLoading = true;
    gbTrackShown = true;
    const auto& days = TrackingInfo[0].TrackDays;
    // Only the first day's stops are listed. With no stops the list stays hidden.
    if (!days.empty() && days[0].StopCount > 0) {
        SetShown(m_stops, true);
        LocationServices& locations = GetLocationServices();
        const std::vector<FixedLocation> pinpoints =
            gbShowPinpoints ? locations.FixedLocations() : std::vector<FixedLocation>{};
        const TrackDayRecord& day = days[0];
        // Only pinpoints whose widest box can reach a stop are tested: the
        // pinpoints by longitude, those within reach taken in array order.
        std::vector<std::size_t> byLongitude(pinpoints.size());
        for (std::size_t i = 0; i < byLongitude.size(); ++i) byLongitude[i] = i;
        std::sort(byLongitude.begin(), byLongitude.end(), [&](std::size_t a, std::size_t b) {
            return pinpoints[a].Longitude < pinpoints[b].Longitude;
        });
        // The reach is the larger of 0.0002 and the widest deviation step, plus 1e-6. With a
        // widest step of 0.0005, a stop at longitude -80.0 tests only pins between -80.000501 and
        // -79.999499.
        const double reach = std::max(0.0002, DeviationScaleStep(kDeviationStepCount - 1).degrees) + 1e-6;
        std::vector<std::size_t> nearby;
        for (int k = 0; k < day.StopCount && std::size_t(k) < day.Stops.size(); ++k) {
            const TrackStopRecord& stop = day.Stops[std::size_t(k)];
            const int n = k + 1;
            double best = kNoPickHit;
            const FixedLocation* chosen = nullptr;
            const auto from = std::lower_bound(byLongitude.begin(), byLongitude.end(), stop.Longitude - reach,
                                               [&](std::size_t i, double x) { return pinpoints[i].Longitude < x; });
            const auto to = std::upper_bound(from, byLongitude.end(), stop.Longitude + reach,
                                             [&](double x, std::size_t i) { return x < pinpoints[i].Longitude; });
            nearby.assign(from, to);
            // The pins within reach are put back in array order, so that on equal distances the
            // earliest pinpoint wins.
            std::sort(nearby.begin(), nearby.end());
            for (const std::size_t index : nearby) {
                const FixedLocation& pin = pinpoints[index];
                // 0.0002 is the tolerance passed to the pick test, together with the pin's own
                // deviation level.
                if (!IsWithinPickDistance(stop.Longitude, stop.Latitude, pin.Longitude, pin.Latitude, 0.0002,
                                          pin.DeviationLevel))
                    continue;
                // Whole map units, halves to the even neighbour.
                const double distance = std::nearbyint(
                    m_window.ZelkMap()->Distance(stop.Longitude, stop.Latitude, pin.Longitude, pin.Latitude));
                if (best > distance) {
                    best = distance;
                    chosen = &pin;
                }
            }
            QString label;
            // The label is the pinpoint's name when one matched, else the stop's time when
            // positive, else nothing. This gives, for example, "Stop #3: Depot".
            if (chosen) label = ": " + chosen->Name;
            else if (stop.StopTime > 0) label = ": " + LongToTime(stop.StopTime, true);
            // The item data is the 1-based stop number.
            m_stops->addItem(QStringLiteral("Stop #%1").arg(n) + label, n);
            StopEntries.push_back({stop.Longitude, stop.Latitude, chosen ? chosen->Name : QString()});
        }
        m_stops->setCurrentIndex(0);
        m_stops->setEnabled(true);
    }
    // Marking a stop belongs to the locations; without them the list only shows.
    const bool canMark = GetLocationServices().CanMarkLocation();
    m_stops->setToolTip(canMark ? QString() : kNotBuiltLocations);
    StopsLoading = false;
}

void TrackDisplay::cboStops_Click()
{
    if (StopsLoading) return;
    LocationServices& locations = GetLocationServices();
    // Without the location service, choosing a stop does nothing.
    if (!locations.CanMarkLocation()) return;
    const int p = m_stops->currentIndex();
    // The combo index p + 1 skips the blank first element. Indices past the list are ignored.
    if (p < 0 || std::size_t(p + 1) >= StopEntries.size()) return;
    streetmap::cStreetMap* map = m_window.ZelkMap();
    m_window.SetMenuItemEnabled(QStringLiteral("mnuDefault"), false);
    // Toolbar buttons 7, 10, 3, 4 and 6 and the listed menus are disabled while a location is
    // marked.
    for (int button : {7, 10, 3, 4, 6}) m_window.SetToolbarButtonEnabled(button, false);
    for (const char* menu : {"mnuZoomIN", "mnuZoomOut", "mnuPinPoint", "mnuTools", "mnuKorvinTracker", "mnuOpen"})
        m_window.SetMenuItemEnabled(QString::fromLatin1(menu), false);
    map->SetRedrawEnabled(false);
    gdMarkLongitude = StopEntries[std::size_t(p + 1)].Longitude;
    gdMarkLatitude = StopEntries[std::size_t(p + 1)].Latitude;
    QString folder = gsSystemPath;
    // A separator is added when the system path lacks one.
    if (!folder.endsWith('/') && !folder.endsWith('\\')) folder += '/';
    const QString marker = folder + QStringLiteral("pinyel.BMP");
    if (IsExistingFile(marker)) {
        // The marker takes a fixed-symbol id, which is freed again when the panel hides.
        const int id = locations.GetFreeFixedSymbolID();
        map->PlaceSymbol(id, gdMarkLongitude, gdMarkLatitude);
        map->SetSymbolBitmap(id, marker);
        map->ShowSymbol(id);
        map->SetSymbolVisible(id, true);
    } else {
        MsgBox(QStringLiteral("There was a problem accessing the file: ") + marker, vbCritical, kProgramTitle);
    }
    // The mark-location panel opens in common-location mode only when it is not already showing.
    if (!locations.MarkLocationPanelVisible()) {
        locations.ShowMarkLocationPanel(true);
        locations.optCommonLocation_Click();
    }
    // The list is disabled after one pick. cmdPresentMap_Click enables it again.
    m_stops->setEnabled(false);
    map->SetRedrawEnabled(true);
    map->Redraw();
    map->EndInteraction();
}

// Picks a subject bitmap from the files matching the pattern in the system folder. With no match
// it gives the marker file, and with one match that file.
QString TrackDisplay::GetNextBitmap(const QString& pattern)
{
    QString folder = gsSystemPath;
    while (folder.endsWith('/') || folder.endsWith('\\')) folder.chop(1);
    QDir dir(folder);
    QStringList files = dir.entryList({pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    std::sort(files.begin(), files.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    const int count = int(files.size());
    if (count == 0) return folder + QStringLiteral("/pinyel.BMP");
    if (count == 1) return folder + "/" + files.first();
    // With several files the counter rotates through indices 1 to count-1 and never picks index 0.
    // With four files, 0 goes to 1, 1 to 2, 2 to 3 and 3 back to 1.
    BitmapCounter = (BitmapCounter % (count - 1)) + 1;
    return folder + "/" + files.at(BitmapCounter);
}

// ---- Drawing -----------------------------------------------------------------------

bool TrackDisplay::IsWithinPickDistance(double x1, double y1, double x2, double y2, double tolerance,
                                        double level) const
{
    // A pick hit is any result other than kNoPickHit.
    return GetLocationServices().TestPickDistance(x1, y1, x2, y2, tolerance, level) != kNoPickHit;
}

int TrackDisplay::ChosenDayIndex() const
{
    // An empty dates box or no selection gives -1. Otherwise the selected item's day index is
    // returned.
    if (m_dates->count() < 1 || m_dates->currentIndex() < 0) return -1;
    return m_dates->currentData().toInt();
}

// The number of dates is one less than the size of TrackDays. Slot 0 uses the chosen index when it
// is in range, and a slot with a single date uses it. Any other slot uses its day with the same
// date as slot 0's chosen day. When none matches, the result is -1 and the slot is not drawn.
int TrackDisplay::DayIndexForSlot(int slot, int slot0Day) const
{
    const auto& days = TrackingInfo[slot].TrackDays;
    const int dates = days.empty() ? 0 : int(days.size()) - 1;
    if (dates <= 0) return -1;
    if (slot == 0) return slot0Day >= 0 && slot0Day < dates ? slot0Day : -1;
    if (dates == 1) return 0;
    const auto& first = TrackingInfo[0].TrackDays;
    const qint32 chosen =
        slot0Day >= 0 && std::size_t(slot0Day) < first.size() ? first[std::size_t(slot0Day)].TrackDate : 0;
    for (int i = 0; i < dates; ++i)
        if (days[std::size_t(i)].TrackDate == chosen) return i;
    return -1;
}

void TrackDisplay::MapObjectLocation(int id, double x, double y, const QPixmap& picture)
{
    streetmap::cStreetMap* map = m_window.ZelkMap();
    map->PlaceSymbol(id, x, y);
    map->SetSymbolPicture(id, picture);
    map->ShowSymbol(id);
    map->SetSymbolVisible(id, true);
}

void TrackDisplay::PresentTrackIcons(int slot, int dayIndex, bool& poolEmpty)
{
    // A free or undrawn slot (-1) places nothing.
    if (slot < 0 || dayIndex < 0) return;
    const TrackDayRecord& day = TrackingInfo[slot].TrackDays[std::size_t(dayIndex)];
    auto place = [&](double x, double y, const QPixmap& picture) {
        const int id = TrackSymbols.GetFreeTrackSymbolID();
        // An id of 0 means the pool is spent. That icon is skipped, the rest still try, and
        // DrawTracks logs once.
        if (id == 0) {
            poolEmpty = true;
            return;
        }
        MapObjectLocation(id, x, y, picture);
        // m_lastIcons counts only the icons actually placed.
        ++m_lastIcons;
    };
    place(day.StartLongitude, day.StartLatitude, TrackStartPicture());
    place(day.EndLongitude, day.EndLatitude, TrackEndPicture());
    for (int k = 0; k < day.StopCount && std::size_t(k) < day.Stops.size(); ++k)
        place(day.Stops[std::size_t(k)].Longitude, day.Stops[std::size_t(k)].Latitude,
              TrackStopPicture(StopPictureElement(k)));
}

void TrackDisplay::DropPointCacheIfWritten()
{
    // data_version moves with every commit of another connection or program
    // (processing, a download, a removal, a purge, an import); the map
    // connection's own writes show in its change count.
    db::cDatabase* database = m_window.ZelkMapDB();
    // With no open database, the cache is always dropped.
    if (!database || !database->IsOpen()) return DropPointCache();
    const qint64 version = database->Scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
    const qint64 ownChanges = sqlite3_total_changes(database->Handle());
    // The cache is dropped when either number moved. Both are then stored for the next drawing.
    if (version != m_dataVersion || ownChanges != m_ownChanges) DropPointCache();
    m_dataVersion = version;
    m_ownChanges = ownChanges;
}

const std::vector<DrawnPoint>* TrackDisplay::SlotDayPoints(int slot, int dayIndex)
{
    const TrackingInfoRecord& record = TrackingInfo[slot];
    const TrackDayRecord& day = record.TrackDays[std::size_t(dayIndex)];
    // The key combines the day's TrackID with the slot's time window, for example "42/100/200".
    // The same track read with other times gets its own entry.
    const QString key = QStringLiteral("%1/%2/%3").arg(day.TrackID).arg(record.StartTime).arg(record.StopTime);
    auto cached = m_points.find(key);
    if (cached == m_points.end()) {
        db::cDatabase* database = m_window.ZelkMapDB();
        std::vector<DrawnPoint> points;
        QString error;
        if (!database || !ReadTrackPoints(*database, day.TrackID, record.StartTime, record.StopTime, points, &error)) {
            LogError(QStringLiteral("Failed in the DrawTrackOnMap routine in ZelkMap\r\n") + error +
                     QStringLiteral("\r\nmsSQL = GPSCoordinates of TrackID ") + QString::number(day.TrackID));
            // A failed read is logged and not cached, so the next drawing tries it again.
            return nullptr;
        }
        cached = m_points.insert(key, std::move(points));
    }
    return &*cached;
}

void TrackDisplay::DrawTracks(streetmap::cMapCanvas& canvas, bool)
{
    // The counters report only this drawing.
    m_lastSegments = 0;
    m_lastIcons = 0;
    // Tracks are drawn only while an item is plotted and its text starts with "t" or "T".
    if (!m_window.TrackItemPlotted || PlottedItemText().trimmed().left(1).toUpper() != QLatin1String("T")) return;
    // Each drawing gives the icon ids back first, so redraws never run dry.
    m_window.ZelkMap()->RemoveSymbolBlock(kTrackIconBlockFirst, kTrackIconBlockCount);
    TrackSymbols.Reset();
    const streetmap::cMapProjection& projection = canvas.View();
    const auto extent = projection.Extent();
    // The visible extent is widened before the segments are drawn.
    const TrackViewBox view = WidenedView(extent.MinX, extent.MaxX, extent.MinY, extent.MaxY);
    // The band is read from the menus at each drawing, so a menu change shows on the next redraw.
    const int band = SpeedBandOfMenus();
    const int slot0Day = ChosenDayIndex();
    bool poolEmpty = false;
    // The cache is checked once per drawing, before any points are read.
    DropPointCacheIfWritten();
    for (int slot = 0; slot < kTrackingSlotCount; ++slot) {
        if (IsTrackingSlotFree(TrackingInfo[slot])) continue;
        const int day = DayIndexForSlot(slot, slot0Day);
        if (day < 0) continue;
        // A day whose points are gone (its unit removed, its data purged)
        // is not drawn at all, icons included.
        const std::vector<DrawnPoint>* points = SlotDayPoints(slot, day);
        if (!points || points->empty()) continue;
        PresentTrackIcons(slot, day, poolEmpty);
        // Each slot is drawn with its own pen.
        m_lastSegments += DrawTrackSegments(canvas, *points, view, band, TrackingInfo[slot].TrackPen);
    }
    // One log entry per drawing, however many icons found the pool spent.
    if (poolEmpty) LogError(QStringLiteral("All MapIDs are utilized"));
}

#include "moc_TrackDisplay.cpp"
