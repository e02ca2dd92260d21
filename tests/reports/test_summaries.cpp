// The per-track summaries: date summaries, the parameter row and the
// subject summary, with marked stop seconds decoded in every sum.
#include "ReportTestFixture.h"

namespace {

// Date in YYYYMMDD form that every point from ThreeShortStops carries, and the key expected back
// in the date summaries and the parameter row.
constexpr long kDate = 20260105;

// Adds a track builder and a one-row reader to the compiler fixture, whose Compile, Count and
// m_run the tests here use.
class SummariesTest : public CompilerTest {
protected:
    // Code 450: stops of 45, 130 and 900 seconds between short legs; the
    // legs add 1 minute of transit (10:00:55 to 10:01:00).
    static std::vector<TrackPoint> ThreeShortStops(long startTime = 100000)
    {
        // Every point moves at speed 20, so the three stops come only from the gaps between point
        // times: 10 to 55, 60 to 190 and 200 to 1100 seconds after the start.
        std::vector<TrackPoint> p;
        for (long t : {0L, 10L, 55L, 60L, 190L, 200L, 1100L, 1110L}) {
            // Turns the HHMMSS start into seconds of the day and adds the offset; the start's own
            // seconds are dropped. For 100000 and offset 55: 10*3600 + 0*60 + 55 = 36055.
            const long s = t + (startTime / 10000) * 3600 + (startTime / 100 % 100) * 60;
            // Back to HHMMSS: 36055 gives 10*10000 + 0*100 + 55 = 100055. Latitude 40 and
            // longitude -100 are the same for all points.
            p.push_back({kDate, s / 3600 * 10000 + s / 60 % 60 * 100 + s % 60, 20, -100.0, 40.0, {}});
        }
        return p;
    }

    // Returns the first row's fields in column order, or an empty list when the query opens
    // nothing or finds no row, which is why each caller asserts the size before indexing.
    QVariantList Row(const QString& sql)
    {
        QVariantList out;
        auto rs = m_run.OpenRecordset(sql);
        if (!rs || rs->AtEOF()) return out;
        for (int i = 0; i < rs->FieldCount(); ++i) out << rs->Field(i);
        return out;
    }
};

TEST_F(SummariesTest, EmployeeDateSummaryDecodesMarkedSeconds)
{
    ASSERT_EQ(Compile(ThreeShortStops(), 1, 450), 0);
    // Each stop's stored duration reads as 40 followed by its seconds, so 45 is stored as 4045,
    // and the summaries below must decode it back to 45, 130 and 900.
    EXPECT_EQ(m_run.Scalar(QStringLiteral("SELECT group_concat(TimeDuration, ' ') FROM GPSTrackRPT WHERE IsStop = 1")).toString(),
              QStringLiteral("4045 40130 40900"));
    // totaltime, transit, stop time (HHMMSS), stops, routes, MaxSpeed, MinSpeed
    const QVariantList r = Row(QStringLiteral(
        "SELECT EmployeeNumber, totaltime, TotalTransittime, TotalStopTime, TotalNumberOfStops, "
        "TotalNumberOfTransitRoutes, \"Date\", MaxSpeed, MinSpeed FROM EmployeeDateSummary"));
    ASSERT_EQ(r.size(), 9);
    // The fixture's tracks belong to employee 5 and vehicle 9; which of the two a summary is keyed
    // by depends on the report code given to Compile.
    EXPECT_EQ(r[0].toLongLong(), 5);
    // Total minutes: 45 + 130 + 900 = 1075 stop seconds, 17 whole minutes, plus the 1 minute of
    // transit.
    EXPECT_EQ(r[1].toLongLong(), 1 + 17);
    EXPECT_EQ(r[2].toLongLong(), 1);
    // The date summary keeps stop time as HHMMSS: 1075 seconds are 17 minutes 55 seconds, so
    // 001755.
    EXPECT_EQ(r[3].toLongLong(), 1755);
    EXPECT_EQ(r[4].toLongLong(), 3);
    // Four transit routes: the legs before, between and after the three stops.
    EXPECT_EQ(r[5].toLongLong(), 4);
    EXPECT_EQ(r[6].toLongLong(), kDate);
    EXPECT_EQ(r[7].toLongLong(), 0);
    EXPECT_EQ(r[8].toLongLong(), 235959);
    // The subject summary decodes too, and keeps its stop time in minutes.
    const QVariantList s = Row(QStringLiteral("SELECT totaltime, TotalStopTime FROM EmployeeGPSSummary WHERE EmployeeNumber = 5"));
    ASSERT_EQ(s.size(), 2);
    // The subject summary holds whole minutes: 1075 stop seconds give 17, and the minute of
    // transit makes 18.
    EXPECT_EQ(s[0].toLongLong(), 18);
    EXPECT_EQ(s[1].toLongLong(), 17);
}

TEST_F(SummariesTest, VehicleDateSummaryDecodesTheSameStops)
{
    // Report 21 files the same track under vehicle 9 instead of the employee.
    ASSERT_EQ(Compile(ThreeShortStops(), 21, 450), 0);
    const QVariantList r = Row(QStringLiteral(
        "SELECT VehicleNumber, totaltime, TotalStopTime, TotalNumberOfStops FROM VehicleDateSummary"));
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].toLongLong(), 9);
    EXPECT_EQ(r[1].toLongLong(), 18);
    EXPECT_EQ(r[2].toLongLong(), 17);
    EXPECT_EQ(r[3].toLongLong(), 3);
    // Nothing reaches the employee tables, while the vehicle subject summary gets its single row.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EmployeeDateSummary")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM VehicleGPSSummary")), 1);
}

TEST_F(SummariesTest, TwoTracksOfOneSubjectAreCountedOnce)
{
    // Two tracks of one subject on one date, starting at 10:00 and at 14:00, compiled one after
    // the other under the same report.
    ASSERT_EQ(Compile(ThreeShortStops(100000), 8, 450), 0);
    ASSERT_EQ(Compile(ThreeShortStops(140000), 8, 450), 0);
    const QVariantList s = Row(QStringLiteral(
        "SELECT totaltime, TotalStopTime, TotalNumberOfStops, TotalNumberOfTransitRoutes FROM EmployeeGPSSummary"));
    ASSERT_EQ(s.size(), 4);
    // 2150 marked seconds in all: 35 minutes, plus 2 of transit.
    EXPECT_EQ(s[0].toLongLong(), 37);
    EXPECT_EQ(s[1].toLongLong(), 35);
    // Three stops and four routes per track, doubled.
    EXPECT_EQ(s[2].toLongLong(), 6);
    EXPECT_EQ(s[3].toLongLong(), 8);
    // The date summary of the shared date holds both tracks, stored once.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EmployeeDateSummary")), 1);
    // Count returns the scalar of any query, here a stored value rather than a count: 2150 seconds
    // are 35 minutes 50 seconds, 003550 in HHMMSS.
    EXPECT_EQ(Count(QStringLiteral("SELECT TotalStopTime FROM EmployeeDateSummary")), 3550);
    EXPECT_EQ(Count(QStringLiteral("SELECT TotalNumberOfStops FROM EmployeeDateSummary")), 6);
}

TEST_F(SummariesTest, ReportTwoKeepsDatesPerEmployeeAndSubjectsPerVehicle)
{
    // Report 2 splits the subject: the date summary goes under employee 5, the subject summary
    // under vehicle 9.
    ASSERT_EQ(Compile(ThreeShortStops(), 2, 450), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EmployeeDateSummary WHERE EmployeeNumber = 5")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM VehicleDateSummary")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM VehicleGPSSummary WHERE VehicleNumber = 9")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EmployeeGPSSummary")), 0);
    const QVariantList x = Row(QStringLiteral(
        "SELECT UniqueID, OtherID, Extra1, Extra2, Extra3, Extra4, Extra5, Extra6, Extra7, Extra8 FROM Extra1"));
    ASSERT_EQ(x.size(), 10);
    // The parameter row is keyed by the date in UniqueID.
    EXPECT_EQ(x[0].toLongLong(), kDate);
    EXPECT_EQ(x[1].toLongLong(), 9);  // keyed by the vehicle, the report's subject
    EXPECT_DOUBLE_EQ(x[2].toDouble(), 20.0);  // mean speed
    EXPECT_EQ(x[3].toLongLong(), 10 + 5 + 10);  // transit seconds of the legs
    // Extra7 and Extra8 hold the two texts that WriteParameterRow takes last; here Extra8 is
    // StopIntervalText(450).
    EXPECT_EQ(x[8].toLongLong(), 55);
    EXPECT_EQ(x[9].toString(), QStringLiteral("45 seconds"));
}

TEST_F(SummariesTest, ParameterRowOfASecondTrackOfTheDate)
{
    SpeedStatistics first;
    first.SpeedSum = 90;
    first.SpeedCount = 3;
    // First write for the date: 90 over 3 speeds gives a mean of 30.
    ASSERT_EQ(m_writers.WriteParameterRow(kDate, 1, first, 100, 40, QStringLiteral("55"), QStringLiteral("1 minutes")), 0);
    EXPECT_DOUBLE_EQ(m_run.Scalar(QStringLiteral("SELECT Extra1 FROM Extra1")).toDouble(), 30.0);

    SpeedStatistics second;  // 6 minutes over the limit, 40 of transit
    second.SpeedSum = 600;
    second.SpeedCount = 10;
    second.OverLimitSeconds = 389;
    second.OverLimitSpeedSum = 125;
    second.OverLimitCount = 2;
    // A second write for the same date and id; the count below shows it replaces the first row
    // rather than adding one.
    ASSERT_EQ(m_writers.WriteParameterRow(kDate, 1, second, 2400, 40, QStringLiteral("55"), QStringLiteral("1 minutes")), 0);
    QVariantList x = Row(QStringLiteral("SELECT Extra1, Extra2, Extra3, Extra4, Extra5, Extra6 FROM Extra1"));
    ASSERT_EQ(x.size(), 6);
    EXPECT_DOUBLE_EQ(x[0].toDouble(), 60.0);  // the mean speed, never the over-limit mean
    EXPECT_EQ(x[1].toLongLong(), 2400);
    // 389 over-limit seconds give 6 whole minutes.
    EXPECT_EQ(x[2].toLongLong(), 6);
    // 15 matches 6 over-limit minutes out of the 40 passed as transit, as a percent.
    EXPECT_EQ(x[3].toLongLong(), 15);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Extra1")), 1);

    // Statistics without points over the limit and no transit time: no division by 0.
    SpeedStatistics third;
    third.SpeedSum = 20;
    third.SpeedCount = 1;
    // Zero transit and no over-limit points; the percent comes out 0.
    ASSERT_EQ(m_writers.WriteParameterRow(kDate, 1, third, 0, 0, QStringLiteral("55"), QStringLiteral("1 minutes")), 0);
    x = Row(QStringLiteral("SELECT Extra1, Extra4 FROM Extra1"));
    EXPECT_DOUBLE_EQ(x[0].toDouble(), 20.0);
    EXPECT_EQ(x[1].toLongLong(), 0);
}

TEST(StopIntervalText, ByTimeIntervalCode)
{
    // Codes 450, 350 and 300 name seconds, while small codes name minutes in the "N minutes" form,
    // even for 1.
    EXPECT_EQ(cTrackCompiler::StopIntervalText(450), QStringLiteral("45 seconds"));
    EXPECT_EQ(cTrackCompiler::StopIntervalText(350), QStringLiteral("15 seconds"));
    EXPECT_EQ(cTrackCompiler::StopIntervalText(300), QStringLiteral("30 seconds"));
    EXPECT_EQ(cTrackCompiler::StopIntervalText(1), QStringLiteral("1 minutes"));
    EXPECT_EQ(cTrackCompiler::StopIntervalText(15), QStringLiteral("15 minutes"));
    // StopGapSecondsOf gives the stop gap in seconds: 15 for code 350, and 300 for code 5.
    EXPECT_EQ(cTrackCompiler::StopGapSecondsOf(350), 15);
    EXPECT_EQ(cTrackCompiler::StopGapSecondsOf(5), 300);
}

}  // namespace
