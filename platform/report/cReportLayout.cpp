/*
 * Loads a report layout from a JSON file, optionally merged over one family file, into a
 * cReportLayout, and cuts footer texts into ReportTemplate pieces. ReadObject reads and parses
 * each file, and Load copies the keys into the struct one section at a time. Every table, alias
 * and field name is checked with IsName or IsField as it is read. The first bad value stops the
 * load, with a message in the caller's error string. QuotedField turns a checked field into its
 * quoted SQL form.
 */
#include "platform/report/cReportLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

std::optional<QJsonObject> ReadObject(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError) {
        const int line = int(bytes.left(parse.offset).count('\n')) + 1;
        *error = QStringLiteral("line %1: %2").arg(line).arg(parse.errorString());
        return std::nullopt;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("line 1: a layout is a JSON object");
        return std::nullopt;
    }
    return doc.object();
}

// A name starts with a letter or underscore and holds only letters, digits and underscores. The
// empty string is refused.
bool IsName(const QString& s)
{
    if (s.isEmpty() || !(s[0].isLetter() || s[0] == u'_')) return false;
    for (QChar c : s)
        if (!(c.isLetterOrNumber() || c == u'_')) return false;
    return true;
}

// Accepts "Column" or "Table.Column" and nothing else: "a..b" splits into three parts, and ""
// gives one empty part, so both fail.
bool IsField(const QString& f)
{
    const QStringList parts = f.split(u'.');
    return (parts.size() == 1 || parts.size() == 2) && std::all_of(parts.begin(), parts.end(), IsName);
}

// A missing or non-array value reads as an empty array, so there is no footer and the result is
// true. The first text that fails to parse stops the read, with Parse's message left in err.
bool ReadFooter(const QJsonValue& value, std::vector<ReportTemplate>& footer, QString& err)
{
    for (const QJsonValue& v : value.toArray()) {
        auto parsed = ReportTemplate::Parse(v.toString(), &err);
        if (!parsed) return false;
        footer.push_back(*parsed);
    }
    return true;
}

}  // namespace

// Splits at each {...} in turn. "Total {Trip.Miles:miles} mi" gives Texts "Total " and " mi",
// Fields "Trip.Miles" and Formats "miles"; a field without ":" gets an empty format. A "{" met
// inside braces becomes part of the field and fails IsField.
std::optional<ReportTemplate> ReportTemplate::Parse(const QString& text, QString* error)
{
    ReportTemplate t;
    QString rest = text;
    while (true) {
        const qsizetype open = rest.indexOf(u'{');
        if (open < 0) break;
        const qsizetype close = rest.indexOf(u'}', open);
        if (close < 0) {
            if (error) *error = QStringLiteral("the footer \"%1\" has an unclosed {").arg(text);
            return std::nullopt;
        }
        const QString inner = rest.mid(open + 1, close - open - 1);
        const QString field = inner.section(u':', 0, 0);
        if (!IsField(field)) {
            if (error) *error = QStringLiteral("the footer \"%1\" holds \"%2\", not a field").arg(text, field);
            return std::nullopt;
        }
        t.Texts << rest.left(open);
        t.Fields << field;
        // section(':', 1) keeps everything after the first colon, so a format may itself hold
        // colons.
        t.Formats << inner.section(u':', 1);
        rest = rest.mid(close + 1);
    }
    t.Texts << rest;
    return t;
}

// "Trip.Miles" becomes "Trip"."Miles". Each part is wrapped as it stands, and no quote inside it
// is escaped.
QString QuotedField(const QString& field)
{
    QStringList parts = field.split(u'.');
    for (QString& p : parts) p = QLatin1Char('"') + p + QLatin1Char('"');
    return parts.join(u'.');
}

// With a null error pointer, messages go to a local string, so the helpers can always write
// through err.
std::optional<cReportLayout> cReportLayout::Load(const QString& path, QString* error)
{
    QString ignored;
    QString& err = error ? *error : ignored;
    auto object = ReadObject(path, &err);
    if (!object) return std::nullopt;
    const QString extends = object->value(QStringLiteral("extends")).toString();
    if (!extends.isEmpty()) {
        // The family path is resolved against the layout's own directory, not the working
        // directory.
        const QString familyPath = QFileInfo(path).absoluteDir().filePath(extends);
        auto family = ReadObject(familyPath, &err);
        if (!family) {
            err = QFileInfo(familyPath).fileName() + QStringLiteral(", ") + err;
            return std::nullopt;
        }
        // The layout's keys overwrite the family's. Because of this, the family's own "extends" is
        // replaced and never followed, so only one level is read.
        for (auto it = object->begin(); it != object->end(); ++it) family->insert(it.key(), it.value());
        object = family;
    }
    cReportLayout layout;
    layout.Title = object->value(QStringLiteral("title")).toString();
    layout.Source = object->value(QStringLiteral("source")).toString();
    layout.PeriodField = object->value(QStringLiteral("periodField")).toString();
    const auto bad = [&](const QString& what) {
        err = what;
        return std::nullopt;
    };
    // The source is one name: anything more would reach the SQL as it stands.
    if (!IsName(layout.Source)) return bad(QStringLiteral("the source \"%1\" is not a table name").arg(layout.Source));
    for (const QJsonValue& v : object->value(QStringLiteral("columns")).toArray()) {
        const QJsonObject c = v.toObject();
        ReportColumn column;
        column.Field = c.value(QStringLiteral("field")).toString();
        // Defaults: the heading is the field, the width is 1.0 and the format is "text".
        column.Heading = c.value(QStringLiteral("heading")).toString(column.Field);
        column.Width = c.value(QStringLiteral("width")).toDouble(1.0);
        column.Format = c.value(QStringLiteral("format")).toString(QStringLiteral("text"));
        const QJsonValue total = c.value(QStringLiteral("total"));
        // "total": "max" sets both flags, and "total": true sets only Total. Any other string
        // reads as false.
        column.TotalIsMax = total.toString() == QLatin1String("max");
        column.Total = total.toBool(false) || column.TotalIsMax;
        column.Fallback = c.value(QStringLiteral("fallback")).toString();
        column.When = c.value(QStringLiteral("when")).toString();
        if (!column.When.isEmpty() && !IsField(column.When))
            return bad(QStringLiteral("the condition \"%1\" is not a field").arg(column.When));
        if (!IsField(column.Field)) return bad(QStringLiteral("the column \"%1\" is not a field").arg(column.Field));
        if (!column.Fallback.isEmpty() && !IsField(column.Fallback))
            return bad(QStringLiteral("the fallback \"%1\" is not a field").arg(column.Fallback));
        layout.Columns.push_back(column);
    }
    if (layout.Columns.empty()) return bad(QStringLiteral("no columns"));
    for (const QJsonValue& v : object->value(QStringLiteral("groups")).toArray()) {
        const QJsonObject g = v.toObject();
        ReportGroup group{g.value(QStringLiteral("field")).toString(), g.value(QStringLiteral("heading")).toString(),
                          g.value(QStringLiteral("format")).toString(), g.value(QStringLiteral("label")).toString(), {}};
        if (!IsField(group.Field)) return bad(QStringLiteral("the group \"%1\" is not a field").arg(group.Field));
        if (!group.Label.isEmpty() && !IsField(group.Label))
            return bad(QStringLiteral("the label \"%1\" is not a field").arg(group.Label));
        // ReadFooter sets err itself, so the group stops here without going through bad.
        if (!ReadFooter(g.value(QStringLiteral("footer")), group.Footer, err)) return std::nullopt;
        layout.Groups.push_back(group);
    }
    for (const QJsonValue& v : object->value(QStringLiteral("order")).toArray()) {
        if (!IsField(v.toString())) return bad(QStringLiteral("the order \"%1\" is not a field").arg(v.toString()));
        layout.Order << v.toString();
    }
    if (!layout.PeriodField.isEmpty() && !IsField(layout.PeriodField))
        return bad(QStringLiteral("the period field \"%1\" is not a field").arg(layout.PeriodField));
    if (!ReadFooter(object->value(QStringLiteral("footer")), layout.Footer, err)) return std::nullopt;
    for (const QJsonValue& v : object->value(QStringLiteral("lookups")).toArray()) {
        const QJsonObject o = v.toObject();
        ReportLookup lookup;
        lookup.Table = o.value(QStringLiteral("table")).toString();
        lookup.Alias = o.value(QStringLiteral("as")).toString(lookup.Table);
        lookup.After = o.value(QStringLiteral("after")).toString();
        lookup.Required = o.value(QStringLiteral("required")).toBool(false);
        for (const QJsonValue& k : o.value(QStringLiteral("key")).toArray()) lookup.Key << k.toString();
        for (const QJsonValue& k : o.value(QStringLiteral("on")).toArray()) lookup.On << k.toString();
        if (!IsName(lookup.Table) || !IsName(lookup.Alias))
            return bad(QStringLiteral("the lookup \"%1\" is not a table name").arg(lookup.Table));
        // Every key column needs exactly one "on" field, in the same order, and at least one pair
        // is required.
        if (lookup.Key.isEmpty() || lookup.Key.size() != lookup.On.size())
            return bad(QStringLiteral("the lookup \"%1\" needs as many \"on\" fields as key columns").arg(lookup.Alias));
        if (!std::all_of(lookup.Key.begin(), lookup.Key.end(), IsName)
            || !std::all_of(lookup.On.begin(), lookup.On.end(), IsField)
            || (!lookup.After.isEmpty() && !IsName(lookup.After)))
            return bad(QStringLiteral("the lookup \"%1\" holds a name that is not a field").arg(lookup.Alias));
        layout.Lookups.push_back(lookup);
    }
    return layout;
}
