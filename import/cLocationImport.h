#pragma once
// A whole map-location or pinpoint import without the window: the file is
// scanned and validated line by line, then every row is written in one
// transaction, or none is.
#include "import/ImportHeadings.h"
#include "import/ImportScan.h"
#include "import/ImportMessages.h"
#include "import/cLocationValidator.h"

#include <QDateTime>
#include <functional>

namespace pontera {

// What a scan keeps: the first rows (for the confirmation view), the count,
// the forgiven values, and what the writer needs to read the file again.
struct LocationScan {
    struct FileStamp {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const FileStamp&) const = default;
    };
    ImportFailure failure;   // status 0: the file is good
    std::vector<LocationImportRecord> rows;  // the first ten
    long lines = 0;                          // data lines accepted
    std::vector<LocationField> carried;
    ForgivenValues forgiven;
    QString path;
    std::vector<ImportGridRow> grid;
    bool pinpoints = false;
    FileStamp stamp;                         // the file as it was read
};

// grid: the rows of the field grid (names as the definitions give them).
LocationScan ScanLocationFile(const QString& path, const std::vector<ImportGridRow>& grid, bool pinpoints,
                              const cReferenceLookups& lookups, const std::function<void(int percent)>& progress = {});

struct ImportWriteResult {
    int status = -1;      // 0 written, -1 stopped or failed, 7 stopped by the duplicate check
    QString message;      // shown to the user when not empty
    long written = 0;
    ForgivenValues forgiven;  // as stored: the values were checked again when written
};

// ask: Yes/No questions (vbYes / vbNo).
ImportWriteResult WriteLocationRecords(db::cDatabase& database, const LocationScan& scan,
                                       const std::function<int(const QString&)>& ask);

}  // namespace pontera
