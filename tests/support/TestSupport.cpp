#include "tests/support/TestSupport.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <sqlite3.h>
#include <sodium.h>
#include <cstdlib>

namespace testsupport {

QString SchemaPath()
{
    return QStringLiteral(ORV_SOURCE_DIR_SUPPORT "/schema/tracking.sql");
}

static bool Fail(QString* error, const QString& text)
{
    if (error) *error = text;
    return false;
}

bool MakeSchemaDatabase(const QString& path, QString* error, bool withAdmin)
{
    QFile f(SchemaPath());
    if (!f.open(QIODevice::ReadOnly)) return Fail(error, "cannot read " + SchemaPath());
    const QByteArray ddl = f.readAll();
    QFile::remove(path);
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &h,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return Fail(error, "cannot create " + path);
    }
    char* msg = nullptr;
    int rc = sqlite3_exec(h, ddl.constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        QString text = QString::fromUtf8(msg ? msg : "schema failed");
        sqlite3_free(msg);
        sqlite3_close(h);
        return Fail(error, text);
    }
    // Password hash of the default database password, and the first user.
    if (sodium_init() < 0) { sqlite3_close(h); return Fail(error, "sodium"); }
    char hash[crypto_pwhash_STRBYTES];
    const char* pw = "BrackenHue";
    if (crypto_pwhash_str(hash, pw, strlen(pw), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        sqlite3_close(h);
        return Fail(error, "hash");
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "UPDATE SchemaInfo SET Value=?1 WHERE Key='PasswordHash'", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, hash, -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) { sqlite3_close(h); return Fail(error, "password row"); }
    if (withAdmin) {
        char uh[crypto_pwhash_STRBYTES];
        const char* upw = "admin";
        if (crypto_pwhash_str(uh, upw, strlen(upw), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
            sqlite3_close(h);
            return Fail(error, "hash");
        }
        sqlite3_prepare_v2(h, "INSERT INTO UserNames (UserID, UserName, Password, Administrator) VALUES (1,'admin',?1,1)",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, uh, -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) { sqlite3_close(h); return Fail(error, "admin row"); }
    }
    sqlite3_close(h);
    return true;
}

TempWorkspace::TempWorkspace() : m_dir(std::make_unique<QTemporaryDir>())
{
    const char* old = getenv("ORVANE_CONFIG_DIR");
    m_hadConfig = old != nullptr;
    if (old) m_oldConfig = old;
    setenv("ORVANE_CONFIG_DIR", m_dir->path().toUtf8().constData(), 1);
}

TempWorkspace::~TempWorkspace()
{
    if (m_hadConfig) setenv("ORVANE_CONFIG_DIR", m_oldConfig.constData(), 1);
    else unsetenv("ORVANE_CONFIG_DIR");
}

QString TempWorkspace::Path() const { return m_dir->path(); }
QString TempWorkspace::File(const QString& name) const { return m_dir->path() + "/" + name; }

bool TempWorkspace::WriteFile(const QString& name, const QByteArray& bytes) const
{
    QFile f(File(name));
    QDir().mkpath(QFileInfo(f).absolutePath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

QByteArray TempWorkspace::ReadFile(const QString& name) const
{
    QFile f(File(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

}  // namespace testsupport
