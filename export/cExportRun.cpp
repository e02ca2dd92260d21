/*
 * Runs one export. RunExport checks the path, selection and columns, then counts the rows while
 * the cancel hook is installed. It may ask before a long run, then calls WritePass. If any line
 * cannot be encoded in Windows-1252, the whole pass runs again as UTF-8, reading the source anew.
 * Only after the file has landed are the taken keys marked exported. Each way out maps to an
 * outcome and a status text in ExportRunResult.
 */
#include "export/cExportRun.h"

#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "export/ExportFileFormat.h"
#include "export/PonteraServices.h"

#include <QElapsedTimer>

namespace pontera {

namespace {

// A count above this asks before writing when the data type asks at all.
constexpr long kLargeExportThreshold = 200;

enum class PassEnd { Done, Unencodable, Cancelled, Failed };

struct Pass {
    // Starts as Failed, so every early return that sets no other end counts as a failure.
    PassEnd end = PassEnd::Failed;
    long rows = 0;
    QString error;
};

Pass WritePass(cExportSource& source, const ExportSelection& selection, const std::vector<ExportColumn>& columns,
               const QString& path, cExportFileWriter::Encoding encoding, long expected, const ExportRunHooks& hooks)
{
    Pass pass;
    cExportFileWriter writer;
    // Runs before Open, so an injected limit applies from the first byte.
    if (hooks.prepareWriter) hooks.prepareWriter(writer);
    if (!writer.Open(path, encoding)) {
        pass.error = writer.ErrorText();
        return pass;
    }
    QStringList names;
    std::vector<ExportKind> kinds;
    QStringList line;
    for (const ExportColumn& column : columns) {
        names << column.fieldName;
        kinds.push_back(KindOfType(column.type));
        line << FormatExportHeading(column.heading);
    }
    auto writeText = [&](const QString& text) {
        const auto result = writer.WriteLine(text);
        if (result == cExportFileWriter::Result::Unencodable) pass.end = PassEnd::Unencodable;
        if (result == cExportFileWriter::Result::Failed) pass.error = writer.ErrorText();
        return result == cExportFileWriter::Result::Ok;
    };
    if (hooks.writing) hooks.writing();
    // The heading goes out before the source starts, so a heading that cannot be encoded triggers
    // the UTF-8 pass before any row is read.
    if (!writeText(JoinExportLine(line))) return pass;
    auto readFailed = [&](long record) {
        pass.error = source.ErrorText();
        if (hooks.readFailed) hooks.readFailed(record, pass.error);
        return pass;
    };
    // Record 0 means the failure came before the first row.
    if (!source.Start(selection, names)) return readFailed(0);
    // Numbers the source gives as the file writes them go in as they stand;
    // a value the row before gave goes in as it was written then (a
    // subject's name, track and date run on for many rows).
    std::vector<bool> asGiven;
    for (size_t i = 0; i < kinds.size(); ++i)
        asGiven.push_back(kinds[i] == ExportKind::Number && source.GivesFileNumbers(i));
    std::vector<QString> lastValue(kinds.size());
    std::vector<QString> lastWritten(kinds.size());
    std::vector<bool> written(kinds.size(), false);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    QStringList values;
    QString text;
    text.reserve(512);
    while (source.Next(values)) {
        text.truncate(0);  // keeps its room: clear() would give it up
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (i > 0) text.append(QLatin1Char(','));
            const size_t k = size_t(i);
            const QString& value = values.at(i);
            // Empty values still go through AppendExportValue, since a number given as it stands
            // must not be empty.
            if (asGiven[k] && !value.isEmpty()) {
                text.append(value);
            } else if (written[k] && value == lastValue[k]) {
                text.append(lastWritten[k]);
            } else {
                const qsizetype at = text.size();
                // Whatever AppendExportValue adds after `at` is this value's written form, and
                // that text is cached.
                AppendExportValue(text, kinds[k], value);
                lastValue[k] = value;
                // resize(0) keeps the string's capacity, like truncate above.
                lastWritten[k].resize(0);
                lastWritten[k].append(QStringView(text).mid(at));
                written[k] = true;
            }
        }
        text.append(QLatin1StringView("\r\n"));
        if (!writeText(text)) return pass;
        ++pass.rows;
        // Status and cancel run only after a row is written, and at most once per interval.
        if (sinceEvents.elapsed() >= hooks.eventIntervalMs) {
            sinceEvents.restart();
            if (hooks.status)
                hooks.status(QStringLiteral("Saving Record # ") + QString::number(pass.rows) + QStringLiteral(" Of ")
                             + QString::number(std::max(expected, pass.rows)));
            if (hooks.cancelled && hooks.cancelled()) {
                pass.end = PassEnd::Cancelled;
                return pass;
            }
        }
    }
    // The failure belongs to the row after the last one written.
    if (source.Failed()) return readFailed(pass.rows + 1);
    // Only a run that read every row commits, so a cancel or failure leaves the target as it was.
    if (!writer.Commit()) {
        pass.error = writer.ErrorText();
        return pass;
    }
    pass.end = PassEnd::Done;
    return pass;
}

}  // namespace

QString ReadOnlyMessage()
{
    return QStringLiteral("Sorry, cannot save to READ-ONLY file !\rTips:\r- Make this file writable;\r"
                          "- Select another file;\r- Create new file.");
}

QString LongExportQuestion(long count)
{
    return QStringLiteral("There are ") + QString::number(count)
           + QStringLiteral(" records to be exported. This may take some time. Do you wish to continue?");
}

ExportRunResult RunExport(cExportSource& source, const ExportSelection& selection,
                          const std::vector<ExportColumn>& columns, const QString& path, bool asksAbove200,
                          const ExportRunHooks& hooks)
{
    ExportRunResult result;
    // The failure status is the description followed by ". Export unsuccessful".
    auto fail = [&](const QString& description) {
        result.outcome = ExportRunResult::Outcome::Failed;
        result.status = description + kExportUnsuccessful;
        return result;
    };
    auto cancel = [&]() {
        result.outcome = ExportRunResult::Outcome::Cancelled;
        result.status = kFileNameEmpty;
        return result;
    };
    // An empty path counts as a cancelled choice, not a failure.
    if (path.isEmpty()) return cancel();
    // Read-only is checked before RefusalOf and shows its own message; the status stays empty.
    if (cExportFileWriter::IsReadOnlyFile(path)) {
        ShowExportMessage(0, ReadOnlyMessage());
        result.outcome = ExportRunResult::Outcome::ReadOnly;
        return result;
    }
    if (const QString refusal = cExportFileWriter::RefusalOf(path); !refusal.isEmpty()) return fail(refusal);
    if (const QString problem = source.CheckSelection(selection); !problem.isEmpty()) return fail(problem);
    if (columns.empty()) return fail(QStringLiteral("No field is ticked"));

    long count = 0;
    // The cancel hook is installed only for the count, so Start and Next never see it.
    source.Cancelled = hooks.cancelled;
    const bool counted = source.Count(selection, count);
    source.Cancelled = nullptr;
    if (!counted && source.WasCancelled()) {
        // cancel() fills the result, and stoppedCollecting then marks the stop as coming before
        // the first line.
        cancel();
        result.stoppedCollecting = true;
        return result;
    }
    if (!counted) {
        if (hooks.readFailed) hooks.readFailed(0, source.ErrorText());
        return fail(source.ErrorText());
    }
    if (asksAbove200 && count > kLargeExportThreshold) {
        const int answer = hooks.ask ? hooks.ask(LongExportQuestion(count)) : AskExportQuestion(0, LongExportQuestion(count));
        // Any answer other than vbYes cancels.
        if (answer != vbYes) return cancel();
    }

    Pass pass = WritePass(source, selection, columns, path, cExportFileWriter::Encoding::Cp1252, count, hooks);
    if (pass.end == PassEnd::Unencodable) {
        // A character outside Windows-1252: the whole file again as UTF-8.
        result.utf8 = true;
        // The second pass reads every row from the source again and writes a new file over the
        // same path.
        pass = WritePass(source, selection, columns, path, cExportFileWriter::Encoding::Utf8WithBom, count, hooks);
    }
    if (pass.end == PassEnd::Cancelled) return cancel();
    // A failed pass with no error text still gets a description.
    if (pass.end != PassEnd::Done) return fail(pass.error.isEmpty() ? QStringLiteral("Unknown error") : pass.error);

    result.outcome = ExportRunResult::Outcome::Written;
    result.rows = pass.rows;
    result.status = kExportCompleted;
    // Marking comes after the commit, so a marking failure leaves the file in place and the
    // outcome stays Written.
    if (source.MarksRows()) {
        long marked = 0;
        if (!source.MarkExported(source.TakenKeys(), marked)) {
            const QString text = QStringLiteral("The file was written, but its rows could not be marked as exported: ")
                                 + source.ErrorText();
            LogError(text);
            ShowExportMessage(1, text);
            result.markingFailed = true;
        } else {
            result.marked = marked;
            // When the rows are not chosen by date and none was marked, the status reports that no
            // record was found.
            if (!selection.byDate && marked == 0) result.status = QStringLiteral("0 Record(s) found");
        }
    }
    return result;
}

}  // namespace pontera
