#pragma once
// Start-up of orvane: refuses a second copy, reads the settings, opens the
// database (goDAO, goDatabase and the main window's own ZelkMapDB), waits
// for the login on the start-up window, sets up the map, reads SystemInfo,
// shows the intro and finally the main window. Every box goes through
// MsgBox; the start-up window is reached through StartupPrompt, so tests
// drive the login without a real wait.
#include "core/WindowOpener.h"

#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

class LoginWindow;
class Primary;
class QWidget;

// What the sequence needs of the start-up window and the intro window.
class StartupPrompt {
public:
    virtual ~StartupPrompt() = default;
    virtual void ShowLogin(const QString& user) = 0;
    // Returns after the next Start (gbLoginOK) or Cancel (gbLoginDone).
    virtual void WaitForButton() = 0;
    virtual LoginWindow& Boxes() = 0;
    // The intro window, modal over the main window.
    virtual void ShowIntro(QWidget* owner) = 0;
    virtual void Close() = 0;
};

class StartupSequence {
public:
    enum class eOutcome {
        Running,  // the main window is up
        Ended,    // a fatal message, Cancel or a second copy: the program ends
        Aborted,  // the general error box: the program ends
        Repair,   // damaged database, repair accepted
    };

    StartupSequence(Primary& primary, StartupPrompt& prompt);
    ~StartupSequence();

    // The start-up window's activation: loads the main window and shows it.
    eOutcome Run();
    // The main window's load (everything before it is shown).
    eOutcome LoadPrimary();

    // The database utility window (records subsystem); without it a
    // damaged database ends the program with a message.
    WindowOpener RepairWindow;
    // Runs once the login is accepted and the main window loaded (orvane
    // takes up downloads a killed run left behind).
    std::function<void()> AfterStart;

    // Name of the lock file in the settings folder.
    static QString LockFilePath();

private:
    eOutcome OpenDatabases();
    eOutcome OfferRepair(long number, const QString& description);
    eOutcome GeneralError(long number, const QString& description);
    eOutcome Login();
    Primary& m_primary;
    StartupPrompt& m_prompt;
    std::unique_ptr<QLockFile> m_lock;
};

// True when the file starts as an SQLite database but its header or schema
// cannot be read: a damaged database (what the repair offer is for), as
// against a foreign file.
bool IsDamagedDatabaseFile(const QString& path);
