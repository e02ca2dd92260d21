#pragma once
// The loaded common locations (pinpoints) of the main window, the fixed map
// symbol ids they are drawn under, the rotating pin pictures, and the small
// queries other windows make on them. Plain data and database reads; the
// map is touched only through the symbol calls of the street-map control.
#include "mapwindow/LocationServices.h"

#include <QPixmap>
#include <QString>
#include <vector>

namespace db { class cDatabase; }
namespace streetmap { class cStreetMap; }

inline const QString kPinPointLocators = QStringLiteral("PinPoint Locators");
inline const QString kAllMapIdsUsed = QStringLiteral("All MapIDs are utilized");
inline constexpr int kFixedSymbolSlots = 500;  // ids 1..499 handed out

struct FixedMapObject {
    int SymbolID = 0;
    QString ObjectName;
    QString Picture;
    QString Kind;
    QString DisplayName;
    int Number = 0;
    double Longitude = 0.0;
    double Latitude = 0.0;
    double DeviationLevel = -1.0;
};

// ---- Fixed symbol ids (glFixedSymbolIDs) ------------------------------------
// Lowest free id 1..499, taken; 0 when none is free, silently.
int TakeFixedSymbolID();
// As TakeFixedSymbolID, telling "All MapIDs are utilized" when none is free.
int GetFreeFixedSymbolID();
void FreeFixedSymbolID(int id);
// Takes the fixed block (0, 500) off the map and frees every id.
void ClearFixedSymbols(streetmap::cStreetMap* map);

// ---- Pictures -------------------------------------------------------------------
// The pin picture of a pinpoint, "1" to "6", chosen by its number: the
// same on every load.
QString GetFixedLocationBitmap(const QString& kind, int number);
// The 12 x 12 pin of a picture name "1".."6" (a null pixmap for others).
QPixmap PinpointPicture(const QString& picture);

// Deviation level of a Field2 text: its number, or -1 when not numeric.
double DeviationLevelOfText(const QString& text);

enum class eLoadResult { Loaded, Empty, Failed };

class cFixedLocations {
public:
    // Entries and the spare last one (FixedMapObjects).
    const std::vector<FixedMapObject>& Objects() const { return m_objects; }
    bool Loaded() const { return m_loaded; }
    // The entries without the spare one, as the track display reads them.
    const std::vector<FixedLocation>& Locations() const { return m_locations; }
    int IndexOfNumber(int number) const;
    // The entries within halfWidth of the point on both axes, in array
    // order: what a pick box no wider than halfWidth can reach.
    std::vector<FixedLocation> LocationsNear(double x, double y, double halfWidth) const;

    // Every located location in number order, for the read-out and the stop
    // list. Kept locations keep their symbol id; no id is taken; a vanished
    // location's symbol is taken off the map (when given) and its id freed.
    eLoadResult LoadArray(db::cDatabase& database, streetmap::cStreetMap* map);
    // Every located location in name order, placed on the map: the previous
    // symbols come off first. AlwaysShowOnMap is set, in one transaction,
    // where it is unset. allIdsUsed: some location got no id (not placed).
    eLoadResult LoadAndPlace(db::cDatabase& database, streetmap::cStreetMap& map, bool* allIdsUsed = nullptr);
    // Takes every symbol of the array off the map and frees its id.
    void RemoveSymbols(streetmap::cStreetMap* map);
    // The symbols went off with the whole fixed block: the entries keep no id.
    void ForgetSymbols();
    // New coordinates for the loaded entry of a number ("Common" only);
    // false when no entry has it.
    bool UpdateLoadedArray(double longitude, double latitude, const QString& kind, int number);

private:
    void SyncLocations();
    std::vector<FixedMapObject> m_objects;
    std::vector<FixedLocation> m_locations;  // the entries as Locations() gives them
    std::vector<std::pair<double, int>> m_byLongitude;  // (longitude, index), sorted
    bool m_loaded = false;
};

// True when the record of the kind has both coordinates non-zero. Kinds:
// "Branch Offices", "PinPoint Locators", "Customer Locations", "Employee
// Residences", "Patient Homes".
bool DoesCoordinatesExist(db::cDatabase& database, const QString& kind, long number, bool showMessages);
// Highest CommonLocationNumber, -1 for an empty table or a failure.
long GetMaxCommonLocationNumber(db::cDatabase& database);
