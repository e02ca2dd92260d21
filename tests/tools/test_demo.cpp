// The demo as run-demo.sh makes it, processed on a clock years ahead: its
// files carry fixed past dates and its assignments run for decades, so one
// file is stored and the other fails on its unknown employee, whenever the
// demo is run.
#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "core/globals.h"
#include "platform/db/cDAO.h"
#include "processing/COM_Processing.h"
#include "processing/ProcessingState.h"
#include "tests/support/TestSupport.h"
#include "tools/makedb/MakeDatabase.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kDemo = QStringLiteral(ORV_SOURCE_DIR "/tools/demo/");

class DemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ws = std::make_unique<testsupport::TempWorkspace>();
        ResetGlobals();
        CloseLogFile();
        for (const char* d : {"data", "process", "unprocessed"}) QDir(ws->Path()).mkpath(QLatin1String(d));
        gsDBFolder = ws->Path() + QStringLiteral("/data/");
        gsDBName = QStringLiteral("tracking.db");
        gsProcessPath = ws->Path() + QStringLiteral("/process/");
        gsUnprocessedPath = ws->Path() + QStringLiteral("/unprocessed/");
        NewDatabaseSpec spec{DatabasePath(), QStringLiteral("demo"), QStringLiteral("demo-pw"), kDefaultDBPassword};
        ASSERT_EQ(MakeDatabase(spec), QString());
        goDAO = std::make_shared<cDAO>();
        ASSERT_TRUE(goDAO->DB_Connect(DatabasePath(), QStringLiteral("Zelk"), QStringLiteral("ADMIN"), kDefaultDBPassword));
        QFile records(kDemo + QStringLiteral("records.sql"));
        ASSERT_TRUE(records.open(QIODevice::ReadOnly));
        ASSERT_TRUE(goDAO->Db->Execute(QString::fromUtf8(records.readAll()))) << goDAO->Db->LastErrorText().toStdString();
        for (const char* name : {"DEMO0001.FP", "DEMO0002.FP"})
            ASSERT_TRUE(QFile::copy(kDemo + QLatin1String(name), gsProcessPath + QLatin1String(name)));
        glUserID = 1;
        gbProcessingWindow = true;
    }
    void TearDown() override
    {
        SetClockForTests(QDateTime());
        if (goDAO) goDAO->DB_Close();
        CloseLogFile();
        ResetGlobals();
    }
    long Process(const QString& name)
    {
        gsProcessFileName = name;
        gbContinueProcessing = true;
        gsDownloadProcessFolder = gsProcessPath;
        return ProcessCurrentFile(name, gsProcessPath, nullptr);
    }
    qlonglong Scalar(const QString& sql, const db::Params& params = {})
    {
        return goDAO->Db->Scalar(sql, params).toLongLong();
    }
    std::unique_ptr<testsupport::TempWorkspace> ws;
};

TEST_F(DemoTest, ProcessesAlikeYearsAhead)
{
    for (const QDateTime& now : {QDateTime(QDate(2031, 6, 15), QTime(12, 0), Qt::UTC),
                                 QDateTime(QDate(2045, 1, 2), QTime(8, 30), Qt::UTC)}) {
        SCOPED_TRACE(now.toString(Qt::ISODate).toStdString());
        SetClockForTests(now);
        if (!QFile::exists(gsProcessPath + QStringLiteral("DEMO0001.FP"))) {
            // Second round: the demo anew, as run-demo.sh --reset makes it.
            TearDown();
            SetUp();
            SetClockForTests(now);
        }
        EXPECT_EQ(Process(QStringLiteral("DEMO0001.FP")), 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM DownloadTrackingTable")), 1);
        EXPECT_GT(Scalar(QStringLiteral("SELECT count(*) FROM GPSCoordinates")), 0);
        EXPECT_FALSE(QFile::exists(gsProcessPath + QStringLiteral("DEMO0001.FP")));

        EXPECT_NE(Process(QStringLiteral("DEMO0002.FP")), 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM DownloadTrackingTable")), 1);
        EXPECT_EQ(goDAO->Db->Scalar(QStringLiteral("SELECT Extra1 FROM Extra2 WHERE OtherID = ?"),
                                    {QStringLiteral("DEMO0002.gps")}).toString(),
                  QStringLiteral("Employee not found"));
        EXPECT_TRUE(QFile::exists(gsUnprocessedPath + QStringLiteral("DEMO0002.gps")));
    }
}

}  // namespace
