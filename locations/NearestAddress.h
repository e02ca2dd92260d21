#pragma once
// The nearest street address of a point: the map's find-closest answer (tab-
// terminated fields F1 to F5) composed into the text the reports print.
#include "reports/ReportServices.h"

#include <QString>

namespace streetmap { class cStreetMap; }

// Search radius of the find-closest request, in miles.
inline constexpr double kClosestAddressRadius = 0.03;

// Composes the map's answer: plain mode "F3 F1"; the report modes
// ("Report-Screen", "Report-Printer") "F3 F1 F2, F4 F5". "N/A" in F2 to F5
// reads as empty; missing fields are empty; an empty answer gives "".
QString ComposeClosestAddress(const QString& answer, const QString& reportMode);

// FindClosest of the main window on its street-map control; what the report
// compilation is handed (SetDefaultReportAddressLookup).
class cMapAddressLookup : public ReportAddressLookup {
public:
    explicit cMapAddressLookup(streetmap::cStreetMap& map) : m_map(map) {}
    // Reads the report mode of gsReportMode at each call.
    QString FindClosest(double longitude, double latitude) override;

private:
    streetmap::cStreetMap& m_map;
};
