// Renders the processing window offscreen with three listed files, one of
// them with a failure note. The picture goes to the build folder; with
// ORV_UPDATE_SCREENSHOTS=1 it also replaces docs/screenshots/processing-window.png.
#include "test_window_fixture.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QPixmap>

using windowtest::WindowTest;

TEST_F(WindowTest, ScreenshotOfTheProcessingWindow)
{
    MakeFile(processPath, "0312A.FP", 3584);
    MakeFile(processPath, "0314B.FP", 1536);
    MakeFile(processPath, "0315C.gps", 12 * 1024);
    AddNote("0314B.FP", QStringLiteral("Employee not found"));
    // Fixed file times, so the picture only changes when the window does.
    const QDateTime when(QDate(2026, 3, 15), QTime(9, 30));
    for (const char* name : {"0312A.FP", "0314B.FP", "0315C.gps"}) {
        QFile f(processPath + name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(when, QFileDevice::FileModificationTime);
    }
    auto window = OpenWindow();
    window->setWindowTitle("/home/user/Orvane/Process/");
    window->resize(660, 360);
    window->PickRow(2);
    window->SetStatusText("100 % Complete");
    QApplication::processEvents();

    const QPixmap picture = window->grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), window->width());
    EXPECT_TRUE(testsupport::SaveScreenshot(picture, QStringLiteral("processing-window.png")));
}
