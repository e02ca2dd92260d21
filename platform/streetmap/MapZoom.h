#pragma once
// The zoom table: level 1 (widest) to 15 (closest) as view widths in miles.

namespace streetmap {

constexpr int kMinZoomLevel = 1;
constexpr int kMaxZoomLevel = 15;
// Below the closest level the view can still be narrowed by halving,
// down to this width.
constexpr double kNarrowestWidthMiles = 0.004;
constexpr double kWidestWidthMiles = 1500.0;

double WidthMilesForZoomLevel(int level);
// The level whose width is nearest on a logarithmic scale; widths beyond
// the table give the end levels.
int ZoomLevelForWidthMiles(double widthMiles);
double ZoomInWidth(double widthMiles);
double ZoomOutWidth(double widthMiles);
double ClampWidthMiles(double widthMiles);

} // namespace streetmap
