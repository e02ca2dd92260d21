#pragma once
// The street-map control: a widget that shows OpenStreetMap data with the
// properties, operations and events the map window and the location code
// use (numeric ids in MapMemberIds.h). Data loads on a worker thread; the
// view fills in when it is ready and never waits for it.
#include "platform/streetmap/cMapCanvas.h"
#include "platform/streetmap/cMapLoader.h"
#include "platform/streetmap/cMapSearch.h"
#include "platform/streetmap/cRouter.h"
#include "platform/streetmap/cSymbolSet.h"

#include <QCursor>
#include <QImage>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QPrinter;

namespace streetmap {

class cStreetMap : public QWidget {
    Q_OBJECT
public:
    explicit cStreetMap(QWidget* parent = nullptr);
    ~cStreetMap() override;

    // View
    double ExtentMinX() const { return View().Extent().MinX; }
    double ExtentMaxX() const { return View().Extent().MaxX; }
    double ExtentMinY() const { return View().Extent().MinY; }
    double ExtentMaxY() const { return View().Extent().MaxY; }
    double CenterX() const { return mCenterX; }
    double CenterY() const { return mCenterY; }
    double PointerX() const { return mPointerX; }
    double PointerY() const { return mPointerY; }
    int ZoomLevel() const;
    void SetZoomLevel(int level);
    double ViewWidthMiles() const { return mWidthMiles; }
    void SetViewWidthMiles(double miles);
    bool RedrawEnabled() const { return mRedrawEnabled; }
    void SetRedrawEnabled(bool enabled);
    int PointerMode() const { return mPointerMode; }
    void SetPointerMode(int mode);
    void SetCursorHandle(const QCursor& cursor);
    cMapProjection View() const;

    // Data folders and layers
    QString DataFolder1() const { return mFolders[0]; }
    QString DataFolder2() const { return mFolders[1]; }
    QString DataFolder3() const { return mFolders[2]; }
    QString StatesFolder() const { return mFolders[3]; }
    void SetDataFolder1(const QString& folder) { SetFolder(0, folder); }
    void SetDataFolder2(const QString& folder) { SetFolder(1, folder); }
    void SetDataFolder3(const QString& folder) { SetFolder(2, folder); }
    void SetStatesFolder(const QString& folder) { SetFolder(3, folder); }
    bool AirportsVisible() const { return mLayers.Airports; }
    bool SmallCitiesVisible() const { return mLayers.SmallCities; }
    bool CountiesVisible() const { return mLayers.Counties; }
    bool MajorHighwaysVisible() const { return mLayers.MajorHighways; }
    bool LakesRiversVisible() const { return mLayers.LakesRivers; }
    bool LandmarksVisible() const { return mLayers.Landmarks; }
    bool LatLongGridVisible() const { return mLayers.LatLongGrid; }
    void SetAirportsVisible(bool on) { SetLayer(&MapLayers::Airports, on); }
    void SetSmallCitiesVisible(bool on) { SetLayer(&MapLayers::SmallCities, on); }
    void SetCountiesVisible(bool on) { SetLayer(&MapLayers::Counties, on); }
    void SetMajorHighwaysVisible(bool on) { SetLayer(&MapLayers::MajorHighways, on); }
    void SetLakesRiversVisible(bool on) { SetLayer(&MapLayers::LakesRivers, on); }
    void SetLandmarksVisible(bool on) { SetLayer(&MapLayers::Landmarks, on); }
    void SetLatLongGridVisible(bool on) { SetLayer(&MapLayers::LatLongGrid, on); }
    MapLayers Layers() const { return mLayers; }
    void SetLayers(const MapLayers& layers);

    void SetRouteDialogTitle(const QString& title) { mRouteTitle = title; }
    void SetRouteDialogCaption(const QString& caption) { mRouteCaption = caption; }
    QString FoundAddress() const { return mFoundAddress; }
    // While switch A is on (the host is setting the control up) folder
    // changes do not start loading; switch B on starts it.
    void SetStartupSwitchA(bool on);
    void SetStartupSwitchB(bool on);

    // Operations
    void CenterOn(double x, double y);
    void Redraw();
    void Refresh();
    void ZoomIn();
    void ZoomOut();
    // radius in miles
    void FindClosestAddress(double x, double y, double radius);
    double Distance(double x1, double y1, double x2, double y2) const;
    QString FormatCoordinate(double value) const;
    double LongitudeToPixel(double x) const { return View().LongitudeToPixel(x); }
    double LatitudeToPixel(double y) const { return View().LatitudeToPixel(y); }

    void SetSymbolIdRange(int lowest, int highest) { mSymbols.SetIdRange(lowest, highest); }
    void PlaceSymbol(int id, double x, double y);
    void SetSymbolPicture(int id, const QPixmap& picture);
    bool SetSymbolBitmap(int id, const QString& fileName);
    void ShowSymbol(int id);
    void SetSymbolVisible(int id, bool visible);
    void RemoveSymbol(int id);
    void RemoveSymbolBlock(int first, int count);
    void RemoveAllSymbols();
    const cSymbolSet& Symbols() const { return mSymbols; }

    void DrawTextAt(cMapCanvas& canvas, double x, double y, const QString& text);
    void DrawOverlayAt(cMapCanvas& canvas, double left, double top);

    void ShowRouteDialog(int a = 0, int b = 0, int c = 0, int d = 0);
    void ClearRoute(int a = 0, int b = 0, int c = 0, int d = 0, long e = 0);
    void ShowCoordinateDialog();
    void ShowFindStreetDialog();
    void ShowFindCityDialog();
    void PrintMap();
    void EndInteraction();
    void ResetMode();
    void ShowAbout();
    bool SaveConfiguration(const QString& path) const;
    bool LoadConfiguration(const QString& path);

    // Beyond the host's needs: for the dialogs, mapview and the tests.
    bool RouteBetween(double x1, double y1, double x2, double y2);
    const MapRoute& CurrentRoute() const { return mRoute; }
    void MarkFound(double x, double y, const QString& label);
    bool PrintMapTo(QPrinter& printer);
    QImage RenderImage(QSize size);
    const MapDataList& Data() const { return mData; }
    // True once map data is loaded: what a host checks for "map data present".
    bool HasData() const { return !mData.empty(); }
    bool IsLoading() const { return mLoading; }
    bool WaitForData(int timeoutMs);
    void LoadNow();
    // Completes a pending or running load on the calling thread. Look-ups
    // call it, so an answer never comes from data that is half loaded.
    void FinishLoading();
    // True when a data folder holds a map extract, checked at once without
    // loading it: the host's start-up check for map data.
    bool HasDataFiles() const;
    void SetCacheEnabled(bool on) { mCacheEnabled = on; }
    QString Note() const;
    QStringList LoadErrors() const { return mLoadErrors; }
    QStringList ExtractFiles() const { return mLoadedFiles; } // found in the folders at the last load
    const std::vector<std::vector<MapPoint>>& UserStreets() const { return mUserStreets; }
    QList<QPointF> LastClicks() const { return mLastClicks; }

signals:
    void PointerMoved(int button, int shift, double x, double y);
    void PointerPressed(int button, int shift, double x, double y);
    // After the map has drawn itself on screen (and in RenderImage).
    void MapDrawn(streetmap::cMapCanvas& canvas);
    // The second drawing event: after the map has drawn a printed copy.
    void MapDrawnAfter(streetmap::cMapCanvas& canvas);
    void SymbolIdRangeRequested();
    void RecenterRequested();
    void ZoomChanged();
    void DataLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetFolder(int index, const QString& folder);
    void SetLayer(bool MapLayers::*layer, bool on);
    void ScheduleLoad();
    void StartLoad();
    struct LoadSlot;
    void TakeLoad(const std::shared_ptr<LoadSlot>& slot);
    void ApplyLoad(const MapLoadResult& result);
    void CenterOnFirstData();
    void StopLoader();
    void ViewChanged(bool zoomChanged);
    void PaintMap(QPainter& painter, const cMapProjection& view, bool printing);
    void EmitDrawing(QPainter& painter, const cMapProjection& view, bool printing);
    QString ViewKey() const;
    void Changed();
    void DrawOverlays(QPainter& painter, const cMapProjection& view) const;
    void DrawRouteLine(QPainter& painter, const cMapProjection& view) const;
    void UpdatePointer(QPointF pos);
    void FinishUserStreet();
    void UpdateCursor();
    static int ButtonCode(Qt::MouseButtons buttons);
    static int ShiftCode(Qt::KeyboardModifiers modifiers);

    double mCenterX = -96.0, mCenterY = 38.5, mWidthMiles = 500.0;
    double mPointerX = 0.0, mPointerY = 0.0;
    bool mRedrawEnabled = true;
    int mPointerMode = 0;
    std::optional<QCursor> mCustomCursor;
    QString mFolders[4];
    MapLayers mLayers;
    QString mRouteTitle = QStringLiteral("Route");
    QString mRouteCaption;
    QString mFoundAddress;
    bool mStartupHold = false;
    bool mLoadScheduled = false;

    MapDataList mData;
    QStringList mLoadErrors;
    QStringList mLoadedFiles;
    bool mLoading = false;
    bool mCacheEnabled = true;
    bool mAskedForIdRange = false;
    bool mViewPlaced = false; // by a configuration, the host or the first data
    quint64 mGeneration = 0;
    std::thread mLoader;
    std::shared_ptr<std::atomic<bool>> mCancel;
    std::shared_ptr<LoadSlot> mSlot;
    // Cancelled loads that were still reading: joined at the end, never on
    // the way, so a new folder does not freeze the window.
    std::vector<std::thread> mRetired;

    cSymbolSet mSymbols;
    MapRoute mRoute;
    std::optional<MapFound> mFound;
    std::vector<std::vector<MapPoint>> mUserStreets;
    std::vector<MapPoint> mDrawing; // street being drawn in pointer mode 2
    QList<QPointF> mLastClicks;     // last two clicks, for the route dialog

    QImage mBase;  // base map of mBaseKey
    QImage mFrame; // last picture shown
    QString mBaseKey;
    bool mDragging = false;
    QPoint mPressPos;
    double mPressCenterX = 0.0, mPressCenterY = 0.0;
    bool mPressed = false;
    bool mInDrawingEvent = false;
};

} // namespace streetmap
