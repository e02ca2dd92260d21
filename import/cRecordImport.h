#pragma once
// Vehicle, employee and customer imports without the window: scan and
// validate, then the duplicate check with its questions, then every row in
// one transaction, or none.
#include "import/ImportScan.h"
#include "import/cLocationImport.h"
#include "import/cRecordValidator.h"

#include <QDate>

namespace pontera {

struct RecordScan {
    ImportFailure failure;
    RecordKind kind = RecordKind::Vehicle;
    std::vector<RecordImportRow> rows;
    QStringList carried;  // grid names of the columns the file holds
    ForgivenValues forgiven;
};

RecordScan ScanRecordFile(const QString& path, const std::vector<ImportGridRow>& grid, RecordKind kind,
                          const cReferenceLookups& lookups, const std::function<void(int)>& progress = {});

// today: the import date (DateAcquired of vehicles).
ImportWriteResult WriteRecordRows(db::cDatabase& database, RecordScan& scan,
                                  const std::function<int(const QString&)>& ask, const QDate& today);

}  // namespace pontera
