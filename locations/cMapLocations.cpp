/*
 * Drives the map window's fixed-location features: the pinpoint display with its side list, the
 * mark-a-location mode, the add-street mode, and the pointer read-out. In the mark-a-location mode
 * a click places a pin, which is then assigned to a common-location record or used to define a new
 * one. InstallMapLocations creates the object and registers it as the location services and the
 * report address lookup. It also hooks its commands to the window's openers, and m_fixed holds the
 * loaded pinpoint array and its map symbols. Entering a mode or the display disables menus and
 * toolbar buttons, and the matching leave routine enables them again. The routines share state
 * through flags such as gbShowPinpoints, gbMapBusy, gbMapAddRecord and the mark coordinates.
 */
#include "locations/cMapLocations.h"

#include "core/COM_DBValues.h"
#include "core/COM_Error.h"
#include "core/COM_Mapping.h"
#include "core/HelpSteps.h"
#include "core/MessageBox.h"
#include "core/NumberText.h"
#include "core/PlatformEvents.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "locations/CursorFile.h"
#include "locations/MapPicking.h"
#include "locations/PinpointRecordWindows.h"
#include "locations/PointerReadout.h"
#include "mapwindow/Primary.h"
#include "mapwindow/TrackDisplay.h"
#include "platform/db/cDatabase.h"
#include "platform/streetmap/cStreetMap.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The mark menu's caption while the mode is on; mnuMarkALocation_Click compares against it to
// decide between entering and cancelling.
const QString kCancelPinPoint = QStringLiteral("Cancel PinPoint");

// Menus of the mark-a-location mode: disabled on entering, enabled on leaving.
const char* const kMarkModeMenus[] = {
    "mnuDatabaseCompactAndRepair", "mnuOpen", "mnuDatabasePurge", "mnuDownloadKorvinTracker", "mnuCommonLocations",
    "mnuCommonLocationRecords", "mnuTools", "mnuKorvinTracker", "mnuReports", "mnuPrintCurrentMap",
    "mnuSetStartPresentation", "mnuAddStreet", "mnuProcessFile",
};

// A panel label with its caption, one line of the panel's column.
QLabel* AddLabel(QFrame* frame, QVBoxLayout* layout, const QString& name, const QString& text)
{
    // The label is parented to the frame, so it is deleted with the panel; word wrap keeps long
    // record texts inside the fixed width.
    auto* label = new QLabel(text, frame);
    label->setObjectName(name);
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

// A record's stored coordinate as the panel shows it: its decimal text. The
// database's own text of a REAL reads 1.0e-05 and -90.0.
QString CoordinateText(const db::cStatement& row, int column)
{
    const QVariant value = row.Column(column);
    // Reals and integers both go through PlainNumberText; any other value, a null included, comes
    // back as its string form.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong)
        return orv::PlainNumberText(value.toDouble());
    return value.toString();
}

// The object name is what Control later finds the button by.
QPushButton* AddButton(QWidget* parent, const QString& name, const QString& text, const QString& tip)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    return button;
}

// Every caller tests the returned pointer before use.
HelpSteps* Help()
{
    return GetHelpSteps();
}

// Returns the fixed-width frame and hands back its column layout through the reference; the caller
// adds the frame to the window.
QFrame* NewSidePanel(QWidget* window, const QString& name, int width, QVBoxLayout*& layout)
{
    auto* frame = new QFrame(window);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::Panel);
    frame->setFixedWidth(width);
    layout = new QVBoxLayout(frame);
    layout->setContentsMargins(4, 4, 4, 4);
    return frame;
}

// The zoom check of the two map modes: true when the view is close enough
// or was zoomed in on the user's Yes. Zooming stops where a step no longer
// narrows the view.
bool ZoomCheck(streetmap::cStreetMap& map, const QString& question)
{
    if (map.ViewWidthMiles() <= 0.07) return true;
    const int answer = MsgBox(QStringLiteral("You must be within at least 200 ft. to set a PinPoint.") +
                                  QLatin1Char('\r') + question,
                              vbYesNo, QStringLiteral("Please Zoom In"));
    // Any answer but Yes leaves the zoom unchanged and returns false.
    if (answer != vbYes) return false;
    while (map.ViewWidthMiles() > 0.03) {
        const double before = map.ViewWidthMiles();
        map.ZoomIn();
        if (map.ViewWidthMiles() >= before) break;
    }
    return true;
}
}  // namespace

// Builds both side panels hidden, then the long/lat label at the map's top-left. The event filters
// on the map, toolbar, window, panels and subject form feed eventFilter, which hides the label
// whenever the pointer is off the map. m_address is built on the map widget.
cMapLocations::cMapLocations(Primary& window)
    : QObject(&window), m_window(window), m_address(*window.ZelkMap())
{
    BuildFixedPanel();
    BuildMarkPanel();
    m_longLat = new QLabel(window.ZelkMap());
    m_longLat->setObjectName(QStringLiteral("lblLongLat"));
    m_longLat->setStyleSheet(QStringLiteral("background: rgba(255,255,225,220); padding: 1px 3px;"));
    m_longLat->move(4, 4);
    m_longLat->setVisible(false);
    // The pointer passes over it as over the map.
    m_longLat->setAttribute(Qt::WA_TransparentForMouseEvents);
    streetmap::cStreetMap* map = window.ZelkMap();
    map->installEventFilter(this);
    window.Toolbar1()->installEventFilter(this);
    // Pointer moves refresh the read-out, presses place pins or pin info, and zoom changes advance
    // the help card.
    connect(map, &streetmap::cStreetMap::PointerMoved, this, [this] { ZelkMap_MouseMove(); });
    connect(map, &streetmap::cStreetMap::PointerPressed, this, [this](int button) { ZelkMap_MouseDown(button); });
    connect(map, &streetmap::cStreetMap::ZoomChanged, this, [this] { ZelkMap_ZoomChanged(); });
    window.installEventFilter(this);
    m_fixedPanel->installEventFilter(this);
    m_markPanel->installEventFilter(this);
    if (window.Tracks() && window.Tracks()->frmTrackingSubjects())
        window.Tracks()->frmTrackingSubjects()->installEventFilter(this);
    RunRecordsWindow = [this] { ShowPinpointRecords(&m_window, this); };
    window.AdoptEventWatcher(this);
}

// Unregisters only when the registered services and lookup are still this object's, so another
// registered object is left in place.
cMapLocations::~cMapLocations()
{
    if (&GetLocationServices() == this) SetLocationServices(nullptr);
    if (&DefaultReportAddressLookup() == &m_address) SetDefaultReportAddressLookup(nullptr);
}

// Each list item carries its location number in Qt::UserRole, which lstFixedLocations_Click maps
// back to an array index.
void cMapLocations::BuildFixedPanel()
{
    QVBoxLayout* layout = nullptr;
    m_fixedPanel = NewSidePanel(&m_window, QStringLiteral("frmFixedMapLocations"), kFixedPanelWidth, layout);
    m_fixedInfo = AddLabel(m_fixedPanel, layout, QStringLiteral("lblFixedLocationsInfo"),
                           QStringLiteral("Locate a PinPoint on the Map:"));
    m_fixedList = new QListWidget(m_fixedPanel);
    m_fixedList->setObjectName(QStringLiteral("lstFixedLocations"));
    m_fixedList->setSelectionMode(QAbstractItemView::SingleSelection);
    // A stretch factor of 1 gives the list the panel's spare height.
    layout->addWidget(m_fixedList, 1);
    m_fixedOK = AddButton(m_fixedPanel, QStringLiteral("cmdMapFixedLocationOK"), QStringLiteral("Return to Map"), {});
    layout->addWidget(m_fixedOK);
    ConnectSelectionClick(m_fixedList, [this] { lstFixedLocations_Click(); });
    connect(m_fixedOK, &QPushButton::clicked, this, [this] { cmdMapFixedLocationOK_Click(); });
    m_fixedPanel->setVisible(false);
    m_window.AddSidePanel(m_fixedPanel);
}

// lbl1 to lbl3 take the record's name, address and zip code, and Label5 and Label6 its longitude
// and latitude, as ShowCommonLocationRecord fills them. lblRecordinfo starts hidden and is shown
// only when no records exist.
void cMapLocations::BuildMarkPanel()
{
    QVBoxLayout* layout = nullptr;
    m_markPanel = NewSidePanel(&m_window, QStringLiteral("frmMarkALocation"), kMarkPanelWidth, layout);
    m_optCommon = new QRadioButton(QStringLiteral("Common Location"), m_markPanel);
    m_optCommon->setObjectName(QStringLiteral("optCommonLocation"));
    layout->addWidget(m_optCommon);
    connect(m_optCommon, &QRadioButton::clicked, this, [this] { optCommonLocation_Click(); });
    AddLabel(m_markPanel, layout, QStringLiteral("Label4"), QStringLiteral("PINPOINT RECORDS"))
        ->setAlignment(Qt::AlignHCenter);
    for (const char* name : {"lbl1", "lbl2", "lbl3"}) AddLabel(m_markPanel, layout, QString::fromLatin1(name), {});
    AddLabel(m_markPanel, layout, QStringLiteral("Label7"), QStringLiteral("Longitude:"));
    AddLabel(m_markPanel, layout, QStringLiteral("Label5"), {});
    AddLabel(m_markPanel, layout, QStringLiteral("Label8"), QStringLiteral("Latitude:"));
    AddLabel(m_markPanel, layout, QStringLiteral("Label6"), {});
    AddLabel(m_markPanel, layout, QStringLiteral("lblRecordinfo"), QStringLiteral("No records are currently available."))
        ->setVisible(false);
    auto* browse = new QHBoxLayout;
    // Each browse button is paired with a member-function pointer; the lambda copies its own
    // pointer, so every connection calls its own handler.
    const struct { const char* name; const char* text; const char* tip; void (cMapLocations::*click)(); } buttons[] = {
        {"cmdFirst", "|<", "Go to First Record", &cMapLocations::cmdFirst_Click},
        {"cmdPrevious", "<", "Go to Previous Record", &cMapLocations::cmdPrevious_Click},
        {"cmdNext", ">", "Go to Next Record", &cMapLocations::cmdNext_Click},
        {"cmdLast", ">|", "Go to Last Record", &cMapLocations::cmdLast_Click},
    };
    for (const auto& b : buttons) {
        QPushButton* button = AddButton(m_markPanel, QString::fromLatin1(b.name), QString::fromLatin1(b.text),
                                        QString::fromLatin1(b.tip));
        button->setFixedWidth(38);
        const auto click = b.click;
        connect(button, &QPushButton::clicked, this, [this, click] { (this->*click)(); });
        browse->addWidget(button);
    }
    layout->addLayout(browse);
    layout->addStretch(1);
    auto* actions = new QHBoxLayout;
    QPushButton* set = AddButton(m_markPanel, QStringLiteral("cmdAssignCoordinates"), QStringLiteral("Set "),
                                 QStringLiteral("Assign marked location to the selected record."));
    QPushButton* define = AddButton(m_markPanel, QStringLiteral("cmdAddNewRecord"), QStringLiteral("Define"),
                                    QStringLiteral("Add New Record for marked location."));
    QPushButton* cancel = AddButton(m_markPanel, QStringLiteral("cmdCancelMarkLocation"), QStringLiteral("Cancel "),
                                    QStringLiteral("Cancel the marking of a location."));
    for (QPushButton* b : {set, define, cancel}) actions->addWidget(b);
    layout->addLayout(actions);
    connect(set, &QPushButton::clicked, this, [this] { cmdAssignCoordinates_Click(); });
    connect(define, &QPushButton::clicked, this, [this] { cmdAddNewRecord_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancelMarkLocation_Click(); });
    m_markPanel->setVisible(false);
    m_window.AddSidePanel(m_markPanel);
}

// Looks in the mark panel first, then the fixed panel, and gives null for an unknown name. Callers
// here dereference the result at once, so the names must match those given when the panels are
// built.
QWidget* cMapLocations::Control(const QString& name) const
{
    if (QWidget* w = m_markPanel->findChild<QWidget*>(name)) return w;
    return m_fixedPanel->findChild<QWidget*>(name);
}

// The map's own database when open, else the program's; null when neither is open, which every
// caller here checks.
db::cDatabase* cMapLocations::MapDatabase() const
{
    if (db::cDatabase* database = m_window.ZelkMapDB(); database && database->IsOpen()) return database;
    return ProgramDatabase();
}

db::cDatabase* cMapLocations::ProgramDatabase() const
{
    return goDatabase && goDatabase->IsOpen() ? goDatabase.get() : nullptr;
}

void cMapLocations::ReportFailure(const QString& routine, const QString& text)
{
    LogError(QStringLiteral("Failed in ") + routine + QStringLiteral(" of Primary") + QStringLiteral("\r\n") + text);
}

// ---- LocationServices -------------------------------------------------------------

void cMapLocations::LoadFixedMapObjectsArray()
{
    // Only a Failed load is reported; an empty one is silent here.
    db::cDatabase* database = MapDatabase();
    if (!database) return;
    if (m_fixed.LoadArray(*database, m_window.ZelkMap()) == eLoadResult::Failed)
        ReportFailure(QStringLiteral("LoadFixedMapObjectsArray"), database->LastErrorText());
}

// Any kind other than the pinpoint locators returns at once. A non-zero quiet suppresses the
// no-records message. A failed or empty load leaves the side list as it was.
void cMapLocations::LoadFixedMapObjects(const QString& kind, int quiet)
{
    if (kind != kPinPointLocators) return;
    db::cDatabase* database = MapDatabase();
    if (!database) return;
    const eLoadResult result = m_fixed.LoadAndPlace(*database, *m_window.ZelkMap());
    if (result == eLoadResult::Failed) {
        ReportFailure(QStringLiteral("LoadFixedMapObjects"), database->LastErrorText());
        return;
    }
    if (result == eLoadResult::Empty) {
        if (!quiet) MsgBox(QStringLiteral("There are no records available at this time"), vbInformation, kProgramTitle);
        return;
    }
    // The list shows the rows just loaded, in the same order as the array.
    m_fixedList->clear();
    for (const FixedLocation& location : m_fixed.Locations()) {
        auto* item = new QListWidgetItem(location.Name, m_fixedList);
        item->setData(Qt::UserRole, location.Number);
    }
    if (TrackDisplay* tracks = m_window.Tracks()) tracks->cboPlottedItems()->setEnabled(true);
}

// The menu's check mark is what counts as the display being on.
bool cMapLocations::ShowPinpoints() const
{
    return m_window.MenuItemChecked(QStringLiteral("mnuCommonLocations"));
}

bool cMapLocations::UpdateLoadedArray(double longitude, double latitude, const QString& kind, int number)
{
    return m_fixed.UpdateLoadedArray(longitude, latitude, kind, number);
}

int cMapLocations::GetFreeFixedSymbolID()
{
    return ::GetFreeFixedSymbolID();
}

// A level of -1 or below skips the box test, so such points always reach the map's distance.
double cMapLocations::TestPickDistance(double x1, double y1, double x2, double y2, double tolerance, double level)
{
    // The box comes first: most candidates end there, without the map.
    if (level > -1.0 && !IsInPickBox(x1, y1, x2, y2, PickHalfWidth(tolerance, level))) return kNoPickHit;
    const streetmap::cStreetMap* map = m_window.ZelkMap();
    return ::TestPickDistance(x1, y1, x2, y2, tolerance, level, [map](double a, double b, double c, double d) {
        return map->Distance(a, b, c, d);
    });
}

void cMapLocations::ClearFixedBlock()
{
    ClearFixedSymbols(*m_window.ZelkMap());
}

// A hidden panel takes the fixed block off; the pinpoints come back when
// they are displayed. True when they were placed again.
bool cMapLocations::ReplaceFixedSymbols()
{
    ClearFixedBlock();
    if (!ShowPinpoints()) return false;
    // The info label's text is the kind LoadFixedMapObjects checks, so it is set to the locator
    // kind first.
    m_fixedInfo->setText(kPinPointLocators);
    LoadFixedMapObjects(m_fixedInfo->text(), 0);
    return true;
}

// m_pinId is zeroed with the symbols, so the next pin click asks for a fresh symbol id.
void cMapLocations::ClearFixedSymbols(streetmap::cStreetMap& map)
{
    ::ClearFixedSymbols(&map);
    m_fixed.ForgetSymbols();
    m_pinId = 0;
}

// The redraw removes the cleared symbols from the screen at once.
void cMapLocations::RemoveFixedLocationSymbols()
{
    ClearFixedBlock();
    m_window.ZelkMap()->Redraw();
}

void cMapLocations::SetToolbarButtonEnabled(int button, bool enabled)
{
    m_window.SetToolbarButtonEnabled(button, enabled);
}

void cMapLocations::SetMenuItemEnabled(const QString& name, bool enabled)
{
    m_window.SetMenuItemEnabled(name, enabled);
}

// ---- Stops list ----------------------------------------------------------------------

bool cMapLocations::StopsShown() const
{
    // False when there is no track display, so callers need no separate check.
    TrackDisplay* tracks = m_window.Tracks();
    return tracks && tracks->IsShown(tracks->cboStops());
}

// Only the first day of slot 0 is checked for stops.
bool cMapLocations::SlotZeroHasStops() const
{
    TrackDisplay* tracks = m_window.Tracks();
    if (!tracks) return false;
    const auto& days = tracks->TrackingInfo[0].TrackDays;
    return !days.empty() && days[0].StopCount > 0;
}

// The track display's stop list, built again; with restoreSelection the
// entry chosen before is chosen again and the marked point moves to it,
// without the list's click running.
void cMapLocations::RebuildStops(bool restoreSelection)
{
    TrackDisplay* tracks = m_window.Tracks();
    if (!tracks) return;
    QComboBox* stops = tracks->cboStops();
    const int saved = stops->currentIndex();
    tracks->BuildStopsList();
    if (!restoreSelection || saved < 0 || saved >= stops->count()) return;
    tracks->StopsLoading = true;
    stops->setCurrentIndex(saved);
    // StopEntries runs one ahead of the combo's rows, so row 2 reads StopEntries[3]; the size test
    // keeps a short entry list from being read past its end.
    if (std::size_t(saved + 1) < tracks->StopEntries.size()) {
        gdMarkLongitude = tracks->StopEntries[std::size_t(saved + 1)].Longitude;
        gdMarkLatitude = tracks->StopEntries[std::size_t(saved + 1)].Latitude;
    }
    tracks->StopsLoading = false;
}

// When the display is ticked but the program database is closed or has no common locations (-1),
// the display is switched off and its symbols and plotted text are removed. The quiet reload still
// runs in that case. The array is always reloaded afterwards, the stop list is rebuilt if shown,
// and the map is refreshed.
void cMapLocations::UpdatePinpoints()
{
    streetmap::cStreetMap* map = m_window.ZelkMap();
    if (ShowPinpoints()) {
        db::cDatabase* database = ProgramDatabase();
        if (!database || GetMaxCommonLocationNumber(*database) == -1) {
            m_window.SetMenuItemChecked(QStringLiteral("mnuCommonLocations"), false);
            m_fixed.RemoveSymbols(map);
            if (TrackDisplay* tracks = m_window.Tracks(); tracks && tracks->PlottedItemText() == kPinPointsPlotted)
                tracks->SetPlottedItemText(QString());
        }
        m_fixedInfo->setText(kPinPointLocators);
        LoadFixedMapObjects(m_fixedInfo->text(), 1);
    }
    LoadFixedMapObjectsArray();
    if (StopsShown()) RebuildStops(true);
    map->Refresh();
}

// Sets gbMapAddRecord, opens the records window through RunRecordsWindow, then closes the fixed
// panel. The array is reloaded afterwards so new or changed records are picked up. With the stop
// list shown, this happens only when slot 0's first day has stops, and then the list and map are
// refreshed too.
void cMapLocations::LaunchSystem()
{
    gbMapAddRecord = true;
    if (RunRecordsWindow) RunRecordsWindow();
    cmdMapFixedLocationOK_Click();
    if (StopsShown()) {
        if (SlotZeroHasStops()) {
            LoadFixedMapObjectsArray();
            RebuildStops(true);
            m_window.ZelkMap()->Refresh();
        }
    } else {
        LoadFixedMapObjectsArray();
    }
}

// The argument is ignored; clears the plotted text and status panel 2.
void cMapLocations::ClearPlottedItemText(const QString&)
{
    if (TrackDisplay* tracks = m_window.Tracks()) tracks->SetPlottedItemText(QString());
    m_window.SetStatBarText(2, QString());
}

// ---- Display switch and panels ------------------------------------------------------------

void cMapLocations::mnuCommonLocations_Click()
{
    // Toggles the pinpoint display, with redraw held off across the change and turned on again at
    // each return. Turning off closes the panel and removes the symbols only when the list has
    // entries and gbShowPinpoints is set. It then enables again the menus and button 6 that
    // turning on disabled.
    streetmap::cStreetMap* map = m_window.ZelkMap();
    TrackDisplay* tracks = m_window.Tracks();
    map->SetRedrawEnabled(false);
    if (ShowPinpoints()) {
        ShowFixedLocationsPanel(false);
        if (m_fixedList->count() > 0 && gbShowPinpoints) m_fixed.RemoveSymbols(map);
        if (tracks && tracks->PlottedItemText() == kPinPointsPlotted) tracks->SetPlottedItemText(QString());
        gbShowPinpoints = false;
        m_window.SetMenuItemChecked(QStringLiteral("mnuCommonLocations"), false);
        m_window.SetMenuItemEnabled(QStringLiteral("mnuCommonLocationRecords"), true);
        m_window.SetMenuItemEnabled(QStringLiteral("mnuKorvinTracker"), true);
        m_window.SetToolbarButtonEnabled(6, true);
        m_window.msMapInfoText.clear();
        m_window.SetMenuItemEnabled(QStringLiteral("mnuDefault"), true);
        map->SetRedrawEnabled(true);
        map->Redraw();
        map->Refresh();
        map->Redraw();
        return;
    }
    for (const char* menu : {"mnuKorvinTracker", "mnuDefault", "mnuCommonLocationRecords", "mnuMarkALocation"})
        m_window.SetMenuItemEnabled(QString::fromLatin1(menu), false);
    m_window.SetToolbarButtonEnabled(6, false);
    if (tracks) tracks->cboStops()->setEnabled(false);
    if (m_fixedPanel->isVisible()) ShowFixedLocationsPanel(false);
    if (!m_window.ToolbarButtonEnabled(10) && m_window.ToolbarButton(10) &&
        m_window.HasWindowOpener(QStringLiteral("mnuDownloadKorvinTracker"))) {
        // A download is running: nothing is shown, and what was disabled
        // above for the display is given back.
        ShowFixedLocationsPanel(false);
        m_window.SetMenuItemEnabled(QStringLiteral("mnuDefault"), true);
        m_window.SetMenuItemEnabled(QStringLiteral("mnuCommonLocationRecords"), true);
        if (tracks) tracks->cboStops()->setEnabled(true);
        map->SetRedrawEnabled(true);
        map->Redraw();
        return;
    }
    for (const char* menu :
         {"mnuDatabaseCompactAndRepair", "mnuOpen", "mnuDatabasePurge", "mnuDownloadKorvinTracker", "mnuTools"})
        m_window.SetMenuItemEnabled(QString::fromLatin1(menu), false);
    m_window.SetToolbarButtonEnabled(10, false);
    m_window.SetToolbarButtonEnabled(7, false);
    m_fixedInfo->setText(kPinPointLocators);
    // LoadFixedLocationsList returns false when it listed records, so the display goes on only
    // then. On true it has already shown its message and enabled the default and records menus.
    if (!LoadFixedLocationsList(QStringLiteral("Common"))) {
        ShowFixedLocationsPanel(true);
        m_fixedInfo->setText(kPinPointLocators);
        LoadFixedMapObjects(m_fixedInfo->text(), 0);
        m_window.SetMenuItemChecked(QStringLiteral("mnuCommonLocations"), true);
        if (tracks) {
            tracks->cboPlottedItems()->setEnabled(true);
            if (tracks->PlottedItemText().isEmpty()) {
                tracks->SetPlottedItemText(kPinPointsPlotted);
                tracks->SetShown(tracks->cboPlottedItems(), true);
            }
            // The stop list learns the names now that the display is on.
            if (StopsShown()) RebuildStops(true);
        }
    }
    map->SetRedrawEnabled(true);
    map->Refresh();
    map->Redraw();
}

// Lists the common locations whose longitude and latitude are both non-zero, ordered by name then
// number, and returns false when at least one row was listed. A row at (0, 51.5) is left out. Any
// other kind clears the list and returns true with no message. A step error is logged, but rows
// read before it stay listed.
bool cMapLocations::LoadFixedLocationsList(const QString& kind)
{
    m_fixedList->clear();
    if (kind != QLatin1String("Common")) return true;
    db::cDatabase* database = ProgramDatabase();
    std::unique_ptr<db::cStatement> statement;
    if (database)
        statement = database->Prepare(QStringLiteral(
            "SELECT CommonLocationNumber, LocationName FROM CommonLocations WHERE Longitude <> ? AND Latitude <> ? "
            "ORDER BY LocationName, CommonLocationNumber"));
    if (statement && statement->BindAll({0.0, 0.0})) {
        while (statement->Step()) {
            auto* item = new QListWidgetItem(statement->ColumnText(1), m_fixedList);
            item->setData(Qt::UserRole, statement->ColumnInt64(0));
        }
        if (!statement->Done()) ReportFailure(QStringLiteral("LoadFixedLocationsList"), statement->LastErrorText());
    }
    if (m_fixedList->count() > 0) return false;
    MsgBox(QStringLiteral("There are no records with assigned coordinates available at this time."), vbInformation,
           kProgramTitle);
    ShowFixedLocationsPanel(false);
    m_window.ZelkMap()->Redraw();
    m_window.SetMenuItemEnabled(QStringLiteral("mnuDefault"), true);
    m_window.SetMenuItemEnabled(QStringLiteral("mnuCommonLocationRecords"), true);
    return true;
}

// A mark with either coordinate exactly 0 counts as no mark, and the view stays where it is.
void cMapLocations::CentreOnMark()
{
    if (gdMarkLongitude != 0.0 && gdMarkLatitude != 0.0) m_window.ZelkMap()->CenterOn(gdMarkLongitude, gdMarkLatitude);
}

// Both paths hide the subject form and the mark panel, recentre on the mark and rerun
// UpdatePinpoints. Hiding also puts the fixed symbols back and enables the menus and toolbar
// buttons 6, 10 and 7 that turning the display on disabled. gbMapBusy is raised only around the
// widget changes, not around UpdatePinpoints.
void cMapLocations::ShowFixedLocationsPanel(bool show)
{
    streetmap::cStreetMap* map = m_window.ZelkMap();
    gbMapBusy = true;
    if (!show) {
        if (ReplaceFixedSymbols()) map->Refresh();
        for (const char* menu : {"mnuDatabaseCompactAndRepair", "mnuOpen", "mnuDatabasePurge",
                                 "mnuDownloadKorvinTracker", "mnuTools", "mnuKorvinTracker", "mnuMarkALocation",
                                 "mnuPinPoint"})
            m_window.SetMenuItemEnabled(QString::fromLatin1(menu), true);
        for (int button : {6, 10, 7}) m_window.SetToolbarButtonEnabled(button, true);
        m_window.RefreshToolbar();
    }
    if (TrackDisplay* tracks = m_window.Tracks()) tracks->frmTrackingSubjects()->setVisible(false);
    m_markPanel->setVisible(false);
    m_fixedPanel->setVisible(show);
    gbMapBusy = false;
    CentreOnMark();
    UpdatePinpoints();
    m_window.update();
}

// Without loaded pinpoints, the browse buttons are disabled and the coordinate captions hidden.
// optCommonLocation_Click sets them again from the records it finds.
void cMapLocations::ShowMarkLocationPanel(bool show)
{
    gbMapBusy = true;
    if (!show) ReplaceFixedSymbols();
    m_markPanel->setVisible(show);
    if (TrackDisplay* tracks = m_window.Tracks()) tracks->frmTrackingSubjects()->setVisible(false);
    m_fixedPanel->setVisible(false);
    if (!gbShowPinpoints) {
        for (const char* name : {"cmdFirst", "cmdNext", "cmdLast", "cmdPrevious"}) Control(name)->setEnabled(false);
        Control("Label7")->setVisible(false);
        Control("Label8")->setVisible(false);
    }
    gbMapBusy = false;
    CentreOnMark();
}

bool cMapLocations::MarkLocationPanelVisible() const
{
    return m_markPanel->isVisible();
}

// Ignored while the track display is loading dates. Otherwise the selected item's number is looked
// up in the array and the map centred on it; a number not in the array leaves the view unmoved.
void cMapLocations::lstFixedLocations_Click()
{
    m_window.SetMousePointer(kPointerHourglass);
    TrackDisplay* tracks = m_window.Tracks();
    const bool loadingDates = tracks && tracks->DatesLoading;
    QListWidgetItem* item = m_fixedList->currentItem();
    if (!loadingDates && item && item->isSelected()) {
        if (!gbTrackShown) m_window.TrackItemPlotted = false;
        const int index = m_fixed.IndexOfNumber(item->data(Qt::UserRole).toInt());
        if (index >= 0) {
            const FixedMapObject& entry = m_fixed.Objects()[std::size_t(index)];
            m_window.ZelkMap()->CenterOn(entry.Longitude, entry.Latitude);
        }
    }
    m_window.ZelkMap()->Redraw();
    m_window.SetNormalPointer();
}

// Closes the list panel and, with the display ticked, places the pinpoints again. The plotted box
// is disabled only when it holds no text.
void cMapLocations::cmdMapFixedLocationOK_Click()
{
    gbMapBusy = true;
    ShowFixedLocationsPanel(false);
    gbMapBusy = true;
    if (ShowPinpoints()) {
        LoadFixedMapObjects(m_fixedInfo->text(), 0);
        m_window.ZelkMap()->Refresh();
    }
    for (const char* menu : {"mnuCommonLocationRecords", "mnuMarkALocation", "mnuDefault"})
        m_window.SetMenuItemEnabled(QString::fromLatin1(menu), true);
    if (TrackDisplay* tracks = m_window.Tracks()) {
        tracks->cboStops()->setEnabled(true);
        if (tracks->PlottedItemText().isEmpty()) tracks->cboPlottedItems()->setEnabled(false);
    }
    gbMapBusy = false;
    m_window.cboMagnitude()->setEnabled(true);
}

// ---- Mark-a-location mode --------------------------------------------------------------------

QString cMapLocations::FolderFile(const QString& name)
{
    // The separator is added to gsSystemPath itself, so later calls find it there. For example,
    // "data" becomes "data/" and the result is "data/pinyel.BMP".
    if (!gsSystemPath.endsWith(QLatin1Char('/')) && !gsSystemPath.endsWith(QLatin1Char('\\')))
        gsSystemPath += QLatin1Char('/');
    return gsSystemPath + name;
}

// In a mode, buttons 1 to 11 except 8 are disabled and 8 is enabled with the cancel tip; leaving
// reverses this. An empty cancelKey leaves button 8's key as it was.
void cMapLocations::SetToolbarForMode(bool inMode, const QString& cancelTip, const QString& cancelKey)
{
    for (int button = 1; button <= 11; ++button)
        if (button != 8) m_window.SetToolbarButtonEnabled(button, !inMode);
    m_window.SetToolbarButtonEnabled(8, inMode);
    // The strip's DISPLAY would open the track panel beside this mode's own.
    m_window.SetStripButtonEnabled(7, !inMode);
    m_window.SetToolbarButtonToolTip(8, cancelTip);
    if (!cancelKey.isEmpty()) m_window.SetToolbarButtonKey(8, cancelKey);
}

// One menu both enters and cancels the mode, told apart by its caption. On entry a No at the zoom
// question gives back the two menus just disabled. Otherwise pointer mode 1 is set and the pin
// bitmap and cursor files are looked up in the system folder. A missing file logs, informs the
// user and clears both file names. The help step runs after a cancel or a completed entry.
void cMapLocations::mnuMarkALocation_Click()
{
    streetmap::cStreetMap* map = m_window.ZelkMap();
    if (m_window.MenuItemCaption(QStringLiteral("mnuMarkALocation")) == kCancelPinPoint) {
        cmdCancelMarkLocation_Click();
        m_window.frmToolBarSimulate()->update();
    } else {
        m_window.SetMenuItemEnabled(QStringLiteral("mnuProcessFile"), false);
        m_window.SetMenuItemEnabled(QStringLiteral("mnuAddStreet"), false);
        if (!ZoomCheck(*map, QStringLiteral("Do you want Korvin Tracker Lite to zoom in now?"))) {
            m_window.SetMenuItemEnabled(QStringLiteral("mnuProcessFile"), true);
            m_window.SetMenuItemEnabled(QStringLiteral("mnuAddStreet"), true);
            m_window.SetToolbarButtonEnabled(8, true);
            return;
        }
        SetToolbarForMode(true, QStringLiteral("Cancel Pinpoint"), QString());
        for (const char* menu : {"mnuZoomIN", "mnuZoomOut", "mnuFind"})
            m_window.SetMenuItemEnabled(QString::fromLatin1(menu), false);
        m_window.pictDisabledMarkLocation()->setVisible(true);
        m_window.pictDisabledMarkLocation()->setToolTip(kCancelPinPoint);
        m_window.frmToolBarSimulate()->update();
        m_window.SetMenuItemCaption(QStringLiteral("mnuMarkALocation"), kCancelPinPoint);
        for (const char* menu : kMarkModeMenus) m_window.SetMenuItemEnabled(QString::fromLatin1(menu), false);
        map->SetPointerMode(1);
        msPinpointBitmapFile = FolderFile(QStringLiteral("pinyel.BMP"));
        auto fail = [this](const QString& text) {
            LogError(QStringLiteral("mnuMarkALocation:Click") + QStringLiteral("\r\n") + text);
            MsgBox(QStringLiteral("The program is unable to pinpoint at this time!"), vbInformation, kProgramTitle);
            msPinpointBitmapFile.clear();
            msPushPinCursorFile.clear();
            m_window.SetMousePointer(kPointerDefault);
        };
        if (!QFile::exists(msPinpointBitmapFile)) return fail(QStringLiteral("Failed to locate the pinpoint bitmap!"));
        msPushPinCursorFile = FolderFile(QStringLiteral("PushPin.cur"));
        // ZelkMap_MouseDown places a pin only while this flag is set.
        mbPinpointImageReady = true;
        const std::optional<QCursor> cursor = LoadCursorFromFile(msPushPinCursorFile);
        if (!cursor) return fail(QStringLiteral("Failed to locate the mouse cursor icon!"));
        QApplication::restoreOverrideCursor();
        m_window.SetMousePointer(kPointerCustom);
        m_window.setCursor(*cursor);
        map->SetPointerMode(1);
        map->SetCursorHandle(*cursor);
    }
    if (gsHelpCard == QLatin1String("SetAPinpoint")) {
        mbPinpointHelpShown = true;
        if (HelpSteps* help = Help()) help->SetAPinpoint();
    }
}

// The menus, the picture button and the "Set" caption as before the mode.
void cMapLocations::RestoreMarkMenus()
{
    for (const char* menu : {"mnuFind", "mnuZoomIN", "mnuZoomOut"})
        m_window.SetMenuItemEnabled(QString::fromLatin1(menu), true);
    for (const char* menu : kMarkModeMenus) m_window.SetMenuItemEnabled(QString::fromLatin1(menu), true);
    m_window.pictDisabledMarkLocation()->setVisible(false);
    m_window.pictDisabledMarkLocation()->setToolTip(QStringLiteral("Set a PinPoint"));
    m_window.SetMenuItemCaption(QStringLiteral("mnuMarkALocation"), QStringLiteral("Set"));
    m_window.SetMenuItemEnabled(QStringLiteral("mnuMarkALocation"), true);
}

// Leaves the mode without saving: the panel is hidden, menus and toolbar are restored, pointer
// mode 0 is set and the custom cursor dropped. gbMapAddRecord and the record kind are cleared, and
// redraw stays off until every widget has changed, so a single refresh shows the result.
void cMapLocations::cmdCancelMarkLocation_Click()
{
    streetmap::cStreetMap* map = m_window.ZelkMap();
    gbMapBusy = true;
    map->SetRedrawEnabled(false);
    mbMarkRecordsOpen = false;
    // Only the fixed block goes with the panel: track icons stay on the map.
    ShowMarkLocationPanel(false);
    m_window.SetMenuItemEnabled(QStringLiteral("mnuDefault"), true);
    RestoreMarkMenus();
    SetToolbarForMode(false, QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    m_window.RefreshToolbar();
    m_window.SetMenuItemEnabled(QStringLiteral("mnuPinPoint"), true);
    gbMapBusy = false;
    mbPinpointImageReady = false;
    map->SetPointerMode(0);
    m_window.SetMousePointer(kPointerDefault);
    m_window.unsetCursor();
    gbMapAddRecord = false;
    msMarkRecordKind.clear();
    if (TrackDisplay* tracks = m_window.Tracks()) tracks->cboStops()->setEnabled(true);
    map->SetRedrawEnabled(true);
    map->Refresh();
    m_window.frmToolBarSimulate()->update();
    m_window.cboMagnitude()->setEnabled(true);
}

// In pointer mode 1, any button but the first recentres on the pointer. With the pin image ready,
// the first button stores the mark and places the pin, opening the mark panel and its records only
// if it is hidden. Without the image, one click pending after a coordinate or route action is
// swallowed, the coordinate flag first; otherwise the map recentres.
void cMapLocations::ZelkMap_MouseDown(int button)
{
    streetmap::cStreetMap* map = m_window.ZelkMap();
    if (map->PointerMode() == 1) {
        if (button != 1) return map->CenterOn(map->PointerX(), map->PointerY());
        if (mbPinpointImageReady) {
            map->EndInteraction();
            // The stored point is the pin's own point.
            gdMarkLongitude = map->PointerX();
            gdMarkLatitude = map->PointerY();
            map->Redraw();
            // m_pinId is kept between clicks, so a second click moves the same symbol; a 0 from
            // GetFreeFixedSymbolID skips placing.
            if (m_pinId == 0) m_pinId = ::GetFreeFixedSymbolID();
            if (m_pinId != 0) {
                map->PlaceSymbol(m_pinId, gdMarkLongitude, gdMarkLatitude);
                map->SetSymbolBitmap(m_pinId, msPinpointBitmapFile);
                map->ShowSymbol(m_pinId);
                map->SetSymbolVisible(m_pinId, true);
            }
            if (!m_markPanel->isVisible()) {
                ShowMarkLocationPanel(true);
                optCommonLocation_Click();
            }
            map->Redraw();
            return;
        }
        if (m_window.mbSkipClickAfterCoordinate) {
            m_window.mbSkipClickAfterCoordinate = false;
            return;
        }
        if (m_window.mbSkipClickAfterRoute) {
            m_window.mbSkipClickAfterRoute = false;
            return;
        }
        return map->CenterOn(map->PointerX(), map->PointerY());
    }
    // Outside the mark mode a press pins the current item text; a latitude of exactly 0 counts as
    // no item and unpins, showing the coordinates instead.
    if (!m_window.msMapInfoText.isEmpty() && m_window.mdMapInfoLatitude != 0.0) {
        m_longLat->setVisible(false);
        m_longLat->setText(m_window.msMapInfoText);
        m_window.lblInfo()->setText(m_window.msMapInfoText);
        mbMapInfoShown = true;
    } else {
        m_longLat->setVisible(true);
        m_window.lblInfo()->clear();
        m_window.SetStatBarText(2, QString());
        mbMapInfoShown = false;
    }
}

// Advances the pinpoint help only after it has been shown, at zoom 15, while SetAPinpoint is the
// active card.
void cMapLocations::ZelkMap_ZoomChanged()
{
    const int zoom = m_window.ZelkMap()->ZoomLevel();
    if (mbPinpointHelpShown && zoom == 15 && gsHelpCard == QLatin1String("SetAPinpoint"))
        if (HelpSteps* help = Help()) help->DefineToSetAPinpoint();
}

// Disables the listed menus and switches the toolbar before asking about zoom. A No goes through
// EndMarkLocationMode, which enables the same thirteen menus and switches the toolbar back. On Yes
// the magnitude is updated and pointer mode 2 is set.
void cMapLocations::mnuAddStreet_Click()
{
    streetmap::cStreetMap* map = m_window.ZelkMap();
    m_window.SetMousePointer(kPointerHourglass);
    for (const char* menu : {"mnuPinPoint", "mnuCommonLocationRecords", "mnuCommonLocations", "mnuKorvinTracker",
                             "mnuTools", "mnuDefault", "mnuFind", "mnuOpen", "mnuFindme", "mnuAddStreet",
                             "mnuProcessFile", "mnuZoomIN", "mnuZoomOut"})
        m_window.SetMenuItemEnabled(QString::fromLatin1(menu), false);
    SetToolbarForMode(true, QStringLiteral("Cancel Drawing"), QStringLiteral("EndDrawing"));
    m_window.RefreshToolbar();
    map->EndInteraction();
    map->Refresh();
    if (!ZoomCheck(*map, QStringLiteral("Do you want to zoom in now?"))) return EndMarkLocationMode();
    m_window.ChangeMagnitude();
    m_window.SetMousePointer(kPointerDefault);
    map->SetPointerMode(2);
    if (gsHelpCard == QLatin1String("AddStreet"))
        if (HelpSteps* help = Help()) help->AddStreet();
    m_window.SetMousePointer(kPointerDefault);
}

// Returns the map to pointer mode 0 and gives back the menus and toolbar that mnuAddStreet_Click
// took; also reachable by name through the window's opener.
void cMapLocations::EndMarkLocationMode()
{
    streetmap::cStreetMap* map = m_window.ZelkMap();
    m_window.SetMousePointer(kPointerHourglass);
    map->SetPointerMode(0);
    for (const char* menu : {"mnuPinPoint", "mnuZoomIN", "mnuZoomOut", "mnuKorvinTracker", "mnuTools", "mnuFind",
                             "mnuAddStreet", "mnuOpen", "mnuCommonLocationRecords", "mnuCommonLocations",
                             "mnuFindme", "mnuDefault", "mnuProcessFile"})
        m_window.SetMenuItemEnabled(QString::fromLatin1(menu), true);
    SetToolbarForMode(false, QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    m_window.RefreshToolbar();
    map->Redraw();
    m_window.update();
    m_window.SetMousePointer(kPointerDefault);
}

// ---- Record browser, "Set " and "Define" -----------------------------------------------------

void cMapLocations::optCommonLocation_Click()
{
    // Loads every common location, placed or not, ordered by name then number, into m_markRecords
    // and shows the first. mbMarkRecordsOpen is set only when records exist, and the browse
    // handlers require it. With none, only lblRecordinfo and Define stay shown. Define is always
    // made visible.
    msMarkRecordKind = QStringLiteral("Common");
    m_optCommon->setChecked(true);
    for (const char* name : {"lbl1", "lbl2", "lbl3"}) {
        auto* label = static_cast<QLabel*>(Control(name));
        label->setVisible(true);
        label->clear();
    }
    m_markRecords.clear();
    m_markIndex = -1;
    if (db::cDatabase* database = MapDatabase()) {
        auto statement = database->Prepare(QStringLiteral(
            "SELECT CommonLocationNumber, LocationName, Address1, ZipCode, Longitude, Latitude FROM CommonLocations "
            "ORDER BY LocationName, CommonLocationNumber"));
        if (statement) {
            while (statement->Step())
                m_markRecords.push_back({int(statement->ColumnInt64(0)), statement->ColumnText(1),
                                         statement->ColumnText(2), statement->ColumnText(3),
                                         CoordinateText(*statement, 4), CoordinateText(*statement, 5)});
            if (!statement->Done()) ReportFailure(QStringLiteral("optCommonLocation_Click"), statement->LastErrorText());
        }
    }
    QWidget* define = Control("cmdAddNewRecord");
    if (m_markRecords.empty()) {
        Control("lblRecordinfo")->setVisible(true);
        for (const char* name : {"cmdAssignCoordinates", "lbl1", "lbl2", "lbl3", "Label5", "Label6", "Label7", "Label8"})
            Control(name)->setVisible(false);
        for (const char* name : {"cmdFirst", "cmdNext", "cmdLast", "cmdPrevious"}) Control(name)->setEnabled(false);
    } else {
        for (const char* name : {"Label5", "Label6", "Label7", "Label8"}) Control(name)->setVisible(true);
        mbMarkRecordsOpen = true;
        m_markIndex = 0;
        ShowCommonLocationRecord();
        Control("lblRecordinfo")->setVisible(false);
        for (const char* name : {"cmdAssignCoordinates", "lbl1", "lbl2", "lbl3"}) Control(name)->setVisible(true);
    }
    define->setVisible(true);
}

// The labels change only for a valid index with the Common kind, but the browse buttons always
// follow the index. Example: index 0 of 3 turns Next and Last on and First and Previous off.
void cMapLocations::ShowCommonLocationRecord()
{
    const bool valid = m_markIndex >= 0 && std::size_t(m_markIndex) < m_markRecords.size();
    if (msMarkRecordKind == QLatin1String("Common") && valid) {
        const MarkRecord& r = m_markRecords[std::size_t(m_markIndex)];
        static_cast<QLabel*>(Control("lbl1"))->setText(r.LocationName);
        static_cast<QLabel*>(Control("lbl2"))->setText(r.Address1);
        static_cast<QLabel*>(Control("lbl3"))->setText(r.ZipCode);
        static_cast<QLabel*>(Control("Label5"))->setText(r.Longitude);
        static_cast<QLabel*>(Control("Label6"))->setText(r.Latitude);
    }
    const bool after = valid && std::size_t(m_markIndex + 1) < m_markRecords.size();
    const bool before = valid && m_markIndex > 0;
    Control("cmdNext")->setEnabled(after);
    Control("cmdLast")->setEnabled(after);
    Control("cmdPrevious")->setEnabled(before);
    Control("cmdFirst")->setEnabled(before);
}

void cMapLocations::cmdFirst_Click()
{
    if (!mbMarkRecordsOpen || m_markRecords.empty()) return;
    m_markIndex = 0;
    ShowCommonLocationRecord();
}

// Each browse handler does nothing unless records are open and the move stays in range, so a stray
// click changes nothing.
void cMapLocations::cmdPrevious_Click()
{
    if (!mbMarkRecordsOpen || m_markIndex <= 0) return;
    --m_markIndex;
    ShowCommonLocationRecord();
}

void cMapLocations::cmdNext_Click()
{
    if (!mbMarkRecordsOpen || std::size_t(m_markIndex + 1) >= m_markRecords.size()) return;
    ++m_markIndex;
    ShowCommonLocationRecord();
}

void cMapLocations::cmdLast_Click()
{
    if (!mbMarkRecordsOpen || m_markRecords.empty()) return;
    m_markIndex = int(m_markRecords.size()) - 1;
    ShowCommonLocationRecord();
}

// Writes the mark into the shown record inside a transaction. It counts as written only when
// exactly one row changed and the commit succeeded. On success the list panel closes and the stop
// list is rebuilt without restoring its selection. Either way the mode is left through
// LeaveMarkMode(true), which turns redraw back on.
void cMapLocations::cmdAssignCoordinates_Click()
{
    streetmap::cStreetMap* map = m_window.ZelkMap();
    map->SetRedrawEnabled(false);
    const bool current = mbMarkRecordsOpen && m_markIndex >= 0 && std::size_t(m_markIndex) < m_markRecords.size();
    bool written = false;
    db::cDatabase* database = MapDatabase();
    // failure stays empty when no record is current, so the log then holds only the general line.
    QString failure = database ? QString() : QStringLiteral("No database");
    if (current && database) {
        const int number = m_markRecords[std::size_t(m_markIndex)].Number;
        db::cTransaction transaction(*database);
        written = transaction.Active() &&
                  database->Execute(QStringLiteral("UPDATE CommonLocations SET Longitude = ?, Latitude = ?, IsMarked = 1 "
                                                   "WHERE CommonLocationNumber = ?"),
                                    {gdMarkLongitude, gdMarkLatitude, number}) &&
                  database->RowsAffected() == 1 && transaction.Commit();
        if (!written) failure = database->LastErrorText();
        if (written && msMarkRecordKind == QLatin1String("Common")) {
            // A record placed for the first time is not in the array yet.
            if (!m_fixed.UpdateLoadedArray(gdMarkLongitude, gdMarkLatitude, QStringLiteral("Common"), number))
                LoadFixedMapObjectsArray();
        }
    }
    if (!written) {
        LogError(QStringLiteral("cmdAssignCoordinates_Click()") + QStringLiteral("\r\n") +
                 QStringLiteral("Failed to update Coordinates for Mark Location Routine!") +
                 (failure.isEmpty() ? QString() : QStringLiteral("\r\n") + failure));
        MsgBox(QStringLiteral("Failed to correctly update coordinates for requested record."), vbCritical, kProgramTitle);
    } else {
        MsgBox(QStringLiteral("Coordinates were successfully set to this record!"), vbInformation, kProgramTitle);
        gbMapAddRecord = false;
        mbMarkRecordsOpen = false;
        cmdMapFixedLocationOK_Click();
        TrackDisplay* tracks = m_window.Tracks();
        if (tracks && StopsShown() && SlotZeroHasStops()) RebuildStops(false);
    }
    LeaveMarkMode(true);
}

// Define opens the records window through LaunchSystem with the kind set to Common. It then leaves
// the mode without the toolbar refresh and clears the help card.
void cMapLocations::cmdAddNewRecord_Click()
{
    streetmap::cStreetMap* map = m_window.ZelkMap();
    map->SetRedrawEnabled(false);
    msMarkRecordKind = QStringLiteral("Common");
    LaunchSystem();
    gbMapAddRecord = false;
    mbMarkRecordsOpen = false;
    map->SetRedrawEnabled(true);
    LeaveMarkMode(false);
    map->SetRedrawEnabled(true);
    map->Redraw();
    m_window.frmToolBarSimulate()->update();
    if (!gsHelpCard.isEmpty())
        if (HelpSteps* help = Help()) help->ClearFrmHelp();
}

// With fromSet true it also refreshes the toolbar, turns redraw on, refreshes the map and clears
// the help card. With false it enables the stop list and only redraws, leaving redraw as the
// caller set it.
void cMapLocations::LeaveMarkMode(bool fromSet)
{
    streetmap::cStreetMap* map = m_window.ZelkMap();
    mbMarkRecordsOpen = false;
    ShowMarkLocationPanel(false);
    SetToolbarForMode(false, QStringLiteral("Cancel"), QString());
    if (fromSet) m_window.RefreshToolbar();
    RestoreMarkMenus();
    mbPinpointImageReady = false;
    map->SetPointerMode(0);
    m_window.SetMousePointer(kPointerDefault);
    m_window.unsetCursor();
    msMarkRecordKind.clear();
    gbMapAddRecord = false;
    if (!fromSet) {
        if (TrackDisplay* tracks = m_window.Tracks()) tracks->cboStops()->setEnabled(true);
        map->Redraw();
        return;
    }
    m_window.frmToolBarSimulate()->update();
    map->SetRedrawEnabled(true);
    map->Refresh();
    map->Redraw();
    if (!gsHelpCard.isEmpty())
        if (HelpSteps* help = Help()) help->ClearFrmHelp();
}

// ---- Read-out and address ----------------------------------------------------------------------

bool cMapLocations::ShowMapMouseInfo()
{
    // Gathers the pointer, zoom, label states, plotted text, chosen day and the nearby pinpoints
    // into a ReadoutInput and composes the read-out. The item text and point go to the window's
    // info fields, the coordinates to the label and status panel 1, and the item to panel 2.
    // ItemInLabel lets the item replace the coordinates in the label. Always returns true.
    streetmap::cStreetMap* map = m_window.ZelkMap();
    TrackDisplay* tracks = m_window.Tracks();
    ReadoutInput in;
    in.PointerX = map->PointerX();
    in.PointerY = map->PointerY();
    in.ZoomLevel = map->ZoomLevel();
    // Only locations whose widest box (level 11, or the zoom's) can reach
    // the pointer take part; their order is the array's.
    const double reach = std::max(FixedLevelHalfWidth(kDeviationStepCount - 1), GetMapDeviation(in.ZoomLevel));
    const std::vector<FixedLocation> pins = m_fixed.LocationsNear(in.PointerX, in.PointerY, reach);
    in.InfoPinned = mbMapInfoShown;
    in.LongLatVisible = m_longLat->isVisible();
    in.InfoVisible = mbMapInfoShown;  // lblInfo shows a pinned text only then
    if (tracks) {
        in.PlottedVisible = tracks->IsShown(tracks->cboPlottedItems());
        in.PlottedText = tracks->PlottedItemText();
        const QComboBox* dates = tracks->cboDatesAvailable();
        // The chosen date's item data is the day index; no selection gives -1, which matches no
        // day.
        in.Day = dates->currentIndex() >= 0 ? dates->currentData().toInt() : -1;
        in.Slots = &tracks->TrackingInfo;
    }
    // pins is local, so the input points at it only for this call.
    in.Pinpoints = &pins;
    in.ShowPinpoints = ShowPinpoints();
    in.PinpointsLoaded = gbShowPinpoints;
    const Readout out = ComposeMapReadout(
        in, [map](double a, double b, double c, double d) { return map->Distance(a, b, c, d); },
        [map](double v) { return map->FormatCoordinate(v); });
    m_window.msMapInfoText = out.ItemText;
    m_window.mdMapInfoLongitude = out.ItemLongitude;
    m_window.mdMapInfoLatitude = out.ItemLatitude;
    if (out.ShowLongLat) m_longLat->setVisible(true);
    if (out.WriteCoordinates) {
        m_longLat->setText(out.CoordinateText);
        m_longLat->adjustSize();
        m_window.SetStatBarText(1, out.CoordinateText);
    }
    if (out.ItemInLabel) {
        m_longLat->setText(out.ItemText);
        m_longLat->adjustSize();
    }
    if (out.WriteItem) m_window.SetStatBarText(2, out.ItemText);
    return true;
}

void cMapLocations::ZelkMap_MouseMove()
{
    // The composition has no failing step; the fallback of a failed
    // read-out is therefore not built.
    ShowMapMouseInfo();
}

// Forwards to the address lookup built on the map.
QString cMapLocations::FindClosest(double longitude, double latitude)
{
    return m_address.FindClosest(longitude, latitude);
}

// The coordinates are the pointer's only while it is over the map: leaving
// the map, or reaching the window, a side panel or the toolbar, hides them.
bool cMapLocations::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool offTheMap = watched == m_window.ZelkMap()
                               ? type == QEvent::Leave
                               : type == QEvent::MouseMove || type == QEvent::Enter;
    if (offTheMap && m_longLat->isVisible()) m_longLat->setVisible(false);
    // The base call returns false, so every event still reaches its widget.
    return QObject::eventFilter(watched, event);
}

// ---- Installation ---------------------------------------------------------------------------------

cMapLocations* InstallMapLocations(Primary& window)
{
    // The object is parented to the window and deleted with it. Each opener holds a QPointer, so a
    // command arriving after deletion does nothing. The records opener also reruns UpdatePinpoints
    // after ShowPinpointRecords.
    auto* locations = new cMapLocations(window);
    SetLocationServices(locations);
    SetDefaultReportAddressLookup(&locations->AddressLookup());
    QPointer<cMapLocations> self(locations);
    auto opener = [self](void (cMapLocations::*command)()) {
        return [self, command](QWidget*) {
            if (self) (self.data()->*command)();
        };
    };
    window.SetWindowOpener(QStringLiteral("mnuMarkALocation"), opener(&cMapLocations::mnuMarkALocation_Click));
    window.SetWindowOpener(QStringLiteral("cmdCancelMarkLocation"), opener(&cMapLocations::cmdCancelMarkLocation_Click));
    window.SetWindowOpener(QStringLiteral("mnuAddStreet"), opener(&cMapLocations::mnuAddStreet_Click));
    window.SetWindowOpener(QStringLiteral("EndMarkLocationMode"), opener(&cMapLocations::EndMarkLocationMode));
    window.SetWindowOpener(QStringLiteral("mnuCommonLocations"), opener(&cMapLocations::mnuCommonLocations_Click));
    window.SetWindowOpener(QStringLiteral("mnuCommonLocationRecords"), [self](QWidget* owner) {
        if (!self) return;
        ShowPinpointRecords(owner, self.data());
        self->UpdatePinpoints();
    });
    return locations;
}

#include "moc_cMapLocations.cpp"
