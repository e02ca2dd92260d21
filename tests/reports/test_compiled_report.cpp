// A whole compiled report against its expected tables: days of points a
// second apart with stops of several lengths, fixed locations, street
// addresses, power events and jumps, measured with the map's own distance,
// compiled for an employee and a vehicle at stop intervals of minutes and
// seconds, by one read-ahead worker and by several. Any change in what a run
// writes, down to the last digit of a mileage, shows here.
#include "ReportTestFixture.h"
#include "reports/cReportRun.h"

#include <QFile>

namespace {

const QString kExpected = QStringLiteral(ORV_TEST_DATA_DIR "/compiled_report_tables.txt");

constexpr long kFirstDay = 20260105;
constexpr long kSecondDay = 20260106;
constexpr long kDepotLon = -89504000, kDepotLat = 38497000;  // micro-degrees

// An address for some stretches of the town, none for others.
struct GridAddresses : ReportAddressLookup {
    QString FindClosest(double lon, double lat) override
    {
        const long cell = long(std::floor(lon * 400.0)) * 7 + long(std::floor(lat * 400.0));
        if (cell % 3 == 0) return QString();
        if (cell % 3 == 1) return QStringLiteral(" ");
        return QStringLiteral("%1 Grid Street, Alderbrook").arg(std::labs(cell) % 500);
    }
};

// One leg of a drive: its points, the gap before the next leg, and whether
// the leg ends at the depot (a jump of a few hundred metres).
struct Leg {
    int points;
    int gapAfter;
    bool toDepot = false;
    const char* powerAtStart = nullptr;
};

class CompiledReportTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        Exec(QStringLiteral("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier) VALUES (9, 'Van 9')"));
        Exec(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (5, 'Doe, Jane')"));
        AddLocation(QStringLiteral("Depot"), kDepotLon / 1e6, kDepotLat / 1e6);
        AddLocation(QStringLiteral("North Yard"), -89.47, 38.53, 2);
        Exec(QStringLiteral("BEGIN"));
        // Integer arithmetic only, so every machine builds the same points.
        AddDrive(1, kFirstDay, 6 * 3600, -89500000, 38500000,
                 {{300, 20, false, "ON"}, {240, 50}, {200, 75, true}, {260, 10}, {180, 300}, {220, 130, true},
                  {150, 0}});
        AddDrive(2, kFirstDay, 13 * 3600 + 1800, -89480000, 38520000,
                 {{200, 16}, {230, 14, false, "on"}, {240, 61}, {210, 45, true}, {190, 600}, {160, 0, false, "OFF"}});
        AddDrive(3, kSecondDay, 7 * 3600 + 59, -89520000, 38480000,
                 {{250, 90}, {260, 29, true}, {240, 31}, {230, 240}, {200, 0}}, true);
        Exec(QStringLiteral("COMMIT"));
    }

    void AddDrive(long track, long date, long second, long lonMicro, long latMicro, const std::vector<Leg>& legs,
                  bool powerOnAtEnd = false)
    {
        AddTrack(track, 5, 9, date);
        static const int kHeadings[8][2] = {{2, 0}, {1, 1}, {0, 2}, {-1, 1}, {-2, 0}, {-1, -1}, {0, -2}, {1, -1}};
        unsigned state = unsigned(track) * 2654435761u;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return long(state >> 8);
        };
        long speedTenths = 300;
        int heading = int(track);
        for (size_t l = 0; l < legs.size(); ++l) {
            const Leg& leg = legs[l];
            for (int k = 0; k < leg.points; ++k) {
                speedTenths = std::clamp(speedTenths + next() % 61 - 30, 0L, 700L);
                if (k % 60 == 59) heading = (heading + int(next() % 3) + 7) % 8;
                lonMicro += speedTenths * kHeadings[heading][0] / 2;
                latMicro += speedTenths * kHeadings[heading][1] / 2;
                if (leg.toDepot && k == leg.points - 1) {
                    lonMicro = kDepotLon + next() % 200;
                    latMicro = kDepotLat - next() % 200;
                }
                const char* power = k == 0 ? leg.powerAtStart : nullptr;
                if (powerOnAtEnd && l + 1 == legs.size() && k == leg.points - 1) power = "ON";
                AddPoint(track, date, Clock(second), speedTenths / 10.0, lonMicro / 1e6, latMicro / 1e6,
                         power ? QString::fromLatin1(power) : QString());
                second += (k % 97 == 96) ? 3 : 1;  // now and then a point is missing
            }
            second += leg.gapAfter;
        }
    }

    static long Clock(long second) { return second / 3600 * 10000 + second / 60 % 60 * 100 + second % 60; }

    // The tables of one run of a report, under a line naming it; each run
    // starts from empty tables, so its run number is always 1.
    QString Compiled(long reportId, long interval, int workers)
    {
        for (const char* t : kWorkTables)
            Exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        ReportState state;
        state.MaxSpeedText = QStringLiteral("55");
        state.ReportParameters = {kFirstDay, kSecondDay, 0, 235959, interval};
        cReportRun run(state, m_run, m_progress, m_addresses);  // the map's own distance
        run.Workers = workers;
        const long rc = run.ProcessGPSReport(reportId, SubjectPoints(kFirstDay, kSecondDay, IsVehicleReport(reportId)));
        EXPECT_EQ(rc, 0) << UnwrappedLog().toStdString();
        return QStringLiteral("== report %1, interval %2\n").arg(reportId).arg(interval) + Tables();
    }

    FakeProgress m_progress;
    GridAddresses m_addresses;
};


TEST_F(CompiledReportTest, RunsWriteTheExpectedTables)
{
    struct Run { long report, interval; };
    const Run runs[] = {{1, 1}, {21, 350}, {2, 5}, {12, 450}};
    QString one, several;
    for (const Run& r : runs) {
        one += Compiled(r.report, r.interval, 1);
        several += Compiled(r.report, r.interval, 3);
    }
    if (qEnvironmentVariableIsSet("ORV_UPDATE_GOLDEN")) {
        QFile f(kExpected);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(one.toUtf8());
    }
    QFile f(kExpected);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::string expected = f.readAll().toStdString();
    EXPECT_EQ(one.toUtf8().toStdString(), expected);
    EXPECT_EQ(several.toUtf8().toStdString(), expected);
}

}  // namespace
