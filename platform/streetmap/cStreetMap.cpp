/*
 * Implements a map widget that shows loaded street data, lets the user pan, zoom and draw, and
 * serves a host that draws on top through signals. Data loads on a worker thread. Each load gets a
 * generation number, and a LoadSlot hands the result back once, either by a queued call or when a
 * look-up joins the thread. Painting renders a base image, cached under ViewKey, that holds the
 * map and the route line. A copy of it then receives the overlays, the host's drawing and the
 * symbols. Pointer mode 0 pans, mode 1 shows the host's cursor, and mode 2 draws user streets. The
 * remaining code covers routing, dialogs, printing and INI configuration.
 */
#include "platform/streetmap/cStreetMap.h"

#include "platform/streetmap/MapDistance.h"
#include "platform/streetmap/MapZoom.h"
#include "platform/streetmap/cCoordinateDialog.h"
#include "platform/streetmap/cFindDialog.h"
#include "platform/streetmap/cMapSearch.h"
#include "platform/streetmap/cRouteDialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <mutex>

namespace streetmap {

// Mouse tracking makes move events, and so PointerMoved, arrive without a button held. The
// opaque-paint flag matches paintEvent, which covers the whole widget with one image.
cStreetMap::cStreetMap(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(120, 90);
    UpdateCursor();
}

// Joins every loader thread before the widget goes away, because the threads' queued calls capture
// this.
cStreetMap::~cStreetMap() { StopLoader(); }

// The projection uses the widget's current pixel size, so it changes on resize even when the
// centre and width stay the same.
cMapProjection cStreetMap::View() const
{
    return cMapProjection(mCenterX, mCenterY, mWidthMiles, width(), height());
}

// ---- view -------------------------------------------------------------

int cStreetMap::ZoomLevel() const { return ZoomLevelForWidthMiles(mWidthMiles); }

void cStreetMap::SetZoomLevel(int level) { SetViewWidthMiles(WidthMilesForZoomLevel(level)); }

void cStreetMap::SetViewWidthMiles(double miles)
{
    // Widths after clamping that equal the current one cause no repaint and no ZoomChanged signal.
    if (!std::isfinite(miles) || miles <= 0.0) return; // a view has a width
    const double clamped = ClampWidthMiles(miles);
    if (clamped == mWidthMiles) return;
    mWidthMiles = clamped;
    ViewChanged(true);
}

// Marks the view as placed, so data that arrives later no longer re-centres it.
void cStreetMap::CenterOn(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    mViewPlaced = true;
    mCenterX = std::clamp(x, -180.0, 180.0);
    mCenterY = std::clamp(y, -85.0, 85.0);
    ViewChanged(false);
}

void cStreetMap::ZoomIn() { SetViewWidthMiles(ZoomInWidth(mWidthMiles)); }

void cStreetMap::ZoomOut() { SetViewWidthMiles(ZoomOutWidth(mWidthMiles)); }

void cStreetMap::ViewChanged(bool zoomChanged)
{
    Changed();
    if (zoomChanged) emit ZoomChanged();
}

void cStreetMap::SetRedrawEnabled(bool enabled)
{
    mRedrawEnabled = enabled;
    if (enabled) Changed();
}

void cStreetMap::Redraw()
{
    mBaseKey.clear();
    Changed();
}

void cStreetMap::Refresh() { Changed(); }

// Values outside 0..2 fall back to panning. Leaving mode 2 keeps a street in progress if it
// already has two or more points.
void cStreetMap::SetPointerMode(int mode)
{
    if (mode < 0 || mode > 2) mode = 0;
    if (mPointerMode == 2 && mode != 2) FinishUserStreet();
    mPointerMode = mode;
    UpdateCursor();
}

void cStreetMap::SetCursorHandle(const QCursor& cursor)
{
    mCustomCursor = cursor;
    UpdateCursor();
}

void cStreetMap::UpdateCursor()
{
    // Mode 1 uses the host's cursor when one is set, and a cross otherwise.
    if (mPointerMode == 1) setCursor(mCustomCursor ? *mCustomCursor : QCursor(Qt::CrossCursor));
    else if (mPointerMode == 2) setCursor(Qt::CrossCursor);
    else setCursor(mDragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

// The pointer-to-member picks which flag of MapLayers to set, for example &MapLayers::Airports.
// Setting a flag to its current value does nothing.
void cStreetMap::SetLayer(bool MapLayers::*layer, bool on)
{
    if (mLayers.*layer == on) return;
    mLayers.*layer = on;
    Changed();
}

void cStreetMap::SetLayers(const MapLayers& layers)
{
    mLayers = layers;
    Changed();
}

// ---- data -------------------------------------------------------------

void cStreetMap::SetFolder(int index, const QString& folder)
{
    // Only a real change schedules a load, so setting the same folder again costs nothing.
    if (mFolders[index] == folder) return;
    mFolders[index] = folder;
    ScheduleLoad();
}

// While the hold is on, ScheduleLoad and FinishLoading start nothing. Folder changes are only
// recorded.
void cStreetMap::SetStartupSwitchA(bool on)
{
    mStartupHold = on;
}

// Only turning the switch on matters: it drops the hold and schedules one load for whatever
// folders are set by then.
void cStreetMap::SetStartupSwitchB(bool on)
{
    if (!on) return;
    mStartupHold = false;
    ScheduleLoad();
}

// Either the hold or a load already pending makes this a no-op. The zero-delay timer runs after
// the current event, by which time several folder changes can have piled up.
void cStreetMap::ScheduleLoad()
{
    if (mStartupHold || mLoadScheduled) return;
    // Folders are usually set one after another: load once for all of them.
    mLoadScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // FinishLoading and LoadNow clear the flag when they start the load themselves.
        if (!mLoadScheduled) return; // a look-up has started it already
        mLoadScheduled = false;
        if (!mStartupHold) StartLoad();
    });
}

// What a loader thread hands back; the UI thread takes it once, either
// from the queued call or at once when a look-up cannot wait.
struct cStreetMap::LoadSlot {
    // Guards Result, which the worker writes and the UI thread swaps out.
    std::mutex Lock;
    std::optional<MapLoadResult> Result;
};

// Raising cancel first lets the running load stop early, so the join does not wait for a full
// read.
void cStreetMap::StopLoader()
{
    if (mCancel) mCancel->store(true);
    if (mLoader.joinable()) mLoader.join();
    for (std::thread& t : mRetired)
        if (t.joinable()) t.join();
    mRetired.clear();
}

// Each call supersedes the previous load: its thread is retired rather than joined, so the UI does
// not wait, and it is joined later in StopLoader.
void cStreetMap::StartLoad()
{
    // A load still reading is cancelled and left to end on its own; its
    // answer carries an old generation and is dropped.
    if (mCancel) mCancel->store(true);
    if (mLoader.joinable()) mRetired.push_back(std::move(mLoader));
    mLoading = true;
    // The new generation also enters ViewKey, so the base map is redrawn once the data arrives.
    const quint64 generation = ++mGeneration;
    // Folders and the cache flag are copied, so the worker reads no widget members. Cancel and
    // slot are shared so they outlive a retired thread.
    const QStringList folders{mFolders[0], mFolders[1], mFolders[2], mFolders[3]};
    const bool useCache = mCacheEnabled;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto slot = std::make_shared<LoadSlot>();
    mCancel = cancel;
    mSlot = slot;
    Changed();
    mLoader = std::thread([this, folders, useCache, cancel, slot, generation] {
        MapLoadResult result = cMapLoader::Load(folders, useCache, cancel.get());
        // A cancelled load leaves the slot empty, and no queued call is made.
        if (cancel->load()) return;
        {
            const std::lock_guard<std::mutex> lock(slot->Lock);
            slot->Result = std::move(result);
        }
        // The queued call runs on the widget's thread. Answers from an older generation are
        // dropped there without touching the slot.
        QMetaObject::invokeMethod(
            this, [this, slot, generation] {
                if (generation == mGeneration) TakeLoad(slot);
            },
            Qt::QueuedConnection);
    });
}

// Swapping under the lock empties the slot, so the result is applied at most once. When
// FinishLoading has already taken it, the later queued call finds nothing.
void cStreetMap::TakeLoad(const std::shared_ptr<LoadSlot>& slot)
{
    std::optional<MapLoadResult> result;
    {
        const std::lock_guard<std::mutex> lock(slot->Lock);
        result.swap(slot->Result);
    }
    if (result) ApplyLoad(*result);
}

// Makes a look-up see finished data. A load still pending from the timer is started now, then the
// worker is joined and its slot taken without waiting for the queued call.
void cStreetMap::FinishLoading()
{
    if (mStartupHold) return; // the host is still setting the folders
    if (mLoadScheduled) {
        mLoadScheduled = false;
        StartLoad();
    }
    // Without a running load there is nothing to wait for. Returning here also covers a load
    // already applied.
    if (!mLoading || !mLoader.joinable()) return;
    mLoader.join();
    if (mSlot) TakeLoad(mSlot);
    mLoading = false; // whatever the worker left, it is over
}

// Searches the folders on the calling thread each time it is asked.
bool cStreetMap::HasDataFiles() const
{
    return !cMapLoader::FindExtracts({mFolders[0], mFolders[1], mFolders[2], mFolders[3]}).isEmpty();
}

// Loads on the UI thread and blocks until done. Bumping the generation makes any answer still
// queued from an older load drop itself.
void cStreetMap::LoadNow()
{
    mLoadScheduled = false; // this load serves the pending one too
    StopLoader();
    ++mGeneration;
    mSlot.reset();
    ApplyLoad(cMapLoader::Load({mFolders[0], mFolders[1], mFolders[2], mFolders[3]}, mCacheEnabled));
}

// The old route is cleared because its edges belong to the previous graph.
void cStreetMap::ApplyLoad(const MapLoadResult& result)
{
    mLoading = false;
    mData = result.Data;
    mLoadErrors = result.Errors;
    mLoadedFiles = result.Files;
    mRoute = {};
    mBaseKey.clear();
    CenterOnFirstData();
    // SymbolIdRangeRequested is emitted only after the first load.
    if (!mAskedForIdRange) {
        mAskedForIdRange = true;
        emit SymbolIdRangeRequested();
    }
    Changed();
    emit DataLoaded();
}

// Centres on the union of all non-empty data boxes. For example, boxes -80..-79 by 40..41 and
// -78..-77 by 39..40 give -80..-77 by 39..41, so the centre is (-78.5, 40).
void cStreetMap::CenterOnFirstData()
{
    // Without a saved view the default centre may lie far from the extract;
    // unless a configuration or the host placed the view, the first data
    // that arrives decides where the map looks.
    if (mViewPlaced || mData.empty()) return;
    MapRect box = MapRect::Empty();
    for (const auto& set : mData) {
        if (set->Box.IsEmpty()) continue;
        box.Extend(set->Box.MinX, set->Box.MinY);
        box.Extend(set->Box.MaxX, set->Box.MaxY);
    }
    if (box.IsEmpty()) return;
    CenterOn(box.MinX + box.Width() / 2.0, box.MinY + box.Height() / 2.0);
}

// Pumps events so the queued hand-over can run on this thread. A timeout of 0 only reports the
// current state; true means no load is running or pending.
bool cStreetMap::WaitForData(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while ((mLoading || mLoadScheduled) && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (mLoading || mLoadScheduled) QThread::msleep(2);
    }
    return !mLoading && !mLoadScheduled;
}

// The text is empty once any data is present. It is drawn by the renderer and is also part of
// ViewKey, so a change in loading state repaints the base map.
QString cStreetMap::Note() const
{
    if (!mData.empty()) return {};
    if (mLoading) return tr("Loading map data…");
    QStringList folders;
    for (const QString& f : mFolders)
        if (!f.trimmed().isEmpty()) folders << QDir::toNativeSeparators(f.trimmed());
    QString note = folders.isEmpty()
                       ? tr("No map data: no map data folder is set.")
                       : tr("No map data found. The map looks for OpenStreetMap extracts (.osm, .osm.pbf) in:\n%1")
                             .arg(folders.join(QLatin1Char('\n')));
    if (!mLoadErrors.isEmpty()) note += QLatin1Char('\n') + mLoadErrors.join(QLatin1Char('\n'));
    return note;
}

// ---- look-ups ---------------------------------------------------------

void cStreetMap::FindClosestAddress(double x, double y, double radius)
{
    // The report compiler reads the answer at once: an address must not
    // read as unknown only because the data is still coming in.
    FinishLoading();
    // Runs the search over whatever data is present after FinishLoading; the result is kept in
    // mFoundAddress.
    mFoundAddress = cMapSearch(mData).FindClosestAddress(x, y, radius);
}

double cStreetMap::Distance(double x1, double y1, double x2, double y2) const
{
    return DistanceMilliMiles(x1, y1, x2, y2);
}

QString cStreetMap::FormatCoordinate(double value) const { return FormatCoordinateText(value); }

// ---- symbols ----------------------------------------------------------

void cStreetMap::PlaceSymbol(int id, double x, double y)
{
    mSymbols.Place(id, x, y);
    Changed();
}

void cStreetMap::SetSymbolPicture(int id, const QPixmap& picture)
{
    mSymbols.SetPicture(id, picture);
    Changed();
}

bool cStreetMap::SetSymbolBitmap(int id, const QString& fileName)
{
    const bool ok = mSymbols.SetBitmap(id, fileName);
    Changed();
    return ok;
}

void cStreetMap::ShowSymbol(int id)
{
    mSymbols.Show(id);
    Changed();
}

void cStreetMap::SetSymbolVisible(int id, bool visible)
{
    mSymbols.SetVisible(id, visible);
    Changed();
}

void cStreetMap::RemoveSymbol(int id)
{
    mSymbols.Remove(id);
    Changed();
}

void cStreetMap::RemoveSymbolBlock(int first, int count)
{
    mSymbols.RemoveBlock(first, count);
    Changed();
}

void cStreetMap::RemoveAllSymbols()
{
    mSymbols.RemoveAll();
    Changed();
}

// ---- drawing ----------------------------------------------------------

void cStreetMap::DrawTextAt(cMapCanvas& canvas, double x, double y, const QString& text)
{
    QPainter& p = canvas.Painter();
    p.save();
    QFont f = p.font();
    f.setPointSizeF(8.5);
    const QFontMetricsF fm(f);
    const QPointF at = canvas.View().ToPixel(x, y) + QPointF(8, -8);
    QRectF box(at.x(), at.y() - fm.height(), fm.horizontalAdvance(text) + 8, fm.height() + 4);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(QColor(255, 255, 225, 235));
    p.drawRect(box);
    p.setFont(f);
    p.drawText(box.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignVCenter, text);
    p.restore();
}

void cStreetMap::DrawOverlayAt(cMapCanvas& canvas, double left, double top)
{
    cMapRenderer::DrawScaleBar(canvas.Painter(), canvas.View(), QPointF(left, top));
}

// Draws the line twice: a 10 px translucent stroke under a 5 px solid one, which gives the route a
// soft edge.
void cStreetMap::DrawRouteLine(QPainter& painter, const cMapProjection& view) const
{
    if (!mRoute.Found) return;
    QPolygonF poly;
    for (const MapPoint& p : mRoute.Path) poly << view.ToPixel(p.X, p.Y);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(0x20, 0x40, 0xb0, 120), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(poly);
    painter.setPen(QPen(QColor(0x30, 0x60, 0xf0), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(poly);
}

// Draws, in order: user streets (a 6 px dark stroke under a 4 px light one), the street in
// progress with a dot at each point, route end markers with the length box, and the found-place
// crosshair.
void cStreetMap::DrawOverlays(QPainter& painter, const cMapProjection& view) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const auto& street : mUserStreets) {
        QPolygonF poly;
        for (const MapPoint& p : street) poly << view.ToPixel(p.X, p.Y);
        painter.setPen(QPen(QColor(0x90, 0x60, 0x20), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(poly);
        painter.setPen(QPen(QColor(0xff, 0xe0, 0x90), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(poly);
    }
    if (!mDrawing.empty()) {
        QPolygonF poly;
        for (const MapPoint& p : mDrawing) poly << view.ToPixel(p.X, p.Y);
        painter.setPen(QPen(QColor(0xd0, 0x60, 0x00), 3, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(poly);
        for (const QPointF& q : poly) painter.drawEllipse(q, 3, 3);
    }
    if (mRoute.Found) {
        // The line itself is part of the base map (DrawRouteLine), under the names.
        QPolygonF poly;
        for (const MapPoint& p : mRoute.Path) poly << view.ToPixel(p.X, p.Y);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(QColor(0x20, 0xa0, 0x40));
        // A found route's path always has at least four points (the start point, the snapped
        // start, the snapped end and the end point), so first and last exist.
        painter.drawEllipse(poly.first(), 6, 6);
        painter.setBrush(QColor(0xc0, 0x20, 0x20));
        painter.drawEllipse(poly.last(), 6, 6);
        const QString text = tr("Route: %1").arg(cRouter::FormatMiles(mRoute.Miles));
        QFont f = painter.font();
        f.setPointSizeF(9);
        f.setBold(true);
        painter.setFont(f);
        const QFontMetricsF fm(f);
        // The box is text width plus 12 wide and starts at text width plus 20 from the right,
        // leaving 8 px to the right edge.
        const QRectF box(view.WidthPx() - fm.horizontalAdvance(text) - 20, 8, fm.horizontalAdvance(text) + 12, fm.height() + 6);
        painter.setPen(QPen(QColor(0x30, 0x60, 0xf0), 1.5));
        painter.setBrush(QColor(255, 255, 255, 230));
        painter.drawRoundedRect(box, 4, 4);
        painter.setPen(QColor(0x20, 0x20, 0x60));
        painter.drawText(box, Qt::AlignCenter, text);
    }
    if (mFound) {
        const QPointF at = view.ToPixel(mFound->X, mFound->Y);
        painter.setPen(QPen(QColor(0xc0, 0x10, 0x60), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(at, 11, 11);
        painter.drawLine(at + QPointF(-16, 0), at + QPointF(-6, 0));
        painter.drawLine(at + QPointF(16, 0), at + QPointF(6, 0));
        painter.drawLine(at + QPointF(0, -16), at + QPointF(0, -6));
        painter.drawLine(at + QPointF(0, 16), at + QPointF(0, 6));
    }
    painter.restore();
}

// Requests a repaint unless called from within the host's drawing events; update() coalesces
// repeated calls.
void cStreetMap::Changed()
{
    // The host places symbols from inside its drawing events; asking for
    // another paint there would repaint for ever. Symbols are drawn after
    // the events, so what they place shows in the same picture.
    if (!mInDrawingEvent) update();
}

// The flag covers only the signal handlers. Symbols are drawn afterwards, so whatever the host
// placed during the signal shows in this picture.
void cStreetMap::EmitDrawing(QPainter& painter, const cMapProjection& view, bool printing)
{
    cMapCanvas canvas(painter, view);
    mInDrawingEvent = true;
    // The screen picture gets the map-drawn event; a printed copy the
    // second one, so the host's overlay and tracks are drawn once each.
    if (printing) emit MapDrawnAfter(canvas);
    else emit MapDrawn(canvas);
    mInDrawingEvent = false;
    mSymbols.Draw(painter, view);
}

// Holds everything the base map depends on except the route, which clears mBaseKey itself. The 17
// significant digits make any change in a double show up in the key.
QString cStreetMap::ViewKey() const
{
    return QStringLiteral("%1,%2,%3,%4x%5,%6,%7%8%9%10%11%12%13,%14")
        .arg(mCenterX, 0, 'g', 17)
        .arg(mCenterY, 0, 'g', 17)
        .arg(mWidthMiles, 0, 'g', 17)
        .arg(width())
        .arg(height())
        .arg(mGeneration)
        .arg(mLayers.Airports)
        .arg(mLayers.SmallCities)
        .arg(mLayers.Counties)
        .arg(mLayers.MajorHighways)
        .arg(mLayers.LakesRivers)
        .arg(mLayers.Landmarks)
        .arg(mLayers.LatLongGrid)
        .arg(Note());
}

// Renders without the cache, in one pass, for off-screen images and printing.
void cStreetMap::PaintMap(QPainter& painter, const cMapProjection& view, bool printing)
{
    cMapRenderer::Render(painter, view, mData, mLayers, Note(),
                         [this, &view](QPainter& p) { DrawRouteLine(p, view); });
    DrawOverlays(painter, view);
    EmitDrawing(painter, view, printing);
}

// Reuses mBase when the key is unchanged. Only overlays, the host's drawing and symbols are redone
// on each paint.
void cStreetMap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With redraw held, the last picture stays as it was.
    if (!mRedrawEnabled && !mFrame.isNull()) {
        painter.drawImage(0, 0, mFrame);
        return;
    }
    const cMapProjection view = View();
    const qreal dpr = devicePixelRatioF();
    const QString note = Note();
    const QString key = ViewKey();
    // The base map (with the route line) is drawn again only when the view,
    // the layers, the data or the route changed; symbols and the host's
    // drawing go on a copy of it.
    if (key != mBaseKey || mBase.isNull()) {
        // The image is sized in device pixels and tagged with the ratio, so it draws at widget
        // size while staying sharp on high-density screens.
        mBase = QImage(QSize(width(), height()) * dpr, QImage::Format_ARGB32_Premultiplied);
        mBase.setDevicePixelRatio(dpr);
        QPainter p(&mBase);
        cMapRenderer::Render(p, view, mData, mLayers, note, [this, &view](QPainter& q) { DrawRouteLine(q, view); });
        mBaseKey = key;
    }
    // The overlays go on a copy, keeping mBase clean for the next paint.
    mFrame = mBase;
    {
        QPainter p(&mFrame);
        DrawOverlays(p, view);
        EmitDrawing(p, view, false);
    }
    painter.drawImage(0, 0, mFrame);
    // The host moved the view from its drawing event: show where it went.
    if (ViewKey() != key) update();
}

// A new size enters ViewKey through width and height, so the base map is redrawn.
void cStreetMap::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Changed();
}

// Uses the widget's centre and width in miles at the requested pixel size, and emits MapDrawn as
// the screen does.
QImage cStreetMap::RenderImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    PaintMap(p, cMapProjection(mCenterX, mCenterY, mWidthMiles, size.width(), size.height()), false);
    return image;
}

// ---- pointer ----------------------------------------------------------

int cStreetMap::ButtonCode(Qt::MouseButtons buttons)
{
    int code = 0;
    if (buttons & Qt::LeftButton) code |= 1;
    if (buttons & Qt::RightButton) code |= 2;
    if (buttons & Qt::MiddleButton) code |= 4;
    return code;
}

// Shift 1, Control 2, Alt 4. For example, Shift with Alt gives 5.
int cStreetMap::ShiftCode(Qt::KeyboardModifiers modifiers)
{
    int code = 0;
    if (modifiers & Qt::ShiftModifier) code |= 1;
    if (modifiers & Qt::ControlModifier) code |= 2;
    if (modifiers & Qt::AltModifier) code |= 4;
    return code;
}

void cStreetMap::UpdatePointer(QPointF pos)
{
    const cMapProjection view = View();
    mPointerX = view.PixelToLongitude(pos.x());
    mPointerY = view.PixelToLatitude(pos.y());
}

// Only a left press in mode 0 can start a pan. The centre at press time is kept so the drag is
// measured from it, not from the previous move.
void cStreetMap::mousePressEvent(QMouseEvent* event)
{
    UpdatePointer(event->position());
    mPressPos = event->position().toPoint();
    mPressCenterX = mCenterX;
    mPressCenterY = mCenterY;
    mPressed = event->button() == Qt::LeftButton && mPointerMode == 0;
    mDragging = false;
    // In mode 2, a left click adds a point and a right click ends the street.
    if (mPointerMode == 2) {
        if (event->button() == Qt::LeftButton) {
            mDrawing.push_back({mPointerX, mPointerY});
            Changed();
        } else if (event->button() == Qt::RightButton) {
            FinishUserStreet();
        }
    }
    emit PointerPressed(ButtonCode(event->button()), ShiftCode(event->modifiers()), mPointerX, mPointerY);
}

// Movements of 3 px or less (Manhattan length) still count as a click, not a drag.
void cStreetMap::mouseMoveEvent(QMouseEvent* event)
{
    if (mPressed && (event->buttons() & Qt::LeftButton)) {
        const QPoint delta = event->position().toPoint() - mPressPos;
        if (!mDragging && delta.manhattanLength() > 3) {
            mDragging = true;
            UpdateCursor();
        }
        if (mDragging) {
            const cMapProjection atPress(mPressCenterX, mPressCenterY, mWidthMiles, width(), height());
            // Uses the projection from press time: dragging 100 px right puts the centre at what
            // was 100 px left of centre, so the ground follows the pointer.
            mCenterX = atPress.PixelToLongitude(width() / 2.0 - delta.x());
            mCenterY = atPress.PixelToLatitude(height() / 2.0 - delta.y());
            Changed();
        }
    }
    UpdatePointer(event->position());
    // Repaints on each move while a street is being drawn.
    if (mPointerMode == 2 && !mDrawing.empty()) Changed();
    emit PointerMoved(ButtonCode(event->buttons()), ShiftCode(event->modifiers()), mPointerX, mPointerY);
}

// Only a left click in pan mode that never became a drag is kept. The list holds the two newest,
// which the route dialog uses.
void cStreetMap::mouseReleaseEvent(QMouseEvent* event)
{
    UpdatePointer(event->position());
    // A press that ends where it began is a click the route dialog can
    // use; the end of a drag is not.
    if (mPressed && !mDragging && event->button() == Qt::LeftButton) {
        mLastClicks.append(QPointF(mPointerX, mPointerY));
        while (mLastClicks.size() > 2) mLastClicks.removeFirst();
    }
    mPressed = false;
    if (mDragging) {
        mDragging = false;
        UpdateCursor();
    }
}

// In mode 0, a left double click centres on the pointer and zooms in one step. In mode 2, it ends
// the street.
void cStreetMap::mouseDoubleClickEvent(QMouseEvent* event)
{
    UpdatePointer(event->position());
    if (mPointerMode == 2) {
        FinishUserStreet();
        return;
    }
    if (mPointerMode == 0 && event->button() == Qt::LeftButton) {
        CenterOn(mPointerX, mPointerY);
        ZoomIn();
    }
}

void cStreetMap::wheelEvent(QWheelEvent* event)
{
    // One notch is 120 units. Smaller deltas from a single event are dropped.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) return;
    // Keep the point under the pointer where it is.
    const QPointF pos = event->position();
    const cMapProjection before = View();
    const double x = before.PixelToLongitude(pos.x()), y = before.PixelToLatitude(pos.y());
    for (int i = 0; i < std::abs(steps); ++i) steps > 0 ? ZoomIn() : ZoomOut();
    // Moving the centre changes the scale a little (the width is measured
    // at the centre latitude), so settle it in a few passes.
    for (int pass = 0; pass < 4; ++pass) {
        const cMapProjection after = View();
        mCenterX += x - after.PixelToLongitude(pos.x());
        mCenterY = std::clamp(mCenterY + y - after.PixelToLatitude(pos.y()), -85.0, 85.0);
    }
    Changed();
    event->accept();
}

void cStreetMap::keyPressEvent(QKeyEvent* event)
{
    const cMapProjection view = View();
    // Arrow keys move the centre by a quarter of the visible extent.
    const double stepX = view.Extent().Width() / 4.0, stepY = view.Extent().Height() / 4.0;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: ZoomIn(); break;
    case Qt::Key_Minus: ZoomOut(); break;
    case Qt::Key_Left: CenterOn(mCenterX - stepX, mCenterY); break;
    case Qt::Key_Right: CenterOn(mCenterX + stepX, mCenterY); break;
    case Qt::Key_Up: CenterOn(mCenterX, mCenterY + stepY); break;
    case Qt::Key_Down: CenterOn(mCenterX, mCenterY - stepY); break;
    case Qt::Key_Home: emit RecenterRequested(); break;
    case Qt::Key_Escape: EndInteraction(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: FinishUserStreet(); break;
    default: QWidget::keyPressEvent(event); return;
    }
}

// A street needs at least two points; fewer are discarded.
void cStreetMap::FinishUserStreet()
{
    if (mDrawing.size() >= 2) mUserStreets.push_back(mDrawing);
    mDrawing.clear();
    Changed();
}

void cStreetMap::EndInteraction()
{
    mPressed = false;
    mDragging = false;
    FinishUserStreet();
    UpdateCursor();
}

// Resets only when the left button is up, so an ongoing drag survives.
void cStreetMap::ResetMode()
{
    // Drawing events call this on every redraw: it only ends a drag that
    // lost its release, never the host's pointer mode.
    if (!(QApplication::mouseButtons() & Qt::LeftButton)) {
        mPressed = false;
        if (mDragging) {
            mDragging = false;
            UpdateCursor();
        }
    }
}

// ---- route, dialogs, print, configuration ----------------------------

bool cStreetMap::RouteBetween(double x1, double y1, double x2, double y2)
{
    mRoute = cRouter(mData).Route(x1, y1, x2, y2);
    mBaseKey.clear();  // the route line is part of the base map
    Changed();
    return mRoute.Found;
}

// The arguments are ignored. Clearing also removes the found-place marker.
void cStreetMap::ClearRoute(int, int, int, int, long)
{
    mRoute = {};
    mBaseKey.clear();
    mFound.reset();
    Changed();
}

// Stores the marker and centres on it. CenterOn marks the view as placed.
void cStreetMap::MarkFound(double x, double y, const QString& label)
{
    mFound = MapFound{label, x, y};
    CenterOn(x, y);
}

// Modal; the arguments are ignored, and the dialog routes through this widget.
void cStreetMap::ShowRouteDialog(int, int, int, int)
{
    cRouteDialog dialog(*this, mRouteTitle, mRouteCaption, window());
    dialog.exec();
}

void cStreetMap::ShowCoordinateDialog()
{
    cCoordinateDialog dialog(window());
    if (dialog.exec() == QDialog::Accepted && dialog.Result()) {
        CenterOn(dialog.Result()->X, dialog.Result()->Y);
        MarkFound(dialog.Result()->X, dialog.Result()->Y, QString());
    }
}

void cStreetMap::ShowFindCityDialog()
{
    cFindDialog dialog(*this, cFindDialog::eMode::City, window());
    dialog.exec();
}

void cStreetMap::ShowFindStreetDialog()
{
    cFindDialog dialog(*this, cFindDialog::eMode::Street, window());
    dialog.exec();
}

// Draws at widget size, scaled to fit the page with the aspect ratio kept. For example, a
// 4800x3600 page and an 800x500 widget give min(6, 7.2) = 6, so the map fills 4800x3000.
// MapDrawnAfter is emitted instead of MapDrawn.
bool cStreetMap::PrintMapTo(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Print the same ground the screen shows, at the printer's resolution,
    // by drawing at screen size and scaling up.
    const double scale = std::min(page.width() / double(width()), page.height() / double(height()));
    painter.scale(scale, scale);
    PaintMap(painter, View(), true);
    painter.end();
    return true;
}

void cStreetMap::PrintMap()
{
    QPrinter printer(QPrinter::HighResolution);
    // The page orientation follows the widget's shape.
    printer.setPageOrientation(width() >= height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, window());
    if (dialog.exec() == QDialog::Accepted) PrintMapTo(printer);
}

void cStreetMap::ShowAbout()
{
    QMessageBox::about(window(), tr("About the street map"),
                       tr("Street map drawn from OpenStreetMap data.\nMap data \u00a9 OpenStreetMap contributors, ODbL."));
}

// Clearing first removes streets left from an earlier, longer list. Points are saved as "x y" with
// 7 decimals, joined by ';', as Street1..StreetN.
bool cStreetMap::SaveConfiguration(const QString& path) const
{
    QSettings s(path, QSettings::IniFormat);
    s.clear();
    s.beginGroup(QStringLiteral("View"));
    s.setValue(QStringLiteral("CenterX"), mCenterX);
    s.setValue(QStringLiteral("CenterY"), mCenterY);
    s.setValue(QStringLiteral("WidthMiles"), mWidthMiles);
    s.endGroup();
    s.beginGroup(QStringLiteral("Layers"));
    s.setValue(QStringLiteral("Airports"), mLayers.Airports);
    s.setValue(QStringLiteral("SmallCities"), mLayers.SmallCities);
    s.setValue(QStringLiteral("Counties"), mLayers.Counties);
    s.setValue(QStringLiteral("MajorHighways"), mLayers.MajorHighways);
    s.setValue(QStringLiteral("LakesRivers"), mLayers.LakesRivers);
    s.setValue(QStringLiteral("Landmarks"), mLayers.Landmarks);
    s.setValue(QStringLiteral("LatLongGrid"), mLayers.LatLongGrid);
    s.endGroup();
    s.beginGroup(QStringLiteral("UserStreets"));
    s.setValue(QStringLiteral("Count"), static_cast<int>(mUserStreets.size()));
    for (size_t i = 0; i < mUserStreets.size(); ++i) {
        QStringList pts;
        for (const MapPoint& p : mUserStreets[i]) pts << QString::number(p.X, 'f', 7) + QLatin1Char(' ') + QString::number(p.Y, 'f', 7);
        s.setValue(QStringLiteral("Street%1").arg(i + 1), pts.join(QLatin1Char(';')));
    }
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

// Returns false only when the file is missing or unreadable. Missing keys keep the current view
// and layers, yet the view counts as placed.
bool cStreetMap::LoadConfiguration(const QString& path)
{
    if (!QFileInfo::exists(path)) return false;
    QSettings s(path, QSettings::IniFormat);
    if (s.status() != QSettings::NoError) return false;
    bool okX = false, okY = false, okW = false;
    const double x = s.value(QStringLiteral("View/CenterX")).toDouble(&okX);
    const double y = s.value(QStringLiteral("View/CenterY")).toDouble(&okY);
    const double w = s.value(QStringLiteral("View/WidthMiles")).toDouble(&okW);
    mViewPlaced = true;
    if (okX && okY) CenterOn(x, y);
    if (okW) SetViewWidthMiles(w);
    MapLayers l = mLayers;
    auto flag = [&](const char* key, bool& value) { value = s.value(QStringLiteral("Layers/") + QLatin1String(key), value).toBool(); };
    flag("Airports", l.Airports);
    flag("SmallCities", l.SmallCities);
    flag("Counties", l.Counties);
    flag("MajorHighways", l.MajorHighways);
    flag("LakesRivers", l.LakesRivers);
    flag("Landmarks", l.Landmarks);
    flag("LatLongGrid", l.LatLongGrid);
    SetLayers(l);
    mUserStreets.clear();
    const int count = s.value(QStringLiteral("UserStreets/Count"), 0).toInt();
    // At most 100000 streets are read. Malformed points are skipped, and a street left with fewer
    // than two points is dropped.
    for (int i = 1; i <= count && i <= 100000; ++i) {
        std::vector<MapPoint> street;
        const QStringList pts = s.value(QStringLiteral("UserStreets/Street%1").arg(i)).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& p : pts) {
            const QStringList xy = p.split(QLatin1Char(' '));
            bool a = false, b = false;
            if (xy.size() == 2) {
                const MapPoint mp{xy[0].toDouble(&a), xy[1].toDouble(&b)};
                if (a && b) street.push_back(mp);
            }
        }
        if (street.size() >= 2) mUserStreets.push_back(street);
    }
    Changed();
    return true;
}

} // namespace streetmap

#include "moc_cStreetMap.cpp"
