// cXMLreport: the writers of the grouping table, the data rows and the
// summary blocks inside a page's data table, with their line counts.
#include "core/COM_Date.h"
#include "reports/XmlReportText.h"
#include "reports/cXMLreport.h"

using xmldom::cElement;
using xmlreport::Escaped;

namespace {

QString DataClass(const QString& kind)
{
    // Maps a row kind to the class and attributes of its data cells. Unknown kinds get plain
    // dataDetail.
    if (kind == QLatin1String("GRP")) return QStringLiteral("class=dataGroup width=20% align=left");
    if (kind == QLatin1String("DATA")) return QStringLiteral("class=dataDetail align=center");
    if (kind == QLatin1String("HDATA")) return QStringLiteral("class=dataHDetail");
    if (kind == QLatin1String("SMRY")) return QStringLiteral("class=smryDetail colspan=10 align=right");
    return QStringLiteral("class=dataDetail");
}

QString SummaryClass(const QString& kind)
{
    // The same as DataClass, except that DATA summary cells lose align=center.
    return kind == QLatin1String("DATA") ? QStringLiteral("class=dataDetail") : DataClass(kind);
}

bool StartsWith(const QString& text, const char* prefix) { return text.startsWith(QLatin1String(prefix)); }

}  // namespace

// A group's column count is its attribute 0, rounded by CIntRound. A missing or non-numeric value
// fails with "Object variable not set", and a magnitude above 32767 fails with Overflow.
std::optional<qint16> cXMLreport::ColumnCountOf(const cElement& group)
{
    if (group.AttributeCount() < 1 || !IsNumeric(group.AttributeValueAt(0))) {
        Fail(QStringLiteral("Object variable not set"));
        return std::nullopt;
    }
    const double c = Val(group.AttributeValueAt(0));
    if (std::fabs(c) > 32767) {
        Fail(QStringLiteral("Overflow"));
        return std::nullopt;
    }
    return qint16(CIntRound(c));
}

std::optional<QString> cXMLreport::html_GroupingTable(int position, const cElement& page)
{
    const cElement* child = page.Child(position);
    if (!child) return Fail(QStringLiteral("Object variable not set")), std::nullopt;
    // The table is written even for a group with no rows, which then gives an empty 60% table
    // followed by a break.
    QString out = QStringLiteral("<table width=60% border=0 bordercolor=yellow>") + kCRLF;
    if (child->ChildCount() > 0) {
        const auto rows = html_GroupingRows(*child);
        if (!rows) return std::nullopt;
        out += *rows;
    }
    return out + QStringLiteral("</table>") + QStringLiteral("<br>") + kCRLF;
}

std::optional<QString> cXMLreport::html_GroupingRows(const cElement& group)
{
    QString out;
    // With no rows, the count attribute is not read, so a group without one still succeeds.
    if (group.ChildCount() == 0) return out;
    const auto c = ColumnCountOf(group);
    if (!c) return std::nullopt;
    for (int r = 0; r < group.ChildCount(); ++r) {
        const cElement& row = *group.Child(r);
        // Rows without attributes, or any row when the count is below 1, are skipped without
        // markup.
        if (*c < 1 || row.AttributeCount() < 1) continue;
        const QString type = row.AttributeValueAt(0);
        out += QStringLiteral("<tr>");
        if (StartsWith(type, "DATA") && row.AttributeCount() >= 2) {
            // Cells come from attributes 1 to c - 1, because attribute 0 is the type. With c = 4
            // there are three cells: the first 15% wide and the others 25%. Other row types give
            // an empty row.
            for (int j = 1; j < *c; ++j) {
                if (j >= row.AttributeCount()) return Fail(QStringLiteral("Object variable not set")), std::nullopt;
                out += QStringLiteral("<td class=dataGroup width=") + (j == 1 ? QStringLiteral("15") : QStringLiteral("25"))
                       + QStringLiteral("% align=left") + QStringLiteral(">&nbsp;")
                       + Escaped(row.AttributeValueAt(j).trimmed()) + QStringLiteral("</td>");
            }
        } else if (StartsWith(type, "LINE")) {
            // A LINE row spans all c columns with a rule.
            out += QStringLiteral("<td colspan=") + QString::number(*c) + QStringLiteral("><hr color=silver></td>");
        }
        out += QStringLiteral("</tr>") + kCRLF;
    }
    return out;
}

bool cXMLreport::html_IsBoldRow(const cElement& row) const
{
    // Checks the row's fifth attribute, index 4, for a word. It is false for rows that are not
    // DATA or have fewer than five attributes.
    auto fourthContains = [&](const char* word) {
        return row.AttributeCount() >= 5 && StartsWith(row.AttributeValueAt(0), "DATA")
               && row.AttributeValueAt(4).trimmed().toUpper().contains(QLatin1String(word));
    };
    // Reports 1 and 21 therefore bold every row without TRANSIT in that attribute, including
    // non-DATA rows. Reports 30 and 31 bold only STOP rows, and all other reports bold none.
    if (rptID == 1 || rptID == 21) return !fourthContains("TRANSIT");
    if (rptID == 30 || rptID == 31) return fourthContains("STOP");
    return false;
}

QString cXMLreport::html_CellBorderStyle() const
{
    // Only cells of these report IDs get a bottom border.
    static const qint16 kBordered[] = {1, 8, 21, 28, 30, 31, 206, 207, 208, 209};
    for (qint16 id : kBordered)
        if (rptID == id) return QStringLiteral(" style='border-bottom:0.3mm solid silver;' ");
    return QString();
}

std::optional<qint16> cXMLreport::WriteRows(const cElement& group, const QString& kind, bool summary)
{
    const auto c = ColumnCountOf(group);
    if (!c) return std::nullopt;
    // lines starts at 1 and is raised to the largest wrap estimate among long non-summary cells. A
    // 100-character value gives CIntRound(2.22) = 2, and a 45-character value stays at 1. It is a
    // maximum over the whole group, not a per-row sum.
    qint64 lines = 1;
    QString out;
    for (int r = 0; r < group.ChildCount(); ++r) {
        const cElement& row = *group.Child(r);
        if (*c < 1 || row.AttributeCount() < 1) continue;
        const QString type = row.AttributeValueAt(0);
        out += QStringLiteral("<tr");
        if (!summary && html_IsBoldRow(row)) out += QStringLiteral(" style='font-weight:bold;'");
        out += QStringLiteral(">");
        // A type starting with DATA is never treated as HDATA. HDATA cells ignore kind and the
        // summary flag.
        const bool data = StartsWith(type, "DATA"), hdata = !data && StartsWith(type, "HDATA");
        if ((data || hdata) && row.AttributeCount() >= 2) {
            for (int j = 1; j < *c; ++j) {
                if (j >= row.AttributeCount()) return Fail(QStringLiteral("Object variable not set")), std::nullopt;
                if (hdata) {
                    out += QStringLiteral("<td class=dataHDetail>&nbsp;") + Escaped(row.AttributeValueAt(j))
                           + QStringLiteral("</td>");
                    continue;
                }
                const QString value = row.AttributeValueAt(j).trimmed();
                QString cell;
                // "In Transit" in any letter case becomes non-breaking and is not counted for
                // wrapping.
                if (value.toUpper() == QLatin1String("IN TRANSIT")) {
                    cell = QStringLiteral("In&nbsp;Transit");
                } else {
                    cell = Escaped(value);
                    if (!summary && value.size() > 45) lines = std::max(lines, CIntRound(double(value.size()) / 45.0));
                }
                out += summary ? QStringLiteral("<td ") + SummaryClass(kind)
                               : QStringLiteral("<td  height=25 ") + html_CellBorderStyle() + DataClass(kind);
                out += QStringLiteral(">&nbsp;") + cell + QStringLiteral("</td>");
            }
        } else if (StartsWith(type, "SKIP")) {
            // The count follows the five characters "SKIP_", so "SKIP_3" writes three blank cells.
            const QString count = type.mid(5);
            if (!IsNumeric(count) || std::fabs(Val(count)) > 32767) return Fail(QStringLiteral("Type mismatch")), std::nullopt;
            for (qint64 k = 0; k < CIntRound(Val(count)); ++k) out += QStringLiteral("<td>&nbsp;</td>");
        } else if (StartsWith(type, "LINE")) {
            out += QStringLiteral("<td colspan=") + QString::number(*c) + QStringLiteral("><hr color=silver></td>");
        }
        out += QStringLiteral("</tr>") + kCRLF;
    }
    // The group's markup is appended only after every row succeeds. A failure leaves no partial
    // rows in htmlStream.
    htmlStream += out;
    if (lines > 32767) return Fail(QStringLiteral("Overflow")), std::nullopt;
    return qint16(lines);
}

std::optional<qint16> cXMLreport::html_DataRows(const cElement& group, const QString& kind)
{
    return WriteRows(group, kind, false);
}

bool cXMLreport::html_SummaryRows(const cElement& group, const QString& kind)
{
    // The line count is not needed for summaries, so only success is passed on.
    return WriteRows(group, kind, true).has_value();
}

std::optional<qint16> cXMLreport::html_SummaryBlock(qint16 lines, int position, const cElement& page)
{
    const cElement* child = page.Child(position);
    if (!child) return Fail(QStringLiteral("Object variable not set")), std::nullopt;
    // Anything other than a SUMMARY element with rows leaves lines unchanged. Written summaries
    // count as one line whatever their row count.
    if (!child->Name().startsWith(QLatin1String("SUMMARY")) || child->ChildCount() == 0) return lines;
    if (!html_SummaryRows(*child, QStringLiteral("SMRY"))) return std::nullopt;
    return qint16(lines + 1);
}

bool cXMLreport::html_SummaryTableRows(int kind, const cElement& group)
{
    if (group.ChildCount() == 0) return true;
    const auto c = ColumnCountOf(group);
    if (!c) return false;
    QString out;
    // Kind 1 adds a caption row before the rows.
    if (kind == 1) out += QStringLiteral("<tr><td colspan=10 align=center>Days Accrual Statistics:</td></tr>");
    for (int r = 0; r < group.ChildCount(); ++r) {
        const cElement& row = *group.Child(r);
        if (*c < 1 || row.AttributeCount() < 1) continue;
        out += QStringLiteral("<tr>");
        // A row with only its type attribute gives an empty row.
        if (row.AttributeCount() >= 2)
            for (int j = 1; j < *c; ++j) {
                if (j >= row.AttributeCount()) return Fail(QStringLiteral("Object variable not set"));
                out += QStringLiteral("<td class=dataDetail align=center") + QStringLiteral(">&nbsp;")
                       + Escaped(row.AttributeValueAt(j)) + QStringLiteral("</td>");
            }
        out += QStringLiteral("</tr>") + kCRLF;
    }
    htmlStream += out;
    return true;
}

std::optional<qint16> cXMLreport::SummaryTableBlock(qint16 lines, int position, const cElement& page,
                                                    const QString& prefix, bool breakInFrame, int kindOf1)
{
    const cElement* child = page.Child(position);
    if (!child) return Fail(QStringLiteral("Object variable not set")), std::nullopt;
    const QString& name = child->Name();
    if (!name.startsWith(prefix)) return lines;
    // Closes the data table html_BuildReport opened and charges 2 lines for the breaks. The
    // full-width outer table opened next stays open, so later rows and the final </table> of the
    // page go into it.
    htmlStream += QStringLiteral("</table>") + kCRLF + QStringLiteral("<br>") + kCRLF + QStringLiteral("<br>") + kCRLF;
    int count = lines + 2;
    htmlStream += QStringLiteral("<table width=100% valign=bottom>") + kCRLF + QStringLiteral("<tr><td colspan=10>")
                  + (breakInFrame ? kCRLF : QString())
                  + QStringLiteral("<table border=1 cellspacing=0 cellpading=0 align=right>") + kCRLF;
    if (child->ChildCount() > 0) {
        int kind = 0;
        // The character after the prefix selects the kind: 1 gives kindOf1 and 2 gives 2. Any
        // other suffix writes no rows but is still charged a line.
        if (name.startsWith(prefix + QLatin1Char('1'))) kind = kindOf1;
        else if (name.startsWith(prefix + QLatin1Char('2'))) kind = 2;
        if (kind != 0 && !html_SummaryTableRows(kind, *child)) return std::nullopt;
        count += 1;
    }
    htmlStream += QStringLiteral("</table>") + kCRLF + QStringLiteral("</td></tr>") + kCRLF;
    return qint16(count);
}

// Both kinds of time-report summary print their rows the same way.
std::optional<qint16> cXMLreport::html_TimeReportSummaryBlock(qint16 lines, int position, const cElement& page)
{
    // Both time-report suffixes map to kind 2, so no caption is written. With rows present, lines
    // of 10 come back as 13.
    return SummaryTableBlock(lines, position, page, QStringLiteral("TIMEREPSUMMARY"), true, 2);
}

std::optional<qint16> cXMLreport::html_GPSPageSummaryBlock(qint16 lines, int position, const cElement& page)
{
    // GPSPAGESUMMARY1 maps to kind 1 and so gets the caption row. The table is opened without the
    // line break used by time-report summaries.
    return SummaryTableBlock(lines, position, page, QStringLiteral("GPSPAGESUMMARY"), false, 1);
}
