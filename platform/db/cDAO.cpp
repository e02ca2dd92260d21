/*
 * Gives the rest of the program one database connection, held as a cDatabase in Db, through
 * operations that report failures in fields instead of to the caller. Each operation starts with
 * Clear and finds an open database through OpenDb. It then hands the work to cDatabase, cRecordset
 * or cStatement. On failure it calls Fail, which stores the error number and the operation's code
 * and tells the optional cDaoError listener; the return value is then nullptr, false or 0.
 * DB_Connect must succeed before the query operations find a database, while DB_Backup works on
 * files alone and refuses while connected.
 */
#include "platform/db/cDAO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

cDAO::cDAO() = default;

cDAO::~cDAO() = default;

void cDAO::Clear()
{
    LastErrorNumber = 0;
    LastErrorCode = 0;
}

// The fields are set before the listener runs, so a listener can read LastErrorNumber and
// LastErrorCode.
void cDAO::Fail(long number, int code)
{
    LastErrorNumber = number;
    LastErrorCode = code;
    if (cDaoError) cDaoError(number, code);
}

db::cDatabase* cDAO::OpenDb()
{
    // A Db that exists but is closed counts as none: callers then fail with kErrObjectInvalid and
    // their own code.
    return Db && Db->IsOpen() ? Db.get() : nullptr;
}

std::unique_ptr<db::cRecordset> cDAO::OpenSet(const QString& sql, const db::Params& params,
                                              db::RecordsetType type, int code)
{
    Clear();
    db::cDatabase* database = OpenDb();
    if (!database) {
        Fail(db::kErrObjectInvalid, code);
        return nullptr;
    }
    auto rs = database->OpenRecordset(sql, type, params);
    // The error number is the one the database set in OpenRecordset; the code tells which RecSet_
    // call failed.
    if (!rs) Fail(database->LastErrorNumber(), code);
    return rs;
}

std::unique_ptr<db::cRecordset> cDAO::RecSet_Stat(const QString& sql, const db::Params& params)
{
    return OpenSet(sql, params, db::RecordsetType::Snapshot, kCodeStat);
}

std::unique_ptr<db::cRecordset> cDAO::RecSet_Dyn(const QString& sql, const db::Params& params)
{
    return OpenSet(sql, params, db::RecordsetType::Dynaset, kCodeDyn);
}

// Every dynaset reads its rows when positioned and so sees other
// connections' changes; there is no separate locking mode to choose.
std::unique_ptr<db::cRecordset> cDAO::RecSet_Opt(const QString& sql, const db::Params& params)
{
    return OpenSet(sql, params, db::RecordsetType::Dynaset, kCodeOpt);
}

// Nothing is cached between statements, so other connections' writes are
// already visible: the same as RecSet_Opt.
std::unique_ptr<db::cRecordset> cDAO::RecSet_Idle(const QString& sql, const db::Params& params)
{
    return RecSet_Opt(sql, params);
}

bool cDAO::IsPlainIdentifier(const QString& name)
{
    // The expression is compiled once, on first use. Examples: "Order_2" and "_tmp" pass, while
    // "2nd", "a b" and "t;x" fail.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

qint64 cDAO::MaxID_Value(const QString& table, const QString& column)
{
    Clear();
    // The names are pasted into the SQL text, because a bound parameter cannot stand for a table
    // or column name. This check keeps anything but a plain name out of that text.
    if (!IsPlainIdentifier(table) || !IsPlainIdentifier(column)) {
        Fail(db::kErrSyntax, kCodeStat);
        return 0;
    }
    auto rs = RecSet_Stat(QStringLiteral("Select max(") + column + QStringLiteral(") as maxim from ") + table);
    if (!rs) return 0;
    const QVariant maxim = rs->Field(QStringLiteral("maxim"));
    rs->Close();
    // max over no rows is Null, so an empty table gives 1. Otherwise the result is the maximum
    // plus one; for example, a maximum of 41 gives 42.
    if (maxim.isNull()) return 1;
    return maxim.toLongLong() + 1;
}

// A query statement with its parameters bound, or nullptr with code 30.
std::unique_ptr<db::cStatement> cDAO::PrepareQuery(const QString& sql, const db::Params& params)
{
    Clear();
    db::cDatabase* database = OpenDb();
    if (!database) {
        Fail(db::kErrObjectInvalid, kCodeStat);
        return nullptr;
    }
    auto st = database->Prepare(sql);
    if (!st) {
        Fail(database->LastErrorNumber(), kCodeStat);
        return nullptr;
    }
    if (!st->BindAll(params)) {
        Fail(st->LastErrorNumber(), kCodeStat);
        return nullptr;
    }
    return st;
}

// Reads only as far as the first row: the answer is the same as that of a
// full snapshot.
bool cDAO::Records_Exist(const QString& sql, const db::Params& params)
{
    auto st = PrepareQuery(sql, params);
    if (!st) return false;
    const bool found = st->Step();
    // Step returns false both at the end and on error, and Done tells the two apart. A query with
    // no rows therefore gives false with no error set.
    if (!found && !st->Done()) {
        Fail(st->LastErrorNumber(), kCodeStat);
        return false;
    }
    st->Reset();
    return found;
}

// Counts while stepping, without keeping the rows.
long cDAO::Reco_Count(const QString& sql, const db::Params& params)
{
    auto st = PrepareQuery(sql, params);
    if (!st) return 0;
    long count = 0;
    while (st->Step()) ++count;
    // Uses the same end test as Records_Exist: a failure part way through drops the partial count
    // and returns 0.
    if (!st->Done()) {
        Fail(st->LastErrorNumber(), kCodeStat);
        return 0;
    }
    return count;
}

bool cDAO::Exec(const QString& sql, const db::Params& params)
{
    Clear();
    db::cDatabase* database = OpenDb();
    if (!database) {
        Fail(db::kErrObjectInvalid, kCodeExec);
        return false;
    }
    // Execute runs every statement in the text; parameters are allowed only when the text holds
    // one statement.
    if (database->Execute(sql, params)) return true;
    Fail(database->LastErrorNumber(), kCodeExec);
    return false;
}

// Any error is dropped. The database's error is cleared, LastErrorNumber stays 0 after Clear, and
// no listener is told.
void cDAO::ExecUnique(const QString& sql, const db::Params& params)
{
    Clear();
    if (db::cDatabase* database = OpenDb()) {
        database->Execute(sql, params);
        database->ClearError();
    }
}

bool cDAO::DB_Connect(const QString& path, const QString& workspaceName, const QString& workspaceUser,
                      const QString& password)
{
    // There are no workspaces: the name and user only identify the caller.
    Q_UNUSED(workspaceName);
    Q_UNUSED(workspaceUser);
    Clear();
    // The new connection is opened in its own object first, so a failed open leaves the current Db
    // and IsConnected as they were.
    auto database = std::make_shared<db::cDatabase>();
    if (!database->Open(path, password)) {
        Fail(database->LastErrorNumber(), kCodeConnect);
        return false;
    }
    // The old connection is closed explicitly. Other holders of the shared pointer keep the
    // object, but OpenDb-style checks will find it closed.
    if (Db) Db->Close();
    Db = std::move(database);
    // Kept after DB_Close, so DB_Size still reports the last file.
    m_path = path;
    IsConnected = true;
    return true;
}

bool cDAO::DB_Close()
{
    if (!Db) return false;
    Db->Close();
    Db.reset();
    IsConnected = false;
    Clear();
    return true;
}

void cDAO::RS_Close(std::unique_ptr<db::cRecordset>& rs)
{
    if (rs) rs->Close();
    rs.reset();
    LastErrorNumber = 0;
}

qint64 cDAO::DB_Size() const
{
    if (m_path.isEmpty()) return -1;
    const QFileInfo info(m_path);
    // Reports -1 when the path now names a folder or nothing at all.
    return info.isFile() ? info.size() : -1;
}

// Folder text without a trailing separator, "\" read as "/" and doubled
// separators collapsed.
static QString PlainFolder(const QString& folder)
{
    QString text = folder.trimmed();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (text.contains(QLatin1String("//"))) text.replace(QLatin1String("//"), QLatin1String("/"));
    while (text.size() > 1 && text.endsWith(QLatin1Char('/'))) text.chop(1);
    return text;
}

// Highest N of the files "<base>_<N>.<anything>" in the folder (base
// compared without regard to case); 0 when there is none.
static long HighestCopyNumber(const QString& folder, const QString& base)
{
    long highest = 0;
    // Hidden and system files are included, so a hidden copy still takes up its number.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!name.startsWith(base, Qt::CaseInsensitive)) continue;
        const QString rest = name.mid(base.size());
        if (!rest.startsWith(QLatin1Char('_'))) continue;
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        if (dot < 0) continue;
        // The digits are the text between "_" and the first dot. With base "orders",
        // "Orders_12.db.bak" gives 12, while "orders.db" (no "_") and "orders_x.db" (no digits)
        // are skipped.
        const QString digits = rest.mid(1, dot - 1);
        bool ok = !digits.isEmpty();
        for (const QChar c : digits) ok = ok && c.isDigit();
        if (!ok) continue;
        // A digit run too long for a long fails toLong and is skipped.
        const long number = digits.toLong(&ok);
        if (ok && number > highest) highest = number;
    }
    return highest;
}

bool cDAO::DB_Backup(const QString& sourcePath, const QString& destinationFolder)
{
    Clear();
    if (IsConnected) {
        // Here both the error number and the code are 98; every other refusal below uses 99 for
        // both.
        Fail(kCodeBackupConnected, kCodeBackupConnected);
        return false;
    }
    QString source = sourcePath.trimmed();
    if (source.isEmpty()) {
        Fail(kCodeBackupFailed, kCodeBackupFailed);
        return false;
    }
    source.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString folder = PlainFolder(destinationFolder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        Fail(kCodeBackupFailed, kCodeBackupFailed);
        return false;
    }
    const QString fileName = source.mid(source.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    // dot is the first dot in the file name. "orders.db" gives base "orders" and extension ".db",
    // and "a.b.db" gives "a" and ".b.db". A name with no dot, or one that starts with a dot, is
    // refused.
    if (dot <= 0) {
        Fail(kCodeBackupFailed, kCodeBackupFailed);
        return false;
    }
    const QString base = fileName.left(dot);
    const QString extension = fileName.mid(dot);
    // Takes the number after the highest one in the folder, not the first gap: with copies _1 and
    // _3 present, the new copy is _4.
    const long number = HighestCopyNumber(folder, base) + 1;
    const QString target = folder + QLatin1Char('/') + base + QLatin1Char('_') + QString::number(number) + extension;
    // If the target is taken despite the scan, it is not overwritten, and no Fail is called, so
    // both fields stay 0.
    if (QFileInfo::exists(target)) return false;
    // An online backup rather than a byte copy: it also takes the pages that
    // other open connections have not yet written back into the file.
    if (db::cDatabase::BackupFile(source, target) != db::kErrNone) {
        // A partly written target is removed, so no incomplete copy is left behind to claim this
        // number in a later scan.
        QFile::remove(target);
        Fail(kCodeBackupFailed, kCodeBackupFailed);
        return false;
    }
    return QFileInfo::exists(target);
}
