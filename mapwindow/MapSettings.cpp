/*
 * Reads and writes the map's settings in the "GPS" section of the settings file and applies them
 * to the street map. InitializeMap sets the four data folders and then runs the "Get Settings"
 * pass. That pass reads each layer key through the layer table, sets the map layer, then copies
 * the map's own state into the menu check. Writes run the other way: "Put Settings" takes every
 * layer value from the menu checks, so ToggleLayer must flip a check before writing. The start
 * view is stored as centre, zoom level and width in miles, and applying it leaves the view alone
 * when the centre cannot be read.
 */
#include "mapwindow/MapSettings.h"

#include "core/MessageBox.h"
#include "core/NumberText.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "platform/ini/IniFile.h"
#include "platform/streetmap/cStreetMap.h"

#include <QLocale>

using streetmap::cStreetMap;

namespace {
const QString kGPS = QStringLiteral("GPS");

void Inform(const QString& text)
{
    MsgBox(text, vbInformation, kProgramTitle);
}

// GetOneIniKey returns an error text, so an empty result means the value was read and this returns
// true.
bool ReadKey(const QString& key, QString& value)
{
    return GetOneIniKey(kGPS, key, value).isEmpty();
}

// A number text as the settings file holds it; anything else is missing.
std::optional<double> ReadNumber(const QString& key)
{
    QString text;
    if (!ReadKey(key, text)) return std::nullopt;
    bool ok = false;
    // The C locale makes "12.5" parse the same whatever the user's locale; surrounding spaces are
    // allowed, and text such as "abc" gives no value.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return value;
}
}  // namespace

const std::vector<MapLayerRow>& MapLayerTable()
{
    // Built once on first call; the row order is the order in which layer messages and writes
    // happen.
    static const std::vector<MapLayerRow> rows = {
        {"ShowAirports", "mnuViewAirports", "Failed to locate Show Airport flag!",
         &cStreetMap::AirportsVisible, &cStreetMap::SetAirportsVisible},
        {"ShowLakesRivers", "mnuViewLakesAndRivers", "Failed to locate Show Lakes and Rivers!",
         &cStreetMap::LakesRiversVisible, &cStreetMap::SetLakesRiversVisible},
        {"ShowSmallCities", "mnuDisplaySmallerCities", "Failed to locate Show small cities!",
         &cStreetMap::SmallCitiesVisible, &cStreetMap::SetSmallCitiesVisible},
        {"ShowCounties", "mnuShadeCounties", "Failed to locate show county flag!",
         &cStreetMap::CountiesVisible, &cStreetMap::SetCountiesVisible},
        {"ShowLandmarks", "mnuViewLandmarks", "Failed to locate Show Landmarks Flag!",
         &cStreetMap::LandmarksVisible, &cStreetMap::SetLandmarksVisible},
        {"ShowMajorHighways", "mnuViewMajorHighways", "Failed to locate Show major highways flag!",
         &cStreetMap::MajorHighwaysVisible, &cStreetMap::SetMajorHighwaysVisible},
        {"ShowLongLatGrid", "mnuLatLongGrid", "Failed to locate Show longitude and latitude grid flag!",
         &cStreetMap::LatLongGridVisible, &cStreetMap::SetLatLongGridVisible},
    };
    return rows;
}

const MapLayerRow* FindMapLayerRow(const QString& menu)
{
    for (const MapLayerRow& row : MapLayerTable())
        if (row.Menu == menu) return &row;
    return nullptr;
}

std::optional<bool> ParseLayerValue(const QString& text)
{
    const QString t = text.trimmed();
    // Words are checked before numbers: "TRUE" gives true, " 0 " gives false, "2.5" gives true,
    // and "yes" gives no value.
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const double number = QLocale::c().toDouble(t, &ok);
    if (ok) return number != 0.0;
    return std::nullopt;
}

cMapSettings::cMapSettings(cStreetMap& map, MenuChecks menus) : m_map(map), m_menus(std::move(menus)) {}

bool cMapSettings::InitializeMap()
{
    struct Folder {
        const char* Key;
        const char* Message;
        void (cStreetMap::*Set)(const QString&);
    };
    static const Folder folders[] = {
        {"data1", "Failed to locate data1 data files Path!", &cStreetMap::SetDataFolder1},
        {"data2", "Failed to locate data2 data files Path!", &cStreetMap::SetDataFolder2},
        {"data3", "Failed to locate data3 data files Path!", &cStreetMap::SetDataFolder3},
        {"states", "Failed to locate State data files Path!", &cStreetMap::SetStatesFolder},
    };
    for (const Folder& folder : folders) {
        QString value;
        // The first unreadable folder key stops the loop, with the folders before it already set;
        // an empty value is passed on as is, without NormaliseFolder.
        if (!ReadKey(QLatin1String(folder.Key), value)) {
            Inform(QLatin1String(folder.Message));
            return false;
        }
        (m_map.*folder.Set)(value.isEmpty() ? value : NormaliseFolder(value));
    }
    // The layer switches are read only after every data folder is set.
    MapSettings(QStringLiteral("Get Settings"));
    return true;
}

bool cMapSettings::MapSettings(const QString& action)
{
    if (action == QLatin1String("Get Settings")) {
        for (const MapLayerRow& row : MapLayerTable()) {
            QString text;
            std::optional<bool> on;
            if (ReadKey(row.Key, text)) on = ParseLayerValue(text);
            // A missing or unreadable layer shows its message and leaves that layer and its menu
            // as they were; the remaining layers still load.
            if (!on) {
                Inform(row.Message);
                continue;
            }
            (m_map.*row.Set)(*on);
            // The check is read back from the map after setting it, so the menu shows what the map
            // holds.
            if (m_menus.SetChecked) m_menus.SetChecked(row.Menu, (m_map.*row.Get)());
        }
        return true;
    }
    if (action == QLatin1String("Put Settings")) {
        bool allWritten = true;
        for (const MapLayerRow& row : MapLayerTable()) {
            // Without an IsChecked callback every layer is written as "False".
            const bool checked = m_menus.IsChecked && m_menus.IsChecked(row.Menu);
            const QString error =
                PutOneIniKey(kGPS, row.Key, checked ? QStringLiteral("True") : QStringLiteral("False"));
            // A failed write does not stop the rest; each failure shows its own message and the
            // pass returns false.
            if (!error.isEmpty()) {
                Inform(error);
                allWritten = false;
            }
        }
        return allWritten;
    }
    if (action == QLatin1String("Put Center Settings")) {
        // If X cannot be written, the short-circuit skips Y, and the scale and width are not
        // attempted either.
        if (!PutOneIniKey(kGPS, QStringLiteral("StartMapCenterX"), orv::PlainNumberText(StartCenterX)).isEmpty() ||
            !PutOneIniKey(kGPS, QStringLiteral("StartMapCenterY"), orv::PlainNumberText(StartCenterY)).isEmpty()) {
            Inform(QStringLiteral("Failed to set MapCentering Coordinate!"));
            return false;
        }
        if (!PutOneIniKey(kGPS, QStringLiteral("StartScale"), QString::number(m_map.ZoomLevel())).isEmpty()) {
            Inform(QStringLiteral("Failed to set Map magnitude!"));
            return false;
        }
        const QString error =
            PutOneIniKey(kGPS, QStringLiteral("StartMiles"), orv::PlainNumberText(m_map.ViewWidthMiles()));
        if (!error.isEmpty()) {
            Inform(error);
            return false;
        }
        return true;
    }
    return false;
}

void cMapSettings::ToggleLayer(const QString& menu)
{
    const MapLayerRow* row = FindMapLayerRow(menu);
    // A menu that is not a layer, or a missing callback, leaves everything unchanged.
    if (!row || !m_menus.IsChecked || !m_menus.SetChecked) return;
    const bool checked = !m_menus.IsChecked(menu);
    m_menus.SetChecked(menu, checked);
    // The write comes after the flip because "Put Settings" reads the checks. A failed write still
    // switches the layer.
    MapSettings(QStringLiteral("Put Settings"));
    (m_map.*row->Set)(checked);
    m_map.Redraw();
}

void cMapSettings::SetStartView()
{
    // The centre is the midpoint of the extent: a minimum of 10 and a maximum of 30 give 20.
    StartCenterX = m_map.ExtentMinX() + (m_map.ExtentMaxX() - m_map.ExtentMinX()) / 2.0;
    StartCenterY = m_map.ExtentMinY() + (m_map.ExtentMaxY() - m_map.ExtentMinY()) / 2.0;
    // The success box would be a lie after a failed write (that one has
    // already shown its own message).
    if (MapSettings(QStringLiteral("Put Center Settings")))
        Inform(QStringLiteral("Start Up map settings have been successfully changed."));
}

bool cMapSettings::GetCenter(double& x, double& y)
{
    const std::optional<double> cx = ReadNumber(QStringLiteral("StartMapCenterX"));
    // Y is read only when X was read.
    const std::optional<double> cy = cx ? ReadNumber(QStringLiteral("StartMapCenterY")) : std::nullopt;
    if (!cx || !cy) return false;
    x = *cx;
    y = *cy;
    return true;
}

bool cMapSettings::ApplyStartView(bool withWidth, const QString& failure)
{
    double x = 0.0, y = 0.0;
    // No start view was ever set: say so and leave the view alone rather
    // than end the program.
    if (!GetCenter(x, y)) {
        Inform(failure);
        return false;
    }
    // Redraw is held off so the width and centre changes give a single redraw.
    m_map.SetRedrawEnabled(false);
    QString ignored;
    ReadKey(QStringLiteral("StartScale"), ignored);  // stored, never applied
    if (withWidth) {
        if (const std::optional<double> miles = ReadNumber(QStringLiteral("StartMiles")); miles && *miles > 0.0)
            m_map.SetViewWidthMiles(*miles);
    }
    // A zero on either axis counts as no centre: a stored centre of (0, 45) still applies the
    // width but does not move the view.
    if (x != 0.0 && y != 0.0) m_map.CenterOn(x, y);
    m_map.SetRedrawEnabled(true);
    m_map.Redraw();
    return true;
}

bool cMapSettings::GotoStartView()
{
    return ApplyStartView(true, QStringLiteral("Failed to locate the MapCentering Coordinate!"));
}

bool cMapSettings::SetMapToStartUpPosition()
{
    return ApplyStartView(false, QStringLiteral("Failed to locate MapCentering Coordinate!"));
}

void cMapSettings::AnswerSymbolIdRange()
{
    m_map.SetSymbolIdRange(500, 2500);
}

void cMapSettings::AnswerRecenter()
{
    // A mark at zero on either axis counts as no mark, and the view stays where it is.
    if (gdMarkLongitude != 0.0 && gdMarkLatitude != 0.0) m_map.CenterOn(gdMarkLongitude, gdMarkLatitude);
}
