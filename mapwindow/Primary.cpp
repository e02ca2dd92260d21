// The main window's shell: menus, toolbar, button strip, status bar and the
// state other subsystems reach by name. Commands are in PrimaryCommands.cpp,
// the map's events, scale and start-up pieces in PrimaryMap.cpp.
#include "mapwindow/Primary.h"

#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/DatabaseSizeText.h"
#include "core/Version.h"
#include "mapwindow/ExportLaunch.h"
#include "mapwindow/MapSettings.h"
#include "mapwindow/TrackDisplay.h"
#include "platform/ini/IniFile.h"
#include "platform/streetmap/cStreetMap.h"
#include "processing/frmProcessFile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// This prefix is added to the tool tip of a command whose opener is missing, and ApplyAvailability
// takes it off again once the opener is registered.
const QString kNotBuilt = QStringLiteral("Not built yet: ");

// Key goes into the action's data and decides which command a click runs, ToolTip is the base tip,
// and Icon names an SVG under :/mapwindow/icons/.
struct ToolbarButtonSpec {
    const char* Key;
    const char* ToolTip;
    const char* Icon;
};
// Entry order is the button position: entry 0 is button 1 (Toolbar1_1). ApplyAvailability also
// reads a button's default tip from here by that index.
const ToolbarButtonSpec kToolbarButtons[kToolbarButtonCount] = {
    {"Street", "Find Street", "street"},
    {"City", "Find a City", "city"},
    {"ZoomIn", "Zoom in for a more detail view of the map", "zoomin"},
    {"ZoomOut", "Zoom out for less detail of the map", "zoomout"},
    {"Real", "View real time data", "real"},
    {"Historical", "View historical data", "historical"},
    {"Pinpoint", "Set a pinpoint", "pinpoint"},
    {"Cancel", "Cancel", "cancel"},
    {"Draw", "Draw a new street on the map", "draw"},
    {"Download", "Download a unit", "download"},
    {"Return", "Return to default map view", "return"},
};

// These are the captions of strip buttons 0..7 in order. Entries 0 and 1 both read STREET, and
// BuildStrip hides button 0, which CommandOfStripButton ties to Exit.
const char* const kStripCaptions[8] = {"STREET", "STREET", "CITY", "DOWNLOAD", "POINT", "IN+", "OUT", "DISPLAY"};

// Draws the SVG scaled to a size by size square. The transparent fill keeps any area the drawing
// does not cover see-through.
QPixmap RenderSvg(const QString& resource, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}
}  // namespace

QStringList Primary::OpenerCommands()
{
    // Built once on first use. CommandAvailable treats a name outside this list as always
    // available, and a listed name as available only while an opener for it is registered.
    static const QStringList commands = {
        // track display
        "mnuSingle", "mnuMultiple", "mnuTen", "mnuFive", "mnuNoSpeed",
        // unit link
        "mnuRealTime", "mnuDownloadKorvinTracker", "mnuAddTracker", "mnuRemoveTracker", "mnuEraseTracker",
        "mnuSetComPort", "mnuCollection", "mnuGetSerialNumber",
        // locations
        "mnuAddStreet", "mnuCommonLocationRecords", "mnuMarkALocation", "mnuCommonLocations", "mnuTarget",
        "mnuRelocateMapData",
        "cmdCancelMarkLocation", "EndMarkLocationMode",
        // reports
        "mnuReports",
        // records and administration
        "mnuView", "mnuDatabasePurge", "mnuDatabaseCompactAndRepair", "mnuChangeUserName", "mnuChangePassword",
        "mnuAbout", "mnuBackup", "mnuCustom",
        // help
        "mnuTopic", "mnuTraining",
    };
    return commands;
}

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this free function. The constructor
// calls it first so the :/mapwindow icon paths below resolve.
static void InitMapWindowResources()
{
    Q_INIT_RESOURCE(mapwindow);
}

Primary::Primary(QWidget* parent) : QMainWindow(parent)
{
    InitMapWindowResources();
    setObjectName(QStringLiteral("Primary"));
    setWindowTitle(QStringLiteral("Korvin Tracker Lite V") + VersionText());
    setWindowIcon(QIcon(QStringLiteral(":/mapwindow/icons/street.svg")));
    // Kept for Image3(), the real-time unit symbol.
    m_image3 = RenderSvg(QStringLiteral(":/mapwindow/icons/unit.svg"), 32);

    auto* central = new QWidget(this);
    m_centre = new QHBoxLayout(central);
    m_centre->setContentsMargins(0, 0, 0, 0);
    m_centre->setSpacing(0);
    // The strip is added before the map, so it sits at the map's left. The map gets stretch 1 and
    // takes all spare width.
    BuildStrip();
    m_centre->addWidget(m_strip);
    m_map = new streetmap::cStreetMap(central);
    m_map->setObjectName(QStringLiteral("ZelkMap"));
    m_centre->addWidget(m_map, 1);
    setCentralWidget(central);

    // The menus and the toolbar must exist before RefreshAvailability walks m_items and m_buttons.
    // ConnectMap needs m_map, which is created above.
    BuildMenus();
    BuildToolbar();
    BuildStatusBar();
    ConnectMap();
    RefreshAvailability();

    // The map settings reach the legend check marks only through these two callbacks, which look
    // items up by name in m_items.
    m_settings = std::make_unique<cMapSettings>(
        *m_map, MenuChecks{[this](const QString& m) { return MenuItemChecked(m); },
                           [this](const QString& m, bool on) { SetMenuItemChecked(m, on); }});
    setMinimumHeight(kMinimumHeight);
    // Registers this window as the global speed-band menu holder. The destructor clears the
    // registration only while it still points here.
    SetSpeedBandMenus(this);
    m_tracks = new TrackDisplay(*this);
    // No Close or Cancel button: Escape does nothing, the title bar ends the program.
    InstallWindowRules(this, {});
}

Primary::~Primary()
{
    // Last adopted first: a later helper may watch an earlier one's panel.
    for (auto watcher = m_eventWatchers.rbegin(); watcher != m_eventWatchers.rend(); ++watcher) delete watcher->data();
    // Only the pointer is dropped; this destructor does not delete the track display.
    m_tracks = nullptr;
    // Another window registered later is left in place.
    if (GetSpeedBandMenus() == this) SetSpeedBandMenus(nullptr);
}

void Primary::AdoptEventWatcher(QObject* watcher)
{
    // Held as a QPointer, so a watcher already deleted elsewhere reads as null, and the
    // destructor's delete does nothing for it.
    m_eventWatchers.emplace_back(watcher);
}

// A null parent adds a top-level menu. The menu action, not the QMenu, goes into m_items, so menus
// are looked up, enabled and locked like items. A duplicate name replaces the earlier entry.
QMenu* Primary::AddMenu(QMenu* parent, const QString& name, const QString& caption)
{
    QMenu* menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(name);
    menu->setToolTipsVisible(true);
    menu->menuAction()->setObjectName(name);
    m_items.insert(name, menu->menuAction());
    return menu;
}

QAction* Primary::AddItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    m_items.insert(name, action);
    connect(action, &QAction::triggered, this, [this, action, name] {
        // The lock is checked again when the item fires, so every path to a command, whether menu
        // or shortcut, goes through CommandLocked.
        if (CommandLocked(name)) return;
        // The command toggles its own check mark, as its click handler.
        if (action->isCheckable()) action->setChecked(!action->isChecked());
        RunMenuCommand(name);
    });
    // Applied at once, so an item added before its opener is registered starts disabled with the
    // Not built yet tip.
    ApplyAvailability(action);
    return action;
}

void Primary::BuildMenus()
{
    // The name is the key that MenuItem, openers, locks and m_wantEnabled use; the caption is only
    // display text.
    QMenu* file = AddMenu(nullptr, "mnuFile", "&File");
    AddItem(file, "mnuProcessFile", "&Process Files");
    AddItem(file, "mnuExitSystem", "&Exit System");

    QMenu* map = AddMenu(nullptr, "mnuMap", "&Map");
    AddItem(map, "mnuAddStreet", "&Add  New Street");
    QMenu* route = AddMenu(map, "mnuFind", "&Route");
    AddItem(route, "mnuCreate", "Create a Route...");
    AddItem(route, "mnuClear", "Clear Route");
    QMenu* find = AddMenu(map, "mnuFindme", "Find");
    AddItem(find, "mnuCoordinate", "Find Coordinate...");
    AddItem(find, "mnuFindStreet", "Find Street...", QKeySequence(Qt::CTRL | Qt::Key_T));
    AddItem(find, "mnuFindCity", "Find City...", QKeySequence(Qt::CTRL | Qt::Key_Y));
    QMenu* legend = AddMenu(map, "mnuMapOptions", "Legend");
    AddItem(legend, "mnuDisplaySmallerCities", "Display Smaller Cities");
    AddItem(legend, "mnuLatLongGrid", "Display Longitude/Latitude Grid Lines");
    AddItem(legend, "mnuViewAirports", "View Airports");
    AddItem(legend, "mnuShadeCounties", "View Counties with Shading");
    AddItem(legend, "mnuViewLakesAndRivers", "View Lakes and Rivers");
    AddItem(legend, "mnuViewLandmarks", "View Landmarks");
    AddItem(legend, "mnuViewMajorHighways", "View Major Highways");
    // Each legend layer row's Menu must name an item added above, since the lookup result is used
    // without a check.
    for (const MapLayerRow& row : MapLayerTable()) m_items.value(row.Menu)->setCheckable(true);
    QMenu* speed = AddMenu(legend, "mnuSpeed", "Speed");
    // The three speed bands are checkable items, and SetSpeedBandChecked sets their marks.
    for (const char* item : {"mnuTen", "mnuFive", "mnuNoSpeed"}) {
        const QString caption = QLatin1String(item) == QLatin1String("mnuTen")    ? "10 Mile Increments"
                                : QLatin1String(item) == QLatin1String("mnuFive") ? "5 Mile Increments"
                                                                                   : "No Speed";
        AddItem(speed, item, caption)->setCheckable(true);
    }
    QMenu* defaultView = AddMenu(map, "mnuDefault", "Default Map View");
    AddItem(defaultView, "mnuSetStartPresentation", "Set");
    AddItem(defaultView, "mnuGotoStartingPresentation", "Return to");
    AddItem(map, "mnuZoomIN", "Zoom &In", QKeySequence(Qt::CTRL | Qt::Key_I));
    AddItem(map, "mnuZoomOut", "Zoom &Out", QKeySequence(Qt::CTRL | Qt::Key_O));

    QMenu* track = AddMenu(nullptr, "mnuOpen", "&Track");
    QMenu* display = AddMenu(track, "mnuTrackingSubjects", "D&isplay");
    QMenu* historical = AddMenu(display, "mnuHistorical", "Historical");
    AddItem(historical, "mnuSingle", "Single");
    AddItem(historical, "mnuMultiple", "Multiple");
    AddItem(display, "mnuRealTime", "RealTime");
    QMenu* print = AddMenu(track, "mnuPrinter", "Print");
    AddItem(print, "mnuPrintCurrentMap", "&Current Displayed Route", QKeySequence(Qt::Key_F6));
    AddItem(print, "mnuReports", "&Route Detail Report");
    AddItem(track, "mnuDataConflictResolution", "Duplicate...");

    QMenu* pinpoint = AddMenu(nullptr, "mnuPinPoint", "PinPoint");
    AddItem(pinpoint, "mnuCommonLocationRecords", "Define", QKeySequence(Qt::CTRL | Qt::Key_L));
    AddItem(pinpoint, "mnuMarkALocation", "Set", QKeySequence(Qt::CTRL | Qt::Key_M));
    AddItem(pinpoint, "mnuCommonLocations", "Display")->setCheckable(true);
    AddItem(pinpoint, "mnuTarget", "Area Deviation...");

    QMenu* unit = AddMenu(nullptr, "mnuKorvinTracker", "&Unit");
    AddItem(unit, "mnuDownloadKorvinTracker", "&Download...", QKeySequence(Qt::CTRL | Qt::Key_D));
    AddItem(unit, "mnuView", "&View all Units...");
    AddItem(unit, "mnuAddTracker", "&Add a Unit...");
    AddItem(unit, "mnuRemoveTracker", "&Remove a Unit...");
    AddItem(unit, "mnuEraseTracker", "&Erase a Unit...");
    QMenu* unitSettings = AddMenu(unit, "mnuUnitSettings", "&Unit Settings...");
    AddItem(unitSettings, "mnuSetComPort", "Set Communications Port...");
    AddItem(unitSettings, "mnuCollection", "Set Collection Rate...");
    AddItem(unit, "mnuGetSerialNumber", "Get Unit Serial Number");

    QMenu* tools = AddMenu(nullptr, "mnuTools", "&Tools");
    AddItem(tools, "mnuDatabasePurge", "Data Purge...");
    AddItem(tools, "mnuDatabaseCompactAndRepair", "Data Cleanup...");
    AddItem(tools, "mnuBackup", "Data Backup");
    AddItem(tools, "mnuCustom", "Import/Export");
    AddItem(tools, "mnuRelocateMapData", "Relocate Map Data...");
    QMenu* login = AddMenu(tools, "mnuLogin", "&User Login...");
    AddItem(login, "mnuChangeUserName", "Change User Name");
    AddItem(login, "mnuChangePassword", "Change Password");

    QMenu* help = AddMenu(nullptr, "mnuHelp", "&Help");
    AddItem(help, "mnuTopic", "Help Topics...");
    AddItem(help, "mnuTraining", "Training Cards");
    AddItem(help, "mnuAbout", "About", QKeySequence(Qt::Key_F11));
}

void Primary::BuildToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("Toolbar1"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setIconSize(QSize(28, 28));
    m_toolbar->setMouseTracking(true);
    // The window's eventFilter watches the toolbar, and later the scale box.
    m_toolbar->installEventFilter(this);
    for (int i = 0; i < kToolbarButtonCount; ++i) {
        const ToolbarButtonSpec& spec = kToolbarButtons[i];
        QAction* button = m_toolbar->addAction(
            QIcon(QStringLiteral(":/mapwindow/icons/") + QLatin1String(spec.Icon) + QStringLiteral(".svg")),
            QLatin1String(spec.ToolTip));
        // Object names count from 1 to match ToolbarButton's 1-based positions, while m_buttons
        // itself is 0-based.
        button->setObjectName(QStringLiteral("Toolbar1_%1").arg(i + 1));
        // The key in data, not the position, selects the command. SetToolbarButtonKey can swap it
        // later, for example to EndDrawing, which CommandOfToolbarKey maps to EndMarkLocationMode.
        button->setData(QLatin1String(spec.Key));
        button->setToolTip(QLatin1String(spec.ToolTip));
        m_buttons << button;
        // Being in m_buttonWanted is how ApplyAvailability tells a toolbar button from a menu
        // item.
        m_buttonWanted.insert(button, true);
        // The key is read at click time, so a key changed later takes effect without reconnecting.
        connect(button, &QAction::triggered, this, [this, button] {
            Toolbar1_ButtonClick(button->data().toString());
        });
        ApplyAvailability(button);
    }
    m_toolbar->addSeparator();
    m_cboMagnitude = new QComboBox(m_toolbar);
    m_cboMagnitude->setObjectName(QStringLiteral("cboMagnitude"));
    m_cboMagnitude->setEditable(false);
    m_cboMagnitude->setMinimumContentsLength(9);
    m_cboMagnitude->installEventFilter(this);
    // Empty until LoadMagnitudeList fills it. (Hiding it in the toolbar
    // would also disable it.)
    m_magnitudeAction = m_toolbar->addWidget(m_cboMagnitude);
    // activated fires only on a user's choice, not when code changes the index.
    connect(m_cboMagnitude, &QComboBox::activated, this, &Primary::OnMagnitudeActivated);
}

void Primary::BuildStrip()
{
    m_strip = new QFrame(this);
    m_strip->setObjectName(QStringLiteral("frmToolBarSimulate"));
    m_strip->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(m_strip);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(3);
    for (int i = 0; i < 8; ++i) {
        auto* button = new QPushButton(QLatin1String(kStripCaptions[i]), m_strip);
        button->setObjectName(QStringLiteral("ToolbarSimulate_%1").arg(i));
        // Each button keeps its strip index in the Index property.
        button->setProperty("Index", i);
        connect(button, &QPushButton::clicked, this, [this, i] { ToolbarSimulate_Click(i); });
        layout->addWidget(button);
        m_stripButtons << button;
        m_stripWanted << true;
    }
    // Button 0 (Exit System) lies under button 1.
    m_stripButtons[0]->setVisible(false);
    // Only buttons 3, 4 and 7 wait for an opener. A button without OpenerKey counts as available
    // in ApplyStripAvailability.
    m_stripButtons[3]->setProperty("OpenerKey", "mnuDownloadKorvinTracker");
    m_stripButtons[4]->setProperty("OpenerKey", "mnuMarkALocation");
    m_stripButtons[7]->setProperty("OpenerKey", "mnuSingle");
    // This second POINT button is created hidden and runs the cancel of pinpoint marking instead
    // of starting it.
    m_pictDisabledMarkLocation = new QPushButton(QStringLiteral("POINT"), m_strip);
    m_pictDisabledMarkLocation->setObjectName(QStringLiteral("pictDisabledMarkLocation"));
    m_pictDisabledMarkLocation->setToolTip(QStringLiteral("Set a PinPoint"));
    m_pictDisabledMarkLocation->setVisible(false);
    connect(m_pictDisabledMarkLocation, &QPushButton::clicked, this, [this] {
        // RunOpener does nothing when no cancel opener is registered.
        if (!CommandLocked(QStringLiteral("cmdCancelMarkLocation"))) RunOpener("cmdCancelMarkLocation");
    });
    // It stands in POINT's place while shown (eventFilter): one POINT only.
    layout->insertWidget(layout->indexOf(m_stripButtons[4]) + 1, m_pictDisabledMarkLocation);
    m_pictDisabledMarkLocation->installEventFilter(this);
    // The stretch keeps the buttons packed at the top of the strip.
    layout->addStretch(1);
}

void Primary::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatBar"));
    m_lblInfo = new QLabel(bar);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setToolTip(QStringLiteral("Cursor's Coordinate Location "));
    m_panel2 = new QLabel(bar);
    m_panel2->setObjectName(QStringLiteral("cboPlotedItems"));
    m_panel2->setToolTip(QStringLiteral("Stop Details of this Route"));
    m_panel3 = new QLabel(bar);
    m_panel3->setObjectName(QStringLiteral("StatBarPanel3"));
    m_panel3->setToolTip(QStringLiteral("Current Displayed Route Description"));
    // Stretch factors 2:2:3 share the bar's width. Panel numbers 1, 2 and 3 in SetStatBarText map
    // to these labels in this order.
    bar->addWidget(m_lblInfo, 2);
    bar->addWidget(m_panel2, 2);
    bar->addWidget(m_panel3, 3);
}

// ---- Openers and availability --------------------------------------------

void Primary::SetWindowOpener(const QString& command, WindowOpener opener)
{
    // Inserting overwrites any earlier opener for the same command. Every control is checked again
    // afterwards, because a menu item, a toolbar button and a strip button may share one key.
    if (opener) m_openers.insert(command, std::move(opener));
    else m_openers.remove(command);
    RefreshAvailability();
}

void Primary::RefreshAvailability()
{
    // as_const keeps the range-for from detaching the Qt containers.
    for (QAction* action : std::as_const(m_items)) ApplyAvailability(action);
    for (QAction* button : std::as_const(m_buttons)) ApplyAvailability(button);
    ApplyStripAvailability();
}

// A strip button is enabled when its command is there, nothing has taken
// it out of reach and no lock holds its command.
void Primary::ApplyStripAvailability()
{
    for (int i = 0; i < m_stripButtons.size(); ++i) {
        QPushButton* button = m_stripButtons[i];
        const QString key = button->property("OpenerKey").toString();
        const bool available = key.isEmpty() || HasWindowOpener(key);
        // Three conditions must all hold: the opener, the wish in m_stripWanted (true for an index
        // past the list), and the lock on the button's command. For example, index 4 checks
        // mnuMarkALocation.
        button->setEnabled(available && m_stripWanted.value(i, true) && !CommandLocked(CommandOfStripButton(i)));
        // Only buttons that wait for an opener get a tip here, and an available one has its tip
        // cleared.
        if (!key.isEmpty()) button->setToolTip(available ? QString() : kNotBuilt + button->text());
    }
    // Openers and wishes are ignored for this button: only the lock decides. cmdCancelMarkLocation
    // stays free under the real-time lock.
    m_pictDisabledMarkLocation->setEnabled(!CommandLocked(QStringLiteral("cmdCancelMarkLocation")));
}

void Primary::SetStripButtonEnabled(int index, bool enabled)
{
    // Out-of-range indices are ignored, and nothing is stored for them.
    if (index < 0 || index >= m_stripWanted.size()) return;
    m_stripWanted[index] = enabled;
    ApplyStripAvailability();
}

bool Primary::CommandLocked(const QString& command) const
{
    // The processing lock wins: with both locks on, only mnuExitSystem passes, and Help is locked
    // too.
    if (m_processingLock) return command != QLatin1String("mnuExitSystem");
    if (m_realTimeLock) {
        // These commands stay free during real-time tracking. Any other name, including an unknown
        // or empty one, is locked.
        static const QStringList free = {"mnuExitSystem", "mnuTopic", "mnuTraining", "mnuAbout",
                                         "cmdCancelMarkLocation"};
        return !free.contains(command);
    }
    return false;
}

// A menu is locked when every command in it is.
bool Primary::ItemLocked(const QAction* action) const
{
    // With no lock on, nothing is locked and the recursion below is skipped.
    if (!m_processingLock && !m_realTimeLock) return false;
    if (!action->menu()) return CommandLocked(action->objectName());
    // Recurses into submenus. Under the real-time lock, Help stays enabled because its three items
    // are free, and File stays enabled because Exit is free. A menu holding only separators counts
    // as locked.
    for (const QAction* child : action->menu()->actions())
        if (!child->isSeparator() && !ItemLocked(child)) return false;
    return true;
}

QString Primary::CommandOfToolbarKey(const QString& key)
{
    // Maps toolbar keys to the command names CommandLocked knows. An unknown key gives an empty
    // string, which either lock treats as locked.
    static const QHash<QString, QString> commands = {
        {"Street", "mnuFindStreet"},       {"City", "mnuFindCity"},
        {"ZoomIn", "mnuZoomIN"},           {"ZoomOut", "mnuZoomOut"},
        {"Real", "mnuRealTime"},           {"Historical", "mnuSingle"},
        {"Pinpoint", "mnuMarkALocation"},  {"Cancel", "cmdCancelMarkLocation"},
        {"Draw", "mnuAddStreet"},          {"EndDrawing", "EndMarkLocationMode"},
        {"Download", "mnuDownloadKorvinTracker"}, {"Return", "mnuGotoStartingPresentation"},
    };
    return commands.value(key);
}

QString Primary::CommandOfStripButton(int index)
{
    static const char* const commands[8] = {"mnuExitSystem",    "mnuFindStreet", "mnuFindCity", "mnuDownloadKorvinTracker",
                                            "mnuMarkALocation", "mnuZoomIN",     "mnuZoomOut",  "mnuSingle"};
    // An index outside 0..7 gives an empty name.
    return index >= 0 && index < 8 ? QString::fromLatin1(commands[index]) : QString();
}

// While files are processed the window stays as locked as under the
// processing window, also once that window is closed and its run goes on
// out of sight: the map, the side panels, the scale box, every command but
// Exit.
void Primary::SetProcessingLock(bool on)
{
    m_processingLock = on;
    centralWidget()->setEnabled(!on);
    m_toolbar->setEnabled(!on);
    RefreshAvailability();
}

void Primary::EndRealTimeLock()
{
    m_realTimeLock = false;
    RefreshAvailability();
}

bool Primary::HasWindowOpener(const QString& command) const
{
    return m_openers.contains(command);
}

WindowOpenerSink Primary::OpenerSink()
{
    QPointer<Primary> self(this);
    return [self](const QString& command, WindowOpener opener) {
        if (self) self->SetWindowOpener(command, std::move(opener));
    };
}

bool Primary::CommandAvailable(const QString& name) const
{
    return !OpenerCommands().contains(name) || HasWindowOpener(name);
}

QString Primary::OpenerKeyOfToolbarKey(const QString& key) const
{
    // Only keys whose command waits for an opener return one. Street, City, both zooms and Return
    // give empty, so ApplyAvailability treats them as available.
    if (key == QLatin1String("Real")) return "mnuRealTime";
    if (key == QLatin1String("Historical")) return "mnuSingle";
    if (key == QLatin1String("Pinpoint")) return "mnuMarkALocation";
    if (key == QLatin1String("Cancel")) return "cmdCancelMarkLocation";
    if (key == QLatin1String("Draw")) return "mnuAddStreet";
    if (key == QLatin1String("EndDrawing")) return "EndMarkLocationMode";
    if (key == QLatin1String("Download")) return "mnuDownloadKorvinTracker";
    return {};
}

// An item is enabled when its command is available and nobody has disabled
// it; the tool tip says which commands are not there yet.
void Primary::ApplyAvailability(QAction* action)
{
    // Toolbar buttons are recognised by their entry in m_buttonWanted; anything else is a menu
    // item keyed by its object name.
    const bool isButton = m_buttonWanted.contains(action);
    const QString key = isButton ? OpenerKeyOfToolbarKey(action->data().toString()) : action->objectName();
    // A name outside OpenerCommands counts as available. For example, mnuZoomIN is always
    // available, while mnuTraining waits for its opener.
    const bool available = key.isEmpty() || CommandAvailable(key);
    // Defaults to true, so a menu item never passed to SetMenuItemEnabled is wanted.
    const bool wanted = isButton ? m_buttonWanted.value(action) : m_wantEnabled.value(action->objectName(), true);
    // A button is locked by its command, and a menu item by ItemLocked, which also covers
    // submenus.
    const bool locked = isButton ? CommandLocked(CommandOfToolbarKey(action->data().toString())) : ItemLocked(action);
    action->setEnabled(available && wanted && !locked);
    if (isButton) {
        const int index = static_cast<int>(m_buttons.indexOf(action));
        // The tip comes first from SetToolbarButtonToolTip, then from the table entry at the
        // button's position, then from the tip the button already has. The prefix is added afresh
        // each time, so it never doubles.
        const QString tip = action->property("BaseToolTip").isValid() ? action->property("BaseToolTip").toString()
                            : index >= 0 ? QString::fromLatin1(kToolbarButtons[index].ToolTip)
                                         : action->toolTip();
        action->setToolTip(available ? tip : kNotBuilt + tip);
    } else if (!available) {
        // The caption loses its & marks, so &Download... shows as "Not built yet: Download...".
        action->setToolTip(kNotBuilt + QString(action->text()).remove(QLatin1Char('&')));
    } else if (action->toolTip().startsWith(kNotBuilt)) {
        action->setToolTip(QString(action->text()).remove(QLatin1Char('&')));
    }
}

void Primary::RunOpener(const QString& key)
{
    const auto it = m_openers.constFind(key);
    // An unknown key does nothing.
    if (it == m_openers.constEnd()) return;
    // The copy keeps the function alive even if SetWindowOpener replaces or removes the hash entry
    // during the call.
    const WindowOpener opener = it.value();  // the opener may replace itself
    opener(this);
}

// ---- Menus and buttons by name ---------------------------------------------

QAction* Primary::MenuItem(const QString& name) const
{
    return m_items.value(name, nullptr);
}

void Primary::SetMenuItemEnabled(const QString& name, bool enabled)
{
    QAction* action = MenuItem(name);
    if (!action) return;
    // The wish is stored even while the item is unavailable or locked, and it takes effect once
    // those clear. Names never added return above without storing anything.
    m_wantEnabled.insert(name, enabled);
    ApplyAvailability(action);
}

bool Primary::MenuItemEnabled(const QString& name) const
{
    const QAction* action = MenuItem(name);
    return action && action->isEnabled();
}

void Primary::SetMenuItemChecked(const QString& name, bool checked)
{
    if (QAction* action = MenuItem(name)) {
        // The item is made checkable on demand, so any item can carry a mark set from outside.
        action->setCheckable(true);
        action->setChecked(checked);
    }
}

bool Primary::MenuItemChecked(const QString& name) const
{
    const QAction* action = MenuItem(name);
    return action && action->isChecked();
}

void Primary::SetMenuItemCaption(const QString& name, const QString& caption)
{
    if (QAction* action = MenuItem(name)) action->setText(caption);
}

QString Primary::MenuItemCaption(const QString& name) const
{
    const QAction* action = MenuItem(name);
    return action ? action->text() : QString();
}

QString Primary::MenuItemToolTip(const QString& name) const
{
    const QAction* action = MenuItem(name);
    return action ? action->toolTip() : QString();
}

void Primary::SetMenuItemVisible(const QString& name, bool visible)
{
    if (QAction* action = MenuItem(name)) action->setVisible(visible);
}

QAction* Primary::ToolbarButton(int button) const
{
    // Positions count from 1. Zero or a position past the end gives null, and the setters and
    // getters below then do nothing or return empty.
    return button >= 1 && button <= m_buttons.size() ? m_buttons[button - 1] : nullptr;
}

QAction* Primary::ToolbarButtonByKey(const QString& key) const
{
    for (QAction* button : m_buttons)
        if (button->data().toString() == key) return button;
    return nullptr;
}

void Primary::SetToolbarButtonEnabled(int button, bool enabled)
{
    if (QAction* action = ToolbarButton(button)) {
        m_buttonWanted.insert(action, enabled);
        ApplyAvailability(action);
    }
}

void Primary::SetToolbarButtonToolTip(int button, const QString& text)
{
    if (QAction* action = ToolbarButton(button)) {
        action->setProperty("BaseToolTip", text);
        ApplyAvailability(action);
    }
}

void Primary::SetToolbarButtonKey(int button, const QString& key)
{
    if (QAction* action = ToolbarButton(button)) {
        // The key decides the command, its lock and its opener, so availability is applied again.
        action->setData(key);
        ApplyAvailability(action);
    }
}

void Primary::RefreshToolbar()
{
    // This only repaints; enabled states are set by ApplyAvailability.
    m_toolbar->update();
}

bool Primary::ToolbarButtonEnabled(int button) const
{
    const QAction* action = ToolbarButton(button);
    return action && action->isEnabled();
}

QString Primary::ToolbarButtonToolTip(int button) const
{
    const QAction* action = ToolbarButton(button);
    return action ? action->toolTip() : QString();
}

QString Primary::ToolbarButtonKey(int button) const
{
    const QAction* action = ToolbarButton(button);
    return action ? action->data().toString() : QString();
}

QPushButton* Primary::ToolbarSimulate(int index) const
{
    return index >= 0 && index < m_stripButtons.size() ? m_stripButtons[index] : nullptr;
}

void Primary::SetSpeedBandChecked(int band)
{
    // Band 10 checks only mnuTen, 5 only mnuFive and 0 only mnuNoSpeed; any other value clears all
    // three.
    SetMenuItemChecked("mnuTen", band == 10);
    SetMenuItemChecked("mnuFive", band == 5);
    SetMenuItemChecked("mnuNoSpeed", band == 0);
}

// ---- Status bar and pointer -------------------------------------------------

void Primary::SetStatBarText(int panel, const QString& text)
{
    // Any panel number other than 1, 2 or 3 is ignored.
    QLabel* label = panel == 1 ? m_lblInfo : panel == 2 ? m_panel2 : panel == 3 ? m_panel3 : nullptr;
    if (label) label->setText(text);
}

QString Primary::StatBarText(int panel) const
{
    const QLabel* label = panel == 1 ? m_lblInfo : panel == 2 ? m_panel2 : panel == 3 ? m_panel3 : nullptr;
    return label ? label->text() : QString();
}

void Primary::SetMousePointer(int pointer)
{
    // The value is stored even when it sets no cursor: kPointerCustom leaves the cursor as it is,
    // and SetNormalPointer later spares it.
    m_mousePointer = pointer;
    if (pointer == kPointerHourglass) setCursor(Qt::WaitCursor);
    else if (pointer == kPointerDefault) unsetCursor();
}

void Primary::SetNormalPointer()
{
    // Every stacked application override cursor is popped, however many were set, even when the
    // custom pointer is kept.
    if (m_mousePointer != kPointerCustom) SetMousePointer(kPointerDefault);
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// ---- Lifecycle and layout --------------------------------------------------

void Primary::Form_Activate()
{
    // Runs on every activation, so the repair opener runs again each time the window becomes
    // active while gbDBNeedsRepair stays set.
    if (gbDBNeedsRepair) {
        // The database utility window (the records' opener of frmMain)
        // repairs it.
        RunOpener(QStringLiteral("frmMain"));
    }
    if (!FirstActivation) return;
    // Cleared before the checks below, so a missing database file still ends this once-only part.
    FirstActivation = false;
    const QString path = DatabasePath();
    if (!IsExistingFile(path)) return;
    const qint64 bytes = QFileInfo(path).size();
    // Panel 3 shows the database size until route text replaces it.
    SetStatBarText(3, DatabaseSizeText(bytes));
    if (DatabaseSizeNeedsCaution(bytes)) MsgBox(DatabaseSizeCautionText(), vbCritical, DatabaseSizeCautionTitle());
}

void Primary::Form_Unload()
{
    // m_unloading turns any later call, such as the close event, into a no-op. When processing or
    // the export tool must finish first, this returns unmarked, and EndIfAsked completes the exit
    // later.
    if (m_unloading || EndMustWait()) return;
    m_unloading = true;
    // The map configuration is saved before the owned windows close and the program quits.
    m_map->SaveConfiguration(gsSystemPath + QStringLiteral("Orvane.cfg"));
    // Modeless windows owned by this one go with it.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible()) child->close();
    QApplication::quit();
}

void Primary::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    // Ignoring the close keeps the window open while EndMustWait holds the end back.
    if (m_unloading) event->accept();
    else event->ignore();
}

// A run of processing finishes its file in hand and stores it whole (or
// leaves it whole in place), and the export tool is never cut off: the
// window stays up, locked, and the program ends once they have ended.
bool Primary::EndMustWait()
{
    // Read before anything changes. Only processing asks its window to close for exit; the export
    // tool is only waited for.
    const bool processing = m_processingLock;
    if (!processing && !ExportToolRunning()) return false;
    m_endAsked = true;
    if (processing) frmProcessFile::CloseForExit();
    return true;
}

void Primary::EndIfAsked()
{
    // Without an earlier exit request, this does nothing. Otherwise it finishes the exit once
    // processing and the export tool have both stopped.
    if (m_endAsked && !m_processingLock && !ExportToolRunning()) Form_Unload();
}

QRect Primary::WorkArea() const
{
    // Falls back to the primary screen before the window has one, and to the design size when no
    // screen exists.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, kDesignWidth, kDesignHeight);
}

void Primary::PositionPrimary()
{
    // A set flag skips exactly one layout pass and is used up.
    if (gbSkipPrimaryLayout) {
        gbSkipPrimaryLayout = false;
        return;
    }
    const QRect area = WorkArea();
    // These are the work-area-to-design ratios: a 1600 x 900 area gives WidthRatio 2.0 and
    // HeightRatio 1.5. They are updated even when the geometry is left alone below.
    WidthRatio = static_cast<float>(area.width()) / kDesignWidth;
    HeightRatio = static_cast<float>(area.height()) / kDesignHeight;
    msngXRatio = WidthRatio;
    if (isMinimized() || isMaximized()) return;
    setGeometry(area);
}

void Primary::OnWorkAreaChanged()
{
    // Raised only around the geometry change, so handlers that run during setGeometry can see that
    // the work area caused it.
    WorkAreaResizing = true;
    if (!isMinimized() && !isMaximized()) setGeometry(WorkArea());
    WorkAreaResizing = false;
}

void Primary::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Applied after the base handler and skipped while minimized. For example, a height of 100
    // pixels is raised to 133.
    if (!isMinimized() && height() < kMinimumHeight) resize(width(), kMinimumHeight);
}

void Primary::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Only gaining activation calls Form_Activate, and it does so every time; losing activation
    // calls nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void Primary::AddSidePanel(QWidget* panel)
{
    // Appended after the map, so side panels line up at its right in the order they are added,
    // with stretch 0.
    m_centre->addWidget(panel);
}

void Primary::ClearMap(bool flag)
{
    // Needs m_tracks, which the constructor sets and the destructor clears.
    m_tracks->ClearMap(flag);
}

#include "moc_Primary.cpp"
