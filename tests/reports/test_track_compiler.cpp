// The per-track compiler: one small fixture per rule, each giving the rows
// it writes (in the order they are added) and, where it matters, its speed
// statistics.
#include "ReportTestFixture.h"

namespace {

// Default date of every P, in YYYYMMDD form.
constexpr long kTrackDate = 20260105;

// One point: time, speed, longitude and power text.
struct P { long time; double speed; double lon; const char* power = nullptr; long date = kTrackDate; };

// One rule's fixture: interval is the stop code given to Compile, points is the track, and rows
// are the expected GPSTrackRPT rows in order.
struct Case {
    const char* name;
    long interval;
    std::vector<P> points;
    std::vector<QString> rows;  // type|name|duration|start|stop|miles|powertime|power
    // Pairs of longitude and street text, loaded into the address lookup before compiling; an
    // empty list leaves the lookup empty, and the names then read Unknown.
    std::vector<std::pair<double, QString>> addresses = {};
    // When set, two common locations are added, and the expected rows name both of them for the
    // points at longitude -99.0.
    bool locations = false;
};

class TrackCompilerTest : public CompilerTest {
protected:
    // Reads the report rows back in ReportRecordNumber order as the first eight columns joined
    // with '|'; IsStop, IsTransit and isPowerREcord are selected but not printed.
    QStringList Rows()
    {
        QStringList out;
        auto rs = m_run.OpenRecordset(QStringLiteral(
            "SELECT LocationType, LocationName, TimeDuration, StartTime, StopTime, totalMiles, PowerTime, PowerOnOFF, "
            "IsStop, IsTransit, isPowerREcord FROM GPSTrackRPT ORDER BY ReportRecordNumber"));
        for (; rs && !rs->AtEOF(); rs->MoveNext()) {
            QStringList f;
            for (int i = 0; i < 8; ++i) f << rs->Text(rs->FieldName(i));
            // Miles are printed with two decimals, as in 3.00, so that an expected row can match a
            // double exactly.
            f[5] = QString::number(rs->Field(5).toDouble(), 'f', 2);
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }

    // Turns each P into a TrackPoint at latitude 40, with a null power text when none is given.
    static std::vector<TrackPoint> Points(const std::vector<P>& ps)
    {
        std::vector<TrackPoint> out;
        for (const P& p : ps)
            out.push_back({p.date, p.time, p.speed, p.lon, 40.0, p.power ? QString::fromLatin1(p.power) : QString()});
        return out;
    }
};

// Built once on first call and shared by every run of RowsOfEachRule.
const std::vector<Case>& Cases()
{
    // In the expected rows a stop's duration is in whole minutes, with 270 seconds giving 5 and
    // 1590 giving 27, except under code 450, where it is 40 followed by the seconds, so 100 gives
    // 40100. The seventh field holds the interval code on S, U, L, P, Z and X rows, and on T rows
    // the leg's top speed cut to a whole number, with 50.5 giving 50 and 35.9 giving 35. Rows come
    // in the order they are written, so a Power ON row can precede the Power OFF row of an earlier
    // time.
    static const std::vector<Case> cases = {
        {"moving only", 1,
         {{90000, 30, -100.00}, {90030, 40, -99.99}, {90100, 50.5, -99.98}, {90130, 40, -99.97}},
         {"S|Begin: Unknown|0|90000|90000|0.00|1|NA", "T|In Transit|1|90000|90130|3.00|50|NA",
          "X|End: U-Unknown|0|90130|90130|0.00|1|NA"}},
        {"one stop", 1,
         {{90000, 30, -100.00}, {90030, 40, -99.99}, {90500, 0, -99.98}, {90530, 20, -99.97}, {90600, 20, -99.96}},
         {"S|Begin: Unknown|0|90000|90000|0.00|1|NA", "T|In Transit|0|90000|90030|2.00|40|NA",
          "U|Unknown|5|90030|90500|0.00|1|NA", "T|In Transit|1|90530|90600|2.00|20|NA",
          "X|End: U-Unknown|0|90600|90600|0.00|1|NA"}},
        {"code 450: a 100-second stop is stored marked", 450,
         {{90000, 30, -100.00}, {90010, 30, -100.00}, {90150, 0, -100.00}, {90200, 20, -100.00}, {90210, 20, -100.00}},
         {"S|Begin: Unknown|0|90000|90000|0.00|450|NA", "T|In Transit|0|90000|90010|0.00|30|NA",
          "U|Unknown|40100|90010|90150|0.00|450|NA", "T|In Transit|0|90200|90210|0.00|20|NA",
          "X|End: U-Unknown|0|90210|90210|0.00|450|NA"}},
        {"code 15: a 40-minute stop keeps its minutes", 15,
         {{90000, 30, -100.00}, {90010, 30, -100.00}, {94010, 0, -100.00}, {94020, 20, -100.00}},
         {"S|Begin: Unknown|0|90000|90000|0.00|15|NA", "T|In Transit|0|90000|90010|0.00|30|NA",
          "U|Unknown|40|90010|94010|0.00|15|NA", "T|In Transit|0|94020|94020|0.00|20|NA",
          "X|End: U-Unknown|0|94020|94020|0.00|15|NA"}},
        {"power on mid-track writes on before the off before it", 1,
         {{90000, 30, -100.00}, {90030, 30, -100.00}, {90045, 30, -100.00, "on"}, {90100, 30, -100.00}},
         {"S|Begin: Unknown|0|90000|90000|0.00|1|NA", "P|Power ON|0|90045|90045|0.00|1|ON",
          "Z|Power OFF|0|90030|90030|0.00|1|OFF", "T|In Transit|1|90000|90100|0.00|30|NA",
          "X|End: U-Unknown|0|90100|90100|0.00|1|NA"}},
        {"power on at the first point and ON at the last", 1,
         {{90000, 30, -100.00, "ON"}, {90030, 30, -100.00}, {90045, 30, -100.00, "ON"}},
         {"P|Power ON|0|90000|90000|0.00|1|ON", "S|Begin: Unknown|0|90000|90000|0.00|1|NA",
          "T|In Transit|0|90000|90030|0.00|30|NA", "X|End: U-Unknown|0|90045|90045|0.00|1|NA",
          "Z|Power OFF|0|90045|90045|0.00|1|OFF"}},
        {"a last point with on in small letters", 1,
         {{90000, 30, -100.00}, {90030, 30, -100.00}, {90045, 30, -100.00, "on"}},
         {"S|Begin: Unknown|0|90000|90000|0.00|1|NA", "T|In Transit|0|90000|90045|0.00|30|NA",
          "X|End: U-Unknown|0|90045|90045|0.00|1|NA"}},
        {"two stops in a row", 1,
         {{90000, 30, -100.00}, {90030, 30, -99.99}, {90500, 0, -99.98}, {91000, 0, -99.97}, {91030, 10, -99.97}},
         {"S|Begin: Unknown|0|90000|90000|0.00|1|NA", "T|In Transit|0|90000|90030|2.00|30|NA",
          "U|Unknown|5|90030|90500|0.00|1|NA", "T|In Transit|0|90500|90500|1.00|0|NA",
          "U|Unknown|5|90500|91000|0.00|1|NA", "T|In Transit|0|91030|91030|0.00|10|NA",
          "X|End: U-Unknown|0|91030|91030|0.00|1|NA"}},
        {"ending parked writes the stop before the end row", 1,
         {{90000, 30, -100.00}, {90030, 30, -100.00}, {92700, 0, -100.00}},
         {"S|Begin: Unknown|0|90000|90000|0.00|1|NA", "T|In Transit|0|90000|90030|0.00|30|NA",
          "U|Unknown|27|90030|92700|0.00|1|NA", "X|End: U-Unknown|0|92700|92700|0.00|1|NA"}},
        {"ending parked under code 450 marks the seconds", 450,
         {{90000, 30, -100.00}, {90010, 30, -100.00}, {90150, 0, -100.00}},
         {"S|Begin: Unknown|0|90000|90000|0.00|450|NA", "T|In Transit|0|90000|90010|0.00|30|NA",
          "U|Unknown|40100|90010|90150|0.00|450|NA", "X|End: U-Unknown|0|90150|90150|0.00|450|NA"}},
        {"one point: its leg's top speed is its own", 1,
         {{90000, 35.9, -100.00, "on"}},
         {"P|Power ON|0|90000|90000|0.00|1|ON", "S|Begin: Unknown|0|90000|90000|0.00|1|NA",
          "T|In Transit|0|90000|90000|0.00|35|NA", "X|End: U-Unknown|0|90000|90000|0.00|1|NA"}},
        // A leg's top speed is the highest of the points its row spans.
        {"top speed: a leg to the end of the track counts its first point", 1,
         {{90000, 70, -100.00}, {90030, 30, -100.00}, {90100, 30, -100.00}, {90130, 30, -100.00}, {90200, 30, -100.00}},
         {"S|Begin: Unknown|0|90000|90000|0.00|1|NA", "T|In Transit|2|90000|90200|0.00|70|NA",
          "X|End: U-Unknown|0|90200|90200|0.00|1|NA"}},
        {"top speed: a leg closed at a stop counts the point it starts at, which ended the stop before", 1,
         {{90000, 30, -100.00}, {90030, 30, -100.00}, {90500, 50, -100.00}, {90530, 40, -100.00}, {90600, 40, -100.00},
          {91200, 0, -100.00}, {91230, 20, -100.00}},
         {"S|Begin: Unknown|0|90000|90000|0.00|1|NA", "T|In Transit|0|90000|90030|0.00|30|NA",
          "U|Unknown|5|90030|90500|0.00|1|NA", "T|In Transit|1|90500|90600|0.00|50|NA",
          "U|Unknown|6|90600|91200|0.00|1|NA", "T|In Transit|0|91230|91230|0.00|20|NA",
          "X|End: U-Unknown|0|91230|91230|0.00|1|NA"}},
        {"top speed: a last leg after a stop leaves out the stop's end, before its start", 1,
         {{90000, 30, -100.00}, {90030, 30, -100.00}, {90500, 50, -100.00}, {90530, 20, -100.00}, {90600, 20, -100.00}},
         {"S|Begin: Unknown|0|90000|90000|0.00|1|NA", "T|In Transit|0|90000|90030|0.00|30|NA",
          "U|Unknown|5|90030|90500|0.00|1|NA", "T|In Transit|1|90530|90600|0.00|20|NA",
          "X|End: U-Unknown|0|90600|90600|0.00|1|NA"}},
        {"top speed: the leg between two stops is its one point, the last leg only its own", 1,
         {{90000, 30, -100.00}, {90030, 30, -100.00}, {90500, 50, -100.00}, {91000, 0, -100.00}, {91030, 10, -100.00}},
         {"S|Begin: Unknown|0|90000|90000|0.00|1|NA", "T|In Transit|0|90000|90030|0.00|30|NA",
          "U|Unknown|5|90030|90500|0.00|1|NA", "T|In Transit|0|90500|90500|0.00|50|NA",
          "U|Unknown|5|90500|91000|0.00|1|NA", "T|In Transit|0|91030|91030|0.00|10|NA",
          "X|End: U-Unknown|0|91030|91030|0.00|1|NA"}},
        {"top speed: a leg that a power-on at the last point ends stops before that point", 1,
         {{90000, 30, -100.00}, {90030, 30, -100.00}, {90045, 80, -100.00, "ON"}},
         {"S|Begin: Unknown|0|90000|90000|0.00|1|NA", "T|In Transit|0|90000|90030|0.00|30|NA",
          "X|End: U-Unknown|0|90045|90045|0.00|1|NA", "Z|Power OFF|0|90045|90045|0.00|1|OFF"}},
        {"street addresses where no fixed location holds the point", 1,
         {{90000, 30, -100.00}, {90030, 30, -99.99}, {90500, 0, -99.98}, {90530, 10, -99.97}},
         {"S|Begin: 1 Main St|0|90000|90000|0.00|1|NA", "T|In Transit|0|90000|90030|2.00|30|NA",
          "U|Unknown|5|90030|90500|0.00|1|NA", "T|In Transit|0|90530|90530|1.00|10|NA",
          "X|End: 9 End Rd|0|90530|90530|0.00|1|NA"},
         {{-100.00, "1 Main St"}, {-99.99, " "}, {-99.97, "9 End Rd"}}},
        {"two fixed locations", 1,
         {{90000, 30, -99.00}, {90030, 30, -99.00}, {90500, 0, -99.00}, {90530, 10, -99.00}},
         {"S|Begin: L-Depot, L-Yard|0|90000|90000|0.00|1|NA", "T|In Transit|0|90000|90030|0.00|30|NA",
          "L|L-Depot, L-Yard|5|90030|90500|0.00|1|NA", "T|In Transit|0|90530|90530|0.00|10|NA",
          "X|End: L-Yard L-Depot|0|90530|90530|0.00|1|NA"},
         {}, true},
        {"a leg at 10:05:00 after a stop that ended at 9:59:59", 1,
         {{93000, 20, -100.00}, {93030, 20, -100.00}, {95959, 0, -100.00}, {100000, 20, -100.00},
          {100030, 20, -100.00}, {100500, 0, -100.00}, {100530, 20, -100.00}},
         {"S|Begin: Unknown|0|93000|93000|0.00|1|NA", "T|In Transit|0|93000|93030|0.00|20|NA",
          "U|Unknown|29|93030|95959|0.00|1|NA", "T|In Transit|1|95959|100030|0.00|20|NA",
          "U|Unknown|5|100030|100500|0.00|1|NA", "T|In Transit|0|100530|100530|0.00|20|NA",
          "X|End: U-Unknown|0|100530|100530|0.00|1|NA"}},
        // Midnight is the time 0, and still a time of its own.
        {"a drive that begins at midnight", 1,
         {{0, 30, -100.00}, {30, 40, -99.99}, {100, 50.5, -99.98}, {130, 40, -99.97}},
         {"S|Begin: Unknown|0|0|0|0.00|1|NA", "T|In Transit|1|0|130|3.00|50|NA",
          "X|End: U-Unknown|0|130|130|0.00|1|NA"}},
        {"a drive that begins at midnight and stops", 1,
         {{0, 30, -100.00}, {30, 40, -99.99}, {500, 0, -99.98}, {530, 20, -99.97}, {600, 20, -99.96}},
         {"S|Begin: Unknown|0|0|0|0.00|1|NA", "T|In Transit|0|0|30|2.00|40|NA",
          "U|Unknown|5|30|500|0.00|1|NA", "T|In Transit|1|530|600|2.00|20|NA",
          "X|End: U-Unknown|0|600|600|0.00|1|NA"}},
    };
    return cases;
}

TEST_F(TrackCompilerTest, RowsOfEachRule)
{
    // Every case starts from an empty GPSTrackRPT, no common locations, no addresses and cleared
    // totals, so the rows and sums of one case cannot reach the next.
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("DELETE FROM GPSTrackRPT"));
        Exec(QStringLiteral("DELETE FROM CommonLocations"));
        if (c.locations) {
            AddLocation(QStringLiteral("Depot"), -99.0, 40.0);
            // Yard lies 0.0001 west of Depot; the expected rows show a point at -99.0 matched by
            // both.
            AddLocation(QStringLiteral("Yard"), -99.0001, 40.0);
        }
        m_addresses.byLongitude.clear();
        for (const auto& [lon, text] : c.addresses) m_addresses.byLongitude.insert(lon, text);
        m_totals.Clear();
        // Report 7 for each case; the return of 0 is checked before the rows.
        EXPECT_EQ(Compile(Points(c.points), 7, c.interval), 0);
        QStringList expected;
        for (const QString& r : c.rows) expected << r;
        // Joined into one string so that a mismatch prints the whole row list of the case.
        EXPECT_EQ(Rows().join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    }
}

TEST_F(TrackCompilerTest, OnePointCountsItsSpeedTwice)
{
    // A single point enters the speed sum twice, each time cut to 35: 35 + 35 = 70 over a count of
    // 2.
    EXPECT_EQ(Compile(Points({{90000, 35.9, -100.0}}), 7, 1), 0);
    EXPECT_EQ(m_state.Speeds.SpeedSum, 70.0);
    EXPECT_EQ(m_state.Speeds.SpeedCount, 2);
}

TEST_F(TrackCompilerTest, FirstSpeedIsCutLaterSpeedsRoundHalfEven)
{
    // The first speed is cut, 35.9 to 35, while later speeds round halves to even: 35.5 to 36 and
    // 34.5 to 34.
    EXPECT_EQ(Compile(Points({{90000, 35.9, -100.0}, {90010, 35.5, -100.0}, {90020, 34.5, -100.0}}), 7, 1), 0);
    EXPECT_EQ(m_state.Speeds.SpeedSum, 35.0 + 36.0 + 34.0);
}

TEST_F(TrackCompilerTest, OverLimitSecondsStopAtALongGap)
{
    // 60 and 70 at 9:00:00 and 9:00:20 (20 s over), a gap of 5 minutes to
    // 60 at 9:05:20 (nothing, and nothing from there to 40 at 9:05:30), then
    // 60 at 9:05:40 and 50 at 9:05:50 (10 s).
    EXPECT_EQ(Compile(Points({{90000, 60, -100.0}, {90020, 70, -100.0}, {90520, 60, -100.0}, {90530, 40, -100.0},
                              {90540, 60, -100.0}, {90550, 50, -100.0}}), 7, 1),
              0);
    // The five-minute gap from 9:00:20 to 9:05:20 ends the over-limit run, so the seconds across
    // it are not counted.
    EXPECT_EQ(m_state.Speeds.OverLimitSeconds, 20 + 10);
    EXPECT_EQ(m_state.Speeds.OverLimitCount, 3);  // the first point is not counted
    // The counted speeds are the 70 and the two later 60s; the first point's 60 is not counted.
    EXPECT_EQ(m_state.Speeds.OverLimitSpeedSum, 70 + 60 + 60);
}

TEST_F(TrackCompilerTest, OverLimitSecondsCountFromMidnight)
{
    // 60 at 0:00:00 and 70 at 0:00:20, 40 at 0:00:30: 30 s over the limit,
    // as from 9:00:00.
    for (const long start : {0L, 90000L}) {
        SCOPED_TRACE(start);
        m_state.Speeds = {};
        EXPECT_EQ(Compile(Points({{start, 60, -100.0}, {start + 20, 70, -100.0}, {start + 30, 40, -100.0}}), 7, 1), 0);
        EXPECT_EQ(m_state.Speeds.OverLimitSeconds, 30);
        // Only the 70 at the second point is counted.
        EXPECT_EQ(m_state.Speeds.OverLimitCount, 1);
    }
}

TEST_F(TrackCompilerTest, ImpossiblePositionCountsNoMilesAndIsLoggedOnce)
{
    // Longitudes 500 and 600 cannot be real, so the transit leg gets no miles, and the log names
    // the problem once for the two points.
    EXPECT_EQ(Compile(Points({{90000, 30, -100.0}, {90010, 30, 500.0}, {90020, 30, 600.0}, {90030, 30, -99.99}}), 7, 1), 0);
    auto rs = m_run.OpenRecordset(QStringLiteral("SELECT totalMiles FROM GPSTrackRPT WHERE IsTransit = 1"));
    ASSERT_TRUE(rs && !rs->AtEOF());
    EXPECT_DOUBLE_EQ(rs->Field(0).toDouble(), 0.0);
    EXPECT_EQ(UnwrappedLog().count(QStringLiteral("impossible position")), 1);
}

TEST_F(TrackCompilerTest, AStopAtTheEndCountsInTheSummaries)
{
    // Parked 27 minutes before the last point.
    EXPECT_EQ(Compile(Points({{90000, 30, -100.0}, {90030, 30, -100.0}, {92700, 0, -100.0}}), 7, 1), 0);
    // The date summary counts the stop and keeps its 27 parked minutes as 2700, that is 00:27:00
    // in HHMMSS.
    auto d = m_run.OpenRecordset(QStringLiteral("SELECT TotalNumberOfStops, TotalStopTime FROM EmployeeDateSummary"));
    ASSERT_TRUE(d && !d->AtEOF());
    EXPECT_EQ(d->Field(0).toLongLong(), 1);
    EXPECT_EQ(d->Field(1).toLongLong(), 2700);  // 00:27:00
    // The subject summary keeps the same stop in whole minutes.
    auto s = m_run.OpenRecordset(QStringLiteral("SELECT TotalNumberOfStops, TotalStopTime FROM EmployeeGPSSummary"));
    ASSERT_TRUE(s && !s->AtEOF());
    EXPECT_EQ(s->Field(0).toLongLong(), 1);
    EXPECT_EQ(s->Field(1).toLongLong(), 27);
}

TEST_F(TrackCompilerTest, EmptyTrackAddsNothing)
{
    // An empty track still returns 0 and writes no report row, no date summary and no parameter
    // row.
    EXPECT_EQ(Compile({}, 1, 1), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GPSTrackRPT")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EmployeeDateSummary")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Extra1")), 0);
}

TEST_F(TrackCompilerTest, CancelAfterAPointReturns3)
{
    std::vector<TrackPoint> many;
    // 200000 points one second apart from 8:00:00, in HHMMSS; point 3661 is 80000 + 1 + 100 +
    // 10000 = 90101.
    for (long i = 0; i < 200000; ++i) many.push_back({kTrackDate, 80000 + (i % 60) + (i / 60 % 60) * 100 + (i / 3600) * 10000, 30, -100.0, 40.0, {}});
    // The first progress serve raises the cancel flag, so the compile stops early and returns 3
    // after at least one serve.
    m_progress.onServe = [this] { m_state.CancelPrintFlag = true; };
    EXPECT_EQ(Compile(many, 7, 1), 3);
    EXPECT_GE(m_progress.served, 1);
}

}  // namespace
