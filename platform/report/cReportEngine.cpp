#include "platform/report/cReportEngine.h"

#include "platform/db/cDatabase.h"
#include "platform/report/cSelectionFormula.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>

namespace reportengine {

namespace {

// Stored durations are whole minutes, except stops kept in seconds, which
// carry the digits "40" in front (45 s -> 4045); minutes never look so.
bool IsMarkedDuration(qint64 stored)
{
    const QString text = QString::number(stored);
    return text.size() > 3 && text.startsWith(QLatin1String("40"));
}

QString FormatValue(const QVariant& v, const QString& format)
{
    if (v.isNull()) return QString();
    if (format == QLatin1String("duration")) {
        const qint64 stored = v.toLongLong();
        if (IsMarkedDuration(stored)) return QString::number(QString::number(stored).mid(2).toLongLong()) + QStringLiteral(" s");
        return QString::number(stored) + QStringLiteral(" min");
    }
    if (format == QLatin1String("date")) {
        const QString s = QString::number(v.toLongLong());
        return s.size() == 8 ? s.mid(4, 2) + u'/' + s.mid(6, 2) + u'/' + s.left(4) : s;
    }
    if (format == QLatin1String("time")) {
        const QString s = QString::number(v.toLongLong()).rightJustified(6, u'0');
        return s.size() == 6 ? s.left(2) + u':' + s.mid(2, 2) + u':' + s.mid(4, 2) : s;
    }
    if (format == QLatin1String("bool")) return v.toLongLong() != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    if (format == QLatin1String("miles")) return QString::number(v.toDouble(), 'f', 2);
    if (format == QLatin1String("number")) {
        const double d = v.toDouble();
        return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d, 'f', 2);
    }
    return v.toString();
}

// Totals of the flagged columns for one open group (or the report).
struct Sums {
    std::vector<double> Values;
    long Rows = 0;
    std::vector<qint64> Seconds;  // duration columns: the marked seconds apart
};

Sums NewSums(int columns)
{
    return Sums{std::vector<double>(size_t(columns), 0.0), 0, std::vector<qint64>(size_t(columns), 0)};
}

// A duration total in minutes: seconds count once they pass a minute.
QString DurationTotal(double minutes, qint64 seconds)
{
    const qint64 total = qint64(minutes) + (seconds > 60 ? seconds / 60 : 0);
    return QString::number(total) + QStringLiteral(" min");
}

}  // namespace

std::optional<cReportDocument> BuildDocument(db::cDatabase& database, const QString& layoutPath,
                                             const QString& formula, const QDateTime& printTime, QString* error,
                                             const std::atomic<bool>* cancel)
{
    QString ignored;
    QString& err = error ? *error : ignored;
    if (layoutPath.isEmpty() || !QFileInfo(layoutPath).isFile()) {
        err = QStringLiteral("Failed to locate report data file!");
        return std::nullopt;
    }
    const QString name = QFileInfo(layoutPath).fileName();
    const auto layoutFault = [&](const QString& why) {
        err = QStringLiteral("The report layout \"%1\" could not be read: %2").arg(name, why);
        return std::nullopt;
    };
    QString why;
    const auto layout = cReportLayout::Load(layoutPath, &why);
    if (!layout) return layoutFault(why);

    const auto check = cSelectionFormula::SchemaCheck(database);
    // Every field of the layout must be a column of its source's tables.
    const QString firstTable = layout->Source.section(u' ', 0, 0).remove(u'(');
    const auto known = [&](const QString& field) {
        const QString table = field.contains(u'.') ? field.section(u'.', 0, 0) : firstTable;
        return check(table, field.section(u'.', -1));
    };
    for (const ReportColumn& c : layout->Columns)
        if (!known(c.Field)) return layoutFault(QStringLiteral("unknown column \"%1\"").arg(c.Field));
    for (const ReportGroup& g : layout->Groups)
        if (!known(g.Field)) return layoutFault(QStringLiteral("unknown column \"%1\"").arg(g.Field));
    for (const QString& o : layout->Order)
        if (!known(o)) return layoutFault(QStringLiteral("unknown column \"%1\"").arg(o));
    if (!layout->PeriodField.isEmpty() && !known(layout->PeriodField))
        return layoutFault(QStringLiteral("unknown column \"%1\"").arg(layout->PeriodField));

    const auto parsed = cSelectionFormula::Parse(formula, check);
    if (!parsed.Ok) {
        err = QStringLiteral("The selection formula is malformed at position %1: %2")
                  .arg(parsed.ErrorPosition + 1)
                  .arg(parsed.ErrorText);
        return std::nullopt;
    }

    QStringList select;
    for (const ReportGroup& g : layout->Groups) select << QuotedField(g.Field);
    for (const ReportColumn& c : layout->Columns) select << QuotedField(c.Field);
    if (!layout->PeriodField.isEmpty()) select << QuotedField(layout->PeriodField);
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                  + layout->Source;
    if (!parsed.Condition.isEmpty()) sql += QStringLiteral(" WHERE ") + parsed.Condition;
    QStringList order;
    for (const ReportGroup& g : layout->Groups) order << QuotedField(g.Field);
    for (const QString& o : layout->Order) order << QuotedField(o);
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    auto st = database.Prepare(sql);
    if (!st || !st->BindAll(parsed.Params)) {
        err = st ? st->LastErrorText() : database.LastErrorText();
        return std::nullopt;
    }

    cReportDocument doc;
    doc.Title = layout->Title;
    doc.PrintTime = printTime.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
    doc.Columns = layout->Columns;
    const int groups = int(layout->Groups.size());
    const int columns = int(layout->Columns.size());
    std::vector<QVariant> current(static_cast<size_t>(groups));
    std::vector<QString> currentText(static_cast<size_t>(groups));
    std::vector<Sums> sums(size_t(groups) + 1, NewSums(columns));
    bool anyTotal = false;
    for (const ReportColumn& c : layout->Columns) anyTotal = anyTotal || c.Total;
    QString firstDate, lastDate;
    const auto totalLine = [&](int level, const QString& caption) {
        ReportLine t;
        t.LineKind = ReportLine::Total;
        t.Level = level;
        t.Text = caption;
        const Sums& s = sums[size_t(level + 1)];
        for (int i = 0; i < columns; ++i) {
            const QString& format = layout->Columns[size_t(i)].Format;
            if (!layout->Columns[size_t(i)].Total) t.Cells << QString();
            else if (format == QLatin1String("duration"))
                t.Cells << DurationTotal(s.Values[size_t(i)], s.Seconds[size_t(i)]);
            else
                t.Cells << FormatValue(s.Values[size_t(i)], format == QLatin1String("miles") ? QStringLiteral("miles")
                                                                                              : QStringLiteral("number"));
        }
        doc.Lines.push_back(t);
    };
    // Closes the groups from level on (innermost first).
    const auto closeGroups = [&](int level) {
        for (int g = groups - 1; g >= level; --g) {
            if (anyTotal && sums[size_t(g) + 1].Rows > 0)
                totalLine(g, QStringLiteral("Total ") + currentText[size_t(g)]);
            sums[size_t(g) + 1] = NewSums(columns);
        }
    };
    bool first = true;
    while (st->Step()) {
        if (cancel && *cancel) break;
        int changed = groups;
        for (int g = 0; g < groups; ++g)
            if (first || st->Column(g) != current[size_t(g)]) {
                changed = g;
                break;
            }
        if (!first && changed < groups) closeGroups(changed);
        for (int g = changed; g < groups; ++g) {
            current[size_t(g)] = st->Column(g);
            const ReportGroup& group = layout->Groups[size_t(g)];
            const ReportColumn* shown = nullptr;
            for (const ReportColumn& c : layout->Columns)
                if (c.Field == group.Field) shown = &c;
            const QString format = !group.Format.isEmpty() ? group.Format : shown ? shown->Format : QString();
            currentText[size_t(g)] = FormatValue(current[size_t(g)], format);
            doc.Lines.push_back({ReportLine::Group, g, group.Heading + currentText[size_t(g)], {}});
        }
        first = false;
        ReportLine row;
        for (int i = 0; i < columns; ++i) {
            const QVariant v = st->Column(groups + i);
            row.Cells << FormatValue(v, layout->Columns[size_t(i)].Format);
            if (!layout->Columns[size_t(i)].Total) continue;
            const bool marked = layout->Columns[size_t(i)].Format == QLatin1String("duration")
                                && IsMarkedDuration(v.toLongLong());
            for (Sums& s : sums) {
                if (marked) s.Seconds[size_t(i)] += QString::number(v.toLongLong()).mid(2).toLongLong();
                else s.Values[size_t(i)] += v.toDouble();
            }
        }
        for (Sums& s : sums) ++s.Rows;
        doc.Lines.push_back(row);
        if (!layout->PeriodField.isEmpty()) {
            const QString d = FormatValue(st->Column(groups + columns), QStringLiteral("date"));
            const QString key = st->Column(groups + columns).toString();
            if (firstDate.isEmpty() || key < firstDate.section(u'|', 0, 0)) firstDate = key + u'|' + d;
            if (lastDate.isEmpty() || key > lastDate.section(u'|', 0, 0)) lastDate = key + u'|' + d;
        }
    }
    if (!st->Done() && !(cancel && *cancel)) {
        err = st->LastErrorText();
        return std::nullopt;
    }
    if (cancel && *cancel) {
        err = QStringLiteral("The report was cancelled.");
        return std::nullopt;
    }
    if (!first) {
        closeGroups(0);
        if (anyTotal) totalLine(-1, QStringLiteral("Report total"));
    }
    if (!firstDate.isEmpty())
        doc.Period = QStringLiteral("Period: ") + firstDate.section(u'|', 1) + QStringLiteral(" to ")
                     + lastDate.section(u'|', 1);
    return doc;
}

std::optional<cReportDocument> BuildJobDocument(const cReportControl::Job& job, QString* error)
{
    db::cDatabase database;
    if (!database.Open(job.DataFile, job.Password)) {
        if (error) *error = database.LastErrorText();
        return std::nullopt;
    }
    // Read only: nothing the report does can change the database.
    database.Execute(QStringLiteral("PRAGMA query_only = ON"));
    return BuildDocument(database, job.ReportFileName, job.SelectionFormula, QDateTime::currentDateTime(), error,
                         job.Cancel);
}

bool ExportDocument(const cReportDocument& document, const QString& path, bool pdf, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    if (pdf) {
        QPdfWriter writer(&file);
        writer.setTitle(document.Title);
        writer.setResolution(300);
        QString why;
        if (!document.Render(writer, &why)) {
            file.cancelWriting();
            if (error) *error = QStringLiteral("%1: %2").arg(path, why);
            return false;
        }
    } else {
        file.write(document.ToHtml().toUtf8());
    }
    if (!file.commit()) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace reportengine
