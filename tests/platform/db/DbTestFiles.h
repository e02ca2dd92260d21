#pragma once
// Small database files for the database-layer tests, made directly with
// SQLite: a SchemaInfo table with the password hash plus the tables a test
// asks for.
#include "tests/support/TestSupport.h"

#include <QString>
#include <gtest/gtest.h>

namespace dbtest {

inline const QString kPassword = QStringLiteral("Sesame 'quoted' pw");

// Creates (replaces) the file; ddl runs after SchemaInfo is made. With
// withSchemaInfo false the file is a plain SQLite file of the ddl alone.
bool MakeTestDatabase(const QString& path, const QString& ddl = QString(), bool withSchemaInfo = true);
// Runs statements on the file through a separate raw connection.
bool RawExec(const QString& path, const QString& sql);
// True when the file exists.
bool FileExists(const QString& path);

// Fixture base: a temporary folder and one database file in it.
class FileTest : public ::testing::Test {
protected:
    bool MakeFile(const QString& name, const QString& ddl)
    {
        m_path = m_ws.File(name);
        return MakeTestDatabase(m_path, ddl);
    }
    testsupport::TempWorkspace m_ws;
    QString m_path;
};

}  // namespace dbtest
