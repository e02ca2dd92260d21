/*
 * Places a speed in one legend row for 5-mph or 10-mph bands and gives that row's Background
 * palette index. PaletteColor turns the index into one of the fixed colours, with black for an
 * index out of range.
 */
#include "mapwindow/SpeedBands.h"

#include <cmath>

namespace {
const QColor kPalette[kPaletteSize] = {
    {0, 0, 0},     {0, 0, 128},   {0, 128, 0},   {0, 128, 128}, {128, 0, 0},   {128, 0, 128},
    {128, 128, 0}, {192, 192, 192}, {128, 128, 128}, {0, 0, 255}, {0, 255, 0},  {0, 255, 255},
    {255, 0, 0},   {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
};
}  // namespace

QColor PaletteColor(int index)
{
    return index >= 0 && index < kPaletteSize ? kPalette[index] : QColor(Qt::black);
}

const std::array<SpeedLegendRow, kSpeedBandRows>& SpeedLegendRows()
{
    static const std::array<SpeedLegendRow, kSpeedBandRows> rows = {{
        {8, true, "<=40", "<=15"},
        {5, true, "41 - 45", "16 - 25"},
        {1, true, "46 - 50", "26 - 35"},
        {3, true, "51 - 55", "36 - 45"},
        {2, true, "56 - 60", "46 - 55"},
        {6, true, "61 - 65", "56 - 65"},
        {4, true, "66 - 70", "66 - 75"},
        {12, false, "71 - 75", "76 - 85"},
        {14, false, "76 - 80", "86 - 95"},
        {10, false, "81 - 85", "96 - 105"},
        {11, false, "86 - 90", "106-115"},
        {9, true, "91 - 95", "116-125"},
        {13, false, ">= 96", ">= 126"},
    }};
    return rows;
}

int SpeedBandRow(double speed, int band)
{
    // Any band other than 5 or 10 gives -1, which SpeedBandIndex passes on unchanged.
    if (band != 5 && band != 10) return -1;
    // A NaN or infinite speed counts as 0 and so lands in row 0.
    const double whole = std::isfinite(speed) ? std::trunc(speed) : 0.0;
    // 5-mph: <=40, then 41-45 ... 91-95, >=96; 10-mph: <=15, 16-25 ... 116-125, >=126.
    const double first = band == 5 ? 40.0 : 15.0;
    if (whole <= first) return 0;
    // The row is ceil((whole - first) / band), capped at the last row. For example, 47.9 at band 5
    // gives whole 47 and ceil(7/5) = 2, the "46 - 50" row. At band 10, 200 gives ceil(18.5) = 19,
    // which is capped.
    const int row = int(std::ceil((whole - first) / band));
    return row >= kSpeedBandRows - 1 ? kSpeedBandRows - 1 : row;
}

int SpeedBandIndex(double speed, int band)
{
    const int row = SpeedBandRow(speed, band);
    return row < 0 ? -1 : SpeedLegendRows()[std::size_t(row)].Background;
}
