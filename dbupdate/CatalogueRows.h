#pragma once
// The current catalogue of forms and reports: for every id of a walked range,
// what a database gets when the row is missing, what an existing row is
// rewritten to, or whether it is deleted. These tables are the one place the
// catalogue rows live; the creation tool fills new databases from them too.
#include <QString>
#include <optional>
#include <vector>

namespace dbupdate {

struct CatalogueEntry {
    int id = 0;
    // Texts of an added row (first and second text column); no value: the id
    // is never added.
    std::optional<QString> addFirst;
    std::optional<QString> addSecond;
    // Columns set on an existing row; no value: the column is left alone.
    std::optional<QString> rewriteFirst;
    std::optional<QString> rewriteSecond;
    // An existing row is deleted (every row with the id).
    bool remove = false;
};

struct CatalogueTable {
    QString table;         // identifiers are fixed texts of this code
    QString idColumn;      // quoted where it is a keyword
    QString firstColumn;
    QString secondColumn;
    int firstId = 0;       // the walked range, inclusive
    int lastId = 0;
    std::vector<CatalogueEntry> entries;  // ascending ids; ids missing here are untouched

    const CatalogueEntry* Find(int id) const;
};

// FormList, ids 0 to 29 ("Index", FormName, FormCaption).
const CatalogueTable& FormListCatalogue();
// ReportsAvailable, ids 1 to 211 (ReportID, ReportFile, ReportName).
const CatalogueTable& ReportsAvailableCatalogue();
// ReportsAvailable of a database file named QLEN.MDB, ids 1 and 2.
const CatalogueTable& QlenReportsCatalogue();

}  // namespace dbupdate
