// The program as main() runs it: the start-up window, a typed login, the
// main window, Exit System ending the event loop.
#include "MainWindowFixture.h"

#include "mapwindow/OrvaneProgram.h"
#include "mapwindow/frmSplash.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace mainwindowtest;

namespace {
// Returns the first visible top-level widget with this object name, cast to T. It returns null if
// there is none or the cast fails.
template <class T>
T* FindTopLevel(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return qobject_cast<T*>(w);
    return nullptr;
}

// Repeats `step` on the event loop until it answers true.
void When(std::function<bool()> step)
{
    // Each try runs 5 ms later on the event loop. A false answer schedules another try, so polling
    // continues until the step returns true; the step is copied into the lambda to outlive the
    // caller.
    QTimer::singleShot(5, [step] {
        if (!step()) When(step);
    });
}
}  // namespace

// The first OK uses a wrong password and the second the right one. Only after that does polling
// move on: it accepts the intro dialog each time it appears, then triggers Exit System on the main
// window. This ends RunOrvane with code 0 and writes the config file.
TEST_F(MainWindowTest, ProgramLogsInShowsTheMainWindowAndExits)
{
    MsgBoxRecorder boxes;
    Put("PRIMARY", "LastLoginUserName", "admin");
    Primary* shown = nullptr;
    int attempts = 0;
    int intros = 0;
    When([&] {
        frmSplash* splash = FindTopLevel<frmSplash>("frmSplash");
        if (!splash || !splash->cmdOK()->isVisible()) return false;
        EXPECT_EQ(splash->txtUser()->text(), "admin");
        splash->txtPassword()->setText(attempts++ == 0 ? "wrong" : "admin");
        splash->cmdOK()->click();
        if (attempts < 2) return false;
        When([&] {
            if (QDialog* intro = FindTopLevel<QDialog>("frmSplash1")) {
                ++intros;
                intro->accept();
                return false;
            }
            shown = FindTopLevel<Primary>("Primary");
            if (!shown) return false;
            shown->MenuItem("mnuExitSystem")->trigger();
            return true;
        });
        return true;
    });
    bool wired = false;
    // The callback receives the main window and the start-up sequence; `wired` shows that
    // RunOrvane called it.
    const int code = RunOrvane([&](Primary&, StartupSequence&) { wired = true; });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(wired);
    EXPECT_NE(shown, nullptr);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(intros, 1);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown[0].prompt, "Invalid password, please try again.");
    EXPECT_TRUE(QFile::exists(Ws.File("Orvane.cfg")));
}

// Clicking Exit on the start-up window ends the run with 0, and no last login name is stored.
TEST_F(MainWindowTest, ProgramCancelEndsWithoutTheMainWindow)
{
    When([&] {
        frmSplash* splash = FindTopLevel<frmSplash>("frmSplash");
        if (!splash || !splash->cmdExit()->isVisible()) return false;
        splash->cmdExit()->click();
        return true;
    });
    EXPECT_EQ(RunOrvane(), 0);
    EXPECT_FALSE(Has("PRIMARY", "LastLoginUserName"));
}
