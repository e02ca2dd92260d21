/*
 * Starts the program: shows the start-up window at once, builds the main window, lets the caller
 * wire other subsystems into it, then runs the start-up sequence and turns its outcome into the
 * process exit code.
 */
#include "mapwindow/OrvaneProgram.h"

#include "mapwindow/Primary.h"
#include "mapwindow/StartupSequence.h"
#include "mapwindow/frmSplash.h"
#include "mapwindow/frmSplash1.h"

#include <QApplication>

namespace {
// The start-up sequence's view of the real start-up and intro windows.
class SplashPrompt : public StartupPrompt {
public:
    explicit SplashPrompt(frmSplash& splash) : m_splash(splash) {}
    void ShowLogin(const QString& user) override { m_splash.ShowLogin(user); }
    void WaitForButton() override { m_splash.WaitForButton(); }
    LoginWindow& Boxes() override { return m_splash.Boxes(); }
    void ShowIntro(QWidget* owner) override
    {
        frmSplash1 intro(owner);
        intro.exec();
    }
    void Close() override { m_splash.hide(); }

private:
    frmSplash& m_splash;
};
}  // namespace

int RunOrvane(const std::function<void(Primary&, StartupSequence&)>& wire)
{
    frmSplash splash;
    splash.show();
    // No event loop runs yet, so pending events are handled here to let the start-up window paint
    // before the main window is built.
    QApplication::processEvents();
    Primary primary;
    SplashPrompt prompt(splash);
    StartupSequence startup(primary, prompt);
    if (wire) wire(primary, startup);
    // Running enters the Qt event loop and returns its code; Aborted gives 1 and any other outcome
    // gives 0, both without entering the loop.
    switch (startup.Run()) {
    case StartupSequence::eOutcome::Running: return QApplication::exec();
    case StartupSequence::eOutcome::Aborted: return 1;
    default: return 0;
    }
}
