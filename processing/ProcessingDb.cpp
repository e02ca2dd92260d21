/*
 * Keeps one prepared statement per SQL text for the connection `Db()` returns, and runs queries
 * through it. Each public call clears the last error, then fetches the statement or prepares it
 * (`Kept`), resets and binds it (`Ready`), and steps it (`FirstOf`, `RunOf`). Any failure along
 * the way is stored by `Fail` for `LastErrorNumber`/`LastErrorText`. A `Query` caches a weak
 * pointer to its statement so it can skip the hash lookup. That pointer expires whenever the cache
 * is emptied, either because the connection changed or because a kept statement could no longer be
 * reset.
 */
#include "processing/ProcessingDb.h"

#include "core/globals.h"

#include <QHash>
#include <memory>

namespace procdb {
namespace {
// The connection the cached statements were prepared on; when `Db()` returns a different one, the
// whole cache is dropped before any lookup.
db::cDatabase* gStatementsDb = nullptr;
QHash<QString, std::shared_ptr<db::cStatement>> gStatements;
long gErrNo = 0;
QString gErrText;

void Fail(long no, const QString& text)
{
    // A failure reported with number 0 is stored as `kErrOther`, so `LastErrorNumber` is never 0
    // after a failure.
    gErrNo = no != 0 ? no : db::kErrOther;
    gErrText = text;
}

// Resets the statement and binds params; nullptr after a failure.
db::cStatement* Ready(db::cStatement* st, const db::Params& params)
{
    if (!st->Reset()) {
        Fail(st->LastErrorNumber(), st->LastErrorText());
        return nullptr;
    }
    st->ClearBindings();
    if (!st->BindAll(params)) {
        Fail(st->LastErrorNumber(), st->LastErrorText());
        return nullptr;
    }
    return st;
}

// The kept statement of this text, prepared on first use.
std::shared_ptr<db::cStatement> Kept(const QString& sql)
{
    db::cDatabase* d = Db();
    if (!d) {
        Fail(db::kErrCantOpen, QStringLiteral("The database is not open."));
        return nullptr;
    }
    if (d != gStatementsDb) {
        gStatements.clear();
        gStatementsDb = d;
    }
    auto it = gStatements.find(sql);
    if (it != gStatements.end()) {
        // Reset fails only when the statement's connection has closed: a new
        // connection can sit at the old one's address, so the address alone
        // does not tell that the kept statements are gone.
        if (it.value()->Reset())
            return it.value();
        gStatements.clear();
    }
    // Ownership of the prepared statement moves into a shared pointer held by the cache. A `Query`
    // only holds a weak pointer, so clearing the cache frees the statement.
    std::shared_ptr<db::cStatement> st(d->Prepare(sql).release());
    if (!st) {
        Fail(d->LastErrorNumber(), d->LastErrorText());
        return nullptr;
    }
    gStatements.insert(sql, st);
    return st;
}

// A null statement means binding already failed and `Fail` already ran, so -1 is returned without
// touching the error. Otherwise a row gives 1, a clean end gives 0, and anything else gives -1
// with the statement's error.
int FirstOf(db::cStatement* st)
{
    if (!st)
        return -1;
    if (st->Step())
        return 1;
    if (st->Done())
        return 0;
    Fail(st->LastErrorNumber(), st->LastErrorText());
    return -1;
}

bool RunOf(db::cStatement* st)
{
    if (!st)
        return false;
    // Rows produced by the statement are stepped over and discarded; only reaching the end counts
    // as success.
    while (st->Step()) {
    }
    if (!st->Done()) {
        Fail(st->LastErrorNumber(), st->LastErrorText());
        return false;
    }
    st->Reset();
    return true;
}
}  // namespace

db::cDatabase* Db()
{
    if (!goDAO || !goDAO->Db || !goDAO->Db->IsOpen())
        return nullptr;
    return goDAO->Db.get();
}

db::cStatement* Bind(const QString& sql, const db::Params& params)
{
    ClearError();
    const std::shared_ptr<db::cStatement> st = Kept(sql);
    return st ? Ready(st.get(), params) : nullptr;
}

db::cStatement* Prepared(Query& query)
{
    ClearError();
    std::shared_ptr<db::cStatement> st = query.statement.lock();
    // The cached pointer is reused only while it is alive, belongs to the current connection and
    // still resets. Otherwise the statement is fetched through `Kept`, which may reprepare it and
    // refresh the whole cache.
    if (!st || query.owner != Db() || !st->Reset()) {
        st = Kept(query.sql);
        query.statement = st;
        query.owner = st ? gStatementsDb : nullptr;
    }
    return st.get();
}

db::cStatement* Bind(Query& query, const db::Params& params)
{
    db::cStatement* st = Prepared(query);
    return st ? Ready(st, params) : nullptr;
}

int First(db::cStatement*& st, const QString& sql, const db::Params& params)
{
    st = Bind(sql, params);
    return FirstOf(st);
}

int First(db::cStatement*& st, Query& query, const db::Params& params)
{
    st = Bind(query, params);
    return FirstOf(st);
}

int Exists(const QString& sql, const db::Params& params)
{
    db::cStatement* st = nullptr;
    const int r = First(st, sql, params);
    // Resets the statement after the answer is read, so it does not stay open on a result row
    // between calls.
    if (st)
        st->Reset();
    return r;
}

int Exists(Query& query, const db::Params& params)
{
    db::cStatement* st = nullptr;
    const int r = First(st, query, params);
    if (st)
        st->Reset();
    return r;
}

bool Run(const QString& sql, const db::Params& params)
{
    return RunOf(Bind(sql, params));
}

bool Run(Query& query, const db::Params& params)
{
    return RunOf(Bind(query, params));
}

bool Run(db::cStatement* st, bool bound)
{
    // When the hand binding failed, the error is taken from the statement itself. It is reset so
    // the next `Prepared` call finds it clean.
    if (st && !bound) {
        Fail(st->LastErrorNumber(), st->LastErrorText());
        st->Reset();
        return false;
    }
    return RunOf(st);
}

qint64 NextKey(const QString& table, const QString& column)
{
    db::cStatement* st = nullptr;
    const int r = First(st, QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table), {});
    if (r < 0)
        return 0;
    // For example, MAX = 41 gives 42. An empty table yields one row holding NULL, which gives 1.
    const qint64 key = (r == 0 || st->ColumnIsNull(0)) ? 1 : st->ColumnInt64(0) + 1;
    st->Reset();
    return key;
}

long LastErrorNumber() { return gErrNo; }
QString LastErrorText() { return gErrText; }
void ClearError()
{
    gErrNo = 0;
    gErrText.clear();
}

void ResetStatements()
{
    for (auto& st : gStatements)
        st->Reset();
}

void ClearStatements()
{
    // Dropping the shared pointers expires every `Query`'s weak pointer, so each one will prepare
    // again on next use.
    gStatements.clear();
    gStatementsDb = nullptr;
}

}  // namespace procdb
