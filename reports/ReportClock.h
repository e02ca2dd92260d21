#pragma once
// Fast date and time differences for the point walk: the same answers as
// MapperDateDiffByUnit with "S" and "MIN" (boundaries crossed, 0 for a later
// from-date or a negative difference), computed on the numbers instead of
// through texts. Values that are no real date or time of day go to the
// core routine, so every answer stays the same.

long SecondsBetween(long fromDate, long fromTime, long toDate, long toTime);
long MinutesBetween(long fromDate, long fromTime, long toDate, long toTime);
