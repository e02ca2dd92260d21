#pragma once
// Fixture of the export tests: a database from the shipped schema, opened
// as Pontera opens it, in a workspace that is also the settings folder.
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "export/PonteraServices.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class ExportDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        pontera::gsIniFile = QStringLiteral("orvane.ini");
        pontera::gsUserID = QStringLiteral("1");
        pontera::psArgument = QStringLiteral("11");
        m_path = m_ws.File(QStringLiteral("tracking.mdb"));
        QString error;
        ASSERT_TRUE(testsupport::MakeSchemaDatabase(m_path, &error)) << error.toStdString();
        gsDBFolder = m_ws.Path() + QStringLiteral("/");
        gsDBName = QStringLiteral("tracking.mdb");
        gsDBPassword = kDefaultDBPassword;
        ASSERT_TRUE(pontera::OpenExportDatabase());
    }

    void TearDown() override
    {
        pontera::CloseExportDatabase();
        CloseLogFile();
        ResetGlobals();
        pontera::gsIniFile.clear();
        pontera::gsUserID.clear();
        pontera::psArgument.clear();
    }

    void Exec(const QString& sql, const db::Params& params = {})
    {
        ASSERT_TRUE(goDatabase->Execute(sql, params)) << sql.toStdString() << ": "
                                                      << goDatabase->LastErrorText().toStdString();
    }

    qlonglong Count(const QString& sql, const db::Params& params = {})
    {
        return goDatabase->Scalar(sql, params).toLongLong();
    }

    QByteArray ReadBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    testsupport::TempWorkspace m_ws;
    QString m_path;
};
