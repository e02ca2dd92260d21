#pragma once
// How a subsystem plugs its windows into the main window without linking it:
// it hands the main window an opener per command, keyed by the command's menu
// item name (as "mnuTraining"). The main window calls the opener with itself
// as owner; a command without an opener stays disabled.
#include <QString>
#include <functional>

class QWidget;

using WindowOpener = std::function<void(QWidget* owner)>;
using WindowOpenerSink = std::function<void(const QString& command, WindowOpener opener)>;
