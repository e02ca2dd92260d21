// The report engine: layouts read (and refused), rows selected by the
// parsed formula, the page model with its groups and totals, pagination
// with continued headings, HTML escaped, and PDF output.
#include "platform/db/cDatabase.h"
#include "platform/report/cReportEngine.h"
#include "platform/report/cSelectionFormula.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace {

// Gives each test a fresh schema database in its own temporary workspace, plus helpers that insert
// GPSTrackRPT rows and build documents from the shipped layouts at one fixed print time.
class ReportEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = ws.File(QStringLiteral("tracking.mdb"));
        QString error;
        // A fatal failure in SetUp keeps gtest from running the test body, so no test runs against
        // a database that was not made or opened.
        ASSERT_TRUE(testsupport::MakeSchemaDatabase(path, &error)) << error.toStdString();
        ASSERT_TRUE(database.OpenUnchecked(path));
    }
    void Exec(const QString& sql, const db::Params& params = {})
    {
        // ASSERT_TRUE in a void helper returns only from this helper, not from the calling test.
        // The failure message carries the database's last error text.
        ASSERT_TRUE(database.Execute(sql, params)) << database.LastErrorText().toStdString();
    }
    void AddRow(long report, const QString& employee, long date, long start, long minutes, double miles, bool stop,
                const QString& place)
    {
        // StopTime is derived by adding minutes*100 to the HHMMSS start. For example, 80000 with
        // 20 minutes gives 82000, printed 08:20:00, and 82000 with 15 gives 83500, printed
        // 08:35:00. IsStop and IsTransit are always opposite, and ReportNumber and LocationType
        // are fixed.
        Exec(QStringLiteral("INSERT INTO GPSTrackRPT (ReportID, ReportNumber, DateOfTracking, EmployeeName, StartTime, "
                            "StopTime, TimeDuration, TotalMiles, IsStop, IsTransit, LocationType, LocationName) "
                            "VALUES (?,1,?,?,?,?,?,?,?,?,?,?)"),
             {qlonglong(report), qlonglong(date), employee, qlonglong(start), qlonglong(start + minutes * 100),
              qlonglong(minutes), miles, stop ? 1 : 0, stop ? 0 : 1, QStringLiteral("U"), place});
    }
    QString Layout(const QString& name) const
    {
        // ORV_SOURCE_DIR is a string literal joined to the folder at compile time, so layouts are
        // read from the source tree, not from a copy.
        return QStringLiteral(ORV_SOURCE_DIR "/reports/layouts/") + name;
    }
    std::optional<cReportDocument> Build(const QString& layout, const QString& formula, QString* error = nullptr)
    {
        // The print time is pinned, so the same rows always give the same document text.
        return reportengine::BuildDocument(database, layout, formula, QDateTime(QDate(2026, 1, 8), QTime(9, 30)),
                                           error);
    }

    // The page text of a layout's report, "" when it could not be built.
    std::string Printed(const QString& layout, const QString& formula)
    {
        QString error;
        const auto doc = Build(layout, formula, &error);
        // EXPECT rather than ASSERT, so the caller still compares the empty result and reports its
        // own mismatch.
        EXPECT_TRUE(doc) << error.toStdString();
        return doc ? doc->ToText(100).toStdString() : std::string();
    }

    // Declared before the database, so the workspace outlives it: members are destroyed in reverse
    // order, and the database goes first.
    testsupport::TempWorkspace ws;
    QString path;
    db::cDatabase database;
};

TEST_F(ReportEngineTest, EveryShippedLayoutReadsAndRunsOnAnEmptyDatabase)
{
    // Only files matching *.rpt are listed, folders excluded. The count of 34 fails when a layout
    // is added or removed without this test being updated.
    const QStringList files = QDir(QStringLiteral(ORV_SOURCE_DIR "/reports/layouts")).entryList({"*.rpt"}, QDir::Files);
    EXPECT_EQ(files.size(), 34);
    for (const QString& f : files) {
        QString error;
        // An empty formula selects every row, and here there are none.
        const auto doc = Build(Layout(f), QString(), &error);
        ASSERT_TRUE(doc) << f.toStdString() << ": " << error.toStdString();
        EXPECT_FALSE(doc->Title.isEmpty()) << f.toStdString();
        // No row: the heading and "No records", no totals.
        ASSERT_EQ(doc->Lines.size(), 1u) << f.toStdString();
        EXPECT_EQ(doc->Lines[0].LineKind, ReportLine::Note);
        EXPECT_EQ(doc->Lines[0].Text, QStringLiteral("No records"));
    }
}

TEST_F(ReportEngineTest, GPSDetailGroupsBySubjectAndDateWithTotals)
{
    // Blanks around a place mean nothing on the page.
    AddRow(1, "Doe, Jane", 20260105, 80000, 20, 5.5, false, " Main St ");
    // The angle brackets and ampersand test HTML escaping further down, while the text output
    // prints them unchanged.
    AddRow(1, "Doe, Jane", 20260105, 82000, 15, 0, true, "<Depot> & Co");
    AddRow(1, "Doe, Jane", 20260106, 90000, 30, 10, false, "Oak Ave");
    // Report 2 is left out by the formula, so its 30 min and 10 miles must not reach any total.
    // The formula's trailing blank is accepted.
    AddRow(2, "Doe, Jane", 20260106, 90000, 30, 10, false, "Other report");
    QString error;
    const auto doc = Build(Layout("EmployeeDailyTravel.rpt"), QStringLiteral("{GPSTrackRPT.ReportID} = 1 "), &error);
    ASSERT_TRUE(doc) << error.toStdString();
    // The totals trace as follows: 01/05 gives 20+15 = 35 min and 5.50+0.00 = 5.50 mi, and 01/06
    // gives 30 min and 10.00. The employee total is 65 min and 15.50, and the report total equals
    // it because there is one employee.
    EXPECT_EQ(doc->ToText(100).toStdString(),
              "GPS Daily Travel by Employee\n"
              "Period: 01/05/2026 to 01/06/2026\n"
              "-- Page 1 of 1\n"
              "Employee: Doe, Jane\n"
              "  Date: 01/05/2026\n"
              "  08:00:00 | 08:20:00 | U | Main St | No | Yes | 20 min | 5.50 | \n"
              "  08:20:00 | 08:35:00 | U | <Depot> & Co | Yes | No | 15 min | 0.00 | \n"
              "= Total 01/05/2026 |  |  |  |  |  |  | 35 min | 5.50 | \n"
              "  Date: 01/06/2026\n"
              "  09:00:00 | 09:30:00 | U | Oak Ave | No | Yes | 30 min | 10.00 | \n"
              "= Total 01/06/2026 |  |  |  |  |  |  | 30 min | 10.00 | \n"
              "= Total Doe, Jane |  |  |  |  |  |  | 65 min | 15.50 | \n"
              "= Report total |  |  |  |  |  |  | 65 min | 15.50 | \n");
    // Continued pages repeat the headings in force.
    const auto pages = doc->Paginate(4);
    // At four lines a page the document spans at least three pages, so page two starts inside both
    // open groups.
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(pages[1].Lines[0].Text, QStringLiteral("Employee: Doe, Jane (continued)"));
    EXPECT_EQ(pages[1].Lines[1].Text, QStringLiteral("Date: 01/05/2026 (continued)"));
    // HTML from the same model, escaped.
    const QString html = doc->ToHtml();
    // Checks that the place is escaped inside its cell, and that the raw tag appears nowhere in
    // the page.
    EXPECT_TRUE(html.contains(QStringLiteral("<td>&lt;Depot&gt; &amp; Co</td>"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<Depot>")));
    // Stops only.
    const auto stops = Build(Layout("EmployeeStop.rpt"),
                             QStringLiteral("{GPSTrackRPT.ReportID} = 1 AND {GPSTrackRPT.IsStop} AND Not({GPSTrackRPT.TimeDuration} <= 0)"));
    ASSERT_TRUE(stops);
    // Only Row lines are counted, not headings or totals. Of report 1's rows, only the 15-minute
    // stop passes both IsStop and a duration above zero.
    EXPECT_EQ(std::count_if(stops->Lines.begin(), stops->Lines.end(),
                            [](const ReportLine& l) { return l.LineKind == ReportLine::Row; }),
              1);
}

TEST_F(ReportEngineTest, StopDurationsInSecondsAreDecodedAndTotalled)
{
    // 45 s and 130 s carry the marker "40"; 3 is minutes.
    for (long stored : {4045L, 40130L, 3L})
        Exec(QStringLiteral("INSERT INTO GPSTrackRPT (ReportID, DateOfTracking, EmployeeName, StartTime, StopTime, "
                            "TimeDuration, IsStop, LocationName) VALUES (8, 20260105, 'Doe', 80000, 80100, ?, 1, 'Depot')"),
             {qlonglong(stored)});
    // All three rows share report 8, one date and one employee, so they fall into a single chain
    // of groups.
    const auto doc = Build(Layout("EmployeeStop.rpt"), QStringLiteral("{GPSTrackRPT.ReportID} = 8"));
    ASSERT_TRUE(doc);
    QStringList durations;
    // Group headings carry no cells and are skipped. Cell 4 is this layout's duration column,
    // giving the three rows followed by the totals.
    for (const ReportLine& l : doc->Lines)
        if (l.LineKind != ReportLine::Group) durations << l.Cells.value(4);
    // 175 s pass a minute: two whole minutes join the 3.
    EXPECT_EQ(durations, QStringList({"45 s", "130 s", "3 min", "5 min", "5 min", "5 min"}));
}

// A run's totals are plain minutes summed over its dates: those whose text
// starts with "40" (4000-4099, 40000-40999) print as minutes all the same,
// beside a stop row whose marked 45 seconds print as seconds.
TEST_F(ReportEngineTest, RunTotalsPrintAsMinutesBesideAStopInSeconds)
{
    struct Family { const char* layout; bool durationColumn; };
    const Family families[] = {{"EmployeeDailyTravel.rpt", true}, {"VehicleDailyTravel.rpt", true},
                               {"KTGPSVehMove.rpt", true},        {"EmployeeStop.rpt", true},
                               {"VehicleStop.rpt", true},         {"EmployeePowerActivity.rpt", false},
                               {"VehiclePowerActivity.rpt", false}};
    // A single stop row whose stored 4045 must print as 45 s. Its date, 20240229, is a leap day.
    Exec(QStringLiteral("INSERT INTO GPSTrackRPT (ReportID, ReportNumber, DateOfTracking, EmployeeName, VehicleName, "
                        "StartTime, StopTime, TimeDuration, IsStop, LocationType, LocationName) "
                        "VALUES (8, 1, 20240229, 'Lee, Ann', 'VAN 1', 80000, 80045, 4045, 1, 'U', 'Depot')"));
    for (const long minutes : {59L, 60L, 4000L, 4050L, 4099L, 4100L, 40000L, 40100L, 40999L}) {
        // The header table is emptied on each pass, so report 8 has exactly one header row,
        // holding this pass's value.
        Exec(QStringLiteral("DELETE FROM GPSTrackingRPTHeader"));
        // The values 59 and 60 sit on either side of an hour. 4000–4099 and 40000–40999 begin with
        // "40", while 4100 and 40100 just miss.
        Exec(QStringLiteral("INSERT INTO GPSTrackingRPTHeader (ReportID, ReportNumber, TotalTime, TotalTransitTime, "
                            "TotalStopTime, TotalNumberOfStops, TotalNumberOfTransitRoutes, TotalMileage) "
                            "VALUES (8, 1, ?, ?, ?, 1, 0, 0)"),
             {qlonglong(minutes), qlonglong(minutes), qlonglong(minutes)});
        // arg() fills every %1 with the same number, so time, travelling and stopped must all
        // print the stored minutes unchanged. For example, 4050 must print 4050 min and not 50 s.
        const std::string totals = QStringLiteral("> Run totals: time %1 min; travelling %1 min, legs 0; "
                                                  "stopped %1 min, stops 1; miles 0.00\n")
                                       .arg(minutes)
                                       .toStdString();
        for (const Family& f : families) {
            SCOPED_TRACE(std::string(f.layout) + " " + std::to_string(minutes));
            const std::string page = Printed(Layout(QString::fromLatin1(f.layout)), QStringLiteral("{GPSTrackRPT.ReportID} = 8"));
            EXPECT_NE(page.find(totals), std::string::npos) << page;
            // The power-activity layouts have no duration column, so only the run totals are
            // checked for them.
            if (f.durationColumn) {
                EXPECT_NE(page.find("| 45 s"), std::string::npos) << page;
            }
        }
    }
}

TEST_F(ReportEngineTest, BadLayoutsAndFormulasAreRefused)
{
    QString error;
    EXPECT_FALSE(Build(ws.File("missing.rpt"), QString(), &error));
    // The exact message is required for a missing file, with no path in it.
    EXPECT_EQ(error, QStringLiteral("Failed to locate report data file!"));
    ws.WriteFile("broken.rpt", "{\n  \"title\": \"x\",\n  oops\n}\n");
    EXPECT_FALSE(Build(ws.File("broken.rpt"), QString(), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("The report layout \"broken.rpt\" could not be read: line 3:")))
        << error.toStdString();
    ws.WriteFile("unknown.rpt", R"({"source": "GPSTrackRPT", "columns": [{"field": "Secret"}]})");
    EXPECT_FALSE(Build(ws.File("unknown.rpt"), QString(), &error));
    EXPECT_EQ(error, QStringLiteral("The report layout \"unknown.rpt\" could not be read: unknown column \"Secret\""));
    // The source and the looked-up tables are names of the schema, nothing more.
    struct Source { const char* json; const char* fault; };
    // Each fragment is spliced into an object that also has one valid column, so only the source
    // or lookup part can cause the refusal.
    const std::vector<Source> sources = {
        {R"j("source": "GPSTrackRPT; DROP TABLE GPSTrackRPT")j", "is not a table name"},
        {R"j("source": "GPSTrackRPT UNION SELECT UserName FROM UserNames")j", "is not a table name"},
        {R"j("source": "GPSTrackRPT INNER JOIN UserNames ON ReportID = UserID")j", "is not a table name"},
        {R"j("source": "(GPSTrackRPT)")j", "is not a table name"},
        {R"j("source": "NoSuchTable")j", "the source \"NoSuchTable\" is not a table of the database"},
        {R"j("source": "GPSTrackRPT", "lookups": [{"table": "UserNames UNION SELECT 1", "key": ["UserID"], "on": ["ReportID"]}])j",
         "is not a table name"},
        {R"j("source": "GPSTrackRPT", "lookups": [{"table": "Nothing", "key": ["UserID"], "on": ["ReportID"]}])j",
         "the lookup \"Nothing\" is not a table of the database"},
        {R"j("source": "GPSTrackRPT", "lookups": [{"table": "UserNames", "key": ["UserID"], "on": ["1 OR 1"]}])j",
         "holds a name that is not a field"},
        {R"j("source": "GPSTrackRPT", "footer": ["{UserNames.Password}"])j", "unknown column \"UserNames.Password\""},
        // No layout reads a password hash, however it reaches the table.
        {R"j("source": "GPSTrackRPT", "lookups": [{"table": "UserNames", "key": ["UserID"], "on": ["ReportID"]}], "footer": ["{UserNames.Password}"])j",
         "unknown column \"UserNames.Password\""},
        {R"j("source": "GPSTrackRPT", "lookups": [{"table": "UserNames", "as": "U", "key": ["UserID"], "on": ["ReportID"]}], "footer": ["{U.Password}"])j",
         "unknown column \"U.Password\""},
        {R"j("source": "SchemaInfo")j", "the table \"SchemaInfo\" holds passwords and is not for reports"},
        {R"j("source": "GPSTrackRPT", "lookups": [{"table": "schemainfo", "key": ["Key"], "on": ["ReportID"]}])j",
         "the table \"schemainfo\" holds passwords and is not for reports"},
    };
    for (const Source& c : sources) {
        ws.WriteFile("inject.rpt", QByteArray("{") + c.json + R"(, "columns": [{"field": "ReportID"}]})");
        EXPECT_FALSE(Build(ws.File("inject.rpt"), QString(), &error)) << c.json;
        // Checked with contains, because the messages carry the layout prefix seen above.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.fault))) << c.json << ": " << error.toStdString();
    }
    // UserNames may be a source, but its Password field is refused everywhere a field can be
    // named: as a column, in a footer (even as lower-case password), as a fallback and in the
    // order.
    for (const char* json : {R"({"source": "UserNames", "columns": [{"field": "Password"}]})",
                             R"({"source": "UserNames", "columns": [{"field": "UserName"}], "footer": ["{UserNames.password}"]})",
                             R"({"source": "UserNames", "columns": [{"field": "UserName", "fallback": "Password"}]})",
                             R"({"source": "UserNames", "columns": [{"field": "UserName"}], "order": ["Password"]})"}) {
        ws.WriteFile("users.rpt", json);
        EXPECT_FALSE(Build(ws.File("users.rpt"), QString(), &error)) << json;
        // Matching "assword" covers both the Password and the password spellings.
        EXPECT_TRUE(error.contains(QStringLiteral("unknown column")) && error.contains(QStringLiteral("assword")))
            << json << ": " << error.toStdString();
    }
    // Nor does a formula test one, which would answer guesses at it.
    ws.WriteFile("users.rpt", R"({"source": "UserNames", "columns": [{"field": "UserName"}]})");
    // The same source without the password builds, so the next refusal is caused by the formula
    // alone.
    EXPECT_TRUE(Build(ws.File("users.rpt"), QString(), &error)) << error.toStdString();
    EXPECT_FALSE(Build(ws.File("users.rpt"), QStringLiteral("{UserNames.Password} > 'a'"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Unknown field {UserNames.Password}"))) << error.toStdString();
    // A trailing OR with nothing after it.
    EXPECT_FALSE(Build(Layout("EmployeeDailyTravel.rpt"), QStringLiteral("{GPSTrackRPT.ReportID} = 1 OR"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("The selection formula is malformed at position"))) << error.toStdString();
}

TEST_F(ReportEngineTest, PdfAndHtmlExportsWriteWholeFilesOnly)
{
    // 120 rows on one date make the PDF run to several pages. Each row starts a second later,
    // lasts one minute and covers 0.1 mi.
    for (int i = 0; i < 120; ++i) AddRow(1, "Doe, Jane", 20260105, 80000 + i, 1, 0.1, false, "Road");
    const auto doc = Build(Layout("EmployeeDailyTravel.rpt"), QStringLiteral("{GPSTrackRPT.ReportID} = 1"));
    ASSERT_TRUE(doc);
    QString error;
    const QString pdf = ws.File("out.pdf");
    ASSERT_TRUE(reportengine::ExportDocument(*doc, pdf, true, &error)) << error.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The page count is computed against a separate writer at 300 dpi, and the exported PDF must
    // hold exactly that many page objects.
    QPdfWriter probe(ws.File("probe.pdf"));
    probe.setResolution(300);
    const int pages = int(doc->Paginate(doc->LinesPerPage(probe)).size());
    EXPECT_GE(pages, 3);
    // Each of the four endings that may follow "/Type /Page" is counted. None of them matches
    // "/Type /Pages", the page-tree node, so that node is not counted as a page.
    EXPECT_EQ(int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page>")
                  + bytes.count("/Type /Page ")), pages);
    ASSERT_TRUE(reportengine::ExportDocument(*doc, ws.File("out.html"), false, &error));
    EXPECT_TRUE(ws.ReadFile("out.html").startsWith("<!DOCTYPE html>"));
    // A folder that does not exist: refused, naming the file, nothing left.
    const QString bad = ws.File("no/such/dir/out.pdf");
    // The export must fail with an error that begins with the path, and must leave no file there.
    EXPECT_FALSE(reportengine::ExportDocument(*doc, bad, true, &error));
    EXPECT_TRUE(error.startsWith(bad)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(bad));
}

TEST_F(ReportEngineTest, LookupsGiveEachRowOneLineAndNamesWithTheirNumbersBehind)
{
    // Two header rows of one report, a named and an unnamed customer, an
    // employee with a record and one without.
    Exec(QStringLiteral("INSERT INTO TimeReportsHeader (ReportID, StartDate) VALUES (108, 20260105), (108, 20260106)"));
    Exec(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (3, 'Doe, Jane')"));
    // Date, Start and End are double-quoted so SQL reads them as column names.
    Exec(QStringLiteral("INSERT INTO TimeReportsData (ReportID, EmployeeID, CustomerNumber, CustomerName, \"Date\", "
                        "RecordType, \"Start\", \"End\", Total) VALUES "
                        "(108, 3, 5, 'Acme - Roe', 20260105, 'JOB', 80000, 90000, 1), "
                        "(108, 4, 6, NULL, 20260105, 'JOB', 100000, 110000, 2), "
                        "(108, 3, 0, NULL, 20260105, 'TIME', 120000, 130000, 4)"));
    // The third row is left out twice over, since its customer number is 0 and its type is TIME.
    // Employee 4 has no EmployeeInfo record and customer 6 has no name, so both print their
    // numbers. The report total is 1+2 = 3.
    EXPECT_EQ(Printed(Layout("CustomerActivity.rpt"),
                      QStringLiteral("{TimeReportsHeader.ReportID} = 108 AND {TimeReportsData.CustomerNumber} <> 0 "
                                     "AND {TimeReportsData.RecordType} <> 'TIME' ")),
              "Customer Job Activity\n"
              "Period: 01/05/2026 to 01/05/2026\n"
              "-- Page 1 of 1\n"
              "Employee: Doe, Jane\n"
              "  Doe, Jane | 01/05/2026 | Acme - Roe | JOB | 08:00:00 | 09:00:00 | 1\n"
              "= Total Doe, Jane |  |  |  |  |  |  | 1\n"
              "Employee: 4\n"
              "  4 | 01/05/2026 | 6 | JOB | 10:00:00 | 11:00:00 | 2\n"
              "= Total 4 |  |  |  |  |  |  | 2\n"
              "= Report total |  |  |  |  |  |  | 3\n");
}

TEST_F(ReportEngineTest, FootersPrintTheLastRowsLookedUpValuesAndSkipEmptyOnes)
{
    // Next looks up another GPSTrackRPT row of the same report, taken after the row's
    // ReportRecordNumber, so A shows B, B shows C and C shows nothing. Extra1 is matched by
    // DateOfTracking.
    ws.WriteFile("footer.rpt", R"({
      "source": "GPSTrackRPT",
      "lookups": [{"table": "Extra1", "key": ["UniqueID"], "on": ["DateOfTracking"]},
                  {"table": "GPSTrackRPT", "as": "Next", "key": ["ReportID"], "on": ["ReportID"],
                   "after": "ReportRecordNumber"}],
      "columns": [{"field": "LocationName"}, {"field": "Next.LocationName"}],
      "groups": [{"field": "DateOfTracking", "heading": "Date: ", "format": "date",
                  "footer": ["Mean {Extra1.Extra1:number} mph, {Extra1.Extra8}", "Never {Extra1.Extra5}"]}],
      "footer": ["Stops every {Extra1.Extra2:interval}"],
      "order": ["ReportRecordNumber"]})");
    AddRow(1, "Doe", 20260105, 80000, 5, 1, false, "A");
    AddRow(1, "Doe", 20260105, 80500, 5, 1, true, "B");
    AddRow(1, "Doe", 20260106, 90000, 5, 1, false, "C");
    // Only 01/06 gets an Extra1 row. 01/05's footer therefore has only empty fields and prints
    // nothing, and on 01/06 the Never line is dropped because Extra5 is left unset.
    Exec(QStringLiteral("INSERT INTO Extra1 (UniqueID, Extra1, Extra2, Extra8) VALUES (20260106, 31.25, 450, '45 seconds')"));
    // The layout has no title, so the first two lines are blank. The report footer takes the last
    // row's lookup, where 450 in the interval format prints as 45 seconds.
    EXPECT_EQ(Printed(ws.File("footer.rpt"), QString()),
              "\n"
              "\n"
              "-- Page 1 of 1\n"
              "Date: 01/05/2026\n"
              "  A | B\n"
              "  B | C\n"
              "Date: 01/06/2026\n"
              "  C | \n"
              "> Mean 31.25 mph, 45 seconds\n"
              "> Stops every 45 seconds\n");
    const QString html = Build(ws.File("footer.rpt"), QString())->ToHtml();
    // A footer becomes a note row spanning both columns of the layout.
    EXPECT_TRUE(html.contains(QStringLiteral("<tr class=\"note\"><td colspan=\"2\">Mean 31.25 mph, 45 seconds</td></tr>")))
        << html.toStdString();
}

TEST_F(ReportEngineTest, LongChainsAndTheDeepestFormulaRunInSQLite)
{
    AddRow(1, "Doe", 20260105, 80000, 5, 1, false, "A");
    // 300 OR-ed comparisons (90 were once too deep for SQLite's parser),
    // and the deepest nesting the parser accepts (three levels a step).
    QStringList ors;
    // The comparisons name reports 1 to 300, so the formula selects the one row of report 1.
    for (int i = 0; i < 300; ++i) ors << QStringLiteral("{GPSTrackRPT.ReportID} = %1").arg(i + 1);
    QString deep;
    // Each step opens two parentheses, and each closing step below closes both, so the string
    // stays balanced.
    for (int i = 0; i < cSelectionFormula::kMaxDepth / 3; ++i) deep += QStringLiteral("({GPSTrackRPT.IsTransit} OR Not(");
    deep += QStringLiteral("{GPSTrackRPT.ReportID} = 2");
    for (int i = 0; i < cSelectionFormula::kMaxDepth / 3; ++i) deep += QStringLiteral("))");
    // The first two are joined by OR and by AND, and the third is the nested one. Only a
    // successful build is checked, not which rows are selected.
    for (const QString& formula : {ors.join(QStringLiteral(" OR ")), ors.join(QStringLiteral(" AND ")), deep}) {
        QString error;
        const auto doc = Build(Layout("EmployeeDailyTravel.rpt"), formula, &error);
        ASSERT_TRUE(doc) << error.toStdString();
    }
}

}  // namespace
