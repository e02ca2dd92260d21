/*
 * Decides whether a GPS point lies inside a square box around a centre point. The box's half-width
 * in degrees comes from a fixed twelve-step scale or from the settings file. IsInTargetArea gets
 * the half-width for the level, then tests longitude and latitude separately with a small
 * tolerance, counting the edges as inside.
 */
#include "core/COM_Mapping.h"

#include "core/COM_Date.h"
#include "platform/ini/IniFile.h"

#include <array>
#include <cmath>

namespace {
// Exactly kDeviationStepCount entries; the array index is the level number.
constexpr std::array<DeviationStep, kDeviationStepCount> kScale = {{
    {"<= 100 feet", 0.0002, "0.0002"},  {"<= 200 feet", 0.0005, "0.0005"},
    {"<= 300 feet", 0.0007, "0.0007"},  {"<= 400 feet", 0.0009, "0.0009"},
    {"<= 500 feet", 0.0011, "0.0011"},  {"<= 600 feet", 0.0013, "0.0013"},
    {"<= 700 feet", 0.0015, "0.0015"},  {"<= 800 feet", 0.0017, "0.0017"},
    {"<= 900 feet", 0.0020, "0.0020"},  {"<= 1000 feet", 0.0023, "0.0023"},
    {"<= 1300 feet", 0.0029, "0.0029"}, {"<= 1600 feet", 0.0035, "0.0035"},
}};
}

const DeviationStep& DeviationScaleStep(int position)
{
    // at() throws std::out_of_range for positions outside 0 to 11.
    return kScale.at(static_cast<size_t>(position));
}

double SettingsTargetAreaDeviation()
{
    QString value;
    // A non-empty answer from GetOneIniKey means the key was not read, so the default is used.
    if (!GetOneIniKey(QStringLiteral("GPS"), QStringLiteral("GPSTargetAreaDeviation"), value).isEmpty())
        return kDefaultTargetAreaDeviation;
    return Val(value);
}

double FixedLevelHalfWidth(int level)
{
    return kScale.at(static_cast<size_t>(level)).degrees;
}

double TargetAreaHalfWidth(double level)
{
    // The level is compared exactly, so 2.5 or 12 matches no step and the function returns 0.
    if (level == -1.0) return SettingsTargetAreaDeviation();
    for (int i = 0; i < kDeviationStepCount; ++i)
        if (level == static_cast<double>(i)) return kScale[static_cast<size_t>(i)].degrees;
    return 0.0;
}

bool WithinHalfWidth(double centre, double value, double d, bool edgeInside)
{
    constexpr double kTolerance = 1e-9;  // degrees: well under a millimetre
    const double distance = std::fabs(value - centre);
    // With edgeInside false the tolerance narrows the box: a point exactly d away is outside.
    return edgeInside ? distance <= d + kTolerance : distance < d - kTolerance;
}

bool IsInTargetArea(double centreLongitude, double centreLatitude, double pointLongitude,
                    double pointLatitude, double /*spare*/, double level)
{
    const double d = TargetAreaHalfWidth(level);
    // Both axes use the same half-width in degrees, so the box is square in degrees rather than in
    // distance on the ground.
    return WithinHalfWidth(centreLongitude, pointLongitude, d, true)
        && WithinHalfWidth(centreLatitude, pointLatitude, d, true);
}
