#pragma once
// Brings the catalogue rows of an open database to the current set.
// Each update runs in one transaction: a failure part-way leaves the table
// as it was. A failure shows no message; it is the false result, and error
// (when given) receives the engine's text of what failed.
#include "dbupdate/CatalogueRows.h"

namespace db { class cDatabase; }

namespace dbupdate {

// Walks the ids of the table in ascending order: adds missing rows, rewrites
// or deletes present ones as the table says. True on success.
bool UpdateCatalogue(db::cDatabase& database, const CatalogueTable& catalogue,
                     QString* error = nullptr);

bool UpdateFormList(db::cDatabase& database, QString* error = nullptr);
bool UpdateReportsAvailable(db::cDatabase& database, QString* error = nullptr);
bool UpdateQlenReports(db::cDatabase& database, QString* error = nullptr);

}  // namespace dbupdate
