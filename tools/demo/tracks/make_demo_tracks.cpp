// Writes the demo's tracker files: three days of two vans and a vehicle-only
// unit on their rounds of Alderbrook (from the depot along the town's
// streets to the customers the pinpoints mark and back, at each road's limit
// less a few mph, now and then a little over it, parked at each customer,
// switched off over lunch), and the two files waiting in the processing
// folder, the day after. Made once; the files are kept beside this source.
#include "platform/streetmap/cMapLoader.h"
#include "tools/cli/CommandLine.h"
#include "tools/trackgen/DemoTours.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

struct Unit {
    int Employee;  // -99: a unit without a driver
    int Vehicle;
    const char* Serial;
    const char* Prefix;
    int StartMinute;  // of the day, GMT
    int StepSeconds;  // the unit's collection rate
};

bool WriteFile(const QString& path, const Unit& unit, int employee, const QDate& date, int round,
               const streetmap::MapDataList& map)
{
    trackgen::TourOptions drive;
    drive.Date = date.year() * 10000 + date.month() * 100 + date.day();
    drive.StartSecond = unit.StartMinute * 60 + round * 10 * 60;
    drive.StepSeconds = unit.StepSeconds;
    drive.SpeedChangeSeconds = 90;
    drive.LimitMargins = {4, 2, 6, 1, 5, -3, 2, 4, 3, 6, 1, 5};
    const std::vector<trackgen::GeneratedPoint> points =
        trackgen::DriveTour(map, trackgen::DemoRound(QLatin1String(unit.Serial), round), drive);
    if (points.empty()) return false;
    // Downloaded at the depot half an hour after the round.
    const qint32 end = points.back().Time;
    const int endSecond = end / 10000 * 3600 + end / 100 % 100 * 60 + end % 100;
    const qint32 downloaded = trackgen::FieldTimeOfSecond(std::min(endSecond + 1800, 86399));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray header = "*E" + QByteArray::number(employee) + "\r\n*V" + QByteArray::number(unit.Vehicle)
                              + "\r\n*D" + QByteArray::number(drive.Date) + "\r\n*T"
                              + QByteArray::number(downloaded).rightJustified(6, '0') + "\r\n}3.0\r\n@" + unit.Serial
                              + "\r\n";
    const QByteArray records = trackgen::TrackerRecords(points);
    return file.write(header) == header.size() && file.write(records) == records.size();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    cCommandLine line(QStringLiteral("make_demo_tracks"),
                      QStringLiteral("usage: make_demo_tracks MAP_FOLDER DEMO_FOLDER\n"
                                     "  Writes the demo's tracker files from the Alderbrook map in MAP_FOLDER\n"
                                     "  (tests/platform/streetmap/data): DEMO_FOLDER/tracks/*.FP, three days of each\n"
                                     "  demo unit, and DEMO_FOLDER/DEMO0001.FP, DEMO0002.FP, the files waiting in the\n"
                                     "  processing folder. The demo's own are in tools/demo.\n"));
    if (const auto status = line.Parse(app.arguments().mid(1), 2, 2)) return *status;
    const QStringList args = line.Positional();
    const streetmap::MapLoadResult map = streetmap::cMapLoader::Load({args[0]}, false);
    if (map.Data.empty()) {
        std::fprintf(stderr, "make_demo_tracks: no map in %s\n", qPrintable(args[0]));
        return 1;
    }
    const QString out = args[1] + QStringLiteral("/");
    QDir().mkpath(out + QStringLiteral("tracks"));
    const Unit units[] = {
        {12, 7, "KT100", "VN07", 14 * 60, 15},
        {3, 9, "KT300", "VN09", 14 * 60 + 30, 10},
        {-99, 11, "KT500", "TK11", 15 * 60, 20},
    };
    // Monday to Wednesday of the demo's week; the waiting files on Thursday.
    const QDate first(2026, 12, 7);
    int written = 0;
    for (const Unit& unit : units) {
        for (int d = 0; d < 3; ++d) {
            const QString name = QStringLiteral("tracks/%1%2.FP").arg(QLatin1String(unit.Prefix)).arg(d + 1, 4, 10, QLatin1Char('0'));
            if (!WriteFile(out + name, unit, unit.Employee, first.addDays(d), d, map.Data)) return 1;
            ++written;
        }
    }
    // DEMO0001 is stored; DEMO0002 names an employee the database does not hold.
    if (!WriteFile(out + QStringLiteral("DEMO0001.FP"), units[0], units[0].Employee, first.addDays(3), 3, map.Data)
        || !WriteFile(out + QStringLiteral("DEMO0002.FP"), units[1], 99, first.addDays(3), 3, map.Data))
        return 1;
    written += 2;
    std::printf("%d files written\n", written);
    return 0;
}
