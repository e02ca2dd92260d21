// Every command of the main window reaches its window once the program has
// plugged the subsystems in; only the commands of subsystems still to come
// wait, disabled, with their "Not built yet" tip. The intro, the title and
// About show the one version of the build.
#include "apps/orvane/OrvaneWiring.h"
#include "core/globals.h"
#include "mapwindow/Primary.h"
#include "mapwindow/frmSplash1.h"
#include "records/RecordsHost.h"
#include "records/frmAbout.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

struct QuietRecordsHost : RecordsHost {
    QWidget* OwnerWindow() override { return nullptr; }
    void CloseDatabases() override {}
    bool ReopenDatabases() override { return true; }
    void ClearMap(bool) override {}
    void SetStatusPanelText(int, const QString&) override {}
    void ShowMapAbout() override {}
    void ActivateMainWindow() override {}
    void EndProgram() override {}
};

TEST(OrvaneWiring, EveryBuiltCommandHasItsWindow)
{
    testsupport::TempWorkspace workspace;
    ResetGlobals();
    Primary primary;
    WireOrvane(primary, nullptr);
    const QStringList waiting;
    for (const QString& command : Primary::OpenerCommands()) {
        EXPECT_EQ(primary.HasWindowOpener(command), !waiting.contains(command)) << command.toStdString();
        if (QAction* item = primary.MenuItem(command); item && !waiting.contains(command)) {
            EXPECT_FALSE(item->toolTip().startsWith(QStringLiteral("Not built yet"))) << command.toStdString();
        }
    }
    EXPECT_TRUE(primary.HasWindowOpener(QStringLiteral("frmMain")));
    for (const char* built : {"mnuSingle", "mnuMultiple", "mnuRelocateMapData", "mnuTarget", "mnuTraining"})
        EXPECT_TRUE(primary.MenuItemEnabled(QString::fromLatin1(built))) << built;
}

TEST(OrvaneVersion, TheIntroTheTitleAndAboutShowTheBuildsVersion)
{
    const QString version = QStringLiteral(ORV_PROJECT_VERSION);  // major.minor.patch
    const QString shortVersion = version.section(QLatin1Char('.'), 0, 1);
    testsupport::TempWorkspace workspace;
    ResetGlobals();
    Primary primary;
    EXPECT_EQ(primary.windowTitle(), QStringLiteral("Korvin Tracker Lite V") + shortVersion);
    frmSplash1 intro;
    QStringList labels;
    for (const QLabel* label : intro.findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Version ") + shortVersion)) << labels.join(" | ").toStdString();
    QuietRecordsHost host;
    frmAbout about(host);
    EXPECT_TRUE(about.AppInfo().contains(QStringLiteral("Korvin Tracker Lite Version ") + version))
        << about.AppInfo().toStdString();
}

}  // namespace
