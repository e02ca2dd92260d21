#pragma once
// How processing shows its progress in the window that started it and lets
// that window's events run (its Stop button among them).
#include <QString>

class ProcessingProgress {
public:
    virtual ~ProcessingProgress() = default;
    // Processing window: the text for panel 2 of its status bar
    // ("NN % Complete").
    virtual void SetStatusText(const QString& text) = 0;
    // Download window: the value of its progress bar, 0 to 100.
    virtual void SetProgressValue(int percent) = 0;
    // Hands control to the event queue so the window stays live.
    virtual void ServeEvents() = 0;
};
