#pragma once
// Fixture databases for the catalogue update: made from the shipped schema,
// seeded from SQL files under tests/dbupdate/data, inspected with the plain
// engine so the checks do not depend on the code under test.
#include "tests/support/TestSupport.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

class DbUpdateFixture : public ::testing::Test {
protected:
    // Makes `relativePath` (folders are created) in the workspace and runs
    // the seed files on it. Returns the full path ("" after a failure, which
    // is reported to the test).
    QString MakeDb(const QString& relativePath, const QStringList& seedFiles = {});
    // Rows of FormList or ReportsAvailable in table order, as "id|text|text".
    QStringList Rows(const QString& path, const QString& table);
    // First column of the first row of a query, as text ("<no row>" when none).
    QString One(const QString& path, const QString& sql);

    testsupport::TempWorkspace m_ws;
};

// The database password the fixture databases carry.
inline const QString kFixturePassword = QStringLiteral("BrackenHue");
