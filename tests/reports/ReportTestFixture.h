/*
 * ReportDbTest opens the database file set up by CoreDbTest a second time as m_run, the connection
 * that every helper reads and writes through and that runs are handed. Tests seed
 * EmployeeTrackActivity, GPSCoordinates and CommonLocations with AddTrack, AddPoint and
 * AddLocation, build the point query with SubjectPoints, and compare what a run wrote through
 * Tables or UnwrappedLog. CompilerTest adds the state, writers, totals and fakes that a
 * cTrackCompiler takes, so one track's points can be compiled without a whole run. The fakes
 * record what they were asked, and FakeDistance makes each mileage follow from the longitudes
 * alone.
 */
#pragma once
// Fixture of the report compilation tests: the core services' database,
// opened once more as the run's own connection; fakes for the status display, the street
// addresses (by longitude) and the map distance (1 mile per 0.01 degree of
// longitude).
#include "core/CommonLocations.h"
#include "platform/db/cDatabase.h"
#include "reports/ReportServices.h"
#include "reports/ReportTotals.h"
#include "reports/ReportWriters.h"
#include "reports/cReportRun.h"
#include "reports/cTrackCompiler.h"
#include "tests/core/test_coreservices_support.h"

#include <QMap>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

// Keeps every status frame and status line in the order given but only the last run percentage,
// and drops track status and progress; ServeEvents counts its calls and then runs onServe, if set,
// so a test can act while a run is in progress.
struct FakeProgress : ReportProgress {
    QStringList frames;
    QStringList statusLines;
    // Stays -1 until SetRunProgress is called.
    int runPercent = -1;
    int served = 0;
    std::function<void()> onServe;
    void SetReportStatusFrame(const QString& s) override { frames << s; }
    void SetStatusLine(const QString& t, const QColor&) override { statusLines << t; }
    void SetRunProgress(int p) override { runPercent = p; }
    void SetTrackStatus(bool, const QString&, const QColor&) override {}
    void SetTrackProgress(int) override {}
    void ServeEvents() override
    {
        ++served;
        if (onServe) onServe();
    }
};

// Answers only for a longitude within 1e-9 of a key, scanning every entry, and otherwise returns a
// null QString; the latitude is ignored, and asked counts every lookup, hit or miss.
struct FakeAddresses : ReportAddressLookup {
    QMap<double, QString> byLongitude;
    int asked = 0;
    QString FindClosest(double lon, double) override
    {
        ++asked;
        for (auto it = byLongitude.begin(); it != byLongitude.end(); ++it)
            if (std::fabs(it.key() - lon) < 1e-9) return it.value();
        return QString();
    }
};

inline double FakeDistance(double x1, double, double x2, double)
{
    return std::fabs(x2 - x1) / 0.01 * 1000.0;
}

class ReportDbTest : public CoreDbTest {
protected:
    void SetUp() override
    {
        CoreDbTest::SetUp();
        gsDBPassword = kDefaultDBPassword;
        // If the second connection fails to open, the test stops here and prints the database's
        // error text.
        ASSERT_TRUE(m_run.Open(m_path, kDefaultDBPassword)) << m_run.LastErrorText().toStdString();
    }

    void TearDown() override
    {
        // Closes the run connection before the base class tears down, the reverse of the order
        // SetUp opened them.
        m_run.Close();
        CoreDbTest::TearDown();
    }

    // The tables a run writes.
    static constexpr const char* kWorkTables[] = {"GPSTrackingRPTHeader", "GPSTrackRPT",       "GPSDateSummary",
                                                  "VehicleDateSummary",   "EmployeeDateSummary", "VehicleGPSSummary",
                                                  "EmployeeGPSSummary",   "Extra1"};

    // Every row of the work tables, as text, to compare states.
    QString Tables()
    {
        QString out;
        for (const char* t : kWorkTables) {
            // Rows come in rowid order, so the text follows insertion order; a table whose
            // recordset cannot be opened adds nothing. A row (1, 'x') of Extra1 gives
            // "Extra1|1|x".
            auto rs = m_run.OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(t)));
            for (; rs && !rs->AtEOF(); rs->MoveNext()) {
                out += QLatin1String(t);
                for (int i = 0; i < rs->FieldCount(); ++i) out += QLatin1Char('|') + rs->Field(i).toString();
                out += QLatin1Char('\n');
            }
        }
        return out;
    }

    // The subject's points between two days, ordered by track and time:
    // vehicle 9, or employee 5.
    static SubjectQuery SubjectPoints(long firstDay, long lastDay, bool byVehicle)
    {
        SubjectQuery q;
        q.Sql = QStringLiteral(
                    "SELECT EmployeeTrackActivity.*, GPSCoordinates.* FROM EmployeeTrackActivity INNER JOIN GPSCoordinates "
                    "ON EmployeeTrackActivity.TrackID = GPSCoordinates.TrackID WHERE GPSCoordinates.RCVDate >= ? "
                    "AND GPSCoordinates.RCVDate <= ? AND EmployeeTrackActivity.%1 = ? "
                    "ORDER BY EmployeeTrackActivity.TrackID, GPSCoordinates.RcvDate, GPSCoordinates.RcvTime")
                    .arg(byVehicle ? QStringLiteral("VehicleNumber") : QStringLiteral("EmployeeNumber"));
        // Bound in order to the two date placeholders and the subject number; the column name goes
        // into the text because only values can be bound.
        q.Params = {qlonglong(firstDay), qlonglong(lastDay), qlonglong(byVehicle ? 9 : 5)};
        return q;
    }

    void AddTrack(long track, long employee, long vehicle, long date)
    {
        Exec(QStringLiteral("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) "
                            "VALUES (?,?,?,?)"),
             {qlonglong(track), qlonglong(employee), qlonglong(vehicle), qlonglong(date)});
    }
    void AddPoint(long track, long date, long time, double speed, double lon, double lat = 40.0,
                  const QString& power = QString())
    {
        // Every point gets DownloadID 1; a null power string binds SQL NULL, so PowerOnOFF is left
        // empty rather than holding empty text.
        Exec(QStringLiteral("INSERT INTO GPSCoordinates (TrackID, DownloadID, Longitude, Latitude, RCVDate, RCVTime, "
                            "Speed, PowerOnOFF) VALUES (?,1,?,?,?,?,?,?)"),
             {qlonglong(track), lon, lat, qlonglong(date), qlonglong(time), speed,
              power.isNull() ? QVariant() : QVariant(power)});
    }
    void AddLocation(const QString& name, double lon, double lat, int level = 3)
    {
        Exec(QStringLiteral("INSERT INTO CommonLocations (LocationName, Longitude, Latitude, Field2) VALUES (?,?,?,?)"),
             {name, lon, lat, QString::number(level)});
    }
    // The log with its wrapped entries joined again.
    QString UnwrappedLog()
    {
        // Removes a line break (optional carriage return) followed by eight spaces, so "a\r\n
        // b" becomes "ab".
        return LogText().remove(QRegularExpression(QStringLiteral("\\r?\\n {8}")));
    }

    db::cDatabase m_run;  // the run's own connection
};

// The per-track compiler with fakes for its neighbours.
class CompilerTest : public ReportDbTest {
protected:
    // Fills the state with report number 7, one day (20260105, 0 to 235959) and the given stop
    // interval, and reads the common locations from m_run on every call, so locations added before
    // the call are matched.
    long Compile(const std::vector<TrackPoint>& points, long reportId, long interval, long employee = 5,
                 long vehicle = 9)
    {
        m_state.CurrentReportID = reportId;
        m_state.CurrentReportNumber = 7;
        m_state.CurrentEmployeeName = QStringLiteral("Doe, Jane");
        m_state.ReportParameters = {20260105, 20260105, 0, 235959, interval};
        m_state.MaxSpeedText = QStringLiteral("55");
        CommonLocations locations;
        EXPECT_TRUE(ReadCommonLocations(m_run, locations));
        cTrackCompiler compiler({m_state, m_writers, m_totals, m_progress, m_addresses, &FakeDistance, locations});
        return compiler.ProcessIndividualGPSReport(points, employee, QString(), vehicle, QStringLiteral("Van 9"));
    }

    ReportState m_state;
    // Built after the base class, so m_run already exists here, although it is opened only in
    // SetUp.
    cReportWriters m_writers{m_run};
    cReportTotals m_totals;
    FakeProgress m_progress;
    FakeAddresses m_addresses;
};
