/*
 * Tests cDAO, a connection wrapper that reports each failure in two fields: LastErrorNumber holds
 * an engine error number, and LastErrorCode holds a code for the kind of operation that failed,
 * such as stat, dyn, exec, connect or backup. Failures also go to an optional cDaoError callback.
 * Each DAOTest starts on a fresh file from MakeTestDatabase holding two employees and an empty
 * table, connected with kPassword. Tests set the error fields dirty before a call to show that a
 * successful call clears them, then check results and codes for both good and failing input.
 */
#include "platform/db/cDAO.h"
#include "tests/platform/db/DbTestFiles.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace db;

namespace {

// Name is NOCASE and UNIQUE, so 'ANN' finds Ann and 'ann' collides with her. Rows go in as 41 then
// 7, so ordering by key puts Bob first.
const QString kDaoDdl = QStringLiteral(
    "CREATE TABLE EmployeeInfo (EmployeeNumber INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE UNIQUE);"
    "CREATE TABLE Empty (ID INTEGER);"
    "INSERT INTO EmployeeInfo VALUES (41, 'Ann'), (7, 'Bob');");

class DAOTest : public dbtest::FileTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeFile(QStringLiteral("tracking.mdb"), kDaoDdl));
        // The connection is asserted in SetUp, so every test body starts connected to this file.
        ASSERT_TRUE(m_dao.DB_Connect(m_path, QString(), QStringLiteral("Admin"), dbtest::kPassword));
    }
    // Makes the error variables dirty so a test sees that the next call clears them.
    void Dirty()
    {
        // Any nonzero value will do; ExpectClean then needs both fields back at 0.
        m_dao.LastErrorNumber = 1;
        m_dao.LastErrorCode = 1;
    }
    void ExpectClean(const char* what)
    {
        EXPECT_EQ(m_dao.LastErrorNumber, 0) << what;
        EXPECT_EQ(m_dao.LastErrorCode, 0) << what;
    }
    cDAO m_dao;
};

TEST_F(DAOTest, ConnectSetsTheState)
{
    EXPECT_TRUE(m_dao.IsConnected);
    ASSERT_TRUE(m_dao.Db);
    EXPECT_TRUE(m_dao.Db->IsOpen());
    ExpectClean("connect");
    // DB_Size reports the file's size on disk, which is nonzero even for this small file.
    EXPECT_EQ(m_dao.DB_Size(), QFileInfo(m_path).size());
    EXPECT_GT(m_dao.DB_Size(), 0);
}

TEST_F(DAOTest, ConnectFailuresRecordCode10AndLeaveTheStateAlone)
{
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("text.mdb"), "plain text"));
    struct Case {
        const char* name;
        QString path;
        QString password;
        long number;
    };
    const Case cases[] = {
        {"wrong password", m_path, QStringLiteral("wrong"), kErrBadPassword},
        {"missing file", m_ws.File(QStringLiteral("missing.mdb")), dbtest::kPassword, kErrCantOpen},
        {"not a database", m_ws.File(QStringLiteral("text.mdb")), dbtest::kPassword, kErrNotADatabase},
    };
    // Each bad input is tried twice: on a never-connected object and on the connected m_dao. The
    // second try shows that a failed connect does not drop the working connection.
    for (const Case& c : cases) {
        cDAO fresh;
        EXPECT_FALSE(fresh.DB_Connect(c.path, QString(), QStringLiteral("Admin"), c.password)) << c.name;
        // The code is kCodeConnect whatever the cause; only LastErrorNumber tells a wrong
        // password, a missing file and a non-database apart.
        EXPECT_EQ(fresh.LastErrorCode, cDAO::kCodeConnect) << c.name;
        EXPECT_EQ(fresh.LastErrorNumber, c.number) << c.name;
        EXPECT_FALSE(fresh.IsConnected) << c.name;
        // A cDAO that never connected reports -1 as its size.
        EXPECT_EQ(fresh.DB_Size(), -1) << c.name;

        // A connected object stays connected on its old database.
        EXPECT_FALSE(m_dao.DB_Connect(c.path, QString(), QStringLiteral("Admin"), c.password)) << c.name;
        EXPECT_EQ(m_dao.LastErrorCode, cDAO::kCodeConnect) << c.name;
        EXPECT_TRUE(m_dao.IsConnected) << c.name;
        EXPECT_TRUE(m_dao.Records_Exist(QStringLiteral("SELECT * FROM EmployeeInfo"))) << c.name;
    }
    // Trying to connect to a missing file does not create it.
    EXPECT_FALSE(dbtest::FileExists(m_ws.File(QStringLiteral("missing.mdb"))));
}

TEST_F(DAOTest, MaxIdValue)
{
    struct Case {
        const char* table;
        const char* column;
        qint64 expected;
        int code;
    };
    // MaxID_Value returns the largest value plus one: the largest key is 41, so 42 comes back, and
    // an empty table gives 1. A misspelled column, an unknown table, an empty name, or names
    // carrying SQL text such as ") FROM ...; --" or "WHERE 1=0" all give 0 with kCodeStat.
    const Case cases[] = {
        {"EmployeeInfo", "EmployeeNumber", 42, 0},
        {"Empty", "ID", 1, 0},
        {"EmployeeInfo", "EmployeeNumbr", 0, cDAO::kCodeStat},
        {"Nowhere", "ID", 0, cDAO::kCodeStat},
        {"EmployeeInfo", "EmployeeNumber) FROM EmployeeInfo; --", 0, cDAO::kCodeStat},
        {"EmployeeInfo WHERE 1=0", "EmployeeNumber", 0, cDAO::kCodeStat},
        {"", "ID", 0, cDAO::kCodeStat},
    };
    for (const Case& c : cases) {
        Dirty();
        EXPECT_EQ(m_dao.MaxID_Value(QString::fromLatin1(c.table), QString::fromLatin1(c.column)), c.expected)
            << c.table << "." << c.column;
        EXPECT_EQ(m_dao.LastErrorCode, c.code) << c.table << "." << c.column;
        // Only zero against nonzero is compared here, because the engine number differs from case
        // to case; the lines below pin one of them.
        EXPECT_EQ(m_dao.LastErrorNumber != 0, c.code != 0) << c.table << "." << c.column;
    }
    Dirty();
    m_dao.MaxID_Value(QStringLiteral("EmployeeInfo"), QStringLiteral("EmployeeNumbr"));
    EXPECT_EQ(m_dao.LastErrorNumber, kErrUnknownName);
}

TEST_F(DAOTest, RecordsExist)
{
    Dirty();
    // The value is bound as a parameter, and NOCASE lets 'ANN' match the stored 'Ann'.
    EXPECT_TRUE(m_dao.Records_Exist(QStringLiteral("SELECT * FROM EmployeeInfo WHERE Name = ?"), {QStringLiteral("ANN")}));
    ExpectClean("found");
    Dirty();
    // The quote in O'Neil is bound, not spliced into the SQL, so the query runs and simply finds
    // nothing, leaving the error fields clean.
    EXPECT_FALSE(m_dao.Records_Exist(QStringLiteral("SELECT * FROM EmployeeInfo WHERE Name = ?"), {QStringLiteral("O'Neil")}));
    ExpectClean("no rows");
    Dirty();
    // "FORM" makes the statement fail to compile, and the result is false with kErrSyntax rather
    // than a quiet "no rows".
    EXPECT_FALSE(m_dao.Records_Exist(QStringLiteral("SELECT * FORM EmployeeInfo")));
    EXPECT_EQ(m_dao.LastErrorCode, cDAO::kCodeStat);
    EXPECT_EQ(m_dao.LastErrorNumber, kErrSyntax);
}

TEST_F(DAOTest, RecoCount)
{
    // The recursive CTE inserts the IDs 1 through 250 into Empty in one statement.
    ASSERT_TRUE(m_dao.Exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
        "INSERT INTO Empty (ID) SELECT i FROM n")));
    Dirty();
    EXPECT_EQ(m_dao.Reco_Count(QStringLiteral("SELECT * FROM Empty")), 250);
    ExpectClean("250 rows");
    // IDs 241 to 250 satisfy ID > 240, which makes 10 rows.
    EXPECT_EQ(m_dao.Reco_Count(QStringLiteral("SELECT * FROM Empty WHERE ID > ?"), {240}), 10);
    EXPECT_EQ(m_dao.Reco_Count(QStringLiteral("SELECT * FROM Empty WHERE ID < 0")), 0);
    ExpectClean("no rows");
    // A missing table returns 0 just like an empty result; only the error fields tell the two
    // apart.
    EXPECT_EQ(m_dao.Reco_Count(QStringLiteral("SELECT * FROM Nowhere")), 0);
    EXPECT_EQ(m_dao.LastErrorCode, cDAO::kCodeStat);
    EXPECT_EQ(m_dao.LastErrorNumber, kErrNoSuchTable);
}

TEST_F(DAOTest, RecordsetOperationsAndTheirCodes)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<cRecordset>(cDAO&, const QString&)> open;
        int code;
        RecordsetType type;
    };
    // RecSet_Stat yields a Snapshot. The other three yield Dynasets, and RecSet_Idle reports its
    // failures under RecSet_Opt's code, kCodeOpt.
    const Case cases[] = {
        {"RecSet_Stat", [](cDAO& d, const QString& s) { return d.RecSet_Stat(s); }, cDAO::kCodeStat, RecordsetType::Snapshot},
        {"RecSet_Dyn", [](cDAO& d, const QString& s) { return d.RecSet_Dyn(s); }, cDAO::kCodeDyn, RecordsetType::Dynaset},
        {"RecSet_Opt", [](cDAO& d, const QString& s) { return d.RecSet_Opt(s); }, cDAO::kCodeOpt, RecordsetType::Dynaset},
        {"RecSet_Idle", [](cDAO& d, const QString& s) { return d.RecSet_Idle(s); }, cDAO::kCodeOpt, RecordsetType::Dynaset},
    };
    for (const Case& c : cases) {
        Dirty();
        auto rs = c.open(m_dao, QStringLiteral("SELECT * FROM EmployeeInfo ORDER BY EmployeeNumber"));
        ASSERT_TRUE(rs) << c.name;
        ExpectClean(c.name);
        EXPECT_EQ(rs->Type(), c.type) << c.name;
        // The recordset starts on its first row, which is Bob (key 7) under ORDER BY
        // EmployeeNumber.
        EXPECT_EQ(rs->Field(QStringLiteral("Name")).toString(), QStringLiteral("Bob")) << c.name;
        Dirty();
        // RS_Close takes the unique_ptr by reference, resets it to null and clears the error
        // number.
        m_dao.RS_Close(rs);
        EXPECT_EQ(rs, nullptr) << c.name;
        EXPECT_EQ(m_dao.LastErrorNumber, 0) << c.name;

        Dirty();
        // A failed open returns null and records the code of the method that was called.
        EXPECT_EQ(c.open(m_dao, QStringLiteral("SELECT * FROM Nowhere")), nullptr) << c.name;
        EXPECT_EQ(m_dao.LastErrorCode, c.code) << c.name;
        EXPECT_EQ(m_dao.LastErrorNumber, kErrNoSuchTable) << c.name;
    }
    // An empty result: a recordset at its end at once.
    auto rs = m_dao.RecSet_Stat(QStringLiteral("SELECT * FROM Empty"));
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->AtEOF());
    std::unique_ptr<cRecordset> none;
    m_dao.RS_Close(none);  // closing nothing is harmless
}

TEST_F(DAOTest, ErrorEventReportsFailures)
{
    std::vector<std::pair<long, int>> seen;
    // The callback receives (number, code) only for failures. The successful DELETE FROM Empty
    // adds nothing, so exactly two entries arrive, in call order.
    m_dao.cDaoError = [&seen](long number, int code) { seen.emplace_back(number, code); };
    m_dao.Exec(QStringLiteral("DELETE FROM Nowhere"));
    m_dao.RecSet_Dyn(QStringLiteral("SELECT Nope FROM EmployeeInfo"));
    m_dao.Exec(QStringLiteral("DELETE FROM Empty"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(kErrNoSuchTable, int(cDAO::kCodeExec)));
    EXPECT_EQ(seen[1], std::make_pair(kErrUnknownName, int(cDAO::kCodeDyn)));
}

TEST_F(DAOTest, ExecAndExecUnique)
{
    Dirty();
    // Both values are bound, so the apostrophe in D'Arcy needs no escaping.
    EXPECT_TRUE(m_dao.Exec(QStringLiteral("INSERT INTO EmployeeInfo VALUES (?, ?)"), {50, QStringLiteral("D'Arcy")}));
    ExpectClean("exec");
    // Key 50 now exists, so a second insert with it fails with kErrDuplicateKey under kCodeExec.
    EXPECT_FALSE(m_dao.Exec(QStringLiteral("INSERT INTO EmployeeInfo VALUES (50, 'Again')")));
    EXPECT_EQ(m_dao.LastErrorCode, cDAO::kCodeExec);
    EXPECT_EQ(m_dao.LastErrorNumber, kErrDuplicateKey);

    Dirty();
    // 'ann' collides with Ann under the NOCASE UNIQUE column. ExecUnique swallows that failure:
    // the fields stay clean, Db's own error number is kErrNone, and the count stays at 3 (Ann,
    // Bob, D'Arcy).
    m_dao.ExecUnique(QStringLiteral("INSERT INTO EmployeeInfo VALUES (?, ?)"), {51, QStringLiteral("ann")});
    ExpectClean("duplicate ignored");
    EXPECT_EQ(m_dao.Reco_Count(QStringLiteral("SELECT * FROM EmployeeInfo")), 3);
    EXPECT_EQ(m_dao.Db->LastErrorNumber(), kErrNone);
    // An insert that collides with nothing goes through and brings the count to 4.
    m_dao.ExecUnique(QStringLiteral("INSERT INTO EmployeeInfo VALUES (?, ?)"), {52, QStringLiteral("Eve")});
    EXPECT_EQ(m_dao.Reco_Count(QStringLiteral("SELECT * FROM EmployeeInfo")), 4);
}

TEST_F(DAOTest, CloseAndOperationsWhileClosed)
{
    auto rs = m_dao.RecSet_Dyn(QStringLiteral("SELECT * FROM EmployeeInfo"));
    ASSERT_TRUE(rs);
    Dirty();
    // Closing while a recordset is open succeeds and closes that recordset too; a second close
    // returns false.
    EXPECT_TRUE(m_dao.DB_Close());
    ExpectClean("close");
    EXPECT_FALSE(m_dao.IsConnected);
    EXPECT_EQ(m_dao.Db, nullptr);
    EXPECT_FALSE(rs->IsOpen());  // closed with its connection
    EXPECT_FALSE(m_dao.DB_Close());
    // The size stays that of the last connected file.
    EXPECT_EQ(m_dao.DB_Size(), QFileInfo(m_path).size());

    // Once closed, every query method fails under its own code with kErrObjectInvalid, or returns
    // its empty value of 0 or false.
    EXPECT_EQ(m_dao.RecSet_Stat(QStringLiteral("SELECT 1")), nullptr);
    EXPECT_EQ(m_dao.LastErrorCode, cDAO::kCodeStat);
    EXPECT_EQ(m_dao.LastErrorNumber, kErrObjectInvalid);
    EXPECT_FALSE(m_dao.Exec(QStringLiteral("DELETE FROM Empty")));
    EXPECT_EQ(m_dao.LastErrorCode, cDAO::kCodeExec);
    EXPECT_EQ(m_dao.MaxID_Value(QStringLiteral("Empty"), QStringLiteral("ID")), 0);
    EXPECT_FALSE(m_dao.Records_Exist(QStringLiteral("SELECT 1")));
    EXPECT_EQ(m_dao.Reco_Count(QStringLiteral("SELECT 1")), 0);
    // ExecUnique leaves the error fields clean even with no connection.
    m_dao.ExecUnique(QStringLiteral("DELETE FROM Empty"));
    ExpectClean("ExecUnique while closed");

    // Reconnect after close.
    EXPECT_TRUE(m_dao.DB_Connect(m_path, QString(), QStringLiteral("Admin"), dbtest::kPassword));
    EXPECT_TRUE(m_dao.IsConnected);
}

TEST_F(DAOTest, NeverConnectedSizeIsMinusOne)
{
    cDAO fresh;
    EXPECT_EQ(fresh.DB_Size(), -1);
    EXPECT_FALSE(fresh.IsConnected);
    // An object that never connected has nothing to close, so DB_Close returns false.
    EXPECT_FALSE(fresh.DB_Close());
}

TEST_F(DAOTest, BackupMakesNumberedCopies)
{
    const QString folder = m_ws.File(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(folder));

    // Refused while connected: 98.
    EXPECT_FALSE(m_dao.DB_Backup(m_path, folder));
    EXPECT_EQ(m_dao.LastErrorCode, cDAO::kCodeBackupConnected);
    EXPECT_EQ(m_dao.LastErrorNumber, cDAO::kCodeBackupConnected);
    // A row is added before closing so the copy can be shown to carry it: the check below expects
    // 1.
    ASSERT_TRUE(m_dao.Exec(QStringLiteral("INSERT INTO Empty VALUES (1)")));
    ASSERT_TRUE(m_dao.DB_Close());

    // Failures: 99.
    struct Failure {
        const char* name;
        QString source;
        QString folder;
    };
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("noext"), "x"));
    // Each of these fails with 99 in both fields, and none leaves a file in the folder.
    const Failure failures[] = {
        {"empty source", QStringLiteral("   "), folder},
        {"missing folder", m_path, m_ws.File(QStringLiteral("nowhere"))},
        {"name without a dot", m_ws.File(QStringLiteral("noext")), folder},
        {"missing source", m_ws.File(QStringLiteral("gone.mdb")), folder},
    };
    for (const Failure& f : failures) {
        m_dao.LastErrorCode = 0;
        EXPECT_FALSE(m_dao.DB_Backup(f.source, f.folder)) << f.name;
        EXPECT_EQ(m_dao.LastErrorCode, cDAO::kCodeBackupFailed) << f.name;
        EXPECT_EQ(m_dao.LastErrorNumber, cDAO::kCodeBackupFailed) << f.name;
    }
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());

    // Numbering follows the highest copy present (names compared without case).
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("backups/tracking_1.mdb"), "old"));
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("backups/TRACKING_2.mdb"), "old"));
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("backups/tracking_x.mdb"), "ignored"));
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("backups/tracking_9"), "ignored: no dot"));
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("backups/other_7.mdb"), "ignored"));
    // Folder with "\" separators and a trailing one.
    QString windowsFolder = folder + QStringLiteral("\\");
    // The folder is given with backslashes and a trailing separator, and it is still accepted.
    windowsFolder.replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_TRUE(m_dao.DB_Backup(m_path, windowsFolder));
    ExpectClean("backup");
    const QString third = folder + QStringLiteral("/tracking_3.mdb");
    ASSERT_TRUE(QFileInfo::exists(third));
    EXPECT_TRUE(m_dao.DB_Backup(m_path, folder + QStringLiteral("//")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/tracking_4.mdb")));

    // The copy is a complete database.
    cDAO copy;
    // The copy opens with the same password, so its SchemaInfo came across with the data.
    ASSERT_TRUE(copy.DB_Connect(third, QString(), QStringLiteral("Admin"), dbtest::kPassword));
    EXPECT_EQ(copy.Reco_Count(QStringLiteral("SELECT * FROM Empty")), 1);
}

// IsPlainIdentifier accepts names like GPSCoordinates and _x1. It rejects an empty name, a leading
// digit, a space, a semicolon and brackets.
TEST(DAOIdentifiers, PlainNamesOnly)
{
    EXPECT_TRUE(cDAO::IsPlainIdentifier(QStringLiteral("GPSCoordinates")));
    EXPECT_TRUE(cDAO::IsPlainIdentifier(QStringLiteral("_x1")));
    EXPECT_FALSE(cDAO::IsPlainIdentifier(QString()));
    EXPECT_FALSE(cDAO::IsPlainIdentifier(QStringLiteral("1abc")));
    EXPECT_FALSE(cDAO::IsPlainIdentifier(QStringLiteral("a b")));
    EXPECT_FALSE(cDAO::IsPlainIdentifier(QStringLiteral("a;b")));
    EXPECT_FALSE(cDAO::IsPlainIdentifier(QStringLiteral("[a]")));
}

}  // namespace
