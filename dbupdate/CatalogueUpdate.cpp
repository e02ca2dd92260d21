/*
 * Applies a CatalogueTable to an open database inside one transaction. UpdateCatalogue opens the
 * transaction, and WalkCatalogue visits each id of the range and, through FirstRowWithId, chooses
 * insert, delete or update for it. The first failure stops the walk and rolls the whole change
 * back. The three named updates only choose the table.
 */
#include "dbupdate/CatalogueUpdate.h"

#include "platform/db/cDatabase.h"

namespace dbupdate {

namespace {

// Row id of the first row (in table order) with the catalogue id; 0 when
// there is none; -1 after a failure.
qint64 FirstRowWithId(db::cDatabase& database, const CatalogueTable& c, int id)
{
    // Cleared first so that the error number tested below belongs to this query alone and not to
    // an earlier statement.
    database.ClearError();
    const QVariant rowId = database.Scalar(
        QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ?1 ORDER BY rowid LIMIT 1")
            .arg(c.table, c.idColumn),
        {id});
    if (database.LastErrorNumber() != 0) return -1;
    // An empty result counts as no row; with duplicate ids only the lowest rowid is returned, so
    // only that row is rewritten.
    if (!rowId.isValid() || rowId.isNull()) return 0;
    return rowId.toLongLong();
}

bool AddRow(db::cDatabase& database, const CatalogueTable& c, const CatalogueEntry& e)
{
    // Dereferences both add texts without a check; WalkCatalogue calls this only when both hold a
    // value.
    return database.Execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?1, ?2, ?3)")
                                .arg(c.table, c.idColumn, c.firstColumn, c.secondColumn),
                            {e.id, *e.addFirst, *e.addSecond});
}

bool DeleteRows(db::cDatabase& database, const CatalogueTable& c, int id)
{
    return database.Execute(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(c.table, c.idColumn), {id});
}

bool RewriteRow(db::cDatabase& database, const CatalogueTable& c, const CatalogueEntry& e,
                qint64 rowId)
{
    QStringList sets;
    db::Params params;
    if (e.rewriteFirst) {
        // Placeholders are numbered by the parameters gathered so far: with both columns the text
        // is FormName = ?1, FormCaption = ?2 … WHERE rowid = ?3; with only the second it is
        // FormCaption = ?1 … rowid = ?2.
        sets << c.firstColumn + QStringLiteral(" = ?") + QString::number(params.size() + 1);
        params << *e.rewriteFirst;
    }
    if (e.rewriteSecond) {
        sets << c.secondColumn + QStringLiteral(" = ?") + QString::number(params.size() + 1);
        params << *e.rewriteSecond;
    }
    // An entry with nothing to rewrite succeeds without sending any statement.
    if (sets.isEmpty()) return true;
    params << rowId;
    return database.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                .arg(c.table, sets.join(QStringLiteral(", ")))
                                .arg(params.size()),
                            params);
}

// The walk itself; false at the first failure, with the engine's text.
bool WalkCatalogue(db::cDatabase& database, const CatalogueTable& catalogue)
{
    for (int id = catalogue.firstId; id <= catalogue.lastId; ++id) {
        const CatalogueEntry* entry = catalogue.Find(id);
        if (!entry) continue;  // ids the catalogue does not name stay untouched
        const qint64 rowId = FirstRowWithId(database, catalogue, id);
        if (rowId < 0) return false;
        bool ok = true;
        if (rowId == 0) {
            // A missing row of a Removed entry has no add texts, so nothing is inserted and ok
            // stays true.
            if (entry->addFirst && entry->addSecond) ok = AddRow(database, catalogue, *entry);
        } else if (entry->remove) {
            ok = DeleteRows(database, catalogue, id);
        } else {
            ok = RewriteRow(database, catalogue, *entry, rowId);
        }
        if (!ok) return false;
    }
    return true;
}

}  // namespace

bool UpdateCatalogue(db::cDatabase& database, const CatalogueTable& catalogue, QString* error)
{
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        return false;
    };
    if (!database.IsOpen()) return fail(QStringLiteral("The database is not open."));
    // Every step after this runs in the one transaction; if it cannot start, the engine's text is
    // returned and nothing is written.
    db::cTransaction transaction(database);
    if (!transaction.Active()) return fail(database.LastErrorText());
    if (!WalkCatalogue(database, catalogue)) {
        // Keep the failure's text; the rollback may replace the database's.
        const QString text = database.LastErrorText();
        transaction.Rollback();
        return fail(text);
    }
    if (!transaction.Commit()) return fail(database.LastErrorText());
    return true;
}

bool UpdateFormList(db::cDatabase& database, QString* error)
{
    return UpdateCatalogue(database, FormListCatalogue(), error);
}

bool UpdateReportsAvailable(db::cDatabase& database, QString* error)
{
    return UpdateCatalogue(database, ReportsAvailableCatalogue(), error);
}

bool UpdateQlenReports(db::cDatabase& database, QString* error)
{
    return UpdateCatalogue(database, QlenReportsCatalogue(), error);
}

}  // namespace dbupdate
