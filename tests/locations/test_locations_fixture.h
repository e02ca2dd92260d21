/*
 * Points the program's path globals at a temporary workspace for each location test, builds a
 * schema database there and opens it as goDatabase, then closes it and resets the globals
 * afterwards. FakeHost writes every host call it receives into a list of strings, so tests can
 * compare what was asked and in what order. The fixture's helpers run SQL that must succeed, read
 * single values, insert numbered pinpoint rows in one transaction and open a second connection to
 * the same file. The SQL helpers need SetUp to have opened goDatabase.
 */
#pragma once
// Shared set-up of the location record tests: a settings folder of their
// own, a database made from the schema as goDatabase, answered message boxes
// and a fake main window.
#include "core/MessageBox.h"
#include "core/globals.h"
#include "locations/PinpointRecordsHost.h"
#include "platform/db/cDatabase.h"
#include "platform/ini/IniFile.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace locationstest {

// Host double that stores each call as text, such as "button 3 off" or "menu mnuOpen on", in the
// order the calls come.
class FakeHost : public PinpointRecordsHost {
public:
    std::vector<QString> calls;
    void SetToolbarButtonEnabled(int button, bool enabled) override
    {
        calls.push_back(QStringLiteral("button %1 %2").arg(button).arg(enabled ? "on" : "off"));
    }
    void SetMenuItemEnabled(const QString& name, bool enabled) override
    {
        calls.push_back(QStringLiteral("menu %1 %2").arg(name, enabled ? "on" : "off"));
    }
    void RemoveFixedLocationSymbols() override { calls.push_back(QStringLiteral("remove fixed symbols")); }
};

class LocationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the globals before they are pointed at this test's workspace, so no path or
        // database from an earlier test is left behind.
        ResetGlobals();
        gsSystemPath = ws.Path() + QStringLiteral("/");
        gsDBFolder = ws.Path() + QStringLiteral("/");
        gsDBName = QStringLiteral("tracking.db");
        QString error;
        // A failed ASSERT here returns from SetUp before goDatabase is made, which is why TearDown
        // checks it for null.
        ASSERT_TRUE(testsupport::MakeSchemaDatabase(ws.File("tracking.db"), &error)) << error.toStdString();
        goDatabase = std::make_shared<db::cDatabase>();
        ASSERT_TRUE(goDatabase->Open(ws.File("tracking.db"), kDefaultDBPassword));
    }
    void TearDown() override
    {
        if (goDatabase) goDatabase->Close();
        ResetGlobals();
    }

    // Returns void because gtest's ASSERT macros may only be used in functions that return void; a
    // failure ends only this call, not the caller.
    void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(goDatabase->Execute(sql, params)) << sql.toStdString() << ": "
                                                      << goDatabase->LastErrorText().toStdString();
    }
    QVariant Value(const QString& sql, const QVariantList& params = {})
    {
        return goDatabase->Scalar(sql, params);
    }
    // Example: count 3, firstNumber 5 inserts rows 5, 6 and 7 named "Place 5" to "Place 7" at "100
    // Main St" to "102 Main St", all committed together.
    void AddPinpoints(int count, int firstNumber = 1)
    {
        goDatabase->Begin();
        for (int i = 0; i < count; ++i)
            Exec(QStringLiteral("INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Address1, City, State, "
                                "ZipCode, Field2) VALUES (?, ?, ?, 'Alderbrook', 'TX', '75001-    ', '2')"),
                 {firstNumber + i, QStringLiteral("Place %1").arg(firstNumber + i),
                  QStringLiteral("%1 Main St").arg(100 + i)});
        goDatabase->Commit();
    }
    // A second program on the same database.
    std::unique_ptr<db::cDatabase> SecondConnection()
    {
        auto other = std::make_unique<db::cDatabase>();
        // EXPECT rather than ASSERT because this function returns a value; the connection is
        // returned even when Open fails.
        EXPECT_TRUE(other->Open(ws.File("tracking.db"), kDefaultDBPassword));
        return other;
    }

    static void SaveScreenshot(QWidget* window, const QString& name)
    {
        // Runs pending events first so the grab shows the latest layout and painting.
        QApplication::processEvents();
        const QPixmap picture = window->grab();
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(testsupport::SaveScreenshot(picture, name));
    }

    testsupport::TempWorkspace ws;
    MsgBoxRecorder boxes;
    FakeHost host;
};

}  // namespace locationstest
