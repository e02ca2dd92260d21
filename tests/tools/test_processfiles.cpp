// processfiles takes the tracker files of its folder, the ones the
// processing window lists, and nothing else that lies there.
#include "core/globals.h"
#include "tests/support/TestSupport.h"
#include "tools/makedb/MakeDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

TEST(ProcessFiles, TakesTrackerFilesOnly)
{
    testsupport::TempWorkspace ws;
    for (const char* folder : {"config", "data", "process", "unprocessed", "tracks"})
        ASSERT_TRUE(QDir().mkpath(ws.File(folder)));
    ASSERT_EQ(MakeDatabase({ws.File("data/tracking.db"), QStringLiteral("Dispatcher"), QStringLiteral("s3cret word"),
                            kDefaultDBPassword}),
              QString());
    const QString ini = QStringLiteral("[PRIMARY]\nField1=%1/\nField2=tracking.db\nFieldFPP=%2/\nFieldUPP=%3/\n")
                            .arg(ws.File("data"), ws.File("process"), ws.File("unprocessed"));
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("config/Orvane.ini"), ini.toUtf8()));
    // A unit nobody knows: the file fails and is set aside.
    const QByteArray track = "*E12\r\n*V7\r\n*D20080315\r\n*T093000\r\n}3.0\r\n@KT100\r\n"
                             "$,083015,4807.0381,N,01131.0000,E,12.5,150308\r\n";
    const QStringList strays = {"E.FP.orig", "E.FP.orig.orig", "notes.txt"};
    for (const QString& name : QStringList{"E.FP", "f.gps"} + strays)
        ASSERT_TRUE(ws.WriteFile(QStringLiteral("tracks/") + name, track));

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVANE_CONFIG_DIR"), ws.File("config"));
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral(ORV_BINARY_DIR "/bin/processfiles"), {ws.File("tracks")});
    ASSERT_TRUE(run.waitForFinished(-1));
    const QStringList lines = QString::fromLocal8Bit(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("E.FP: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("f.gps: ")) << lines[1].toStdString();
    EXPECT_EQ(QDir(ws.File("tracks")).entryList(QDir::Files), strays);
}

}  // namespace
