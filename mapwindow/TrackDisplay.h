#pragma once
// The historical track display of the main window: the tracking-subjects
// panel (Label9, lstTrackingSubject, cmdPresentMap), the lists under the
// map (cboPlottedItems, cboDatesAvailable, cboStops, chkSpeedBar), the 31
// track slots, the speed menus and legend, the query dialog, the drawing of
// every loaded slot in each picture of the map, and ClearMap.
//
// Primary owns one; it registers the openers of mnuSingle, mnuMultiple,
// mnuTen, mnuFive and mnuNoSpeed and hooks into MapDrawnByPrimary.
#include "mapwindow/TrackDrawing.h"
#include "mapwindow/TrackLoader.h"
#include "mapwindow/TrackSlots.h"
#include "mapwindow/TrackSymbolPool.h"
#include "mapwindow/frmSpeed.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <vector>

class Primary;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolBar;
class frmTrackingParameters;
namespace streetmap { class cMapCanvas; }

struct StopEntry {
    double Longitude = 0.0;
    double Latitude = 0.0;
    QString LocationName;
};

inline const QString kTrackActivityNotAvailable = QStringLiteral("Track activity not available.");
inline const QString kNoTrackActivity = QStringLiteral("There is no track activity to present.");
inline constexpr int kMaxSubjectEntries = 2500;

class TrackDisplay : public QObject {
    Q_OBJECT
public:
    explicit TrackDisplay(Primary& window);
    ~TrackDisplay() override;

    // ---- Controls ----------------------------------------------------------
    QFrame* frmTrackingSubjects() const { return m_panel; }
    QListWidget* lstTrackingSubject() const { return m_list; }
    QPushButton* cmdPresentMap() const { return m_present; }
    QComboBox* cboPlottedItems() const { return m_plotted; }
    QComboBox* cboDatesAvailable() const { return m_dates; }
    QComboBox* cboStops() const { return m_stops; }
    QCheckBox* chkSpeedBar() const { return m_speedBar; }
    QToolBar* TrackBar() const { return m_bar; }
    frmSpeed* SpeedLegend() const { return m_legend; }
    // Shown state of the lists under the map (they sit on a tool bar).
    void SetShown(QWidget* widget, bool shown);
    bool IsShown(QWidget* widget) const;
    QString PlottedItemText() const;
    void SetPlottedItemText(const QString& text);

    // ---- State ------------------------------------------------------------------
    TrackingInfoTable TrackingInfo{};
    TrackSymbolPool TrackSymbols;
    std::vector<qint32> FirstTrackDates;  // at each list position
    std::vector<StopEntry> StopEntries;   // from 1; entry 0 unused
    int BitmapCounter = 0;
    bool DatesLoading = false;
    bool StopsLoading = false;
    // The modal run of the query dialog; tests answer it.
    std::function<void(frmTrackingParameters&)> RunQueryDialog;

    // ---- Commands -----------------------------------------------------------
    void mnuSingle_Click();
    void mnuMultiple_Click();
    void SpeedMenu_Click(const QString& name);
    void SetSpeedHighlight();
    void chkSpeedBar_Click();
    void ShowTrackingSubjectsPanel(bool show);
    void cmdPresentMap_Click();
    // Clears every plotted track; flag: the caller is about to delete
    // tracking data (the pinpoint display is switched off).
    void ClearMap(bool flag);

    // ---- Subject list ------------------------------------------------------------
    bool LoadTrackingSubjectList();
    void MarkLoadedSubjects();
    void lstTrackingSubject_ItemCheck(int item);
    bool RemoveTrackingSubject(qint32 trackId, int slot);
    void SetItemChecked(int item, bool checked);
    bool ItemChecked(int item) const;

    // ---- Presentation ---------------------------------------------------------
    void PresentTrackingInfo(int index);
    bool LoadTrackingSubjectArray();
    int FindTrackingSlotByTrackID(qint32 trackId) const;
    QString GetEmployeeInfoFromTrackID(qint32 trackId);
    QString GetVehicleInfoFromTrackID(qint32 trackId);
    void LoadTrackingDates();
    void RefreshPlottedItemDates();
    void cboDatesAvailable_Click();
    void BuildStopsList();
    void cboStops_Click();
    QString GetNextBitmap(const QString& pattern);

    // ---- Drawing -------------------------------------------------------------
    // Draws every loaded slot on a picture of the map (the window's drawing
    // events hand it over).
    void DrawTracks(streetmap::cMapCanvas& canvas, bool printed);
    bool IsWithinPickDistance(double x1, double y1, double x2, double y2, double tolerance, double level) const;
    // Drawn segments and placed icons of the last drawing (tests, bench).
    int LastSegmentsDrawn() const { return m_lastSegments; }
    int LastIconsPlaced() const { return m_lastIcons; }
    // Drops the points kept between drawings, and what the connection had
    // seen of the writes (a new connection starts its counters again).
    void DropPointCache()
    {
        m_points.clear();
        m_dataVersion = m_ownChanges = -1;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPanel();
    void PlaceLegend();
    void ResetSpeedBar();
    void UnplotAllTicked();
    void PlotRemainingSubject();
    void ReloadPinpoints();
    int ChosenDayIndex() const;
    int DayIndexForSlot(int slot, int slot0Day) const;
    // The points of one date of a slot, kept between drawings until the
    // database is written; null after a read failure (logged).
    const std::vector<DrawnPoint>* SlotDayPoints(int slot, int dayIndex);
    void DropPointCacheIfWritten();
    void PresentTrackIcons(int slot, int dayIndex, bool& poolEmpty);
    void MapObjectLocation(int id, double x, double y, const QPixmap& picture);
    QString LookupFailure(const QString& logText);
    struct SubjectLookup {
        QString NumberColumn, Table, TextColumn, NoneText, MissingText, BlankText, FailureLog;
    };
    QString SubjectInfoFromTrackID(qint32 trackId, const SubjectLookup& lookup);
    int SpeedBandOfMenus() const;

    Primary& m_window;
    QFrame* m_panel = nullptr;
    QLabel* m_label9 = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_present = nullptr;
    QToolBar* m_bar = nullptr;
    QComboBox* m_plotted = nullptr;
    QComboBox* m_dates = nullptr;
    QComboBox* m_stops = nullptr;
    QCheckBox* m_speedBar = nullptr;
    QPointer<frmSpeed> m_legend;
    QPoint m_legendPlacedAt;
    QHash<QWidget*, QAction*> m_barActions;
    QHash<QString, std::vector<DrawnPoint>> m_points;
    // What the map's connection had seen of the database's writes when the
    // points were kept.
    qint64 m_dataVersion = -1;
    qint64 m_ownChanges = -1;
    int m_lastSegments = 0;
    int m_lastIcons = 0;
    bool m_inCheck = false;
};
