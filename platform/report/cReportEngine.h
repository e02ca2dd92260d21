#pragma once
// The report engine behind the report control: reads a layout, selects its
// rows by the selection formula (parsed, values bound) on a read-only
// connection, and builds the page model.
#include "platform/report/cReportControl.h"
#include "platform/report/cReportDocument.h"

#include <QDateTime>
#include <optional>

namespace db { class cDatabase; }

namespace reportengine {

// A value as a report prints it in a layout's format (cReportLayout.h).
QString FormatValue(const QVariant& value, const QString& format);

// Builds the document; error: "Failed to locate report data file!" for a
// missing layout, "The report layout "<file>" could not be read: ..." for a
// malformed one, the formula's fault with its position, or the database's text.
std::optional<cReportDocument> BuildDocument(db::cDatabase& database, const QString& layoutPath,
                                             const QString& formula, const QDateTime& printTime, QString* error,
                                             const std::atomic<bool>* cancel = nullptr);

// Opens the job's data file read-only with its password and builds the document.
std::optional<cReportDocument> BuildJobDocument(const cReportControl::Job& job, QString* error);

// Writes the document to a file through a temporary file renamed at the
// end, so a failure leaves no partial file. pdf true: PDF, else HTML.
bool ExportDocument(const cReportDocument& document, const QString& path, bool pdf, QString* error);

}  // namespace reportengine
