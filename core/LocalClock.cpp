#include "core/LocalClock.h"

#include "core/CivilDays.h"
#include "core/COM_Date.h"

#include <QDateTime>

namespace {

constexpr qint64 kDaySeconds = 86400;

}  // namespace

cLocalClock::cLocalClock() : cLocalClock(LocalTimeZone()) {}

cLocalClock::cLocalClock(const QTimeZone& zone) : m_zone(zone) {}

void cLocalClock::ReadDay(long date)
{
    m_date = date;
    m_dayStart = DaysFromCivil(date / 10000, date / 100 % 100, date % 100) * kDaySeconds;
    m_spans.clear();
    // Zones are within a day of UTC: what holds from a day before local
    // midnight to a day after the next covers every clock time of the date.
    const Moment from = m_dayStart - kDaySeconds;
    const Moment to = m_dayStart + 2 * kDaySeconds;
    if (!m_zone.isValid()) {
        m_spans.push_back({kNoMoment, 0});
        return;
    }
    m_spans.push_back({kNoMoment, m_zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(from, QTimeZone::utc()))});
    if (!m_zone.hasTransitions()) return;
    const QTimeZone::OffsetDataList changes = m_zone.transitions(
        QDateTime::fromSecsSinceEpoch(from + 1, QTimeZone::utc()), QDateTime::fromSecsSinceEpoch(to, QTimeZone::utc()));
    for (const QTimeZone::OffsetData& change : changes) {
        // A change of name alone (standard to daylight with the same offset)
        // moves no clock.
        if (change.offsetFromUtc == m_spans.back().Offset) continue;
        m_spans.push_back({change.atUtc.toSecsSinceEpoch(), change.offsetFromUtc});
    }
}

int cLocalClock::MomentsOf(long date, long time, Moment out[2])
{
    if (!IsCivilDate(date) || !IsClockTime(time)) return 0;
    if (date != m_date) ReadDay(date);
    const qint64 local = m_dayStart + (time / 10000) * 3600 + (time / 100 % 100) * 60 + time % 100;
    if (m_spans.size() == 1) {
        out[0] = local - m_spans.front().Offset;
        return 1;
    }
    int found = 0;
    for (size_t k = 0; k < m_spans.size(); ++k) {
        const Moment at = local - m_spans[k].Offset;
        const bool afterStart = k == 0 || at >= m_spans[k].Start;
        const bool beforeEnd = k + 1 == m_spans.size() || at < m_spans[k + 1].Start;
        if (afterStart && beforeEnd) {
            // Spans come in time order, so the moments do too; a clock time
            // shown more than twice keeps its first and last.
            out[found < 2 ? found : 1] = at;
            found = found < 2 ? found + 1 : 2;
        }
    }
    if (found > 0) return found;
    // Skipped: the clock read this time under neither offset; it jumped over
    // it at the change between them.
    for (size_t k = 0; k + 1 < m_spans.size(); ++k) {
        const Moment change = m_spans[k + 1].Start;
        if (local - m_spans[k].Offset >= change && local - m_spans[k + 1].Offset < change) {
            out[0] = change;
            return 1;
        }
    }
    out[0] = local - m_spans.front().Offset;
    return 1;
}

Moment cLocalClock::NextMoment(long date, long time, Moment previous)
{
    Moment at[2];
    const int n = MomentsOf(date, time, at);
    if (n == 0) return kNoMoment;
    if (n == 2 && previous != kNoMoment && at[0] < previous) return at[1];
    return at[0];
}

int cLocalClock::RepeatedRuns(long date)
{
    if (!IsCivilDate(date)) return 0;
    if (date != m_date) ReadDay(date);
    int runs = 0;
    for (size_t k = 1; k < m_spans.size(); ++k) {
        if (m_spans[k].Offset >= m_spans[k - 1].Offset) continue;
        // The clock went back at the change: it showed the times from the
        // change under the new offset up to the change under the old twice.
        const qint64 from = m_spans[k].Start + m_spans[k].Offset;
        const qint64 to = m_spans[k].Start + m_spans[k - 1].Offset;
        if (to > m_dayStart && from < m_dayStart + kDaySeconds) ++runs;
    }
    return runs;
}

long SecondsBetweenMoments(Moment from, Moment to)
{
    if (from == kNoMoment || to == kNoMoment || to <= from) return 0;
    return long(to - from);
}

long MinutesBetweenMoments(Moment from, Moment to)
{
    if (from == kNoMoment || to == kNoMoment || to <= from) return 0;
    return long(FloorDivide(to, 60) - FloorDivide(from, 60));
}
