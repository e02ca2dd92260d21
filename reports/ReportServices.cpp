/*
 * Keeps the address lookup that is shared across the program, with a fallback that never finds an
 * address. Also gives the default map distance function.
 */
#include "reports/ReportServices.h"

#include "platform/streetmap/MapDistance.h"

namespace {
class NoAddressLookup : public ReportAddressLookup {
public:
    QString FindClosest(double, double) override { return QString(); }
};
NoAddressLookup gNoAddress;
ReportAddressLookup* gAddressLookup = &gNoAddress;
}  // namespace

void SetDefaultReportAddressLookup(ReportAddressLookup* lookup)
{
    // Passing null brings back the fallback, so DefaultReportAddressLookup never dereferences
    // null.
    gAddressLookup = lookup ? lookup : &gNoAddress;
}

ReportAddressLookup& DefaultReportAddressLookup() { return *gAddressLookup; }

ReportDistance DefaultReportDistance() { return &streetmap::DistanceMilliMiles; }

bool IsMapDistance(const ReportDistance& distance)
{
    // target returns null when the function holds any other kind of callable, such as a lambda, so
    // those are never taken for the map distance.
    const auto* f = distance.target<double (*)(double, double, double, double)>();
    return f && *f == &streetmap::DistanceMilliMiles;
}
