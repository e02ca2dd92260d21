#pragma once
// The connection processing writes through (the database-access object's)
// and the prepared statements it reuses from line to line.
#include "platform/db/cDatabase.h"

#include <QString>
#include <memory>

namespace procdb {

// The connection of goDAO, or nullptr when none is open.
db::cDatabase* Db();

// A prepared statement for this text on the current connection, reset and
// bound to params; nullptr when it cannot be prepared (see LastError()).
db::cStatement* Bind(const QString& sql, const db::Params& params);

// A statement text with its prepared statement kept at the call site, so a
// hot path skips the search of the statement cache.
struct Query {
    explicit Query(QString text) : sql(std::move(text)) {}
    QString sql;
    db::cDatabase* owner = nullptr;
    std::weak_ptr<db::cStatement> statement;
};
db::cStatement* Bind(Query& query, const db::Params& params);
// The kept statement of the query, reset, for a hot path that binds its
// values one by one (every parameter, each time); nullptr when it cannot be
// prepared. The connection keeps it: the pointer holds until the next call.
db::cStatement* Prepared(Query& query);
// Runs a statement bound by hand to its end and resets it; false on failure,
// and false at once when the binding failed (bound false).
bool Run(db::cStatement* st, bool bound);
int First(db::cStatement*& st, Query& query, const db::Params& params);
bool Run(Query& query, const db::Params& params);

// Runs a query and stands on its first row: 1 a row, 0 no row, -1 failure.
int First(db::cStatement*& st, const QString& sql, const db::Params& params);

// Whether the query yields a row: 1 yes, 0 no, -1 failure.
int Exists(const QString& sql, const db::Params& params);
int Exists(Query& query, const db::Params& params);

// Runs a statement to its end; false on failure.
bool Run(const QString& sql, const db::Params& params);

// Highest value of an integer column + 1 (1 for an empty table); 0 on
// failure. Table and column are fixed texts of our code.
qint64 NextKey(const QString& table, const QString& column);

// The last failure of the calls above ("" when none since ClearError()).
long LastErrorNumber();
QString LastErrorText();
void ClearError();

// Resets every kept statement (before a commit or rollback).
void ResetStatements();

// Drops every kept statement (before the connection may close).
void ClearStatements();

}  // namespace procdb
