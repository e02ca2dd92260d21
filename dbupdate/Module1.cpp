#include "dbupdate/Module1.h"

#include "core/MessageBox.h"
#include "core/globals.h"
#include "dbupdate/CatalogueUpdate.h"
#include "platform/db/cDatabase.h"
#include "platform/ini/IniFile.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace dbupdate {

QString VerifyCommandLine(const QString& commandLine)
{
    // Splitting a text cannot fail here, so the "Function VerifyCommandLine"
    // box has no cause left.
    if (commandLine.isEmpty()) return QString();
    return commandLine.section(QLatin1Char(','), 0, 0);
}

bool IsQlenDatabase(const QString& path)
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const QString lastPiece = path.split(separators).last();
    return lastPiece.toUpper() == QLatin1String("QLEN.MDB");
}

QString DatabasePassword()
{
    // As the other programs read it: only a missing key gives the default.
    QString value;
    if (!GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("DBPassword"), value).isEmpty())
        return kDefaultDBPassword;
    return value;
}

int Main(const QString& commandLine, const QString& password)
{
    const QString path = VerifyCommandLine(commandLine);
    if (path.isEmpty()) return kExitOk;

    const QString title = QStringLiteral("Function Main");
    // The engine would make an empty database for a missing file; the tool
    // must not create one.
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile()) {
        MsgBox(QStringLiteral("Could not find file '%1'.").arg(path), vbOKOnly, title);
        return kExitOpenFailed;
    }

    db::cDatabase database;
    if (!database.Open(path, password)) {
        QString text = database.LastErrorText();
        if (text.isEmpty()) text = QStringLiteral("Cannot open the database '%1'.").arg(path);
        MsgBox(text, vbOKOnly, title);
        return kExitOpenFailed;
    }

    // A database that takes no writes at all (locked by another program past
    // the wait, or read-only) fails the start, not one catalogue: its reason
    // is shown as the other start failures are, and the second update is
    // not tried against the same lock.
    const auto unusable = [&database] {
        const long number = database.LastErrorNumber();
        return number == db::kErrLocked || number == db::kErrReadOnlyFile;
    };
    QString reason;
    bool updated;
    if (IsQlenDatabase(path)) {
        updated = UpdateQlenReports(database, &reason);
    } else {
        // The form list is brought up to date even when the reports fail.
        const bool reports = UpdateReportsAvailable(database, &reason);
        const bool forms = !reports && unusable() ? false : UpdateFormList(database, reports ? &reason : nullptr);
        updated = reports && forms;
    }
    if (!updated && unusable()) MsgBox(reason, vbOKOnly, title);
    database.Close();
    return updated ? kExitOk : kExitUpdateFailed;
}

}  // namespace dbupdate
