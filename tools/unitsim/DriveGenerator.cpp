/*
 * Builds a synthetic drive as tracker-file text. WriteDriveRecords lays the points out day by day,
 * each day starting at 6 am. The two DriveFirstDay functions pick the firstDay option so that such
 * a drive ends on a given day, or before a given moment. DriveRecords collects the same output in
 * memory.
 */
#include "tools/unitsim/DriveGenerator.h"
#include "tools/trackgen/UnitCoordinate.h"

#include <QBuffer>
#include <QIODevice>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

constexpr long kPointsPerDay = 20000;

QByteArray Hhmmss(long seconds)
{
    // Adding 1000000 and keeping the right six digits zero-pads each field: 21600 s gives 60000 +
    // 1000000, which becomes 060000.
    return QByteArray::number(seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60 + 1000000).right(6);
}

}  // namespace

QDate DriveFirstDayEndingOn(long points, const QDate& lastDay)
{
    // Rounds up: 45000 points need 3 days and end two days after the first day. Zero or fewer
    // points count as one day.
    const long days = points > 0 ? (points + kPointsPerDay - 1) / kPointsPerDay : 1;
    return lastDay.addDays(-(days - 1));
}

QDate DriveFirstDayEndingBefore(long points, const QDateTime& now)
{
    // The last day's points: 2 s apart from 6 am, a minute's stop after every 500.
    const long onLastDay = points > 0 ? (points - 1) % kPointsPerDay + 1 : 0;
    // For 5000 points on the last day this gives 21600 + 10000 + 600 = 32200 s, counting the
    // minute after each full block of 500.
    const long lastSecond = 6 * 3600 + 2 * onLastDay + 60 * (onLastDay / 500);
    const QDateTime utc = now.toUTC();
    const bool today = utc.time().msecsSinceStartOfDay() / 1000 > lastSecond;
    return DriveFirstDayEndingOn(points, today ? utc.date() : utc.date().addDays(-1));
}

bool WriteDriveRecords(QIODevice& out, const DriveOptions& options)
{
    double lat = options.startLatitude, lon = options.startLongitude;
    const QByteArray north = lat >= 0 ? "N" : "S";
    const QByteArray west = lon < 0 ? "W" : "E";
    QByteArray line;
    bool ok = true;
    auto put = [&](const QByteArray& bytes) { ok = out.write(bytes) == bytes.size() && ok; };
    for (long i = 0; i < options.points;) {
        // The day follows the global index, so every 20,000 points start a new day and the clock
        // below restarts at 6 am.
        const QDate day = options.firstDay.addDays(i / kPointsPerDay);
        const QByteArray date = QByteArray::number(day.day() + 100).right(2) + QByteArray::number(day.month() + 100).right(2)
                                + QByteArray::number(day.year() % 100 + 100).right(2);
        long seconds = 6 * 3600;
        for (long k = 0; k < kPointsPerDay && i < options.points; ++k, ++i) {
            // Within each block of 500, points 470 to 499 are parked: the position is held and the
            // speed is 0. An ignition-off record comes before them, and an ignition-on record plus
            // a one-minute gap follow them.
            const bool stopped = (k % 500) >= 470;
            if (k % 500 == 470)
                put("#I0," + date + "," + Hhmmss(seconds) + "\r\n");
            if (k % 5000 == 4999)
                put("|\r\n");
            if (!stopped) {
                lat += 0.00003 * std::sin(i / 700.0);
                lon += 0.00003 * std::cos(i / 900.0);
            }
            line = "$," + Hhmmss(seconds) + "," + trackgen::UnitCoordinate(lat, 2) + "," + north + "," + trackgen::UnitCoordinate(lon, 3) + "," + west
                   + "," + (stopped ? QByteArray("0") : QByteArray::number(20.0 + (i % 37), 'f', 1)) + "," + date + "\r\n";
            put(line);
            seconds += 2;
            if (k % 500 == 499) {
                put("#I1," + date + "," + Hhmmss(seconds) + "\r\n");
                seconds += 60;
            }
        }
    }
    return ok;
}

QByteArray DriveRecords(const DriveOptions& options)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteDriveRecords(buffer, options);
    return bytes;
}
