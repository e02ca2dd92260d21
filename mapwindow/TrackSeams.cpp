// The default report-window link and location services of the track
// display, used until the reports and locations subsystems install theirs.
#include "core/globals.h"
#include "mapwindow/LocationServices.h"
#include "mapwindow/ReportWindowLink.h"
#include "platform/streetmap/cStreetMap.h"
#include "processing/ProcessingState.h"

namespace {
// Answers report questions straight from the open database: the current report is the first in
// ReportsAvailable by name, then by id.
class DefaultReportWindowLink : public ReportWindowLink {
public:
    std::optional<long> CurrentReportID() override
    {
        // Without an open database there is no report, and CurrentReportPosition then gives -1.
        if (!goDatabase || !goDatabase->IsOpen()) return std::nullopt;
        const QVariant id = goDatabase->Scalar(
            QStringLiteral("SELECT ReportID FROM ReportsAvailable ORDER BY ReportName, ReportID LIMIT 1"));
        // No row gives an invalid value and a null id a null one; both mean no report.
        if (!id.isValid() || id.isNull()) return std::nullopt;
        return id.toLongLong();
    }
    int CurrentReportPosition() override { return CurrentReportID() ? 0 : -1; }
    void SetMaxSpeedText(const QString& text) override { m_maxSpeed = text; }
    // Loading parameters here only resets them to their defaults.
    void LoadTrackingParameters() override { ResetTrackingParameters(); }

private:
    QString m_maxSpeed;
};

// Location services that do nothing: no location can be marked, no fixed locations exist and a
// pick never hits.
class EmptyLocationServices : public LocationServices {
public:
    bool CanMarkLocation() const override { return false; }
    void LoadFixedMapObjectsArray() override {}
    void LoadFixedMapObjects(const QString&, int) override {}
    std::vector<FixedLocation> FixedLocations() const override { return {}; }
    void UpdatePinpoints() override {}
    bool CommonLocationsShown() const override { return false; }
    void mnuCommonLocations_Click() override {}
    void ShowMarkLocationPanel(bool) override {}
    bool MarkLocationPanelVisible() const override { return false; }
    void optCommonLocation_Click() override {}
    void cmdMapFixedLocationOK_Click() override {}
    int GetFreeFixedSymbolID() override { return 0; }
    void ClearFixedSymbols(streetmap::cStreetMap& map) override
    {
        // Removes the fixed-symbol block from the map and forgets the recorded ids, so the next
        // placement starts from none.
        map.RemoveSymbolBlock(0, 500);
        glFixedSymbolIDs.clear();
    }
    double TestPickDistance(double, double, double, double, double, double) override { return kNoPickHit; }
};

DefaultReportWindowLink gDefaultLink;
// Installed overrides, not owned; while null, the defaults above answer, and an installed object
// must stay alive until it is replaced.
ReportWindowLink* gLink = nullptr;
EmptyLocationServices gEmptyLocations;
LocationServices* gLocations = nullptr;
}  // namespace

ReportWindowLink& GetReportWindowLink()
{
    return gLink ? *gLink : gDefaultLink;
}

void SetReportWindowLink(ReportWindowLink* link)
{
    // Passing nullptr returns to the default link; SetLocationServices works the same way.
    gLink = link;
}

LocationServices& GetLocationServices()
{
    return gLocations ? *gLocations : gEmptyLocations;
}

void SetLocationServices(LocationServices* services)
{
    gLocations = services;
}
