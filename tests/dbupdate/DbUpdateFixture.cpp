/*
 * Builds SQLite fixture files and reads them back through the raw sqlite3 C API. MakeDb creates
 * the file from the schema inside the workspace, then runs each seed file's SQL in the given order
 * through RunSql. It stops at the first seed that is missing or fails. Rows and One read through
 * Query, which opens the file read-only and turns every column into text. Problems are reported
 * with ADD_FAILURE, so the calling test fails but keeps running.
 */
#include "tests/dbupdate/DbUpdateFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

// Runs every statement in sql on a file that must already exist. Returns "" on success, otherwise
// the engine's message.
QString RunSql(const QString& path, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when opening fails, so the handle is closed
        // here too.
        sqlite3_close(db);
        return QStringLiteral("cannot open ") + path;
    }
    char* msg = nullptr;
    QString error;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &msg) != SQLITE_OK)
        error = QString::fromUtf8(msg ? msg : "failed");
    sqlite3_free(msg);
    sqlite3_close(db);
    return error;
}

QList<QStringList> Query(const QString& path, const QString& sql)
{
    QList<QStringList> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql.toStdString();
        sqlite3_close(db);
        return rows;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            // NULL columns read as "<null>", so they differ from empty text.
            row << (t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QStringLiteral("<null>"));
        }
        rows << row;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

}  // namespace

QString DbUpdateFixture::MakeDb(const QString& relativePath, const QStringList& seedFiles)
{
    const QString path = m_ws.File(relativePath);
    // Paths such as "empty/qlen.mdb" need their folder before the schema file can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (!testsupport::MakeSchemaDatabase(path, &error)) {
        ADD_FAILURE() << "fixture: " << error.toStdString();
        return QString();
    }
    for (const QString& seed : seedFiles) {
        QFile f(QStringLiteral(ORV_TEST_DATA_DIR "/") + seed);
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "fixture: no " << seed.toStdString();
            return QString();
        }
        error = RunSql(path, f.readAll());
        if (!error.isEmpty()) {
            ADD_FAILURE() << "fixture " << seed.toStdString() << ": " << error.toStdString();
            return QString();
        }
    }
    return path;
}

QStringList DbUpdateFixture::Rows(const QString& path, const QString& table)
{
    // Any table name other than "FormList" reads ReportsAvailable. "Index" is quoted because INDEX
    // is an SQL keyword.
    const QString sql = table == QLatin1String("FormList")
        ? QStringLiteral("SELECT \"Index\", FormName, FormCaption FROM FormList ORDER BY rowid")
        : QStringLiteral("SELECT ReportID, ReportFile, ReportName FROM ReportsAvailable ORDER BY rowid");
    QStringList out;
    for (const QStringList& row : Query(path, sql)) out << row.join(QLatin1Char('|'));
    return out;
}

QString DbUpdateFixture::One(const QString& path, const QString& sql)
{
    const QList<QStringList> rows = Query(path, sql);
    return rows.isEmpty() || rows.first().isEmpty() ? QStringLiteral("<no row>") : rows.first().first();
}
