#pragma once
// The main window: menus, the toolbar Toolbar1, the button strip
// ToolbarSimulate, the scale box cboMagnitude, the street map ZelkMap and
// the status bar StatBar. The window's commands run here or through the
// openers other subsystems register (SetWindowOpener); a command without
// its opener stays disabled with the tool tip "Not built yet: <caption>".
//
// Construction builds the shell only; StartupSequence opens the databases,
// logs in and finishes the window (InitializeMap, scale, layout).
#include "core/WindowOpener.h"
#include "core/globals.h"
#include "mapwindow/NavigationTable.h"
#include "processing/MainWindowServices.h"

#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class cMapSettings;
class TrackDisplay;
namespace db { class cDatabase; }
namespace streetmap { class cStreetMap; class cMapCanvas; }

// Mouse pointers as the windows name them.
inline constexpr int kPointerDefault = 0;
inline constexpr int kPointerHourglass = 11;
inline constexpr int kPointerCustom = 99;

class Primary : public QMainWindow,
                public MainWindowServices,
                public NavigationHost,
                public SpeedBandMenus {
    Q_OBJECT
public:
    explicit Primary(QWidget* parent = nullptr);
    ~Primary() override;

    // A helper that filters events of this window's widgets and answers them
    // by asking the window: it is deleted first when the window goes, while
    // the window is whole (the widgets' own destruction still sends events).
    void AdoptEventWatcher(QObject* watcher);

    // ---- Openers of other subsystems' commands -------------------------
    // Keyed by the menu item name ("mnuTraining"); toolbar and strip buttons
    // that run the same command use the same key. Non-menu keys:
    // "cmdCancelMarkLocation" (toolbar Cancel) and "EndMarkLocationMode"
    // (toolbar Draw while drawing, EndDrawing). An empty opener removes it.
    void SetWindowOpener(const QString& command, WindowOpener opener);
    bool HasWindowOpener(const QString& command) const;
    // A sink for the subsystems' Install...Windows(sink) functions.
    WindowOpenerSink OpenerSink();
    // Every command key that waits for an opener.
    static QStringList OpenerCommands();

    // ---- Commands --------------------------------------------------------
    // Runs a menu item's command as its click does (nothing when disabled
    // is not checked: the caller decides).
    void RunMenuCommand(const QString& name);
    void Toolbar1_ButtonClick(const QString& key);
    void ToolbarSimulate_Click(int index);
    // The navigation table's target: set-first, opener, afterwards.
    void Navigate(const QString& command);

    // ---- Locks -------------------------------------------------------------
    // The one check every command of the window goes through, whichever
    // control starts it (menu, shortcut, toolbar, strip): true while a lock
    // keeps the command out of reach. Commands are named by their menu item
    // ("mnuDownloadKorvinTracker"), or "cmdCancelMarkLocation" and
    // "EndMarkLocationMode". A processing run (from Process Files until the
    // run has ended, also once its window is closed and the run goes on out
    // of sight) leaves only Exit; real-time tracking leaves Exit, Help and
    // the picture button's Cancel PinPoint. Locked controls show disabled.
    bool CommandLocked(const QString& command) const;
    // The real-time window has given the controls back as it unloads.
    void EndRealTimeLock();
    // A strip button other code takes out of reach (as a mode of its own
    // does), kept apart from the locks and from a missing opener.
    void SetStripButtonEnabled(int index, bool enabled);
    // Locks of Process Files and RealTime, the pinpoint preparation.
    void LockForRealTime();
    void PreparePinpoint(bool fromToolbar);
    void Draw();
    void EndDrawing();

    // ---- Menus, toolbar and strip by name --------------------------------
    QAction* MenuItem(const QString& name) const;
    void SetMenuItemEnabled(const QString& name, bool enabled) override;
    bool MenuItemEnabled(const QString& name) const;
    void SetMenuItemChecked(const QString& name, bool checked);
    bool MenuItemChecked(const QString& name) const;
    void SetMenuItemCaption(const QString& name, const QString& caption);
    QString MenuItemCaption(const QString& name) const;
    QString MenuItemToolTip(const QString& name) const;
    void SetMenuItemVisible(const QString& name, bool visible);

    // Toolbar1 buttons by position 1..11 (MainWindowServices) and by key.
    QAction* ToolbarButton(int button) const;
    QAction* ToolbarButtonByKey(const QString& key) const;
    void SetToolbarButtonEnabled(int button, bool enabled) override;
    void SetToolbarButtonToolTip(int button, const QString& text) override;
    void SetToolbarButtonKey(int button, const QString& key) override;
    void RefreshToolbar() override;
    bool ToolbarButtonEnabled(int button) const;
    QString ToolbarButtonToolTip(int button) const;
    QString ToolbarButtonKey(int button) const;

    // ToolbarSimulate buttons 0..7, pictDisabledMarkLocation, the frame.
    QPushButton* ToolbarSimulate(int index) const;
    QPushButton* pictDisabledMarkLocation() const { return m_pictDisabledMarkLocation; }
    QFrame* frmToolBarSimulate() const { return m_strip; }
    QComboBox* cboMagnitude() const { return m_cboMagnitude; }
    QToolBar* Toolbar1() const { return m_toolbar; }

    // ---- Status bar ------------------------------------------------------
    // Panels 1 ("lblInfo", the pointer read-out), 2 (stop details), 3 (route
    // description and the database size).
    void SetStatBarText(int panel, const QString& text) override;
    QString StatBarText(int panel) const;
    QLabel* lblInfo() const { return m_lblInfo; }

    // ---- Pointer -----------------------------------------------------------
    // kPointerDefault, kPointerHourglass or kPointerCustom (the pushpin of
    // the marking commands: the drawing events leave it alone).
    void SetMousePointer(int pointer);
    int MousePointer() const { return m_mousePointer; }
    // The window's and the screen's pointers back to normal (unless custom).
    void SetNormalPointer() override;

    // ---- Map ---------------------------------------------------------------
    streetmap::cStreetMap* ZelkMap() const { return m_map; }
    // The window's own connection (null while closed).
    db::cDatabase* ZelkMapDB() const { return m_zelkMapDB.get(); }
    std::shared_ptr<db::cDatabase> ZelkMapDBShared() const { return m_zelkMapDB; }
    void SetZelkMapDB(std::shared_ptr<db::cDatabase> database);
    // Closes ZelkMapDB, goDatabase and goDAO's connection (maintenance that
    // needs the file to itself) and opens all three again on DatabasePath();
    // a failed reopen is logged and leaves them closed.
    void CloseDatabases();
    bool ReopenDatabases();
    bool DatabaseOpen() const;

    // Data folders and layers from the settings; false when a folder key
    // is missing (its message shown: start-up ends). The argument is
    // ignored: the window's own map is set up.
    bool InitializeMap(streetmap::cStreetMap* map = nullptr);
    void MapSettings(const QString& action);
    bool SetMapToStartUpPosition();
    void LoadMagnitudeList();
    // Applies scale row `index` (0..10); above 10 shows "<=1000 ft" only.
    void ZoomButtons_Click(int index, int unused = 0);
    // Shows the map's zoom level in cboMagnitude.
    void ChangeMagnitude();
    // Places one picture symbol and shows it (hourglass meanwhile unless
    // the custom pointer is set).
    void MapObjectLocation(int id, double x, double y, const QPixmap& picture);
    bool AreCoordinatesInView(double, double) const { return false; }
    void ToggleMousePointer() {}
    // The map's covered area after a coordinate search.
    static bool IsInsideCoverage(double minX, double maxX, double minY, double maxY);

    // ---- Window lifecycle ------------------------------------------------
    // Activation: repair check, then once the database size text.
    void Form_Activate() override;
    // Saves the map configuration, closes the modeless windows, ends.
    void Form_Unload();
    // Fits the window to the available screen; skipped once while
    // gbSkipPrimaryLayout is set.
    void PositionPrimary();
    // The desktop work area (available geometry of the window's screen).
    QRect WorkArea() const;
    // A place beside the map for side panels of later subsystems.
    void AddSidePanel(QWidget* panel);
    // The program's help file (the help-topics command opens it).
    static QString HelpFile() { return gsSystemPath + QStringLiteral("Orvane.hlp"); }
    // The real-time unit symbol, 32 x 32.
    QPixmap Image3() const { return m_image3; }

    // SpeedBandMenus
    void SetSpeedBandChecked(int band) override;

    // ---- Track display -------------------------------------------------------
    TrackDisplay* Tracks() const { return m_tracks; }
    // Takes every plotted track off the map before tracking data is deleted.
    void ClearMap(bool flag);

    // ---- Window state shared with other subsystems ---------------------
    float WidthRatio = 1.0f;
    float HeightRatio = 1.0f;
    float msngXRatio = 1.0f;
    bool WorkAreaResizing = false;
    bool FirstActivation = true;
    QString FormErrorText;
    // Set by the coordinate and route commands; the locations' pointer-press
    // handler consumes them (the first set one is cleared, that press ignored).
    bool IgnorePressAfterCoordinates = false;
    bool IgnorePressAfterRoute = false;
    // The same two flags under the names the locations' handler uses.
    bool& mbSkipClickAfterCoordinate = IgnorePressAfterCoordinates;
    bool& mbSkipClickAfterRoute = IgnorePressAfterRoute;
    // The pinned pointer read-out (written by the locations' pointer handler).
    QString msMapInfoText;
    double mdMapInfoLongitude = 0.0;
    double mdMapInfoLatitude = 0.0;
    bool TrackItemPlotted = false;

    // The designed window size the ratios are taken against (pixels).
    static constexpr int kDesignWidth = 800;
    static constexpr int kDesignHeight = 600;
    // 2000 twips at 15 twips a pixel.
    static constexpr int kMinimumHeight = 133;

signals:
    // After the window's own drawing of a picture (track display hooks in).
    void MapDrawnByPrimary(streetmap::cMapCanvas& canvas, bool printed);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildToolbar();
    void BuildStrip();
    void BuildStatusBar();
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption,
                     const QKeySequence& shortcut = QKeySequence());
    QMenu* AddMenu(QMenu* parent, const QString& name, const QString& caption);
    void ApplyAvailability(QAction* action);
    void ApplyStripAvailability();
    void RefreshAvailability();
    bool ItemLocked(const QAction* action) const;
    // The command a toolbar key or a strip button starts.
    static QString CommandOfToolbarKey(const QString& key);
    static QString CommandOfStripButton(int index);
    void SetProcessingLock(bool on);
    // Exit while processing or the export tool must finish first: the
    // program ends once it has (true: the end waits).
    bool EndMustWait();
    void EndIfAsked();
    bool CommandAvailable(const QString& name) const;
    QString OpenerKeyOfToolbarKey(const QString& key) const;
    void RunOpener(const QString& key);
    void ConnectMap();
    void OnMapDrawn(streetmap::cMapCanvas& canvas);
    void OnMapDrawnAfter(streetmap::cMapCanvas& canvas);
    void OnMagnitudeActivated(int index);
    void OnWorkAreaChanged();
    void RunUnlockedMenuCommand(const QString& name);
    void ProcessFiles();
    // Map commands (find, route, print, start view, zoom).
    void FindCoordinate();
    void FindCityOrStreet(bool city);
    void CreateRoute();
    void ClearRoute();
    void PrintCurrentMap();
    void GotoStartingPresentation();

    streetmap::cStreetMap* m_map = nullptr;
    std::unique_ptr<cMapSettings> m_settings;
    std::shared_ptr<db::cDatabase> m_zelkMapDB;
    QHash<QString, QAction*> m_items;
    QHash<QString, bool> m_wantEnabled;
    QHash<QString, WindowOpener> m_openers;
    QToolBar* m_toolbar = nullptr;
    QList<QAction*> m_buttons;  // Toolbar1, index 0 = button 1
    QHash<QAction*, bool> m_buttonWanted;
    QFrame* m_strip = nullptr;
    QList<QPushButton*> m_stripButtons;
    QPushButton* m_pictDisabledMarkLocation = nullptr;
    QComboBox* m_cboMagnitude = nullptr;
    QAction* m_magnitudeAction = nullptr;
    QHBoxLayout* m_centre = nullptr;
    QLabel* m_lblInfo = nullptr;
    QLabel* m_panel2 = nullptr;
    QLabel* m_panel3 = nullptr;
    QPixmap m_image3;
    QList<bool> m_stripWanted;
    int m_mousePointer = kPointerDefault;
    bool m_unloading = false;
    bool m_processingLock = false;
    bool m_realTimeLock = false;
    bool m_endAsked = false;
    TrackDisplay* m_tracks = nullptr;
    std::vector<QPointer<QObject>> m_eventWatchers;
};
