// Pictures of the start-up window, the intro and the main window over the
// test town. They go to the build folder; with ORV_UPDATE_SCREENSHOTS=1 they
// also replace the ones in docs/screenshots/.
#include "MainWindowFixture.h"
#include "tests/support/TestSupport.h"

#include "mapwindow/frmSplash.h"
#include "mapwindow/frmSplash1.h"
#include "platform/streetmap/cStreetMap.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>

using namespace mainwindowtest;

namespace {
// Lets pending events run first, so layout and painting are done before the grab. The ASSERT
// returns only from Save, so a null picture skips the save while the calling test goes on.
void Save(QWidget& window, const QString& name)
{
    QApplication::processEvents();
    const QPixmap picture = window.grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(testsupport::SaveScreenshot(picture, name));
}
}  // namespace

TEST_F(MainWindowTest, ScreenshotOfTheStartupLogin)
{
    frmSplash splash;
    // The user name is given to ShowLogin and the password is typed before the window is shown, so
    // the picture has both boxes filled.
    splash.ShowLogin("dispatch");
    splash.txtPassword()->setText("secret");
    splash.show();
    Save(splash, "startup-login.png");
}

TEST_F(MainWindowTest, ScreenshotOfTheIntro)
{
    frmSplash1 intro;
    intro.show();
    Save(intro, "intro.png");
}

TEST_F(MainWindowTest, ScreenshotOfTheMainWindow)
{
    // The extract must be in MapFolder before InitializeMap runs, because the map takes its data
    // folder from there.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/tests/platform/streetmap/data/alderbrook.osm"),
                            MapFolder + "/alderbrook.osm"));
    Primary window;
    window.resize(1000, 680);
    streetmap::cStreetMap* map = window.ZelkMap();
    map->SetCacheEnabled(false);
    ASSERT_TRUE(window.InitializeMap());
    map->LoadNow();
    window.LoadMagnitudeList();
    window.ZoomButtons_Click(7, 1);  // "1 mi"
    map->CenterOn(-89.5, 38.5);
    // A fixed size text keeps the picture the same whatever size the test database has.
    window.SetStatBarText(3, "Database Size - 1,024 KB ");
    window.show();
    Save(window, "main-window.png");
    EXPECT_EQ(window.cboMagnitude()->currentText(), "1 mi");
}
