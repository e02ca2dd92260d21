/*
 * Reads one track's GPS points for a period from the database and puts them back in the order the
 * unit recorded them, then draws them on a map picture as width-3 polylines coloured by speed band
 * or by the track's pen. Segments lying wholly beyond one side of the view box are skipped, and
 * vertices that move the line less than 1.5 pixels are left out. It also paints the 22-pixel
 * start, end and stop markers; stop markers are cached by element.
 */
#include "mapwindow/TrackDrawing.h"

#include "core/COM_Date.h"
#include "core/RecordingOrder.h"
#include "mapwindow/SpeedBands.h"
#include "platform/db/cDatabase.h"
#include "platform/streetmap/cMapCanvas.h"

#include <QPainter>
#include <QPolygonF>
#include <QHash>

#include <cmath>

TrackViewBox WidenedView(double minX, double maxX, double minY, double maxY)
{
    // Moves each side outward by kTrackViewMargin, so every edge is that margin beyond the given
    // bounds.
    return {minX - kTrackViewMargin, maxX + kTrackViewMargin, minY - kTrackViewMargin, maxY + kTrackViewMargin};
}

bool ReadTrackPoints(db::cDatabase& database, qint32 trackId, qint32 startTime, qint32 stopTime,
                     std::vector<DrawnPoint>& points, QString* error)
{
    // Clearing first means every failure path returns with points empty.
    points.clear();
    auto statement = database.Prepare(QStringLiteral(
        "SELECT Longitude, Latitude, RCVDate, Speed, RCVTime, rowid, DownloadID FROM GPSCoordinates WHERE TrackID = ? "
        "AND RCVTime >= ? AND RCVTime <= ? ORDER BY RCVDate, RCVTime"));
    // If preparing or binding fails, the error text comes from the statement when there is one,
    // otherwise from the database; the stop time is bound through PeriodStopTimeBound.
    if (!statement
        || !statement->BindAll({qlonglong(trackId), qlonglong(startTime), qlonglong(PeriodStopTimeBound(stopTime))})) {
        if (error) *error = statement ? statement->LastErrorText() : database.LastErrorText();
        return false;
    }
    // Kept parallel to points, one entry per row, with a NULL DownloadID stored as kNoDownload;
    // OrderAsRecorded works on these.
    std::vector<StoredTime> times;
    while (statement->Step()) {
        points.push_back({statement->ColumnDouble(0), statement->ColumnDouble(1), qint32(statement->ColumnInt64(2)),
                          statement->ColumnDouble(3)});
        times.push_back({long(statement->ColumnInt64(2)), long(statement->ColumnInt64(4)), statement->ColumnInt64(5),
                         statement->ColumnIsNull(6) ? kNoDownload : statement->ColumnInt64(6)});
    }
    if (!statement->Done()) {
        if (error) *error = statement->LastErrorText();
        points.clear();
        return false;
    }
    // The line runs as the unit drove: the order it recorded the points in.
    cLocalClock clock;
    ApplyOrder(points, OrderAsRecorded(times, clock).Order);
    return true;
}

namespace {
// Kept squared so the step test needs no square root; 1.5 is half the width-3 pen.
constexpr double kMinVertexStep2 = 1.5 * 1.5;  // squared pixels

// True only when both ends lie beyond the same edge, so a segment that crosses the box, even past
// a corner, is still drawn.
bool SegmentOutside(const DrawnPoint& a, const DrawnPoint& b, const TrackViewBox& v)
{
    return (a.Longitude < v.West && b.Longitude < v.West) || (a.Longitude > v.East && b.Longitude > v.East) ||
           (a.Latitude < v.South && b.Latitude < v.South) || (a.Latitude > v.North && b.Latitude > v.North);
}
}  // namespace

int DrawTrackSegments(streetmap::cMapCanvas& canvas, const std::vector<DrawnPoint>& points, const TrackViewBox& view,
                      int speedBand, int trackPen)
{
    if (points.size() < 2) return 0;
    QPainter& painter = canvas.Painter();
    // Saved and restored so the pen and hint set here do not carry into the rest of the map's
    // drawing.
    painter.save();
    // Plain width-3 lines, as the map's own pens draw them.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(PaletteColor(trackPen), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Runs of joined segments of one colour go out as one polyline.
    QPolygonF run;
    // -1 matches no palette colour, so the first visible segment always starts a new run.
    int runColour = -1;
    auto flush = [&] {
        if (run.size() >= 2) {
            pen.setColor(PaletteColor(runColour));
            painter.setPen(pen);
            painter.drawPolyline(run);
        }
        run.clear();
    };
    const qint32 day = points.front().Date;
    const DrawnPoint* previous = &points.front();
    int drawn = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const DrawnPoint& p = points[i];
        // Only points on the first point's date are joined; previous is not moved, so the line
        // bridges straight over points from other dates.
        if (p.Date != day) continue;
        // The run ends here, and the next visible segment starts a fresh run from this point.
        if (SegmentOutside(*previous, p, view)) {
            flush();
            previous = &p;
            continue;
        }
        // speedBand 0 colours everything with trackPen, and a negative band index falls back to it
        // too.
        const int band = speedBand ? SpeedBandIndex(p.Speed, speedBand) : -1;
        const int colour = band >= 0 ? band : trackPen;
        if (colour != runColour) {
            flush();
            runColour = colour;
        }
        // A new run begins at the previous point, so it joins the line already drawn.
        if (run.isEmpty())
            run << QPointF(canvas.LongitudeToPixel(previous->Longitude), canvas.LatitudeToPixel(previous->Latitude));
        // A point within a pen's half width of the run's last vertex moves the
        // line by less than a pixel: dense tracks seen from afar draw far
        // fewer vertices. The last point is always drawn.
        const QPointF to(canvas.LongitudeToPixel(p.Longitude), canvas.LatitudeToPixel(p.Latitude));
        const QPointF step = to - run.constLast();
        // Example: last vertex (100,100); a point at (101,101) gives 2 < 2.25 and is skipped,
        // while (101,102) gives 5 and is added.
        if (step.x() * step.x() + step.y() * step.y() >= kMinVertexStep2 || i + 1 == points.size()) run << to;
        // Counted even when its vertex was merged, so the result is the number of visible same-day
        // segments.
        ++drawn;
        previous = &p;
    }
    flush();
    painter.restore();
    return drawn;
}

namespace {
QPixmap Marker(const QColor& fill, const QColor& text, const QString& label, bool square)
{
    QPixmap picture(22, 22);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(fill);
    if (square) painter.drawRect(QRectF(2, 2, 18, 18));
    else painter.drawEllipse(QRectF(2, 2, 18, 18));
    QFont font = painter.font();
    // Labels longer than one character, such as "50", get the smaller font to fit the 18-pixel
    // shape.
    font.setPixelSize(label.size() > 1 ? 9 : 11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(QRectF(0, 0, 22, 22), Qt::AlignCenter, label);
    return picture;
}
}  // namespace

QPixmap TrackStartPicture()
{
    return Marker(QColor(0, 160, 0), Qt::white, QStringLiteral("S"), true);
}

QPixmap TrackEndPicture()
{
    return Marker(QColor(200, 0, 0), Qt::white, QStringLiteral("E"), true);
}

QPixmap TrackStopPicture(int element)
{
    // Shared by every call, so each element's picture is painted once.
    static QHash<int, QPixmap> cache;
    auto found = cache.constFind(element);
    if (found != cache.constEnd()) return *found;
    const QString label = element >= 51 ? QStringLiteral("+") : QString::number(element);
    const QPixmap picture = Marker(QColor(255, 220, 0), Qt::black, label, false);
    cache.insert(element, picture);
    return picture;
}

int StopPictureElement(int stopIndex)
{
    // Example: stop index 0 gives element 1 and 49 gives 50; 50 and beyond all give 51, drawn as
    // "+".
    return stopIndex < 50 ? stopIndex + 1 : 51;
}
