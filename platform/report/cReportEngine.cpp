/*
 * Builds a report document from an SQLite database and a report layout, and exports it.
 * BuildDocument loads the layout, checks every table and field it names against the schema,
 * refuses password data and parses the selection formula. It then runs one SELECT over the source
 * with each lookup joined to a single row, and steps through the ordered rows emitting group
 * headings, formatted rows, group and report totals, and footer notes. FormatValue renders stored
 * values by column format, BuildJobDocument opens a job's database read-only before building, and
 * ExportDocument writes a document as PDF or HTML through a file replaced only on success.
 */
#include "platform/report/cReportEngine.h"

#include "platform/db/cDatabase.h"
#include "platform/report/cSelectionFormula.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <map>

namespace reportengine {

namespace {

// A row's stored duration is whole minutes, except a stop kept in seconds,
// which carries the digits "40" in front (45 s -> 4045); a row's minutes
// stay within a day and never look so. Sums of minutes (a run's totals) may,
// so they are printed as "minutes", which never reads the marker.
bool IsMarkedDuration(qint64 stored)
{
    // The value 4045 reads "4045": four digits starting with "40", so it is marked, while 40 and
    // 405 are too short to be.
    const QString text = QString::number(stored);
    return text.size() > 3 && text.startsWith(QLatin1String("40"));
}

// Totals of the flagged columns for one open group (or the report).
struct Sums {
    // One value per layout column: the running sum, or the largest value for TotalIsMax columns.
    std::vector<double> Values;
    // Rows added since this level was last reset; a group with none prints no total line.
    long Rows = 0;
    std::vector<qint64> Seconds;  // duration columns: the marked seconds apart
    std::vector<bool> Counted;    // a value has reached the column
};

Sums NewSums(int columns)
{
    return Sums{std::vector<double>(size_t(columns), 0.0), 0, std::vector<qint64>(size_t(columns), 0),
                std::vector<bool>(size_t(columns), false)};
}

// A duration total in minutes: seconds count once they pass a minute.
QString DurationTotal(double minutes, qint64 seconds)
{
    // Marked seconds add only their whole minutes, and only once they exceed 60: 120 minutes with
    // 90 seconds gives 121 min, and with 45 seconds gives 120 min.
    const qint64 total = qint64(minutes) + (seconds > 60 ? seconds / 60 : 0);
    return QString::number(total) + QStringLiteral(" min");
}

// A table (or, for the source, a view) of the open database.
bool SchemaHasTable(db::cDatabase& database, const QString& name, bool viewToo)
{
    // The name is bound rather than spliced into the text, and matched without regard to case, so
    // a layout may spell it in any case.
    const QVariant found = database.Scalar(
        viewToo ? QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND name = ? COLLATE NOCASE")
                : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        {name});
    // When no row matches, the result is invalid or null, which reads as absent.
    return found.isValid() && !found.isNull();
}

// A footer text with the row's values; none when every field is empty.
std::optional<QString> FillTemplate(const ReportTemplate& t, const std::vector<int>& at,
                                    const std::vector<QVariant>& row)
{
    // Texts interleave with Fields as Texts[0], field 0, Texts[1], field 1 and so on, with a
    // missing text counting as empty; at gives each field's index in the row.
    QString text = t.Texts.value(0);
    // A template with no fields always prints; otherwise at least one of its fields must be
    // non-null.
    bool any = t.Fields.isEmpty();
    for (qsizetype i = 0; i < t.Fields.size(); ++i) {
        const QVariant& v = row[size_t(at[size_t(i)])];
        any = any || !v.isNull();
        // A field with no format is printed as text.
        text += FormatValue(v, t.Formats[i].isEmpty() ? QStringLiteral("text") : t.Formats[i]) + t.Texts.value(i + 1);
    }
    if (!any) return std::nullopt;
    return text;
}

// The columns that hold password hashes; an empty column asks whether the
// whole table is secret.
bool IsSecretColumn(const QString& table, const QString& column)
{
    // All of SchemaInfo is secret, but only the Password column of UserNames, so an empty column
    // matches SchemaInfo alone.
    if (table.compare(QLatin1String("SchemaInfo"), Qt::CaseInsensitive) == 0) return true;
    return !column.isEmpty() && table.compare(QLatin1String("UserNames"), Qt::CaseInsensitive) == 0
           && column.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0;
}

// The part of the formula that names the rows the lookups are keyed on (for
// a GPS report, its run: "{GPSTrackRPT.ReportID} = 12"): the terms whose
// every field is a lookup's "on" field of the source.
QString LookupTerms(const QString& formula, const cReportLayout& layout)
{
    // Keys are the column names of every lookup's On fields, lowercased, whatever their qualifier.
    QSet<QString> keys;
    for (const ReportLookup& l : layout.Lookups)
        for (const QString& on : l.On) keys.insert(on.section(u'.', -1).toLower());
    QStringList kept;
    for (const cSelectionFormula::Term& term : cSelectionFormula::TopLevelAndTerms(formula)) {
        const bool all = std::all_of(term.Fields.begin(), term.Fields.end(), [&](const QString& f) {
            return f.section(u'.', 0, 0).compare(layout.Source, Qt::CaseInsensitive) == 0
                   && keys.contains(f.section(u'.', -1).toLower());
        });
        // Terms with no fields are dropped, and each kept term is parenthesised so the AND join
        // cannot regroup its own operators.
        if (!term.Fields.isEmpty() && all) kept << QStringLiteral("(") + term.Text + QStringLiteral(")");
    }
    return kept.join(QStringLiteral(" AND "));
}

}  // namespace

QString FormatValue(const QVariant& v, const QString& format)
{
    // A null value prints as an empty text in every format.
    if (v.isNull()) return QString();
    if (format == QLatin1String("duration")) {
        const qint64 stored = v.toLongLong();
        // The digits after the marker are read as a number, so a leading zero drops: 4005 prints
        // "5 s".
        if (IsMarkedDuration(stored)) return QString::number(QString::number(stored).mid(2).toLongLong()) + QStringLiteral(" s");
        return QString::number(stored) + QStringLiteral(" min");
    }
    if (format == QLatin1String("minutes")) return QString::number(v.toLongLong()) + QStringLiteral(" min");
    if (format == QLatin1String("date")) {
        const QString s = QString::number(v.toLongLong());
        // An eight-digit yyyymmdd value becomes mm/dd/yyyy; any other length prints as stored.
        return s.size() == 8 ? s.mid(4, 2) + u'/' + s.mid(6, 2) + u'/' + s.left(4) : s;
    }
    if (format == QLatin1String("time")) {
        // Padded on the left to six digits, so 93005 becomes 09:30:05; a longer value prints as
        // stored.
        const QString s = QString::number(v.toLongLong()).rightJustified(6, u'0');
        return s.size() == 6 ? s.left(2) + u':' + s.mid(2, 2) + u':' + s.mid(4, 2) : s;
    }
    if (format == QLatin1String("interval")) {
        // The stop interval's code: three codes stand for seconds.
        const qint64 code = v.toLongLong();
        if (code == 450) return QStringLiteral("45 seconds");
        if (code == 350) return QStringLiteral("15 seconds");
        if (code == 300) return QStringLiteral("30 seconds");
        return code == 1 ? QStringLiteral("1 minute") : QString::number(code) + QStringLiteral(" minutes");
    }
    if (format == QLatin1String("bool")) return v.toLongLong() != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    // Miles always show two decimals.
    if (format == QLatin1String("miles")) return QString::number(v.toDouble(), 'f', 2);
    if (format == QLatin1String("number")) {
        const double d = v.toDouble();
        // Whole numbers print without decimals and others with two, so 3.0 prints 3 and 2.5 prints
        // 2.50.
        return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d, 'f', 2);
    }
    // Blanks around a text mean nothing on a printed page.
    return v.toString().trimmed();
}

std::optional<cReportDocument> BuildDocument(db::cDatabase& database, const QString& layoutPath,
                                             const QString& formula, const QDateTime& printTime, QString* error,
                                             const std::atomic<bool>* cancel)
{
    QString ignored;
    // err always refers to somewhere writable, so later steps set it without checking for null.
    QString& err = error ? *error : ignored;
    if (layoutPath.isEmpty() || !QFileInfo(layoutPath).isFile()) {
        err = QStringLiteral("Failed to locate report data file!");
        return std::nullopt;
    }
    const QString name = QFileInfo(layoutPath).fileName();
    // Returns std::nullopt, which converts to an empty document at each return that uses it.
    const auto layoutFault = [&](const QString& why) {
        err = QStringLiteral("The report layout \"%1\" could not be read: %2").arg(name, why);
        return std::nullopt;
    };
    QString why;
    const auto layout = cReportLayout::Load(layoutPath, &why);
    if (!layout) return layoutFault(why);

    // The source and the looked-up tables are names of the schema, so the
    // statement holds nothing but checked names and bound values.
    if (!SchemaHasTable(database, layout->Source, true))
        return layoutFault(QStringLiteral("the source \"%1\" is not a table of the database").arg(layout->Source));
    // Maps a lowercased qualifier that a field may carry (the source's own name or a lookup's
    // alias) to the real table; a later lookup with the same alias replaces an earlier one.
    std::map<QString, QString> tables;  // name a field may carry -> its table
    tables[layout->Source.toLower()] = layout->Source;
    for (const ReportLookup& l : layout->Lookups) {
        if (!SchemaHasTable(database, l.Table, false))
            return layoutFault(QStringLiteral("the lookup \"%1\" is not a table of the database").arg(l.Table));
        tables[l.Alias.toLower()] = l.Table;
    }
    // Password hashes are no report's business: a layout or formula naming
    // them is refused, whatever its source or lookups.
    const auto schemaCheck = cSelectionFormula::SchemaCheck(database);
    // Every column check from here on, the formula's included, refuses secret columns before it
    // asks the schema.
    const cSelectionFormula::ColumnCheck check = [&schemaCheck](const QString& table, const QString& column) {
        return !IsSecretColumn(table, column) && schemaCheck(table, column);
    };
    // The source and every lookup table are refused when the whole table is secret.
    for (const QString& table : QStringList{layout->Source} + [&] {
             QStringList t;
             for (const ReportLookup& l : layout->Lookups) t << l.Table;
             return t;
         }())
        if (IsSecretColumn(table, QString()))
            return layoutFault(QStringLiteral("the table \"%1\" holds passwords and is not for reports").arg(table));
    const auto known = [&](const QString& field) {
        // An unqualified field belongs to the source, and the column is the part after the last
        // dot; a qualifier that is neither the source nor an alias fails.
        const QString qualifier = field.contains(u'.') ? field.section(u'.', 0, 0).toLower() : layout->Source.toLower();
        const auto it = tables.find(qualifier);
        return it != tables.end() && check(it->second, field.section(u'.', -1));
    };
    QStringList fields;
    for (const ReportColumn& c : layout->Columns) fields << c.Field << c.Fallback << c.When;
    for (const ReportGroup& g : layout->Groups) {
        fields << g.Field << g.Label;
        for (const ReportTemplate& t : g.Footer) fields << t.Fields;
    }
    for (const ReportTemplate& t : layout->Footer) fields << t.Fields;
    fields << layout->Order << layout->PeriodField;
    for (const ReportLookup& l : layout->Lookups) {
        fields << l.On;
        // Key columns belong to the lookup's own table and are checked there; the On fields they
        // pair with are source fields, checked through known.
        for (const QString& k : l.Key)
            if (!check(l.Table, k)) return layoutFault(QStringLiteral("unknown column \"%1.%2\"").arg(l.Table, k));
        // After is compared on both sides of the join, so it must be a column of the lookup table
        // and also resolve as a field of the query.
        if (!l.After.isEmpty() && !(check(l.Table, l.After) && known(l.After)))
            return layoutFault(QStringLiteral("unknown column \"%1\"").arg(l.After));
    }
    // Empty entries are parts of the layout left unset, and are skipped.
    for (const QString& f : fields)
        if (!f.isEmpty() && !known(f)) return layoutFault(QStringLiteral("unknown column \"%1\"").arg(f));

    const auto parsed = cSelectionFormula::Parse(formula, check);
    if (!parsed.Ok) {
        err = QStringLiteral("The selection formula is malformed at position %1: %2")
                  .arg(parsed.ErrorPosition + 1)
                  .arg(parsed.ErrorText);
        return std::nullopt;
    }

    // Each field is selected once; the row keeps its values by index.
    const QString source = QuotedField(layout->Source);
    const auto sqlField = [&](const QString& field) {
        return field.contains(u'.') ? QuotedField(field) : source + u'.' + QuotedField(field);
    };
    QStringList select;
    // Returns a field's index in the select list and adds it only the first time it appears, so a
    // field named by several parts of the layout is read once; an empty field gives -1.
    const auto index = [&](const QString& field) {
        if (field.isEmpty()) return -1;
        const QString sql = sqlField(field);
        qsizetype at = select.indexOf(sql);
        if (at < 0) {
            at = select.size();
            select << sql;
        }
        return int(at);
    };
    std::vector<int> groupAt, labelAt, columnAt, fallbackAt, whenAt;
    for (const ReportGroup& g : layout->Groups) {
        groupAt.push_back(index(g.Field));
        labelAt.push_back(index(g.Label));
    }
    for (const ReportColumn& c : layout->Columns) {
        columnAt.push_back(index(c.Field));
        fallbackAt.push_back(index(c.Fallback));
        whenAt.push_back(index(c.When));
    }
    const int periodAt = index(layout->PeriodField);
    const auto templateAt = [&](const std::vector<ReportTemplate>& footer) {
        std::vector<std::vector<int>> at;
        for (const ReportTemplate& t : footer) {
            at.emplace_back();
            for (const QString& f : t.Fields) at.back().push_back(index(f));
        }
        return at;
    };
    std::vector<std::vector<std::vector<int>>> groupFooterAt;
    for (const ReportGroup& g : layout->Groups) groupFooterAt.push_back(templateAt(g.Footer));
    const auto reportFooterAt = templateAt(layout->Footer);

    QString from = QStringLiteral(" FROM ") + source;
    for (const ReportLookup& l : layout->Lookups) {
        // The first matching row by its rowid: a key that several rows share
        // still gives each row of the source one line.
        const QString alias = QuotedField(l.Alias);
        QStringList match;
        for (qsizetype k = 0; k < l.Key.size(); ++k)
            match << QStringLiteral("k.") + QuotedField(l.Key[k]) + QStringLiteral(" = ") + sqlField(l.On[k]);
        // The subquery picks one lookup row's rowid; when After is set, it is the first row, in
        // After order, whose After value exceeds the source row's.
        QString pick = QStringLiteral("SELECT k.rowid FROM ") + QuotedField(l.Table) + QStringLiteral(" AS k WHERE ")
                       + match.join(QStringLiteral(" AND "));
        if (!l.After.isEmpty())
            pick += QStringLiteral(" AND k.") + QuotedField(l.After) + QStringLiteral(" > ") + sqlField(l.After)
                    + QStringLiteral(" ORDER BY k.") + QuotedField(l.After);
        else
            pick += QStringLiteral(" ORDER BY k.rowid");
        // A required lookup drops source rows that have no matching row; otherwise those rows
        // stay, with the lookup's fields null.
        from += (l.Required ? QStringLiteral(" JOIN ") : QStringLiteral(" LEFT JOIN ")) + QuotedField(l.Table)
                + QStringLiteral(" AS ") + alias + QStringLiteral(" ON ") + alias + QStringLiteral(".rowid = (") + pick
                + QStringLiteral(" LIMIT 1)");
    }
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + from;
    if (!parsed.Condition.isEmpty()) sql += QStringLiteral(" WHERE ") + parsed.Condition;
    QStringList order;
    // Group fields lead the ordering so each group's rows arrive together, which the group-change
    // test below relies on.
    for (const ReportGroup& g : layout->Groups) order << sqlField(g.Field);
    for (const QString& o : layout->Order) order << sqlField(o);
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
    // sums[0] totals the report and sums[g + 1] totals group g, so a total line at level -1 reads
    // the report's sums.
    std::vector<Sums> sums(size_t(groups) + 1, NewSums(columns));
    std::vector<QVariant> lastRow(size_t(select.size()));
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
            // Columns without a total stay empty, and a maximum column stays empty until some
            // value reached it. Durations fold their seconds into minutes, and other totals print
            // as miles or minutes when so formatted, else as a number.
            if (!layout->Columns[size_t(i)].Total) t.Cells << QString();
            else if (layout->Columns[size_t(i)].TotalIsMax)
                t.Cells << (s.Counted[size_t(i)] ? FormatValue(s.Values[size_t(i)], format) : QString());
            else if (format == QLatin1String("duration"))
                t.Cells << DurationTotal(s.Values[size_t(i)], s.Seconds[size_t(i)]);
            else
                t.Cells << FormatValue(s.Values[size_t(i)],
                                       format == QLatin1String("miles") || format == QLatin1String("minutes")
                                           ? format
                                           : QStringLiteral("number"));
        }
        doc.Lines.push_back(t);
    };
    const auto footerLines = [&](int level, const std::vector<ReportTemplate>& footer,
                                 const std::vector<std::vector<int>>& at) {
        for (size_t f = 0; f < footer.size(); ++f) {
            // Footers read lastRow, which still holds the group's last row when closeGroups runs,
            // because the next row is copied in only afterwards.
            const auto text = FillTemplate(footer[f], at[f], lastRow);
            if (text) doc.Lines.push_back({ReportLine::Note, level, *text, {}});
        }
    };
    // Closes the groups from level on (innermost first).
    const auto closeGroups = [&](int level) {
        for (int g = groups - 1; g >= level; --g) {
            // A group with no rows since its last reset prints no total, but its footers still
            // run.
            if (anyTotal && sums[size_t(g) + 1].Rows > 0)
                totalLine(g, QStringLiteral("Total ") + currentText[size_t(g)]);
            footerLines(g, layout->Groups[size_t(g)].Footer, groupFooterAt[size_t(g)]);
            sums[size_t(g) + 1] = NewSums(columns);
        }
    };
    bool first = true;
    while (st->Step()) {
        if (cancel && *cancel) break;
        // changed ends as the outermost level whose value differs from the previous row's. On the
        // first row every level opens; with no change it stays at groups, so nothing closes or
        // opens.
        int changed = groups;
        for (int g = 0; g < groups; ++g)
            if (first || st->Column(groupAt[size_t(g)]) != current[size_t(g)]) {
                changed = g;
                break;
            }
        if (!first && changed < groups) closeGroups(changed);
        for (size_t i = 0; i < lastRow.size(); ++i) lastRow[i] = st->Column(int(i));
        // Every level from changed inward gets a new heading, so a change at level 0 reopens all
        // inner groups even when their values match.
        for (int g = changed; g < groups; ++g) {
            current[size_t(g)] = lastRow[size_t(groupAt[size_t(g)])];
            const ReportGroup& group = layout->Groups[size_t(g)];
            const ReportColumn* shown = nullptr;
            // When a group sets no format, it borrows the format of the last column that shows its
            // own field.
            for (const ReportColumn& c : layout->Columns)
                if (c.Field == group.Field) shown = &c;
            const QString format = !group.Format.isEmpty() ? group.Format : shown ? shown->Format : QString();
            const int label = labelAt[size_t(g)];
            // A label with text names the heading; a blank or absent label falls back to the
            // formatted group value.
            const bool named = label >= 0 && !lastRow[size_t(label)].toString().trimmed().isEmpty();
            currentText[size_t(g)] = named ? lastRow[size_t(label)].toString()
                                           : FormatValue(current[size_t(g)], format);
            doc.Lines.push_back({ReportLine::Group, g, group.Heading + currentText[size_t(g)], {}});
        }
        first = false;
        ReportLine row;
        for (int i = 0; i < columns; ++i) {
            const ReportColumn& column = layout->Columns[size_t(i)];
            QVariant v = lastRow[size_t(columnAt[size_t(i)])];
            // A null or blank value takes the fallback field's value instead.
            if (fallbackAt[size_t(i)] >= 0 && (v.isNull() || v.toString().trimmed().isEmpty()))
                v = lastRow[size_t(fallbackAt[size_t(i)])];
            // A When field that is zero or null blanks the cell, and the value then counts toward
            // no total.
            if (whenAt[size_t(i)] >= 0 && lastRow[size_t(whenAt[size_t(i)])].toDouble() == 0) {
                row.Cells << QString();
                continue;
            }
            row.Cells << FormatValue(v, column.Format);
            if (!column.Total) continue;
            const bool marked = column.Format == QLatin1String("duration") && IsMarkedDuration(v.toLongLong());
            // Each row adds into every level at once, the report's and each open group's;
            // closeGroups has already reset the closed ones.
            for (Sums& s : sums) {
                if (column.TotalIsMax) {
                    if (v.isNull()) continue;
                    if (!s.Counted[size_t(i)] || v.toDouble() > s.Values[size_t(i)]) s.Values[size_t(i)] = v.toDouble();
                } else if (marked) {
                    // Marked seconds are kept apart from minutes until a total is printed.
                    s.Seconds[size_t(i)] += QString::number(v.toLongLong()).mid(2).toLongLong();
                } else {
                    s.Values[size_t(i)] += v.toDouble();
                }
                s.Counted[size_t(i)] = true;
            }
        }
        // Rows counts every row, even one where no total column had a value.
        for (Sums& s : sums) ++s.Rows;
        doc.Lines.push_back(row);
        if (periodAt >= 0) {
            const QVariant& day = lastRow[size_t(periodAt)];
            const QString d = FormatValue(day, QStringLiteral("date"));
            const QString key = day.toString();
            // The raw stored value orders the dates, and the part after | is what prints;
            // comparing the stored texts puts eight-digit yyyymmdd values in date order.
            if (firstDate.isEmpty() || key < firstDate.section(u'|', 0, 0)) firstDate = key + u'|' + d;
            if (lastDate.isEmpty() || key > lastDate.section(u'|', 0, 0)) lastDate = key + u'|' + d;
        }
    }
    // A loop that ended without a cancel and without reaching the end stopped on a database error.
    if (!st->Done() && !(cancel && *cancel)) {
        err = st->LastErrorText();
        return std::nullopt;
    }
    // A cancelled run returns no document, even when rows were already read.
    if (cancel && *cancel) {
        err = QStringLiteral("The report was cancelled.");
        return std::nullopt;
    }
    // first is still true only when no row was read.
    if (first) {
        doc.Lines.push_back({ReportLine::Note, -1, QStringLiteral("No records"), {}});
        // The report footer still tells what was asked for (a GPS report's
        // period, stop interval and run totals): read from the newest row of
        // the rows its lookups are keyed on.
        const QString keyTerms = layout->Footer.empty() ? QString() : LookupTerms(formula, *layout);
        // Only the terms keyed on lookups are kept, so the footer can still be filled when the
        // full formula matches nothing; they are used only when they parse into a non-empty
        // condition.
        const auto keyed = keyTerms.isEmpty() ? cSelectionFormula::Result() : cSelectionFormula::Parse(keyTerms, check);
        if (keyed.Ok && !keyed.Condition.isEmpty()) {
            // The same select list and joins are reused, so reportFooterAt indexes this row
            // exactly as it would a normal row.
            auto any = database.Prepare(QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + from
                                        + QStringLiteral(" WHERE ") + keyed.Condition + QStringLiteral(" ORDER BY ")
                                        + source + QStringLiteral(".rowid DESC LIMIT 1"));
            // When there is no such row, or preparing or binding fails, only the "No records" note
            // remains.
            if (any && any->BindAll(keyed.Params) && any->Step()) {
                for (size_t i = 0; i < lastRow.size(); ++i) lastRow[i] = any->Column(int(i));
                footerLines(-1, layout->Footer, reportFooterAt);
            }
        }
    } else {
        // Closes every group, innermost first, before the report total and footer are added.
        closeGroups(0);
        if (anyTotal) totalLine(-1, QStringLiteral("Report total"));
        footerLines(-1, layout->Footer, reportFooterAt);
    }
    // With no period field, or when no row was read, Period stays empty.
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
    // The print time is taken when the job's document is built.
    return BuildDocument(database, job.ReportFileName, job.SelectionFormula, QDateTime::currentDateTime(), error,
                         job.Cancel);
}

bool ExportDocument(const cReportDocument& document, const QString& path, bool pdf, QString* error)
{
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed export
    // leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    if (pdf) {
        QPdfWriter writer(&file);
        writer.setTitle(document.Title);
        // At 300 DPI, LinesPerPage and the layout measure in pixels of that resolution.
        writer.setResolution(300);
        QString why;
        if (!document.Render(writer, &why)) {
            // Cancelling discards the partial PDF, so commit is never reached.
            file.cancelWriting();
            if (error) *error = QStringLiteral("%1: %2").arg(path, why);
            return false;
        }
    } else {
        // HTML is written as UTF-8, matching the charset the page declares.
        file.write(document.ToHtml().toUtf8());
    }
    if (!file.commit()) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace reportengine
