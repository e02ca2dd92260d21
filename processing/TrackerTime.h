#pragma once
// Tracker time stamps (GMT, DDMMYY + HHMMSS) to local date and time, fast
// enough for a million points: the rules of BuildTrackerDateTime without
// building and parsing a text, and the zone offset of GetGMTOffset kept for
// the hour in hand.
#include "core/COM_Date.h"

#include <QString>

namespace trackertime {

// Same answer as BuildTrackerDateTime(result, dateText, timeText, fallback):
// on refusal dateText becomes fallback, result stays, false.
bool Build(DateTimeValue& result, QString& dateText, const QString& timeText,
           const QString& fallback);

// GetGMTOffset(gmt), remembering the offset of the GMT hour last asked for
// (an hour whose two ends share an offset holds no change of rule).
DateTimeValue LocalFromGmt(DateTimeValue gmt);
// Forget remembered offsets (tests switch zones).
void ClearOffsetCache();

// Local field date and time of a value, as texts YYYYMMDD and HHMMSS.
QString FieldDateText(DateTimeValue v);
QString FieldTimeText(DateTimeValue v);

}  // namespace trackertime
