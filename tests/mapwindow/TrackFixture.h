/*
 * Each test gets a fresh schema database file in its own temporary workspace. The file is opened
 * with the default password through a shared cDatabase handle. Each insert helper writes one row
 * with bound parameters, widens integer ids to qlonglong for binding, and fails the test through
 * ASSERT_TRUE if the statement fails. Tests add employees and vehicles first, then tracks that
 * name them, then points that name a track. The helpers themselves do not check that referenced
 * rows exist.
 */
#pragma once
// A small tracking database per test: subjects, tracks and points written
// straight into the shipped schema.
#include "core/globals.h"
#include "platform/db/cDatabase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace tracktest {

class TrackDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset before the database is made, so the test starts from default globals.
        ResetGlobals();
        Path = Ws.File(QStringLiteral("tracking.mdb"));
        QString error;
        ASSERT_TRUE(testsupport::MakeSchemaDatabase(Path, &error)) << error.toStdString();
        Db = std::make_shared<db::cDatabase>();
        // If the open fails, the test body never runs, and no helper uses a handle that is not
        // open.
        ASSERT_TRUE(Db->Open(Path, kDefaultDBPassword));
    }
    void TearDown() override
    {
        // The handle is released before the globals are reset. The workspace and its file go
        // later, with the fixture.
        Db.reset();
        ResetGlobals();
    }
    // name is a QVariant, so any bindable value can be passed, including a null QVariant.
    void Employee(qint32 number, const QVariant& name)
    {
        ASSERT_TRUE(Db->Execute("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (?, ?)",
                                {qlonglong(number), name}));
    }
    // The tracker serial defaults to SN1 when a test does not care about it.
    void Vehicle(qint32 number, const QVariant& identifier, const QVariant& serial = QStringLiteral("SN1"))
    {
        ASSERT_TRUE(Db->Execute(
            "INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber) VALUES (?, ?, ?)",
            {qlonglong(number), identifier, serial}));
    }
    // The date is stored as an integer in TrackingDate, in whatever encoding the caller passes.
    void Track(qint32 trackId, qint32 employee, qint32 vehicle, qint32 date)
    {
        ASSERT_TRUE(Db->Execute(
            "INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES (?,?,?,?)",
            {qlonglong(trackId), qlonglong(employee), qlonglong(vehicle), qlonglong(date)}));
    }
    // Speed defaults to 30.0. Date and time are stored as integers in RCVDate and RCVTime.
    void Point(qint32 trackId, qint32 date, qint32 time, double lon, double lat, double speed = 30.0)
    {
        ASSERT_TRUE(Db->Execute("INSERT INTO GPSCoordinates (TrackID, Longitude, Latitude, RCVDate, RCVTime, Speed) "
                                "VALUES (?,?,?,?,?,?)",
                                {qlonglong(trackId), lon, lat, qlonglong(date), qlonglong(time), speed}));
    }

    testsupport::TempWorkspace Ws;
    QString Path;
    std::shared_ptr<db::cDatabase> Db;
};

}  // namespace tracktest
