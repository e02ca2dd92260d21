// cXMLreport: the report document builder and its header load.
#include "reports/cXMLreport.h"

#include "core/COM_Date.h"
#include "reports/XmlReportText.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

using xmldom::cElement;

using xmlreport::TextOfValue;

// Returns the new child's position in parent from xmlNode_AppendElement. The text is set only when
// the append succeeded, so a failed append yields nullopt and leaves parent unchanged.
std::optional<qint16> cXMLreport::xmlNode_AppendTextElement(const QString& name, const QString& text, cElement& parent)
{
    const auto at = xmlNode_AppendElement(name, parent);
    if (at) parent.Child(*at)->SetText(text);
    return at;
}

std::optional<qint16> cXMLreport::xmlRpt_NewReport(const QVariant& version, const QVariant& alias,
                                                   const QVariant& title, const QVariant& columnCount,
                                                   const QVariant& display)
{
    // The header is written under the root created here, so this is the call that starts a report.
    // The Columns position it returns is the one xmlRpt_AddColumnNames expects.
    xmlObj().CreateRoot(QStringLiteral("Report"));
    return xmlRpt_WriteHeader(version, alias, title, columnCount, display);
}

std::optional<qint16> cXMLreport::xmlRpt_WriteHeader(const QVariant& version, const QVariant& alias,
                                                     const QVariant& title, const QVariant& columnCount,
                                                     const QVariant& display)
{
    cElement* root = xmlObj().DocumentElement();
    // Fail records the message. The comma operator then makes the function yield nullopt; this
    // pattern recurs throughout these files.
    if (!root) return Fail(QStringLiteral("The report document has no root.")), std::nullopt;
    // Now() is read once, so rptDate and rptTime come from the same instant.
    const QDateTime now = Now();
    // A fixed English locale makes MMMM give the English month name whatever the system locale is.
    // ShortReportDate parses this text back with the same locale.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The order fixes the root's child positions: Version at 0, ALIAS at 1, TITLE at 2, rptDate at
    // 3 and rptTime at 4. xmlRpt_LoadHeader reads them by these indexes. The || chain stops at the
    // first failed append and leaves the earlier elements in place.
    if (!xmlNode_AppendTextElement(QStringLiteral("Version"), TextOfValue(version), *root)
        || !xmlNode_AppendTextElement(QStringLiteral("ALIAS"), TextOfValue(alias), *root)
        || !xmlNode_AppendTextElement(QStringLiteral("TITLE"), TextOfValue(title), *root)
        || !xmlNode_AppendTextElement(QStringLiteral("rptDate"),
                                      english.toString(now.date(), QStringLiteral("MMMM/dd/yyyy")), *root)
        || !xmlNode_AppendTextElement(QStringLiteral("rptTime"), now.time().toString(QStringLiteral("HH:mm:ss")), *root))
        return std::nullopt;
    // Columns becomes root child 5. xmlRpt_LoadHeader and html_BuildReport read Count as attribute
    // 0 and Display as attribute 1, so these two calls must keep this order.
    const auto columns = xmlNode_AppendElement(QStringLiteral("Columns"), *root);
    if (!columns) return std::nullopt;
    xmlNode_SetAttrib(QStringLiteral("Count"), columnCount, *root->Child(*columns));
    xmlNode_SetAttrib(QStringLiteral("Display"), display, *root->Child(*columns));
    return columns;
}

bool cXMLreport::xmlRpt_AddColumnNames(const QString& names, qint16 columnsPosition)
{
    // An empty list, or one that starts with a comma, adds nothing and counts as success.
    if (names.isEmpty() || names.front() == QLatin1Char(',')) return true;
    cElement* root = xmlObj().DocumentElement();
    cElement* columns = root ? root->Child(columnsPosition) : nullptr;
    // columnsPosition must be the index returned by xmlRpt_WriteHeader. Any other index that has
    // no child fails here.
    if (!columns) return Fail(QStringLiteral("Object variable not set"));
    // split keeps empty parts. "Unit,,Time" therefore adds three Column elements, and the middle
    // one is empty.
    for (const QString& part : names.split(QLatin1Char(',')))
        if (!xmlRpt_AddColumnName(*columns, part)) return false;
    return true;
}

std::optional<qint16> cXMLreport::xmlRpt_AddColumnName(cElement& node, const QString& text)
{
    return xmlNode_AppendTextElement(QStringLiteral("Column"), text, node);
}

// Pages are appended after the six header children, so the first page is root child 6.
// html_BuildReport relies on this when it reads page p at Child(p + 5).
std::optional<qint16> cXMLreport::xmlRpt_AddPage(const QVariant& pageNumber)
{
    cElement* root = xmlObj().DocumentElement();
    if (!root) return Fail(QStringLiteral("The report document has no root.")), std::nullopt;
    const auto at = xmlNode_AppendElement(QStringLiteral("PAGE"), *root);
    // NUMBER is the page's first attribute. html_BuildReport takes the last root child's attribute
    // 0 as the page count.
    if (at) xmlNode_SetAttrib(QStringLiteral("NUMBER"), pageNumber, *root->Child(*at));
    return at;
}

std::optional<qint16> cXMLreport::xmlRpt_AddGroup(qint16 pagePosition, const QString& name,
                                                  const QString& attributeName, const QVariant& attributeValue)
{
    cElement* root = xmlObj().DocumentElement();
    cElement* page = root ? root->Child(pagePosition) : nullptr;
    if (!page) return Fail(QStringLiteral("Object variable not set")), std::nullopt;
    // The element is appended before the attribute name is checked. An invalid name therefore
    // still leaves the new element, without the attribute, in the page and returns nullopt.
    const auto at = xmlNode_AppendElement(name, *page);
    if (at) {
        if (!xmldom::IsXmlName(attributeName))
            return Fail(QStringLiteral("Invalid attribute name: ") + attributeName), std::nullopt;
        xmlNode_SetAttrib(attributeName, attributeValue, *page->Child(*at));
    }
    return at;
}

// Appends a ROW to group and returns its position, which callers then pass to xmlRpt_SetColumn.
std::optional<qint16> cXMLreport::xmlRpt_AddRow(cElement& group, const QString& type, const QVariant& skipCount)
{
    const auto at = xmlNode_AppendElement(QStringLiteral("ROW"), group);
    if (!at) return std::nullopt;
    // The type match ignores case, and any unknown type is stored as DATA. A "skip" type with
    // skipCount 3 gives "SKIP_3", and WriteRows reads mid(5), "3", as the number of blank cells.
    const QString t = type.toLower();
    QString stored = QStringLiteral("DATA");
    if (t == QLatin1String("hdata")) stored = QStringLiteral("HDATA");
    else if (t == QLatin1String("skip")) stored = QStringLiteral("SKIP_") + TextOfValue(skipCount);
    else if (t == QLatin1String("line")) stored = QStringLiteral("LINE");
    else if (t == QLatin1String("msg")) stored = QStringLiteral("MSG");
    // TYPE is the first attribute set on the new row, and the HTML writers read attribute 0 as the
    // row type.
    xmlNode_SetAttrib(QStringLiteral("TYPE"), stored, *group.Child(*at));
    return at;
}

bool cXMLreport::xmlRpt_SetColumn(cElement& group, long rowPosition, const QVariant& column, const QVariant& value)
{
    cElement* row = group.Child(int(rowPosition));
    if (!row) return Fail(QStringLiteral("Object variable not set"));
    // The column number becomes part of the attribute name, so column 3 is stored as COL3.
    xmlNode_SetAttrib(QStringLiteral("COL") + TextOfValue(column), value, *row);
    return true;
}

bool cXMLreport::xmlRpt_CopyColumn(long sourceRow, const QString& sourceAttribute, long targetRow,
                                   const QVariant& targetColumn, int format, const cElement& source,
                                   cElement& target)
{
    const cElement* row = source.Child(int(sourceRow));
    if (!row || !row->HasAttribute(sourceAttribute)) return Fail(QStringLiteral("Object variable not set"));
    // The source attribute is trimmed before formatting. The default case copies this trimmed text
    // as it is.
    const QString value = row->Attribute(sourceAttribute).trimmed();
    std::optional<QString> formatted = value;
    switch (format) {
    case 1: {
        // Formats 1, 2, 4 and 6 rely on the date helpers. When a helper yields nothing, formatted
        // is nullopt and the function returns false further down.
        const auto t = FieldTime(value);
        formatted = t ? ShortTimeField(*t) : std::nullopt;
        break;
    }
    case 2:
        // Format 2 leaves the cell empty for blank or numerically zero input. For example, "0" and
        // "0.00" both give an empty cell instead of a zero duration.
        if (value.isEmpty() || (IsNumeric(value) && Val(value) == 0)) {
            formatted = QString();
        } else {
            const auto h = FieldHours(value);
            formatted = h ? ShortHoursField(*h) : std::nullopt;
        }
        break;
    case 3: formatted = Round2digits(value); break;
    case 4:
    case 6: formatted = FieldHours(value); break;
    case 5: {
        if (!IsNumeric(value)) return Fail(QStringLiteral("Type mismatch"));
        // Format 5 prints two decimals and drops the zero before the point. "0.5" becomes "0.50"
        // and then ".50", and "-0.25" becomes "-.25" because only the character at index 1 is
        // removed.
        QString t = QString::number(Val(value), 'f', 2);
        if (t.startsWith(QLatin1String("0."))) t.remove(0, 1);
        else if (t.startsWith(QLatin1String("-0."))) t.remove(1, 1);
        formatted = t;
        break;
    }
    case 8: {
        const double seconds = Val(value);
        // Pads only the values 0 to 9 to two digits. Negative values and values of 100 or more are
        // printed as they are.
        auto two = [](qint64 q) { return q < 10 && q >= 0 ? QStringLiteral("0") + QString::number(q) : QString::number(q); };
        // Format 8 treats value as seconds. For 3725: h = trunc(1.03) = 1, m = trunc(62.08) % 60 =
        // 2 and sec = 3725 % 60 = 5, giving "01:02:05". Hours are not wrapped at 24.
        const qint64 h = qint64(std::trunc(seconds / 3600.0));
        const qint64 m = qint64(std::trunc(seconds / 60.0)) % 60;
        const qint64 sec = CIntRound(seconds) % 60;
        formatted = two(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(sec);
        break;
    }
    default: break;
    }
    if (!formatted) return false;
    return xmlRpt_SetColumn(target, targetRow, targetColumn, *formatted);
}

// columnArray needs at least three rows. Row 0's slot 0 holds the count, row 1 holds the numbers
// and row 2 the headings, at indexes 1 to count. With a count of 2, n is 3 and every row grows to
// 4 slots before slot 3 is filled.
bool cXMLreport::columnArray_Add(const QVariant& number, const QVariant& heading)
{
    if (!columnArray) return Fail(QStringLiteral("Subscript out of range"));
    auto& a = *columnArray;
    const int n = a[0][0].toInt() + 1;
    // The count is stored as qint16, so 32767 columns is the limit.
    if (n > 32767) return Fail(QStringLiteral("Overflow"));
    for (auto& row : a) row.resize(size_t(n + 1));
    a[1][size_t(n)] = number;
    a[2][size_t(n)] = heading;
    a[0][0] = QVariant::fromValue<qint16>(qint16(n));
    return true;
}

// Returns nullopt after a Fail, false when the document is not a report of this rptID, and true
// once the header is loaded. A false result lets html_BuildReport return without writing anything.
std::optional<bool> cXMLreport::xmlRpt_LoadHeader()
{
    const cElement* root = xmlObj().DocumentElement();
    if (!root) return Fail(QStringLiteral("The report document has no root.")), std::nullopt;
    if (root->Name().toLower() != QLatin1String("report")) return false;
    const cElement* version = root->Child(0);
    if (!version || version->Name().toLower() != QLatin1String("version")) return false;
    if (!IsNumeric(version->Text())) return Fail(QStringLiteral("Type mismatch")), std::nullopt;
    // The version must equal rptID numerically, so "7" and "7.0" both match an rptID of 7.
    if (Val(version->Text()) != double(rptID)) return false;
    for (int i = 1; i <= 4; ++i)
        if (!root->Child(i)) return Fail(QStringLiteral("Object variable not set")), std::nullopt;
    // Children 1 to 4 are taken by position only. Their element names are not checked.
    rptAlias = root->Child(1)->Text();
    rptTitle = root->Child(2)->Text();
    rptDate = root->Child(3)->Text();
    rptTime = root->Child(4)->Text();
    const cElement* columns = root->Child(5);
    if (columns && columns->Name().toLower() == QLatin1String("columns")) {
        if (columns->AttributeCount() < 1 || !IsNumeric(columns->AttributeValueAt(0)))
            return Fail(QStringLiteral("Type mismatch")), std::nullopt;
        const double count = Val(columns->AttributeValueAt(0));
        // The magnitude check keeps the qint16 conversion in range. A Count of "40000" fails with
        // Overflow.
        if (std::fabs(count) > 32767) return Fail(QStringLiteral("Overflow")), std::nullopt;
        rptColCount = qint16(CIntRound(count));
        rptDisplColumns = true;
        // Display is compared without regard to case. When it is "no", no headings are loaded into
        // columnArray.
        if (columns->AttributeCount() >= 2 && columns->AttributeValueAt(1).toLower() == QLatin1String("no")) {
            rptDisplColumns = false;
            return true;
        }
    }
    // When child 5 is missing or is not Columns, rptColCount keeps its earlier value. The loop
    // then fails on the first heading unless that value is zero or less. Each call appends onto
    // whatever columnArray already holds, with headings numbered 1 to rptColCount.
    for (int i = 0; i < rptColCount; ++i) {
        const cElement* heading = columns ? columns->Child(i) : nullptr;
        if (!heading) return Fail(QStringLiteral("Object variable not set")), std::nullopt;
        if (!columnArray_Add(i + 1, heading->Text())) return std::nullopt;
    }
    return true;
}
