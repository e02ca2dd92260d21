#pragma once
// The locations part of the main window: the pinpoints on the map and their
// Display menu, the fixed-location and mark-a-location side panels, marking
// a location and storing it on a PinPoint record, the street-drawing mode
// switch, the pointer read-out and the nearest street address. It is the
// track display's LocationServices and the reports' address lookup.
#include "locations/FixedLocations.h"
#include "locations/NearestAddress.h"
#include "locations/PinpointRecordsHost.h"
#include "mapwindow/LocationServices.h"

#include <QObject>
#include <functional>
#include <vector>

class Primary;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
namespace db { class cDatabase; }

inline const QString kPinPointsPlotted = QStringLiteral("L - PinPoints");
inline constexpr int kMarkPanelWidth = 189;
inline constexpr int kFixedPanelWidth = 173;

class cMapLocations : public QObject, public LocationServices, public PinpointRecordsHost {
    Q_OBJECT
public:
    explicit cMapLocations(Primary& window);
    ~cMapLocations() override;

    // ---- Controls ---------------------------------------------------------
    QFrame* frmFixedMapLocations() const { return m_fixedPanel; }
    QFrame* frmMarkALocation() const { return m_markPanel; }
    QLabel* lblFixedLocationsInfo() const { return m_fixedInfo; }
    QListWidget* lstFixedLocations() const { return m_fixedList; }
    QPushButton* cmdMapFixedLocationOK() const { return m_fixedOK; }
    QLabel* lblLongLat() const { return m_longLat; }
    QWidget* Control(const QString& name) const;  // a panel control by object name
    const cFixedLocations& Fixed() const { return m_fixed; }
    int PinSymbolID() const { return m_pinId; }

    // ---- LocationServices ------------------------------------------------------
    bool CanMarkLocation() const override { return true; }
    void LoadFixedMapObjectsArray() override;
    void LoadFixedMapObjects(const QString& kind, int quiet) override;
    std::vector<FixedLocation> FixedLocations() const override { return m_fixed.Locations(); }
    void UpdatePinpoints() override;
    bool CommonLocationsShown() const override { return ShowPinpoints(); }
    void mnuCommonLocations_Click() override;
    void ShowMarkLocationPanel(bool show) override;
    bool MarkLocationPanelVisible() const override;
    void optCommonLocation_Click() override;
    void cmdMapFixedLocationOK_Click() override;
    int GetFreeFixedSymbolID() override;
    void ClearFixedSymbols(streetmap::cStreetMap& map) override;
    double TestPickDistance(double x1, double y1, double x2, double y2, double tolerance, double level) override;

    // ---- PinpointRecordsHost ------------------------------------------------------
    void SetToolbarButtonEnabled(int button, bool enabled) override;
    void SetMenuItemEnabled(const QString& name, bool enabled) override;
    void RemoveFixedLocationSymbols() override;

    // ---- Pinpoints ----------------------------------------------------------------
    bool ShowPinpoints() const;
    bool UpdateLoadedArray(double longitude, double latitude, const QString& kind, int number);
    bool LoadFixedLocationsList(const QString& kind);
    void ShowFixedLocationsPanel(bool show);
    void lstFixedLocations_Click();
    void ClearPlottedItemText(const QString& text);

    // ---- Mark-a-location and street drawing ------------------------------------------
    void mnuMarkALocation_Click();
    void cmdCancelMarkLocation_Click();
    void mnuAddStreet_Click();
    void EndMarkLocationMode();
    void ZelkMap_MouseDown(int button);
    void ZelkMap_ZoomChanged();
    void ShowCommonLocationRecord();
    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void cmdAssignCoordinates_Click();
    void cmdAddNewRecord_Click();
    bool PinpointImageReady() const { return mbPinpointImageReady; }
    bool MarkRecordsOpen() const { return mbMarkRecordsOpen; }
    int MarkRecordPosition() const { return m_markIndex; }
    QString MarkRecordKind() const { return msMarkRecordKind; }

    // ---- Read-out and address ------------------------------------------------------------
    bool ShowMapMouseInfo();
    void ZelkMap_MouseMove();
    bool MapInfoShown() const { return mbMapInfoShown; }
    QString FindClosest(double longitude, double latitude);
    ReportAddressLookup& AddressLookup() { return m_address; }

    // The modal PinPoint records window of "Define"; tests answer it.
    std::function<void()> RunRecordsWindow;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct MarkRecord {
        int Number = 0;
        QString LocationName, Address1, ZipCode, Longitude, Latitude;
    };
    void BuildFixedPanel();
    void BuildMarkPanel();
    db::cDatabase* MapDatabase() const;
    db::cDatabase* ProgramDatabase() const;
    void ClearFixedBlock();
    bool ReplaceFixedSymbols();
    void RebuildStops(bool restoreSelection);
    bool StopsShown() const;
    bool SlotZeroHasStops() const;
    void CentreOnMark();
    void LeaveMarkMode(bool fromSet);
    void RestoreMarkMenus();
    void SetToolbarForMode(bool inMode, const QString& cancelTip, const QString& cancelKey);
    void ReportFailure(const QString& routine, const QString& text);
    void LaunchSystem();
    QString FolderFile(const QString& name);

    Primary& m_window;
    cFixedLocations m_fixed;
    cMapAddressLookup m_address;
    QFrame* m_fixedPanel = nullptr;
    QLabel* m_fixedInfo = nullptr;
    QListWidget* m_fixedList = nullptr;
    QPushButton* m_fixedOK = nullptr;
    QFrame* m_markPanel = nullptr;
    QRadioButton* m_optCommon = nullptr;
    QLabel* m_longLat = nullptr;

    std::vector<MarkRecord> m_markRecords;
    int m_markIndex = -1;
    QString msMarkRecordKind;
    bool mbMarkRecordsOpen = false;
    bool mbPinpointImageReady = false;
    bool mbPinpointHelpShown = false;
    bool mbMapInfoShown = false;
    QString msPinpointBitmapFile;
    QString msPushPinCursorFile;
    int m_pinId = 0;
};

// Creates the locations part of the main window and installs it: the track
// display's LocationServices, the reports' default address lookup, and the
// openers of mnuMarkALocation, cmdCancelMarkLocation, mnuAddStreet,
// EndMarkLocationMode, mnuCommonLocations and mnuCommonLocationRecords.
// The window owns it.
cMapLocations* InstallMapLocations(Primary& window);
