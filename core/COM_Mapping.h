#pragma once
// The target-area rule: a position is "at" a place when it lies inside a
// square box around the place, measured in degrees.

// Half-width of the box when nothing else is set.
constexpr double kDefaultTargetAreaDeviation = 0.0007;

// Target-area half-width of the settings file (section GPS, key
// GPSTargetAreaDeviation), read at every call; 0.0007 when the key cannot be
// read, the leading number of the text otherwise.
double SettingsTargetAreaDeviation();

// The twelve-step deviation scale shared by the target-area setting, a
// pinpoint's own step and the picking rules: position = index.
struct DeviationStep {
    const char* text;         // as the lists show it
    double degrees;           // half-width of the box
    const char* degreesText;  // as the settings file stores it
};
constexpr int kDeviationStepCount = 12;
const DeviationStep& DeviationScaleStep(int position);

// Half-width of a deviation level: -1 the settings value, 0 to 11 the fixed
// levels; any other value 0.
double TargetAreaHalfWidth(double level);
// Half-width of a whole level 0 to 11; valid only inside that range.
double FixedLevelHalfWidth(int level);

// True when value lies within d of centre. The distance is compared with a
// tolerance far below any GPS precision, so that a coordinate written with a
// few decimals lies on the edge exactly when its decimals say so: -97.1227
// is 0.0007 from -97.1234, though the two doubles differ by a hair more.
// edgeInside: whether a value on the edge counts as within.
bool WithinHalfWidth(double centre, double value, double d, bool edgeInside);

// True when the point lies inside the box around the centre (the edges
// belong to the box). The spare argument is not read.
bool IsInTargetArea(double centreLongitude, double centreLatitude, double pointLongitude,
                    double pointLatitude, double spare, double level);
