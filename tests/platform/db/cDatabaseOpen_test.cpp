// Opening files the program must not write to: files it may only read, and
// files of another schema version.
#include "platform/db/cDatabase.h"
#include "schema/ShippedSchema.h"
#include "tests/platform/db/DbTestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace db;

namespace {

// Returns an empty array when the file cannot be opened, so the comparisons below read
// "unreadable" as empty.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DatabaseOpenTest : public dbtest::FileTest {};

TEST_F(DatabaseOpenTest, AFileThatCanOnlyBeReadIsRefusedAtOnce)
{
    struct Case {
        const char* name;
        mode_t fileMode;
        mode_t folderMode;
    };
    // There are two ways to be read-only: the file itself at 0444, or a 0555 folder where no -wal
    // or -shm file can be created.
    const Case cases[] = {
        {"read-only file", 0444, 0777},
        {"read-only folder", 0666, 0555},
    };
    // Permission bits do not bind a privileged user, so the check runs in an unprivileged child.
    // The workspace is opened to 0755 so that child can reach the folders.
    ASSERT_EQ(chmod(QFile::encodeName(m_ws.Path()).constData(), 0755), 0);
    for (const Case& c : cases) {
        const QString folder = m_ws.File(QLatin1String(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/tracking.db");
        ASSERT_TRUE(dbtest::MakeTestDatabase(path, QStringLiteral("CREATE TABLE T (A INTEGER)")));
        {
            // The file is in write-ahead-log mode, as the program leaves it.
            cDatabase writer;
            ASSERT_TRUE(writer.Open(path, dbtest::kPassword)) << writer.LastErrorText().toStdString();
        }
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), c.fileMode), 0);
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
        const QByteArray before = Bytes(path);
        // Each return value from 1 to 4 names the check that failed; 0 means all of them passed.
        const int status = testsupport::RunUnprivileged([&] {
            cDatabase database;
            if (database.Open(path, dbtest::kPassword)) return 1;
            if (database.LastErrorNumber() != kErrReadOnlyFile) return 2;
            if (database.LastErrorText() != QStringLiteral("The database is read-only: ") + path) return 3;
            cDatabase unchecked;
            // OpenUnchecked refuses the read-only file as well.
            if (unchecked.OpenUnchecked(path)) return 4;
            return 0;
        });
        EXPECT_EQ(status, 0) << c.name;
        // The refusal comes before anything is written: no journal files appear and the bytes stay
        // as they were.
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal"))) << c.name;
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-shm"))) << c.name;
        EXPECT_EQ(Bytes(path), before) << c.name;
        // The folder is made writable again so the workspace can be removed afterwards.
        chmod(QFile::encodeName(folder).constData(), 0755);
    }
}

TEST_F(DatabaseOpenTest, AnotherSchemaVersionIsRefusedAndTheFileLeftAsItWas)
{
    const QString newer = QStringLiteral("This database was made by a newer version of the suite.");
    const QString older = QStringLiteral("This database must be brought up to date.");
    const int shipped = kShippedSchemaVersion;
    struct Case {
        const char* name;
        QString change;
        QString expected;   // "" when the open succeeds
    };
    // The version is held in two places, user_version and the SchemaInfo row. A mismatch in either
    // one refuses the open: a higher number gets the "newer" text and a lower one the "older"
    // text.
    const Case cases[] = {
        {"same version", QString(), QString()},
        {"newer engine version", QStringLiteral("PRAGMA user_version = %1").arg(shipped + 1), newer},
        {"newer recorded version",
         QStringLiteral("UPDATE SchemaInfo SET Value = '%1' WHERE Key = 'SchemaVersion'").arg(shipped + 1), newer},
        {"older engine version", QStringLiteral("PRAGMA user_version = %1").arg(shipped - 1), older},
        {"older recorded version",
         QStringLiteral("UPDATE SchemaInfo SET Value = '%1' WHERE Key = 'SchemaVersion'").arg(shipped - 1), older},
    };
    for (const Case& c : cases) {
        const QString path = m_ws.File(QLatin1String(c.name) + QStringLiteral(".db"));
        ASSERT_TRUE(dbtest::MakeTestDatabase(path, QStringLiteral("CREATE TABLE T (A INTEGER)")));
        if (!c.change.isEmpty()) {
            // The change goes through RawExec's own connection, so cDatabase meets the file only
            // at Open.
            ASSERT_TRUE(dbtest::RawExec(path, c.change)) << c.name;
        }
        const QByteArray before = Bytes(path);
        cDatabase database;
        const bool opened = database.Open(path, dbtest::kPassword);
        EXPECT_EQ(opened, c.expected.isEmpty()) << c.name;
        // A successful open is the baseline case, so the checks that the file was left untouched
        // apply only to refusals.
        if (opened) continue;
        EXPECT_EQ(database.LastErrorText(), c.expected) << c.name;
        EXPECT_FALSE(database.IsOpen()) << c.name;
        EXPECT_EQ(Bytes(path), before) << c.name;
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal"))) << c.name;
    }
}

// A worker's own connection goes without SQLite's lock; every other one
// keeps it, and both read the same.
TEST_F(DatabaseOpenTest, OnlyAConnectionSetUnlockedGoesWithoutTheLock)
{
    ASSERT_TRUE(MakeFile(QStringLiteral("t.db"), QStringLiteral("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (7)")));
    for (const bool unlocked : {false, true}) {
        cDatabase database;
        database.SetUnlocked(unlocked);
        ASSERT_TRUE(database.Open(m_path, dbtest::kPassword)) << database.LastErrorText().toStdString();
        // sqlite3_db_mutex returns null when the connection has no mutex, and that should happen
        // only when SetUp Unlocked(true) was used.
        EXPECT_EQ(sqlite3_db_mutex(database.Handle()) == nullptr, unlocked);
        EXPECT_EQ(database.Scalar(QStringLiteral("SELECT A FROM T")).toInt(), 7);
    }
}

}  // namespace
