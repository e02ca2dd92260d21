#pragma once
// Loads one subject's points for one query into a track slot: per date the
// first and last point, the track id and the stops (gaps of at least the
// query's stop interval). It reads the rows once, through one prepared
// statement, and takes each date's points in the order the unit recorded
// them, gaps as the time that passed; it writes no window: the result says
// what the window shows.
#include "core/globals.h"
#include "mapwindow/TrackSlots.h"
#include "mapwindow/TrackSymbolPool.h"

#include <QString>

namespace db { class cDatabase; }

inline constexpr int kMaxStopsPerDate = 51;

enum class TrackLoadOutcome { Loaded, NoFreeSlot, NoPoints, Failed };

struct TrackLoadResult {
    TrackLoadOutcome Outcome = TrackLoadOutcome::Failed;
    qint16 Slot = -1;             // the slot filled (or released)
    qint32 PointCount = 0;
    QString ErrorText;            // FormErrorText of the window
    QString PlottedItemText;      // cboPlottedItems and panel 3 (Loaded only)
    bool DatesBoxVisible = false; // cboDatesAvailable shown and enabled
    // The load's own result: True only after an unexpected error.
    bool UnexpectedError() const { return Outcome == TrackLoadOutcome::Failed; }
};

struct TrackLoadRequest {
    TrackingParameters Parameters;
    qint16 CurrentSlot = -1;  // -1: any free slot
    bool SingleSubject = true;
    QString SubjectText;      // the current entry of the subject list
};

// A request for one subject's whole day, into any free slot.
TrackLoadRequest SubjectDayRequest(qint32 employee, qint32 vehicle, qint32 date, qint16 interval);

// Fills a slot from `database`. A failed load (no free slot, no points, a
// database error) leaves no half-built slot: the slot it took is released.
TrackLoadResult LoadTrackingSubjectArray(db::cDatabase& database, TrackingInfoTable& table,
                                         const TrackLoadRequest& request, TrackSymbolPool& pool);
// Releases a slot as a load without points does (-1/-1, texts empty).
void ReleaseTrackingSlot(TrackingInfoRecord& slot);
// The plotted-item text of a loaded subject: "T - " and its list text, and
// in the single-date display " :   " and the date of its last point.
QString PlottedTrackText(const QString& subjectText, bool singleSubject, qint32 lastDate);
// "MM/DD/YYYY h:mmam" of a field date and time.
QString TrackPointText(qint32 date, qint32 time);
