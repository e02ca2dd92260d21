/*
 * Keeps the loaded common locations (pinpoints) and hands out the fixed map symbol ids they are
 * drawn under. The ids live in the global glFixedSymbolIDs table, with slot 0 used as a marker.
 * cFixedLocations reads located rows from CommonLocations into m_objects, which always ends with a
 * spare empty entry. SyncLocations rebuilds the two derived views after every change. LoadArray
 * keeps existing ids by number, while LoadAndPlace removes every symbol and places new ones. Free
 * helpers pick pin pictures, parse deviation levels and query coordinates of other record kinds.
 */
#include "locations/FixedLocations.h"

#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "platform/db/cDatabase.h"
#include "platform/streetmap/cStreetMap.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

void EnsureSymbolTable()
{
    // Slot 0 plus one slot per id. Any other size resets every slot to 0. Every id function calls
    // this first, so the indexing below stays in range.
    if (glFixedSymbolIDs.size() != std::size_t(kFixedSymbolSlots + 1)) glFixedSymbolIDs.assign(kFixedSymbolSlots + 1, 0);
}

FixedMapObject ObjectOfRow(db::cStatement& row)
{
    // Columns 0 to 4 of the located query. Kind is always the pinpoint kind, and Picture and
    // SymbolID are left for the caller to set.
    FixedMapObject entry;
    entry.Number = int(row.ColumnInt64(0));
    entry.ObjectName = row.ColumnText(1);
    entry.DisplayName = entry.ObjectName;
    entry.Kind = kPinPointLocators;
    entry.Longitude = row.ColumnDouble(2);
    entry.Latitude = row.ColumnDouble(3);
    entry.DeviationLevel = DeviationLevelOfText(row.ColumnText(4));
    return entry;
}

// One read of the located rows; false on a failure.
bool ReadLocatedRows(db::cDatabase& database, const char* order, std::vector<FixedMapObject>& rows,
                     std::vector<bool>* alwaysShown = nullptr)
{
    // Rows where either coordinate is 0 are skipped. The order text is appended unquoted, so
    // callers pass only fixed column lists.
    auto statement = database.Prepare(
        QStringLiteral("SELECT CommonLocationNumber, LocationName, Longitude, Latitude, Field2, AlwaysShowOnMap "
                       "FROM CommonLocations WHERE Longitude <> ? AND Latitude <> ? ORDER BY ") +
        QLatin1String(order));
    if (!statement || !statement->BindAll({0.0, 0.0})) return false;
    while (statement->Step()) {
        rows.push_back(ObjectOfRow(*statement));
        if (alwaysShown) alwaysShown->push_back(statement->ColumnInt64(5) != 0);
    }
    // Done distinguishes a normal end of rows from a step error. On an error some rows may already
    // have been appended.
    return statement->Done();
}
}  // namespace

int TakeFixedSymbolID()
{
    EnsureSymbolTable();
    // A 0 in slot 0 marks a fresh table. The first take sets the marker to -99 and hands out id 1.
    // Later takes scan slots 1 to 499 for the first zero. A taken slot holds its own id, so with
    // ids 1 and 2 taken and 3 freed, the next take returns 3.
    if (glFixedSymbolIDs[0] == 0) {
        glFixedSymbolIDs[0] = -99;
        glFixedSymbolIDs[1] = 1;
        return 1;
    }
    for (int i = 1; i < kFixedSymbolSlots; ++i) {
        if (glFixedSymbolIDs[std::size_t(i)] == 0) {
            glFixedSymbolIDs[std::size_t(i)] = i;
            return i;
        }
    }
    // Id 0 means every slot from 1 to 499 is in use.
    return 0;
}

int GetFreeFixedSymbolID()
{
    const int id = TakeFixedSymbolID();
    if (id == 0) MsgBox(kAllMapIdsUsed, vbInformation, kProgramTitle);
    return id;
}

void FreeFixedSymbolID(int id)
{
    EnsureSymbolTable();
    // Ids outside 1..kFixedSymbolSlots are ignored.
    if (id >= 1 && id <= kFixedSymbolSlots) glFixedSymbolIDs[std::size_t(id)] = 0;
}

void ClearFixedSymbols(streetmap::cStreetMap* map)
{
    // The map is optional; the id table is reset either way.
    if (map) map->RemoveSymbolBlock(0, kFixedSymbolSlots);
    glFixedSymbolIDs.assign(kFixedSymbolSlots + 1, 0);
}

QString GetFixedLocationBitmap(const QString& kind, int number)
{
    if (kind != kPinPointLocators) return QString();
    // The number chooses it, so a pinpoint keeps its colour on every load.
    return QString::number(((number - 1) % 6 + 6) % 6 + 1);
}

QPixmap PinpointPicture(const QString& picture)
{
    // One colour per picture number 1..6, indexed by number minus one.
    static const QColor kColours[] = {QColor(220, 30, 30), QColor(30, 90, 220), QColor(20, 150, 40),
                                      QColor(230, 140, 0), QColor(150, 40, 170), QColor(0, 150, 160)};
    bool ok = false;
    const int n = picture.toInt(&ok);
    if (!ok || n < 1 || n > 6) return QPixmap();
    // A transparent 12 x 12 canvas, then a black needle, a coloured head and a small white
    // highlight on the head.
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(QPointF(6, 6), QPointF(6, 11.5));  // the needle: its tip is the place
    painter.setBrush(kColours[n - 1]);
    painter.drawEllipse(QRectF(2, 0.5, 8, 8));
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(4, 2, 2.5, 2.5));
    return pixmap;
}

double DeviationLevelOfText(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Surrounding spaces are trimmed first, so " 2.5 " gives 2.5. Empty or non-numeric text gives
    // -1.
    return ok ? value : -1.0;
}

// ---- cFixedLocations ------------------------------------------------------------

void cFixedLocations::SyncLocations()
{
    // Both derived views are rebuilt from m_objects, without the spare last entry. Every change to
    // m_objects must be followed by this call, or Locations and LocationsNear go stale.
    m_locations.clear();
    m_byLongitude.clear();
    if (m_objects.empty()) return;
    m_locations.reserve(m_objects.size() - 1);
    for (std::size_t i = 0; i + 1 < m_objects.size(); ++i) {
        const FixedMapObject& o = m_objects[i];
        m_locations.push_back({o.DisplayName, o.Longitude, o.Latitude, o.DeviationLevel, o.Number, o.SymbolID, o.Picture});
        m_byLongitude.emplace_back(o.Longitude, int(i));
    }
    // The pairs are sorted by longitude, then by index, which LocationsNear's binary search relies
    // on.
    std::sort(m_byLongitude.begin(), m_byLongitude.end());
}

std::vector<FixedLocation> cFixedLocations::LocationsNear(double x, double y, double halfWidth) const
{
    constexpr double kMargin = 1e-8;  // beyond the box test's own tolerance
    const double w = halfWidth + kMargin;
    // Indexes are never negative, so the key (x - w, -1) sorts before every real pair with that
    // longitude. lower_bound therefore lands on the first entry at or east of x - w.
    auto from = std::lower_bound(m_byLongitude.begin(), m_byLongitude.end(), std::make_pair(x - w, -1));
    std::vector<int> found;
    for (auto it = from; it != m_byLongitude.end() && it->first <= x + w; ++it)
        if (std::fabs(m_locations[std::size_t(it->second)].Latitude - y) <= w) found.push_back(it->second);
    // The indexes are put back in array order so the result follows m_objects rather than
    // longitude.
    std::sort(found.begin(), found.end());
    std::vector<FixedLocation> out;
    out.reserve(found.size());
    for (int i : found) out.push_back(m_locations[std::size_t(i)]);
    return out;
}

int cFixedLocations::IndexOfNumber(int number) const
{
    // A linear scan that stops before the spare entry and returns the first match.
    for (std::size_t i = 0; i + 1 < m_objects.size(); ++i)
        if (m_objects[i].Number == number) return int(i);
    return -1;
}

eLoadResult cFixedLocations::LoadArray(db::cDatabase& database, streetmap::cStreetMap* map)
{
    std::vector<FixedMapObject> rows;
    if (!ReadLocatedRows(database, "CommonLocationNumber", rows)) return eLoadResult::Failed;
    if (rows.empty()) {
        // On an empty or failed read m_objects is left as it was. The show flag changes only when
        // the read succeeds.
        gbShowPinpoints = false;
        return eLoadResult::Empty;
    }
    gbShowPinpoints = true;
    // Each old id is keyed by location number. take removes the numbers still present, so whatever
    // remains belongs to vanished locations. New numbers get 0 from take.
    QHash<int, int> kept;  // number -> symbol id of the old array
    for (std::size_t i = 0; i + 1 < m_objects.size(); ++i)
        if (m_objects[i].SymbolID != 0) kept.insert(m_objects[i].Number, m_objects[i].SymbolID);
    for (FixedMapObject& entry : rows) {
        entry.Picture = GetFixedLocationBitmap(kPinPointLocators, entry.Number);
        entry.SymbolID = kept.take(entry.Number);
    }
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        if (map) map->RemoveSymbol(it.value());
        FreeFixedSymbolID(it.value());
    }
    m_objects = std::move(rows);
    // The spare entry is appended last, with DeviationLevel 0 instead of the default -1.
    m_objects.emplace_back();
    m_objects.back().DeviationLevel = 0.0;  // the spare entry: all fields zero or empty
    m_loaded = true;
    SyncLocations();
    return eLoadResult::Loaded;
}

void cFixedLocations::RemoveSymbols(streetmap::cStreetMap* map)
{
    // The spare entry normally has id 0 and is skipped.
    for (FixedMapObject& entry : m_objects) {
        if (entry.SymbolID == 0) continue;
        if (map) map->RemoveSymbol(entry.SymbolID);
        FreeFixedSymbolID(entry.SymbolID);
        entry.SymbolID = 0;
    }
    SyncLocations();
}

void cFixedLocations::ForgetSymbols()
{
    // No id is freed here, because this follows ClearFixedSymbols, which has already reset the
    // whole table.
    for (FixedMapObject& entry : m_objects) entry.SymbolID = 0;
    SyncLocations();
}

eLoadResult cFixedLocations::LoadAndPlace(db::cDatabase& database, streetmap::cStreetMap& map, bool* allIdsUsed)
{
    if (allIdsUsed) *allIdsUsed = false;
    std::vector<FixedMapObject> rows;
    std::vector<bool> alwaysShown;
    if (!ReadLocatedRows(database, "LocationName, CommonLocationNumber", rows, &alwaysShown))
        return eLoadResult::Failed;
    if (rows.empty()) {
        gbShowPinpoints = false;
        return eLoadResult::Empty;
    }
    gbShowPinpoints = true;
    std::vector<int> toMark;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!alwaysShown[i]) toMark.push_back(rows[i].Number);
    if (!toMark.empty()) {
        db::cTransaction transaction(database);
        // Any failure from here to the commit returns before a symbol is removed or placed, and
        // m_objects stays unchanged.
        if (!transaction.Active()) return eLoadResult::Failed;
        auto update = database.Prepare(
            QStringLiteral("UPDATE CommonLocations SET AlwaysShowOnMap = 1 WHERE CommonLocationNumber = ?"));
        if (!update) return eLoadResult::Failed;
        for (int number : toMark)
            if (!update->Execute({number})) return eLoadResult::Failed;
        // The prepared statement is released before the commit.
        update.reset();
        if (!transaction.Commit()) return eLoadResult::Failed;
    }
    // The old symbols come off and their ids are freed first, so the new placements can reuse
    // those ids.
    RemoveSymbols(&map);
    bool full = false;
    for (FixedMapObject& entry : rows) {
        entry.SymbolID = TakeFixedSymbolID();
        entry.Picture = GetFixedLocationBitmap(kPinPointLocators, entry.Number);
        // Once the ids run out, every later row keeps id 0 and stays in the array unplaced. The
        // message is shown once, after the loop.
        if (entry.SymbolID == 0) {
            full = true;
            continue;
        }
        map.PlaceSymbol(entry.SymbolID, entry.Longitude, entry.Latitude);
        map.SetSymbolPicture(entry.SymbolID, PinpointPicture(entry.Picture));
        map.ShowSymbol(entry.SymbolID);
        map.SetSymbolVisible(entry.SymbolID, true);
    }
    m_objects = std::move(rows);
    m_objects.emplace_back();
    m_objects.back().DeviationLevel = 0.0;
    m_loaded = true;
    SyncLocations();
    if (full) MsgBox(kAllMapIdsUsed, vbInformation, kProgramTitle);
    if (allIdsUsed) *allIdsUsed = full;
    return eLoadResult::Loaded;
}

bool cFixedLocations::UpdateLoadedArray(double longitude, double latitude, const QString& kind, int number)
{
    // Only kind "Common" is accepted, and only once an array has been loaded. The new coordinates
    // are not checked for zero.
    if (kind != QLatin1String("Common") || !m_loaded) return false;
    const int index = IndexOfNumber(number);
    if (index < 0) return false;
    m_objects[std::size_t(index)].Longitude = longitude;
    m_objects[std::size_t(index)].Latitude = latitude;
    SyncLocations();
    return true;
}

bool DoesCoordinatesExist(db::cDatabase& database, const QString& kind, long number, bool showMessages)
{
    // Each kind maps to a query on its own table, keyed by that table's number column.
    static const QHash<QString, QString> kStatements = {
        {QStringLiteral("Branch Offices"), QStringLiteral("SELECT Longitude, Latitude FROM BranchInfo WHERE DriverNumber = ?")},
        {kPinPointLocators,
         QStringLiteral("SELECT Longitude, Latitude FROM CommonLocations WHERE CommonLocationNumber = ?")},
        {QStringLiteral("Customer Locations"),
         QStringLiteral("SELECT Longitude, Latitude FROM CustomerInfo WHERE CustomerNumber = ?")},
        {QStringLiteral("Employee Residences"),
         QStringLiteral("SELECT Longitude, Latitude FROM EmployeeInfo WHERE EmployeeNumber = ?")},
        {QStringLiteral("Patient Homes"),
         QStringLiteral("SELECT Longitude, Latitude FROM PatientInfo WHERE MedicalRecordNumber = ?")},
    };
    const auto it = kStatements.constFind(kind);
    // An unknown kind returns false without any message.
    if (it == kStatements.constEnd()) return false;
    auto statement = database.Prepare(it.value());
    if (!statement || !statement->BindAll({qint64(number)})) return false;
    if (!statement->Step()) {
        if (showMessages) MsgBox(QStringLiteral("Failed to locate coordinate information!"), vbInformation, kProgramTitle);
        return false;
    }
    // A null or exactly-zero value in either column counts as not placed.
    const bool placed = !statement->ColumnIsNull(0) && !statement->ColumnIsNull(1) &&
                        statement->ColumnDouble(0) != 0.0 && statement->ColumnDouble(1) != 0.0;
    statement->Reset();
    if (!placed && showMessages)
        MsgBox(QStringLiteral("This location has not been assigned coordinates."), vbInformation, kProgramTitle);
    return placed;
}

long GetMaxCommonLocationNumber(db::cDatabase& database)
{
    const QVariant value = database.Scalar(QStringLiteral("SELECT Max(CommonLocationNumber) FROM CommonLocations"));
    // MAX over an empty table returns NULL, which becomes -1.
    if (!value.isValid() || value.isNull()) return -1;
    bool ok = false;
    const long number = long(value.toLongLong(&ok));
    return ok ? number : -1;
}
