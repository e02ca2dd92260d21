/*
 * Gives each processing test its own world: SetUp makes a temporary workspace with proc, unproc
 * and db folders, points the processing globals at them, builds the schema database, connects the
 * shared DAO and runs the seed statements, then fixes the user, time zone and window flags.
 * Process writes bytes into a folder, sets the globals the processing window would set, and runs
 * ProcessCurrentFile with a FakeWindow that records status texts and progress values. Count,
 * Value, ExpectRow and Note read results back through the same DAO. TearDown prints the log on
 * failure, then closes the database and the log and deletes the workspace.
 */
#pragma once
// A fresh database from the shipped schema with the people, units and
// assignments of proc_seed.sql, processing folders in a temporary
// workspace, and helpers to run processing and read rows back.
#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "platform/db/cDAO.h"
#include "processing/COM_Processing.h"
#include "tests/support/TestSupport.h"
#include "TrackerTestFiles.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace proctest {

// The progress a run showed, and a hook for the window's events.
struct FakeWindow : ProcessingProgress {
    QStringList texts;
    std::vector<int> values;
    // Counts ServeEvents calls; a test can set onServe to act at each point where the run hands
    // control to the window.
    int served = 0;
    std::function<void()> onServe;
    void SetStatusText(const QString& text) override { texts << text; }
    void SetProgressValue(int percent) override { values.push_back(percent); }
    void ServeEvents() override
    {
        ++served;
        if (onServe)
            onServe();
    }
};

using trackertest::DataFile;

inline QByteArray ReadData(const QString& name)
{
    QFile f(DataFile(name));
    // An unreadable or missing data file gives an empty array, which SetUp rejects for the seed.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ProcFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ws = std::make_unique<testsupport::TempWorkspace>();
        for (const char* d : {"proc", "unproc", "db"})
            QDir(ws->Path()).mkpath(QLatin1String(d));
        // Globals are reset before the paths below are assigned, so this test's values are the
        // ones left standing.
        ResetGlobals();
        // Each folder path ends in a slash because Process and the InProc/InUnproc helpers append
        // the file name directly.
        gsDBFolder = ws->Path() + QStringLiteral("/db/");
        gsDBName = QStringLiteral("track.db");
        gsProcessPath = ws->Path() + QStringLiteral("/proc/");
        gsUnprocessedPath = ws->Path() + QStringLiteral("/unproc/");
        QString error;
        ASSERT_TRUE(testsupport::MakeSchemaDatabase(DbPath(), &error)) << error.toStdString();
        goDAO = std::make_shared<cDAO>();
        ASSERT_TRUE(goDAO->DB_Connect(DbPath(), QStringLiteral("Zelk"), QStringLiteral("ADMIN"), kDefaultDBPassword));
        const QByteArray seed = ReadData(QStringLiteral("proc_seed.sql"));
        ASSERT_FALSE(seed.isEmpty());
        // The seed is split on every ';'; within each piece, lines starting with "--" are dropped,
        // and a piece left blank (such as the text after the last ';') is not executed.
        for (const QByteArray& stmt : seed.split(';')) {
            QByteArray s;
            for (const QByteArray& line : stmt.split('\n'))
                if (!line.trimmed().startsWith("--"))
                    s += line + '\n';
            if (!s.trimmed().isEmpty()) {
                // Any failing statement stops SetUp and shows the database's error text.
                ASSERT_TRUE(goDAO->Db->Execute(QString::fromUtf8(s))) << goDAO->Db->LastErrorText().toStdString();
            }
        }
        glUserID = 1;
        // One hour east of GMT, no daylight saving.
        SetLocalTimeZone(QTimeZone(3600));
        gbProcessingWindow = true;
        gsLastWriteFailFile.clear();
    }

    void TearDown() override
    {
        // The log is printed only for a failed test.
        if (HasFailure())
            std::cerr << LogText().toStdString() << std::endl;  // why processing decided as it did
        if (goDAO)
            goDAO->DB_Close();
        goDAO.reset();
        // Restores the default zone so the one-hour offset set in SetUp does not leak into later
        // tests.
        SetLocalTimeZone(QTimeZone());
        CloseLogFile();
        ws.reset();
    }

    static QString LogText()
    {
        CloseLogFile();
        QFile log(LogFilePath());
        // Yields an empty string when the log file cannot be opened; bytes are read as Latin-1.
        return log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
    }

    QString DbPath() const { return ws->Path() + QStringLiteral("/db/track.db"); }

    // Puts the bytes into the folder under the name and processes them as
    // the processing window does.
    long Process(const QString& name, const QByteArray& bytes, const QString& folder = QString())
    {
        const QString dir = folder.isEmpty() ? gsProcessPath : folder;
        QFile f(dir + name);
        // 12345 marks a file that could not be written, distinct from the 0 a stored run returns.
        if (!f.open(QIODevice::WriteOnly))
            return 12345;
        f.write(bytes);
        f.close();
        // The same file name and folder are set in the globals and passed as arguments, matching
        // what a run from the window sees.
        gsProcessFileName = name;
        gbProcessingRun = true;
        gsProcessFolder = dir;
        return ProcessCurrentFile(name, dir, &window);
    }

    long ProcessData(const QString& dataName, const QString& asName)
    {
        // A missing data file is still processed, as an empty file.
        return Process(asName, ReadData(dataName));
    }

    qlonglong Count(const QString& table, const QString& where = QString())
    {
        const QVariant v = goDAO->Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table
                                             + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
        // -1 when the query gives no valid value, for example a table that does not exist.
        return v.isValid() ? v.toLongLong() : -1;
    }

    QVariant Value(const QString& sql, const db::Params& params = {})
    {
        return goDAO->Db->Scalar(sql, params);
    }

    // Checks columns of the first row of a query: numbers with a fraction
    // to 1e-7, everything else by its text.
    struct Column {
        const char* name;
        QVariant value;
    };
    void ExpectRow(const QString& sql, std::initializer_list<Column> columns)
    {
        auto rs = goDAO->Db->OpenRecordset(sql);
        ASSERT_TRUE(rs && !rs->AtEOF()) << sql.toStdString();
        for (const Column& c : columns) {
            const QVariant got = rs->Field(QLatin1String(c.name));
            // A double is compared with a tolerance, a null expectation requires a null field, and
            // anything else is compared as text, so 1 and "1" match.
            if (c.value.typeId() == QMetaType::Double)
                EXPECT_NEAR(got.toDouble(), c.value.toDouble(), 1e-7) << c.name;
            else if (c.value.isNull())
                EXPECT_TRUE(got.isNull()) << c.name;
            else
                EXPECT_EQ(got.toString(), c.value.toString()) << c.name;
        }
    }

    QString Note(const QString& otherId)
    {
        // The note is Extra1 of the Extra2 row whose OtherID is the given file name; empty when
        // there is none.
        return Value(QStringLiteral("SELECT Extra1 FROM Extra2 WHERE OtherID = ?"), {otherId}).toString();
    }

    bool InProc(const QString& name) const { return QFile::exists(gsProcessPath + name); }
    bool InUnproc(const QString& name) const { return QFile::exists(gsUnprocessedPath + name); }

    // Owned here; resetting it in TearDown removes the workspace folder.
    std::unique_ptr<testsupport::TempWorkspace> ws;
    MsgBoxRecorder boxes;
    FakeWindow window;
};

}  // namespace proctest
