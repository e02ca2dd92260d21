// The cleaner's own lookup of serial numbers, on a database made from the
// shipped schema.
#include "processing/cFileAnalizer.h"

#include "core/globals.h"
#include "platform/db/cDAO.h"
#include "tests/processing/TrackerTestFiles.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class CleanDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Globals are reset first, so no connection or path from an earlier test is still in
        // place.
        ResetGlobals();
        gsDBFolder = m_ws.Path() + QLatin1Char('/');
        gsDBName = QStringLiteral("track.db");
        const QString dbPath = gsDBFolder + gsDBName;
        QString error;
        ASSERT_TRUE(testsupport::MakeSchemaDatabase(dbPath, &error)) << error.toStdString();
        goDAO = std::make_shared<cDAO>();
        ASSERT_TRUE(goDAO->DB_Connect(dbPath, QStringLiteral("Zelk"), QStringLiteral("ADMIN"),
                                      kDefaultDBPassword));
        // Without this row no serial would be registered, and the serial header would be dropped.
        ASSERT_TRUE(goDAO->Db->Execute(
            QStringLiteral("INSERT INTO VehicleInfo (VehicleNumber, TrackerSerialNumber) VALUES (?, ?)"),
            {qlonglong(5), QStringLiteral("SN100")}));
    }
    void TearDown() override
    {
        // The connection is released before the globals are reset, so nothing still holds the
        // database file.
        goDAO.reset();
        ResetGlobals();
    }
    testsupport::TempWorkspace m_ws;
};

TEST_F(CleanDatabaseTest, SerialHeaderKeptOnlyForARegisteredUnit)
{
    const QString path = m_ws.File(QStringLiteral("UNIT.GPS"));
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("UNIT.GPS"),
                               trackertest::ReadAll(trackertest::DataFile(QStringLiteral("clean_serial.GPS")))));
    // Unlike test_clean.cpp, no lookup is passed, so the serial must be found through the database
    // set up above.
    cFileAnalizer cleaner;
    ASSERT_TRUE(cleaner.AnalizeFile(path, path + QStringLiteral("_temp")));
    EXPECT_EQ(trackertest::ReadAll(path),
              trackertest::ReadAll(trackertest::DataFile(QStringLiteral("clean_serial.expected"))));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("_temp")));
}

}  // namespace
