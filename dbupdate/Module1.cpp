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

    bool updated;
    if (IsQlenDatabase(path)) {
        updated = UpdateQlenReports(database);
    } else {
        // The form list is brought up to date even when the reports fail.
        const bool reports = UpdateReportsAvailable(database);
        const bool forms = UpdateFormList(database);
        updated = reports && forms;
    }
    database.Close();
    return updated ? kExitOk : kExitUpdateFailed;
}

}  // namespace dbupdate
