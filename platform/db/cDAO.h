#pragma once
// The database-access object: one connection and a short list of operations
// that catch their own failures, record them in LastErrorNumber and
// LastErrorCode, and return a neutral result (nullptr, false, 0).
//
// Every operation that takes a statement also takes bound parameters;
// callers pass every value that comes from a user, a file or a unit that way.
#include "platform/db/cDatabase.h"

#include <QString>
#include <functional>
#include <memory>

class cDAO {
public:
    // Failing-operation codes.
    static constexpr int kCodeConnect = 10;
    static constexpr int kCodeExec = 20;
    static constexpr int kCodeStat = 30;    // RecSet_Stat, MaxID_Value, Records_Exist, Reco_Count
    static constexpr int kCodeDyn = 31;
    static constexpr int kCodeOpt = 32;     // RecSet_Opt, RecSet_Idle
    static constexpr int kCodeBackupConnected = 98;
    static constexpr int kCodeBackupFailed = 99;

    cDAO();
    ~cDAO();

    // Public state.
    std::shared_ptr<db::cDatabase> Db;
    long LastErrorNumber = 0;
    int LastErrorCode = 0;
    bool IsConnected = false;

    // Optional listener for failures (error number, failing-operation code).
    std::function<void(long, int)> cDaoError;

    // Snapshot (read-only, rows read at open) / dynaset (updatable, rows read
    // when positioned). Opt and Idle are dynasets too: a dynaset always sees
    // other connections' committed writes, so there is nothing more to ask.
    std::unique_ptr<db::cRecordset> RecSet_Stat(const QString& sql, const db::Params& params = {});
    std::unique_ptr<db::cRecordset> RecSet_Dyn(const QString& sql, const db::Params& params = {});
    std::unique_ptr<db::cRecordset> RecSet_Opt(const QString& sql, const db::Params& params = {});
    std::unique_ptr<db::cRecordset> RecSet_Idle(const QString& sql, const db::Params& params = {});
    // Highest value of column + 1; 1 for an empty table; 0 on failure.
    // Table and column are identifiers, never user values; names that are not
    // plain identifiers are refused (code 30).
    qint64 MaxID_Value(const QString& table, const QString& column);
    bool Records_Exist(const QString& sql, const db::Params& params = {});
    long Reco_Count(const QString& sql, const db::Params& params = {});
    bool Exec(const QString& sql, const db::Params& params = {});
    void ExecUnique(const QString& sql, const db::Params& params = {});
    bool DB_Connect(const QString& path, const QString& workspaceName,
                    const QString& workspaceUser, const QString& password);
    // False when there was nothing to close.
    bool DB_Close();
    void RS_Close(std::unique_ptr<db::cRecordset>& rs);
    // Size in bytes of the file of the last successful DB_Connect (also after
    // DB_Close); -1 when never connected or the file is gone.
    qint64 DB_Size() const;
    // Numbered copy "<base>_<N><extension>" of a closed database file in an
    // existing folder ("\" or "/" separators); refused while connected (98),
    // any other failure 99. False without a code when the target exists.
    bool DB_Backup(const QString& sourcePath, const QString& destinationFolder);

    // True for names made of letters, digits and "_" that do not start with
    // a digit: the only table and column names MaxID_Value accepts.
    static bool IsPlainIdentifier(const QString& name);

private:
    void Clear();
    void Fail(long number, int code);
    db::cDatabase* OpenDb();
    std::unique_ptr<db::cRecordset> OpenSet(const QString& sql, const db::Params& params,
                                            db::RecordsetType type, int code);
    std::unique_ptr<db::cStatement> PrepareQuery(const QString& sql, const db::Params& params);
    QString m_path;
};
