#pragma once
// A report layout: our own JSON format. A layout names its title and may
// extend a shared family file (path relative to the layout), whose keys it
// overrides:
//   { "extends": "families/gps-detail.json", "title": "GPS Daily Travel by Employee" }
// Family keys: "source" (the name of a table or view of the schema, nothing
// else: the engine builds every join itself),
// "lookups" [{ "table", "as", "key": [columns of that table], "on": [fields of
// the row], "after": "Column", "required": true }]: for each row the first row
// of the table whose key columns equal the row's fields (with "after": the
// next row in that column's order), its columns read as "As.Column";
// "columns" [{ "field": "Table.Column" | "Column", "heading", "width",
// "format": "text|code|date|time|bool|number|miles|duration|minutes|interval" (text:
// free text such as a place or a name, which gives way to the other columns
// on a page and is elided; code: a number, serial or phone kept as stored
// and printed whole; duration: a row's stored duration, minutes or marked
// seconds; minutes: plain minutes, such as a run's totals), "total": true
// (a sum) or "max" (the largest value), "fallback": field shown when the field
// is empty, "when": field that must be set (non-zero) for the cell to show and count }],
// "groups" [{ "field", "heading", "format", "label": field, "footer": [texts] }] (outermost
// first), "footer" [texts] (after the report total), "order" [fields],
// "periodField" (a date field whose first and last values make the period).
// A footer text holds fields as {Table.Column} or {Table.Column:format}, read
// from the group's last row; a text whose fields are all empty is left out.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct ReportColumn {
    QString Field;
    QString Heading;
    double Width = 1.0;
    QString Format = QStringLiteral("text");
    bool Total = false;
    bool TotalIsMax = false;  // the total line shows the largest value, not the sum
    QString Fallback;
    QString When;
};

// A footer text cut at its fields: Texts has one more entry than Fields.
struct ReportTemplate {
    QStringList Texts;
    QStringList Fields;
    QStringList Formats;
    static std::optional<ReportTemplate> Parse(const QString& text, QString* error);
};

struct ReportGroup {
    QString Field;
    QString Heading;
    QString Format;  // empty: that of the column showing the field, if any
    QString Label;   // a field shown in the heading instead, when not empty
    std::vector<ReportTemplate> Footer;
};

struct ReportLookup {
    QString Table;
    QString Alias;      // the table's name unless "as" gives another
    QStringList Key;    // columns of Table
    QStringList On;     // fields of the row, one per key column
    QString After;      // a column of both: the next row in its order
    bool Required = false;  // rows without a match are left out
};

struct cReportLayout {
    QString Title;
    QString Source;
    std::vector<ReportLookup> Lookups;
    std::vector<ReportColumn> Columns;
    std::vector<ReportGroup> Groups;
    QStringList Order;
    QString PeriodField;
    std::vector<ReportTemplate> Footer;

    // Reads the layout (and its family). Empty result and error set ("line N: ..."
    // for malformed JSON) when it cannot be read.
    static std::optional<cReportLayout> Load(const QString& path, QString* error);
};

// A field written "Table.Column" or "Column", quoted for SQL.
QString QuotedField(const QString& field);
