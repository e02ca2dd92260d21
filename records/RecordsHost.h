#pragma once
// What the records and administration windows need of the main window. The
// main window implements this; tests use a fake. Header-only, so the records
// library does not depend on the main window.
#include <QString>

class QWidget;

class RecordsHost {
public:
    virtual ~RecordsHost() = default;

    // Owner of the modal record and administration windows.
    virtual QWidget* OwnerWindow() = 0;

    // Closes every connection of the program (the main window's database and
    // workspace, goDatabase, goDAO; goDAO becomes empty) before the file is
    // repaired or compacted.
    virtual void CloseDatabases() = 0;
    // Opens the main window's database and goDatabase anew and, when goDAO is
    // empty, a new goDAO. False when goDAO could not be connected (the caller
    // tells the user); the two other connections are open either way.
    virtual bool ReopenDatabases() = 0;

    // Clears tracks, stops and symbols from the map and reloads the subject
    // lists after tracking data changed; with commonLocationsOff also turns
    // the display of common locations off.
    virtual void ClearMap(bool commonLocationsOff) = 0;

    // Writes a text into a panel of the status bar (panel 3: the database
    // size state).
    virtual void SetStatusPanelText(int panel, const QString& text) = 0;

    // The street map's own About box.
    virtual void ShowMapAbout() = 0;

    // Runs the main window's activation (after the unit window returns).
    virtual void ActivateMainWindow() = 0;

    // Ends the program at once (start-up repair path).
    virtual void EndProgram() = 0;
};

// Status bar panel of the database size state.
inline constexpr int kDatabaseSizePanel = 3;
