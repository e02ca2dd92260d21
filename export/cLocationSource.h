#pragma once
// Map locations (full mode) and pinpoints (main-program mode): every row of
// CommonLocations, read anew for the file.
#include "export/cExportSource.h"

namespace pontera {

class cLocationSource : public cExportSource {
public:
    explicit cLocationSource(db::cDatabase& database) : m_db(database) {}
    bool Count(const ExportSelection& selection, long& count) override;
    bool Start(const ExportSelection& selection, const QStringList& fieldNames) override;
    bool Next(QStringList& values) override;

private:
    db::cDatabase& m_db;
    std::unique_ptr<db::cStatement> m_rows;
    std::vector<int> m_columns;  // statement column per field, -1 unknown
};

}  // namespace pontera
