#pragma once
// The confirmation view of a good scan: the names line, up to ten records
// in the table's print order and "e.t.c."; beside it, in a box of its own,
// the values that failed their check on a field the file need not fill
// (stored empty or 0).
#include "import/cLocationValidator.h"
#include "import/ImportScan.h"
#include "import/cRecordValidator.h"

#include <QString>
#include <vector>

namespace pontera {

QString LocationConfirmationView(const QString& checkedNames, const std::vector<LocationImportRecord>& rows,
                                 const std::vector<LocationField>& carried);
QString RecordConfirmationView(const QString& checkedNames, const std::vector<RecordImportRow>& rows,
                               const QStringList& carried, RecordKind kind);
// The count, then the kept values one a line, then "and N more" for the
// ones not kept; "" when there are none. stored: after the import.
QString ForgivenValuesText(const ForgivenValues& forgiven, bool stored = false);
// The status after an import that went in, with the count of values stored
// empty or 0 when there were any.
QString ImportCompletedText(const QString& fileName, long forgiven);
// "''A'' , ''B''" from the checked grid names.
QString CheckedFieldsText(const QStringList& names);

}  // namespace pontera
