/*
 * Registers one opener per main-window command with the sink. Each opener builds its modal window
 * on the stack with the given owner and runs it, except compact-and-repair, which calls its
 * handler without a window. The lambdas keep host by reference.
 */
#include "records/RecordsWindows.h"

#include "core/globals.h"
#include "records/RecordsHost.h"
#include "records/frmAbout.h"
#include "records/frmChangeUserNamePassword.h"
#include "records/frmDatabasePurge.h"
#include "records/frmMain.h"
#include "records/frmVehicle.h"

namespace {
void OpenUserChange(QWidget* owner, const QString& mode)
{
    // The globals are set before the window is built, so the edited user is always the signed-in
    // one, and mode selects a name change or a password change.
    gsChangeMode = mode;
    glEditUserID = glUserID;
    gsEditUserName = gsUserName;
    frmChangeUserNamePassword window(owner);
    // A false Form_Load skips the window.
    if (window.Form_Load()) window.exec();
}
}  // namespace

void InstallRecordsWindows(const WindowOpenerSink& sink, RecordsHost& host)
{
    sink(QStringLiteral("mnuDatabasePurge"), [&host](QWidget* owner) {
        frmDatabasePurge window(host, owner);
        window.exec();
    });
    sink(QStringLiteral("mnuDatabaseCompactAndRepair"),
         [&host](QWidget*) { mnuDatabaseCompactAndRepair_Click(host); });
    sink(QStringLiteral("mnuChangeUserName"),
         [](QWidget* owner) { OpenUserChange(owner, QStringLiteral("UserName")); });
    sink(QStringLiteral("mnuChangePassword"),
         [](QWidget* owner) { OpenUserChange(owner, QStringLiteral("Password")); });
    // The menu's own steps (help before and after, the main window's
    // activation) belong to the navigation that calls this opener.
    sink(QStringLiteral("mnuView"), [](QWidget* owner) {
        frmVehicle window(owner);
        if (window.Loaded()) window.exec();
    });
    sink(QStringLiteral("mnuAbout"), [&host](QWidget* owner) {
        frmAbout window(host, owner);
        window.exec();
    });
}
