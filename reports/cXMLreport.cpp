/*
 * Keeps report tables as XML documents and turns report field values into text. A table's root
 * holds a Description element at child 0, whose FIELD children name the columns, and ROW elements
 * from child 1 on, whose attributes are named by an alias text followed by a column number. The
 * lookups therefore scan children 1 to n−1 and compare attribute texts. Values come in as
 * QVariants, are written as attribute text through TextOf, and are read back into numbers or times
 * through NumberOf and TimeOf. A failure stores its reason in LastError through Fail and makes the
 * method answer false or nullopt, and anything it had already written stays. Child counts and
 * positions are held as qint16, so a parent with more than 32767 children fails with "Overflow".
 */
#include "reports/cXMLreport.h"

#include "core/COM_Date.h"
#include "core/NumberText.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <limits>

using xmldom::cDocument;
using xmldom::cElement;

namespace {

// The text form of a value: empty and null give "", truth values "True" and
// "False", numbers their decimal text (never an exponent).
QString TextOf(const QVariant& v)
{
    // The null check comes before the type switch, so a QVariant holding nullptr gives "" instead
    // of reaching toString.
    if (!v.isValid() || cXMLreport::IsNull(v)) return QString();
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: return orv::PlainNumberText(v.toDouble());
    // Dates always use the fixed MM/dd/yyyy form, whatever the locale.
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    default: return v.toString();
    }
}

bool IsText(const QVariant& v) { return v.typeId() == QMetaType::QString; }

// A number from a value that reads as one (texts included); nullopt otherwise.
std::optional<double> NumberOf(const QVariant& v)
{
    if (!v.isValid() || cXMLreport::IsNull(v)) return std::nullopt;
    if (IsText(v)) {
        const QString t = v.toString().trimmed();
        // A text that IsNumeric rejects gives nullopt rather than 0, and callers report that as
        // "Type mismatch".
        if (!IsNumeric(t)) return std::nullopt;
        return Val(t);
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// A single US English locale is used for day and month names, so the formatted dates do not follow
// the system language.
const QLocale& English()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// MM/DD/YYYY to a date; invalid otherwise.
QDate StandardDate(const QString& text) { return QDate::fromString(text, QStringLiteral("MM/dd/yyyy")); }

// A time value: a QTime, a date-time, a day fraction, or a text "h:mm[:ss]".
std::optional<QTime> TimeOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
    if (IsText(v)) {
        const QString t = v.toString().trimmed();
        // The formats are tried in order and the first valid parse wins: "7:05" fails "h:mm:ss"
        // and matches "h:mm", while "7:05 PM" matches "h:mm AP" and gives 19:05.
        for (const char* f : {"h:mm:ss", "h:mm", "h:mm:ss AP", "h:mmAP", "h:mm AP"}) {
            const QTime q = QTime::fromString(t, QLatin1String(f));
            if (q.isValid()) return q;
        }
        return std::nullopt;
    }
    const auto d = NumberOf(v);
    if (!d) return std::nullopt;
    // A number is read as days, and only its fraction counts: 0.75 × 86400 = 64800 s, which is
    // 18:00. For -0.25 the floor is -1, so the fraction is 0.75 and the time is again 18:00. For
    // 0.999999 the seconds round to 86400, and the modulo turns that into 00:00.
    const double fraction = *d - std::floor(*d);
    return QTime(0, 0).addSecs(int(std::lround(fraction * 86400.0)) % 86400);
}

// Only values below 10 get a leading zero: 7 gives "07", and 100 stays "100".
QString TwoDigits(qint64 q) { return q < 10 ? QStringLiteral("0") + QString::number(q) : QString::number(q); }

}  // namespace

// Only a QVariant holding nullptr counts as null; an invalid QVariant is the empty value and is
// not null.
bool cXMLreport::IsNull(const QVariant& v) { return v.typeId() == QMetaType::Nullptr; }

// Returning false lets bool methods write "return Fail(...)". Methods that return an optional pair
// it with nullopt in a comma expression.
bool cXMLreport::Fail(const QString& why)
{
    LastError = why;
    return false;
}

cDocument& cXMLreport::xmlObj()
{
    // The document is created on first use; after ResetXmlObj the next call gives a new empty
    // document.
    if (!m_xmlObj) m_xmlObj = std::make_unique<cDocument>();
    return *m_xmlObj;
}

void cXMLreport::Init()
{
    // Three rows of one cell each. Cell (0, 0) holds the count 0 as a qint16, and the other cells
    // stay empty (invalid).
    columnArray = std::vector<std::vector<QVariant>>(3, std::vector<QVariant>(1));
    (*columnArray)[0][0] = QVariant::fromValue<qint16>(0);
    itemSelectionList.clear();
}

std::optional<qint16> cXMLreport::ChildCount16(const cElement& e)
{
    // Positions are returned as qint16, so a count past 32767 cannot be represented and fails with
    // "Overflow".
    if (e.ChildCount() > std::numeric_limits<qint16>::max()) {
        Fail(QStringLiteral("Overflow"));
        return std::nullopt;
    }
    return qint16(e.ChildCount());
}

void cXMLreport::xmlNode_SetAttrib(const QString& name, const QVariant& value, cElement& node)
{
    // The value's text is trimmed, so " a " is stored as "a". Null and empty values store an empty
    // attribute.
    node.SetAttribute(name, (QStringLiteral(" ") + TextOf(value)).trimmed());
}

std::optional<qint16> cXMLreport::xmlNode_AppendElement(const QString& name, cElement& parent)
{
    // The child count before the append is the position the new child will take: a parent with 3
    // children gets its new child at 3. The count is checked before the name, so an overflow is
    // reported first.
    const auto n = ChildCount16(parent);
    if (!n) return std::nullopt;
    // The name is checked before anything is appended, so a bad name leaves the parent unchanged.
    if (!xmldom::IsXmlName(name)) {
        Fail(QStringLiteral("Invalid element name: ") + name);
        return std::nullopt;
    }
    parent.AppendChild(name);
    return n;
}

cXMLreport::Document cXMLreport::NewXML_Table(const QString& tblName, const QVariant& reportId, const QVariant& userApp)
{
    auto doc = std::make_shared<cDocument>();
    // The root is named by the trimmed, upper-cased table name: " trips " becomes "TRIPS". On
    // failure the caller gets nullptr and the reason in LastError.
    if (!doc->CreateRoot(tblName.trimmed().toUpper())) {
        Fail(QStringLiteral("Invalid table name: ") + tblName);
        return nullptr;
    }
    cElement& root = *doc->DocumentElement();
    // Description is child 0 of every new table, which is why rows start at position 1.
    if (!xmlNode_AppendElement(QStringLiteral("Description"), root)) return nullptr;
    xmlNode_SetAttrib(QStringLiteral("ReportID"), reportId, *root.Child(0));
    xmlNode_SetAttrib(QStringLiteral("User"), userApp, *root.Child(0));
    return doc;
}

bool cXMLreport::NewXML_TableField(const QVariant& fldIndex, const QVariant& fldAlias, const QVariant& fldName,
                                   cDocument& tbl)
{
    cElement* root = tbl.DocumentElement();
    // Fields go under the Description element, not under the root.
    if (!root || !root->Child(0)) return Fail(QStringLiteral("The table has no description."));
    cElement* description = root->Child(0);
    const auto at = xmlNode_AppendElement(QStringLiteral("FIELD"), *description);
    if (!at) return false;
    cElement* field = description->Child(*at);
    // The alias attribute is the alias text followed by the index text: alias "C" with index 3
    // gives "C3". This is the same form xmlTable_AddRecord uses for row attribute names.
    xmlNode_SetAttrib(QStringLiteral("Alias"), TextOf(fldAlias) + TextOf(fldIndex), *field);
    xmlNode_SetAttrib(QStringLiteral("Name"), fldName, *field);
    return true;
}

bool cXMLreport::xmlTable_AddRecord(const QVariantList& rowArray, const QVariant& fldAlias, cDocument& tbl)
{
    cElement* root = tbl.DocumentElement();
    if (!root) return Fail(QStringLiteral("The table has no root."));
    // The ROW element is appended before the array is checked, so a failure below leaves an empty
    // or partly filled row in the table.
    const auto at = xmlNode_AppendElement(QStringLiteral("ROW"), *root);
    if (!at) return false;
    if (rowArray.isEmpty()) return Fail(QStringLiteral("The row is no array."));
    // Element 0 carries the cell count, either as a number or as a numeric text; a count above
    // 32767 fails.
    const auto n = NumberOf(rowArray[0]);
    if (!n || *n > std::numeric_limits<qint16>::max()) return Fail(QStringLiteral("Type mismatch"));
    const qint16 count = qint16(CIntRound(*n));
    cElement* row = root->Child(*at);
    // Attributes alias1 to aliasN come from elements 1 to count, and a count of 0 or less writes
    // none. A count larger than the array fails partway through, and the attributes already set
    // remain.
    for (qint16 i = 1; i <= count; ++i) {
        if (i >= rowArray.size()) return Fail(QStringLiteral("Subscript out of range"));
        const QString name = TextOf(fldAlias) + QString::number(i);
        // The alias text decides whether the name is valid: an empty alias gives names such as
        // "1", and an XML name cannot start with a digit.
        if (!xmldom::IsXmlName(name)) return Fail(QStringLiteral("Invalid attribute name: ") + name);
        xmlNode_SetAttrib(name, rowArray[i], *row);
    }
    return true;
}

bool cXMLreport::xmlTable_EditRecord(const QVariantList& rowArray, long nRowIndex, cDocument& tbl)
{
    cElement* root = tbl.DocumentElement();
    // nRowIndex is a child position of the root; rows occupy positions 1 and up.
    cElement* row = root ? root->Child(int(nRowIndex)) : nullptr;
    if (!row) return Fail(QStringLiteral("Object variable not set"));
    if (rowArray.isEmpty()) return Fail(QStringLiteral("The row is no array."));
    const auto n = NumberOf(rowArray[0]);
    if (!n || *n > std::numeric_limits<qint16>::max()) return Fail(QStringLiteral("Type mismatch"));
    const qint16 count = qint16(CIntRound(*n));
    for (qint16 i = 1; i <= count; ++i) {
        if (i >= rowArray.size()) return Fail(QStringLiteral("Subscript out of range"));
        // Unlike xmlTable_AddRecord, which writes a null cell as an empty attribute, editing
        // rejects null cells.
        if (IsNull(rowArray[i])) return Fail(QStringLiteral("Invalid use of Null"));
        // Attributes are changed by position, not by name: element i sets the row's (i−1)th
        // attribute. This follows the alias1..aliasN order that xmlTable_AddRecord wrote, and the
        // call fails if the row has fewer attributes.
        if (!row->SetAttributeAt(i - 1, TextOf(rowArray[i]))) return Fail(QStringLiteral("Object variable not set"));
    }
    return true;
}

bool cXMLreport::xmlTable_DeleteAllRecords(cDocument& tbl)
{
    cElement* root = tbl.DocumentElement();
    if (!root) return Fail(QStringLiteral("The table has no root."));
    const auto n = ChildCount16(*root);
    if (!n) return false;
    // Children are removed from the last one down so the positions still to be removed do not
    // shift. The loop stops at 1, so the Description survives, and a table with no rows is left as
    // it is.
    for (int i = *n - 1; i >= 1; --i) root->RemoveChild(i);
    return true;
}

std::optional<qint16> cXMLreport::RootChildren(const cDocument& tbl, const cElement*& root)
{
    root = tbl.DocumentElement();
    if (!root) {
        Fail(QStringLiteral("The table has no root."));
        return std::nullopt;
    }
    // The count includes the Description, so a table with k rows answers k + 1.
    return ChildCount16(*root);
}

std::optional<QVariantList> cXMLreport::xmlTable_SelectSingleColumn(const QString& fldAlias, const cDocument& tbl)
{
    const cElement* root = nullptr;
    const auto n = RootChildren(tbl, root);
    if (!n) return std::nullopt;
    QVariantList out;
    // Fewer than two children means there are no rows. The result is then an empty list, without
    // even a count.
    if (*n < 2) return out;
    // The count in element 0 is the number of rows: 4 children give 3 rows and a list of 4
    // elements.
    out << QVariant::fromValue<qint16>(qint16(*n - 1));
    for (int i = 1; i < *n; ++i) {
        const cElement* row = root->Child(i);
        // A single row without the attribute fails the whole call; no partial list is returned.
        if (!row->HasAttribute(fldAlias)) return Fail(QStringLiteral("Object variable not set")), std::nullopt;
        out << row->Attribute(fldAlias);
    }
    return out;
}

std::optional<std::vector<QVariantList>> cXMLreport::UseXML_ECVList(const QVariant& /*sContext*/, const cDocument& tbl)
{
    const cElement* root = tbl.DocumentElement();
    if (!root || !root->Child(0)) return Fail(QStringLiteral("The table has no description.")), std::nullopt;
    const auto n = ChildCount16(*root);
    const auto f = ChildCount16(*root->Child(0));
    if (!n || !f) return std::nullopt;
    std::vector<QVariantList> out;
    // With fewer than two FIELD elements under the Description, the result is empty.
    if (*f < 2) return out;
    // Lists 1 to 4 take each row's C1, C4, C2 and C6, in that order; for example out[2][i] is row
    // i's C4. Only cell 0 of list 0 is filled (with the row count), and cell 0 of the other lists
    // stays empty.
    out.assign(5, QVariantList(*n));
    out[0][0] = QVariant::fromValue<qint16>(qint16(*n - 1));
    static const char* const kColumns[] = {"C1", "C4", "C2", "C6"};
    for (int i = 1; i < *n; ++i) {
        const cElement* row = root->Child(i);
        for (int c = 0; c < 4; ++c) {
            const QString name = QLatin1String(kColumns[c]);
            if (!row->HasAttribute(name)) return Fail(QStringLiteral("Object variable not set")), std::nullopt;
            out[size_t(c + 1)][i] = row->Attribute(name);
        }
    }
    return out;
}

std::optional<bool> cXMLreport::MatchAttrib1(long nNode, const QString& sAttrib, const QVariant& vValue,
                                             const cElement& obj)
{
    const cElement* node = obj.Child(int(nNode));
    if (!node || !node->HasAttribute(sAttrib)) return Fail(QStringLiteral("Object variable not set")), std::nullopt;
    const QString t = node->Attribute(sAttrib);
    // The attribute must exist even when the value is null or empty; after that check, null is
    // tested before the empty value.
    if (IsNull(vValue)) return false;
    if (!vValue.isValid()) return t.isEmpty();
    // The comparison is exact and case-sensitive, and the attribute text is not trimmed.
    return IsText(vValue) && vValue.toString() == t;
}

std::optional<bool> cXMLreport::MatchAttrib2(long nNode, const QString& sAttrib1, const QVariant& vValue1,
                                             const QString& sAttrib2, const QVariant& vValue2, const cElement& obj)
{
    const auto first = MatchAttrib1(nNode, sAttrib1, vValue1, obj);
    // The second condition is tested only after the first one matched; a failure or a false from
    // the first is passed on unchanged.
    if (!first || !*first) return first;
    return MatchAttrib1(nNode, sAttrib2, vValue2, obj);
}

std::optional<QString> cXMLreport::UseXML_ContextName(const QVariant& contexID, const QVariant& Index,
                                                      const cDocument& tbl)
{
    const cElement* root = nullptr;
    const auto n = RootChildren(tbl, root);
    if (!n) return std::nullopt;
    // The attribute tested is "C" followed by the Index text: Index 2 gives "C2". The method
    // answers the C7 of the first row that matches.
    const QString a = QStringLiteral("C") + TextOf(Index);
    for (int i = 1; i < *n; ++i) {
        const auto m = MatchAttrib1(i, a, contexID, *root);
        if (!m) return std::nullopt;
        if (*m) {
            const cElement* row = root->Child(i);
            if (!row->HasAttribute(QStringLiteral("C7"))) return Fail(QStringLiteral("Object variable not set")), std::nullopt;
            return row->Attribute(QStringLiteral("C7"));
        }
    }
    // No match gives an empty text, which stays distinct from the nullopt of a failure.
    return QString();
}

std::optional<QVariantList> cXMLreport::UseXML_UniqueColumnValues(const QString& sColName, const cDocument& tbl)
{
    const cElement* root = nullptr;
    const auto n = RootChildren(tbl, root);
    if (!n) return std::nullopt;
    // The count in element 0 starts at 0 and is refreshed after each new value.
    QVariantList out{QVariant::fromValue<qint16>(0)};
    // A set of the values seen: "12" after "12:30" is a value of its own.
    QSet<QString> seen;
    for (int i = 1; i < *n; ++i) {
        const cElement* row = root->Child(i);
        if (!row->HasAttribute(sColName)) return Fail(QStringLiteral("Object variable not set")), std::nullopt;
        const QString v = row->Attribute(sColName);
        if (seen.contains(v)) continue;
        seen.insert(v);
        out << v;
        out[0] = QVariant::fromValue<qint16>(qint16(out.size() - 1));
    }
    return out;
}

std::optional<qint16> cXMLreport::FindRow(const cDocument& tbl, const std::vector<Condition>& conditions)
{
    const cElement* root = nullptr;
    const auto n = RootChildren(tbl, root);
    if (!n) return std::nullopt;
    for (int i = 1; i < *n; ++i) {
        bool all = true;
        // Each condition is tested only while the earlier ones hold.
        for (const Condition& c : conditions) {
            const auto m = MatchAttrib1(i, c.first, c.second, *root);
            if (!m) return std::nullopt;
            if (!*m) {
                all = false;
                break;
            }
        }
        // The row number of the first match is returned, so among duplicate rows the earliest one
        // wins.
        if (all) return qint16(i);
    }
    // 0 can mean "none" because position 0 is the Description, never a row.
    return qint16(0);
}

std::optional<qint16> cXMLreport::UseXML_FindRow_By1Value(const QString& sCol, const QVariant& sCond,
                                                          const cDocument& tbl)
{
    return FindRow(tbl, {{sCol, sCond}});
}

std::optional<qint16> cXMLreport::UseXML_FindRow_By2Values(const QString& sCol1, const QVariant& sCond1,
                                                           const QString& sCol2, const QVariant& sCond2,
                                                           const cDocument& tbl)
{
    return FindRow(tbl, {{sCol1, sCond1}, {sCol2, sCond2}});
}

std::optional<QVariant> cXMLreport::UseXML_FindValue_By2Conditions(const QString& sValCol, const QString& sCol1,
                                                                   const QVariant& sCond1, const QString& sCol2,
                                                                   const QVariant& sCond2, const cDocument& tbl)
{
    const auto row = FindRow(tbl, {{sCol1, sCond1}, {sCol2, sCond2}});
    if (!row) return std::nullopt;
    // Without a match the answer is the integer 0, not a text.
    if (*row == 0) return QVariant(0);
    // FindRow has found a row at this point, so the root exists.
    const cElement* found = tbl.DocumentElement()->Child(*row);
    if (!found->HasAttribute(sValCol)) return Fail(QStringLiteral("Object variable not set")), std::nullopt;
    return QVariant(found->Attribute(sValCol));
}

std::optional<qint16> cXMLreport::UseXML_FindValue_By3Conditions(const QString& sValCol, const QString& sCol1,
                                                                 const QVariant& sCond1, const QString& sCol2,
                                                                 const QVariant& sCond2, const QString& sCol3,
                                                                 const QVariant& sCond3, const cDocument& tbl)
{
    const auto row = FindRow(tbl, {{sCol1, sCond1}, {sCol2, sCond2}, {sCol3, sCond3}});
    if (!row) return std::nullopt;
    if (*row == 0) return qint16(0);
    const cElement* found = tbl.DocumentElement()->Child(*row);
    if (!found->HasAttribute(sValCol)) return Fail(QStringLiteral("Object variable not set")), std::nullopt;
    // The attribute text must read as a number; a non-numeric text fails with "Type mismatch".
    const auto v = NumberOf(found->Attribute(sValCol));
    if (!v) return Fail(QStringLiteral("Type mismatch")), std::nullopt;
    // Rounded first: 32767.5 rounds to 32768, which is past the range.
    const double rounded = double(CIntRound(*v));
    if (rounded < -32768.0 || rounded > 32767.0) return Fail(QStringLiteral("Overflow")), std::nullopt;
    return qint16(rounded);
}

QString cXMLreport::FieldName(const QVariant& fName, const QVariant& mName, const QVariant& lName)
{
    // Every part is followed by a space, the last one included: "Ann", an empty value and "Lee"
    // give "Ann  Lee ".
    return TextOf(fName) + QLatin1Char(' ') + TextOf(mName) + QLatin1Char(' ') + TextOf(lName) + QLatin1Char(' ');
}

namespace {

// A field date through the standard form, formatted; a text that is no
// date comes back as it is.
QString FormatFieldDate(const QVariant& v, const QString& pattern)
{
    // The text goes through ConvertField2StandardDate and is then parsed as MM/dd/yyyy. If that
    // parse fails, the converted text is returned as it is.
    const QString standard = ConvertField2StandardDate(TextOf(v));
    const QDate d = StandardDate(standard);
    return d.isValid() ? English().toString(d, pattern) : standard;
}

}  // namespace

QString cXMLreport::FieldDay(const QVariant& sDate) { return FormatFieldDate(sDate, QStringLiteral("dddd")); }
QString cXMLreport::USDateFormat(const QVariant& sDate)
{
    // The pattern gives the weekday, the month name, a two-digit day and then the year, with a
    // comma and no space before the year.
    return FormatFieldDate(sDate, QStringLiteral("dddd MMMM dd,yyyy"));
}
QString cXMLreport::QN_Lite3_Date(const QVariant& sDate) { return FormatFieldDate(sDate, QStringLiteral("MMMM dd,yyyy")); }
// The converted text is returned without any check that it is a date.
QString cXMLreport::FieldDate2(const QVariant& lDate) { return ConvertField2StandardDate(TextOf(lDate)); }

std::optional<QString> cXMLreport::FieldDate(const QVariant& sDate)
{
    QDate d;
    // QDate and QDateTime values are used directly; any other value must be MM/dd/yyyy text after
    // trimming. The result is always zero-padded.
    if (sDate.typeId() == QMetaType::QDate) d = sDate.toDate();
    else if (sDate.typeId() == QMetaType::QDateTime) d = sDate.toDateTime().date();
    else d = StandardDate(TextOf(sDate).trimmed());
    if (!d.isValid()) return Fail(QStringLiteral("Type mismatch")), std::nullopt;
    return d.toString(QStringLiteral("MM/dd/yyyy"));
}

std::optional<QString> cXMLreport::FieldHours(const QVariant& sTime)
{
    // An empty value gives "0", not "00:00:00".
    if (!sTime.isValid() || (IsText(sTime) && sTime.toString().isEmpty())) return QStringLiteral("0");
    const auto minutes = NumberOf(sTime);
    if (!minutes) return Fail(QStringLiteral("Type mismatch")), std::nullopt;
    // The value is in minutes. Hours are the floor of minutes ÷ 60, and the rest is the rounded
    // minutes modulo 60: 135 gives "02:15:00", and 125.6 gives hours 2 and 126 % 60 = 6, so
    // "02:06:00".
    const qint64 hours = qint64(std::floor(*minutes / 60.0));
    const qint64 rest = CIntRound(*minutes) % 60;
    return TwoDigits(hours) + QLatin1Char(':') + TwoDigits(rest) + QStringLiteral(":00");
}

std::optional<QString> cXMLreport::FieldTime(const QVariant& sTime)
{
    const auto t = NumberOf(sTime);
    if (!t) return Fail(QStringLiteral("Type mismatch")), std::nullopt;
    // The value is rounded to a whole number before FormatFieldTimeAmPm formats it.
    return FormatFieldTimeAmPm(long(CIntRound(*t)), false);
}

std::optional<QString> cXMLreport::QN_Lite3_Duration(const QVariant& nDurat)
{
    const auto d = NumberOf(nDurat);
    if (!d) return Fail(QStringLiteral("Type mismatch")), std::nullopt;
    // The total is taken as seconds: 3725 gives "01:02:05". Hours are never wrapped, so 360000
    // gives "100:00:00".
    const qint64 total = CIntRound(*d);
    auto part = [](qint64 q, bool separator) {
        const QString text = q == 0 ? QStringLiteral("00") : TwoDigits(q);
        return separator ? text + QLatin1Char(':') : text;
    };
    const qint64 hours = total / 3600;
    const qint64 rest = total - hours * 3600;
    const qint64 minutes = rest / 60;
    return part(hours, true) + part(minutes, true) + part(rest - minutes * 60, false);
}

std::optional<QString> cXMLreport::ShortTimeField(const QVariant& sTime)
{
    const auto t = TimeOf(sTime);
    if (!t) return Fail(QStringLiteral("Type mismatch")), std::nullopt;
    // Twelve-hour clock with no space before the suffix: hour 0 gives "12:..AM", hour 12 gives
    // "12:..PM", and 13:05 gives "01:05PM".
    const int h12 = t->hour() % 12 == 0 ? 12 : t->hour() % 12;
    return TwoDigits(h12) + QLatin1Char(':') + TwoDigits(t->minute())
           + (t->hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

std::optional<QString> cXMLreport::ShortHoursField(const QVariant& sTime)
{
    const auto t = TimeOf(sTime);
    if (!t) return Fail(QStringLiteral("Type mismatch")), std::nullopt;
    // Twenty-four-hour clock, without seconds.
    return TwoDigits(t->hour()) + QLatin1Char(':') + TwoDigits(t->minute());
}

std::optional<QString> cXMLreport::Round2digits(const QVariant& nValue)
{
    // Null and empty values give empty text through TextOf, and so answer "0.00".
    if (TextOf(nValue).trimmed().isEmpty()) return QStringLiteral("0.00");
    const auto v = NumberOf(nValue);
    if (!v) return Fail(QStringLiteral("Type mismatch")), std::nullopt;
    // The value is rounded to hundredths with CIntRound of value × 100: 3.14159 gives 314, which
    // is 3.14. The text is then padded to two decimals, so "3" becomes "3.00" and "3.1" becomes
    // "3.10".
    const double rounded = double(CIntRound(*v * 100.0)) / 100.0;
    QString t = orv::PlainNumberText(rounded);
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    if (dot < 0) return t + QStringLiteral(".00");
    if (t.size() - dot - 1 == 1) return t + QStringLiteral("0");
    return t;
}

std::optional<bool> cXMLreport::UnProperSelection(const QVariant& pnCnt1, const QVariant& pnCnt2)
{
    auto count = [](const QVariant& v) -> std::optional<double> {
        // An empty count is taken as 0, so the answer is true whenever either count is empty or
        // zero; a non-numeric text fails instead.
        if (!v.isValid() || (IsText(v) && v.toString().isEmpty())) return 0.0;
        return NumberOf(v);
    };
    const auto a = count(pnCnt1), b = count(pnCnt2);
    if (!a || !b) return Fail(QStringLiteral("Type mismatch")), std::nullopt;
    return *a == 0 || *b == 0;
}
