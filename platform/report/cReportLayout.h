#pragma once
// A report layout: our own JSON format. A layout names its title and may
// extend a shared family file (path relative to the layout), whose keys it
// overrides:
//   { "extends": "families/gps-detail.json", "title": "GPS Daily Travel by Employee" }
// Family keys: "source" (a table, or tables joined with INNER JOIN ... ON),
// "columns" [{ "field": "Table.Column" | "Column", "heading", "width",
// "format": "text|date|time|bool|number|miles|duration", "total": true }],
// "groups" [{ "field", "heading", "format" }] (outermost first), "order" [fields],
// "periodField" (a date field whose first and last values make the period).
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
};

struct ReportGroup {
    QString Field;
    QString Heading;
    QString Format;  // empty: that of the column showing the field, if any
};

struct cReportLayout {
    QString Title;
    QString Source;
    std::vector<ReportColumn> Columns;
    std::vector<ReportGroup> Groups;
    QStringList Order;
    QString PeriodField;

    // Reads the layout (and its family). Empty result and error set ("line N: ..."
    // for malformed JSON) when it cannot be read.
    static std::optional<cReportLayout> Load(const QString& path, QString* error);
};

// A field written "Table.Column" or "Column", quoted for SQL.
QString QuotedField(const QString& field);
