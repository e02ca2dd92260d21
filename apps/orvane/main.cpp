// The main program. Until the map window arrives it opens the database,
// lets the user log in and shows the processing window.
#include "apps/orvane/LoginDialog.h"
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "platform/ini/IniFile.h"
#include "processing/frmProcessFile.h"

#include <QApplication>
#include <memory>

namespace {
const QString kTitle = QStringLiteral("Korvin Tracker Lite");

bool OpenDatabase()
{
    auto database = std::make_shared<db::cDatabase>();
    if (!database->Open(DatabasePath(), gsDBPassword)) {
        if (database->LastErrorNumber() == db::kErrNotADatabase) gbDBNeedsRepair = true;
        LogError(QStringLiteral("Unable to open the database ") + DatabasePath() +
                 QStringLiteral("\r\n") + database->LastErrorText());
        MsgBox(QStringLiteral("Unable to open the database.  Please check the path: ") + DatabasePath(),
               vbCritical, kTitle);
        return false;
    }
    goDatabase = database;
    goDAO = std::make_shared<cDAO>();
    if (!goDAO->DB_Connect(DatabasePath(), QString(), QStringLiteral("Admin"), gsDBPassword)) {
        MsgBox(QStringLiteral("Unable to open the database.  Please check the path: ") + DatabasePath(),
               vbCritical, kTitle);
        return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvane"));
    SetProgramName(QStringLiteral("orvane"));
    if (!SetGlobalsFromINIFile()) return 1;
    if (!OpenDatabase()) return 1;

    QString lastUser;
    if (GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("LastLoginUserName"), lastUser).isEmpty())
        gsLoginUser = lastUser;
    LoginDialog login;
    if (login.exec() != QDialog::Accepted) return 0;
    PutOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("LastLoginUserName"), gsUserName);
    SetGlobalsBySystemInfo();

    frmProcessFile::ShowForMainWindow(nullptr, nullptr);
    return 0;
}
