/*
 * The fakes let tests observe side effects as strings. FakeHelpSteps appends one entry per help
 * step. ScriptedPrompt and its private box recorder append into one shared event list.
 * MainWindowTest collects opener keys in Opened. Every recorder only appends, so a test can
 * compare a whole list to check order. A typical test fills Script, builds a window with
 * MakeWindow, registers recording openers with RecordOpener, runs the start-up, and then inspects
 * Events, Help.Calls and Opened.
 */
#pragma once
// Fixture of the main-window tests: a settings folder of its own, a database
// from the shipped schema, the settings the start-up reads, a help panel
// that records its steps and a start-up prompt driven from a script.
#include "core/COM_Error.h"
#include "core/HelpSteps.h"
#include "core/LoginWindow.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "mapwindow/Primary.h"
#include "mapwindow/StartupSequence.h"
#include "platform/ini/IniFile.h"
#include "tests/support/TestSupport.h"

#include <QStringList>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace mainwindowtest {

// Records every help step called.
class FakeHelpSteps : public HelpSteps {
public:
    // Each override appends exactly one entry. The two that take an argument embed it in the
    // entry; for example, frmCommPortSettDetect(3) records "frmCommPortSettDetect(3)".
    QStringList Calls;
    void UpdateTxtHelp(const QString& a) override { Calls << "UpdateTxtHelp(" + a + ")"; }
    void ClearFrmHelp() override { Calls << "ClearFrmHelp"; }
    void ResizeBox() override { Calls << "ResizeBox"; }
    void AddPinpoint() override { Calls << "AddPinpoint"; }
    void AddStreet() override { Calls << "AddStreet"; }
    void CmdCloseButton() override { Calls << "CmdCloseButton"; }
    void CreateRoute() override { Calls << "CreateRoute"; }
    void DefineAPinpoint() override { Calls << "DefineAPinpoint"; }
    void DefineToSetAPinpoint() override { Calls << "DefineToSetAPinpoint"; }
    void DisplayRealTime2() override { Calls << "DisplayRealTime2"; }
    void DisplayRoute() override { Calls << "DisplayRoute"; }
    void FindCity() override { Calls << "FindCity"; }
    void FindCoordinates() override { Calls << "FindCoordinates"; }
    void FindStreet() override { Calls << "FindStreet"; }
    void FrmTrackerMaintCmdSet() override { Calls << "FrmTrackerMaintCmdSet"; }
    void FrmVehicleEdit() override { Calls << "FrmVehicleEdit"; }
    void FrmVehicleSave() override { Calls << "FrmVehicleSave"; }
    void HistoricalMultipleListDate() override { Calls << "HistoricalMultipleListDate"; }
    void HistoricalMultiple() override { Calls << "HistoricalMultiple"; }
    void HistoricalSingleListDate() override { Calls << "HistoricalSingleListDate"; }
    void HistoricalSingle() override { Calls << "HistoricalSingle"; }
    void Legend() override { Calls << "Legend"; }
    void PlotPinpoint() override { Calls << "PlotPinpoint"; }
    void PrimaryMnuCreateRoute() override { Calls << "PrimaryMnuCreateRoute"; }
    void PrimaryMnuSetCommPort() override { Calls << "PrimaryMnuSetCommPort"; }
    void PrimarySetCollRate() override { Calls << "PrimarySetCollRate"; }
    void PrintReport() override { Calls << "PrintReport"; }
    void RealTimeStep2() override { Calls << "RealTimeStep2"; }
    void RealTimeStep3() override { Calls << "RealTimeStep3"; }
    void RealTimeStep4() override { Calls << "RealTimeStep4"; }
    void SavePinpoint() override { Calls << "SavePinpoint"; }
    void SetAPinpoint() override { Calls << "SetAPinpoint"; }
    void SetCollectionRate() override { Calls << "SetCollectionRate"; }
    void SetCommunicationPort() override { Calls << "SetCommunicationPort"; }
    void TextHaveYouAddUnit() override { Calls << "TextHaveYouAddUnit"; }
    void cmdAddPinpoint() override { Calls << "cmdAddPinpoint"; }
    void cmdAddUnit() override { Calls << "cmdAddUnit"; }
    void cmdAssignDriver() override { Calls << "cmdAssignDriver"; }
    void cmdCommPortEdit() override { Calls << "cmdCommPortEdit"; }
    void cmdCommPortSave() override { Calls << "cmdCommPortSave"; }
    void cmdDeletePinpoint() override { Calls << "cmdDeletePinpoint"; }
    void cmdDownloadUnit() override { Calls << "cmdDownloadUnit"; }
    void cmdEditPinpoint() override { Calls << "cmdEditPinpoint"; }
    void cmdSetAreaDeviation() override { Calls << "cmdSetAreaDeviation"; }
    void cmdSetCommPort() override { Calls << "cmdSetCommPort"; }
    void frmCommPortSettDetect(int a) override { Calls << "frmCommPortSettDetect(" + QString::number(a) + ")"; }
    void frmDownloadCmdExit() override { Calls << "frmDownloadCmdExit"; }
    void PinTopLeft() override { Calls << "PinTopLeft"; }
    void Unload() override { Calls << "Unload"; }
};

// The start-up window as a script: each wait takes the next entry (a user
// and a password, or Cancel).
class ScriptedPrompt : public StartupPrompt {
public:
    // When Cancel is set, the entry ends the start-up through the exit and done flags, and User
    // and Password are ignored.
    struct Entry {
        QString User, Password;
        bool Cancel = false;
    };
    // WaitForButton consumes this front first. Once it is empty, the prompt records ScriptEnded
    // and cancels.
    std::deque<Entry> Script;
    // The box recorder writes here through a pointer, so prompt events and box clears or focus
    // changes appear interleaved in the order they happened.
    QStringList Events;
    // Holds the user most recently passed to ShowLogin.
    QString ShownUser;
    // Counts ShowIntro calls. OnIntro, when set, runs on each call, so a test can act while the
    // intro is showing.
    int IntroShown = 0;
    std::function<void()> OnIntro;

    void ShowLogin(const QString& user) override
    {
        ShownUser = user;
        Events << "ShowLogin(" + user + ")";
    }
    void WaitForButton() override;
    // Returns the recorder, so the start-up reads the password that WaitForButton stored.
    LoginWindow& Boxes() override { return m_boxes; }
    void ShowIntro(QWidget*) override
    {
        ++IntroShown;
        if (OnIntro) OnIntro();
    }
    void Close() override { Events << "Close"; }

private:
    // m_boxes is declared after Events and built with Events' address, and Events is constructed
    // first. A copied prompt's recorder would still point at the original's list.
    struct BoxRecorder : LoginWindow {
        explicit BoxRecorder(QStringList* events) : Events(events) {}
        QStringList* Events;
        QString Password;
        // Returns whatever WaitForButton stored last, or an empty string before any user entry.
        QString TypedPassword() const override { return Password; }
        void ClearUser() override { *Events << "ClearUser"; }
        void ClearPassword() override { *Events << "ClearPassword"; }
        void FocusUser() override { *Events << "FocusUser"; }
        void FocusPassword() override { *Events << "FocusPassword"; }
    } m_boxes{&Events};
};

// Base for the main-window tests. SetUp must succeed before any window is made, because the window
// reads the settings and the database it prepares.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the settings the start-up needs (database, map folders, layers).
    void WriteSettings();
    void Put(const QString& section, const QString& key, const QString& value);
    QString Get(const QString& section, const QString& key);
    bool Has(const QString& section, const QString& key);
    // Closes the log and returns its whole text, or an empty string if the file cannot be opened.
    QString LogText();
    // A main window with every opener of `keys` registered as a recorder.
    std::unique_ptr<Primary> MakeWindow();
    // Replaces the window's opener for key with one that only records the key in Opened.
    void RecordOpener(Primary& window, const QString& key);

    // Declared first, so it is built before, and destroyed after, the paths that point into it.
    testsupport::TempWorkspace Ws;
    QString DbPath;
    QString MapFolder;
    // Registered as the help panel in SetUp and unregistered in TearDown.
    FakeHelpSteps Help;
    QStringList Opened;  // opener keys in the order they ran
};

}  // namespace mainwindowtest
