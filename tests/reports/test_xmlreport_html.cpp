// cXMLreport's report document and HTML pages: the builder, the header
// load, the page writer and the row writers, against a golden page text.
#include "reports/cXMLreport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kGolden = QStringLiteral(ORV_TEST_DATA_DIR "/xmlreport_golden.html");

// A report of 7 columns: page element 1 holds a grouping table and 21
// one-line groups (the break follows the 20th), page element 2 holds 17
// groups and a time-report summary that no longer fits (moved to a new
// page), a GPS page summary and a plain summary.
void BuildTwoPageReport(cXMLreport& x)
{
    x.Now = [] { return QDateTime(QDate(2026, 1, 5), QTime(14, 30, 5)); };
    const auto columns = x.xmlRpt_NewReport(9999, QStringLiteral("trips"), QStringLiteral("Trips & Stops <daily>"), 7,
                                            QStringLiteral("yes"));
    ASSERT_EQ(*columns, 5);
    ASSERT_TRUE(x.xmlRpt_AddColumnNames(QStringLiteral("Date,Start,Stop,Place,Miles,Idle,Note"), *columns));
    xmldom::cElement& root = *x.xmlObj().DocumentElement();
    auto addGroup = [&](qint16 page, const QString& name, int c) {
        const auto g = x.xmlRpt_AddGroup(page, name, QStringLiteral("COLS"), c);
        EXPECT_TRUE(g);
        return root.Child(page)->Child(*g);
    };
    auto addDataRow = [&](xmldom::cElement* g, const QStringList& values, const QString& type = QStringLiteral("data")) {
        const auto r = x.xmlRpt_AddRow(*g, type, 0);
        for (int i = 0; i < values.size(); ++i) EXPECT_TRUE(x.xmlRpt_SetColumn(*g, *r, i + 1, values[i]));
    };
    const auto page1 = x.xmlRpt_AddPage(1);
    xmldom::cElement* grouping = addGroup(*page1, QStringLiteral("GRPOUPING"), 3);
    addDataRow(grouping, {QStringLiteral("Vehicle:"), QStringLiteral("Van \"9\"")});
    x.xmlRpt_AddRow(*grouping, QStringLiteral("line"), 0);
    for (int i = 1; i <= 21; ++i) {
        xmldom::cElement* g = addGroup(*page1, QStringLiteral("DATA"), 8);
        addDataRow(g, {QStringLiteral("01/05/2026"), QStringLiteral("08:%1").arg(i, 2, 10, QLatin1Char('0')),
                       QStringLiteral("08:%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                       i % 2 ? QStringLiteral("In Transit") : QStringLiteral("L-Depot & Yard"), QStringLiteral("1.25"),
                       QString(), QStringLiteral(" x ")});
    }
    const auto page2 = x.xmlRpt_AddPage(2);
    addGroup(*page2, QStringLiteral("NOGROUPING"), 1);
    for (int i = 1; i <= 17; ++i) {
        xmldom::cElement* g = addGroup(*page2, QStringLiteral("DATA"), 8);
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
    xmldom::cElement* t = addGroup(*page2, QStringLiteral("TIMEREPSUMMARY1"), 3);
    addDataRow(t, {QStringLiteral("Total"), QStringLiteral("02:05:00")});
    xmldom::cElement* gps = addGroup(*page2, QStringLiteral("GPSPAGESUMMARY1"), 3);
    addDataRow(gps, {QStringLiteral("Miles"), QStringLiteral("26.25")});
    xmldom::cElement* s = addGroup(*page2, QStringLiteral("SUMMARY"), 3);
    addDataRow(s, {QStringLiteral("Stops"), QStringLiteral("17")});

    x.rptID = 9999;
    x.mbUSR_GPS_Settings = true;
    x.mbParamsShow = true;
    x.mUSR_TimeDuration = 90;
    x.mUSR_MaxSpeed = 55;
    x.mUSR_StartTime = 143000;
    x.mUSR_EndTime = QStringLiteral("17:45");
    x.mbUSR_MarkLocatAct_Settings = true;
    x.mUSR_FreeText = QStringLiteral("Van <9>");
    x.Init();
}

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
    EXPECT_EQ(x.totalPages, 4);
    if (qEnvironmentVariableIsSet("ORV_UPDATE_GOLDEN")) {
        QFile f(kGolden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(x.htmlStream.toUtf8());
    }
    QFile f(kGolden);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(x.htmlStream.toUtf8().toStdString(), f.readAll().toStdString());
    // Every later page breaks before it; the first does not.
    EXPECT_TRUE(x.htmlStream.contains(QStringLiteral("<DIV id=myPRNpage1>\r\n")));
    EXPECT_TRUE(x.htmlStream.contains(QStringLiteral("<DIV id=myPRNpage2 style=\"page-break-before: always;\">")));
    EXPECT_FALSE(x.htmlStream.contains(QStringLiteral("Trips & Stops")));
    EXPECT_TRUE(x.htmlStream.contains(QStringLiteral("Trips &amp; Stops &lt;daily&gt;")));
}

TEST(XmlReportHtml, TheTwentiethOneLineGroupStaysAndTheSummaryMoves)
{
    cXMLreport x;
    BuildTwoPageReport(x);
    ASSERT_TRUE(x.html_BuildReport());
    const QStringList pages = x.htmlStream.split(QStringLiteral("<DIV id=myPRNpage"));
    ASSERT_EQ(pages.size(), 5);
    EXPECT_EQ(pages[1].count(QStringLiteral("01/05/2026")), 20);
    EXPECT_EQ(pages[2].count(QStringLiteral("01/05/2026")), 1);
    EXPECT_FALSE(pages[3].contains(QStringLiteral("02:05:00")));
    EXPECT_TRUE(pages[4].contains(QStringLiteral("02:05:00")));
    EXPECT_TRUE(pages[4].contains(QStringLiteral("Days Accrual Statistics:")));
    // The grouping table and the column header row repeat on the broken page.
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Van &quot;9&quot;")));
    EXPECT_EQ(pages[2].count(QStringLiteral(" width=23%")), 2);
}

TEST(XmlReportHtml, HeaderLines)
{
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
    x.htmlStream = QStringLiteral("before");
    x.rptID = 8;  // another report
    EXPECT_TRUE(x.html_BuildReport());
    EXPECT_EQ(x.htmlStream, QStringLiteral("before"));
    x.rptID = 9999;
    x.xmlObj().DocumentElement()->Child(x.xmlObj().DocumentElement()->ChildCount() - 1)->SetAttribute(
        QStringLiteral("NUMBER"), QStringLiteral("0"));
    EXPECT_TRUE(x.html_BuildReport());
    EXPECT_EQ(x.htmlStream, QStringLiteral("before"));
}

TEST(XmlReportHtml, DisplayOtherThanLowerCaseYesHidesTheColumnRow)
{
    cXMLreport x;
    BuildTwoPageReport(x);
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
    EXPECT_TRUE(x.xmlRpt_AddColumnNames(QStringLiteral(",x,y"), *columns));
    EXPECT_TRUE(x.xmlRpt_AddColumnNames(QString(), *columns));
    EXPECT_EQ(x.xmlObj().DocumentElement()->Child(5)->ChildCount(), 0);
    EXPECT_TRUE(x.xmlRpt_AddColumnNames(QStringLiteral("a,,  b"), *columns));
    EXPECT_EQ(x.xmlObj().DocumentElement()->Child(5)->Child(2)->Text(), QStringLiteral("  b"));
    const auto page = x.xmlRpt_AddPage(1);
    const auto g = x.xmlRpt_AddGroup(*page, QStringLiteral("DATA"), QStringLiteral("C"), 9);
    xmldom::cElement& group = *x.xmlObj().DocumentElement()->Child(*page)->Child(*g);
    const auto skip = x.xmlRpt_AddRow(group, QStringLiteral("Skip"), 3);
    const auto total = x.xmlRpt_AddRow(group, QStringLiteral("Total"), 0);
    EXPECT_EQ(group.Child(*skip)->Attribute(QStringLiteral("TYPE")), QStringLiteral("SKIP_3"));
    EXPECT_EQ(group.Child(*total)->Attribute(QStringLiteral("TYPE")), QStringLiteral("DATA"));
    EXPECT_FALSE(x.xmlRpt_SetColumn(group, 9, 1, 1));
    ASSERT_TRUE(x.xmlRpt_SetColumn(group, *total, 1, QStringLiteral("0")));
    ASSERT_TRUE(x.xmlRpt_SetColumn(group, *total, 2, QStringLiteral("3725")));
    ASSERT_TRUE(x.xmlRpt_SetColumn(group, *total, 3, QStringLiteral(" 0.5 ")));
    ASSERT_TRUE(x.xmlRpt_SetColumn(group, *total, 4, QStringLiteral("143000")));
    struct Copy { const char* source; int format; const char* want; };
    for (const Copy& c : {Copy{"COL1", 2, ""}, Copy{"COL2", 8, "01:02:05"}, Copy{"COL3", 5, ".50"},
                          Copy{"COL3", 7, "0.5"}, Copy{"COL4", 1, "02:30PM"}, Copy{"COL3", 3, "0.50"},
                          Copy{"COL2", 4, "62:05:00"}}) {
        ASSERT_TRUE(x.xmlRpt_CopyColumn(*total, QLatin1String(c.source), *total, 9, c.format, group, group)) << c.format;
        EXPECT_EQ(group.Child(*total)->Attribute(QStringLiteral("COL9")).toStdString(), c.want) << c.format;
    }
    EXPECT_FALSE(x.xmlRpt_CopyColumn(*total, QStringLiteral("COL8"), *total, 9, 7, group, group));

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
    ASSERT_TRUE(x.xmlObj().LoadXml(QStringLiteral(
        "<REPORT><Version>7.0</Version><A>al</A><T>ti</T><D>d</D><M>m</M>"
        "<Columns Count=\"2\" Display=\"yes\"><Column>One</Column><Column>Two</Column></Columns></REPORT>")));
    x.rptID = 7;
    ASSERT_TRUE(*x.xmlRpt_LoadHeader());
    ASSERT_TRUE(*x.xmlRpt_LoadHeader());
    EXPECT_EQ((*x.columnArray)[0][0].toInt(), 4);
    EXPECT_EQ((*x.columnArray)[2][4].toString(), QStringLiteral("Two"));
    EXPECT_EQ(x.rptTitle, QStringLiteral("ti"));
}
