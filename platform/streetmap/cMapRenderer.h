#pragma once
// Paints the base map (areas, water, roads, boundaries, labels, grid) of a
// set of data sets for one view. No widget involved, so the control, the
// printer, mapview --grab and the benchmarks all draw the same picture.
#include "platform/streetmap/cMapDataSet.h"
#include "platform/streetmap/cMapProjection.h"

#include <QPainter>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace streetmap {

using MapDataList = std::vector<std::shared_ptr<const cMapDataSet>>;

struct RenderStats {
    int Shapes = 0;
    int Labels = 0;
};

class cMapRenderer {
public:
    // note: a text shown in the middle of the view (no data, loading …).
    // beneathLabels: the host's lines that go over the roads but under the
    // names (a route), so that they hide no street name.
    static RenderStats Render(QPainter& painter, const cMapProjection& view, const MapDataList& data,
                              const MapLayers& layers, const QString& note,
                              const std::function<void(QPainter&)>& beneathLabels = {});
    static void DrawGrid(QPainter& painter, const cMapProjection& view);
    // The scale bar with its distance text, top-left corner at the point.
    static void DrawScaleBar(QPainter& painter, const cMapProjection& view, QPointF topLeft);
    static void DrawNote(QPainter& painter, const cMapProjection& view, const QString& note);
    static double GridStep(double degreesAcross);
    static QColor BackgroundColor();
};

} // namespace streetmap
