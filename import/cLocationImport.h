#pragma once
// A whole map-location or pinpoint import without the window: the file is
// scanned and validated line by line, then every row is written in one
// transaction, or none is.
#include "import/ImportHeadings.h"
#include "import/ImportScan.h"
#include "import/ImportMessages.h"
#include "import/cLocationValidator.h"

#include <functional>

namespace pontera {

struct LocationScan {
    ImportFailure failure;   // status 0: the file is good
    std::vector<LocationImportRecord> rows;
    std::vector<LocationField> carried;
    std::vector<ForgivenValue> forgiven;
};

// grid: the rows of the field grid (names as the definitions give them).
LocationScan ScanLocationFile(const QString& path, const std::vector<ImportGridRow>& grid, bool pinpoints,
                              const cReferenceLookups& lookups, const std::function<void(int percent)>& progress = {});

struct ImportWriteResult {
    int status = -1;      // 0 written, -1 stopped or failed, 7 stopped by the duplicate check
    QString message;      // shown to the user when not empty
    long written = 0;
};

// ask: Yes/No questions (vbYes / vbNo).
ImportWriteResult WriteLocationRecords(db::cDatabase& database, const LocationScan& scan,
                                       const std::function<int(const QString&)>& ask);

}  // namespace pontera
