#pragma once
// Real moments of the local dates and times the tracking tables hold.
// Points are stored with the local date and time of the zone in force
// (LocalTimeZone), so a clock time does not always name one moment: the
// night the clocks go back the hour before the change is shown twice, the
// night they go forward an hour of clock times is skipped. A difference of
// two stored times is the real time between their moments.
#include <QTimeZone>
#include <QtGlobal>

#include <limits>
#include <vector>

// Seconds since 1970-01-01 00:00 UTC.
using Moment = qint64;
inline constexpr Moment kNoMoment = std::numeric_limits<qint64>::min();

class cLocalClock {
public:
    cLocalClock();  // the zone in force
    explicit cLocalClock(const QTimeZone& zone);

    // The moments at which the clock showed a date YYYYMMDD and time HHMMSS:
    // one, or two in the hour shown twice (the earlier first). A clock time
    // the zone skips is the moment the clocks jumped. 0 when the date or the
    // time is none.
    int MomentsOf(long date, long time, Moment out[2]);

    // The moment of a point the unit recorded after one at `previous`
    // (kNoMoment: the first point): in the hour shown twice the first pass,
    // unless that lies before `previous`; then the second.
    Moment NextMoment(long date, long time, Moment previous);

    // How many runs of clock times of a date YYYYMMDD the clock shows twice
    // (one the night the clocks go back, none on most dates).
    int RepeatedRuns(long date);

private:
    // The offsets in force around one local date: from each start (UTC
    // seconds) to the next, the zone's offset in seconds.
    struct Span {
        Moment Start;
        int Offset;
    };
    void ReadDay(long date);

    QTimeZone m_zone;
    long m_date = -1;
    qint64 m_dayStart = 0;  // local midnight of m_date, counted as if UTC
    std::vector<Span> m_spans;
};

// Whole seconds from one moment to a later one; 0 when it is not later or
// either is kNoMoment.
long SecondsBetweenMoments(Moment from, Moment to);
// Minute boundaries crossed from one moment to a later one (10:59:59 to
// 11:00:00 counts 1); 0 when it is not later or either is kNoMoment.
long MinutesBetweenMoments(Moment from, Moment to);
