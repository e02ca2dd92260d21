// Online backup in steps: progress, cancel, and a copy that is the state
// when it began although another connection writes while it runs.
#include "platform/db/cDatabase.h"
#include "tests/platform/db/DbTestFiles.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

// Fills Rows with 400 rows of 900 characters each in one committed transaction, so that a backup
// takes many steps.
class BackupStepsTest : public dbtest::FileTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeFile(QStringLiteral("tracking.db"), QStringLiteral("CREATE TABLE Rows (ID INTEGER PRIMARY KEY, Text TEXT)")));
        ASSERT_TRUE(database.Open(m_path, dbtest::kPassword)) << database.LastErrorText().toStdString();
        cTransaction tx(database);
        for (int i = 0; i < 400; ++i)  // about a hundred pages
            ASSERT_TRUE(database.Execute(QStringLiteral("INSERT INTO Rows (Text) VALUES (?)"), {QString(900, QLatin1Char('x'))}));
        ASSERT_TRUE(tx.Commit());
    }
    cDatabase database;
};

TEST_F(BackupStepsTest, ReportsEveryStepUpToTheWhole)
{
    std::vector<std::pair<qint64, qint64>> seen;
    const QString copy = m_ws.File(QStringLiteral("copy.db"));
    // The callback returns true to go on. With about a hundred pages and 10 as the last argument,
    // more than five calls are expected.
    ASSERT_TRUE(database.BackupTo(copy, [&seen](qint64 done, qint64 total) {
        seen.emplace_back(done, total);
        return true;
    }, 10)) << database.LastErrorText().toStdString();
    ASSERT_GT(seen.size(), 5u);
    // done must grow strictly from call to call, and the last call must report done equal to
    // total.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].first, seen[i - 1].first);
    EXPECT_EQ(seen.back().first, seen.back().second);
    cDatabase other;
    ASSERT_TRUE(other.Open(copy, dbtest::kPassword));
    EXPECT_EQ(other.Scalar(QStringLiteral("SELECT count(*) FROM Rows")).toInt(), 400);
}

TEST_F(BackupStepsTest, AnsweringFalseCancels)
{
    int steps = 0;
    // The callback answers true on its first two calls (1 < 3, 2 < 3) and false on the third (3 <
    // 3), so exactly three calls happen before BackupTo gives up.
    EXPECT_FALSE(database.BackupTo(m_ws.File(QStringLiteral("copy.db")), [&steps](qint64, qint64) { return ++steps < 3; }, 10));
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(database.LastErrorNumber(), kErrCancelled);
    // The connection works on, outside any transaction.
    EXPECT_EQ(database.TransactionDepth(), 0);
    EXPECT_TRUE(database.Execute(QStringLiteral("INSERT INTO Rows (Text) VALUES ('after')")));
}

TEST_F(BackupStepsTest, WritesOfOthersDuringTheCopyNeitherStopNorEnterIt)
{
    cDatabase writer;
    ASSERT_TRUE(writer.Open(m_path, dbtest::kPassword));
    int steps = 0;
    const QString copy = m_ws.File(QStringLiteral("copy.db"));
    ASSERT_TRUE(database.BackupTo(copy, [&](qint64, qint64) {
        ++steps;
        // A write refused while the backup runs would return false and cancel the copy.
        return writer.Execute(QStringLiteral("INSERT INTO Rows (Text) VALUES ('during')"));
    }, 10)) << database.LastErrorText().toStdString();
    // A count near the ten or so steps of an undisturbed copy shows the copy did not start over
    // after each write elsewhere.
    EXPECT_LT(steps, 30);  // no restarts
    cDatabase other;
    ASSERT_TRUE(other.Open(copy, dbtest::kPassword));
    // The copy holds the 400 rows present when it began and none of the rows inserted during it.
    EXPECT_EQ(other.Scalar(QStringLiteral("SELECT count(*) FROM Rows")).toInt(), 400);
    // The source gained one row per callback.
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT count(*) FROM Rows")).toInt(), 400 + steps);
}

}  // namespace
