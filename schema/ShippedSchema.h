#pragma once
// The shipped database schema (schema/tracking.sql), built into the binary.
#include <QByteArray>
#include <QString>

struct sqlite3;

// Text of schema/tracking.sql.
QByteArray ShippedSchemaSql();
// Schema version the shipped schema sets (PRAGMA user_version and
// SchemaInfo.SchemaVersion).
constexpr int kShippedSchemaVersion = 1;
// Runs the schema on an open, empty database. Returns "" on success, else
// the engine's message.
QString ApplyShippedSchema(sqlite3* handle);
