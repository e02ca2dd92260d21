// cXMLreport: the HTML report page writer (document and page frames, page
// header, column header row, cells, style sheets, pagination).
#include "core/COM_Date.h"
#include "reports/XmlReportText.h"
#include "reports/cXMLreport.h"

#include <QDate>
#include <QLocale>
#include <QTime>

using xmldom::cElement;
using xmlreport::Escaped;
using xmlreport::TextOfValue;

namespace {

// Every page, and every page continued after a break, starts its data table with this markup.
const QString kDataTableStart =
    QStringLiteral("<table width=100% border=0 bordercolor=blue cellspacing=0 cellpading=0>");

const QLocale& English()
{
    // The locale is built once on first use. English month names then parse whatever the system
    // locale is.
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// The report date as m/dd/yy; a text that is no date stays as it is.
QString ShortReportDate(const QString& text)
{
    // The formats are tried in order and the first valid parse wins. The first format matches what
    // xmlRpt_WriteHeader writes. For a March 5th date the result is "3/05/" followed by the
    // two-digit year, because the month is printed without padding.
    for (const char* f : {"MMMM/dd/yyyy", "MM/dd/yyyy", "M/d/yyyy", "yyyyMMdd"}) {
        const QDate d = English().toDate(text.trimmed(), QLatin1String(f));
        if (d.isValid()) return QString::number(d.month()) + d.toString(QStringLiteral("/dd/yy"));
    }
    return text;
}

std::optional<QTime> ReadTime(const QString& text)
{
    // The 24-hour formats come first, so the HH:mm:ss text from xmlRpt_WriteHeader parses. The
    // AM/PM forms accept the marker with or without a space, and nullopt means no format matched.
    for (const char* f : {"HH:mm:ss", "H:mm:ss", "H:mm", "h:mmap", "h:mm ap", "h:mm:ss ap", "h:mm:ssap"}) {
        const QTime t = English().toTime(text.trimmed(), QLatin1String(f));
        if (t.isValid()) return t;
    }
    return std::nullopt;
}

QString AmPm(const QTime& t) { return t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"); }
// Hour 0 maps to 12, 13 to 1 and 12 stays 12.
int Hour12(const QTime& t) { return t.hour() % 12 == 0 ? 12 : t.hour() % 12; }

// The report time as h:nn:ss and AM or PM.
QString LongReportTime(const QString& text)
{
    // A time such as 14:05:09 becomes "2:05:09PM", with no padding on the hour and no space before
    // the marker. Text that does not parse is returned unchanged.
    const auto t = ReadTime(text);
    if (!t) return text;
    return QString::number(Hour12(*t)) + t->toString(QStringLiteral(":mm:ss")) + AmPm(*t);
}

// A start or stop time: a text with a colon upper-cased, else an HHMMSS
// number as hh:mm and AM or PM.
QString HeaderTime(const QVariant& v)
{
    // Text containing a colon is only upper-cased. Anything else is read as a number and formatted
    // by FormatFieldTimeAmPm.
    const QString text = TextOfValue(v);
    if (text.contains(QLatin1Char(':'))) return text.toUpper();
    const QString ampm = FormatFieldTimeAmPm(long(Val(text)), true);
    const auto t = ReadTime(ampm);
    if (!t) return ampm.toUpper();
    // Re-parsing that output gives a padded 12-hour hh:mm. A parsed 14:30 becomes "02:30PM". If
    // the output does not parse, it is returned upper-cased.
    return (Hour12(*t) < 10 ? QStringLiteral("0") : QString()) + QString::number(Hour12(*t))
           + t->toString(QStringLiteral(":mm")) + AmPm(*t);
}

}  // namespace

QString cXMLreport::html_Cell(const QString& cls, const QString& align, const QString& colspan, const QString& text)
{
    // Plain cell: neither bold nor underlined.
    return html_FormattedCell(cls, align, colspan, false, false, text);
}

QString cXMLreport::html_FormattedCell(const QString& cls, const QString& align, const QString& colspan, bool bold,
                                       bool underline, const QString& text)
{
    // Empty class, align or colspan arguments are left out of the tag. An empty text becomes
    // &nbsp; so the cell still renders. Text is inserted as given, so callers pass Escaped text
    // where needed.
    QString out = QStringLiteral("<td");
    if (!cls.isEmpty()) out += QStringLiteral(" class=") + cls;
    if (!align.isEmpty()) out += QStringLiteral(" align=") + align;
    if (!colspan.isEmpty()) out += QStringLiteral(" colspan=") + colspan;
    out += QLatin1Char('>');
    // The underline wraps the bold, and they close in reverse order so the tags nest.
    if (underline) out += QStringLiteral("<u>");
    if (bold) out += QStringLiteral("<b>");
    out += text.isEmpty() ? QStringLiteral("&nbsp;") : text;
    if (bold) out += QStringLiteral("</b>");
    if (underline) out += QStringLiteral("</u>");
    return out + QStringLiteral("</td>") + kCRLF;
}

QString cXMLreport::html_StyleSheet()
{
    const QString filter = QStringLiteral("filter:Shadow(color=silver,direction=45); color:black;");
    struct Rule { const char* selector; const char* size; QString then; };
    // Every class uses the same font family and colour and differs only in size and the trailing
    // declarations. cTitle and dataGroup get the shadow filter, and the two detail classes marked
    // in the table get bold.
    const Rule rules[] = {
        {".cTitle {", "22PT", filter}, {".dTEtME {", "8PT", {}}, {".info {", "7PT", {}},
        {".dataGroup {", "12PT", filter}, {".colName {", "12PT", {}}, {".dataDetail {", "10PT", {}},
        {".dataHDetail {", "10PT", QStringLiteral("font-weight:bold;")},
        {".smryDetail {", "10PT", QStringLiteral("font-weight:bold;")},
    };
    QString out = QStringLiteral("<STYLE>") + kCRLF;
    for (const Rule& r : rules)
        out += QLatin1String(r.selector) + QStringLiteral("font-family:Times New Roman;font-size:") + QLatin1String(r.size)
               + QStringLiteral(";color:black;") + r.then + QStringLiteral("}") + kCRLF;
    return out + QStringLiteral("</STYLE>") + kCRLF;
}

QString cXMLreport::html_PageStyle()
{
    return QStringLiteral("<STYLE type=\"text/css\">") + kCRLF
           + QStringLiteral(".pagestyle {width:7.0in;height:9.0in;margin-left:2px;margin-top:2px;background-color:white;}")
           + kCRLF + QStringLiteral("</STYLE>") + kCRLF;
}

void cXMLreport::html_OpenPage(qint16 page)
{
    // Each page gets the id myPRNpage followed by its number. Every page after the first forces a
    // page break before it.
    htmlStream += QStringLiteral("<DIV id=myPRNpage") + QString::number(page);
    if (page > 1) htmlStream += QStringLiteral(" style=\"page-break-before: always;\"");
    htmlStream += QStringLiteral(">") + kCRLF + QStringLiteral("<IE:DEVICERECT class=\"pagestyle\">") + kCRLF;
    // totalPages ends up as the last page number opened, including pages added by breaks in
    // html_BuildReport.
    totalPages = page;
}

void cXMLreport::html_ClosePage()
{
    // Closes what html_OpenPage opened, so the two calls must be paired.
    htmlStream += QStringLiteral("</IE:DEVICERECT>") + kCRLF + QStringLiteral("</DIV>") + kCRLF;
}

void cXMLreport::html_PageNumberBlock(qint16 page)
{
    // Writes the printed note and a right-aligned table holding the page number underlined.
    htmlStream += QStringLiteral("<font size = 1 Color = Black Face= Arial>")
                  + QStringLiteral("Printed from the tracking database; times as the units recorded them.")
                  + QStringLiteral("</Font>&nbsp&nbsp&nbsp&nbsp&nbsp")
                  + QStringLiteral("<table align=right valign=bottom class=dTEtME>") + kCRLF + QStringLiteral("<tr>")
                  + kCRLF + html_Cell({}, {}, {}, QStringLiteral("Page:"))
                  + html_FormattedCell({}, QStringLiteral("right"), {}, false, true, QString::number(page))
                  + QStringLiteral("</tr>") + kCRLF + QStringLiteral("</table>") + kCRLF + QStringLiteral("<br>");
}

// Reads rptTitle, rptDate and rptTime, so xmlRpt_LoadHeader must have run first. html_BuildReport
// builds this once and repeats it on every page.
QString cXMLreport::html_PageHeader()
{
    QString out = QStringLiteral("<table align=center width=100% border=0 bordercolor=pink>") + kCRLF
                  + QStringLiteral("<tr>")
                  + html_FormattedCell(QStringLiteral("cTitle"), QStringLiteral("center"), QStringLiteral("4"), true,
                                       false, Escaped(rptTitle))
                  + QStringLiteral("</tr>") + kCRLF + QStringLiteral("</table>") + kCRLF + QStringLiteral("<br>")
                  + QStringLiteral("<table align=right border=0 bordercolor=red>") + kCRLF;
    // Each line is a row of two right-aligned cells, label then value. Passing close as false
    // leaves the </tr> off.
    auto line = [&](const QString& cls, const QString& label, const QString& value, bool close = true) {
        out += QStringLiteral("<tr>") + kCRLF + html_Cell(cls, QStringLiteral("right"), {}, label)
               + html_Cell(cls, QStringLiteral("right"), {}, value);
        if (close) out += QStringLiteral("</tr>") + kCRLF;
    };
    const QString small = QStringLiteral("dTEtME"), info = QStringLiteral("info");
    line(small, QStringLiteral("Report Date:"), Escaped(ShortReportDate(rptDate)));
    line(small, QStringLiteral("Report Time:"), Escaped(LongReportTime(rptTime)));
    if (mbUSR_GPS_Settings) {
        // mUSR_TimeDuration is in seconds. At 60 or more it is shown in minutes, so 90 becomes 90
        // / 60 = 1.5 formatted by orv::PlainNumberText. A value of 45 stays "45 Second(s)".
        const double interval = Val(TextOfValue(mUSR_TimeDuration));
        line(info, QStringLiteral("Time Interval:"),
             interval >= 60 ? orv::PlainNumberText(interval / 60.0) + QStringLiteral(" Minute(s)")
                            : Escaped(TextOfValue(mUSR_TimeDuration)) + QStringLiteral(" Second(s)"));
        line(info, QStringLiteral("Speed Setting:"), Escaped(TextOfValue(mUSR_MaxSpeed)) + QStringLiteral(" Mph"));
    }
    line(info, QStringLiteral("Start Time:"), Escaped(HeaderTime(mUSR_StartTime)));
    line(info, QStringLiteral("Stop Time:"), Escaped(HeaderTime(mUSR_EndTime)));
    // Vehicle Status appears only when both flags are set.
    if (mbUSR_GPS_Settings && mbParamsShow)
        line(info, QStringLiteral("Vehicle Status:"), QStringLiteral("Active&nbsp;Only"), false);
    if (mbUSR_MarkLocatAct_Settings) line(info, QStringLiteral("Selection:"), Escaped(mUSR_FreeText));
    return out + QStringLiteral("</table>") + kCRLF + QStringLiteral("<br>") + QStringLiteral("<br>");
}

QString cXMLreport::html_ColumnHeaderRow()
{
    // These widths add up to 100%. They apply only to the first five columns of report 9999.
    static const char* const kWidths[] = {" width=23%", " width=18%", " width=18%", " width=23%", " width=18%"};
    QString out = QStringLiteral("<tr bgcolor=WhiteSmoke >") + kCRLF;
    // columnArray must be set. The count comes from row 0, slot 0 and the headings from row 2.
    const auto& a = *columnArray;
    const int n = a[0][0].toInt();
    for (int j = 1; j <= n; ++j) {
        const QString width = rptID == 9999 && j <= 5 ? QLatin1String(kWidths[j - 1]) : QString();
        out += QStringLiteral("<td class=colName align=center height=30 ") + width
               + QStringLiteral(" style='border-top:1px solid silver;") + QStringLiteral(" border-bottom:1px solid silver;")
               + QStringLiteral(" border-left:1px solid silver;") + QStringLiteral(" border-right:1px solid silver;' ")
               + QStringLiteral(">&nbsp;<u><b>") + Escaped(TextOfValue(a[2][size_t(j)])) + QStringLiteral("</b></u></td>")
               + kCRLF;
    }
    return out + QStringLiteral("</tr>") + kCRLF;
}

bool cXMLreport::html_BuildReport()
{
    // Reset first, so a report that writes no page leaves totalPages at 0.
    totalPages = 0;
    const auto loaded = xmlRpt_LoadHeader();
    if (!loaded) return false;
    // A document that is not this report returns success with htmlStream untouched.
    if (!*loaded) return true;
    const cElement* root = xmlObj().DocumentElement();
    // Six header children plus at least one page are needed.
    if (root->ChildCount() < 7) return true;
    const cElement* last = root->Child(root->ChildCount() - 1);
    // The last root child's first attribute, a PAGE's NUMBER, is read as the page count. Pages
    // numbered 1 to n therefore give n.
    if (last->AttributeCount() < 1 || !IsNumeric(last->AttributeValueAt(0))) return Fail(QStringLiteral("Type mismatch"));
    const double pagesValue = Val(last->AttributeValueAt(0));
    if (std::fabs(pagesValue) > 32767) return Fail(QStringLiteral("Overflow"));
    const qint16 pages = qint16(CIntRound(pagesValue));
    const cElement* columns = root->Child(5);
    // Display must be exactly "yes" here. xmlRpt_LoadHeader instead checks for "no" without regard
    // to case.
    const bool displayColumns = columns->AttributeCount() >= 2 && columns->AttributeValueAt(1) == QLatin1String("yes");
    if (pages < 1) return true;
    if (!columnArray) return Fail(QStringLiteral("Subscript out of range"));

    // Assignment replaces any earlier output instead of appending to it.
    htmlStream = QStringLiteral("<HTML XMLNS:IE>") + kCRLF + QStringLiteral("<HEAD>") + kCRLF
                 + QStringLiteral("<?import namespace=\"ie\" implementation=\"#default\">") + kCRLF + html_PageStyle()
                 + QStringLiteral("</HEAD>") + kCRLF + html_StyleSheet()
                 + QStringLiteral("<BODY LEFTMARGIN=0 TOPMARGIN=0 BOTTOMMARGIN=0 RIGHTMARGIN=0 bgcolor=abcdef>") + kCRLF
                 + QStringLiteral("<DIV ID=mainArea  valign=top>") + kCRLF;
    const QString header = html_PageHeader();
    qint16 pageNumber = 0;
    for (int p = 1; p <= pages; ++p) {
        // Header children occupy positions 0 to 5, so page p is child p + 5. Each page must have
        // at least one child because child 0 is inspected below.
        const cElement* page = root->Child(p + 5);
        if (!page || page->ChildCount() < 1) return Fail(QStringLiteral("Object variable not set"));
        // pageNumber counts printed pages and can run ahead of p after breaks.
        ++pageNumber;
        int lines = 0;
        QString grouping;
        html_OpenPage(pageNumber);
        html_PageNumberBlock(pageNumber);
        htmlStream += header + kCRLF;
        // The page frame and header are charged as 5 lines of the 25 allowed per printed page.
        lines += 5;
        // When the first child is the grouping element, its table is kept and repeated after every
        // break. The loop below still starts at child 1 either way.
        if (page->Child(0)->Name() == QLatin1String("GRPOUPING")) {
            const auto g = html_GroupingTable(0, *page);
            if (!g) return false;
            grouping = *g;
            htmlStream += grouping;
        }
        htmlStream += kDataTableStart + kCRLF;
        QString columnRow;
        // The column header row is written only when columns were loaded and Display is "yes".
        if ((*columnArray)[0][0].toInt() > 0 && displayColumns) {
            columnRow = html_ColumnHeaderRow();
            htmlStream += columnRow + kCRLF;
            lines += 1;
        }
        // saved holds the lines charged to the page's fixed top part, so a break resets the count
        // to it.
        const int saved = lines;
        // A break closes the data table and page, opens the next page and repeats the header,
        // grouping table, table start and column row. The break comes after content is written, so
        // a page can run past 25 lines and a group is never split.
        auto breakPage = [&]() {
            htmlStream += QStringLiteral("</table>") + kCRLF;
            html_ClosePage();
            ++pageNumber;
            html_OpenPage(pageNumber);
            html_PageNumberBlock(pageNumber);
            htmlStream += header + kCRLF + grouping + kDataTableStart + kCRLF + columnRow + kCRLF;
            lines = saved;
        };
        for (int i = 1; i < page->ChildCount(); ++i) {
            const cElement* child = page->Child(i);
            const QString& name = child->Name();
            if (name == QLatin1String("DATA")) {
                if (child->ChildCount() > 0) {
                    const auto n = html_DataRows(*child, QStringLiteral("DATA"));
                    if (!n) return false;
                    lines += *n;
                }
                // html_DataRows returns at least 1. For example, 24 lines plus 3 gives 27, which
                // is over 25, so a break follows this group.
                if (lines > 25) breakPage();
                continue;
            }
            int weight = 0;
            // Summary kinds are charged before the break check: 3 lines for the two table
            // summaries and 1 for SUMMARY. A break then resets lines to saved, which drops that
            // charge.
            if (name.startsWith(QLatin1String("TIMEREPSUMMARY")) || name.startsWith(QLatin1String("GPSPAGESUMMARY")))
                weight = 3;
            else if (name.startsWith(QLatin1String("SUMMARY")))
                weight = 1;
            lines += weight;
            if (lines > 25) breakPage();
            if (lines > 32767) return Fail(QStringLiteral("Overflow"));
            // Each block checks the child's name prefix and returns lines unchanged when it is not
            // its kind, so at most one of them writes. The count it returns replaces lines.
            auto n = html_TimeReportSummaryBlock(qint16(lines), i, *page);
            if (n) n = html_GPSPageSummaryBlock(*n, i, *page);
            if (n) n = html_SummaryBlock(*n, i, *page);
            if (!n) return false;
            lines = *n;
        }
        // Closes this PAGE element's last data table and printed page.
        htmlStream += QStringLiteral("</table>") + kCRLF;
        html_ClosePage();
    }
    htmlStream += QStringLiteral("</DIV>") + kCRLF + QStringLiteral("</BODY>") + kCRLF + QStringLiteral("</HTML>") + kCRLF;
    return true;
}
