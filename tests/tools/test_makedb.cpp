// The database-creation tool: a new file is a ready database (schema,
// password hash, catalogue, first administrator); nothing is overwritten
// and a failed run leaves no file.
#include "core/COM_SECURITY.h"
#include "platform/db/cDatabase.h"
#include "tests/support/TestSupport.h"
#include "tools/makedb/MakeDatabase.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sqlite3.h>

namespace {

// Runs one query on a read-only connection, so the check can never change or create the file under
// test, and returns the first row's first column as text. It returns "<no row>" when the file
// won't open, the SQL won't prepare or no row comes back, and "<null>" for an SQL NULL, so a
// failed lookup never equals an expected value.
QString One(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    QString out = QStringLiteral("<no row>");
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QStringLiteral("<null>");
        }
        sqlite3_finalize(st);
    }
    // The handle is closed even when the open fails, because sqlite3_open_v2 can still hand back a
    // handle that has to be released.
    sqlite3_close(db);
    return out;
}

// The libsodium check returns 0 only when the password matches the stored hash string; that string
// is ASCII, hence Latin-1, while the password is checked as its UTF-8 bytes.
bool VerifyHash(const QString& hash, const QString& password)
{
    const QByteArray h = hash.toLatin1();
    const QByteArray p = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), p.constData(), static_cast<unsigned long long>(p.size())) == 0;
}

TEST(MakeDatabase, MakesAReadyDatabase)
{
    testsupport::TempWorkspace ws;
    NewDatabaseSpec spec{ws.File("tracking.db"), QStringLiteral("Dispatcher"), QStringLiteral("s3cret word"),
                         QStringLiteral("BrackenHue")};
    ASSERT_EQ(MakeDatabase(spec), QString());

    db::cDatabase database;
    EXPECT_TRUE(database.Open(spec.path, QStringLiteral("BrackenHue"))) << database.LastErrorText().toStdString();
    database.Close();
    // The database password is case-sensitive: the same word in lower case must not open the file.
    EXPECT_FALSE(database.Open(spec.path, QStringLiteral("brackenhue")));

    // These counts pin down the catalogue rows the tool writes, so any change to those tables must
    // update them.
    EXPECT_EQ(One(spec.path, "SELECT count(*) FROM FormList"), "21");
    EXPECT_EQ(One(spec.path, "SELECT count(*) FROM ReportsAvailable"), "35");
    EXPECT_EQ(One(spec.path, "SELECT count(*) FROM UserNames"), "1");
    EXPECT_EQ(One(spec.path, "SELECT UserName || ',' || Administrator FROM UserNames"), "Dispatcher,1");
    const QString stored = One(spec.path, "SELECT Password FROM UserNames");
    EXPECT_TRUE(VerifyHash(stored, QStringLiteral("s3cret word")));
    // A difference of one letter's case must fail, so the check compares the whole password.
    EXPECT_FALSE(VerifyHash(stored, QStringLiteral("S3cret word")));
    // The login check takes it as a new-style stored password.
    bool legacy = true;
    // legacy starts out true, so this proves CheckUserPassword clears it for a hash in this
    // format.
    EXPECT_TRUE(CheckUserPassword(stored, QStringLiteral("s3cret word"), &legacy));
    EXPECT_FALSE(legacy);
    EXPECT_EQ(One(spec.path, "SELECT count(*) FROM StatesAndProvinces"), "70");
    EXPECT_EQ(One(spec.path, "PRAGMA user_version"), "1");
}

// A database password given in the spec takes the place of the default one, and the default then
// no longer opens the file.
TEST(MakeDatabase, OwnDatabasePassword)
{
    testsupport::TempWorkspace ws;
    NewDatabaseSpec spec{ws.File("own.db"), QStringLiteral("admin"), QStringLiteral("pw"), QStringLiteral("Larch42")};
    ASSERT_EQ(MakeDatabase(spec), QString());
    db::cDatabase database;
    EXPECT_TRUE(database.Open(spec.path, QStringLiteral("Larch42")));
    database.Close();
    EXPECT_FALSE(database.Open(spec.path, QStringLiteral("BrackenHue")));
}

TEST(MakeDatabase, RefusesWithoutTouchingAnything)
{
    testsupport::TempWorkspace ws;
    ASSERT_TRUE(ws.WriteFile("existing.db", "keep me"));
    // Each case is one kind of invalid request: a file already present, an empty or blank
    // administrator name, an empty password, an empty database password, or a folder that doesn't
    // exist.
    const struct { const char* name; const char* file; const char* admin; const char* password; const char* dbPassword; } cases[] = {
        {"existing file", "existing.db", "admin", "pw", "BrackenHue"},
        {"empty admin", "a.db", "", "pw", "BrackenHue"},
        {"blank admin", "b.db", "   ", "pw", "BrackenHue"},
        {"empty password", "c.db", "admin", "", "BrackenHue"},
        {"empty database password", "d.db", "admin", "pw", ""},
        {"missing folder", "no/such/folder/e.db", "admin", "pw", "BrackenHue"},
    };
    for (const auto& c : cases) {
        NewDatabaseSpec spec{ws.File(c.file), c.admin, c.password, c.dbPassword};
        // Whether the file existed is recorded before the run, so one check covers both outcomes:
        // the old file is still there and no new file appears.
        const bool existed = QFileInfo::exists(spec.path);
        EXPECT_FALSE(MakeDatabase(spec).isEmpty()) << c.name;
        EXPECT_EQ(QFileInfo::exists(spec.path), existed) << c.name;
    }
    // The refused run must also leave the old file's contents unchanged.
    EXPECT_EQ(ws.ReadFile("existing.db"), QByteArray("keep me"));
}

// The program as the demo script runs it.
TEST(MakedbProgram, CommandLine)
{
    testsupport::TempWorkspace ws;
    const QString program = QStringLiteral(ORV_BINARY_DIR "/bin/makedb");
    // Returns the exit code, or -1 on a crash or after 60 s without finishing; in that case the
    // process is killed first so it can't outlive the test.
    auto run = [&](const QStringList& args) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(60000)) { p.kill(); return -1; }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    const QString path = ws.File("demo.db");
    EXPECT_EQ(run({"--db", path, "--admin", "Boss", "--password", "pw1"}), 0);
    EXPECT_EQ(One(path, "SELECT UserName FROM UserNames WHERE Administrator = 1"), "Boss");
    // A second run refuses to overwrite it.
    EXPECT_EQ(run({"--db", path, "--admin", "Other", "--password", "pw2"}), 2);
    // The first administrator is still the only user, so the refused run wrote nothing.
    EXPECT_EQ(One(path, "SELECT UserName FROM UserNames"), "Boss");

    const QString own = ws.File("own.db");
    EXPECT_EQ(run({"--db", own, "--admin", "Boss", "--password", "pw1", "--db-password", "Larch42"}), 0);
    db::cDatabase database;
    EXPECT_TRUE(database.Open(own, QStringLiteral("Larch42")));
    database.Close();

    // Usage errors make nothing.
    EXPECT_EQ(run({}), 2);
    // A missing option, a flag with no value and an unknown option each give usage status 2.
    EXPECT_EQ(run({"--db", ws.File("x.db"), "--admin", "Boss"}), 2);
    EXPECT_EQ(run({"--db", ws.File("x.db"), "--admin", "Boss", "--password"}), 2);
    EXPECT_EQ(run({"--db", ws.File("x.db"), "--admin", "Boss", "--password", "pw", "--colour", "red"}), 2);
    // None of these refused runs may leave x.db behind.
    EXPECT_FALSE(QFileInfo::exists(ws.File("x.db")));
}

}  // namespace
