#pragma once
// Time records (JobTimeRecords) and inventory transactions (InventoryHistory)
// waiting for export: ExportID = the filter (0) and Approved = 1, optionally
// within a date range. The employee names are looked up once per run of
// consecutive rows of one employee.
#include "export/cExportSource.h"

namespace pontera {

class cTimeInventorySource : public cExportSource {
public:
    enum class Kind { Time, Inventory };
    cTimeInventorySource(db::cDatabase& database, Kind kind);

    bool Count(const ExportSelection& selection, long& count) override;
    bool Start(const ExportSelection& selection, const QStringList& fieldNames) override;
    bool Next(QStringList& values) override;
    bool MarksRows() const override { return true; }
    bool MarkExported(const std::vector<qint64>& keys, long& marked) override;

    int LookupCount() const { return m_lookups; }

private:
    QString Table() const;
    QString KeyColumn() const;
    QString Where(const ExportSelection& selection, db::Params& params) const;
    void LookUpEmployee(const QVariant& number);

    db::cDatabase& m_db;
    Kind m_kind;
    std::unique_ptr<db::cStatement> m_rows;
    QStringList m_fields;
    ExportSelection m_selection;
    QVariant m_lastEmployee;
    bool m_haveEmployee = false;
    QString m_firstName;
    QString m_lastName;
    int m_lookups = 0;
};

}  // namespace pontera
