#pragma once
// Fixture of the report compilation tests: a database made from the shipped
// schema, opened as the program opens it (goDAO, goDatabase) and once more as
// the run's own connection; fakes for the status display, the street
// addresses (by longitude) and the map distance (1 mile per 0.01 degree of
// longitude).
#include "core/COM_Error.h"
#include "core/globals.h"
#include "platform/db/cDAO.h"
#include "platform/db/cDatabase.h"
#include "reports/ReportServices.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

struct FakeProgress : ReportProgress {
    QStringList frames;
    QStringList statusLines;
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

class ReportDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        m_path = m_ws.File(QStringLiteral("tracking.mdb"));
        QString error;
        ASSERT_TRUE(testsupport::MakeSchemaDatabase(m_path, &error)) << error.toStdString();
        gsDBFolder = m_ws.Path() + QStringLiteral("/");
        gsDBName = QStringLiteral("tracking.mdb");
        gsDBPassword = kDefaultDBPassword;
        goDAO = std::make_shared<cDAO>();
        ASSERT_TRUE(goDAO->DB_Connect(m_path, QStringLiteral("ws"), QStringLiteral("admin"), kDefaultDBPassword));
        goDatabase = goDAO->Db;
        ASSERT_TRUE(m_run.Open(m_path, kDefaultDBPassword)) << m_run.LastErrorText().toStdString();
    }

    void TearDown() override
    {
        m_run.Close();
        goDatabase.reset();
        if (goDAO) goDAO->DB_Close();
        goDAO.reset();
        CloseLogFile();
        ResetGlobals();
    }

    void Exec(const QString& sql, const db::Params& params = {})
    {
        ASSERT_TRUE(m_run.Execute(sql, params)) << sql.toStdString() << ": " << m_run.LastErrorText().toStdString();
    }
    qlonglong Count(const QString& sql, const db::Params& params = {})
    {
        return m_run.Scalar(sql, params).toLongLong();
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
    QString LogText()
    {
        CloseLogFile();
        QFile f(LogFilePath());
        if (!f.open(QIODevice::ReadOnly)) return QString();
        // Entries wrap into indented lines: joined again here.
        return QString::fromUtf8(f.readAll()).remove(QRegularExpression(QStringLiteral("\\r?\\n {8}")));
    }

    testsupport::TempWorkspace m_ws;
    QString m_path;
    db::cDatabase m_run;
};
