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

bool IsName(const QString& s)
{
    if (s.isEmpty() || !(s[0].isLetter() || s[0] == u'_')) return false;
    for (QChar c : s)
        if (!(c.isLetterOrNumber() || c == u'_')) return false;
    return true;
}

bool IsField(const QString& f)
{
    const QStringList parts = f.split(u'.');
    return (parts.size() == 1 || parts.size() == 2) && std::all_of(parts.begin(), parts.end(), IsName);
}

}  // namespace

QString QuotedField(const QString& field)
{
    QStringList parts = field.split(u'.');
    for (QString& p : parts) p = QLatin1Char('"') + p + QLatin1Char('"');
    return parts.join(u'.');
}

std::optional<cReportLayout> cReportLayout::Load(const QString& path, QString* error)
{
    QString ignored;
    QString& err = error ? *error : ignored;
    auto object = ReadObject(path, &err);
    if (!object) return std::nullopt;
    const QString extends = object->value(QStringLiteral("extends")).toString();
    if (!extends.isEmpty()) {
        const QString familyPath = QFileInfo(path).absoluteDir().filePath(extends);
        auto family = ReadObject(familyPath, &err);
        if (!family) {
            err = QFileInfo(familyPath).fileName() + QStringLiteral(", ") + err;
            return std::nullopt;
        }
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
    // The source is a table name, or table names joined on fields.
    for (const QString& word : layout.Source.split(QRegularExpression(QStringLiteral("[\\s()=]+")), Qt::SkipEmptyParts)) {
        const QString upper = word.toUpper();
        if (upper == QLatin1String("INNER") || upper == QLatin1String("JOIN") || upper == QLatin1String("ON")
            || upper == QLatin1String("AND"))
            continue;
        if (!IsField(word)) return bad(QStringLiteral("the source holds \"%1\"").arg(word));
    }
    if (layout.Source.isEmpty()) return bad(QStringLiteral("no source"));
    for (const QJsonValue& v : object->value(QStringLiteral("columns")).toArray()) {
        const QJsonObject c = v.toObject();
        ReportColumn column;
        column.Field = c.value(QStringLiteral("field")).toString();
        column.Heading = c.value(QStringLiteral("heading")).toString(column.Field);
        column.Width = c.value(QStringLiteral("width")).toDouble(1.0);
        column.Format = c.value(QStringLiteral("format")).toString(QStringLiteral("text"));
        column.Total = c.value(QStringLiteral("total")).toBool(false);
        if (!IsField(column.Field)) return bad(QStringLiteral("the column \"%1\" is not a field").arg(column.Field));
        layout.Columns.push_back(column);
    }
    if (layout.Columns.empty()) return bad(QStringLiteral("no columns"));
    for (const QJsonValue& v : object->value(QStringLiteral("groups")).toArray()) {
        const QJsonObject g = v.toObject();
        ReportGroup group{g.value(QStringLiteral("field")).toString(), g.value(QStringLiteral("heading")).toString(),
                          g.value(QStringLiteral("format")).toString()};
        if (!IsField(group.Field)) return bad(QStringLiteral("the group \"%1\" is not a field").arg(group.Field));
        layout.Groups.push_back(group);
    }
    for (const QJsonValue& v : object->value(QStringLiteral("order")).toArray()) {
        if (!IsField(v.toString())) return bad(QStringLiteral("the order \"%1\" is not a field").arg(v.toString()));
        layout.Order << v.toString();
    }
    if (!layout.PeriodField.isEmpty() && !IsField(layout.PeriodField))
        return bad(QStringLiteral("the period field \"%1\" is not a field").arg(layout.PeriodField));
    return layout;
}
