/*
 * Clears and rewrites the failure notes that table Extra2 keeps for a tracker file.
 * DeleteFailedFileEntries removes the rows under the exact name, then every row whose name has the
 * same part before its first dot, ignoring case. SaveFailureNote runs that deletion, a count and
 * the insert in one transaction.
 */
#include "processing/FailureNotes.h"

#include "core/COM_Error.h"
#include "core/globals.h"
#include "processing/ProcessingDb.h"

namespace {

// Part of a file name before its first dot; the whole name when it has none.
QString BeforeFirstDot(const QString& name)
{
    const int dot = name.indexOf(QLatin1Char('.'));
    // "A.gps" gives "A", a name with no dot comes back whole, and ".x" gives "".
    return dot < 0 ? name : name.left(dot);
}

}  // namespace

bool DeleteFailedFileEntries(const QString& fileName)
{
    // When either global is empty, nothing is deleted and the call reports success.
    if (gsDBFolder.isEmpty() || gsDBName.isEmpty())
        return true;
    db::cDatabase* d = procdb::Db();
    if (!d)
        return false;
    if (!d->Execute(QStringLiteral("DELETE FROM Extra2 WHERE OtherID = ?"), {fileName}))
        return false;
    auto rs = d->OpenRecordset(QStringLiteral("SELECT DISTINCT OtherID FROM Extra2 WHERE OtherID IS NOT NULL"));
    if (!rs)
        return false;
    const QString stem = BeforeFirstDot(fileName);
    // Matches are gathered first and deleted only after the recordset is closed, so no row is
    // deleted while Extra2 is still being read.
    QStringList matching;
    for (; !rs->AtEOF(); rs->MoveNext()) {
        const QString other = rs->Text(QStringLiteral("OtherID"));
        // For "A.gps", the names "a.FP" and "A.GPS" both reduce to a stem that matches "A".
        if (BeforeFirstDot(other).compare(stem, Qt::CaseInsensitive) == 0)
            matching << other;
    }
    rs->Close();
    for (const QString& other : matching) {
        if (!d->Execute(QStringLiteral("DELETE FROM Extra2 WHERE OtherID = ?"), {other}))
            return false;
    }
    return true;
}

long SaveFailureNote(const QString& noteText, const QString& fileName)
{
    db::cDatabase* d = procdb::Db();
    if (!d)
        return 62;
    db::cTransaction tx(*d);
    // Any early return leaves tx without a commit.
    if (!tx.Active() || !DeleteFailedFileEntries(fileName))
        return 62;
    const QVariant left = d->Scalar(QStringLiteral("SELECT COUNT(*) FROM Extra2 WHERE OtherID = ?"), {fileName});
    if (!left.isValid())
        return 62;
    // If rows remain under the exact name, no note is added and the transaction just commits.
    if (left.toLongLong() > 0)
        return tx.Commit() ? 0 : 62;
    const QVariant top = d->Scalar(QStringLiteral("SELECT MAX(uniqueID) FROM Extra2"));
    // On an empty table MAX gives NULL and the key is 1; if the highest key is 41, the key is 42.
    const qlonglong key = top.isNull() ? 1 : top.toLongLong() + 1;
    if (!d->Execute(QStringLiteral("INSERT INTO Extra2 (uniqueID, OtherID, Extra1) VALUES (?,?,?)"),
                    {key, fileName, noteText}))
        return 62;
    return tx.Commit() ? 0 : 62;
}
