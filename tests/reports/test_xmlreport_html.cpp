// cXMLreport's report document and HTML pages: the builder, the header
// load, the page writer and the row writers, against a golden page text.
#include "reports/cXMLreport.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Path of the golden page text. ORV_TEST_DATA_DIR is a string macro joined to the literal at
// compile time, so the build must define it. The two-page test reads this file and, when
// ORV_UPDATE_GOLDEN is set, rewrites it first.
const QString kGolden = QStringLiteral(ORV_TEST_DATA_DIR "/xmlreport_golden.html");

// A report of 7 columns: page element 1 holds a grouping table and 21
// one-line groups (the break follows the 20th), page element 2 holds 17
// groups and a time-report summary that no longer fits (moved to a new
// page), a GPS page summary and a plain summary.
void BuildTwoPageReport(cXMLreport& x)
{
    // Fixes the clock the report reads through Now. The header's date and time lines ("1/05/26",
    // "2:30:05PM" in HeaderLines) and the golden text then come out the same on every run.
    x.Now = [] { return QDateTime(QDate(2026, 1, 5), QTime(14, 30, 5)); };
    // Seven columns are asked for, but the call must return 5. The header-load document in a later
    // test shows why: under REPORT, Version, A, T, D and M sit at 0 to 4, so the Columns element
    // is child 5. That index, not the 7, is what the name and display calls take.
    const auto columns = x.xmlRpt_NewReport(9999, QStringLiteral("trips"), QStringLiteral("Trips & Stops <daily>"), 7,
                                            QStringLiteral("yes"));
    ASSERT_EQ(*columns, 5);
    ASSERT_TRUE(x.xmlRpt_AddColumnNames(QStringLiteral("Date,Start,Stop,Place,Miles,Idle,Note"), *columns));
    // Page and group positions returned by the builder are child indexes, so
    // Child(page)->Child(group) reaches the element just added.
    xmldom::cElement& root = *x.xmlObj().DocumentElement();
    // Each group's last argument is one more than the number of values its data rows carry here (3
    // for two values, 8 for seven). A row that holds fewer makes the build fail, as
    // AShortRowIsAnErrorNotACrash shows.
    auto addGroup = [&](qint16 page, const QString& name, int c) {
        const auto g = x.xmlRpt_AddGroup(page, name, QStringLiteral("COLS"), c);
        EXPECT_TRUE(g);
        return root.Child(page)->Child(*g);
    };
    // Column numbers passed to xmlRpt_SetColumn start at 1, and each set is checked. The row is
    // added with skip 0 and type "data" unless another type is given, such as "hdata".
    auto addDataRow = [&](xmldom::cElement* g, const QStringList& values, const QString& type = QStringLiteral("data")) {
        const auto r = x.xmlRpt_AddRow(*g, type, 0);
        for (int i = 0; i < values.size(); ++i) EXPECT_TRUE(x.xmlRpt_SetColumn(*g, *r, i + 1, values[i]));
    };
    const auto page1 = x.xmlRpt_AddPage(1);
    // The "GRPOUPING" group holds a two-value data row and a line row. The second test expects its
    // escaped text (Van &quot;9&quot;) to show again on the page the break creates.
    xmldom::cElement* grouping = addGroup(*page1, QStringLiteral("GRPOUPING"), 3);
    addDataRow(grouping, {QStringLiteral("Vehicle:"), QStringLiteral("Van \"9\"")});
    x.xmlRpt_AddRow(*grouping, QStringLiteral("line"), 0);
    // 21 one-line DATA groups. The arg width of 2 with '0' fill turns i = 5 into start "08:05" and
    // stop "08:06". Odd i gives "In Transit" and even i "L-Depot & Yard". The second test counts
    // the date 01/05/2026 as 20 on the first printed page and 1 on the next.
    for (int i = 1; i <= 21; ++i) {
        xmldom::cElement* g = addGroup(*page1, QStringLiteral("DATA"), 8);
        addDataRow(g, {QStringLiteral("01/05/2026"), QStringLiteral("08:%1").arg(i, 2, 10, QLatin1Char('0')),
                       QStringLiteral("08:%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                       i % 2 ? QStringLiteral("In Transit") : QStringLiteral("L-Depot & Yard"), QStringLiteral("1.25"),
                       QString(), QStringLiteral(" x ")});
    }
    // Page element 2 opens with a one-wide NOGROUPING group ahead of its DATA groups.
    const auto page2 = x.xmlRpt_AddPage(2);
    addGroup(*page2, QStringLiteral("NOGROUPING"), 1);
    for (int i = 1; i <= 17; ++i) {
        xmldom::cElement* g = addGroup(*page2, QStringLiteral("DATA"), 8);
        // Only the first of the 17 groups carries the "hdata" heading row, a skip row of 3 and a
        // msg row, all ahead of its own data row.
        if (i == 1) {
            addDataRow(g, {QStringLiteral("Date"), QStringLiteral("Start"), QStringLiteral("Stop"), QStringLiteral("Place"),
                           QStringLiteral("Miles"), QStringLiteral("Idle"), QStringLiteral(" Note ")},
                       QStringLiteral("hdata"));
            x.xmlRpt_AddRow(*g, QStringLiteral("skip"), 3);
            x.xmlRpt_AddRow(*g, QStringLiteral("msg"), 0);
        }
        addDataRow(g, {QStringLiteral("01/06/2026"), QStringLiteral("09:00"), QStringLiteral("09:05"),
                       QStringLiteral("Stop"), QStringLiteral("0"), QStringLiteral("5"), QString()});
    }
    // Summary groups follow the DATA groups in this order: time report, GPS page, plain. The
    // second test expects the time summary (02:05:00) to miss the third printed page and land on
    // the fourth.
    xmldom::cElement* t = addGroup(*page2, QStringLiteral("TIMEREPSUMMARY1"), 3);
    addDataRow(t, {QStringLiteral("Total"), QStringLiteral("02:05:00")});
    xmldom::cElement* gps = addGroup(*page2, QStringLiteral("GPSPAGESUMMARY1"), 3);
    addDataRow(gps, {QStringLiteral("Miles"), QStringLiteral("26.25")});
    xmldom::cElement* s = addGroup(*page2, QStringLiteral("SUMMARY"), 3);
    addDataRow(s, {QStringLiteral("Stops"), QStringLiteral("17")});

    // These settings are read while the page is written. rptID must equal the report's id 9999, or
    // the build writes nothing (QuietStops). mUSR_TimeDuration 90 prints as "1.5 Minute(s)", and
    // HeaderLines varies the end time text.
    x.rptID = 9999;
    x.mbUSR_GPS_Settings = true;
    x.mbParamsShow = true;
    x.mUSR_TimeDuration = 90;
    x.mUSR_MaxSpeed = 55;
    x.mUSR_StartTime = 143000;
    x.mUSR_EndTime = QStringLiteral("17:45");
    x.mbUSR_MarkLocatAct_Settings = true;
    x.mUSR_FreeText = QStringLiteral("Van <9>");
    // Init comes after the document is built. InitPreparesTheColumnTable shows it resets the
    // column table and selection list while leaving htmlStream as it was. The builds that follow
    // still find the report document.
    x.Init();
}

// Clears htmlStream first, so the returned text holds only what this build writes. LastError is
// streamed into the failure message.
QString Header(cXMLreport& x)
{
    x.htmlStream.clear();
    EXPECT_TRUE(x.html_BuildReport()) << x.LastError.toStdString();
    return x.htmlStream;
}

}  // namespace

TEST(XmlReportHtml, TwoPageDocumentAsTheGoldenText)
{
    cXMLreport x;
    BuildTwoPageReport(x);
    ASSERT_TRUE(x.html_BuildReport()) << x.LastError.toStdString();
    // Two page elements print as four pages. Element 1 breaks after its 20th DATA group, and
    // element 2 breaks because its time summary no longer fits.
    EXPECT_EQ(x.totalPages, 4);
    // With ORV_UPDATE_GOLDEN set, the golden file is overwritten with this output before the
    // comparison, so that run passes by construction. Without it the file on disk is the
    // reference.
    if (qEnvironmentVariableIsSet("ORV_UPDATE_GOLDEN")) {
        QFile f(kGolden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(x.htmlStream.toUtf8());
    }
    QFile f(kGolden);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared as UTF-8 bytes, so any change in the writer's output, its \r\n line ends included,
    // fails here.
    EXPECT_EQ(x.htmlStream.toUtf8().toStdString(), f.readAll().toStdString());
    // Every later page breaks before it; the first does not.
    EXPECT_TRUE(x.htmlStream.contains(QStringLiteral("<DIV id=myPRNpage1>\r\n")));
    EXPECT_TRUE(x.htmlStream.contains(QStringLiteral("<DIV id=myPRNpage2 style=\"page-break-before: always;\">")));
    // The raw title must never appear. Its &, < and > are written as &amp;, &lt; and &gt;.
    EXPECT_FALSE(x.htmlStream.contains(QStringLiteral("Trips & Stops")));
    EXPECT_TRUE(x.htmlStream.contains(QStringLiteral("Trips &amp; Stops &lt;daily&gt;")));
}

TEST(XmlReportHtml, TheTwentiethOneLineGroupStaysAndTheSummaryMoves)
{
    cXMLreport x;
    BuildTwoPageReport(x);
    ASSERT_TRUE(x.html_BuildReport());
    // Splitting on the page DIV prefix yields the text before the first page plus one entry per
    // page: 1 + 4 = 5.
    const QStringList pages = x.htmlStream.split(QStringLiteral("<DIV id=myPRNpage"));
    ASSERT_EQ(pages.size(), 5);
    // Of the 21 groups dated 01/05/2026, 20 stay on the first page and the 21st opens the second.
    EXPECT_EQ(pages[1].count(QStringLiteral("01/05/2026")), 20);
    EXPECT_EQ(pages[2].count(QStringLiteral("01/05/2026")), 1);
    // pages[3] is the first printed page of element 2. The time summary moves past it onto
    // pages[4], which also carries the "Days Accrual Statistics:" heading.
    EXPECT_FALSE(pages[3].contains(QStringLiteral("02:05:00")));
    EXPECT_TRUE(pages[4].contains(QStringLiteral("02:05:00")));
    EXPECT_TRUE(pages[4].contains(QStringLiteral("Days Accrual Statistics:")));
    // The grouping table and the column header row repeat on the broken page.
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Van &quot;9&quot;")));
    EXPECT_EQ(pages[2].count(QStringLiteral(" width=23%")), 2);
}

TEST(XmlReportHtml, HeaderLines)
{
    // Below 60 the interval prints in seconds. From 60 up it prints in minutes, with a fraction
    // where needed: 90 / 60 gives "1.5".
    struct Case { QVariant interval; const char* text; };
    for (const Case& c : {Case{59, "59 Second(s)"}, Case{60, "1 Minute(s)"}, Case{90, "1.5 Minute(s)"}}) {
        cXMLreport x;
        BuildTwoPageReport(x);
        x.mUSR_TimeDuration = c.interval;
        EXPECT_TRUE(Header(x).contains(QStringLiteral("<td class=info align=right>%1</td>").arg(QLatin1String(c.text))))
            << c.text;
    }
    cXMLreport x;
    BuildTwoPageReport(x);
    // The end time text "2:30 pm" is expected back twice, as "02:30PM" and as "2:30 PM". The fixed
    // clock gives the date "1/05/26" and the time "2:30:05PM".
    x.mUSR_EndTime = QStringLiteral("2:30 pm");
    const QString h = Header(x);
    EXPECT_TRUE(h.contains(QStringLiteral("<td class=info align=right>02:30PM</td>")));
    EXPECT_TRUE(h.contains(QStringLiteral("<td class=info align=right>2:30 PM</td>")));
    EXPECT_TRUE(h.contains(QStringLiteral("<td class=dTEtME align=right>1/05/26</td>")));
    EXPECT_TRUE(h.contains(QStringLiteral("<td class=dTEtME align=right>2:30:05PM</td>")));
}

TEST(XmlReportHtml, QuietStops)
{
    cXMLreport x;
    BuildTwoPageReport(x);
    // Marks the stream, so the two checks below can see that nothing was written or cleared.
    x.htmlStream = QStringLiteral("before");
    x.rptID = 8;  // another report
    // A report id that differs from the document's still returns true, but it adds nothing to the
    // stream.
    EXPECT_TRUE(x.html_BuildReport());
    EXPECT_EQ(x.htmlStream, QStringLiteral("before"));
    x.rptID = 9999;
    // The root's last child is page element 2. With its NUMBER set to "0", the whole build writes
    // nothing, page 1 included, and still returns true.
    x.xmlObj().DocumentElement()->Child(x.xmlObj().DocumentElement()->ChildCount() - 1)->SetAttribute(
        QStringLiteral("NUMBER"), QStringLiteral("0"));
    EXPECT_TRUE(x.html_BuildReport());
    EXPECT_EQ(x.htmlStream, QStringLiteral("before"));
}

TEST(XmlReportHtml, DisplayOtherThanLowerCaseYesHidesTheColumnRow)
{
    cXMLreport x;
    BuildTwoPageReport(x);
    // Child 5 is the Columns element. "Yes" with a capital is not "yes", so the column row, found
    // by bgcolor=WhiteSmoke, is left out.
    x.xmlObj().DocumentElement()->Child(5)->SetAttribute(QStringLiteral("Display"), QStringLiteral("Yes"));
    ASSERT_TRUE(x.html_BuildReport());
    EXPECT_FALSE(x.htmlStream.contains(QStringLiteral("bgcolor=WhiteSmoke")));
}

TEST(XmlReportDocument, BuilderAndHeaderLoad)
{
    cXMLreport x;
    x.Init();
    const auto columns = x.xmlRpt_NewReport(7, QStringLiteral("a"), QStringLiteral("t"), 3, QStringLiteral("No"));
    ASSERT_TRUE(columns);
    // A list that starts with an empty name is accepted. The empty-list call also returns true,
    // and the check after it shows no Column children left, so each call replaces the earlier
    // names.
    EXPECT_TRUE(x.xmlRpt_AddColumnNames(QStringLiteral(",x,y"), *columns));
    EXPECT_TRUE(x.xmlRpt_AddColumnNames(QString(), *columns));
    EXPECT_EQ(x.xmlObj().DocumentElement()->Child(5)->ChildCount(), 0);
    EXPECT_TRUE(x.xmlRpt_AddColumnNames(QStringLiteral("a,,  b"), *columns));
    // Empty names still take a slot and spaces are not trimmed, so "a,,  b" puts "  b" at child 2.
    EXPECT_EQ(x.xmlObj().DocumentElement()->Child(5)->Child(2)->Text(), QStringLiteral("  b"));
    const auto page = x.xmlRpt_AddPage(1);
    const auto g = x.xmlRpt_AddGroup(*page, QStringLiteral("DATA"), QStringLiteral("C"), 9);
    xmldom::cElement& group = *x.xmlObj().DocumentElement()->Child(*page)->Child(*g);
    // The stored TYPE attribute is derived from the arguments: "Skip" with 3 becomes "SKIP_3", and
    // "Total" is stored as "DATA".
    const auto skip = x.xmlRpt_AddRow(group, QStringLiteral("Skip"), 3);
    const auto total = x.xmlRpt_AddRow(group, QStringLiteral("Total"), 0);
    EXPECT_EQ(group.Child(*skip)->Attribute(QStringLiteral("TYPE")), QStringLiteral("SKIP_3"));
    EXPECT_EQ(group.Child(*total)->Attribute(QStringLiteral("TYPE")), QStringLiteral("DATA"));
    // Row 9 does not exist in this group, so setting a column on it fails.
    EXPECT_FALSE(x.xmlRpt_SetColumn(group, 9, 1, 1));
    ASSERT_TRUE(x.xmlRpt_SetColumn(group, *total, 1, QStringLiteral("0")));
    ASSERT_TRUE(x.xmlRpt_SetColumn(group, *total, 2, QStringLiteral("3725")));
    ASSERT_TRUE(x.xmlRpt_SetColumn(group, *total, 3, QStringLiteral(" 0.5 ")));
    ASSERT_TRUE(x.xmlRpt_SetColumn(group, *total, 4, QStringLiteral("143000")));
    // Each case copies a source column into COL9 of the same row with a format number. Format 8
    // reads 3725 as seconds (1 h 2 min 5 s → 01:02:05), and format 4 reads it as minutes (62 h 5
    // min → 62:05:00). Format 1 reads 143000 as hhmmss → 02:30PM. " 0.5 " gives ".50", "0.5" and
    // "0.50" under formats 5, 7 and 3. COL1 "0" under format 2 gives empty text.
    struct Copy { const char* source; int format; const char* want; };
    for (const Copy& c : {Copy{"COL1", 2, ""}, Copy{"COL2", 8, "01:02:05"}, Copy{"COL3", 5, ".50"},
                          Copy{"COL3", 7, "0.5"}, Copy{"COL4", 1, "02:30PM"}, Copy{"COL3", 3, "0.50"},
                          Copy{"COL2", 4, "62:05:00"}}) {
        ASSERT_TRUE(x.xmlRpt_CopyColumn(*total, QLatin1String(c.source), *total, 9, c.format, group, group)) << c.format;
        EXPECT_EQ(group.Child(*total)->Attribute(QStringLiteral("COL9")).toStdString(), c.want) << c.format;
    }
    // COL8 was never set, so the copy fails.
    EXPECT_FALSE(x.xmlRpt_CopyColumn(*total, QStringLiteral("COL8"), *total, 9, 7, group, group));

    // Loading the header for the matching id 7 reads the count of 3 and takes Display "No" as
    // false. With no headings loaded, columnArray[0][0] stays 0. Id 8 yields a held false, not an
    // empty optional.
    x.rptID = 7;
    ASSERT_TRUE(*x.xmlRpt_LoadHeader());
    EXPECT_EQ(x.rptColCount, 3);
    EXPECT_FALSE(x.rptDisplColumns);
    EXPECT_EQ((*x.columnArray)[0][0].toInt(), 0);  // "No" loads no headings
    x.rptID = 8;
    EXPECT_FALSE(*x.xmlRpt_LoadHeader());
}

TEST(XmlReportDocument, HeaderLoadRepeatsHeadingsWithoutInit)
{
    cXMLreport x;
    x.Init();
    // A document loaded directly with two headings and Display "yes". Init ran before the load and
    // is not run between the two header loads below.
    ASSERT_TRUE(x.xmlObj().LoadXml(QStringLiteral(
        "<REPORT><Version>7.0</Version><A>al</A><T>ti</T><D>d</D><M>m</M>"
        "<Columns Count=\"2\" Display=\"yes\"><Column>One</Column><Column>Two</Column></Columns></REPORT>")));
    x.rptID = 7;
    ASSERT_TRUE(*x.xmlRpt_LoadHeader());
    ASSERT_TRUE(*x.xmlRpt_LoadHeader());
    // Each load without Init appends the headings again. Two loads of two names give a count of 4
    // in [0][0], and row 2 holds One, Two, One, Two at 1..4, so "Two" sits at [2][4].
    EXPECT_EQ((*x.columnArray)[0][0].toInt(), 4);
    EXPECT_EQ((*x.columnArray)[2][4].toString(), QStringLiteral("Two"));
    EXPECT_EQ(x.rptTitle, QStringLiteral("ti"));
}

namespace {

// One page element with the given groups (built by the caller), report id.
QString PageOf(qint16 reportId, const std::function<void(cXMLreport&, xmldom::cElement&, qint16)>& fill)
{
    // Builds one page element with a one-wide SLOT group, lets the caller add groups, then writes
    // the HTML. It returns only the rows between the first "cellpading=0>\r\n" (15 characters,
    // hence the + 15 and - 15) and "</IE:DEVICERECT>".
    cXMLreport x;
    x.Init();
    // Zero columns and display "no", so no column row comes before the groups.
    const auto columns = x.xmlRpt_NewReport(reportId, QString(), QStringLiteral("T"), 0, QStringLiteral("no"));
    EXPECT_TRUE(columns);
    const auto page = x.xmlRpt_AddPage(1);
    x.xmlRpt_AddGroup(*page, QStringLiteral("SLOT"), QStringLiteral("C"), 1);
    fill(x, *x.xmlObj().DocumentElement()->Child(*page), *page);
    x.rptID = reportId;
    EXPECT_TRUE(x.html_BuildReport()) << x.LastError.toStdString();
    const qsizetype start = x.htmlStream.indexOf(QStringLiteral("cellpading=0>\r\n"));
    return x.htmlStream.mid(start + 15, x.htmlStream.indexOf(QStringLiteral("</IE:DEVICERECT>")) - start - 15);
}

void Row(cXMLreport& x, xmldom::cElement& group, const QString& type, const QStringList& values, int skip = 0)
{
    // Unlike addDataRow, the results of xmlRpt_SetColumn are not checked. A short row can
    // therefore be built and the failure left for html_BuildReport.
    const auto r = x.xmlRpt_AddRow(group, type, skip);
    for (int i = 0; i < values.size(); ++i) x.xmlRpt_SetColumn(group, *r, i + 1, values[i]);
}

xmldom::cElement& Group(cXMLreport& x, xmldom::cElement& page, qint16 pagePos, const QString& name, int c)
{
    const auto g = x.xmlRpt_AddGroup(pagePos, name, QStringLiteral("C"), c);
    return *page.Child(*g);
}

}  // namespace

// The same two data rows and line row are written under three report ids, and only the id changes
// the markup.
TEST(XmlReportRows, BoldRowsAndBordersByReport)
{
    auto page = [](qint16 id) {
        return PageOf(id, [](cXMLreport& x, xmldom::cElement& p, qint16 pos) {
            xmldom::cElement& g = Group(x, p, pos, QStringLiteral("DATA"), 5);
            Row(x, g, QStringLiteral("data"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("in transit")});
            Row(x, g, QStringLiteral("data"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("Stop here")});
            Row(x, g, QStringLiteral("line"), {});
        });
    };
    // Under report 1, the "Stop here" row and the line row are bold (two rows). "in transit"
    // prints capitalized with &nbsp; between words, and data cells get a silver bottom border.
    const QString one = page(1);
    EXPECT_EQ(one.count(QStringLiteral("<tr style='font-weight:bold;'>")), 2);  // the stop and the line row
    EXPECT_TRUE(one.contains(QStringLiteral("&nbsp;In&nbsp;Transit</td>")));
    EXPECT_TRUE(one.contains(QStringLiteral("<td  height=25  style='border-bottom:0.3mm solid silver;' class=dataDetail")));
    // The line row spans all 5 columns of its group.
    EXPECT_TRUE(one.contains(QStringLiteral("<td colspan=5><hr color=silver></td>")));
    // Report 31 bolds one row, while report 5 bolds none and draws no borders.
    const QString thirtyOne = page(31);
    EXPECT_EQ(thirtyOne.count(QStringLiteral("<tr style='font-weight:bold;'>")), 1);
    const QString other = page(5);
    EXPECT_EQ(other.count(QStringLiteral("font-weight:bold")), 0);
    EXPECT_FALSE(other.contains(QStringLiteral("border-bottom")));
}

TEST(XmlReportRows, LongCellsCountLinesAndBreakPages)
{
    // 70 characters count 2 lines: 12 such groups bring 5 + 24 = 29 and
    // break after the 11th (27).
    const QString seventy(70, QLatin1Char('x'));
    cXMLreport x;
    x.Init();
    x.xmlRpt_NewReport(7, QString(), QStringLiteral("T"), 0, QStringLiteral("no"));
    const auto pos = x.xmlRpt_AddPage(1);
    xmldom::cElement& page = *x.xmlObj().DocumentElement()->Child(*pos);
    x.xmlRpt_AddGroup(*pos, QStringLiteral("SLOT"), QStringLiteral("C"), 1);
    // Each pass adds a two-wide DATA group holding one 70-character value, which counts as two
    // lines.
    for (int i = 0; i < 12; ++i) Row(x, Group(x, page, *pos, QStringLiteral("DATA"), 2), QStringLiteral("data"), {seventy});
    x.rptID = 7;
    ASSERT_TRUE(x.html_BuildReport());
    // The 11 groups that fit stay on the first page and the 12th opens a second.
    EXPECT_EQ(x.totalPages, 2);
    const QStringList pages = x.htmlStream.split(QStringLiteral("<DIV id=myPRNpage"));
    EXPECT_EQ(pages[1].count(seventy), 11);
}

TEST(XmlReportRows, SkipMsgAndEmptySummaries)
{
    const QString text = PageOf(7, [](cXMLreport& x, xmldom::cElement& p, qint16 pos) {
        xmldom::cElement& g = Group(x, p, pos, QStringLiteral("DATA"), 3);
        // Skip 0 writes an empty <tr></tr>, skip 2 writes a row of two &nbsp; cells, and msg
        // writes another empty row. The startsWith check also shows that the empty SLOT group
        // writes nothing before them.
        Row(x, g, QStringLiteral("skip"), {}, 0);
        Row(x, g, QStringLiteral("skip"), {}, 2);
        Row(x, g, QStringLiteral("msg"), {});
        // Of the empty summary groups, TIMEREPSUMMARY2 still writes an empty bordered
        // right-aligned table, while SUMMARY writes no smryDetail cell and no "Days Accrual"
        // heading.
        Group(x, p, pos, QStringLiteral("TIMEREPSUMMARY2"), 3);
        Group(x, p, pos, QStringLiteral("SUMMARY"), 3);
        Group(x, p, pos, QStringLiteral("OTHER"), 3);
    });
    EXPECT_TRUE(text.startsWith(QStringLiteral("<tr></tr>\r\n<tr><td>&nbsp;</td><td>&nbsp;</td></tr>\r\n<tr></tr>\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("<table border=1 cellspacing=0 cellpading=0 align=right>\r\n</table>\r\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("smryDetail")));
    EXPECT_FALSE(text.contains(QStringLiteral("Days Accrual")));
}

TEST(XmlReportRows, AShortRowIsAnErrorNotACrash)
{
    cXMLreport x;
    x.Init();
    x.xmlRpt_NewReport(7, QString(), QStringLiteral("T"), 0, QStringLiteral("no"));
    const auto pos = x.xmlRpt_AddPage(1);
    xmldom::cElement& page = *x.xmlObj().DocumentElement()->Child(*pos);
    x.xmlRpt_AddGroup(*pos, QStringLiteral("SLOT"), QStringLiteral("C"), 1);
    // One value in a four-wide group is short by two.
    Row(x, Group(x, page, *pos, QStringLiteral("DATA"), 4), QStringLiteral("data"), {QStringLiteral("only one")});
    x.rptID = 7;
    // The build returns false and sets LastError, and the stream keeps the part written before the
    // failure.
    EXPECT_FALSE(x.html_BuildReport());
    EXPECT_FALSE(x.LastError.isEmpty());
    EXPECT_TRUE(x.htmlStream.startsWith(QStringLiteral("<HTML XMLNS:IE>")));  // what was written stays
}
