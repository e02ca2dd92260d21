// Database utility: switches, settings, compaction and repair.
#include "core/COM_DbMain.h"
#include "core/DatabaseRebuild.h"
#include "core/clsDBUtil.h"
#include "platform/ini/IniFile.h"
#include "test_coreservices_support.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

// Switch parsing ignores case and accepts both "/db path" and "/Db=path". A /db switch sets DBName
// to the given path and leaves DBLocation empty. A line with no recognised switch falls back to
// the Primary settings, where Field1 gives the folder and Field2 the file name. The last case
// shows that near matches such as "/dbx" and "/noLOGGING" are not taken as /db or /nolog.
TEST(DBUtilSwitches, CommandLines)
{
    testsupport::TempWorkspace ws;
    // The test expects an empty result when the key is written. The folder is stored with
    // backslashes and no trailing separator, and the expected DBLocation "C:/Data/" shows the
    // constructor turns backslashes into slashes and appends one separator.
    ASSERT_EQ(PutOneIniKey("Primary", "Field1", "C:\\Data"), "");
    ASSERT_EQ(PutOneIniKey("Primary", "Field2", "t.mdb"), "");
    struct Case {
        QString line;
        QString name, location, ini;
        bool autoExec, noLog;
    };
    // Fields per case: the raw line, then the expected DBName, DBLocation, IniName, AutoExec and
    // NoLog.
    const Case cases[] = {
        {"/db C:\\x\\t.mdb /nolog", "C:\\x\\t.mdb", "", "", false, true},
        {"", "t.mdb", "C:/Data/", "", false, false},
        {"/AUTOEXEC", "t.mdb", "C:/Data/", "", true, false},
        {"/Db=/srv/data/db/tracking.mdb /AutoExec", "/srv/data/db/tracking.mdb", "", "", true, false},
        {"/dbx /noLOGGING", "t.mdb", "C:/Data/", "", false, false},  // not the switches
    };
    // Each case builds its own object, so one line's switches cannot carry into the next. Every
    // line is expected to parse with Success set and with Switches kept exactly as given.
    for (const Case& c : cases) {
        clsDBUtil util(c.line);
        EXPECT_EQ(util.DBName, c.name) << c.line.toStdString();
        EXPECT_EQ(util.DBLocation, c.location) << c.line.toStdString();
        EXPECT_EQ(util.IniName, c.ini) << c.line.toStdString();
        EXPECT_EQ(util.AutoExec, c.autoExec) << c.line.toStdString();
        EXPECT_EQ(util.NoLog, c.noLog) << c.line.toStdString();
        EXPECT_TRUE(util.Success);
        EXPECT_EQ(util.Switches, c.line);
    }
}

// The fourth argument of PutOneIniKey names the settings file, so "/INI other.ini" must make the
// constructor read Primary from that file instead of the default one.
TEST(DBUtilSwitches, OtherSettingsFileAndFolderEnding)
{
    testsupport::TempWorkspace ws;
    ASSERT_EQ(PutOneIniKey("Primary", "Field1", "/default/", "other.ini"), "");
    ASSERT_EQ(PutOneIniKey("Primary", "Field2", "other.mdb", "other.ini"), "");
    clsDBUtil other("/INI other.ini");
    EXPECT_EQ(other.IniName, "other.ini");
    // A folder that already ends in a separator is kept unchanged, with no second slash added.
    EXPECT_EQ(other.DBLocation, "/default/");
    EXPECT_EQ(other.DBName, "other.mdb");

    // Here the file name itself begins with a backslash.
    ASSERT_EQ(PutOneIniKey("Primary", "Field1", "C:\\Data"), "");
    ASSERT_EQ(PutOneIniKey("Primary", "Field2", "\\t.mdb"), "");
    clsDBUtil leading("");
    // With the separator carried by the name, no trailing slash is added to the folder.
    // DatabaseFile still joins the two with exactly one separator: "C:/Data" plus "/t.mdb".
    EXPECT_EQ(leading.DBLocation, "C:/Data");
    EXPECT_EQ(leading.DatabaseFile(), "C:/Data/t.mdb");

    // A settings file that does not exist leaves both folder and name empty.
    clsDBUtil missing("/INI none.ini");
    EXPECT_EQ(missing.DBLocation, "");
    EXPECT_EQ(missing.DBName, "");
}

TEST(DBUtilSettings, TextAndLog)
{
    testsupport::TempWorkspace ws;
    // Globals are reset at both ends of the test so the shared goDBUtil and folder do not reach
    // other tests.
    ResetGlobals();
    gsDBFolder = ws.Path() + "/";
    clsDBUtil none("");
    // The text starts with either "No command line switches" or "Switches: " and the raw line. A
    // blank line follows, then one "Name: value" line per setting in alphabetical order, joined
    // with CRLF. Booleans print as True/False, and an empty IniName prints as "Default".
    EXPECT_EQ(DBUtilSettingsText(none),
              "No command line switches\r\n\r\nAutoExec: False\r\nDBLocation: \r\nDBName: \r\n"
              "IniName: Default\r\nNoLog: False");
    clsDBUtil some("/db t.mdb /ini x.ini /nolog");
    EXPECT_EQ(DBUtilSettingsText(some),
              "Switches: /db t.mdb /ini x.ini /nolog\r\n\r\nAutoExec: False\r\nDBLocation: \r\nDBName: t.mdb\r\n"
              "IniName: x.ini\r\nNoLog: True");

    goDBUtil = std::make_shared<clsDBUtil>("/db t.mdb /nolog");
    // Without an argument the text is built from the global goDBUtil.
    EXPECT_EQ(DBUtilSettingsText(), DBUtilSettingsText(*goDBUtil));
    // LogDBUtilMessage follows the global object's NoLog. This message must not reach the log,
    // while the next one, written after NoLog is cleared, must.
    LogDBUtilMessage("silent message");
    goDBUtil->NoLog = false;
    LogDBUtilMessage("logged message");
    // The log is closed before reading so everything written so far is in the file.
    CloseLogFile();
    QFile log(LogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_FALSE(text.contains("silent message"));
    EXPECT_TRUE(text.contains("logged message"));
    goDBUtil.reset();
    ResetGlobals();
}

// A database file with rows in several tables, written without the program's
// connections.
class DBUtilFileTest : public ::testing::Test {
protected:
    // Builds the schema database, then inserts 20 vehicles and kPoints GPS points in one
    // transaction. A point's RCVTime equals its index i, so later tests pick rows by RCVTime
    // ranges. TrackID is i / 100 + 1: i = 99 gives 1, i = 100 gives 2, i = 4000 gives 41. The one
    // UserNames row the tests count comes from the schema database, since none is inserted here.
    // Loops call SetUp again to get a fresh file per case.
    void SetUp() override
    {
        ResetGlobals();
        m_path = m_ws.File("tracking.mdb");
        QString error;
        ASSERT_TRUE(testsupport::MakeSchemaDatabase(m_path, &error)) << error.toStdString();
        QString script = "BEGIN;";
        for (int v = 1; v <= 20; ++v)
            script += QString("INSERT INTO VehicleInfo (VehicleNumber, TrackerSerialNumber, DriverNumber) "
                              "VALUES (%1, 'SN%1', 0);").arg(v);
        for (int i = 1; i <= kPoints; ++i)
            script += QString("INSERT INTO GPSCoordinates (TrackID, DownloadID, RCVDate, RCVTime, Longitude, "
                              "Latitude, Speed) VALUES (%1, 1, 20050301, %2, -90.5, 38.6, 30);").arg(i / 100 + 1).arg(i);
        RunSql(script + "COMMIT;");
    }

    // Opens a raw connection per call and runs the whole script, which may hold several
    // statements, in one sqlite3_exec.
    void RunSql(const QString& sql)
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(m_path.toUtf8().constData(), &h), SQLITE_OK);
        char* msg = nullptr;
        const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &msg);
        // The error text is copied before sqlite3_free. The handle is closed before the assertion
        // because a failing ASSERT returns from the function at once.
        const std::string text = msg ? msg : "";
        sqlite3_free(msg);
        sqlite3_close(h);
        ASSERT_EQ(rc, SQLITE_OK) << sql.toStdString() << ": " << text;
    }

    // Row count through the program's own database layer (password checked).
    qlonglong Rows(const QString& table)
    {
        // The argument is pasted after FROM, so callers can pass a table name with a WHERE clause
        // to count matching rows. A file that will not open with the password yields -1, which
        // matches no expected count.
        db::cDatabase database;
        if (!database.Open(m_path, kDefaultDBPassword)) return -1;
        return database.Scalar("SELECT COUNT(*) FROM " + table).toLongLong();
    }

    // The file as SetUp made it, again (quicker than SetUp: no new password).
    void Restore(const QByteArray& bytes)
    {
        // Journal and WAL side files are removed first, because SQLite could apply ones left
        // beside the restored bytes to the file.
        for (const char* side : {"-journal", "-wal", "-shm"}) QFile::remove(m_path + side);
        QFile::remove(m_path);
        ASSERT_TRUE(m_ws.WriteFile("tracking.mdb", bytes));
    }

    clsDBUtil Util() const
    {
        clsDBUtil util("/db " + m_path);
        return util;
    }

    // With 4000 points, RCVTime runs from 1 to 4000.
    static constexpr int kPoints = 4000;
    testsupport::TempWorkspace m_ws;
    QString m_path;
};

TEST_F(DBUtilFileTest, CompactKeepsEveryRow)
{
    // Deleting the points with RCVTime above 2000 removes half of them and leaves free pages,
    // which is what lets compaction shrink the file.
    RunSql("DELETE FROM GPSCoordinates WHERE RCVTime > 2000");
    const qint64 before = QFileInfo(m_path).size();
    // A stale file with the work file's name must not stop compaction, and it must be gone
    // afterwards.
    m_ws.WriteFile("XJBack.mdb", "left over from an earlier run");
    clsDBUtil util("");
    // Folder and name are set directly, bypassing the switches.
    util.DBLocation = m_ws.Path() + "/";
    util.DBName = "tracking.mdb";
    util.Compact();
    EXPECT_TRUE(util.Success) << util.ErrorMsg.toStdString();
    EXPECT_EQ(util.ErrorNum, 0);
    EXPECT_LT(QFileInfo(m_path).size(), before);
    EXPECT_FALSE(QFileInfo::exists(m_ws.File("XJBack.mdb")));
    EXPECT_EQ(Rows("GPSCoordinates"), 2000);
    EXPECT_EQ(Rows("VehicleInfo"), 20);
    EXPECT_EQ(Rows("UserNames"), 1);
}

TEST_F(DBUtilFileTest, CompactKeepsTheFilesAccessRights)
{
    // Read and write for owner, group and the current user only. Compaction puts a new file in
    // place, so the test checks that the original rights are carried over to it.
    const auto rights = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                        | QFile::ReadUser | QFile::WriteUser;
    ASSERT_TRUE(QFile::setPermissions(m_path, rights));
    clsDBUtil util("/db " + m_path);
    util.Compact();
    ASSERT_TRUE(util.Success) << util.ErrorMsg.toStdString();
    EXPECT_EQ(QFile::permissions(m_path), rights);
}

TEST_F(DBUtilFileTest, CompactThatCannotWriteTheWorkFileLeavesTheOriginal)
{
    // A folder at the work file's name makes writing the compacted copy fail. The error is
    // expected in ErrorNum, in ErrorMsg and in an ErrorSource naming Compact, with every point
    // still present.
    ASSERT_TRUE(QDir(m_ws.Path()).mkdir("XJBack.mdb"));  // the work file cannot be made
    clsDBUtil util("");
    util.DBLocation = m_ws.Path() + "/";
    util.DBName = "tracking.mdb";
    util.Compact();
    EXPECT_FALSE(util.Success);
    EXPECT_NE(util.ErrorNum, 0);
    EXPECT_FALSE(util.ErrorMsg.isEmpty());
    EXPECT_TRUE(util.ErrorSource.endsWith(" in sub Compact")) << util.ErrorSource.toStdString();
    EXPECT_EQ(Rows("GPSCoordinates"), kPoints);
}

// Overrides the hook that moves the finished work file onto the database, so the failure comes
// after the compacted copy exists.
class FailingRename : public clsDBUtil {
public:
    using clsDBUtil::clsDBUtil;
protected:
    bool ReplaceFile(const QString&, const QString&, QString* error) override
    {
        *error = "rename refused";
        return false;
    }
};

TEST_F(DBUtilFileTest, CompactWhoseRenameFailsLeavesTheOriginal)
{
    FailingRename util("/db " + m_path);
    util.Compact();
    EXPECT_FALSE(util.Success);
    // The hook's error text becomes ErrorMsg unchanged, and the work file it left must be removed.
    EXPECT_EQ(util.ErrorMsg, "rename refused");
    EXPECT_TRUE(util.ErrorSource.endsWith(" in sub Compact"));
    EXPECT_FALSE(QFileInfo::exists(util.WorkFile()));
    EXPECT_EQ(Rows("GPSCoordinates"), kPoints);
}

TEST_F(DBUtilFileTest, CompactWaitsForEveryConnectionToClose)
{
    // A second connection through the program's own layer stays open while Compact runs.
    auto open = std::make_unique<db::cDatabase>();
    ASSERT_TRUE(open->Open(m_path, kDefaultDBPassword));
    // RCVTime 1 to 100 are deleted, leaving kPoints - 100 = 3900 rows.
    ASSERT_TRUE(open->Execute("DELETE FROM GPSCoordinates WHERE RCVTime <= 100"));
    clsDBUtil util("/db " + m_path);
    util.Compact();
    EXPECT_FALSE(util.Success);
    // Compaction refuses with the locked error while a connection is open, and that connection
    // still sees its 3900 rows.
    EXPECT_EQ(util.ErrorNum, db::kErrLocked);
    EXPECT_FALSE(QFileInfo::exists(util.WorkFile()));
    EXPECT_EQ(open->Scalar("SELECT COUNT(*) FROM GPSCoordinates").toLongLong(), kPoints - 100);
    // Once the connection is closed, a new attempt succeeds and keeps the 3900 rows.
    open.reset();
    clsDBUtil again("/db " + m_path);
    again.Compact();
    EXPECT_TRUE(again.Success) << again.ErrorMsg.toStdString();
    EXPECT_EQ(Rows("GPSCoordinates"), kPoints - 100);
}

TEST_F(DBUtilFileTest, MissingDatabase)
{
    // A missing file gives kErrCantOpen from Compact.
    clsDBUtil util("/db " + m_ws.File("none.mdb"));
    util.Compact();
    EXPECT_FALSE(util.Success);
    EXPECT_EQ(util.ErrorNum, db::kErrCantOpen);
    // Repair of the same missing file fails under " in sub Repair" and must not create the file by
    // opening it.
    clsDBUtil repair("/db " + m_ws.File("none.mdb"));
    repair.Repair();
    EXPECT_FALSE(repair.Success);
    EXPECT_TRUE(repair.ErrorSource.endsWith(" in sub Repair"));
    EXPECT_FALSE(QFileInfo::exists(m_ws.File("none.mdb")));
}

TEST_F(DBUtilFileTest, RepairOfAHealthyFileChangesNothing)
{
    // A repair that finds no damage is expected to leave the file byte for byte as it was.
    const QByteArray before = m_ws.ReadFile("tracking.mdb");
    clsDBUtil util("/db " + m_path);
    util.Repair();
    EXPECT_TRUE(util.Success) << util.ErrorMsg.toStdString();
    EXPECT_EQ(m_ws.ReadFile("tracking.mdb"), before);
}

// Pages of one object of the file, in file order.
std::vector<qlonglong> PagesOf(const QString& path, const QString& object, qlonglong* pageSize)
{
    // Uses SQLite's dbstat table, which lists each page with the table or index that owns it; only
    // leaf pages are kept, sorted by page number. Page numbers start at 1, so page n begins at
    // byte (n - 1) * page size: with 4096-byte pages, page 10 begins at 36864. If the file does
    // not open, the list is empty and *pageSize is left as the caller set it.
    std::vector<qlonglong> pages;
    sqlite3* h = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &h) != SQLITE_OK) return pages;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY pageno", -1, &st,
                       nullptr);
    const QByteArray name = object.toUtf8();
    sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) pages.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    sqlite3_prepare_v2(h, "PRAGMA page_size", -1, &st, nullptr);
    sqlite3_step(st);
    *pageSize = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(h);
    return pages;
}

void Overwrite(const QString& path, qlonglong offset, qlonglong length)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(offset));
    // Fills the range with one constant byte value, so the page it covers no longer holds valid
    // content.
    f.write(QByteArray(static_cast<int>(length), '\xA5'));
}

TEST_F(DBUtilFileTest, RepairRebuildsADamagedFileFromReadableRows)
{
    // The object whose middle leaf page is overwritten, and whether every
    // point survives (index pages are rebuilt, table pages lose their rows).
    struct Case { QString object; bool allPoints; };
    // The index on GPSCoordinates is looked up by name. "sql IS NOT NULL" skips automatic indexes,
    // whose stored SQL is NULL.
    QString indexName;
    {
        db::cDatabase database;
        ASSERT_TRUE(database.OpenUnchecked(m_path, true));
        indexName = database.Scalar("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                    "tbl_name = 'GPSCoordinates' AND sql IS NOT NULL").toString();
    }
    ASSERT_FALSE(indexName.isEmpty());
    // Damaging a table page loses the rows on it, so only a count between half and all of the
    // points is expected. Damaging an index page loses no points because the index is rebuilt from
    // the table.
    const Case cases[] = {{"GPSCoordinates", false}, {indexName, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object.toStdString());
        // SetUp runs again for each case so each starts from an undamaged file.
        SetUp();
        QFile::remove(m_path + ".damaged");
        qlonglong pageSize = 0;
        const std::vector<qlonglong> pages = PagesOf(m_path, c.object, &pageSize);
        ASSERT_GT(pages.size(), 2u);
        // The middle leaf page is chosen so that readable pages lie on both sides of the damage.
        Overwrite(m_path, (pages[pages.size() / 2] - 1) * pageSize, pageSize);

        clsDBUtil util("/db " + m_path);
        util.Repair();
        EXPECT_TRUE(util.Success) << util.ErrorMsg.toStdString();
        // After success the damaged original is kept beside the database under the ".damaged"
        // suffix, and the XJRepair.mdb work file is gone.
        EXPECT_TRUE(QFileInfo::exists(m_path + ".damaged"));
        EXPECT_FALSE(QFileInfo::exists(m_ws.File("XJRepair.mdb")));
        const qlonglong points = Rows("GPSCoordinates");
        if (c.allPoints) {
            EXPECT_EQ(points, kPoints);
        } else {
            EXPECT_GT(points, kPoints / 2);
            EXPECT_LT(points, kPoints);
        }
        EXPECT_EQ(Rows("VehicleInfo"), 20);
        EXPECT_EQ(Rows("UserNames"), 1);
        // Rows after the damaged page are kept: the last point is there.
        EXPECT_EQ(Rows(QString("GPSCoordinates WHERE RCVTime = %1").arg(kPoints)), 1);
        db::cDatabase database;
        ASSERT_TRUE(database.Open(m_path, kDefaultDBPassword));
        // The repaired file must open with the normal password and pass SQLite's integrity check.
        EXPECT_EQ(database.Scalar("PRAGMA integrity_check").toString(), "ok");
    }
}

// A planted file's schema text would run on the new file if it were
// executed: only the shipped schema is, and only shipped columns come over.
TEST_F(DBUtilFileTest, RebuildRunsNothingOfTheDamagedFilesSchema)
{
    // Each case plants an extra table, a trigger or an index, then appends an ATTACH of a new file
    // to that object's stored SQL. If the rebuild executed any stored schema text, the file named
    // by evil would be created.
    struct Case { const char* name; const char* object; const char* plant; };
    const Case cases[] = {
        {"table", "Extra", ""},
        {"trigger", "Planted", "CREATE TRIGGER Planted AFTER INSERT ON Extra BEGIN SELECT 1; END"},
        {"index", "PlantedIndex", "CREATE INDEX PlantedIndex ON Extra (A)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const QString evil = m_ws.File(QStringLiteral("evil-%1.db").arg(QLatin1String(c.name)));
        const QString work = m_ws.File("rebuilt.mdb");
        QFile::remove(work);
        // Foreign1 is a column the shipped VehicleInfo lacks; the rebuild must copy the rows but
        // not that column.
        RunSql(QStringLiteral("ALTER TABLE VehicleInfo ADD COLUMN Foreign1 TEXT DEFAULT 'x';"
                              "CREATE TABLE Extra (A); INSERT INTO Extra VALUES (1);")
               + QLatin1String(c.plant) + QLatin1Char(';'));
        // writable_schema allows the stored SQL text in sqlite_master to be edited directly. The
        // quotes are doubled because the appended text sits inside an SQL string literal.
        RunSql(QStringLiteral("PRAGMA writable_schema = ON;"
                              "UPDATE sqlite_master SET sql = sql || '; ATTACH DATABASE ''%1'' AS evil; "
                              "CREATE TABLE evil.t (a)' WHERE name = '%2';")
                   .arg(evil, QLatin1String(c.object)));
        long long copied = 0;
        // RebuildDatabaseFile writes the new content to a separate path and reports how many rows
        // it copied, which must be more than the points alone.
        const DbFileResult r = RebuildDatabaseFile(m_path, work, &copied);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(evil));
        EXPECT_GT(copied, kPoints);
        // The test moves the rebuilt file into place itself.
        ASSERT_TRUE(QFile::remove(m_path));
        ASSERT_TRUE(QFile::rename(work, m_path));
        EXPECT_EQ(Rows("VehicleInfo"), 20);
        EXPECT_EQ(Rows("GPSCoordinates"), kPoints);
        EXPECT_EQ(Rows("UserNames"), 1);
        db::cDatabase database;
        ASSERT_TRUE(database.Open(m_path, kDefaultDBPassword)) << database.LastErrorText().toStdString();
        // Both lookups are expected to give no value: neither a planted object nor the Foreign1
        // column may come over.
        EXPECT_FALSE(database.Scalar("SELECT 1 FROM sqlite_master WHERE name IN ('Extra', 'Planted', "
                                     "'PlantedIndex')").isValid());
        EXPECT_FALSE(database.Scalar("SELECT Foreign1 FROM VehicleInfo").isValid());
    }
}

TEST_F(DBUtilFileTest, RepairThatCannotReadTheFileLeavesItAsItWas)
{
    // The first 100 bytes are SQLite's database header. With it overwritten the file cannot be
    // read, so Repair must fail, keep the bytes untouched and leave no XJRepair.mdb.
    Overwrite(m_path, 0, 100);  // the file header
    const QByteArray before = m_ws.ReadFile("tracking.mdb");
    clsDBUtil util("/db " + m_path);
    util.Repair();
    EXPECT_FALSE(util.Success);
    EXPECT_NE(util.ErrorNum, 0);
    EXPECT_TRUE(util.ErrorSource.endsWith(" in sub Repair"));
    EXPECT_EQ(m_ws.ReadFile("tracking.mdb"), before);
    EXPECT_FALSE(QFileInfo::exists(m_ws.File("XJRepair.mdb")));
}

// Another program's connection at the step where the new content goes in
// place: one that stores a row and closes there, or one that opens the file
// there and stores its row once the work is over.
enum class Intruder { StoresAndCloses, OpensNowStoresAfter };

// Overrides ReplaceFile so that, just before the new content goes in place, another connection
// acts on the target file as the Intruder value says.
class IntrudedUtil : public clsDBUtil {
public:
    IntrudedUtil(const QString& switches, Intruder intruder) : clsDBUtil(switches), m_intruder(intruder) {}
    // sqlite3_close accepts a null handle, so this also runs when no late connection was opened or
    // it was already closed.
    ~IntrudedUtil() override { sqlite3_close(m_late); }

    // After the work: the late connection stores its row (it waits for
    // locks as a program does).
    bool StoreLateRow()
    {
        if (!m_late) return false;
        // The 5000 ms busy timeout lets the insert wait out any lock still held, as the program's
        // own connections do.
        sqlite3_busy_timeout(m_late, 5000);
        const int rc = sqlite3_exec(m_late, kInsert, nullptr, nullptr, nullptr);
        sqlite3_close(m_late);
        // Clearing the handle keeps the destructor from closing it a second time.
        m_late = nullptr;
        return rc == SQLITE_OK;
    }

    // stored records whether the intruder's insert succeeded and refusal holds its error number;
    // the test reads both after the work.
    bool stored = false;
    long refusal = 0;

    // Vehicle 99 is not in the SetUp data, so its count tells whether an intruder's row survived.
    static constexpr const char* kInsert =
        "INSERT INTO VehicleInfo (VehicleNumber, TrackerSerialNumber, DriverNumber) VALUES (99, 'SN99', 0)";

protected:
    bool ReplaceFile(const QString& from, const QString& to, QString* error) override
    {
        if (m_intruder == Intruder::StoresAndCloses) {
            // A program whose busy wait ends before the work does.
            const int wait = db::cDatabase::DefaultBusyTimeout();
            // The default busy timeout is cut to 50 ms so the intruding connection gives up while
            // the work still holds its lock. The previous value is put back afterwards so later
            // connections are unaffected.
            db::cDatabase::SetDefaultBusyTimeout(50);
            db::cDatabase other;
            stored = other.Open(to, kDefaultDBPassword) && other.Execute(QString::fromLatin1(kInsert));
            refusal = other.LastErrorNumber();
            other.Close();
            db::cDatabase::SetDefaultBusyTimeout(wait);
        } else {
            // Opening reads nothing yet: the descriptor is taken now.
            sqlite3_open_v2(to.toUtf8().constData(), &m_late, SQLITE_OPEN_READWRITE, nullptr);
        }
        // The real replacement still runs after the intruder, so the work completes either way.
        return clsDBUtil::ReplaceFile(from, to, error);
    }

private:
    Intruder m_intruder;
    sqlite3* m_late = nullptr;
};

// Neither a row committed while the work runs nor one stored by a program
// that opened the file meanwhile may be lost: the first is refused (the
// program sees the database locked, as on any lock), the second lands in
// the new content.
TEST_F(DBUtilFileTest, ProgramsThatWriteDuringTheWorkLoseNothing)
{
    struct Case { const char* name; bool repair; Intruder intruder; };
    const Case cases[] = {
        {"compact, stores and closes", false, Intruder::StoresAndCloses},
        {"compact, opens now, stores after", false, Intruder::OpensNowStoresAfter},
        {"repair, stores and closes", true, Intruder::StoresAndCloses},
        {"repair, opens now, stores after", true, Intruder::OpensNowStoresAfter},
    };
    // The pristine bytes are read once and restored before each case, which is cheaper than
    // running SetUp again.
    const QByteArray pristine = m_ws.ReadFile("tracking.mdb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restore(pristine);
        QFile::remove(m_path + ".damaged");
        // Repair cases first damage the middle GPSCoordinates leaf page so that Repair has to
        // rebuild.
        if (c.repair) {
            qlonglong pageSize = 0;
            const std::vector<qlonglong> pages = PagesOf(m_path, "GPSCoordinates", &pageSize);
            ASSERT_GT(pages.size(), 2u);
            Overwrite(m_path, (pages[pages.size() / 2] - 1) * pageSize, pageSize);
        }
        IntrudedUtil util("/db " + m_path, c.intruder);
        if (c.repair)
            util.Repair();
        else
            util.Compact();
        EXPECT_TRUE(util.Success) << util.ErrorMsg.toStdString();
        if (c.intruder == Intruder::StoresAndCloses) {
            // An insert that did not get through must have been refused as locked. The row must be
            // present exactly when the insert reported success.
            if (!util.stored) {
                EXPECT_EQ(util.refusal, db::kErrLocked);
            }
            EXPECT_EQ(Rows("VehicleInfo WHERE VehicleNumber = 99"), util.stored ? 1 : 0);
        } else {
            // The late connection, opened on the file before the replacement, must be able to
            // insert afterwards, and a fresh connection must see its row.
            ASSERT_TRUE(util.StoreLateRow());
            EXPECT_EQ(Rows("VehicleInfo WHERE VehicleNumber = 99"), 1);
        }
        // VehicleInfo keeps its 20 rows plus one for any intruder row that was stored. The damage
        // in repair cases lies in GPSCoordinates only.
        EXPECT_EQ(Rows("VehicleInfo"), util.stored || c.intruder == Intruder::OpensNowStoresAfter ? 21 : 20);
        EXPECT_FALSE(QFileInfo::exists(util.WorkFile()));
        EXPECT_FALSE(QFileInfo::exists(util.WorkFileNamed("XJRepair.mdb")));
        db::cDatabase database;
        EXPECT_TRUE(database.Open(m_path, kDefaultDBPassword)) << database.LastErrorText().toStdString();
        EXPECT_EQ(database.Scalar("PRAGMA integrity_check").toString(), "ok");
    }
}

// The copy of the damaged file fails: on a full disk (the copy stops part
// way) or because its name is taken by a folder.
class FailingCopy : public clsDBUtil {
public:
    using clsDBUtil::clsDBUtil;
    bool diskFull = false;
protected:
    // Without diskFull the real copy runs, so the folder case fails inside the base class. With
    // diskFull, half of the source is written to the target and a no-space error is reported,
    // leaving a partial file behind.
    bool CopyFileDurably(const QString& from, const QString& to, QString* error) override
    {
        if (!diskFull) return clsDBUtil::CopyFileDurably(from, to, error);
        QFile in(from), out(to);
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) out.write(in.read(in.size() / 2));
        *error = "Cannot write " + to + ": No space left on device";
        return false;
    }
};

TEST_F(DBUtilFileTest, RepairWithoutItsCopyOfTheDamagedFileLeavesTheFileAsItWas)
{
    // olderCopy plants a previous ".damaged" file that a failed copy must not replace. When
    // diskFull is false, a folder takes the ".damaged" name instead.
    struct Case { const char* name; bool diskFull; bool olderCopy; };
    const Case cases[] = {
        {"disk full", true, false},
        {"disk full, an older copy kept", true, true},
        {"the copy's name taken", false, false},
    };
    const QByteArray pristine = m_ws.ReadFile("tracking.mdb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restore(pristine);
        const QString damaged = m_path + ".damaged";
        QFile::remove(damaged);
        // A folder left at the ".damaged" name by the last case would disturb the next run, so it
        // is removed at both ends of each case.
        QDir(damaged).removeRecursively();
        if (c.olderCopy) {
            ASSERT_TRUE(m_ws.WriteFile("tracking.mdb.damaged", "an older copy"));
        }
        if (!c.diskFull) {
            ASSERT_TRUE(QDir(m_ws.Path()).mkdir("tracking.mdb.damaged"));
        }
        qlonglong pageSize = 0;
        const std::vector<qlonglong> pages = PagesOf(m_path, "GPSCoordinates", &pageSize);
        ASSERT_GT(pages.size(), 2u);
        Overwrite(m_path, (pages[pages.size() / 2] - 1) * pageSize, pageSize);
        // The bytes are read after the damage, so Repair is expected to leave exactly the damaged
        // file.
        const QByteArray before = m_ws.ReadFile("tracking.mdb");

        FailingCopy util("/db " + m_path);
        util.diskFull = c.diskFull;
        util.Repair();
        EXPECT_FALSE(util.Success);
        EXPECT_NE(util.ErrorNum, 0);
        EXPECT_FALSE(util.ErrorMsg.isEmpty());
        if (c.diskFull) {
            EXPECT_TRUE(util.ErrorMsg.contains("No space left on device")) << util.ErrorMsg.toStdString();
        }
        EXPECT_TRUE(util.ErrorSource.endsWith(" in sub Repair")) << util.ErrorSource.toStdString();
        EXPECT_EQ(m_ws.ReadFile("tracking.mdb"), before);
        // An earlier copy stays as it was; without one, the partial copy must not remain under the
        // ".damaged" name.
        if (c.olderCopy) {
            EXPECT_EQ(m_ws.ReadFile("tracking.mdb.damaged"), "an older copy");
        } else if (c.diskFull) {
            EXPECT_FALSE(QFileInfo::exists(damaged));
        }
        // Neither work file may remain after the failure.
        for (const char* work : {"XJRepair.mdb", "XJDamaged.mdb"})
            EXPECT_FALSE(QFileInfo::exists(m_ws.File(work))) << work;
        QDir(damaged).removeRecursively();
    }
}

TEST_F(DBUtilFileTest, RepairKeepsTheDamagedFileWholeBeforeReplacingIt)
{
    qlonglong pageSize = 0;
    const std::vector<qlonglong> pages = PagesOf(m_path, "GPSCoordinates", &pageSize);
    ASSERT_GT(pages.size(), 2u);
    Overwrite(m_path, (pages[pages.size() / 2] - 1) * pageSize, pageSize);
    const QByteArray before = m_ws.ReadFile("tracking.mdb");
    // A stale ".damaged" file is present. After success it must hold the whole damaged database,
    // while the database itself has changed.
    ASSERT_TRUE(m_ws.WriteFile("tracking.mdb.damaged", "an older copy"));
    clsDBUtil util("/db " + m_path);
    util.Repair();
    ASSERT_TRUE(util.Success) << util.ErrorMsg.toStdString();
    EXPECT_EQ(m_ws.ReadFile("tracking.mdb.damaged"), before);
    EXPECT_NE(m_ws.ReadFile("tracking.mdb"), before);
}

TEST_F(DBUtilFileTest, WorkFilesStandBesideADatabaseNamedOnTheCommandLine)
{
    clsDBUtil util("/db " + m_path);
    // Work files are placed, as absolute paths, in the folder of the database named with /db.
    EXPECT_EQ(util.WorkFile(), QFileInfo(m_path).absolutePath() + "/XJBack.mdb");
    EXPECT_EQ(util.WorkFileNamed("XJRepair.mdb"), QFileInfo(m_path).absolutePath() + "/XJRepair.mdb");
}

}  // namespace
