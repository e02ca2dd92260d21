// Every command of the main window reaches its window once the program has
// plugged the subsystems in; only the commands of subsystems still to come
// wait, disabled, with their "Not built yet" tip.
#include "apps/orvane/OrvaneWiring.h"
#include "core/globals.h"
#include "mapwindow/Primary.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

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

}  // namespace
