#pragma once
// The track colours: the classic 16-colour palette, the 5- and 10-mph speed
// bands and the legend rows that show them.
#include <QColor>
#include <QString>
#include <array>

inline constexpr int kPaletteSize = 16;
inline constexpr int kTrackPenIndex = 11;  // a freshly loaded track's pen
inline constexpr int kSpeedBandRows = 13;

QColor PaletteColor(int index);
// Legend row (0..12) of a speed (mph, cut to its whole number) in a band
// table (5 or 10); -1 for band 0 (no colouring).
int SpeedBandRow(double speed, int band);
// Palette index of a speed's band; -1 for band 0.
int SpeedBandIndex(double speed, int band);

struct SpeedLegendRow {
    int Background;     // palette index
    bool WhiteText;
    const char* Caption5;
    const char* Caption10;
};
const std::array<SpeedLegendRow, kSpeedBandRows>& SpeedLegendRows();
