// reportview renders a shipped layout from a database to HTML, PDF and PNG,
// and fails with its reason (exit status 1) on a bad formula or layout.
#include "platform/db/cDatabase.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// status stays -1 when the program did not finish within the wait or ended abnormally; err holds
// its standard error output.
struct ViewRun {
    int status = -1;
    QString err;
};

ViewRun RunReportView(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(ORV_BINARY_DIR "/bin/reportview"), args);
    ViewRun r;
    // On a timeout it returns at once with empty err, which the caller's status check reports.
    if (!p.waitForFinished(60000)) return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

}  // namespace

TEST(ReportView, RendersAndRefuses)
{
    testsupport::TempWorkspace ws;
    const QString dbPath = ws.File(QStringLiteral("t.db"));
    ASSERT_TRUE(testsupport::MakeSchemaDatabase(dbPath));
    {
        db::cDatabase d;
        ASSERT_TRUE(d.OpenUnchecked(dbPath));
        // The name holds a comma and angle brackets so the HTML output shows whether they are
        // escaped.
        ASSERT_TRUE(d.Execute(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (5, 'Doe, <Jane>')")));
    }
    const QString layout = QStringLiteral(ORV_BINARY_DIR "/bin/EmpData.rpt");
    const QStringList base{QStringLiteral("--db"), dbPath, QStringLiteral("--layout"), layout};
    ViewRun r = RunReportView(base + QStringList{QStringLiteral("--html"), ws.File(QStringLiteral("o.html"))});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(ws.ReadFile(QStringLiteral("o.html")).contains("Doe, &lt;Jane&gt;"));
    // A selection formula that matches the inserted row must still render, here to PDF.
    r = RunReportView(base + QStringList{QStringLiteral("--formula"), QStringLiteral("{EmployeeInfo.EmployeeNumber} = 5"),
                                         QStringLiteral("--pdf"), ws.File(QStringLiteral("o.pdf"))});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(ws.ReadFile(QStringLiteral("o.pdf")).startsWith("%PDF"));
    r = RunReportView(base + QStringList{QStringLiteral("--png"), ws.File(QStringLiteral("o.png"))});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The PDF and PNG outputs are checked only by their leading signature bytes.
    EXPECT_TRUE(ws.ReadFile(QStringLiteral("o.png")).startsWith("\x89PNG"));

    // The trailing OR makes the formula incomplete: the run must exit 1, give a position in its
    // message and write no output file.
    r = RunReportView(base + QStringList{QStringLiteral("--formula"), QStringLiteral("{EmployeeInfo.Name} = 'x' OR"),
                                         QStringLiteral("--html"), ws.File(QStringLiteral("bad.html"))});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("reportview: The selection formula is malformed at position"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(ws.File(QStringLiteral("bad.html"))));
    // A layout path that doesn't exist fails the same way, with the report file message.
    r = RunReportView({QStringLiteral("--db"), dbPath, QStringLiteral("--layout"), ws.File(QStringLiteral("none.rpt")),
                       QStringLiteral("--html"), ws.File(QStringLiteral("none.html"))});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("reportview: Failed to locate report data file!"))) << r.err.toStdString();
}
