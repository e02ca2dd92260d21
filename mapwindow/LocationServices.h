#pragma once
// What the track display needs of the map locations subsystem (pinpoints,
// the Display menu, the mark-a-location panel, the fixed symbol ids). The
// locations subsystem installs its own (SetLocationServices); until then
// the default has no fixed locations and cannot mark one.
#include <QString>
#include <vector>

namespace streetmap { class cStreetMap; }

struct FixedLocation {
    QString Name;
    double Longitude = 0.0;
    double Latitude = 0.0;
    double DeviationLevel = -1.0;  // 0..11, -1 = use the tolerance
    int Number = 0;
    int SymbolID = 0;
    QString Picture;
};

class LocationServices {
public:
    virtual ~LocationServices() = default;
    // Whether this implementation can mark a location (the stops list's choice).
    virtual bool CanMarkLocation() const = 0;
    virtual void LoadFixedMapObjectsArray() = 0;
    virtual void LoadFixedMapObjects(const QString& kind, int value) = 0;
    // Entries of the fixed-location array without its spare last entry.
    virtual std::vector<FixedLocation> FixedLocations() const = 0;
    virtual void UpdatePinpoints() = 0;
    virtual bool CommonLocationsShown() const = 0;  // mnuCommonLocations ticked
    virtual void mnuCommonLocations_Click() = 0;
    virtual void ShowMarkLocationPanel(bool show) = 0;
    virtual bool MarkLocationPanelVisible() const = 0;
    virtual void optCommonLocation_Click() = 0;
    virtual void cmdMapFixedLocationOK_Click() = 0;
    // 1..500, 0 when none is free.
    virtual int GetFreeFixedSymbolID() = 0;
    // Takes the fixed-location symbols (ids 0..500) off the map and frees
    // every fixed id; the pinpoints keep no symbol.
    virtual void ClearFixedSymbols(streetmap::cStreetMap& map) = 0;
    // Distance of two points within the pick box, else 99999999.0.
    virtual double TestPickDistance(double x1, double y1, double x2, double y2, double tolerance,
                                    double level) = 0;
};

inline constexpr double kNoPickHit = 99999999.0;

// The installed services, or the empty default. Never null.
LocationServices& GetLocationServices();
void SetLocationServices(LocationServices* services);
