/*
 * Hands out the schema SQL that is linked into the binary as a byte array, and runs it on an
 * SQLite handle. It returns an empty string on success, or else the engine's error text after
 * rolling back any transaction the failed run left open.
 */
#include "schema/ShippedSchema.h"

#include <sqlite3.h>

extern const unsigned char kShippedSchemaBytes[];
extern const unsigned long kShippedSchemaSize;

QByteArray ShippedSchemaSql()
{
    return QByteArray(reinterpret_cast<const char*>(kShippedSchemaBytes),
                      static_cast<qsizetype>(kShippedSchemaSize));
}

QString ApplyShippedSchema(sqlite3* handle)
{
    if (!handle) return QStringLiteral("no database");
    const QByteArray sql = ShippedSchemaSql();
    char* message = nullptr;
    const int rc = sqlite3_exec(handle, sql.constData(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return QString();
    // The message set by sqlite3_exec is preferred; the generic text for the result code stands in
    // when none was set.
    QString text = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    // A failed run may leave its transaction open.
    if (!sqlite3_get_autocommit(handle)) sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    return text;
}
