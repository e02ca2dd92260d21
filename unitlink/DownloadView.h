#pragma once
// What the unit download and its hand-off need of the download window. The
// window implements it; tests use a fake. Texts keep the carriage returns
// the download writes; the window shows a CR alone as a line break.
#include "processing/ProcessingProgress.h"

#include <QString>

class DownloadView : public ProcessingProgress {
public:
    // lblComStatus.
    virtual void SetComStatus(const QString& text) = 0;
    virtual QString ComStatus() const = 0;
    // Label1 ("Initializing Communications..."): its text, and hidden.
    virtual void SetLabel1(const QString& text) = 0;
    virtual void HideLabel1() = 0;
    // The screen states of the window (compared without case).
    virtual void SetScreen(const QString& state) = 0;
    // Window input on or off, with the hourglass while off.
    virtual void SetWindowEnabled(bool enabled) = 0;
    virtual void EnableExit() = 0;
    // The driver prompt: the text entered, empty for an empty entry or Cancel.
    virtual QString AskDriverNumber(const QString& prompt, const QString& title) = 0;
    // Repaints the window and lets pending events run.
    virtual void Repaint() = 0;
};
