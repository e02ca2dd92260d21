#include "records/RecordsWindows.h"

#include "core/HelpSteps.h"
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
    gsChangeMode = mode;
    glEditUserID = glUserID;
    gsEditUserName = gsUserName;
    frmChangeUserNamePassword window(owner);
    if (window.Form_Load()) window.exec();
}

void HelpStep(const QString& step)
{
    if (gsHelpCard.isEmpty()) return;
    if (HelpSteps* help = GetHelpSteps()) help->UpdateTxtHelp(step);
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
    sink(QStringLiteral("mnuView"), [&host](QWidget* owner) {
        HelpStep(QStringLiteral("mnuView"));
        {
            frmVehicle window(owner);
            if (window.Loaded()) window.exec();
        }
        host.ActivateMainWindow();
        HelpStep(QStringLiteral("AfterMnuView"));
    });
    sink(QStringLiteral("mnuAbout"), [&host](QWidget* owner) {
        frmAbout window(host, owner);
        window.exec();
    });
}
