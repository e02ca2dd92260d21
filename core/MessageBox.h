#pragma once
// Every message box of the suite goes through MsgBox, so tests can answer
// them and programs without a display can write them to standard error.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QMessageBox;
class QWidget;

// Buttons and icons (may be added together), as the suite's texts use them.
enum MsgBoxStyle : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3,
    vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton2 = 256,
};
// Answers.
enum MsgBoxResult : int {
    vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7,
};

using MsgBoxHandler = std::function<int(const QString& prompt, int style, const QString& title)>;

// Shows the box (or hands it to the installed handler) and returns the answer.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString());
// The box the default shows (tests show it themselves): at least as wide as
// its title needs in a window manager's title bar (MsgBoxTitleWidth), within
// the screen.
std::unique_ptr<QMessageBox> MakeMsgBox(const QString& prompt, int style, const QString& title);
// The width a title needs in the title bar of box's window: its text in the
// title bar's font, and the window's icon and buttons.
int MsgBoxTitleWidth(const QString& title, const QWidget& box);
// Installs a handler (tests); an empty handler restores the default, which
// shows a QMessageBox when a GUI application runs and otherwise writes the
// title and text to standard error and answers the default button.
void SetMsgBoxHandler(MsgBoxHandler handler);

// Records every box shown and answers from a queue (tests).
struct MsgBoxRecorder {
    struct Shown { QString prompt; int style; QString title; };
    std::vector<Shown> shown;
    std::vector<int> answers;  // consumed front to back; vbOK/vbYes by default
    MsgBoxRecorder();
    ~MsgBoxRecorder();
};
