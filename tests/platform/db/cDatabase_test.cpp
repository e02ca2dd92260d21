/*
 * Checks the cDatabase connection over an SQLite file: opening with a password verified against a
 * stored argon2id hash, the error numbers that refused opens, failed statements and mismatched
 * parameter lists report, and how SQLite result codes map onto those numbers. Further cases cover
 * locking between two connections on one file, nested transactions that roll back when their guard
 * leaves scope, backup, and what recordsets and prepared statements do once their connection is
 * gone. Each fixture case starts from a file that MakeFile builds from kPeopleDdl at m_path, and
 * the case opens it itself.
 */
#include "platform/db/cDatabase.h"
#include "tests/platform/db/DbTestFiles.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace db;

namespace {

// Two rows: Ann aged 30 and Bob with a Null Age. Name is unique under NOCASE, so 'ann' collides
// with 'Ann' in the error cases below.
const QString kPeopleDdl = QStringLiteral(
    "CREATE TABLE People (PersonID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE UNIQUE, Age INTEGER);"
    "INSERT INTO People VALUES (1, 'Ann', 30), (2, 'Bob', NULL);");

class DatabaseTest : public dbtest::FileTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeFile(QStringLiteral("tracking.db"), kPeopleDdl));
    }
};

TEST_F(DatabaseTest, OpensWithThePasswordAndSetsTheConnectionUp)
{
    cDatabase database;
    ASSERT_TRUE(database.Open(m_path, dbtest::kPassword)) << database.LastErrorText().toStdString();
    EXPECT_TRUE(database.IsOpen());
    EXPECT_EQ(database.LastErrorNumber(), kErrNone);
    // Open is expected to set each new connection to the WAL journal, synchronous level 1 and
    // foreign key checks off.
    EXPECT_EQ(database.Scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(database.Scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 1);  // NORMAL
    EXPECT_EQ(database.Scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 0);
    // Reopening with the same password is answered from the process cache.
    database.Close();
    EXPECT_FALSE(database.IsOpen());
    EXPECT_TRUE(database.Open(m_path, dbtest::kPassword));
}

TEST_F(DatabaseTest, OpenFailuresCarryTheirNumbers)
{
    // A plain text file, used for the kErrNotADatabase case.
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("notes.db"), "just some text, not a database at all\n"));
    // A database whose table of tables is overwritten.
    QByteArray damaged = m_ws.ReadFile(QStringLiteral("tracking.db"));
    // Makes sure the file is long enough for the 200 bytes replaced at offset 100.
    ASSERT_GT(damaged.size(), 400);
    // Bytes 100 to 299 follow the 100-byte SQLite file header, so the header still reads as SQLite
    // while the page content after it is ruined.
    damaged.replace(100, 200, QByteArray(200, '\xff'));
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("damaged.db"), damaged));
    // foreign.db is a real SQLite file holding only table Other; the case list expects it to be
    // refused as kErrNotADatabase.
    ASSERT_TRUE(dbtest::MakeTestDatabase(m_ws.File(QStringLiteral("foreign.db")),
                                         QStringLiteral("CREATE TABLE Other (A INTEGER)"), false));
    struct Case {
        const char* name;
        QString path;
        QString password;
        long expected;
    };
    // An empty password fails like a wrong one, and an empty path or a folder gives kErrCantOpen,
    // the same as a missing file.
    const Case cases[] = {
        {"wrong password", m_path, QStringLiteral("guess"), kErrBadPassword},
        {"empty password", m_path, QString(), kErrBadPassword},
        {"missing file", m_ws.File(QStringLiteral("missing.db")), dbtest::kPassword, kErrCantOpen},
        {"empty path", QString(), dbtest::kPassword, kErrCantOpen},
        {"folder", m_ws.Path(), dbtest::kPassword, kErrCantOpen},
        {"text file", m_ws.File(QStringLiteral("notes.db")), dbtest::kPassword, kErrNotADatabase},
        {"damaged file", m_ws.File(QStringLiteral("damaged.db")), dbtest::kPassword, kErrNotADatabase},
        {"sqlite without SchemaInfo", m_ws.File(QStringLiteral("foreign.db")), dbtest::kPassword, kErrNotADatabase},
    };
    for (const Case& c : cases) {
        // A refused open leaves the file as it was (no journal switch either).
        QByteArray before;
        // Only an existing regular file is read beforehand; for the missing file, the empty path
        // and the folder, before stays empty and the comparison below is skipped.
        if (QFileInfo(c.path).isFile()) {
            QFile f(c.path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
            before = f.readAll();
        }
        {
            cDatabase database;
            EXPECT_FALSE(database.Open(c.path, c.password)) << c.name;
            EXPECT_EQ(database.LastErrorNumber(), c.expected) << c.name;
            EXPECT_FALSE(database.IsOpen()) << c.name;
            // The error text must never echo the password.
            EXPECT_FALSE(database.LastErrorText().contains(dbtest::kPassword)) << c.name;
        }
        if (!before.isEmpty()) {
            QFile f(c.path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
            EXPECT_TRUE(f.readAll() == before) << c.name << ": file changed";
        }
    }
    // A refused open of a missing path must not create the file.
    EXPECT_FALSE(dbtest::FileExists(m_ws.File(QStringLiteral("missing.db"))));
}

TEST_F(DatabaseTest, OpenUncheckedSkipsThePasswordButNotTheFileChecks)
{
    cDatabase database;
    // OpenUnchecked opens without any password check.
    EXPECT_TRUE(database.OpenUnchecked(m_path));
    database.Close();
    EXPECT_FALSE(database.OpenUnchecked(m_ws.File(QStringLiteral("missing.db"))));
    EXPECT_EQ(database.LastErrorNumber(), kErrCantOpen);
    EXPECT_FALSE(dbtest::FileExists(m_ws.File(QStringLiteral("missing.db"))));

    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("notes.db"), "text, not a database\n"));
    EXPECT_FALSE(database.OpenUnchecked(m_ws.File(QStringLiteral("notes.db"))));
    EXPECT_EQ(database.LastErrorNumber(), kErrNotADatabase);
    EXPECT_FALSE(database.IsOpen());

    // With true as the second argument the connection is read only, as the DELETE refused with
    // kErrReadOnlyFile shows.
    ASSERT_TRUE(database.OpenUnchecked(m_path, true));
    EXPECT_FALSE(database.Execute(QStringLiteral("DELETE FROM People")));
    EXPECT_EQ(database.LastErrorNumber(), kErrReadOnlyFile);
}

TEST_F(DatabaseTest, SetPasswordReplacesTheStoredHash)
{
    cDatabase database;
    ASSERT_TRUE(database.OpenUnchecked(m_path));
    ASSERT_TRUE(database.SetPassword(QStringLiteral("new one")));
    // The hash lives in the SchemaInfo row keyed PasswordHash, as an argon2id encoded string
    // rather than the plain text.
    const QString stored = database.Scalar(QStringLiteral("SELECT Value FROM SchemaInfo WHERE Key='PasswordHash'")).toString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("new one")));
    database.Close();
    // After SetPassword the old password is refused and only the new one opens the file.
    EXPECT_FALSE(database.Open(m_path, dbtest::kPassword));
    EXPECT_EQ(database.LastErrorNumber(), kErrBadPassword);
    EXPECT_TRUE(database.Open(m_path, QStringLiteral("new one")));

    // A file without the row gets one.
    ASSERT_TRUE(database.Execute(QStringLiteral("DELETE FROM SchemaInfo")));
    EXPECT_TRUE(database.SetPassword(QStringLiteral("third")));
    database.Close();
    EXPECT_TRUE(database.Open(m_path, QStringLiteral("third")));
}

TEST(DatabasePassword, HashAndVerify)
{
    const QString hash = cDatabase::HashPassword(QStringLiteral("pw"));
    ASSERT_FALSE(hash.isEmpty());
    EXPECT_NE(hash, cDatabase::HashPassword(QStringLiteral("pw")));  // salted
    EXPECT_TRUE(cDatabase::VerifyPassword(hash, QStringLiteral("pw")));
    EXPECT_TRUE(cDatabase::VerifyPassword(hash, QStringLiteral("pw")));  // cached
    EXPECT_FALSE(cDatabase::VerifyPassword(hash, QStringLiteral("PW")));
    // An empty hash and a malformed hash both verify as false instead of raising an error.
    EXPECT_FALSE(cDatabase::VerifyPassword(QString(), QStringLiteral("pw")));
    EXPECT_FALSE(cDatabase::VerifyPassword(QStringLiteral("garbage"), QStringLiteral("pw")));
}

TEST_F(DatabaseTest, ExecuteBindsValuesWithQuotes)
{
    cDatabase database;
    ASSERT_TRUE(database.Open(m_path, dbtest::kPassword));
    // The value holds a single quote, a double quote and a statement; bound as a parameter it is
    // stored as plain text, and a count of 3 afterwards shows that no DROP ran.
    const QString tricky = QStringLiteral("O'Brien\"; DROP TABLE People; --");
    ASSERT_TRUE(database.Execute(QStringLiteral("INSERT INTO People (PersonID, Name, Age) VALUES (?, ?, ?)"),
                                 {3, tricky, 41.5}));
    EXPECT_EQ(database.RowsAffected(), 1);
    // PersonID is an INTEGER PRIMARY KEY and so is the rowid, which is why LastInsertRowId equals
    // the explicit 3.
    EXPECT_EQ(database.LastInsertRowId(), 3);
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT Name FROM People WHERE PersonID = ?"), {3}).toString(), tricky);
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT count(*) FROM People")).toInt(), 3);
    // Null and Boolean parameters.
    ASSERT_TRUE(database.Execute(QStringLiteral("UPDATE People SET Age = ? WHERE PersonID = ?"), {QVariant(), 1}));
    // A Null column comes back as a null QVariant that is still valid; only a query with no row at
    // all gives an invalid value.
    EXPECT_TRUE(database.Scalar(QStringLiteral("SELECT Age FROM People WHERE PersonID = 1")).isNull());
    EXPECT_TRUE(database.Scalar(QStringLiteral("SELECT Age FROM People WHERE PersonID = 1")).isValid());
    ASSERT_TRUE(database.Execute(QStringLiteral("UPDATE People SET Age = ? WHERE PersonID = 1"), {true}));
    // true is bound as the integer 1.
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT Age FROM People WHERE PersonID = 1")).toLongLong(), 1);
    // No row: an invalid value.
    EXPECT_FALSE(database.Scalar(QStringLiteral("SELECT Age FROM People WHERE PersonID = 99")).isValid());
    // Several statements without parameters.
    EXPECT_TRUE(database.Execute(QStringLiteral("UPDATE People SET Age = 1; UPDATE People SET Age = Age + 1;")));
    // Three rows by now (Ann, Bob and the inserted row 3), each set to 1 and then raised to 2, so
    // the sum is 3 × 2 = 6.
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT sum(Age) FROM People")).toInt(), 6);
}

TEST_F(DatabaseTest, ErrorsMapOntoTheSuiteNumbers)
{
    cDatabase database;
    ASSERT_TRUE(database.Open(m_path, dbtest::kPassword));
    struct Case {
        const char* sql;
        long expected;
    };
    // An empty statement counts as a syntax error, and abs called with two arguments falls through
    // to kErrOther.
    const Case cases[] = {
        {"INSERT INTO People (PersonID, Name) VALUES (1, 'Dup')", kErrDuplicateKey},
        {"INSERT INTO People (PersonID, Name) VALUES (7, 'ann')", kErrDuplicateKey},  // unique, no case
        {"SELECT Nosuch FROM People", kErrUnknownName},
        {"SELECT * FROM Nowhere", kErrNoSuchTable},
        {"SELEC * FROM People", kErrSyntax},
        {"SELECT * FROM People WHERE", kErrSyntax},
        {"", kErrSyntax},
        {"SELECT abs('a', 'b')", kErrOther},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(database.Execute(QString::fromLatin1(c.sql))) << c.sql;
        EXPECT_EQ(database.LastErrorNumber(), c.expected) << c.sql;
        EXPECT_FALSE(database.LastErrorText().isEmpty()) << c.sql;
    }
    // None of the failing statements changed the table: it still holds its two rows.
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT count(*) FROM People")).toInt(), 2);

    // Parameter lists must fit the statement.
    EXPECT_FALSE(database.Execute(QStringLiteral("UPDATE People SET Age = ? WHERE PersonID = ?"), {1}));
    EXPECT_EQ(database.LastErrorNumber(), kErrUnknownName);
    EXPECT_FALSE(database.Execute(QStringLiteral("UPDATE People SET Age = ? WHERE PersonID = 1")));
    EXPECT_EQ(database.LastErrorNumber(), kErrUnknownName);
    EXPECT_FALSE(database.Execute(QStringLiteral("UPDATE People SET Age = 1"), {1}));
    EXPECT_EQ(database.LastErrorNumber(), kErrOther);
    EXPECT_FALSE(database.Execute(QStringLiteral("UPDATE People SET Age = ?; UPDATE People SET Age = 2"), {1}));
    EXPECT_EQ(database.LastErrorNumber(), kErrSyntax);
    // Scalar and OpenRecordset of both types check their parameter lists the same way and fail
    // without a result.
    EXPECT_FALSE(database.Scalar(QStringLiteral("SELECT ?")).isValid());
    EXPECT_EQ(database.LastErrorNumber(), kErrUnknownName);
    EXPECT_EQ(database.OpenRecordset(QStringLiteral("SELECT * FROM People WHERE Age = ?")), nullptr);
    EXPECT_EQ(database.LastErrorNumber(), kErrUnknownName);
    EXPECT_EQ(database.OpenRecordset(QStringLiteral("SELECT * FROM People WHERE Age = ?"), RecordsetType::Dynaset), nullptr);
    EXPECT_EQ(database.LastErrorNumber(), kErrUnknownName);
    // After all these failures the connection still answers, and Ann's Age is still 30.
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT Age FROM People WHERE PersonID = 1")).toInt(), 30);
}

TEST(DatabaseMapError, TableOfCodes)
{
    struct Case {
        int code;
        const char* message;
        long expected;
    };
    // A generic SQLITE_CONSTRAINT is still read as a duplicate key when its message names UNIQUE,
    // while NOT NULL goes to kErrOther; SQLITE_ERROR is split by message text into unknown name,
    // no such table, syntax or other.
    const Case cases[] = {
        {SQLITE_OK, "", kErrNone},
        {SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: T.A", kErrDuplicateKey},
        {SQLITE_CONSTRAINT_PRIMARYKEY, "PRIMARY KEY constraint failed", kErrDuplicateKey},
        {SQLITE_CONSTRAINT, "UNIQUE constraint failed: T.A", kErrDuplicateKey},
        {SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: T.A", kErrOther},
        {SQLITE_BUSY, "database is locked", kErrLocked},
        {SQLITE_LOCKED, "database table is locked", kErrLocked},
        {SQLITE_NOTADB, "file is not a database", kErrNotADatabase},
        {SQLITE_CORRUPT, "database disk image is malformed", kErrNotADatabase},
        {SQLITE_ERROR, "no such column: X", kErrUnknownName},
        {SQLITE_ERROR, "no such table: X", kErrNoSuchTable},
        {SQLITE_ERROR, "near \"SELEC\": syntax error", kErrSyntax},
        {SQLITE_READONLY, "attempt to write a readonly database", kErrReadOnlyFile},
        {SQLITE_CANTOPEN, "unable to open database file", kErrCantOpen},
        {SQLITE_IOERR, "disk I/O error", kErrOther},
        {SQLITE_ERROR, "something else", kErrOther},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cDatabase::MapError(c.code, QString::fromLatin1(c.message)), c.expected) << c.message;
}

TEST_F(DatabaseTest, ASecondWriterIsLockedOut)
{
    cDatabase first;
    cDatabase second;
    ASSERT_TRUE(first.Open(m_path, dbtest::kPassword));
    ASSERT_TRUE(second.Open(m_path, dbtest::kPassword));
    // The second connection waits at most 50 ms for a lock before it gives up.
    second.SetBusyTimeout(50);
    ASSERT_TRUE(first.Begin());
    ASSERT_TRUE(first.Execute(QStringLiteral("UPDATE People SET Age = 5")));
    // While the first connection holds an open write transaction, the second one's write times out
    // with kErrLocked.
    EXPECT_FALSE(second.Execute(QStringLiteral("UPDATE People SET Age = 6")));
    EXPECT_EQ(second.LastErrorNumber(), kErrLocked);
    // Begin already fails, so it claims the write lock at once instead of at the first write; the
    // failed Begin leaves the depth at 0.
    EXPECT_FALSE(second.Begin());
    EXPECT_EQ(second.LastErrorNumber(), kErrLocked);
    EXPECT_EQ(second.TransactionDepth(), 0);
    // Readers still see the last committed state meanwhile.
    EXPECT_EQ(second.Scalar(QStringLiteral("SELECT Age FROM People WHERE PersonID = 1")).toInt(), 30);
    ASSERT_TRUE(first.Commit());
    // Once the first connection commits, the second one can write again.
    EXPECT_TRUE(second.Execute(QStringLiteral("UPDATE People SET Age = 6")));
}

TEST_F(DatabaseTest, DefaultBusyTimeoutAppliesToNewConnections)
{
    // The default is process-wide, so it is saved here and put back once both connections have
    // opened with 20 ms.
    const int saved = cDatabase::DefaultBusyTimeout();
    cDatabase::SetDefaultBusyTimeout(20);
    cDatabase first;
    cDatabase second;
    ASSERT_TRUE(first.Open(m_path, dbtest::kPassword));
    ASSERT_TRUE(second.Open(m_path, dbtest::kPassword));
    cDatabase::SetDefaultBusyTimeout(saved);
    ASSERT_TRUE(first.Begin());
    // The second connection still times out after the default was restored, so the value is fixed
    // when a connection opens.
    EXPECT_FALSE(second.Begin());
    EXPECT_EQ(second.LastErrorNumber(), kErrLocked);
    first.Rollback();
}

TEST_F(DatabaseTest, TransactionsRollBackOnScopeExitAndNest)
{
    cDatabase database;
    ASSERT_TRUE(database.Open(m_path, dbtest::kPassword));
    {
        // Destroying a cTransaction that was never committed rolls back its work.
        cTransaction tx(database);
        ASSERT_TRUE(tx.Active());
        ASSERT_TRUE(database.Execute(QStringLiteral("DELETE FROM People")));
    }
    EXPECT_EQ(database.TransactionDepth(), 0);
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT count(*) FROM People")).toInt(), 2);

    {
        cTransaction outer(database);
        ASSERT_TRUE(database.Execute(QStringLiteral("UPDATE People SET Age = 1 WHERE PersonID = 1")));
        {
            cTransaction inner(database);
            EXPECT_EQ(database.TransactionDepth(), 2);
            ASSERT_TRUE(database.Execute(QStringLiteral("DELETE FROM People WHERE PersonID = 2")));
        }  // inner rolled back: row 2 stays
        {
            cTransaction inner(database);
            ASSERT_TRUE(database.Execute(QStringLiteral("UPDATE People SET Age = 2 WHERE PersonID = 2")));
            // An inner commit keeps its change inside the outer transaction; only the outer commit
            // makes it durable.
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_EQ(database.TransactionDepth(), 1);
        EXPECT_TRUE(outer.Commit());
        EXPECT_FALSE(outer.Commit());  // only once
    }
    EXPECT_EQ(database.TransactionDepth(), 0);
    // Row 2 survived the first inner rollback and carries Age 2 from the second, committed inner
    // transaction.
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT count(*) FROM People")).toInt(), 2);
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT Age FROM People WHERE PersonID = 1")).toInt(), 1);
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT Age FROM People WHERE PersonID = 2")).toInt(), 2);

    // Explicit rollback; and a commit with nothing open fails.
    {
        cTransaction tx(database);
        database.Execute(QStringLiteral("DELETE FROM People"));
        tx.Rollback();
    }
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT count(*) FROM People")).toInt(), 2);
    // With no transaction open, both Commit and Rollback fail.
    EXPECT_FALSE(database.Commit());
    EXPECT_FALSE(database.Rollback());
}

TEST_F(DatabaseTest, CloseRollsBackAnOpenTransaction)
{
    cDatabase database;
    ASSERT_TRUE(database.Open(m_path, dbtest::kPassword));
    ASSERT_TRUE(database.Begin());
    ASSERT_TRUE(database.Execute(QStringLiteral("DELETE FROM People")));
    // Close rolls back the open transaction, so reopening shows both rows and a depth of 0.
    database.Close();
    ASSERT_TRUE(database.Open(m_path, dbtest::kPassword));
    EXPECT_EQ(database.TransactionDepth(), 0);
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT count(*) FROM People")).toInt(), 2);
}

TEST_F(DatabaseTest, BackupToMakesAnOpenableCopy)
{
    cDatabase database;
    ASSERT_TRUE(database.Open(m_path, dbtest::kPassword));
    ASSERT_TRUE(database.Execute(QStringLiteral("INSERT INTO People (PersonID, Name) VALUES (3, 'Cy')")));
    const QString copy = m_ws.File(QStringLiteral("copy.db"));
    ASSERT_TRUE(database.BackupTo(copy)) << database.LastErrorText().toStdString();
    cDatabase other;
    ASSERT_TRUE(other.Open(copy, dbtest::kPassword));
    EXPECT_EQ(other.Scalar(QStringLiteral("SELECT count(*) FROM People")).toInt(), 3);

    // A target inside a folder that does not exist gives kErrCantOpen.
    EXPECT_FALSE(database.BackupTo(m_ws.File(QStringLiteral("no/such/folder/copy.db"))));
    EXPECT_EQ(database.LastErrorNumber(), kErrCantOpen);
}

TEST_F(DatabaseTest, ClosedConnectionRefusesWork)
{
    // A cDatabase that was never opened refuses every call; Execute reports kErrObjectInvalid.
    cDatabase database;
    EXPECT_FALSE(database.Execute(QStringLiteral("SELECT 1")));
    EXPECT_EQ(database.LastErrorNumber(), kErrObjectInvalid);
    EXPECT_EQ(database.OpenRecordset(QStringLiteral("SELECT 1")), nullptr);
    EXPECT_EQ(database.Prepare(QStringLiteral("SELECT 1")), nullptr);
    EXPECT_FALSE(database.Begin());
    EXPECT_FALSE(database.BackupTo(m_ws.File(QStringLiteral("x.db"))));
}

TEST_F(DatabaseTest, ClosingTheConnectionClosesItsRecordsetsAndStatements)
{
    // The connection is held in a unique_ptr so that reset can destroy it while the recordsets and
    // the statement live on.
    auto database = std::make_unique<cDatabase>();
    ASSERT_TRUE(database->Open(m_path, dbtest::kPassword));
    auto snapshot = database->OpenRecordset(QStringLiteral("SELECT * FROM People"));
    auto dynaset = database->OpenRecordset(QStringLiteral("SELECT * FROM People"), RecordsetType::Dynaset);
    auto statement = database->Prepare(QStringLiteral("SELECT * FROM People"));
    ASSERT_TRUE(snapshot && dynaset && statement);
    // After the connection is destroyed, every recordset and statement call fails and reports
    // kErrObjectInvalid.
    database.reset();
    EXPECT_FALSE(snapshot->IsOpen());
    EXPECT_FALSE(dynaset->IsOpen());
    EXPECT_FALSE(dynaset->Field(QStringLiteral("Name")).isValid());
    EXPECT_EQ(dynaset->LastErrorNumber(), kErrObjectInvalid);
    EXPECT_FALSE(dynaset->AddNew());
    EXPECT_FALSE(dynaset->MoveNext());
    EXPECT_FALSE(statement->Step());
    EXPECT_EQ(statement->LastErrorNumber(), kErrObjectInvalid);
    EXPECT_FALSE(statement->Execute());
}

TEST_F(DatabaseTest, CloseWritesTheJournalBack)
{
    cDatabase database;
    ASSERT_TRUE(database.Open(m_path, dbtest::kPassword));
    ASSERT_TRUE(database.Execute(QStringLiteral("INSERT INTO People (PersonID, Name) VALUES (3, 'Cy')")));
    // Close must write the WAL journal back into the main file; a copy of the main file alone
    // would otherwise miss the insert.
    database.Close();
    // A plain copy of the main file alone holds the row.
    const QString copy = m_ws.File(QStringLiteral("plain.db"));
    ASSERT_TRUE(QFile::copy(m_path, copy));
    cDatabase other;
    ASSERT_TRUE(other.Open(copy, dbtest::kPassword));
    EXPECT_EQ(other.Scalar(QStringLiteral("SELECT count(*) FROM People")).toInt(), 3);
}

}  // namespace
