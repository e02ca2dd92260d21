/*
 * Drives prepared statements from cDatabase against a small file database. It covers binding,
 * repeated Run calls inside one transaction, reading columns by type and by NULL, and resetting.
 * It also checks where errors are recorded: Prepare failures go on the connection, and failures of
 * a prepared statement go on the statement. Each test gets a freshly created file with the Points
 * table.
 */
#include "platform/db/cDatabase.h"
#include "tests/platform/db/DbTestFiles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

// The primary key is the pair (TrackID, RCVTime), so inserting the same pair twice fails with
// kErrDuplicateKey while the same RCVTime under another TrackID is accepted.
class StatementTest : public dbtest::FileTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeFile(
            QStringLiteral("points.db"), QStringLiteral("CREATE TABLE Points (TrackID INTEGER, RCVTime INTEGER, Longitude REAL, Note TEXT,"
                                   " Raw BLOB, PRIMARY KEY (TrackID, RCVTime))")));
        // An ASSERT in SetUp aborts the test before its body runs if the file cannot be made or
        // opened.
        ASSERT_TRUE(m_db.Open(m_path, dbtest::kPassword));
    }
    cDatabase m_db;
};

TEST_F(StatementTest, BulkInsertThroughFastPathsInOneTransaction)
{
    auto insert = m_db.Prepare(QStringLiteral("INSERT INTO Points (TrackID, RCVTime, Longitude, Note) VALUES (?, ?, ?, ?)"));
    ASSERT_TRUE(insert);
    {
        // The transaction is scoped to this block, and Commit is called before the block ends.
        cTransaction tx(m_db);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_TRUE(insert->BindInt64(1, 7));
            // RCVTime runs from 120000 to 120999, so no two of the 1000 rows share a key.
            ASSERT_TRUE(insert->BindInt64(2, 120000 + i));
            ASSERT_TRUE(insert->BindDouble(3, -87.5 - i / 1000.0));
            // Odd i binds text that holds a quote, which goes in through binding without escaping.
            // Even i binds NULL, so exactly 500 of the 1000 notes are NULL.
            ASSERT_TRUE(i % 2 ? insert->BindText(4, QStringLiteral("n'%1").arg(i)) : insert->BindNull(4));
            ASSERT_TRUE(insert->Run()) << insert->LastErrorText().toStdString();
        }
        ASSERT_TRUE(tx.Commit());
    }
    EXPECT_EQ(m_db.Scalar(QStringLiteral("SELECT count(*) FROM Points")).toInt(), 1000);
    // count(Note) skips NULLs and leaves the 500 odd rows.
    EXPECT_EQ(m_db.Scalar(QStringLiteral("SELECT count(Note) FROM Points")).toInt(), 500);

    // Duplicate key through the statement: 3022, and the statement is usable afterwards.
    EXPECT_FALSE(insert->Execute({7, 120000, 0.0, QStringLiteral("dup")}));
    // The pair (7, 120000) was inserted when i was 0; Execute binds the list to parameters 1 to 4
    // in order and reports the clash on the statement.
    EXPECT_EQ(insert->LastErrorNumber(), kErrDuplicateKey);
    // (8, 120000) is a new pair; a success sets the error number back to kErrNone, so it does not
    // keep the failure before it.
    EXPECT_TRUE(insert->Execute({8, 120000, 0.0, QVariant()}));
    EXPECT_EQ(insert->LastErrorNumber(), kErrNone);
}

TEST_F(StatementTest, ReadsColumnsByTypeAndNull)
{
    // x'00ff' is a two-byte blob literal; the second row leaves Longitude, Note and Raw NULL.
    ASSERT_TRUE(m_db.Execute(QStringLiteral("INSERT INTO Points VALUES (1, 10, 1.25, 'a', x'00ff'), (1, 20, NULL, NULL, NULL)")));
    auto select = m_db.Prepare(QStringLiteral("SELECT TrackID, RCVTime, Longitude, Note, Raw FROM Points "
                                              "WHERE TrackID = ? ORDER BY RCVTime"));
    ASSERT_TRUE(select);
    EXPECT_EQ(select->ColumnCount(), 5);
    EXPECT_EQ(select->ColumnName(2), QStringLiteral("Longitude"));
    // Parameters are numbered from 1, while columns are numbered from 0, as ColumnName(2) naming
    // Longitude shows.
    ASSERT_TRUE(select->Bind(1, 1));
    ASSERT_TRUE(select->Step());
    EXPECT_EQ(select->ColumnInt64(1), 10);
    EXPECT_DOUBLE_EQ(select->ColumnDouble(2), 1.25);
    // Column returns a QVariant whose type follows the stored value: an integer gives LongLong and
    // a real gives Double.
    EXPECT_EQ(select->Column(1).typeId(), QMetaType::LongLong);
    EXPECT_EQ(select->Column(2).typeId(), QMetaType::Double);
    EXPECT_EQ(select->ColumnText(3), QStringLiteral("a"));
    EXPECT_EQ(select->Column(4).toByteArray(), QByteArray("\x00\xff", 2));
    ASSERT_TRUE(select->Step());
    EXPECT_TRUE(select->ColumnIsNull(2));
    EXPECT_TRUE(select->Column(3).isNull());
    // ColumnText on NULL yields an empty string, while Column yields a null QVariant.
    EXPECT_TRUE(select->ColumnText(3).isEmpty());
    // Running past the last row makes Step return false and Done return true, and no error is
    // recorded, so the end of the rows is not a failure.
    EXPECT_FALSE(select->Step());
    EXPECT_TRUE(select->Done());
    EXPECT_EQ(select->LastErrorNumber(), kErrNone);

    // Reset keeps the bindings; new bindings select other rows.
    ASSERT_TRUE(select->Reset());
    // Reset clears Done and keeps TrackID bound to 1, so the first row is found again.
    EXPECT_FALSE(select->Done());
    EXPECT_TRUE(select->Step());
    ASSERT_TRUE(select->Reset());
    // With the bindings cleared the parameter is NULL, and "TrackID = NULL" matches no row, so
    // Step returns false at once.
    ASSERT_TRUE(select->ClearBindings());
    EXPECT_FALSE(select->Step());
    EXPECT_TRUE(select->Done());
}

TEST_F(StatementTest, PrepareFailuresAreReportedOnTheConnection)
{
    // A failed Prepare returns nullptr, and the reason is read from the connection because no
    // statement exists to hold it.
    EXPECT_EQ(m_db.Prepare(QStringLiteral("SELECT Nosuch FROM Points")), nullptr);
    EXPECT_EQ(m_db.LastErrorNumber(), kErrUnknownName);
    // Text that is only blanks counts as a syntax error and is not an empty success.
    EXPECT_EQ(m_db.Prepare(QStringLiteral("   ")), nullptr);
    EXPECT_EQ(m_db.LastErrorNumber(), kErrSyntax);
    auto ok = m_db.Prepare(QStringLiteral("SELECT 1"));
    ASSERT_TRUE(ok);
    // "SELECT 1" has no parameters, so index 5 is out of range; the failure is kept on the
    // statement itself.
    EXPECT_FALSE(ok->Bind(5, 1));  // no such parameter
    EXPECT_NE(ok->LastErrorNumber(), kErrNone);
}

}  // namespace
