#pragma once
// The confirmation view of a good scan: the names line, up to ten records
// in the table's print order, and "e.t.c.".
#include "import/cLocationValidator.h"
#include "import/cRecordValidator.h"

#include <QString>
#include <vector>

namespace pontera {

QString LocationConfirmationView(const QString& checkedNames, const std::vector<LocationImportRecord>& rows,
                                 const std::vector<LocationField>& carried);
QString RecordConfirmationView(const QString& checkedNames, const std::vector<RecordImportRow>& rows,
                               const QStringList& carried, RecordKind kind);
// "''A'' , ''B''" from the checked grid names.
QString CheckedFieldsText(const QStringList& names);

}  // namespace pontera
