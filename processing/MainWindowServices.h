#pragma once
// What the processing window needs of the main window: its toolbar and the
// menu items that must stay out of reach while files are processed. The main
// window implements this; tests use a fake. Header-only on purpose, so the
// processing library does not depend on the main window.
#include <QString>
#include <QStringList>

class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;
    // Toolbar buttons are addressed by position, 1 to kToolbarButtonCount.
    virtual void SetToolbarButtonEnabled(int button, bool enabled) = 0;
    virtual void SetToolbarButtonToolTip(int button, const QString& text) = 0;
    virtual void SetToolbarButtonKey(int button, const QString& key) = 0;
    virtual void RefreshToolbar() = 0;
    // Menu items by name (one of ProcessingLockedMenuItems()).
    virtual void SetMenuItemEnabled(const QString& name, bool enabled) = 0;
    // A panel (1 to 3) of the main window's status bar: a run's summary.
    virtual void SetStatBarText(int panel, const QString& text) = 0;
};

inline constexpr int kToolbarButtonCount = 11;
// The toolbar button that doubles as "Cancel" while the window is open.
inline constexpr int kToolbarCancelButton = 8;

// Menu items locked while the processing window is open, in the order they
// are enabled again.
inline const QStringList& ProcessingLockedMenuItems()
{
    static const QStringList items = {
        QStringLiteral("mnuZoomIN"), QStringLiteral("mnuZoomOut"), QStringLiteral("mnuFind"),
        QStringLiteral("mnuDatabaseCompactAndRepair"), QStringLiteral("mnuOpen"),
        QStringLiteral("mnuDatabasePurge"), QStringLiteral("mnuDownloadKorvinTracker"),
        QStringLiteral("mnuCommonLocations"), QStringLiteral("mnuCommonLocationRecords"),
        QStringLiteral("mnuTools"), QStringLiteral("mnuKorvinTracker"), QStringLiteral("mnuReports"),
        QStringLiteral("mnuPrintCurrentMap"), QStringLiteral("mnuSetStartPresentation"),
        QStringLiteral("mnuMap"), QStringLiteral("mnuPinPoint"),
    };
    return items;
}

// Before the processing window is shown (the main window's process-file
// command): toolbar and locked menu items disabled.
inline void LockMainWindowForProcessing(MainWindowServices& main)
{
    for (int button = 1; button <= kToolbarButtonCount; ++button) {
        main.SetToolbarButtonEnabled(button, false);
        if (button == kToolbarCancelButton) {
            main.SetToolbarButtonToolTip(button, QStringLiteral("Cancel"));
            main.SetToolbarButtonKey(button, QStringLiteral("Cancel"));
        }
    }
    main.RefreshToolbar();
    for (const QString& item : ProcessingLockedMenuItems())
        main.SetMenuItemEnabled(item, false);
}

// When the processing window closes: everything enabled again.
inline void UnlockMainWindowAfterProcessing(MainWindowServices& main)
{
    for (int button = 1; button <= kToolbarButtonCount; ++button) {
        if (button == kToolbarCancelButton)
            main.SetToolbarButtonToolTip(button, QStringLiteral("Cancel"));
        main.SetToolbarButtonEnabled(button, true);
        if (button == kToolbarCancelButton)
            main.SetToolbarButtonKey(button, QStringLiteral("Cancel"));
    }
    main.RefreshToolbar();
    for (const QString& item : ProcessingLockedMenuItems())
        main.SetMenuItemEnabled(item, true);
}
