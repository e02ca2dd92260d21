/*
 * Holds the program-wide globals and the routines around them. The launch arguments fill
 * gsIniFile, gsUserID and psArgument; SetGlobalsFromINIFile then reads the database location and
 * password, and OpenExportDatabase publishes the shared connection in goDAO and goDatabase.
 * Permission checks need both a numeric gsUserID and an open goDAO. Administrators pass every
 * mode, and other users are checked against Permissions rows.
 */
#include "export/PonteraServices.h"

#include "core/COM_Error.h"
#include "core/LaunchToken.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "platform/ini/IniFile.h"

namespace pontera {

QString gsIniFile;
QString gsUserID;
bool gbDatabaseOpen = false;
bool gbExportDatabaseOpen = false;
QString psArgument;
qint32 glSubjectTrackID = 0;
std::vector<qint32> glSubjectTrackIDs;
QString gsCalendarMode;
QString gsCalendarDate;

bool RedeemOrvaneLaunch()
{
    // The variable is removed before the token is checked, so child processes never see it, even
    // when redeeming fails.
    const QByteArray offered = qgetenv(kLaunchTokenVariable);
    // Programs this one starts must not inherit it.
    qunsetenv(kLaunchTokenVariable);
    return RedeemLaunchToken(offered);
}

bool IsFullMode()
{
    return gsIniFile == kFullModeIniFile;
}

namespace {
QChar Flag(int fromEnd)
{
    // Counts from the end of psArgument. A too-short argument yields a null character, which
    // matches no flag.
    return psArgument.size() >= fromEnd ? psArgument.at(psArgument.size() - fromEnd) : QChar();
}
}  // namespace

bool TimeFlagSet()
{
    // With psArgument "AB10", the time flag (second-to-last) is set and the inventory flag (last)
    // is not.
    return psArgument.size() >= 2 && Flag(2) == QLatin1Char('1');
}

bool InventoryFlagSet()
{
    return psArgument.size() >= 2 && Flag(1) == QLatin1Char('1');
}

int ParseLaunchArguments(const QString& commandLine, bool& exportSwitch)
{
    const QStringList fields = commandLine.split(QLatin1Char(','));
    if (fields.size() < 2) return -1;
    // gsIniFile is kept even when a later field is missing and the call returns 0.
    gsIniFile = fields.at(1);
    if (fields.size() < 3) {
        ShowExportMessage(0, QStringLiteral("Critical Condition Have Occurred"));
        return 0;
    }
    exportSwitch = fields.at(2).trimmed().toUpper() == QLatin1String("TRUE");
    if (fields.size() < 4) {
        ShowExportMessage(0, QStringLiteral("Critical Condition Have Occurred"));
        return 0;
    }
    gsUserID = fields.at(3);
    psArgument.clear();
    // The token field is stored with all blanks and tabs removed, and only after all four fields
    // were present.
    for (const QChar c : fields.at(0)) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) psArgument.append(c);
    }
    return 1;
}

bool SetGlobalsFromINIFile()
{
    // When no settings file is named, the full-mode file is read.
    const QVariant file(gsIniFile.isEmpty() ? kFullModeIniFile : gsIniFile);
    QString value;
    // GetOneIniKey reports a problem through a non-empty return, so any text there stops the read.
    if (!GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("Field1"), value, file).isEmpty()) {
        ShowExportMessage(1, QStringLiteral("Failed to locate Primary Database Path!"));
        return false;
    }
    gsDBFolder = SettingsFolderValue(value);
    if (!GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("Field2"), value, file).isEmpty()) {
        ShowExportMessage(1, QStringLiteral("Failed to locate Primary Database!"));
        return false;
    }
    gsDBName = value;
    // A site may change the password; the shipped database uses the default.
    if (!GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("DBPassword"), value, file).isEmpty())
        value = kDefaultDBPassword;
    gsDBPassword = value;
    return true;
}

bool OpenExportDatabase()
{
    // A second call reuses the open connection. goDAO is set only after a successful connect, so a
    // failed attempt can be retried.
    if (goDAO) return true;
    auto dao = std::make_shared<cDAO>();
    if (!dao->DB_Connect(DatabasePath(), QString(), QStringLiteral("Admin"), gsDBPassword)) {
        LogError(QStringLiteral("Error occurred in OpenExportDatabase: error ")
                 + QString::number(dao->LastErrorNumber) + QStringLiteral(" opening ") + DatabasePath());
        ShowExportMessage(1, QStringLiteral("Cannot open the database"));
        return false;
    }
    goDAO = dao;
    goDatabase = dao->Db;
    return true;
}

void CloseExportDatabase()
{
    // The database handle is released before the connection is closed. gbDatabaseOpen is cleared
    // even when nothing was open.
    goDatabase.reset();
    if (goDAO) goDAO->DB_Close();
    goDAO.reset();
    gbDatabaseOpen = false;
}

void ShowExportMessage(int kind, const QString& text)
{
    MsgBox(text, vbOKOnly + (kind == 0 ? vbInformation : vbCritical), kExportTitle);
}

int AskExportQuestion(int kind, const QString& text)
{
    if (kind == 0) return MsgBox(text, vbYesNo, kExportTitle);
    if (kind == 1) return MsgBox(text, vbRetryCancel, kExportTitle);
    // Other kinds show nothing and return 0.
    return 0;
}

std::optional<qint64> UserIdNumber()
{
    bool ok = false;
    // Surrounding blanks are trimmed, so " 42" gives 42. Empty or non-digit text gives nullopt.
    const qint64 id = gsUserID.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return id;
}

bool Records_Exist(cDAO& dao, const QString& sql, const db::Params& params, long* count)
{
    // The error fields are cleared first, so afterwards they describe only this query. A failed
    // query returns false without touching count.
    dao.LastErrorNumber = 0;
    dao.LastErrorCode = 0;
    auto rs = dao.RecSet_Stat(sql, params);
    if (!rs) return false;
    const bool found = !rs->AtEOF();
    if (count) *count = found ? rs->RecordCount() : 0;
    rs->Close();
    return found;
}

bool IsAdministratorUser()
{
    const std::optional<qint64> id = UserIdNumber();
    if (!id || !goDAO) return false;
    return Records_Exist(*goDAO, QStringLiteral("SELECT 1 FROM UserNames WHERE Administrator <> 0 AND UserID = ? LIMIT 1"),
                         {*id});
}

bool CheckUserPermission(const QString& mode, int formNumber)
{
    const std::optional<qint64> id = UserIdNumber();
    if (!id || !goDAO) return false;
    // Administrators pass every mode, even an unknown one.
    if (IsAdministratorUser()) return true;
    if (mode == QLatin1String("IMP")) {
        return Records_Exist(*goDAO,
                             QStringLiteral("SELECT 1 FROM Permissions WHERE FormID = ? AND UserID = ? "
                                            "AND CanAdd <> 0 AND CanModify <> 0 LIMIT 1"),
                             {formNumber, *id});
    }
    if (mode == QLatin1String("EXP")) {
        return Records_Exist(*goDAO,
                             QStringLiteral("SELECT 1 FROM Permissions WHERE FormID = ? AND UserID = ? "
                                            "AND CanView <> 0 LIMIT 1"),
                             {formNumber, *id});
    }
    if (mode == QLatin1String("EXP2")) {
        // Both form 31 and the given form must be viewable.
        const QVariant n = goDAO->Db ? goDAO->Db->Scalar(
                               QStringLiteral("SELECT count(*) FROM Permissions WHERE UserID = ? "
                                              "AND CanView <> 0 AND FormID IN (31, ?)"),
                               {*id, formNumber})
                                     : QVariant();
        // Access needs a count of exactly 2 viewable rows among forms 31 and formNumber. Without
        // Db the value is invalid and the answer is false.
        return n.isValid() && n.toLongLong() == 2;
    }
    return false;
}

QString RefusalText()
{
    return QStringLiteral("You do not have the appropriate user\rsecurity rights for this functionality.\r"
                          "Please, see your System Administrator.");
}

}  // namespace pontera
