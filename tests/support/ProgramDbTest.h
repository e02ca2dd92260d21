#pragma once
// The program's database for a test: a database made from the shipped
// schema in a temporary workspace (also the settings folder), the database
// folder and name set, and opened as the program opens it (goDAO and
// goDatabase). Header-only: the tests that use it link the core library.
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace testsupport {

class ProgramDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeProgramDatabase();
        ConnectProgram();
    }

    void TearDown() override
    {
        DisconnectProgram();
        CloseLogFile();
        ResetGlobals();
    }

    // The database file and the globals that name it; nothing is opened.
    void MakeProgramDatabase()
    {
        ResetGlobals();
        m_path = m_ws.File(QStringLiteral("tracking.mdb"));
        QString error;
        ASSERT_TRUE(MakeSchemaDatabase(m_path, &error)) << error.toStdString();
        gsDBFolder = m_ws.Path() + QStringLiteral("/");
        gsDBName = QStringLiteral("tracking.mdb");
    }

    void ConnectProgram()
    {
        goDAO = std::make_shared<cDAO>();
        ASSERT_TRUE(goDAO->DB_Connect(m_path, QStringLiteral("ws"), QStringLiteral("admin"), kDefaultDBPassword))
            << goDAO->LastErrorNumber;
        goDatabase = goDAO->Db;
    }

    void DisconnectProgram()
    {
        goDatabase.reset();
        if (goDAO) goDAO->DB_Close();
        goDAO.reset();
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

    // Text of the program's log so far ("" when nothing was written).
    QString LogText()
    {
        CloseLogFile();
        QFile f(LogFilePath());
        if (!f.open(QIODevice::ReadOnly)) return QString();
        return QString::fromUtf8(f.readAll());
    }

    TempWorkspace m_ws;
    QString m_path;
};

}  // namespace testsupport
