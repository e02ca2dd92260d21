#pragma once
// The scan of an import file, shared by every record kind: heading line
// against the grid, then each data line's shape and values through the
// kind's row validator. The first problem ends the scan with its status.
#include "import/ImportHeadings.h"
#include "import/ImportMessages.h"
#include "platform/textfile/cTextScanner.h"

#include <QElapsedTimer>
#include <functional>
#include <vector>

namespace pontera {

// A value of a field the file need not fill that failed its check: the
// field is stored empty or 0 and the line goes on.
struct ForgivenValue {
    long record = 0;  // data line, from 1
    QString field;
    QString value;    // as the file holds it, cut to a readable length
    QString note;     // what else became of the record, or ""
};

// Every forgiven value is counted; only the first few dozen are kept, each
// cut short, so a file of long or many bad values costs no more memory
// than a good one.
struct ForgivenValues {
    static constexpr size_t kKept = 36;
    static constexpr int kValueLength = kShownValueLength;  // characters kept of a value
    std::vector<ForgivenValue> first;
    long total = 0;
    void Add(long record, const QString& field, const QString& value, const QString& note)
    {
        ++total;
        if (first.size() >= kKept) return;
        first.push_back({record, field, ShownValue(value), note});
    }
};

// take: each accepted data line's row with its line number; false stops the
// scan with status kRowNotTaken. Lines are not kept here, so a scan's memory
// is what take keeps.
constexpr int kRowNotTaken = 31;

template <typename Validator, typename Row>
ImportFailure ScanImportFile(const QString& path, const std::vector<ImportGridRow>& grid, Validator& validator,
                             const std::function<bool(long line, Row& row)>& take, ForgivenValues& forgiven,
                             const std::function<void(int)>& progress)
{
    Row row;
    ImportFailure failure;
    bool headingRead = false;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    const auto stop = [&](int status) {
        failure.status = status;
        return false;
    };
    cTextScanner scanner;
    const cTextScanner::Result result = scanner.Scan(path, [&](long line, const QStringList& values, int percent) {
        failure.lineNumber = line;
        if (line == 0) {
            headingRead = true;
            failure.headingCount = values.size();
            const HeadingCheck heading = CheckHeadingLine(grid, values);
            failure.currentField = heading.currentField;
            failure.unknownHeading = heading.unknownHeading;
            if (heading.status != -1) return stop(heading.status);
            validator.SetRequiredFields(heading.required);
            failure.status = -1;
        } else {
            if (IsEmptyRow(values)) {
                failure.errorDetail = QStringLiteral("Empty Row");
                return stop(3);
            }
            if (failure.headingCount > values.size()) return stop(3);
            if (failure.headingCount < values.size()) return stop(4);
            validator.StartLine(&row);
            for (const QString& value : values) {
                const int code = validator.ValidateValue(value);
                if (code != 0) {
                    failure.currentField = validator.Report().currentField;
                    failure.errorDetail = validator.Report().errorDetail;
                    failure.lengthLimit = validator.Report().lengthLimit;
                    failure.fault = validator.Report().fault;
                    return stop(code);
                }
                if (!validator.ForgivenField().isEmpty())
                    forgiven.Add(line, validator.ForgivenField(), value, validator.ForgivenNote());
            }
            const bool taken = take(line, row);
            // Let go of the row's texts, so the scanner can write the next
            // line's values into the same strings.
            row = Row();
            if (!taken) return stop(kRowNotTaken);
            failure.status = 0;
        }
        if (progress && sinceProgress.elapsed() >= 50) {
            sinceProgress.restart();
            progress(percent);
        }
        return true;
    });
    if (result == cTextScanner::Result::Failed) {
        failure.errorDetail = scanner.ErrorText();
        if (scanner.ErrorRecord() >= 0) {
            failure.status = kUnclosedQuote;
            failure.lineNumber = scanner.ErrorRecord();
        } else {
            failure.status = kUnexpectedImportError;  // the file could not be read
        }
    } else if (!headingRead) {
        failure.status = kEmptyImportFile;
    }
    if (failure.status != 0) forgiven = ForgivenValues();
    return failure;
}

}  // namespace pontera
